// The store dump written after each record created shows the store as it
// is at that moment, whatever changed it since the dump before: the detail
// panel, attachments, deletions, the price item import and the vehicle list
// import. Each dump is compared with a fresh formatting of the whole store.
#include "formats/literalNotation.h"
#include "priceItemFixture.h"

namespace {

// Each value selects one case of the switch in dumpShowsTheStoreAsItIs. The data table carries it
// as an int, so the enum needs no metatype declaration for QFETCH.
enum Change {
    TypedPrice,
    QuantityAndPremium,
    Attached,
    Detached,
    Deleted,
    PriceItemImport,
    VehicleImport,
};

// An editor whose dialogs can be answered in advance. The answerer is a member, so it is
// constructed after the editor base and destroyed before it.
struct DumpEditor : PriceItemEditor {
    DialogAnswerer answerer;

    // Creates one price item through "Add all Items" and returns what it
    // wrote to standard output.
    QByteArray add(const QString& name) {
        setTypes({name});
        // The capture starts once the type name is set and before the click, so the returned bytes
        // are what creating the item wrote.
        StdoutCapture out;
        QTest::mouseClick(ui().addAllItems, Qt::LeftButton);
        return out.text();
    }
    // The added newline stands for the line end after a dump. This equals the result of add()
    // because one name is created per call; a click that creates n records writes n dumps.
    QByteArray freshDump() { return literalNotation::formatStore(store()).toUtf8() + '\n'; }
    // Gives -1 when the name is not in the first column, so call it only for rows that exist at
    // that moment.
    int rowOf(const QString& name) {
        return static_cast<int>(column0(ui().uniqueNameTable).indexOf(name));
    }
};

} // namespace

class TestPriceItemDumps : public QObject {
    Q_OBJECT

private slots:
    void dumpShowsTheStoreAsItIs_data();
    void dumpShowsTheStoreAsItIs();
    void bulkAddDumpsGrowOneRecordEach();
};

void TestPriceItemDumps::dumpShowsTheStoreAsItIs_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("changed"); // a key of the record that must have changed
    QTest::newRow("price typed in the detail panel") << int(TypedPrice) << "A";
    QTest::newRow("quantity and premium set") << int(QuantityAndPremium) << "A";
    QTest::newRow("attachment and optional added") << int(Attached) << "A";
    QTest::newRow("attachment removed") << int(Detached) << "A";
    QTest::newRow("item deleted with its references") << int(Deleted) << "A";
    // "Z" and "Van" have no record until their import runs, so for these two rows the text kept in
    // "before" is that of a key not yet in the store.
    QTest::newRow("price item import") << int(PriceItemImport) << "Z";
    QTest::newRow("vehicle list import") << int(VehicleImport) << "Van";
}

void TestPriceItemDumps::dumpShowsTheStoreAsItIs() {
    QFETCH(int, change);
    QFETCH(QString, changed);
    DumpEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    QTableWidget* list = e.ui().uniqueNameTable;
    // Both changes need an existing reference to undo: with A selected, the button in column 1 of
    // B's row attaches B to A.
    if (change == Detached || change == Deleted) {
        clickCell(list, e.rowOf(QStringLiteral("A")));
        QVERIFY(pressRowButton(list, e.rowOf(QStringLiteral("B")), 1));
        QCOMPARE(e.ui().addAttachment->rowCount(), 1);
    }
    // The dump before the change.
    const QByteArray first = e.add(QStringLiteral("Before"));
    // Checked before the change too, so that a later mismatch points to the change and not to the
    // starting state.
    QCOMPARE(first, e.freshDump());
    const QByteArray before = literalNotation::format(e.record(changed)).toUtf8();

    switch (change) {
    case TypedPrice:
        clickCell(list, e.rowOf(QStringLiteral("A")));
        QTest::keyClicks(e.ui().buyPrice, QStringLiteral("5"));
        break;
    case QuantityAndPremium:
        clickCell(list, e.rowOf(QStringLiteral("A")));
        e.ui().quantityValue->setValue(7);
        QTest::mouseClick(e.ui().isPremium, Qt::LeftButton);
        break;
    case Attached:
        clickCell(list, e.rowOf(QStringLiteral("A")));
        QVERIFY(pressRowButton(list, e.rowOf(QStringLiteral("C")), 1));
        QVERIFY(pressRowButton(list, e.rowOf(QStringLiteral("B")), 2));
        break;
    case Detached:
        clickCell(list, e.rowOf(QStringLiteral("A")));
        QVERIFY(pressRowButton(e.ui().addAttachment, 0, 1));
        break;
    case Deleted:
        // B is deleted but A is the record compared, because A held B as an attachment and has to
        // lose that reference.
        QVERIFY(pressRowButton(list, e.rowOf(QStringLiteral("B")), 3));
        QVERIFY(!e.store().contains(QStringLiteral("B")));
        break;
    case PriceItemImport: {
        const QString folder = e.wd.filePath(QStringLiteral("import"));
        writeFixture(folder + QStringLiteral("/z.json"),
                     R"({"uniqueName": "Z", "n": null, "f": 1e300,
            "attachmentUniqueNames": ["A"], "optionalAttachmentUniqueNames": []})");
        // Answers are used in the order the dialogs open: the list has rows, so the question comes
        // before the folder chooser.
        e.answerer.press(QMessageBox::Yes).choose(folder);
        e.ui().actionImportPriceItemJsonFiles->trigger();
        break;
    }
    case VehicleImport: {
        const QString file = e.wd.filePath(QStringLiteral("vehicles.json"));
        writeFixture(file, R"({"vehicles": [{"itemname": "Van", "buyCost": 10.5,
            "sellPrice": 5, "attachments": ["Roof", "Roof"]}]})");
        // Here the chooser comes first and a message to confirm follows.
        e.answerer.choose(file).press(QMessageBox::Ok);
        e.ui().actionImportVehicleJson->trigger();
        break;
    }
    }
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
    QVERIFY(e.store().contains(changed));
    // Without this check a change that did nothing would still pass, since both dumps would simply
    // show the old record.
    QVERIFY(literalNotation::format(e.record(changed)).toUtf8() != before);

    const QByteArray dump = e.add(QStringLiteral("After"));
    QCOMPARE(dump, e.freshDump());
    QVERIFY(dump.contains(literalNotation::format(e.record(changed)).toUtf8()));
}

void TestPriceItemDumps::bulkAddDumpsGrowOneRecordEach() {
    DumpEditor e;
    QStringList names;
    for (int i = 0; i < 300; ++i)
        names << QStringLiteral("Type_%1").arg(i);
    e.setTypes(names);
    StdoutCapture out;
    QTest::mouseClick(e.ui().addAllItems, Qt::LeftButton);
    // A dump takes one line, so 300 created items must give 300 lines.
    const QStringList dumps = out.lines();
    QCOMPARE(dumps.size(), names.size());
    // Each dump equals a fresh formatting of the first n records.
    RecordStore growing;
    int index = 0;
    // Relies on the store being walked in creation order: the line at index 0 shows one record,
    // the line at index 299 shows 300.
    for (const auto& [key, record] : std::as_const(e.store())) {
        growing.insertOrAssign(key, record);
        QCOMPARE(dumps.at(index), literalNotation::formatStore(growing));
        ++index;
    }
}

QTEST_MAIN(TestPriceItemDumps)
#include "tst_priceItemDumps.moc"
