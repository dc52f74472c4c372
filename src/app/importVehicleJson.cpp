#include "importVehicleJson.h"

#include "MainPopups.h"
#include "busyGuard.h"
#include "fileIo.h"
#include "guard.h"
#include "jsonFormat.h"
#include "localText.h"
#include "mossfenError.h"
#include "ui_form.h"
#include "uniqueName.h"
#include "vehicleCsv.h"

#include <QFileDialog>
#include <exception>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

const QString vehiclesCsvPath = QStringLiteral("vehicles.csv");

// The value under `key` of a converted vehicle; a missing one stops the
// import with an error naming the vehicle.
const RecordObject& required(const RecordObject& vehicle, const QString& itemName,
                             const char* key) {
    const RecordObject* value = records::member(vehicle, key);
    if (!value)
        throw DataError(
            QStringLiteral("The vehicle '%1' has no '%2'").arg(itemName, QString::fromLatin1(key)));
    return *value;
}

// The distinct elements of an attachments array, each kept at its first place.
RecordObject distinctAttachments(const RecordObject& attachments, const QString& itemName) {
    if (!attachments.is_array())
        throw DataError(
            QStringLiteral("The attachments of the vehicle '%1' are not a list").arg(itemName));
    RecordObject distinct = RecordObject::array();
    std::unordered_set<std::string> seen;
    for (const RecordObject& element : attachments)
        if (seen.insert(element.dump()).second)
            distinct.push_back(element);
    return distinct;
}

} // namespace

ImportVehicleJson::ImportVehicleJson(Ui_MainWindow& ui, RecordStore& uniqueNameData,
                                     RecordStore& uniqueCarNamesData, RecordStore& convertedData,
                                     MainPopups& mainPopups, UniqueNameItems& uniqueName,
                                     UniqueCarNames& uniqueCarNames)
    : ui(ui), uniqueNameData(uniqueNameData), uniqueCarNamesData(uniqueCarNamesData),
      convertedData(convertedData), mainPopups(mainPopups), uniqueName(uniqueName),
      uniqueCarNames(uniqueCarNames) {
    connectGuardedBusy(ui.actionImportVehicleJson, &QAction::triggered, this,
                       [this] { import_and_convert_vehicle_json(); });
}

void ImportVehicleJson::import_and_convert_vehicle_json() {
    const QString path =
        QFileDialog::getOpenFileName(nullptr, QStringLiteral("Import Vehicle JSON"), QString(),
                                     QStringLiteral("JSON Files (*.json)"));
    if (path.isEmpty())
        return;
    const QString text = localText::decode(fileIo::readAll(path), path);
    const RecordObject document = json::read(text.toUtf8());
    json_to_csv(document);
    mainPopups.showPopup(
        QStringLiteral("JSON successfully converted to CSV and saved in self.convertedData."));
    extract_data_to_unique_name();
    importPriceItemJsonFiles();
}

void ImportVehicleJson::json_to_csv(const RecordObject& document) {
    // The file is made first: when "vehicles.csv" cannot be written, no
    // vehicle is stored. When a vehicle fails, the file still receives the
    // lines before it and their vehicles are stored.
    QString content = vehicleCsv::headerLine();
    std::vector<std::pair<QString, const RecordObject*>> converted;
    std::exception_ptr failure;
    try {
        const RecordObject* vehicles = records::member(document, "vehicles");
        if (!vehicles || !vehicles->is_array())
            throw DataError(QStringLiteral("The vehicle list has no 'vehicles' array"));
        for (const RecordObject& vehicle : *vehicles) {
            content += vehicleCsv::line(vehicle);
            const RecordObject* itemName = records::member(vehicle, "itemname");
            if (!itemName)
                throw DataError(QStringLiteral("A vehicle has no 'itemname'"));
            if (!itemName->is_string())
                throw DataError(QStringLiteral("A vehicle's 'itemname' is not a text"));
            converted.emplace_back(records::textOf(*itemName), &vehicle);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    fileIo::writeAtomically(vehiclesCsvPath, localText::encode(content, vehiclesCsvPath));
    for (const auto& [itemName, vehicle] : converted)
        convertedData.insertOrAssign(itemName, *vehicle);
    if (failure)
        std::rethrow_exception(failure);
}

void ImportVehicleJson::extract_data_to_unique_name() {
    for (const auto& [itemName, vehicle] : convertedData) {
        RecordObject record = RecordObject::object();
        record["unique_name"] = records::toStd(itemName);
        record["sellPrice"] = required(vehicle, itemName, "sellPrice");
        record["buyPrice"] = required(vehicle, itemName, "buyCost");
        record["attachmentUniqueNames"] =
            distinctAttachments(required(vehicle, itemName, "attachments"), itemName);
        uniqueNameData.insertOrAssign(itemName, std::move(record));
    }
}

void ImportVehicleJson::importPriceItemJsonFiles() {
    uniqueName.clearAllTable(ui.uniqueNameTable);
    uniqueName.clearAllTable(ui.addAttachment);
    uniqueName.clearAllTable(ui.addOptional);
    QStringList names;
    names.reserve(uniqueNameData.size());
    for (const auto& entry : std::as_const(uniqueNameData))
        names.append(entry.first);
    uniqueName.insertItemsToTable(names);
}
