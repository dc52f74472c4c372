#include "app/MainPopups.h"

MainPopups::MainPopups(QMainWindow& popup) : m_popup(popup) {}

QMessageBox::StandardButton MainPopups::showPopup(const QString& message,
                                                  QMessageBox::Icon icon) const {
    QMessageBox box;
    box.setIcon(icon);
    box.setText(message);
    box.setWindowTitle(QStringLiteral("Attention"));
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
