// The full reader of types files: expat streams the document, resolves the
// internal DTD and decodes the encodings it knows itself; other declared
// encodings are decoded by Qt's codecs first. Where a document does not
// convert, Qt's stream reader describes the fault when it finds it too.
#include "formats/types/typesExpat.h"

#include "base/mossfenError.h"
#include "formats/types/typesXmlFault.h"
#include "io/nativeFile.h"

#include <QTextCodec>
#include <QTextDecoder>
#include <cstring>

// The system library is built with DTD support; its declarations of the
// expansion guard are only visible with this defined.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

namespace typesExpat {

namespace {

// Why a pass of the reader stopped early.
enum class Stop { None, Malformed, TooLarge, NoRoom, UndefinedEntity, UnknownEncoding };

// One pass of expat over the document, its elements and text handed to a
// record builder.
class TypesReader {
public:
    TypesReader(typesRecords::RecordBuilder& builder, const char* encoding)
        : m_builder(builder), m_parser(XML_ParserCreateNS(encoding, '\x01')) {
        if (!m_parser)
            throw std::bad_alloc();
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &TypesReader::startElement, &TypesReader::endElement);
        XML_SetSkippedEntityHandler(m_parser, &TypesReader::skippedEntity);
        XML_SetExternalEntityRefHandler(m_parser, &TypesReader::externalEntity);
        XML_SetUnknownEncodingHandler(m_parser, &TypesReader::unknownEncoding, this);
        // Entities that expand inside the DTD, or in text the builder does
        // not ask for, are out of its sight: expat's own guard holds them to
        // the same proportions.
        XML_SetBillionLaughsAttackProtectionMaximumAmplification(m_parser,
                                                                 float(typesXml::expansionFactor));
        XML_SetBillionLaughsAttackProtectionActivationThreshold(
            m_parser, static_cast<unsigned long long>(typesXml::expansionAllowance));
    }
    ~TypesReader() { XML_ParserFree(m_parser); }
    TypesReader(const TypesReader&) = delete;
    TypesReader& operator=(const TypesReader&) = delete;

    Stop parse(const QByteArray& bytes) {
        const XML_Status status =
            XML_Parse(m_parser, bytes.constData(), qtSize(bytes.size(), "A document"), XML_TRUE);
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
    const QByteArray& encodingName() const { return m_encoding; }
    const QByteArray& entityName() const { return m_entity; }

private:
    static TypesReader& self(void* data) { return *static_cast<TypesReader*>(data); }

    void halt(Stop why) {
        if (m_stop == Stop::None)
            m_stop = why;
        XML_StopParser(m_parser, XML_FALSE);
    }

    void haltExceeded() { halt(m_builder.overflowed() ? Stop::NoRoom : Stop::TooLarge); }

    // After each tag: the limit, and text handed over only while the
    // builder wants it, so that text elsewhere costs no call.
    void afterTag() {
        if (m_builder.exceeded()) {
            haltExceeded();
            return;
        }
        if (m_builder.wantsText() != m_textHandler) {
            m_textHandler = m_builder.wantsText();
            XML_SetCharacterDataHandler(m_parser,
                                        m_textHandler ? &TypesReader::characters : nullptr);
        }
    }

    static void XMLCALL startElement(void* data, const XML_Char* name,
                                     const XML_Char** attributes) {
        TypesReader& reader = self(data);
        if (reader.m_stop != Stop::None)
            return;
        reader.m_builder.startElement(name, attributes);
        reader.afterTag();
    }

    static void XMLCALL endElement(void* data, const XML_Char*) {
        TypesReader& reader = self(data);
        if (reader.m_stop != Stop::None)
            return;
        reader.m_builder.endElement();
        reader.afterTag();
    }

    static void XMLCALL characters(void* data, const XML_Char* text, int size) {
        TypesReader& reader = self(data);
        if (reader.m_stop != Stop::None)
            return;
        reader.m_builder.characters(text, size);
        if (reader.m_builder.exceeded())
            reader.haltExceeded();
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

    typesRecords::RecordBuilder& m_builder;
    XML_Parser m_parser;
    Stop m_stop = Stop::None;
    bool m_textHandler = false;
    QByteArray m_encoding;
    QByteArray m_entity;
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
        throw XmlError(typesXmlFault::faultMessage(
            fileName, reader.line(), reader.column(),
            QStringLiteral("entity references and attribute defaults may expand to more than "
                           "%1 characters (the expansion limit for a file of %2 bytes)")
                .arg(typesXml::expansionLimit(bytes.size()))
                .arg(bytes.size())));
    }
    if (stop == Stop::NoRoom) {
        throw XmlError(typesXmlFault::faultMessage(
            fileName, reader.line(), reader.column(),
            QStringLiteral("a field, or the types together, hold more text than one piece of "
                           "text in the editor can keep")));
    }
    // The stream reader's words where it finds the fault too, as the
    // editor has always described them.
    const QString described = typesXmlFault::streamReaderFault(bytes, fileName);
    if (!described.isNull())
        throw XmlError(described);
    QString reason = reader.errorText();
    if (stop == Stop::UndefinedEntity)
        reason = typesXmlFault::undefinedEntity(QString::fromUtf8(reader.entityName()));
    else if (stop == Stop::UnknownEncoding)
        reason = QStringLiteral("Encoding %1 is unsupported")
                     .arg(QString::fromUtf8(reader.encodingName()));
    throw XmlError(typesXmlFault::faultMessage(fileName, reader.line(), reader.column(), reason));
}

} // namespace

void readWithExpat(const QByteArray& bytes, const QString& fileName,
                   typesRecords::RecordSink& sink) {
    typesRecords::RecordBuilder builder(sink, typesXml::expansionLimit(bytes.size()));
    TypesReader reader(builder, nullptr);
    const Stop stop = reader.parse(bytes);
    if (stop == Stop::None)
        return;
    if (stop == Stop::UnknownEncoding) {
        const QByteArray utf8 = decodedAsUtf8(bytes, reader.encodingName());
        if (!utf8.isEmpty()) {
            typesRecords::RecordBuilder decodedBuilder(sink,
                                                       typesXml::expansionLimit(bytes.size()));
            TypesReader decoded(decodedBuilder, "UTF-8");
            const Stop decodedStop = decoded.parse(utf8);
            if (decodedStop == Stop::None)
                return;
            throwFault(decoded, decodedStop, bytes, fileName);
        }
    }
    throwFault(reader, stop, bytes, fileName);
}

} // namespace typesExpat
