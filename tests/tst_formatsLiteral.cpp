// The one-line literal notation of notices and the store dump.
#include "literalNotation.h"

#include "recordBuilders.h"

#include <QtTest>
#include <limits>

using namespace testRecords;

namespace {

RecordObject text(const char* utf8, std::size_t size) {
    return RecordObject(std::string(utf8, size));
}

} // namespace

class TestLiteral : public QObject {
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void texts_data();
    void texts();
    void list_data();
    void list();
    void store();
    void emptyStore();
    void deepNesting();
};

void TestLiteral::values_data() {
    QTest::addColumn<RecordObject>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("price item")
        << object({{"uniqueName", "AK74"},
                   {"type", "AK74"},
                   {"quantity", 1.0},
                   {"sellPrice", 1},
                   {"buyPrice", 1},
                   {"isPremium", false},
                   {"attachmentUniqueNames", RecordObject::array({"Mag", "Scope"})},
                   {"optionalAttachmentUniqueNames", RecordObject::array()}})
        << QString("{'uniqueName': 'AK74', 'type': 'AK74', 'quantity': 1.0, 'sellPrice': 1, "
                   "'buyPrice': 1, 'isPremium': False, 'attachmentUniqueNames': ['Mag', 'Scope'], "
                   "'optionalAttachmentUniqueNames': []}");
    QTest::newRow("three names") << RecordObject::array({"A", "B", "C"})
                                 << QString("['A', 'B', 'C']");
    QTest::newRow("true") << RecordObject(true) << QString("True");
    QTest::newRow("null") << RecordObject() << QString("None");
    QTest::newRow("1 vs 1.0 vs '1'")
        << RecordObject::array({1, 1.0, "1"}) << QString("[1, 1.0, '1']");
    QTest::newRow("2.5") << RecordObject(2.5) << QString("2.5");
    QTest::newRow("1e+16") << RecordObject(1e16) << QString("1e+16");
    QTest::newRow("1.5e-05") << RecordObject(1.5e-05) << QString("1.5e-05");
    QTest::newRow("0.1 + 0.2") << RecordObject(0.1 + 0.2) << QString("0.30000000000000004");
    QTest::newRow("negative zero") << RecordObject(-0.0) << QString("-0.0");
    QTest::newRow("non-finite") << RecordObject::array({std::numeric_limits<double>::quiet_NaN(),
                                                        std::numeric_limits<double>::infinity(),
                                                        -std::numeric_limits<double>::infinity()})
                                << QString("[nan, inf, -inf]");
    QTest::newRow("64-bit extremes")
        << RecordObject::array({std::numeric_limits<std::int64_t>::min(),
                                std::numeric_limits<std::uint64_t>::max()})
        << QString("[-9223372036854775808, 18446744073709551615]");
    QTest::newRow("empty containers")
        << object({{"l", RecordObject::array()}, {"o", RecordObject::object()}})
        << QString("{'l': [], 'o': {}}");
    QTest::newRow("nested") << RecordObject::array(
                                   {object({{"k", RecordObject::array({RecordObject()})}})})
                            << QString("[{'k': [None]}]");
    QTest::newRow("key with a quote") << object({{"it's", 1}}) << QString("{\"it's\": 1}");
}

void TestLiteral::values() {
    QFETCH(RecordObject, value);
    QFETCH(QString, expected);
    QCOMPARE(literal::format(value), expected);
}

void TestLiteral::texts_data() {
    QTest::addColumn<RecordObject>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << RecordObject("AK74") << QString("'AK74'");
    QTest::newRow("empty") << RecordObject("") << QString("''");
    QTest::newRow("single quote only") << RecordObject("it's") << QString("\"it's\"");
    QTest::newRow("double quote only") << RecordObject("say \"hi\"") << QString("'say \"hi\"'");
    QTest::newRow("both quotes") << RecordObject("it's \"x\"") << QString("'it\\'s \"x\"'");
    QTest::newRow("backslash") << RecordObject("a\\b") << QString("'a\\\\b'");
    QTest::newRow("backslash in double quotes")
        << RecordObject("it's\\") << QString("\"it's\\\\\"");
    QTest::newRow("tab, LF, CR") << RecordObject("\t\n\r") << QString("'\\t\\n\\r'");
    QTest::newRow("other controls")
        << text("\x00\x01\x1f\x7f", 4) << QString("'\\x00\\x01\\x1f\\x7f'");
    QTest::newRow("C1 control") << RecordObject("a\xC2\x85"
                                                "b")
                                << QString("'a\\x85b'");
    QTest::newRow("line and paragraph separators")
        << RecordObject("\xE2\x80\xA8\xE2\x80\xA9") << QString("'\\u2028\\u2029'");
    QTest::newRow("other non-ASCII stays")
        << RecordObject("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC2\xA0")
        << QString::fromUtf8("'\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC2\xA0'");
}

void TestLiteral::texts() {
    QFETCH(RecordObject, value);
    QFETCH(QString, expected);
    QCOMPARE(literal::format(value), expected);
}

void TestLiteral::list_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QStringList() << QString("[]");
    QTest::newRow("one") << QStringList{"A"} << QString("['A']");
    QTest::newRow("three") << QStringList{"A", "B", "C"} << QString("['A', 'B', 'C']");
    QTest::newRow("quote and non-ASCII") << QStringList{"it's", QString::fromUtf8("\xC3\xA9")}
                                         << QString::fromUtf8("[\"it's\", '\xC3\xA9']");
}

void TestLiteral::list() {
    QFETCH(QStringList, texts);
    QFETCH(QString, expected);
    QCOMPARE(literal::formatList(texts), expected);
}

void TestLiteral::store() {
    RecordStore store;
    store.insertOrAssign("B", object({{"uniqueName", "B"}, {"quantity", 1.0}}));
    store.insertOrAssign("A", object({{"uniqueName", "A"}, {"isPremium", true}}));
    store.insertOrAssign("it's", RecordObject::object());
    QCOMPARE(literal::formatStore(store),
             QString("{'B': {'uniqueName': 'B', 'quantity': 1.0}, "
                     "'A': {'uniqueName': 'A', 'isPremium': True}, \"it's\": {}}"));
}

void TestLiteral::emptyStore() {
    RecordStore store;
    QCOMPARE(literal::formatStore(store), QString("{}"));
}

void TestLiteral::deepNesting() {
    const int depth = 100000;
    const QString written = literal::format(nestedLists(depth, RecordObject("x")));
    QCOMPARE(written, QString(depth, '[') + "'x'" + QString(depth, ']'));
}

QTEST_APPLESS_MAIN(TestLiteral)
#include "tst_formatsLiteral.moc"
