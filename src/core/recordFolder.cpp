#include "core/recordFolder.h"

#include "base/mossfenError.h"
#include "formats/jsonWriter.h"
#include "io/childName.h"
#include "io/fileIo.h"

namespace recordFolder {

QString loadErrorText(const QString& fileName, const QString& reason) {
    return QStringLiteral("Error loading the JSON file %1: %2").arg(fileName, reason);
}

QStringList jsonEntries(const QString& folder) {
    return nativeFile::namesEndingWith(folder, QStringLiteral(".json"));
}

JsonFiles::JsonFiles(const QString& folder) : m_folder(folder, QStringLiteral("list")) {
    for (nativeFile::Entry& entry : m_folder.entries()) {
        if (entry.bytes.endsWith(".json"))
            m_entries.push_back(std::move(entry));
    }
}

const QByteArray& JsonFiles::read(int index) {
    const nativeFile::Entry& entry = m_entries[static_cast<std::size_t>(index)];
    const auto path = [&] { return nativeFile::joinPath(m_folder.path(), entry.name); };
    const nativeFile::OpenFile file(m_folder.fd(), entry.bytes.constData(), path,
                                    QStringLiteral("read"));
    // The buffer keeps its room from file to file: only the size changes.
    m_buffer.resize(0);
    nativeFile::readRest(file.fd(), m_buffer, path, file.size());
    return m_buffer;
}

void exportStore(const RecordStore& store, const QString& folder,
                 const OverwriteQuestion& overwrite) {
    // Every name first: names that cannot be written stop the export before
    // anything is, all of them named at once.
    QStringList fileNames;
    fileNames.reserve(store.size());
    for (const auto& entry : store)
        fileNames << entry.first + QStringLiteral(".json");
    childName::checkAll(folder, fileNames);
    // Each file is written under a temporary name as its turn comes; all are
    // made durable and then renamed into place. When a record fails, the
    // files of the records before it are still put in place.
    fileIo::FolderWriter writer(folder);
    try {
        int index = 0;
        for (const auto& [key, record] : store) {
            const QString& fileName = fileNames.at(index++);
            if (writer.exists(fileName)) {
                const OverwriteAnswer answer = overwrite(key);
                // While the question was open, the folder may have changed.
                if (answer.asked)
                    writer.recheck();
                if (!answer.write)
                    continue;
            }
            writer.stage(fileName, jsonWriter::write(record));
        }
    } catch (...) {
        // Should this fail too, its error is the one reported: then even the
        // earlier files are not in place.
        writer.commit();
        throw;
    }
    writer.commit();
}

} // namespace recordFolder
