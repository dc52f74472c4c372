#pragma once

#include <QMessageBox>

class QMainWindow;

// The notifier: every notice of the editor goes through showPopup.
class MainPopups {
public:
    // Made with the main window, whose notices it shows; the boxes
    // themselves have no parent window.
    explicit MainPopups(QMainWindow& popup);

    // A modal box without parent, titled "Attention", with the OK button only.
    QMessageBox::StandardButton showPopup(const QString& message,
                                          QMessageBox::Icon icon = QMessageBox::Warning) const;
};
