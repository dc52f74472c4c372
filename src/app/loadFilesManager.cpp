#include "loadFilesManager.h"

#include "busyGuard.h"
#include "conversionsAhead.h"
#include "convertXmlToCsv.h"
#include "errorReport.h"
#include "guard.h"
#include "jsonFormat.h"
#include "mossfenError.h"
#include "nativeFile.h"
#include "recordFiles.h"
#include "showXmlData.h"
#include "typesXml.h"
#include "ui_form.h"

#include <QFileInfo>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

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
// with its kind; nothing when the folder cannot be listed. The names keep
// their bytes (see nativeFile), also those that are not valid UTF-8.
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

LoadFilesManager::LoadFilesManager(Ui_MainWindow& ui, ShowXmlData& showXmlDataToTable)
    : ui(ui), showXmlDataToTable(showXmlDataToTable) {
    connectGuardedBusy(ui.actionLoadMPMission, &QAction::triggered, this,
                       [this] { loadMissionFolder(); });
}

LoadFilesManager::~LoadFilesManager() = default;

void LoadFilesManager::loadMissionFolder() {
    missionFolderPath =
        recordFiles::chooseFolder(QStringLiteral("Select Mission Folder"), ui.centralwidget);
    loadXmlWithPrefix(missionFolderPath);
    sendDataToConvertXmlToCsv();
    showXmlDataToTable.loadFileFilter();
}

void LoadFilesManager::loadXmlWithPrefix(const QString& folderPath) {
    if (folderPath.isEmpty())
        return;
    if (!conversions) {
        conversions = std::make_unique<ConversionsAhead>(json::nativeLineBreak());
        for (const QString& path : prefixFile)
            conversions->add(path);
        // With the cache folder in place, each cache file is written as
        // soon as it is converted; otherwise once the conversion has made
        // the folder.
        if (QFileInfo(csvCache::folder()).isDir())
            conversions->startWriting();
    }
    // Folders still to visit, the next one last.
    std::vector<QString> pending{folderPath};
    while (!pending.empty()) {
        const QString folder = pending.back();
        pending.pop_back();
        std::vector<QString> subfolders;
        for (const auto& [name, kind] : folderEntries(folder)) {
            const QString path = joinPath(folder, name);
            if (kind == EntryKind::Folder)
                subfolders.push_back(path);
            else if (kind == EntryKind::File && name.endsWith(QLatin1String(".xml")))
                examineXmlFile(path);
        }
        pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
    }
}

void LoadFilesManager::examineXmlFile(const QString& path) {
    if (searchedXmlFiles.contains(path))
        return;
    // Marked before it is opened: a file that fails to read is not tried
    // again in this run.
    searchedXmlFiles.insert(path);
    try {
        if (!typesXml::hasTypesPrefix(path))
            return;
        // Its cache file could not carry the name's bytes: it is reported
        // like a file that cannot be read rather than lost without a word.
        if (nativeFile::hasUndecodableBytes(QFileInfo(path).fileName())) {
            throw EncodingError(QStringLiteral("The file name is not valid UTF-8, so no cache "
                                               "file can be named after it"));
        }
        listTypesFile(path);
    } catch (const MossfenError& error) {
        printLine(QStringLiteral("Fehler beim Lesen der Datei %1: %2").arg(path, error.message()));
    }
}

void LoadFilesManager::listTypesFile(const QString& path) {
    prefixFile.append(path);
    conversions->add(path);
}

void LoadFilesManager::sendDataToConvertXmlToCsv() {
    if (!conversions) {
        ConvertXmlToCsv converter(prefixFile);
        return;
    }
    // Taken over even when the conversion fails: the next load starts anew.
    const std::unique_ptr<ConversionsAhead> started = std::move(conversions);
    ConvertXmlToCsv converter(prefixFile, *started);
}
