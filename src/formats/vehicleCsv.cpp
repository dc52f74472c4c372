/*
 * Turns a vehicle object into one CSV record and supplies the matching header. Both are built from
 * the same fixed key list, so a column changed there moves in the header and in each record
 * together. An object is checked in full before its first field is made, so a value without a
 * column raises an error instead of being dropped.
 */
#include "formats/vehicleCsv.h"
#include "base/mossfenError.h"
#include "formats/csvFormat.h"
#include "formats/literalNotation.h"

namespace vehicleCsv {

const QStringList& columns() {
    static const QStringList keys{QStringLiteral("itemname"),  QStringLiteral("buyCost"),
                                  QStringLiteral("sellPrice"), QStringLiteral("repaintCost"),
                                  QStringLiteral("color"),     QStringLiteral("attachments")};
    return keys;
}

QString fieldText(const RecordObject& value) {
    if (value.is_string())
        return recordObject::toQt(value.get_ref<const std::string&>());
    if (value.is_null())
        return QString();
    // Numbers, booleans, lists and objects end up here; strings were returned above without the
    // quotes the notation would put round them.
    return literalNotation::format(value);
}

QString line(const RecordObject& vehicle) {
    if (!vehicle.is_object()) {
        throw DataError(QStringLiteral("A vehicle entry is not an object (found: %1)")
                            .arg(QString::fromUtf8(vehicle.type_name())));
    }
    for (const auto& entry : vehicle.items()) {
        if (!columns().contains(recordObject::toQt(entry.key()))) {
            throw DataError(
                QStringLiteral("A vehicle entry holds a key that is not a column: %1")
                    .arg(QString::fromStdString(literalNotation::quoteText(entry.key()))));
        }
    }
    QStringList fields;
    for (const QString& column : columns()) {
        // The columns set the order, not the object: {"buyCost": 1500.0} gives an empty field,
        // 1500.0 and four more empty fields.
        const RecordObject* value = recordObject::member(vehicle, column.toUtf8().constData());
        fields.append(value == nullptr ? QString() : fieldText(*value));
    }
    return csvFormat::formatRecord(fields) + QStringLiteral("\r\n");
}

QString headerLine() {
    return csvFormat::formatRecord(columns()) + QStringLiteral("\r\n");
}

} // namespace vehicleCsv
