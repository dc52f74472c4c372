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
        bytes += formatRecord(record).toUtf8();
        bytes += lineBreak;
    }
    return bytes;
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

// Reads the content a field at a time: a field's characters are found as
// one span and copied once, so a field costs one string, not one append
// per character.
class CacheReader {
public:
    explicit CacheReader(const QString& content)
        : m_data(content.constData()), m_size(content.size()) {}

    std::vector<QStringList> read() {
        while (m_at < m_size) {
            if (isLineBreak(m_data[m_at])) {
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
            } else if (m_data[m_at] == QLatin1Char(',')) {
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
    // Reads one field and stops at the comma or line break after it (or at
    // the end). Returns false when the content ended inside double quotes;
    // that field then ends the last record.
    bool readField() {
        if (m_data[m_at] != QLatin1Char('"')) {
            m_fields.append(span(unquotedEnd()));
            return true;
        }
        ++m_at;
        QString field;
        for (;;) {
            int end = m_at;
            while (end < m_size && m_data[end] != QLatin1Char('"') && !isLineBreak(m_data[end]))
                ++end;
            field.append(m_data + m_at, end - m_at);
            m_at = end;
            if (m_at == m_size) {
                m_fields.append(field);
                endRecord();
                return false;
            }
            if (isLineBreak(m_data[m_at])) {
                skipLineBreak(); // the field goes on, without the break
                continue;
            }
            ++m_at; // a double quote: doubled it stands for one, else it closes
            if (m_at < m_size && m_data[m_at] == QLatin1Char('"')) {
                field.append(QLatin1Char('"'));
                ++m_at;
                continue;
            }
            break;
        }
        // Characters between the closing quote and the next comma belong to
        // the field.
        const int end = unquotedEnd();
        field.append(m_data + m_at, end - m_at);
        m_at = end;
        m_fields.append(field);
        return true;
    }

    // The end of the characters from here up to a comma or a line break.
    int unquotedEnd() const {
        int end = m_at;
        while (end < m_size && m_data[end] != QLatin1Char(',') && !isLineBreak(m_data[end]))
            ++end;
        return end;
    }

    QString span(int end) {
        QString text(m_data + m_at, end - m_at);
        m_at = end;
        return text;
    }

    // CR LF is one line break.
    void skipLineBreak() {
        if (m_data[m_at] == QLatin1Char('\r') && m_at + 1 < m_size &&
            m_data[m_at + 1] == QLatin1Char('\n'))
            ++m_at;
        ++m_at;
    }

    void endRecord() {
        m_records.push_back(std::move(m_fields));
        m_fields = QStringList();
        m_fields.reserve(fieldsPerType);
        m_recordOpen = false;
    }

    // A cached type has 13 fields.
    static constexpr int fieldsPerType = 13;

    const QChar* m_data;
    int m_size;
    int m_at = 0;
    bool m_recordOpen = false;
    QStringList m_fields;
    std::vector<QStringList> m_records;
};

} // namespace

std::vector<QStringList> readCache(const QString& content) {
    return CacheReader(content).read();
}

} // namespace csv
