// Record helpers: texts, members, list edits and kind-exact comparison.
#include "records/recordObject.h"

#include "recordBuilders.h"

#include <QtTest>
#include <limits>

using namespace testRecords;

// Covers the helpers that read, search, edit and compare record values, including what they do
// with a value of the wrong kind. Reading then yields an empty result and a member lookup a null
// pointer, which the list helpers accept, so a lookup can go straight into them. Comparison is
// stricter than numeric equality: kind, the sign of zero and key order all count.
class TestRecords : public QObject {
    Q_OBJECT

private slots:
    void textOf_data();
    void textOf();
    void textList_data();
    void textList();
    void member();
    void removeFirstText_data();
    void removeFirstText();
    void sameValue_data();
    void sameValue();
    void deepValuesCompareAndGo();
};

void TestRecords::textOf_data() {
    QTest::addColumn<RecordObject>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << RecordObject("M4") << QStringLiteral("M4");
    QTest::newRow("non-ASCII") << RecordObject("\xC3\xA9") << QString::fromUtf8("\xC3\xA9");
    // An integer is not turned into the text "1". QString() stands for any empty result here, as
    // QCOMPARE treats null and empty strings as equal.
    QTest::newRow("integer") << RecordObject(1) << QString();
    QTest::newRow("null") << RecordObject() << QString();
    QTest::newRow("list") << RecordObject::array({"a"}) << QString();
}

void TestRecords::textOf() {
    QFETCH(RecordObject, value);
    QFETCH(QString, expected);
    QCOMPARE(recordObject::textOf(value), expected);
}

void TestRecords::textList_data() {
    QTest::addColumn<RecordObject>("value");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("texts") << RecordObject::array({"a", "b", "a"})
                           << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                          QStringLiteral("a")};
    // The inner list is skipped whole, not flattened, so "c" does not appear.
    QTest::newRow("other kinds skipped")
        << RecordObject::array({"a", 1, RecordObject(), "b", RecordObject::array({"c"})})
        << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("not a list") << RecordObject("a") << QStringList();
    QTest::newRow("object") << object({{"a", "b"}}) << QStringList();
}

void TestRecords::textList() {
    QFETCH(RecordObject, value);
    QFETCH(QStringList, expected);
    QCOMPARE(recordObject::textList(&value), expected);
}

void TestRecords::member() {
    RecordObject record = object({{"uniqueName", "A"}, {"quantity", 1.0}});
    QVERIFY(recordObject::member(record, "missing") == nullptr);
    const RecordObject list = RecordObject::array({1});
    QVERIFY(recordObject::member(list, "uniqueName") == nullptr);
    QCOMPARE(recordObject::textList(nullptr), QStringList());

    // The pointer leads into the record itself, not to a copy: the 5 written through it is read
    // back from the record below.
    RecordObject* quantity = recordObject::member(record, "quantity");
    QVERIFY(quantity != nullptr);
    *quantity = 5;
    const RecordObject& constRecord = record;
    const RecordObject* found = recordObject::member(constRecord, "quantity");
    // The assignment replaced the kind as well as the number: 1.0 was a fraction, 5 is an integer.
    // A null pointer ends the && before it is followed.
    QVERIFY(found != nullptr && found->is_number_integer());
    QCOMPARE(found->get<int>(), 5);
}

void TestRecords::removeFirstText_data() {
    QTest::addColumn<RecordObject>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<RecordObject>("after");
    // Just the first match goes and the rest keeps its order, so a name listed twice needs two
    // calls.
    QTest::newRow("first of two") << RecordObject::array({"a", "b", "a"}) << "a" << true
                                  << RecordObject::array({"b", "a"});
    QTest::newRow("absent") << RecordObject::array({"a"}) << "b" << false
                            << RecordObject::array({"a"});
    // The integer 1 comes first but does not match the text "1"; the search goes on to the second
    // element.
    QTest::newRow("integer 1 is no text")
        << RecordObject::array({1, "1"}) << "1" << true << RecordObject::array({1});
    QTest::newRow("not a list") << RecordObject("a") << "a" << false << RecordObject("a");
    QTest::newRow("empty") << RecordObject::array() << "a" << false << RecordObject::array();
}

void TestRecords::removeFirstText() {
    QFETCH(RecordObject, list);
    QFETCH(QString, name);
    QFETCH(bool, removed);
    QFETCH(RecordObject, after);
    // The list is edited in place, so the comparison with the expected list must follow this call.
    // QFETCH made a local copy, and the row's own data stays as it was.
    QCOMPARE(recordObject::removeFirstText(&list, name), removed);
    QVERIFY(recordObject::sameValue(list, after));
    QVERIFY(!recordObject::removeFirstText(nullptr, name));
}

void TestRecords::sameValue_data() {
    QTest::addColumn<RecordObject>("a");
    QTest::addColumn<RecordObject>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("1 and 1.0") << RecordObject(1) << RecordObject(1.0) << false;
    QTest::newRow("1 and \"1\"") << RecordObject(1) << RecordObject("1") << false;
    QTest::newRow("1.0 and \"1\"") << RecordObject(1.0) << RecordObject("1") << false;
    // How an integer is stored does not matter, but its value does. Converted to unsigned, -1
    // would equal the maximum in the next row, so a plain cast is not enough.
    QTest::newRow("signed and unsigned 1") << RecordObject(1) << RecordObject(1u) << true;
    QTest::newRow("-1 and unsigned max")
        << RecordObject(-1) << RecordObject(std::numeric_limits<std::uint64_t>::max()) << false;
    QTest::newRow("true and 1") << RecordObject(true) << RecordObject(1) << false;
    QTest::newRow("null and null") << RecordObject() << RecordObject() << true;
    // This row and the next go against ==, which calls NaN different from itself and 0.0 equal to
    // -0.0.
    QTest::newRow("NaN and NaN") << RecordObject(std::numeric_limits<double>::quiet_NaN())
                                 << RecordObject(std::numeric_limits<double>::quiet_NaN()) << true;
    QTest::newRow("0.0 and -0.0") << RecordObject(0.0) << RecordObject(-0.0) << false;
    QTest::newRow("same object") << object({{"a", 1}, {"b", RecordObject::array({"x"})}})
                                 << object({{"a", 1}, {"b", RecordObject::array({"x"})}}) << true;
    QTest::newRow("key order") << object({{"a", 1}, {"b", 2}}) << object({{"b", 2}, {"a", 1}})
                               << false;
    QTest::newRow("extra key") << object({{"a", 1}}) << object({{"a", 1}, {"b", 2}}) << false;
    QTest::newRow("list lengths") << RecordObject::array({1}) << RecordObject::array({1, 1})
                                  << false;
    // The sole difference, 1 against 1.0, sits three containers down, so kinds must be compared at
    // every level.
    QTest::newRow("deep kind") << object({{"a", RecordObject::array({object({{"q", 1}})})}})
                               << object({{"a", RecordObject::array({object({{"q", 1.0}})})}})
                               << false;
    QTest::newRow("empty list and object")
        << RecordObject::array() << RecordObject::object() << false;
}

void TestRecords::sameValue() {
    QFETCH(RecordObject, a);
    QFETCH(RecordObject, b);
    QFETCH(bool, same);
    // Both directions are checked: a walk over the first object's keys alone would call {a} and
    // {a, b} the same one way round.
    QCOMPARE(recordObject::sameValue(a, b), same);
    QCOMPARE(recordObject::sameValue(b, a), same);
}

void TestRecords::deepValuesCompareAndGo() {
    // 100,000 levels: compared without recursion, destroyed without overflow.
    const RecordObject a = nestedLists(100000, RecordObject(1));
    const RecordObject b = nestedLists(100000, RecordObject(1));
    // Differs from the first value just in the innermost number, so the comparison has to reach
    // the bottom to tell them apart.
    const RecordObject c = nestedLists(100000, RecordObject(1.0));
    QVERIFY(recordObject::sameValue(a, b));
    QVERIFY(!recordObject::sameValue(a, c));
}

QTEST_APPLESS_MAIN(TestRecords)
#include "tst_formatsRecords.moc"
