#include "core/conversionsAhead.h"

#include "base/lineBreak.h"
#include "base/mossfenError.h"
#include "core/convertXmlToCsv.h"
#include "formats/types/typesXml.h"
#include "io/fileIo.h"
#include "io/nativeFile.h"

namespace {

constexpr int workerCount = 2;

// How many files may be converted and not yet written, which bounds the
// memory the results hold.
constexpr std::size_t filesAhead = 8;

void writeCacheFile(const QString& xmlPath, const QByteArray& content) {
    fileIo::writeAtomically(csvCache::cachePathFor(xmlPath), content);
}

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
    if (m_threads.empty()) {
        finishHere();
        return;
    }
    startWriting();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_failure || m_unwritten == 0; });
    if (m_failure)
        std::rethrow_exception(m_failure);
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
        writeCacheFile(job.path, job.content);
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dropped.push_back(Dropped{job.path, job.vanished});
}

void ConversionsAhead::finishHere() {
    while (!m_jobs.empty()) {
        Job& job = m_jobs.front();
        convertJob(job.path, job.content, job.vanished);
        writeJob(job);
        m_jobs.pop_front();
        --m_unwritten;
    }
}

void ConversionsAhead::convert() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] {
            return m_stopping || m_failure || (m_started < m_jobs.size() && m_started < filesAhead);
        });
        if (m_stopping || m_failure)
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
            return m_stopping || m_failure || (m_writing && !m_jobs.empty() && m_jobs.front().done);
        });
        if (m_stopping || m_failure)
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        --m_started;
        m_changed.notify_all(); // room for another file ahead
        lock.unlock();
        std::exception_ptr error = job.error;
        if (!error) {
            try {
                writeJob(job);
            } catch (...) {
                error = std::current_exception();
            }
        }
        lock.lock();
        if (error)
            m_failure = error;
        else
            --m_unwritten;
        m_changed.notify_all();
    }
}
