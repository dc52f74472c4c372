#pragma once

#include "records/recordObject.h"

#include <QString>

// The records of the development import of a vehicle list.
namespace vehicleList {

// The list under "vehicles" of the document; DataError when there is none
// or it is no list.
const RecordObject& vehiclesOf(const RecordObject& document);

// The "itemname" of a vehicle; DataError when it is missing or no text.
QString itemNameOf(const VehicleEntry& vehicle);

// The price item record of a converted vehicle, in the import's own shape:
// "unique_name" (not "uniqueName", and no type, quantity, premium flag or
// optional list), "sellPrice", "buyPrice" from "buyCost", and the distinct
// "attachments" in first-seen order. DataError names the vehicle when a
// value is missing or the attachments are no list.
PriceItemRecord priceItemOf(const QString& itemName, const VehicleEntry& vehicle);

} // namespace vehicleList
