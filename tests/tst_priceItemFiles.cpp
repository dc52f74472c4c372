// The price item files: export with the overwrite question, import of a
// folder with its notices, and the round trip of records of every shape.
#include "base/mossfenError.h"
#include "core/recordFolder.h"
#include "dialogChecks.h"
#include "formats/jsonReader.h"
#include "formats/jsonWriter.h"
#include "priceItemFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

namespace {

// The dialog texts are spelled out here instead of being taken from the program, so a change of
// wording there makes these tests fail.
const QString exportCaption = QStringLiteral("Select Folder to Export Unique Names");
const QString importCaption = QStringLiteral("Select Folder to Import Price Items");
const QString replaceQuestion =
    QStringLiteral("Would you like to delete all existing data and import the JSON files?");
const QString failedHeading = QStringLiteral("The following JSON files could not be loaded:\n\n");

// Folders and hidden entries are listed too, so a leftover temporary file shows up in a
// comparison. Sorting by name makes the result comparable with a fixed list, whatever order the
// files were written in.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

QString overwriteQuestion(const QString& name) {
    return QStringLiteral("The %1 file already exists. Would you like to overwrite it?").arg(name);
}

// Checks a question box down to its default button, which must be No so that pressing Enter by
// habit replaces nothing. A failing QCOMPARE returns from this helper and marks the test as
// failed, but the calling test carries on.
void checkConfirmation(const SeenDialog& box, const QString& text,
                       QMessageBox::StandardButtons buttons) {
    QCOMPARE(box.className, QStringLiteral("QMessageBox"));
    QCOMPARE(box.title, QStringLiteral("Confirmation"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons, buttons);
    QCOMPARE(box.defaultButton, QMessageBox::No);
    QVERIFY(!box.hasParent);
    QVERIFY(box.applicationModal);
}

// Turns the reader's exception into text. An empty result means the bytes have no syntax error,
// which importOfAMixedFolder uses as its test; exceptions of other types pass through to the
// caller.
QString syntaxDescription(const QByteArray& bytes) {
    try {
        jsonReader::read(bytes);
    } catch (const JsonSyntaxError& error) {
        return error.description();
    }
    return QString();
}

// Runs the menu action; the answerer answers the dialogs it opens.
void trigger(QAction* action) {
    action->trigger();
}

// The price item file of a record that "A" became in the editor.
const QByteArray editedA = "{\n"
                           "    \"uniqueName\": \"A\",\n"
                           "    \"type\": \"A\",\n"
                           "    \"quantity\": 3,\n"
                           "    \"sellPrice\": 1,\n"
                           "    \"buyPrice\": -25,\n"
                           "    \"isPremium\": true,\n"
                           "    \"attachmentUniqueNames\": [\n"
                           "        \"Z\\u00fcndkerze\",\n"
                           "        \"Z\\u00fcndkerze\"\n"
                           "    ],\n"
                           "    \"optionalAttachmentUniqueNames\": [\n"
                           "        \"A\"\n"
                           "    ]\n"
                           "}";

} // namespace

// The tests share a pattern: build an editor, queue the dialog answers, trigger the menu action,
// then compare the dialogs seen, the files and the store. Answers must be queued before the
// trigger, in the order the dialogs will open, because the action does not return until its
// dialogs are closed. The list of seen dialogs grows over the life of an answerer, so a second
// action in the same test continues the numbering of the first.
class TestPriceItemFiles : public QObject {
    Q_OBJECT

private slots:
    void exportWritesEachRecordByteExact();
    void exportOverwriteQuestion_data();
    void exportOverwriteQuestion();
    void exportAsksAboutAFileMadeDuringAQuestion();
    void exportOfAnEmptyStore();
    void cancelledExportWritesNothing();
    void exportRefusesNamesOutsideTheFolder_data();
    void exportRefusesNamesOutsideTheFolder();
    void exportStopsAtAFolderInTheWay();
    void exportStopsAtAShortWrite();
    void exportReplacesSymbolicLinks_data();
    void exportReplacesSymbolicLinks();
    void exportThenImportGivesTheSameRecords();
    void importQuestion_data();
    void importQuestion();
    void importOfAMixedFolder();
    void importOfAFolderWithoutJsonFiles();
    void importStopsAtAnUnreadableFile_data();
    void importStopsAtAnUnreadableFile();
};

void TestPriceItemFiles::exportWritesEachRecordByteExact() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A"), QString::fromUtf8("Zündkerze")});
    // Row 0 is A, the first item created. Selecting it directs the edits and the attachment
    // buttons below to A's record.
    clickCell(e.ui().uniqueNameTable, 0);
    e.ui().buyPrice->setText(QStringLiteral("-25"));
    e.ui().quantityValue->setValue(3);
    QTest::mouseClick(e.ui().isPremium, Qt::LeftButton);
    // Pressed twice on purpose: the same attachment is added twice and both entries must reach the
    // file.
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 1, 1));
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 1, 1));
    // Column 2 adds to the optional list, and row 0 is A itself, so A becomes its own optional
    // attachment.
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 0, 2));

    QTemporaryDir folder;
    DialogAnswerer answerer;
    answerer.choose(folder.path()).press(QMessageBox::Ok);
    trigger(e.ui().actionExportPriceItems);
    QCOMPARE(answerer.seen().size(), 2);
    checkChooser(answerer.seen()[0], exportCaption);
    checkNotice(answerer.seen()[1], QStringLiteral("Export completed"));

    QCOMPARE(filesIn(folder.path()),
             (QStringList{QStringLiteral("A.json"), QString::fromUtf8("Zündkerze.json")}));
    // Non-ASCII characters are written as they are.
    QByteArray expectedA = editedA;
    // The constant spells the letter as a six character escape, while the export writes its two
    // UTF-8 bytes. The replacement covers both entries of the attachment list.
    expectedA.replace("Z\\u00fcndkerze", "Z\xc3\xbcndkerze");
    QCOMPARE(readFixture(folder.filePath(QStringLiteral("A.json"))), nativeLines(expectedA));
    // An untouched item keeps its quantity as 1.0 while the prices are written as 1, so the kind
    // of each number matters and not just its value. In A, setting the quantity to 3 made it an
    // integer.
    QCOMPARE(readFixture(folder.filePath(QString::fromUtf8("Zündkerze.json"))),
             nativeLines("{\n"
                         "    \"uniqueName\": \"Z\xc3\xbcndkerze\",\n"
                         "    \"type\": \"Z\xc3\xbcndkerze\",\n"
                         "    \"quantity\": 1.0,\n"
                         "    \"sellPrice\": 1,\n"
                         "    \"buyPrice\": 1,\n"
                         "    \"isPremium\": false,\n"
                         "    \"attachmentUniqueNames\": [],\n"
                         "    \"optionalAttachmentUniqueNames\": []\n"
                         "}"));
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

void TestPriceItemFiles::exportOverwriteQuestion_data() {
    QTest::addColumn<QStringList>("existing"); // files already in the folder
    QTest::addColumn<QStringList>("answers");  // yes, no, all, escape
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("written");

    const QStringList all{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3"),
                          QStringLiteral("R4"), QStringLiteral("R5")};
    QTest::newRow("every question No")
        << all
        << QStringList{QStringLiteral("no"), QStringLiteral("no"), QStringLiteral("no"),
                       QStringLiteral("no"), QStringLiteral("no")}
        << all << QStringList();
    // Five questions are asked because no answer ends the asking. The two answered yes are the
    // second and the fifth, so R2 and R5 are written.
    QTest::newRow("Escape counts as No")
        << all
        << QStringList{QStringLiteral("escape"), QStringLiteral("yes"), QStringLiteral("escape"),
                       QStringLiteral("escape"), QStringLiteral("yes")}
        << all << QStringList{QStringLiteral("R2"), QStringLiteral("R5")};
    // The second question is the last one: Yes to All covers R2 and the files after it, so five
    // files are written after two questions.
    QTest::newRow("Yes, then Yes to All")
        << all << QStringList{QStringLiteral("yes"), QStringLiteral("all")}
        << QStringList{QStringLiteral("R1"), QStringLiteral("R2")} << all;
    // Yes to All does not reach back. R1 was refused before it and keeps its old content, while R2
    // to R5 are written.
    QTest::newRow("No, then Yes to All")
        << all << QStringList{QStringLiteral("no"), QStringLiteral("all")}
        << QStringList{QStringLiteral("R1"), QStringLiteral("R2")}
        << QStringList{QStringLiteral("R2"), QStringLiteral("R3"), QStringLiteral("R4"),
                       QStringLiteral("R5")};
    // R1, R3 and R5 have no file yet and are written without a question. Of the two that exist, R2
    // is refused and R4 is replaced.
    QTest::newRow("only existing files are asked about")
        << QStringList{QStringLiteral("R2"), QStringLiteral("R4")}
        << QStringList{QStringLiteral("no"), QStringLiteral("yes")}
        << QStringList{QStringLiteral("R2"), QStringLiteral("R4")}
        << QStringList{QStringLiteral("R1"), QStringLiteral("R3"), QStringLiteral("R4"),
                       QStringLiteral("R5")};
}

void TestPriceItemFiles::exportOverwriteQuestion() {
    QFETCH(QStringList, existing);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, written);

    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3"),
                   QStringLiteral("R4"), QStringLiteral("R5")});
    QTemporaryDir folder;
    const QByteArray old = "old";
    for (const QString& name : existing)
        writeFixture(folder.filePath(name + QStringLiteral(".json")), old);

    DialogAnswerer answerer;
    answerer.choose(folder.path());
    // The words of the table become queued answers in the same order; a word other than escape,
    // yes or no is taken as Yes to All.
    for (const QString& answer : answers) {
        if (answer == QStringLiteral("escape"))
            answerer.pressEscape();
        else
            answerer.press(answer == QStringLiteral("yes")  ? QMessageBox::Yes
                           : answer == QStringLiteral("no") ? QMessageBox::No
                                                            : QMessageBox::YesToAll);
    }
    // Answers the completion notice, which appears even when each question was answered No.
    answerer.press(QMessageBox::Ok);
    trigger(e.ui().actionExportPriceItems);

    const QList<SeenDialog> seen = answerer.seen();
    // The two extra dialogs are the folder chooser and the completion notice. Five questions give
    // 7 dialogs; the row with Yes and then Yes to All gives 4.
    QCOMPARE(seen.size(), asked.size() + 2);
    // The chooser is at index 0, so question i is found at i + 1.
    for (int i = 0; i < asked.size(); ++i)
        checkConfirmation(seen[i + 1], overwriteQuestion(asked[i]),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll);
    checkNotice(seen.last(), QStringLiteral("Export completed"));
    for (const QString& name :
         QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3"),
                     QStringLiteral("R4"), QStringLiteral("R5")}) {
        const QByteArray bytes = readFixture(folder.filePath(name + QStringLiteral(".json")));
        // A written file must match the writer's bytes for the record as it is in the store; a
        // refused one must still hold "old".
        if (written.contains(name))
            QCOMPARE(bytes, jsonWriter::write(e.record(name)));
        else
            QCOMPARE(bytes, existing.contains(name) ? old : QByteArray());
    }
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

void TestPriceItemFiles::exportAsksAboutAFileMadeDuringAQuestion() {
    // The folder is looked at again after each question: a file that
    // appeared while the user was asked gets its own question.
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")});
    QTemporaryDir folder;
    const QByteArray old = "old";
    writeFixture(folder.filePath(QStringLiteral("R1.json")), old);

    DialogAnswerer answerer;
    answerer.choose(folder.path());
    // Runs while the box about R1 is open: it creates R3.json first and then closes the box with
    // Escape, which counts as No. The order matters, since the export goes on as soon as the box
    // closes.
    answerer.answer([&](QWidget* box) {
        writeFixture(folder.filePath(QStringLiteral("R3.json")), old);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // Answers the question about R3, which exists only because of the file made above. If the
    // export had listed the folder once at the start, R3 would be overwritten unasked.
    answerer.press(QMessageBox::No);
    answerer.press(QMessageBox::Ok);
    trigger(e.ui().actionExportPriceItems);

    const QList<SeenDialog> seen = answerer.seen();
    // Chooser, R1, R3 and the completion notice. R2 never had a file and is written without a
    // question.
    QCOMPARE(seen.size(), 4);
    checkConfirmation(seen[1], overwriteQuestion(QStringLiteral("R1")),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll);
    checkConfirmation(seen[2], overwriteQuestion(QStringLiteral("R3")),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll);
    checkNotice(seen.last(), QStringLiteral("Export completed"));
    QCOMPARE(readFixture(folder.filePath(QStringLiteral("R1.json"))), old);
    QCOMPARE(readFixture(folder.filePath(QStringLiteral("R2.json"))),
             jsonWriter::write(e.record(QStringLiteral("R2"))));
    QCOMPARE(readFixture(folder.filePath(QStringLiteral("R3.json"))), old);
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

void TestPriceItemFiles::exportOfAnEmptyStore() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    QTemporaryDir folder;
    DialogAnswerer answerer;
    answerer.choose(folder.path()).press(QMessageBox::Ok);
    trigger(e.ui().actionExportPriceItems);
    // The messages have the form title, bar, text. The chooser does not appear among them, so one
    // entry is expected although two dialogs were answered.
    QCOMPARE(answerer.messages(), QStringList{QStringLiteral("Attention|Export completed")});
    QVERIFY(filesIn(folder.path()).isEmpty());
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

void TestPriceItemFiles::cancelledExportWritesNothing() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A")});
    DialogAnswerer answerer;
    answerer.cancelChooser();
    trigger(e.ui().actionExportPriceItems);
    QCOMPARE(answerer.seen().size(), 1);
    checkChooser(answerer.seen()[0], exportCaption);
    // No target folder was chosen, so the file is looked for in the editor's own folder instead.
    QVERIFY(!QFile::exists(e.wd.filePath(QStringLiteral("A.json"))));
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

void TestPriceItemFiles::exportRefusesNamesOutsideTheFolder_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("slash") << "sub/name";
    QTest::newRow("backslash") << "sub\\name";
    QTest::newRow("absolute") << "/tmp/mossfen-escaped";
    QTest::newRow("parent") << "../escaped";
    // The length has to be given: without it the conversion would stop at the NUL and the key
    // would be the harmless "cut". The 7 counts three letters, the NUL and three more letters.
    QTest::newRow("NUL character") << QString::fromUtf8("cut\0off", 7);
}

void TestPriceItemFiles::exportRefusesNamesOutsideTheFolder() {
    QFETCH(QString, key);
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("First")});
    // Put straight into the store, which takes any key. It stands between First and Later, so an
    // export that checked names one at a time would already have written First.json before
    // reaching it.
    e.store().insertOrAssign(key, parsed(R"({"attachmentUniqueNames": []})"));
    e.createItems({QStringLiteral("Later")});
    QTemporaryDir outer;
    // The export folder lies one level below the temporary folder, so a file written for
    // "../escaped" would land in "outer", where the listing below would show it.
    const QString folder = outer.filePath(QStringLiteral("export"));
    // The subfolder exists so that a file for "sub/name" would have somewhere to go. Without it
    // the write could fail for want of a folder and hide a missing name check.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));

    DialogAnswerer answerer;
    answerer.choose(folder).press(QMessageBox::Ok);
    trigger(e.ui().actionExportPriceItems);
    QCOMPARE(answerer.seen().size(), 2);
    checkErrorBox(answerer.seen()[1], QStringLiteral("UnsafePathError: "));
    // Every name is checked before anything is written.
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("sub")});
    QVERIFY(filesIn(folder + QStringLiteral("/sub")).isEmpty());
    QCOMPARE(filesIn(outer.path()), QStringList{QStringLiteral("export")});
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/mossfen-escaped.json")));
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

void TestPriceItemFiles::exportStopsAtAFolderInTheWay() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("First"), QStringLiteral("Blocked"), QStringLiteral("Later")});
    QTemporaryDir folder;
    // A folder occupies the name of the second item's file. It counts as an existing file for the
    // question, but agreeing to overwrite it cannot succeed.
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("Blocked.json"))));
    DialogAnswerer answerer;
    // First needs no question. The Yes is for Blocked, and the Ok closes the error box that comes
    // in place of the completion notice.
    answerer.choose(folder.path()).press(QMessageBox::Yes).press(QMessageBox::Ok);
    trigger(e.ui().actionExportPriceItems);
    QCOMPARE(answerer.seen().size(), 3);
    checkConfirmation(answerer.seen()[1], overwriteQuestion(QStringLiteral("Blocked")),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll);
    checkErrorBox(answerer.seen()[2], QStringLiteral("FileError: "));
    // First.json was written before the failure and stays. Blocked.json in this list is the
    // folder, and Later.json is missing because the export ended at the error.
    QCOMPARE(filesIn(folder.path()),
             (QStringList{QStringLiteral("Blocked.json"), QStringLiteral("First.json")}));
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

void TestPriceItemFiles::exportStopsAtAShortWrite() {
    MOSSFEN_SKIP_ON_WINDOWS("no file size limit on Windows");
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("First"), QStringLiteral("Big"), QStringLiteral("Later")});
    RecordObject& big = *e.store().find(QStringLiteral("Big"));
    // Makes the record far larger than the limit set below: 2000 entries of at least 14 bytes
    // each, quotes included, come to 28000 bytes or more.
    for (int i = 0; i < 2000; ++i)
        big[priceItemRecord::key::attachments].push_back("attachment " + std::to_string(i));
    const QByteArray first = jsonWriter::write(e.record(QStringLiteral("First")));
    QTemporaryDir folder;
    // Written before the limit is set. It brings up the overwrite question and later shows whether
    // a failed replacement damaged the earlier file.
    writeFixture(folder.filePath(QStringLiteral("Big.json")), "old");
    DialogAnswerer answerer;
    answerer.choose(folder.path()).press(QMessageBox::Yes).press(QMessageBox::Ok);
    {
        // The limit is the size of First's file plus 100 bytes, so First fits whole and Big is cut
        // off partway. The limit applies to the whole process, so the object lives in a block of
        // its own that ends right after the export.
        FileSizeLimit cut(static_cast<rlim_t>(first.size() + 100));
        trigger(e.ui().actionExportPriceItems);
    }
    QCOMPARE(answerer.seen().size(), 3);
    checkConfirmation(answerer.seen()[1], overwriteQuestion(QStringLiteral("Big")),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll);
    checkErrorBox(answerer.seen()[2], QStringLiteral("FileError: "));
    // The system's reason, not "Unknown error".
    QVERIFY2(answerer.seen()[2].detailedText.endsWith(QStringLiteral("Big.json': ") +
                                                      QString::fromLocal8Bit(std::strerror(EFBIG))),
             qPrintable(answerer.seen()[2].detailedText));
    // The file before stays written, the earlier file of the failing name is
    // kept whole, the later one is not written, no temporary file is left.
    QCOMPARE(filesIn(folder.path()),
             (QStringList{QStringLiteral("Big.json"), QStringLiteral("First.json")}));
    QCOMPARE(readFixture(folder.filePath(QStringLiteral("First.json"))), first);
    QCOMPARE(readFixture(folder.filePath(QStringLiteral("Big.json"))), QByteArray("old"));
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

void TestPriceItemFiles::exportReplacesSymbolicLinks_data() {
    QTest::addColumn<bool>("dangling");
    // With an existing target, writing through the link would change a file outside the chosen
    // folder. With a dangling one it would create that file.
    QTest::newRow("link to a file outside the folder") << false;
    QTest::newRow("dangling link") << true;
}

void TestPriceItemFiles::exportReplacesSymbolicLinks() {
    MOSSFEN_SKIP_ON_WINDOWS("symbolic links need a privilege on Windows");
    QFETCH(bool, dangling);
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("item"), QStringLiteral("other")});
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("precious.txt"));
    if (!dangling)
        writeFixture(outside, "precious");
    // The link is the file name that the export wants to use for "item"; its target lies in the
    // other temporary folder.
    QVERIFY(QFile::link(outside, folder.filePath(QStringLiteral("item.json"))));
    DialogAnswerer answerer;
    // The Yes is expected for the dangling link as well. QFile::exists follows links and reports
    // false for such a link, so a check built on it alone would ask nothing and the answers would
    // no longer fit the dialogs.
    answerer.choose(folder.path()).press(QMessageBox::Yes).press(QMessageBox::Ok);
    trigger(e.ui().actionExportPriceItems);
    QCOMPARE(answerer.seen().size(), 3);
    checkConfirmation(answerer.seen()[1], overwriteQuestion(QStringLiteral("item")),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll);
    checkNotice(answerer.seen()[2], QStringLiteral("Export completed"));
    // Created after the export because QFileInfo caches what it has read about a file.
    const QFileInfo written(folder.filePath(QStringLiteral("item.json")));
    // The link itself must have been replaced by a regular file, not followed.
    QVERIFY(!written.isSymLink());
    QVERIFY(written.isFile());
    QCOMPARE(readFixture(written.filePath()), jsonWriter::write(e.record(QStringLiteral("item"))));
    QCOMPARE(filesIn(folder.path()),
             (QStringList{QStringLiteral("item.json"), QStringLiteral("other.json")}));
    // In the dangling case this folder must still be empty: a precious.txt here would mean that
    // the export wrote through the link.
    QCOMPARE(filesIn(elsewhere.path()),
             dangling ? QStringList() : QStringList{QStringLiteral("precious.txt")});
    if (!dangling)
        QCOMPARE(readFixture(outside), QByteArray("precious"));
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

void TestPriceItemFiles::exportThenImportGivesTheSameRecords() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A"), QString::fromUtf8("Zündkerze")});
    // A record that the detail panel would not produce: unknown members, a text as price and as
    // premium flag, a number among the attachments, and integers at the ends of the unsigned and
    // signed 64 bit ranges. Infinity and NaN are set afterwards in code, since standard JSON has
    // no notation for them.
    e.store().insertOrAssign(QStringLiteral("Odd"), parsed(R"({"note": "kept", "uniqueName": "Odd",
        "quantity": 1.0, "sellPrice": 2.5, "buyPrice": "12", "big": 18446744073709551615,
        "small": -9223372036854775808, "tiny": 1.5e-05, "huge": 1e+16, "nothing": null,
        "nested": {"list": [1, 1.0, "1", true, [], {}]}, "isPremium": "maybe",
        "attachmentUniqueNames": ["A", 5, "A"], "optionalAttachmentUniqueNames": [],
        "escapes": "quote \" backslash \\ tab \t"})"));
    // Inserting into the store adds no table row, so the row is added by hand. It becomes row 2,
    // after A and Zündkerze.
    e.controller().insertItemToTable(QStringLiteral("Odd"));
    (*e.store().find(QStringLiteral("Odd")))["inf"] = std::numeric_limits<double>::infinity();
    (*e.store().find(QStringLiteral("Odd")))["nan"] = std::numeric_limits<double>::quiet_NaN();
    // Selects A, so that the button pressed in row 2 attaches Odd to it.
    clickCell(e.ui().uniqueNameTable, 0);
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 2, 1));
    // What the export is given, for comparison after the import.
    std::map<QString, RecordObject> before;
    // The records are copied because the import replaces the contents of the store. The map sorts
    // by key, so the order of the store is checked separately below.
    for (const auto& [key, record] : e.store())
        before[key] = record;

    QTemporaryDir first;
    DialogAnswerer answerer;
    answerer.choose(first.path()).press(QMessageBox::Ok);
    trigger(e.ui().actionExportPriceItems);
    // Queued on the same answerer, so the import's dialogs follow the two of the export at indexes
    // 2 and 3. The total of 4 also shows that an import without failures ends without a notice.
    answerer.press(QMessageBox::Yes).choose(first.path());
    trigger(e.ui().actionImportPriceItemJsonFiles);
    QCOMPARE(answerer.seen().size(), 4);
    checkConfirmation(answerer.seen()[2], replaceQuestion, QMessageBox::Yes | QMessageBox::No);
    checkChooser(answerer.seen()[3], importCaption);

    // The records come back with their keys, order and kinds, in the order
    // the folder lists the files.
    QStringList expectedOrder;
    // Removes the five characters of ".json", so "Odd.json" gives the key "Odd". The listing comes
    // from recordFolder, as its order need not be the creation order.
    for (const QString& file : recordFolder::jsonEntries(first.path()))
        expectedOrder << file.chopped(5);
    QCOMPARE(e.storeKeys(), expectedOrder);
    QCOMPARE(e.column0(e.ui().uniqueNameTable), expectedOrder);
    QCOMPARE(int(before.size()), e.store().size());
    for (const auto& [key, record] : before)
        QCOMPARE_RECORD(e.record(key), record);
    // The value 1.0 must be written with its decimal part: as a plain 1 it would be read back as
    // an integer, and the next export would write different bytes.
    QVERIFY(e.record(QStringLiteral("A"))["quantity"].is_number_float());

    // A second export writes the same bytes.
    QTemporaryDir second;
    answerer.choose(second.path()).press(QMessageBox::Ok);
    trigger(e.ui().actionExportPriceItems);
    QCOMPARE(filesIn(second.path()), filesIn(first.path()));
    for (const QString& file : filesIn(first.path()))
        QCOMPARE(readFixture(second.filePath(file)), readFixture(first.filePath(file)));
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

void TestPriceItemFiles::importQuestion_data() {
    QTest::addColumn<bool>("withRows");
    QTest::addColumn<bool>("rowsHidden");
    QTest::addColumn<QString>("answer"); // yes, no, escape
    QTest::addColumn<bool>("chooseFolder");
    QTest::addColumn<bool>("imported");

    // With no rows there is nothing to lose, so the chooser opens at once. The empty answer also
    // tells the test below to queue nothing for a question.
    QTest::newRow("empty list: no question") << false << false << "" << true << true;
    QTest::newRow("Yes") << true << false << "yes" << true << true;
    // The search hides the rows but the items still exist, so the question about deleting them
    // must be asked.
    QTest::newRow("hidden rows count") << true << true << "yes" << true << true;
    QTest::newRow("No") << true << false << "no" << false << false;
    QTest::newRow("Escape") << true << false << "escape" << false << false;
    // The old data must outlive a Yes: deletion may not start until a folder has been chosen.
    QTest::newRow("Yes, then the chooser cancelled") << true << false << "yes" << false << false;
}

void TestPriceItemFiles::importQuestion() {
    QFETCH(bool, withRows);
    QFETCH(bool, rowsHidden);
    QFETCH(QString, answer);
    QFETCH(bool, chooseFolder);
    QFETCH(bool, imported);

    PriceItemEditor e;
    QVERIFY(e.exposed());
    if (withRows) {
        e.createItems({QStringLiteral("A"), QStringLiteral("B")});
        // A is selected and gets B once in each list, so both detail tables show one row. They
        // must be emptied by an import and left alone when it is called off.
        clickCell(e.ui().uniqueNameTable, 0);
        QVERIFY(pressRowButton(e.ui().uniqueNameTable, 1, 1));
        QVERIFY(pressRowButton(e.ui().uniqueNameTable, 1, 2));
    }
    if (rowsHidden)
        QTest::keyClicks(e.ui().searchUniqueName, QStringLiteral("nothing matches"));
    QTemporaryDir folder;
    writeFixture(folder.filePath(QStringLiteral("New.json")),
                 R"({"uniqueName": "New", "attachmentUniqueNames": [],
                     "optionalAttachmentUniqueNames": []})");
    const QStringList keysBefore = e.storeKeys();

    DialogAnswerer answerer;
    if (answer == QStringLiteral("yes"))
        answerer.press(QMessageBox::Yes);
    else if (answer == QStringLiteral("no"))
        answerer.press(QMessageBox::No);
    else if (answer == QStringLiteral("escape"))
        answerer.pressEscape();
    // The chooser opens when no question was asked or when it was answered Yes. For No and Escape
    // no answer is queued for it, as the action ends with the question.
    if (answer.isEmpty() || answer == QStringLiteral("yes")) {
        if (chooseFolder)
            answerer.choose(folder.path());
        else
            answerer.cancelChooser();
    }
    trigger(e.ui().actionImportPriceItemJsonFiles);

    QList<SeenDialog> seen = answerer.seen();
    if (withRows) {
        QVERIFY(!seen.isEmpty());
        // Takes the question off the copied list, so that the chooser is at index 0 in both cases.
        checkConfirmation(seen.takeFirst(), replaceQuestion, QMessageBox::Yes | QMessageBox::No);
    }
    if (answer.isEmpty() || answer == QStringLiteral("yes")) {
        QCOMPARE(seen.size(), 1);
        checkChooser(seen[0], importCaption);
    } else {
        QVERIFY(seen.isEmpty());
    }
    if (imported) {
        QCOMPARE(e.storeKeys(), QStringList{QStringLiteral("New")});
        QCOMPARE(e.column0(e.ui().uniqueNameTable), QStringList{QStringLiteral("New")});
        QCOMPARE(e.ui().addAttachment->rowCount(), 0);
        QCOMPARE(e.ui().addOptional->rowCount(), 0);
    } else {
        QCOMPARE(e.storeKeys(), keysBefore);
        QCOMPARE(e.column0(e.ui().uniqueNameTable), keysBefore);
        QCOMPARE(e.ui().addAttachment->rowCount(), 1);
        QCOMPARE(e.ui().addOptional->rowCount(), 1);
    }
    if (rowsHidden) // the search text stays and is not applied to the new rows
        QVERIFY(!e.ui().uniqueNameTable->isRowHidden(0));
    // Holds after a completed import too: the selection still names A although the store then
    // contains just New. Code that uses the selected name after an import cannot assume that its
    // record exists.
    if (withRows)
        QCOMPARE(*e.controller().selectedItem(), QStringLiteral("A"));
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

void TestPriceItemFiles::importOfAMixedFolder() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    QTemporaryDir folder;
    // The two lists a price item file needs, shared so that numberName.json fails for its name
    // alone and not for a missing list.
    const QByteArray lists = R"("attachmentUniqueNames": [], "optionalAttachmentUniqueNames": [])";
    // The files cover a plain record, a file name that differs from the unique name, two files
    // with one unique name, text that is not valid JSON, valid JSON of the wrong shape, and names
    // that do not end in ".json".
    const QMap<QString, QByteArray> files{
        {QStringLiteral("good.json"), R"({"uniqueName": "Good", "extra": [1], )" + lists + "}"},
        {QStringLiteral("renamed.json"), R"({"uniqueName": "Other name", )" + lists + "}"},
        {QStringLiteral("dup1.json"), R"({"uniqueName": "Dup", "v": 1, )" + lists + "}"},
        {QStringLiteral("dup2.json"), R"({"uniqueName": "Dup", "v": 2, )" + lists + "}"},
        {QStringLiteral("empty.json"), ""},
        {QStringLiteral("bom.json"), "\xef\xbb\xbf{}"},
        {QStringLiteral("broken.json"), "{\"uniqueName\": \"X\"\n  \"more\": 1}"},
        {QStringLiteral("trailing.json"), "{} []"},
        {QStringLiteral("array.json"), "[1, 2]"},
        {QStringLiteral("config.json"), R"({"uniqueName": "Cfg", "category": "", "items": [],
                            "uniqueCarNames": []})"},
        {QStringLiteral("vehicle.json"), R"({"unique_name": "V", "sellPrice": 1, "buyPrice": 2,
                             "attachmentUniqueNames": []})"},
        {QStringLiteral("numberName.json"), R"({"uniqueName": 5, )" + lists + "}"},
        {QStringLiteral("upper.JSON"), R"({"uniqueName": "Upper", )" + lists + "}"},
        {QStringLiteral("notes.txt"), "not read"}};
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeFixture(folder.filePath(it.key()), it.value());

    // What the import must make of the folder, in the order it lists it.
    QStringList failed;
    QStringList immediate;
    QStringList keys;
    QStringList rows;
    QString lastDupFile;
    for (const QString& file : recordFolder::jsonEntries(folder.path())) {
        const QByteArray bytes = files.value(file);
        const QString description = syntaxDescription(bytes);
        // A syntax error is reported twice: at once in a notice of its own, and again by file name
        // in the final list.
        if (!description.isEmpty()) {
            immediate
                << QStringLiteral("Error loading the JSON file %1: %2").arg(file, description);
            failed << file;
            continue;
        }
        const RecordObject value = jsonReader::read(bytes);
        const RecordObject* name = recordObject::member(value, "uniqueName");
        // Valid JSON still fails without a text as unique name or without the optional list. The
        // config file has a name but lacks that list; numberName.json has the list but its name is
        // 5.
        if (!name || !name->is_string() ||
            !recordObject::member(value, "optionalAttachmentUniqueNames")) {
            failed << file;
            continue;
        }
        // A repeated unique name gives one key in the store but a table row per file, so "Dup" is
        // added once to the keys and twice to the rows.
        if (!keys.contains(recordObject::textOf(*name)))
            keys << recordObject::textOf(*name);
        rows << recordObject::textOf(*name);
        // Overwritten by the later of the two files, whose record is the one that must remain in
        // the store.
        if (recordObject::textOf(*name) == QStringLiteral("Dup"))
            lastDupFile = file;
    }
    QCOMPARE(syntaxDescription(""), QStringLiteral("Expecting value: line 1 column 1 (char 0)"));
    // These are empty, bom, broken, trailing, array, config, vehicle and numberName. The fixed
    // count keeps the calculation above from agreeing with the import by mistake.
    QCOMPARE(failed.size(), 8);

    DialogAnswerer answerer;
    answerer.choose(folder.path());
    // Runs once more than there are syntax errors; the extra Ok is for the final notice that lists
    // the failed files.
    for (int i = 0; i <= immediate.size(); ++i)
        answerer.press(QMessageBox::Ok);
    trigger(e.ui().actionImportPriceItemJsonFiles);

    QStringList expectedMessages;
    for (const QString& text : immediate)
        expectedMessages << QStringLiteral("Attention|") + text;
    expectedMessages << QStringLiteral("Attention|") + failedHeading +
                            failed.join(QLatin1Char('\n'));
    QCOMPARE(answerer.messages(), expectedMessages);
    QCOMPARE(e.storeKeys(), keys);
    QCOMPARE(e.column0(e.ui().uniqueNameTable), rows);
    QCOMPARE(rows.count(QStringLiteral("Dup")), 2);
    // The first Dup file sets the place of the key and the last one sets its contents. Which file
    // is last depends on the listing, hence lastDupFile.
    QCOMPARE_RECORD(e.record(QStringLiteral("Dup")), jsonReader::read(files.value(lastDupFile)));
    QCOMPARE_RECORD(e.record(QStringLiteral("Other name")),
                    jsonReader::read(files.value(QStringLiteral("renamed.json"))));

    // The next export writes the renamed record under its unique name.
    QTemporaryDir out;
    answerer.choose(out.path()).press(QMessageBox::Ok);
    trigger(e.ui().actionExportPriceItems);
    QVERIFY(QFile::exists(out.filePath(QStringLiteral("Other name.json"))));
    QVERIFY(!QFile::exists(out.filePath(QStringLiteral("renamed.json"))));
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

void TestPriceItemFiles::importOfAFolderWithoutJsonFiles() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A")});
    QTemporaryDir folder;
    // The ending is matched by case, so this file is not picked up although its content names an
    // item.
    writeFixture(folder.filePath(QStringLiteral("A.JSON")), R"({"uniqueName": "A"})");
    DialogAnswerer answerer;
    answerer.press(QMessageBox::Yes).choose(folder.path());
    trigger(e.ui().actionImportPriceItemJsonFiles);
    // Just the question and the chooser: finding no files brings no notice. The old items are gone
    // all the same, because choosing the folder is enough to replace the data.
    QCOMPARE(answerer.seen().size(), 2);
    QVERIFY(e.store().isEmpty());
    QCOMPARE(e.ui().uniqueNameTable->rowCount(), 0);
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

void TestPriceItemFiles::importStopsAtAnUnreadableFile_data() {
    QTest::addColumn<bool>("folderInTheWay");
    QTest::addColumn<QString>("kind");
    QTest::newRow("invalid UTF-8") << false << "EncodingError";
    QTest::newRow("a folder named like a file") << true << "FileError";
}

void TestPriceItemFiles::importStopsAtAnUnreadableFile() {
    QFETCH(bool, folderInTheWay);
    QFETCH(QString, kind);
    PriceItemEditor e;
    QVERIFY(e.exposed());
    QTemporaryDir folder;
    const QByteArray lists = R"("attachmentUniqueNames": [], "optionalAttachmentUniqueNames": [])";
    // Six good files, r0 to r5, so that some are likely to be listed on either side of the bad one
    // in whatever order the folder gives.
    for (int i = 0; i < 6; ++i)
        writeFixture(folder.filePath(QStringLiteral("r%1.json").arg(i)),
                     QStringLiteral(R"({"uniqueName": "R%1", )").arg(i).toUtf8() + lists + "}");
    // Valid JSON that is not a record. It fails without a notice of its own and would be named in
    // the final notice if the import got that far.
    writeFixture(folder.filePath(QStringLiteral("array.json")), "[]");
    // Either the file cannot be opened because it is a folder, or its text holds the byte E9
    // followed by a quote, which is not valid UTF-8. That byte sits in an ordinary literal between
    // the raw ones, since raw literals do not process escapes.
    if (folderInTheWay)
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("bad.json"))));
    else
        writeFixture(folder.filePath(QStringLiteral("bad.json")), R"({"uniqueName": "caf)"
                                                                  "\xe9"
                                                                  R"("})");

    // Files listed before the unreadable one are read; a failed one among
    // them does not bring the final notice, which is never reached.
    QStringList readBefore;
    // Collects what must be in the store when the import stops. With the order r0, r1, bad, the
    // result is R0 and R1; mid(1, 1) takes the digit out of the file name.
    for (const QString& file : recordFolder::jsonEntries(folder.path())) {
        if (file == QStringLiteral("bad.json"))
            break;
        if (file != QStringLiteral("array.json"))
            readBefore << QStringLiteral("R") + file.mid(1, 1);
    }

    DialogAnswerer answerer;
    // The list is empty, so no question comes first. The Ok closes the error box, the second and
    // last dialog.
    answerer.choose(folder.path()).press(QMessageBox::Ok);
    trigger(e.ui().actionImportPriceItemJsonFiles);
    QCOMPARE(answerer.seen().size(), 2);
    checkErrorBox(answerer.seen()[1], kind + QStringLiteral(": "));
    // The import is not rolled back: records read before the error stay in the store, and the
    // table must show the same ones.
    QCOMPARE(e.storeKeys(), readBefore);
    QCOMPARE(e.column0(e.ui().uniqueNameTable), readBefore);
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

QTEST_MAIN(TestPriceItemFiles)
#include "tst_priceItemFiles.moc"
