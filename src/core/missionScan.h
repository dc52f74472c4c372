#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The walk of a mission folder in search of types files.
namespace missionScan {

// Walks `folder` depth first, top down, in the file system's order, without
// following links to folders and skipping folders it cannot list, and calls
// `onXmlFile` with the path of each entry ending in ".xml" that is no folder
// (files, links to files, dangling links, FIFOs, ...). Each path is the
// folder's path and the name, joined with one slash; names keep their bytes
// (see nativeFile), also those that are not valid UTF-8. A folder whose
// path is longer than the system opens is not reached: `onUnreachable`,
// when given, gets the error that names it and why ("Cannot list '...':
// File name too long"), and the walk goes on.
void walk(const QString& folder, const std::function<void(const QString& path)>& onXmlFile,
          const std::function<void(const QString& message)>& onUnreachable = {});

// `path`, found by the walk of `folder`, relative to that folder.
QString relativePath(const QString& folder, const QString& path);

// What one load's walk found in the chosen folder, told to the user when it
// lists nothing. Counted are the ".xml" entries the walk reached: those
// examined now, and those passed over because an earlier load of the run
// examined them already.
struct Findings {
    // How many item type lists without the marker are kept by path.
    static constexpr int namedListCount = 3;

    QString folder;             // the chosen folder, as the dialog gave it
    bool loadedBefore = false;  // an earlier load of the run walked a folder
    int examined = 0;           // examined in this load
    int examinedBefore = 0;     // passed over: examined earlier in the run
    int unreadable = 0;         // examined, but could not be read
    int typesFiles = 0;         // examined and found to carry the marker
    int unmarkedLists = 0;      // examined: an item type list without the marker
    int unreachableFolders = 0; // not reached: their paths are too long to open
    QStringList namedLists;     // the first of those, relative to `folder`, in walk order

    // Counts an item type list without the marker found at `path`.
    void addUnmarkedList(const QString& path);
};

} // namespace missionScan
