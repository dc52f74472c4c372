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

namespace fileIo {
class FolderWriter;
}

// The conversion of a list of types files into the cache, run beside the
// caller: two worker threads read and convert the files a few ahead, and a
// writer thread writes each cache file, in list order, under a temporary
// name in the cache folder as soon as its file is converted and writing has
// been started. finish() puts them in place at once: one sync of the file
// system for all of them, then each renamed over its cache file in list
// order, then the folder synced (fileIo::FolderWriter, as an export does).
// The outcome is that of converting and writing the files one after another
// in list order: the first file that fails to convert or to write stops it,
// every file before it is put in place, none after it, whichever thread
// finished first; no cache file is ever left cut short, and no temporary
// file stays behind.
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
    // Starts writing, waits until every file of the list is written and
    // puts the cache files in place; rethrows the error of the first file
    // that failed, after the files before it are in place. An error in
    // putting them in place (the sync, a rename) is the one thrown instead.
    void finish();

    // After finish() threw the error of a file of the list that could not
    // be converted (it could not be read or is no well-formed types XML):
    // that file's path. A null text otherwise, also when the error was in
    // writing the cache (the file itself converted).
    QString failedToConvert() const { return m_failedToConvert; }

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
    // Writes a converted job's cache file under a temporary name, or counts
    // it as dropped. Called by one thread at a time (the writer, or the
    // caller in finishHere), in list order.
    void writeJob(const Job& job);

    // The failure of a job: its error (null: none), and the job's path when
    // its file failed to convert.
    struct Failure {
        std::exception_ptr error;
        QString failedToConvert;
    };

    void convert();
    void write();
    // Converts and writes every job on the caller's thread, up to the first
    // that fails.
    Failure finishHere();

    const char* m_lineBreak;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;    // from the oldest not taken by the writer
    std::size_t m_started = 0; // jobs of jobs handed to a worker
    std::size_t m_unwritten = 0;
    bool m_writing = false;
    bool m_stopping = false;
    Failure m_failure;              // set by the writer under the mutex
    std::vector<Dropped> m_dropped; // written by the writer under the mutex
    // The cache files written so far, not yet in place; made for the first
    // one. Used by the writer, then by finish() once the writer is done.
    std::unique_ptr<fileIo::FolderWriter> m_cache;
    QString m_failedToConvert; // see failedToConvert()
    std::vector<std::thread> m_threads;
};
