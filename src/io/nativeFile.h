#pragma once

#include "base/mossfenError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Names and files as the system sees them: byte strings. A name read from a
// folder is decoded as UTF-8; the bytes of a name that is not valid UTF-8 are
// kept, each byte that no valid sequence covers as the lone surrogate
// U+DC80..U+DCFF (which valid UTF-8 never decodes to), so the text turns back
// into the same bytes and two such names never give the same text.
namespace nativeFile {

// The text of a name read from the file system.
QString decodeName(const char* bytes, qint64 size);

// Whether `name` came from bytes that are not valid UTF-8.
bool hasUndecodableBytes(const QString& name);

// The folder's path and a name in it, joined with one slash.
QString joinPath(const QString& folder, const QString& name);

// The bytes of a path (UTF-8, kept bytes restored).
QByteArray encodeName(const QString& path);

// Why `path` names no regular file, in the words reading it would use: it
// is gone (or a link to nothing), a folder, a FIFO, a device, ... A null text
// when it names a regular file (links followed) or when that cannot be told
// (a folder on the way may not be searched, ...).
QString notRegularFile(const QString& path);

// Opens a regular file for reading without waiting on it (a FIFO or a
// device is refused, not read). Returns the descriptor; FileError naming
// `path`, `action` and the system's reason otherwise.
int openRegular(const QString& path, const QString& action);

// The same for the entry `name` (its bytes) of the folder open at `folderFd`
// (systemFile::workingFolder: the working folder); `path()` spells the file out for an error
// and is only called then. With `size`, the file's size goes there.
int openRegularAt(int folderFd, const char* name, const std::function<QString()>& path,
                  const QString& action, qint64* size = nullptr);

// What an entry of a folder is, as the listing tells it (a link is not
// followed).
enum class EntryKind { Regular, Folder, Link, Other };

// One entry of a folder: the name's bytes, its text (decodeName) and kind.
struct Entry {
    QByteArray bytes;
    QString name;
    EntryKind kind;
};

// A folder open for reading its entries and the files in it.
class Folder {
public:
    // Opens `path` (the empty path: the working folder); FileError naming
    // `path`, `action` and the system's reason otherwise.
    Folder(const QString& path, const QString& action);
    // The same without an error thrown: `error` gets the system's error (a
    // systemFile::Error) when the folder cannot be opened, and fd() is -1.
    Folder(const QString& path, int& error);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    int fd() const { return m_fd; }
    const QString& path() const { return m_path; }
    // Every entry but "." and "..", in the order the file system lists them.
    // FileError ("list") naming the folder and the system's reason when the
    // listing fails.
    std::vector<Entry> entries() const;
    // Whether the entry, a link of this folder, leads to a folder.
    bool linkLeadsToFolder(const Entry& link) const;

private:
    QString m_path;
    int m_fd;
};

// Whether `error`, from opening a path, says that the path is longer than
// the system opens (4,096 bytes on Linux).
bool pathTooLong(int error);

// The error of `action` on `path` that failed with the system's error
// `error`: a FileError naming both and the system's reason.
FileError failure(const QString& path, const QString& action, int error);

// The entries of the folder open at `folderFd` (Folder::entries), named
// `path` in an error.
std::vector<Entry> entriesAt(int folderFd, const QString& path);

// The entries of the folder `path` (Folder::entries); FileError ("list")
// naming the folder when it cannot be opened or listed.
std::vector<Entry> listFolder(const QString& path);

// The names of the entries of `folder` (not below it) ending in `ending`
// (case-sensitive), in the order the file system lists them, folders
// included (listFolder's error when it cannot be listed).
QStringList namesEndingWith(const QString& folder, const QString& ending);

// A regular file open for reading (openRegular), closed with this object.
class OpenFile {
public:
    OpenFile(const QString& path, const QString& action);
    // The entry `name` of the folder open at `folderFd` (openRegularAt).
    OpenFile(int folderFd, const char* name, const std::function<QString()>& path,
             const QString& action);
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return m_fd; }
    // The size the file had when it was opened.
    qint64 size() const { return m_size; }

private:
    qint64 m_size = 0;
    int m_fd;
};

// Creates the folder `path`, whose parent must exist, unless an entry of
// that name is there already (whatever it is, a dangling link included);
// FileError ("create") naming the path and the system's reason otherwise.
void makeFolderUnlessPresent(const QString& path);

// Whether `path` names a folder (links followed).
bool isFolder(const QString& path);

// The whole content of a regular file; FileError ("read") otherwise. A path
// that is a folder, a FIFO or a device is refused without reading from it.
QByteArray readRegular(const QString& path);

// Reads from `fd` into `buffer` until `size` bytes are in or the file ends;
// returns the count read. FileError ("read") naming `path()` and the
// system's reason otherwise (`path` is only called then).
qint64 readUpTo(int fd, char* buffer, qint64 size, const std::function<QString()>& path);

// Reads the rest of the file at `fd` onto the end of `bytes`, making room
// for `expected` more bytes at once. FileError ("read") naming `path()` when
// a read fails or the whole would not fit a QByteArray ("File too large").
void readRest(int fd, QByteArray& bytes, const std::function<QString()>& path, qint64 expected);

} // namespace nativeFile
