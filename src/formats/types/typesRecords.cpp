#include "formats/types/typesRecords.h"

#include "base/mossfenError.h"
#include "base/utf8.h"
#include "formats/csvFormat.h"

#include <cstring>

namespace typesRecords {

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

// The field a direct child of a `type` element gives: its text (the first
// such child counts) or, for category, usage, tag and value, its `name`
// attribute as one of the pieces joined with commas. -1 for other names.
int childField(const char* name) {
    static const struct {
        const char* name;
        Field field;
    } fields[] = {{"nominal", Nominal}, {"min", Min},           {"lifetime", Lifetime},
                  {"restock", Restock}, {"quantmin", Quantmin}, {"quantmax", Quantmax},
                  {"cost", Cost},       {"category", Category}, {"usage", Usage},
                  {"tag", Tag},         {"value", Value}};
    for (const auto& entry : fields) {
        // The first letters tell most names apart before a full comparison.
        if (name[0] == entry.name[0] && std::strcmp(name, entry.name) == 0)
            return entry.field;
    }
    return -1;
}

bool isListField(int field) {
    return field >= Category && field <= Value;
}

// The value of the plain attribute "name", or null.
const char* nameAttribute(const char* const* attributes) {
    for (int i = 0; attributes[i]; i += 2) {
        if (std::strcmp(attributes[i], "name") == 0)
            return attributes[i + 1];
    }
    return nullptr;
}

} // namespace

bool CsvSink::record(const std::string (&fields)[typesXml::fieldCount]) {
    // The commas and the line break, then each field as it is written.
    qint64 size = content.size() + (typesXml::fieldCount - 1) + qint64(std::strlen(m_lineBreak));
    for (const std::string& field : fields)
        size += csvFormat::quotedSize(field.data(), qint64(field.size()));
    if (size > largestQtSize)
        return false;
    for (int i = 0; i < typesXml::fieldCount; ++i) {
        if (i > 0)
            content += ',';
        csvFormat::appendField(content, fields[i].data(), qint64(fields[i].size()));
    }
    content += m_lineBreak;
    return true;
}

qint64 CsvSink::largestField() const {
    return largestQtSize;
}

bool ListSink::record(const std::string (&fields)[typesXml::fieldCount]) {
    QStringList list;
    list.reserve(typesXml::fieldCount);
    // A byte-order mark in a value is a character like any other, and the
    // cache keeps it.
    for (const std::string& field : fields)
        list.append(utf8::decodeKeepingMarks(field.data(), qint64(field.size())));
    records.push_back(std::move(list));
    return true;
}

qint64 ListSink::largestField() const {
    // UTF-8 never takes fewer bytes than UTF-16 takes 16-bit units, and a
    // QString holds half as many units as a QByteArray holds bytes.
    return largestQtSize / 2;
}

bool RecordBuilder::charge(qint64 units) {
    m_used += units;
    if (m_used > m_limit)
        m_exceeded = true;
    return !m_exceeded;
}

void RecordBuilder::overflow() {
    m_exceeded = true;
    m_overflowed = true;
}

void RecordBuilder::append(int field, const char* data, qint64 size) {
    if (!charge(size))
        return;
    std::string& text = m_fields[field];
    // Stopped before it grows beyond what the sink holds, however far the
    // document would take it.
    if (qint64(text.size()) + size > m_largestField) {
        overflow();
        return;
    }
    text.append(data, static_cast<size_t>(size));
}

void RecordBuilder::appendPiece(int field, const char* piece) {
    if (m_hasPiece[field])
        append(field, ",", 1);
    m_hasPiece[field] = true;
    append(field, piece, qint64(std::strlen(piece)));
}

void RecordBuilder::beginType(const char* const* attributes) {
    for (int i = 0; i < typesXml::fieldCount; ++i) {
        m_fields[i].clear();
        m_textSeen[i] = false;
        m_hasPiece[i] = false;
    }
    m_inType = true;
    m_typeDepth = 0;
    m_flagsSeen = false;
    m_collecting = -1;
    if (const char* name = nameAttribute(attributes))
        append(Name, name, qint64(std::strlen(name)));
}

void RecordBuilder::childElement(const char* name, const char* const* attributes) {
    ++m_typeDepth;
    m_collecting = -1;
    if (!m_flagsSeen && name[0] == 'f' && std::strcmp(name, "flags") == 0) {
        m_flagsSeen = true;
        for (int i = 0; attributes[i]; i += 2)
            appendPiece(Flag, attributes[i + 1]);
    }
    if (m_typeDepth != 1)
        return;
    const int field = childField(name);
    if (field < 0)
        return;
    if (isListField(field)) {
        if (const char* value = nameAttribute(attributes))
            appendPiece(field, value);
    } else if (!m_textSeen[field]) {
        m_textSeen[field] = true;
        m_collecting = field;
    }
}

void RecordBuilder::startElement(const char* name, const char* const* attributes) {
    qint64 count = 1;
    for (int i = 0; attributes[i]; i += 2)
        ++count;
    if (!charge(count))
        return;
    if (m_inType)
        childElement(name, attributes);
    else if (++m_depth == 2 && std::strcmp(name, "type") == 0)
        beginType(attributes);
}

void RecordBuilder::endElement() {
    if (m_exceeded)
        return;
    if (!m_inType) {
        --m_depth;
        return;
    }
    m_collecting = -1;
    if (m_typeDepth-- > 0)
        return;
    m_inType = false;
    --m_depth;
    if (!m_sink.record(m_fields))
        overflow();
}

void RecordBuilder::characters(const char* text, qint64 size) {
    if (m_collecting >= 0)
        append(m_collecting, text, size);
}

} // namespace typesRecords
