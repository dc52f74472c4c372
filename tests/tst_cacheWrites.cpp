// The conversion of types files into the cache, without widgets: the
// threads' outcome is that of converting and writing the files one after
// another in list order (passing over files that are gone), and each cache file is written as a
// regular file in the cache folder (a symbolic link standing at its name is replaced, never
// followed). The files are put in place together at the end; a failure part-way leaves the
// files before it in place, those after it as they were, none cut short and no temporary file.
#include "base/mossfenError.h"
#include "core/conversionsAhead.h"
#include "core/convertXmlToCsv.h"
#include "io/lineBreak.h"
#include "testSupport.h"

#include <QFileInfo>
#include <QtTest>

class TestCacheWrites : public QObject {
    Q_OBJECT

private slots:
    void linkAtCacheFileIsReplaced_data();
    void linkAtCacheFileIsReplaced();
    void conversionsStopAtTheFirstFailure_data();
    void conversionsStopAtTheFirstFailure();
    void threadsPassOverGoneFilesAndStopAtAFailure_data();
    void threadsPassOverGoneFilesAndStopAtAFailure();
    void goneFileOfAListIsNamed();
    void writeStoppedPartWayTearsNothing_data();
    void writeStoppedPartWayTearsNothing();
};

namespace {

// The names in the cache folder of `wd`, sorted, temporary files included.
QStringList cacheEntries(const WorkingDirectory& wd) {
    return folderEntries(wd.filePath(QStringLiteral("CsvDataBase")));
}

} // namespace

void TestCacheWrites::linkAtCacheFileIsReplaced_data() {
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a file elsewhere") << false;
    QTest::newRow("dangling link") << true;
}

void TestCacheWrites::linkAtCacheFileIsReplaced() {
    MOSSFEN_SKIP_ON_WINDOWS("symbolic links need a privilege on Windows");
    QFETCH(bool, dangling);
    WorkingDirectory wd(false);
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("precious.csv"));
    if (!dangling)
        writeFixture(outside, "precious");
    const QString types = wd.filePath(QStringLiteral("mission/db/types.xml"));
    writeFixture(types, R"(<types><type name="Apple"><nominal>5</nominal></type></types>)");
    QVERIFY(QDir(wd.path()).mkdir(QStringLiteral("CsvDataBase")));
    QVERIFY(QFile::link(outside, wd.filePath(QStringLiteral("CsvDataBase/types.csv"))));

    ConvertXmlToCsv conversion({types});
    const QFileInfo cache(wd.filePath(QStringLiteral("CsvDataBase/types.csv")));
    QVERIFY(!cache.isSymLink());
    QVERIFY(cache.isFile());
    QCOMPARE(readFixture(cache.filePath()), nativeLines("Apple,5,,,,,,,,,,,\n"));
    QCOMPARE(folderEntries(wd.filePath(QStringLiteral("CsvDataBase"))),
             QStringList{QStringLiteral("types.csv")});
    QCOMPARE(folderEntries(elsewhere.path()),
             dangling ? QStringList() : QStringList{QStringLiteral("precious.csv")});
    if (!dangling)
        QCOMPARE(readFixture(outside), QByteArray("precious"));
}

void TestCacheWrites::conversionsStopAtTheFirstFailure_data() {
    QTest::addColumn<int>("failing");
    QTest::addColumn<bool>("failsToWrite");
    QTest::addColumn<bool>("writingEarly");
    // More files than the workers convert ahead of the writer, so that the
    // failing one may be converted long before or after the writer reaches it.
    for (const int failing : {0, 1, 7, 12, 19}) {
        for (const bool failsToWrite : {false, true}) {
            for (const bool writingEarly : {false, true}) {
                QTest::addRow("file %d fails to %s, writing started %s", failing,
                              failsToWrite ? "write" : "convert", writingEarly ? "early" : "late")
                    << failing << failsToWrite << writingEarly;
            }
        }
    }
}

void TestCacheWrites::conversionsStopAtTheFirstFailure() {
    QFETCH(int, failing);
    QFETCH(bool, failsToWrite);
    QFETCH(bool, writingEarly);
    constexpr int fileCount = 20;
    WorkingDirectory wd(false);
    QVERIFY(QDir(wd.path()).mkdir(QStringLiteral("CsvDataBase")));
    const auto cacheName = [](int file) { return QStringLiteral("t%1.csv").arg(file); };
    const auto oldContent = [](int file) { return "old " + QByteArray::number(file) + "\n"; };
    QStringList paths;
    QStringList names;
    for (int file = 0; file < fileCount; ++file) {
        const QString path = wd.filePath(QStringLiteral("mission/t%1.xml").arg(file));
        const bool malformed = file == failing && !failsToWrite;
        writeFixture(path, malformed ? QByteArray("<types><type name=\"Open\"></types>")
                                     : "<types><type name=\"T" + QByteArray::number(file) +
                                           "\"/></types>");
        paths << path;
        names << cacheName(file);
        // The cache of an earlier load.
        if (!(failsToWrite && file == failing))
            writeFixture(wd.filePath(QStringLiteral("CsvDataBase/") + cacheName(file)),
                         oldContent(file));
    }
    names.sort();
    if (failsToWrite) {
        // A folder that is not empty stands where the cache file would go.
        writeFixture(wd.filePath(QStringLiteral("CsvDataBase/") + cacheName(failing) +
                                 QStringLiteral("/keep")),
                     "kept");
    }

    ConversionsAhead conversions(nativeLineBreak());
    if (writingEarly)
        conversions.startWriting();
    for (const QString& path : std::as_const(paths))
        conversions.add(path);
    bool failed = false;
    try {
        conversions.finish();
    } catch (const std::exception&) {
        failed = true;
    }
    QVERIFY(failed);
    // Named when the file itself failed, not when its cache file did.
    QCOMPARE(conversions.failedToConvert(), failsToWrite ? QString() : paths.at(failing));

    // The files before the failing one are in place, those from it on as
    // they were; no temporary file is left.
    QCOMPARE(cacheEntries(wd), names);
    const QDir cache(wd.filePath(QStringLiteral("CsvDataBase")));
    for (int file = 0; file < fileCount; ++file) {
        const QFileInfo written(cache.filePath(cacheName(file)));
        if (file < failing) {
            QVERIFY2(written.isFile(), qPrintable(written.filePath()));
            QCOMPARE(readFixture(written.filePath()),
                     nativeLines("T" + QByteArray::number(file) + ",,,,,,,,,,,,\n"));
        } else if (file == failing && failsToWrite) {
            QVERIFY2(written.isDir(), qPrintable(written.filePath()));
        } else {
            QCOMPARE(readFixture(written.filePath()), oldContent(file));
        }
    }
}

void TestCacheWrites::threadsPassOverGoneFilesAndStopAtAFailure_data() {
    // Each of 40 files: '.' converts, 'g' is gone by the time it is
    // converted, 'm' is malformed.
    QTest::addColumn<QByteArray>("files");
    QTest::newRow("all convert") << QByteArray(40, '.');
    QTest::newRow("gone ones among them") << QByteArray("g.........g.........g........g.........g");
    QTest::newRow("a malformed one") << QByteArray("....................m..................");
    QTest::newRow("gone ones, then a malformed one")
        << QByteArray("..g.......g..........m......g..........");
}

void TestCacheWrites::threadsPassOverGoneFilesAndStopAtAFailure() {
    QFETCH(QByteArray, files);
    WorkingDirectory wd(false);
    QStringList paths;
    for (int i = 0; i < files.size(); ++i) {
        const QString path = wd.filePath(QStringLiteral("mission/t%1.xml").arg(i));
        paths << path;
        if (files.at(i) == '.')
            writeFixture(path, "<types><type name=\"t" + QByteArray::number(i) + "\"/></types>");
        else if (files.at(i) == 'm')
            writeFixture(path, "<types><type>");
    }
    QVERIFY(QDir(wd.path()).mkdir(QStringLiteral("CsvDataBase")));
    ConversionsAhead conversions("\n");
    for (const QString& path : paths)
        conversions.add(path);
    const auto failing = static_cast<int>(files.indexOf('m'));
    try {
        conversions.finish();
        QCOMPARE(failing, -1);
    } catch (const XmlError& error) {
        QVERIFY(failing >= 0);
        QVERIFY2(error.message().startsWith(paths.at(failing)), qPrintable(error.message()));
    }
    // Up to the failure: each file written, each gone one named in order.
    const int end = failing < 0 ? int(files.size()) : failing;
    QStringList dropped;
    for (const ConversionsAhead::Dropped& file : conversions.dropped()) {
        dropped << file.path;
        QCOMPARE(
            file.message,
            QStringLiteral("Cannot read '%1': %2").arg(shownPath(file.path), missingFileReason()));
    }
    QStringList expectedDropped;
    QStringList expectedCache;
    for (int i = 0; i < end; ++i) {
        if (files.at(i) == 'g')
            expectedDropped << paths.at(i);
        else
            expectedCache << QStringLiteral("t%1.csv").arg(i);
    }
    QCOMPARE(dropped, expectedDropped);
    expectedCache.sort();
    QCOMPARE(folderEntries(wd.filePath(QStringLiteral("CsvDataBase"))), expectedCache);
    for (int i = 0; i < end; ++i) {
        if (files.at(i) == '.') {
            QCOMPARE(readFixture(wd.filePath(QStringLiteral("CsvDataBase/t%1.csv").arg(i))),
                     "t" + QByteArray::number(i) + ",,,,,,,,,,,,\n");
        }
    }
}

void TestCacheWrites::goneFileOfAListIsNamed() {
    WorkingDirectory wd(false);
    const QString gone = wd.filePath(QStringLiteral("mission/gone.xml"));
    const QString kept = wd.filePath(QStringLiteral("mission/kept.xml"));
    writeFixture(kept, R"(<types><type name="Kept"/></types>)");
    StdoutCapture out;
    ConvertXmlToCsv conversion({gone, kept});
    QCOMPARE(out.lines(),
             QStringList{QStringLiteral("Fehler beim Lesen der Datei %1: Cannot read '%2': %3")
                             .arg(gone, shownPath(gone), missingFileReason())});
    QCOMPARE(folderEntries(wd.filePath(QStringLiteral("CsvDataBase"))),
             QStringList{QStringLiteral("kept.csv")});
}

void TestCacheWrites::writeStoppedPartWayTearsNothing_data() {
    QTest::addColumn<int>("failing");
    QTest::addColumn<bool>("writingEarly");
    for (const int failing : {0, 5, 11}) {
        for (const bool writingEarly : {false, true}) {
            QTest::addRow("file %d too large, writing started %s", failing,
                          writingEarly ? "early" : "late")
                << failing << writingEarly;
        }
    }
}

void TestCacheWrites::writeStoppedPartWayTearsNothing() {
    // One cache file is larger than the process may write: its write stops
    // part-way ("File too large"), as on a full disk.
    MOSSFEN_SKIP_ON_WINDOWS("no file size limit on Windows");
    QFETCH(int, failing);
    QFETCH(bool, writingEarly);
    constexpr int fileCount = 12;
    constexpr rlim_t limit = 64 * 1024;
    WorkingDirectory wd(false);
    const auto cacheName = [](int file) { return QStringLiteral("t%1.csv").arg(file); };
    const auto oldContent = [](int file) {
        return "old " + QByteArray::number(file) + QByteArray(1000, 'x') + "\n";
    };
    QStringList paths;
    QStringList names;
    for (int file = 0; file < fileCount; ++file) {
        const QString path = wd.filePath(QStringLiteral("mission/t%1.xml").arg(file));
        const int types = file == failing ? 10000 : 100;
        QByteArray xml = "<types>";
        for (int type = 0; type < types; ++type)
            xml += "<type name=\"T" + QByteArray::number(file) + "\"/>";
        writeFixture(path, xml + "</types>");
        paths << path;
        names << cacheName(file);
        writeFixture(wd.filePath(QStringLiteral("CsvDataBase/") + cacheName(file)),
                     oldContent(file));
    }
    names.sort();
    const QByteArray newRecord = ",,,,,,,,,,,,\n";
    QVERIFY(10000 * qsizetype(newRecord.size() + 3) > qsizetype(limit));

    ConversionsAhead conversions("\n");
    {
        const FileSizeLimit fileSize(limit);
        QVERIFY(fileSize.isSet());
        if (writingEarly)
            conversions.startWriting();
        for (const QString& path : std::as_const(paths))
            conversions.add(path);
        bool failed = false;
        try {
            conversions.finish();
        } catch (const FileError& error) {
            failed = true;
            QVERIFY2(error.message().contains(QStringLiteral("File too large")),
                     qPrintable(error.message()));
            QVERIFY2(error.message().contains(cacheName(failing)), qPrintable(error.message()));
        }
        QVERIFY(failed);
    }
    QVERIFY(conversions.failedToConvert().isNull());

    // Every cache file is whole: new before the failing one, old from it on.
    QCOMPARE(cacheEntries(wd), names);
    for (int file = 0; file < fileCount; ++file) {
        const QByteArray content =
            readFixture(wd.filePath(QStringLiteral("CsvDataBase/") + cacheName(file)));
        if (file < failing)
            QCOMPARE(content, ("T" + QByteArray::number(file) + newRecord).repeated(100));
        else
            QCOMPARE(content, oldContent(file));
    }
}

QTEST_GUILESS_MAIN(TestCacheWrites)
#include "tst_cacheWrites.moc"
