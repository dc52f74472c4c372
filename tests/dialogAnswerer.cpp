/*
 * Drives modal dialogs from inside their own event loops, so that a test can call code that blocks
 * in exec() and still have it answered. A repeating timer notices the active modal widget, a
 * snapshot of it is recorded, and a second, zero-delay event applies the oldest queued answer. The
 * public methods wrap what to do in a lambda and append it to one first-in, first-out queue, so
 * answers are queued before the call that opens the dialogs, in the order the dialogs will come.
 */
#include "dialogAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// A chooser of a folder is "Directory" on both Qt versions: Qt 5's
// QFileDialog::getExistingDirectory gives it the mode DirectoryOnly
// (deprecated, gone in Qt 6), Qt 6's the mode Directory; both set the option
// ShowDirsOnly, which foldersOnly tells.
QString fileModeName(QFileDialog::FileMode mode) {
    switch (mode) {
    case QFileDialog::AnyFile:
        return QStringLiteral("AnyFile");
    case QFileDialog::ExistingFile:
        return QStringLiteral("ExistingFile");
    case QFileDialog::Directory:
        return QStringLiteral("Directory");
    case QFileDialog::ExistingFiles:
        return QStringLiteral("ExistingFiles");
    default: // Qt 5's DirectoryOnly
        return QStringLiteral("Directory");
    }
}

// Copies what the dialog shows by value, since the dialog may be gone when the test looks. Fields
// that do not belong to its kind keep the defaults of SeenDialog.
SeenDialog describe(QWidget* widget) {
    SeenDialog seen;
    seen.className = QString::fromLatin1(widget->metaObject()->className());
    seen.title = widget->windowTitle();
    seen.hasParent = widget->parentWidget() != nullptr;
    seen.applicationModal = widget->windowModality() == Qt::ApplicationModal;
    if (auto* box = qobject_cast<QMessageBox*>(widget)) {
        seen.text = box->text();
        seen.detailedText = box->detailedText();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        if (box->defaultButton())
            seen.defaultButton = box->standardButton(box->defaultButton());
    } else if (auto* input = qobject_cast<QInputDialog*>(widget)) {
        seen.text = input->labelText();
        seen.textValue = input->textValue();
    } else if (auto* chooser = qobject_cast<QFileDialog*>(widget)) {
        seen.fileMode = fileModeName(chooser->fileMode());
        seen.foldersOnly = chooser->testOption(QFileDialog::ShowDirsOnly);
        seen.nameFilters = chooser->nameFilters();
        seen.directory = chooser->directory().absolutePath();
    }
    return seen;
}

// close() is the way out for a modal widget that is no QDialog and so has no reject().
void rejectWidget(QWidget* widget) {
    if (auto* dialog = qobject_cast<QDialog*>(widget))
        dialog->reject();
    else
        widget->close();
}

} // namespace

DialogAnswerer::DialogAnswerer() {
    // The timer also fires in the nested event loop of a dialog, so an open dialog is noticed
    // after about 5 ms.
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    m_timer.start();
}

DialogAnswerer::~DialogAnswerer() = default;

// A box without this button is rejected, like a widget that is no message box, so the blocked call
// returns either way.
DialogAnswerer& DialogAnswerer::press(QMessageBox::StandardButton button) {
    return answer([button](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QAbstractButton* pressed = box ? box->button(button) : nullptr;
        if (pressed)
            pressed->click();
        else
            rejectWidget(widget);
    });
}

DialogAnswerer& DialogAnswerer::pressEscape() {
    return answer([](QWidget* widget) { QTest::keyClick(widget, Qt::Key_Escape); });
}

DialogAnswerer& DialogAnswerer::enterText(const QString& text) {
    return answer([text](QWidget* widget) {
        if (auto* input = qobject_cast<QInputDialog*>(widget)) {
            // The text has to be in place before accept(), because the caller reads it once exec()
            // returns.
            input->setTextValue(text);
            input->accept();
        } else {
            rejectWidget(widget);
        }
    });
}

DialogAnswerer& DialogAnswerer::cancelInput() {
    return answer([](QWidget* widget) { rejectWidget(widget); });
}

DialogAnswerer& DialogAnswerer::choose(const QString& path) {
    return answer([path](QWidget* widget) {
        auto* chooser = qobject_cast<QFileDialog*>(widget);
        if (!chooser) {
            rejectWidget(widget);
            return;
        }
        const QFileInfo info(path);
        // For the file /tmp/a/b.json the chooser goes to /tmp/a; for the folder /tmp/a it goes to
        // /tmp/a itself.
        chooser->setDirectory(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
        // The file list fills asynchronously: type the whole path as a user
        // would, so the choice does not depend on it.
        if (auto* nameEdit = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            nameEdit->setText(info.absoluteFilePath());
        else
            chooser->selectFile(info.absoluteFilePath());
        // QFileDialog makes accept() protected. Called through QDialog, the virtual call still
        // reaches it and its check of the typed path.
        static_cast<QDialog*>(chooser)->accept();
        if (chooser->isVisible())
            qWarning("the file chooser refused %s: %s", qPrintable(path),
                     qPrintable(chooser->selectedFiles().join(QLatin1Char(','))));
        // A chooser that refused the path stays open: do not hang on it.
        if (chooser->isVisible())
            chooser->reject();
    });
}

DialogAnswerer& DialogAnswerer::cancelChooser() {
    return answer([](QWidget* widget) { rejectWidget(widget); });
}

DialogAnswerer& DialogAnswerer::answer(Answer answer) {
    m_answers.append(std::move(answer));
    return *this;
}

QStringList DialogAnswerer::messages() const {
    QStringList texts;
    for (const SeenDialog& seen : m_seen)
        if (seen.className == QLatin1String("QMessageBox"))
            texts.append(seen.title + QLatin1Char('|') + seen.text);
    return texts;
}

// m_current marks the dialog whose answer is already scheduled, so that a tick before the answer
// runs does not record it twice.
void DialogAnswerer::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == m_current || !modal->isVisible())
        return;
    m_current = modal;
    QPointer<QWidget> guard(modal);
    m_seen.append(describe(modal));
    // Answer from a fresh event so the dialog's own exec() loop is running.
    QTimer::singleShot(0, this, [this, guard] {
        if (!guard)
            return;
        if (m_answers.isEmpty()) {
            ++m_unexpected;
            rejectWidget(guard);
        } else {
            // Taken off the queue before it runs: the answer may itself open a dialog, whose
            // answer must then be the first in line.
            Answer next = m_answers.takeFirst();
            next(guard);
        }
        // A dialog that the answer left open counts as a new one at the next tick and uses up the
        // next answer.
        m_current = nullptr;
    });
}
