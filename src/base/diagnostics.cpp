#include "base/diagnostics.h"

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/uio.h>
#include <unistd.h>

static_assert(standardOutput == STDOUT_FILENO, "standard output is descriptor 1");

int writePieces(int fd, iovec* pieces, std::size_t count) noexcept {
    if (fd == standardOutput)
        std::fflush(stdout);
    std::size_t first = 0;
    while (first < count) {
        if (pieces[first].iov_len == 0) {
            ++first;
            continue;
        }
        const int taken = static_cast<int>(std::min<std::size_t>(count - first, IOV_MAX));
        ssize_t written = ::writev(fd, pieces + first, taken);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO; // no progress with bytes left: the call would only repeat itself
        // Skip what went out; a piece written in part goes on from there.
        while (first < count && static_cast<std::size_t>(written) >= pieces[first].iov_len) {
            written -= static_cast<ssize_t>(pieces[first].iov_len);
            ++first;
        }
        if (written > 0) {
            pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + written;
            pieces[first].iov_len -= static_cast<std::size_t>(written);
        }
    }
    return 0;
}

void printText(const char* text) noexcept {
    iovec piece{const_cast<char*>(text), std::strlen(text)};
    writePieces(standardOutput, &piece, 1);
}

void printLine(const QString& line) {
    QByteArray bytes = line.toUtf8();
    bytes += '\n';
    iovec piece{bytes.data(), static_cast<std::size_t>(bytes.size())};
    writePieces(standardOutput, &piece, 1);
}

void printUnreadableFile(const QString& path, const QString& message) {
    // The German line is the system's own wording, kept exactly.
    printLine(QStringLiteral("Fehler beim Lesen der Datei %1: %2").arg(path, message));
}
