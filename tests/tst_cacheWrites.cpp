// The conversion writes its cache files as regular files in the cache
// folder: a symbolic link standing at a cache file's name is replaced, never
// followed.
#include "core/convertXmlToCsv.h"
#include "testSupport.h"

#include <QFileInfo>
#include <QtTest>

class TestCacheWrites : public QObject {
    Q_OBJECT

private slots:
    void linkAtCacheFileIsReplaced_data();
    void linkAtCacheFileIsReplaced();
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

QTEST_GUILESS_MAIN(TestCacheWrites)
#include "tst_cacheWrites.moc"
