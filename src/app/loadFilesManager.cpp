#include "loadFilesManager.h"

#include "busyGuard.h"
#include "conversionsAhead.h"
#include "convertXmlToCsv.h"
#include "core/missionScan.h"
#include "errorReport.h"
#include "guard.h"
#include "jsonFormat.h"
#include "mossfenError.h"
#include "nativeFile.h"
#include "recordFiles.h"
#include "showXmlData.h"
#include "typesXml.h"
#include "ui_form.h"

#include <QFileInfo>

LoadFilesManager::LoadFilesManager(Ui_MainWindow& ui, ShowXmlData& showXmlDataToTable)
    : ui(ui), showXmlDataToTable(showXmlDataToTable) {
    connectGuardedBusy(ui.actionLoadMPMission, &QAction::triggered, this,
                       [this] { loadMissionFolder(); });
}

LoadFilesManager::~LoadFilesManager() = default;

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
    if (!conversions) {
        conversions = std::make_unique<ConversionsAhead>(json::nativeLineBreak());
        for (const QString& path : prefixFile)
            conversions->add(path);
        // With the cache folder in place, each cache file is written as
        // soon as it is converted; otherwise once the conversion has made
        // the folder.
        if (QFileInfo(csvCache::folder()).isDir())
            conversions->startWriting();
    }
    missionScan::walk(folderPath, [this](const QString& path) { examineXmlFile(path); });
}

void LoadFilesManager::examineXmlFile(const QString& path) {
    if (searchedXmlFiles.contains(path))
        return;
    // Marked before it is opened: a file that fails to read is not tried
    // again in this run.
    searchedXmlFiles.insert(path);
    try {
        if (!typesXml::hasTypesPrefix(path))
            return;
        // Its cache file could not carry the name's bytes: it is reported
        // like a file that cannot be read rather than lost without a word.
        if (nativeFile::hasUndecodableBytes(QFileInfo(path).fileName())) {
            throw EncodingError(QStringLiteral("The file name is not valid UTF-8, so no cache "
                                               "file can be named after it"));
        }
        listTypesFile(path);
    } catch (const MossfenError& error) {
        // The German line is the system's own wording, kept exactly.
        printLine(QStringLiteral("Fehler beim Lesen der Datei %1: %2").arg(path, error.message()));
    }
}

void LoadFilesManager::listTypesFile(const QString& path) {
    prefixFile.append(path);
    conversions->add(path);
}

void LoadFilesManager::sendDataToConvertXmlToCsv() {
    if (!conversions) {
        ConvertXmlToCsv converter(prefixFile);
        return;
    }
    // Taken over even when the conversion fails: the next load starts anew.
    const std::unique_ptr<ConversionsAhead> started = std::move(conversions);
    ConvertXmlToCsv converter(prefixFile, *started);
}
