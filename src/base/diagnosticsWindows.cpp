#include "base/diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <io.h>
// windows.h after the standard headers: it defines macros of its own.
#include <windows.h>

// Each piece is a call of its own; a batch is bounded all the same.
const std::size_t piecesPerCall = 1024;

int writePieces(int fd, OutputPiece* pieces, std::size_t count) noexcept {
    if (fd == standardOutput)
        std::fflush(stdout);
    // Straight to the handle, past the C runtime's text mode: the bytes go
    // out as they are, a line break as "\n", as on every platform.
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_HANDLE;
    for (std::size_t i = 0; i < count; ++i) {
        const char* data = static_cast<const char*>(pieces[i].iov_base);
        std::size_t left = pieces[i].iov_len;
        while (left > 0) {
            DWORD written = 0;
            const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
            if (!::WriteFile(handle, data, asked, &written, nullptr))
                return static_cast<int>(::GetLastError());
            if (written == 0)
                return ERROR_WRITE_FAULT;
            data += written;
            left -= written;
        }
        pieces[i].iov_base = const_cast<char*>(data);
        pieces[i].iov_len = 0;
    }
    return 0;
}
