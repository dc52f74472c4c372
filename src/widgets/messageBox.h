#pragma once

#include <QMessageBox>
#include <QString>

// Every message box of the editor is built here: without parent window and
// modal for the whole application. Shows the box with `icon`, `title`,
// `text` and the standard `buttons`, `defaultButton` the one Enter presses
// (Qt's choice when NoButton), `detailedText` behind Qt's button for details
// when not empty; waits until it is closed and returns the button that
// closed it. The Escape key and the window's close button answer No where
// the box offers No; a box with OK alone they close through OK.
namespace messageBox {

QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString& title, const QString& text,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                 const QString& detailedText = QString());

} // namespace messageBox
