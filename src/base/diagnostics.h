#pragma once

#include <QString>
#include <cstddef>

// Standard output is written here and nowhere else: the diagnostic lines,
// the store dump after each price item created, the report of an error that
// escaped. A failing write is ignored by those who print: the output is for
// diagnosis only, and nothing waits on it.

// The descriptor of standard output, for writePieces.
constexpr int standardOutput = 1;

// A piece of output: its bytes and their count. Laid out as the system's
// own (struct iovec on POSIX), so that a list of them is handed to the
// system as it is.
struct OutputPiece {
    void* iov_base;
    std::size_t iov_len;
};

// The most pieces one system call takes (IOV_MAX on POSIX).
extern const std::size_t piecesPerCall;

// The one write loop: writes every piece to the descriptor `fd`, in order,
// as few of them to a system call as the system takes; an interrupted call
// is made again, and a short write goes on where it stopped. The pieces are
// used up on the way (their starts and lengths move). Standard output first
// gets what the C library still holds for it, so that nothing comes out of
// order. Returns 0, or the system's error when not all could be written.
// Allocates nothing. On Windows, the error is the system's (GetLastError).
int writePieces(int fd, OutputPiece* pieces, std::size_t count) noexcept;

// Writes the zero-terminated `text` to standard output, allocating nothing
// (for the last reports, when memory has run out).
void printText(const char* text) noexcept;

// Writes a line to standard output.
void printLine(const QString& line);

// The scan's line for a file that cannot be read (or is passed over):
// "Fehler beim Lesen der Datei <path>: <message>".
void printUnreadableFile(const QString& path, const QString& message);
