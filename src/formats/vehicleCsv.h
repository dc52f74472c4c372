#pragma once

#include "records/recordObject.h"

#include <QString>
#include <QStringList>

// The value forms of "vehicles.csv".
namespace vehicleCsv {

// The header line's keys, in order.
const QStringList& columns();

// One value as written into a field (before quoting): text unchanged,
// integers in decimal, 1500.0, True/False, null as empty; lists and objects
// in the literal notation (['A', 'B'], {'k': 1}, nested ones likewise, texts
// inside them quoted and escaped as that notation does).
QString fieldText(const RecordObject& value);

// One line of "vehicles.csv" for a vehicle object (absent keys give empty
// fields), quoted minimally, ending with CR LF. Throws DataError when
// `vehicle` is no object or holds a key that is not one of the columns.
QString line(const RecordObject& vehicle);

// The header line, ending with CR LF.
QString headerLine();

} // namespace vehicleCsv
