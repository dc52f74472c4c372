#pragma once

#include <QString>
#include <functional>

// The walk of a mission folder in search of types files.
namespace missionScan {

// Walks `folder` depth first, top down, in the file system's order, without
// following links to folders and skipping folders it cannot list, and calls
// `onXmlFile` with the path of each entry ending in ".xml" that is no folder
// (files, links to files, dangling links, FIFOs, ...). Each path is the
// folder's path and the name, joined with one slash; names keep their bytes
// (see nativeFile), also those that are not valid UTF-8.
void walk(const QString& folder, const std::function<void(const QString& path)>& onXmlFile);

} // namespace missionScan
