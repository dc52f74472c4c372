#include "io/fileIo.h"

#include "base/mossfenError.h"
#include "base/utf8.h"
#include "io/childName.h"
#include "io/descriptor.h"
#include "io/nativeFile.h"
#include "io/staleTemporaries.h"
#include "io/temporaryNames.h"

#include "io/systemFile.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

using systemFile::fail;

// What stands at `name` in the folder `dirFd` (not following a link).
std::optional<systemFile::Status> entryAt(int dirFd, const QByteArray& name) {
    systemFile::Status status;
    if (systemFile::statusAt(dirFd, name.constData(), false, status) != 0)
        return std::nullopt;
    return status;
}

// A new file with `bytes` under a name from `names` in the folder `dirFd`,
// meant to replace a file there, where `existing` stands; `path()` names the
// target in errors. The new file takes the permissions of a regular file it
// replaces. Returns the temporary name; the file is left open in `file`,
// written but not yet synced (see keep()).
template <typename Path>
QByteArray writeTemporary(int dirFd, const std::optional<systemFile::Status>& existing,
                          const Path& path, const QByteArray& bytes, TemporaryNames& names,
                          Descriptor& file) {
    unsigned mode = 0666;
    bool keepMode = false;
    if (existing) {
        if (existing->kind == systemFile::Kind::Folder)
            fail(path(), "write", systemFile::isAFolder());
        if (existing->kind == systemFile::Kind::Regular) {
            mode = existing->mode;
            keepMode = true;
        }
    }
    QByteArray temporary;
    for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
        if (attempt > 0)
            names.draw();
        if (const systemFile::Error error = names.next(dirFd, temporary))
            fail(path(), "write", error);
        int fd = -1;
        const systemFile::Error error =
            systemFile::createNew(dirFd, temporary.constData(), keepMode ? 0600 : mode, fd);
        file.reset(fd);
        if (error && !systemFile::alreadyExists(error))
            fail(path(), "write", error);
    }
    if (file.get() < 0)
        fail(path(), "write", systemFile::tooManyNames());
    systemFile::Error error = systemFile::writeAll(file.get(), bytes.constData(), bytes.size());
    if (!error && keepMode)
        error = systemFile::setMode(file.get(), mode);
    if (error) {
        file.close();
        systemFile::removeAt(dirFd, temporary.constData());
        fail(path(), "write", error);
    }
    return temporary;
}

// Syncs the written file `file` when `sync` is set and closes it. On a
// failure its temporary name `temporary` is removed and the error thrown
// names `path()`.
template <typename Path>
void keep(int dirFd, Descriptor& file, const QByteArray& temporary, bool sync, const Path& path) {
    systemFile::Error error = sync ? systemFile::syncFile(file.get()) : 0;
    const systemFile::Error closeError = file.close();
    if (!error)
        error = closeError;
    if (error) {
        systemFile::removeAt(dirFd, temporary.constData());
        fail(path(), "write", error);
    }
}

// The name a file is known by in a folder: the name itself, or where the
// system takes names that differ only in case for one (Windows) its text
// case-folded.
QByteArray nameKey(const QByteArray& name) {
    if (!systemFile::namesIgnoreCase())
        return name;
    return nativeFile::encodeName(
        nativeFile::decodeName(name.constData(), name.size()).toCaseFolded());
}

// Opens the folder `path` to write into it; FileError naming `named`.
int openFolder(const QString& path, const QString& named, const char* action) {
    int fd = -1;
    if (const systemFile::Error error = systemFile::openFolder(path, fd))
        fail(named, action, error);
    return fd;
}

} // namespace

namespace fileIo {

void writeAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo target(path);
    const Descriptor folder(openFolder(target.path(), path, "write"));
    const int folderFd = folder.get();
    // What a writer killed here before left behind goes first, as before
    // every export.
    staleTemporaries::cleanedListing(folderFd, target.path());
    const QByteArray name = nativeFile::encodeName(target.fileName());
    TemporaryNames names;
    const auto named = [&] { return path; };
    Descriptor file;
    const QByteArray temporary =
        writeTemporary(folderFd, entryAt(folderFd, name), named, bytes, names, file);
    keep(folderFd, file, temporary, true, named);
    if (const systemFile::Error error =
            systemFile::renameAt(folderFd, temporary.constData(), name.constData())) {
        systemFile::removeAt(folderFd, temporary.constData());
        fail(path, "write", error);
    }
    if (const systemFile::Error error = systemFile::syncFolder(folderFd))
        fail(path, "write", error);
}

struct FolderWriter::State {
    QString folder;
    Descriptor folderFd;
    // The names in the folder when the writer began, while nothing may have
    // changed it since (see recheck()).
    // The names are the keys of nameKey.
    std::optional<QSet<QByteArray>> listing;
    // Where names differ only in case for the system: the keys of the names
    // staged, so that a later name of the same key is seen to stand there.
    QSet<QByteArray> stagedKeys;
    TemporaryNames names;
    // What exists() last found.
    QByteArray lastName;
    std::optional<systemFile::Status> lastEntry;
    // The files staged, those from `renamed` on not yet put in place.
    struct Staged {
        QByteArray temporary;
        QByteArray name;
        bool replaces; // something stood at the name when it was staged
    };
    std::vector<Staged> staged;
    std::size_t renamed = 0;
    // Whether one sync of the file system makes every staged file durable;
    // otherwise each is synced on its own, written but still open here,
    // with the index of its entry in `staged`.
    bool oneSync = false;
    std::vector<std::pair<Descriptor, std::size_t>> unsynced;

    // The path of the staged file `index`, for an error.
    QString stagedPath(std::size_t index) const {
        const QByteArray& name = staged[index].name;
        return nativeFile::joinPath(folder, nativeFile::decodeName(name.constData(), name.size()));
    }
    // Syncs and closes the files in `unsynced`. When one fails, it and every
    // file staged after it are removed and its error is thrown: the files
    // before it can still be put in place.
    void syncStaged();
    // Forgets the staged files from `index` on, removing them.
    void dropStagedFrom(std::size_t index);
    // Waits, a short while at most, until every staged file not yet in place
    // can replace what stands at its name; throws FileError naming those that
    // cannot (in use by another program, read-only).
    void waitUntilReplaceable() const;
    // Renames the staged file `index` into place, waiting a short while for
    // a file in use at its name.
    void putInPlace(std::size_t index) const;
};

// How long to wait, one step after the other, for another program to let go
// of a file to be replaced: 1.55 seconds in all.
constexpr int waitSteps[] = {50, 100, 200, 400, 800};

// Why a staged file cannot replace what stands at its name, in the words of
// an error.
QString notReplaceable(systemFile::Error error) {
    if (systemFile::inUse(error))
        return QStringLiteral("The file is in use by another program: close it there and try "
                              "again (%1)")
            .arg(systemFile::reason(error));
    return systemFile::reason(error);
}

// At most this many staged files are kept open, waiting for their sync.
constexpr std::size_t openUnsynced = 64;

void FolderWriter::State::syncStaged() {
    for (std::size_t i = 0; i < unsynced.size(); ++i) {
        auto& [file, index] = unsynced[i];
        systemFile::Error error = systemFile::syncFile(file.get());
        const systemFile::Error closeError = file.close();
        if (!error)
            error = closeError;
        if (error) {
            const QString path = stagedPath(index);
            unsynced.clear();
            dropStagedFrom(index);
            fail(path, "write", error);
        }
    }
    unsynced.clear();
}

void FolderWriter::State::dropStagedFrom(std::size_t index) {
    for (std::size_t i = index; i < staged.size(); ++i)
        systemFile::removeAt(folderFd.get(), staged[i].temporary.constData());
    staged.resize(index);
}

void FolderWriter::State::waitUntilReplaceable() const {
    std::vector<std::pair<std::size_t, systemFile::Error>> failing;
    for (std::size_t i = renamed; i < staged.size(); ++i) {
        if (staged[i].replaces)
            failing.emplace_back(i, 0);
    }
    for (std::size_t step = 0; !failing.empty(); ++step) {
        bool waitFor = false;
        for (auto& [index, error] : failing) {
            error = systemFile::replaceable(folderFd.get(), staged[index].name.constData());
            waitFor = waitFor || systemFile::inUse(error);
        }
        failing.erase(std::remove_if(failing.begin(), failing.end(),
                                     [](const auto& entry) { return entry.second == 0; }),
                      failing.end());
        if (failing.empty())
            return;
        if (!waitFor || step == std::size(waitSteps))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(waitSteps[step]));
    }
    if (failing.empty())
        return;
    if (failing.size() == 1)
        throw FileError(stagedPath(failing.front().first), QStringLiteral("write"),
                        notReplaceable(failing.front().second));
    QStringList lines;
    for (const auto& [index, error] : failing) {
        const QByteArray& name = staged[index].name;
        lines << QStringLiteral("'%1': %2")
                     .arg(nativeFile::decodeName(name.constData(), name.size()),
                          notReplaceable(error));
    }
    throw FileError(folder, QStringLiteral("write into"),
                    QStringLiteral("%1 files cannot be replaced, so none was written:\n%2")
                        .arg(failing.size())
                        .arg(lines.join(QLatin1Char('\n'))));
}

void FolderWriter::State::putInPlace(std::size_t index) const {
    const Staged& file = staged[index];
    for (std::size_t step = 0;; ++step) {
        const systemFile::Error error =
            systemFile::renameAt(folderFd.get(), file.temporary.constData(), file.name.constData());
        if (!error)
            return;
        if (!systemFile::inUse(error) || step == std::size(waitSteps))
            throw FileError(stagedPath(index), QStringLiteral("write"), notReplaceable(error));
        std::this_thread::sleep_for(std::chrono::milliseconds(waitSteps[step]));
    }
}

FolderWriter::FolderWriter(const QString& folder) : m_state(std::make_unique<State>()) {
    m_state->folder = folder;
    m_state->folderFd.reset(openFolder(folder, folder, "write into"));
    m_state->oneSync = systemFile::oneSyncCovers(m_state->folderFd.get());
    // One listing answers exists() for every name; without it (the folder
    // cannot be listed) each name is looked up on its own. What a writer
    // that crashed left in the folder goes first.
    const std::optional<std::vector<nativeFile::Entry>> entries =
        staleTemporaries::cleanedListing(m_state->folderFd.get(), folder);
    if (!entries)
        return;
    QSet<QByteArray> names;
    for (const nativeFile::Entry& entry : *entries) {
        if (!TemporaryNames::isTemporary(entry.bytes))
            names.insert(nameKey(entry.bytes));
    }
    m_state->listing = std::move(names);
}

FolderWriter::~FolderWriter() {
    // Closed before they are removed: Windows removes no file still open.
    m_state->unsynced.clear();
    for (std::size_t i = m_state->renamed; i < m_state->staged.size(); ++i)
        systemFile::removeAt(m_state->folderFd.get(), m_state->staged[i].temporary.constData());
}

bool FolderWriter::exists(const QString& fileName) const {
    childName::check(m_state->folder, fileName);
    m_state->lastName = nativeFile::encodeName(fileName);
    const QByteArray key = nameKey(m_state->lastName);
    if (m_state->stagedKeys.contains(key))
        m_state->lastEntry = systemFile::Status{}; // written by this writer already
    else if (m_state->listing && !m_state->listing->contains(key))
        m_state->lastEntry.reset();
    else
        m_state->lastEntry = entryAt(m_state->folderFd.get(), m_state->lastName);
    return m_state->lastEntry.has_value();
}

void FolderWriter::recheck() {
    m_state->listing.reset();
}

void FolderWriter::stage(const QString& fileName, const QByteArray& bytes) {
    childName::check(m_state->folder, fileName);
    QByteArray name = nativeFile::encodeName(fileName);
    // Nothing stood there a moment ago (no question came between): no need
    // to look again. After a question, look again.
    const std::optional<systemFile::Status> existing =
        name == m_state->lastName && !m_state->lastEntry ? std::nullopt
                                                         : entryAt(m_state->folderFd.get(), name);
    m_state->lastName.clear();
    if (systemFile::namesIgnoreCase())
        m_state->stagedKeys.insert(nameKey(name));
    // The path is only spelled out for an error.
    const auto path = [&] { return nativeFile::joinPath(m_state->folder, fileName); };
    // Room first, so that a temporary file once written is always known.
    if (m_state->staged.size() == m_state->staged.capacity())
        m_state->staged.reserve(2 * m_state->staged.size() + 16);
    if (m_state->unsynced.capacity() < openUnsynced)
        m_state->unsynced.reserve(openUnsynced);
    const int folderFd = m_state->folderFd.get();
    Descriptor file;
    QByteArray temporary = writeTemporary(folderFd, existing, path, bytes, m_state->names, file);
    const bool replaces = existing.has_value();
    if (m_state->oneSync) {
        keep(folderFd, file, temporary, false, path);
        m_state->staged.push_back({std::move(temporary), std::move(name), replaces});
        return;
    }
    m_state->staged.push_back({std::move(temporary), std::move(name), replaces});
    // Synced later, a batch at a time: the system may write the data of
    // many files together.
    m_state->unsynced.emplace_back(std::move(file), m_state->staged.size() - 1);
    if (m_state->unsynced.size() == openUnsynced)
        m_state->syncStaged();
}

void FolderWriter::commit() {
    if (m_state->renamed == m_state->staged.size())
        return;
    // Every byte on the disk before any name changes, then the names.
    if (m_state->oneSync) {
        if (const systemFile::Error error = systemFile::syncFileSystem(m_state->folderFd.get()))
            fail(m_state->folder, "write into", error);
    } else {
        m_state->syncStaged();
    }
    // A file to be replaced that another program holds (Windows) stops the
    // writer before any name changes: no folder is left half new, half old.
    m_state->waitUntilReplaceable();
    for (; m_state->renamed < m_state->staged.size(); ++m_state->renamed)
        m_state->putInPlace(m_state->renamed);
    m_state->names.release();
    if (const systemFile::Error error = systemFile::syncFolder(m_state->folderFd.get()))
        fail(m_state->folder, "write into", error);
}

QString decodeUtf8(const QByteArray& bytes, const QString& what) {
    const qint64 invalid = utf8::firstInvalidByte(bytes.constData(), bytes.size());
    if (invalid >= 0) {
        throw EncodingError::invalidUtf8(
            what, static_cast<unsigned char>(bytes.constData()[invalid]), invalid);
    }
    return utf8::decodeKeepingMarks(bytes.constData(), qtSize(bytes.size(), "The text"));
}

} // namespace fileIo
