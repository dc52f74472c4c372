#pragma once

#include "records/recordObject.h"
#include "records/recordStore.h"

#include <QString>
#include <QStringList>
#include <optional>

// The price item record: one JSON object per item, keyed in its store by
// its name. The editor reads and changes it only through the calls below.
using PriceItemRecord = RecordObject;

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

// The two prices of the detail panel.
enum class Price { Buy, Sell };
// The two lists of the names attached to a price item.
enum class Attached { Mandatory, Optional };

// The text a price field shows for the record's price (priceFields::
// priceText), "0" when the record has none.
QString priceText(const PriceItemRecord& record, Price price);
// The record's quantity as a whole number (priceFields::quantityNumber), 1
// when it has none; nothing when its value has no whole-number form.
std::optional<qint64> quantity(const PriceItemRecord& record);
// The record's premium flag, off when it has none; nothing when its value
// is no boolean.
std::optional<bool> premium(const PriceItemRecord& record);
// The names the record lists as attached (the texts of that list; none
// without the list).
QStringList attached(const PriceItemRecord& record, Attached list);

// Stores the text of a price field as the record's price: the emptied field
// as the integer 0, the kind every other path stores a price in (not as
// the text "0" its placeholder shows); a text that reads as a whole number
// (priceFields::priceFromText) as that number. Any other text (a lone sign,
// text in the midst of being typed) leaves the price as it is.
void setPrice(PriceItemRecord& record, Price price, const QString& text);
// Stores the quantity as an integer.
void setQuantity(PriceItemRecord& record, int quantity);
void setPremium(PriceItemRecord& record, bool premium);
// Appends `name` to the list. False, and nothing changed, when the record
// has no such list (those of the vehicle list import lack the optional
// one).
bool attach(PriceItemRecord& record, Attached list, const QString& name);
// Removes the first `name` from the list; false when it lists none.
bool detach(PriceItemRecord& record, Attached list, const QString& name);

} // namespace priceItemRecord
