#include "core/convertXmlToCsv.h"

#include "core/conversionsAhead.h"

#include <memory>

ConvertXmlToCsv::ConvertXmlToCsv(const QStringList& prefixFile) : m_prefixFile(prefixFile) {
    createCsvDataBaseFolder();
}

ConvertXmlToCsv::ConvertXmlToCsv(const QStringList& prefixFile, ConversionsAhead& started)
    : m_prefixFile(prefixFile), m_ahead(&started) {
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
    if (!m_ahead) {
        own = ConversionsAhead::start(m_prefixFile);
        m_ahead = own.get();
    }
    m_ahead->finish();
}
