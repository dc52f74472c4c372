#include "core/missionLoad.h"

#include "base/diagnostics.h"
#include "base/mossfenError.h"
#include "core/conversionsAhead.h"
#include "core/convertXmlToCsv.h"
#include "core/csvCache.h"
#include "formats/types/typesPrefix.h"

#include <utility>

MissionLoad::MissionLoad() = default;

MissionLoad::~MissionLoad() = default;

ConversionsAhead& MissionLoad::conversions() {
    if (!m_conversions)
        m_conversions = ConversionsAhead::start(m_listed);
    return *m_conversions;
}

void MissionLoad::scan(const QString& folder) {
    if (folder.isEmpty())
        return;
    conversions();
    const bool loadedBefore = m_lastLoad.has_value();
    m_lastLoad = missionScan::Findings();
    m_lastLoad->folder = folder;
    m_lastLoad->loadedBefore = loadedBefore;
    missionScan::walk(
        folder, [this](const QString& path) { examine(path); },
        [this](const QString& message) {
            ++m_lastLoad->unreachableFolders;
            printLine(message);
        });
}

void MissionLoad::examine(const QString& path) {
    missionScan::Findings& findings = *m_lastLoad;
    if (m_examined.contains(path)) {
        ++findings.examinedBefore;
        return;
    }
    // Marked before it is opened: a file that fails to read is not tried
    // again in this run.
    m_examined.insert(path);
    ++findings.examined;
    try {
        const typesPrefix::HeadKind kind = typesPrefix::examineHead(path);
        if (kind == typesPrefix::HeadKind::UnmarkedTypesList)
            findings.addUnmarkedList(path);
        if (kind != typesPrefix::HeadKind::TypesFile)
            return;
        // A name no cache file can be named after is reported like a file
        // that cannot be read rather than stopping the conversion later.
        csvCache::checkNameCarried(path);
        m_listed.append(path);
        conversions().add(path);
        ++findings.typesFiles;
    } catch (const MossfenError& error) {
        ++findings.unreadable;
        printUnreadableFile(path, error.message());
    }
}

void MissionLoad::convert() {
    // Taken over even when the conversion fails: the next load starts anew.
    conversions();
    const std::unique_ptr<ConversionsAhead> started = std::move(m_conversions);
    // A listed file that is gone would otherwise stop every later load of
    // the run: it leaves the list, reported like a file that cannot be read.
    try {
        ConvertXmlToCsv converter(m_listed, *started,
                                  [this](const QString& path, const QString& message) {
                                      m_listed.removeAll(path);
                                      printUnreadableFile(path, message);
                                  });
    } catch (...) {
        // A listed file that no longer converts stops this load, which
        // reports it; kept in the list, it would stop every later load of
        // the run before the files listed after it. It leaves the list and
        // counts as not examined: loaded again, its folder examines it
        // afresh, so that once repaired it is listed and converted. A
        // failure to write the cache is not the file's: the list stays.
        const QString failed = started->failedToConvert();
        if (!failed.isNull()) {
            m_listed.removeAll(failed);
            m_examined.remove(failed);
        }
        throw;
    }
}
