// The store dump kept ready between dumps: after any sequence of changes it
// holds exactly the bytes of a fresh formatting of the whole store.
#include "core/priceItemRecord.h"
#include "core/storeDump.h"
#include "formats/literalNotation.h"
#include "records/recordStore.h"

#include <QTemporaryFile>
#include <QtTest>
#include <random>
#include <unistd.h>

namespace {

// Formats the whole store from nothing on each call. This is the reference for every comparison
// with a dump that is kept up to date.
QByteArray freshDump(const RecordStore& store) {
    return literalNotation::formatStore(store).toUtf8() + '\n';
}

// `padding` sets the length of the note, and so the size of the record, which lets a test fill
// many chunks or make one record larger than a chunk.
RecordObject priceItem(const QString& name, std::size_t padding = 0) {
    RecordObject record = RecordObject::object();
    record[priceItemRecord::key::uniqueName] = name.toStdString();
    record[priceItemRecord::key::quantity] = 1.0;
    record["note"] = std::string(padding, 'x');
    record[priceItemRecord::key::attachments] = RecordObject::array();
    return record;
}

// Gives keys such as Item '12', so quote marks inside a key are formatted in these tests too.
QString keyOf(int number) {
    return QStringLiteral("Item '%1'").arg(number);
}

} // namespace

class TestStoreDump : public QObject {
    Q_OBJECT

private slots:
    void emptyStore();
    void everyKindOfChange_data();
    void everyKindOfChange();
    void randomChangesAcrossManyChunks();
    void writesTheSameBytesToADescriptor();
    void gatheredDumpsKeepTheirMoment();
    void outlivedStore();
};

void TestStoreDump::emptyStore() {
    RecordStore store;
    StoreDump dump(store);
    // An empty store is still one line with a pair of braces, not an empty text.
    QCOMPARE(dump.text(), QByteArray("{}\n"));
    store.insertOrAssign(QStringLiteral("a"), priceItem(QStringLiteral("a")));
    store.remove(QStringLiteral("a"));
    // Removing the only record must lead back to the same bytes, with no separator left behind.
    QCOMPARE(dump.text(), QByteArray("{}\n"));
}

// The numbers are the case labels in everyKindOfChange; a new row needs a new case there.
void TestStoreDump::everyKindOfChange_data() {
    QTest::addColumn<int>("change");
    QTest::newRow("a record changed through find") << 0;
    QTest::newRow("a record replaced") << 1;
    QTest::newRow("the first record removed") << 2;
    QTest::newRow("a middle record removed") << 3;
    QTest::newRow("the store emptied and refilled") << 4;
    QTest::newRow("records changed while walking the store") << 5;
    QTest::newRow("a record grown far beyond a chunk") << 6;
}

void TestStoreDump::everyKindOfChange() {
    QFETCH(int, change);
    RecordStore store;
    StoreDump dump(store);
    // Enough records for several chunks.
    for (int i = 0; i < 600; ++i)
        store.insertOrAssign(keyOf(i), priceItem(keyOf(i), 100));
    // This first text() makes the dump ready, so the change below meets text that is already
    // formatted and has to be noticed.
    QCOMPARE(dump.text(), freshDump(store));

    switch (change) {
    case 0:
        (*store.find(keyOf(300)))["attachmentUniqueNames"].push_back("new");
        break;
    case 1:
        // The new value is an array instead of an object, so nothing of the old record's text can
        // be kept.
        store.insertOrAssign(keyOf(10), RecordObject::array({1, 2.5, nullptr}));
        break;
    case 2:
        store.remove(keyOf(0));
        break;
    case 3:
        store.remove(keyOf(301));
        break;
    case 4:
        store.clear();
        store.insertOrAssign(QStringLiteral("after"), priceItem(QStringLiteral("after")));
        break;
    case 5:
        // The loop changes records through references, without naming a key to the store, and the
        // dump must notice this too.
        for (auto& entry : store)
            entry.second["quantity"] = 2;
        break;
    case 6:
        (*store.find(keyOf(5)))["note"] = std::string(200000, 'y');
        break;
    }
    // A record added after each kind of change shows that the dump can still be extended, not just
    // repaired.
    store.insertOrAssign(QStringLiteral("new item"), priceItem(QStringLiteral("new item")));
    QCOMPARE(dump.text(), freshDump(store));
}

void TestStoreDump::randomChangesAcrossManyChunks() {
    RecordStore store;
    StoreDump dump(store);
    // The seed is fixed, so each run makes the same changes and a failure can be repeated.
    std::mt19937 random(1234);
    int next = 0;
    QStringList keys;
    for (int step = 0; step < 3000; ++step) {
        // 0 to 4 add a record, 5 to 7 change one, 8 and 9 remove one. With no keys left, a record
        // is added whatever the number.
        const int action = static_cast<int>(random() % 10);
        if (action < 5 || keys.isEmpty()) {
            keys << keyOf(next);
            store.insertOrAssign(keys.last(), priceItem(keys.last(), random() % 400));
            ++next;
        } else if (action < 8) {
            const QString& key =
                keys.at(static_cast<int>(random() % static_cast<unsigned>(keys.size())));
            (*store.find(key))["quantity"] = static_cast<int>(random() % 100);
        } else {
            const int index = static_cast<int>(random() % static_cast<unsigned>(keys.size()));
            // takeAt drops the key from the list as the record leaves the store, so `keys` names
            // just the records that exist and find() above has a record to return.
            store.remove(keys.takeAt(index));
        }
        // A check on each seventh step lets several changes gather between two dumps.
        if (step % 7 == 0)
            QCOMPARE(dump.text(), freshDump(store));
    }
    // Thinned by removals down to a few records.
    while (keys.size() > 3)
        store.remove(keys.takeAt(static_cast<int>(random() % static_cast<unsigned>(keys.size()))));
    QCOMPARE(dump.text(), freshDump(store));
}

void TestStoreDump::writesTheSameBytesToADescriptor() {
    RecordStore store;
    StoreDump dump(store);
    for (int i = 0; i < 3000; ++i)
        store.insertOrAssign(keyOf(i), priceItem(keyOf(i), 50));
    QTemporaryFile file;
    QVERIFY(file.open());
    QCOMPARE(dump.writeTo(file.handle()), 0);
    const QByteArray first = freshDump(store);
    store.remove(keyOf(7));
    // The second dump goes on where the first ended in the file, so the file holds the two, one
    // after the other.
    QCOMPARE(dump.writeTo(file.handle()), 0);
    file.seek(0);
    QCOMPARE(file.readAll(), first + freshDump(store));
#ifdef Q_OS_WIN
    QCOMPARE(dump.writeTo(-1), 6); // ERROR_INVALID_HANDLE
#else
    // writeTo returns 0 on success and the system's error number on failure; -1 is no valid
    // descriptor.
    QCOMPARE(dump.writeTo(-1), EBADF);
#endif
}

void TestStoreDump::gatheredDumpsKeepTheirMoment() {
    RecordStore store;
    StoreDump dump(store);
    QTemporaryFile file;
    QVERIFY(file.open());
    QByteArray expected;
    {
        // The batch ends at the closing brace, before the file is read back. Until then the test
        // relies only on the results of writeTo.
        const StoreDump::Batch batch(dump);
        for (int i = 0; i < 1500; ++i) {
            store.insertOrAssign(keyOf(i), priceItem(keyOf(i), 40));
            if (i == 700) // a change, a removal, a record far beyond a chunk
                (*store.find(keyOf(3)))["quantity"] = 3;
            if (i == 900)
                store.remove(keyOf(500));
            if (i == 1100)
                store.insertOrAssign(keyOf(i), priceItem(keyOf(i), 100000));
            QCOMPARE(dump.writeTo(file.handle()), 0);
            // The expected text is taken at the same step as the dump, so a later change that
            // slipped into an earlier dump would show.
            expected += freshDump(store);
        }
    }
    file.seek(0);
    QCOMPARE(file.readAll(), expected);
}

void TestStoreDump::outlivedStore() {
    auto store = std::make_unique<RecordStore>();
    StoreDump dump(*store);
    store->insertOrAssign(QStringLiteral("a"), priceItem(QStringLiteral("a")));
    QCOMPARE(dump.text(), freshDump(*store));
    // The dump outlives its store here and must not reach into it any more: it then reads as an
    // empty store.
    store.reset();
    QCOMPARE(dump.text(), QByteArray("{}\n"));
}

QTEST_GUILESS_MAIN(TestStoreDump)
#include "tst_storeDump.moc"
