// The value forms and lines of "vehicles.csv".
#include "base/mossfenError.h"
#include "formats/vehicleCsv.h"

#include "recordBuilders.h"

#include <QtTest>
#include <limits>

using namespace testRecords;

// Tells two stages apart: the bare text of one value, where commas and quotes are left alone, and
// the whole line, where the fields stand in fixed column order and get CSV quotes if they need
// them. Missing keys leave empty fields, but an entry that is no object, or has a key without a
// column, ends in a DataError.
class TestVehicleCsv : public QObject {
    Q_OBJECT

private slots:
    void header();
    void fieldText_data();
    void fieldText();
    void line_data();
    void line();
    void refusedEntries_data();
    void refusedEntries();
};

void TestVehicleCsv::header() {
    QCOMPARE(vehicleCsv::headerLine(),
             QStringLiteral("itemname,buyCost,sellPrice,repaintCost,color,attachments\r\n"));
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    QCOMPARE(vehicleCsv::columns(),
             (QStringList{QStringLiteral("itemname"), QStringLiteral("buyCost"),
                          QStringLiteral("sellPrice"), QStringLiteral("repaintCost"),
                          QStringLiteral("color"), QStringLiteral("attachments")}));
}

void TestVehicleCsv::fieldText_data() {
    QTest::addColumn<RecordObject>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << RecordObject("Sedan_A") << QStringLiteral("Sedan_A");
    // No CSV quoting happens at this stage; the text comes back as it went in, and the rows of
    // line_data() show the quotes being added.
    QTest::newRow("text with quote and comma")
        << RecordObject("it's, \"x\"") << QStringLiteral("it's, \"x\"");
    QTest::newRow("integer") << RecordObject(1500) << QStringLiteral("1500");
    QTest::newRow("fraction") << RecordObject(1500.0) << QStringLiteral("1500.0");
    QTest::newRow("fraction 0.0001") << RecordObject(0.0001) << QStringLiteral("0.0001");
    // 0.0001 above is still written out, while 0.00005 takes an exponent.
    QTest::newRow("below a ten-thousandth") << RecordObject(0.00005) << QStringLiteral("5e-05");
    QTest::newRow("ten to the sixteenth") << RecordObject(1e16) << QStringLiteral("1e+16");
    QTest::newRow("NaN") << RecordObject(std::numeric_limits<double>::quiet_NaN())
                         << QStringLiteral("nan");
    QTest::newRow("true") << RecordObject(true) << QStringLiteral("True");
    QTest::newRow("false") << RecordObject(false) << QStringLiteral("False");
    // A null on its own is an empty field, while inside a list it is written None, as in the mixed
    // list below.
    QTest::newRow("null") << RecordObject() << QStringLiteral("");
    QTest::newRow("list of texts")
        << RecordObject::array({"A", "B"}) << QStringLiteral("['A', 'B']");
    QTest::newRow("empty list") << RecordObject::array() << QStringLiteral("[]");
    QTest::newRow("mixed list") << RecordObject::array({1, 2.5, true, RecordObject(), "it's"})
                                << QStringLiteral("[1, 2.5, True, None, \"it's\"]");
    QTest::newRow("nested") << RecordObject::array(
                                   {RecordObject::array({"A"}), object({{"k", 1.0}})})
                            << QStringLiteral("[['A'], {'k': 1.0}]");
    QTest::newRow("object") << object({{"r", 255}, {"g", 0.5}, {"name", "red"}})
                            << QStringLiteral("{'r': 255, 'g': 0.5, 'name': 'red'}");
    // Within a list, a line break is escaped and cannot split the field over two lines. A text
    // outside a list keeps its break, as the row "quotes and breaks" shows.
    QTest::newRow("escapes inside") << RecordObject::array({"a\\b", "line\nbreak"})
                                    << QStringLiteral("['a\\\\b', 'line\\nbreak']");
}

void TestVehicleCsv::fieldText() {
    QFETCH(RecordObject, value);
    QFETCH(QString, expected);
    QCOMPARE(vehicleCsv::fieldText(value), expected);
}

void TestVehicleCsv::line_data() {
    QTest::addColumn<RecordObject>("vehicle");
    QTest::addColumn<QString>("expected");
    // The two attachments bring a comma into the last field, so it is wrapped in double quotes;
    // the row below has one attachment, no comma and no quotes.
    QTest::newRow("all keys") << object({{"itemname", "Sedan_A"},
                                         {"buyCost", 1500.0},
                                         {"sellPrice", 700},
                                         {"repaintCost", 50},
                                         {"color", "red"},
                                         {"attachments", RecordObject::array({"Wheel", "Door"})}})
                              << QStringLiteral(
                                     "Sedan_A,1500.0,700,50,red,\"['Wheel', 'Door']\"\r\n");
    QTest::newRow("without color and repaint cost")
        << object({{"itemname", "Truck"},
                   {"buyCost", 1500},
                   {"sellPrice", 700},
                   {"attachments", RecordObject::array({"Wheel"})}})
        << QStringLiteral("Truck,1500,700,,,['Wheel']\r\n");
    // The columns decide the order, not the object: attachments is written first here and still
    // ends up last.
    QTest::newRow("keys in another order") << object({{"attachments", RecordObject::array()},
                                                      {"sellPrice", 1},
                                                      {"itemname", "Van"},
                                                      {"buyCost", 2}})
                                           << QStringLiteral("Van,2,1,,,[]\r\n");
    // The null color and the missing costs look alike in the output: in Bike,,,True,, the True is
    // the fourth field, repaintCost.
    QTest::newRow("null and boolean")
        << object({{"itemname", "Bike"}, {"color", RecordObject()}, {"repaintCost", true}})
        << QStringLiteral("Bike,,,True,,\r\n");
    // Quotes inside a field are doubled and the field is wrapped in quotes. The list already holds
    // double quotes because of the apostrophe in it's, so these are doubled too. The break in the
    // color stays a real one, so one vehicle can span two lines of text.
    QTest::newRow("quotes and breaks")
        << object({{"itemname", "Big \"One\""},
                   {"color", "dark\nblue"},
                   {"attachments", RecordObject::array({"it's"})}})
        << QStringLiteral("\"Big \"\"One\"\"\",,,,\"dark\nblue\",\"[\"\"it's\"\"]\"\r\n");
    // Six empty fields need five commas.
    QTest::newRow("empty object") << RecordObject::object() << QStringLiteral(",,,,,\r\n");
}

void TestVehicleCsv::line() {
    QFETCH(RecordObject, vehicle);
    QFETCH(QString, expected);
    QCOMPARE(vehicleCsv::line(vehicle), expected);
}

void TestVehicleCsv::refusedEntries_data() {
    QTest::addColumn<RecordObject>("vehicle");
    QTest::addColumn<QString>("message");
    QTest::newRow("list") << RecordObject::array({"Sedan"})
                          << QStringLiteral("A vehicle entry is not an object (found: array)");
    QTest::newRow("text") << RecordObject("Sedan")
                          << QStringLiteral("A vehicle entry is not an object (found: string)");
    // An unknown key is refused by name; dropping it would lose the 120 without notice.
    QTest::newRow("unknown key") << object({{"itemname", "Sedan"}, {"speed", 120}})
                                 << QString(QStringLiteral(
                                        "A vehicle entry holds a key that is not a column: "
                                        "'speed'"));
}

void TestVehicleCsv::refusedEntries() {
    QFETCH(RecordObject, vehicle);
    QFETCH(QString, message);
    try {
        vehicleCsv::line(vehicle);
        // Reached just when line() returned without throwing; QFAIL records the failure and leaves
        // the test.
        QFAIL("no error");
    } catch (const DataError& error) {
        QCOMPARE(error.message(), message);
    }
}

QTEST_APPLESS_MAIN(TestVehicleCsv)
#include "tst_formatsVehicleCsv.moc"
