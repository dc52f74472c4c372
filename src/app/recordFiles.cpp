#include "recordFiles.h"

#include "MainPopups.h"
#include "fileIo.h"
#include "jsonFormat.h"
#include "mossfenError.h"

#include <QApplication>
#include <QFileDialog>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>

namespace recordFiles {

QMessageBox::StandardButton askConfirmation(const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) {
    QMessageBox box;
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QStringLiteral("Confirmation"));
    box.setText(text);
    box.setStandardButtons(buttons);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

bool confirmClear() {
    QApplication::beep();
    return askConfirmation(
               QStringLiteral(
                   "Would you like to delete all existing data and import the JSON files?"),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

QString chooseFolder(const QString& caption, QWidget* parent) {
    return QFileDialog::getExistingDirectory(parent, caption);
}

bool confirmOverwrite(bool exists, const QString& name, bool offerYesToAll, bool& yesToAll) {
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
    return answer == QMessageBox::Yes || answer == QMessageBox::YesToAll;
}

void exportStore(const RecordStore& store, const QString& folder, bool offerYesToAll) {
    // Each file is written under a temporary name as its turn comes; all are
    // synced at once and then renamed into place. When a record fails, the
    // files of the records before it are still put in place.
    fileIo::FolderWriter writer(folder);
    bool yesToAll = false;
    try {
        for (const auto& [key, record] : store) {
            const QString fileName = key + QStringLiteral(".json");
            const bool exists = writer.exists(fileName);
            const bool asked = exists && !yesToAll;
            const bool write = confirmOverwrite(exists, key, offerYesToAll, yesToAll);
            // While the question was open, the folder may have changed.
            if (asked)
                writer.recheck();
            if (!write)
                continue;
            writer.stage(fileName, json::write(record));
        }
    } catch (...) {
        // Should this fail too, its error is the one reported: then even the
        // earlier files are not in place.
        writer.commit();
        throw;
    }
    writer.commit();
}

void exportToChosenFolder(const RecordStore& store, const QString& caption, bool offerYesToAll,
                          const MainPopups& popups) {
    const QString folder = chooseFolder(caption);
    if (folder.isEmpty())
        return;
    exportStore(store, folder, offerYesToAll);
    popups.showPopup(QStringLiteral("Export completed"));
}

QStringList jsonEntries(const QString& folder) {
    return entriesEndingWith(folder, QStringLiteral(".json"));
}

QString entryPath(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QStringList entriesEndingWith(const QString& folder, const QString& ending) {
    // readdir gives the file system's own order; QDir would sort or filter.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(QFile::encodeName(folder).constData()),
                                            closedir);
    if (!dir)
        throw FileError(folder, QStringLiteral("list"),
                        QString::fromLocal8Bit(std::strerror(errno)));
    QStringList names;
    while (const dirent* entry = readdir(dir.get())) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name.endsWith(ending))
            names.append(name);
    }
    return names;
}

} // namespace recordFiles
