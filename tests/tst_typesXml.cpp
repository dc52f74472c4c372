/*
 * Checks how a types list in XML becomes records and cache text, and how a short look at a file's
 * head tells whether it is such a list. Conversion tests give bytes to parseTypes or typesToCsv
 * and compare records of 13 fields, the exact cache text or the error message; one table is also
 * read with expat to show that both readers agree. Look tests place markers, roots and children
 * just inside and just outside the limits and measure how much is read. Tests that might crash,
 * run on without end or exhaust a resource run in a child process. The helpers before the class
 * build the documents.
 */
#include "base/mossfenError.h"
#include "formats/csvFormat.h"
#include "formats/types/typesExpat.h"
#include "formats/types/typesPrefix.h"
#include "formats/types/typesRecords.h"
#include "formats/types/typesRoot.h"
#include "formats/types/typesXml.h"
#include "testSupport.h"
#include "typesFixture.h"

#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

using Records = QList<QStringList>;
// Test data columns hold these types; on Qt 5 addColumn and QFETCH need them declared to the
// meta-type system.
Q_DECLARE_METATYPE(Records)
Q_DECLARE_METATYPE(typesRoot::RootLook)
Q_DECLARE_METATYPE(typesPrefix::HeadKind)

namespace {

// A record of 13 fields: the given ones first, the rest empty.
QStringList record(QStringList fields) {
    // Rows name only the leading fields they care about. A null QString equals an empty one, so
    // the padding matches fields that were read as empty.
    while (fields.size() < typesXml::fieldCount)
        fields.append(QString());
    return fields;
}

// Copies the parser's vector into a QList, the type of the `expected` column, so that QCOMPARE can
// take both sides.
Records parsed(const QByteArray& bytes) {
    Records records;
    for (const QStringList& fields : typesXml::parseTypes(bytes, QStringLiteral("types.xml")))
        records.append(fields);
    return records;
}

QByteArray types(const QByteArray& body) {
    return "<types>" + body + "</types>";
}

// A document type declaration with `declarations`, then a root holding
// `count` times `element`.
QByteArray declared(const QByteArray& declarations, const QByteArray& element, int count) {
    // The declarations form the internal subset, so entities and attribute defaults apply to each
    // of the `count` elements. A short call can thus stand for a document that would expand to a
    // great size.
    return "<!DOCTYPE types [" + declarations + "]>" + types(element.repeated(count));
}

// A device that makes up a long text as it is read: `size` bytes of 'a'
// followed by `ending`. Records the largest read asked for and how much was
// handed out, so a test can see the reader never asks for all at once.
class GeneratedText : public QIODevice {
public:
    // Unbuffered: each read of the reader reaches readData() as it is asked.
    GeneratedText(qint64 size, QByteArray ending) : m_size(size), m_ending(std::move(ending)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Like a pipe, the device has no size to ask for and no way to seek: the reader must find the
    // end by reading.
    bool isSequential() const override { return true; }
    qint64 largestRequest = 0;
    qint64 delivered = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        largestRequest = std::max(largestRequest, maxSize);
        qint64 count = 0;
        // Stops at the request's size or at the end of the made-up text. At the end it returns 0.
        while (count < maxSize && delivered < m_size + m_ending.size()) {
            // Places below m_size give 'a', later ones index into the ending: with m_size 10, the
            // byte at place 10 is the ending's byte 0.
            data[count++] = delivered < m_size ? 'a' : m_ending.at(int(delivered - m_size));
            ++delivered;
        }
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 m_size;
    QByteArray m_ending;
};

// Unreadable stands for an EncodingError instead of an answer. As a plain enum it converts to the
// int of the test data columns.
enum LinesResult { NotFound, Found, Unreadable };

// A comment of `size` bytes in all.
QByteArray commentOf(int size) {
    // The opening takes 4 bytes and the closing 3, so commentOf(10) holds three letters. `size`
    // must be at least 7.
    return "<!--" + QByteArray(size - 7, 'c') + "-->";
}

// Five short lines, a comment up to a root `types` near the end of the
// first chunk that the first-lines test reads, and `gap` spaces before its
// first child `type`, past that chunk.
QByteArray rootAtChunkEnd(int gap) {
    const QByteArray fiveLines("<?xml version=\"1.0\"?>\n<!-- 2 -->\n<!-- 3 -->\n<!-- 4 -->\n"
                               "<!-- 5 -->\n");
    // The root starts 100 bytes before the chunk ends. Its tag takes 7 bytes, so a gap of 200 puts
    // the child 107 bytes past the chunk. The comment fills the space after the five lines
    // exactly.
    const int rootAt = int(typesPrefix::defaultChunkSize) - 100;
    return fiveLines + commentOf(rootAt - static_cast<int>(fiveLines.size())) + "<types>" +
           QByteArray(gap, ' ') + "<type name=\"a\"/></types>\n";
}

// Bytes this process has read from files so far (/proc/self/io), or -1.
qint64 bytesReadSoFar() {
#ifdef _WIN32
    // Under Wine, /proc tells what the Wine process read, not the program.
    return -1;
#else
    // A system without this file gives -1, which makes the caller skip its test instead of
    // failing.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        // rchar counts the bytes handed over by read calls, whether they came from the disk or
        // from memory. The label with its blank is 7 characters long, so mid(7) leaves the number.
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    }
    return -1;
#endif
}

} // namespace

// The class has no fields: each test builds its own documents and folders, so none depends on what
// an earlier one left behind.
class TypesXmlTest : public QObject {
    Q_OBJECT

private slots:
    void readsTypeFields_data();
    void readsTypeFields();
    void honoursDeclaredEncoding();
    void convertsHarmlessReferences_data();
    void convertsHarmlessReferences();
    void refusesBrokenDocuments_data();
    void refusesBrokenDocuments();
    void plainReaderAgreesWithExpat_data();
    void plainReaderAgreesWithExpat();
    void firstFiveLines_data();
    void firstFiveLines();
    void longLinesAreBounded_data();
    void longLinesAreBounded();
    void longLineFromFile();
    void endlessFilesEndTheLook_data();
    void endlessFilesEndTheLook();
    void opensOnlyRegularFiles_data();
    void opensOnlyRegularFiles();
    void neverOpensWhatIsNotAFile_data();
    void neverOpensWhatIsNotAFile();
    void lookAtRoot_data();
    void lookAtRoot();
    void lookAtRootNeedsMore_data();
    void lookAtRootNeedsMore();
    void examineHead_data();
    void examineHead();
    void examineHeadReadsABoundedHead();
    void fieldBeyondTwoGibibytes();
    void workGrowsWithTheFileOnly_data();
    void workGrowsWithTheFileOnly();
    void hugeMalformedFileNamesItsFault();
};

void TypesXmlTest::readsTypeFields_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<Records>("expected");

    // This row shows the order of the 13 fields: name, nominal, min, lifetime, restock, category,
    // usage, tag, value, flags, quantmin, quantmax, cost. The XML has lifetime before min, so
    // fields go by element name and not by position.
    QTest::newRow("all fields")
        << types(
               R"(<type name="AK74"><nominal>10</nominal><lifetime>3600</lifetime><restock>0</restock><min>5</min><quantmin>-1</quantmin><quantmax>-1</quantmax><cost>100</cost><flags count_in_cargo="0" count_in_hoarder="1" count_in_map="1"/><category name="weapons"/><usage name="Military"/><tag name="shelves"/><value name="Tier3"/></type>)")
        << Records{QStringList{QStringLiteral("AK74"), QStringLiteral("10"), QStringLiteral("5"),
                               QStringLiteral("3600"), QStringLiteral("0"),
                               QStringLiteral("weapons"), QStringLiteral("Military"),
                               QStringLiteral("shelves"), QStringLiteral("Tier3"),
                               QStringLiteral("0,1,1"), QStringLiteral("-1"), QStringLiteral("-1"),
                               QStringLiteral("100")}};
    // Children that may repeat are joined with commas in the order of the document.
    QTest::newRow("two usages joined")
        << types(R"(<type name="x"><usage name="A"/><usage name="B"/></type>)")
        << Records{record({QStringLiteral("x"), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral("A,B")})};
    // A child without a name attribute adds nothing, not even a comma: two tags, one without a
    // name, give just T.
    QTest::newRow("child without name skipped")
        << types(
               R"(<type name="x"><usage/><tag name="T"/><tag/><category name="C1"/><category name="C2"/><value/></type>)")
        << Records{record({QStringLiteral("x"), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral(""), QStringLiteral(""), QStringLiteral("C1,C2"),
                           QStringLiteral(""), QStringLiteral("T")})};
    // A name that is present but empty does count. The usages "" and B give ",B", and the flags 1,
    // "" and 0 give "1,,0".
    QTest::newRow("empty names give empty pieces")
        << types(
               R"(<type name=""><usage name=""/><usage name="B"/><flags a="1" b="" c="0"/></type>)")
        << Records{record({QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral(",B"), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral("1,,0")})};
    // The first flags element in document order counts, even two levels down. Its values stay in
    // the order written, so b="2" a="1" gives "2,1", and the later flags element is ignored.
    QTest::newRow("flags at any depth, first only")
        << types(
               R"(<type name="x"><extra><deeper><flags b="2" a="1"/></deeper></extra><flags c="3"/></type>)")
        << Records{record({QStringLiteral("x"), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral("2,1")})};
    // The first flags element settles the field even without attributes: the second one's value is
    // not taken instead.
    QTest::newRow("flags without attributes")
        << types(R"(<type name="x"><flags/><flags a="1"/></type>)")
        << Records{record({QStringLiteral("x")})};
    // Blanks, tabs and line breaks around a value are part of it and stay.
    QTest::newRow("text untrimmed")
        << types("<type name=\"x\"><nominal> 20 </nominal><cost>\t5\n</cost></type>")
        << Records{record({QStringLiteral("x"), QStringLiteral(" 20 "), QStringLiteral(""),
                           QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral("\t5\n")})};
    // U+FEFF is a byte-order mark only at the very start of the file; inside a value it is a
    // character and must be kept.
    QTest::newRow("byte-order mark inside a value kept")
        << types("<type name=\"\xEF\xBB\xBFx\"><lifetime>\xEF\xBB\xBF"
                 "3600</lifetime></type>")
        << Records{record({QString(QChar(0xFEFF)) + QStringLiteral("x"), QStringLiteral(""),
                           QStringLiteral(""), QString(QChar(0xFEFF)) + QStringLiteral("3600")})};
    // A type without a name still gives a record, with an empty first field.
    QTest::newRow("no name attribute")
        << types("<type><nominal>1</nominal></type>")
        << Records{record({QStringLiteral(""), QStringLiteral("1")})};
    // Nominal, Usage and FLAGS are not the known names, and the element Type does not start a
    // record.
    QTest::newRow("names are case-sensitive")
        << types(
               R"(<type name="x" Name="y"><Nominal>1</Nominal><Usage name="U"/><FLAGS a="1"/></type><Type name="z"/>)")
        << Records{record({QStringLiteral("x")})};
    // For fields with a single value the first child counts even when it is empty: min stays empty
    // although a later one holds 3.
    QTest::newRow("first single child counts")
        << types(
               "<type name=\"x\"><nominal>1</nominal><nominal>2</nominal><min/><min>3</min></type>")
        << Records{record({QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("")})};
    // A comment does not end the text, so a and b join to "ab". The first child element does: both
    // its own text and the text after it are left out.
    QTest::newRow("text before the first child only")
        << types("<type name=\"x\"><nominal>a<!--c-->b<sub>in</sub>after</nominal></type>")
        << Records{record({QStringLiteral("x"), QStringLiteral("ab")})};
    // Named, decimal and hexadecimal references and a CDATA section all join into one text: <, A,
    // B and then the literal <c>,". The comma and the quote also test the quoting of the cache
    // text.
    QTest::newRow("references and CDATA")
        << types(
               "<type name=\"a&amp;b\"><nominal>&lt;&#65;&#x42;<![CDATA[<c>,\"]]></nominal></type>")
        << Records{record({QStringLiteral("a&b"), QStringLiteral("<AB<c>,\"")})};
    // The entity has to be replaced both in an attribute and in element text.
    QTest::newRow("declared entity")
        << QByteArray("<!DOCTYPE types [<!ENTITY n \"42\">]>" +
                      types("<type name=\"&n;\"><min>&n;</min></type>"))
        << Records{record({QStringLiteral("42"), QStringLiteral(""), QStringLiteral("42")})};
    // A line break inside a field must survive in the cache text as well, where lines also
    // separate records.
    QTest::newRow("line break in a value")
        << types("<type name=\"x\"><nominal>1\n2</nominal></type>")
        << Records{record({QStringLiteral("x"), QStringLiteral("1\n2")})};
    QTest::newRow("no type children") << types("<other name=\"x\"/>") << Records{};
    QTest::newRow("empty root") << QByteArray("<types/>") << Records{};
    // Only type elements directly under the root make records, so the one in `group` is skipped.
    // The inner type makes none either, and its nominal is not taken for b, but its flags element
    // is, since flags are searched at any depth.
    QTest::newRow("root of any name, others ignored")
        << QByteArray(
               R"(<anything><type name="a"/><group><type name="deep"/></group><type name="b"><type name="inner"><nominal>9</nominal><flags z="1"/></type></type></anything>)")
        << Records{record({QStringLiteral("a")}),
                   record({QStringLiteral("b"), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral("1")})};
    // Names in a namespace do not match: p:nominal and p:name are passed over, and the second type
    // gives no record because its default namespace applies to the element itself.
    QTest::newRow("namespaced names are not plain")
        << types(
               R"(<type name="a" xmlns:p="urn:p"><p:nominal>1</p:nominal><nominal>2</nominal><usage p:name="U"/></type><type xmlns="urn:d" name="b"/>)")
        << Records{record({QStringLiteral("a"), QStringLiteral("2")})};
    QTest::newRow("declaration and byte-order mark")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
                      types("<type name=\"\xC3\xA9t\xC3\xA9\"/>"))
        << Records{record({QString::fromUtf8("\xC3\xA9t\xC3\xA9")})};
}

// Runs each document through both outputs: the list of records, and the cache text, which must
// equal what writeCache makes of the expected records.
void TypesXmlTest::readsTypeFields() {
    QFETCH(QByteArray, xml);
    QFETCH(Records, expected);
    QCOMPARE(parsed(xml), expected);
    // The cache content built straight from the parser is the records written.
    const std::vector<QStringList> records(expected.begin(), expected.end());
    QCOMPARE(typesXml::typesToCsv(xml, QStringLiteral("types.xml"), "\r\n"),
             csvFormat::writeCache(records, "\r\n"));
}

void TypesXmlTest::honoursDeclaredEncoding() {
    // The byte E9 is é in ISO-8859-1 but no complete character in UTF-8, so the name can be read
    // only if the declaration is obeyed.
    const QByteArray latin1("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><types><type "
                            "name=\"caf\xE9\"/></types>");
    QCOMPARE(parsed(latin1), Records{record({QString::fromUtf8("caf\xC3\xA9")})});

    // The declaration says UTF-16 without a byte order; the mark FF FE in front tells that the low
    // byte comes first.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><types><type "
                                        "name=\"\u00FCber\"><nominal>3</nominal></type></types>");
    // UTF-16LE with its byte-order mark, which is written here: the codec
    // writes one on Qt 5 but not on Qt 6 (Core5Compat).
    QTextCodec* utf16 = QTextCodec::codecForName("UTF-16LE");
    QTextCodec::ConverterState noMark(QTextCodec::IgnoreHeader);
    const QByteArray bytes =
        "\xFF\xFE" + utf16->fromUnicode(text.constData(), qtSize(text.size(), "The text"), &noMark);
    // The '<' directly after the mark shows that the codec added no second one.
    QVERIFY(bytes.startsWith("\xFF\xFE<\0"));
    QCOMPARE(parsed(bytes), Records{record({QStringLiteral("\u00FCber"), QStringLiteral("3")})});

    // Encodings the XML reader does not know itself are decoded by Qt's codecs.
    const QByteArray windows1252("<?xml version=\"1.0\" encoding=\"windows-1252\"?><types><type "
                                 "name=\"\x80\"><nominal>\xE9</nominal></type></types>");
    // In windows-1252 the byte 80 is the euro sign, while in ISO-8859-1 it is a control character,
    // so the row tells the two encodings apart.
    QCOMPARE(parsed(windows1252),
             Records{record({QString::fromUtf8("\xE2\x82\xAC"), QString::fromUtf8("\xC3\xA9")})});
    // One character here takes two bytes, and the second, 65, is the letter e in ASCII. A reader
    // that decoded byte by byte would give the wrong name.
    const QByteArray shiftJis("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<types><type "
                              "name=\"\x83\x65\"/></types>");
    QCOMPARE(parsed(shiftJis), Records{record({QString::fromUtf8("\xE3\x83\x86")})});
}

void TypesXmlTest::convertsHarmlessReferences_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("lastName");

    // A large entity used once and many small references or '&' bytes
    // elsewhere expand to little more than the file itself.
    const QByteArray big = "<!ENTITY big \"" + QByteArray(4000, 'x') + "\">";
    // replace() finds only the root's tag, as the document type has no '<' directly before
    // `types`. The extra first element brings the count from 2200 to 2201.
    QTest::newRow("large entity once, many &amp;")
        << declared(big, "<type name=\"a&amp;b\"/>", 2200)
               .replace("<types>", "<types><type name=\"first\"><nominal>&big;</nominal></type>")
        << 2201 << "a&b";
    // An '&' in a comment is no reference. An estimate that multiplied all '&' bytes by the
    // largest entity would wrongly refuse this file.
    QTest::newRow("large entity once, '&' in comments")
        << declared(big, "<type name=\"c\"><!-- & --></type>", 2200)
               .replace("<types>", "<types><type name=\"first\"><nominal>&big;</nominal></type>")
        << 2201 << "c";
    // The same default in every type, as long as the file allows.
    QTest::newRow("attribute default")
        << declared("<!ATTLIST type name CDATA \"" + QByteArray(1000, 'd') + "\">",
                    "<type><nominal>&#49;</nominal></type>", 1000)
        << 1000 << QString(1000, QLatin1Char('d'));
}

void TypesXmlTest::convertsHarmlessReferences() {
    QFETCH(QByteArray, xml);
    QFETCH(int, count);
    QFETCH(QString, lastName);
    const Records records = parsed(xml);
    QCOMPARE(records.size(), count);
    QCOMPARE(records.last().at(0), lastName);
    // The rows with the large entity are known by their first record, whose nominal is the 4000
    // characters of the entity. In the other row nominal is &#49;, the digit 1.
    if (records.first().at(0) == QLatin1String("first"))
        QCOMPARE(records.first().at(1), QString(4000, QLatin1Char('x')));
    else
        QCOMPARE(records.first().at(1), QStringLiteral("1"));
}

// `reason` is a part of the expected message, so the remaining wording may change without breaking
// a row.
void TypesXmlTest::refusesBrokenDocuments_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("reason");

    QTest::newRow("unclosed") << QByteArray("<types>\n<type name=\"x\">") << "line 2";
    QTest::newRow("empty") << QByteArray() << "line 1";
    QTest::newRow("extra content") << QByteArray("<types/><more/>") << "Extra content";
    QTest::newRow("undeclared entity") << types("<type name=\"&x;\"/>") << "not declared";
    // The document names an external DTD, which might declare the entity, so an XML reader may
    // pass over it without an error. Here it must be refused: the field would otherwise lose text
    // in silence.
    QTest::newRow("entity of an external DTD")
        << QByteArray("<!DOCTYPE types SYSTEM "
                      "\"types.dtd\"><types><type><nominal>&u;</nominal></type></types>")
        << "undefined entity &u;";
    // The byte FF does not occur in any valid UTF-8 text.
    QTest::newRow("invalid UTF-8")
        << QByteArray("<types><type name=\"\xFF\"/></types>") << "incorrectly encoded";
    QTest::newRow("unknown encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"no-such\"?><types/>") << "unsupported";

    // The document must be refused by the limit on expansion, not expanded until memory runs out.
    QTest::newRow("billion laughs") << typesFixture::billionLaughs() << "expansion limit";

    // Within the limit per reference, but 4000 characters for each of
    // 5000 references: 20 million characters from an input of 20 kB.
    QByteArray repeated =
        "<!DOCTYPE types [<!ENTITY big \"" + QByteArray(4000, 'x') + "\">]><types><type><nominal>";
    for (int i = 0; i < 5000; ++i)
        repeated += "&big;";
    repeated += "</nominal></type></types>";
    QTest::newRow("many large references") << repeated << "may expand to more than";

    // A declared attribute default is copied into every element: 100 kB
    // for each of 300 types is 30 million characters from 100 kB.
    QTest::newRow("large attribute default in every type")
        << declared("<!ATTLIST type name CDATA \"" + QByteArray(100000, 'n') + "\">", "<type/>",
                    300)
        << "may expand to more than";
    // The elements are written without attributes; the declared default alone gives each of the
    // 300 its 100,000 characters.
    QTest::newRow("large default in every flags")
        << declared("<!ATTLIST flags a CDATA \"" + QByteArray(100000, 'f') + "\">",
                    "<type><flags/></type>", 300)
        << "may expand to more than";
    // Thousands of declared attributes met by each of many elements: work
    // that grows with the product of two parts of the file.
    QByteArray attributes = "<!ATTLIST type";
    // The defaults are empty, so they add no text at all. 5000 attributes on each of 20,000
    // elements would still be 100 million attributes to handle, which a limit on text length alone
    // would not see.
    for (int i = 0; i < 5000; ++i)
        attributes += " a" + QByteArray::number(i) + " CDATA ''";
    QTest::newRow("many declared attributes on every type")
        << declared(attributes + ">", "<type/>", 20000) << "expansion limit";
}

void TypesXmlTest::refusesBrokenDocuments() {
    QFETCH(QByteArray, xml);
    QFETCH(QString, reason);
    try {
        typesXml::parseTypes(xml, QStringLiteral("/mission/db/types.xml"));
        QFAIL("no error");
    } catch (const XmlError& error) {
        // Each message starts with the path and a line number, even for an empty document, so a
        // user can find the place.
        QVERIFY2(error.message().startsWith(QStringLiteral("/mission/db/types.xml: line ")),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        // report() puts the kind of the error before its message.
        QVERIFY(error.report().startsWith(QStringLiteral("XmlError: ")));
    }
}

// `wellFormed` is the answer expected from both readers. Most rows come near a rule of XML, and
// many have a counterpart on the other side of it.
void TypesXmlTest::plainReaderAgreesWithExpat_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("wellFormed");

    const QByteArray type = "<type name=\"a\"><nominal>1</nominal></type>";
    const auto row = [](const char* name, const QByteArray& xml, bool wellFormed) {
        QTest::newRow(name) << xml << wellFormed;
    };
    row("plain", types(type), true);
    row("declaration, both quotes",
        "<?xml version='1.0' encoding=\"utf-8\" standalone='yes' ?>" + types(type), true);
    // An XML declaration must give the version, even when it names an encoding.
    row("declaration without version", "<?xml encoding=\"UTF-8\"?>" + types(type), false);
    // Even one blank before the declaration makes it an error, as it may stand only at the very
    // start.
    row("declaration not first", " <?xml version=\"1.0\"?>" + types(type), false);
    row("byte-order mark", "\xEF\xBB\xBF" + types(type), true);
    // XML turns CR LF and a lone CR into LF before the text is used, so both readers must give the
    // same text with LF.
    row("CR LF and lone CR in text", types("<type name=\"a\"><cost>1\r\n2\r3\r</cost></type>"),
        true);
    row("white space in an attribute", types("<type name=\"a\tb\r\nc\"/>"), true);
    // The shortest comment has nothing between its marks, and a single hyphen inside a comment is
    // allowed.
    row("comments everywhere", "<!--a-->" + types("<!---->" + type + "<!-- - -->") + "<!--b-->",
        true);
    row("double hyphen in a comment", types("<!-- a -- b -->" + type), false);
    // The first two of the three hyphens already form the pair that is forbidden inside a comment.
    row("comment ending in three hyphens", types("<!-- a --->" + type), false);
    row("unterminated comment", types(type) + "<!-- a", false);
    // The three characters ]]> may not stand in plain text, while the next row shows that ] and ]]
    // may.
    row("]]> in text", types("<type name=\"a\"><nominal>1]]>2</nominal></type>"), false);
    row("] and ]] in text", types("<type name=\"a\"><nominal>]1]]</nominal></type>"), true);
    row("references", types("<type name=\"a&amp;b\"><nominal>&#x31;&lt;</nominal></type>"), true);
    row("CDATA", types("<type name=\"a\"><nominal><![CDATA[<1>]]></nominal></type>"), true);
    row("processing instruction", types("<?pi x?>" + type), true);
    row("duplicate attribute", types("<type name=\"a\" name=\"b\"/>"), false);
    // Attributes must have white space between them, even where the closing quote would separate
    // them clearly.
    row("attributes without space", types("<type name=\"a\"min=\"b\"/>"), false);
    row("spaces around =", types("<type name = 'a' />"), true);
    // '<' is forbidden in an attribute value even inside quotes; '>' is allowed there and in text,
    // as the next row shows.
    row("'<' in an attribute", types("<type name=\"a<b\"/>"), false);
    row("'>' in an attribute and text", types("<type name=\"a>b\"><nominal>></nominal></type>"),
        true);
    row("mismatched end tag", "<types><type></typo></types>", false);
    row("end tag with space", "<types><type name=\"a\"></type ></types>", true);
    row("text before the root", "x" + types(type), false);
    row("text after the root", types(type) + "x", false);
    row("second root", types(type) + "<b/>", false);
    row("no root", "<!-- only -->", false);
    row("namespaced", "<t:types xmlns:t=\"urn:t\"><type name=\"a\"/></t:types>", true);
    // By the plain XML grammar this document is well-formed, but its prefix is not bound to a
    // namespace, so a reader that handles namespaces has to refuse it.
    row("unbound prefix", "<t:types><type name=\"a\"/></t:types>", false);
    row("default namespace", "<types xmlns=\"urn:d\"><type name=\"a\"/></types>", true);
    row("names with digits, dots, hyphens", types("<type name=\"a\"><x-1.y>2</x-1.y></type>"),
        true);
    row("name starting with a digit", types("<1type/>"), false);
    row("non-ASCII names", types("<type name=\"a\"><n\xC3\xA9>1</n\xC3\xA9></type>"), true);
    row("non-ASCII text", types("<type name=\"\xC3\xA9\"><nominal>\xE2\x82\xAC</nominal></type>"),
        true);
    // XML 1.0 allows no control characters below the blank except tab, LF and CR.
    row("control character", types("<type name=\"a\x01\"/>"), false);
    // U+FFFE is no XML character but U+FFFD is, and their UTF-8 forms differ only in the last
    // byte, BE and BD.
    row("U+FFFE", types("<type name=\"a\xEF\xBF\xBE\"/>"), false);
    row("U+FFFD", types("<type name=\"a\xEF\xBF\xBD\"/>"), true);
    // C3 starts a sequence of two bytes, and the quote that follows cannot be its second.
    row("invalid UTF-8", types("<type name=\"a\xC3\"/>"), false);
    row("truncated", QByteArray("<types><type name=\"a\"><nominal>1</nominal>"), false);
    row("empty", QByteArray(), false);
}

void TypesXmlTest::plainReaderAgreesWithExpat() {
    // The editor reads plain documents with its own reader and everything
    // else with expat: both give the same records and refuse the same
    // documents.
    QFETCH(QByteArray, xml);
    QFETCH(bool, wellFormed);
    typesRecords::ListSink expat;
    bool expatRead = true;
    try {
        typesExpat::readWithExpat(xml, QStringLiteral("types.xml"), expat);
    } catch (const XmlError&) {
        expatRead = false;
    }
    // Expat is checked against the table first, so a wrong entry in the table fails here and is
    // not taken for a fault of the other reader.
    QCOMPARE(expatRead, wellFormed);
    try {
        const std::vector<QStringList> records =
            typesXml::parseTypes(xml, QStringLiteral("types.xml"));
        // Reached only if parseTypes did not throw. A document that is not well-formed fails here,
        // so the records are compared only for good ones.
        QVERIFY(wellFormed);
        QCOMPARE(records, expat.records);
    } catch (const XmlError& error) {
        QVERIFY2(!wellFormed, qPrintable(error.message()));
    }
}

// `text` is the start of a file and `result` the answer when the marker is looked for in its first
// five lines. The lines are raw text here, not XML.
void TypesXmlTest::firstFiveLines_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");

    const QByteArray prefix("<types Prefix=\"types\">");
    QTest::newRow("first line") << prefix << int(Found);
    QTest::newRow("fifth line, LF") << QByteArray("1\n2\n3\n4\n" + prefix + "\n6") << int(Found);
    QTest::newRow("sixth line, LF") << QByteArray("1\n2\n3\n4\n5\n" + prefix) << int(NotFound);
    QTest::newRow("fifth line, CR LF") << QByteArray("1\r\n2\r\n3\r\n4\r\n" + prefix) << int(Found);
    QTest::newRow("sixth line, CR LF")
        << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n" + prefix) << int(NotFound);
    QTest::newRow("fifth line, lone CR") << QByteArray("1\r2\r3\r4\r" + prefix) << int(Found);
    QTest::newRow("sixth line, lone CR") << QByteArray("1\r2\r3\r4\r5\r" + prefix) << int(NotFound);
    QTest::newRow("CR CR LF is two breaks")
        << QByteArray("1\r\r\n3\r\n4\r\n5\r\n" + prefix) << int(NotFound);
    QTest::newRow("empty lines count") << QByteArray("\n\n\n\n\n" + prefix) << int(NotFound);
    // The marker counts wherever it stands in a line, even inside a comment.
    QTest::newRow("in a comment") << QByteArray("<!-- Prefix=\"types\" -->") << int(Found);
    QTest::newRow("case-sensitive") << QByteArray("<types prefix=\"types\">") << int(NotFound);
    QTest::newRow("not across lines") << QByteArray("Prefix=\"ty\npes\"") << int(NotFound);
    QTest::newRow("empty file") << QByteArray() << int(NotFound);
    QTest::newRow("byte-order mark is a character")
        << QByteArray("\xEF\xBB\xBF" + prefix) << int(Found);
    QTest::newRow("multi-byte characters")
        << QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" + prefix + "\xC3\xA9") << int(Found);
    QTest::newRow("invalid byte after the match")
        << QByteArray(prefix + "\n2\n\xFF\n") << int(Unreadable);
    QTest::newRow("invalid byte on the sixth line")
        << QByteArray(prefix + "\n2\n3\n4\n5\n\xFF") << int(Found);
    QTest::newRow("invalid byte after the fifth CR")
        << QByteArray("1\r2\r3\r4\r5\r\xFF") << int(NotFound);
    // C3 needs a second byte, and a line break cannot be it; the sequence does not carry on over
    // the break.
    QTest::newRow("sequence cut by a line break")
        << QByteArray("\xC3\n" + prefix) << int(Unreadable);
    // E2 starts a sequence of three bytes and the file ends after two, so the end of the input
    // must be checked as well.
    QTest::newRow("sequence cut by the end") << QByteArray(prefix + "\xE2\x82") << int(Unreadable);
    // C0 AF would be a two-byte form of the slash, which UTF-8 forbids because a one-byte form
    // exists.
    QTest::newRow("overlong form") << QByteArray("\xC0\xAF" + prefix) << int(Unreadable);
    // These bytes would encode U+D800, half of a UTF-16 pair, which is not allowed in UTF-8.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << int(Unreadable);
    // The length 6 is given because the text holds zero bytes; without it the array would end at
    // the first one.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE<\0t\0", 6) << int(Unreadable);
}

void TypesXmlTest::firstFiveLines() {
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    // Chunk sizes that cut lines, breaks, sequences and the text apart.
    for (qint64 chunkSize :
         {qint64(1), qint64(2), qint64(3), qint64(5), qint64(7), typesPrefix::defaultChunkSize}) {
        // A new buffer for each chunk size makes every look start at the first byte.
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        try {
            const bool found = typesPrefix::firstLinesContain(buffer, "Prefix=\"types\"", 5,
                                                              QStringLiteral("x.xml"), chunkSize);
            // Reached only without an exception, so a row that expects Unreadable fails here and
            // the message tells the chunk size.
            QVERIFY2(result != Unreadable, qPrintable(QString::number(chunkSize)));
            QCOMPARE(found, result == Found);
        } catch (const EncodingError& error) {
            QVERIFY2(result == Unreadable, qPrintable(error.message()));
            QVERIFY(error.message().startsWith(QStringLiteral("x.xml is not valid UTF-8")));
        }
    }
}

void TypesXmlTest::longLinesAreBounded_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<int>("result");
    const qint64 bound = typesPrefix::firstLinesLookBytes;
    const QByteArray marker = "Prefix=\"types\"";
    // The a's and the marker together are exactly as long as the bound, so the marker's last byte
    // is the last one allowed and the text ends there.
    QTest::newRow("marker ends a line at the bound")
        << bound - marker.size() << marker << int(Found);
    QTest::newRow("marker on a line after a long one") << bound / 2 << "\n" + marker << int(Found);
    // The marker has 14 characters; starting 7 before the bound, only its first half lies within.
    QTest::newRow("marker cut by the bound") << bound - 7 << marker << int(NotFound);
    QTest::newRow("marker past the bound") << 4 * bound << marker << int(NotFound);
    // The marker itself is well within the bound, at byte 10, but its line goes on past it, and
    // such a line does not count.
    QTest::newRow("marker on a line that ends past the bound")
        << qint64(10) << marker + QByteArray(bound, 'b') << int(NotFound);
    // The bad byte is the last one within the bound and must still be noticed. In the next row it
    // lies far beyond and must go unseen.
    QTest::newRow("invalid byte within the bound")
        << bound - 1 << QByteArray("\xFF") << int(Unreadable);
    QTest::newRow("invalid byte past the bound")
        << 4 * bound << QByteArray("\xFF") << int(NotFound);
}

void TypesXmlTest::longLinesAreBounded() {
    // A line is read in chunks from a device that never holds it whole, and
    // no further than the bound: a line that goes on past it is not a
    // marked line.
    QFETCH(qint64, size);
    QFETCH(QByteArray, ending);
    QFETCH(int, result);
    GeneratedText device(size, ending);
    try {
        const bool found =
            typesPrefix::firstLinesContain(device, "Prefix=\"types\"", 5, QStringLiteral("long"));
        QVERIFY(result != Unreadable);
        QCOMPARE(found, result == Found);
    } catch (const EncodingError& error) {
        QVERIFY2(result == Unreadable, qPrintable(error.message()));
    }
    // One byte more than the bound is allowed, as much as it takes to see whether the text ends
    // there or goes on.
    QVERIFY2(device.delivered <= typesPrefix::firstLinesLookBytes + 1,
             qPrintable(QString::number(device.delivered)));
    // No single read may ask for more than a chunk, so a long line is not requested in one piece.
    QVERIFY(device.largestRequest <= typesPrefix::defaultChunkSize);
}

void TypesXmlTest::longLineFromFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray marked = "<types Prefix=\"types\"/>";
    // The filling is shorter by the length of the marked tag, so the file is as long as the bound
    // and its only line ends exactly there. This tests the limit on a real file through
    // hasTypesPrefix.
    file.write(QByteArray(int(typesPrefix::firstLinesLookBytes) - marked.size(), 'x'));
    file.write(marked);
    file.close();
    QVERIFY(typesPrefix::hasTypesPrefix(path));
}

void TypesXmlTest::endlessFilesEndTheLook_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("sparse file of 8 GiB without line breaks") << "sparse";
    QTest::newRow("link to an endless file") << "endless";
}

void TypesXmlTest::endlessFilesEndTheLook() {
    // The scan looks at each file before any conversion: a file it would
    // read to its end (or forever) would hold up the load. In a child
    // process, so that a look that does not end fails this test only.
    QFETCH(QString, kind);
    if (kind != QLatin1String("sparse"))
        MOSSFEN_SKIP_ON_WINDOWS("symbolic links need a privilege on Windows");
    // The parent run starts this same row again in a child process and takes over its result.
    // Everything below the return runs in the child only.
    if (!isChildRun()) {
        QByteArray log;
        QVERIFY2(passesInChild(log, 60), log.constData());
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.xml"));
    if (kind == QLatin1String("sparse")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file gets its size without any data being written and reads as zero bytes. The cast
        // matters: 8 << 30 does not fit an int.
        QVERIFY(file.resize(qint64(8) << 30));
    } else {
        // Where the system has no such file, the row is skipped, as it would test nothing.
        if (!QFileInfo::exists(QStringLiteral("/proc/self/pagemap")))
            QSKIP("this system has no endless file to link to");
        QVERIFY(QFile::link(QStringLiteral("/proc/self/pagemap"), path));
    }
    try {
        // The answer itself matters less than that it comes. Both files hold no line break to stop
        // at, or none that can be relied on, so the look must end at its own bound.
        QCOMPARE(typesPrefix::examineHead(path), typesPrefix::HeadKind::Other);
    } catch (const MossfenError& error) {
        // Binary content may also be refused as text; either ends the look.
        QVERIFY2(error.message().contains(shownPath(path)), qPrintable(error.message()));
    }
}

void TypesXmlTest::opensOnlyRegularFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "fifo"
                          << "Not a regular file";
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
    QTest::newRow("missing") << "missing" << missingFileReason();
    QTest::newRow("device") << "device"
                            << "Not a regular file";
}

void TypesXmlTest::opensOnlyRegularFiles() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("x.xml"));
    // Some systems cannot make each kind; the row is then skipped with the reason given.
    if (const char* unavailable = nonFileUnavailable(kind))
        QSKIP(unavailable);
    if (kind == QLatin1String("device")) {
        MOSSFEN_SKIP_ON_WINDOWS("no /dev/zero on Windows");
        // The device exists already and is used in its place, so nothing is made in the folder for
        // it.
        path = QStringLiteral("/dev/zero");
    } else {
        QVERIFY(makeNonFile(path, kind));
    }
    try {
        // The call must throw; its return value is of no interest.
        typesPrefix::hasTypesPrefix(path);
        QFAIL("no error");
    } catch (const FileError& error) {
        // The message has to name both the path and the reason, so that the user can tell which
        // entry of a folder was refused.
        QVERIFY2(error.message().contains(shownPath(path)), qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
    }
}

void TypesXmlTest::neverOpensWhatIsNotAFile_data() {
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("FIFO") << false;
    QTest::newRow("link to a FIFO") << true;
}

void TypesXmlTest::neverOpensWhatIsNotAFile() {
    // Opening a FIFO for reading releases a writer that waits on it (and
    // opening a device can have effects): the look refuses it unopened.
    MOSSFEN_SKIP_ON_WINDOWS("no FIFOs on Windows");
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    QVERIFY(makeNonFile(fifo, QStringLiteral("fifo")));
    QString path = fifo;
    // The link has an ordinary name, so a check of the link alone would miss the FIFO: what it
    // points to must be looked at.
    if (throughLink) {
        path = dir.filePath(QStringLiteral("x.xml"));
        QVERIFY(QFile::link(fifo, path));
    }
    // Makes sure that an opening of the FIFO can be noticed here at all; otherwise "not opened"
    // below would prove nothing.
    QVERIFY(watchable(fifo));
    // The look runs while the FIFO is watched, so an opening is noticed even though the look ends
    // with an error.
    const bool opened = openedWhile(
        fifo, [&] { QVERIFY_EXCEPTION_THROWN(typesPrefix::examineHead(path), FileError); });
    QVERIFY(!opened);
}

// `look` is the answer for the whole head. The heads are not complete documents: the answer
// depends on the root's name and its first child element, and what follows need not be there.
void TypesXmlTest::lookAtRoot_data() {
    using typesRoot::RootLook;
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<RootLook>("look");
    const int prolog = typesRoot::prologLookLimit;
    const int child = typesRoot::childLookLimit;
    QTest::newRow("plain") << QByteArray("<types><type name=\"a\"/></types>")
                           << RootLook::TypesList;
    // The head breaks off inside the child's content. That is enough, as the child's name is
    // already complete.
    QTest::newRow("declaration, then cut off")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                      "<types>\n    <type name=\"Hatchback_Red\">\n        <nomi")
        << RootLook::TypesList;
    // A line break after the name ends it just as a blank or '>' would.
    QTest::newRow("CR LF and tabs")
        << QByteArray("<?xml version=\"1.0\"?>\r\n<types\r\n\tversion=\"2\">\r\n\t<type\r\n")
        << RootLook::TypesList;
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF<types><type/></types>") << RootLook::TypesList;
    // The '>' inside the first comment must not end it, and the element inside the third must not
    // be taken for the root's first child.
    QTest::newRow("comments around the root")
        << QByteArray("<!-- a > b --><!----><types><!-- <other/> --><type/>")
        << RootLook::TypesList;
    // An instruction ends at ?> and not at its first '>'. Text, references and character data may
    // stand before the child without being taken for it.
    QTest::newRow("instruction, text and character data before the child")
        << QByteArray("<?tool x > y?><types><?pi a?>text &amp; <![CDATA[<other/>]]><type>")
        << RootLook::TypesList;
    // Quoted values, comments and instructions inside the subset hold ] and > that do not end it,
    // and the comment holds a quote mark that opens no value.
    QTest::newRow("document type with an internal subset")
        << QByteArray("<!DOCTYPE types [\n <!ENTITY e \"a>]b\">\n <!-- ] > ' -->\n <?pi ]>?>\n]>\n"
                      "<types><type/>")
        << RootLook::TypesList;
    // The '>' inside the quoted file name must not end the document type.
    QTest::newRow("document type with a system identifier")
        << QByteArray("<!DOCTYPE types SYSTEM 'x>y.dtd'><types><type/>") << RootLook::TypesList;
    // The markup in the attribute values belongs to the root's tag: it neither ends the tag nor
    // counts as a child.
    QTest::newRow("attribute values holding markup")
        << QByteArray("<types note=\"a>b\" other='<type/>'><type/>") << RootLook::TypesList;
    // The comment takes prolog - 1 bytes, so the root's '<' is the last byte within the bound. One
    // byte more, as in the next row, and the answer is Other.
    QTest::newRow("root just within the bound")
        << commentOf(prolog - 1) + "<types><type/>" << RootLook::TypesList;
    QTest::newRow("root past the bound") << commentOf(prolog) + "<types><type/>" << RootLook::Other;
    // The root's tag takes 7 bytes and the blanks child - 8, so the child's '<' is at offset child
    // - 1, the last one allowed. The next row moves it to offset child.
    QTest::newRow("child just within the bound")
        << "<types>" + QByteArray(child - 8, ' ') + "<type/>" << RootLook::TypesList;
    QTest::newRow("child past the bound")
        << "<types>" + QByteArray(child - 7, ' ') + "<type/>" << RootLook::Other;
    QTest::newRow("other root") << QByteArray("<events><type/>") << RootLook::Other;
    // The name must be compared up to its end, or `typesx` would pass for `types`.
    QTest::newRow("longer root name") << QByteArray("<typesx><type/>") << RootLook::Other;
    QTest::newRow("upper-case root") << QByteArray("<Types><type/>") << RootLook::Other;
    QTest::newRow("prefixed root")
        << QByteArray("<a:types xmlns:a=\"u\"><type/>") << RootLook::Other;
    QTest::newRow("empty root") << QByteArray("<types />") << RootLook::Other;
    QTest::newRow("root without children") << QByteArray("<types>\n</types>") << RootLook::Other;
    // Only the first child decides; a type element deeper down does not make this a types list.
    QTest::newRow("another first child")
        << QByteArray("<types><group><type/></group>") << RootLook::Other;
    QTest::newRow("longer child name") << QByteArray("<types><typeX/>") << RootLook::Other;
    QTest::newRow("text before the root") << QByteArray("x<types><type/>") << RootLook::Other;
    QTest::newRow("unknown declaration")
        << QByteArray("<!ELEMENT x><types><type/>") << RootLook::Other;
    // The root and the child stand inside a comment that does not end, so they do not count.
    QTest::newRow("comment never closed") << QByteArray("<!-- <types><type/>") << RootLook::Other;
    QTest::newRow("nothing") << QByteArray() << RootLook::Other;
}

void TypesXmlTest::lookAtRoot() {
    using typesRoot::RootLook;
    QFETCH(QByteArray, head);
    QFETCH(RootLook, look);
    // The second argument says that no more bytes will follow, so the look has to decide on what
    // it has.
    QCOMPARE(typesRoot::lookAtRoot(head, true), look);
    // Read piece by piece, a look answers as soon as it can and never
    // answers otherwise; the long heads are cut at a few places only.
    const auto headSize = static_cast<int>(head.size());
    QList<int> cuts;
    // Heads of up to 512 bytes are cut at each length. Longer ones are cut every 4093 bytes, which
    // keeps the test short.
    for (int size = 0; size <= headSize; size += headSize > 512 ? 4093 : 1)
        cuts << size;
    // The cuts just before the end and at the end are added for all heads. For an empty head the
    // first is -1, which the loop below skips.
    cuts << headSize - 1 << headSize;
    for (const int size : cuts) {
        if (size < 0)
            continue;
        const RootLook part = typesRoot::lookAtRoot(head.left(size), false);
        // With part of the head the look may ask for more, but an answer it does give must be the
        // final one. A wrong early answer would decide on a file before it was read far enough.
        QVERIFY2(part == RootLook::NeedMore || part == look, qPrintable(QString::number(size)));
    }
}

void TypesXmlTest::lookAtRootNeedsMore_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("nothing yet") << QByteArray();
    // Two of the mark's three bytes do not yet tell whether it is one.
    QTest::newRow("part of a byte-order mark") << QByteArray("\xEF\xBB");
    QTest::newRow("declaration") << QByteArray("<?xml version=\"1.0\"");
    QTest::newRow("space") << QByteArray("<?xml version=\"1.0\"?>\n  ");
    QTest::newRow("comment opening") << QByteArray("<!-");
    QTest::newRow("document type keyword") << QByteArray("<!DOCTY");
    QTest::newRow("internal subset") << QByteArray("<!DOCTYPE types [ <!ENTITY e \"x\">");
    // The name might go on, as in `typesx`, so it cannot be judged before the byte that follows
    // it.
    QTest::newRow("root name") << QByteArray("<types");
    QTest::newRow("root attribute") << QByteArray("<types note=\"a>");
    QTest::newRow("root content") << QByteArray("<types>\n  <!-- a -->\n ");
    // Here too the name might go on, as in `typeX`.
    QTest::newRow("child name") << QByteArray("<types><type");
    // The section has not ended: ]] may still be followed by > or by more text.
    QTest::newRow("character data") << QByteArray("<types><![CDATA[ <type/> ]]");
    // The child's '<' is the last byte within the bound; its name follows.
    QTest::newRow("child opening at the bound")
        << "<types>" + QByteArray(typesRoot::childLookLimit - 8, ' ') + "<";
}

void TypesXmlTest::lookAtRootNeedsMore() {
    using typesRoot::RootLook;
    QFETCH(QByteArray, head);
    // Each head is looked at twice. While more bytes may come the look must ask for them; once the
    // file has ended there, the same bytes are no types list.
    QCOMPARE(typesRoot::lookAtRoot(head, false), RootLook::NeedMore);
    QCOMPARE(typesRoot::lookAtRoot(head, true), RootLook::Other);
}

void TypesXmlTest::examineHead_data() {
    using typesPrefix::HeadKind;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<HeadKind>("kind");
    const QByteArray declaration("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    const QByteArray list(
        "<types>\n    <type name=\"Hatchback_Red\"><nominal>4</nominal></type>\n</types>\n");
    QTest::newRow("marked") << declaration + "<!-- Prefix=\"types\" -->\n" + list
                            << HeadKind::TypesFile;
    QTest::newRow("unmarked list") << declaration + list << HeadKind::UnmarkedTypesList;
    QTest::newRow("other root") << declaration + "<events>\n    <event name=\"x\"/>\n</events>\n"
                                << HeadKind::Other;
    QTest::newRow("invalid byte after the fifth line")
        << declaration + "<types>\n<type name=\"a\"/>\n<!-- 4 -->\n<!-- 5 -->\n<!-- \xC0 -->\n"
        << HeadKind::UnmarkedTypesList;
    // The root is in the first chunk and its child 107 bytes past it, so the look has to read on
    // before it can answer.
    QTest::newRow("child past the first chunk")
        << rootAtChunkEnd(200) << HeadKind::UnmarkedTypesList;
    QTest::newRow("child past the bound")
        << rootAtChunkEnd(typesRoot::childLookLimit) << HeadKind::Other;
}

void TypesXmlTest::examineHead() {
    using typesPrefix::HeadKind;
    QFETCH(QByteArray, bytes);
    QFETCH(HeadKind, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.xml"));
    writeFixture(path, bytes);
    QCOMPARE(typesPrefix::examineHead(path), kind);
    // hasTypesPrefix accepts marked files only; a list without the marker is told by examineHead
    // alone.
    QCOMPARE(typesPrefix::hasTypesPrefix(path), kind == HeadKind::TypesFile);
}

void TypesXmlTest::examineHeadReadsABoundedHead() {
    // 16 MiB, its first child past the first chunk: the look reads on only
    // as far as its bound.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xml"));
    QByteArray bytes = rootAtChunkEnd(200);
    // Blanks after the document bring the file to 16 MiB without changing what the look should
    // find.
    bytes += QByteArray(16 * 1024 * 1024 - bytes.size(), ' ');
    writeFixture(path, bytes);
    // Taken directly before the look, so that the making of the file does not count.
    const qint64 before = bytesReadSoFar();
    if (before < 0)
        QSKIP("this system does not tell the bytes a process read");
    QCOMPARE(typesPrefix::examineHead(path), typesPrefix::HeadKind::UnmarkedTypesList);
    const qint64 read = bytesReadSoFar() - before;
    // The 4096 bytes on top leave room for the measuring, since reading /proc/self/io adds to the
    // same counter.
    QVERIFY2(read <= typesRoot::rootLookBytes + 4096, qPrintable(QString::number(read)));
    // The lower limit shows that the look did go past the first chunk; otherwise the upper one
    // would prove little.
    QVERIFY2(read > typesPrefix::defaultChunkSize, qPrintable(QString::number(read)));
}

void TypesXmlTest::fieldBeyondTwoGibibytes() {
    MOSSFEN_RUN_IN_CHILD(); // a crash ends the child run, not the suite
    // A file of 160 MB whose one field expands through an entity of 1 MiB
    // to 2.2 GB: within the expansion limit of the file's size, beyond what
    // one piece of text (and so one cache file) can hold.
    QByteArray xml;
    // Reserves room for the whole text at once, so that appending does not copy 160 MB to a larger
    // block.
    xml.reserve(170 * 1024 * 1024);
    xml += "<!--";
    xml += QByteArray(160 * 1000 * 1000, ' ');
    // 2100 references to 1,048,576 characters make 2,202,009,600, more than the 2,147,483,647 that
    // an int can count.
    xml += "-->\n<!DOCTYPE types [<!ENTITY big \"" + QByteArray(1024 * 1024, 'x') +
           "\">]>\n<types><type name=\"huge\"><nominal>" + QByteArray("&big;").repeated(2100) +
           "</nominal></type></types>\n";
    // The long comment is there to raise the limit, which grows with the file. This check makes
    // sure that the expansion limit is not what refuses the file below.
    QVERIFY(qint64(2100) * 1024 * 1024 < typesXml::expansionLimit(xml.size()));
    try {
        typesXml::typesToCsv(xml, QStringLiteral("/mission/types.xml"), "\n");
        QFAIL("no error");
    } catch (const XmlError& error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("/mission/types.xml: line 3, column ")),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("more text than")),
                 qPrintable(error.message()));
    }
}

void TypesXmlTest::workGrowsWithTheFileOnly_data() {
    // Each file: `head`, then `count` times `unit` ('#' in it stands for the
    // unit's number), then `tail`, all under the root.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("field");
    QTest::addColumn<qint64>("fieldSize");
    QTest::addColumn<QString>("fault");

    // With the '#' replaced, the units read a0="1", a1="1" and so on, which gives each attribute a
    // name of its own.
    const QByteArray attribute = " a#=\"1\"";
    const int many = 300000;
    const int deep = 1000000;
    // Field 1 is nominal, a single digit here. The attributes are not used for the record, but
    // each name still has to be checked against the others.
    QTest::newRow("300,000 attributes")
        << QByteArray("<type name=\"a\"") << attribute << many
        << QByteArray("><nominal>2</nominal></type>") << 1 << 1 << qint64(1) << QString();
    // The repeated name is the very first one, met again after 300,000 others. It must be found
    // without comparing each name with all before it.
    QTest::newRow("300,000 attributes, the last repeated")
        << QByteArray("<type name=\"a\"") << attribute << many << QByteArray(" a0=\"2\"/>") << 0
        << 0 << qint64(0) << "duplicate attribute";
    // Field 9 is flags: 300,000 values of one digit and 299,999 commas make 599,999 characters.
    QTest::newRow("300,000 attributes of flags")
        << QByteArray("<type name=\"a\"><flags") << attribute << many << QByteArray("/></type>")
        << 1 << 9 << qint64(2 * many - 1) /* "1,1,...,1" */ << QString();
    QTest::newRow("1,000,000 elements") << QByteArray() << QByteArray("<type name=\"a\"/>") << deep
                                        << QByteArray() << deep << 0 << qint64(1) << QString();
    // The nominal stands before the nesting and must survive it. A reader that called itself for
    // each level would need a million calls on the stack.
    QTest::newRow("nested 1,000,000 deep")
        << QByteArray("<type name=\"a\"><nominal>3</nominal>") << QByteArray("<x>") << deep
        << QByteArray("</x>").repeated(deep) + "</type>" << 1 << 1 << qint64(1) << QString();
    QTest::newRow("nested 1,000,000 deep, unclosed")
        << QByteArray("<type name=\"a\">") << QByteArray("<x>") << deep << QByteArray("</type>")
        << 0 << 0 << qint64(0) << "line 1";
    // Field 12 is cost. The unit has no '#', so it is simply repeated, and the field has 20
    // million characters.
    QTest::newRow("a field of 20 MB")
        << QByteArray("<type name=\"a\"><cost>") << QByteArray("c") << 20 * 1000 * 1000
        << QByteArray("</cost></type>") << 1 << 12 << qint64(20 * 1000 * 1000) << QString();
}

void TypesXmlTest::workGrowsWithTheFileOnly() {
    // Each file converts in work proportional to its size, so well within
    // a limit of processor time that work growing with the square of a
    // count would pass by far; the limit ends the child run, not the suite.
#ifdef _WIN32
    QSKIP("no processor time limit on Windows");
#else
    MOSSFEN_RUN_IN_CHILD();
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, unit);
    QFETCH(int, count);
    QFETCH(QByteArray, tail);
    QFETCH(int, records);
    QFETCH(int, field);
    QFETCH(qint64, fieldSize);
    QFETCH(QString, fault);
    QByteArray body = head;
    const auto number = static_cast<int>(unit.indexOf('#'));
    // Without a '#' the units are all alike and are copied in one step; otherwise each gets its
    // own number.
    if (number < 0) {
        body += unit.repeated(count);
    } else {
        for (int i = 0; i < count; ++i)
            body += unit.left(number) + QByteArray::number(i) + unit.mid(number + 1);
    }
    body += tail;
    const QByteArray xml = types(body);

    // The limit is in seconds of processor time for the whole child, so the time spent on building
    // the document counts as well.
    const ResourceLimit processorTime(RLIMIT_CPU, 60);
    QVERIFY(processorTime.isSet());
    try {
        const QByteArray csv = typesXml::typesToCsv(xml, QStringLiteral("types.xml"), "\n");
        // Reached only if the file was converted, so a row that names a fault fails here.
        QVERIFY2(fault.isEmpty(), "no error");
        // One line per record (no field here holds a line break).
        QCOMPARE(int(csv.count('\n')), records);
        // Only the first line is read back, which is enough for the field under test and spares
        // the work on up to a million records.
        const std::vector<QStringList> first =
            csvFormat::readCache(csv.left(csv.indexOf('\n') + 1));
        QCOMPARE(first.size(), size_t(1));
        QCOMPARE(first.front().size(), typesXml::fieldCount);
        QCOMPARE(first.front().at(0), QStringLiteral("a"));
        QCOMPARE(qint64(first.front().at(field).size()), fieldSize);
    } catch (const XmlError& error) {
        // An error in a row without a fault fails here and shows its message.
        QVERIFY2(!fault.isEmpty(), qPrintable(error.message()));
        QVERIFY2(error.message().contains(fault), qPrintable(error.message()));
    }
#endif
}

void TypesXmlTest::hugeMalformedFileNamesItsFault() {
    // A malformed file far larger than the memory left beside it: the
    // description of its fault is read a piece at a time. (Here 60 MB with
    // 100 MB to spare, as 1.2 GB beside the most one string can hold.)
    MOSSFEN_SKIP_ON_WINDOWS("no address space limit on Windows");
    if (sanitizerReservesAddressSpace())
        QSKIP("the sanitizer reserves more address space than any limit leaves");
    // The limit set below applies to the whole process, so the test runs in a child that ends with
    // it.
    MOSSFEN_RUN_IN_CHILD();
    QByteArray xml;
    xml.reserve(61 * 1000 * 1000);
    xml += "<types>\n";
    const QByteArray element = "<item note=\"" + QByteArray(86, 'n') + "\"/>\n";
    for (int i = 0; i < 600000; ++i)
        xml += element;
    // The end tag does not match the root. It comes at the very end, so the whole text has been
    // read when the fault is found.
    xml += "</typos>\n";
    // Set after the document is in memory, so the spare room is for the conversion alone. A second
    // copy with two bytes per character would take some 120 MB and not fit.
    const AddressSpaceLimit limit(100 * 1024 * 1024);
    QVERIFY(limit.isSet());
    try {
        typesXml::typesToCsv(xml, QStringLiteral("/mission/types.xml"), "\n");
        QFAIL("no error");
    } catch (const XmlError& error) {
        QCOMPARE(error.message(), QStringLiteral("/mission/types.xml: line 600002, column 8: "
                                                 "Opening and ending tag mismatch."));
    } catch (const std::bad_alloc&) {
        QFAIL("the description ran out of memory");
    }
}

// None of these tests shows a window, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TypesXmlTest)
#include "tst_typesXml.moc"
