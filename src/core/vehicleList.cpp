/*
 * Turns a JSON vehicle list into a CSV file, stored vehicle records and price item records. A file
 * is decoded and parsed into one document, and vehiclesOf hands out a reference into that
 * document, so the document must outlive its use. The lookups here throw DataError for a missing
 * or ill-typed value instead of putting a default in its place.
 */
#include "core/vehicleList.h"

#include "base/localText.h"
#include "base/mossfenError.h"
#include "core/priceItemRecord.h"
#include "formats/jsonReader.h"
#include "formats/vehicleCsv.h"
#include "io/fileIo.h"
#include "io/nativeFile.h"

#include <exception>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vehicleList {

namespace {

// The value under `key` of a converted vehicle; a missing one stops the
// import with an error naming the vehicle.
const RecordObject& required(const RecordObject& vehicle, const QString& itemName,
                             const char* key) {
    const RecordObject* value = recordObject::member(vehicle, key);
    if (!value)
        throw DataError(
            QStringLiteral("The vehicle '%1' has no '%2'").arg(itemName, QString::fromLatin1(key)));
    return *value;
}

// The distinct elements of an attachments array, each kept at its first place.
RecordObject distinctAttachments(const RecordObject& attachments, const QString& itemName) {
    if (!attachments.is_array())
        throw DataError(
            QStringLiteral("The attachments of the vehicle '%1' are not a list").arg(itemName));
    RecordObject distinct = RecordObject::array();
    // Elements count as equal when their serialized text is equal: ["a", "b", "a"] becomes ["a",
    // "b"], while 1 and 1.0 both stay because they serialize differently.
    std::unordered_set<std::string> seen;
    for (const RecordObject& element : attachments)
        if (seen.insert(element.dump()).second)
            distinct.push_back(element);
    return distinct;
}

} // namespace

const RecordObject& vehiclesOf(const RecordObject& document) {
    const RecordObject* vehicles = recordObject::member(document, "vehicles");
    if (!vehicles || !vehicles->is_array())
        throw DataError(QStringLiteral("The vehicle list has no 'vehicles' array"));
    return *vehicles;
}

QString itemNameOf(const VehicleEntry& vehicle) {
    const RecordObject* itemName = recordObject::member(vehicle, "itemname");
    if (!itemName)
        throw DataError(QStringLiteral("A vehicle has no 'itemname'"));
    if (!itemName->is_string())
        throw DataError(QStringLiteral("A vehicle's 'itemname' is not a text"));
    return recordObject::textOf(*itemName);
}

PriceItemRecord priceItemOf(const QString& itemName, const VehicleEntry& vehicle) {
    PriceItemRecord record = RecordObject::object();
    record["unique_name"] = recordObject::toStd(itemName);
    // The values are fetched one after the other, so a vehicle lacking several of them is reported
    // for the first one only.
    record[priceItemRecord::key::sellPrice] = required(vehicle, itemName, "sellPrice");
    record[priceItemRecord::key::buyPrice] = required(vehicle, itemName, "buyCost");
    record[priceItemRecord::key::attachments] =
        distinctAttachments(required(vehicle, itemName, "attachments"), itemName);
    return record;
}

RecordObject readDocument(const QString& path) {
    const QString text = localText::decode(nativeFile::readRegular(path), path);
    // The parser accepts nothing but UTF-8, so the decoded text is encoded again, whatever
    // encoding the file had.
    return jsonReader::read(text.toUtf8());
}

void convertToCsv(const RecordObject& document, RecordStore& converted) {
    const QString csvPath = QStringLiteral("vehicles.csv");
    QString content = vehicleCsv::headerLine();
    // The pointers refer to elements inside `document`, which stays unchanged during the call; the
    // vehicles are not copied here.
    std::vector<std::pair<QString, const RecordObject*>> vehicles;
    // Holds the first failure back until the finished part is written and stored. If the third of
    // five vehicles cannot be formatted, the header and two lines are written, two vehicles are
    // stored, and then the error escapes. Without a "vehicles" array the file gets just the
    // header.
    std::exception_ptr failure;
    try {
        for (const RecordObject& vehicle : vehiclesOf(document)) {
            content += vehicleCsv::line(vehicle);
            vehicles.emplace_back(itemNameOf(vehicle), &vehicle);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Stays ahead of the inserts: a write error leaves here with `converted` untouched, and it
    // then takes the place of a failure held back above.
    fileIo::writeAtomically(csvPath, localText::encode(content, csvPath));
    for (const auto& [itemName, vehicle] : vehicles)
        converted.insertOrAssign(itemName, *vehicle);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace vehicleList
