// Reading several files into one block of memory: each file whole, whatever
// its size (empty, a page, a huge page, across huge pages), also when it
// grew or shrank after the block was made; failures name the path.
#include "base/mossfenError.h"
#include "io/fileArena.h"
#include "io/nativeFile.h"
#include "testSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Exercises FileArena on real files in temporary folders: a set of files is written, an arena is
// made for their paths, and each is then read through it and compared with what was written. Every
// test has a data function of the same name that supplies its rows, and Qt Test runs the test once
// per row. File contents follow a pattern, so bytes from the wrong file or the wrong offset show
// up in a comparison. The order of steps matters: the files exist at their first size before the
// arena is made, and a change of size falls between that and the first read.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// `size` bytes that differ from file to file and from page to page.
QByteArray bytesOf(int size, int seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    // The term i / 4093 shifts the pattern once every 4093 bytes, so pages do not repeat. With
    // seed 0, byte 0 is 'a', while byte 4096 gives 1 + 28672 = 28673, which is 21 modulo 26, so
    // 'v'. Seed 1 starts with 'b' instead.
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i / 4093 + i * 7 + seed) % 26);
    return bytes;
}

// A failed check here returns from this helper only. The test is marked as failed, but the calling
// function still goes on.
void appendTo(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

constexpr int page = 4096;
// An int, so that it matches the int columns and rows such as -(hugePage + 1) are negative numbers
// instead of wrapped unsigned ones.
constexpr int hugePage = static_cast<int>(FileArena::hugePageSize);

} // namespace

class FileArenaTest : public QObject {
    Q_OBJECT

private slots:
    void readsEveryFileWhole_data();
    void readsEveryFileWhole();
    void changedAfterTheBlockWasMade_data();
    void changedAfterTheBlockWasMade();
    void failuresNameThePath_data();
    void failuresNameThePath();
    void sizesAroundTheLargest_data();
    void sizesAroundTheLargest();
};

void FileArenaTest::readsEveryFileWhole_data() {
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("no files") << QList<int>{};
    QTest::newRow("one empty file") << QList<int>{0};
    QTest::newRow("empty files around others") << QList<int>{0, 5, 0, 7, 0};
    QTest::newRow("exactly a page") << QList<int>{page};
    QTest::newRow("a page and a byte") << QList<int>{page, 1};
    QTest::newRow("exactly a huge page") << QList<int>{hugePage};
    QTest::newRow("a byte short of a huge page") << QList<int>{hugePage - 1};
    QTest::newRow("a byte short of half a huge page") << QList<int>{hugePage / 2 - 1};
    QTest::newRow("half a huge page in two files") << QList<int>{hugePage / 2 - 1, 1};
    // Neither file fills a huge page alone, but the sizes add up to exactly one: (hugePage - page)
    // + page.
    QTest::newRow("huge page in two files") << QList<int>{hugePage - page, page};
    QTest::newRow("across huge pages") << QList<int>{hugePage + 1, 0, hugePage, 3};
}

void FileArenaTest::readsEveryFileWhole() {
    QFETCH(QList<int>, sizes);
    QTemporaryDir dir;
    QStringList paths;
    QList<QByteArray> written;
    for (int i = 0; i < sizes.size(); ++i) {
        paths << dir.filePath(QStringLiteral("f%1.csv").arg(i));
        written << bytesOf(sizes.at(i), i);
        writeFixture(paths.last(), written.last());
    }
    FileArena arena(paths);
    std::size_t total = 0;
    for (const int size : sizes)
        total += static_cast<std::size_t>(size);
    // The capacity is the plain sum of the sizes, with no padding between files. Sizes 0, 5, 0, 7,
    // 0 give 12, and no files give 0.
    QCOMPARE(arena.capacity(), total);
    QList<QByteArray> read;
    for (const QString& path : paths)
        read << arena.read(path);
    // Compared only after all were read: a later file must not overwrite an
    // earlier one's bytes.
    for (int i = 0; i < sizes.size(); ++i) {
        QCOMPARE(read.at(i).size(), sizes.at(i));
        QVERIFY2(read.at(i) == written.at(i), qPrintable(paths.at(i)));
    }
}

void FileArenaTest::changedAfterTheBlockWasMade_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("change"); // bytes appended (> 0) or cut off (< 0)
    QTest::newRow("small file grew") << 10 << 5;
    QTest::newRow("small file grew by a page") << page << page;
    QTest::newRow("large file grew") << hugePage << 1;
    QTest::newRow("large file grew by a huge page") << hugePage << hugePage;
    QTest::newRow("empty file grew") << 0 << 3;
    QTest::newRow("file shrank") << page << -100;
    QTest::newRow("file emptied") << hugePage + 1 << -(hugePage + 1);
}

void FileArenaTest::changedAfterTheBlockWasMade() {
    QFETCH(int, size);
    QFETCH(int, change);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    const QString next = dir.filePath(QStringLiteral("b.csv"));
    QByteArray bytes = bytesOf(size, 1);
    writeFixture(path, bytes);
    writeFixture(next, "after");
    FileArena arena({path, next});
    if (change > 0) {
        // Another seed than the first part's, so a read that repeated the start of the file in
        // place of the added bytes would not match.
        const QByteArray more = bytesOf(change, 2);
        appendTo(path, more);
        bytes += more;
    } else {
        // With size 4096 and change -100 this drops 100 bytes and leaves 3996; the file is then
        // cut to the same length.
        bytes.chop(-change);
        QVERIFY(QFile::resize(path, bytes.size()));
    }
    const QByteArray read = arena.read(path);
    // Read after the changed file, so that a first file which outgrew its place would be seen to
    // have spoiled its neighbour.
    const QByteArray after = arena.read(next);
    QCOMPARE(read.size(), bytes.size());
    QVERIFY(read == bytes);
    QCOMPARE(after, QByteArray("after"));
}

void FileArenaTest::failuresNameThePath_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << missingFileReason();
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
}

void FileArenaTest::failuresNameThePath() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.csv"));
    QVERIFY(makeNonFile(path, kind));
    // Made outside the try block: a path that cannot be read must not make the constructor throw,
    // only the read.
    FileArena arena({path});
    try {
        arena.read(path);
        QFAIL("the file was read");
    } catch (const FileError& error) {
        QCOMPARE(error.path(), path);
        QCOMPARE(error.message(),
                 QStringLiteral("Cannot read '%1': %2").arg(shownPath(path), reason));
    }
}

void FileArenaTest::sizesAroundTheLargest_data() {
    QTest::addColumn<bool>("inArena");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("fits");
    const qint64 largest = largestQtSize;
    const qint64 intMax = 0x7FFFFFFF;
    for (const bool inArena : {true, false}) {
        const char* reader = inArena ? "arena" : "whole file";
        QTest::addRow("%s: the largest", reader) << inArena << largest << true;
        QTest::addRow("%s: a byte more", reader) << inArena << largest + 1 << false;
        QTest::addRow("%s: just below the int range", reader) << inArena << intMax - 17 << false;
        // 2147483649 cut to 32 bits would be a negative int, so a size check done after such a
        // cast would miss it.
        QTest::addRow("%s: beyond the int range", reader) << inArena << intMax + 2 << false;
    }
}

void FileArenaTest::sizesAroundTheLargest() {
    // A file of just the size a QByteArray holds is read whole; any larger
    // one gives "File too large" naming it, never an allocation failure.
    // Sparse files, each read into 2 GiB of memory in a child process.
    MOSSFEN_RUN_IN_CHILD();
    QFETCH(bool, inArena);
    QFETCH(qint64, size);
    QFETCH(bool, fits);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.json"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }
    try {
        // No file has this size, so it cannot be mistaken for a result.
        qint64 got = -1;
        if (inArena) {
            FileArena arena({path});
            got = arena.read(path).size();
        } else {
            got = nativeFile::readRegular(path).size();
        }
        QVERIFY(fits);
        QCOMPARE(got, size);
    } catch (const FileError& error) {
        QVERIFY2(!fits, qPrintable(error.message()));
        QCOMPARE(error.message(),
                 QStringLiteral("Cannot read '%1': File too large").arg(shownPath(path)));
    }
}

QTEST_MAIN(FileArenaTest)
#include "tst_fileArena.moc"
