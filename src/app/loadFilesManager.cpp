#include "app/loadFilesManager.h"

#include "app/busyGuard.h"
#include "app/conversionsAhead.h"
#include "app/convertXmlToCsv.h"
#include "app/errorReport.h"
#include "app/guard.h"
#include "app/recordFiles.h"
#include "app/showXmlData.h"
#include "core/missionScan.h"
#include "formats/jsonFormat.h"
#include "formats/mossfenError.h"
#include "formats/typesXml.h"
#include "ui_form.h"

#include <QFileInfo>

LoadFilesManager::LoadFilesManager(Ui_MainWindow& ui, ShowXmlData& showXmlDataToTable)
    : m_ui(ui), m_showXmlDataToTable(showXmlDataToTable) {
    connectGuardedBusy(m_ui.actionLoadMPMission, &QAction::triggered, this,
                       [this] { loadMissionFolder(); });
}

LoadFilesManager::~LoadFilesManager() = default;

void LoadFilesManager::loadMissionFolder() {
    m_missionFolderPath =
        recordFiles::chooseFolder(QStringLiteral("Select Mission Folder"), m_ui.centralwidget);
    loadXmlWithPrefix(m_missionFolderPath);
    sendDataToConvertXmlToCsv();
    m_showXmlDataToTable.loadFileFilter();
}

void LoadFilesManager::loadXmlWithPrefix(const QString& folderPath) {
    if (folderPath.isEmpty())
        return;
    if (!m_conversions) {
        m_conversions = std::make_unique<ConversionsAhead>(json::nativeLineBreak());
        for (const QString& path : m_prefixFile)
            m_conversions->add(path);
        // With the cache folder in place, each cache file is written as
        // soon as it is converted; otherwise once the conversion has made
        // the folder.
        if (QFileInfo(csvCache::folder()).isDir())
            m_conversions->startWriting();
    }
    missionScan::walk(folderPath, [this](const QString& path) { examineXmlFile(path); });
}

void LoadFilesManager::examineXmlFile(const QString& path) {
    if (m_searchedXmlFiles.contains(path))
        return;
    // Marked before it is opened: a file that fails to read is not tried
    // again in this run.
    m_searchedXmlFiles.insert(path);
    try {
        if (!typesXml::hasTypesPrefix(path))
            return;
        // A name no cache file can be named after is reported like a file
        // that cannot be read rather than stopping the conversion later.
        csvCache::checkNameCarried(path);
        listTypesFile(path);
    } catch (const MossfenError& error) {
        printUnreadableFile(path, error.message());
    }
}

void LoadFilesManager::listTypesFile(const QString& path) {
    m_prefixFile.append(path);
    m_conversions->add(path);
}

void LoadFilesManager::sendDataToConvertXmlToCsv() {
    // Taken over even when the conversion fails: the next load starts anew.
    std::unique_ptr<ConversionsAhead> started = std::move(m_conversions);
    if (!started) {
        started = std::make_unique<ConversionsAhead>(json::nativeLineBreak());
        for (const QString& path : m_prefixFile)
            started->add(path);
    }
    // A listed file that is gone would otherwise stop every later load of
    // the run: it leaves the list, reported like a file that cannot be read.
    ConvertXmlToCsv converter(m_prefixFile, *started,
                              [this](const QString& path, const QString& message) {
                                  m_prefixFile.removeAll(path);
                                  printUnreadableFile(path, message);
                              });
}
