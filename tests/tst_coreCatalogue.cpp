// The type catalogue without widgets: the mission folder walk and the cache
// files.
#include "base/mossfenError.h"
#include "core/csvCache.h"
#include "core/missionScan.h"
#include "testSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

// Collects the paths in the order walk() hands them to the callback, so that the tests can compare
// the order as well as the set. The list is captured by reference and is complete once walk()
// returns.
QStringList walked(const QString& folder) {
    QStringList paths;
    missionScan::walk(folder, [&paths](const QString& path) { paths << path; });
    return paths;
}

// The walk spelled out with QDir in the file system's order: the entries of
// a folder first, then each real subfolder's walk in listing order.
void expectedWalk(const QString& folder, QStringList& paths) {
    const QDir dir(folder);
    // QDir::System is needed for dangling links, which Qt leaves out of a listing without it;
    // sub1/dead.xml would then be missing here. QDir::Unsorted keeps the file system's order,
    // which a sorted listing would lose.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    // Subfolders are held back until the loop is over, so that the files of this folder come
    // before those of a folder listed between them.
    QStringList subfolders;
    for (const QFileInfo& entry : entries) {
        const QString path = folder + QLatin1Char('/') + entry.fileName();
        // A link to a folder fits neither branch: isDir() follows the link and is true, which
        // rules out the second, and isSymLink() rules out the first. A dangling link is no folder,
        // so its name alone decides. A real folder called "folder.xml" goes to the subfolders, and
        // "c.XML" is dropped because endsWith() compares case.
        if (entry.isDir() && !entry.isSymLink())
            subfolders << path;
        else if (!entry.isDir() && entry.fileName().endsWith(QLatin1String(".xml")))
            paths << path;
    }
    for (const QString& subfolder : subfolders)
        expectedWalk(subfolder, paths);
}

} // namespace

// Checks the folder walk and the cache functions on real files in temporary folders. Qt Test calls
// the private slots as tests, and runs a slot once for each row of the slot with the same name and
// the ending "_data".
class TestCoreCatalogue : public QObject {
    Q_OBJECT

private slots:
    void walkOrder();
    void walkTrailingSlashAndMissingFolder();
    void relativePath_data();
    void relativePath();
    void findingsNameTheFirstLists();
    void cachePath_data();
    void cachePath();
    void readAndSort();
    void readRefusesNonUtf8();
};

// Compares the walk with expectedWalk() on the same tree, then checks separately the points that
// hold in whatever order the file system lists the folders.
void TestCoreCatalogue::walkOrder() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString top = root.path();
    for (const char* name : {"a.xml", "b.txt", "c.XML", "sub1/d.xml", "sub1/deep/e.xml",
                             "sub2/f.xml", "sub2/g.xml", "folder.xml/h.xml", "outside/i.xml"})
        writeFixture(top + QLatin1Char('/') + QString::fromUtf8(name), QByteArray("<types/>"));
    // A link to a folder is not followed; links to files and dangling links
    // are files to the walk.
    QVERIFY(QFile::link(top + QStringLiteral("/outside"), top + QStringLiteral("/sub2/link")));
    QVERIFY(QFile::link(top + QStringLiteral("/a.xml"), top + QStringLiteral("/sub1/l.xml")));
    QVERIFY(QFile::link(top + QStringLiteral("/none"), top + QStringLiteral("/sub1/dead.xml")));

    const QStringList paths = walked(top);
    QStringList expected;
    expectedWalk(top, expected);
    QCOMPARE(paths, expected);
    // Seven of the nine fixtures count, as b.txt and c.XML do not end in ".xml"; the links l.xml
    // and dead.xml make it nine. Following sub2/link would add sub2/link/i.xml as a tenth.
    QCOMPARE(paths.size(), 9);
    QVERIFY(paths.contains(top + QStringLiteral("/sub1/dead.xml")));
    QVERIFY(!paths.contains(top + QStringLiteral("/folder.xml")));
    QCOMPARE(paths.count(top + QStringLiteral("/outside/i.xml")), 1);
    // Top down: the top folder's file before every file below it.
    QCOMPARE(paths.first(), top + QStringLiteral("/a.xml"));
    // Depth first: a subfolder's files are walked together.
    const auto d = paths.indexOf(top + QStringLiteral("/sub1/d.xml"));
    const auto e = paths.indexOf(top + QStringLiteral("/sub1/deep/e.xml"));
    const auto f = paths.indexOf(top + QStringLiteral("/sub2/f.xml"));
    QVERIFY(d < e);
    // Whether sub1 or sub2 comes first is up to the file system, so f may stand before both d and
    // e or after both. Between them, f < d would be false and f < e true, and the check fails.
    QVERIFY((f < d) == (f < e));
}

// Covers the folder arguments that need care: one with a slash at its end, one that does not exist
// and one with a subfolder that may not be listed.
void TestCoreCatalogue::walkTrailingSlashAndMissingFolder() {
    QTemporaryDir root;
    writeFixture(root.filePath(QStringLiteral("x.xml")), QByteArray());
    // The expected path has a single slash before the name, so the walk must not simply add
    // another one to the folder it was given.
    QCOMPARE(walked(root.path() + QLatin1Char('/')),
             QStringList{root.path() + QStringLiteral("/x.xml")});
    // A missing folder gives an empty walk and no exception.
    QCOMPARE(walked(root.filePath(QStringLiteral("missing"))), QStringList());
    // A folder that cannot be listed is skipped (the owner of every file
    // lists it anyway).
    if (permissionsBindOwner()) {
        const QString closed = root.filePath(QStringLiteral("closed"));
        // The file is written while the folder is still open. It would appear in the walk if the
        // folder could be listed, so its absence shows that the folder was skipped and x.xml still
        // reported.
        writeFixture(closed + QStringLiteral("/y.xml"), QByteArray());
        QVERIFY(QFile::setPermissions(closed, QFileDevice::Permissions()));
        QCOMPARE(walked(root.path()), QStringList{root.path() + QStringLiteral("/x.xml")});
        // The rights are given back so that QTemporaryDir can empty and remove the folder at the
        // end.
        QVERIFY(QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
    }
}

void TestCoreCatalogue::relativePath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("relative");
    QTest::newRow("in the folder") << "/m/mission"
                                   << "/m/mission/types.xml"
                                   << "types.xml";
    QTest::newRow("below it") << "/m/mission"
                              << "/m/mission/db/types.xml"
                              << "db/types.xml";
    QTest::newRow("folder with a slash") << "/m/mission/"
                                         << "/m/mission/db/types.xml"
                                         << "db/types.xml";
    // The root already ends in a slash. Comparing with the folder plus a slash would look for
    // "//", which "/db/types.xml" does not start with.
    QTest::newRow("the root") << "/"
                              << "/db/types.xml"
                              << "db/types.xml";
    // The folder is a prefix of the path as text but not as a folder. Cutting by text alone would
    // give "2/types.xml"; the path has to come back whole.
    QTest::newRow("a sibling of the same start") << "/m/mission"
                                                 << "/m/mission2/types.xml"
                                                 << "/m/mission2/types.xml";
}

void TestCoreCatalogue::relativePath() {
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(QString, relative);
    QCOMPARE(missionScan::relativePath(folder, path), relative);
}

// Feeds five lists through the walk into Findings, which counts them all but keeps the names of
// the first three.
void TestCoreCatalogue::findingsNameTheFirstLists() {
    QTemporaryDir root;
    const QString top = root.path();
    for (const char* name : {"a/1.xml", "b/2.xml", "c/3.xml", "c/4.xml", "d/5.xml"})
        writeFixture(top + QLatin1Char('/') + QString::fromUtf8(name), QByteArray("<types/>"));
    missionScan::Findings findings;
    findings.folder = top;
    QStringList relative;
    // Both lists are filled in the same callback, so they share the walk's order and the test need
    // not know which folder comes first.
    missionScan::walk(top, [&](const QString& path) {
        findings.addUnmarkedList(path);
        relative << missionScan::relativePath(top, path);
    });
    QCOMPARE(findings.unmarkedLists, 5);
    QCOMPARE(missionScan::Findings::namedListCount, 3);
    // The first three in the walk's order, relative to the folder.
    QCOMPARE(findings.namedLists, relative.mid(0, 3));
    // The expected names come from relativePath() too, so whole paths on both sides would compare
    // equal. This check rules that out.
    QVERIFY(!findings.namedLists.first().startsWith(QLatin1Char('/')));
}

// The source's folders are dropped and the cache path is relative, so it depends on the working
// folder. One ".xml" at the end is replaced, in lower case only: "types.XML" keeps its ending and
// gets ".csv" after it.
void TestCoreCatalogue::cachePath_data() {
    QTest::addColumn<QString>("xmlPath");
    QTest::addColumn<QString>("cachePath");
    QTest::newRow("types") << QStringLiteral("/m/db/types.xml")
                           << QStringLiteral("CsvDataBase/types.csv");
    QTest::newRow("only the last .xml")
        << QStringLiteral("a.xml.xml") << QStringLiteral("CsvDataBase/a.xml.csv");
    QTest::newRow("other ending kept")
        << QStringLiteral("/m/types.XML") << QStringLiteral("CsvDataBase/types.XML.csv");
    QTest::newRow("bare .xml") << QStringLiteral("/m/.xml") << QStringLiteral("CsvDataBase/.csv");
    QTest::newRow("spaces and accents")
        << QStringLiteral("/m/é types.xml") << QStringLiteral("CsvDataBase/é types.csv");
}

void TestCoreCatalogue::cachePath() {
    QFETCH(QString, xmlPath);
    QFETCH(QString, cachePath);
    QCOMPARE(csvCache::cachePathFor(xmlPath), cachePath);
}

void TestCoreCatalogue::readAndSort() {
    WorkingDirectory wd(false);
    QVERIFY(!QFileInfo::exists(csvCache::folder()));
    csvCache::ensureFolder();
    QVERIFY(QFileInfo(csvCache::folder()).isDir());
    csvCache::ensureFolder(); // present: nothing happens
    QStringList names{QStringLiteral("b.csv"), QStringLiteral("B.csv"), QStringLiteral("é.csv"),
                      QStringLiteral("a.csv")};
    // The order is by character code, not by language: B is 0x42, a is 0x61, b is 0x62 and é is
    // 0xE9. A locale's order would usually put a before B.
    QStringList sorted{QStringLiteral("B.csv"), QStringLiteral("a.csv"), QStringLiteral("b.csv"),
                       QStringLiteral("é.csv")};
    if (namesIgnoreCase()) {
        // "B.csv" and "b.csv" would be one file.
        names.removeAll(QStringLiteral("B.csv"));
        sorted.removeAll(QStringLiteral("B.csv"));
    }
    // Each file holds its own name, so contents assigned to the wrong name would show.
    for (const QString& name : names)
        writeFixture(csvCache::folder() + QLatin1Char('/') + name, name.toUtf8() + "\n");
    const csvCache::Files files = csvCache::read(names);
    QCOMPARE(files.contents.size(), names.size());
    for (const QString& name : names)
        QCOMPARE(files.value(name), name.toUtf8() + "\n");
    QCOMPARE(csvCache::sortedNames(files), sorted);
    // With no names to read the result is empty, even though the folder now holds files.
    QVERIFY(csvCache::read({}).isEmpty());
}

void TestCoreCatalogue::readRefusesNonUtf8() {
    WorkingDirectory wd(false);
    csvCache::ensureFolder();
    // The byte 0xFF cannot occur in UTF-8, so the content has to be refused rather than read with
    // a replacement character.
    writeFixture(csvCache::folder() + QStringLiteral("/bad.csv"), QByteArray("a\xff\n"));
    QVERIFY_EXCEPTION_THROWN(csvCache::read({QStringLiteral("bad.csv")}), MossfenError);
    // A name without a file is an error as well; it is not passed over as an empty entry.
    QVERIFY_EXCEPTION_THROWN(csvCache::read({QStringLiteral("missing.csv")}), FileError);
}

QTEST_MAIN(TestCoreCatalogue)
#include "tst_coreCatalogue.moc"
