/*
 * Formats a store's entries as text ahead of time and writes them out with gathered writes.
 * Callbacks from the store do no formatting: they put new entries on a pending list and queue the
 * chunks touched by a change or removal. A dump calls pieces(), whose update() settles that
 * backlog by re-laying queued chunks, dropping empty ones, then formatting pending entries at the
 * end. Entries are known by their address, which the place map ties to a chunk or a pending
 * position, so an entry must stay at its address until its removal is reported.
 */
#include "storeDump.h"

#include "literalNotation.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/uio.h>
#include <utility>

namespace {

// A chunk takes entries until it holds this many bytes.
constexpr std::size_t chunkBytes = 32 * 1024;

} // namespace

struct StoreDump::Chunk {
    // One formatted entry: ", 'key': {...}" at `offset` in `bytes`.
    struct Slot {
        const RecordStore::Entry* entry;
        std::size_t offset;
        std::size_t length;
        bool stale;
    };
    // Text of a removed slot stays in here until relay(), so between dumps the slots may not cover
    // all bytes.
    std::string bytes;
    std::vector<Slot> slots;
    // True while the chunk is in m_stale, so that several changes between two dumps queue it once.
    bool queued = false;

    std::vector<Slot>::iterator slotOf(const RecordStore::Entry* entry) {
        return std::find_if(slots.begin(), slots.end(),
                            [entry](const Slot& slot) { return slot.entry == entry; });
    }
};

StoreDump::StoreDump(RecordStore& store) : m_store(&store) {
    store.setObserver(this);
}

StoreDump::~StoreDump() {
    if (m_store)
        m_store->setObserver(nullptr);
}

void StoreDump::entryAdded(const RecordStore::Entry& entry) {
    // The next update() walks the whole store and finds this entry there.
    if (m_reread)
        return;
    m_pending.push_back(&entry);
    // List iterators survive the erasing of other elements, so a removal can later unlink this
    // entry without a search.
    m_places.insert(&entry, Place{nullptr, std::prev(m_pending.end())});
}

void StoreDump::entryChanged(const RecordStore::Entry& entry) {
    const auto place = m_places.constFind(&entry);
    if (place == m_places.constEnd() || !place->chunk)
        return; // formatted at the next dump anyway
    Chunk& chunk = *place->chunk;
    const auto slot = chunk.slotOf(&entry);
    if (slot != chunk.slots.end())
        slot->stale = true;
    markStale(chunk);
}

void StoreDump::entryRemoved(const RecordStore::Entry& entry) {
    const auto place = m_places.find(&entry);
    if (place == m_places.end())
        return;
    if (Chunk* chunk = place->chunk) {
        const auto slot = chunk->slotOf(&entry);
        if (slot != chunk->slots.end())
            chunk->slots.erase(slot);
        markStale(*chunk);
    } else {
        m_pending.erase(place->pending);
    }
    m_places.erase(place);
}

void StoreDump::everythingChanged() {
    forget();
    // The old entry pointers may no longer hold, so the store is walked again, but only at the
    // next dump.
    m_reread = true;
}

void StoreDump::storeDestroyed() {
    forget();
    m_store = nullptr;
}

void StoreDump::forget() {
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
    if (m_reread) {
        forget();
        for (const RecordStore::Entry& entry : std::as_const(*m_store)) {
            m_pending.push_back(&entry);
            m_places.insert(&entry, Place{nullptr, std::prev(m_pending.end())});
        }
        m_reread = false;
    }
    // Runs before empty chunks are erased, because m_stale holds raw pointers to them.
    for (Chunk* chunk : std::exchange(m_stale, {}))
        relay(*chunk);
    // Chunks emptied by removals go; chunks thinned by them are packed again
    // once they are many.
    m_chunks.erase(std::remove_if(m_chunks.begin(), m_chunks.end(),
                                  [](const std::unique_ptr<Chunk>& c) { return c->slots.empty(); }),
                   m_chunks.end());
    // With 1 MiB of text the quotient is 32, so packing starts above 80 chunks; the 16 keeps small
    // dumps from being packed over and over.
    if (m_chunks.size() > 16 + 2 * (m_bytes / chunkBytes)) {
        // The old chunks must outlive the loop, as place() copies from their bytes. m_bytes stays
        // as it is, since the text only moves.
        std::vector<std::unique_ptr<Chunk>> old = std::move(m_chunks);
        m_chunks.clear();
        for (const auto& chunk : old)
            for (const Chunk::Slot& slot : chunk->slots)
                place(slot.entry, chunk->bytes.data() + slot.offset, slot.length);
    }
    for (const RecordStore::Entry* entry : std::exchange(m_pending, {})) {
        std::string piece = ", ";
        literal::appendEntry(piece, entry->first, entry->second);
        place(entry, piece.data(), piece.size());
        m_bytes += piece.size();
    }
}

// Appends a formatted entry after the last one.
void StoreDump::place(const RecordStore::Entry* entry, const char* bytes, std::size_t length) {
    // The size is tested before appending, so an entry is never split and a chunk may exceed the
    // limit by its last entry.
    if (m_chunks.empty() || m_chunks.back()->bytes.size() >= chunkBytes)
        m_chunks.push_back(std::make_unique<Chunk>());
    Chunk& chunk = *m_chunks.back();
    chunk.slots.push_back(Chunk::Slot{entry, chunk.bytes.size(), length, false});
    chunk.bytes.append(bytes, length);
    m_places[entry].chunk = &chunk;
}

void StoreDump::relay(Chunk& chunk) {
    std::string fresh;
    fresh.reserve(chunk.bytes.size());
    for (Chunk::Slot& slot : chunk.slots) {
        const std::size_t offset = fresh.size();
        if (slot.stale) {
            fresh += ", ";
            literal::appendEntry(fresh, slot.entry->first, slot.entry->second);
        } else {
            fresh.append(chunk.bytes, slot.offset, slot.length);
        }
        slot = Chunk::Slot{slot.entry, offset, fresh.size() - offset, false};
    }
    // m_bytes still counts the chunk's old text, so subtracting first cannot go below zero.
    m_bytes = m_bytes - chunk.bytes.size() + fresh.size();
    chunk.bytes.swap(fresh);
    chunk.queued = false;
}

std::vector<iovec> StoreDump::pieces() {
    update();
    static char open[] = "{";
    static char close[] = "}\n";
    std::vector<iovec> pieces;
    pieces.reserve(m_chunks.size() + 2);
    pieces.push_back(iovec{open, 1});
    std::size_t skip = 2; // the ", " before the first entry
    for (const auto& chunk : m_chunks) {
        // The pieces point into the chunks and hold only until the next update(). No chunk is
        // empty here, so taking off the two skipped bytes cannot underflow.
        pieces.push_back(iovec{chunk->bytes.data() + skip, chunk->bytes.size() - skip});
        skip = 0;
    }
    pieces.push_back(iovec{close, 2});
    return pieces;
}

int StoreDump::writeTo(int fd) {
    std::vector<iovec> pieces = this->pieces();
    std::size_t first = 0;
    while (first < pieces.size()) {
        // writev refuses more than IOV_MAX pieces in one call; the rest go out in later rounds.
        const int count = static_cast<int>(std::min<std::size_t>(pieces.size() - first, IOV_MAX));
        ssize_t written = ::writev(fd, pieces.data() + first, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // Skip what went out; a piece written in part goes on from there.
        while (first < pieces.size() &&
               static_cast<std::size_t>(written) >= pieces[first].iov_len) {
            // With pieces of 1, 100 and 2 bytes and 51 written, the first is passed, 50 remain,
            // and the second goes on at its byte 50.
            written -= static_cast<ssize_t>(pieces[first].iov_len);
            ++first;
        }
        if (written > 0) {
            pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + written;
            pieces[first].iov_len -= static_cast<std::size_t>(written);
        }
    }
    return 0;
}

QByteArray StoreDump::text() {
    QByteArray bytes;
    for (const iovec& piece : pieces())
        bytes.append(static_cast<const char*>(piece.iov_base), static_cast<int>(piece.iov_len));
    return bytes;
}
