/*
 * Turns a RecordObject tree into indented JSON text. write() hands a LayoutWriter to
 * valueVisitor::walk, whose callbacks append their pieces to one string, m_out. Nothing is
 * reordered later, so the callbacks must come in document order, with element() ahead of the value
 * it introduces. An error thrown in a callback abandons the text.
 */
#include "formats/jsonWriter.h"

#include "base/mossfenError.h"
#include "formats/numberFormat.h"
#include "records/valueVisitor.h"

#include <cmath>
#include <string>

namespace {

void appendQuoted(std::string& out, const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

class LayoutWriter : public ValueVisitor {
public:
    explicit LayoutWriter(const char* lineBreak) : m_lineBreak(lineBreak) {}

    void scalar(const RecordObject& value) override {
        switch (value.type()) {
        case RecordObject::value_t::string:
            appendQuoted(m_out, value.get_ref<const std::string&>());
            break;
        case RecordObject::value_t::number_integer:
        case RecordObject::value_t::number_unsigned:
            m_out += numberFormat::integer(value);
            break;
        case RecordObject::value_t::number_float:
            m_out += numberFormat::jsonFractional(value.get<double>());
            break;
        case RecordObject::value_t::boolean:
            m_out += value.get<bool>() ? "true" : "false";
            break;
        case RecordObject::value_t::null:
            m_out += "null";
            break;
        // A kind with no JSON spelling stops the write instead of leaving a gap after its key or
        // comma.
        default:
            throw DataError(QStringLiteral("A value of kind '%1' cannot be written as JSON")
                                .arg(QString::fromUtf8(value.type_name())));
        }
    }

    void open(const RecordObject& container, int depth) override {
        // Depth starts at 0 for the outermost container, so this comparison lets exactly maxDepth
        // levels through.
        if (depth >= jsonLimits::maxDepth) {
            throw DataError(
                QStringLiteral("Nesting deeper than %1 levels cannot be written as JSON")
                    .arg(jsonLimits::maxDepth));
        }
        m_out += container.is_object() ? '{' : '[';
    }

    void element(const std::string* key, std::size_t index, int depth) override {
        if (index > 0)
            m_out += ',';
        // Entries sit one level deeper than their brackets: at depth 1 they get 8 spaces and the
        // closing bracket gets 4.
        newLine(depth + 1);
        if (key != nullptr) {
            appendQuoted(m_out, *key);
            m_out += ": ";
        }
    }

    void close(const RecordObject& container, int depth) override {
        // An empty container had no element() call to break the line, so its brackets stay
        // together.
        if (!container.empty())
            newLine(depth);
        m_out += container.is_object() ? '}' : ']';
    }

    const std::string& text() const { return m_out; }

private:
    void newLine(int depth) {
        m_out += m_lineBreak;
        m_out.append(static_cast<std::size_t>(depth) * 4, ' ');
    }

    // Only the pointer is kept, so the string must outlive the writer.
    const char* m_lineBreak;
    std::string m_out;
};

} // namespace

namespace jsonWriter {

QByteArray write(const RecordObject& value, const char* lineBreak) {
    LayoutWriter writer(lineBreak);
    valueVisitor::walk(value, writer);
    const std::string& text = writer.text();
    // The bytes are copied, so the result stays valid after the writer is destroyed.
    return QByteArray(text.data(), qtSize(qint64(text.size()), "A JSON text"));
}

} // namespace jsonWriter
