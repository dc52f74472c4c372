// The price item files: export of the store as one JSON file per record and
// import of such a folder.
#include "app/uniqueName.h"

#include "app/MainPopups.h"
#include "app/dialogs.h"
#include "app/recordExport.h"
#include "base/mossfenError.h"
#include "core/recordFolder.h"
#include "core/recordImport.h"
#include "ui_form.h"

#include <utility>

void UniqueNameItems::exportUniqueNameData(const RecordStore& store) {
    recordExport::exportPriceItems(store, m_mainPopups);
}

bool UniqueNameItems::confirmClear() {
    return dialogs::confirmClear();
}

void UniqueNameItems::importPriceItemJsonFiles() {
    // Hidden rows count: the question comes whenever the list has rows.
    if (m_ui.uniqueNameTable->rowCount() > 0 && !confirmClear())
        return;
    const QString folder =
        dialogs::chooseFolder(QStringLiteral("Select Folder to Import Price Items"));
    if (folder.isEmpty())
        return;
    importPriceItemFolder(folder);
}

void UniqueNameItems::importPriceItemFolder(const QString& folder) {
    clearAllTable(m_ui.uniqueNameTable);
    clearAllTable(m_ui.addAttachment);
    clearAllTable(m_ui.addOptional);
    clearUniqueNameData();

    QStringList failed;
    QStringList rows; // the names read, listed together
    try {
        recordFolder::JsonFiles files(folder);
        for (int index = 0; index < files.size(); ++index) {
            if (!importFile(files, index, rows))
                failed.append(files.name(index));
        }
    } catch (...) {
        insertItemsToTable(std::exchange(rows, {}));
        throw;
    }
    insertItemsToTable(rows);
    if (!failed.isEmpty())
        m_mainPopups.showPopup(QStringLiteral("The following JSON files could not be loaded:\n\n") +
                                   failed.join(QLatin1Char('\n')),
                               QMessageBox::Warning);
}

bool UniqueNameItems::importFile(recordFolder::JsonFiles& files, int index, QStringList& rows) {
    // A file that cannot be read, or bytes that are not UTF-8, end the whole
    // import with an error; a syntax error only fails this file.
    const recordImport::Outcome outcome = recordImport::priceItem(files, index, m_uniqueNameData);
    switch (outcome.kind) {
    case recordImport::Outcome::Stored:
        // A repeated name replaces the record in place and still gets its
        // own row.
        rows.append(outcome.key);
        return true;
    case recordImport::Outcome::Unusable:
        // The notice comes at once, over the rows of the files read before.
        insertItemsToTable(std::exchange(rows, {}));
        m_mainPopups.showPopup(outcome.message, QMessageBox::Warning);
        return false;
    case recordImport::Outcome::NotRecord:
        break;
    }
    return false;
}
