#include "core/missionScan.h"

#include "formats/nativeFile.h"

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace missionScan {

namespace {

// The folder's path and a name below it, joined with the path separator.
QString joinPath(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// What the walk does with one entry of a folder.
enum class EntryKind { Folder, File, Skipped };

// A folder is visited, a link to a folder is not; everything else (files,
// links to files, dangling links, FIFOs, ...) is a file to the walk.
EntryKind entryKind(const dirent& entry, const QByteArray& path) {
    unsigned char type = entry.d_type;
    struct stat status {};
    if (type == DT_UNKNOWN) {
        if (::lstat(path.constData(), &status) != 0)
            return EntryKind::File;
        type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : DT_REG;
    }
    if (type == DT_DIR)
        return EntryKind::Folder;
    if (type == DT_LNK && ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode))
        return EntryKind::Skipped;
    return EntryKind::File;
}

// The entries of one folder in the order the file system lists them, each
// with its kind; nothing when the folder cannot be listed.
std::vector<std::pair<QString, EntryKind>> folderEntries(const QString& folder) {
    std::vector<std::pair<QString, EntryKind>> entries;
    const QByteArray folderBytes = nativeFile::encodeName(folder);
    DIR* dir = ::opendir(folderBytes.constData());
    if (!dir)
        return entries;
    const QByteArray prefix = folderBytes.endsWith('/') ? folderBytes : folderBytes + '/';
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const auto size = static_cast<qint64>(std::strlen(entry->d_name));
        entries.emplace_back(nativeFile::decodeName(entry->d_name, size),
                             entryKind(*entry, prefix + entry->d_name));
    }
    ::closedir(dir);
    return entries;
}

} // namespace

void walk(const QString& folder, const std::function<void(const QString& path)>& onXmlFile) {
    // Folders still to visit, the next one last.
    std::vector<QString> pending{folder};
    while (!pending.empty()) {
        const QString current = pending.back();
        pending.pop_back();
        std::vector<QString> subfolders;
        for (const auto& [name, kind] : folderEntries(current)) {
            const QString path = joinPath(current, name);
            if (kind == EntryKind::Folder)
                subfolders.push_back(path);
            else if (kind == EntryKind::File && name.endsWith(QLatin1String(".xml")))
                onXmlFile(path);
        }
        pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
    }
}

} // namespace missionScan
