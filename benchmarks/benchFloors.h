#pragma once

// The floors of the file paths, measured in the same run on the same data as
// the editor's own path, and the line that prints both with their ratio:
// - write floor: the ready bytes of every file written with open, write and
//   close into a fresh folder, then one syncfs (on FUSE, which one syncfs
//   does not reach, each file synced with fdatasync instead);
// - read floor: every file of a folder opened, read whole and closed.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace benchFloors {

using NamedBytes = QList<QPair<QString, QByteArray>>;

// Milliseconds of `work`, with a fraction.
inline double timedMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The least of `runs` timings of `work`; `before` prepares each run untimed.
inline double bestMs(int runs, const std::function<void()>& before,
                     const std::function<void()>& work) {
    double best = -1;
    for (int run = 0; run < runs; ++run) {
        if (before)
            before();
        const double ms = timedMs(work);
        if (best < 0 || ms < best)
            best = ms;
    }
    return best;
}

// With `syncEach`, each file is synced with fdatasync and no syncfs is made:
// the floor where one syncfs does not reach the files' data (FUSE).
inline void writeFloor(const QString& folder, const NamedBytes& files, bool syncEach = false) {
    for (const auto& [name, bytes] : files) {
        const int fd = ::open(QFile::encodeName(folder + QLatin1Char('/') + name).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) !=
                          static_cast<ssize_t>(bytes.size()))
            qFatal("the write floor could not write %s", qPrintable(name));
        if (syncEach)
            ::fdatasync(fd);
        ::close(fd);
    }
    if (syncEach)
        return;
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    ::syncfs(dir);
    ::close(dir);
}

// Returns the bytes read, so that the reading cannot be left out.
inline qint64 readFloor(const QString& folder) {
    qint64 total = 0;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        const int fd = ::open(QFile::encodeName(folder + QLatin1Char('/') + name).constData(),
                              O_RDONLY | O_CLOEXEC);
        ssize_t got = 0;
        while ((got = ::read(fd, buffer.data(), static_cast<size_t>(buffer.size()))) > 0)
            total += got;
        ::close(fd);
    }
    return total;
}

// "path  count  product ms  floor ms  ratio", with the floor's name.
inline void printRatio(const char* path, int count, double productMs, const char* floorName,
                       double floorMs) {
    std::fprintf(stderr, "%-40s %7d  product %9.1f ms  %-22s %9.1f ms  ratio %5.2f\n", path, count,
                 productMs, floorName, floorMs, productMs / floorMs);
}

} // namespace benchFloors
