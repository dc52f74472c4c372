#include "io/temporaryNames.h"

#include "base/mossfenError.h"
#include "io/descriptor.h"

#include "io/systemFile.h"
#include <QMap>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// The parts of the temporary names (see TemporaryNames).
constexpr char temporaryStart[] = ".mossfen-";
constexpr int temporaryStartLength = sizeof temporaryStart - 1;
constexpr int temporaryRandomLength = 10;
constexpr int temporaryPrefixLength = temporaryStartLength + temporaryRandomLength + 1;
constexpr char temporaryEnd[] = ".tmp";
constexpr int temporaryEndLength = sizeof temporaryEnd - 1;

// The random part and its "-" of a temporary file's name, or an empty
// text for a name of any other form.
QByteArray temporaryPrefix(const QByteArray& name) {
    const auto lettersOrDigits = [&name](qsizetype from, qsizetype to) {
        return std::all_of(name.cbegin() + from, name.cbegin() + to,
                           [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
    };
    const qsizetype counterEnd = name.size() - temporaryEndLength;
    if (!name.startsWith(temporaryStart) || !name.endsWith(temporaryEnd) ||
        counterEnd <= temporaryPrefixLength || name.at(temporaryPrefixLength - 1) != '-' ||
        !lettersOrDigits(temporaryStartLength, temporaryPrefixLength - 1) ||
        !lettersOrDigits(temporaryPrefixLength, counterEnd))
        return QByteArray();
    return name.left(temporaryPrefixLength);
}

QByteArray guardName(const QByteArray& prefix) {
    return prefix + '0' + temporaryEnd;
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
// writer is gone (see removeStale). A file that cannot be removed throws
// FileError naming the folder, `action` (what the user asked of it) and the
// system's reason, with the file's name beside them: a name the user never
// gave means nothing alone.
void removeStaleAt(int dirFd, const QString& folder, const QString& action,
                   const std::vector<nativeFile::Entry>& entries) {
    // The files of each random part, as the listing found them; only
    // regular files are the editor's, a link of such a name is left alone.
    QMap<QByteArray, QList<QByteArray>> groups;
    for (const nativeFile::Entry& entry : entries) {
        if (entry.kind != nativeFile::EntryKind::Regular)
            continue;
        const QByteArray prefix = temporaryPrefix(entry.bytes);
        if (!prefix.isEmpty())
            groups[prefix].append(entry.bytes);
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
        const QByteArray guard = guardName(group.key());
        const Descriptor guardFd(systemFile::holdStaleGuard(dirFd, guard.constData()));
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

int TemporaryNames::next(int dirFd, QByteArray& name) {
    m_dirFd = dirFd;
    if (!m_guarded) {
        if (const int error = guard())
            return error;
    }
    name = m_prefix;
    name += QByteArray::number(++m_count, 36);
    name += temporaryEnd;
    return 0;
}

void TemporaryNames::release() {
    for (const auto& [fd, name] : m_guards)
        systemFile::releaseGuard(m_dirFd, name.constData(), fd);
    m_guards.clear();
    m_guarded = false;
}

int TemporaryNames::guard() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_prefix = temporaryStart;
        for (int i = 0; i < temporaryRandomLength; ++i)
            m_prefix += letters[QRandomGenerator::global()->bounded(36)];
        m_prefix += '-';
        const QByteArray name = guardName(m_prefix);
        int fd = -1;
        if (const systemFile::Error error = systemFile::makeGuard(m_dirFd, name.constData(), fd)) {
            if (systemFile::alreadyExists(error))
                continue;
            return error;
        }
        m_guards.emplace_back(fd, name);
        m_count = 0;
        m_guarded = true;
        return 0;
    }
    return systemFile::tooManyNames();
}

namespace temporaryNames {

bool isTemporary(const QByteArray& name) {
    return !temporaryPrefix(name).isEmpty();
}

void removeStale(const QString& folder) {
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

} // namespace temporaryNames
