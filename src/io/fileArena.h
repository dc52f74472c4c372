#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>

// The whole contents of a set of regular files, read into one block of
// memory made for them: one allocation instead of one per file, and for
// megabytes of files one backed by huge pages where the system grants them
// (far fewer page faults when the bytes are first written).
//
// The contents are handed out as views (QByteArray::fromRawData) of the
// block: they, and every copy made of them, are valid only while the arena
// lives. Keep the arena (shared) beside whatever holds the views.
class FileArena {
public:
    // Room for the files at `paths` as large as they are now. A path that
    // cannot be looked at gets no room; reading it reports why.
    explicit FileArena(const QStringList& paths);
    ~FileArena();
    FileArena(const FileArena&) = delete;
    FileArena& operator=(const FileArena&) = delete;

    // The whole content of the regular file at `path`, read into the room
    // left. A file grown beyond that room since the arena was made is still
    // read whole, into memory of its own. FileError ("read") naming the path
    // and the system's reason when it cannot be read, as nativeFile does;
    // "File too large" beyond what a QByteArray holds.
    QByteArray read(const QString& path);

    // The bytes the block has room for.
    std::size_t capacity() const { return m_capacity; }

    // The size of a huge page. From half of it on, the block is made of
    // whole huge pages and asked to be backed by them: at most twice the
    // bytes of the files, and one page fault for each huge page instead of
    // one for each 4 KB.
    static constexpr std::size_t hugePageSize = std::size_t{2} << 20;
    static constexpr std::size_t hugePageThreshold = hugePageSize / 2;

private:
    char* m_block = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;
    std::size_t m_mapped = 0; // the length mapped, 0 when allocated with new[]
};
