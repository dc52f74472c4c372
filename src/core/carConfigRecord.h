#pragma once

#include "records/recordObject.h"
#include "records/recordStore.h"

#include <QString>
#include <QStringList>

// The car config record: a named group of price items with a category.
// The editor reads and changes it only through the calls below.
using CarConfigRecord = RecordObject;

namespace carConfigRecord {

// The keys of a car config record.
namespace key {
constexpr const char* uniqueName = "uniqueName";
constexpr const char* category = "category";
constexpr const char* items = "items";
constexpr const char* members = "uniqueCarNames";
} // namespace key

// A car config with `category` and `members`; key order matters. The
// editor creates one with the empty category and no members.
CarConfigRecord newCarConfig(const QString& name, const QString& category = QString(),
                             const QStringList& members = {});

// The category of `record`, or the empty text when it has none or it is no
// text.
QString categoryOf(const CarConfigRecord& record);
void setCategory(CarConfigRecord& record, const QString& category);

// The names of the members of `record` (the texts of its member list).
QStringList members(const CarConfigRecord& record);
// Appends `name` to the members (a missing list is made).
void addMember(CarConfigRecord& record, const QString& name);
// Removes the first `name` from the members; false when there is none.
bool removeMember(CarConfigRecord& record, const QString& name);

// Whether an imported object has all four keys.
bool holdsRequiredKeys(const RecordObject& value);

// The config list and the member table need texts: throws DataError naming
// the first of name, category or members that is of another kind. The
// object must hold the required keys.
void checkKinds(const RecordObject& config);

// Keeps only the members that are texts naming a record of `priceItems`.
void keepPriceItemMembers(CarConfigRecord& record, const RecordStore& priceItems);

// Removes the first `name` from the member list of every config.
void removeFromEveryConfig(RecordStore& carConfigs, const QString& name);

} // namespace carConfigRecord
