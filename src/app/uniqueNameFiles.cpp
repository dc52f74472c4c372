// The price item files: export of the store as one JSON file per record and
// import of such a folder.
#include "app/uniqueName.h"

#include "app/MainPopups.h"
#include "app/dialogs.h"
#include "app/recordExport.h"
#include "base/mossfenError.h"
#include "core/priceItemRecord.h"
#include "core/recordFolder.h"
#include "formats/jsonReader.h"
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
    const QString& fileName = files.name(index);
    const QByteArray& bytes = files.read(index);
    RecordObject value;
    try {
        value = json::read(bytes);
    } catch (const JsonSyntaxError& error) {
        // The notice comes at once, over the rows of the files read before.
        insertItemsToTable(std::exchange(rows, {}));
        m_mainPopups.showPopup(recordFolder::loadErrorText(fileName, error.description()),
                               QMessageBox::Warning);
        return false;
    }
    if (!priceItemRecord::isPriceItemFile(value))
        return false;
    const QString key = records::textOf(value.at(priceItemRecord::key::uniqueName));
    // A repeated name replaces the record in place and still gets its own row.
    m_uniqueNameData.insertOrAssign(key, std::move(value));
    rows.append(key);
    return true;
}
