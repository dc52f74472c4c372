#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class FileArena;

// The cache folder "CsvDataBase" in the working directory.
namespace csvCache {

// "CsvDataBase", relative to the working directory.
QString folder();

// Creates the cache folder when the working directory has no entry of that
// name; FileError when it cannot be created.
void ensureFolder();

// Whether the cache folder is there (a folder, or a link to one).
bool folderExists();

// The name of the cache file of a types file: its name without ".xml", then
// ".csv". UnsafePathError when that name would not name a file directly in
// the cache folder (see childName::check).
QString cacheNameFor(const QString& xmlPath);

// The same file in the cache folder: the cache folder's path and that name.
QString cachePathFor(const QString& xmlPath);

// Throws when no cache file can be named after the types file at `xmlPath`:
// EncodingError for a name that is not valid UTF-8 (the cache file could
// not carry its bytes), UnsafePathError for one that cachePathFor refuses
// (a backslash, a drive prefix, ...).
void checkNameCarried(const QString& xmlPath);

// Cache file name (with ".csv") to the file's whole content, checked to be
// UTF-8 when read. The contents are views of the memory all files of one
// read were put into, which every copy of the map keeps.
struct Files {
    QMap<QString, QByteArray> contents;
    std::shared_ptr<const FileArena> memory;

    QByteArray value(const QString& fileName) const { return contents.value(fileName); }
    QStringList keys() const { return contents.keys(); }
    bool isEmpty() const { return contents.isEmpty(); }
};

// Reads the files `names` of the cache folder. A file that cannot be read
// or is not UTF-8 escapes as an error.
Files read(const QStringList& names);

// The names of the cache files (".csv") in the cache folder, in the order
// the file system lists them.
QStringList names();

// The file names of `files` in ascending order of character codes (code
// points, upper case before lower), the order of the file list.
QStringList sortedNames(const Files& files);

// The records of the cache file `fileName` of `files` (whose bytes were
// found to be UTF-8 when they were read).
std::vector<QStringList> records(const Files& files, const QString& fileName);

// Removes from the cache folder what writers killed there left behind
// (staleTemporaries::remove): FileError when the folder cannot be
// listed or a file of the editor's cannot be removed.
void removeStaleTemporaries();

} // namespace csvCache
