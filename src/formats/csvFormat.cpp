#include "csvFormat.h"

namespace csv {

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

void appendField(QByteArray& content, const char* data, int size) {
    const char* end = data + size;
    const char* special = data;
    while (special != end && *special != ',' && *special != '"' && *special != '\r' &&
           *special != '\n')
        ++special;
    if (special == end) {
        content.append(data, size);
        return;
    }
    content += '"';
    const char* start = data;
    for (const char* c = special; c != end; ++c) {
        if (*c != '"')
            continue;
        content.append(start, static_cast<int>(c + 1 - start)); // the quote, then again
        start = c;
    }
    content.append(start, static_cast<int>(end - start));
    content += '"';
}

namespace {

bool isLineBreak(QChar c) {
    switch (c.unicode()) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Reads the lines of the content one character at a time.
class CacheReader {
public:
    void character(QChar c) {
        switch (m_state) {
        case State::StartRecord:
        case State::StartField:
            if (c == QLatin1Char('"')) {
                m_state = State::Quoted;
            } else if (c == QLatin1Char(',')) {
                saveField();
                m_state = State::StartField;
            } else {
                m_field += c;
                m_state = State::Unquoted;
            }
            break;
        case State::Unquoted:
            if (c == QLatin1Char(',')) {
                saveField();
                m_state = State::StartField;
            } else {
                m_field += c;
            }
            break;
        case State::Quoted:
            if (c == QLatin1Char('"'))
                m_state = State::QuoteInQuoted;
            else
                m_field += c;
            break;
        case State::QuoteInQuoted:
            if (c == QLatin1Char('"')) {
                m_field += c;
                m_state = State::Quoted;
            } else if (c == QLatin1Char(',')) {
                saveField();
                m_state = State::StartField;
            } else {
                m_field += c; // after the closing quote: appended
                m_state = State::Unquoted;
            }
            break;
        }
    }

    void endOfLine() {
        switch (m_state) {
        case State::StartRecord:
            endRecord(); // an empty line: a record without fields
            break;
        case State::Quoted:
            break; // the field goes on with the next line, without the break
        default:
            saveField();
            endRecord();
        }
    }

    std::vector<QStringList> finish() {
        if (m_state == State::Quoted) {
            saveField();
            endRecord();
        }
        return std::move(m_records);
    }

private:
    enum class State { StartRecord, StartField, Unquoted, Quoted, QuoteInQuoted };

    void saveField() {
        m_fields.append(m_field);
        m_field.clear();
    }

    void endRecord() {
        m_records.push_back(m_fields);
        m_fields.clear();
        m_state = State::StartRecord;
    }

    State m_state = State::StartRecord;
    QString m_field;
    QStringList m_fields;
    std::vector<QStringList> m_records;
};

} // namespace

std::vector<QStringList> readCache(const QString& content) {
    CacheReader reader;
    bool lineOpen = false;
    const int size = content.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = content.at(i);
        if (!isLineBreak(c)) {
            reader.character(c);
            lineOpen = true;
            continue;
        }
        if (c == QLatin1Char('\r') && i + 1 < size && content.at(i + 1) == QLatin1Char('\n'))
            ++i;
        reader.endOfLine();
        lineOpen = false;
    }
    if (lineOpen)
        reader.endOfLine();
    return reader.finish();
}

} // namespace csv
