#pragma once

#include "records/recordObject.h"
#include "records/recordStore.h"

#include <QString>

// The price item record: one JSON object per item, keyed in its store by
// its name.
namespace priceItemRecord {

// The keys of a price item record.
namespace key {
constexpr const char* uniqueName = "uniqueName";
constexpr const char* type = "type";
constexpr const char* quantity = "quantity";
constexpr const char* sellPrice = "sellPrice";
constexpr const char* buyPrice = "buyPrice";
constexpr const char* isPremium = "isPremium";
constexpr const char* attachments = "attachmentUniqueNames";
constexpr const char* optionals = "optionalAttachmentUniqueNames";
} // namespace key

// A new price item as the type table makes it; key order and kinds matter
// (quantity is the fractional 1.0, the prices the integer 1).
PriceItemRecord newPriceItem(const QString& name);

// Whether the object read from an imported file is a price item file: it
// has a text "uniqueName" and both attachment lists (of any kind).
bool isPriceItemFile(const RecordObject& value);

// Appends the detail keys the record lacks, in the order "isPremium",
// "buyPrice", "sellPrice", "quantity", with the detail panel's defaults
// false, 0, 0 and the integer 1; present keys keep their value and place.
void addMissingDetails(PriceItemRecord& record);

// Removes the first `name` from both attachment lists of every record of
// `priceItems` that lists it; only those records are reported as changed.
void removeFromAttachments(RecordStore& priceItems, const QString& name);

} // namespace priceItemRecord
