// The CSV cache: minimal quoting on writing, the line-break dialect on reading.
#include "csvFormat.h"

#include <QtTest>

using Records = QList<QStringList>;
Q_DECLARE_METATYPE(Records)

namespace {

Records read(const QString& content) {
    const std::vector<QStringList> records = csv::readCache(content);
    return Records(records.begin(), records.end());
}

QStringList emptyFields(int count) {
    QStringList fields;
    for (int i = 0; i < count; ++i)
        fields.append(QString());
    return fields;
}

QStringList thirteen(const QString& first) {
    QStringList fields = emptyFields(13);
    fields[0] = first;
    return fields;
}

} // namespace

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
    QTest::newRow("double quote") << "say \"x\""
                                  << "\"say \"\"x\"\"\"";
    QTest::newRow("only a quote") << "\""
                                  << "\"\"\"\"";
    QTest::newRow("LF") << "a\nb"
                        << "\"a\nb\"";
    QTest::newRow("CR") << "a\rb"
                        << "\"a\rb\"";
    QTest::newRow("other breaks unquoted")
        << QString("a\vb\fc") + QChar(0x2028) << QString("a\vb\fc") + QChar(0x2028);
    QTest::newRow("single quote unquoted") << "it's"
                                           << "it's";
}

void TestCsv::quoteField() {
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QCOMPARE(csv::quoteField(field), expected);
}

void TestCsv::formatRecord() {
    QCOMPARE(csv::formatRecord({"a", "", "b,c", " d "}), QString("a,,\"b,c\", d "));
    QCOMPARE(csv::formatRecord(emptyFields(13)), QString(12, ','));
    QCOMPARE(csv::formatRecord({}), QString());
}

void TestCsv::writeCache_data() {
    QTest::addColumn<Records>("records");
    QTest::addColumn<QByteArray>("lineBreak");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("no records") << Records() << QByteArray("\n") << QByteArray();
    QTest::newRow("one record, LF")
        << Records{{"AK74", "10", "5", "3600", "0", "weapons", "Military,Police", "", "Tier1",
                    "1,1,1,1,1,0", "-1", "-1", "100"}}
        << QByteArray("\n")
        << QByteArray("AK74,10,5,3600,0,weapons,\"Military,Police\",,Tier1,\"1,1,1,1,1,0\",-1,-1,"
                      "100\n");
    QTest::newRow("two records, CR LF")
        << Records{thirteen("A"), thirteen(QString::fromUtf8("Caf\xC3\xA9"))} << QByteArray("\r\n")
        << QByteArray("A,,,,,,,,,,,,\r\nCaf\xC3\xA9,,,,,,,,,,,,\r\n");
    QTest::newRow("all empty") << Records{emptyFields(13)} << QByteArray("\n")
                               << QByteArray(",,,,,,,,,,,,\n");
    QTest::newRow("line break inside")
        << Records{{"a\nb", "x"}} << QByteArray("\r\n") << QByteArray("\"a\nb\",x\r\n");
}

void TestCsv::writeCache() {
    QFETCH(Records, records);
    QFETCH(QByteArray, lineBreak);
    QFETCH(QByteArray, expected);
    const std::vector<QStringList> input(records.begin(), records.end());
    QCOMPARE(csv::writeCache(input, lineBreak.constData()), expected);
}

void TestCsv::readCache_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<Records>("expected");
    QTest::newRow("empty") << "" << Records();
    QTest::newRow("one line") << "a,b\n" << Records{{"a", "b"}};
    QTest::newRow("no final break") << "a,b" << Records{{"a", "b"}};
    QTest::newRow("blank line") << "a\n\nb\n" << Records{{"a"}, {}, {"b"}};
    QTest::newRow("only a break") << "\n" << Records{{}};
    QTest::newRow("LF, CR, CR LF") << "a\r\nb\rc\nd" << Records{{"a"}, {"b"}, {"c"}, {"d"}};
    QTest::newRow("CR LF is one break") << "a\r\n\r\nb" << Records{{"a"}, {}, {"b"}};
    QTest::newRow("LF CR is two") << "a\n\r" << Records{{"a"}, {}};
    QTest::newRow("every other break")
        << QString("a\vb\fc\x1c"
                   "d\x1d"
                   "e\x1e"
                   "f") +
               QChar(0x85) + "g" + QChar(0x2028) + "h" + QChar(0x2029) + "i" + QChar(0x2029)
        << Records{{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}, {"g"}, {"h"}, {"i"}};
    QTest::newRow("unit separator is no break") << "a\x1f"
                                                   "b"
                                                << Records{{"a\x1f"
                                                            "b"}};
    QTest::newRow("quoted comma") << "\"a,b\",c" << Records{{"a,b", "c"}};
    QTest::newRow("doubled quotes") << "\"say \"\"x\"\"\"" << Records{{"say \"x\""}};
    QTest::newRow("empty quoted") << "\"\",x" << Records{{"", "x"}};
    QTest::newRow("across lines") << "\"a\nb\",c\nd\n" << Records{{"ab", "c"}, {"d"}};
    QTest::newRow("across CR LF") << "\"a\r\nb\"\r\n" << Records{{"ab"}};
    QTest::newRow("blank line inside quotes") << "\"a\n\nb\"" << Records{{"ab"}};
    QTest::newRow("across U+2028") << QString("\"a") + QChar(0x2028) + "b\"" << Records{{"ab"}};
    QTest::newRow("after the closing quote") << "\"ab\"cd,e" << Records{{"abcd", "e"}};
    QTest::newRow("quote after the closing quote") << "\"a\"b\"c" << Records{{"ab\"c"}};
    QTest::newRow("quote inside unquoted") << "a\"b,c\"" << Records{{"a\"b", "c\""}};
    QTest::newRow("space before quote") << " \"a,b\"" << Records{{" \"a", "b\""}};
    QTest::newRow("trailing comma") << "a," << Records{{"a", ""}};
    QTest::newRow("only commas") << ",,\n" << Records{{"", "", ""}};
    QTest::newRow("open quote at the end") << "a,\"bc" << Records{{"a", "bc"}};
    QTest::newRow("open quote, final break") << "a,\"bc\n" << Records{{"a", "bc"}};
    QTest::newRow("lone quote") << "\"" << Records{{""}};
    QTest::newRow("spaces kept") << " 20 , x " << Records{{" 20 ", " x "}};
    QTest::newRow("byte-order marks kept")
        << QString(QChar(0xFEFF)) + QChar(0xFEFF) + "a,\"" + QChar(0xFEFF) + "b\"," + QChar(0xFEFF)
        << Records{{QString(QChar(0xFEFF)) + QChar(0xFEFF) + "a", QString(QChar(0xFEFF)) + "b",
                    QString(QChar(0xFEFF))}};
    QTest::newRow("non-ASCII around breaks")
        << QString::fromUtf8("\xC3\xA9,\"\xE2\x82\xAC\xE2\x80\xA8\xC2\x85x\"\xE2\x80\xA9\xC2\xA0")
        << Records{{QString::fromUtf8("\xC3\xA9"), QString::fromUtf8("\xE2\x82\xACx")},
                   {QString::fromUtf8("\xC2\xA0")}};
    QTest::newRow("NUL is ordinary")
        << QString("a") + QChar(0) + "b" << Records{{QString("a") + QChar(0) + "b"}};
}

void TestCsv::readCache() {
    QFETCH(QString, content);
    QFETCH(Records, expected);
    QCOMPARE(read(content), expected);
    // The same from the file's bytes.
    const std::vector<QStringList> fromBytes = csv::readCache(content.toUtf8());
    QCOMPARE(Records(fromBytes.begin(), fromBytes.end()), expected);
}

void TestCsv::writtenRecordsReadBack() {
    const Records records{{"AK74", " 20 ", "Military,Police", "say \"x\"", "", "it's"},
                          emptyFields(13),
                          {QString::fromUtf8("\xC3\xA9\xE2\x82\xAC")}};
    const std::vector<QStringList> input(records.begin(), records.end());
    for (const char* lineBreak : {"\n", "\r\n"}) {
        const QByteArray bytes = csv::writeCache(input, lineBreak);
        QCOMPARE(read(QString::fromUtf8(bytes)), records);
    }
    // A line break inside a value is lost on reading.
    const QByteArray broken = csv::writeCache({{"a\r\nb", "c"}}, "\r\n");
    QCOMPARE(read(QString::fromUtf8(broken)), (Records{{"ab", "c"}}));
}

QTEST_APPLESS_MAIN(TestCsv)
#include "tst_formatsCsv.moc"
