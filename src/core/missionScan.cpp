#include "core/missionScan.h"

#include "base/mossfenError.h"
#include "io/nativeFile.h"

#include <utility>
#include <vector>

namespace missionScan {

namespace {

// What the walk does with one entry of a folder.
enum class EntryKind { Folder, File, Skipped };

// A folder is visited, a link to a folder is not; everything else (files,
// links to files, dangling links, FIFOs, ...) is a file to the walk.
EntryKind walkKind(const nativeFile::Folder& folder, const nativeFile::Entry& entry) {
    if (entry.kind == nativeFile::EntryKind::Folder)
        return EntryKind::Folder;
    if (entry.kind == nativeFile::EntryKind::Link && folder.linkLeadsToFolder(entry))
        return EntryKind::Skipped;
    return EntryKind::File;
}

// The entries of one folder in the order the file system lists them, each
// with its kind; nothing when the folder cannot be listed.
std::vector<std::pair<QString, EntryKind>>
folderEntries(const QString& path, const std::function<void(const QString&)>& onUnreachable) {
    std::vector<std::pair<QString, EntryKind>> entries;
    int error = 0;
    const nativeFile::Folder folder(path, error);
    if (error) {
        // A folder that cannot be listed is passed over, like a folder the
        // user may not read: the scan goes on with the others. One too deep
        // for the system to open by its path is named.
        if (nativeFile::pathTooLong(error) && onUnreachable)
            onUnreachable(nativeFile::failure(path, QStringLiteral("list"), error).message());
        return entries;
    }
    try {
        for (const nativeFile::Entry& entry : folder.entries())
            entries.emplace_back(entry.name, walkKind(folder, entry));
    } catch (const FileError&) {
        entries.clear();
    }
    return entries;
}

} // namespace

void walk(const QString& folder, const std::function<void(const QString& path)>& onXmlFile,
          const std::function<void(const QString& message)>& onUnreachable) {
    // Folders still to visit, the next one last.
    std::vector<QString> pending{folder};
    while (!pending.empty()) {
        const QString current = pending.back();
        pending.pop_back();
        std::vector<QString> subfolders;
        for (const auto& [name, kind] : folderEntries(current, onUnreachable)) {
            const QString path = nativeFile::joinPath(current, name);
            if (kind == EntryKind::Folder)
                subfolders.push_back(path);
            else if (kind == EntryKind::File && name.endsWith(QLatin1String(".xml")))
                onXmlFile(path);
        }
        pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
    }
}

QString relativePath(const QString& folder, const QString& path) {
    // What the walk puts before every name found in `folder` itself.
    const QString prefix = nativeFile::joinPath(folder, QString());
    return path.startsWith(prefix) ? path.mid(prefix.size()) : path;
}

void Findings::addUnmarkedList(const QString& path) {
    ++unmarkedLists;
    if (namedLists.size() < namedListCount)
        namedLists.append(relativePath(folder, path));
}

} // namespace missionScan
