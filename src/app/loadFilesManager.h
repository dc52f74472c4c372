#pragma once

#include "core/missionLoad.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class Ui_MainWindow;
class ShowXmlData;

// "Load MPMission": the folder dialog, then the scan and the conversion of
// the core's mission load (MissionLoad), then the rebuild of the catalogue
// view; loaded() tells the views afterwards, also when the load failed.
class LoadFilesManager : public QObject {
    Q_OBJECT

public:
    LoadFilesManager(Ui_MainWindow& ui, ShowXmlData& showXmlDataToTable);
    ~LoadFilesManager() override;

    // The folder dialog, the scan, the conversion of every types file found
    // in this run, then the rebuild of the catalogue view. A cancelled dialog
    // still converts and rebuilds.
    void loadMissionFolder();
    // The scan of `folderPath` (MissionLoad::scan).
    void loadXmlWithPrefix(const QString& folderPath);
    // The conversion of every types file found in this run
    // (MissionLoad::convert).
    void sendDataToConvertXmlToCsv();

    const QString& missionFolderPath() const { return m_missionFolderPath; }
    const QStringList& prefixFile() const { return m_load.listed(); }
    const QSet<QString>& searchedXmlFiles() const { return m_load.examined(); }
    const std::optional<missionScan::Findings>& lastLoad() const { return m_load.lastLoad(); }

signals:
    // A load has ended (its conversion may have failed): what the empty
    // views say may have changed.
    void loaded();

private:
    Ui_MainWindow& m_ui;
    ShowXmlData& m_showXmlDataToTable;
    QString m_missionFolderPath;
    MissionLoad m_load;
};
