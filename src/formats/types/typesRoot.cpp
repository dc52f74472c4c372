// A look at the root element of an XML file's first bytes: is it an item
// type list that only lacks the marker?
#include "formats/types/typesRoot.h"

#include "base/mossfenError.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace typesRoot {

namespace {

constexpr int notFound = -1;

// Whether the bytes at a place begin with a given text.
enum class Match { Yes, No, Short };

// What starts with a '<'.
enum class Markup { Element, EndTag, Comment, Instruction, DocumentType, CharacterData, Other };

bool isSpace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

// Reads the start of a document, never looking past the bounds it is given;
// each step tells where the next one starts or that the look is over.
class RootLookReader {
public:
    RootLookReader(const QByteArray& head, bool whole)
        : m_data(head.constData()), m_size(qtSize(head.size(), "The head of a document")),
          m_whole(whole) {}

    RootLook look() {
        int at = 0;
        // A byte-order mark may open the document.
        const Match mark = matchAt(0, "\xEF\xBB\xBF");
        if (mark == Match::Short)
            return ended();
        if (mark == Match::Yes)
            at = 3;
        // The prolog: the declaration, comments, processing instructions
        // and the document type, with space between them.
        for (;;) {
            while (at < m_size && isSpace(m_data[at]))
                ++at;
            if (at >= prologLookLimit)
                return RootLook::Other;
            if (at >= m_size)
                return cut(prologLookLimit);
            if (m_data[at] != '<')
                return RootLook::Other;
            bool short_ = false;
            const Markup markup = markupAt(at, short_);
            if (short_)
                return ended();
            if (markup == Markup::Element)
                return lookAtRootElement(at);
            if (markup == Markup::Comment)
                at = past(at + 4, "-->", prologLookLimit);
            else if (markup == Markup::Instruction)
                at = past(at + 2, "?>", prologLookLimit);
            else if (markup == Markup::DocumentType)
                at = pastDocumentType(at + 9, prologLookLimit);
            else
                return RootLook::Other;
            if (at == notFound)
                return cut(prologLookLimit);
        }
    }

private:
    // The root element starts at `start`: a `types` whose first child
    // element, within the bound, is a `type`.
    RootLook lookAtRootElement(int start) {
        const int limit = start + childLookLimit;
        const Match name = nameAt(start + 1, "types");
        if (name != Match::Yes)
            return name == Match::No ? RootLook::Other : ended();
        // The rest of the start tag; attribute values may hold '>'.
        int at = start + 6;
        char quote = 0;
        const int end = std::min(m_size, limit);
        while (at < end && (quote || m_data[at] != '>')) {
            if (quote ? m_data[at] == quote : (m_data[at] == '"' || m_data[at] == '\''))
                quote = quote ? 0 : m_data[at];
            ++at;
        }
        if (at >= end)
            return cut(limit);
        if (m_data[at - 1] == '/')
            return RootLook::Other; // an empty root
        ++at;
        // The content up to the first child element: text, comments,
        // processing instructions and character data are passed over.
        for (;;) {
            at = find(at, "<", limit);
            if (at == notFound)
                return cut(limit);
            bool short_ = false;
            const Markup markup = markupAt(at, short_);
            if (short_)
                return ended();
            if (markup == Markup::Element) {
                const Match child = nameAt(at + 1, "type");
                if (child == Match::Short)
                    return ended();
                return child == Match::Yes ? RootLook::TypesList : RootLook::Other;
            }
            if (markup == Markup::Comment)
                at = past(at + 4, "-->", limit);
            else if (markup == Markup::Instruction)
                at = past(at + 2, "?>", limit);
            else if (markup == Markup::CharacterData)
                at = past(at + 9, "]]>", limit);
            else
                return RootLook::Other; // the root ends, or the document is not well-formed
            if (at == notFound)
                return cut(limit);
        }
    }

    // A search ends without an answer before a bound of `limit`: it is not
    // a types list when the bytes reach that bound or no more bytes come.
    RootLook cut(int limit) const {
        return m_whole || m_size >= limit ? RootLook::Other : RootLook::NeedMore;
    }

    // The bytes end inside a name or an opening that decides the answer (it
    // lies within the bounds, so rootLookBytes always hold it).
    RootLook ended() const { return m_whole ? RootLook::Other : RootLook::NeedMore; }

    Match matchAt(int at, const char* text) const {
        for (int i = 0; text[i]; ++i) {
            if (at + i >= m_size)
                return Match::Short;
            if (m_data[at + i] != text[i])
                return Match::No;
        }
        return Match::Yes;
    }

    // Whether the name starting at `at` is `name`, ended by space, '/' or '>'.
    Match nameAt(int at, const char* name) const {
        const Match start = matchAt(at, name);
        if (start != Match::Yes)
            return start;
        const int after = at + static_cast<int>(std::strlen(name));
        if (after >= m_size)
            return Match::Short;
        const char byte = m_data[after];
        return isSpace(byte) || byte == '/' || byte == '>' ? Match::Yes : Match::No;
    }

    // What the '<' at `at` opens; `short_` when the bytes end before it
    // can be told.
    Markup markupAt(int at, bool& short_) const {
        static const std::pair<const char*, Markup> openings[] = {
            {"<?", Markup::Instruction},
            {"</", Markup::EndTag},
            {"<!--", Markup::Comment},
            {"<!DOCTYPE", Markup::DocumentType},
            {"<![CDATA[", Markup::CharacterData},
            {"<!", Markup::Other}};
        for (const auto& [opening, markup] : openings) {
            const Match match = matchAt(at, opening);
            if (match == Match::Yes)
                return markup;
            if (match == Match::Short) {
                short_ = true;
                return Markup::Other;
            }
        }
        return Markup::Element;
    }

    // Where `text` starts at or after `at` and before `limit`, or notFound.
    int find(int at, const char* text, int limit) const {
        const int length = static_cast<int>(std::strlen(text));
        const int end = std::min(m_size, limit);
        for (int i = at; i + length <= end; ++i) {
            if (std::memcmp(m_data + i, text, static_cast<size_t>(length)) == 0)
                return i;
        }
        return notFound;
    }

    // The place right after the next `text` from `at` on, or notFound.
    int past(int at, const char* text, int limit) const {
        const int found = find(at, text, limit);
        return found == notFound ? notFound : found + static_cast<int>(std::strlen(text));
    }

    // The place after the '>' that ends a document type declaration whose
    // keyword ends at `at`: quoted literals and the internal subset in
    // brackets may hold '>', and so may its comments and instructions.
    int pastDocumentType(int at, int limit) const {
        const int end = std::min(m_size, limit);
        char quote = 0;
        int depth = 0;
        while (at < end) {
            const char byte = m_data[at];
            if (quote) {
                quote = byte == quote ? 0 : quote;
            } else if (byte == '"' || byte == '\'') {
                quote = byte;
            } else if (byte == '[') {
                ++depth;
            } else if (byte == ']') {
                depth = depth > 0 ? depth - 1 : 0;
            } else if (byte == '>' && depth == 0) {
                return at + 1;
            } else if (byte == '<' && depth > 0) {
                const Match comment = matchAt(at, "<!--");
                const Match instruction = matchAt(at, "<?");
                if (comment == Match::Short)
                    return notFound;
                if (comment == Match::Yes || instruction == Match::Yes) {
                    at = comment == Match::Yes ? past(at + 4, "-->", limit)
                                               : past(at + 2, "?>", limit);
                    if (at == notFound)
                        return notFound;
                    continue;
                }
            }
            ++at;
        }
        return notFound;
    }

    const char* m_data;
    int m_size;
    bool m_whole;
};

} // namespace

RootLook lookAtRoot(const QByteArray& head, bool whole) {
    return RootLookReader(head, whole).look();
}

} // namespace typesRoot
