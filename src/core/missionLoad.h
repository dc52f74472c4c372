#pragma once

#include "core/missionScan.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class ConversionsAhead;

// "Load MPMission" without widgets: the scan of a mission folder and the
// conversion of the types files it lists into the cache. The files
// examined and the types files listed are kept for the whole run, so that a
// later load examines only what no earlier one did and converts every file
// listed so far; a file that no longer converts leaves both (see convert).
class MissionLoad {
public:
    MissionLoad();
    ~MissionLoad();
    MissionLoad(const MissionLoad&) = delete;
    MissionLoad& operator=(const MissionLoad&) = delete;

    // Walks `folder` depth first, top down, in the file system's order,
    // without following links to folders and skipping folders it cannot
    // list (one too deep to open by its path gets a line naming it, and is
    // counted); examines each ".xml" file not examined before in this run (its
    // first lines, and the root of a file without the marker), lists the
    // types files and counts what it finds in lastLoad(). A file that cannot
    // be read, or whose name no cache file can carry, gets the scan's line
    // on standard output. Meanwhile the listed files are converted on worker
    // threads (see ConversionsAhead). An empty `folder` (a cancelled
    // dialog) walks nothing.
    void scan(const QString& folder);

    // Converts every types file listed in this run into the cache. A listed
    // file that no longer exists as a regular file leaves the list, with the
    // scan's line; a file that exists but fails stops the conversion with
    // its error. A file that fails to convert (it cannot be read, or is no
    // well-formed types XML) also leaves the list and the examined files, so
    // that it stops only this load, and a later load of its folder examines
    // it again.
    void convert();

    // The types files listed in this run, in the order they were found.
    const QStringList& listed() const { return m_listed; }
    // The ".xml" files examined in this run.
    const QSet<QString>& examined() const { return m_examined; }
    // What the walk of the last folder chosen in this run found; absent
    // before the first one (a cancelled dialog walks nothing and keeps it).
    const std::optional<missionScan::Findings>& lastLoad() const { return m_lastLoad; }

private:
    void examine(const QString& path);
    // The conversion of the listed files, started by the scan so that the
    // parsing runs beside it: made here, and only here, when none is under
    // way.
    ConversionsAhead& conversions();

    std::unique_ptr<ConversionsAhead> m_conversions;
    QStringList m_listed;
    QSet<QString> m_examined;
    std::optional<missionScan::Findings> m_lastLoad;
};
