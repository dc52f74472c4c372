/*
 * Keeps records in m_entries and finds them through m_index, which maps a key to an iterator into
 * m_entries. Both must change together, and stored iterators must survive other insertions and
 * removals.
 */
#include "recordStore.h"

RecordObject* RecordStore::find(const QString& key) {
    const auto found = m_index.constFind(key);
    return found == m_index.constEnd() ? nullptr : &found.value()->second;
}

const RecordObject* RecordStore::find(const QString& key) const {
    const auto found = m_index.constFind(key);
    return found == m_index.constEnd() ? nullptr : &found.value()->second;
}

RecordObject& RecordStore::insertOrAssign(const QString& key, RecordObject record) {
    const auto found = m_index.constFind(key);
    if (found != m_index.constEnd()) {
        // Assigning in place keeps the entry's position and its indexed iterator.
        found.value()->second = std::move(record);
        return found.value()->second;
    }
    m_entries.emplace_back(key, std::move(record));
    const auto last = std::prev(m_entries.end());
    m_index.insert(key, last);
    return last->second;
}

bool RecordStore::remove(const QString& key) {
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return false;
    // The entry goes first, because its iterator is read from the index item erased next.
    m_entries.erase(found.value());
    m_index.erase(found);
    return true;
}

void RecordStore::clear() {
    m_index.clear();
    m_entries.clear();
}
