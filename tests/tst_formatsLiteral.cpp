// The one-line literal notation of notices and the store dump.
#include "formats/literalNotation.h"

#include "recordBuilders.h"

#include <QtTest>
#include <limits>

using namespace testRecords;

namespace {

// The explicit size lets a zero byte stand inside the text; a plain C string that starts with \x00
// would end there and give an empty value.
RecordObject text(const char* utf8, std::size_t size) {
    return RecordObject(std::string(utf8, size));
}

} // namespace

// Runs the literal notation over single values, text lists and whole stores and compares the
// complete output, so quoting, number form, spacing and key order all count. Each table-driven
// test takes its rows from the _data slot of the same name, which Qt Test calls first, and fetches
// a row's columns by name, so the names in addColumn and QFETCH must agree. The store and
// deep-nesting tests build their own input.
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
        << QString(QStringLiteral(
               "{'uniqueName': 'AK74', 'type': 'AK74', 'quantity': 1.0, 'sellPrice': 1, "
               "'buyPrice': 1, 'isPremium': False, 'attachmentUniqueNames': ['Mag', 'Scope'], "
               "'optionalAttachmentUniqueNames': []}"));
    QTest::newRow("three names") << RecordObject::array({"A", "B", "C"})
                                 << QStringLiteral("['A', 'B', 'C']");
    QTest::newRow("true") << RecordObject(true) << QStringLiteral("True");
    QTest::newRow("null") << RecordObject() << QStringLiteral("None");
    QTest::newRow("1 vs 1.0 vs '1'")
        << RecordObject::array({1, 1.0, "1"}) << QStringLiteral("[1, 1.0, '1']");
    QTest::newRow("2.5") << RecordObject(2.5) << QStringLiteral("2.5");
    // Very large and very small fractions change to an exponent with a sign and at least two
    // digits, as in 1e+16 and 1.5e-05.
    QTest::newRow("1e+16") << RecordObject(1e16) << QStringLiteral("1e+16");
    QTest::newRow("1.5e-05") << RecordObject(1.5e-05) << QStringLiteral("1.5e-05");
    // The sum is not the double nearest to 0.3, so "0.3" would read back as another number; all 17
    // digits are needed.
    QTest::newRow("0.1 + 0.2") << RecordObject(0.1 + 0.2) << QStringLiteral("0.30000000000000004");
    QTest::newRow("negative zero") << RecordObject(-0.0) << QStringLiteral("-0.0");
    QTest::newRow("non-finite") << RecordObject::array({std::numeric_limits<double>::quiet_NaN(),
                                                        std::numeric_limits<double>::infinity(),
                                                        -std::numeric_limits<double>::infinity()})
                                << QStringLiteral("[nan, inf, -inf]");
    // The upper value lies beyond the signed 64-bit range; sent through a signed integer it would
    // come out as -1.
    QTest::newRow("64-bit extremes")
        << RecordObject::array({std::numeric_limits<std::int64_t>::min(),
                                std::numeric_limits<std::uint64_t>::max()})
        << QStringLiteral("[-9223372036854775808, 18446744073709551615]");
    QTest::newRow("empty containers")
        << object({{"l", RecordObject::array()}, {"o", RecordObject::object()}})
        << QStringLiteral("{'l': [], 'o': {}}");
    QTest::newRow("nested") << RecordObject::array(
                                   {object({{"k", RecordObject::array({RecordObject()})}})})
                            << QStringLiteral("[{'k': [None]}]");
    QTest::newRow("key with a quote") << object({{"it's", 1}}) << QStringLiteral("{\"it's\": 1}");
}

void TestLiteral::values() {
    QFETCH(RecordObject, value);
    QFETCH(QString, expected);
    QCOMPARE(literalNotation::format(value), expected);
}

void TestLiteral::texts_data() {
    QTest::addColumn<RecordObject>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << RecordObject("AK74") << QStringLiteral("'AK74'");
    QTest::newRow("empty") << RecordObject("") << QStringLiteral("''");
    // Single quotes are the normal choice; a text with a single quote and no double one gets
    // double quotes, which spares an escape.
    QTest::newRow("single quote only") << RecordObject("it's") << QStringLiteral("\"it's\"");
    QTest::newRow("double quote only")
        << RecordObject("say \"hi\"") << QStringLiteral("'say \"hi\"'");
    // With both kinds inside, single quotes are used again and just the inner single quote is
    // escaped.
    QTest::newRow("both quotes") << RecordObject("it's \"x\"") << QStringLiteral("'it\\'s \"x\"'");
    QTest::newRow("backslash") << RecordObject("a\\b") << QStringLiteral("'a\\\\b'");
    // Double quotes do not switch escaping off: the trailing backslash is doubled, or it would
    // escape the closing quote.
    QTest::newRow("backslash in double quotes")
        << RecordObject("it's\\") << QStringLiteral("\"it's\\\\\"");
    QTest::newRow("tab, LF, CR") << RecordObject("\t\n\r") << QStringLiteral("'\\t\\n\\r'");
    // Controls without a short escape become \x and two hex digits.
    QTest::newRow("other controls")
        << text("\x00\x01\x1f\x7f", 4) << QStringLiteral("'\\x00\\x01\\x1f\\x7f'");
    // The bytes C2 85 are U+0085 in UTF-8. The literal is split because b is a hex digit and would
    // otherwise be read as part of the \x85 escape.
    QTest::newRow("C1 control") << RecordObject("a\xC2\x85"
                                                "b")
                                << QStringLiteral("'a\\x85b'");
    // U+2028 and U+2029 are line breaks in Unicode, so they are escaped, with four hex digits, to
    // keep the notation on one line.
    QTest::newRow("line and paragraph separators")
        << RecordObject("\xE2\x80\xA8\xE2\x80\xA9") << QStringLiteral("'\\u2028\\u2029'");
    // Characters of two, three and four bytes pass through unchanged, and so does the no-break
    // space U+00A0 at the end.
    QTest::newRow("other non-ASCII stays")
        << RecordObject("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC2\xA0")
        << QString::fromUtf8("'\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC2\xA0'");
}

void TestLiteral::texts() {
    QFETCH(RecordObject, value);
    QFETCH(QString, expected);
    QCOMPARE(literalNotation::format(value), expected);
}

void TestLiteral::list_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QStringList() << QStringLiteral("[]");
    QTest::newRow("one") << QStringList{QStringLiteral("A")} << QStringLiteral("['A']");
    QTest::newRow("three") << QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                          QStringLiteral("C")}
                           << QStringLiteral("['A', 'B', 'C']");
    QTest::newRow("quote and non-ASCII")
        << QStringList{QStringLiteral("it's"), QString::fromUtf8("\xC3\xA9")}
        << QString::fromUtf8("[\"it's\", '\xC3\xA9']");
}

void TestLiteral::list() {
    QFETCH(QStringList, texts);
    QFETCH(QString, expected);
    QCOMPARE(literalNotation::formatList(texts), expected);
}

void TestLiteral::store() {
    RecordStore store;
    // B goes in before A, so a dump with sorted keys would fail; the expected text keeps the
    // insertion order.
    store.insertOrAssign(QStringLiteral("B"), object({{"uniqueName", "B"}, {"quantity", 1.0}}));
    store.insertOrAssign(QStringLiteral("A"), object({{"uniqueName", "A"}, {"isPremium", true}}));
    store.insertOrAssign(QStringLiteral("it's"), RecordObject::object());
    QCOMPARE(literalNotation::formatStore(store),
             QString(QStringLiteral("{'B': {'uniqueName': 'B', 'quantity': 1.0}, "
                                    "'A': {'uniqueName': 'A', 'isPremium': True}, \"it's\": {}}")));
}

void TestLiteral::emptyStore() {
    RecordStore store;
    QCOMPARE(literalNotation::formatStore(store), QStringLiteral("{}"));
}

void TestLiteral::deepNesting() {
    // A writer that called itself once per level could run out of stack at this depth. The
    // expected text is 100,000 opening brackets, the quoted x and as many closing ones.
    const int depth = 100000;
    const QString written = literalNotation::format(nestedLists(depth, RecordObject("x")));
    QCOMPARE(written, QString(depth, QLatin1Char('[')) + QStringLiteral("'x'") +
                          QString(depth, QLatin1Char(']')));
}

QTEST_APPLESS_MAIN(TestLiteral)
#include "tst_formatsLiteral.moc"
