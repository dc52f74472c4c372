#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// Every modal dialog of the editor but the notices (MainPopups) and the
// error box (errorReport): the folder and file choosers, the text prompt and
// the questions.
namespace dialogs {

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

// The chooser of one existing file with `caption` and the name `filter`;
// the empty text when cancelled.
QString chooseFile(const QString& caption, const QString& filter);

// The text prompt titled `title` with `label`; the empty text when
// cancelled.
QString askText(const QString& title, const QString& label);

// Whether to write a record's file: asks "The {name} file already exists.
// Would you like to overwrite it?" when something `exists` at its path and
// `yesToAll` is off. With `offerYesToAll`, the box also has Yes to All, whose
// answer turns `yesToAll` on.
bool confirmOverwrite(bool exists, const QString& name, bool offerYesToAll, bool& yesToAll);

} // namespace dialogs
