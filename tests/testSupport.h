#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <sys/resource.h>

// Runs the editor's code in a fresh temporary working directory (the cache
// folder, "vehicles.csv" and the icons are resolved against it) and goes
// back to the previous one when it ends.
class WorkingDirectory {
public:
    // With `withIcons`, copies the project's image/ folder into it.
    explicit WorkingDirectory(bool withIcons = true);
    ~WorkingDirectory();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Writes `bytes` to `path`, creating parent folders.
void writeFixture(const QString& path, const QByteArray& bytes);
QByteArray readFixture(const QString& path);

// Captures what the process writes to standard output while it lives.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    // Everything the program wrote so far (flushes stdout first), without the
    // test framework's own message lines.
    QByteArray text();
    QStringList lines();

private:
    int m_savedFd = -1;
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The project's source folder (for the shipped icons).
QString projectSourceDir();

// Keeps files of this process below `limit` bytes while it lives: a write
// past it is cut short and fails with "File too large" (the signal that
// would end the process is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// The names in `folder`, hidden ones included, sorted.
QStringList folderEntries(const QString& folder);
