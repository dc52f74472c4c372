#pragma once

#include "recordStore.h"

#include <QByteArray>
#include <QHash>
#include <list>
#include <memory>
#include <string>
#include <sys/uio.h>
#include <vector>

// The store dump, "{'key': {...}, 'key2': {...}}" and a line break, kept
// ready between dumps: each entry is formatted once and again only after the
// store reported it changed (it watches the store as its observer). The
// formatted entries lie in chunks of some ten thousand bytes in store order,
// so a change re-lays one chunk, and a dump hands all chunks to the system
// in one writev call. Memory follows the size of the store.
class StoreDump : public RecordStore::Observer {
public:
    explicit StoreDump(RecordStore& store);
    ~StoreDump() override;
    StoreDump(const StoreDump&) = delete;
    StoreDump& operator=(const StoreDump&) = delete;

    // Writes the dump to the descriptor `fd`. Returns 0, or the system's
    // error when it could not all be written.
    int writeTo(int fd);
    // The same bytes (for checks).
    QByteArray text();

    void entryAdded(const RecordStore::Entry& entry) override;
    void entryChanged(const RecordStore::Entry& entry) override;
    void entryRemoved(const RecordStore::Entry& entry) override;
    void everythingChanged() override;
    void storeDestroyed() override;

private:
    struct Chunk;
    // Where an entry stands: its chunk, or among the entries still to format.
    struct Place {
        Chunk* chunk = nullptr;
        std::list<const RecordStore::Entry*>::iterator pending;
    };

    void update();
    void relay(Chunk& chunk);
    void place(const RecordStore::Entry* entry, const char* bytes, std::size_t length);
    void forget();
    void markStale(Chunk& chunk);
    // Brings the chunks up to date; the dump as the pieces to write.
    std::vector<iovec> pieces();

    RecordStore* m_store;
    std::vector<std::unique_ptr<Chunk>> m_chunks;
    std::vector<Chunk*> m_stale;
    std::list<const RecordStore::Entry*> m_pending;
    QHash<const RecordStore::Entry*, Place> m_places;
    std::size_t m_bytes = 0;
    bool m_reread = true;
};
