#pragma once

#include "core/recordFolder.h"
#include "records/recordStore.h"

class MainPopups;

// The export of both record kinds, each store as one JSON file per record
// into a folder the user chooses: the folder chooser, the staged export with
// the overwrite question, then the notice "Export completed". A cancelled
// chooser ends it without a notice. A file that cannot be written, or a name
// that would not lie directly in the folder, ends the export there with an
// error.
namespace recordExport {

// The price items: the chooser "Select Folder to Export Unique Names"; Yes,
// No and Yes to All for files that exist.
void exportPriceItems(const RecordStore& store, const MainPopups& popups);

// The car configs: the chooser "Select Folder to Export Unique Car Names";
// Yes and No only, so the question comes again for every existing file.
void exportCarConfigs(const RecordStore& store, const MainPopups& popups);

// The overwrite question of an export, for recordFolder::exportStore:
// dialogs::confirmOverwrite for each name that is taken, with its own Yes to
// All.
recordFolder::OverwriteQuestion overwriteQuestion(bool offerYesToAll);

} // namespace recordExport
