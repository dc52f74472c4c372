/*
 * Builds, edits and validates car config records, which are plain JSON-like objects read and
 * written by key. An imported object goes through holdsRequiredKeys before checkKinds, because the
 * second reads the keys with at(). Edits work in place on the caller's record, and price item
 * names are matched against the member texts alone.
 */
#include "core/carConfigRecord.h"

#include "base/mossfenError.h"

#include <utility>

namespace carConfigRecord {

CarConfigRecord newCarConfig(const QString& name, const QString& category,
                             const QStringList& members) {
    CarConfigRecord record = RecordObject::object();
    record[key::uniqueName] = recordObject::toStd(name);
    record[key::category] = recordObject::toStd(category);
    record[key::items] = RecordObject::array();
    // Members is the last key added, so no later insertion can move the list while this reference
    // fills it.
    RecordObject& list = record[key::members] = RecordObject::array();
    for (const QString& member : members)
        list.push_back(recordObject::toStd(member));
    return record;
}

namespace {

// The member list of `record`, made (null) when missing.
RecordObject& membersOf(CarConfigRecord& record) {
    return record[key::members];
}

} // namespace

QString categoryOf(const CarConfigRecord& record) {
    const RecordObject* stored = recordObject::member(record, key::category);
    return stored ? recordObject::textOf(*stored) : QString();
}

void setCategory(CarConfigRecord& record, const QString& category) {
    record[key::category] = recordObject::toStd(category);
}

QStringList members(const CarConfigRecord& record) {
    return recordObject::textList(recordObject::member(record, key::members));
}

void addMember(CarConfigRecord& record, const QString& name) {
    membersOf(record).push_back(recordObject::toStd(name));
}

// Takes out one occurrence per call: with members A, B, A, removing A leaves B, A.
bool removeMember(CarConfigRecord& record, const QString& name) {
    return recordObject::removeFirstText(&membersOf(record), name);
}

bool holdsRequiredKeys(const RecordObject& value) {
    if (!value.is_object())
        return false;
    for (const char* required : {key::uniqueName, key::category, key::items, key::members})
        if (!value.contains(required))
            return false;
    return true;
}

// Stops at the first mismatch, in the order name, category, members. The kind of the items value
// is not checked here.
void checkKinds(const RecordObject& config) {
    if (!config.at(key::uniqueName).is_string())
        throw DataError(QStringLiteral("uniqueName is not a text"));
    if (!config.at(key::category).is_string())
        throw DataError(QStringLiteral("category is not a text"));
    const RecordObject& members = config.at(key::members);
    if (!members.is_array())
        throw DataError(QStringLiteral("uniqueCarNames is not a list"));
    for (const RecordObject& member : members)
        if (!member.is_string())
            throw DataError(QStringLiteral("uniqueCarNames holds a value that is not a text"));
}

// Rebuilds the list instead of erasing from it, so order and duplicates survive: members A, 5, B,
// A with only A among the price items become A, A. When nothing qualifies, the record ends with an
// empty list.
void keepPriceItemMembers(CarConfigRecord& record, const RecordStore& priceItems) {
    RecordObject& members = membersOf(record);
    RecordObject kept = RecordObject::array();
    // The kind is tested first, so textOf sees only texts. Moved-out members stay behind in the
    // old list, which is replaced as a whole below.
    for (RecordObject& member : members)
        if (member.is_string() && priceItems.contains(recordObject::textOf(member)))
            kept.push_back(std::move(member));
    members = std::move(kept);
}

void removeFromEveryConfig(RecordStore& carConfigs, const QString& name) {
    // Looks the list up with member() rather than membersOf(), so a config without one does not
    // gain the key.
    for (auto& [configName, record] : carConfigs)
        recordObject::removeFirstText(recordObject::member(record, key::members), name);
}

} // namespace carConfigRecord
