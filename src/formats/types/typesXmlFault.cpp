#include "formats/types/typesXmlFault.h"

#include <QIODevice>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>

namespace typesXmlFault {

namespace {

// The most characters one entity reference may expand into.
constexpr int entityExpansionLimit = 4096;

// The stream reader expands every reference of a run of character data
// before it returns the run: at most this many characters are let through.
constexpr qint64 totalEntityExpansionLimit = 8 * 1024 * 1024;

// The stream reader checks each start tag against every attribute the
// document type declares: at most this many such checks are let through.
constexpr qint64 declarationCheckLimit = 64 * 1024 * 1024;

// It also compares each attribute of a tag with every one before it: at
// most this many such comparisons are let through.
constexpr qint64 attributePairLimit = 64 * 1024 * 1024;

// The stream reader keeps the whole text of the token it is reading (a run
// of text, a comment, the document type declaration): at most this many
// bytes of the document are handed to it for one token.
constexpr qint64 tokenByteLimit = 16 * 1024 * 1024;

// The document handed to the stream reader a piece at a time, so that it
// decodes a piece at a time, and only as far as the bound on one token
// allows: past it, the device ends early and tells so.
class TokenBoundDevice : public QIODevice {
public:
    explicit TokenBoundDevice(const QByteArray& bytes) : m_bytes(bytes) {
        open(QIODevice::ReadOnly);
    }
    // A token was returned: the count starts again.
    void tokenRead() { m_tokenStart = m_handed; }
    bool stoppedEarly() const { return m_stopped; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (m_handed - m_tokenStart >= tokenByteLimit) {
            m_stopped = m_handed < m_bytes.size();
            return 0;
        }
        const qint64 count = std::min(
            {maxSize, m_bytes.size() - m_handed, tokenByteLimit - (m_handed - m_tokenStart)});
        std::memcpy(data, m_bytes.constData() + m_handed, static_cast<size_t>(count));
        m_handed += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray& m_bytes;
    qint64 m_handed = 0;
    qint64 m_tokenStart = 0;
    bool m_stopped = false;
};

// The stream reader over a document, a token at a time within the bound.
class BoundReader {
public:
    explicit BoundReader(const QByteArray& bytes) : m_device(bytes), m_reader(&m_device) {}
    QXmlStreamReader& reader() { return m_reader; }
    // The next token, or Invalid (with stoppedEarly()) past the bound.
    QXmlStreamReader::TokenType readNext() {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        m_device.tokenRead();
        return token;
    }
    bool stoppedEarly() const { return m_device.stoppedEarly(); }

private:
    TokenBoundDevice m_device;
    QXmlStreamReader m_reader;
};

// The characters each internal entity of `dtd` expands into, the largest
// (at most the limit), found in one reading whatever their number.
qint64 largestExpansion(const QString& dtd, const QList<QString>& names) {
    if (names.isEmpty())
        return 0;
    QString document = dtd + QStringLiteral("<r>");
    for (const QString& name : names)
        document += QStringLiteral("<e>&") + name + QStringLiteral(";</e>");
    document += QStringLiteral("</r>");
    QXmlStreamReader reader(document);
    reader.setEntityExpansionLimit(entityExpansionLimit);
    // The text of each <e>, elements an entity holds included.
    qint64 largest = 0;
    qint64 length = 0;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth == 2)
            length = 0;
        else if (token == QXmlStreamReader::Characters)
            length += reader.text().size();
        else if (token == QXmlStreamReader::EndElement && depth-- == 2)
            largest = std::max(largest, length);
    }
    // One that expands beyond the limit stops the reading.
    return reader.hasError() ? entityExpansionLimit : largest;
}

// The comparisons of attributes within tags the stream reader may make: an
// attribute needs a '=', and a tag's attributes all stand before the next
// '<', so the '=' bytes between two '<' bytes bound those of one tag.
qint64 attributePairs(const QByteArray& bytes) {
    qint64 pairs = 0;
    qint64 equals = 0;
    for (const char c : bytes) {
        if (c == '<') {
            pairs += equals * (equals - 1) / 2;
            equals = 0;
        } else if (c == '=') {
            ++equals;
        }
    }
    return pairs + equals * (equals - 1) / 2;
}

// Whether reading the document costs no more than the bounds above: every
// '&' byte is counted as a reference to the largest declared entity, every
// '<' byte as a start tag checked against one declaration per 8 characters
// of the document type declaration.
bool withinBounds(const QByteArray& bytes) {
    if (attributePairs(bytes) > attributePairLimit)
        return false;
    BoundReader bound(bytes);
    QXmlStreamReader& reader = bound.reader();
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = bound.readNext();
        if (bound.stoppedEarly())
            return false;
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Invalid)
            return true; // no document type declaration
        if (token != QXmlStreamReader::DTD)
            continue;
        const QString dtd = reader.text().toString();
        QList<QString> names;
        for (const QXmlStreamEntityDeclaration& entity : reader.entityDeclarations()) {
            if (entity.systemId().isEmpty() && entity.publicId().isEmpty())
                names.append(entity.name().toString());
        }
        const qint64 largest = largestExpansion(dtd, names);
        const qint64 references = bytes.count('&');
        const qint64 tags = bytes.count('<');
        return references * largest <= totalEntityExpansionLimit &&
               tags * (dtd.size() / 8 + 1) <= declarationCheckLimit;
    }
    return true;
}

} // namespace

QString faultMessage(const QString& fileName, qint64 line, qint64 column, const QString& reason) {
    return QStringLiteral("%1: line %2, column %3: %4")
        .arg(fileName)
        .arg(line)
        .arg(column)
        .arg(reason);
}

QString undefinedEntity(const QString& name) {
    return QStringLiteral("undefined entity &%1;").arg(name);
}

QString streamReaderFault(const QByteArray& bytes, const QString& fileName) {
    if (!withinBounds(bytes))
        return QString();
    BoundReader bound(bytes);
    QXmlStreamReader& reader = bound.reader();
    reader.setEntityExpansionLimit(entityExpansionLimit);
    while (!reader.atEnd()) {
        // A reference to an entity the reader cannot resolve (one that an
        // external DTD might declare) is refused.
        if (bound.readNext() == QXmlStreamReader::EntityReference) {
            return faultMessage(fileName, reader.lineNumber(), reader.columnNumber(),
                                undefinedEntity(reader.name().toString()));
        }
    }
    // A token beyond the bound: the reader's end there is no fault of the
    // document.
    if (!reader.hasError() || bound.stoppedEarly())
        return QString();
    return faultMessage(fileName, reader.lineNumber(), reader.columnNumber(), reader.errorString());
}

} // namespace typesXmlFault
