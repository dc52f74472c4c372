#include "conversionsAhead.h"

#include "typesXml.h"

namespace {

constexpr int workerCount = 2;

// How many files may be converted and not yet taken, which bounds the
// memory the results hold.
constexpr std::size_t filesAhead = 8;

} // namespace

ConversionsAhead::ConversionsAhead(const char* lineBreak) : m_lineBreak(lineBreak) {}

ConversionsAhead::~ConversionsAhead() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

void ConversionsAhead::add(const QString& path) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(Job{path, false, QByteArray(), nullptr});
    }
    // Started with the first file; a machine that cannot start a thread
    // converts in take() instead.
    if (m_workers.empty()) {
        try {
            for (int i = 0; i < workerCount; ++i)
                m_workers.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
        }
    }
    m_changed.notify_one();
}

QByteArray ConversionsAhead::take() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_workers.empty() && m_started == 0) {
        // No workers: this thread converts the file itself.
        Job& job = m_jobs.front();
        ++m_started;
        lock.unlock();
        try {
            job.content = typesXml::convertFile(job.path, m_lineBreak);
        } catch (...) {
            job.error = std::current_exception();
        }
        lock.lock();
        job.done = true;
    }
    m_changed.wait(lock, [this] { return m_jobs.front().done; });
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    --m_started;
    lock.unlock();
    m_changed.notify_all();
    if (job.error)
        std::rethrow_exception(job.error);
    return job.content;
}

void ConversionsAhead::work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] {
            return m_stopping || (m_started < m_jobs.size() && m_started < filesAhead);
        });
        if (m_stopping)
            return;
        // A deque keeps references to its elements while others are added
        // at the end or taken from the front.
        Job& job = m_jobs[m_started++];
        lock.unlock();
        QByteArray content;
        std::exception_ptr error;
        try {
            content = typesXml::convertFile(job.path, m_lineBreak);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        job.content = std::move(content);
        job.error = error;
        job.done = true;
        m_changed.notify_all();
    }
}
