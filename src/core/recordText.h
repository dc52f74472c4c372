#pragma once

#include "records/recordObject.h"

#include <QString>
#include <QStringList>

// Records and names as the editor's notices and diagnostic lines show them,
// in the literal notation (see formats/literalNotation).
namespace recordText {

// A record's value: {'uniqueName': 'A', 'quantity': 1.0, ...}.
QString of(const RecordObject& value);

// A list of names: ['A', 'B'].
QString ofNames(const QStringList& names);

} // namespace recordText
