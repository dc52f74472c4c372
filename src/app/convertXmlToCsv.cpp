#include "convertXmlToCsv.h"

#include "conversionsAhead.h"
#include "fileIo.h"
#include "jsonFormat.h"
#include "mossfenError.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <memory>
#include <sys/stat.h>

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
        throw FileError(folder(), QStringLiteral("create"), errno);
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

ConvertXmlToCsv::ConvertXmlToCsv(const QStringList& prefixFile, ConversionsAhead& started)
    : prefixFile(prefixFile), ahead(&started) {
    createCsvDataBaseFolder();
}

void ConvertXmlToCsv::createCsvDataBaseFolder() {
    csvCache::ensureFolder();
    convertXmlTypesToCsv();
}

void ConvertXmlToCsv::convertXmlTypesToCsv() {
    // Converted on worker threads, written in list order: the first failing
    // file stops the conversion after every file before it is written.
    std::unique_ptr<ConversionsAhead> own;
    if (!ahead) {
        own = std::make_unique<ConversionsAhead>(json::nativeLineBreak());
        for (const QString& path : prefixFile)
            own->add(path);
        ahead = own.get();
    }
    ahead->finish();
}
