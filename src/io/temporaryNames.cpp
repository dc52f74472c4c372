/*
 * Hands out temporary file names that share a random prefix and differ by a counter, and
 * recognises such names again. next() makes and locks a guard file through guard() before the
 * first name of a prefix, then only counts up. Guards of earlier prefixes stay in m_guards until
 * release(), which needs the folder descriptor still open.
 */
#include "io/temporaryNames.h"

#include "base/mossfenError.h"
#include "io/staleTemporaries.h"

#include "io/systemFile.h"
#include <QRandomGenerator>

#include <algorithm>

namespace {

// The parts of the temporary names (see TemporaryNames).
constexpr char temporaryStart[] = ".mossfen-";
constexpr int temporaryStartLength = sizeof temporaryStart - 1;
constexpr int temporaryRandomLength = 10;
// 9 + 10 + 1 = 20 characters, the last "-" included.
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
    // The length test comes before at(), which must not be reached with a short name. In
    // ".mossfen-a1b2c3d4e5-1z.tmp", 26 characters long, counterEnd is 22, the counter is "1z" and
    // the first 20 characters are returned.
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

} // namespace

int TemporaryNames::next(int dirFd, QByteArray& name) {
    m_dirFd = dirFd;
    if (!m_guarded) {
        if (const int error = guard())
            return error;
    }
    name = m_prefix;
    // Counted up before use, so the first name has 1 and none collides with the guard's 0. In base
    // 36, 35 is written "z" and 36 "10".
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

// m_guarded is set only on success, so after an error the next call to next() draws again.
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
            // Only a taken name is worth another draw; other errors, such as a missing permission,
            // would likely come back each time.
            if (systemFile::alreadyExists(error))
                continue;
            return error;
        }
        // A clean-up that held the name before it was held here may have
        // removed the new guard: then another is drawn.
        if (!staleTemporaries::stillNamed(m_dirFd, name.constData(), fd)) {
            systemFile::close(fd);
            continue;
        }
        // Kept open from here on, since closing the descriptor would give up the hold on the
        // guard.
        m_guards.emplace_back(fd, name);
        m_count = 0;
        m_guarded = true;
        return 0;
    }
    return systemFile::tooManyNames();
}

bool TemporaryNames::isTemporary(const QByteArray& name) {
    return !temporaryPrefix(name).isEmpty();
}

QByteArray TemporaryNames::guardOf(const QByteArray& name) {
    const QByteArray prefix = temporaryPrefix(name);
    return prefix.isEmpty() ? prefix : guardName(prefix);
}
