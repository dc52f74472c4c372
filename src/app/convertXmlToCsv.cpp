#include "convertXmlToCsv.h"

#include "fileIo.h"
#include "jsonFormat.h"
#include "mossfenError.h"
#include "typesXml.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <deque>
#include <future>
#include <sys/stat.h>

namespace {

// How many files are converted ahead of the one being written.
constexpr std::size_t filesAhead = 2;

} // namespace

namespace csvCache {

QString folder() {
    return QStringLiteral("CsvDataBase");
}

void ensureFolder() {
    const QFileInfo entry(folder());
    // A dangling link counts as an entry too.
    if (entry.exists() || entry.isSymLink())
        return;
    if (::mkdir(QFile::encodeName(folder()).constData(), 0777) != 0)
        throw FileError(folder(), QStringLiteral("create"),
                        QString::fromLocal8Bit(std::strerror(errno)));
}

QString cachePathFor(const QString& xmlPath) {
    QString name = QFileInfo(xmlPath).fileName();
    if (name.endsWith(QLatin1String(".xml")))
        name.chop(4);
    return fileIo::childPath(folder(), name + QStringLiteral(".csv"));
}

} // namespace csvCache

ConvertXmlToCsv::ConvertXmlToCsv(const QStringList& prefixFile) : prefixFile(prefixFile) {
    createCsvDataBaseFolder();
}

void ConvertXmlToCsv::createCsvDataBaseFolder() {
    csvCache::ensureFolder();
    convertXmlTypesToCsv();
}

void ConvertXmlToCsv::convertXmlTypesToCsv() {
    // Worker threads read and convert the next files while this thread
    // writes the cache files in list order. The results are taken in list
    // order too, so the first failing file in the list stops the conversion
    // after every file before it is written, whatever finished first; files
    // converted ahead of a failure are dropped unwritten.
    const char* lineBreak = json::nativeLineBreak();
    std::deque<std::future<QByteArray>> ahead;
    int next = 0;
    const auto fillAhead = [&] {
        while (next < prefixFile.size() && ahead.size() < filesAhead) {
            const QString path = prefixFile.at(next++);
            ahead.push_back(
                std::async(std::launch::async | std::launch::deferred,
                           [path, lineBreak] { return typesXml::convertFile(path, lineBreak); }));
        }
    };
    for (const QString& path : prefixFile) {
        fillAhead();
        const QByteArray content = ahead.front().get();
        ahead.pop_front();
        fillAhead();
        fileIo::writeAtomically(csvCache::cachePathFor(path), content);
    }
}
