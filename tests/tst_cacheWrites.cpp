// The conversion of types files into the cache, without widgets: the
// threads' outcome is that of converting and writing the files one after
// another in list order, and each cache file is written as a regular file in
// the cache folder (a symbolic link standing at its name is replaced, never
// followed).
#include "base/lineBreak.h"
#include "core/conversionsAhead.h"
#include "core/convertXmlToCsv.h"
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
};

void TestCacheWrites::linkAtCacheFileIsReplaced_data() {
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a file elsewhere") << false;
    QTest::newRow("dangling link") << true;
}

void TestCacheWrites::linkAtCacheFileIsReplaced() {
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
    QCOMPARE(readFixture(cache.filePath()), QByteArray("Apple,5,,,,,,,,,,,\n"));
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
    QStringList paths;
    for (int file = 0; file < fileCount; ++file) {
        const QString path = wd.filePath(QStringLiteral("mission/t%1.xml").arg(file));
        const bool malformed = file == failing && !failsToWrite;
        writeFixture(path, malformed ? QByteArray("<types><type name=\"Open\"></types>")
                                     : "<types><type name=\"T" + QByteArray::number(file) +
                                           "\"/></types>");
        paths << path;
    }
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

    const QDir cache(wd.filePath(QStringLiteral("CsvDataBase")));
    for (int file = 0; file < fileCount; ++file) {
        const QFileInfo written(cache.filePath(cacheName(file)));
        if (file < failing) {
            QVERIFY2(written.isFile(), qPrintable(written.filePath()));
            QCOMPARE(readFixture(written.filePath()),
                     "T" + QByteArray::number(file) + ",,,,,,,,,,,,\n");
        } else {
            QVERIFY2(!written.isFile(), qPrintable(written.filePath()));
        }
    }
}

QTEST_GUILESS_MAIN(TestCacheWrites)
#include "tst_cacheWrites.moc"
