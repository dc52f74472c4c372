// The reader of plain XML documents (see readPlainDocument). It gives up,
// returning false, on anything it does not know to be well-formed plain
// XML; it never reports an error itself.
#include "formats/types/typesPlain.h"

#include "base/utf8.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace typesPlain {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Whether the byte at `i` may stand in an XML document: no control
// character other than tab, LF and CR, and not the start of U+FFFE or
// U+FFFF.
bool allowedByte(const char* data, qint64 i, qint64 size) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    return c != 0xEF || i + 2 >= size || static_cast<unsigned char>(data[i + 1]) != 0xBF ||
           (static_cast<unsigned char>(data[i + 2]) & 0xFE) != 0xBE;
}

// Every character is one XML allows: valid UTF-8 of allowed characters
// (surrogates are not valid UTF-8).
bool allowedCharacters(const char* data, qint64 size) {
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    bool ascii = true;
    qint64 i = 0;
    // Eight bytes at a time: a word of printable ASCII needs no closer look.
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        if ((word & highs) == 0 && ((word - 0x20 * ones) & ~word & highs) == 0)
            continue;
        for (qint64 k = i; k < i + 8; ++k) {
            if (!allowedByte(data, k, size))
                return false;
        }
        ascii = ascii && (word & highs) == 0;
    }
    for (; i < size; ++i) {
        if (!allowedByte(data, i, size))
            return false;
        ascii = ascii && static_cast<unsigned char>(data[i]) < 0x80;
    }
    return ascii || utf8::firstInvalidByte(data, size) < 0;
}

// Bytes of the document (or a literal).
struct Span {
    const char* data;
    size_t size;
};

bool same(const Span& a, const Span& b) {
    return a.size == b.size && std::memcmp(a.data, b.data, a.size) == 0;
}

class PlainReader {
public:
    PlainReader(const QByteArray& bytes, typesRecords::RecordBuilder& builder)
        : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()), m_builder(builder) {}

    bool read() {
        if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_p += 3;
        if (startsWith("<?xml") && m_end - m_p > 5 && isSpace(m_p[5]) && !declaration())
            return false;
        if (!misc() || !startsWith("<") || !element())
            return false;
        return misc() && m_p == m_end;
    }

private:
    bool startsWith(const char* text) const {
        const auto size = static_cast<qint64>(std::strlen(text));
        return m_end - m_p >= size && std::memcmp(m_p, text, static_cast<size_t>(size)) == 0;
    }

    bool skipSpace() {
        const char* start = m_p;
        while (m_p != m_end && isSpace(*m_p))
            ++m_p;
        return m_p != start;
    }

    bool expect(const char* text) {
        if (!startsWith(text))
            return false;
        m_p += std::strlen(text);
        return true;
    }

    // A name of ASCII letters, digits, '_', '-' and '.', without a colon.
    bool name(Span& out) {
        if (m_p == m_end || !isNameStart(*m_p))
            return false;
        const char* start = m_p;
        while (m_p != m_end && isNameChar(*m_p))
            ++m_p;
        out = Span{start, static_cast<size_t>(m_p - start)};
        return true;
    }

    // A quoted value without '<', '&' or white space other than spaces.
    bool quoted(Span& out) {
        if (m_p == m_end || (*m_p != '"' && *m_p != '\''))
            return false;
        const char quote = *m_p++;
        const char* start = m_p;
        while (m_p != m_end && *m_p != quote) {
            const char c = *m_p;
            if (c == '<' || c == '&' || c == '\t' || c == '\n' || c == '\r')
                return false;
            ++m_p;
        }
        if (m_p == m_end)
            return false;
        out = Span{start, static_cast<size_t>(m_p - start)};
        ++m_p;
        return true;
    }

    // `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>`, the last two
    // optional, in either quotes; any other encoding is left to expat.
    bool declaration() {
        m_p += 5;
        Span value;
        bool space = skipSpace();
        if (!expect("version") || !equals() || !quoted(value) || !same(value, Span{"1.0", 3}))
            return false;
        space = skipSpace();
        if (space && startsWith("encoding")) {
            m_p += 8;
            if (!equals() || !quoted(value) || value.size != 5 || (value.data[0] | 0x20) != 'u' ||
                (value.data[1] | 0x20) != 't' || (value.data[2] | 0x20) != 'f' ||
                value.data[3] != '-' || value.data[4] != '8')
                return false;
            space = skipSpace();
        }
        if (space && startsWith("standalone")) {
            m_p += 10;
            if (!equals() || !quoted(value) ||
                (!same(value, Span{"yes", 3}) && !same(value, Span{"no", 2})))
                return false;
            skipSpace();
        }
        return expect("?>");
    }

    bool equals() {
        skipSpace();
        if (!expect("="))
            return false;
        skipSpace();
        return true;
    }

    // A comment, the reader on "<!--".
    bool comment() {
        m_p += 4;
        for (;;) {
            const void* dash = std::memchr(m_p, '-', static_cast<size_t>(m_end - m_p));
            if (!dash)
                return false;
            m_p = static_cast<const char*>(dash) + 1;
            if (m_p != m_end && *m_p == '-')
                return ++m_p != m_end && *m_p++ == '>';
        }
    }

    // White space and comments around the root element.
    bool misc() {
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                if (!comment())
                    return false;
            } else {
                return m_p == m_end || (*m_p == '<' && m_p + 1 != m_end && m_p[1] != '?' &&
                                        m_p[1] != '!' && m_p[1] != '/');
            }
        }
    }

    // Character data up to the next '<': no references, no "]]>".
    bool text() {
        const void* next = std::memchr(m_p, '<', static_cast<size_t>(m_end - m_p));
        if (!next)
            return false;
        const char* start = m_p;
        m_p = static_cast<const char*>(next);
        const auto size = static_cast<size_t>(m_p - start);
        if (std::memchr(start, '&', size))
            return false;
        for (const char* bracket = start;
             (bracket = static_cast<const char*>(std::memchr(bracket, ']', size_t(m_p - bracket))));
             ++bracket) {
            if (m_p - bracket >= 3 && bracket[1] == ']' && bracket[2] == '>')
                return false;
        }
        if (m_builder.wantsText())
            handText(start, m_p);
        return true;
    }

    // Line ends read as XML reads them: CR LF and a lone CR become LF.
    void handText(const char* start, const char* end) {
        while (start != end) {
            const void* cr = std::memchr(start, '\r', static_cast<size_t>(end - start));
            const char* stop = cr ? static_cast<const char*>(cr) : end;
            m_builder.characters(start, stop - start);
            if (!cr)
                return;
            m_builder.characters("\n", 1);
            start = stop + 1;
            if (start != end && *start == '\n')
                ++start;
        }
    }

    // Whether two attributes of the tag just read have one name. A few are
    // compared pairwise; more are sorted by name, so that the work grows
    // with n log n, never with the square of their number.
    bool repeatsAttribute() {
        const size_t count = m_spans.size() / 2;
        if (count <= pairwiseAttributes) {
            for (size_t i = 0; i < count; ++i) {
                for (size_t j = 0; j < i; ++j) {
                    if (same(m_spans[2 * i], m_spans[2 * j]))
                        return true;
                }
            }
            return false;
        }
        m_names.clear();
        for (size_t i = 0; i < m_spans.size(); i += 2)
            m_names.push_back(std::string_view(m_spans[i].data, m_spans[i].size));
        std::sort(m_names.begin(), m_names.end());
        return std::adjacent_find(m_names.begin(), m_names.end()) != m_names.end();
    }

    // A start tag with its attributes, the reader on '<'. Returns false for
    // anything else; `empty` tells an empty-element tag.
    bool startTag(Span& tag, bool& empty) {
        ++m_p;
        if (!name(tag))
            return false;
        m_spans.clear(); // attribute names and values
        for (;;) {
            const bool space = skipSpace();
            if (m_p != m_end && *m_p == '>') {
                ++m_p;
                empty = false;
                break;
            }
            if (m_end - m_p >= 2 && m_p[0] == '/' && m_p[1] == '>') {
                m_p += 2;
                empty = true;
                break;
            }
            Span attribute;
            Span value;
            if (!space || !name(attribute) || same(attribute, Span{"xmlns", 5}) || !equals() ||
                !quoted(value))
                return false;
            m_spans.push_back(attribute);
            m_spans.push_back(value);
        }
        if (repeatsAttribute())
            return false;
        // The builder takes NUL-terminated texts: all copied into one buffer.
        m_buffer.clear();
        m_buffer.append(tag.data, tag.size).push_back('\0');
        for (const Span& span : m_spans)
            m_buffer.append(span.data, span.size).push_back('\0');
        m_pointers.clear();
        for (const char* text = m_buffer.data() + tag.size + 1;
             text != m_buffer.data() + m_buffer.size(); text += std::strlen(text) + 1)
            m_pointers.push_back(text);
        m_pointers.push_back(nullptr);
        m_builder.startElement(m_buffer.data(), m_pointers.data());
        return true;
    }

    // The root element and everything in it, the reader on its '<'.
    bool element() {
        std::vector<Span> open;
        do {
            if (m_end - m_p < 2)
                return false;
            const char next = m_p[1];
            if (next == '/') {
                m_p += 2;
                Span end;
                if (open.empty() || !name(end) || !same(end, open.back()))
                    return false;
                skipSpace();
                if (m_p == m_end || *m_p++ != '>')
                    return false;
                open.pop_back();
                m_builder.endElement();
            } else if (next == '!') {
                if (!startsWith("<!--") || !comment())
                    return false;
            } else if (next == '?') {
                return false;
            } else {
                Span tag;
                bool empty = false;
                if (!startTag(tag, empty))
                    return false;
                if (empty)
                    m_builder.endElement();
                else
                    open.push_back(tag);
            }
            if (m_builder.exceeded())
                return false;
            if (!open.empty() && !text())
                return false;
        } while (!open.empty());
        return true;
    }

    const char* m_p;
    const char* m_end;
    typesRecords::RecordBuilder& m_builder;
    // Up to this many attributes are compared with each other directly.
    static constexpr size_t pairwiseAttributes = 8;

    std::vector<Span> m_spans;
    std::vector<std::string_view> m_names;
    std::string m_buffer;
    std::vector<const char*> m_pointers;
};

} // namespace

bool readPlainDocument(const QByteArray& bytes, typesRecords::RecordBuilder& builder) {
    if (!allowedCharacters(bytes.constData(), bytes.size()))
        return false;
    return PlainReader(bytes, builder).read();
}

} // namespace typesPlain
