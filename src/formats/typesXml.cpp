#include "typesXml.h"

#include "fileIo.h"
#include "mossfenError.h"
#include "utf8.h"

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace typesXml {

namespace {

// Field positions.
enum Field {
    Name = 0,
    Nominal,
    Min,
    Lifetime,
    Restock,
    Category,
    Usage,
    Tag,
    Value,
    Flag,
    Quantmin,
    Quantmax,
    Cost
};

// Children read as one text (the first one counts).
int textField(QStringView name) {
    static const struct {
        const char* name;
        Field field;
    } fields[] = {{"nominal", Nominal}, {"min", Min},           {"lifetime", Lifetime},
                  {"restock", Restock}, {"quantmin", Quantmin}, {"quantmax", Quantmax},
                  {"cost", Cost}};
    for (const auto& entry : fields) {
        if (name == QLatin1String(entry.name))
            return entry.field;
    }
    return -1;
}

// Children whose `name` attributes are joined with commas.
int listField(QStringView name) {
    static const struct {
        const char* name;
        Field field;
    } fields[] = {{"category", Category}, {"usage", Usage}, {"tag", Tag}, {"value", Value}};
    for (const auto& entry : fields) {
        if (name == QLatin1String(entry.name))
            return entry.field;
    }
    return -1;
}

// An element's name without a namespace, compared exactly.
bool isPlain(const QXmlStreamReader& reader, QLatin1String name) {
    return reader.namespaceUri().isEmpty() && reader.name() == name;
}

// The value of the plain attribute `name`, or nothing.
bool plainAttribute(const QXmlStreamAttributes& attributes, QLatin1String name, QString& value) {
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.namespaceUri().isEmpty() && attribute.name() == name) {
            value = attribute.value().toString();
            return true;
        }
    }
    return false;
}

[[noreturn]] void throwXmlError(const QString& fileName, qint64 line, qint64 column,
                                const QString& reason) {
    throw XmlError(QStringLiteral("%1: line %2, column %3: %4")
                       .arg(fileName)
                       .arg(line)
                       .arg(column)
                       .arg(reason));
}

[[noreturn]] void throwXmlError(const QXmlStreamReader& reader, const QString& fileName,
                                const QString& reason) {
    throwXmlError(fileName, reader.lineNumber(), reader.columnNumber(), reason);
}

// The next token. A reference to an entity the reader cannot resolve (one
// that an external DTD might declare) is refused.
QXmlStreamReader::TokenType nextToken(QXmlStreamReader& reader, const QString& fileName) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::EntityReference)
        throwXmlError(reader, fileName, QStringLiteral("undefined entity &%1;").arg(reader.name()));
    return token;
}

// The characters entity `name` of `dtd` expands into (at most the limit).
qint64 expandedLength(const QString& dtd, const QString& name) {
    QXmlStreamReader reader(dtd + QStringLiteral("<r>&") + name + QStringLiteral(";</r>"));
    reader.setEntityExpansionLimit(entityExpansionLimit);
    qint64 length = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters())
            length += reader.text().size();
    }
    return reader.hasError() ? entityExpansionLimit : length;
}

// The reader expands each reference to a declared entity in place and keeps
// a run of character data whole, so many references to a large entity would
// be expanded into memory before any of it could be looked at. Refuses a
// document whose references could expand beyond the total limit: every '&'
// byte is counted as a reference to the largest declared entity.
void checkEntityExpansion(const QByteArray& bytes, const QString& fileName) {
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Invalid)
            return; // no DTD, or an error the full parse reports
        if (token != QXmlStreamReader::DTD)
            continue;
        const QString dtd = reader.text().toString();
        qint64 largest = 0;
        for (const QXmlStreamEntityDeclaration& entity : reader.entityDeclarations()) {
            if (entity.systemId().isEmpty() && entity.publicId().isEmpty())
                largest = std::max(largest, expandedLength(dtd, entity.name().toString()));
        }
        const qint64 references = bytes.count('&');
        if (largest > 0 && references * largest > totalEntityExpansionLimit) {
            throwXmlError(reader, fileName,
                          QStringLiteral("entity references may expand to more than %1 characters")
                              .arg(totalEntityExpansionLimit));
        }
        return;
    }
}

// Reads one `type` element; the reader stands on its start tag and is left
// on its end tag (or on an error).
QStringList readType(QXmlStreamReader& reader, const QString& fileName) {
    QStringList fields;
    for (int i = 0; i < fieldCount; ++i)
        fields.append(QString());
    plainAttribute(reader.attributes(), QLatin1String("name"), fields[Name]);
    bool textSeen[fieldCount] = {};
    QStringList pieces[fieldCount];
    bool flagsSeen = false;
    int depth = 0;
    int collecting = -1; // the text field whose element's leading text is being read
    while (!reader.atEnd()) {
        switch (nextToken(reader, fileName)) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            collecting = -1;
            if (!flagsSeen && isPlain(reader, QLatin1String("flags"))) {
                flagsSeen = true;
                for (const QXmlStreamAttribute& attribute : reader.attributes())
                    pieces[Flag].append(attribute.value().toString());
            }
            if (depth != 1 || !reader.namespaceUri().isEmpty())
                break;
            const int text = textField(reader.name());
            if (text >= 0 && !textSeen[text]) {
                textSeen[text] = true;
                collecting = text;
            }
            const int list = listField(reader.name());
            QString name;
            if (list >= 0 && plainAttribute(reader.attributes(), QLatin1String("name"), name))
                pieces[list].append(name);
            break;
        }
        case QXmlStreamReader::Characters:
            if (collecting >= 0)
                fields[collecting] += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            collecting = -1;
            if (depth-- == 0) {
                for (int field : {Category, Usage, Tag, Value, Flag})
                    fields[field] = pieces[field].join(QLatin1Char(','));
                return fields;
            }
            break;
        default:
            break;
        }
    }
    return fields;
}

} // namespace

std::vector<QStringList> parseTypes(const QByteArray& bytes, const QString& fileName) {
    checkEntityExpansion(bytes, fileName);
    QXmlStreamReader reader(bytes);
    reader.setEntityExpansionLimit(entityExpansionLimit);
    std::vector<QStringList> records;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (nextToken(reader, fileName)) {
        case QXmlStreamReader::StartElement:
            if (++depth == 2 && isPlain(reader, QLatin1String("type"))) {
                records.push_back(readType(reader, fileName));
                --depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        throwXmlError(reader, fileName, reader.errorString());
    return records;
}

std::vector<QStringList> readTypes(const QString& path) {
    return parseTypes(fileIo::readAll(path), path);
}

namespace {

// Bytes 0x80-0xBF continue a multi-byte sequence.
bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length a lead byte announces; 1 for ASCII and for bytes that cannot
// lead a sequence (the validator rejects those).
int announcedLength(char byte) {
    const auto lead = static_cast<unsigned char>(byte);
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// Checks lines as strict UTF-8 piece by piece, keeping back a sequence
// that a piece ends in the middle of.
class LineValidator {
public:
    LineValidator(const QString& what) : m_what(what) {}

    // Adds the bytes of one line (without its break) that follow the
    // previous piece; they start at `offset` in the file.
    void piece(const char* data, qint64 size, qint64 offset) {
        m_pending.append(data, static_cast<int>(size));
        const qint64 complete = completeLength(m_pending);
        check(complete, offset - (m_pending.size() - size));
        m_pending.remove(0, static_cast<int>(complete));
    }

    // The line or the file ends here: nothing may be left open.
    void end(qint64 offset) { check(m_pending.size(), offset - m_pending.size()); }

private:
    static qint64 completeLength(const QByteArray& bytes) {
        const int size = bytes.size();
        for (int back = 1; back <= std::min(4, size); ++back) {
            const char byte = bytes.at(size - back);
            if (isContinuation(byte))
                continue;
            return announcedLength(byte) > back ? size - back : size;
        }
        return size;
    }

    void check(qint64 length, qint64 offset) {
        const qint64 invalid = utf8::firstInvalidByte(m_pending.constData(), length);
        if (invalid < 0)
            return;
        throw EncodingError(
            QStringLiteral("%1 is not valid UTF-8: byte 0x%2 at offset %3")
                .arg(m_what)
                .arg(static_cast<unsigned char>(m_pending.at(static_cast<int>(invalid))), 2, 16,
                     QLatin1Char('0'))
                .arg(offset + invalid));
    }

    QString m_what;
    QByteArray m_pending;
};

} // namespace

bool firstLinesContain(QIODevice& device, const QByteArray& text, int lineCount,
                       const QString& what, qint64 chunkSize) {
    LineValidator validator(what);
    bool found = false;
    int linesDone = 0;
    bool afterCr = false; // the previous chunk ended in CR: a leading LF belongs to it
    QByteArray tail;      // the end of the current line, for a match across chunks
    qint64 offset = 0;    // of the chunk in the file
    while (linesDone < lineCount) {
        QByteArray chunk(static_cast<int>(chunkSize), Qt::Uninitialized);
        const qint64 size = device.read(chunk.data(), chunkSize);
        if (size < 0)
            throw FileError(what, QStringLiteral("read"), device.errorString());
        if (size == 0) {
            validator.end(offset);
            break;
        }
        chunk.truncate(static_cast<int>(size));
        int start = 0;
        if (afterCr && chunk.at(0) == '\n')
            start = 1;
        afterCr = false;
        while (start <= chunk.size() && linesDone < lineCount) {
            int end = start;
            while (end < chunk.size() && chunk.at(end) != '\n' && chunk.at(end) != '\r')
                ++end;
            validator.piece(chunk.constData() + start, end - start, offset + start);
            if (!found) {
                tail += QByteArray::fromRawData(chunk.constData() + start, end - start);
                found = tail.contains(text);
                tail = tail.right(text.size() - 1);
            }
            if (end == chunk.size())
                break;
            validator.end(offset + end);
            tail.clear();
            ++linesDone;
            if (chunk.at(end) == '\r') {
                if (end + 1 < chunk.size())
                    end += chunk.at(end + 1) == '\n' ? 1 : 0;
                else
                    afterCr = true;
            }
            start = end + 1;
        }
        offset += chunk.size();
    }
    return found;
}

bool hasTypesPrefix(const QString& path) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused
    // right after by the type test.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw FileError(path, QStringLiteral("open"), QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const bool isFolder = S_ISDIR(status.st_mode);
        ::close(fd);
        throw FileError(path, QStringLiteral("open"),
                        isFolder ? QStringLiteral("Is a directory")
                                 : QStringLiteral("Not a regular file"));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw FileError(path, QStringLiteral("open"), file.errorString());
    }
    return firstLinesContain(file, QByteArrayLiteral("Prefix=\"types\""), 5, path);
}

} // namespace typesXml
