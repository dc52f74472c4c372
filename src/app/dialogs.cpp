/*
 * Wraps the modal boxes and choosers so that callers get plain results: a path, a text or a
 * yes/no. The questions go through askConfirmation, which fixes title and icon, and a cancelled
 * chooser or prompt is told by an empty string instead of a separate flag.
 */
#include "app/dialogs.h"

#include "widgets/messageBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>

namespace dialogs {

QMessageBox::StandardButton askConfirmation(const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) {
    return messageBox::show(QMessageBox::Question, QStringLiteral("Confirmation"), text, buttons,
                            defaultButton);
}

bool confirmClear() {
    QApplication::beep();
    // Compared with Yes, so that every other way of closing the box counts as a refusal.
    return askConfirmation(
               QStringLiteral(
                   "Would you like to delete all existing data and import the JSON files?"),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

QString chooseFolder(const QString& caption, QWidget* parent) {
    return QFileDialog::getExistingDirectory(parent, caption);
}

QString chooseFile(const QString& caption, const QString& filter) {
    return QFileDialog::getOpenFileName(nullptr, caption, QString(), filter);
}

QString askText(const QString& title, const QString& label) {
    // Whether OK or Cancel closed the prompt is not looked at: Cancel gives the empty text.
    return QInputDialog::getText(nullptr, title, label);
}

bool confirmOverwrite(bool exists, const QString& name, bool offerYesToAll, bool& yesToAll) {
    // Nothing at the path means nothing to ask, and after Yes to All no further box opens. The
    // caller must pass the same `yesToAll` for the whole run: with three existing files answered
    // Yes, then Yes to All, the third returns true unasked.
    if (yesToAll || !exists)
        return true;
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (offerYesToAll)
        buttons |= QMessageBox::YesToAll;
    const QMessageBox::StandardButton answer = askConfirmation(
        QStringLiteral("The %1 file already exists. Would you like to overwrite it?").arg(name),
        buttons, QMessageBox::No);
    if (answer == QMessageBox::YesToAll)
        yesToAll = true;
    // Yes to All also covers the file just asked about, not only the later ones.
    return answer == QMessageBox::Yes || answer == QMessageBox::YesToAll;
}

} // namespace dialogs
