// The CSV cache: minimal quoting on writing, the line-break dialect on reading.
#include "formats/csvFormat.h"

#include <QtTest>

using Records = QList<QStringList>;
// Makes the alias known to Qt's meta-type system, so that test table columns can hold whole lists
// of records and QFETCH can take them out again.
Q_DECLARE_METATYPE(Records)

namespace {

// Copies the parser's std::vector into the QList type of the expected columns, so that QCOMPARE
// gets the same type on both sides. It goes through the QString overload of readCache; the byte
// overload is called directly in the readCache test.
Records read(const QString& content) {
    const std::vector<QStringList> records = csvFormat::readCache(content);
    return Records(records.begin(), records.end());
}

QStringList emptyFields(int count) {
    QStringList fields;
    for (int i = 0; i < count; ++i)
        fields.append(QString());
    return fields;
}

// Puts one value in front of twelve empty fields, so the written line is that value followed by
// twelve commas.
QStringList thirteen(const QString& first) {
    QStringList fields = emptyFields(13);
    fields[0] = first;
    return fields;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row.
class TestCsv : public QObject {
    Q_OBJECT

private slots:
    void quoteField_data();
    void quoteField();
    void formatRecord();
    void writeCache_data();
    void writeCache();
    void readCache_data();
    void readCache();
    void writtenRecordsReadBack();
};

// These rows fix which characters force quotes: comma, double quote, LF and CR. Anything else,
// including leading and trailing spaces, passes through unchanged.
void TestCsv::quoteField_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("plain") << "AK74"
                           << "AK74";
    QTest::newRow("spaces kept") << " 20 "
                                 << " 20 ";
    QTest::newRow("comma") << "A,B"
                           << "\"A,B\"";
    // Inner quotes are doubled first and then the whole is wrapped, so say "x" becomes "say
    // ""x""".
    QTest::newRow("double quote") << "say \"x\""
                                  << "\"say \"\"x\"\"\"";
    // The single quote mark is doubled to two and wrapped in two more, giving four.
    QTest::newRow("only a quote") << "\""
                                  << "\"\"\"\"";
    QTest::newRow("LF") << "a\nb"
                        << "\"a\nb\"";
    QTest::newRow("CR") << "a\rb"
                        << "\"a\rb\"";
    // Vertical tab, form feed and U+2028 end a line for the reader, but the writer does not quote
    // for them.
    QTest::newRow("other breaks unquoted")
        << QStringLiteral("a\vb\fc") + QChar(0x2028) << QStringLiteral("a\vb\fc") + QChar(0x2028);
    QTest::newRow("single quote unquoted") << "it's"
                                           << "it's";
}

void TestCsv::quoteField() {
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QCOMPARE(csvFormat::quoteField(field), expected);
}

void TestCsv::formatRecord() {
    QCOMPARE(csvFormat::formatRecord({QStringLiteral("a"), QStringLiteral(""),
                                      QStringLiteral("b,c"), QStringLiteral(" d ")}),
             QStringLiteral("a,,\"b,c\", d "));
    // Separators stand only between fields, so 13 empty fields give 12 commas. A record without
    // fields gives an empty string.
    QCOMPARE(csvFormat::formatRecord(emptyFields(13)), QString(12, QLatin1Char(',')));
    QCOMPARE(csvFormat::formatRecord({}), QString());
}

void TestCsv::writeCache_data() {
    QTest::addColumn<Records>("records");
    QTest::addColumn<QByteArray>("lineBreak");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("no records") << Records() << QByteArray("\n") << QByteArray();
    // Commas inside a value put that value in quotes, while the empty field stays bare between two
    // commas. The last record also gets its line break.
    QTest::newRow("one record, LF")
        << Records{{QStringLiteral("AK74"), QStringLiteral("10"), QStringLiteral("5"),
                    QStringLiteral("3600"), QStringLiteral("0"), QStringLiteral("weapons"),
                    QStringLiteral("Military,Police"), QStringLiteral(""), QStringLiteral("Tier1"),
                    QStringLiteral("1,1,1,1,1,0"), QStringLiteral("-1"), QStringLiteral("-1"),
                    QStringLiteral("100")}}
        << QByteArray("\n")
        << QByteArray("AK74,10,5,3600,0,weapons,\"Military,Police\",,Tier1,\"1,1,1,1,1,0\",-1,-1,"
                      "100\n");
    // Text is written as UTF-8: the accented letter comes out as the two bytes C3 A9.
    QTest::newRow("two records, CR LF")
        << Records{thirteen(QStringLiteral("A")), thirteen(QString::fromUtf8("Caf\xC3\xA9"))}
        << QByteArray("\r\n") << QByteArray("A,,,,,,,,,,,,\r\nCaf\xC3\xA9,,,,,,,,,,,,\r\n");
    QTest::newRow("all empty") << Records{emptyFields(13)} << QByteArray("\n")
                               << QByteArray(",,,,,,,,,,,,\n");
    // The break inside the value stays LF although records end in CR LF; the chosen line break
    // applies only between records.
    QTest::newRow("line break inside") << Records{{QStringLiteral("a\nb"), QStringLiteral("x")}}
                                       << QByteArray("\r\n") << QByteArray("\"a\nb\",x\r\n");
}

void TestCsv::writeCache() {
    QFETCH(Records, records);
    QFETCH(QByteArray, lineBreak);
    QFETCH(QByteArray, expected);
    const std::vector<QStringList> input(records.begin(), records.end());
    QCOMPARE(csvFormat::writeCache(input, lineBreak.constData()), expected);
}

void TestCsv::readCache_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<Records>("expected");
    // Empty content has no records at all, whereas a single break yields one record without
    // fields.
    QTest::newRow("empty") << "" << Records();
    QTest::newRow("one line") << QStringLiteral("a,b\n")
                              << Records{{QStringLiteral("a"), QStringLiteral("b")}};
    // A break ends a record rather than starting a new one, so the final one is optional and adds
    // no empty record.
    QTest::newRow("no final break")
        << QStringLiteral("a,b") << Records{{QStringLiteral("a"), QStringLiteral("b")}};
    // A blank line is kept as a record with zero fields, not as one with a single empty field.
    QTest::newRow("blank line") << QStringLiteral("a\n\nb\n")
                                << Records{{QStringLiteral("a")}, {}, {QStringLiteral("b")}};
    QTest::newRow("only a break") << "\n" << Records{{}};
    QTest::newRow("LF, CR, CR LF") << QStringLiteral("a\r\nb\rc\nd")
                                   << Records{{QStringLiteral("a")},
                                              {QStringLiteral("b")},
                                              {QStringLiteral("c")},
                                              {QStringLiteral("d")}};
    // Two breaks leave one blank line between a and b. Counting CR and LF separately would leave
    // three.
    QTest::newRow("CR LF is one break")
        << QStringLiteral("a\r\n\r\nb")
        << Records{{QStringLiteral("a")}, {}, {QStringLiteral("b")}};
    QTest::newRow("LF CR is two") << QStringLiteral("a\n\r") << Records{{QStringLiteral("a")}, {}};
    // The literals are split because a hex escape takes in every hex digit after it: \x1c followed
    // directly by d would be read as one longer escape.
    QTest::newRow("every other break")
        << QString(QStringLiteral("a\vb\fc\x1c"
                                  "d\x1d"
                                  "e\x1e"
                                  "f")) +
               QChar(0x85) + QStringLiteral("g") + QChar(0x2028) + QStringLiteral("h") +
               QChar(0x2029) + QStringLiteral("i") + QChar(0x2029)
        << Records{{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")},
                   {QStringLiteral("d")}, {QStringLiteral("e")}, {QStringLiteral("f")},
                   {QStringLiteral("g")}, {QStringLiteral("h")}, {QStringLiteral("i")}};
    QTest::newRow("unit separator is no break") << QStringLiteral("a\x1f"
                                                                  "b")
                                                << Records{{QStringLiteral("a\x1f"
                                                                           "b")}};
    QTest::newRow("quoted comma") << QStringLiteral("\"a,b\",c")
                                  << Records{{QStringLiteral("a,b"), QStringLiteral("c")}};
    QTest::newRow("doubled quotes")
        << QStringLiteral("\"say \"\"x\"\"\"") << Records{{QStringLiteral("say \"x\"")}};
    QTest::newRow("empty quoted") << QStringLiteral("\"\",x")
                                  << Records{{QStringLiteral(""), QStringLiteral("x")}};
    // Inside quotes a break does not end the record; it is dropped and the next line is joined on,
    // so a and b become ab.
    QTest::newRow("across lines") << QStringLiteral("\"a\nb\",c\nd\n")
                                  << Records{{QStringLiteral("ab"), QStringLiteral("c")},
                                             {QStringLiteral("d")}};
    QTest::newRow("across CR LF") << QStringLiteral("\"a\r\nb\"\r\n")
                                  << Records{{QStringLiteral("ab")}};
    QTest::newRow("blank line inside quotes")
        << QStringLiteral("\"a\n\nb\"") << Records{{QStringLiteral("ab")}};
    QTest::newRow("across U+2028") << QStringLiteral("\"a") + QChar(0x2028) + QStringLiteral("b\"")
                                   << Records{{QStringLiteral("ab")}};
    // After the closing quote, the text up to the next comma is appended to the field as it
    // stands.
    QTest::newRow("after the closing quote")
        << QStringLiteral("\"ab\"cd,e") << Records{{QStringLiteral("abcd"), QStringLiteral("e")}};
    // Once the quoted part has closed, a later quote is an ordinary character and does not reopen
    // quoting.
    QTest::newRow("quote after the closing quote")
        << QStringLiteral("\"a\"b\"c") << Records{{QStringLiteral("ab\"c")}};
    // A quote opens a quoted field only as its first character, so the comma here still separates.
    QTest::newRow("quote inside unquoted")
        << QStringLiteral("a\"b,c\"") << Records{{QStringLiteral("a\"b"), QStringLiteral("c\"")}};
    QTest::newRow("space before quote")
        << QStringLiteral(" \"a,b\"") << Records{{QStringLiteral(" \"a"), QStringLiteral("b\"")}};
    QTest::newRow("trailing comma")
        << QStringLiteral("a,") << Records{{QStringLiteral("a"), QStringLiteral("")}};
    QTest::newRow("only commas") << QStringLiteral(",,\n")
                                 << Records{{QStringLiteral(""), QStringLiteral(""),
                                             QStringLiteral("")}};
    // The end of the content closes an open quote, and the text gathered so far is kept.
    QTest::newRow("open quote at the end")
        << QStringLiteral("a,\"bc") << Records{{QStringLiteral("a"), QStringLiteral("bc")}};
    QTest::newRow("open quote, final break")
        << QStringLiteral("a,\"bc\n") << Records{{QStringLiteral("a"), QStringLiteral("bc")}};
    // An opened quote makes a field, so this is one record with one empty field, unlike a blank
    // line.
    QTest::newRow("lone quote") << QStringLiteral("\"") << Records{{QStringLiteral("")}};
    QTest::newRow("spaces kept") << QStringLiteral(" 20 , x ")
                                 << Records{{QStringLiteral(" 20 "), QStringLiteral(" x ")}};
    // Marks survive at the very start, inside quotes and alone in a field. A decoder that strips a
    // leading mark would fail this row in the byte overload.
    QTest::newRow("byte-order marks kept")
        << QString(QChar(0xFEFF)) + QChar(0xFEFF) + QStringLiteral("a,\"") + QChar(0xFEFF) +
               QStringLiteral("b\",") + QChar(0xFEFF)
        << Records{{QString(QChar(0xFEFF)) + QChar(0xFEFF) + QStringLiteral("a"),
                    QString(QChar(0xFEFF)) + QStringLiteral("b"), QString(QChar(0xFEFF))}};
    // The euro sign shares its lead byte E2 with U+2028 and U+2029, and the no-break space shares
    // C2 with U+0085, so breaks must be matched as whole characters, not by lead byte.
    QTest::newRow("non-ASCII around breaks")
        << QString::fromUtf8("\xC3\xA9,\"\xE2\x82\xAC\xE2\x80\xA8\xC2\x85x\"\xE2\x80\xA9\xC2\xA0")
        << Records{{QString::fromUtf8("\xC3\xA9"), QString::fromUtf8("\xE2\x82\xACx")},
                   {QString::fromUtf8("\xC2\xA0")}};
    QTest::newRow("NUL is ordinary")
        << QStringLiteral("a") + QChar(0) + QStringLiteral("b")
        << Records{{QStringLiteral("a") + QChar(0) + QStringLiteral("b")}};
}

void TestCsv::readCache() {
    QFETCH(QString, content);
    QFETCH(Records, expected);
    QCOMPARE(read(content), expected);
    // The same from the file's bytes.
    const std::vector<QStringList> fromBytes = csvFormat::readCache(content.toUtf8());
    // Holding both overloads to the same expected value means every row also covers decoding from
    // UTF-8.
    QCOMPARE(Records(fromBytes.begin(), fromBytes.end()), expected);
}

// Checks that writing and then reading gives back equal records with either line break. The null
// strings from emptyFields match the parsed empty ones, since QString's comparison treats null and
// empty as equal.
void TestCsv::writtenRecordsReadBack() {
    const Records records{{QStringLiteral("AK74"), QStringLiteral(" 20 "),
                           QStringLiteral("Military,Police"), QStringLiteral("say \"x\""),
                           QStringLiteral(""), QStringLiteral("it's")},
                          emptyFields(13),
                          {QString::fromUtf8("\xC3\xA9\xE2\x82\xAC")}};
    const std::vector<QStringList> input(records.begin(), records.end());
    for (const char* lineBreak : {"\n", "\r\n"}) {
        const QByteArray bytes = csvFormat::writeCache(input, lineBreak);
        QCOMPARE(read(QString::fromUtf8(bytes)), records);
    }
    // A line break inside a value is lost on reading.
    const QByteArray broken =
        csvFormat::writeCache({{QStringLiteral("a\r\nb"), QStringLiteral("c")}}, "\r\n");
    // The value is written in quotes with its CR LF intact; the reader then joins the two lines,
    // leaving ab.
    QCOMPARE(read(QString::fromUtf8(broken)),
             (Records{{QStringLiteral("ab"), QStringLiteral("c")}}));
}

// Runs the tests without creating an application object, so nothing here may depend on one. The
// moc include is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestCsv)
#include "tst_formatsCsv.moc"
