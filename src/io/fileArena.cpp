#include "io/fileArena.h"

#include "base/mossfenError.h"
#include "io/memoryBlock.h"
#include "io/nativeFile.h"

#include "io/systemFile.h"

#include <algorithm>

namespace {

// The largest file kept in the block: the largest a QByteArray holds.
constexpr qint64 largestFile = largestQtSize;

std::size_t roundUp(std::size_t size, std::size_t step) {
    return (size + step - 1) / step * step;
}

// The size of the regular file at `path` as it is now, or 0 when it cannot
// be looked at or is not a regular file that fits.
std::size_t currentSize(const QString& path) {
    systemFile::Status status;
    if (systemFile::statusAt(systemFile::workingFolder, nativeFile::encodeName(path).constData(),
                             true, status) != 0 ||
        status.kind != systemFile::Kind::Regular || status.size > largestFile)
        return 0;
    return static_cast<std::size_t>(status.size);
}

} // namespace

FileArena::FileArena(const QStringList& paths) {
    std::size_t total = 0;
    for (const QString& path : paths)
        total += currentSize(path);
    if (total == 0)
        return;
    if (total < hugePageThreshold) {
        m_block = new char[total];
        m_capacity = total;
        return;
    }
    // Whole huge pages on a huge-page boundary.
    const std::size_t length = roundUp(total, hugePageSize);
    m_block = memoryBlock::allocate(length, hugePageSize);
    m_mapped = length;
    m_capacity = total;
}

FileArena::~FileArena() {
    if (m_mapped > 0)
        memoryBlock::release(m_block, m_mapped);
    else
        delete[] m_block;
}

QByteArray FileArena::read(const QString& path) {
    const nativeFile::OpenFile file(path, QStringLiteral("read"));
    const auto named = [&] { return path; };
    // Read into all the room left: a file that ends before the room does
    // was read whole, however its size changed since the arena was made.
    const qint64 room =
        static_cast<qint64>(std::min<std::size_t>(m_capacity - m_used, largestFile));
    char* start = m_block + m_used;
    const qint64 got = room > 0 ? nativeFile::readUpTo(file.fd(), start, room, named) : 0;
    char next = 0;
    if (got < room || nativeFile::readUpTo(file.fd(), &next, 1, named) == 0) {
        m_used += static_cast<std::size_t>(got);
        return got > 0 ? QByteArray::fromRawData(start, static_cast<int>(got)) : QByteArray();
    }
    if (got == largestFile)
        throw FileError(path, QStringLiteral("read"), QStringLiteral("File too large"));
    // Larger than the room left (grown since the arena was made): these
    // bytes and the rest go into memory of their own, and the room is left
    // to the next file.
    QByteArray bytes(start, static_cast<int>(got));
    bytes.append(next);
    nativeFile::readRest(file.fd(), bytes, named, 0);
    return bytes;
}
