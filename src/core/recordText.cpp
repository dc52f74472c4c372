#include "core/recordText.h"

#include "formats/literalNotation.h"

namespace recordText {

QString of(const RecordObject& value) {
    return literal::format(value);
}

QString ofNames(const QStringList& names) {
    return literal::formatList(names);
}

} // namespace recordText
