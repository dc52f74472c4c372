/*
 * Drives a ConversionsAhead to its end, either one made here from the list or one the caller has
 * already started. The cache folder is ensured first, because finish() lets the writer create
 * files in it.
 */
#include "core/convertXmlToCsv.h"

#include "base/diagnostics.h"
#include "core/conversionsAhead.h"

#include <memory>
#include <utility>

ConvertXmlToCsv::ConvertXmlToCsv(const QStringList& prefixFile)
    : m_prefixFile(prefixFile), m_onDropped(printUnreadableFile) {
    createCsvDataBaseFolder();
}

// `started` is borrowed, not owned, and is finished before this constructor returns.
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
    std::unique_ptr<ConversionsAhead> own;
    ConversionsAhead* ahead = m_ahead;
    if (!ahead) {
        // Held by `own` outside this block, so it still exists when passOver reads the dropped
        // files.
        own = ConversionsAhead::start(m_prefixFile);
        ahead = own.get();
    }
    const auto passOver = [&] {
        for (const ConversionsAhead::Dropped& file : ahead->dropped())
            m_onDropped(file.path, file.message);
    };
    try {
        ahead->finish();
    } catch (...) {
        // Files passed over before the failure are reported before the error goes on to the
        // caller.
        passOver();
        throw;
    }
    passOver();
}
