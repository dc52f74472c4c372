#include "io/staleTemporaries.h"

#include "base/mossfenError.h"
#include "io/descriptor.h"
#include "io/systemFile.h"
#include "io/temporaryNames.h"

#include <QMap>

namespace staleTemporaries {

namespace {

// Opens and holds the guard `name` of `folder` when that proves its writer
// gone: a regular file of this user, still at its name, that nobody holds
// (held alone: locked, or on Windows open without sharing). Returns the
// descriptor, or -1.
int holdStaleGuard(int folder, const char* name) {
    systemFile::Status named;
    if (systemFile::statusAt(folder, name, false, named) != 0 ||
        named.kind != systemFile::Kind::Regular || !named.ownedByUser)
        return -1;
    int fd = -1;
    if (systemFile::holdAlone(folder, name, fd) != 0)
        return -1;
    Descriptor held(fd);
    systemFile::Status opened;
    if (systemFile::statusOf(fd, opened) != 0 || opened.kind != systemFile::Kind::Regular ||
        opened.device != named.device || opened.id != named.id || !stillNamed(folder, name, fd))
        return -1;
    return held.release();
}

// Whether a regular file of this user stands at `name` in the folder
// `dirFd` (a link is not followed): what is not a regular file is never
// removed, and another user's file is not the clean-up's to touch.
bool ownRegularFile(int dirFd, const QByteArray& name) {
    systemFile::Status status;
    return systemFile::statusAt(dirFd, name.constData(), false, status) == 0 &&
           status.kind == systemFile::Kind::Regular && status.ownedByUser;
}

// Removes the temporary files among `entries` of the folder `dirFd` whose
// writer is gone (see remove). A file that cannot be removed throws
// FileError naming the folder, `action` (what the user asked of it) and the
// system's reason, with the file's name beside them: a name the user never
// gave means nothing alone.
void removeStaleAt(int dirFd, const QString& folder, const QString& action,
                   const std::vector<nativeFile::Entry>& entries) {
    // The files of each guard, as the listing found them; only
    // regular files are the editor's, a link of such a name is left alone.
    QMap<QByteArray, QList<QByteArray>> groups;
    for (const nativeFile::Entry& entry : entries) {
        if (entry.kind != nativeFile::EntryKind::Regular)
            continue;
        const QByteArray guard = TemporaryNames::guardOf(entry.bytes);
        if (!guard.isEmpty())
            groups[guard].append(entry.bytes);
    }
    const auto failed = [&](const QByteArray& name, systemFile::Error error) {
        if (error && !systemFile::notFound(error)) {
            throw FileError(
                folder, action,
                QStringLiteral("%1 (the temporary file %2, left there by a write that was "
                               "interrupted, cannot be removed)")
                    .arg(systemFile::reason(error),
                         nativeFile::decodeName(name.constData(), name.size())));
        }
    };
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        // A writer makes its guard before any other file of its names and
        // removes it last, so a group without its guard is not the
        // editor's: a file of the user's own that merely looks alike.
        const QByteArray& guard = group.key();
        const Descriptor guardFd(holdStaleGuard(dirFd, guard.constData()));
        if (guardFd.get() < 0)
            continue;
        // The writer is gone: its files are left over. A file renamed into
        // place meanwhile is no longer of these names.
        for (const QByteArray& name : group.value()) {
            if (name != guard && ownRegularFile(dirFd, name))
                failed(name, systemFile::removeAt(dirFd, name.constData()));
        }
        // Still held here, so that no writer takes it meanwhile.
        failed(guard, systemFile::removeHeldGuard(dirFd, guard.constData(), guardFd.get()));
    }
}

} // namespace

bool stillNamed(int folder, const char* name, int fd) {
    systemFile::Status opened;
    systemFile::Status named;
    return systemFile::statusOf(fd, opened) == 0 &&
           systemFile::statusAt(folder, name, false, named) == 0 && opened.device == named.device &&
           opened.id == named.id;
}

void remove(const QString& folder) {
    const nativeFile::Folder opened(folder, QStringLiteral("list"));
    removeStaleAt(opened.fd(), folder, QStringLiteral("clean up"), opened.entries());
}

std::optional<std::vector<nativeFile::Entry>> cleanedListing(int dirFd, const QString& folder) {
    std::vector<nativeFile::Entry> entries;
    try {
        entries = nativeFile::entriesAt(dirFd, folder);
    } catch (const FileError&) {
        return std::nullopt;
    }
    removeStaleAt(dirFd, folder, QStringLiteral("write into"), entries);
    return entries;
}

} // namespace staleTemporaries
