#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// Reads types files and converts them into cache content on two worker
// threads, a few files ahead of the one the caller takes, so that parsing
// runs beside the scan and beside the writing of the previous cache file.
// Results are taken in the order the files were added, each with its own
// error, so what the caller sees does not depend on which thread finished
// first.
class ConversionsAhead {
public:
    explicit ConversionsAhead(const char* lineBreak);
    // Stops the workers after the files they are converting.
    ~ConversionsAhead();
    ConversionsAhead(const ConversionsAhead&) = delete;
    ConversionsAhead& operator=(const ConversionsAhead&) = delete;

    void add(const QString& path);
    // The cache content of the oldest file not taken yet (waits for it);
    // rethrows the error its conversion raised.
    QByteArray take();

private:
    struct Job {
        QString path;
        bool done = false;
        QByteArray content;
        std::exception_ptr error;
    };

    void work();

    const char* m_lineBreak;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;    // from the oldest not taken
    std::size_t m_started = 0; // jobs of m_jobs handed to a worker
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};
