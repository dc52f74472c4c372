/*
 * Reads, edits and compares JSON values without throwing on an unexpected kind: the accessors
 * answer with an empty text, an empty list or null instead. member() returns a pointer that
 * textList() and removeFirstText() accept even when it is null, so a lookup can be passed on
 * unchecked. sameValue() compares whole trees, leaving each pair of nodes to sameShallow() and
 * keeping the children still to compare on its own stack.
 */
#include "records/recordObject.h"

#include <cmath>
#include <utility>
#include <vector>

namespace recordObject {

// A value that is no string and an empty string give the same result.
QString textOf(const RecordObject& value) {
    return value.is_string() ? toQt(value.get_ref<const std::string&>()) : QString();
}

QStringList textList(const RecordObject* list) {
    QStringList texts;
    if (list == nullptr || !list->is_array())
        return texts;
    for (const auto& element : *list) {
        // Other elements are skipped, so positions in the result may differ from those in the
        // list.
        if (element.is_string())
            texts.append(toQt(element.get_ref<const std::string&>()));
    }
    return texts;
}

const RecordObject* member(const RecordObject& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    // Points into `object` itself, so it holds only while that member stays in place.
    return found == object.end() ? nullptr : &*found;
}

RecordObject* member(RecordObject& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

bool removeFirstText(RecordObject* list, const QString& name) {
    if (list == nullptr || !list->is_array())
        return false;
    const std::string wanted = toStd(name);
    auto& elements = list->get_ref<RecordObject::array_t&>();
    for (auto it = elements.begin(); it != elements.end(); ++it) {
        if (it->is_string() && it->get_ref<const std::string&>() == wanted) {
            // Erasing invalidates the iterator, so the loop has to end here. Later duplicates stay
            // in the list.
            elements.erase(it);
            return true;
        }
    }
    return false;
}

namespace {

bool isInteger(const RecordObject& value) {
    return value.is_number_integer(); // signed or unsigned
}

// The library stores integers as signed or unsigned, and the same number may come in either form.
// A signed 5 equals an unsigned 5.
bool sameInteger(const RecordObject& a, const RecordObject& b) {
    const bool aUnsigned = a.is_number_unsigned();
    const bool bUnsigned = b.is_number_unsigned();
    if (aUnsigned && bUnsigned)
        return a.get<std::uint64_t>() == b.get<std::uint64_t>();
    if (!aUnsigned && !bUnsigned)
        return a.get<std::int64_t>() == b.get<std::int64_t>();
    const RecordObject& signedOne = aUnsigned ? b : a;
    const RecordObject& unsignedOne = aUnsigned ? a : b;
    const auto s = signedOne.get<std::int64_t>();
    // The sign is tested first, because -1 cast to unsigned would equal 18446744073709551615.
    return s >= 0 && static_cast<std::uint64_t>(s) == unsignedOne.get<std::uint64_t>();
}

// Stricter than == for zeros, as 0.0 and -0.0 differ, and looser for NaN, which equals any other
// NaN here.
bool sameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

// Compares two values that are no containers, or the kinds and sizes of two
// containers.
bool sameShallow(const RecordObject& a, const RecordObject& b) {
    // Handled before the types are compared, since signed and unsigned are different types. An
    // integer never equals a float: 1 and 1.0 differ.
    if (isInteger(a) || isInteger(b))
        return isInteger(a) && isInteger(b) && sameInteger(a, b);
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case RecordObject::value_t::number_float:
        return sameDouble(a.get<double>(), b.get<double>());
    case RecordObject::value_t::string:
        return a.get_ref<const std::string&>() == b.get_ref<const std::string&>();
    case RecordObject::value_t::boolean:
        return a.get<bool>() == b.get<bool>();
    case RecordObject::value_t::array:
    case RecordObject::value_t::object:
        // sameValue() relies on equal sizes to walk both containers in step.
        return a.size() == b.size();
    default:
        return true; // null, and kinds the editor never makes
    }
}

} // namespace

bool sameValue(const RecordObject& a, const RecordObject& b) {
    // An explicit stack of pairs still to compare, so any depth is safe.
    std::vector<std::pair<const RecordObject*, const RecordObject*>> pending{{&a, &b}};
    while (!pending.empty()) {
        // A copy, not a reference: pop_back() destroys the element, and later additions may move
        // the storage.
        const auto [left, right] = pending.back();
        pending.pop_back();
        if (!sameShallow(*left, *right))
            return false;
        if (left->is_array()) {
            const auto& l = left->get_ref<const RecordObject::array_t&>();
            const auto& r = right->get_ref<const RecordObject::array_t&>();
            for (std::size_t i = 0; i < l.size(); ++i)
                pending.emplace_back(&l[i], &r[i]);
        } else if (left->is_object()) {
            const auto& l = left->get_ref<const RecordObject::object_t&>();
            const auto& r = right->get_ref<const RecordObject::object_t&>();
            auto li = l.cbegin();
            auto ri = r.cbegin();
            // Members are paired by position, so the keys must match one by one in the order the
            // objects store them. `ri` needs no end test, as the sizes are equal.
            for (; li != l.cend(); ++li, ++ri) {
                if (li->first != ri->first)
                    return false;
                pending.emplace_back(&li->second, &ri->second);
            }
        }
    }
    // Reached only when no pair differed; the first difference returns at once, whatever is still
    // pending.
    return true;
}

} // namespace recordObject
