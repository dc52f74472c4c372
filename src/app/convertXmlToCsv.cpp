#include "convertXmlToCsv.h"

#include "conversionsAhead.h"
#include "jsonFormat.h"

#include <memory>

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
