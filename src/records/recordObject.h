#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

// An ordered JSON value: text, integer (signed or unsigned 64-bit), fractional
// number, boolean, null, list or object. Object keys keep their insertion
// order; assigning to a present key keeps its place. Note that the
// library's equality treats 1 and 1.0 as equal: use sameValue() where the
// kind matters.
//
// Not QJsonObject with QJsonDocument: those sort an object's keys, hold every
// number as a double (integers past 2^53 would change), cannot read or
// write NaN and Infinity, and word their errors otherwise. Files must come
// back key for key, digit for digit, and a broken file must be reported
// with the exact error text, so records are nlohmann's ordered_json and the
// JSON reader and writer are the editor's own (formats/jsonReader.h, formats/jsonWriter.h).
using RecordObject = nlohmann::ordered_json;

namespace recordObject {

inline std::string toStd(const QString& text) {
    return text.toStdString();
}
inline QString toQt(const std::string& text) {
    return QString::fromStdString(text);
}

// The text of `value` when it is a JSON text, else an empty QString.
QString textOf(const RecordObject& value);

// A list of the text elements of `list`, skipping elements of other kinds
// (an absent or non-list value gives an empty list).
QStringList textList(const RecordObject* list);

// The value under `key` of an object, or nullptr when the key is absent or
// `object` is no object. Linear in the number of keys: records are small.
const RecordObject* member(const RecordObject& object, const char* key);
RecordObject* member(RecordObject& object, const char* key);

// Removes the first element of `list` equal (as text) to `name`. Returns
// whether one was removed. A value that is no list counts as an empty list.
bool removeFirstText(RecordObject* list, const QString& name);

// True when a and b are the same value with the same kinds all the way down
// (1, 1.0 and "1" differ; key order of objects matters). A signed and an
// unsigned integer of equal value are the same; NaN is the same as NaN;
// 0.0 and -0.0 differ. Any depth of nesting is compared without recursion.
bool sameValue(const RecordObject& a, const RecordObject& b);

} // namespace recordObject
