#pragma once

#include "base/diagnostics.h"
#include "records/recordStore.h"

#include <QByteArray>
#include <QHash>
#include <memory>
#include <string>
#include <vector>

// The store dump, "{'key': {...}, 'key2': {...}}" and a line break, kept
// ready between dumps: each entry is formatted once and again only after the
// store reported it changed (it watches the store as its observer). The
// formatted entries lie in chunks of some 64 KB in store order,
// so a change re-lays one chunk, and a dump is the chunks as pieces, handed
// as they are to the one writer (writePieces, base/diagnostics.h), which
// takes them in one system call. Memory follows the size of the store, never
// the sum of the dumps.
class StoreDump : public RecordStore::Observer {
public:
    explicit StoreDump(RecordStore& store);
    ~StoreDump() override;
    StoreDump(const StoreDump&) = delete;
    StoreDump& operator=(const StoreDump&) = delete;

    // Writes the dump to the descriptor `fd`. Returns 0, or the system's
    // error when it could not all be written. Inside a batch the dump is
    // gathered instead and its error comes from endBatch().
    int writeTo(int fd);

    // While a batch is open, the dumps are gathered and written together in
    // as few system calls as the system takes (the bulk adds write one dump
    // per record created). Each gathered dump keeps the bytes of its own
    // moment: before a chunk changes in any way but growing within its
    // room, the dumps gathered so far are written. Returns the first error.
    void beginBatch();
    int endBatch();
    class Batch {
    public:
        explicit Batch(StoreDump& dump) : m_dump(dump) { dump.beginBatch(); }
        ~Batch() { m_dump.endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        StoreDump& m_dump;
    };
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
        std::size_t pending = 0; // its index in m_pending while it has no chunk
    };

    void update();
    void relay(Chunk& chunk);
    Chunk& lastChunk();
    void place(const RecordStore::Entry* entry, const char* bytes, std::size_t length);
    void placed(Chunk& chunk, const RecordStore::Entry* entry, std::size_t offset);
    void forget();
    void flushBatch();
    void markStale(Chunk& chunk);
    // Brings the chunks up to date; the dump as the pieces to write.
    std::vector<OutputPiece>& pieces();

    RecordStore* m_store;
    std::vector<std::unique_ptr<Chunk>> m_chunks;
    std::vector<Chunk*> m_stale;
    // Entries to format, in store order; removed ones are null.
    std::vector<const RecordStore::Entry*> m_pending;
    QHash<const RecordStore::Entry*, Place> m_places;
    std::vector<OutputPiece> m_pieces;
    std::vector<OutputPiece> m_batch;
    int m_batchDepth = 0;
    int m_batchFd = -1;
    int m_batchError = 0;
    std::string m_scratch;
    std::size_t m_bytes = 0;
    bool m_reread = true;
};
