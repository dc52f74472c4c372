#include "io/memoryBlock.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace memoryBlock {

char* allocate(std::size_t length, std::size_t pageSize) {
    // One more page mapped gives the room to move the start to a page
    // boundary; the rest is given back.
    void* mapped = ::mmap(nullptr, length + pageSize, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto* start = static_cast<char*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    const std::size_t head = (address + pageSize - 1) / pageSize * pageSize - address;
    if (head > 0)
        ::munmap(start, head);
    ::munmap(start + head + length, pageSize - head);
    // Only a hint: where the system refuses it, the block stays in ordinary
    // pages and works the same.
    ::madvise(start + head, length, MADV_HUGEPAGE);
    return start + head;
}

void release(char* block, std::size_t length) {
    ::munmap(block, length);
}

} // namespace memoryBlock
