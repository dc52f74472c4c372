#pragma once

#include "records/recordStore.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

class MainPopups;
class QWidget;

// Dialogs and folder work shared by the price item and car config files.
namespace dialogs {

// "Error loading the JSON file <fileName>: <reason>", the word of both
// imports on a file that cannot be read as JSON.
QString loadErrorText(const QString& fileName, const QString& reason);

// A "Confirmation" box with the question icon, no parent, application modal.
// Escape and closing the box answer No.
QMessageBox::StandardButton askConfirmation(const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton);

// The replace question of the imports: the system beep, then "Would you
// like to delete all existing data and import the JSON files?" (Yes, No;
// default No). True only for Yes.
bool confirmClear();

// The existing-folder chooser with `caption`; the empty text when cancelled.
QString chooseFolder(const QString& caption, QWidget* parent = nullptr);

// Whether to write a record's file: asks "The {name} file already exists.
// Would you like to overwrite it?" when something `exists` at its path and
// `yesToAll` is off. With `offerYesToAll`, the box also has Yes to All, whose
// answer turns `yesToAll` on.
bool confirmOverwrite(bool exists, const QString& name, bool offerYesToAll, bool& yesToAll);

// Writes every record of `store` as "<key>.json" directly in `folder`, in
// store order, with the overwrite question for existing files. A key that
// would not name a file directly in the folder, or a file that cannot be
// written, throws and ends the export at that record; the files of the
// records before it are in place. Returns once every file is on the disk
// under its name. No write follows a symbolic link: a link at a file's name
// is replaced by the file. No temporary file is left behind.
void exportStore(const RecordStore& store, const QString& folder, bool offerYesToAll);

// The export menu entries: the existing-folder chooser with `caption`, then
// exportStore, then the notice "Export completed". A cancelled chooser ends
// it without a notice.
void exportToChosenFolder(const RecordStore& store, const QString& caption, bool offerYesToAll,
                          const MainPopups& popups);

} // namespace dialogs
