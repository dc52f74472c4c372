/*
 * Gathers pieces into writev calls and tracks progress in the caller's own array: the pieces
 * before first are done, and the one at first is shortened in place. Each round skips empty
 * pieces, writes, then advances by the count written, until the list ends or an error returns.
 */
#include "base/diagnostics.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <sys/uio.h>
#include <unistd.h>

static_assert(standardOutput == STDOUT_FILENO, "standard output is descriptor 1");
static_assert(sizeof(OutputPiece) == sizeof(iovec) &&
                  offsetof(OutputPiece, iov_base) == offsetof(iovec, iov_base) &&
                  offsetof(OutputPiece, iov_len) == offsetof(iovec, iov_len),
              "a piece of output is laid out as struct iovec");

const std::size_t piecesPerCall = IOV_MAX;

int writePieces(int fd, OutputPiece* pieces, std::size_t count) noexcept {
    if (fd == standardOutput)
        std::fflush(stdout);
    std::size_t first = 0;
    while (first < count) {
        // With a non-empty piece in front, a result of 0 from writev can only mean no progress.
        if (pieces[first].iov_len == 0) {
            ++first;
            continue;
        }
        const int taken = static_cast<int>(std::min<std::size_t>(count - first, IOV_MAX));
        ssize_t written = ::writev(fd, reinterpret_cast<const iovec*>(pieces + first), taken);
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
        // Pieces of 5 and 7 bytes with 8 written: the first is used up, 3 remain, and the second
        // goes on at its byte 3 with 4 left.
        if (written > 0) {
            pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + written;
            pieces[first].iov_len -= static_cast<std::size_t>(written);
        }
    }
    return 0;
}
