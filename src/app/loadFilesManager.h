#pragma once

#include "core/missionScan.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Ui_MainWindow;
class ShowXmlData;
class ConversionsAhead;

// "Load MPMission": the mission folder scan. The types files found and the
// XML files examined are kept for the whole run, except a file that no
// longer converts (see sendDataToConvertXmlToCsv).
class LoadFilesManager : public QObject {
    Q_OBJECT

public:
    LoadFilesManager(Ui_MainWindow& ui, ShowXmlData& showXmlDataToTable);
    ~LoadFilesManager() override;

    // The folder dialog, the scan, the conversion of every types file found
    // in this run, then the rebuild of the catalogue view. A cancelled dialog
    // still converts and rebuilds.
    void loadMissionFolder();
    // Walks `folderPath` depth first, top down, in the file system's order,
    // without following links to folders and skipping folders it cannot
    // list; examines each ".xml" file not examined before in this run (its
    // first lines, and the root of a file without the marker) and counts
    // what it finds in lastLoad.
    // Meanwhile the listed types files are converted on worker threads and,
    // when the cache folder exists, written in list order (see
    // ConversionsAhead); sendDataToConvertXmlToCsv completes that work.
    void loadXmlWithPrefix(const QString& folderPath);
    // Converts every types file found in this run into the cache. A listed
    // file that no longer exists as a regular file leaves the list, with the
    // scan's line for a file that cannot be read; a file that exists but
    // fails stops the conversion. A file that fails to convert (it cannot be
    // read, or is no well-formed types XML) also leaves the list and the
    // examined files, so that it stops only this load, and a later load of
    // its folder examines it again.
    void sendDataToConvertXmlToCsv();

    const QString& missionFolderPath() const { return m_missionFolderPath; }
    const QStringList& prefixFile() const { return m_prefixFile; }
    const QSet<QString>& searchedXmlFiles() const { return m_searchedXmlFiles; }
    // What the walk of the last folder chosen in this run found; absent
    // before the first one (a cancelled dialog walks nothing and keeps it).
    const std::optional<missionScan::Findings>& lastLoad() const { return m_lastLoad; }

private:
    void examineXmlFile(const QString& path);
    void listTypesFile(const QString& path);

    // The conversion of the listed files, started by the scan so that the
    // parsing runs beside it; handed to the conversion that follows.
    std::unique_ptr<ConversionsAhead> m_conversions;

    Ui_MainWindow& m_ui;
    ShowXmlData& m_showXmlDataToTable;
    QString m_missionFolderPath;
    QStringList m_prefixFile;
    QSet<QString> m_searchedXmlFiles;
    std::optional<missionScan::Findings> m_lastLoad;
};
