#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// File access shared by every feature. Each function opens the file for one
// operation and closes it at its end; failures throw FileError naming the
// path and the system's reason.
namespace fileIo {

// Writes `bytes` so that a failure part-way never leaves a previous file of
// that name truncated: the bytes go to a new file under a temporary name in
// the same folder (".mossfen-<random>-<counter>.tmp", never ending in
// ".json"), are synced to the disk and then renamed over `path`. A short
// write is a failure. A symbolic link standing at `path` is replaced by the
// new file; the file it points to is untouched. A folder at `path` is
// refused. What killed writers left in the folder is removed first
// (staleTemporaries::remove).
void writeAtomically(const QString& path, const QByteArray& bytes);

// Writes many files into one folder, all made durable before any is put in
// place. stage() writes each file under a temporary name in the folder
// (created anew, never through a symbolic link, never ending in ".json");
// commit() makes every staged file durable, renames each over its own name
// in staging order (a symbolic link at that name is replaced, not followed)
// and syncs the folder. Where one sync of the file system makes the data of
// all its files durable (the local file systems of the kernel), that one
// sync serves for all; elsewhere (FUSE, network file systems, Windows) each
// staged file is synced, a batch at a time as they are staged and the rest
// at the commit, always before the first rename. A file whose sync fails is
// removed with every file staged after it. Temporary files that were not renamed are removed when
// the writer ends, whatever happened; those a crashed writer left in the
// folder are removed when a writer begins (staleTemporaries::remove).
class FolderWriter {
public:
    explicit FolderWriter(const QString& folder);
    ~FolderWriter();
    FolderWriter(const FolderWriter&) = delete;
    FolderWriter& operator=(const FolderWriter&) = delete;

    // Whether anything (a file, a folder, a link, also a dangling one) stands
    // at `fileName` in the folder. Throws UnsafePathError for a name that
    // does not name a file directly in the folder (childName::check). Answered from one listing
    // of the folder taken when the writer began, until recheck(). Where the
    // system takes names that differ only in case for one (Windows), a name
    // staged by this writer stands there for every name of another case.
    bool exists(const QString& fileName) const;
    // The folder may have changed since the writer began (the user was asked
    // something meanwhile): exists() looks at the folder itself from now on.
    void recheck();
    // Writes `bytes` for `fileName` (checked by childName::check). A folder at
    // that name, or a write that fails or stops short, throws FileError.
    void stage(const QString& fileName, const QByteArray& bytes);
    // Puts every staged file in place; on a failure the files renamed
    // before it stay and the rest are removed.
    void commit();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Decodes strict UTF-8 (a byte-order mark stays an ordinary character).
// Throws EncodingError naming `what` for invalid bytes.
QString decodeUtf8(const QByteArray& bytes, const QString& what);

} // namespace fileIo
