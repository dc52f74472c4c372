// Reading JSON: values, kinds, key order, repeated keys, error descriptions
// and hostile input.
#include "base/mossfenError.h"
#include "formats/jsonReader.h"
#include "formats/jsonWriter.h"

#include "recordBuilders.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace testRecords;

namespace {

// Builds depth copies of open followed by depth copies of close, so nested("[", "]", 3) gives
// [[[]]]. An empty close leaves the text unclosed, which one of the depth rows uses.
QByteArray nested(const char* open, const char* close, int depth) {
    QByteArray text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// Follows the first element of each list down from the top and counts the lists on the way. It
// walks with a pointer into value instead of recursing, so the depth of the input costs no stack
// here.
int depthOf(const RecordObject& value) {
    int depth = 0;
    const RecordObject* current = &value;
    while (current->is_array() && !current->empty()) {
        ++depth;
        current = &current->front();
    }
    // The loop stops at an empty list without counting it, hence the extra one: [[[]]] counts two
    // in the loop and returns 3. If the walk ends at something other than a list, nothing is
    // added, so [[7]] returns 2.
    return current->is_array() ? depth + 1 : depth;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row. Both halves must
// keep matching names, and the names given to addColumn must match those in QFETCH, type included.
class TestJsonRead : public QObject {
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void keepsKeyOrder();
    void repeatedKeyKeepsFirstPlace_data();
    void repeatedKeyKeepsFirstPlace();
    void integerKinds_data();
    void integerKinds();
    void specialNumbers();
    void tinyNumbersReadAsZero_data();
    void tinyNumbersReadAsZero();
    void syntaxErrors_data();
    void syntaxErrors();
    void syntaxErrorParts();
    void encodingErrors_data();
    void encodingErrors();
    void nestingAtTheLimitReads();
    void deepNestingIsRefused_data();
    void deepNestingIsRefused();
    void wideObjectWithRepeatsReads();
};

void TestJsonRead::values_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<RecordObject>("expected");

    QTest::newRow("empty object") << bytes("{}") << RecordObject::object();
    QTest::newRow("empty list") << bytes("[]") << RecordObject::array();
    // The same digit in three notations must give three kinds: an integer, a fractional number and
    // a text. The comparison in values() depends on sameValue telling 1 from 1.0.
    QTest::newRow("1, 1.0 and \"1\"")
        << bytes(R"({"a": 1, "b": 1.0, "c": "1"})")
        << object({{"a", RecordObject(1)}, {"b", RecordObject(1.0)}, {"c", RecordObject("1")}});
    QTest::newRow("literals") << bytes("[true, false, null]")
                              << RecordObject::array({true, false, nullptr});
    QTest::newRow("whitespace around") << bytes(" \t\r\n 7 \n\r\t ") << RecordObject(7);
    // An exponent alone makes a number fractional, even when the result is whole: 1E5 must become
    // the double 100000.0, not the integer 100000. Either case of the letter and an optional sign
    // are accepted.
    QTest::newRow("exponent is fractional") << bytes("[1E5, 1e+2, 15e-6, -2.5E-1]")
                                            << RecordObject::array({100000.0, 100.0, 15e-6, -0.25});
    // Without a point or exponent, -0 is an integer, and integers have no negative zero, so it
    // becomes plain 0. The next row has a point and stays a double.
    QTest::newRow("negative zero integer") << bytes("-0") << RecordObject(0);
    QTest::newRow("negative zero fraction") << bytes("-0.0") << RecordObject(-0.0);
    // The input is a raw string literal, so the reader sees the backslashes themselves. The
    // escaped slash yields a bare slash.
    QTest::newRow("escapes") << bytes(R"("\"\\\/\b\f\n\r\t")")
                             << RecordObject(std::string("\"\\/\b\f\n\r\t"));
    // The middle two escapes form a surrogate pair and must join into one character: 0x10000 +
    // (0x3D << 10) + 0x200 = U+1F600, the four bytes F0 9F 98 80. Hex digits are accepted in both
    // cases. The expected "A" stands in its own literal because A is a hex digit and would
    // otherwise be swallowed by the \x80 before it.
    QTest::newRow("unicode escapes")
        << bytes(R"("\u00e9\u20AC\ud83d\ude00\u0041")")
        << RecordObject(std::string("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
                                    "A"));
    // The explicit length 3 is needed: built from the bare literal, the std::string would end at
    // the NUL and hold just "a".
    QTest::newRow("escaped NUL") << bytes(R"("a\u0000b")") << RecordObject(std::string("a\0b", 3));
    QTest::newRow("raw UTF-8") << bytes("\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"")
                               << RecordObject(std::string("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
    // Only characters below U+0020 have to be escaped inside a text. DEL and the line separator
    // U+2028 may stand raw, unlike the tab and line break refused in syntaxErrors_data().
    QTest::newRow("DEL and U+2028 raw")
        << bytes("\"\x7F\xE2\x80\xA8\"") << RecordObject(std::string("\x7F\xE2\x80\xA8"));
    QTest::newRow("nested") << bytes(R"({"a": [1, {"b": null}], "c": {"d": []}})")
                            << object({{"a",
                                        RecordObject::array({1, object({{"b", RecordObject()}})})},
                                       {"c", object({{"d", RecordObject::array()}})}});
    QTest::newRow("empty key") << bytes(R"({"": 0})") << object({{"", RecordObject(0)}});
}

void TestJsonRead::values() {
    QFETCH(QByteArray, input);
    QFETCH(RecordObject, expected);
    const RecordObject value = jsonReader::read(input);
    QVERIFY2(recordObject::sameValue(value, expected), value.dump().c_str());
}

// The keys are in neither alphabetical nor reverse order, so a sorting container would be noticed:
// by byte value it would deliver Beta, alpha, mid, zeta.
void TestJsonRead::keepsKeyOrder() {
    const RecordObject value =
        jsonReader::read(bytes(R"({"zeta": 1, "alpha": 2, "mid": 3, "Beta": 4})"));
    QStringList keys;
    for (const auto& entry : value.items())
        keys << QString::fromStdString(entry.key());
    QCOMPARE(keys, (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha"),
                                QStringLiteral("mid"), QStringLiteral("Beta")}));
}

// A repeated key takes the value read last but keeps the place where it first appeared. In the
// first row a is read as 1, then b as 2, then a as 3, and the result is a: 3 before b: 2.
void TestJsonRead::repeatedKeyKeepsFirstPlace_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<RecordObject>("expected");
    QTest::newRow("middle") << bytes(R"({"a": 1, "b": 2, "a": 3})")
                            << object({{"a", RecordObject(3)}, {"b", RecordObject(2)}});
    // The later value replaces the earlier one whole, whatever its kind: x goes from text to list
    // to 1.5, and nothing of the list remains.
    QTest::newRow("three times, kinds change")
        << bytes(R"({"x": "t", "y": 0, "x": [1], "x": 1.5})")
        << object({{"x", RecordObject(1.5)}, {"y", RecordObject(0)}});
    // Repeats are tracked per object. The inner k ends as 2 and the outer k is 3, although the
    // same key name occurs at both levels.
    QTest::newRow("nested object repeats on its own")
        << bytes(R"({"o": {"k": 1, "k": 2}, "k": 3})")
        << object({{"o", object({{"k", RecordObject(2)}})}, {"k", RecordObject(3)}});
}

void TestJsonRead::repeatedKeyKeepsFirstPlace() {
    QFETCH(QByteArray, input);
    QFETCH(RecordObject, expected);
    QVERIFY(recordObject::sameValue(jsonReader::read(input), expected));
}

// An integer is stored as signed whenever it fits, zero and positive values included. The unsigned
// kind starts at 9223372036854775808, which is 2^63, and ends at 2^64 - 1. What lies beyond either
// end is an error, covered in syntaxErrors_data().
void TestJsonRead::integerKinds_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("isUnsigned");
    QTest::addColumn<QString>("decimal");
    QTest::newRow("signed max") << bytes("9223372036854775807") << false
                                << QStringLiteral("9223372036854775807");
    QTest::newRow("signed min") << bytes("-9223372036854775808") << false
                                << QStringLiteral("-9223372036854775808");
    QTest::newRow("above signed max")
        << bytes("9223372036854775808") << true << QStringLiteral("9223372036854775808");
    QTest::newRow("unsigned max") << bytes("18446744073709551615") << true
                                  << QStringLiteral("18446744073709551615");
    QTest::newRow("zero") << bytes("0") << false << QStringLiteral("0");
}

void TestJsonRead::integerKinds() {
    QFETCH(QByteArray, input);
    QFETCH(bool, isUnsigned);
    QFETCH(QString, decimal);
    const RecordObject value = jsonReader::read(input);
    // This holds for signed and unsigned integers alike, so the next check is the one that tells
    // them apart.
    QVERIFY(value.is_number_integer());
    QCOMPARE(value.is_number_unsigned(), isUnsigned);
    // The value is fetched by its own kind and compared as decimal text. Fetching 2^63 as a signed
    // 64-bit number would not give the value back.
    const QString text = isUnsigned ? QString::number(value.get<std::uint64_t>())
                                    : QString::number(value.get<std::int64_t>());
    QCOMPARE(text, decimal);
}

// NaN, Infinity and -Infinity are accepted as bare words beyond standard JSON and must arrive as
// fractional numbers.
void TestJsonRead::specialNumbers() {
    const RecordObject value = jsonReader::read(bytes("[NaN, Infinity, -Infinity, 1.0]"));
    QCOMPARE(value.size(), std::size_t(4));
    for (const auto& element : value)
        QVERIFY(element.is_number_float());
    // NaN is unequal to itself, so it needs isnan instead of a comparison.
    QVERIFY(std::isnan(value[0].get<double>()));
    QCOMPARE(value[1].get<double>(), std::numeric_limits<double>::infinity());
    QCOMPARE(value[2].get<double>(), -std::numeric_limits<double>::infinity());
}

// A fraction too small for a double becomes zero and keeps its sign, whereas one that is too large
// is refused, as the 1e400 row in syntaxErrors_data() shows. The smallest positive double is about
// 4.9e-324; 0.000001e-330 equals 1e-336 and lies well below it.
void TestJsonRead::tinyNumbersReadAsZero_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("negative");
    QTest::newRow("1e-400") << bytes("1e-400") << false;
    QTest::newRow("-1e-400") << bytes("-1e-400") << true;
    QTest::newRow("0.000001e-330") << bytes("0.000001e-330") << false;
    // The exponent itself does not fit in an int, so it must not wrap around into a small or
    // positive one while being read.
    QTest::newRow("huge negative exponent") << bytes("5e-99999999999999999999") << false;
}

void TestJsonRead::tinyNumbersReadAsZero() {
    QFETCH(QByteArray, input);
    QFETCH(bool, negative);
    const RecordObject value = jsonReader::read(input);
    QVERIFY(value.is_number_float());
    QCOMPARE(value.get<double>(), 0.0);
    // The sign needs its own check because -0.0 and 0.0 compare equal in the line above.
    QCOMPARE(std::signbit(value.get<double>()), negative);
}

// Lines and columns count from 1 and char counts from 0, so on the first line the column is char +
// 1. Most positions name the place where the parser stopped after skipping whitespace; problems
// with a whole token, such as an unterminated text or a number out of range, name its start.
void TestJsonRead::syntaxErrors_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("description");

    QTest::newRow("empty") << bytes("") << "Expecting value: line 1 column 1 (char 0)";
    // The three blanks are skipped first, so the error lies at the end of the text, char 3, not at
    // its start.
    QTest::newRow("blank") << bytes("   ") << "Expecting value: line 1 column 4 (char 3)";
    // The mark has its own message only at the very start of the text. After a space, in the next
    // row, it is just a character that cannot begin a value.
    QTest::newRow("byte-order mark")
        << bytes("\xEF\xBB\xBF{}")
        << "Unexpected UTF-8 byte-order mark (BOM) at the start of the file; save it as UTF-8 "
           "without BOM: line 1 column 1 (char 0)";
    QTest::newRow("byte-order mark after a space")
        << bytes(" \xEF\xBB\xBF{}") << "Expecting value: line 1 column 2 (char 1)";
    QTest::newRow("open brace") << bytes("{")
                                << "Expecting property name enclosed in double quotes: line 1 "
                                   "column 2 (char 1)";
    QTest::newRow("unquoted key") << bytes("{a: 1}")
                                  << "Expecting property name enclosed in double quotes: line 1 "
                                     "column 2 (char 1)";
    // The position is that of the closing brace, char 8, not of the comma before it: after a comma
    // another key must follow.
    QTest::newRow("trailing comma in object")
        << bytes(R"({"a": 1,})")
        << "Expecting property name enclosed in double quotes: line 1 column 9 (char 8)";
    QTest::newRow("missing colon")
        << bytes(R"({"a" 1})") << "Expecting ':' delimiter: line 1 column 6 (char 5)";
    QTest::newRow("missing comma in object")
        << bytes(R"({"a": 1 "b": 2})") << "Expecting ',' delimiter: line 1 column 9 (char 8)";
    QTest::newRow("missing comma in list")
        << bytes("[1 2]") << "Expecting ',' delimiter: line 1 column 4 (char 3)";
    QTest::newRow("trailing comma in list")
        << bytes("[1,]") << "Expecting value: line 1 column 4 (char 3)";
    QTest::newRow("extra value") << bytes("1 2") << "Extra data: line 1 column 3 (char 2)";
    QTest::newRow("extra after object") << bytes("{} x") << "Extra data: line 1 column 4 (char 3)";
    // A number ends where its longest valid form ends, and the surroundings decide what the rest
    // means. Here 0 is complete and the 1 after it is extra data at char 1. In the same way "1."
    // is read as 1 plus a stray point, and in [1e] the e stands where the list needs a comma.
    QTest::newRow("leading zero") << bytes("01") << "Extra data: line 1 column 2 (char 1)";
    QTest::newRow("point without digits") << bytes("1.") << "Extra data: line 1 column 2 (char 1)";
    QTest::newRow("exponent without digits")
        << bytes("[1e]") << "Expecting ',' delimiter: line 1 column 3 (char 2)";
    QTest::newRow("lone minus") << bytes("-") << "Expecting value: line 1 column 1 (char 0)";
    QTest::newRow("plus sign") << bytes("+1") << "Expecting value: line 1 column 1 (char 0)";
    QTest::newRow("lower-case nan") << bytes("nan") << "Expecting value: line 1 column 1 (char 0)";
    // The minus is accepted before Infinity but not before NaN.
    QTest::newRow("minus NaN") << bytes("-NaN") << "Expecting value: line 1 column 1 (char 0)";
    // The word is matched without looking at what follows it, so the x is reported as extra data
    // at char 8, just past the eight letters.
    QTest::newRow("Infinity with more")
        << bytes("Infinityx") << "Extra data: line 1 column 9 (char 8)";
    QTest::newRow("truncated true") << bytes("[tru") << "Expecting value: line 1 column 2 (char 1)";
    QTest::newRow("truncated list")
        << bytes(R"({"a": [1, 2)") << "Expecting ',' delimiter: line 1 column 12 (char 11)";
    QTest::newRow("truncated after colon")
        << bytes(R"({"a": )") << "Expecting value: line 1 column 7 (char 6)";
    QTest::newRow("truncated after key")
        << bytes(R"({"a")") << "Expecting ':' delimiter: line 1 column 5 (char 4)";
    // The position is that of the opening quote, not the end of the text where the missing quote
    // was noticed.
    QTest::newRow("unterminated string") << bytes(R"(["abc)")
                                         << "Unterminated string starting at: line 1 column 2 "
                                            "(char 1)";
    // A backslash as the last character counts as an unterminated text, not as an invalid escape.
    QTest::newRow("unterminated after backslash")
        << bytes(R"(["a\)") << "Unterminated string starting at: line 1 column 2 (char 1)";
    QTest::newRow("raw tab in text")
        << bytes("\"a\tb\"") << "Invalid control character at: line 1 column 3 (char 2)";
    QTest::newRow("raw line break in text")
        << bytes("[\"a\nb\"]") << "Invalid control character at: line 1 column 4 (char 3)";
    QTest::newRow("NUL in text") << bytes("\"a\0\"")
                                 << "Invalid control character at: line 1 column 3 (char 2)";
    QTest::newRow("NUL as value") << bytes("\0") << "Expecting value: line 1 column 1 (char 0)";
    // This row needs bytes() to keep the NUL. Cut off there, the text would be [1], which reads
    // without an error.
    QTest::newRow("NUL after value") << bytes("[1]\0") << "Extra data: line 1 column 4 (char 3)";
    QTest::newRow("unknown escape")
        << bytes(R"(["\x"])") << "Invalid \\escape: line 1 column 3 (char 2)";
    QTest::newRow("short unicode escape")
        << bytes(R"("\u12")") << "Invalid \\uXXXX escape: line 1 column 2 (char 1)";
    QTest::newRow("bad hex digit")
        << bytes(R"("\u12G4")") << "Invalid \\uXXXX escape: line 1 column 2 (char 1)";
    // A high surrogate must be followed directly by an escaped low one, and a low one may not come
    // first. The error names the escape that lacks its partner, so two high surrogates in a row
    // are reported at the first.
    QTest::newRow("lone high surrogate")
        << bytes(R"("\ud800")") << "Unpaired surrogate escape: line 1 column 2 (char 1)";
    QTest::newRow("lone low surrogate")
        << bytes(R"("x\udc00")") << "Unpaired surrogate escape: line 1 column 3 (char 2)";
    QTest::newRow("high surrogate then letter")
        << bytes(R"("\ud800x")") << "Unpaired surrogate escape: line 1 column 2 (char 1)";
    QTest::newRow("two high surrogates")
        << bytes(R"("\ud800\ud800")") << "Unpaired surrogate escape: line 1 column 2 (char 1)";
    // Here the second escape is malformed in itself. That is reported before the missing pair, at
    // its own backslash: the quote is char 0, the first escape takes chars 1 to 6, the second
    // starts at 7.
    QTest::newRow("high surrogate then bad escape")
        << bytes(R"("\ud800\uZZZZ")") << "Invalid \\uXXXX escape: line 1 column 8 (char 7)";
    // This is 2^64, the first integer too large for either kind. It is refused and not turned into
    // a double, which would silently lose digits.
    QTest::newRow("integer beyond unsigned 64 bits")
        << bytes("18446744073709551616") << "Integer out of range: line 1 column 1 (char 0)";
    QTest::newRow("integer below signed 64 bits")
        << bytes("[1, -9223372036854775809]") << "Integer out of range: line 1 column 5 (char 4)";
    QTest::newRow("huge integer") << bytes("1234567890123456789012345678901234567890")
                                  << "Integer out of range: line 1 column 1 (char 0)";
    QTest::newRow("fraction beyond double")
        << bytes("1e400") << "Number out of range: line 1 column 1 (char 0)";
    QTest::newRow("negative fraction beyond double")
        << bytes("{\"a\": -1.5e99999999999999999999}")
        << "Number out of range: line 1 column 7 (char 6)";
    // The column is the char offset minus that of the last line feed. The 2 is char 18 and the
    // line feed before it char 11, which gives column 7.
    QTest::newRow("later lines") << bytes("{\n  \"a\": 1,\n  \"b\" 2\n}")
                                 << "Expecting ':' delimiter: line 3 column 7 (char 18)";
    QTest::newRow("CR LF counts two characters, LF starts the line")
        << bytes("{\r\n\"a\" 1}") << "Expecting ':' delimiter: line 2 column 5 (char 7)";
    QTest::newRow("CR alone starts no line")
        << bytes("[1,\r2 3]") << "Expecting ',' delimiter: line 1 column 7 (char 6)";
    // Each of the three characters in the text counts once, though they take 2, 3 and 4 bytes. The
    // x is therefore char 7, while its byte offset is 13. The last one also counts once and not as
    // two UTF-16 units.
    QTest::newRow("characters, not bytes") << bytes("[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\" x]")
                                           << "Expecting ',' delimiter: line 1 column 8 (char 7)";
    QTest::newRow("characters on an earlier line")
        << bytes("[\"\xC3\xA9\",\n\"\xE2\x82\xAC\" x]")
        << "Expecting ',' delimiter: line 2 column 5 (char 10)";
}

void TestJsonRead::syntaxErrors() {
    QFETCH(QByteArray, input);
    QFETCH(QString, description);
    try {
        jsonReader::read(input);
        // Reached when read() accepts the input, so a row cannot pass without an error being
        // thrown.
        QFAIL("no error");
    } catch (const JsonSyntaxError& error) {
        QCOMPARE(error.description(), description);
        QCOMPARE(error.report(), QStringLiteral("JsonSyntaxError: ") + description);
    }
}

void TestJsonRead::syntaxErrorParts() {
    try {
        jsonReader::read(bytes("[\n\n  1,\n  ]"));
        QFAIL("no error");
    } catch (const JsonSyntaxError& error) {
        QCOMPARE(error.phrase(), QStringLiteral("Expecting value"));
        QCOMPARE(error.line(), 4);
        QCOMPARE(error.column(), 3);
        QCOMPARE(error.charOffset(), 10);
    }
}

// These messages give the first byte of the faulty sequence and its byte offset from 0, unlike the
// syntax errors, which count characters.
void TestJsonRead::encodingErrors_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    QTest::newRow("invalid start byte")
        << bytes("\xFF") << "The JSON text is not valid UTF-8: byte 0xff at offset 0";
    // The byte 0xC3 announces one continuation byte, but the closing quote follows. The lead byte
    // is reported, not the quote.
    QTest::newRow("truncated sequence")
        << bytes("[\"\xC3\"]") << "The JSON text is not valid UTF-8: byte 0xc3 at offset 2";
    QTest::newRow("sequence cut by the end")
        << bytes("\"\xE2\x82") << "The JSON text is not valid UTF-8: byte 0xe2 at offset 1";
    // The bytes C0 80 would encode U+0000 in two bytes where one is enough. UTF-8 forbids such
    // longer forms; the next row does the same to a slash with three bytes.
    QTest::newRow("overlong NUL") << bytes("\"\xC0\x80\"")
                                  << "The JSON text is not valid UTF-8: byte 0xc0 at offset 1";
    QTest::newRow("overlong three bytes")
        << bytes("\"\xE0\x80\xAF\"") << "The JSON text is not valid UTF-8: byte 0xe0 at offset 1";
    // ED A0 80 would decode to U+D800, a surrogate, which UTF-8 may not contain. In the row after
    // it, F4 90 80 80 would decode to 0x110000, one past the last code point.
    QTest::newRow("encoded surrogate")
        << bytes("\"\xED\xA0\x80\"") << "The JSON text is not valid UTF-8: byte 0xed at offset 1";
    QTest::newRow("above U+10FFFF") << bytes("\"\xF4\x90\x80\x80\"")
                                    << "The JSON text is not valid UTF-8: byte 0xf4 at offset 1";
    QTest::newRow("Latin-1 text") << bytes("{\"name\": \"Caf\xE9\"}")
                                  << "The JSON text is not valid UTF-8: byte 0xe9 at offset 13";
    // The x is already a syntax error at offset 0, yet the bad byte after it must be the one
    // reported: encoding faults take precedence over syntax errors, even ones that stand earlier
    // in the text.
    QTest::newRow("before a syntax error")
        << bytes("x\x80") << "The JSON text is not valid UTF-8: byte 0x80 at offset 1";
}

void TestJsonRead::encodingErrors() {
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    try {
        jsonReader::read(input);
        QFAIL("no error");
    } catch (const JsonSyntaxError&) {
        QFAIL("a syntax error instead of an encoding error");
    } catch (const EncodingError& error) {
        QCOMPARE(error.message(), message);
        QCOMPARE(error.kind(), QStringLiteral("EncodingError"));
    }
}

// The limit is inclusive: exactly maxDepth lists inside each other still read, and one more is
// refused in deepNestingIsRefused().
void TestJsonRead::nestingAtTheLimitReads() {
    const RecordObject value = jsonReader::read(nested("[", "]", jsonLimits::maxDepth));
    QCOMPARE(depthOf(value), jsonLimits::maxDepth);
}

// The positions are written for a limit of 1000 and have to be adjusted if jsonLimits::maxDepth
// changes.
void TestJsonRead::deepNestingIsRefused_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("description");
    // The brackets at chars 0 to 999 use up the limit, so the 1001st, at char 1000, is the one
    // refused.
    QTest::newRow("one level too deep")
        << nested("[", "]", jsonLimits::maxDepth + 1)
        << "Maximum nesting depth exceeded: line 1 column 1001 (char 1000)";
    QTest::newRow("100,000 lists") << nested("[", "]", 100000)
                                   << "Maximum nesting depth exceeded: line 1 column 1001 (char "
                                      "1000)";
    // Each opening {"a": is five characters long, so the 1001st brace stands at char 5 * 1000 =
    // 5000. Objects count towards the limit just as lists do. The missing closing braces play no
    // part, because the error comes at the opening one.
    QTest::newRow("100,000 objects unclosed")
        << nested("{\"a\":", "", 100000)
        << "Maximum nesting depth exceeded: line 1 column 5001 (char 5000)";
    QTest::newRow("100,000 list openings only")
        << QByteArray(100000, '[')
        << "Maximum nesting depth exceeded: line 1 column 1001 (char "
           "1000)";
}

void TestJsonRead::deepNestingIsRefused() {
    QFETCH(QByteArray, input);
    QFETCH(QString, description);
    try {
        jsonReader::read(input);
        QFAIL("no error");
    } catch (const JsonSyntaxError& error) {
        QCOMPARE(error.description(), description);
    }
}

// Finding repeats by a linear search through the keys read so far would take about 2.5 billion
// comparisons for this text, so the lookup has to stay fast for wide objects.
void TestJsonRead::wideObjectWithRepeatsReads() {
    // 50,000 keys, then each key again in reverse: the values of the second
    // round land at the places of the first.
    const int count = 50000;
    QByteArray text = "{";
    for (int i = 0; i < count; ++i)
        text += "\"k" + QByteArray::number(i) + "\": " + QByteArray::number(i) + ", ";
    // The second round gives texts such as "v7" where the first gave the integer 7, so a value
    // left over from the first round would be noticed. It ends with k0, which closes the object
    // instead of adding a comma.
    for (int i = count - 1; i >= 0; --i) {
        text += "\"k" + QByteArray::number(i) + "\": \"v" + QByteArray::number(i) + "\"";
        text += i > 0 ? ", " : "}";
    }
    const RecordObject value = jsonReader::read(text);
    // The text has 100,000 entries, but a repeat must not add a member.
    QCOMPARE(value.size(), std::size_t(count));
    int i = 0;
    // The order must still be k0, k1, k2 and so on, although the second round ran from k49999 down
    // to k0.
    for (const auto& entry : value.items()) {
        QCOMPARE(QString::fromStdString(entry.key()), QStringLiteral("k") + QString::number(i));
        QCOMPARE(QString::fromStdString(entry.value().get<std::string>()),
                 QStringLiteral("v") + QString::number(i));
        ++i;
    }
}

// Creates a main() without a Qt application object, so tests here cannot rely on an event loop.
// The .moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_APPLESS_MAIN(TestJsonRead)
#include "tst_formatsJsonRead.moc"
