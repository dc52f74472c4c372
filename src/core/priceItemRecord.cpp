/*
 * Builds, recognises, reads and edits price item records, which are plain JSON objects whose
 * values may be of unexpected kinds after an import. The readers therefore look a key up with
 * recordObject::member and give a default when it is absent, while a present value of the wrong
 * kind shows as no value or as its JSON text. The setters write through operator[], which adds a
 * missing key; attach and detach work only on a list that is already there.
 */
#include "core/priceItemRecord.h"

#include "core/priceFields.h"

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
    // Other kinds of element are skipped before get_ref, which throws on a value that is not a
    // string.
    return std::any_of(list->begin(), list->end(), [&name](const RecordObject& element) {
        return element.is_string() && element.get_ref<const std::string&>() == name;
    });
}

const char* keyOf(Price price) {
    return price == Price::Buy ? key::buyPrice : key::sellPrice;
}

const char* keyOf(Attached list) {
    return list == Attached::Mandatory ? key::attachments : key::optionals;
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
    // The loop reads through a const view and asks for a changeable record only where one of the
    // lists holds the name, so that untouched records are not reported to the store's observer as
    // changed.
    for (const auto& [itemName, record] : std::as_const(priceItems)) {
        if (!lists(record, key::attachments, text) && !lists(record, key::optionals, text))
            continue;
        RecordObject* changed = priceItems.find(itemName);
        // One entry per list goes: ["A", "B", "A"] without "A" becomes ["B", "A"].
        recordObject::removeFirstText(recordObject::member(*changed, key::attachments), name);
        recordObject::removeFirstText(recordObject::member(*changed, key::optionals), name);
    }
}

QString priceText(const PriceItemRecord& record, Price price) {
    const RecordObject* value = recordObject::member(record, keyOf(price));
    return value ? priceFields::priceText(*value) : QStringLiteral("0");
}

std::optional<qint64> quantity(const PriceItemRecord& record) {
    const RecordObject* value = recordObject::member(record, key::quantity);
    // A missing quantity gives 1, the same default addMissingDetails writes; a stored 2.9 gives 2,
    // and a value such as null gives nothing.
    return value ? priceFields::quantityNumber(*value) : std::optional<qint64>(1);
}

std::optional<bool> premium(const PriceItemRecord& record) {
    const RecordObject* value = recordObject::member(record, key::isPremium);
    if (!value)
        return false;
    if (!value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

QStringList attached(const PriceItemRecord& record, Attached list) {
    return recordObject::textList(recordObject::member(record, keyOf(list)));
}

void setPrice(PriceItemRecord& record, Price price, const QString& text) {
    if (text.isEmpty()) {
        record[keyOf(price)] = 0;
        return;
    }
    // 18446744073709551616, one past the unsigned range, gives no number, so the price stored
    // before stays.
    if (const std::optional<RecordObject> number = priceFields::priceFromText(text))
        record[keyOf(price)] = *number;
}

void setQuantity(PriceItemRecord& record, int quantity) {
    record[key::quantity] = quantity;
}

void setPremium(PriceItemRecord& record, bool premium) {
    record[key::isPremium] = premium;
}

bool attach(PriceItemRecord& record, Attached list, const QString& name) {
    RecordObject* names = recordObject::member(record, keyOf(list));
    if (!names || !names->is_array())
        return false;
    // Duplicates are not looked for: attaching "A" twice lists it twice, and each detach then
    // takes one away.
    names->push_back(recordObject::toStd(name));
    return true;
}

bool detach(PriceItemRecord& record, Attached list, const QString& name) {
    return recordObject::removeFirstText(recordObject::member(record, keyOf(list)), name);
}

} // namespace priceItemRecord
