#include "core/conversionsAhead.h"

#include "base/mossfenError.h"
#include "core/convertXmlToCsv.h"
#include "formats/types/typesXml.h"
#include "io/fileIo.h"
#include "io/lineBreak.h"
#include "io/nativeFile.h"

namespace {

constexpr int workerCount = 2;

// How many files may be converted and not yet written, which bounds the
// memory the results hold.
constexpr std::size_t filesAhead = 8;

QString readError(const QString& path, const QString& reason) {
    return FileError(path, QStringLiteral("read"), reason).message();
}

} // namespace

ConversionsAhead::ConversionsAhead(const char* lineBreak) : m_lineBreak(lineBreak) {}

std::unique_ptr<ConversionsAhead> ConversionsAhead::start(const QStringList& listed) {
    auto conversions = std::make_unique<ConversionsAhead>(nativeLineBreak());
    for (const QString& path : listed)
        conversions->add(path);
    if (csvCache::folderExists())
        conversions->startWriting();
    return conversions;
}

ConversionsAhead::~ConversionsAhead() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
    // Then m_cache goes: the files written and not put in place are removed.
}

void ConversionsAhead::add(const QString& path) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(Job{path, false, QByteArray(), nullptr, QString()});
        ++m_unwritten;
    }
    // Started with the first file. Where no thread can be started, finish()
    // does all the work on the caller's thread.
    if (m_threads.empty()) {
        try {
            m_threads.emplace_back([this] { write(); });
            for (int i = 0; i < workerCount; ++i)
                m_threads.emplace_back([this] { convert(); });
        } catch (const std::system_error&) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_stopping = true;
            }
            m_changed.notify_all();
            for (std::thread& thread : m_threads)
                thread.join();
            m_threads.clear();
            m_stopping = false;
        }
    }
    m_changed.notify_all();
}

void ConversionsAhead::startWriting() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_writing = true;
    }
    m_changed.notify_all();
}

void ConversionsAhead::finish() {
    m_failedToConvert.clear();
    Failure failure;
    if (m_threads.empty()) {
        failure = finishHere();
    } else {
        startWriting();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_failure.error || m_unwritten == 0; });
        // The writer is done with the cache files: it writes none after a
        // failure, and none is left to write otherwise.
        failure = m_failure;
    }
    // The files before the failing one, or all: synced at once and put in
    // place. Should this fail, its error is the one reported (it stopped
    // earlier files). The writer goes with it, and with the writer every
    // temporary file left (those not renamed, its guard).
    if (const std::unique_ptr<fileIo::FolderWriter> cache = std::move(m_cache))
        cache->commit();
    if (failure.error) {
        m_failedToConvert = failure.failedToConvert;
        std::rethrow_exception(failure.error);
    }
}

std::vector<ConversionsAhead::Dropped> ConversionsAhead::dropped() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

void ConversionsAhead::convertJob(const QString& path, QByteArray& content,
                                  QString& vanished) const {
    const QString notRegular = nativeFile::notRegularFile(path);
    if (!notRegular.isNull())
        vanished = readError(path, notRegular);
    else
        content = typesXml::convertFile(path, m_lineBreak);
}

void ConversionsAhead::writeJob(const Job& job) {
    if (job.vanished.isNull()) {
        const QString name = csvCache::cacheNameFor(job.path);
        if (!m_cache)
            m_cache = std::make_unique<fileIo::FolderWriter>(csvCache::folder());
        m_cache->stage(name, job.content);
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dropped.push_back(Dropped{job.path, job.vanished});
}

ConversionsAhead::Failure ConversionsAhead::finishHere() {
    while (!m_jobs.empty()) {
        Job& job = m_jobs.front();
        try {
            convertJob(job.path, job.content, job.vanished);
        } catch (...) {
            return Failure{std::current_exception(), job.path};
        }
        try {
            writeJob(job);
        } catch (...) {
            return Failure{std::current_exception(), QString()};
        }
        m_jobs.pop_front();
        --m_unwritten;
    }
    return Failure();
}

void ConversionsAhead::convert() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] {
            return m_stopping || m_failure.error ||
                   (m_started < m_jobs.size() && m_started < filesAhead);
        });
        if (m_stopping || m_failure.error)
            return;
        // A deque keeps references to its elements while others are added
        // at the end or taken from the front; the writer takes a job only
        // once it is done.
        Job& job = m_jobs[m_started++];
        lock.unlock();
        QByteArray content;
        QString vanished;
        std::exception_ptr error;
        try {
            convertJob(job.path, content, vanished);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        job.content = std::move(content);
        job.vanished = std::move(vanished);
        job.error = error;
        job.done = true;
        m_changed.notify_all();
    }
}

void ConversionsAhead::write() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] {
            return m_stopping || m_failure.error ||
                   (m_writing && !m_jobs.empty() && m_jobs.front().done);
        });
        if (m_stopping || m_failure.error)
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        --m_started;
        m_changed.notify_all(); // room for another file ahead
        lock.unlock();
        Failure failure{job.error, job.error ? job.path : QString()};
        if (!failure.error) {
            try {
                writeJob(job);
            } catch (...) {
                failure.error = std::current_exception();
            }
        }
        lock.lock();
        if (failure.error)
            m_failure = std::move(failure);
        else
            --m_unwritten;
        m_changed.notify_all();
    }
}
