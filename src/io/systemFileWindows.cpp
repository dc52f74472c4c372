#include "io/systemFile.h"

#include "io/nativeFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <mutex>
#include <string>
#include <unordered_map>
// windows.h after the standard headers: it defines macros of its own.
#include <windows.h>

namespace systemFile {

namespace {

Error lastError() {
    return static_cast<Error>(::GetLastError());
}

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// A descriptor of the C runtime for `handle`, which it then owns; -1 (and
// the handle closed) when it has none left.
Error adopt(HANDLE handle, int flags, int& fd) {
    fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd >= 0)
        return 0;
    ::CloseHandle(handle);
    return ERROR_TOO_MANY_OPEN_FILES;
}

// The long form of a path ("\\?\C:\..." or "\\?\UNC\server\share\..."):
// absolute, with backslashes, and free of the 260-character limit and of
// the old rules (a trailing dot or space dropped, "CON" naming the console)
// that would make it name another file than the one asked for.
std::wstring longPath(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(QLatin1String("\\\\?\\")))
        return native.toStdWString();
    const QString absolute =
        QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (absolute.startsWith(QLatin1String("\\\\")))
        return L"\\\\?\\UNC\\" + absolute.mid(2).toStdWString();
    return L"\\\\?\\" + absolute.toStdWString();
}

// The long path of the folder open at `handle`.
std::wstring finalPath(HANDLE handle) {
    const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), DWORD(path.size()), flags);
    if (length >= path.size()) {
        path.resize(length);
        length = ::GetFinalPathNameByHandleW(handle, path.data(), DWORD(path.size()), flags);
    }
    path.resize(length < path.size() ? length : 0);
    return path;
}

// The long paths of the folders open, by descriptor: taken once when each
// is opened, for every entry named in it afterwards. They stay the folders'
// paths: held open without sharing deletion, a folder can be neither
// renamed nor removed meanwhile. Worker threads name entries too.
std::mutex folderPathsMutex;
std::unordered_map<int, std::wstring> folderPaths;

std::wstring folderPath(int folder) {
    {
        const std::lock_guard<std::mutex> lock(folderPathsMutex);
        if (const auto found = folderPaths.find(folder); found != folderPaths.end())
            return found->second;
    }
    return finalPath(handleOf(folder));
}

// The long path of the entry `name` (a path of its own for the working
// folder) of `folder`.
std::wstring pathAt(int folder, const char* name) {
    const QString text = nativeFile::decodeName(name, qint64(std::strlen(name)));
    if (folder == workingFolder)
        return longPath(text);
    std::wstring path = folderPath(folder);
    // A folder whose path is not known names nothing: the empty path, which
    // every call refuses, never the bare name, which would be taken in the
    // working folder.
    if (path.empty())
        return path;
    if (path.back() != L'\\')
        path += L'\\';
    return path + text.toStdWString();
}

// What a file open at `handle` is; a link only when it was opened as such.
Error statusOfHandle(HANDLE handle, Status& status) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        return lastError();
    status.device = info.dwVolumeSerialNumber;
    status.id = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status.size = qint64((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    status.mode = 0;
    status.ownedByUser = true;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
            IsReparseTagNameSurrogate(tag.ReparseTag)) {
            status.kind = Kind::Link;
            return 0;
        }
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        status.kind = Kind::Folder;
    else
        status.kind = ::GetFileType(handle) == FILE_TYPE_DISK ? Kind::Regular : Kind::Other;
    return 0;
}

// Opens `path` to read its attributes only, which no sharing mode of
// another's handle refuses.
HANDLE openAttributes(const std::wstring& path, bool followLinks) {
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, flags, nullptr);
}

// Marks the file open at `fd` to be removed when it is closed.
Error removeOnClose(int fd) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(handleOf(fd), FileDispositionInfo, &disposition,
                                        sizeof disposition)
               ? 0
               : lastError();
}

// At most this much is asked of one ReadFile or WriteFile call.
constexpr qint64 largestTransfer = qint64(1) << 30;

// ERROR_DIRECTORY_NOT_SUPPORTED, which MinGW's headers lack.
constexpr Error directoryNotSupported = 336;
// ERROR_FILE_READ_ONLY.
constexpr Error fileReadOnly = 6009;

} // namespace

QString reason(Error error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || !text) {
        // Windows' own words for the one error of the editor's choosing,
        // where the system has none (Wine).
        if (error == directoryNotSupported)
            return QStringLiteral("An operation is not supported on a directory.");
        if (error == fileReadOnly)
            return QStringLiteral("The specified file is read only.");
        return QStringLiteral("Windows error %1").arg(error);
    }
    QString message = QString::fromWCharArray(text, int(length)).trimmed();
    ::LocalFree(text);
    return message;
}

bool alreadyExists(Error error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

bool notFound(Error error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_CANT_RESOLVE_FILENAME || error == ERROR_DIRECTORY;
}

bool pathTooLong(Error error) {
    return error == ERROR_FILENAME_EXCED_RANGE;
}

Error noProgress() {
    return ERROR_WRITE_FAULT;
}

Error isAFolder() {
    return directoryNotSupported;
}

Error tooManyNames() {
    return ERROR_FILE_EXISTS;
}

bool namesIgnoreCase() {
    return true;
}

Error statusAt(int folder, const char* name, bool followLinks, Status& status) {
    const HANDLE handle = openAttributes(pathAt(folder, name), followLinks);
    if (handle == INVALID_HANDLE_VALUE)
        return lastError();
    const Error error = statusOfHandle(handle, status);
    ::CloseHandle(handle);
    return error;
}

Error statusOf(int fd, Status& status) {
    return statusOfHandle(handleOf(fd), status);
}

Error openForReading(int folder, const char* name, int& fd) {
    const HANDLE handle =
        ::CreateFileW(pathAt(folder, name).c_str(), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return lastError();
    return adopt(handle, _O_RDONLY, fd);
}

Error openFolder(const QString& path, int& fd) {
    // Without FILE_SHARE_DELETE: nobody renames or removes the folder while
    // the editor works in it, so its path stays the folder's.
    const std::wstring openedBy = longPath(path.isEmpty() ? QStringLiteral(".") : path);
    const HANDLE handle = ::CreateFileW(
        openedBy.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
        nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return lastError();
    Status status;
    if (const Error error = statusOfHandle(handle, status); error || status.kind != Kind::Folder) {
        ::CloseHandle(handle);
        return error ? error : ERROR_DIRECTORY;
    }
    // Wine gives no final path longer than MAX_PATH: the folder is then named
    // by the path it was opened by a moment ago.
    std::wstring opened = finalPath(handle);
    if (opened.empty())
        opened = openedBy;
    if (const Error error = adopt(handle, _O_RDONLY, fd))
        return error;
    const std::lock_guard<std::mutex> lock(folderPathsMutex);
    folderPaths[fd] = std::move(opened);
    return 0;
}

Error readSome(int fd, char* buffer, qint64 size, qint64& got) {
    DWORD count = 0;
    if (!::ReadFile(handleOf(fd), buffer, DWORD(std::min(size, largestTransfer)), &count,
                    nullptr)) {
        const Error error = lastError();
        if (error != ERROR_HANDLE_EOF && error != ERROR_BROKEN_PIPE)
            return error;
        count = 0;
    }
    got = count;
    return 0;
}

Error close(int fd) {
    {
        // Before the descriptor is free to be given out again.
        const std::lock_guard<std::mutex> lock(folderPathsMutex);
        folderPaths.erase(fd);
    }
    return ::_close(fd) == 0 ? 0 : ERROR_INVALID_HANDLE;
}

Error list(int folder, std::vector<Listed>& entries) {
    const std::wstring path = folderPath(folder);
    if (path.empty())
        return ERROR_PATH_NOT_FOUND;
    const std::wstring pattern = path + L"\\*";
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        const Error error = lastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : error;
    }
    do {
        const QString name = QString::fromWCharArray(found.cFileName);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const DWORD attributes = found.dwFileAttributes;
        const Kind kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                                  IsReparseTagNameSurrogate(found.dwReserved0)
                              ? Kind::Link
                          : (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder
                                                                    : Kind::Regular;
        entries.push_back({nativeFile::encodeName(name), kind});
    } while (::FindNextFileW(search, &found));
    const Error error = lastError();
    ::FindClose(search);
    return error == ERROR_NO_MORE_FILES ? 0 : error;
}

Error makeFolder(const QString& path) {
    return ::CreateDirectoryW(longPath(path).c_str(), nullptr) ? 0 : lastError();
}

Error createNew(int folder, const char* name, unsigned, int& fd) {
    // CREATE_NEW fails on any entry of that name, a link included, so the
    // new file is never reached through one.
    const HANDLE handle =
        ::CreateFileW(pathAt(folder, name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return lastError();
    return adopt(handle, _O_WRONLY, fd);
}

Error writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        DWORD written = 0;
        if (!::WriteFile(handleOf(fd), data, DWORD(std::min(size, largestTransfer)), &written,
                         nullptr))
            return lastError();
        if (written == 0)
            return noProgress();
        data += written;
        size -= written;
    }
    return 0;
}

Error setMode(int, unsigned) {
    return 0;
}

Error syncFile(int fd) {
    return ::FlushFileBuffers(handleOf(fd)) ? 0 : lastError();
}

bool oneSyncCovers(int) {
    return false;
}

Error syncFileSystem(int) {
    return 0;
}

Error syncFolder(int) {
    return 0;
}

Error renameAt(int folder, const char* from, const char* to) {
    return ::MoveFileExW(pathAt(folder, from).c_str(), pathAt(folder, to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : lastError();
}

Error removeAt(int folder, const char* name) {
    return ::DeleteFileW(pathAt(folder, name).c_str()) ? 0 : lastError();
}

Error replaceable(int folder, const char* name) {
    // A rename over the file opens it to delete it: an open of the same kind
    // fails now where the rename would, while another program holds the file
    // without sharing its deletion.
    const HANDLE handle = ::CreateFileW(
        pathAt(folder, name).c_str(), DELETE | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const Error error = lastError();
        return notFound(error) ? 0 : error;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool readOnly = ::GetFileInformationByHandle(handle, &info) &&
                          (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    ::CloseHandle(handle);
    return readOnly ? fileReadOnly : 0;
}

bool inUse(Error error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

Error makeGuard(int folder, const char* name, int& fd) {
    // Open without sharing for as long as the writer works: a clean-up
    // cannot open it, and so never takes the writer for gone.
    const HANDLE handle =
        ::CreateFileW(pathAt(folder, name).c_str(), GENERIC_READ | DELETE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return lastError();
    return adopt(handle, _O_RDONLY, fd);
}

void releaseGuard(int folder, const char* name, int fd) {
    // Removed as it is closed, so that no clean-up takes it meanwhile.
    const bool marked = removeOnClose(fd) == 0;
    close(fd);
    if (!marked)
        removeAt(folder, name);
}

Error holdAlone(int folder, const char* name, int& fd) {
    // Nobody may share it: the open fails while its writer holds it.
    const HANDLE handle =
        ::CreateFileW(pathAt(folder, name).c_str(), GENERIC_READ | DELETE, 0, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return lastError();
    return adopt(handle, _O_RDONLY, fd);
}

Error removeHeldGuard(int, const char*, int fd) {
    return removeOnClose(fd);
}

} // namespace systemFile
