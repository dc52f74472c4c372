// The car config files: export of the store into a folder, import of a folder.
#include "app/uniqueCarNames.h"

#include "app/MainPopups.h"
#include "app/dialogs.h"
#include "app/recordExport.h"
#include "base/diagnostics.h"
#include "base/mossfenError.h"
#include "core/carConfigRecord.h"
#include "core/recordFolder.h"
#include "core/recordImport.h"
#include "ui_form.h"

#include <QTableWidget>
#include <utility>

void UniqueCarNames::exportUniqueCarNamesData(const RecordStore& store) {
    recordExport::exportCarConfigs(store, m_mainPopups);
}

void UniqueCarNames::clearAllTable(QTableWidget* table) {
    table->setRowCount(0);
}

void UniqueCarNames::importCarConfigJsonFile() {
    if (m_ui.carConfigTable->rowCount() > firstConfigRow && !dialogs::confirmClear())
        return;
    const QString folder =
        dialogs::chooseFolder(QStringLiteral("Select Folder to Import Car Config"));
    if (folder.isEmpty())
        return;
    importCarConfigFolder(folder);
}

void UniqueCarNames::importCarConfigFolder(const QString& folder) {
    m_ui.carConfigTable->setRowCount(firstConfigRow);
    clearAllTable(m_ui.uniqueCarNamesTable);
    showCategory(addCategoryText());
    m_uniqueCarNamesData.clear();
    m_selectedItem.reset();

    QStringList configNames;
    QStringList failed;
    recordFolder::JsonFiles files(folder);
    for (int index = 0; index < files.size(); ++index)
        importFile(files, index, configNames, failed);

    // The config rows are made in bulk; the member table shows the members of
    // the last config imported, as each file's rebuild would have left it.
    const int firstRow = m_ui.carConfigTable->rowCount();
    m_ui.carConfigTable->setRowCount(
        qtSize(qint64(firstRow) + configNames.size(), "The car config table's rows"));
    for (int index = 0; index < configNames.size(); ++index)
        fillCarRow(firstRow + index, configNames.at(index));
    m_ui.carConfigTable->doItemsLayout();
    // The last config stored holds the last valid file's content, also when
    // an earlier file had its name.
    if (!configNames.isEmpty())
        updateUniqueCarNamesTable(
            m_ui.uniqueCarNamesTable,
            carConfigRecord::members(
                *std::as_const(m_uniqueCarNamesData).find(configNames.last())));

    if (!failed.isEmpty())
        m_mainPopups.showPopup(
            QStringLiteral("The following JSON files do not meet the requirements and could not be "
                           "imported:\n\n") +
            failed.join(QLatin1Char('\n')));
}

bool UniqueCarNames::importFile(recordFolder::JsonFiles& files, int index, QStringList& configNames,
                                QStringList& failed) {
    const recordImport::Outcome outcome =
        recordImport::carConfig(files, index, m_uniqueCarNamesData);
    switch (outcome.kind) {
    case recordImport::Outcome::Stored:
        configNames.append(outcome.key);
        return true;
    case recordImport::Outcome::Unusable:
        printLine(outcome.message);
        break;
    case recordImport::Outcome::NotRecord:
        break;
    }
    failed.append(files.name(index));
    return false;
}
