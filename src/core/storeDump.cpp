/*
 * Keeps the formatted text of a whole RecordStore in chunks, so that a new dump normally formats
 * only new and changed entries. The store's callbacks merely note work: new entries wait in
 * m_pending, chunks with changed or removed entries in m_stale. update() does that work before
 * each output, and pieces() then lists the chunks' bytes for writing without copying. Between
 * beginBatch and endBatch the pieces of several dumps are gathered, and since they point into the
 * chunks, flushBatch must run before any of those bytes move or are freed.
 */
#include "core/storeDump.h"

#include "base/diagnostics.h"
#include "base/mossfenError.h"
#include "formats/literalNotation.h"

#include <algorithm>
#include <utility>

namespace {

// A chunk takes entries until it holds this many bytes.
constexpr std::size_t chunkBytes = 64 * 1024;

} // namespace

// A run of formatted entries in one buffer. A removed entry loses its slot at once, but its bytes
// stay in `bytes` until relay() rewrites the chunk.
struct StoreDump::Chunk {
    // One formatted entry: ", 'key': {...}" at `offset` in `bytes`.
    struct Slot {
        const RecordStore::Entry* entry;
        std::size_t offset;
        std::size_t length;
        bool stale;
    };
    std::string bytes;
    std::vector<Slot> recordSlots;
    // True while the chunk is in m_stale, which keeps it from being queued twice.
    bool queued = false;

    std::vector<Slot>::iterator slotOf(const RecordStore::Entry* entry) {
        return std::find_if(recordSlots.begin(), recordSlots.end(),
                            [entry](const Slot& slot) { return slot.entry == entry; });
    }
};

StoreDump::StoreDump(RecordStore& store) : m_store(&store) {
    store.setObserver(this);
}

StoreDump::~StoreDump() {
    // Comes first because gathered pieces still point into the chunks this object owns.
    flushBatch();
    if (m_store)
        m_store->setObserver(nullptr);
}

void StoreDump::entryAdded(const RecordStore::Entry& entry) {
    if (m_reread)
        return;
    m_places.insert(&entry, Place{nullptr, m_pending.size()});
    m_pending.push_back(&entry);
}

void StoreDump::entryChanged(const RecordStore::Entry& entry) {
    const auto place = m_places.constFind(&entry);
    if (place == m_places.constEnd() || !place->chunk)
        return; // formatted at the next dump anyway
    Chunk& chunk = *place->chunk;
    const auto slot = chunk.slotOf(&entry);
    if (slot != chunk.recordSlots.end())
        slot->stale = true;
    markStale(chunk);
}

void StoreDump::entryRemoved(const RecordStore::Entry& entry) {
    const auto place = m_places.find(&entry);
    if (place == m_places.end())
        return;
    if (Chunk* chunk = place->chunk) {
        const auto slot = chunk->slotOf(&entry);
        if (slot != chunk->recordSlots.end())
            chunk->recordSlots.erase(slot);
        markStale(*chunk);
    } else {
        // Nulled and not erased, so the indices that m_places holds for later pending entries stay
        // right.
        m_pending[place->pending] = nullptr;
    }
    m_places.erase(place);
}

void StoreDump::everythingChanged() {
    forget();
    m_reread = true;
}

void StoreDump::storeDestroyed() {
    forget();
    m_store = nullptr;
}

void StoreDump::forget() {
    flushBatch(); // the gathered dumps point into the chunks
    m_chunks.clear();
    m_stale.clear();
    m_pending.clear();
    m_places.clear();
    m_bytes = 0;
}

void StoreDump::markStale(Chunk& chunk) {
    if (!chunk.queued) {
        chunk.queued = true;
        m_stale.push_back(&chunk);
    }
}

void StoreDump::update() {
    if (!m_store)
        return;
    // Gathered dumps point into the chunks: they go out before any chunk
    // changes other than growing within its room.
    if (m_reread || !m_stale.empty())
        flushBatch();
    if (m_reread) {
        forget();
        for (const RecordStore::Entry& entry : std::as_const(*m_store)) {
            m_places.insert(&entry, Place{nullptr, m_pending.size()});
            m_pending.push_back(&entry);
        }
        m_reread = false;
    }
    // Runs before any chunk is erased below, so no pointer in m_stale outlives its chunk.
    for (Chunk* chunk : std::exchange(m_stale, {}))
        relay(*chunk);
    // Chunks emptied by removals go; chunks thinned by them are packed again
    // once they are many.
    m_chunks.erase(
        std::remove_if(m_chunks.begin(), m_chunks.end(),
                       [](const std::unique_ptr<Chunk>& c) { return c->recordSlots.empty(); }),
        m_chunks.end());
    // With 640 KiB of text the quotient is 10 and the limit 36, so the 37th chunk causes
    // repacking. Entries are copied as already formatted, and `old` keeps their source bytes alive
    // meanwhile.
    if (m_chunks.size() > 16 + 2 * (m_bytes / chunkBytes)) {
        flushBatch();
        std::vector<std::unique_ptr<Chunk>> old = std::move(m_chunks);
        m_chunks.clear();
        m_bytes = 0;
        for (const auto& chunk : old)
            for (const Chunk::Slot& slot : chunk->recordSlots)
                place(slot.entry, chunk->bytes.data() + slot.offset, slot.length);
    }
    for (const RecordStore::Entry* entry : m_pending) {
        if (!entry)
            continue; // removed before it was formatted
        m_scratch.assign(", ");
        literalNotation::appendEntry(m_scratch, entry->first, entry->second);
        place(entry, m_scratch.data(), m_scratch.size());
    }
    m_pending.clear();
}

StoreDump::Chunk& StoreDump::lastChunk() {
    // The test looks at the size before the append, so an entry may run past 64 KiB; the reserve
    // of 80 KiB lets it do so, up to a point, without moving bytes that gathered pieces refer to.
    if (m_chunks.empty() || m_chunks.back()->bytes.size() >= chunkBytes) {
        m_chunks.push_back(std::make_unique<Chunk>());
        m_chunks.back()->bytes.reserve(chunkBytes + chunkBytes / 4);
    }
    return *m_chunks.back();
}

// Appends a formatted entry after the last one.
void StoreDump::place(const RecordStore::Entry* entry, const char* bytes, std::size_t length) {
    Chunk& chunk = lastChunk();
    if (chunk.bytes.size() + length > chunk.bytes.capacity())
        flushBatch(); // the chunk moves as it grows
    const std::size_t offset = chunk.bytes.size();
    // Growing within the capacity leaves earlier bytes in place, and gathered pieces carry their
    // own length, so a dump taken before this entry still ends where it did.
    chunk.bytes.append(bytes, length);
    placed(chunk, entry, offset);
}

// Records where the entry's bytes, the last ones of `chunk`, begin.
void StoreDump::placed(Chunk& chunk, const RecordStore::Entry* entry, std::size_t offset) {
    const std::size_t length = chunk.bytes.size() - offset;
    chunk.recordSlots.push_back(Chunk::Slot{entry, offset, length, false});
    m_places[entry].chunk = &chunk;
    m_bytes += length;
}

void StoreDump::relay(Chunk& chunk) {
    std::string fresh;
    fresh.reserve(chunk.bytes.size());
    // With slots of 10, 20 and 10 bytes and the middle one removed, the last moves from offset 30
    // to 10 and m_bytes drops by 20.
    for (Chunk::Slot& slot : chunk.recordSlots) {
        const std::size_t offset = fresh.size();
        if (slot.stale) {
            fresh += ", ";
            literalNotation::appendEntry(fresh, slot.entry->first, slot.entry->second);
        } else {
            fresh.append(chunk.bytes, slot.offset, slot.length);
        }
        slot = Chunk::Slot{slot.entry, offset, fresh.size() - offset, false};
    }
    m_bytes = m_bytes - chunk.bytes.size() + fresh.size();
    chunk.bytes.swap(fresh);
    chunk.queued = false;
}

// The returned vector is reused by the next call. A store without entries gives "{}" and a
// newline.
std::vector<OutputPiece>& StoreDump::pieces() {
    update();
    static char open[] = "{";
    static char close[] = "}\n";
    std::vector<OutputPiece>& pieces = m_pieces;
    pieces.clear();
    pieces.push_back(OutputPiece{open, 1});
    std::size_t skip = 2; // the ", " before the first entry
    for (const auto& chunk : m_chunks) {
        pieces.push_back(OutputPiece{chunk->bytes.data() + skip, chunk->bytes.size() - skip});
        skip = 0;
    }
    pieces.push_back(OutputPiece{close, 2});
    return pieces;
}

int StoreDump::writeTo(int fd) {
    std::vector<OutputPiece>& pieces = this->pieces();
    if (m_batchDepth == 0)
        return writePieces(fd, pieces.data(), pieces.size());
    if (fd != m_batchFd || m_batch.size() + pieces.size() > piecesPerCall)
        flushBatch();
    m_batchFd = fd;
    // A dump this long also made the condition above true, so the gathered ones are already out
    // and the order holds.
    if (pieces.size() > piecesPerCall)
        return writePieces(fd, pieces.data(), pieces.size());
    m_batch.insert(m_batch.end(), pieces.begin(), pieces.end());
    // An error in writing gathered pieces shows up later, as the result of the outermost endBatch.
    return 0;
}

void StoreDump::beginBatch() {
    ++m_batchDepth;
}

int StoreDump::endBatch() {
    if (--m_batchDepth > 0)
        return 0;
    flushBatch();
    return std::exchange(m_batchError, 0);
}

void StoreDump::flushBatch() {
    if (m_batch.empty())
        return;
    const int error = writePieces(m_batchFd, m_batch.data(), m_batch.size());
    if (error && !m_batchError)
        m_batchError = error;
    m_batch.clear();
}

QByteArray StoreDump::text() {
    QByteArray bytes;
    for (const OutputPiece& piece : pieces())
        bytes.append(static_cast<const char*>(piece.iov_base),
                     qtSize(qint64(piece.iov_len), "A dumped piece"));
    return bytes;
}
