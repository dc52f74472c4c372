// Writing JSON in the editor's layout, byte for byte, and reading it back.
#include "base/mossfenError.h"
#include "formats/jsonReader.h"
#include "formats/jsonWriter.h"

#include "recordBuilders.h"

#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace testRecords;

// The tests with a fixed expected text pass the line break explicitly, so they give the same bytes
// on every platform. Slots ending in _data supply the rows for the slot they are named after.
class TestJsonWrite : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void windowsLineBreak();
    void fractionalNumbers_data();
    void fractionalNumbers();
    void integers_data();
    void integers();
    void readWriteRoundTrip_data();
    void readWriteRoundTrip();
    void oneAndOnePointZeroAndTextStayApart();
    void randomDoublesReadBackExactly();
    void nestingAtTheLimitWrites();
    void deeperNestingIsRefused_data();
    void deeperNestingIsRefused();
    void nativeLineBreak();
};

// The layout has four blanks per level, one member or element per line, a colon followed by one
// blank, and no line break after the end. Empty objects and lists stay on one line as {} and [].
void TestJsonWrite::layout_data() {
    QTest::addColumn<RecordObject>("value");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("empty object") << RecordObject::object() << QByteArray("{}");
    QTest::newRow("empty list") << RecordObject::array() << QByteArray("[]");
    QTest::newRow("top-level text") << RecordObject("x") << QByteArray("\"x\"");
    QTest::newRow("top-level null") << RecordObject() << QByteArray("null");
    // Shows that quantity 1.0 keeps its point while the prices 1 stay integers, and that an empty
    // list does not open a new level.
    QTest::newRow("price item") << object(
                                       {{"uniqueName", "AK74"},
                                        {"type", "AK74"},
                                        {"quantity", 1.0},
                                        {"sellPrice", 1},
                                        {"buyPrice", 1},
                                        {"isPremium", false},
                                        {"attachmentUniqueNames", RecordObject::array()},
                                        {"optionalAttachmentUniqueNames", RecordObject::array()}})
                                << QByteArray("{\n"
                                              "    \"uniqueName\": \"AK74\",\n"
                                              "    \"type\": \"AK74\",\n"
                                              "    \"quantity\": 1.0,\n"
                                              "    \"sellPrice\": 1,\n"
                                              "    \"buyPrice\": 1,\n"
                                              "    \"isPremium\": false,\n"
                                              "    \"attachmentUniqueNames\": [],\n"
                                              "    \"optionalAttachmentUniqueNames\": []\n"
                                              "}");
    // Indentation follows the depth, not the kind of container: "b" sits inside an object in a
    // list in an object, three levels down, and gets 12 blanks.
    QTest::newRow("nested") << object({{"a", RecordObject::array(
                                                 {1, object({{"b", RecordObject()}}), "t"})},
                                       {"c", RecordObject::object()},
                                       {"d", object({{"e", true}})}})
                            << QByteArray("{\n"
                                          "    \"a\": [\n"
                                          "        1,\n"
                                          "        {\n"
                                          "            \"b\": null\n"
                                          "        },\n"
                                          "        \"t\"\n"
                                          "    ],\n"
                                          "    \"c\": {},\n"
                                          "    \"d\": {\n"
                                          "        \"e\": true\n"
                                          "    }\n"
                                          "}");
    // A list with even a single number is spread over lines; only an empty one is kept together.
    QTest::newRow("list of lists")
        << RecordObject::array({RecordObject::array(), RecordObject::array({2.5})})
        << QByteArray("[\n    [],\n    [\n        2.5\n    ]\n]");
    QTest::newRow("escapes") << RecordObject(std::string("\"\\/\b\f\n\r\t\x01\x1f\x7f", 11))
                             << QByteArray("\"\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\"");
    // The length is given because the text contains a NUL, which would otherwise end it after "a".
    QTest::newRow("NUL") << RecordObject(std::string("a\0b", 3)) << QByteArray("\"a\\u0000b\"");
    QTest::newRow("raw UTF-8")
        << RecordObject(std::string("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE2\x80\xA8"))
        << QByteArray("\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE2\x80\xA8\"");
    // Keys go through the same escaping as text values; a raw quote or line break in a key would
    // make the output unreadable.
    QTest::newRow("escaped key") << object({{"say \"hi\"\n", 0}})
                                 << QByteArray("{\n    \"say \\\"hi\\\"\\n\": 0\n}");
    // Standard JSON has no notation for these three. They are written as the bare words that
    // jsonReader accepts, so they survive a round trip.
    QTest::newRow("non-finite") << RecordObject::array({std::numeric_limits<double>::quiet_NaN(),
                                                        std::numeric_limits<double>::infinity(),
                                                        -std::numeric_limits<double>::infinity()})
                                << QByteArray("[\n    NaN,\n    Infinity,\n    -Infinity\n]");
    QTest::newRow("key order is kept") << object({{"z", 1}, {"a", 2}, {"m", 3}})
                                       << QByteArray("{\n    \"z\": 1,\n    \"a\": 2,\n    \"m\": "
                                                     "3\n}");
}

void TestJsonWrite::layout() {
    QFETCH(RecordObject, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(jsonWriter::write(value, "\n"), expected);
}

// The given line break must appear at every break of the layout, also before closing brackets,
// with no single "\n" left among them.
void TestJsonWrite::windowsLineBreak() {
    const RecordObject value = object({{"a", RecordObject::array({1})}, {"b", "x"}});
    QCOMPARE(jsonWriter::write(value, "\r\n"),
             QByteArray("{\r\n    \"a\": [\r\n        1\r\n    ],\r\n    \"b\": \"x\"\r\n}"));
}

// The expected text has the fewest digits that still read back as the same double. From 0.0001 up
// to but not including 1e16 it is plain notation, with ".0" added to whole numbers so that they
// are not read as integers. Outside that range it is an exponent with a sign and at least two
// digits, as in 1e-05.
void TestJsonWrite::fractionalNumbers_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("1.0") << 1.0 << QByteArray("1.0");
    QTest::newRow("2.5") << 2.5 << QByteArray("2.5");
    QTest::newRow("0.1") << 0.1 << QByteArray("0.1");
    // The sum is not the double nearest to 0.3, so all 17 digits are needed. Shortened to 0.3 it
    // would read back as a different number.
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << QByteArray("0.30000000000000004");
    QTest::newRow("zero") << 0.0 << QByteArray("0.0");
    QTest::newRow("negative zero") << -0.0 << QByteArray("-0.0");
    QTest::newRow("100.0") << 100.0 << QByteArray("100.0");
    QTest::newRow("1500.0") << 1500.0 << QByteArray("1500.0");
    QTest::newRow("-123.456") << -123.456 << QByteArray("-123.456");
    QTest::newRow("1e15") << 1e15 << QByteArray("1000000000000000.0");
    // The stored double is 1234567890123456.75, as doubles of this size are 0.25 apart. One
    // decimal is enough to find it again, so the text ends in .8.
    QTest::newRow("exponent 15, fraction")
        << 1234567890123456.8 << QByteArray("1234567890123456.8");
    // Doubles just below 1e16 are 2 apart, which makes this the last value in plain notation. The
    // next one, 1e16, switches to an exponent and needs no ".0", since the exponent already marks
    // it as fractional.
    QTest::newRow("largest below 1e16") << 9999999999999998.0 << QByteArray("9999999999999998.0");
    QTest::newRow("1e16") << 1e16 << QByteArray("1e+16");
    QTest::newRow("1.2345678901234568e+17")
        << 123456789012345680.0 << QByteArray("1.2345678901234568e+17");
    QTest::newRow("1e22") << 1e22 << QByteArray("1e+22");
    QTest::newRow("1e100") << 1e100 << QByteArray("1e+100");
    QTest::newRow("largest double")
        << std::numeric_limits<double>::max() << QByteArray("1.7976931348623157e+308");
    // The lower edge of plain notation: 0.0001 keeps it, while 0.00001 further down becomes 1e-05.
    QTest::newRow("0.0001") << 0.0001 << QByteArray("0.0001");
    QTest::newRow("0.00012") << 0.00012 << QByteArray("0.00012");
    QTest::newRow("1e-05") << 0.00001 << QByteArray("1e-05");
    QTest::newRow("1.5e-05") << 1.5e-05 << QByteArray("1.5e-05");
    QTest::newRow("-1.5e-07") << -1.5e-07 << QByteArray("-1.5e-07");
    // The exact value is about 4.94e-324, but no other double is nearer to 5e-324, so one digit is
    // enough.
    QTest::newRow("smallest subnormal")
        << std::numeric_limits<double>::denorm_min() << QByteArray("5e-324");
    QTest::newRow("smallest normal")
        << std::numeric_limits<double>::min() << QByteArray("2.2250738585072014e-308");
}

void TestJsonWrite::fractionalNumbers() {
    QFETCH(double, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(jsonWriter::write(RecordObject(value), "\n"), expected);
    // The reverse direction starts from the expected text, not from the writer's output, so the
    // reader is held to the same table.
    const RecordObject back = jsonReader::read(expected);
    QVERIFY(back.is_number_float());
    const double read = back.get<double>();
    // Compares the bits because == would accept 0.0 for -0.0.
    QVERIFY(std::memcmp(&read, &value, sizeof value) == 0);
}

// Covers both ends of the signed range and the top of the unsigned one. A writer that passed these
// through a double would change digits, since a double holds whole numbers exactly only up to
// 2^53.
void TestJsonWrite::integers_data() {
    QTest::addColumn<RecordObject>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("signed max") << RecordObject(std::numeric_limits<std::int64_t>::max())
                                << QByteArray("9223372036854775807");
    QTest::newRow("signed min") << RecordObject(std::numeric_limits<std::int64_t>::min())
                                << QByteArray("-9223372036854775808");
    QTest::newRow("unsigned max") << RecordObject(std::numeric_limits<std::uint64_t>::max())
                                  << QByteArray("18446744073709551615");
    QTest::newRow("zero") << RecordObject(0) << QByteArray("0");
    QTest::newRow("-1") << RecordObject(-1) << QByteArray("-1");
}

void TestJsonWrite::integers() {
    QFETCH(RecordObject, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(jsonWriter::write(value, "\n"), expected);
    QVERIFY(recordObject::sameValue(jsonReader::read(expected), value));
}

void TestJsonWrite::readWriteRoundTrip_data() {
    QTest::addColumn<QByteArray>("text");
    // The keys are in no sorted order, and integers, fractions and texts with the same digit stand
    // side by side, so reordering or a change of kind shows up in the output.
    QTest::newRow("record with unknown keys")
        << QByteArray("{\n"
                      "    \"uniqueName\": \"M4\",\n"
                      "    \"zExtra\": {\n"
                      "        \"deep\": [\n"
                      "            1,\n"
                      "            1.0,\n"
                      "            \"1\",\n"
                      "            null,\n"
                      "            true\n"
                      "        ]\n"
                      "    },\n"
                      "    \"quantity\": 1.0,\n"
                      "    \"big\": 18446744073709551615,\n"
                      "    \"small\": -9223372036854775808,\n"
                      "    \"odd\": NaN,\n"
                      "    \"tiny\": 1.5e-05,\n"
                      "    \"text\": \"caf\xC3\xA9 \\\"q\\\" \\\\ \\u001f\"\n"
                      "}");
    QTest::newRow("top-level list") << QByteArray("[\n    -Infinity,\n    1e+16,\n    {}\n]");
}

void TestJsonWrite::readWriteRoundTrip() {
    QFETCH(QByteArray, text);
    // Comparing texts and not values also covers the NaN in the first row, which would be unequal
    // to itself as a number.
    QCOMPARE(jsonWriter::write(jsonReader::read(text), "\n"), text);
}

void TestJsonWrite::oneAndOnePointZeroAndTextStayApart() {
    const QByteArray text = "{\n    \"i\": 1,\n    \"f\": 1.0,\n    \"t\": \"1\"\n}";
    const RecordObject value = jsonReader::read(text);
    QVERIFY(value["i"].is_number_integer());
    QVERIFY(value["f"].is_number_float());
    QVERIFY(value["t"].is_string());
    // Other comparisons in these tests depend on this: if sameValue took 1 and 1.0 for equal, a
    // number that lost its kind would go unnoticed there.
    QVERIFY(!recordObject::sameValue(value["i"], value["f"]));
    QCOMPARE(jsonWriter::write(value, "\n"), text);
}

void TestJsonWrite::randomDoublesReadBackExactly() {
    // The fixed seed gives the same numbers in every run, so a failure can be repeated.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 20000; ++i) {
        // Any 64 bits are taken as a double, which spreads the values over all exponents and both
        // signs and can also produce subnormal numbers and infinities. Picking from a numeric
        // range would hardly ever reach the very small ones.
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        // A NaN is written as the bare word, which drops its sign and payload bits, so the bit
        // comparison below could not succeed. Infinities are not skipped.
        if (std::isnan(value))
            continue;
        const QByteArray text = jsonWriter::write(RecordObject(value), "\n");
        const double back = jsonReader::read(text).get<double>();
        QVERIFY2(std::memcmp(&back, &value, sizeof value) == 0, text.constData());
    }
}

// Exactly maxDepth levels must still be written, and the reader must accept the result, so both
// sides share one inclusive limit. Indentation grows with the depth, which makes this text about 4
// MB long.
void TestJsonWrite::nestingAtTheLimitWrites() {
    const QByteArray text = jsonWriter::write(nestedLists(jsonLimits::maxDepth), "\n");
    QVERIFY(text.startsWith("[\n    [\n        [\n"));
    QVERIFY(text.endsWith("\n        ]\n    ]\n]"));
    // One opening bracket per level shows that no level was dropped in the middle, where the two
    // checks above do not look.
    QCOMPARE(text.count('['), jsonLimits::maxDepth);
    QVERIFY(recordObject::sameValue(jsonReader::read(text), nestedLists(jsonLimits::maxDepth)));
}

// The rows carry the depth as a number, and the test builds the lists from it itself.
void TestJsonWrite::deeperNestingIsRefused_data() {
    QTest::addColumn<int>("depth");
    QTest::newRow("one level too deep") << jsonLimits::maxDepth + 1;
    QTest::newRow("100,000 levels") << 100000;
}

void TestJsonWrite::deeperNestingIsRefused() {
    QFETCH(int, depth);
    // Built before the try block, so that a DataError can only be accepted if it comes from
    // write().
    const RecordObject value = nestedLists(depth);
    try {
        jsonWriter::write(value, "\n");
        QFAIL("no error");
    } catch (const DataError& error) {
        // The 1000 is spelled out here, so this text must change together with
        // jsonLimits::maxDepth.
        QCOMPARE(error.message(),
                 QStringLiteral("Nesting deeper than 1000 levels cannot be written as JSON"));
    }
}

// The leading :: is required inside this test: the slot has the same name as the global function
// and would otherwise be found first.
void TestJsonWrite::nativeLineBreak() {
#ifdef Q_OS_WIN
    QCOMPARE(QByteArray(::nativeLineBreak()), QByteArray("\r\n"));
#else
    QCOMPARE(QByteArray(::nativeLineBreak()), QByteArray("\n"));
#endif
    // Called without a line break, write() must use the native one at each break.
    QCOMPARE(jsonWriter::write(RecordObject::array({1})),
             "[" + QByteArray(::nativeLineBreak()) + "    1" + ::nativeLineBreak() + "]");
}

// Supplies a main() with no Qt application object. The .moc include has to come after the class,
// whose definition the generated code needs.
QTEST_APPLESS_MAIN(TestJsonWrite)
#include "tst_formatsJsonWrite.moc"
