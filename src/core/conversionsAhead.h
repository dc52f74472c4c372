#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The conversion of a list of types files into the cache, run beside the
// caller: two worker threads read and convert the files a few ahead, and a
// writer thread writes each cache file, in list order, as soon as its file
// is converted and writing has been started. The outcome is that of
// converting and writing the files one after another in list order: the
// first file that fails to convert or to write stops it, every file before
// it is written, none after it, whichever thread finished first.
//
// A file of the list that no longer exists as a regular file (it was
// deleted, or a folder, a FIFO or a link to nothing stands in its place) is
// passed over: no cache file is written for it and it is named among the
// dropped files; a file that exists but fails still stops the conversion.
class ConversionsAhead {
public:
    explicit ConversionsAhead(const char* lineBreak);
    // The one way the editor builds its conversions: of the files `listed`,
    // in order, into cache files with the native line break; each written as
    // soon as it is converted when the cache folder is there already,
    // otherwise once finish() is called (after the folder is made).
    static std::unique_ptr<ConversionsAhead> start(const QStringList& listed);
    // Stops the threads after the file each is busy with; nothing further
    // is written.
    ~ConversionsAhead();
    ConversionsAhead(const ConversionsAhead&) = delete;
    ConversionsAhead& operator=(const ConversionsAhead&) = delete;

    // Appends a file to the list.
    void add(const QString& path);
    // Lets the cache files be written; the cache folder must exist.
    void startWriting();
    // Starts writing and waits until every file of the list is written;
    // rethrows the error of the first file that failed.
    void finish();

    // A file passed over: its path and why it is not a regular file, in
    // the words of the error reading it gives.
    struct Dropped {
        QString path;
        QString message;
    };
    // The files passed over so far, in list order (up to the first failure).
    std::vector<Dropped> dropped();

private:
    struct Job {
        QString path;
        bool done = false;
        QByteArray content;
        std::exception_ptr error;
        QString vanished; // why it was passed over, or null
    };

    // Converts a job's file; sets `vanished` instead when it is gone.
    void convertJob(const QString& path, QByteArray& content, QString& vanished) const;
    // Writes a converted job's cache file, or counts it as dropped.
    void writeJob(const Job& job);

    void convert();
    void write();
    void finishHere();

    const char* m_lineBreak;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;    // from the oldest not taken by the writer
    std::size_t m_started = 0; // jobs of jobs handed to a worker
    std::size_t m_unwritten = 0;
    bool m_writing = false;
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::vector<Dropped> m_dropped; // written by the writer under the mutex
    std::vector<std::thread> m_threads;
};
