// The insertion-ordered record store.
#include "records/recordStore.h"

#include <QtTest>

namespace {

// Collects the keys by plain iteration, so comparing the result checks the order that users of the
// store's iterators see.
QStringList keysOf(const RecordStore& store) {
    QStringList keys;
    for (const auto& entry : store)
        keys << entry.first;
    return keys;
}

RecordObject named(const char* name) {
    RecordObject record = RecordObject::object();
    record["uniqueName"] = name;
    return record;
}

} // namespace

// Checks that the store iterates in the order of first insertion through replacing, removing and
// clearing. Every test builds its own store, so the tests share no state and need no order among
// themselves.
class TestRecordStore : public QObject {
    Q_OBJECT

private slots:
    void keepsInsertionOrder();
    void replacingKeepsThePlace();
    void removalKeepsTheOrderOfTheRest();
    void removedKeyComesBackAtTheEnd();
    void findAndContains();
    void clearEmptiesTheSameObject();
    void manyRecords();
};

void TestRecordStore::keepsInsertionOrder() {
    RecordStore store;
    QVERIFY(store.isEmpty());
    // The keys are deliberately unsorted: a store ordered by key would give A, AK74, M4, b and
    // fail.
    for (const char* key : {"M4", "AK74", "b", "A"})
        store.insertOrAssign(QString::fromLatin1(key), named(key));
    QCOMPARE(keysOf(store), (QStringList{QStringLiteral("M4"), QStringLiteral("AK74"),
                                         QStringLiteral("b"), QStringLiteral("A")}));
    QCOMPARE(store.size(), 4);
}

void TestRecordStore::replacingKeepsThePlace() {
    RecordStore store;
    store.insertOrAssign(QStringLiteral("a"), named("a"));
    store.insertOrAssign(QStringLiteral("b"), named("b"));
    store.insertOrAssign(QStringLiteral("c"), named("c"));
    // The returned reference must show the new value, an array in place of the object, and the
    // lookup below must find the same.
    RecordObject& stored = store.insertOrAssign(QStringLiteral("b"), RecordObject::array({1}));
    QVERIFY(stored.is_array());
    QCOMPARE(keysOf(store),
             (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    QVERIFY(store.find(QStringLiteral("b"))->is_array());
    QCOMPARE(store.size(), 3);
}

void TestRecordStore::removalKeepsTheOrderOfTheRest() {
    RecordStore store;
    for (const char* key : {"a", "b", "c", "d"})
        store.insertOrAssign(QString::fromLatin1(key), named(key));
    QVERIFY(store.remove(QStringLiteral("b")));
    // Removing a key that is already gone, or was never there, returns false and leaves the order
    // and the size as they were.
    QVERIFY(!store.remove(QStringLiteral("b")));
    QVERIFY(!store.remove(QStringLiteral("zzz")));
    QCOMPARE(keysOf(store),
             (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
    QCOMPARE(store.size(), 3);
}

void TestRecordStore::removedKeyComesBackAtTheEnd() {
    RecordStore store;
    for (const char* key : {"a", "b", "c"})
        store.insertOrAssign(QString::fromLatin1(key), named(key));
    // Removal forgets the place as well as the record. Unlike a replacement, inserting the key
    // again counts as new and puts it last.
    store.remove(QStringLiteral("a"));
    store.insertOrAssign(QStringLiteral("a"), named("a"));
    QCOMPARE(keysOf(store),
             (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
}

void TestRecordStore::findAndContains() {
    RecordStore store;
    store.insertOrAssign(QStringLiteral("a"), named("a"));
    QVERIFY(store.contains(QStringLiteral("a")));
    // Keys are case-sensitive, and a lookup that finds nothing gives a null pointer.
    QVERIFY(!store.contains(QStringLiteral("A")));
    QVERIFY(store.find(QStringLiteral("A")) == nullptr);
    // The pointer leads to the stored record itself, not to a copy, so the change made through it
    // is visible to the const lookup below.
    RecordObject* found = store.find(QStringLiteral("a"));
    QVERIFY(found != nullptr);
    (*found)["quantity"] = 2;
    const RecordStore& constStore = store;
    QCOMPARE(constStore.find(QStringLiteral("a"))->at("quantity").get<int>(), 2);
}

void TestRecordStore::clearEmptiesTheSameObject() {
    RecordStore store;
    // A second reference to the same store: whoever holds one must see it emptied, and then see
    // new records arrive in it.
    RecordStore& heldElsewhere = store;
    store.insertOrAssign(QStringLiteral("a"), named("a"));
    store.insertOrAssign(QStringLiteral("b"), named("b"));
    store.clear();
    QVERIFY(heldElsewhere.isEmpty());
    QCOMPARE(heldElsewhere.size(), 0);
    QVERIFY(!heldElsewhere.contains(QStringLiteral("a")));
    QVERIFY(heldElsewhere.begin() == heldElsewhere.end());
    // The store stays usable after clearing, and no earlier key comes back in front of the new
    // one.
    store.insertOrAssign(QStringLiteral("c"), named("c"));
    QCOMPARE(keysOf(heldElsewhere), QStringList{QStringLiteral("c")});
}

void TestRecordStore::manyRecords() {
    // 100,000 records: every even one removed, every third odd one replaced.
    const int count = 100000;
    RecordStore store;
    for (int i = 0; i < count; ++i)
        store.insertOrAssign(QString::number(i), RecordObject(i));
    for (int i = 0; i < count; i += 2)
        QVERIFY(store.remove(QString::number(i)));
    // Starts at 1 and steps by 6, so it hits 1, 7, 13 and so on, all odd and thus still present.
    // These are replacements, so the size stays at 50,000.
    for (int i = 1; i < count; i += 6)
        store.insertOrAssign(QString::number(i), RecordObject(-i));
    QCOMPARE(store.size(), count / 2);
    // The keys left must come as 1, 3, 5, 7 and so on, with no gap from the removals and no
    // replaced key moved to the end.
    int expected = 1;
    for (const auto& entry : store) {
        QCOMPARE(entry.first, QString::number(expected));
        const int value = entry.second.get<int>();
        // Tells replaced values from untouched ones: 1 gives 0 % 6 = 0, so -1; 3 gives 2, so 3; 5
        // gives 4, so 5; 7 gives 6 % 6 = 0, so -7.
        QCOMPARE(value, (expected - 1) % 6 == 0 ? -expected : expected);
        expected += 2;
    }
}

// Runs the tests without creating an application object, so tests added here cannot rely on an
// event loop.
QTEST_APPLESS_MAIN(TestRecordStore)
#include "tst_recordStore.moc"
