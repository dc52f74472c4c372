#pragma once

#include <QMessageBox>

class QMainWindow;

// The notifier: every notice of the editor goes through showPopup.
class MainPopups {
public:
    explicit MainPopups(QMainWindow& popup);

    // A modal box without parent, titled "Attention", with the OK button only.
    QMessageBox::StandardButton showPopup(const QString& message,
                                          QMessageBox::Icon icon = QMessageBox::Warning) const;

private:
    QMainWindow& m_popup;
};
