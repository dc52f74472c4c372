// "Load MPMission": the folder dialog, the scan for types files, their
// conversion into the CSV cache and the rebuild of the catalogue view.
#include "app/loadFilesManager.h"
#include "app/mossfenEditor.h"
#include "app/showXmlData.h"
#include "app/viewGuidance.h"
#include "catalogueFixture.h"
#include "dialogAnswerer.h"
#include "dialogChecks.h"
#include "formats/types/typesPrefix.h"
#include "io/lineBreak.h"
#include "testSupport.h"
#include "ui_form.h"
#include "widgets/emptyViewHint.h"

#include <QCheckBox>
#include <QtTest>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace catalogueFixture;

namespace {

const QByteArray
    typesHead("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<types Prefix=\"types\">\n");

QByteArray typesFile(const QByteArray& body) {
    return typesHead + body + "\n</types>\n";
}

// The smallest type with a visible value. Its cache record is the name, a 1 and eleven empty
// fields, "a,1,,,,,,,,,,,$" for "a". The name is pasted in as it is, so it must not contain
// characters that XML would need escaped.
QByteArray oneType(const QByteArray& name) {
    return typesFile("<type name=\"" + name + "\"><nominal>1</nominal></type>");
}

// Cache bytes: '$' stands for the platform's line break ending a record.
QByteArray cacheBytes(QByteArray text) {
    // Each '$' is replaced, so expected data cannot contain a real one. A "\n" written inside a
    // quoted field stays a single line feed on every platform.
    return text.replace('$', nativeLineBreak());
}

// The path is relative and so depends on the current directory: a WorkingDirectory has to exist
// before the cache is touched.
QString cachePath(const QString& name) {
    return QStringLiteral("CsvDataBase/") + name;
}

// The ".xml" files below `folder` in the order of a depth-first, top-down
// walk in listing order (a folder's files before its subfolders), without
// following links to folders.
QStringList walkOrder(const QString& folder) {
    QStringList files;
    QStringList subfolders;
    const QDir dir(folder);
    // Hidden and System bring in names such as ".xml" as well as FIFOs and dangling links, which
    // the loader meets too. Unsorted keeps the order in which the file system lists the entries.
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Unsorted)) {
        const QFileInfo info(dir.filePath(name));
        // A link to a folder ends up in neither list: it is not descended into, and as a folder it
        // is no file. A link to a file, or one that leads nowhere, counts as a file if its name
        // ends in ".xml".
        if (info.isDir() && !info.isSymLink())
            subfolders << info.filePath();
        else if (!info.isDir() && name.endsWith(QLatin1String(".xml")))
            files << info.filePath();
    }
    // The subfolders follow after the folder's own files, each with its whole subtree:
    // sub1/t1.xml, then sub1/deep/t2.xml, before anything from the next folder beside sub1.
    for (const QString& subfolder : subfolders)
        files << walkOrder(subfolder);
    return files;
}

#ifndef _WIN32
// Creates a file or folder whose name is given as bytes (not valid UTF-8,
// which Qt's file classes cannot name).
void makeEntry(const QByteArray& path, const QByteArray& bytes, bool folder = false) {
    // The path goes to the system calls byte for byte. For a folder, bytes is ignored; the folder
    // must exist before entries are made inside it.
    if (folder) {
        QCOMPARE(::mkdir(path.constData(), 0700), 0);
        return;
    }
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(fd >= 0);
    // write() may store less than it was given, so the returned count is compared with the full
    // size.
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}
#endif

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// A QSet has no defined order, so two sets of paths can be compared as lists only after sorting.
QStringList sorted(const QSet<QString>& set) {
    return sorted(set.values());
}

// A row without an item yields an empty string, so the result has as many entries as the table has
// rows and a gap becomes visible in the comparison.
QStringList typeNames(MossfenEditor& editor) {
    QTableWidget* table = editor.ui().xmlTable;
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row)
        names << (table->item(row, 0) ? table->item(row, 0)->text() : QString());
    return names;
}

// What an XML file of each kind holds: an item type list without the
// marker, a types file, a types file that is not well-formed, another XML
// file, a file that is not valid UTF-8, a file of another kind.
QByteArray fileOfKind(const QString& kind) {
    const QByteArray declaration("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    if (kind == QLatin1String("list"))
        return declaration +
               "<types>\n    <type name=\"a\"><nominal>1</nominal></type>\n</types>\n";
    if (kind == QLatin1String("marked"))
        return oneType("a");
    if (kind == QLatin1String("malformed"))
        return typesHead + "<type name=\"b\">";
    if (kind == QLatin1String("other"))
        return declaration + "<events>\n    <event name=\"x\"/>\n</events>\n";
    // The byte 0xFF occurs nowhere in valid UTF-8, so one byte is enough to make the file
    // unreadable as text.
    if (kind == QLatin1String("unreadable"))
        return "\xFF";
    return "data";
}

// The hint painted into the file list.
QString fileListHint(MossfenEditor& editor) {
    // Reads the text from the hint object attached to the list, so the wording can be compared
    // without looking at pixels.
    return EmptyViewHint::of(editor.ui().fileFilter)->text();
}

// The README's one-line marking command, as the hints give it.
const QString readmeCommand = QStringLiteral("head -n 5 \"$f\" | grep -q 'Prefix=\"types\"' || sed "
                                             "-i.bak '1a <!-- Prefix=\"types\" -->' \"$f\"");

// The editor in a fresh working directory, shown, with a folder "mission".
class Fixture {
public:
    Fixture() : editor(true) {
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
    }
    // Without an argument this is the mission folder itself, otherwise a path below it. It only
    // builds the path and creates nothing.
    QString mission(const QString& below = QString()) const {
        const QString root = wd.filePath(QStringLiteral("mission"));
        return below.isEmpty() ? root : root + QLatin1Char('/') + below;
    }
    void write(const QString& below, const QByteArray& bytes) {
        writeFixture(mission(below), bytes);
    }
    // Loads `folder` (cancels the dialog when it is empty).
    void load(const QString& folder) {
        if (folder.isEmpty())
            answerer.cancelChooser();
        else
            answerer.choose(folder);
        // trigger() runs the whole load before it returns, dialogs included. The answers therefore
        // have to be queued beforehand, and results can be checked straight after load().
        editor.ui().actionLoadMPMission->trigger();
    }
    LoadFilesManager& loader() { return editor.loadFilesManager(); }

    // The order of the members matters. They are constructed from top to bottom, so the working
    // directory is in place before the editor opens its cache by a relative path, and it is
    // destroyed last, after the editor has gone.
    WorkingDirectory wd;
    MossfenEditor editor;
    DialogAnswerer answerer;
};

} // namespace

// The tests write a small mission tree, trigger the menu action and compare what it leaves: the
// cache files byte for byte, the loader's two lists, the boxes in the file list and the captured
// output. prefixFile() holds the types files that later loads convert again, searchedXmlFiles()
// the files that are not examined again. Both grow over the loads of one editor, so the number and
// order of load() calls within a test are part of what it checks; a new Fixture starts with empty
// lists.
class MissionLoadTest : public QObject {
    Q_OBJECT

private slots:
    void convertsTypesToCacheBytes_data();
    void convertsTypesToCacheBytes();
    void cacheFileNamedAfterTheTypesFile();
    void walksDepthFirstTopDown();
    void firstFiveLinesOnly_data();
    void firstFiveLinesOnly();
    void cancelledDialogStillRebuilds();
    void unreadableFileReportedOnce_data();
    void unreadableFileReportedOnce();
    void unlistableFolderSkipped();
    void laterFileOfTheSameNameWins();
    void sameFolderTwice();
    void failedLoadLeavesTheView_data();
    void failedLoadLeavesTheView();
    void failingFileStopsOnlyTheLoadThatMeetsIt_data();
    void failingFileStopsOnlyTheLoadThatMeetsIt();
    void oversizedExpansionWritesNoCache();
    void undecodableNamesAreNotDropped();
    void vanishedFileLeavesTheList_data();
    void vanishedFileLeavesTheList();
    void namesNoCacheFileCanCarry_data();
    void namesNoCacheFileCanCarry();
    void crashLeftoversGoAtTheNextStart();
    void deletedCacheFolderIsRecreated();
    void hintAfterALoadThatListsNothing_data();
    void hintAfterALoadThatListsNothing();
    void hintAfterMarkingAndLoadingAgain();
    void hintAndReadmeGiveTheSameMarkingCommand();
};

void MissionLoadTest::convertsTypesToCacheBytes_data() {
    // A record has 13 fields: name, nominal, min, lifetime, restock, category, usage, tag, value,
    // flags, quantmin, quantmax, cost. This order differs from the order of the elements in the
    // XML, as the first row shows, where lifetime precedes min in the XML but follows it in the
    // record.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("all fields")
        << typesFile(
               R"(<type name="AK74"><nominal>10</nominal><lifetime>3600</lifetime><restock>0</restock><min>5</min><quantmin>-1</quantmin><quantmax>-1</quantmax><cost>100</cost><flags count_in_cargo="0" count_in_hoarder="0" count_in_map="1"/><category name="weapons"/><usage name="Military"/><tag name="shelves"/><value name="Tier3"/></type>)")
        << QByteArray("AK74,10,5,3600,0,weapons,Military,shelves,Tier3,\"0,0,1\",-1,-1,100$");
    // Several names of one kind share one field, joined by commas. The field then contains the
    // separator, so it is quoted.
    QTest::newRow("two usages quoted")
        << typesFile(R"(<type name="x"><usage name="A"/><usage name="B"/></type>)")
        << QByteArray("x,,,,,,\"A,B\",,,,,,$");
    // Children without a name attribute add nothing, not even an empty part: the value field is
    // "V" and not ",V".
    QTest::newRow("nameless child skipped")
        << typesFile(R"(<type name="x"><usage/><value/><value name="V"/></type>)")
        << QByteArray("x,,,,,,,,V,,,,$");
    // The flags element is found although it lies inside another element, and the first one wins.
    // Its attribute values are joined whatever the attributes are called, so a="1" and b="" give
    // "1,", which is quoted for its comma.
    QTest::newRow("nested flags, second ignored")
        << typesFile(R"(<type name="x"><group><flags a="1" b=""/></group><flags c="2"/></type>)")
        << QByteArray("x,,,,,,,,,\"1,\",,,$");
    QTest::newRow("spaces kept unquoted")
        << typesFile("<type name=\" x \"><nominal> 20 </nominal></type>")
        << QByteArray(" x , 20 ,,,,,,,,,,,$");
    // A type without a name still gets a record, with an empty first field. The value 3 lands in
    // the third field, min.
    QTest::newRow("no name") << typesFile("<type><min>3</min></type>")
                             << QByteArray(",,3,,,,,,,,,,$");
    // XML names are case-sensitive, so Nominal is not nominal and the field stays empty.
    QTest::newRow("case of names") << typesFile("<type name=\"x\"><Nominal>1</Nominal></type>")
                                   << QByteArray("x,,,,,,,,,,,,$");
    QTest::newRow("line break quoted") << typesFile("<type name=\"x\"><cost>1\n2</cost></type>")
                                       << QByteArray("x,,,,,,,,,,,,\"1\n2\"$");
    // The character reference is needed here: an XML parser turns a literal carriage return into a
    // line feed, while one written as &#13; survives and has to be quoted in the record.
    QTest::newRow("carriage return quoted")
        << typesFile("<type name=\"x\"><cost>1&#13;</cost></type>")
        << QByteArray("x,,,,,,,,,,,,\"1\r\"$");
    QTest::newRow("quotes doubled")
        << typesFile("<type name='say \"hi\"'/>") << QByteArray("\"say \"\"hi\"\"\",,,,,,,,,,,,$");
    // An absent name and an empty one give the same record of twelve commas, one for each of the
    // two types.
    QTest::newRow("all empty") << typesFile("<type/><type name=\"\"/>")
                               << QByteArray(",,,,,,,,,,,,$,,,,,,,,,,,,$");
    // The result is an empty cache file, not a missing one.
    QTest::newRow("no type children") << typesFile("<other name=\"x\"/>") << QByteArray();
    // The scan reads the first five lines as UTF-8: the Latin-1 byte lies below them.
    QTest::newRow("declared encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<types "
                      "Prefix=\"types\">\n\n\n\n<type name=\"caf\xE9\"/></types>")
        << QByteArray("caf\xC3\xA9,,,,,,,,,,,,$");
    // Just the direct children of the root count, so the type inside group is skipped. The records
    // keep the document's order, b before a, and are not sorted.
    QTest::newRow("types in document order")
        << typesFile("<type name=\"b\"/><group><type name=\"hidden\"/></group><type name=\"a\"/>")
        << QByteArray("b,,,,,,,,,,,,$a,,,,,,,,,,,,$");
}

void MissionLoadTest::convertsTypesToCacheBytes() {
    QFETCH(QByteArray, xml);
    QFETCH(QByteArray, expected);
    Fixture f;
    f.write(QStringLiteral("db/types.xml"), xml);
    // Puts an older cache file in the way. The new content has to replace it as a whole; a write
    // over the old bytes would leave their tail behind a shorter result.
    writeFixture(cachePath(QStringLiteral("types.csv")), "old content that is longer\n");
    f.load(f.mission());
    QCOMPARE(readFixture(cachePath(QStringLiteral("types.csv"))), cacheBytes(expected));
    // For the row that expects no bytes, this tells an empty cache file from one that was not
    // written.
    QVERIFY(QFileInfo(cachePath(QStringLiteral("types.csv"))).isFile());
    QCOMPARE(f.answerer.seen().size(), 1);
    checkChooser(f.answerer.seen().at(0), QStringLiteral("Select Mission Folder"),
                 DialogParent::Window);
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::cacheFileNamedAfterTheTypesFile() {
    Fixture f;
    f.write(QStringLiteral("a.b.xml"), oneType("ab"));
    f.write(QStringLiteral(".xml"), oneType("dot"));
    f.load(f.mission());
    // Just the final ".xml" is exchanged, so "a.b.xml" keeps its inner dot and becomes "a.b.csv".
    // A file named ".xml" has nothing before the ending and still gets a cache file and a box.
    QCOMPARE(readFixture(cachePath(QStringLiteral("a.b.csv"))), cacheBytes("ab,1,,,,,,,,,,,$"));
    QCOMPARE(readFixture(cachePath(QStringLiteral(".csv"))), cacheBytes("dot,1,,,,,,,,,,,$"));
    QCOMPARE(boxTexts(f.editor), (QStringList{QStringLiteral(".csv"), QStringLiteral("a.b.csv")}));
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::walksDepthFirstTopDown() {
    MOSSFEN_SKIP_ON_WINDOWS("symbolic links need a privilege on Windows");
    Fixture f;
    f.write(QStringLiteral("z.xml"), oneType("z"));
    f.write(QStringLiteral("y.xml"), "<other/>");
    f.write(QStringLiteral("sub1/t1.xml"), oneType("t1"));
    f.write(QStringLiteral("sub1/deep/t2.xml"), oneType("t2"));
    f.write(QStringLiteral("sub1/deep/deeper/t3.xml"), oneType("t3"));
    f.write(QStringLiteral("sub2/t4.xml"), oneType("t4"));
    f.write(QStringLiteral("sub2/t5.xml"), oneType("t5"));
    f.write(QStringLiteral("sub2/UPPER.XML"), oneType("upper"));
    f.write(QStringLiteral("sub2/lower.XML"), oneType("lower"));
    f.write(QStringLiteral("sub2/notes.txt"), oneType("notes"));
    f.write(QStringLiteral("sub3/sub4/t6.xml"), oneType("t6"));
    // A folder whose own name ends in .xml must not be taken for a file.
    QVERIFY(QDir().mkpath(f.mission(QStringLiteral("sub3/folder.xml"))));
    // The link leads to sub2. If the scan followed it, t4.xml and t5.xml would be listed a second
    // time under "linked".
    QVERIFY(QFile::link(f.mission(QStringLiteral("sub2")), f.mission(QStringLiteral("linked"))));
    QVERIFY(QFile::link(f.mission(QStringLiteral("sub1/t1.xml")),
                        f.mission(QStringLiteral("linkedFile.xml"))));

    const QStringList expected = walkOrder(f.mission());
    // Nine files end in lower-case ".xml": z, y and linkedFile at the top, t1, t2 and t3 below
    // sub1, t4 and t5 in sub2, t6 below sub3. The two names in ".XML", the text file and the
    // folder do not count.
    QCOMPARE(expected.size(), 9);
    f.load(f.mission());
    QCOMPARE(f.loader().missionFolderPath(), f.mission());
    // y.xml is examined but lacks the marker, so it is missing from the types files. Their order
    // is compared as it stands, because the conversion follows it; the examined files are compared
    // sorted.
    QStringList types = expected;
    types.removeAll(f.mission(QStringLiteral("y.xml")));
    QCOMPARE(f.loader().prefixFile(), types);
    QCOMPARE(sorted(f.loader().searchedXmlFiles()), sorted(expected));
    // The boxes come in the order of the file names, not in that of the walk. The linked file has
    // a cache file of its own, named after the link.
    QCOMPARE(
        boxTexts(f.editor),
        (QStringList{QStringLiteral("linkedFile.csv"), QStringLiteral("t1.csv"),
                     QStringLiteral("t2.csv"), QStringLiteral("t3.csv"), QStringLiteral("t4.csv"),
                     QStringLiteral("t5.csv"), QStringLiteral("t6.csv"), QStringLiteral("z.csv")}));
    QVERIFY(!QFileInfo::exists(cachePath(QStringLiteral("UPPER.csv"))));
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::firstFiveLinesOnly_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("isTypes");
    const QByteArray rest("\n<types><type name=\"a\"/></types>\n");
    QTest::newRow("fifth line") << QByteArray("<?xml version=\"1.0\"?>\n<!-- 2 -->\n<!-- 3 "
                                              "-->\n<!-- 4 -->\n<!-- Prefix=\"types\" -->" +
                                              rest)
                                << true;
    QTest::newRow("sixth line") << QByteArray("<?xml version=\"1.0\"?>\n<!-- 2 -->\n<!-- 3 "
                                              "-->\n<!-- 4 -->\n<!-- 5 -->\n<!-- "
                                              "Prefix=\"types\" -->" +
                                              rest)
                                << false;
    // The whole file is one line with the marker behind 100000 spaces. The limit applies to lines
    // and not to bytes, so the marker still counts.
    QTest::newRow("one long line")
        << QByteArray("<types>" + QByteArray(100000, ' ') +
                      "<type name=\"a\"/><!-- Prefix=\"types\" --></types>")
        << true;
    QTest::newRow("lone CR lines") << QByteArray("<?xml version=\"1.0\"?>\r<!-- 2 -->\r<!-- 3 "
                                                 "-->\r<!-- 4 -->\r<!-- 5 Prefix=\"types\" -->" +
                                                 rest)
                                   << true;
}

void MissionLoadTest::firstFiveLinesOnly() {
    QFETCH(QByteArray, xml);
    QFETCH(bool, isTypes);
    Fixture f;
    f.write(QStringLiteral("types.xml"), xml);
    f.load(f.mission());
    // The file is examined either way; the marker decides whether it is also listed and converted.
    QCOMPARE(f.loader().prefixFile().size(), isTypes ? 1 : 0);
    QCOMPARE(f.loader().searchedXmlFiles().size(), 1);
    QCOMPARE(QFileInfo::exists(cachePath(QStringLiteral("types.csv"))), isTypes);
    if (isTypes)
        QCOMPARE(readFixture(cachePath(QStringLiteral("types.csv"))), cacheBytes("a,,,,,,,,,,,,$"));
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::cancelledDialogStillRebuilds() {
    Fixture f;
    f.write(QStringLiteral("types.xml"), oneType("a"));
    writeFixture(cachePath(QStringLiteral("old.csv")), "AK74,1\n");
    // The cache file was written after the editor had started, so the list has to be read again
    // before its box can be ticked.
    f.editor.showXmlDataToTable().loadFileFilter();
    box(f.editor, QStringLiteral("old.csv"))->setChecked(true);
    QCOMPARE(typeNames(f.editor), QStringList{QStringLiteral("AK74")});

    StdoutCapture out;
    f.load(QString());
    checkChooser(f.answerer.last(), QStringLiteral("Select Mission Folder"), DialogParent::Window);
    // Cancelling must leave the loader as it was: no folder is remembered, and the types file
    // waiting in the mission folder is neither examined nor listed.
    QVERIFY(f.loader().missionFolderPath().isEmpty());
    QVERIFY(f.loader().prefixFile().isEmpty());
    QVERIFY(f.loader().searchedXmlFiles().isEmpty());
    QCOMPARE(boxTexts(f.editor), QStringList{QStringLiteral("old.csv")});
    // The list is rebuilt even so. The new box starts unticked, and with no file chosen the table
    // is emptied.
    QVERIFY(!box(f.editor, QStringLiteral("old.csv"))->isChecked());
    QCOMPARE(f.editor.ui().xmlTable->rowCount(), 0);
    QVERIFY(out.lines().isEmpty());

    // Without the cache folder, the cancelled load creates it.
    QVERIFY(QDir(QStringLiteral("CsvDataBase")).removeRecursively());
    f.load(QString());
    QVERIFY(QFileInfo(QStringLiteral("CsvDataBase")).isDir());
    QCOMPARE(f.editor.ui().fileFilter->count(), 0);
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::unreadableFileReportedOnce_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("UTF-16") << "utf16"
                            << "is not valid UTF-8: byte 0xff at offset 0";
    QTest::newRow("invalid byte on line 3") << "invalid"
                                            << "is not valid UTF-8: byte 0xc0";
    QTest::newRow("FIFO") << "fifo"
                          << "Not a regular file";
    QTest::newRow("dangling link") << "dangling" << missingFileReason();
}

void MissionLoadTest::unreadableFileReportedOnce() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Fixture f;
    const QString path = f.mission(QStringLiteral("db/x.xml"));
    // The folder is made up front, because makeNonFile() is to place a FIFO or link in it, unlike
    // write(), which puts down an ordinary file.
    QVERIFY(QDir().mkpath(f.mission(QStringLiteral("db"))));
    // The length is passed explicitly because the text contains zero bytes. Without it, the
    // QByteArray would end at the first one, after three bytes of twelve.
    if (kind == QLatin1String("utf16"))
        writeFixture(path, QByteArray("\xFF\xFE<\0?\0x\0m\0l\0", 12));
    else if (kind == QLatin1String("invalid"))
        writeFixture(path, "<types Prefix=\"types\">\n<!-- -->\n<!-- \xC0\xAF -->\n</types>");
    else if (const char* unavailable = nonFileUnavailable(kind))
        QSKIP(unavailable);
    else
        QVERIFY(makeNonFile(path, kind));
    // A good file beside the bad one shows that the scan carries on after reporting it.
    f.write(QStringLiteral("db/types.xml"), oneType("a"));

    StdoutCapture out;
    f.load(f.mission());
    const QStringList lines = out.lines();
    QCOMPARE(lines.size(), 1);
    const QString start = QStringLiteral("Fehler beim Lesen der Datei %1: ").arg(path);
    QVERIFY2(lines.at(0).startsWith(start), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(0).contains(reason), qPrintable(lines.at(0)));
    // The unreadable file counts as examined although it is not listed. That is why the second
    // load does not report it again and the captured output still holds one line.
    QVERIFY(f.loader().searchedXmlFiles().contains(path));
    QCOMPARE(f.loader().prefixFile(), QStringList{f.mission(QStringLiteral("db/types.xml"))});
    QCOMPARE(boxTexts(f.editor), QStringList{QStringLiteral("types.csv")});

    f.load(f.mission());
    QCOMPARE(out.lines().size(), 1);
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::unlistableFolderSkipped() {
    MOSSFEN_SKIP_ON_WINDOWS("POSIX permissions: Windows has only a read-only attribute");
    // The superuser is not bound by permission bits, so the folder would be listed despite them
    // and the test would show nothing.
    if (!permissionsBindOwner())
        QSKIP("the superuser can list every folder");
    Fixture f;
    f.write(QStringLiteral("closed/hidden.xml"), oneType("hidden"));
    f.write(QStringLiteral("open/types.xml"), oneType("a"));
    QVERIFY(QFile::setPermissions(f.mission(QStringLiteral("closed")), QFileDevice::WriteOwner));
    StdoutCapture out;
    f.load(f.mission());
    // The rights come back right after the load and before the checks: a failing check returns
    // from the function at once, and a closed folder could not be emptied when the working
    // directory is removed.
    QFile::setPermissions(f.mission(QStringLiteral("closed")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(f.loader().prefixFile(), QStringList{f.mission(QStringLiteral("open/types.xml"))});
    // The skipped folder leaves no line in the output, unlike a file that cannot be read.
    QVERIFY(out.lines().isEmpty());
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::laterFileOfTheSameNameWins() {
    Fixture f;
    f.write(QStringLiteral("A/types.xml"), oneType("fromA"));
    f.write(QStringLiteral("B/types.xml"), oneType("fromB"));
    f.load(f.mission(QStringLiteral("A")));
    QCOMPARE(readFixture(cachePath(QStringLiteral("types.csv"))),
             cacheBytes("fromA,1,,,,,,,,,,,$"));
    f.load(f.mission(QStringLiteral("B")));
    // Both paths stay listed, in the order in which they were loaded, though they share the cache
    // file types.csv. The second load converts A and then B, so B's content remains.
    QCOMPARE(f.loader().prefixFile(), (QStringList{f.mission(QStringLiteral("A/types.xml")),
                                                   f.mission(QStringLiteral("B/types.xml"))}));
    // Unlike the list of types files, the folder path does not accumulate: it names the folder
    // chosen last.
    QCOMPARE(f.loader().missionFolderPath(), f.mission(QStringLiteral("B")));
    QCOMPARE(readFixture(cachePath(QStringLiteral("types.csv"))),
             cacheBytes("fromB,1,,,,,,,,,,,$"));
    box(f.editor, QStringLiteral("types.csv"))->setChecked(true);
    QCOMPARE(typeNames(f.editor), QStringList{QStringLiteral("fromB")});
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::sameFolderTwice() {
    Fixture f;
    f.write(QStringLiteral("types.xml"), oneType("a"));
    f.write(QStringLiteral("broken.xml"), "\xFF");
    StdoutCapture out;
    f.load(f.mission());
    QCOMPARE(out.lines().size(), 1);
    const QByteArray first = readFixture(cachePath(QStringLiteral("types.csv")));
    box(f.editor, QStringLiteral("types.csv"))->setChecked(true);
    QCOMPARE(typeNames(f.editor), QStringList{QStringLiteral("a")});

    // The listed file is read afresh; the examined ones are not examined again.
    f.write(QStringLiteral("types.xml"), oneType("changed"));
    f.load(f.mission());
    // Still one line: broken.xml was reported by the first load and is not examined again,
    // although its folder was chosen twice.
    QCOMPARE(out.lines().size(), 1);
    QCOMPARE(readFixture(cachePath(QStringLiteral("types.csv"))),
             cacheBytes("changed,1,,,,,,,,,,,$"));
    QVERIFY(first != readFixture(cachePath(QStringLiteral("types.csv"))));
    QCOMPARE(f.loader().prefixFile().size(), 1);
    // A load that succeeds rebuilds the list, which drops the tick and empties the table.
    // failedLoadLeavesTheView() shows the opposite for one that fails.
    QVERIFY(!box(f.editor, QStringLiteral("types.csv"))->isChecked());
    QCOMPARE(f.editor.ui().xmlTable->rowCount(), 0);
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::failedLoadLeavesTheView_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("report");
    QTest::newRow("malformed types file") << "malformed"
                                          << "XmlError: ";
    QTest::newRow("types file unreadable") << "unreadable"
                                           << "FileError: Cannot read";
    QTest::newRow("billion laughs") << "laughs"
                                    << "XmlError: ";
    QTest::newRow("cache file unreadable") << "cache"
                                           << "EncodingError: ";
    QTest::newRow("cache file cannot be written") << "unwritable"
                                                  << "FileError: Cannot write";
}

void MissionLoadTest::failedLoadLeavesTheView() {
    QFETCH(QString, failure);
    QFETCH(QString, report);
    Fixture f;
    const QString path = f.mission(QStringLiteral("types.xml"));
    f.write(QStringLiteral("types.xml"), oneType("a"));
    f.load(f.mission());
    // Ticks the box and fills the table first, so there is a view that the failing load could
    // disturb.
    box(f.editor, QStringLiteral("types.csv"))->setChecked(true);
    QCOMPARE(typeNames(f.editor), QStringList{QStringLiteral("a")});

    if (failure == QLatin1String("malformed")) {
        writeFixture(path, typesHead + "<type name=\"b\">");
    } else if (failure == QLatin1String("unreadable")) {
        // It exists, but cannot be read: 4 GiB (sparse) is more than the
        // editor reads.
        writeFixture(path, QByteArray());
        // The 64-bit type is needed, since shifting a plain int by 32 is undefined. The result is
        // 4294967296 bytes, which a file system with sparse files does not really store.
        QVERIFY(QFile::resize(path, qint64(1) << 32));
    } else if (failure == QLatin1String("laughs")) {
        writeFixture(path, billionLaughs());
    } else if (failure == QLatin1String("cache")) {
        // Here the types file is sound. The failure comes from a second file in the cache folder,
        // which is not valid UTF-8.
        writeFixture(cachePath(QStringLiteral("bad.csv")), "\xFF");
    } else {
        // A folder with the name of the cache file stands in its way, so the conversion succeeds
        // but its result cannot be written.
        QVERIFY(QFile::remove(cachePath(QStringLiteral("types.csv"))));
        QVERIFY(QDir().mkdir(cachePath(QStringLiteral("types.csv"))));
    }

    StdoutCapture out;
    f.answerer.press(QMessageBox::Ok);
    f.load(f.mission());
    // The three dialogs are the folder chooser of the first load, that of the second, and the
    // error box.
    QCOMPARE(f.answerer.seen().size(), 3);
    checkErrorBox(f.answerer.last(), report);
    QCOMPARE(out.lines().value(0), QStringLiteral("Uncaught exception:"));
    // The view must stay as before the load. In the "cache" case the folder also holds bad.csv by
    // now, and the list still does not show it.
    QCOMPARE(boxTexts(f.editor), QStringList{QStringLiteral("types.csv")});
    QVERIFY(box(f.editor, QStringLiteral("types.csv"))->isChecked());
    QCOMPARE(typeNames(f.editor), QStringList{QStringLiteral("a")});
    // A types file that no longer converts leaves the list; when the cache
    // is at fault, the file stays listed.
    const bool fileFails = failure == QLatin1String("malformed") ||
                           failure == QLatin1String("unreadable") ||
                           failure == QLatin1String("laughs");
    QCOMPARE(f.loader().prefixFile(), fileFails ? QStringList() : QStringList{path});
    // A dropped file leaves the examined ones too. Otherwise the next load of its folder would
    // pass over it even after it was repaired.
    QCOMPARE(f.loader().searchedXmlFiles().contains(path), !fileFails);
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::failingFileStopsOnlyTheLoadThatMeetsIt_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("report");
    QTest::newRow("broken by an edit") << "malformed"
                                       << "XmlError: ";
    QTest::newRow("grown past 2 GiB") << "oversized"
                                      << "FileError: Cannot read '";
    QTest::newRow("made unreadable") << "unreadable"
                                     << "FileError: Cannot read '";
}

void MissionLoadTest::failingFileStopsOnlyTheLoadThatMeetsIt() {
    QFETCH(QString, failure);
    QFETCH(QString, report);
    if (failure == QLatin1String("unreadable")) {
        MOSSFEN_SKIP_ON_WINDOWS("POSIX permissions: Windows has only a read-only attribute");
        if (!permissionsBindOwner())
            QSKIP("the superuser can read every file");
    }
    Fixture f;
    // Three separate loads fix the order of the list as first, bad, last, whatever order the file
    // system lists entries in. The file that fails thus has one neighbour before it and one after
    // it.
    for (const char* name : {"first", "bad", "last"}) {
        f.write(QStringLiteral("%1/%1.xml").arg(QLatin1String(name)), oneType(name));
        f.load(f.mission(QLatin1String(name)));
    }
    const QString bad = f.mission(QStringLiteral("bad/bad.xml"));
    QCOMPARE(f.loader().prefixFile().size(), 3);
    // New contents on both sides of the bad file make it visible which files the next load
    // converted again.
    f.write(QStringLiteral("first/first.xml"), oneType("first2"));
    f.write(QStringLiteral("last/last.xml"), oneType("last2"));
    f.write(QStringLiteral("new/new.xml"), oneType("new"));
    // Still a regular file, which the conversion fails on.
    const auto breakIt = [&] {
        if (failure == QLatin1String("malformed")) {
            f.write(QStringLiteral("bad/bad.xml"), "<types Prefix=\"types\"><unclosed>");
        } else if (failure == QLatin1String("oversized")) {
            // 4 GiB (sparse) is more than the editor reads; the marker
            // still stands in the first five lines, which end before the
            // zeros.
            f.write(QStringLiteral("bad/bad.xml"),
                    typesFile("<!-- 3 -->\n<!-- 4 -->\n<!-- 5 -->\n<type name=\"bad\"/>"));
            QVERIFY(QFile::resize(bad, qint64(1) << 32));
        } else {
            QVERIFY(QFile::setPermissions(bad, QFileDevice::WriteOwner));
        }
    };
    breakIt();
    const auto failingLoad = [&](const QString& folder) {
        f.answerer.choose(folder).press(QMessageBox::Ok);
        f.editor.ui().actionLoadMPMission->trigger();
        // The expected message names the failing file. A FileError gives the path in the form that
        // shownPath() produces, an XmlError gives it as it is.
        checkErrorBox(f.answerer.last(),
                      report +
                          (report.startsWith(QLatin1String("FileError")) ? shownPath(bad) : bad));
    };

    // The load that meets it stops there and reports it: the files before
    // it are converted, those after it not, the new folder's included.
    StdoutCapture out;
    failingLoad(f.mission(QStringLiteral("new")));
    QCOMPARE(out.lines().count(QStringLiteral("Uncaught exception:")), 1);
    QCOMPARE(readFixture(cachePath(QStringLiteral("first.csv"))),
             cacheBytes("first2,1,,,,,,,,,,,$"));
    // The old cache file of the failing type survives, because the failed conversion must not
    // touch it. last.csv is old too, as the load did not get that far.
    QCOMPARE(readFixture(cachePath(QStringLiteral("bad.csv"))), cacheBytes("bad,1,,,,,,,,,,,$"));
    QCOMPARE(readFixture(cachePath(QStringLiteral("last.csv"))), cacheBytes("last,1,,,,,,,,,,,$"));
    // No temporary file stays behind.
    QCOMPARE(folderEntries(QStringLiteral("CsvDataBase")),
             (QStringList{QStringLiteral("bad.csv"), QStringLiteral("first.csv"),
                          QStringLiteral("last.csv")}));
    // It left the list; the new folder's file stays listed.
    QCOMPARE(f.loader().prefixFile(), (QStringList{f.mission(QStringLiteral("first/first.xml")),
                                                   f.mission(QStringLiteral("last/last.xml")),
                                                   f.mission(QStringLiteral("new/new.xml"))}));
    QVERIFY(!f.loader().searchedXmlFiles().contains(bad));

    // Later loads of other folders convert every listed file, without it.
    f.write(QStringLiteral("other/other.xml"), oneType("other"));
    // The list is now first, last, new, other. The cancelled load after it converts these again
    // without meeting the bad file, so the count of errors stays at one.
    f.load(f.mission(QStringLiteral("other")));
    f.load(QString());
    QCOMPARE(out.lines().count(QStringLiteral("Uncaught exception:")), 1);
    QCOMPARE(readFixture(cachePath(QStringLiteral("last.csv"))), cacheBytes("last2,1,,,,,,,,,,,$"));
    QCOMPARE(readFixture(cachePath(QStringLiteral("new.csv"))), cacheBytes("new,1,,,,,,,,,,,$"));
    QCOMPARE(readFixture(cachePath(QStringLiteral("other.csv"))),
             cacheBytes("other,1,,,,,,,,,,,$"));
    // Leaving the list does not delete the cache file. The boxes are built from the cache folder,
    // so bad.csv keeps its box although its types file is no longer listed.
    QCOMPARE(readFixture(cachePath(QStringLiteral("bad.csv"))), cacheBytes("bad,1,,,,,,,,,,,$"));
    QCOMPARE(boxTexts(f.editor),
             (QStringList{QStringLiteral("bad.csv"), QStringLiteral("first.csv"),
                          QStringLiteral("last.csv"), QStringLiteral("new.csv"),
                          QStringLiteral("other.csv")}));

    // Its folder loaded again while it still fails: that load alone stops,
    // after every other listed file is converted. (A file the scan cannot
    // read is not listed: the scan reports it, once in the run.)
    int failedLoads = 1;
    // The "unreadable" case is left out because the scan itself would fail on the file and count
    // it as examined; the repaired file would then not be looked at again further down.
    if (failure != QLatin1String("unreadable")) {
        f.write(QStringLiteral("first/first.xml"), oneType("first3"));
        // Loading the folder again appends the bad file at the end of the list, so first3 is
        // converted before the load stops.
        failingLoad(f.mission(QStringLiteral("bad")));
        QCOMPARE(out.lines().count(QStringLiteral("Uncaught exception:")), ++failedLoads);
        QCOMPARE(readFixture(cachePath(QStringLiteral("first.csv"))),
                 cacheBytes("first3,1,,,,,,,,,,,$"));
        QVERIFY(!f.loader().prefixFile().contains(bad));
        // The failing file was dropped a second time, so the next load runs through without an
        // error.
        f.load(QString());
        QCOMPARE(out.lines().count(QStringLiteral("Uncaught exception:")), failedLoads);
    }

    // Repaired, it is listed and converted when its folder is loaded again.
    if (failure == QLatin1String("unreadable"))
        QVERIFY(QFile::setPermissions(bad, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    f.write(QStringLiteral("bad/bad.xml"), oneType("bad2"));
    f.load(f.mission(QStringLiteral("bad")));
    // It comes back at the end, at index 4 behind first, last, new and other. value() gives an
    // empty string when the list is shorter, so the comparison fails cleanly in that case.
    QCOMPARE(f.loader().prefixFile().value(4), bad);
    QCOMPARE(readFixture(cachePath(QStringLiteral("bad.csv"))), cacheBytes("bad2,1,,,,,,,,,,,$"));
    QCOMPARE(out.lines().count(QStringLiteral("Uncaught exception:")), failedLoads);
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::deletedCacheFolderIsRecreated() {
    Fixture f;
    f.write(QStringLiteral("a/one.xml"), oneType("one"));
    f.write(QStringLiteral("b/two.xml"), oneType("two"));
    f.load(f.mission(QStringLiteral("a")));
    f.load(f.mission(QStringLiteral("b")));
    QVERIFY(QDir(QStringLiteral("CsvDataBase")).removeRecursively());
    // A cancelled dialog is enough: the load converts what is listed anyway, so both cache files
    // return, including that of folder a, which was not the one chosen last.
    f.load(QString());
    QCOMPARE(readFixture(cachePath(QStringLiteral("one.csv"))), cacheBytes("one,1,,,,,,,,,,,$"));
    QCOMPARE(readFixture(cachePath(QStringLiteral("two.csv"))), cacheBytes("two,1,,,,,,,,,,,$"));
    QCOMPARE(boxTexts(f.editor),
             (QStringList{QStringLiteral("one.csv"), QStringLiteral("two.csv")}));
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::oversizedExpansionWritesNoCache() {
    // A declared default of 100 kB copied into each of 300 types: a 100 kB
    // file would give 30 MB of cache.
    Fixture f;
    f.write(QStringLiteral("types.xml"),
            "<!-- Prefix=\"types\" -->\n<!DOCTYPE types [<!ATTLIST type name CDATA \"" +
                QByteArray(100000, 'n') + "\">]>\n<types>" + QByteArray("<type/>\n").repeated(300) +
                "</types>\n");
    writeFixture(cachePath(QStringLiteral("types.csv")), "kept\n");
    StdoutCapture out;
    f.answerer.choose(f.mission()).press(QMessageBox::Ok);
    f.editor.ui().actionLoadMPMission->trigger();
    // Two dialogs, the folder chooser and the error box.
    QCOMPARE(f.answerer.seen().size(), 2);
    checkErrorBox(f.answerer.last(), QStringLiteral("XmlError: ") +
                                         f.mission(QStringLiteral("types.xml")) +
                                         QStringLiteral(": line "));
    QVERIFY2(f.answerer.last().detailedText.contains(QStringLiteral("expansion limit")),
             qPrintable(f.answerer.last().detailedText));
    // The earlier cache file must be intact, which rules out writing into it while the conversion
    // is still running.
    QCOMPARE(readFixture(cachePath(QStringLiteral("types.csv"))), QByteArray("kept\n"));
    QCOMPARE(QFileInfo(QStringLiteral("CsvDataBase")).isDir(), true);
    // The listing includes hidden names, so a temporary file left by the aborted conversion would
    // show up here.
    QCOMPARE(QDir(QStringLiteral("CsvDataBase")).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("types.csv")});
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::undecodableNamesAreNotDropped() {
#ifdef _WIN32
    QSKIP("Windows names files in UTF-16 text, not in bytes");
#else
    Fixture f;
    QVERIFY(QDir().mkpath(f.mission()));
    // The bytes 0xFF and 0xFE cannot be put into a name through a QString, so the path is turned
    // into the file system's bytes and extended there.
    const QByteArray root = QFile::encodeName(f.mission());
    makeEntry(root + "/bad\xFF_types.xml", oneType("bad"));
    makeEntry(root + "/other\xFE.xml", "<other/>");
    // The folder's name cannot be decoded either, and it must exist before the file inside it is
    // made.
    makeEntry(root + "/folder\xFF", QByteArray(), true);
    makeEntry(root + "/folder\xFF/inner.xml", oneType("inner"));

    StdoutCapture out;
    f.load(f.mission());
    // Every one is examined; the types file whose cache file could not keep
    // its name is reported, the one below the folder is converted.
    QCOMPARE(f.loader().searchedXmlFiles().size(), 3);
    QCOMPARE(f.loader().prefixFile().size(), 1);
    // Only the end of the path is compared, as the folder part contains a byte that has no exact
    // counterpart in a string literal.
    QVERIFY(f.loader().prefixFile().at(0).endsWith(QStringLiteral("/inner.xml")));
    QCOMPARE(readFixture(cachePath(QStringLiteral("inner.csv"))),
             cacheBytes("inner,1,,,,,,,,,,,$"));
    const QStringList lines = out.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.at(0).startsWith(
                 QStringLiteral("Fehler beim Lesen der Datei %1/bad").arg(f.mission())),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(0).contains(QStringLiteral("_types.xml: The file name is not valid UTF-8")),
             qPrintable(lines.at(0)));
    QCOMPARE(boxTexts(f.editor), QStringList{QStringLiteral("inner.csv")});

    // Reported once in the run, like any file that cannot be read.
    f.load(f.mission());
    QCOMPARE(out.lines().size(), 1);
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
#endif
}

void MissionLoadTest::hintAfterALoadThatListsNothing_data() {
    QTest::addColumn<QStringList>("files"); // path:kind below the mission folder
    QTest::addColumn<QString>("hint");      // {1} to {3}: the lists in the walk's order
    // How to mark the first list, then the restart: a shell command where
    // there is a POSIX shell (the list as one shell word), the line to add in
    // a text editor on Windows (the list as it is).
    const auto mark = [](const QString& word, const QString& list) {
#ifdef Q_OS_WIN
        Q_UNUSED(word)
        const QString how = QStringLiteral("To mark one (see README), open it in a text editor; it "
                                           "is in \"mission\":\n") +
                            list +
                            QStringLiteral("\nAdd this line after its first line and save it:\n"
                                           "<!-- Prefix=\"types\" -->");
#else
        Q_UNUSED(list)
        const QString how = QStringLiteral("To mark one (see README), run in a terminal in "
                                           "\"mission\":\nf=") +
                            word + QLatin1Char('\n') + readmeCommand;
#endif
        // Everything from the blank line onwards is the same on all platforms. The rows without an
        // unmarked list leave this whole part out.
        return QStringLiteral("\n\n") + how +
               QStringLiteral("\n\nThen restart the editor and load the folder again: a file is "
                              "examined once per run.");
    };
    // The count is 2, since notes.txt is no XML file. Of the two, events.xml holds something else,
    // so just types.xml is named.
    QTest::newRow("an unmarked list")
        << QStringList{QStringLiteral("db/types.xml:list"), QStringLiteral("db/events.xml:other"),
                       QStringLiteral("notes.txt:text")}
        << QStringLiteral("No types file found.\n\nExamined 2 XML files in \"mission\".\n"
                          "Item type lists without the marker Prefix=\"types\":\ndb/types.xml") +
               mark(QStringLiteral("db/types.xml"), QStringLiteral("db/types.xml"));
    // Seven XML files: five lists, one unreadable file and one of another kind. Three lists are
    // named, which leaves "and 2 more". Which three come first depends on the file system, hence
    // the placeholders.
    QTest::newRow("more lists than are named")
        << QStringList{QStringLiteral("env/a.xml:list"),  QStringLiteral("env/b.xml:list"),
                       QStringLiteral("c.xml:list"),      QStringLiteral("deep/er/d.xml:list"),
                       QStringLiteral("e.xml:list"),      QStringLiteral("broken.xml:unreadable"),
                       QStringLiteral("events.xml:other")}
        << QStringLiteral("No types file found.\n\nExamined 7 XML files in \"mission\". 1 could "
                          "not be read (see the editor's output).\nItem type lists without the "
                          "marker Prefix=\"types\":\n{1}\n{2}\n{3}\nand 2 more") +
               mark(QStringLiteral("{1}"), QStringLiteral("{1}"));
    // The space would split the path into two words in a shell, so the command shows it in quotes
    // while the list above names it plainly.
    QTest::newRow("a name the shell must have quoted")
        << QStringList{QStringLiteral("db/my types.xml:list")}
        << QStringLiteral("No types file found.\n\nExamined 1 XML file in \"mission\".\nItem "
                          "type lists without the marker Prefix=\"types\":\ndb/my types.xml") +
               mark(QStringLiteral("'db/my types.xml'"), QStringLiteral("db/my types.xml"));
    // The ending is compared with its case: data.XML holds a list but is not counted as an XML
    // file.
    QTest::newRow("no XML file")
        << QStringList{QStringLiteral("notes.txt:text"), QStringLiteral("sub/data.XML:list")}
        << QStringLiteral("No types file found.\n\nNo XML file (name ending in .xml) was found in "
                          "\"mission\" or below it.");
    QTest::newRow("XML files but no list")
        << QStringList{QStringLiteral("events.xml:other"), QStringLiteral("sub/spawns.xml:other")}
        << QStringLiteral("No types file found.\n\nExamined 2 XML files in \"mission\". None is "
                          "marked with Prefix=\"types\" or holds an item type list.");
    QTest::newRow("a marked file that does not convert")
        << QStringList{QStringLiteral("db/types.xml:malformed"), QStringLiteral("db/x.xml:other")}
        << QStringLiteral("No types file could be listed.\n\nExamined 2 XML files in "
                          "\"mission\". 1 marked types file could not be converted (see the "
                          "error report).");
}

void MissionLoadTest::hintAfterALoadThatListsNothing() {
    QFETCH(QStringList, files);
    QFETCH(QString, hint);
    Fixture f;
    QVERIFY(QDir().mkpath(f.mission()));
    bool failing = false;
    for (const QString& file : files) {
        // Splits an entry at its colon: "db/types.xml:list" becomes the path "db/types.xml" and
        // the kind "list". A path with a colon of its own would not work here.
        const QString kind = file.section(QLatin1Char(':'), 1);
        f.write(file.section(QLatin1Char(':'), 0, 0), fileOfKind(kind));
        failing = failing || kind == QLatin1String("malformed");
    }
    QStringList lists;
    // Walks the finished tree to learn which lists come first on this file system. The relative
    // path drops the mission folder and the slash after it.
    for (const QString& path : walkOrder(f.mission())) {
        const QString relative = path.mid(f.mission().size() + 1);
        if (files.contains(relative + QStringLiteral(":list")))
            lists << relative;
    }
    // hint is this row's own copy, so it may be changed. {1} occurs twice, in the list and in the
    // command, and both are replaced; numbers without a placeholder have no effect.
    for (int i = 0; i < lists.size(); ++i)
        hint.replace(QStringLiteral("{%1}").arg(i + 1), lists.at(i));

    StdoutCapture out;
    if (failing) {
        f.answerer.choose(f.mission()).press(QMessageBox::Ok);
        f.editor.ui().actionLoadMPMission->trigger();
        checkErrorBox(f.answerer.last(), QStringLiteral("XmlError: "));
    } else {
        f.load(f.mission());
    }
    QCOMPARE(f.editor.ui().fileFilter->count(), 0);
    QCOMPARE(fileListHint(f.editor), hint);
    // The table's hint depends on the empty file list alone and is the same for every row.
    QCOMPARE(EmptyViewHint::of(f.editor.ui().xmlTable)->text(), viewGuidance::noListedFilesHint());
    // The look at the roots adds no line to the output and changes no list.
    const int unreadable = int(files.filter(QStringLiteral(":unreadable")).size());
    if (!failing)
        QCOMPARE(out.lines().size(), unreadable);
    // A marked file that does not convert leaves the list and counts as not
    // examined (the folder loaded again examines it afresh).
    QCOMPARE(f.loader().prefixFile().size(), 0);
    QCOMPARE(f.loader().searchedXmlFiles().size(),
             int(walkOrder(f.mission()).size()) - (failing ? 1 : 0));
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::hintAfterMarkingAndLoadingAgain() {
    MOSSFEN_SKIP_ON_WINDOWS("the marking command needs a POSIX shell, which Windows lacks");
    Fixture f;
    // Before any folder is chosen, also after a cancelled dialog, the list
    // says what it waits for.
    QCOMPARE(fileListHint(f.editor), viewGuidance::noCachedFilesHint());
    f.load(QString());
    QCOMPARE(fileListHint(f.editor), viewGuidance::noCachedFilesHint());
    // The table beside it shows a different text, because its hint asks for a mission folder.
    QCOMPARE(EmptyViewHint::of(f.editor.ui().xmlTable)->text(), viewGuidance::noMissionHint());

    f.write(QStringLiteral("db/types.xml"), fileOfKind(QStringLiteral("list")));
    f.write(QStringLiteral("db/events.xml"), fileOfKind(QStringLiteral("other")));
    QVERIFY(QDir().mkpath(f.mission(QStringLiteral("empty"))));
    StdoutCapture out;
    f.load(f.mission());
    const QString found = fileListHint(f.editor);
    // The line breaks around the path make sure that it stands alone on its line, right after the
    // sentence that ends in a colon.
    QVERIFY2(found.contains(QStringLiteral(":\ndb/types.xml\n")), qPrintable(found));
    QVERIFY2(found.contains(QStringLiteral("\nf=db/types.xml\n") + readmeCommand),
             qPrintable(found));
    // A cancelled dialog keeps what the last chosen folder showed.
    f.load(QString());
    QCOMPARE(fileListHint(f.editor), found);

    // Marked with the README's command, in the mission folder.
    QCOMPARE(runShellScript(QStringLiteral("f=db/types.xml\n") + readmeCommand, f.mission()), 0);
    // Asks the prefix check directly, apart from the editor, which will not look at this file
    // again in this run. The .bak file next to it comes from sed's -i.bak.
    QVERIFY(typesPrefix::hasTypesPrefix(f.mission(QStringLiteral("db/types.xml"))));
    QVERIFY(QFileInfo::exists(f.mission(QStringLiteral("db/types.xml.bak"))));

    // Loaded again, the file is not examined again, and the hint says so.
    f.load(f.mission());
    // The marked file is still not listed, as it was examined before the marker was added. The
    // hint therefore has to send the user to a restart.
    QCOMPARE(f.editor.ui().fileFilter->count(), 0);
    QCOMPARE(fileListHint(f.editor),
             QStringLiteral("No types file found.\n\nAll 2 XML files in \"mission\" had been "
                            "examined earlier in this run.\n\nXML files examined earlier in this "
                            "run are looked at again only after a restart. To find a file marked "
                            "since, restart the editor and load the folder again."));
    // Another folder loaded later in the run says the same of earlier files.
    f.load(f.mission(QStringLiteral("empty")));
    QCOMPARE(fileListHint(f.editor),
             QStringLiteral("No types file found.\n\nNo XML file (name ending in .xml) was found "
                            "in \"empty\" or below it.\n\nXML files examined earlier in this run "
                            "are looked at again only after a restart."));
    // An unmarked list in a folder loaded later: marked, it is found after a
    // restart too.
    writeFixture(f.wd.filePath(QStringLiteral("more/types.xml")),
                 fileOfKind(QStringLiteral("list")));
    // This folder lies beside the mission folder, so its file has not been examined yet. The
    // closing sentence about the restart is worded differently because earlier folders were
    // examined in this run.
    f.load(f.wd.filePath(QStringLiteral("more")));
    QCOMPARE(fileListHint(f.editor),
             QStringLiteral("No types file found.\n\nExamined 1 XML file in \"more\".\nItem type "
                            "lists without the marker Prefix=\"types\":\ntypes.xml\n\nTo mark one "
                            "(see README), run in a terminal in \"more\":\nf=types.xml\n") +
                 readmeCommand +
                 QStringLiteral("\n\nThen restart the editor and load the folder again: XML files "
                                "examined earlier in this run are looked at again only after a "
                                "restart."));
    QVERIFY(out.lines().isEmpty());
    QVERIFY(f.loader().prefixFile().isEmpty());

    // After a restart, the marked file is found.
    MossfenEditor restarted(true);
    restarted.show();
    QVERIFY(QTest::qWaitForWindowExposed(&restarted));
    f.answerer.choose(f.mission());
    restarted.ui().actionLoadMPMission->trigger();
    QCOMPARE(boxTexts(restarted), QStringList{QStringLiteral("types.csv")});
    // With an entry in the list there is nothing to explain, and the hint is empty.
    QCOMPARE(EmptyViewHint::of(restarted.ui().fileFilter)->text(), QString());
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::hintAndReadmeGiveTheSameMarkingCommand() {
    // The command exists three times: in the program, in the README and as the constant of this
    // test. Comparing both others with the constant makes a change in just one place fail.
    QCOMPARE(viewGuidance::markingCommand(), readmeCommand);
    const QString readme =
        QString::fromUtf8(readFixture(projectSourceDir() + QStringLiteral("/README.md")));
    // The position is cast because Qt 6 returns a 64-bit index. It is -1 when the heading is
    // missing, which the next line catches before the position is used.
    const auto start = static_cast<int>(readme.indexOf(QStringLiteral("## First steps")));
    QVERIFY(start >= 0);
    const QString firstSteps =
        readme.mid(start, readme.indexOf(QStringLiteral("\n## "), start + 1) - start);
    QStringList commands;
    for (const QString& line : firstSteps.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QStringLiteral("head -n 5")))
            commands << line.trimmed();
    }
    // Expects exactly one such line in the section, so a second, differing copy of the command
    // would fail too.
    QCOMPARE(commands, QStringList{readmeCommand});
    QVERIFY(firstSteps.contains(QStringLiteral("restart")));
}

void MissionLoadTest::vanishedFileLeavesTheList_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("deleted") << "missing" << missingFileReason();
    QTest::newRow("FIFO") << "fifo"
                          << "Not a regular file";
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
    QTest::newRow("dangling link") << "dangling" << missingFileReason();
}

void MissionLoadTest::vanishedFileLeavesTheList() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // nonFileUnavailable() returns the reason why this kind of entry cannot be made here, or null
    // when it can.
    if (const char* unavailable = nonFileUnavailable(kind))
        QSKIP(unavailable);
    Fixture f;
    const QString gone = f.mission(QStringLiteral("old/first.xml"));
    f.write(QStringLiteral("old/first.xml"), oneType("first"));
    f.write(QStringLiteral("kept/kept.xml"), oneType("kept"));
    f.load(f.mission(QStringLiteral("old")));
    f.load(f.mission(QStringLiteral("kept")));
    QCOMPARE(f.loader().prefixFile().size(), 2);
    // The regular file has to go first, so that makeNonFile() can put an entry of another kind, or
    // none at all, under the same path.
    QVERIFY(QFile::remove(gone));
    QVERIFY(makeNonFile(gone, kind));
    // The new text tells a fresh conversion from the cache file left by the earlier load. As
    // kept.xml follows the vanished file in the list, it shows that the load went on after
    // dropping that one.
    f.write(QStringLiteral("kept/kept.xml"), oneType("kept2"));
    f.write(QStringLiteral("new/second.xml"), oneType("second"));

    // The next load drops the file with the scan's line and converts the
    // others, those listed after it included.
    StdoutCapture out;
    f.load(f.mission(QStringLiteral("new")));
    // The path appears twice, plain and in the form of shownPath(). Passing the three texts in one
    // arg() call replaces them in a single pass, so a percent sign in a path cannot be taken for a
    // placeholder.
    QCOMPARE(out.lines(), QStringList{QStringLiteral("Fehler beim Lesen der Datei %1: Cannot "
                                                     "read '%2': %3")
                                          .arg(gone, shownPath(gone), reason)});
    QCOMPARE(f.loader().prefixFile(), (QStringList{f.mission(QStringLiteral("kept/kept.xml")),
                                                   f.mission(QStringLiteral("new/second.xml"))}));
    // The cache file of the vanished types file is kept with its old content, and so its box
    // remains in the list.
    QCOMPARE(readFixture(cachePath(QStringLiteral("first.csv"))),
             cacheBytes("first,1,,,,,,,,,,,$"));
    QCOMPARE(readFixture(cachePath(QStringLiteral("kept.csv"))), cacheBytes("kept2,1,,,,,,,,,,,$"));
    QCOMPARE(readFixture(cachePath(QStringLiteral("second.csv"))),
             cacheBytes("second,1,,,,,,,,,,,$"));
    QCOMPARE(boxTexts(f.editor),
             (QStringList{QStringLiteral("first.csv"), QStringLiteral("kept.csv"),
                          QStringLiteral("second.csv")}));

    // Dropped once: later loads neither report nor convert it.
    f.load(QString());
    QCOMPARE(out.lines().size(), 1);
    QCOMPARE(f.loader().prefixFile().size(), 2);
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::namesNoCacheFileCanCarry_data() {
    QTest::addColumn<QString>("name");
    // In the source the backslash is doubled; the name on disk is a\b.xml, a single name on POSIX
    // systems.
    QTest::newRow("backslash") << "a\\b.xml";
    QTest::newRow("drive prefix") << "c:x.xml";
}

void MissionLoadTest::namesNoCacheFileCanCarry() {
    QFETCH(QString, name);
    if (name.contains(QLatin1Char('\\')))
        MOSSFEN_SKIP_ON_WINDOWS("a backslash separates folders on Windows");
    Fixture f;
    // Nineteen sound files surround the one with the odd name, so wherever the listing puts it, a
    // scan or conversion that stopped there would most likely leave some of them out.
    for (int i = 0; i < 19; ++i)
        f.write(QStringLiteral("t%1.xml").arg(i), oneType("t" + QByteArray::number(i)));
    const QString path = f.mission(name);
    f.write(name, oneType("unnamed"));

    StdoutCapture out;
    f.load(f.mission());
    // The name is reported like a file that cannot be read; every other
    // file is converted.
    QCOMPARE(out.lines(),
             QStringList{QStringLiteral("Fehler beim Lesen der Datei %1: The name '%2' does not "
                                        "name a file directly inside 'CsvDataBase'")
                             .arg(path, QString(name).replace(QStringLiteral(".xml"),
                                                              QStringLiteral(".csv")))});
    QCOMPARE(f.loader().prefixFile().size(), 19);
    // Not listed, but counted as examined, just like a file whose content cannot be read. The
    // message names the cache file, "a\b.csv" for "a\b.xml", since that is the name which does not
    // work.
    QVERIFY(!f.loader().prefixFile().contains(path));
    QVERIFY(f.loader().searchedXmlFiles().contains(path));
    for (int i = 0; i < 19; ++i) {
        QCOMPARE(readFixture(cachePath(QStringLiteral("t%1.csv").arg(i))),
                 cacheBytes("t" + QByteArray::number(i) + ",1,,,,,,,,,,,$"));
    }
    QCOMPARE(boxTexts(f.editor).size(), 19);
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
}

void MissionLoadTest::crashLeftoversGoAtTheNextStart() {
    // A writer killed in the cache folder leaves its temporary files there:
    // the next start removes them before it reads the cache.
    WorkingDirectory wd;
    // There is no Fixture here, because its editor would start before the leftovers exist. The
    // valid cache file has to survive the cleaning.
    writeFixture(cachePath(QStringLiteral("types.csv")), "a,1\n");
    QVERIFY(crashWhileStaging(QStringLiteral("CsvDataBase"), 3));
    // Makes sure that there is something to clean up; otherwise the check after the start would
    // pass with nothing shown.
    QVERIFY(folderEntries(QStringLiteral("CsvDataBase")).filter(QStringLiteral(".tmp")).size() >=
            3);
    StdoutCapture out;
    // Constructing the editor is the start that is meant: the checks follow directly, without
    // showing the window or loading a folder. The output is captured from before this line, so
    // that a message written during the start would be noticed.
    MossfenEditor editor(true);
    QCOMPARE(folderEntries(QStringLiteral("CsvDataBase")),
             QStringList{QStringLiteral("types.csv")});
    QCOMPARE(boxTexts(editor), QStringList{QStringLiteral("types.csv")});
    QVERIFY(out.lines().isEmpty());
}

QTEST_MAIN(MissionLoadTest)
#include "tst_missionLoad.moc"
