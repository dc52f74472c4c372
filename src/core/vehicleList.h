#pragma once

#include "core/priceItemRecord.h"
#include "records/recordObject.h"
#include "records/recordStore.h"

#include <QString>

// One vehicle object of an imported vehicle list.
using VehicleEntry = RecordObject;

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

// The vehicle list document in the file at `path`, read in the platform's
// default encoding. FileError when it cannot be read, EncodingError for
// bytes that encoding cannot decode, JsonSyntaxError for no JSON.
RecordObject readDocument(const QString& path);

// "vehicles.csv" in the working folder, in the platform's default encoding:
// the CSV file of the vehicles of `document`, each then stored in
// `converted` under its item name. The file is written first: when it
// cannot be, no vehicle is stored. When a vehicle fails, the file still
// receives the lines before it, their vehicles are stored, and the failure
// escapes afterwards.
void convertToCsv(const RecordObject& document, RecordStore& converted);

} // namespace vehicleList
