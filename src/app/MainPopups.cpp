/*
 * Shows a notice through messageBox::show under one fixed title; the window passed to the
 * constructor is not kept.
 */
#include "app/MainPopups.h"

#include "widgets/messageBox.h"

MainPopups::MainPopups(QMainWindow& /*popup*/) {}

QMessageBox::StandardButton MainPopups::showPopup(const QString& message,
                                                  QMessageBox::Icon icon) const {
    return messageBox::show(icon, QStringLiteral("Attention"), message);
}
