/*
 * Maps types files to cache files in one folder and reads those files back. A types file's name
 * alone decides its cache name, so equal names from different folders share one cache file.
 * Reading loads the named files into a shared memory block and validates their bytes up front,
 * which lets records() parse any of them later without checking again.
 */
#include "core/csvCache.h"

#include "base/mossfenError.h"
#include "base/utf8.h"
#include "formats/csvFormat.h"
#include "io/childName.h"
#include "io/fileArena.h"
#include "io/fileIo.h"
#include "io/nativeFile.h"
#include "io/staleTemporaries.h"

#include <QFileInfo>
#include <QVector>
#include <algorithm>
#include <utility>

namespace csvCache {

QString folder() {
    return QStringLiteral("CsvDataBase");
}

void ensureFolder() {
    nativeFile::makeFolderUnlessPresent(folder());
}

bool folderExists() {
    return nativeFile::isFolder(folder());
}

// Drops the folders and a lower-case ".xml" only: "a/types.xml" gives "types.csv", while
// "TYPES.XML" gives "TYPES.XML.csv". The check runs on the finished name, the one that will be
// used in the folder.
QString cacheNameFor(const QString& xmlPath) {
    QString name = QFileInfo(xmlPath).fileName();
    if (name.endsWith(QLatin1String(".xml")))
        name.chop(4);
    name += QStringLiteral(".csv");
    childName::check(folder(), name);
    return name;
}

QString cachePathFor(const QString& xmlPath) {
    return nativeFile::joinPath(folder(), cacheNameFor(xmlPath));
}

void checkNameCarried(const QString& xmlPath) {
    if (nativeFile::hasUndecodableBytes(QFileInfo(xmlPath).fileName())) {
        throw EncodingError(QStringLiteral("The file name is not valid UTF-8, so no cache "
                                           "file can be named after it"));
    }
    // Called only for the error it throws on a refused name; the path itself is not needed.
    cachePathFor(xmlPath);
}

Files read(const QStringList& names) {
    const QString folderPath = folder();
    // The paths are gathered first because the arena is given the whole list when it is made.
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names)
        paths.append(childName::pathIn(folderPath, name));
    // All files in one block of memory: its pages are made far faster than
    // those of one allocation per file.
    auto memory = std::make_shared<FileArena>(paths);
    Files files;
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        const QString& path = paths.at(i);
        const QByteArray content = memory->read(path);
        // Checked now, decoded when the box is checked.
        if (utf8::firstInvalidByte(content.constData(), content.size()) >= 0)
            fileIo::decodeUtf8(content, path); // throws the encoding error
        files.contents.insert(name, content);
    }
    // The contents point into this block, so it must travel with the map; a QByteArray taken out
    // of `files` must not outlive the last copy.
    files.memory = std::move(memory);
    return files;
}

QStringList names() {
    return nativeFile::namesEndingWith(folder(), QStringLiteral(".csv"));
}

QStringList sortedNames(const Files& files) {
    QStringList names = files.keys();
    // Comparing QStrings directly would go by UTF-16 units, which misplaces characters above
    // U+FFFF: U+1F600 starts with the unit D83D and would sort before U+FF21, though its code
    // point is higher.
    std::sort(names.begin(), names.end(), [](const QString& left, const QString& right) {
        const QVector<uint> a = left.toUcs4();
        const QVector<uint> b = right.toUcs4();
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
    });
    return names;
}

// A name not in `files` is parsed as empty content, without an error from the lookup.
std::vector<QStringList> records(const Files& files, const QString& fileName) {
    return csvFormat::readCache(files.value(fileName));
}

void removeStaleTemporaries() {
    staleTemporaries::remove(folder());
}

} // namespace csvCache
