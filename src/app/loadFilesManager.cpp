#include "app/loadFilesManager.h"

#include "app/dialogs.h"
#include "app/showXmlData.h"
#include "base/diagnostics.h"
#include "base/mossfenError.h"
#include "core/conversionsAhead.h"
#include "core/convertXmlToCsv.h"
#include "core/missionScan.h"
#include "formats/types/typesPrefix.h"
#include "io/nativeFile.h"
#include "ui_form.h"
#include "widgets/busyGuard.h"
#include "widgets/errorReport.h"
#include "widgets/guard.h"

LoadFilesManager::LoadFilesManager(Ui_MainWindow& ui, ShowXmlData& showXmlDataToTable)
    : m_ui(ui), m_showXmlDataToTable(showXmlDataToTable) {
    connectGuardedBusy(m_ui.actionLoadMPMission, &QAction::triggered, this,
                       [this] { loadMissionFolder(); });
}

LoadFilesManager::~LoadFilesManager() = default;

void LoadFilesManager::loadMissionFolder() {
    m_missionFolderPath =
        dialogs::chooseFolder(QStringLiteral("Select Mission Folder"), m_ui.centralwidget);
    loadXmlWithPrefix(m_missionFolderPath);
    sendDataToConvertXmlToCsv();
    m_showXmlDataToTable.loadFileFilter();
}

void LoadFilesManager::loadXmlWithPrefix(const QString& folderPath) {
    if (folderPath.isEmpty())
        return;
    if (!m_conversions)
        m_conversions = ConversionsAhead::start(m_prefixFile);
    const bool loadedBefore = m_lastLoad.has_value();
    m_lastLoad = missionScan::Findings();
    m_lastLoad->folder = folderPath;
    m_lastLoad->loadedBefore = loadedBefore;
    missionScan::walk(folderPath, [this](const QString& path) { examineXmlFile(path); });
}

void LoadFilesManager::examineXmlFile(const QString& path) {
    missionScan::Findings& findings = *m_lastLoad;
    if (m_searchedXmlFiles.contains(path)) {
        ++findings.examinedBefore;
        return;
    }
    // Marked before it is opened: a file that fails to read is not tried
    // again in this run.
    m_searchedXmlFiles.insert(path);
    ++findings.examined;
    try {
        const typesXml::HeadKind kind = typesXml::examineHead(path);
        if (kind == typesXml::HeadKind::UnmarkedTypesList)
            findings.addUnmarkedList(path);
        if (kind != typesXml::HeadKind::TypesFile)
            return;
        // A name no cache file can be named after is reported like a file
        // that cannot be read rather than stopping the conversion later.
        csvCache::checkNameCarried(path);
        listTypesFile(path);
        ++findings.typesFiles;
    } catch (const MossfenError& error) {
        ++findings.unreadable;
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
    if (!started)
        started = ConversionsAhead::start(m_prefixFile);
    // A listed file that is gone would otherwise stop every later load of
    // the run: it leaves the list, reported like a file that cannot be read.
    try {
        ConvertXmlToCsv converter(m_prefixFile, *started,
                                  [this](const QString& path, const QString& message) {
                                      m_prefixFile.removeAll(path);
                                      printUnreadableFile(path, message);
                                  });
    } catch (...) {
        // A listed file that no longer converts stops this load, which
        // reports it; kept in the list, it would stop every later load of
        // the run before the files listed after it. It leaves the list and
        // counts as not examined: loaded again, its folder examines it
        // afresh, so that once repaired it is listed and converted. A
        // failure to write the cache is not the file's: the list stays.
        const QString failed = started->failedToConvert();
        if (!failed.isNull()) {
            m_prefixFile.removeAll(failed);
            m_searchedXmlFiles.remove(failed);
        }
        throw;
    }
}
