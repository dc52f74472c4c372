// Store and format operations at 25,000, 50,000 and 100,000 records. Each
// row's time should grow in proportion to its record count: doubling the
// records doubles the time, never quadruples it.
#include "core/priceItemRecord.h"
#include "formats/jsonReader.h"
#include "formats/jsonWriter.h"
#include "formats/literalNotation.h"
#include "records/recordStore.h"

#include <QtTest>

namespace {

// The key depends on i alone, so later loops can rebuild the keys that fill() stored instead of
// keeping a list.
QString keyOf(int i) {
    return QStringLiteral("Item_%1").arg(i);
}

RecordObject priceItem(const QString& name) {
    RecordObject record = priceItemRecord::newPriceItem(name);
    record[priceItemRecord::key::attachments] = RecordObject::array({"Mag", "Scope"});
    return record;
}

// Distinct keys mean an empty store ends up with exactly count records.
void fill(RecordStore& store, int count) {
    for (int i = 0; i < count; ++i)
        store.insertOrAssign(keyOf(i), priceItem(keyOf(i)));
}

// Qt Test runs a benchmark once per row; the column's name and type must match the QFETCH(int,
// count) in the benchmarks.
void addSizes() {
    QTest::addColumn<int>("count");
    for (const int count : {25000, 50000, 100000})
        QTest::newRow(qPrintable(QString::number(count))) << count;
}

} // namespace

// Qt Test pairs a slot with its rows by name: insert_data() supplies insert(), so both must be
// renamed together.
class BenchStore : public QObject {
    Q_OBJECT

private slots:
    void insert_data() { addSizes(); }
    void insert();
    void lookup_data() { addSizes(); }
    void lookup();
    void replace_data() { addSizes(); }
    void replace();
    void removeFromTheMiddleOut_data() { addSizes(); }
    void removeFromTheMiddleOut();
    void writeEveryRecord_data() { addSizes(); }
    void writeEveryRecord();
    void dumpStore_data() { addSizes(); }
    void dumpStore();
    void readWideObjectWithRepeats_data() { addSizes(); }
    void readWideObjectWithRepeats();
};

// The store is built inside the measured block so that a repeated pass starts empty and inserts
// rather than replaces; its destruction is timed too.
void BenchStore::insert() {
    QFETCH(int, count);
    QBENCHMARK {
        RecordStore store;
        fill(store, count);
    }
}

void BenchStore::lookup() {
    QFETCH(int, count);
    RecordStore store;
    fill(store, count);
    int found = 0;
    // Keys are asked for from both ends at once: with 25,000 records, the first step checks Item_0
    // and finds Item_24999.
    QBENCHMARK {
        for (int i = 0; i < count; ++i)
            found += store.contains(keyOf(i)) && store.find(keyOf(count - 1 - i)) != nullptr;
    }
    QVERIFY(found > 0);
}

void BenchStore::replace() {
    QFETCH(int, count);
    RecordStore store;
    fill(store, count);
    QBENCHMARK {
        for (int i = 0; i < count; ++i)
            store.insertOrAssign(keyOf(i), priceItem(keyOf(i)));
    }
    // An unchanged size shows that the existing keys were replaced and none added.
    QCOMPARE(store.size(), count);
}

void BenchStore::removeFromTheMiddleOut() {
    QFETCH(int, count);
    RecordStore store;
    fill(store, count);
    // Removal uses up the store, so a second pass would time only misses. With 25,000 records it
    // removes 12500, 12499, 12501, 12498 and so on, ending with 24999 and 0. The count must be
    // even: with 5, Item_4 would remain.
    QBENCHMARK_ONCE {
        for (int offset = 0; offset < count / 2; ++offset) {
            store.remove(keyOf(count / 2 + offset));
            store.remove(keyOf(count / 2 - 1 - offset));
        }
    }
    QVERIFY(store.isEmpty());
}

void BenchStore::writeEveryRecord() {
    QFETCH(int, count);
    RecordStore store;
    fill(store, count);
    qint64 bytes = 0;
    QBENCHMARK {
        for (const auto& entry : store)
            bytes += jsonWriter::write(entry.second, "\n").size();
    }
    QVERIFY(bytes > 0);
}

void BenchStore::dumpStore() {
    QFETCH(int, count);
    RecordStore store;
    fill(store, count);
    QString::size_type length = 0;
    QBENCHMARK {
        length = literalNotation::formatStore(store).size();
    }
    QVERIFY(length > 0);
}

void BenchStore::readWideObjectWithRepeats() {
    QFETCH(int, count);
    // Built as text: ordered_json's own operator[] scans every key.
    QByteArray text = "{";
    for (int i = 0; i < count; ++i)
        text += "\n    \"" + keyOf(i).toUtf8() + "\": " + QByteArray::number(i) + ",";
    // The loop's trailing comma makes room for this repeat of the first key. The text then holds
    // count + 1 pairs, but the object read must have count members.
    text += "\n    \"" + keyOf(0).toUtf8() + "\": -1\n}";
    std::size_t size = 0;
    QBENCHMARK {
        size = jsonReader::read(text).size();
    }
    QCOMPARE(size, std::size_t(count));
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(BenchStore)
#include "bench_store.moc"
