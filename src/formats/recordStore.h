#pragma once

#include "recordObject.h"

#include <QHash>
#include <QString>
#include <list>
#include <utility>

// An insertion-ordered map from text to record with constant-time lookup,
// insertion and removal. Replacing the record of a present key keeps its
// place; removal keeps the order of the rest; clear() empties this same
// object, so every holder of a reference sees it empty.
class RecordStore {
public:
    using Entry = std::pair<const QString, RecordObject>;
    using iterator = std::list<Entry>::iterator;
    using const_iterator = std::list<Entry>::const_iterator;

    RecordStore() = default;
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    bool contains(const QString& key) const { return m_index.contains(key); }
    RecordObject* find(const QString& key);
    const RecordObject* find(const QString& key) const;

    // Stores `record` under `key`: at the end for a new key, in place for a
    // present one. Returns the stored record.
    RecordObject& insertOrAssign(const QString& key, RecordObject record);
    // Removes the entry; returns whether there was one.
    bool remove(const QString& key);
    void clear();

    int size() const { return static_cast<int>(m_index.size()); }
    bool isEmpty() const { return m_index.isEmpty(); }

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    std::list<Entry> m_entries;
    QHash<QString, iterator> m_index;
};
