#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// The calls the io layer makes of the operating system, one implementation
// per platform (systemFilePosix.cpp, systemFileWindows.cpp); everything else
// of the layer is written once against these.
//
// Files and folders are held by descriptors (ints) on both: on Windows the C
// runtime's descriptors of the handles opened, so that closing one closes
// its handle. A name in a folder is given as bytes: on POSIX the name's own
// bytes, on Windows its UTF-16 text as UTF-8 (nativeFile::encodeName), so
// that the same bytes name the same file on both.
namespace systemFile {

// A system error: errno on POSIX, the Win32 error code on Windows; 0 for
// none.
using Error = int;

// The system's own text for `error` (strerror; FormatMessageW on Windows).
QString reason(Error error);

// Throws FileError naming `path`, `action` and the system's reason.
[[noreturn]] void fail(const QString& path, const QString& action, Error error);
[[noreturn]] void fail(const QString& path, const char* action, Error error);

// Whether `error` says that the entry is there already.
bool alreadyExists(Error error);
// Whether `error` says that nothing is found at the name (gone, a link to
// nothing, a part of the path that is no folder).
bool notFound(Error error);
// Whether `error` says that a path is longer than the system opens.
bool pathTooLong(Error error);
// The error of a write that made no progress, and of writing over a folder.
Error noProgress();
Error isAFolder();
Error tooManyNames();

// Whether names that differ only in case name one file (Windows).
bool namesIgnoreCase();

// The folder the process works in, for the calls that take a folder's
// descriptor; names are then paths relative to it, or absolute.
constexpr int workingFolder = -100;

// What an entry of a folder is.
enum class Kind { Regular, Folder, Link, Other };

struct Status {
    Kind kind = Kind::Other;
    // A device and a file number that tell one file from another.
    std::uint64_t device = 0;
    std::uint64_t id = 0;
    qint64 size = 0;
    unsigned mode = 0;       // the permission bits (POSIX only)
    bool ownedByUser = true; // whether the user running the editor owns it
};

// The entry `name` of the folder `folder` (links followed, or not).
Error statusAt(int folder, const char* name, bool followLinks, Status& status);
// The file open at `fd`.
Error statusOf(int fd, Status& status);

// Opens the entry `name` of `folder` for reading without waiting on it (no
// terminal is taken, a FIFO does not block), following links.
Error openForReading(int folder, const char* name, int& fd);
// Opens the folder at `path` (the empty path: the working folder) for the
// calls below. On Windows it cannot be renamed or removed while open.
Error openFolder(const QString& path, int& fd);
// One read of at most `size` bytes (an interrupted one is made again); 0 at
// the end of the file.
Error readSome(int fd, char* buffer, qint64 size, qint64& got);
Error close(int fd);

// One entry of a folder as listed: the name's bytes and what it is (a link
// is not followed).
struct Listed {
    QByteArray bytes;
    Kind kind;
};
// Every entry of the folder `folder` but "." and "..", in the file system's
// order.
Error list(int folder, std::vector<Listed>& entries);

// Creates the folder `path`.
Error makeFolder(const QString& path);

// Creates the entry `name` of `folder` as a new file for writing, never
// through a link (an entry there already, a link included, is an error).
Error createNew(int folder, const char* name, unsigned mode, int& fd);
// Writes all of `size` bytes (a short write goes on where it stopped).
Error writeAll(int fd, const char* data, qint64 size);
// Gives the file its permission bits (nothing on Windows).
Error setMode(int fd, unsigned mode);
// Makes the file's bytes durable.
Error syncFile(int fd);
// Whether one syncFileSystem(folder) makes the data of every file written
// into `folder` durable (see fileSystemType::oneSyncCovers); where it does
// not (FUSE, network file systems, types not known, Windows, or when the
// type cannot be told), each file is synced with syncFile instead.
bool oneSyncCovers(int folder);
// Makes every file written on the file system of `folder` durable, where
// oneSyncCovers(folder) (nothing on Windows).
Error syncFileSystem(int folder);
// Makes the entries of `folder` durable (nothing on Windows, where each
// rename is written through).
Error syncFolder(int folder);
// Renames `from` over `to`, both in `folder`: a link at `to` is replaced,
// not followed.
Error renameAt(int folder, const char* from, const char* to);
// Removes the file `name` of `folder`.
Error removeAt(int folder, const char* name);
// Whether a rename can replace the file `name` of `folder` now: 0, or why
// not: another program holds it open (inUse), or it is read-only. Always 0
// on POSIX, where a rename replaces any file, and where nothing stands at
// the name.
Error replaceable(int folder, const char* name);
// Whether `error` says that another program holds the file open, which it
// may soon close.
bool inUse(Error error);

// The guard of a writer's temporary files: created anew at `name` and held
// (locked, or open without sharing on Windows) while `fd` stays open, so
// that no clean-up takes the writer for gone. Where the file system keeps no
// locks it is made all the same.
Error makeGuard(int folder, const char* name, int& fd);
// Removes a guard made here and closes it.
void releaseGuard(int folder, const char* name, int fd);
// Opens the file `name` of `folder`, never through a link, and holds it
// alone: locked without waiting (POSIX), or open without sharing (Windows).
// Fails while another holds it, as a writer at work holds its guard.
Error holdAlone(int folder, const char* name, int& fd);
// Removes the guard `name` held alone (holdAlone) before it is closed.
Error removeHeldGuard(int folder, const char* name, int fd);

} // namespace systemFile
