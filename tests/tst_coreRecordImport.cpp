// The import of one price item or car config file, without widgets: what
// is stored, what is no record of its kind, and what is reported why.
#include "base/mossfenError.h"
#include "core/recordFolder.h"
#include "core/recordImport.h"
#include "records/recordStore.h"
#include "testSupport.h"

#include <QTemporaryDir>
#include <QtTest>

// Lets Qt Test carry the outcome's kind in a data column. The macro specialises a Qt template, so
// it stands outside the unnamed namespace and before the first use of the type.
Q_DECLARE_METATYPE(recordImport::Outcome::Kind)

namespace {

using Kind = recordImport::Outcome::Kind;
using Import = recordImport::Outcome (*)(recordFolder::JsonFiles&, int, RecordStore&);

// This record and the next have four keys each; oneFile() checks that number in the store to see
// that none is lost, "extra" included.
const QByteArray priceItem = R"({"uniqueName": "A", "attachmentUniqueNames": [],
                                 "optionalAttachmentUniqueNames": [], "extra": 1})";
const QByteArray carConfig = R"({"uniqueName": "A", "category": "c", "items": [],
                                 "uniqueCarNames": ["x"]})";

} // namespace

// Runs both imports on files in a temporary folder and checks the outcome together with what the
// store then holds.
class TestCoreRecordImport : public QObject {
    Q_OBJECT

private slots:
    void oneFile_data();
    void oneFile();
    void repeatedNameKeepsItsPlace();
    void unreadablePriceItemEndsTheImport();
};

// NotRecord is for readable JSON that is not of the wanted shape and carries no message. Unusable
// is for files that fail, with a message that names the file.
void TestCoreRecordImport::oneFile_data() {
    QTest::addColumn<bool>("car");
    QTest::addColumn<QByteArray>("content"); // "<folder>": a folder of that name
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("message");
    const auto row = [](const char* name, bool car, const QByteArray& content, Kind kind,
                        const char* message) {
        QTest::newRow(name) << car << content << kind << QString::fromUtf8(message);
    };
    row("price item", false, priceItem, Kind::Stored, "");
    row("price item without its lists", false, R"({"uniqueName": "A"})", Kind::NotRecord, "");
    // A wrong kind of name makes this no price item at all, whereas the car config below with a
    // number as its category is a failure with a message.
    row("price item named by a number", false,
        R"({"uniqueName": 1, "attachmentUniqueNames": [], "optionalAttachmentUniqueNames": []})",
        Kind::NotRecord, "");
    row("price item file of no JSON", false, "{", Kind::Unusable,
        "Error loading the JSON file a.json: ");
    row("price item file of a list", false, "[]", Kind::NotRecord, "");
    row("car config", true, carConfig, Kind::Stored, "");
    row("car config without its members", true, R"({"uniqueName": "A", "category": "c",
        "items": []})",
        Kind::NotRecord, "");
    // All members are there, so the file counts as a car config and the wrong kind is reported.
    // The row before lacks "uniqueCarNames" and is merely no record.
    row("car config of a wrong kind", true, R"({"uniqueName": "A", "category": 2, "items": [],
        "uniqueCarNames": []})",
        Kind::Unusable, "Error loading the JSON file a.json: category is not a text");
    row("car config file of no JSON", true, "{", Kind::Unusable,
        "Error loading the JSON file a.json: ");
    row("car config that cannot be read", true, "<folder>", Kind::Unusable,
        "Error loading the JSON file a.json: Cannot read ");
}

void TestCoreRecordImport::oneFile() {
    QFETCH(bool, car);
    QFETCH(QByteArray, content);
    QFETCH(Kind, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.json"));
    if (content == "<folder>")
        QVERIFY(makeNonFile(path, QStringLiteral("folder")));
    else
        writeFixture(path, content);
    recordFolder::JsonFiles files(dir.path());
    // Holds for the "<folder>" row too: a folder named a.json is listed like a file and fails only
    // when it is read.
    QCOMPARE(files.size(), 1);
    RecordStore store;
    // Both functions have the same signature, so one test body serves both kinds of record.
    const Import import = car ? recordImport::carConfig : recordImport::priceItem;
    const recordImport::Outcome outcome = import(files, 0, store);
    QCOMPARE(outcome.kind, kind);
    // Every text starts with the empty text, so startsWith() would accept any message here. Rows
    // without a message need this check of their own.
    if (message.isEmpty())
        QVERIFY2(outcome.message.isEmpty(), qPrintable(outcome.message));
    else
        QVERIFY2(outcome.message.startsWith(message), qPrintable(outcome.message));
    if (kind == Kind::Stored) {
        QCOMPARE(outcome.key, QStringLiteral("A"));
        QCOMPARE(store.size(), 1);
        // Every key of the file is kept, also those the editor does not know.
        QCOMPARE(store.find(QStringLiteral("A"))->size(), std::size_t(4));
    } else {
        // A file that is not stored must leave the store untouched.
        QCOMPARE(store.size(), 0);
    }
}

// A is there before B and holds an empty object. The import replaces its content, as the four keys
// show, but neither moves it behind B nor adds a second A.
void TestCoreRecordImport::repeatedNameKeepsItsPlace() {
    QTemporaryDir dir;
    writeFixture(dir.filePath(QStringLiteral("a.json")), priceItem);
    RecordStore store;
    store.insertOrAssign(QStringLiteral("A"), RecordObject::object());
    store.insertOrAssign(QStringLiteral("B"), RecordObject::object());
    recordFolder::JsonFiles files(dir.path());
    QCOMPARE(recordImport::priceItem(files, 0, store).kind, Kind::Stored);
    QCOMPARE(store.size(), 2);
    QCOMPARE(store.begin()->first, QStringLiteral("A"));
    QCOMPARE(store.begin()->second.size(), std::size_t(4));
}

void TestCoreRecordImport::unreadablePriceItemEndsTheImport() {
    // Unlike a car config, a price item file that cannot be read, or that
    // is not UTF-8, is no failure of its own: it ends the whole import.
    QTemporaryDir dir;
    QVERIFY(makeNonFile(dir.filePath(QStringLiteral("a.json")), QStringLiteral("folder")));
    // The quotes make this a JSON text except for the byte 0xFF, which UTF-8 does not allow, so
    // the encoding is the only thing wrong with it.
    writeFixture(dir.filePath(QStringLiteral("b.json")), "\"\xFF\"");
    recordFolder::JsonFiles files(dir.path());
    RecordStore store;
    for (int index = 0; index < files.size(); ++index) {
        // The name decides which error is due, so the test does not depend on the order in which
        // the files are listed.
        const bool folder = files.name(index) == QLatin1String("a.json");
        try {
            recordImport::priceItem(files, index, store);
            // Both files must throw: FileError for the folder, EncodingError for the other.
            // Returning any outcome, even Unusable, ends up here.
            QFAIL("the import went on");
        } catch (const FileError&) {
            QVERIFY(folder);
        } catch (const EncodingError&) {
            QVERIFY(!folder);
        }
    }
}

QTEST_MAIN(TestCoreRecordImport)
#include "tst_coreRecordImport.moc"
