/*
 * Blocks come from new[] and go back through delete[], which needs no length.
 */
#include "io/memoryBlock.h"

namespace memoryBlock {

char* allocate(std::size_t length, std::size_t) {
    return new char[length];
}

void release(char* block, std::size_t) {
    delete[] block;
}

} // namespace memoryBlock
