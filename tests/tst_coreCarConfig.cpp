// The car config record, without widgets.
#include "base/mossfenError.h"
#include "core/carConfigRecord.h"
#include "recordBuilders.h"
#include "records/recordStore.h"

#include <QtTest>

namespace {

namespace key = carConfigRecord::key;

// Starts from a valid new record and replaces a single value, so a rejected record can only be
// rejected for that value.
RecordObject config(const char* changedKey, const RecordObject& value) {
    RecordObject record = carConfigRecord::newCarConfig(QStringLiteral("Config"));
    record[changedKey] = value;
    return record;
}

// Keeps the order and any repeated names, as the member lists compared with it do.
QStringList texts(std::initializer_list<const char*> names) {
    QStringList result;
    for (const char* name : names)
        result << QString::fromUtf8(name);
    return result;
}

} // namespace

// The tests work on records and stores held in memory, with no files and no application object.
// The two _data slots feed their namesakes, one for the presence of keys and one for the kinds of
// the values.
class TestCoreCarConfig : public QObject {
    Q_OBJECT

private slots:
    void newCarConfigShape();
    void requiredKeys_data();
    void requiredKeys();
    void kinds_data();
    void kinds();
    void keepPriceItemMembers();
    void removeMember();
    void category();
};

void TestCoreCarConfig::newCarConfigShape() {
    const RecordObject created = carConfigRecord::newCarConfig(QStringLiteral("Sedan"));
    // With just a name given, the category is an empty text and both lists are empty, but all four
    // keys are present.
    QVERIFY2(recordObject::sameValue(created, RecordObject::parse(R"({"uniqueName": "Sedan",
        "category": "", "items": [], "uniqueCarNames": []})")),
             created.dump().c_str());
    // The member names are taken as given: Wheel is listed twice and stays twice, in its place.
    const RecordObject full = carConfigRecord::newCarConfig(
        QStringLiteral("Van"), QStringLiteral("Cars"), texts({"Wheel", "Door", "Wheel"}));
    QVERIFY2(recordObject::sameValue(full, RecordObject::parse(R"({"uniqueName": "Van",
        "category": "Cars", "items": [], "uniqueCarNames": ["Wheel", "Door", "Wheel"]})")),
             full.dump().c_str());
}

void TestCoreCarConfig::requiredKeys_data() {
    QTest::addColumn<RecordObject>("value");
    QTest::addColumn<bool>("holds");
    QTest::newRow("new config") << RecordObject(carConfigRecord::newCarConfig(QStringLiteral("A")))
                                << true;
    // Presence is all that counts here. Null values pass, and so does another order of the keys;
    // the kinds are left to checkKinds().
    QTest::newRow("null values") << RecordObject::parse(R"({"uniqueCarNames": null,
        "items": null, "category": null, "uniqueName": null})")
                                 << true;
    // Takes out one key at a time, so each of the four is shown to be needed by itself. The data
    // row bears the name of the missing key.
    for (const char* missing : {key::uniqueName, key::category, key::items, key::members}) {
        RecordObject value = carConfigRecord::newCarConfig(QStringLiteral("A"));
        value.erase(missing);
        QTest::newRow(missing) << value << false;
    }
    // A value that is not an object gets the answer false and no exception.
    QTest::newRow("list") << RecordObject::array() << false;
}

void TestCoreCarConfig::requiredKeys() {
    QFETCH(RecordObject, value);
    QFETCH(bool, holds);
    QCOMPARE(carConfigRecord::holdsRequiredKeys(value), holds);
}

void TestCoreCarConfig::kinds_data() {
    QTest::addColumn<RecordObject>("value");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::newRow("new config") << RecordObject(carConfigRecord::newCarConfig(QStringLiteral("A")))
                                << QString();
    // The value of items is not checked, so even a number is accepted.
    QTest::newRow("items of any kind") << config(key::items, RecordObject(3)) << QString();
    QTest::newRow("numeric name") << config(key::uniqueName, RecordObject(1))
                                  << QStringLiteral("uniqueName is not a text");
    // Null passes holdsRequiredKeys() but is refused here, as it is not a text.
    QTest::newRow("null category")
        << config(key::category, RecordObject(nullptr)) << QStringLiteral("category is not a text");
    QTest::newRow("members text") << config(key::members, RecordObject("A"))
                                  << QStringLiteral("uniqueCarNames is not a list");
    // The list is checked entry by entry, so one number after a valid name is enough to refuse the
    // record.
    QTest::newRow("member number")
        << config(key::members, RecordObject::parse(R"(["A", 2])"))
        << QStringLiteral("uniqueCarNames holds a value that is not a text");
    // Three values are wrong, but the error names just the first one checked, uniqueName.
    QTest::newRow("name checked first")
        << RecordObject::parse(
               R"({"uniqueName": 1, "category": 2, "items": [], "uniqueCarNames": 3})")
        << QStringLiteral("uniqueName is not a text");
}

void TestCoreCarConfig::kinds() {
    QFETCH(RecordObject, value);
    QFETCH(QString, message);
    try {
        carConfigRecord::checkKinds(value);
        // Reached only when nothing was thrown, which is right for the rows without a message. A
        // DataError goes to the handler instead and must carry exactly the expected text.
        QVERIFY2(message.isEmpty(), "no error");
    } catch (const DataError& error) {
        QCOMPARE(error.message(), message);
    }
}

void TestCoreCarConfig::keepPriceItemMembers() {
    RecordStore priceItems;
    // The price items are empty objects, since a member is looked up by its name alone.
    for (const char* name : {"Wheel", "Door"})
        priceItems.insertOrAssign(QString::fromUtf8(name), RecordObject::object());
    RecordObject record = carConfigRecord::newCarConfig(QStringLiteral("C"));
    // Gone is not in the store and 1 is not a text, so both are dropped. What remains keeps its
    // order and its repetition: Wheel, Door, Wheel.
    record[key::members] = RecordObject::parse(R"(["Gone", "Wheel", 1, "Door", "Wheel"])");
    carConfigRecord::keepPriceItemMembers(record, priceItems);
    QCOMPARE(carConfigRecord::members(record), texts({"Wheel", "Door", "Wheel"}));

    // A record without the list gets an empty one.
    RecordObject bare = RecordObject::object();
    carConfigRecord::keepPriceItemMembers(bare, priceItems);
    QVERIFY2(recordObject::sameValue(bare, RecordObject::parse(R"({"uniqueCarNames": []})")),
             bare.dump().c_str());
}

void TestCoreCarConfig::removeMember() {
    RecordStore configs;
    // X stands twice and both must go, which leaves Y. Config B never had X and keeps its list.
    configs.insertOrAssign(
        QStringLiteral("A"),
        carConfigRecord::newCarConfig(QStringLiteral("A"), QString(), texts({"X", "Y", "X"})));
    configs.insertOrAssign(QStringLiteral("B"), carConfigRecord::newCarConfig(
                                                    QStringLiteral("B"), QString(), texts({"Y"})));
    RecordObject noList = RecordObject::object();
    // Unlike keepPriceItemMembers(), the removal does not add an empty list to a record without
    // one; C must come out unchanged.
    configs.insertOrAssign(QStringLiteral("C"), noList);
    carConfigRecord::removeFromEveryConfig(configs, QStringLiteral("X"));
    // The checks read through a const reference, so looking a record up cannot alter the store.
    const RecordStore& read = configs;
    QCOMPARE(
        recordObject::textList(recordObject::member(*read.find(QStringLiteral("A")), key::members)),
        texts({"Y", "X"}));
    QCOMPARE(
        recordObject::textList(recordObject::member(*read.find(QStringLiteral("B")), key::members)),
        texts({"Y"}));
    QVERIFY(recordObject::sameValue(*read.find(QStringLiteral("C")), noList));
}

void TestCoreCarConfig::category() {
    QCOMPARE(carConfigRecord::categoryOf(config(key::category, RecordObject("Cars"))),
             QStringLiteral("Cars"));
    // A category that is a number, or is missing as in the next check, reads as an empty text and
    // raises no error, so callers need not check the record first.
    QCOMPARE(carConfigRecord::categoryOf(config(key::category, RecordObject(5))), QString());
    QCOMPARE(carConfigRecord::categoryOf(RecordObject::object()), QString());
}

// No application object is created, as nothing tested here needs widgets or an event loop.
QTEST_APPLESS_MAIN(TestCoreCarConfig)
#include "tst_coreCarConfig.moc"
