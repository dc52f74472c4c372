#pragma once

// Small builders for the record and format tests.
#include "records/recordObject.h"

#include <QByteArray>
#include <QMetaType>
#include <cstddef>
#include <initializer_list>
#include <utility>

Q_DECLARE_METATYPE(RecordObject)

namespace testRecords {

// An object with these entries in this order.
inline RecordObject object(std::initializer_list<std::pair<const char*, RecordObject>> entries) {
    RecordObject result = RecordObject::object();
    for (const auto& entry : entries)
        result[entry.first] = entry.second;
    return result;
}

// `depth` lists, one inside the other; the innermost holds `bottom` unless
// it is null.
inline RecordObject nestedLists(int depth, const RecordObject& bottom = RecordObject()) {
    RecordObject root = RecordObject::array();
    RecordObject* current = &root;
    for (int i = 1; i < depth; ++i) {
        current->push_back(RecordObject::array());
        current = &current->back();
    }
    if (!bottom.is_null())
        current->push_back(bottom);
    return root;
}

// The bytes of a literal, NUL bytes included.
template <std::size_t N> QByteArray bytes(const char (&text)[N]) {
    return QByteArray(text, static_cast<int>(N - 1));
}

} // namespace testRecords
