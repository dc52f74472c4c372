#pragma once

#include <QtGlobal>
#include <limits>
#include <new>

// Qt 5 counts the characters of a string and the items of a container in
// int, Qt 6 in qsizetype; QString::size_type and its like name the one in
// use, so code that keeps such counts in them compiles alike on both. A
// count handed to an interface that takes int on both (expat, QTextCodec,
// the item views) passes through intSize(): past the largest int it throws
// std::bad_alloc, as Qt 5 does when a string or container would grow that
// large, so that both versions end alike.
inline int intSize(qsizetype size) {
    if (size > std::numeric_limits<int>::max())
        throw std::bad_alloc();
    return static_cast<int>(size);
}
