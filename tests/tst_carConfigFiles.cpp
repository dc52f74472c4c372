// The car config files: export into a chosen folder with the overwrite question, import of a
// folder with its replace question, the failed-file notice and the standard-output lines.
#include "carConfigFixture.h"

#include "base/mossfenError.h"
#include "formats/jsonReader.h"
#include "formats/jsonWriter.h"
#include "io/fileIo.h"
#include "io/nativeFile.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <cerrno>
#include <cstring>

using namespace carConfigFixture;

namespace {

const QString exportCaption = QStringLiteral("Select Folder to Export Unique Car Names");
const QString importCaption = QStringLiteral("Select Folder to Import Car Config");
// The failed file names follow this heading, joined by single newlines and with no newline after
// the last, so a notice for one file is exactly this text plus "bad.json".
const QString failedHeading = QStringLiteral(
    "The following JSON files do not meet the requirements and could not be imported:\n\n");

// The folder's ".json" entries in the order the file system lists them.
QStringList listingOrder(const QString& folder) {
    QStringList names;
    // QDirIterator does not sort, so the order depends on the file system. Tests that care about
    // import order take their expectation from here, after all files are written, instead of
    // spelling one out. AllEntries also returns folders, so a folder named "bad.json" is listed
    // like a file.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        // The match is case-sensitive: "ignored.JSON" is left out, just as the import is expected
        // to leave it out.
        if (it.fileName().endsWith(QLatin1String(".json")))
            names << it.fileName();
    }
    return names;
}

// Keys come out in the store's own iteration order, and callers compare them as a list, so these
// checks cover the order of the records as well as their presence.
QStringList storeKeys(const RecordStore& store) {
    QStringList keys;
    for (const auto& [key, record] : store)
        keys << key;
    return keys;
}

// Builds the expected bytes with the program's own writer, so a comparison against it checks the
// content of a record but not the layout of the text. The layout is pinned by the literals in
// nineLineFile_data.
QByteArray configFile(const QString& name, const QString& category, const QStringList& members) {
    return jsonWriter::write(carConfig(name, category, members));
}

// What the file and JSON readers say about a file that cannot be imported.
QString readerError(const QString& path) {
    // Runs the two readers directly on the file, so that a test need not repeat their wording. A
    // file that reads without error gives a null string, and errors other than MossfenError pass
    // through to the caller.
    try {
        jsonReader::read(nativeFile::readRegular(path));
    } catch (const MossfenError& error) {
        return error.message();
    }
    return QString();
}

// A failing QCOMPARE returns from this helper only: the test is marked as failed, but the calling
// function goes on with its next line.
void checkQuestion(const SeenDialog& seen, const QString& text) {
    QCOMPARE(seen.className, QStringLiteral("QMessageBox"));
    QCOMPARE(seen.title, QStringLiteral("Confirmation"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    // No is the default button, so pressing Enter without reading the question keeps the existing
    // data.
    QCOMPARE(seen.defaultButton, QMessageBox::No);
    QVERIFY(!seen.hasParent);
}

// The name is the config's name without the extension: for Alpha.json the question reads "The
// Alpha file already exists."
QString overwriteText(const QString& name) {
    return QStringLiteral("The %1 file already exists. Would you like to overwrite it?").arg(name);
}

// The main window with a folder to export into or import from.
struct FilesEditor : Editor {
    // Must stay declared before folder, whose initializer calls scratch.filePath; members are
    // initialized in declaration order. Because the working folder lies one level below scratch, a
    // file written through "../" would still land in a place the tests can list.
    QTemporaryDir scratch;
    QString folder = scratch.filePath(QStringLiteral("configs"));

    // filePath only composes the path, so the folder has to be created here before a test can
    // write into it.
    FilesEditor() { QDir().mkpath(folder); }
    QString file(const QString& name) const { return QDir(folder).filePath(name); }

    // Exports into `target`, answering the closing box (the notice or the error box) with OK.
    void exportTo(const QString& target) {
        // Answers are queued in the order the dialogs will appear, and before the trigger, since
        // the dialogs open and close while trigger() is still running. The single OK covers the
        // closing box only; a test that expects overwrite questions queues its own chain and
        // triggers the action itself.
        answerer.choose(target).press(QMessageBox::Ok);
        ui().actionExportCarConfig->trigger();
    }
    void importFrom(const QString& source) {
        // Only the folder choice is queued. When the list already holds a config, the caller must
        // queue Yes before calling this, because the replace question comes ahead of the chooser.
        // A test that expects a closing notice queues the whole chain itself.
        answerer.choose(source);
        ui().actionImportCarConfig->trigger();
    }
    // Configs made the user's way, with their members double-clicked in.
    void createWithMembers(const QString& name, const QStringList& members) {
        // The config has to be clicked after it is created, because double-clicked members go to
        // the selected config. The names must already be in the price list, so callers run
        // addPriceItems first. A name given twice is added twice.
        createConfig(name);
        clickConfig(name);
        for (const QString& member : members)
            doubleClickPriceItem(member);
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data supplies the rows for
// the slot of the same name. Each test builds its own FilesEditor and with it a fresh temporary
// folder, so no files carry over from one test or row to the next.
class TestCarConfigFiles : public QObject {
    Q_OBJECT

private slots:
    void cancelledExportWritesNothing();
    void exportOfEmptyStore();
    void nineLineFile_data();
    void nineLineFile();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void secondExportAsksForEveryFileAndWritesSameBytes();
    void folderUnderTargetNameEndsExport();
    void unsafeNameIsNeverWritten_data();
    void unsafeNameIsNeverWritten();
    void unsafeImportedNameIsNeverWritten();
    void shortWriteKeepsEarlierFile_data();
    void shortWriteKeepsEarlierFile();
    void shortWriteMidExportKeepsTheFilesBefore();
    void symbolicLinkAtTargetIsReplaced_data();
    void symbolicLinkAtTargetIsReplaced();

    void importWithAddRowOnlyAsksNothing();
    void importAnsweredNoChangesNothing_data();
    void importAnsweredNoChangesNothing();
    void importReplacesEverythingInListingOrder();
    void unusableFileIsListed_data();
    void unusableFileIsListed();
    void failedFilesListedInProcessingOrder();
    void emptyFolderGivesNoNotice();
    void fileNameDiffersFromConfigName();
    void twoFilesOfOneConfig();
    void importedMembersAreNotSelected();
    void unlistableFolderAfterReset();
    void roundTrip();
    void manyImportedRowsGetButtonsInView();
};

void TestCarConfigFiles::cancelledExportWritesNothing() {
    FilesEditor e;
    e.createConfig(QStringLiteral("Alpha"));
    // Forgets the dialogs shown during the setup, so that the counts and indices of seen() below
    // start with the export itself. The other tests do this for the same reason.
    e.answerer.clearSeen();
    e.answerer.cancelChooser();
    e.ui().actionExportCarConfig->trigger();
    // Cancelling ends the export silently: the chooser is the one dialog, with neither a notice
    // nor an error after it.
    QCOMPARE(e.answerer.seen().size(), 1);
    checkChooser(e.answerer.seen().at(0), exportCaption);
    QVERIFY(folderEntries(e.folder).isEmpty());
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::exportOfEmptyStore() {
    FilesEditor e;
    e.exportTo(e.folder);
    // With nothing to write, the export still asks for a folder and still reports completion,
    // which makes two dialogs.
    QCOMPARE(e.answerer.seen().size(), 2);
    checkChooser(e.answerer.seen().at(0), exportCaption);
    checkNotice(e.answerer.seen().at(1), QStringLiteral("Export completed"));
    QVERIFY(folderEntries(e.folder).isEmpty());
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::nineLineFile_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("no category") << QString()
                                 << QByteArray("{\n"
                                               "    \"uniqueName\": \"Alpha\",\n"
                                               "    \"category\": \"\",\n"
                                               "    \"items\": [],\n"
                                               "    \"uniqueCarNames\": [\n"
                                               "        \"P\",\n"
                                               "        \"Qü\"\n"
                                               "    ]\n"
                                               "}");
    // The quotation marks in the category must come out escaped with a backslash, while the rest
    // of the file stays the same as in the first row.
    QTest::newRow("category") << QStringLiteral("Sports \"GT\"")
                              << QByteArray("{\n"
                                            "    \"uniqueName\": \"Alpha\",\n"
                                            "    \"category\": \"Sports \\\"GT\\\"\",\n"
                                            "    \"items\": [],\n"
                                            "    \"uniqueCarNames\": [\n"
                                            "        \"P\",\n"
                                            "        \"Qü\"\n"
                                            "    ]\n"
                                            "}");
}

void TestCarConfigFiles::nineLineFile() {
    QFETCH(QString, category);
    QFETCH(QByteArray, expected);
    FilesEditor e;
    e.addPriceItems({QStringLiteral("P"), QStringLiteral("Qü")});
    e.createWithMembers(QStringLiteral("Alpha"), {QStringLiteral("P"), QStringLiteral("Qü")});
    // The row without a category leaves the category cell alone, so it tests what a newly created
    // config holds by itself.
    if (!category.isEmpty()) {
        e.answerer.enterText(category);
        e.doubleClickCategory();
    }
    e.exportTo(e.folder);
    checkNotice(e.answerer.last(), QStringLiteral("Export completed"));
    QCOMPARE(folderEntries(e.folder), QStringList({QStringLiteral("Alpha.json")}));
    // The literal spells its line ends as \n, so it goes through nativeLines before it is compared
    // with the raw bytes on disk.
    QCOMPARE(readFixture(e.file(QStringLiteral("Alpha.json"))), nativeLines(expected));
    // Nine lines are joined by eight newlines; the closing brace has none after it.
    QCOMPARE(expected.count('\n'), 8);
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::overwriteQuestion_data() {
    QTest::addColumn<int>("answer"); // a button, or 0 for Escape
    QTest::addColumn<bool>("overwritten");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("No") << int(QMessageBox::No) << false;
    // Escape must have the same effect as No: the old file stays.
    QTest::newRow("Escape") << 0 << false;
}

void TestCarConfigFiles::overwriteQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, overwritten);
    FilesEditor e;
    e.createConfig(QStringLiteral("Alpha"));
    e.createConfig(QStringLiteral("Beta"));
    const QByteArray old("old bytes");
    // The old content is not JSON. The file being there is enough to raise the question, and
    // unchanged bytes afterwards prove that it was not touched.
    writeFixture(e.file(QStringLiteral("Alpha.json")), old);

    e.answerer.clearSeen();
    e.answerer.choose(e.folder);
    if (answer)
        e.answerer.press(QMessageBox::StandardButton(answer));
    else
        e.answerer.pressEscape();
    // Queued for all three answers, because declining one file does not end the export: Beta is
    // still written and the completion notice still appears.
    e.answerer.press(QMessageBox::Ok);
    e.ui().actionExportCarConfig->trigger();

    // The chooser, one question and the notice. Beta has no file yet, so it is written without a
    // question.
    QCOMPARE(e.answerer.seen().size(), 3);
    checkQuestion(e.answerer.seen().at(1), overwriteText(QStringLiteral("Alpha")));
    checkNotice(e.answerer.seen().at(2), QStringLiteral("Export completed"));
    QCOMPARE(readFixture(e.file(QStringLiteral("Alpha.json"))),
             overwritten ? configFile(QStringLiteral("Alpha"), QString(), {}) : old);
    QCOMPARE(readFixture(e.file(QStringLiteral("Beta.json"))),
             configFile(QStringLiteral("Beta"), QString(), {}));
    QCOMPARE(folderEntries(e.folder),
             QStringList({QStringLiteral("Alpha.json"), QStringLiteral("Beta.json")}));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::secondExportAsksForEveryFileAndWritesSameBytes() {
    FilesEditor e;
    e.addPriceItems({QStringLiteral("P")});
    // The member is added twice on purpose, so the repeated export also covers a list with a
    // duplicate.
    e.createWithMembers(QStringLiteral("Alpha"), {QStringLiteral("P"), QStringLiteral("P")});
    e.createConfig(QStringLiteral("Beta"));
    e.exportTo(e.folder);
    const QByteArray alpha = readFixture(e.file(QStringLiteral("Alpha.json")));
    const QByteArray beta = readFixture(e.file(QStringLiteral("Beta.json")));
    QVERIFY(!alpha.isEmpty());

    e.answerer.clearSeen();
    // One Yes for each existing file. There is no answer that covers all files at once, so two
    // configs give four dialogs: the chooser, two questions in store order and the notice.
    e.answerer.choose(e.folder)
        .press(QMessageBox::Yes)
        .press(QMessageBox::Yes)
        .press(QMessageBox::Ok);
    e.ui().actionExportCarConfig->trigger();
    QCOMPARE(e.answerer.seen().size(), 4);
    checkQuestion(e.answerer.seen().at(1), overwriteText(QStringLiteral("Alpha")));
    checkQuestion(e.answerer.seen().at(2), overwriteText(QStringLiteral("Beta")));
    checkNotice(e.answerer.seen().at(3), QStringLiteral("Export completed"));
    // Equal bytes show that overwriting replaces the whole content and that nothing in the file
    // depends on when or how often it is exported.
    QCOMPARE(readFixture(e.file(QStringLiteral("Alpha.json"))), alpha);
    QCOMPARE(readFixture(e.file(QStringLiteral("Beta.json"))), beta);
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::folderUnderTargetNameEndsExport() {
    FilesEditor e;
    // The names are deliberately not in alphabetical order. Beta must be written before the
    // failure at Alpha, and Gamma must not be reached, which shows that the export follows the
    // order of creation and stops at the first error.
    for (const char* name : {"Beta", "Alpha", "Gamma"})
        e.createConfig(QString::fromLatin1(name));
    // A folder counts as an existing target, so the overwrite question still appears, but a Yes
    // cannot replace the folder with a file. The export then ends with the error box instead of
    // the completion notice.
    QDir(e.folder).mkdir(QStringLiteral("Alpha.json"));

    e.answerer.clearSeen();
    e.answerer.choose(e.folder).press(QMessageBox::Yes).press(QMessageBox::Ok);
    e.ui().actionExportCarConfig->trigger();
    QCOMPARE(e.answerer.seen().size(), 3);
    checkQuestion(e.answerer.seen().at(1), overwriteText(QStringLiteral("Alpha")));
    checkErrorBox(e.answerer.seen().at(2));
    QVERIFY(QFileInfo(e.file(QStringLiteral("Alpha.json"))).isDir());
    QCOMPARE(readFixture(e.file(QStringLiteral("Beta.json"))),
             configFile(QStringLiteral("Beta"), QString(), {}));
    QVERIFY(!QFileInfo::exists(e.file(QStringLiteral("Gamma.json"))));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::unsafeNameIsNeverWritten_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("slash") << QStringLiteral("sub/escape");
    QTest::newRow("parent folder") << QStringLiteral("../escape");
    QTest::newRow("backslash") << QStringLiteral("sub\\escape");
    // The path of the temporary folder is not known while the rows are built, so the test replaces
    // this placeholder with the real path.
    QTest::newRow("absolute") << QStringLiteral("<elsewhere>/escape");
    // On Windows this means a file relative to the current folder of drive C. The test has no
    // platform skip, so the name must be refused on every system.
    QTest::newRow("drive") << QStringLiteral("C:escape");
    // A path handed on as a C string would end at the NUL, so the file would be created as
    // "escape" without the rest of its name.
    QTest::newRow("NUL character") << QStringLiteral("escape") + QChar(0) + QStringLiteral("x");
}

void TestCarConfigFiles::unsafeNameIsNeverWritten() {
    QFETCH(QString, name);
    FilesEditor e;
    QTemporaryDir elsewhere;
    name.replace(QStringLiteral("<elsewhere>"), elsewhere.path());
    // The subfolder exists so that writing "sub/escape" could succeed. An empty "sub" at the end
    // therefore shows that the name was refused, not that the path was missing.
    QDir(e.folder).mkdir(QStringLiteral("sub"));
    // This harmless config comes first in the store. If names were checked one at a time during
    // writing, Before.json would already exist when the bad name was reached.
    e.createConfig(QStringLiteral("Before"));
    e.createConfig(name);
    e.createConfig(QStringLiteral("After"));
    // The editor accepts such a name for a config; it is the export that refuses it. Without this
    // check the test could pass merely because the config was never created.
    QVERIFY(e.record(name));
    // Taken after the setup, so any file that "../escape" puts beside the export folder shows up
    // as a difference.
    const QStringList scratchBefore = folderEntries(e.scratch.path());

    e.answerer.clearSeen();
    e.answerer.choose(e.folder).press(QMessageBox::Ok);
    e.ui().actionExportCarConfig->trigger();
    QCOMPARE(e.answerer.seen().size(), 2);
    checkErrorBox(e.answerer.seen().at(1));
    // Every name is checked before anything is written.
    QCOMPARE(folderEntries(e.folder), QStringList({QStringLiteral("sub")}));
    QVERIFY(folderEntries(e.file(QStringLiteral("sub"))).isEmpty());
    QCOMPARE(folderEntries(e.scratch.path()), scratchBefore);
    QVERIFY(folderEntries(elsewhere.path()).isEmpty());
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::unsafeImportedNameIsNeverWritten() {
    FilesEditor e;
    // The name that matters is the uniqueName inside the file. The import accepts it although the
    // file itself has an ordinary name, so the export must check names however they got into the
    // store.
    writeFixture(e.file(QStringLiteral("evil.json")),
                 configFile(QStringLiteral("../evil"), QString(), {}));
    e.importFrom(e.folder);
    QVERIFY(e.record(QStringLiteral("../evil")));
    // A sibling of "configs", so "../evil" exported from here would create a file directly in
    // scratch, where the last listing would show it.
    const QString target = e.scratch.filePath(QStringLiteral("out"));
    QDir().mkpath(target);

    e.answerer.clearSeen();
    e.exportTo(target);
    QCOMPARE(e.answerer.seen().size(), 2);
    checkErrorBox(e.answerer.seen().at(1));
    QVERIFY(folderEntries(target).isEmpty());
    QCOMPARE(folderEntries(e.scratch.path()),
             QStringList({QStringLiteral("configs"), QStringLiteral("out")}));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::shortWriteKeepsEarlierFile_data() {
    QTest::addColumn<int>("members");
    QTest::newRow("small file") << 20;
    // Each member takes a line of 20 to 23 bytes, so 4000 of them make about 90 KB. The write then
    // fails while data is still streaming out, whereas the file with 20 members stays under 1 KB
    // and may not reach the disk before the final flush.
    QTest::newRow("file beyond one write buffer") << 4000;
}

void TestCarConfigFiles::shortWriteKeepsEarlierFile() {
    MOSSFEN_SKIP_ON_WINDOWS("no file size limit on Windows");
    QFETCH(int, members);
    FilesEditor e;
    e.createConfig(QStringLiteral("Alpha"));
    // The members are added straight to the stored record through this reference, which avoids
    // thousands of simulated double clicks. The export reads the store, so the tables need no
    // update.
    RecordObject& record = *e.store().find(QStringLiteral("Alpha"));
    for (int index = 0; index < members; ++index)
        carConfigRecord::addMember(record, QStringLiteral("member %1").arg(index));
    const QByteArray old("{\"uniqueName\": \"Alpha\"}");
    writeFixture(e.file(QStringLiteral("Alpha.json")), old);
    // The old content is 23 bytes, so the limit is 87. The new file can be started but not
    // finished: 20 members alone need about 400 bytes. The check below guards that relation for
    // every row.
    const qint64 limit = old.size() + 64;
    QVERIFY(jsonWriter::write(record).size() > limit);

    e.answerer.clearSeen();
    e.answerer.choose(e.folder).press(QMessageBox::Yes).press(QMessageBox::Ok);
    {
        // The file size limit applies to the whole process, so the inner scope keeps it around the
        // export alone and ends it before the checks.
        FileSizeLimit cut(static_cast<rlim_t>(limit));
        e.ui().actionExportCarConfig->trigger();
    }
    QCOMPARE(e.answerer.seen().size(), 3);
    checkQuestion(e.answerer.seen().at(1), overwriteText(QStringLiteral("Alpha")));
    checkErrorBox(e.answerer.seen().at(2));
    QCOMPARE(readFixture(e.file(QStringLiteral("Alpha.json"))), old);
    // No partly written helper file may remain beside the old one after the failure.
    QCOMPARE(folderEntries(e.folder), QStringList({QStringLiteral("Alpha.json")}));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::shortWriteMidExportKeepsTheFilesBefore() {
    MOSSFEN_SKIP_ON_WINDOWS("no file size limit on Windows");
    FilesEditor e;
    // Big sits in the middle, so the test sees both what was finished before the failure and what
    // would have come after it.
    for (const char* name : {"Alpha", "Big", "Gamma"})
        e.createConfig(QString::fromLatin1(name));
    RecordObject& big = *e.store().find(QStringLiteral("Big"));
    for (int index = 0; index < 4000; ++index)
        carConfigRecord::addMember(big, QStringLiteral("member %1").arg(index));
    const QByteArray alpha = configFile(QStringLiteral("Alpha"), QString(), {});

    e.answerer.clearSeen();
    e.answerer.choose(e.folder).press(QMessageBox::Ok);
    {
        // Alpha's file fits with 100 bytes to spare, while Big with its 4000 members is far
        // larger. Gamma has as many letters as Alpha and would fit too, so its absence below shows
        // that the export stopped at Big.
        FileSizeLimit cut(static_cast<rlim_t>(alpha.size() + 100));
        e.ui().actionExportCarConfig->trigger();
    }
    QCOMPARE(e.answerer.seen().size(), 2);
    checkErrorBox(e.answerer.seen().at(1));
    // The details must name the file that failed and end with the system's own text for EFBIG, so
    // the user learns the cause and not just that something went wrong.
    QVERIFY2(e.answerer.seen().at(1).detailedText.endsWith(
                 QStringLiteral("Big.json': ") + QString::fromLocal8Bit(std::strerror(EFBIG))),
             qPrintable(e.answerer.seen().at(1).detailedText));
    QCOMPARE(folderEntries(e.folder), QStringList({QStringLiteral("Alpha.json")}));
    QCOMPARE(readFixture(e.file(QStringLiteral("Alpha.json"))), alpha);
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::symbolicLinkAtTargetIsReplaced_data() {
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a file outside the folder") << false;
    // QFileInfo::exists follows links and reports false for a dangling one. The question is
    // expected here as well, so the check for an existing target has to notice the link itself.
    QTest::newRow("dangling link") << true;
}

void TestCarConfigFiles::symbolicLinkAtTargetIsReplaced() {
    MOSSFEN_SKIP_ON_WINDOWS("symbolic links need a privilege on Windows");
    QFETCH(bool, dangling);
    FilesEditor e;
    e.createConfig(QStringLiteral("Alpha"));
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("precious.txt"));
    if (!dangling)
        writeFixture(outside, "precious");
    // The link stands at the very path the export will use, and its destination lies in another
    // temporary folder.
    QVERIFY(QFile::link(outside, e.file(QStringLiteral("Alpha.json"))));

    e.answerer.clearSeen();
    e.answerer.choose(e.folder).press(QMessageBox::Yes).press(QMessageBox::Ok);
    e.ui().actionExportCarConfig->trigger();
    QCOMPARE(e.answerer.seen().size(), 3);
    checkQuestion(e.answerer.seen().at(1), overwriteText(QStringLiteral("Alpha")));
    checkNotice(e.answerer.seen().at(2), QStringLiteral("Export completed"));
    // The link itself must give way to a regular file. Writing through it would leave the link in
    // place and change the file it points to.
    QVERIFY(!QFileInfo(e.file(QStringLiteral("Alpha.json"))).isSymLink());
    QCOMPARE(readFixture(e.file(QStringLiteral("Alpha.json"))),
             configFile(QStringLiteral("Alpha"), QString(), {}));
    QCOMPARE(folderEntries(e.folder), QStringList({QStringLiteral("Alpha.json")}));
    // In the dangling case, writing through the link would create precious.txt, so the outside
    // folder has to stay empty.
    QCOMPARE(folderEntries(elsewhere.path()),
             dangling ? QStringList() : QStringList{QStringLiteral("precious.txt")});
    if (!dangling)
        QCOMPARE(readFixture(outside), QByteArray("precious"));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::importWithAddRowOnlyAsksNothing() {
    FilesEditor e;
    writeFixture(e.file(QStringLiteral("a.json")),
                 configFile(QStringLiteral("Alpha"), QString(), {}));
    // No Yes is queued here: with no config in the list there is nothing to lose, so the chooser
    // is the first and only dialog.
    e.importFrom(e.folder);
    QCOMPARE(e.answerer.seen().size(), 1);
    checkChooser(e.answerer.seen().at(0), importCaption);
    QCOMPARE(storeKeys(e.store()), QStringList({QStringLiteral("Alpha")}));

    // Now the list has a config row: the question comes first.
    e.answerer.clearSeen();
    // Queued ahead of the folder that importFrom adds, because the question is asked before the
    // chooser opens.
    e.answerer.press(QMessageBox::Yes);
    e.importFrom(e.folder);
    QCOMPARE(e.answerer.seen().size(), 2);
    checkQuestion(
        e.answerer.seen().at(0),
        QStringLiteral("Would you like to delete all existing data and import the JSON files?"));
    checkChooser(e.answerer.seen().at(1), importCaption);
    // Alpha appears once, not twice: the rows of the first import are cleared before the second
    // one adds its own.
    QCOMPARE(columnTexts(e.configs()),
             QStringList({QStringLiteral("Add Car Config"), QStringLiteral("Alpha")}));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::importAnsweredNoChangesNothing_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("No") << QStringLiteral("No");
    QTest::newRow("Escape") << QStringLiteral("Escape");
    // Agreeing to the deletion is not enough to lose data. The reset may happen only after a
    // folder has been chosen.
    QTest::newRow("Yes, then Cancel") << QStringLiteral("Cancel");
}

void TestCarConfigFiles::importAnsweredNoChangesNothing() {
    QFETCH(QString, answer);
    FilesEditor e;
    e.addPriceItems({QStringLiteral("P")});
    e.createWithMembers(QStringLiteral("Alpha"), {QStringLiteral("P")});
    e.answerer.enterText(QStringLiteral("Sports"));
    e.doubleClickCategory();
    writeFixture(e.file(QStringLiteral("b.json")),
                 configFile(QStringLiteral("Beta"), QString(), {}));

    e.answerer.clearSeen();
    if (answer == QLatin1String("No"))
        e.answerer.press(QMessageBox::No);
    else if (answer == QLatin1String("Escape"))
        e.answerer.pressEscape();
    else
        e.answerer.press(QMessageBox::Yes).cancelChooser();
    e.ui().actionImportCarConfig->trigger();

    // The third row sees the question and the chooser; the other two end at the question.
    QCOMPARE(e.answerer.seen().size(), answer == QLatin1String("Cancel") ? 2 : 1);
    QCOMPARE(storeKeys(e.store()), QStringList({QStringLiteral("Alpha")}));
    // The state is checked in every place an early reset would show: the record, the list of
    // configs, the members table, the category cell and the selection.
    QVERIFY(recordObject::sameValue(
        *e.record(QStringLiteral("Alpha")),
        carConfig(QStringLiteral("Alpha"), QStringLiteral("Sports"), {QStringLiteral("P")})));
    QCOMPARE(columnTexts(e.configs()),
             QStringList({QStringLiteral("Add Car Config"), QStringLiteral("Alpha")}));
    QCOMPARE(columnTexts(e.members()), QStringList({QStringLiteral("P")}));
    QCOMPARE(e.category()->item(0, 0)->text(), QStringLiteral("Sports"));
    QCOMPARE(e.controller().selectedItem().value_or(QString()), QStringLiteral("Alpha"));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::importReplacesEverythingInListingOrder() {
    FilesEditor e;
    e.addPriceItems({QStringLiteral("P")});
    e.createWithMembers(QStringLiteral("Old"), {QStringLiteral("P")});
    e.answerer.enterText(QStringLiteral("Sports"));
    e.doubleClickCategory();
    // Neither sorted nor reverse sorted, so an import that sorts the names is likely to differ
    // from the listing order. Each member list has the longer name first, which is not sorted
    // either, so a reordering of members would show as well.
    for (const char* name : {"delta", "alpha", "charlie", "bravo", "echo"})
        writeFixture(e.file(QString::fromLatin1(name) + QStringLiteral(".json")),
                     configFile(QString::fromLatin1(name).toUpper(), QString(),
                                {QString::fromLatin1(name) + QStringLiteral("-1"),
                                 QString::fromLatin1(name)}));
    // Valid content under an upper-case extension. The file must be passed over without a row, a
    // notice or a line of output.
    writeFixture(e.file(QStringLiteral("ignored.JSON")),
                 configFile(QStringLiteral("Ignored"), QString(), {}));
    const QStringList order = listingOrder(e.folder);
    QStringList expectedNames;
    // Dropping the five characters of ".json" and changing to upper case turns a file name into
    // its config's name: "delta.json" gives "DELTA".
    for (const QString& fileName : order)
        expectedNames << fileName.chopped(5).toUpper();

    StdoutCapture out;
    e.answerer.clearSeen();
    e.answerer.press(QMessageBox::Yes);
    e.importFrom(e.folder);
    QCOMPARE(e.answerer.seen().size(), 2);
    QVERIFY(out.lines().isEmpty());
    QCOMPARE(storeKeys(e.store()), expectedNames);
    QCOMPARE(columnTexts(e.configs()),
             QStringList({QStringLiteral("Add Car Config")}) + expectedNames);
    // Starts at 1 because row 0 is the "Add Car Config" row. The cells in column 1 must hold no
    // text of their own.
    for (int row = 1; row < e.configs()->rowCount(); ++row)
        QCOMPARE(e.configs()->item(row, 1)->text(), QString());
    // After an import the members table shows the config read last, whichever file the file system
    // happens to list at the end.
    const QString last = order.last().chopped(5);
    QCOMPARE(columnTexts(e.members()), QStringList({last + QStringLiteral("-1"), last}));
    // "Sports" belonged to the deleted config, so the cell must return to its centred prompt.
    QCOMPARE(e.category()->item(0, 0)->text(), QStringLiteral("Add Category"));
    QCOMPARE(e.category()->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    // The members on display do not mean that their config is selected;
    // importedMembersAreNotSelected shows what follows from that.
    QVERIFY(!e.controller().selectedItem().has_value());
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::unusableFileIsListed_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("reason"); // empty: no standard-output line; "*": the readers' error

    // Starts from a complete config and removes one key, so the missing key is the only reason for
    // the file to be turned down.
    const auto without = [](const char* key) {
        RecordObject record = carConfig(QStringLiteral("Bad"), QString(), {});
        record.erase(key);
        return jsonWriter::write(record);
    };
    // Like the helper above, but it keeps all the keys and gives one of them a value of the wrong
    // type.
    const auto with = [](const char* key, const RecordObject& value) {
        RecordObject record = carConfig(QStringLiteral("Bad"), QString(), {});
        record[key] = value;
        return jsonWriter::write(record);
    };
    // A missing key or a list at the top puts the file into the notice but prints nothing, hence
    // the empty reason in these five rows.
    QTest::newRow("without items") << without("items") << false << QString();
    QTest::newRow("without uniqueName") << without("uniqueName") << false << QString();
    QTest::newRow("without category") << without("category") << false << QString();
    QTest::newRow("without uniqueCarNames") << without("uniqueCarNames") << false << QString();
    QTest::newRow("list at the top") << QByteArray("[1, 2]") << false << QString();
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + configFile(QStringLiteral("Bad"), QStringLiteral(""), {})
        << false << QStringLiteral("*");
    QTest::newRow("invalid JSON") << QByteArray("{\"uniqueName\": ") << false
                                  << QStringLiteral("*");
    // The byte C3 opens a two-byte sequence, but 28 is an ordinary parenthesis and cannot continue
    // it.
    QTest::newRow("invalid UTF-8")
        << QByteArray("{\"uniqueName\": \"\xC3\x28\"}") << false << QStringLiteral("*");
    // The bytes are unused in this row: the test creates a folder called bad.json, which the
    // import must report like an unreadable file.
    QTest::newRow("folder") << QByteArray() << true << QStringLiteral("*");
    QTest::newRow("uniqueName not text")
        << with("uniqueName", 5) << false << QStringLiteral("uniqueName is not a text");
    // nullptr becomes a JSON null, which is not accepted in place of an empty text.
    QTest::newRow("category not text")
        << with("category", nullptr) << false << QStringLiteral("category is not a text");
    QTest::newRow("uniqueCarNames not a list")
        << with("uniqueCarNames", "P") << false << QStringLiteral("uniqueCarNames is not a list");
    // One number among the texts makes the whole file unusable; the import does not keep just the
    // valid members.
    QTest::newRow("member not text")
        << with("uniqueCarNames", RecordObject::array({"P", 1})) << false
        << QStringLiteral("uniqueCarNames holds a value that is not a text");
}

void TestCarConfigFiles::unusableFileIsListed() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, folder);
    QFETCH(QString, reason);
    FilesEditor e;
    e.createConfig(QStringLiteral("Old"));
    writeFixture(e.file(QStringLiteral("good.json")),
                 configFile(QStringLiteral("Good"), QString(), {QStringLiteral("P")}));
    if (folder)
        QDir(e.folder).mkdir(QStringLiteral("bad.json"));
    else
        writeFixture(e.file(QStringLiteral("bad.json")), bytes);
    // Can be worked out only now that the file exists. The path is built from the same folder the
    // import is given, since the readers' messages may contain it.
    if (reason == QLatin1String("*"))
        reason = readerError(e.file(QStringLiteral("bad.json")));

    StdoutCapture out;
    e.answerer.clearSeen();
    e.answerer.press(QMessageBox::Yes).choose(e.folder).press(QMessageBox::Ok);
    e.ui().actionImportCarConfig->trigger();
    QCOMPARE(e.answerer.seen().size(), 3);
    checkNotice(e.answerer.seen().at(2), failedHeading + QStringLiteral("bad.json"));
    // The failed file does not hold back the good one, and the old config is gone although part of
    // the import failed.
    QCOMPARE(storeKeys(e.store()), QStringList({QStringLiteral("Good")}));
    QCOMPARE(columnTexts(e.configs()),
             QStringList({QStringLiteral("Add Car Config"), QStringLiteral("Good")}));
    QCOMPARE(columnTexts(e.members()), QStringList({QStringLiteral("P")}));
    const QStringList expectedLines =
        reason.isEmpty()
            ? QStringList()
            : QStringList({QStringLiteral("Error loading the JSON file bad.json: ") + reason});
    // A message ending in ": " would mean that the readers named the file but gave no cause.
    QVERIFY(reason.isEmpty() || !reason.endsWith(QLatin1String(": ")));
    QCOMPARE(out.lines(), expectedLines);
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::failedFilesListedInProcessingOrder() {
    FilesEditor e;
    // An empty object is valid JSON but lacks the required keys, so these three files fail without
    // printing anything.
    for (const char* name : {"b1", "b2", "b3"})
        writeFixture(e.file(QString::fromLatin1(name) + QStringLiteral(".json")), "{}");
    writeFixture(e.file(QStringLiteral("g1.json")),
                 configFile(QStringLiteral("G1"), QString(), {}));
    writeFixture(e.file(QStringLiteral("g2.json")),
                 configFile(QStringLiteral("G2"), QString(), {}));
    // The expected list is the folder's listing without the two good files, so the failed names
    // must keep the order in which they were met, even when good files lie between them.
    QStringList failed = listingOrder(e.folder);
    failed.removeAll(QStringLiteral("g1.json"));
    failed.removeAll(QStringLiteral("g2.json"));

    e.answerer.choose(e.folder).press(QMessageBox::Ok);
    e.ui().actionImportCarConfig->trigger();
    checkNotice(e.answerer.last(), failedHeading + failed.join(QLatin1Char('\n')));
    QCOMPARE(e.store().size(), 2);
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::emptyFolderGivesNoNotice() {
    FilesEditor e;
    e.createConfig(QStringLiteral("Old"));
    // The folder holds a file, but none that ends in lower-case ".json". Its unreadable content
    // must not be reported, since the file is never considered.
    writeFixture(e.file(QStringLiteral("upper.JSON")), "not even JSON");
    e.answerer.clearSeen();
    e.answerer.press(QMessageBox::Yes);
    e.importFrom(e.folder);
    // The question and the chooser, with no notice afterwards. Finding nothing to import still
    // counts as an import, so the old config is removed.
    QCOMPARE(e.answerer.seen().size(), 2);
    QVERIFY(e.store().isEmpty());
    QCOMPARE(columnTexts(e.configs()), QStringList({QStringLiteral("Add Car Config")}));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::fileNameDiffersFromConfigName() {
    FilesEditor e;
    writeFixture(e.file(QStringLiteral("some file.json")),
                 configFile(QStringLiteral("Alpha"), QStringLiteral("Sports"), {}));
    // The record is stored under the uniqueName from the content. The export then names its file
    // after that, so "some file.json" comes back as "Alpha.json".
    e.importFrom(e.folder);
    QCOMPARE(storeKeys(e.store()), QStringList({QStringLiteral("Alpha")}));
    const QString target = e.scratch.filePath(QStringLiteral("out"));
    QDir().mkpath(target);
    e.exportTo(target);
    QCOMPARE(folderEntries(target), QStringList({QStringLiteral("Alpha.json")}));
    QCOMPARE(readFixture(QDir(target).filePath(QStringLiteral("Alpha.json"))),
             configFile(QStringLiteral("Alpha"), QStringLiteral("Sports"), {}));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::twoFilesOfOneConfig() {
    FilesEditor e;
    writeFixture(e.file(QStringLiteral("one.json")),
                 configFile(QStringLiteral("Twin"), QStringLiteral("first"), {}));
    writeFixture(e.file(QStringLiteral("mid.json")),
                 configFile(QStringLiteral("Mid"), QString(), {}));
    writeFixture(e.file(QStringLiteral("two.json")),
                 configFile(QStringLiteral("Twin"), QStringLiteral("second"), {}));
    // Which Twin file is read last depends on the file system, so all expectations below are
    // derived from the listing. With the order one, mid, two, the category is "second", the keys
    // are Twin, Mid and the rows after the add row are Twin, Mid, Twin.
    const QStringList order = listingOrder(e.folder);
    const QString later =
        order.indexOf(QStringLiteral("one.json")) > order.indexOf(QStringLiteral("two.json"))
            ? QStringLiteral("first")
            : QStringLiteral("second");
    // The second file replaces the record's value but not its place: Twin keeps the position of
    // whichever of its files came first. Mid leads only if it was listed before both.
    const QStringList expectedKeys =
        order.indexOf(QStringLiteral("mid.json")) < qMin(order.indexOf(QStringLiteral("one.json")),
                                                         order.indexOf(QStringLiteral("two.json")))
            ? QStringList({QStringLiteral("Mid"), QStringLiteral("Twin")})
            : QStringList({QStringLiteral("Twin"), QStringLiteral("Mid")});
    // The table gains a row for every file read, so one Twin record has two rows.
    QStringList expectedRows{QStringLiteral("Add Car Config")};
    for (const QString& fileName : order)
        expectedRows << (fileName == QLatin1String("mid.json") ? QStringLiteral("Mid")
                                                               : QStringLiteral("Twin"));

    e.importFrom(e.folder);
    QCOMPARE(storeKeys(e.store()), expectedKeys);
    QCOMPARE(
        recordObject::textOf(*recordObject::member(*e.record(QStringLiteral("Twin")), "category")),
        later);
    QCOMPARE(columnTexts(e.configs()), expectedRows);

    // The lower Twin row's button removes the record and the upper Twin row.
    const auto lower = static_cast<int>(expectedRows.lastIndexOf(QStringLiteral("Twin")));
    QVERIFY(pressRowButton(e.configs(), lower));
    QVERIFY(!e.record(QStringLiteral("Twin")));
    QStringList remaining = expectedRows;
    // indexOf finds the upper Twin row. With the rows Add Car Config, Twin, Mid, Twin, the button
    // in row 3 is pressed and row 1 disappears, which leaves Add Car Config, Mid, Twin.
    remaining.removeAt(expectedRows.indexOf(QStringLiteral("Twin")));
    QCOMPARE(columnTexts(e.configs()), remaining);

    // The remaining Twin row's button does nothing.
    QVERIFY(
        pressRowButton(e.configs(), static_cast<int>(remaining.indexOf(QStringLiteral("Twin")))));
    QCOMPARE(columnTexts(e.configs()), remaining);
    QCOMPARE(storeKeys(e.store()), QStringList({QStringLiteral("Mid")}));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::importedMembersAreNotSelected() {
    FilesEditor e;
    e.addPriceItems({QStringLiteral("P"), QStringLiteral("Q")});
    // "gone" is not in the price list, and P appears twice. The import itself must keep all four
    // entries as they are.
    writeFixture(e.file(QStringLiteral("a.json")),
                 configFile(QStringLiteral("Alpha"), QStringLiteral("Sports"),
                            {QStringLiteral("P"), QStringLiteral("gone"), QStringLiteral("Q"),
                             QStringLiteral("P")}));
    e.importFrom(e.folder);
    QCOMPARE(columnTexts(e.members()), QStringList({QStringLiteral("P"), QStringLiteral("gone"),
                                                    QStringLiteral("Q"), QStringLiteral("P")}));

    // The OK has to be queued before the button is pressed, because the notice opens during the
    // press.
    e.answerer.press(QMessageBox::Ok);
    QVERIFY(pressRowButton(e.members(), 0));
    checkNotice(e.answerer.last(), QStringLiteral("Please select or Create a Car Config"));
    // Without a selected config, the row's button may not change the record, although the table
    // shows that record's members.
    QCOMPARE(memberList(*e.record(QStringLiteral("Alpha"))),
             QStringList({QStringLiteral("P"), QStringLiteral("gone"), QStringLiteral("Q"),
                          QStringLiteral("P")}));

    e.clickConfig(QStringLiteral("Alpha"));
    // Selecting the config drops members that the price list does not know, from the record as
    // well as from the table. Both entries of P survive, so this is no removal of duplicates.
    QCOMPARE(memberList(*e.record(QStringLiteral("Alpha"))),
             QStringList({QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("P")}));
    QCOMPARE(columnTexts(e.members()),
             QStringList({QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("P")}));
    QCOMPARE(e.category()->item(0, 0)->text(), QStringLiteral("Sports"));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::unlistableFolderAfterReset() {
    FilesEditor e;
    e.createConfig(QStringLiteral("Old"));
    const QString doomed = e.scratch.filePath(QStringLiteral("doomed"));
    QDir().mkpath(doomed);
    // The folder is chosen, then goes away before it is listed.
    e.answerer.press(QMessageBox::Yes)
        .answer([doomed](QWidget* widget) {
            auto* chooser = qobject_cast<QFileDialog*>(widget);
            QVERIFY(chooser);
            chooser->setDirectory(doomed);
            auto* nameEdit = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(nameEdit);
            nameEdit->setText(doomed);
            // QFileDialog::accept is protected while QDialog::accept is public. The call through
            // the base class is virtual and still runs the file dialog's own version, with its
            // check of the typed path.
            static_cast<QDialog*>(chooser)->accept();
            // A file dialog stays open when it rejects a path, so a hidden one proves that the
            // folder was accepted.
            QVERIFY(!chooser->isVisible());
            // The folder must exist until accept() has checked it, and must be gone before the
            // import lists it. The moment between the two is here, while the chooser's handler is
            // still running.
            QDir(doomed).removeRecursively();
        })
        .press(QMessageBox::Ok);
    e.ui().actionImportCarConfig->trigger();
    checkErrorBox(e.answerer.last());
    // The reset comes before the listing, so the old data is already gone when the listing fails.
    // The error box does not bring it back.
    QVERIFY(e.store().isEmpty());
    QCOMPARE(columnTexts(e.configs()), QStringList({QStringLiteral("Add Car Config")}));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::roundTrip() {
    FilesEditor e;
    // Collects what a careless round trip would lose: a key the editor does not use, nested
    // values, 1.0 beside the text "1", a small exponent, entries in items, duplicate and unknown
    // members and the lowest 64-bit integer.
    const QByteArray first = "{\"uniqueName\": \"Ünï\", \"extra\": {\"b\": 1, \"a\": [1.0, \"1\", "
                             "null, true]}, \"category\": \"Sports\", \"items\": [{\"id\": "
                             "7}, 2.5e-07], \"uniqueCarNames\": [\"P\", \"P\", \"gone\"], "
                             "\"tail\": -9223372036854775808}";
    // Holds just the required keys, but in a different order from the one the editor writes for a
    // new config.
    const QByteArray second = "{\"category\": \"\", \"uniqueCarNames\": [], \"items\": [], "
                              "\"uniqueName\": \"Plain\"}";
    writeFixture(e.file(QStringLiteral("first.json")), first);
    writeFixture(e.file(QStringLiteral("second.json")), second);
    e.importFrom(e.folder);
    QCOMPARE(e.store().size(), 2);
    const QStringList keys = storeKeys(e.store());
    // The imported record is compared with a direct reading of the same bytes, so the import may
    // neither drop nor alter a value. "gone" is still there because no config has been clicked.
    QVERIFY(recordObject::sameValue(*e.record(QStringLiteral("Ünï")), jsonReader::read(first)));
    QVERIFY(recordObject::sameValue(*e.record(QStringLiteral("Plain")), jsonReader::read(second)));

    const QString out1 = e.scratch.filePath(QStringLiteral("out1"));
    const QString out2 = e.scratch.filePath(QStringLiteral("out2"));
    QDir().mkpath(out1);
    QDir().mkpath(out2);
    e.exportTo(out1);
    e.answerer.press(QMessageBox::Yes);
    e.importFrom(out1);
    QStringList exportedOrder;
    for (const QString& fileName : listingOrder(out1))
        exportedOrder << fileName.chopped(5);
    // The second import follows the listing of out1, which may differ from that of the first
    // folder. Against the original keys, therefore, only the set of names is compared.
    QCOMPARE(storeKeys(e.store()), exportedOrder);
    QCOMPARE(QSet<QString>(exportedOrder.begin(), exportedOrder.end()),
             QSet<QString>(keys.begin(), keys.end()));
    QVERIFY(recordObject::sameValue(*e.record(QStringLiteral("Ünï")), jsonReader::read(first)));
    QVERIFY(recordObject::sameValue(*e.record(QStringLiteral("Plain")), jsonReader::read(second)));

    e.exportTo(out2);
    QCOMPARE(folderEntries(out2),
             QStringList({QStringLiteral("Plain.json"), QStringLiteral("Ünï.json")}));
    // Reading a file the program wrote and writing it again must give the same bytes, file by
    // file, whatever order the configs had in the store.
    for (const QString& name : folderEntries(out1))
        QCOMPARE(readFixture(QDir(out2).filePath(name)), readFixture(QDir(out1).filePath(name)));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigFiles::manyImportedRowsGetButtonsInView() {
    FilesEditor e;
    const int count = 300;
    for (int index = 0; index < count; ++index)
        writeFixture(e.file(QStringLiteral("c%1.json").arg(index)),
                     configFile(QStringLiteral("Config %1").arg(index), QString(), {}));
    e.importFrom(e.folder);
    QCOMPARE(e.configs()->rowCount(), count + 1);
    // Lets pending layout and paint events run before the buttons are counted, so that the count
    // reflects a table that has settled.
    QCoreApplication::processEvents();
    int withButtons = 0;
    for (int row = 0; row < e.configs()->rowCount(); ++row)
        withButtons += e.configs()->cellWidget(row, 1) ? 1 : 0;
    QVERIFY(withButtons > 0);
    // Buttons exist only for a part of the rows, around those in view. Far fewer than 150 of the
    // 301 rows should have one.
    QVERIFY(withButtons < count / 2);

    // The bottom row, scrolled into view, deletes its own config.
    const int last = e.configs()->rowCount() - 1;
    // The name is read from the table because the rows follow the file system's order: the bottom
    // row need not be "Config 299".
    const QString lastName = e.configs()->item(last, 0)->text();
    QVERIFY(pressRowButton(e.configs(), last));
    QVERIFY(!e.record(lastName));
    QCOMPARE(e.store().size(), count - 1);
    // After that deletion, a row higher up still deletes its own config.
    const QString middleName = e.configs()->item(150, 0)->text();
    // Row 150 lies above the deleted one, so its index has not moved. Its button must still act on
    // its own row and not on one remembered from before.
    QVERIFY(pressRowButton(e.configs(), 150));
    QVERIFY(!e.record(middleName));
    // Two deletions take the table from 301 rows to 299, which equals count - 1 because the add
    // row is counted too; the store holds 298 records by now.
    QCOMPARE(e.configs()->rowCount(), count - 1);
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestCarConfigFiles)
#include "tst_carConfigFiles.moc"
