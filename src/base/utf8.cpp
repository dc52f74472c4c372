#include "base/utf8.h"

#include "base/mossfenError.h"

#include <cstdint>
#include <cstring>

namespace {

// The length of the well-formed sequence at `p`, or 0 when it is ill-formed.
int sequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    if (end - p < length)
        return 0;
    if (p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// The first byte from `p` on that is not ASCII (or `end`), looking at eight
// bytes at a time: most text is ASCII.
const unsigned char* afterAscii(const unsigned char* p, const unsigned char* end) {
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    while (end - p >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, sizeof word);
        if (word & highBits)
            break;
        p += 8;
    }
    while (p < end && *p < 0x80)
        ++p;
    return p;
}

} // namespace

namespace utf8 {

qint64 firstInvalidByte(const char* data, qint64 size) {
    const auto* begin = reinterpret_cast<const unsigned char*>(data);
    const auto* end = begin + size;
    const auto* p = begin;
    while (p < end) {
        if (*p < 0x80) {
            p = afterAscii(p, end);
            continue;
        }
        const int length = sequenceLength(p, end);
        if (length == 0)
            return p - begin;
        p += length;
    }
    return -1;
}

qint64 characterCount(const char* data, qint64 size) {
    qint64 count = 0;
    for (qint64 i = 0; i < size; ++i) {
        if ((static_cast<unsigned char>(data[i]) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

QString decodeKeepingMarks(const char* data, qint64 size) {
    static const char mark[] = "\xEF\xBB\xBF";
    qint64 marks = 0;
    while (size - 3 * marks >= 3 && std::memcmp(data + 3 * marks, mark, 3) == 0)
        ++marks;
    // UTF-8 takes at least as many bytes as the text has 16-bit units.
    const QString rest =
        QString::fromUtf8(data + 3 * marks, qtSize(size - 3 * marks, "A text to decode"));
    return marks ? QString(qtSize(marks, "A text to decode"), QChar(0xFEFF)) + rest : rest;
}

} // namespace utf8
