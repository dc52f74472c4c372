#pragma once

#include "formats/types/typesXml.h"

#include <QByteArray>
#include <QStringList>
#include <string>
#include <vector>

// Turning the elements of a types file, as a reader reports them, into the
// 13 fields of each `type` child of the root. Shared by the readers
// (typesPlain, typesExpat).
namespace typesRecords {

// Receives each type's fields as UTF-8.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    // Takes one type's fields; false, having taken nothing, when they would
    // not fit into what the sink holds.
    virtual bool record(const std::string (&fields)[typesXml::fieldCount]) = 0;
    // Forgets every record received.
    virtual void clear() = 0;
    // The most bytes one field may have for the sink to hold it.
    virtual qint64 largestField() const = 0;
};

// The cache content: at most largestQtSize bytes, the most one QByteArray
// holds.
class CsvSink : public RecordSink {
public:
    explicit CsvSink(const char* lineBreak) : m_lineBreak(lineBreak) {}
    bool record(const std::string (&fields)[typesXml::fieldCount]) override;
    void clear() override { content.clear(); }
    qint64 largestField() const override;
    QByteArray content;

private:
    const char* m_lineBreak;
};

// The records as text: each field at most as many bytes as a QString holds
// characters.
class ListSink : public RecordSink {
public:
    bool record(const std::string (&fields)[typesXml::fieldCount]) override;
    void clear() override { records.clear(); }
    qint64 largestField() const override;
    std::vector<QStringList> records;
};

// Builds the records from start tags, end tags and text. What the document
// makes it handle is charged against a limit: each element, each attribute
// met, each character copied into a field. Past the limit it ignores the
// rest and exceeded() turns true. So it does when a field, or the records,
// grow beyond what the sink holds: then overflowed() is true as well.
class RecordBuilder {
public:
    RecordBuilder(RecordSink& sink, qint64 limit)
        : m_sink(sink), m_limit(limit), m_largestField(sink.largestField()) {}

    // `name` and the attribute names are plain names, or a namespace, the
    // separator '\x01' and the local name; `attributes` holds name, value,
    // name, value, ..., null.
    void startElement(const char* name, const char* const* attributes);
    void endElement();
    // Text directly inside the current element; only needed while
    // wantsText() (the leading text of a field's element).
    void characters(const char* text, qint64 size);
    bool wantsText() const { return m_collecting >= 0; }

    bool exceeded() const { return m_exceeded; }
    bool overflowed() const { return m_overflowed; }
    qint64 limit() const { return m_limit; }

private:
    bool charge(qint64 units);
    void overflow();
    void append(int field, const char* data, qint64 size);
    void appendPiece(int field, const char* piece);
    void beginType(const char* const* attributes);
    void childElement(const char* name, const char* const* attributes);

    RecordSink& m_sink;
    const qint64 m_limit;
    const qint64 m_largestField;
    qint64 m_used = 0;
    bool m_exceeded = false;
    bool m_overflowed = false;
    qint64 m_depth = 0; // of the element last started outside a `type`; the root is 1
    bool m_inType = false;
    qint64 m_typeDepth = 0; // below the current `type`; its children are 1
    int m_collecting = -1;  // the text field whose element's leading text is being read
    bool m_flagsSeen = false;
    bool m_textSeen[typesXml::fieldCount] = {};
    bool m_hasPiece[typesXml::fieldCount] = {};
    std::string m_fields[typesXml::fieldCount];
};

} // namespace typesRecords
