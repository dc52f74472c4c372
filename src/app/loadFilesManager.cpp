/*
 * Loads a mission folder from one menu action: choose, scan, convert, then refresh the catalogue
 * view. Scan and conversion are handed to m_load, and `loaded` is emitted at the end of a load
 * whether it succeeded or failed.
 */
#include "app/loadFilesManager.h"

#include "app/dialogs.h"
#include "app/showXmlData.h"
#include "ui_form.h"
#include "widgets/busyGuard.h"

LoadFilesManager::LoadFilesManager(Ui_MainWindow& ui, ShowXmlData& showXmlDataToTable)
    : m_ui(ui), m_showXmlDataToTable(showXmlDataToTable) {
    busyGuard::connect(m_ui.actionLoadMPMission, &QAction::triggered, this,
                       [this] { loadMissionFolder(); });
}

LoadFilesManager::~LoadFilesManager() = default;

void LoadFilesManager::loadMissionFolder() {
    try {
        m_missionFolderPath =
            dialogs::chooseFolder(QStringLiteral("Select Mission Folder"), m_ui.centralwidget);
        loadXmlWithPrefix(m_missionFolderPath);
        sendDataToConvertXmlToCsv();
        m_showXmlDataToTable.loadFileFilter();
    } catch (...) {
        // Emitted before the rethrow, so listeners hear of a failed load too.
        emit loaded();
        throw;
    }
    emit loaded();
}

void LoadFilesManager::loadXmlWithPrefix(const QString& folderPath) {
    m_load.scan(folderPath);
}

void LoadFilesManager::sendDataToConvertXmlToCsv() {
    m_load.convert();
}
