#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

// What one modal dialog showed when it was answered.
struct SeenDialog {
    QString className;    // QMessageBox, QFileDialog, QInputDialog, ...
    QString title;        // window title (a file dialog's caption)
    QString text;         // message box text; input dialog label
    QString detailedText; // message box detailed text
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool hasParent = false;
    bool applicationModal = false;
    QString fileMode;         // "Directory", "ExistingFile", ...
    bool foldersOnly = false; // a file dialog lists folders alone (ShowDirsOnly)
    QStringList nameFilters;  // a file dialog's filters
    QString directory;        // a file dialog's start folder
    QString textValue;        // an input dialog's initial text
};

// Answers real modal dialogs from a timer: every few milliseconds it looks at
// QApplication::activeModalWidget(), records what a new dialog shows and
// applies the next queued answer to it. Dialogs that come without a queued
// answer are recorded and closed with Escape/reject, and counted as
// unexpected, so a test never hangs.
class DialogAnswerer : public QObject {
    Q_OBJECT

public:
    using Answer = std::function<void(QWidget*)>;

    DialogAnswerer();
    ~DialogAnswerer() override;

    // Message boxes: press a standard button, or the Escape key.
    DialogAnswerer& press(QMessageBox::StandardButton button);
    DialogAnswerer& pressEscape();
    // Input dialogs: enter `text` and press OK, or press Cancel.
    DialogAnswerer& enterText(const QString& text);
    DialogAnswerer& cancelInput();
    // File dialogs: choose `path` (a folder or a file), or cancel.
    DialogAnswerer& choose(const QString& path);
    DialogAnswerer& cancelChooser();
    // Any other answer.
    DialogAnswerer& answer(Answer answer);

    const QList<SeenDialog>& seen() const { return m_seen; }
    SeenDialog last() const { return m_seen.isEmpty() ? SeenDialog() : m_seen.last(); }
    // Titles and texts of message boxes seen, in order ("title|text").
    QStringList messages() const;
    auto pendingAnswers() const { return m_answers.size(); }
    int unexpectedDialogs() const { return m_unexpected; }
    void clearSeen() { m_seen.clear(); }

private:
    void poll();

    QTimer m_timer;
    QList<Answer> m_answers;
    QList<SeenDialog> m_seen;
    QWidget* m_current = nullptr;
    int m_unexpected = 0;
};
