#include "formats/csvFormat.h"

#include "base/mossfenError.h"
#include "base/utf8.h"

#include <algorithm>
#include <cstring>

namespace csvFormat {

QString quoteField(const QString& field) {
    bool needsQuotes = false;
    for (const QChar c : field) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n')) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes)
        return field;
    QString quoted;
    quoted.reserve(field.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : field) {
        if (c == QLatin1Char('"'))
            quoted += QLatin1Char('"');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QString formatRecord(const QStringList& fields) {
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += quoteField(fields.at(i));
    }
    return line;
}

QByteArray writeCache(const std::vector<QStringList>& records, const char* lineBreak) {
    QByteArray bytes;
    for (const QStringList& record : records) {
        for (int i = 0; i < record.size(); ++i) {
            if (i > 0)
                bytes += ',';
            const QByteArray field = record.at(i).toUtf8();
            appendField(bytes, field.constData(), field.size());
        }
        bytes += lineBreak;
    }
    return bytes;
}

namespace {

// The first character that calls for quotes, or `end`.
const char* firstSpecial(const char* data, const char* end) {
    const char* special = data;
    while (special != end && *special != ',' && *special != '"' && *special != '\r' &&
           *special != '\n')
        ++special;
    return special;
}

// The bytes a field takes when it needs quotes from `special` on.
qint64 quotedSize(const char* special, const char* end, qint64 size) {
    return special == end ? size : size + 2 + std::count(special, end, '"');
}

} // namespace

qint64 quotedSize(const char* data, qint64 size) {
    const char* end = data + size;
    return quotedSize(firstSpecial(data, end), end, size);
}

void appendField(QByteArray& content, const char* data, qint64 size) {
    const char* end = data + size;
    const char* special = firstSpecial(data, end);
    qtSize(content.size() + quotedSize(special, end, size), "The cache content");
    if (special == end) {
        content.append(data, qtSize(size, "A field"));
        return;
    }
    content += '"';
    const char* start = data;
    for (const char* c = special; c != end; ++c) {
        if (*c != '"')
            continue;
        content.append(start, qtSize(c + 1 - start, "A field")); // the quote, then again
        start = c;
    }
    content.append(start, qtSize(end - start, "A field"));
    content += '"';
}

namespace {

// LF, VT, FF, CR and the hex codes 1C, 1D and 1E.
bool isAsciiBreak(unsigned c) {
    return (c >= 0x0A && c <= 0x0D) || (c >= 0x1C && c <= 0x1E);
}

// The content as UTF-16 text.
struct Utf16Text {
    using Char = QChar;
    using Buffer = QString;

    static Char ascii(char c) { return QLatin1Char(c); }

    // The length of the line break at `p`, or 0.
    static int breakLength(const QChar* p, const QChar*) {
        const ushort c = p->unicode();
        return isAsciiBreak(c) || c == 0x85 || c == 0x2028 || c == 0x2029 ? 1 : 0;
    }

    static QString text(const QChar* begin, int size) { return QString(begin, size); }
    static void append(QString& buffer, const QChar* begin, int size) {
        buffer.append(begin, size);
    }
    static QString text(const QString& buffer) { return buffer; }
};

// The content as valid UTF-8 bytes: the line breaks beyond ASCII are the
// sequences of U+0085, U+2028 and U+2029.
struct Utf8Text {
    using Char = char;
    using Buffer = QByteArray;

    static Char ascii(char c) { return c; }

    static int breakLength(const char* p, const char* end) {
        const auto byte = [p](int i) { return static_cast<unsigned char>(p[i]); };
        if (isAsciiBreak(byte(0)))
            return 1;
        if (byte(0) == 0xC2) // U+0085
            return end - p >= 2 && byte(1) == 0x85 ? 2 : 0;
        if (byte(0) == 0xE2) // U+2028, U+2029
            return end - p >= 3 && byte(1) == 0x80 && (byte(2) == 0xA8 || byte(2) == 0xA9) ? 3 : 0;
        return 0;
    }

    // Decoded with every byte-order mark kept as a character
    // (QString::fromUtf8 drops one at the start).
    static QString text(const char* begin, int size) {
        if (std::all_of(begin, begin + size, [](char c) { return (c & 0x80) == 0; }))
            return QString::fromLatin1(begin, size); // ASCII: the quicker copy
        return utf8::decodeKeepingMarks(begin, size);
    }
    static void append(QByteArray& buffer, const char* begin, int size) {
        buffer.append(begin, size);
    }
    static QString text(const QByteArray& buffer) {
        return text(buffer.constData(), qtSize(buffer.size(), "A field"));
    }
};

// Reads the content a field at a time: a field's characters are found as
// one span and copied once, so a field costs one string, not one append
// per character.
template <typename Text> class CacheReader {
    using Char = typename Text::Char;

public:
    CacheReader(const Char* data, int size) : m_data(data), m_size(size) {}

    std::vector<QStringList> read() {
        while (m_at < m_size) {
            if (breakHere()) {
                // An empty line is a record without fields; a line ending
                // right after a comma ends with an empty field.
                if (m_recordOpen)
                    m_fields.append(QString());
                endRecord();
                skipLineBreak();
                continue;
            }
            m_recordOpen = true;
            if (!readField())
                break; // a double-quoted field still open at the end
            if (m_at == m_size) {
                endRecord();
            } else if (m_data[m_at] == Text::ascii(',')) {
                if (++m_at == m_size) {
                    m_fields.append(QString());
                    endRecord();
                }
            } else {
                endRecord();
                skipLineBreak();
            }
        }
        return std::move(m_records);
    }

private:
    int breakHere() const { return Text::breakLength(m_data + m_at, m_data + m_size); }

    // Reads one field and stops at the comma or line break after it (or at
    // the end). Returns false when the content ended inside double quotes;
    // that field then ends the last record.
    bool readField() {
        if (m_data[m_at] != Text::ascii('"')) {
            const int end = unquotedEnd();
            m_fields.append(Text::text(m_data + m_at, end - m_at));
            m_at = end;
            return true;
        }
        ++m_at;
        typename Text::Buffer field;
        for (;;) {
            int end = m_at;
            while (end < m_size && m_data[end] != Text::ascii('"') &&
                   !Text::breakLength(m_data + end, m_data + m_size))
                ++end;
            Text::append(field, m_data + m_at, end - m_at);
            m_at = end;
            if (m_at == m_size) {
                m_fields.append(Text::text(field));
                endRecord();
                return false;
            }
            if (breakHere()) {
                skipLineBreak(); // the field goes on, without the break
                continue;
            }
            ++m_at; // a double quote: doubled it stands for one, else it closes
            if (m_at < m_size && m_data[m_at] == Text::ascii('"')) {
                Text::append(field, m_data + m_at, 1);
                ++m_at;
                continue;
            }
            break;
        }
        // Characters between the closing quote and the next comma belong to
        // the field.
        const int end = unquotedEnd();
        Text::append(field, m_data + m_at, end - m_at);
        m_at = end;
        m_fields.append(Text::text(field));
        return true;
    }

    // The end of the characters from here up to a comma or a line break.
    int unquotedEnd() const {
        int end = m_at;
        while (end < m_size && m_data[end] != Text::ascii(',') &&
               !Text::breakLength(m_data + end, m_data + m_size))
            ++end;
        return end;
    }

    // CR LF is one line break.
    void skipLineBreak() {
        if (m_data[m_at] == Text::ascii('\r') && m_at + 1 < m_size &&
            m_data[m_at + 1] == Text::ascii('\n'))
            m_at += 2;
        else
            m_at += breakHere();
    }

    void endRecord() {
        m_records.push_back(std::move(m_fields));
        m_fields = QStringList();
        m_fields.reserve(fieldsPerType);
        m_recordOpen = false;
    }

    // A cached type has 13 fields.
    static constexpr int fieldsPerType = 13;

    const Char* m_data;
    int m_size;
    int m_at = 0;
    bool m_recordOpen = false;
    QStringList m_fields;
    std::vector<QStringList> m_records;
};

} // namespace

std::vector<QStringList> readCache(const QString& content) {
    return CacheReader<Utf16Text>(content.constData(), qtSize(content.size(), "A cache file"))
        .read();
}

std::vector<QStringList> readCache(const QByteArray& utf8) {
    return CacheReader<Utf8Text>(utf8.constData(), qtSize(utf8.size(), "A cache file")).read();
}

} // namespace csvFormat
