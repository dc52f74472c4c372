/*
 * Gives records and name lists their display text by delegating to literalNotation.
 */
#include "core/recordText.h"

#include "formats/literalNotation.h"

namespace recordText {

QString of(const RecordObject& value) {
    return literalNotation::format(value);
}

QString ofNames(const QStringList& names) {
    return literalNotation::formatList(names);
}

} // namespace recordText
