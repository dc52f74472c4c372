#pragma once

#include "recordObject.h"
#include "recordStore.h"

#include <QString>
#include <QStringList>

// The one-line literal notation of notices and the store dump:
// texts in single quotes, lists in [..] and objects in {..} with ", "
// between elements, "key: value" entries, True/False, 1.0 for fractional
// numbers.
namespace literal {

QString format(const RecordObject& value);
QString formatList(const QStringList& texts);
// "{'key': {...}, 'key2': {...}}"
QString formatStore(const RecordStore& store);

} // namespace literal
