#pragma once

#include <cstddef>

// Blocks of memory for reading many files into, one implementation per
// platform (memoryBlockPosix.cpp, memoryBlockWindows.cpp).
namespace memoryBlock {

// A block of `length` bytes (a whole number of `pageSize`) starting on a
// `pageSize` boundary and asked to be backed by pages of that size where
// the system grants them; given back with release. Throws std::bad_alloc.
char* allocate(std::size_t length, std::size_t pageSize);
void release(char* block, std::size_t length);

} // namespace memoryBlock
