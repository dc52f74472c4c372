// Reading the `type` elements of a types file with expat, which streams the
// document, resolves the internal DTD and decodes the encodings it knows
// itself; other declared encodings are decoded by Qt's codecs first.
#include "typesXml.h"

#include "csvFormat.h"
#include "mossfenError.h"
#include "nativeFile.h"
#include "typesXmlFault.h"

#include <QTextCodec>
#include <QTextDecoder>
#include <cstring>
#include <string>

// The system library is built with DTD support; its declarations of the
// expansion guard are only visible with this defined.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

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

// Separates a namespace from the local name in the names expat reports; a
// plain name has none.
constexpr char namespaceSeparator = '\x01';

// Children read as one text (the first one counts).
int textField(const char* name) {
    static const struct {
        const char* name;
        Field field;
    } fields[] = {{"nominal", Nominal}, {"min", Min},           {"lifetime", Lifetime},
                  {"restock", Restock}, {"quantmin", Quantmin}, {"quantmax", Quantmax},
                  {"cost", Cost}};
    for (const auto& entry : fields) {
        if (std::strcmp(name, entry.name) == 0)
            return entry.field;
    }
    return -1;
}

// Children whose `name` attributes are joined with commas.
int listField(const char* name) {
    static const struct {
        const char* name;
        Field field;
    } fields[] = {{"category", Category}, {"usage", Usage}, {"tag", Tag}, {"value", Value}};
    for (const auto& entry : fields) {
        if (std::strcmp(name, entry.name) == 0)
            return entry.field;
    }
    return -1;
}

// The value of the plain attribute "name", or null.
const char* nameAttribute(const char** attributes) {
    for (int i = 0; attributes[i]; i += 2) {
        if (std::strcmp(attributes[i], "name") == 0)
            return attributes[i + 1];
    }
    return nullptr;
}

// Receives each type's 13 fields as UTF-8.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void record(const std::string (&fields)[fieldCount]) = 0;
};

class CsvSink : public RecordSink {
public:
    explicit CsvSink(const char* lineBreak) : m_lineBreak(lineBreak) {}
    void record(const std::string (&fields)[fieldCount]) override {
        for (int i = 0; i < fieldCount; ++i) {
            if (i > 0)
                content += ',';
            csv::appendField(content, fields[i].data(), static_cast<int>(fields[i].size()));
        }
        content += m_lineBreak;
    }
    QByteArray content;

private:
    const char* m_lineBreak;
};

class ListSink : public RecordSink {
public:
    void record(const std::string (&fields)[fieldCount]) override {
        QStringList list;
        list.reserve(fieldCount);
        for (const std::string& field : fields)
            list.append(QString::fromUtf8(field.data(), static_cast<int>(field.size())));
        records.push_back(std::move(list));
    }
    std::vector<QStringList> records;
};

// Why a pass of the reader stopped early.
enum class Stop { None, Malformed, TooLarge, UndefinedEntity, UnknownEncoding };

// One pass of expat over the document, turning the root's `type` children
// into records. What the document makes the reader handle is charged
// against the expansion limit of the file's size: elements and attributes
// met, characters copied into fields.
class TypesReader {
public:
    TypesReader(RecordSink& sink, qint64 fileSize, const char* encoding)
        : m_sink(sink), m_limit(expansionLimit(fileSize)),
          m_parser(XML_ParserCreateNS(encoding, namespaceSeparator)) {
        if (!m_parser)
            throw std::bad_alloc();
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &TypesReader::startElement, &TypesReader::endElement);
        XML_SetSkippedEntityHandler(m_parser, &TypesReader::skippedEntity);
        XML_SetExternalEntityRefHandler(m_parser, &TypesReader::externalEntity);
        XML_SetUnknownEncodingHandler(m_parser, &TypesReader::unknownEncoding, this);
        // Entities that expand inside the DTD are out of the handlers' sight:
        // expat's own guard holds them to the same proportions.
        XML_SetBillionLaughsAttackProtectionMaximumAmplification(m_parser, float(expansionFactor));
        XML_SetBillionLaughsAttackProtectionActivationThreshold(
            m_parser, static_cast<unsigned long long>(expansionAllowance));
    }
    ~TypesReader() { XML_ParserFree(m_parser); }
    TypesReader(const TypesReader&) = delete;
    TypesReader& operator=(const TypesReader&) = delete;

    Stop parse(const QByteArray& bytes) {
        const XML_Status status = XML_Parse(m_parser, bytes.constData(), bytes.size(), XML_TRUE);
        if (m_stop != Stop::None)
            return m_stop;
        if (status == XML_STATUS_OK)
            return Stop::None;
        if (XML_GetErrorCode(m_parser) == XML_ERROR_AMPLIFICATION_LIMIT_BREACH)
            return Stop::TooLarge;
        return Stop::Malformed;
    }

    qint64 line() const { return qint64(XML_GetCurrentLineNumber(m_parser)); }
    qint64 column() const { return qint64(XML_GetCurrentColumnNumber(m_parser)); }
    QString errorText() const {
        return QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(m_parser)));
    }
    qint64 limit() const { return m_limit; }
    const QByteArray& encodingName() const { return m_encoding; }
    const QByteArray& entityName() const { return m_entity; }

private:
    static TypesReader& self(void* data) { return *static_cast<TypesReader*>(data); }

    void halt(Stop why) {
        if (m_stop == Stop::None)
            m_stop = why;
        XML_StopParser(m_parser, XML_FALSE);
    }

    // False (and the pass halted) once the limit is passed.
    bool charge(qint64 units) {
        m_used += units;
        if (m_used <= m_limit)
            return m_stop == Stop::None;
        halt(Stop::TooLarge);
        return false;
    }

    void append(Field field, const char* data, qint64 size) {
        if (charge(size))
            m_fields[field].append(data, static_cast<size_t>(size));
    }

    void appendPiece(Field field, const char* piece) {
        if (m_hasPiece[field])
            append(field, ",", 1);
        m_hasPiece[field] = true;
        append(field, piece, qint64(std::strlen(piece)));
    }

    // Character data is only handed over while a field's text is read:
    // text elsewhere costs no call. (Its size needs no charge: without
    // entities it is part of the file, and expat holds what entities expand
    // into to the same proportions.)
    void collect(int field) {
        if ((field >= 0) != (m_collecting >= 0))
            XML_SetCharacterDataHandler(m_parser, field >= 0 ? &TypesReader::characters : nullptr);
        m_collecting = field;
    }

    void beginType(const char** attributes) {
        for (int i = 0; i < fieldCount; ++i) {
            m_fields[i].clear();
            m_textSeen[i] = false;
            m_hasPiece[i] = false;
        }
        m_inType = true;
        m_typeDepth = 0;
        m_flagsSeen = false;
        collect(-1);
        if (const char* name = nameAttribute(attributes))
            append(Name, name, qint64(std::strlen(name)));
    }

    // A start tag below a `type` element.
    void childElement(const char* name, const char** attributes) {
        ++m_typeDepth;
        collect(-1);
        if (!m_flagsSeen && std::strcmp(name, "flags") == 0) {
            m_flagsSeen = true;
            for (int i = 0; attributes[i]; i += 2)
                appendPiece(Flag, attributes[i + 1]);
        }
        if (m_typeDepth != 1)
            return;
        const int text = textField(name);
        if (text >= 0 && !m_textSeen[text]) {
            m_textSeen[text] = true;
            collect(text);
        }
        const int list = listField(name);
        if (list >= 0) {
            if (const char* value = nameAttribute(attributes))
                appendPiece(Field(list), value);
        }
    }

    static void XMLCALL startElement(void* data, const XML_Char* name,
                                     const XML_Char** attributes) {
        TypesReader& reader = self(data);
        qint64 count = 1;
        for (int i = 0; attributes[i]; i += 2)
            ++count;
        if (!reader.charge(count))
            return;
        if (reader.m_inType) {
            reader.childElement(name, attributes);
        } else if (++reader.m_depth == 2 && std::strcmp(name, "type") == 0) {
            reader.beginType(attributes);
        }
    }

    static void XMLCALL endElement(void* data, const XML_Char*) {
        TypesReader& reader = self(data);
        if (reader.m_stop != Stop::None)
            return;
        if (!reader.m_inType) {
            --reader.m_depth;
            return;
        }
        reader.collect(-1);
        if (reader.m_typeDepth-- > 0)
            return;
        reader.m_inType = false;
        --reader.m_depth;
        reader.m_sink.record(reader.m_fields);
    }

    static void XMLCALL characters(void* data, const XML_Char* text, int size) {
        TypesReader& reader = self(data);
        if (reader.m_collecting >= 0)
            reader.append(Field(reader.m_collecting), text, size);
    }

    static void XMLCALL skippedEntity(void* data, const XML_Char* name, int isParameterEntity) {
        // A parameter entity of an external DTD that is not read: the
        // general entities it might declare are refused when they are used.
        if (isParameterEntity)
            return;
        TypesReader& reader = self(data);
        reader.m_entity = name;
        reader.halt(Stop::UndefinedEntity);
    }

    static int XMLCALL externalEntity(XML_Parser parser, const XML_Char* name, const XML_Char*,
                                      const XML_Char*, const XML_Char*) {
        // External entities are never read.
        TypesReader& reader = self(XML_GetUserData(parser));
        reader.m_entity = name ? name : "";
        reader.m_stop = Stop::UndefinedEntity;
        return XML_STATUS_ERROR;
    }

    static int XMLCALL unknownEncoding(void* data, const XML_Char* name, XML_Encoding*) {
        TypesReader& reader = self(data);
        reader.m_encoding = name;
        reader.m_stop = Stop::UnknownEncoding;
        return XML_STATUS_ERROR;
    }

    RecordSink& m_sink;
    const qint64 m_limit;
    XML_Parser m_parser;
    qint64 m_used = 0;
    Stop m_stop = Stop::None;
    QByteArray m_encoding;
    QByteArray m_entity;
    int m_depth = 0; // of the element last started outside a `type`; the root is 1
    bool m_inType = false;
    int m_typeDepth = 0;   // below the current `type`; its children are 1
    int m_collecting = -1; // the text field whose element's leading text is being read
    bool m_flagsSeen = false;
    bool m_textSeen[fieldCount] = {};
    bool m_hasPiece[fieldCount] = {};
    std::string m_fields[fieldCount];
};

// The document in UTF-8 when its declared encoding is one that expat does
// not know but Qt does and its bytes decode without fault; empty otherwise.
QByteArray decodedAsUtf8(const QByteArray& bytes, const QByteArray& encoding) {
    QTextCodec* codec = QTextCodec::codecForName(encoding);
    if (!codec)
        return QByteArray();
    QTextDecoder decoder(codec);
    const QString text = decoder.toUnicode(bytes);
    if (decoder.hasFailure())
        return QByteArray();
    return text.toUtf8();
}

[[noreturn]] void throwFault(const TypesReader& reader, Stop stop, const QByteArray& bytes,
                             const QString& fileName) {
    if (stop == Stop::TooLarge) {
        throw XmlError(faultMessage(
            fileName, reader.line(), reader.column(),
            QStringLiteral("entity references and attribute defaults may expand to more than "
                           "%1 characters (the expansion limit for a file of %2 bytes)")
                .arg(reader.limit())
                .arg(bytes.size())));
    }
    // The stream reader's words where it finds the fault too, as the
    // editor has always described them.
    const QString described = streamReaderFault(bytes, fileName);
    if (!described.isNull())
        throw XmlError(described);
    QString reason = reader.errorText();
    if (stop == Stop::UndefinedEntity)
        reason =
            QStringLiteral("undefined entity &%1;").arg(QString::fromUtf8(reader.entityName()));
    else if (stop == Stop::UnknownEncoding)
        reason = QStringLiteral("Encoding %1 is unsupported")
                     .arg(QString::fromUtf8(reader.encodingName()));
    throw XmlError(faultMessage(fileName, reader.line(), reader.column(), reason));
}

void readRecords(const QByteArray& bytes, const QString& fileName, RecordSink& sink) {
    TypesReader reader(sink, bytes.size(), nullptr);
    const Stop stop = reader.parse(bytes);
    if (stop == Stop::None)
        return;
    if (stop == Stop::UnknownEncoding) {
        const QByteArray utf8 = decodedAsUtf8(bytes, reader.encodingName());
        if (!utf8.isEmpty()) {
            TypesReader decoded(sink, bytes.size(), "UTF-8");
            const Stop decodedStop = decoded.parse(utf8);
            if (decodedStop == Stop::None)
                return;
            throwFault(decoded, decodedStop, bytes, fileName);
        }
    }
    throwFault(reader, stop, bytes, fileName);
}

} // namespace

std::vector<QStringList> parseTypes(const QByteArray& bytes, const QString& fileName) {
    ListSink sink;
    readRecords(bytes, fileName, sink);
    return std::move(sink.records);
}

QByteArray typesToCsv(const QByteArray& bytes, const QString& fileName, const char* lineBreak) {
    CsvSink sink(lineBreak);
    readRecords(bytes, fileName, sink);
    return std::move(sink.content);
}

std::vector<QStringList> readTypes(const QString& path) {
    return parseTypes(nativeFile::readRegular(path), path);
}

QByteArray convertFile(const QString& path, const char* lineBreak) {
    return typesToCsv(nativeFile::readRegular(path), path, lineBreak);
}

} // namespace typesXml
