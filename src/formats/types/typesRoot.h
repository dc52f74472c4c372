#pragma once

#include <QByteArray>

namespace typesRoot {

// What the first bytes of an XML document tell of its root element.
enum class RootLook {
    TypesList, // the root is a `types` element whose first child element is a `type`
    Other,     // anything else, or no answer within the bounds below
    NeedMore,  // the bytes end before the answer and more may come
};

// How far a look at the root reads: the root element must start within the
// first prologLookLimit bytes (after the declaration, comments, processing
// instructions and the document type), and its first child element within
// childLookLimit bytes of the root's start. No look needs more than
// rootLookBytes bytes.
constexpr int prologLookLimit = 64 * 1024;
constexpr int childLookLimit = 4 * 1024;
constexpr int rootLookBytes = prologLookLimit + childLookLimit + 8;

// Looks at `head`, the first bytes of a document, as bytes: nothing is
// decoded, and malformed markup simply gives Other. With `whole`, no more
// bytes come (the document ends, or rootLookBytes are there), and the answer
// is never NeedMore. An answer other than NeedMore stays the same for any
// longer head of the same document.
RootLook lookAtRoot(const QByteArray& head, bool whole);

} // namespace typesRoot
