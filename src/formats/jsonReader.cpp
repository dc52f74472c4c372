/*
 * Parses a UTF-8 JSON text into a RecordObject by recursive descent. read() checks the encoding of
 * the whole input first, so the parser can copy string bytes without looking at them again. One
 * cursor moves forward through the text: value() picks a method by the first character, and lists
 * and objects call back into value() through elements(), which bounds the depth. A syntax error
 * leaves through fail(), which throws, so no method has to restore the cursor or the depth
 * afterwards.
 */
#include "formats/jsonReader.h"

#include "base/mossfenError.h"
#include "base/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

using ObjectEntries = RecordObject::object_t;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Keeps the entries of one object being read. A repeated key replaces the
// value at the place of its first occurrence; wide objects get a hash index
// so that this stays linear.
class ObjectBuilder {
public:
    explicit ObjectBuilder(ObjectEntries& entries) : m_entries(entries) {}

    void put(std::string&& key, RecordObject&& value) {
        // An empty index means the object is still narrow, and a plain scan finds a repeated key.
        if (m_index.empty()) {
            for (auto& entry : m_entries) {
                if (entry.first == key) {
                    entry.second = std::move(value);
                    return;
                }
            }
            append(std::move(key), std::move(value));
            // The 17th distinct key builds the index over all entries so far; from then on each
            // new key must enter both the index and the entries.
            if (m_entries.size() > kLinearLimit) {
                for (std::size_t i = 0; i < m_entries.size(); ++i)
                    m_index.emplace((m_entries.cbegin() + static_cast<std::ptrdiff_t>(i))->first,
                                    i);
            }
            return;
        }
        // The size before the append is the position the new entry will get. try_emplace copies
        // the key, so it can still be moved into the entries below.
        const auto [found, isNew] = m_index.try_emplace(key, m_entries.size());
        if (!isNew) {
            (m_entries.begin() + static_cast<std::ptrdiff_t>(found->second))->second =
                std::move(value);
            return;
        }
        append(std::move(key), std::move(value));
    }

private:
    static constexpr std::size_t kLinearLimit = 16;

    // Bypasses ordered_map's own emplace, which scans every key.
    void append(std::string&& key, RecordObject&& value) {
        // Does not check for duplicates, so put() must have ruled out the key before.
        m_entries.ObjectEntries::Container::emplace_back(std::move(key), std::move(value));
    }

    ObjectEntries& m_entries;
    std::unordered_map<std::string, std::size_t> m_index;
};

// Reads one document from bytes it does not own; the data must stay alive and unchanged until
// document() returns. The input has to be valid UTF-8 already.
class Parser {
public:
    Parser(const char* data, qint64 size) : m_begin(data), m_p(data), m_end(data + size) {}

    RecordObject document() {
        // Refused like any character that starts no value, but named: the
        // mark is invisible in most editors, which add it when a file is
        // saved as "UTF-8 with BOM".
        if (m_end - m_p >= 3 && std::string_view(m_p, 3) == "\xEF\xBB\xBF")
            fail("Unexpected UTF-8 byte-order mark (BOM) at the start of the file; save it as "
                 "UTF-8 without BOM",
                 m_p);
        skipWhitespace();
        RecordObject result = value();
        skipWhitespace();
        // Catches leftovers of a value that ended early: "01" reads as 0, and the 1 is then extra
        // data.
        if (m_p != m_end)
            fail("Extra data", m_p);
        return result;
    }

private:
    [[noreturn]] void fail(const char* phrase, const char* at) const {
        const qint64 bytes = at - m_begin;
        qint64 lineStart = 0;
        qint64 line = 1;
        for (qint64 i = 0; i < bytes; ++i) {
            if (m_begin[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        const qint64 chars = utf8::characterCount(m_begin, bytes);
        const qint64 column = utf8::characterCount(m_begin + lineStart, bytes - lineStart) + 1;
        throw JsonSyntaxError(QString::fromUtf8(phrase), line, column, chars);
    }

    bool atEnd() const { return m_p == m_end; }

    void skipWhitespace() {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    // Leaves the cursor in place on a mismatch, so the error in value() points to the first letter
    // of the word. What follows the word is not checked here: "nullx" yields null and the caller
    // then stumbles over the x.
    bool takeWord(const char* word, std::size_t length) {
        if (static_cast<std::size_t>(m_end - m_p) < length || std::string_view(m_p, length) != word)
            return false;
        m_p += length;
        return true;
    }

    RecordObject value() {
        if (atEnd())
            fail("Expecting value", m_p);
        switch (*m_p) {
        case '"':
            return RecordObject(string());
        case '{':
            return object();
        case '[':
            return array();
        case 'n':
            if (takeWord("null", 4))
                return RecordObject(nullptr);
            break;
        case 't':
            if (takeWord("true", 4))
                return RecordObject(true);
            break;
        case 'f':
            if (takeWord("false", 5))
                return RecordObject(false);
            break;
        case 'N':
            if (takeWord("NaN", 3))
                return RecordObject(std::numeric_limits<double>::quiet_NaN());
            break;
        case 'I':
            if (takeWord("Infinity", 8))
                return RecordObject(std::numeric_limits<double>::infinity());
            break;
        case '-':
            // Tried before number(), which accepts only digits after the minus sign.
            if (takeWord("-Infinity", 9))
                return RecordObject(-std::numeric_limits<double>::infinity());
            return number();
        default:
            if (isDigit(*m_p))
                return number();
            break;
        }
        fail("Expecting value", m_p);
    }

    void enter(const char* at) {
        // The 1000th nested level still passes and the 1001st fails. Since each level costs
        // several stack frames, this bounds the recursion.
        if (++m_depth > jsonLimits::maxDepth)
            fail("Maximum nesting depth exceeded", at);
    }

    // Reads the elements of a list or an object up to `close`, separated by
    // commas; `readElement` reads one element.
    template <typename ReadElement> void elements(char close, ReadElement readElement) {
        enter(m_p);
        ++m_p;
        skipWhitespace();
        // An empty list or object is recognised only here, right after the opening bracket. After
        // a comma the loop goes straight to readElement, so [1,] is refused: value() finds the
        // bracket where a value must start.
        if (!atEnd() && *m_p == close) {
            ++m_p;
            --m_depth;
            return;
        }
        for (;;) {
            readElement();
            skipWhitespace();
            if (!atEnd() && *m_p == close) {
                ++m_p;
                break;
            }
            if (atEnd() || *m_p != ',')
                fail("Expecting ',' delimiter", m_p);
            ++m_p;
            skipWhitespace();
        }
        --m_depth;
    }

    RecordObject object() {
        RecordObject result(RecordObject::value_t::object);
        // The builder writes straight into the entries held by `result`, which therefore must not
        // be moved or reassigned while elements are read.
        ObjectBuilder builder(result.get_ref<ObjectEntries&>());
        elements('}', [&] {
            if (atEnd() || *m_p != '"')
                fail("Expecting property name enclosed in double quotes", m_p);
            std::string key = string();
            skipWhitespace();
            if (atEnd() || *m_p != ':')
                fail("Expecting ':' delimiter", m_p);
            ++m_p;
            skipWhitespace();
            // std::move is only a cast, so the key is intact while value() parses, even though
            // both stand in one call.
            builder.put(std::move(key), value());
        });
        return result;
    }

    RecordObject array() {
        RecordObject result(RecordObject::value_t::array);
        auto& items = result.get_ref<RecordObject::array_t&>();
        elements(']', [&] { items.push_back(value()); });
        return result;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][-+]?[0-9]+)?
    RecordObject number() {
        const char* start = m_p;
        // A second cursor looks ahead, and m_p follows only once the extent of the number is
        // known.
        const char* q = m_p;
        if (*q == '-')
            ++q;
        if (q != m_end && *q == '0') {
            ++q;
        } else if (q != m_end && *q >= '1' && *q <= '9') {
            while (q != m_end && isDigit(*q))
                ++q;
        } else {
            fail("Expecting value", start);
        }
        const char* integerEnd = q;
        bool fractional = false;
        // The point belongs to the number only when a digit follows. In "1.x" the number ends
        // after the 1, and the caller reports the point as an unexpected character.
        if (q != m_end && *q == '.' && q + 1 != m_end && isDigit(q[1])) {
            q += 2;
            while (q != m_end && isDigit(*q))
                ++q;
            fractional = true;
        }
        if (q != m_end && (*q == 'e' || *q == 'E')) {
            // A third cursor tries the exponent; q takes over its position only after at least one
            // digit, so "1e+" ends after the 1.
            const char* r = q + 1;
            if (r != m_end && (*r == '+' || *r == '-'))
                ++r;
            if (r != m_end && isDigit(*r)) {
                while (r != m_end && isDigit(*r))
                    ++r;
                q = r;
                fractional = true;
            }
        }
        m_p = q;
        if (fractional)
            return RecordObject(fraction(start, integerEnd, q));
        // Integers never pass through a double, which would round above 2^53. Negative ones go
        // down to -9223372036854775808; anything lower is refused.
        if (*start == '-') {
            std::int64_t value = 0;
            const auto result = std::from_chars(start, q, value);
            if (result.ec != std::errc())
                fail("Integer out of range", start);
            return RecordObject(value);
        }
        std::uint64_t value = 0;
        const auto result = std::from_chars(start, q, value);
        if (result.ec != std::errc())
            fail("Integer out of range", start);
        // Values that fit are kept signed, so the unsigned kind appears only from
        // 9223372036854775808 up to 18446744073709551615. One more than that is an error.
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return RecordObject(static_cast<std::int64_t>(value));
        return RecordObject(value);
    }

    double fraction(const char* start, const char* integerEnd, const char* end) {
        double value = 0;
        // from_chars ignores the locale, so the decimal separator is a point everywhere. It
        // reports overflow and underflow with the same code and leaves `value` unset, hence the
        // separate test below: 1e400 is an error, 1e-400 becomes 0.0 and -1e-400 becomes -0.0.
        const auto result = std::from_chars(start, end, value);
        if (result.ec == std::errc())
            return value;
        // Out of the double range: too large is an error, too small is zero.
        if (leadingDigitExponentIsPositive(start, integerEnd, end))
            fail("Number out of range", start);
        return *start == '-' ? -0.0 : 0.0;
    }

    // Whether the number's magnitude is at least 1 (decided from its digits
    // and exponent without converting it).
    static bool leadingDigitExponentIsPositive(const char* start, const char* integerEnd,
                                               const char* end) {
        const char* p = *start == '-' ? start + 1 : start;
        // Together with the loop below this writes the number as 0.d... times ten to the power of
        // `position`, with d not zero. For 0.001e-400 it starts at 1, three zeros bring it to -2,
        // and -2 - 400 = -402 means too small. For 1e400 it is 1 + 400 = 401, too large.
        qint64 position = integerEnd - p; // digits before the point
        // Leading zeros move the first significant digit to the right.
        for (const char* d = p; d != end && *d != 'e' && *d != 'E'; ++d) {
            if (*d == '.')
                continue;
            if (*d != '0')
                break;
            --position;
        }
        const char* e = p;
        while (e != end && *e != 'e' && *e != 'E')
            ++e;
        qint64 exponent = 0;
        if (e != end) {
            // Reading on without an end check is sound here, since number() includes an exponent
            // only when it has a digit.
            ++e;
            const bool negative = *e == '-';
            if (*e == '+' || *e == '-')
                ++e;
            for (; e != end; ++e) {
                exponent = exponent * 10 + (*e - '0');
                // Stopping early keeps a very long exponent from overflowing the integer.
                if (exponent > 1000000)
                    break; // far beyond any double either way
            }
            if (negative)
                exponent = -exponent;
        }
        return position + exponent > 0;
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // The four hex digits after "\u" at `backslash`, or -1.
    int hexEscape(const char* backslash) const {
        // The escape takes six bytes, backslash and u included, so the length test has to come
        // before the digits are read.
        if (m_end - backslash < 6 || backslash[1] != 'u')
            return -1;
        int code = 0;
        for (int i = 2; i < 6; ++i) {
            const int digit = hexValue(backslash[i]);
            if (digit < 0)
                return -1;
            code = code * 16 + digit;
        }
        return code;
    }

    // Encodes one code point in one to four bytes: the first byte carries the length mark and the
    // top bits, each further byte six bits. U+00E9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
    static void appendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    void unicodeEscape(std::string& out) {
        const char* backslash = m_p;
        const int first = hexEscape(backslash);
        if (first < 0)
            fail("Invalid \\uXXXX escape", backslash);
        m_p += 6;
        // Surrogates are accepted only as a high one followed at once by a low one. A lone half
        // has no valid UTF-8 form and would break the encoding of the resulting string.
        if (first >= 0xDC00 && first <= 0xDFFF)
            fail("Unpaired surrogate escape", backslash);
        if (first < 0xD800 || first > 0xDBFF) {
            appendUtf8(out, static_cast<std::uint32_t>(first));
            return;
        }
        if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
            fail("Unpaired surrogate escape", backslash);
        const int second = hexEscape(m_p);
        if (second < 0)
            fail("Invalid \\uXXXX escape", m_p);
        if (second < 0xDC00 || second > 0xDFFF)
            fail("Unpaired surrogate escape", backslash);
        m_p += 6;
        appendUtf8(out, 0x10000 + ((static_cast<std::uint32_t>(first) - 0xD800) << 10) +
                            (static_cast<std::uint32_t>(second) - 0xDC00));
    }

    void escape(std::string& out, const char* quote) {
        // The text ends right after the backslash, so the error names the opening quote, as for
        // any other unclosed string.
        if (m_end - m_p < 2)
            fail("Unterminated string starting at", quote);
        switch (m_p[1]) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '/':
            out += '/';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u':
            unicodeEscape(out);
            // Returns past the common step below, because unicodeEscape has already moved the
            // cursor by 6 or 12 bytes.
            return;
        default:
            fail("Invalid \\escape", m_p);
        }
        m_p += 2;
    }

    // Starts on the opening quote and ends behind the closing one; used for keys and values alike.
    // Ordinary characters are copied as whole runs between escapes.
    std::string string() {
        const char* quote = m_p;
        ++m_p;
        std::string out;
        for (;;) {
            const char* run = m_p;
            // The cast matters where char is signed: bytes from 0x80 up would compare as negative
            // and be taken for control characters.
            while (m_p != m_end && *m_p != '"' && *m_p != '\\' &&
                   static_cast<unsigned char>(*m_p) >= 0x20)
                ++m_p;
            out.append(run, static_cast<std::size_t>(m_p - run));
            if (atEnd())
                fail("Unterminated string starting at", quote);
            if (*m_p == '"') {
                ++m_p;
                return out;
            }
            if (*m_p == '\\')
                escape(out, quote);
            else
                fail("Invalid control character at", m_p);
        }
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    int m_depth = 0;
};

} // namespace

namespace jsonReader {

RecordObject read(const QByteArray& utf8) {
    // A negative result means that all bytes are valid. The check must precede parsing, since
    // string() copies bytes unchecked and fail() counts characters in them.
    const qint64 invalid = utf8::firstInvalidByte(utf8.constData(), utf8.size());
    if (invalid >= 0) {
        throw EncodingError::invalidUtf8(QStringLiteral("The JSON text"),
                                         static_cast<unsigned char>(utf8.constData()[invalid]),
                                         invalid);
    }
    return Parser(utf8.constData(), utf8.size()).document();
}

} // namespace jsonReader
