#include "convertXmlToCsv.h"

#include "csvFormat.h"
#include "fileIo.h"
#include "jsonFormat.h"
#include "mossfenError.h"
#include "typesXml.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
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
    for (const QString& path : prefixFile) {
        const std::vector<QStringList> records = typesXml::readTypes(path);
        fileIo::writeAtomically(csvCache::cachePathFor(path),
                                csv::writeCache(records, json::nativeLineBreak()));
    }
}
