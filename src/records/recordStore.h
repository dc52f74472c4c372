#pragma once

#include "base/mossfenError.h"
#include "records/recordObject.h"

#include <QHash>
#include <QString>
#include <list>
#include <utility>

// An insertion-ordered map from text to record with constant-time lookup,
// insertion and removal. Replacing the record of a present key keeps its
// place; removal keeps the order of the rest; clear() empties this same
// object, so every holder of a reference sees it empty.
//
// One observer may follow the changes (a cache built over the store). Every
// way to a changeable record tells it: a non-const find() reports that entry
// as changed, a non-const begin() reports every entry as changed. Change a
// record through such a pointer or reference right away, not after the
// observer next read the store.
class RecordStore {
public:
    using Entry = std::pair<const QString, RecordObject>;
    using iterator = std::list<Entry>::iterator;
    using const_iterator = std::list<Entry>::const_iterator;

    class Observer {
    public:
        virtual ~Observer() = default;
        // A new entry at the end of the order.
        virtual void entryAdded(const Entry& entry) = 0;
        // The record of the entry may have changed.
        virtual void entryChanged(const Entry& entry) = 0;
        // The entry is about to go.
        virtual void entryRemoved(const Entry& entry) = 0;
        // Every entry may have changed, or the store was emptied.
        virtual void everythingChanged() = 0;
        // The store ends; it must no longer be read.
        virtual void storeDestroyed() = 0;
    };

    RecordStore() = default;
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Replaces the observer (nullptr for none).
    void setObserver(Observer* observer) { m_observer = observer; }

    bool contains(const QString& key) const { return m_index.contains(key); }
    RecordObject* find(const QString& key);
    const RecordObject* find(const QString& key) const;

    // Stores `record` under `key`: at the end for a new key, in place for a
    // present one. Returns the stored record.
    RecordObject& insertOrAssign(const QString& key, RecordObject record);
    // Removes the entry; returns whether there was one.
    bool remove(const QString& key);
    void clear();

    int size() const { return qtSize(qint64(m_index.size()), "The number of records"); }
    bool isEmpty() const { return m_index.isEmpty(); }

    iterator begin();
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    std::list<Entry> m_entries;
    QHash<QString, iterator> m_index;
    Observer* m_observer = nullptr;
};
