#pragma once

#include "records/recordObject.h"
#include "records/recordStore.h"

#include <QString>
#include <QStringList>
#include <string>

// The one-line literal notation of notices and the store dump:
// texts in single quotes, lists in [..] and objects in {..} with ", "
// between elements, "key: value" entries, True/False, None for null,
// integers in decimal, fractional numbers in their shortest digits with a
// point (1.0, 2.5, 1e+16, 1.5e-05) and nan, inf, -inf.
//
// A text holding a single quote and no double quote is put in double quotes
// instead. Inside the quotes a backslash and the enclosing quote are escaped
// with a backslash; TAB, LF and CR are written \t, \n, \r; other control
// characters (U+0000-U+001F, U+007F-U+009F) as \xhh; U+2028 and U+2029 as
// \u2028 and \u2029. Every other character stands as it is. Any depth of
// nesting is written without recursion.
namespace literalNotation {

QString format(const RecordObject& value);
QString formatList(const QStringList& texts);
// "{'key': {...}, 'key2': {...}}"
QString formatStore(const RecordStore& store);

// One UTF-8 text in quotes, as above.
std::string quoteText(const std::string& text);
void appendQuoted(std::string& out, const std::string& text);
// Appends `value` to `out`.
void append(std::string& out, const RecordObject& value);
// Appends one entry of the store dump: "'key': {...}".
void appendEntry(std::string& out, const QString& key, const RecordObject& value);

} // namespace literalNotation
