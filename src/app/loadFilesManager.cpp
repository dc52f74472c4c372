#include "loadFilesManager.h"

#include "busyGuard.h"
#include "convertXmlToCsv.h"
#include "errorReport.h"
#include "guard.h"
#include "mossfenError.h"
#include "recordFiles.h"
#include "showXmlData.h"
#include "typesXml.h"
#include "ui_form.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <vector>

namespace {

// The folder's path and a name below it, joined with the path separator.
QString joinPath(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

LoadFilesManager::LoadFilesManager(Ui_MainWindow& ui, ShowXmlData& showXmlDataToTable)
    : ui(ui), showXmlDataToTable(showXmlDataToTable) {
    connectGuardedBusy(ui.actionLoadMPMission, &QAction::triggered, this,
                       [this] { loadMissionFolder(); });
}

void LoadFilesManager::loadMissionFolder() {
    missionFolderPath =
        recordFiles::chooseFolder(QStringLiteral("Select Mission Folder"), ui.centralwidget);
    loadXmlWithPrefix(missionFolderPath);
    sendDataToConvertXmlToCsv();
    showXmlDataToTable.loadFileFilter();
}

void LoadFilesManager::loadXmlWithPrefix(const QString& folderPath) {
    if (folderPath.isEmpty())
        return;
    // Folders still to visit, the next one last.
    std::vector<QString> pending{folderPath};
    while (!pending.empty()) {
        const QString folder = pending.back();
        pending.pop_back();
        // Unsorted: the file system's own order. A folder that cannot be
        // listed gives no entries.
        QDirIterator entries(folder,
                             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        std::vector<QString> subfolders;
        while (entries.hasNext()) {
            entries.next();
            const QFileInfo info = entries.fileInfo();
            const QString path = joinPath(folder, entries.fileName());
            if (info.isDir()) {
                if (!info.isSymLink())
                    subfolders.push_back(path);
            } else if (entries.fileName().endsWith(QLatin1String(".xml"))) {
                examineXmlFile(path);
            }
        }
        pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
    }
}

void LoadFilesManager::examineXmlFile(const QString& path) {
    if (searchedXmlFiles.contains(path))
        return;
    // Marked before it is opened: a file that fails to read is not tried
    // again in this run.
    searchedXmlFiles.insert(path);
    try {
        if (typesXml::hasTypesPrefix(path))
            prefixFile.append(path);
    } catch (const MossfenError& error) {
        printLine(QStringLiteral("Fehler beim Lesen der Datei %1: %2").arg(path, error.message()));
    }
}

void LoadFilesManager::sendDataToConvertXmlToCsv() {
    ConvertXmlToCsv converter(prefixFile);
}
