/*
 * Exports a record store into a folder the user picks. Both entry points share one path and differ
 * only in the caption and in whether Yes to All is offered. The notice follows once exportStore
 * has returned, so a cancelled chooser or an error shows none.
 */
#include "app/recordExport.h"

#include "app/MainPopups.h"
#include "app/dialogs.h"

namespace recordExport {

namespace {

void exportToChosenFolder(const RecordStore& store, const QString& caption, bool offerYesToAll,
                          const MainPopups& popups) {
    const QString folder = dialogs::chooseFolder(caption);
    if (folder.isEmpty())
        return;
    recordFolder::exportStore(store, folder, overwriteQuestion(offerYesToAll));
    popups.showPopup(QStringLiteral("Export completed"));
}

} // namespace

void exportPriceItems(const RecordStore& store, const MainPopups& popups) {
    exportToChosenFolder(store, QStringLiteral("Select Folder to Export Unique Names"), true,
                         popups);
}

void exportCarConfigs(const RecordStore& store, const MainPopups& popups) {
    exportToChosenFolder(store, QStringLiteral("Select Folder to Export Unique Car Names"), false,
                         popups);
}

recordFolder::OverwriteQuestion overwriteQuestion(bool offerYesToAll) {
    // The flag lives inside the callable, so a Yes to All lasts for one export and the next starts
    // unset.
    return [offerYesToAll, yesToAll = false](const QString& key) mutable {
        // Read before confirmOverwrite can turn the flag on: the file answered with Yes to All
        // counts as asked, the next one does not.
        const bool asked = !yesToAll;
        return recordFolder::OverwriteAnswer{
            dialogs::confirmOverwrite(true, key, offerYesToAll, yesToAll), asked};
    };
}

} // namespace recordExport
