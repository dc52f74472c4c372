/*
 * Writes record values, lists of texts and whole stores as one-line literals. Values go through
 * append(), where valueVisitor::walk drives a LiteralWriter; texts go through appendQuoted(),
 * which copies harmless ones whole and escapes the others byte by byte. The append functions add
 * to the end of the caller's string, so formatStore() can build its whole dump in one buffer.
 * Conversion to QString comes last, once the UTF-8 text is complete.
 */
#include "formats/literalNotation.h"
#include "formats/numberFormat.h"
#include "records/valueVisitor.h"

#include <algorithm>
#include <cmath>

namespace {

const char kHex[] = "0123456789abcdef";

// A byte that a quoted text cannot simply copy: a quote, a backslash, a
// control character, or the lead byte of a character that may need an
// escape (U+0080-U+009F, U+2028, U+2029).
bool needsCare(unsigned char c) {
    // A match only sends the text to the slower loop in appendQuoted(), so matching too much is
    // harmless: 0xC2 also leads U+00A0 to U+00BF, which that loop copies unchanged. Matching too
    // little is not, because the text would then be copied without escapes. A new escape in that
    // loop needs its byte here as well.
    return c < 0x20 || c == '\'' || c == '"' || c == '\\' || c == 0x7F || c == 0xC2 || c == 0xE2;
}

void appendHexEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

class LiteralWriter : public ValueVisitor {
public:
    explicit LiteralWriter(std::string& out) : m_out(out) {}

    void scalar(const RecordObject& value) override {
        switch (value.type()) {
        case RecordObject::value_t::string:
            literalNotation::appendQuoted(m_out, value.get_ref<const std::string&>());
            break;
        case RecordObject::value_t::number_integer:
        case RecordObject::value_t::number_unsigned:
            m_out += numberFormat::integer(value);
            break;
        case RecordObject::value_t::number_float:
            m_out += numberFormat::fractional(value.get<double>(), "nan", "inf");
            break;
        case RecordObject::value_t::boolean:
            m_out += value.get<bool>() ? "True" : "False";
            break;
        // Null and any kind not listed above become None; unlike the JSON writer, this one does
        // not throw.
        default:
            m_out += "None";
        }
    }

    void open(const RecordObject& container, int) override {
        m_out += container.is_object() ? '{' : '[';
    }

    void element(const std::string* key, std::size_t index, int) override {
        if (index > 0)
            m_out += ", ";
        if (key != nullptr) {
            literalNotation::appendQuoted(m_out, *key);
            m_out += ": ";
        }
    }

    void close(const RecordObject& container, int) override {
        m_out += container.is_object() ? '}' : ']';
    }

private:
    // Refers to the caller's string, which must outlive the writer; text already in it is kept.
    std::string& m_out;
};

} // namespace

namespace literalNotation {

std::string quoteText(const std::string& text) {
    std::string out;
    appendQuoted(out, text);
    return out;
}

void appendQuoted(std::string& out, const std::string& text) {
    // Most texts need no escape and go in single quotes as they are.
    if (std::none_of(text.begin(), text.end(),
                     [](char c) { return needsCare(static_cast<unsigned char>(c)); })) {
        out.reserve(out.size() + text.size() + 2);
        out += '\'';
        out += text;
        out += '\'';
        return;
    }
    const bool hasSingle = text.find('\'') != std::string::npos;
    const bool hasDouble = text.find('"') != std::string::npos;
    // A text with both kinds of quote stays in single quotes and only the single ones are escaped:
    // a'b"c becomes 'a\'b"c'.
    const char quote = hasSingle && !hasDouble ? '"' : '\'';
    out.reserve(out.size() + text.size() + 2);
    out += quote;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Gives 0 past the end, so a sequence cut short fails the range tests below and its bytes
        // are copied as they are.
        const auto next = [&](std::size_t offset) {
            return i + offset < text.size() ? static_cast<unsigned char>(text[i + offset]) : 0;
        };
        if (c == quote || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            appendHexEscape(out, c);
        } else if (c == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
            // In this range the second UTF-8 byte equals the code point, so C2 85 becomes \x85.
            appendHexEscape(out, static_cast<unsigned char>(next(1))); // U+0080..U+009F
            // Skips the continuation byte just written; the loop's own increment covers only the
            // lead byte.
            i += 1;
        } else if (c == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
            // The two characters are E2 80 A8 and E2 80 A9 in UTF-8, so the third byte alone tells
            // them apart.
            out += next(2) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += quote;
}

void append(std::string& out, const RecordObject& value) {
    LiteralWriter writer(out);
    valueVisitor::walk(value, writer);
}

void appendEntry(std::string& out, const QString& key, const RecordObject& value) {
    // The test against 0x80 must come first, because the cast keeps only the low eight bits:
    // U+0141 would pass for the letter A.
    const bool plain = std::none_of(key.begin(), key.end(), [](QChar c) {
        return c.unicode() >= 0x80 || needsCare(static_cast<unsigned char>(c.unicode()));
    });
    if (plain) {
        out += '\'';
        // Each character of a plain key is ASCII, so one UTF-16 unit becomes one byte and no
        // converted copy of the key is needed. The result equals what appendQuoted() would give.
        for (const QChar c : key)
            out += static_cast<char>(c.unicode());
        out += '\'';
    } else {
        appendQuoted(out, key.toStdString());
    }
    out += ": ";
    append(out, value);
}

QString format(const RecordObject& value) {
    std::string out;
    append(out, value);
    return QString::fromStdString(out);
}

QString formatList(const QStringList& texts) {
    std::string out = "[";
    for (int i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += quoteText(texts.at(i).toStdString());
    }
    out += ']';
    return QString::fromStdString(out);
}

QString formatStore(const RecordStore& store) {
    std::string out = "{";
    // The loop has no index, so this flag keeps the comma away from the first entry; an empty
    // store gives {}.
    bool first = true;
    for (const auto& entry : store) {
        if (!first)
            out += ", ";
        first = false;
        appendEntry(out, entry.first, entry.second);
    }
    out += '}';
    return QString::fromStdString(out);
}

} // namespace literalNotation
