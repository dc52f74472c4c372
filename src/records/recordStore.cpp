/*
 * Keeps the entries in a linked list, which gives their order, and a hash from key to list
 * iterator, which finds them. The hash can hold iterators because a list leaves them valid while
 * other entries come and go. Both must change together. The observer hears of additions,
 * replacements and clearing once they are done, but of a removal beforehand.
 */
#include "records/recordStore.h"

RecordStore::~RecordStore() {
    if (m_observer)
        m_observer->storeDestroyed();
}

RecordObject* RecordStore::find(const QString& key) {
    const auto found = m_index.constFind(key);
    if (found == m_index.constEnd())
        return nullptr;
    if (m_observer)
        m_observer->entryChanged(*found.value());
    return &found.value()->second;
}

const RecordObject* RecordStore::find(const QString& key) const {
    const auto found = m_index.constFind(key);
    return found == m_index.constEnd() ? nullptr : &found.value()->second;
}

RecordStore::iterator RecordStore::begin() {
    if (m_observer)
        m_observer->everythingChanged();
    return m_entries.begin();
}

RecordObject& RecordStore::insertOrAssign(const QString& key, RecordObject record) {
    const auto found = m_index.constFind(key);
    if (found != m_index.constEnd()) {
        found.value()->second = std::move(record);
        if (m_observer)
            m_observer->entryChanged(*found.value());
        return found.value()->second;
    }
    m_entries.emplace_back(key, std::move(record));
    const auto last = std::prev(m_entries.end());
    m_index.insert(key, last);
    if (m_observer)
        m_observer->entryAdded(*last);
    return last->second;
}

bool RecordStore::remove(const QString& key) {
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return false;
    // The observer is handed the entry itself, so this precedes the erasure. The list goes next,
    // while `found` still holds the iterator it needs.
    if (m_observer)
        m_observer->entryRemoved(*found.value());
    m_entries.erase(found.value());
    m_index.erase(found);
    return true;
}

void RecordStore::clear() {
    m_index.clear();
    m_entries.clear();
    if (m_observer)
        m_observer->everythingChanged();
}
