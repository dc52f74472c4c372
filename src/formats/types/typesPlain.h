#pragma once

#include "formats/types/typesRecords.h"

#include <QByteArray>

namespace typesPlain {

// Reads a document that keeps to plain XML: UTF-8, no document type
// declaration, no namespaces, no references, no CDATA sections, no
// processing instructions other than the XML declaration, no white space
// other than spaces inside attribute values. Returns false, having told the
// builder part of it or nothing, as soon as it meets anything else or
// anything that is not well-formed: the full reader then reads the whole
// document again and decides.
bool readPlainDocument(const QByteArray& bytes, typesRecords::RecordBuilder& builder);

} // namespace typesPlain
