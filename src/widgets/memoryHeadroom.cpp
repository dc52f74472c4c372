#include "widgets/memoryHeadroom.h"

#include <cstdlib>
#include <new>

namespace memoryHeadroom {

namespace {

// A table item with its private value list, one value and the text's
// header, each with the allocator's own overhead, and the model's pointer.
constexpr std::size_t bytesPerItem = 256;
// Room kept for the error dialog when the fill itself would fit.
constexpr std::size_t reserveBytes = 16 * 1024 * 1024;

} // namespace

void require(std::size_t bytes) {
    void* room = std::malloc(bytes);
    if (!room)
        throw std::bad_alloc();
    // Through a volatile pointer, so that the request is made, not optimised
    // away with the release that follows.
    void* volatile kept = room;
    std::free(kept);
}

std::size_t forTextItems(const std::vector<QStringList>& records, int columns) {
    std::size_t bytes = reserveBytes;
    for (const QStringList& record : records) {
        bytes += static_cast<std::size_t>(columns) * bytesPerItem;
        for (const QString& field : record)
            bytes += static_cast<std::size_t>(field.size()) * sizeof(QChar);
    }
    return bytes;
}

} // namespace memoryHeadroom
