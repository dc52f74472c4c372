/*
 * Runs the vehicle import behind the menu action: the chosen file is read into a document,
 * json_to_csv fills the converted vehicle store, price item records are made from that store, and
 * the list is rebuilt from the price item store. The steps must keep this order, since each reads
 * what the one before it left in the stores. An error in one step leaves the later ones undone.
 */
#include "app/importVehicleJson.h"

#include "app/MainPopups.h"
#include "app/dialogs.h"
#include "app/uniqueName.h"
#include "base/mossfenError.h"
#include "core/vehicleList.h"
#include "ui_form.h"
#include "widgets/busyGuard.h"
#include "widgets/guard.h"

#include <utility>

ImportVehicleJson::ImportVehicleJson(Ui_MainWindow& ui, RecordStore& uniqueNameData,
                                     RecordStore& /*uniqueCarNamesData*/,
                                     RecordStore& convertedData, MainPopups& mainPopups,
                                     UniqueNameItems& uniqueName,
                                     UniqueCarNames& /*uniqueCarNames*/)
    : m_ui(ui), m_uniqueNameData(uniqueNameData), m_convertedData(convertedData),
      m_mainPopups(mainPopups), m_uniqueName(uniqueName) {
    busyGuard::connect(m_ui.actionImportVehicleJson, &QAction::triggered, this,
                       [this] { import_and_convert_vehicle_json(); });
}

void ImportVehicleJson::import_and_convert_vehicle_json() {
    const QString path = dialogs::chooseFile(QStringLiteral("Import Vehicle JSON"),
                                             QStringLiteral("JSON Files (*.json)"));
    // A cancelled chooser ends the import here, with no store touched.
    if (path.isEmpty())
        return;
    const RecordObject document = vehicleList::readDocument(path);
    // The notice below appears only when this returns without an error.
    json_to_csv(document);
    // The notice names the store as the tool always has ("self.convertedData").
    m_mainPopups.showPopup(
        QStringLiteral("JSON successfully converted to CSV and saved in self.convertedData."));
    extract_data_to_unique_name();
    importPriceItemJsonFiles();
}

void ImportVehicleJson::json_to_csv(const RecordObject& document) {
    vehicleList::convertToCsv(document, m_convertedData);
}

void ImportVehicleJson::extract_data_to_unique_name() {
    // Goes through the whole converted store. A price item already held under the same name is
    // replaced, and records under other names stay.
    for (const auto& [itemName, vehicle] : m_convertedData)
        m_uniqueNameData.insertOrAssign(itemName, vehicleList::priceItemOf(itemName, vehicle));
}

void ImportVehicleJson::importPriceItemJsonFiles() {
    // The names gathered below are those of the whole store, earlier records included, so the
    // tables are cleared and the list is built anew instead of being added to.
    m_uniqueName.clearAllTable(m_ui.uniqueNameTable);
    m_uniqueName.clearAllTable(m_ui.addAttachment);
    m_uniqueName.clearAllTable(m_ui.addOptional);
    QStringList names;
    names.reserve(m_uniqueNameData.size());
    for (const auto& entry : std::as_const(m_uniqueNameData))
        names.append(entry.first);
    m_uniqueName.insertItemsToTable(names);
}
