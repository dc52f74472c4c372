#pragma once

#include "base/mossfenError.h"
#include "io/nativeFile.h"
#include "records/recordStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The folder work of the record files (price items, car configs) that needs
// no widgets: listing a folder's ".json" entries, reading them for an
// import, writing a store into a folder for an export.
namespace recordFolder {

// The names of the entries of `folder` (not below it) ending in ".json"
// (nativeFile::namesEndingWith).
QStringList jsonEntries(const QString& folder);

// The ".json" entries of a folder, read one after another for an import:
// the folder is opened and listed once, each file is read by its own bytes
// relative to the open folder into one buffer used again for every file.
class JsonFiles {
public:
    // FileError ("list") when the folder cannot be opened or listed.
    explicit JsonFiles(const QString& folder);

    // The entries' names, in the order the file system lists them.
    int size() const { return qtSize(qint64(m_entries.size()), "The number of entries"); }
    const QString& name(int index) const { return m_entries[static_cast<std::size_t>(index)].name; }

    // The whole content of the entry `index`, valid until the next read.
    // FileError ("read") naming the entry's path and the
    // system's reason when it is not a regular file or cannot be read.
    const QByteArray& read(int index);

private:
    nativeFile::Folder m_folder;
    std::vector<nativeFile::Entry> m_entries;
    QByteArray m_buffer;
};

// "Error loading the JSON file <fileName>: <reason>", the word of both
// imports on a file that cannot be read as JSON.
QString loadErrorText(const QString& fileName, const QString& reason);

// What the overwrite question answered for one record.
struct OverwriteAnswer {
    bool write;
    // Whether the user was asked (the folder may have changed meanwhile).
    bool asked;
};

// The overwrite question for the record `key`, whose file name is taken.
using OverwriteQuestion = std::function<OverwriteAnswer(const QString& key)>;

// Writes every record of `store` as "<key>.json" directly in `folder`, in
// store order, asking `overwrite` for each name that is taken. Keys that
// would not name a file directly in the folder (or that Windows cannot
// hold, there) throw one UnsafePathError naming them all before anything is
// written. A file that cannot be written throws and ends the export at that
// record; the files of the records before it are in place. A file to be
// replaced that another program holds open, or that is read-only (Windows),
// throws before any file is put in place (after a short wait for the other
// program). Returns once every file is on the disk under its name. No write
// follows a symbolic link: a link at a file's name is replaced by the file.
// No temporary file is left behind.
void exportStore(const RecordStore& store, const QString& folder,
                 const OverwriteQuestion& overwrite);

} // namespace recordFolder
