// Load MPMission as the core runs it, without widgets: what the scan
// examines, lists and counts, and what the conversion writes and drops.
#include "core/missionLoad.h"
#include "testSupport.h"

#include <QFile>
#include <QtTest>

namespace {

const QByteArray marked = "<?xml version=\"1.0\"?>\n<!-- Prefix=\"types\" -->\n"
                          "<types><type name=\"Apple\"><nominal>5</nominal></type></types>";

} // namespace

class TestCoreMissionLoad : public QObject {
    Q_OBJECT

private slots:
    void scanAndConvert();
    void cancelledScanKeepsWhatWasFound();
    void foldersBeyondTheOldPathLimit();
};

void TestCoreMissionLoad::scanAndConvert() {
    WorkingDirectory wd(false);
    const QString mission = wd.filePath(QStringLiteral("mission"));
    const QString types = mission + QStringLiteral("/db/types.xml");
    writeFixture(types, marked);
    writeFixture(mission + QStringLiteral("/db/other.xml"), "<economy/>");
    writeFixture(mission + QStringLiteral("/bad.xml"), "\xFF\xFE<x/>");
    StdoutCapture output;

    MissionLoad load;
    QVERIFY(!load.lastLoad());
    load.scan(mission);
    QCOMPARE(load.listed(), QStringList{types});
    QCOMPARE(load.examined().size(), 3);
    QVERIFY(load.lastLoad());
    QCOMPARE(load.lastLoad()->folder, mission);
    QCOMPARE(load.lastLoad()->examined, 3);
    QCOMPARE(load.lastLoad()->typesFiles, 1);
    QCOMPARE(load.lastLoad()->unreadable, 1);
    QVERIFY(!load.lastLoad()->loadedBefore);
    load.convert();
    QCOMPARE(readFixture(wd.filePath(QStringLiteral("CsvDataBase/types.csv"))),
             nativeLines("Apple,5,,,,,,,,,,,\n"));

    // The same folder again: nothing is examined twice, every listed file
    // is converted again.
    load.scan(mission);
    QCOMPARE(load.lastLoad()->examined, 0);
    QCOMPARE(load.lastLoad()->examinedBefore, 3);
    QVERIFY(load.lastLoad()->loadedBefore);
    QCOMPARE(load.listed(), QStringList{types});
    load.convert();

    // A listed file that is gone leaves the list with the scan's line. It
    // goes before the scan: from the scan on, the conversions ahead may read
    // it at any moment.
    QVERIFY(QFile::remove(types));
    load.scan(mission);
    load.convert();
    QVERIFY(load.listed().isEmpty());
    const QByteArray printed = output.text();
    QVERIFY2(printed.contains(QFile::encodeName(types)), printed.constData());
    QVERIFY2(printed.contains(QFile::encodeName(mission + QStringLiteral("/bad.xml"))),
             printed.constData());
}

void TestCoreMissionLoad::foldersBeyondTheOldPathLimit() {
    // A mission folder deeper than Windows' old limit of 260 characters: the
    // scan finds its types file, the cache takes the conversion. (The
    // editor's own folder, its working folder, cannot be that deep on
    // Windows.)
    WorkingDirectory wd(false);
    QString mission = wd.filePath(QStringLiteral("mission"));
    while (mission.size() <= 300)
        mission += QLatin1Char('/') + QString(60, QLatin1Char('m'));
    const QString types = mission + QStringLiteral("/types.xml");
    writeFixture(types, marked);

    MissionLoad load;
    load.scan(mission);
    QCOMPARE(load.listed(), QStringList{types});
    load.convert();
    QCOMPARE(load.listed(), QStringList{types});
    QCOMPARE(readFixture(wd.filePath(QStringLiteral("CsvDataBase/types.csv"))),
             nativeLines("Apple,5,,,,,,,,,,,\n"));
}

void TestCoreMissionLoad::cancelledScanKeepsWhatWasFound() {
    WorkingDirectory wd(false);
    const QString mission = wd.filePath(QStringLiteral("mission"));
    writeFixture(mission + QStringLiteral("/types.xml"), marked);
    MissionLoad load;
    load.scan(mission);
    load.scan(QString());
    QCOMPARE(load.lastLoad()->folder, mission);
    QCOMPARE(load.listed().size(), 1);
    load.convert();
    QVERIFY(QFile::exists(wd.filePath(QStringLiteral("CsvDataBase/types.csv"))));
}

QTEST_GUILESS_MAIN(TestCoreMissionLoad)
#include "tst_coreMissionLoad.moc"
