#include "core/priceItemRecord.h"

#include <algorithm>
#include <string>
#include <utility>

namespace priceItemRecord {

namespace {

// Whether the list under `listKey` holds `name` as a text.
bool lists(const RecordObject& record, const char* listKey, const std::string& name) {
    const RecordObject* list = recordObject::member(record, listKey);
    if (!list || !list->is_array())
        return false;
    return std::any_of(list->begin(), list->end(), [&name](const RecordObject& element) {
        return element.is_string() && element.get_ref<const std::string&>() == name;
    });
}

} // namespace

PriceItemRecord newPriceItem(const QString& name) {
    PriceItemRecord record = RecordObject::object();
    record[key::uniqueName] = recordObject::toStd(name);
    record[key::type] = recordObject::toStd(name);
    record[key::quantity] = 1.0;
    record[key::sellPrice] = 1;
    record[key::buyPrice] = 1;
    record[key::isPremium] = false;
    record[key::attachments] = RecordObject::array();
    record[key::optionals] = RecordObject::array();
    return record;
}

bool isPriceItemFile(const RecordObject& value) {
    const RecordObject* name = recordObject::member(value, key::uniqueName);
    // A name that is not text cannot key the store or name a row.
    return name && name->is_string() && recordObject::member(value, key::attachments) &&
           recordObject::member(value, key::optionals);
}

void addMissingDetails(PriceItemRecord& record) {
    const std::pair<const char*, RecordObject> defaults[] = {
        {key::isPremium, false}, {key::buyPrice, 0}, {key::sellPrice, 0}, {key::quantity, 1}};
    for (const auto& [detail, value] : defaults)
        if (!recordObject::member(record, detail))
            record[detail] = value;
}

void removeFromAttachments(RecordStore& priceItems, const QString& name) {
    const std::string text = recordObject::toStd(name);
    for (const auto& [itemName, record] : std::as_const(priceItems)) {
        if (!lists(record, key::attachments, text) && !lists(record, key::optionals, text))
            continue;
        RecordObject* changed = priceItems.find(itemName);
        recordObject::removeFirstText(recordObject::member(*changed, key::attachments), name);
        recordObject::removeFirstText(recordObject::member(*changed, key::optionals), name);
    }
}

} // namespace priceItemRecord
