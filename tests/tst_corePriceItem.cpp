// The price item record and the vehicle list import's records, without widgets.
#include "base/mossfenError.h"
#include "core/priceItemRecord.h"
#include "core/vehicleList.h"
#include "recordBuilders.h"
#include "records/recordStore.h"

#include <QtTest>

namespace {

using testRecords::object;
namespace key = priceItemRecord::key;

// Starts from an explicit array, so that no names give an empty list. A default RecordObject would
// stay null in that case.
RecordObject list(std::initializer_list<const char*> names) {
    RecordObject result = RecordObject::array();
    for (const char* name : names)
        result.push_back(name);
    return result;
}

// Stands for a list the record lacks.
RecordObject absent() {
    // The discarded kind is free to serve as a mark because null is itself a value that the rows
    // below store in a record.
    return RecordObject(RecordObject::value_t::discarded);
}

// Builds a record with a name and up to two lists. An absent() argument leaves its key out, while
// null or a value of another kind is stored as given.
RecordObject withLists(const RecordObject& attachments, const RecordObject& optionals) {
    RecordObject record = object({{key::uniqueName, "Item"}});
    if (!attachments.is_discarded())
        record[key::attachments] = attachments;
    if (!optionals.is_discarded())
        record[key::optionals] = optionals;
    return record;
}

// Counts the entries a store reports as changed.
class ChangeCounter : public RecordStore::Observer {
public:
    // Keys in the order of the store's reports; a record reported twice would appear twice.
    QStringList changed;
    // Counted apart from the single entries, so that one report for the whole store cannot pass
    // for a report on each record.
    int everything = 0;
    void entryAdded(const RecordStore::Entry&) override {}
    void entryChanged(const RecordStore::Entry& entry) override { changed << entry.first; }
    void entryRemoved(const RecordStore::Entry&) override {}
    void everythingChanged() override { ++everything; }
    void storeDestroyed() override {}
};

} // namespace

// Checks functions that work on records and stores in memory, so no files or folders are needed.
class TestCorePriceItem : public QObject {
    Q_OBJECT

private slots:
    void newPriceItemShape();
    void importCheck_data();
    void importCheck();
    void missingDetails_data();
    void missingDetails();
    void removeFromAttachments_data();
    void removeFromAttachments();
    void removeReportsOnlyListingRecords();
    void vehiclePriceItem();
    void vehicleFaults_data();
    void vehicleFaults();
};

// The name contains quotes and an accent, to show that it reaches both "uniqueName" and "type"
// unchanged.
void TestCorePriceItem::newPriceItemShape() {
    const PriceItemRecord record = priceItemRecord::newPriceItem(QStringLiteral("Mag \"30\" é"));
    const RecordObject expected = RecordObject::parse(
        R"({"uniqueName": "Mag \"30\" é", "type": "Mag \"30\" é", "quantity": 1.0,
            "sellPrice": 1, "buyPrice": 1, "isPremium": false,
            "attachmentUniqueNames": [], "optionalAttachmentUniqueNames": []})");
    QVERIFY2(recordObject::sameValue(record, expected), record.dump().c_str());
    // JSON comparison takes 1 and 1.0 as equal, so the kinds of the numbers are checked by
    // themselves: the quantity is a floating-point number, the price an integer.
    QVERIFY(record.at(key::quantity).is_number_float());
    QVERIFY(record.at(key::buyPrice).is_number_integer());
}

// A price item file is an object with a text as "uniqueName" and both list keys present. The rows
// change one of these conditions at a time or more, and add values that are no objects.
void TestCorePriceItem::importCheck_data() {
    QTest::addColumn<RecordObject>("value");
    QTest::addColumn<bool>("isPriceItem");
    const RecordObject empty = RecordObject::array();
    QTest::newRow("new item") << RecordObject(priceItemRecord::newPriceItem(QStringLiteral("A")))
                              << true;
    QTest::newRow("only the three keys") << withLists(empty, empty) << true;
    // Only the presence of the list keys counts, so a number, a text or null in their place still
    // passes.
    QTest::newRow("lists of other kinds") << withLists(RecordObject(3), RecordObject("x")) << true;
    QTest::newRow("null lists") << withLists(RecordObject(nullptr), RecordObject(nullptr)) << true;
    QTest::newRow("no optional list") << withLists(empty, absent()) << false;
    QTest::newRow("no attachment list") << withLists(absent(), empty) << false;
    // The name stands under "unique_name", the key that vehicleList::priceItemOf() writes. With
    // both lists present, that key alone makes the check fail.
    QTest::newRow("vehicle import shape")
        << object({{"unique_name", "A"}, {key::attachments, empty}, {key::optionals, empty}})
        << false;
    QTest::newRow("numeric name") << object({{key::uniqueName, 7},
                                             {key::attachments, empty},
                                             {key::optionals, empty}})
                                  << false;
    QTest::newRow("null name") << object({{key::uniqueName, nullptr},
                                          {key::attachments, empty},
                                          {key::optionals, empty}})
                               << false;
    // The list contains the key's name as an element and the next row is that name as a text.
    // Neither is an object, and the answer is false rather than an exception.
    QTest::newRow("list") << RecordObject::array({"uniqueName"}) << false;
    QTest::newRow("text") << RecordObject("uniqueName") << false;
}

void TestCorePriceItem::importCheck() {
    QFETCH(RecordObject, value);
    QFETCH(bool, isPriceItem);
    QCOMPARE(priceItemRecord::isPriceItemFile(value), isPriceItem);
}

// Four details are filled in: isPremium, buyPrice, sellPrice and quantity, in this order. Neither
// the name nor the two lists are added.
void TestCorePriceItem::missingDetails_data() {
    QTest::addColumn<RecordObject>("before");
    QTest::addColumn<RecordObject>("after");
    // The prices filled in are 0, unlike the 1 that newPriceItem() gives them.
    QTest::newRow("all missing, appended in order")
        << object({{key::uniqueName, "A"}})
        << RecordObject::parse(R"({"uniqueName": "A", "isPremium": false, "buyPrice": 0,
                                   "sellPrice": 0, "quantity": 1})");
    // A detail that is present stays even if its kind is unusual, such as the text "7" as a price.
    // Only isPremium and buyPrice are missing, and they go to the end, after the unknown key "x".
    QTest::newRow("present keep value and place")
        << RecordObject::parse(R"({"quantity": 2.5, "sellPrice": "7", "x": null})")
        << RecordObject::parse(
               R"({"quantity": 2.5, "sellPrice": "7", "x": null, "isPremium": false,
                   "buyPrice": 0})");
    QTest::newRow("new item unchanged")
        << RecordObject(priceItemRecord::newPriceItem(QStringLiteral("B")))
        << RecordObject(priceItemRecord::newPriceItem(QStringLiteral("B")));
}

void TestCorePriceItem::missingDetails() {
    QFETCH(RecordObject, before);
    QFETCH(RecordObject, after);
    // The record is changed in place, so "before" holds the result from here on.
    priceItemRecord::addMissingDetails(before);
    QVERIFY2(recordObject::sameValue(before, after), before.dump().c_str());
}

void TestCorePriceItem::removeFromAttachments_data() {
    QTest::addColumn<RecordObject>("before");
    QTest::addColumn<RecordObject>("after");
    // One entry goes from each list, not one from the record: X, Y, X becomes Y, X and the
    // optional X, X becomes X.
    QTest::newRow("first of duplicates only") << withLists(list({"X", "Y", "X"}), list({"X", "X"}))
                                              << withLists(list({"Y", "X"}), list({"X"}));
    QTest::newRow("other names kept")
        << withLists(list({"Y"}), list({"Z"})) << withLists(list({"Y"}), list({"Z"}));
    // The list that becomes empty stays as an empty list, and the missing one is not created.
    QTest::newRow("one list only")
        << withLists(list({"X"}), absent()) << withLists(RecordObject::array(), absent());
    // Only texts directly in the list are compared. The X inside the nested list stays, the number
    // is passed over, and a null in place of a list is left as it is.
    QTest::newRow("non-text elements stay")
        << withLists(RecordObject::parse(R"([1, "X", ["X"]])"), RecordObject(nullptr))
        << withLists(RecordObject::parse(R"([1, ["X"]])"), RecordObject(nullptr));
}

void TestCorePriceItem::removeFromAttachments() {
    QFETCH(RecordObject, before);
    QFETCH(RecordObject, after);
    RecordStore store;
    store.insertOrAssign(QStringLiteral("Item"), before);
    priceItemRecord::removeFromAttachments(store, QStringLiteral("X"));
    const RecordObject* record = std::as_const(store).find(QStringLiteral("Item"));
    QVERIFY(record);
    QVERIFY2(recordObject::sameValue(*record, after), record->dump().c_str());
}

// Records that do not list the name must not be reported as changed, as B shows; C shows that the
// optional list counts too.
void TestCorePriceItem::removeReportsOnlyListingRecords() {
    RecordStore store;
    ChangeCounter counter;
    store.insertOrAssign(QStringLiteral("A"), withLists(list({"X"}), list({})));
    store.insertOrAssign(QStringLiteral("B"), withLists(list({"Y"}), list({"Z"})));
    store.insertOrAssign(QStringLiteral("C"), withLists(list({}), list({"X"})));
    // Set only after the records are in, so that the counter sees nothing but the removal.
    store.setObserver(&counter);
    priceItemRecord::removeFromAttachments(store, QStringLiteral("X"));
    // The counter is declared after the store and so destroyed before it. Taking it off here keeps
    // the store from holding a pointer to a destroyed observer.
    store.setObserver(nullptr);
    QCOMPARE(counter.changed, (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    QCOMPARE(counter.everything, 0);
}

// The price item takes its own keys from the vehicle: "buyCost" becomes "buyPrice", and "extra" is
// not carried over. Attachments are kept once, at their first place, whatever their kind: Wheel,
// Door, Wheel, 3, 3 becomes Wheel, Door, 3.
void TestCorePriceItem::vehiclePriceItem() {
    const VehicleEntry vehicle = RecordObject::parse(
        R"({"itemname": "Car", "sellPrice": 5, "buyCost": 9.5, "extra": true,
            "attachments": ["Wheel", "Door", "Wheel", 3, 3]})");
    QCOMPARE(vehicleList::itemNameOf(vehicle), QStringLiteral("Car"));
    const PriceItemRecord record = vehicleList::priceItemOf(QStringLiteral("Car"), vehicle);
    const RecordObject expected = RecordObject::parse(
        R"({"unique_name": "Car", "sellPrice": 5, "buyPrice": 9.5,
            "attachmentUniqueNames": ["Wheel", "Door", 3]})");
    QVERIFY2(recordObject::sameValue(record, expected), record.dump().c_str());
    const RecordObject document = object({{"vehicles", RecordObject::array({vehicle})}});
    QCOMPARE(vehicleList::vehiclesOf(document).size(), std::size_t{1});
}

// These vehicles have no "itemname", yet the messages name 'Car': the name comes from the argument
// of priceItemOf(), not from the record.
void TestCorePriceItem::vehicleFaults_data() {
    QTest::addColumn<RecordObject>("vehicle");
    QTest::addColumn<QString>("message");
    QTest::newRow("no buyCost") << RecordObject::parse(R"({"sellPrice": 1, "attachments": []})")
                                << QStringLiteral("The vehicle 'Car' has no 'buyCost'");
    // An empty object is refused too; it does not pass as a list without elements.
    QTest::newRow("attachments no list")
        << RecordObject::parse(R"({"sellPrice": 1, "buyCost": 1, "attachments": {}})")
        << QStringLiteral("The attachments of the vehicle 'Car' are not a list");
}

void TestCorePriceItem::vehicleFaults() {
    QFETCH(RecordObject, vehicle);
    QFETCH(QString, message);
    try {
        vehicleList::priceItemOf(QStringLiteral("Car"), vehicle);
        // Reached only if priceItemOf() returns, so a fault that is silently accepted fails the
        // test.
        QFAIL("no error");
    } catch (const DataError& error) {
        QCOMPARE(error.message(), message);
    }
    // A value of the wrong kind raises DataError here as well: a number as the name, then a number
    // in place of the vehicle list.
    QVERIFY_EXCEPTION_THROWN(vehicleList::itemNameOf(object({{"itemname", 1}})), DataError);
    QVERIFY_EXCEPTION_THROWN(vehicleList::vehiclesOf(object({{"vehicles", 1}})), DataError);
}

// Runs the tests without an application object, as they need no event loop.
QTEST_APPLESS_MAIN(TestCorePriceItem)
#include "tst_corePriceItem.moc"
