/*
 * Runs the whole conversion from the constructor: the cache folder is ensured first, then the
 * conversion is finished, on a ConversionsAhead made here or on one the caller has already filled.
 * Files that were dropped on the way are reported through m_onDropped, whether finish() returned
 * or threw.
 */
#include "app/convertXmlToCsv.h"

#include "app/conversionsAhead.h"
#include "app/errorReport.h"
#include "formats/jsonFormat.h"

#include <optional>
#include <utility>

ConvertXmlToCsv::ConvertXmlToCsv(const QStringList& prefixFile)
    : m_prefixFile(prefixFile), m_onDropped(printUnreadableFile) {
    createCsvDataBaseFolder();
}

ConvertXmlToCsv::ConvertXmlToCsv(const QStringList& prefixFile, ConversionsAhead& started,
                                 OnDropped onDropped)
    : m_prefixFile(prefixFile), m_ahead(&started), m_onDropped(std::move(onDropped)) {
    createCsvDataBaseFolder();
}

void ConvertXmlToCsv::createCsvDataBaseFolder() {
    csvCache::ensureFolder();
    convertXmlTypesToCsv();
}

void ConvertXmlToCsv::convertXmlTypesToCsv() {
    // Converted on worker threads, written in list order: the first failing
    // file stops the conversion after every file before it is written.
    std::optional<ConversionsAhead> own;
    ConversionsAhead* ahead = m_ahead;
    // A caller's object must already hold the files, as the list is not added to it here. A local
    // one lives in `own` until this function returns, and its destructor joins the workers.
    if (!ahead) {
        ahead = &own.emplace(json::nativeLineBreak());
        for (const QString& path : m_prefixFile)
            ahead->add(path);
    }
    const auto passOver = [&] {
        for (const ConversionsAhead::Dropped& file : ahead->dropped())
            m_onDropped(file.path, file.message);
    };
    try {
        ahead->finish();
    } catch (...) {
        // Reported before the error goes on, because a local object and its list of dropped files
        // are gone once this function is left.
        passOver();
        throw;
    }
    passOver();
}
