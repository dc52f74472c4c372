// Load MPMission as the core runs it, without widgets: what the scan
// examines, lists and counts, and what the conversion writes and drops.
#include "core/missionLoad.h"
#include "testSupport.h"

#include <QFile>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <string>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QByteArray marked = "<?xml version=\"1.0\"?>\n<!-- Prefix=\"types\" -->\n"
                          "<types><type name=\"Apple\"><nominal>5</nominal></type></types>";

#ifndef _WIN32
// Makes `levels` folders of 200 letters one below the other in `top`, each
// relative to the one before, so that the chain may run deeper than the
// system opens by path; the folder `typesLevel` deep gets "types.xml" with
// `types`, the deepest an empty "deep.xml".
bool makeFolderChain(const QString& top, int levels, int typesLevel, const QByteArray& types) {
    const std::string name(200, 'd');
    int folder = ::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool made = folder >= 0;
    for (int level = 1; made && level <= levels; ++level) {
        const int next = ::mkdirat(folder, name.c_str(), 0777) == 0
                             ? ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                             : -1;
        ::close(folder);
        folder = next;
        made = folder >= 0;
        if (made && (level == typesLevel || level == levels)) {
            const QByteArray content = level == typesLevel ? types : QByteArray();
            const int file = ::openat(folder, level == typesLevel ? "types.xml" : "deep.xml",
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            made = file >= 0 && ::write(file, content.constData(), std::size_t(content.size())) ==
                                    ssize_t(content.size());
            if (file >= 0)
                ::close(file);
        }
    }
    if (folder >= 0)
        ::close(folder);
    return made;
}
#endif

} // namespace

class TestCoreMissionLoad : public QObject {
    Q_OBJECT

private slots:
    void scanAndConvert();
    void cancelledScanKeepsWhatWasFound();
    void foldersBeyondTheOldPathLimit();
    void foldersDeeperThanTheSystemOpens();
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

void TestCoreMissionLoad::foldersDeeperThanTheSystemOpens() {
    // Folders of 200 letters, 25 deep (over 5,000 bytes of path), made one
    // below the other: the types file 5 deep is found; the folder whose
    // path first passes what the system opens is named on standard output
    // and counted, and the walk goes on with the other folders.
#ifdef _WIN32
    QSKIP("Windows opens paths of up to 32,767 characters");
#else
    WorkingDirectory wd(false);
    const QString mission = wd.filePath(QStringLiteral("mission"));
    writeFixture(mission + QStringLiteral("/z/types.xml"), marked);
    QVERIFY(makeFolderChain(mission, 25, 5, marked));
    QString folder = mission;
    for (int level = 0; level < 5; ++level)
        folder += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    QString unreachable = folder;
    while (unreachable.toUtf8().size() < 4096)
        unreachable += QLatin1Char('/') + QString(200, QLatin1Char('d'));

    StdoutCapture output;
    MissionLoad load;
    load.scan(mission);
    const QStringList lines = output.lines();
    QCOMPARE(load.lastLoad()->unreachableFolders, 1);
    QCOMPARE(load.listed().size(), 2);
    QVERIFY(load.listed().contains(folder + QStringLiteral("/types.xml")));
    QVERIFY(load.listed().contains(mission + QStringLiteral("/z/types.xml")));
    QCOMPARE(lines, QStringList{QStringLiteral("Cannot list '%1': %2")
                                    .arg(unreachable,
                                         QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)))});
    // The tree is removed by names relative to each folder (rm does so), as
    // the system cannot open its deepest part by path.
    QCOMPARE(runShellScript(QStringLiteral("rm -rf mission"), wd.path()), 0);
#endif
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
