/*
 * Runs the vehicle import by triggering the editor's menu action while a scripted answerer replies
 * to the dialogs it opens. A run passes through up to four results: vehicles.csv, the converted
 * data under the original keys, the price item store, and the list widget. The tests compare these
 * to show how far a run got. Answers have to be queued before the action is triggered, in the
 * order the dialogs appear. Test functions build their own editor, so the process-wide locale
 * codec is the state they share.
 */
#include "app/importVehicleJson.h"
#include "io/systemFile.h"
#include "priceItemFixture.h"

#include <QTextCodec>
#include <cerrno>
#include <cstring>
#ifdef Q_OS_WIN
#include <windows.h> // GetACP
#endif

// The development import of a vehicle list, end to end through the real
// file chooser, and how the price item features treat its records.
class VehicleImportTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void cancelledChooserChangesNothing();
    void importWritesCsvStoreRecordsAndList();
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // per row, so the two names must change together.
    void failuresStopWhereTheyHappen_data();
    void failuresStopWhereTheyHappen();
    void laterImportRewritesEveryVehicleOfTheRun();
    void vehicleReplacesPriceItemOfItsName();
    void localeEncodingReadsAndWrites();
    void windowsTakesTheAnsiCodePage_data();
    void windowsTakesTheAnsiCodePage();
    void priceItemFeaturesTreatFourKeyRecords();
    void unwritableCsvStoresNothing();
    void csvWriteErrorNamesTheReason();
    void linkAtCsvIsReplaced_data();
    void linkAtCsvIsReplaced();
};

namespace {

// The values are picked for their edge cases: 1500.0 must keep its decimal, the comma in the
// colour forces CSV quoting, Wheel occurs twice, and Pickup leaves out repaintCost and color.
const char* const twoVehicles = R"({
    "version": 3,
    "vehicles": [
        {"itemname": "Hatchback", "buyCost": 1500.0, "sellPrice": 900, "repaintCost": 50,
         "color": "Red, dark", "attachments": ["Wheel", "Door", "Wheel"]},
        {"itemname": "Pickup", "buyCost": 2000, "sellPrice": 1200.5,
         "attachments": []}
    ]
})";

// Numbers keep the spelling of the JSON, so 1500.0 stays 1500.0 and 2000 stays 2000. Absent keys
// become empty cells, which gives Pickup its ",,,". A list is written in brackets with single
// quotes, and the cell is quoted only when it contains a comma, so [] stays bare. The repeated
// Wheel is kept here, although the stored record drops it.
const QByteArray twoVehiclesCsv = "itemname,buyCost,sellPrice,repaintCost,color,attachments\r\n"
                                  "Hatchback,1500.0,900,50,\"Red, dark\","
                                  "\"['Wheel', 'Door', 'Wheel']\"\r\n"
                                  "Pickup,2000,1200.5,,,[]\r\n";

// Used as the start of expected files, as the whole file when a run fails before its first
// vehicle, and by its length as a file size limit.
const QByteArray header = "itemname,buyCost,sellPrice,repaintCost,color,attachments\r\n";

// The answerer is a member of the derived struct, so it is constructed after the editor and
// destroyed before it.
struct VehicleEditor : PriceItemEditor {
    DialogAnswerer answerer;

    // Returns the path to hand to the chooser. The input folder keeps sources apart from the
    // vehicles.csv written beside it. A test that imports twice passes a second name, since the
    // default would write over the first input.
    QString fixture(const QByteArray& content,
                    const QString& name = QStringLiteral("vehicles.json")) {
        const QString path = wd.filePath(QStringLiteral("input/") + name);
        writeFixture(path, content);
        return path;
    }
    // The checks follow directly after this call, so the whole run, dialogs included, has to
    // finish inside trigger(). Queue the answers first.
    void import() { ui().actionImportVehicleJson->trigger(); }
    // Returns bytes rather than text, so that line ends and the encoding of names are compared
    // too.
    QByteArray csv() { return readFixture(wd.filePath(QStringLiteral("vehicles.csv"))); }
    // Gives the keys in the container's own iteration order, and callers compare that order as
    // well.
    QStringList vehicleKeys() {
        QStringList keys;
        for (const auto& entry : editor.convertedData())
            keys << entry.first;
        return keys;
    }
};

// The name is pasted in without escaping, so it must not contain a quote or a backslash.
QByteArray oneVehicle(const char* name) {
    return QByteArray(R"({"vehicles": [{"itemname": ")") + name +
           R"(", "buyCost": 1, "sellPrice": 2, "attachments": []}]})";
}

} // namespace

void VehicleImportTest::cleanup() {
    // The codec is process-wide, and a null pointer brings back the system default. It is reset
    // here because a failed check returns from the test early and would skip a reset at its end,
    // leaving the codec set for later tests.
    QTextCodec::setCodecForLocale(nullptr);
}

void VehicleImportTest::cancelledChooserChangesNothing() {
    VehicleEditor fx;
    // Without an item in place beforehand, an import that emptied the store on cancel would go
    // unnoticed.
    fx.createItems({QStringLiteral("Rifle")});
    fx.answerer.cancelChooser();
    fx.import();
    // Just the chooser was seen, so cancelling brings up neither a notice nor an error.
    QCOMPARE(fx.answerer.seen().size(), 1);
    const SeenDialog chooser = fx.answerer.last();
    QCOMPARE(chooser.className, QStringLiteral("QFileDialog"));
    QCOMPARE(chooser.title, QStringLiteral("Import Vehicle JSON"));
    QCOMPARE(chooser.nameFilters, QStringList{QStringLiteral("JSON Files (*.json)")});
    QCOMPARE(chooser.fileMode, QStringLiteral("ExistingFile"));
    QVERIFY(!chooser.hasParent);
    QVERIFY(!QFile::exists(fx.wd.filePath(QStringLiteral("vehicles.csv"))));
    QCOMPARE(fx.storeKeys(), QStringList{QStringLiteral("Rifle")});
    QCOMPARE(fx.column0(fx.ui().uniqueNameTable), QStringList{QStringLiteral("Rifle")});
}

void VehicleImportTest::importWritesCsvStoreRecordsAndList() {
    VehicleEditor fx;
    fx.createItems({QStringLiteral("Rifle")});
    // The first answer goes to the file chooser, the second to the success notice.
    fx.answerer.choose(fx.fixture(twoVehicles)).press(QMessageBox::Ok);
    fx.import();
    // Each message is the dialog's title and text joined by "|". The words "self.convertedData"
    // are part of the expected text.
    QCOMPARE(fx.answerer.messages(),
             QStringList{QStringLiteral("Attention|JSON successfully converted to CSV and saved in "
                                        "self.convertedData.")});
    QCOMPARE(fx.answerer.last().icon, QMessageBox::Warning);
    QCOMPARE(fx.csv(), twoVehiclesCsv);
    QCOMPARE(fx.vehicleKeys(),
             QStringList({QStringLiteral("Hatchback"), QStringLiteral("Pickup")}));
    // The converted data keeps the keys of the input, with nothing added for the ones Pickup
    // lacks. The renaming happens on the way to the store.
    QCOMPARE_RECORD(*fx.editor.convertedData().find(QStringLiteral("Pickup")),
                    parsed(R"({"itemname": "Pickup", "buyCost": 2000, "sellPrice": 1200.5,
                               "attachments": []})"));
    QCOMPARE(fx.storeKeys(), QStringList({QStringLiteral("Rifle"), QStringLiteral("Hatchback"),
                                          QStringLiteral("Pickup")}));
    // The stored record has four keys: itemname becomes unique_name, buyCost becomes buyPrice, and
    // repaintCost and color are left out. Wheel, Door, Wheel shrinks to Wheel, Door, each name
    // staying where it first occurred.
    QCOMPARE_RECORD(fx.record(QStringLiteral("Hatchback")),
                    parsed(R"({"unique_name": "Hatchback", "sellPrice": 900, "buyPrice": 1500.0,
                               "attachmentUniqueNames": ["Wheel", "Door"]})"));
    QCOMPARE_RECORD(fx.record(QStringLiteral("Pickup")),
                    parsed(R"({"unique_name": "Pickup", "sellPrice": 1200.5, "buyPrice": 2000,
                               "attachmentUniqueNames": []})"));
    QCOMPARE(fx.column0(fx.ui().uniqueNameTable),
             QStringList(
                 {QStringLiteral("Rifle"), QStringLiteral("Hatchback"), QStringLiteral("Pickup")}));
    QCOMPARE(fx.answerer.unexpectedDialogs(), 0);
}

// The rows run from the earliest failure to the latest. Each expects the results of the steps
// already done to remain, and the later ones to be untouched.
void VehicleImportTest::failuresStopWhereTheyHappen_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("csv"); // "-" for: no file written
    QTest::addColumn<QStringList>("vehicles");
    QTest::addColumn<bool>("noticeShown");
    QTest::addColumn<QStringList>("storeKeys"); // after the failure
    QTest::addColumn<QStringList>("listRows");
    QTest::addColumn<QString>("reportEnd");

    const QStringList before{QStringLiteral("Rifle")};
    // The input is 14 characters long and ends where a value should follow, so the error is at
    // offset 14, which is column 15. Parsing fails before the CSV is begun, so no file exists.
    QTest::newRow("not JSON") << QByteArray("{\"vehicles\": [") << QByteArray("-") << QStringList()
                              << false << before << before
                              << "JsonSyntaxError: Expecting value: "
                                 "line 1 column 15 (char 14)";
    // The header is already written when the missing array is noticed.
    QTest::newRow("no vehicles array")
        << QByteArray(R"({"cars": []})") << header << QStringList() << false << before << before
        << "DataError: The vehicle list has no 'vehicles' array";
    // A reaches both the CSV and the converted data before the 7 stops the run. The store is
    // filled in a later step, so A is not there.
    QTest::newRow("element not an object")
        << QByteArray(R"({"vehicles": [{"itemname": "A", "buyCost": 1, "sellPrice": 2,
                          "attachments": []}, 7]})")
        << (header + "A,1,2,,,[]\r\n") << QStringList{QStringLiteral("A")} << false << before
        << before << "DataError";
    // B leaves no line at all: its unknown key is refused before its row is written, unlike the
    // missing itemname in the next row.
    QTest::newRow("unknown key")
        << QByteArray(R"({"vehicles": [{"itemname": "A", "buyCost": 1, "sellPrice": 2,
                          "attachments": []}, {"itemname": "B", "wheels": 4}]})")
        << (header + "A,1,2,,,[]\r\n") << QStringList{QStringLiteral("A")} << false << before
        << before << "DataError";
    // The row ",5,,,," is written first. The name is needed only afterwards, as the key in the
    // converted data, and there the run stops.
    QTest::newRow("no itemname")
        << QByteArray(R"({"vehicles": [{"itemname": "A", "buyCost": 1, "sellPrice": 2,
                          "attachments": []}, {"buyCost": 5}]})")
        << (header + "A,1,2,,,[]\r\n,5,,,,\r\n") << QStringList{QStringLiteral("A")} << false
        << before << before << "DataError: A vehicle has no 'itemname'";
    // A missing price is no obstacle to the CSV or the converted data, so the success notice
    // appears first. Filling the store then takes A and fails at B. The list widget still shows
    // the old rows because it is refreshed only after the store is filled.
    QTest::newRow("no sellPrice")
        << QByteArray(R"({"vehicles": [{"itemname": "A", "buyCost": 1, "sellPrice": 2,
                          "attachments": []}, {"itemname": "B", "buyCost": 5,
                          "attachments": []}]})")
        << (header + "A,1,2,,,[]\r\nB,5,,,,[]\r\n")
        << QStringList({QStringLiteral("A"), QStringLiteral("B")}) << true
        << QStringList({QStringLiteral("Rifle"), QStringLiteral("A")}) << before
        << QStringLiteral("DataError: The vehicle 'B' has no 'sellPrice'");
    // The CSV takes the plain string as it is. The type is checked when the record is built, after
    // the notice, and A does not enter the store.
    QTest::newRow("attachments not a list")
        << QByteArray(R"({"vehicles": [{"itemname": "A", "buyCost": 1, "sellPrice": 2,
                          "attachments": "Wheel"}]})")
        << (header + "A,1,2,,,Wheel\r\n") << QStringList{QStringLiteral("A")} << true << before
        << before << "DataError: The attachments of the vehicle 'A' are not a list";
}

void VehicleImportTest::failuresStopWhereTheyHappen() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, vehicles);
    QFETCH(bool, noticeShown);
    QFETCH(QStringList, storeKeys);
    QFETCH(QStringList, listRows);
    QFETCH(QString, reportEnd);
    VehicleEditor fx;
    fx.createItems({QStringLiteral("Rifle")});
    fx.answerer.choose(fx.fixture(input));
    // The notice comes before the error dialog, so these rows need one more Ok in the queue.
    if (noticeShown)
        fx.answerer.press(QMessageBox::Ok);
    fx.answerer.press(QMessageBox::Ok);
    StdoutCapture output;
    fx.import();
    const SeenDialog error = fx.answerer.last();
    QCOMPARE(error.title, QStringLiteral("An error occurred"));
    // Rows that give just "DataError" can match only at the start, since the message follows it.
    // Rows with a full message may also match at the end of a longer report.
    QVERIFY2(error.detailedText.endsWith(reportEnd) || error.detailedText.startsWith(reportEnd),
             qPrintable(error.detailedText));
    // The chooser is not counted among the messages: there is the error alone, or the notice and
    // the error.
    QCOMPARE(fx.answerer.messages().size(), noticeShown ? 2 : 1);
    // A missing file needs its own check, to tell it apart from a file with the wrong content.
    if (csv == "-")
        QVERIFY(!QFile::exists(fx.wd.filePath(QStringLiteral("vehicles.csv"))));
    else
        QCOMPARE(fx.csv(), csv);
    QCOMPARE(fx.vehicleKeys(), vehicles);
    QCOMPARE(fx.storeKeys(), storeKeys);
    QCOMPARE(fx.column0(fx.ui().uniqueNameTable), listRows);
    QCOMPARE(fx.answerer.unexpectedDialogs(), 0);
}

void VehicleImportTest::laterImportRewritesEveryVehicleOfTheRun() {
    VehicleEditor fx;
    fx.answerer.choose(fx.fixture(twoVehicles)).press(QMessageBox::Ok);
    fx.import();
    // An edit of an imported record is lost at the next import.
    fx.store().find(QStringLiteral("Pickup"))->operator[]("sellPrice") = 1;
    const QByteArray second = R"({"vehicles": [
        {"itemname": "Van", "buyCost": 10, "sellPrice": 5, "attachments": ["Roof"]},
        {"itemname": "Hatchback", "buyCost": 99, "sellPrice": 98, "attachments": []}]})";
    fx.answerer.choose(fx.fixture(second, QStringLiteral("second.json"))).press(QMessageBox::Ok);
    fx.import();
    // The CSV holds the latest input only, in its order. Pickup from the first import is not in
    // it.
    QCOMPARE(fx.csv(), header + "Van,10,5,,,['Roof']\r\nHatchback,99,98,,,[]\r\n");
    // The converted data, by contrast, gathers the vehicles of all imports made in this editor.
    QCOMPARE(fx.vehicleKeys(), QStringList({QStringLiteral("Hatchback"), QStringLiteral("Pickup"),
                                            QStringLiteral("Van")}));
    QCOMPARE(fx.storeKeys(), QStringList({QStringLiteral("Hatchback"), QStringLiteral("Pickup"),
                                          QStringLiteral("Van")}));
    // Pickup is not in the second input, yet its edited price of 1 is back at 1200.5, because the
    // store is filled from all the gathered vehicles.
    QCOMPARE(fx.record(QStringLiteral("Pickup"))["sellPrice"], RecordObject(1200.5));
    QCOMPARE_RECORD(fx.record(QStringLiteral("Hatchback")),
                    parsed(R"({"unique_name": "Hatchback", "sellPrice": 98, "buyPrice": 99,
                               "attachmentUniqueNames": []})"));
    QCOMPARE(fx.column0(fx.ui().uniqueNameTable),
             QStringList(
                 {QStringLiteral("Hatchback"), QStringLiteral("Pickup"), QStringLiteral("Van")}));
}

void VehicleImportTest::vehicleReplacesPriceItemOfItsName() {
    VehicleEditor fx;
    // Pickup stands in the middle, so a record that was removed and appended again would show up
    // as a changed order.
    fx.createItems({QStringLiteral("Rifle"), QStringLiteral("Pickup"), QStringLiteral("Knife")});
    const QByteArray list = R"({"vehicles": [
        {"itemname": "Pickup", "buyCost": 1, "sellPrice": 2, "attachments": []},
        {"itemname": "Pickup", "buyCost": 3, "sellPrice": 4, "attachments": ["Rifle"]}]})";
    fx.answerer.choose(fx.fixture(list)).press(QMessageBox::Ok);
    fx.import();
    // Both rows are written, but the converted data has one entry per name. The later vehicle
    // wins, so the record below has prices 4 and 3.
    QCOMPARE(fx.csv(), header + "Pickup,1,2,,,[]\r\nPickup,3,4,,,['Rifle']\r\n");
    QCOMPARE(fx.storeKeys(), QStringList({QStringLiteral("Rifle"), QStringLiteral("Pickup"),
                                          QStringLiteral("Knife")}));
    QCOMPARE_RECORD(fx.record(QStringLiteral("Pickup")),
                    parsed(R"({"unique_name": "Pickup", "sellPrice": 4, "buyPrice": 3,
                               "attachmentUniqueNames": ["Rifle"]})"));
    QCOMPARE(
        fx.column0(fx.ui().uniqueNameTable),
        QStringList({QStringLiteral("Rifle"), QStringLiteral("Pickup"), QStringLiteral("Knife")}));
}

void VehicleImportTest::localeEncodingReadsAndWrites() {
    VehicleEditor fx;
    // In this encoding é is the single byte E9. Followed by a quote, that byte is not valid UTF-8,
    // so the name comes out right only if the locale codec is used for reading.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    // "Coupé" in the platform encoding, not UTF-8.
    const QByteArray list = "{\"vehicles\": [{\"itemname\": \"Coup\xe9\", \"buyCost\": 1, "
                            "\"sellPrice\": 2, \"attachments\": []}]}";
    fx.answerer.choose(fx.fixture(list)).press(QMessageBox::Ok);
    fx.import();
    QCOMPARE(fx.csv(), header + "Coup\xe9,1,2,,,[]\r\n");
    QCOMPARE(fx.storeKeys(), QStringList{QString::fromUtf8("Coup\xc3\xa9")});
    // A character the encoding cannot hold is refused, not replaced.
    const QByteArray euro = R"({"vehicles": [{"itemname": "A", "buyCost": 1, "sellPrice": 2,
                                 "color": "\u20ac", "attachments": []}]})";
    // The input spells the euro sign as an escape and is plain ASCII, so reading succeeds and the
    // failure comes from writing the CSV.
    fx.answerer.choose(fx.fixture(euro, QStringLiteral("euro.json"))).press(QMessageBox::Ok);
    fx.import();
    QVERIFY(fx.answerer.last().detailedText.startsWith(QStringLiteral("EncodingError")));
    // The file of the first import is still whole. The refused run did not even replace it with a
    // new header.
    QCOMPARE(fx.csv(), header + "Coup\xe9,1,2,,,[]\r\n");
    QCOMPARE(fx.answerer.unexpectedDialogs(), 0);
}

void VehicleImportTest::windowsTakesTheAnsiCodePage_data() {
    // A name in the bytes of one code page; CTest runs this test under
    // Wine with Western and with Cyrillic settings.
    QTest::addColumn<uint>("codePage");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Western (1252)")
        << 1252u << QString::fromUtf8("Coup\xc3\xa9") << QByteArray("Coup\xe9");
    // Read as Latin-1, these three bytes would be written back unchanged and the CSV would still
    // match. Only the comparison of the decoded name in the store shows the wrong encoding.
    QTest::newRow("Cyrillic (1251)")
        << 1251u << QString::fromUtf8("\xd0\x96\xd1\x83\xd0\xba") << QByteArray("\xc6\xf3\xea");
}

void VehicleImportTest::windowsTakesTheAnsiCodePage() {
    // Without a codec set by the test: the platform's default encoding.
#ifdef Q_OS_WIN
    QFETCH(uint, codePage);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    // At most one row can match the active code page, so the other is skipped. With some other
    // code page both are.
    if (::GetACP() != codePage)
        QSKIP(qPrintable(QStringLiteral("the ANSI code page is %1 here").arg(::GetACP())));
    VehicleEditor fx;
    const QByteArray list = "{\"vehicles\": [{\"itemname\": \"" + bytes +
                            "\", \"buyCost\": 1, \"sellPrice\": 2, \"attachments\": []}]}";
    fx.answerer.choose(fx.fixture(list)).press(QMessageBox::Ok);
    fx.import();
    QCOMPARE(fx.csv(), header + bytes + ",1,2,,,[]\r\n");
    QCOMPARE(fx.storeKeys(), QStringList{name});
    QCOMPARE(fx.answerer.unexpectedDialogs(), 0);
#else
    QSKIP("the ANSI code page is Windows' default encoding");
#endif
}

void VehicleImportTest::priceItemFeaturesTreatFourKeyRecords() {
    VehicleEditor fx;
    QVERIFY(fx.exposed());
    fx.createItems({QStringLiteral("Rifle")});
    fx.answerer.choose(fx.fixture(twoVehicles)).press(QMessageBox::Ok);
    fx.import();
    // The rows are Rifle at 0, Hatchback at 1 and Pickup at 2. The clicks below rely on that
    // order.
    QTableWidget* list = fx.ui().uniqueNameTable;
    // Shown: a click fills the panel from the record's own keys.
    clickCell(list, 1);
    // The field shows the number as the JSON spelled it, 1500.0 and not 1500.
    QCOMPARE(fx.ui().buyPrice->text(), QStringLiteral("1500.0"));
    QCOMPARE(fx.ui().sellPrice->text(), QStringLiteral("900"));
    QCOMPARE(fx.column0(fx.ui().addAttachment),
             QStringList({QStringLiteral("Wheel"), QStringLiteral("Door")}));
    // The record has no key for optional attachments, and the panel shows that as an empty table.
    QCOMPARE(fx.column0(fx.ui().addOptional), QStringList());
    // Attached to: the attachment list exists, the optional list does not.
    QVERIFY(pressRowButton(list, 0, 1));
    // Hatchback is still the selected item, and the button in column 1 has just attached Rifle to
    // it. The one in column 2 is for the optional list, and pressing it must not create the
    // missing key.
    QVERIFY(pressRowButton(list, 0, 2));
    QCOMPARE(fx.record(QStringLiteral("Hatchback"))["attachmentUniqueNames"],
             RecordObject::parse(R"(["Wheel", "Door", "Rifle"])"));
    QVERIFY(!fx.record(QStringLiteral("Hatchback")).contains("optionalAttachmentUniqueNames"));
    // Exported with its own keys.
    const QString folder = fx.wd.filePath(QStringLiteral("export"));
    QVERIFY(QDir().mkpath(folder));
    fx.answerer.choose(folder).press(QMessageBox::Ok);
    fx.ui().actionExportPriceItems->trigger();
    // The keys come out in the order of the stored record, and the numbers keep their spelling.
    QCOMPARE(readFixture(folder + QStringLiteral("/Pickup.json")),
             nativeLines("{\n    \"unique_name\": \"Pickup\",\n    \"sellPrice\": 1200.5,\n"
                         "    \"buyPrice\": 2000,\n    \"attachmentUniqueNames\": []\n}"));
    // Imported back: named in the final notice, since it lacks the price
    // item's own keys.
    QDir exported(folder);
    // entryList returns a finished list, so removing files inside the loop does not disturb it.
    // Rifle.json stays as the file that loads and Pickup.json as the one that does not.
    for (const QString& name : exported.entryList({QStringLiteral("*.json")}))
        if (name != QStringLiteral("Rifle.json") && name != QStringLiteral("Pickup.json"))
            QVERIFY(exported.remove(name));
    fx.answerer.press(QMessageBox::Yes).choose(folder).press(QMessageBox::Ok);
    fx.ui().actionImportPriceItemJsonFiles->trigger();
    QCOMPARE(fx.answerer.last().text,
             QStringLiteral("The following JSON files could not be loaded:\n\nPickup.json"));
    // The import replaced what the store held: Hatchback and Pickup are gone, and the four-key
    // file did not bring Pickup back.
    QCOMPARE(fx.storeKeys(), QStringList{QStringLiteral("Rifle")});
    QCOMPARE(fx.answerer.unexpectedDialogs(), 0);
}

void VehicleImportTest::unwritableCsvStoresNothing() {
    VehicleEditor fx;
    fx.answerer.choose(fx.fixture(oneVehicle("Keep"), QStringLiteral("keep.json")))
        .press(QMessageBox::Ok);
    fx.import();
    QCOMPARE(fx.storeKeys(), QStringList{QStringLiteral("Keep")});

    // A folder stands where "vehicles.csv" must be written.
    QVERIFY(QFile::remove(fx.wd.filePath(QStringLiteral("vehicles.csv"))));
    QVERIFY(QDir(fx.wd.path()).mkdir(QStringLiteral("vehicles.csv")));
    // Forgets the dialogs of the first import, so that the count of two below means the chooser
    // and the error of this run.
    fx.answerer.clearSeen();
    fx.answerer.choose(fx.fixture(oneVehicle("V1"), QStringLiteral("v1.json")))
        .press(QMessageBox::Ok);
    fx.import();
    QCOMPARE(fx.answerer.seen().size(), 2);
    QCOMPARE(fx.answerer.last().title, QStringLiteral("An error occurred"));
    QVERIFY2(
        fx.answerer.last().detailedText.endsWith(QStringLiteral("Cannot write 'vehicles.csv': ") +
                                                 systemFile::reason(systemFile::isAFolder())),
        qPrintable(fx.answerer.last().detailedText));
    // V1 is missing from the converted data too. Had it been kept there, the next successful
    // import would have put it in the store.
    QCOMPARE(fx.vehicleKeys(), QStringList{QStringLiteral("Keep")});
    QCOMPARE(fx.storeKeys(), QStringList{QStringLiteral("Keep")});

    // rmdir removes only an empty folder, so this also shows that the failed run left nothing
    // inside it.
    QVERIFY(QDir(fx.wd.path()).rmdir(QStringLiteral("vehicles.csv")));
    fx.answerer.choose(fx.fixture(oneVehicle("Z"), QStringLiteral("z.json")))
        .press(QMessageBox::Ok);
    fx.import();
    // Z arrives without V1, so nothing of the failed run was carried over.
    QCOMPARE(fx.storeKeys(), QStringList({QStringLiteral("Keep"), QStringLiteral("Z")}));
    QCOMPARE(fx.column0(fx.ui().uniqueNameTable),
             QStringList({QStringLiteral("Keep"), QStringLiteral("Z")}));
    QCOMPARE(fx.answerer.unexpectedDialogs(), 0);
}

void VehicleImportTest::csvWriteErrorNamesTheReason() {
    MOSSFEN_SKIP_ON_WINDOWS("no file size limit on Windows");
    VehicleEditor fx;
    fx.createItems({QStringLiteral("Rifle")});
    // Written before the limit applies, since the input itself is longer than the limit allows.
    const QString input = fx.fixture(twoVehicles);
    fx.answerer.choose(input).press(QMessageBox::Ok);
    {
        // The header is 58 bytes and just fits, so the write breaks off when the vehicle rows are
        // added. The limit ends with this block, before the checks run.
        FileSizeLimit cut(static_cast<rlim_t>(header.size()));
        fx.import();
    }
    QCOMPARE(fx.answerer.seen().size(), 2);
    // EFBIG is the system's error for a write beyond the file size limit, and its text has to
    // reach the report.
    QVERIFY2(
        fx.answerer.last().detailedText.endsWith(QStringLiteral("Cannot write 'vehicles.csv': ") +
                                                 QString::fromLocal8Bit(std::strerror(EFBIG))),
        qPrintable(fx.answerer.last().detailedText));
    // Neither a cut-off vehicles.csv nor a temporary file remains beside the three folders.
    QCOMPARE(folderEntries(fx.wd.path()),
             QStringList({QStringLiteral("CsvDataBase"), QStringLiteral("image"),
                          QStringLiteral("input")}));
    QCOMPARE(fx.vehicleKeys(), QStringList());
    QCOMPARE(fx.storeKeys(), QStringList{QStringLiteral("Rifle")});
    QCOMPARE(fx.answerer.unexpectedDialogs(), 0);
}

void VehicleImportTest::linkAtCsvIsReplaced_data() {
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a file elsewhere") << false;
    QTest::newRow("dangling link") << true;
}

void VehicleImportTest::linkAtCsvIsReplaced() {
    MOSSFEN_SKIP_ON_WINDOWS("symbolic links need a privilege on Windows");
    QFETCH(bool, dangling);
    VehicleEditor fx;
    QTemporaryDir elsewhere;
    // This lies outside the editor's folder, so anything written through the link would show up
    // there.
    const QString outside = elsewhere.filePath(QStringLiteral("precious.csv"));
    if (!dangling)
        writeFixture(outside, "precious");
    // The first argument is the target and the second the link. A symbolic link can be made
    // without its target, which is how the dangling row gets its link.
    QVERIFY(QFile::link(outside, fx.wd.filePath(QStringLiteral("vehicles.csv"))));
    fx.answerer.choose(fx.fixture(twoVehicles)).press(QMessageBox::Ok);
    fx.import();
    // isSymLink looks at the entry itself, not at what it points to.
    QVERIFY(!QFileInfo(fx.wd.filePath(QStringLiteral("vehicles.csv"))).isSymLink());
    QCOMPARE(fx.csv(), twoVehiclesCsv);
    // Writing through the dangling link would have created precious.csv here, so the folder must
    // stay empty in that row.
    QCOMPARE(folderEntries(elsewhere.path()),
             dangling ? QStringList() : QStringList{QStringLiteral("precious.csv")});
    if (!dangling)
        QCOMPARE(readFixture(outside), QByteArray("precious"));
    QCOMPARE(fx.answerer.unexpectedDialogs(), 0);
}

// Supplies main() with the application object that the widgets need. The generated .moc is
// included below because a class with Q_OBJECT is declared in this source file rather than in a
// header.
QTEST_MAIN(VehicleImportTest)
#include "tst_vehicleImport.moc"
