// The price item list: creation from the type table, the rows and their
// buttons, deletion with its clean-up, the search and the clearing helpers.
#include "priceItemFixture.h"

#include <QHeaderView>
#include <QIntValidator>
#include <QScrollBar>

namespace {

// The record the type table makes, in the literal notation of the dump.
QString dumpEntry(const QString& name) {
    // QString::arg replaces both occurrences of %1, so the name appears as the key and again as
    // the uniqueName and type values. It goes in as it stands, so the helper fits names that need
    // no escaping. The spacing and key order matter, because the tests compare whole lines of
    // output.
    return QStringLiteral("'%1': {'uniqueName': '%1', 'type': '%1', 'quantity': 1.0, "
                          "'sellPrice': 1, 'buyPrice': 1, 'isPremium': False, "
                          "'attachmentUniqueNames': [], 'optionalAttachmentUniqueNames': []}")
        .arg(name);
}

// Builds the dump of a whole store on one line, with entries in the order of the names given. An
// empty list gives {}, and A and B give {'A': {...}, 'B': {...}}.
QString dumpOf(const QStringList& names) {
    QStringList entries;
    for (const QString& name : names)
        entries << dumpEntry(name);
    return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// The dumps written while `added` were created after `before`.
QStringList dumpsFor(const QStringList& before, const QStringList& added) {
    QStringList dumps;
    // The list grows with each added name, so every dump holds all records up to that point. With
    // X before and A, B added, the result is one dump of X, A and one of X, A, B. With nothing
    // added the result is empty, which matches no output at all.
    QStringList names = before;
    for (const QString& name : added) {
        names << name;
        dumps << dumpOf(names);
    }
    return dumps;
}

const char* const createdA = R"({"uniqueName": "A", "type": "A", "quantity": 1.0, "sellPrice": 1,
    "buyPrice": 1, "isPremium": false, "attachmentUniqueNames": [],
    "optionalAttachmentUniqueNames": []})";

} // namespace

// Qt Test runs each private slot as a test function, in the order of declaration. Each test builds
// its own PriceItemEditor, so no records, rows or selection carry over from one to the next.
class TestPriceItemList : public QObject {
    Q_OBJECT

private slots:
    void constructionSetsUpTheTables();
    void doubleClickCreatesARecordWithItsRow();
    void doubleClickOnAnExistingNameOnlyWarns();
    // Qt Test pairs this slot with bulkAdds through the _data suffix and runs bulkAdds once for
    // each row it defines. Renaming one without the other breaks the link.
    void bulkAdds_data();
    void bulkAdds();
    void addSelectedFollowsTheSelectionOrder();
    void addSelectedIgnoresRowsHiddenSinceSelected();
    void rowAddedDuringASearchIsShown();
    void searchIgnoresLetterCase();
    void deletionCleansUpEveryReference();
    void deletingAnotherRecordEmptiesTheSideTables();
    void deletingANameWithTwoRowsRemovesTheUpperRow();
    void clearingKeepsTheSameStore();
    void onlyRowsInViewHoldButtons();
    void rowButtonsActOnTheirRowAfterDeletionsAndImports();
};

void TestPriceItemList::constructionSetsUpTheTables() {
    PriceItemEditor e;
    // QVERIFY returns from the test function on failure, so the steps below run only when this
    // check has passed.
    QVERIFY(e.exposed());
    struct Expected {
        QTableWidget* table;
        QStringList labels;
    };
    // The number of labels doubles as the expected column count, so a column added to a table
    // needs a label here even if its header is empty.
    const Expected tables[] = {
        {e.ui().uniqueNameTable,
         {QStringLiteral("Unique Name"), QStringLiteral("+Attachment"), QStringLiteral("+Optional"),
          QStringLiteral("")}},
        {e.ui().addAttachment, {QStringLiteral("Attachment"), QStringLiteral("")}},
        {e.ui().addOptional, {QStringLiteral("Optional"), QStringLiteral("")}}};
    for (const Expected& expected : tables) {
        QTableWidget* table = expected.table;
        QCOMPARE(table->columnCount(), expected.labels.size());
        QCOMPARE(table->rowCount(), 0);
        for (int column = 0; column < expected.labels.size(); ++column) {
            QCOMPARE(table->horizontalHeaderItem(column)->text(), expected.labels[column]);
            // The name column takes up the spare width, while the button columns stay as narrow as
            // their contents.
            QCOMPARE(table->horizontalHeader()->sectionResizeMode(column),
                     column == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
        }
    }
    // The cast gives null when the field has no validator or one of another class, so the result
    // is checked before it is used.
    auto* validator = qobject_cast<const QIntValidator*>(e.ui().buyPrice->validator());
    QVERIFY(validator);
    // This compares pointers: both price fields must share one validator object, so the range and
    // locale checks below cover the two of them.
    QCOMPARE(e.ui().sellPrice->validator(), validator);
    QCOMPARE(validator->bottom(), std::numeric_limits<int>::min());
    QCOMPARE(validator->top(), std::numeric_limits<int>::max());
    // With this option the locale refuses numbers written with group separators, such as 1,000
    // where the comma separates thousands.
    QVERIFY(validator->locale().numberOptions().testFlag(QLocale::RejectGroupSeparator));
    QVERIFY(!e.controller().selectedItem().has_value());
}

void TestPriceItemList::doubleClickCreatesARecordWithItsRow() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.setTypes({QStringLiteral("A")});
    // The capture starts after the set-up, so the lines compared below come from the double click
    // alone.
    StdoutCapture out;
    doubleClickCell(e.ui().xmlTable, 0);
    QCOMPARE(out.lines(), QStringList{dumpOf({QStringLiteral("A")})});
    QCOMPARE(e.storeKeys(), QStringList{QStringLiteral("A")});
    QCOMPARE_RECORD(e.record(QStringLiteral("A")), parsed(createdA));
    // Checks the stored number type on its own: the quantity has to be floating point, in line
    // with the 1.0 in the dump.
    QVERIFY(e.record(QStringLiteral("A"))["quantity"].is_number_float());
    QCOMPARE(e.column0(e.ui().uniqueNameTable), QStringList{QStringLiteral("A")});
    // Columns 1 to 3 hold the two add buttons and the delete button. They show an icon and no
    // text.
    for (int column = 1; column <= 3; ++column) {
        QAbstractButton* button = rowButton(e.ui().uniqueNameTable, 0, column);
        QVERIFY(button);
        QVERIFY(button->text().isEmpty());
        QVERIFY(!button->icon().isNull());
    }
    // The two add buttons share one icon, loaded once.
    QCOMPARE(rowButton(e.ui().uniqueNameTable, 0, 1)->icon().cacheKey(),
             rowButton(e.ui().uniqueNameTable, 0, 2)->icon().cacheKey());
}

void TestPriceItemList::doubleClickOnAnExistingNameOnlyWarns() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A")});
    // Moves the price away from the default of 1. If the double click replaced the record with a
    // fresh one, the 7 checked below would be lost.
    e.store().find(QStringLiteral("A"))->operator[]("buyPrice") = 7;
    StdoutCapture out;
    DialogAnswerer answerer;
    // The answer is set up before the click, because the notice opens while the click is still
    // being handled.
    answerer.press(QMessageBox::Ok);
    doubleClickCell(e.ui().xmlTable, 0);
    QCOMPARE(answerer.seen().size(), 1);
    const SeenDialog notice = answerer.last();
    QCOMPARE(notice.title, QStringLiteral("Attention"));
    QCOMPARE(notice.text, QStringLiteral("item is already in the list!"));
    QCOMPARE(notice.icon, QMessageBox::Warning);
    QCOMPARE(notice.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!notice.hasParent);
    // No dump is printed, since a refused name changes nothing in the store.
    QVERIFY(out.lines().isEmpty());
    QCOMPARE(e.record(QStringLiteral("A"))["buyPrice"].get<int>(), 7);
    QCOMPARE(e.ui().uniqueNameTable->rowCount(), 1);
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

// Each row must supply its values in the order and with the exact types of these columns. That is
// why empty values are written out as QStringList(), QList<int>() or QString().
void TestPriceItemList::bulkAdds_data() {
    QTest::addColumn<bool>("selected");        // "Add Selected Items" or "Add all Items"
    QTest::addColumn<QStringList>("existing"); // price items before
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QList<int>>("hiddenRows");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("notice"); // empty: none

    QTest::newRow("all, empty type table")
        << false << QStringList() << QStringList() << QList<int>() << QStringList() << QString();
    // Rows 0 and 2 are hidden, yet A and C are still added: adding all goes by the table's content
    // and not by what is shown.
    QTest::newRow("all, hidden rows included")
        << false << QStringList()
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}
        << QList<int>{0, 2}
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")} << QString();
    // The first A creates the record, so the second A meets an existing name and is reported. One
    // such name gives the singular wording without brackets.
    QTest::newRow("all, one name in two rows")
        << false << QStringList()
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")}
        << QList<int>() << QStringList{QStringLiteral("A"), QStringLiteral("B")}
        << QStringLiteral("Item is already in the list! A");
    // Several names already present are gathered into one notice with a bracketed list. N lies
    // between them in the type table and is still added, so a known name doesn't stop the run.
    QTest::newRow("all, three present")
        << false << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}
        << QStringList{QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("B"),
                       QStringLiteral("C")}
        << QList<int>() << QStringList{QStringLiteral("N")}
        << QStringLiteral("Items are already in the list! ['A', 'B', 'C']");
    // The same types as in the "all" case above, but here the repeated A is dropped without a
    // notice.
    QTest::newRow("selected, one name in two rows")
        << true << QStringList()
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")}
        << QList<int>() << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QString();
    // Row 1 is hidden, so B is left out even though every row was selected before the hiding.
    QTest::newRow("selected, hidden rows left out")
        << true << QStringList()
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}
        << QList<int>{1} << QStringList{QStringLiteral("A"), QStringLiteral("C")} << QString();
    QTest::newRow("selected, one present")
        << true << QStringList{QStringLiteral("B")}
        << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QList<int>()
        << QStringList{QStringLiteral("A")} << QStringLiteral("Item is already in the list! B");
    // The store holds B before A, but the notice names A first: it follows the type table. The
    // final order of the records is B, A, C.
    QTest::newRow("selected, two present")
        << true << QStringList{QStringLiteral("B"), QStringLiteral("A")}
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}
        << QList<int>() << QStringList{QStringLiteral("C")}
        << QStringLiteral("Items are already in the list! ['A', 'B']");
}

void TestPriceItemList::bulkAdds() {
    QFETCH(bool, selected);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, types);
    QFETCH(QList<int>, hiddenRows);
    QFETCH(QStringList, added);
    QFETCH(QString, notice);

    PriceItemEditor e;
    QVERIFY(e.exposed());
    // The existing items are made before the types are set, because createItems leaves its own
    // names in the type table, as the double click on an existing name relies on. setTypes then
    // replaces them with the types of this case.
    e.createItems(existing);
    e.setTypes(types);
    QTableWidget* typeTable = e.ui().xmlTable;
    // Selecting comes before hiding, so that a hidden row can still be part of the selection when
    // the button is clicked.
    if (selected)
        typeTable->selectAll();
    for (int row : hiddenRows)
        typeTable->setRowHidden(row, true);

    StdoutCapture out;
    DialogAnswerer answerer;
    // An answer is prepared only when a notice is expected. In the other cases a dialog that opens
    // would fail the checks at the end.
    if (!notice.isEmpty())
        answerer.press(QMessageBox::Ok);
    QTest::mouseClick(selected ? e.ui().addSelectedItems : e.ui().addAllItems, Qt::LeftButton);

    // New records go after the existing ones, and the table rows keep the same order as the store.
    // With B present and A added, both read B, A.
    QCOMPARE(e.storeKeys(), existing + added);
    QCOMPARE(e.column0(e.ui().uniqueNameTable), existing + added);
    // One dump is due for each record created, not one for the whole batch, so a bulk add of A, B
    // and C prints three lines.
    QCOMPARE(out.lines(), dumpsFor(existing, added));
    if (notice.isEmpty()) {
        QVERIFY(answerer.seen().isEmpty());
    } else {
        QCOMPARE(answerer.messages(), QStringList{QStringLiteral("Attention|") + notice});
        QCOMPARE(answerer.last().icon, QMessageBox::Warning);
    }
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

void TestPriceItemList::addSelectedFollowsTheSelectionOrder() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.setTypes({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // The third row is clicked first and the first row is then added with Ctrl. The records must
    // come out as C, A, so the order of the clicks counts and not the order of the rows.
    clickCell(e.ui().xmlTable, 2);
    clickCell(e.ui().xmlTable, 0, 0, Qt::ControlModifier);
    StdoutCapture out;
    QTest::mouseClick(e.ui().addSelectedItems, Qt::LeftButton);
    QCOMPARE(e.storeKeys(), (QStringList{QStringLiteral("C"), QStringLiteral("A")}));
    QCOMPARE(out.lines(), dumpsFor({}, {QStringLiteral("C"), QStringLiteral("A")}));
}

void TestPriceItemList::addSelectedIgnoresRowsHiddenSinceSelected() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.setTypes({QStringLiteral("A"), QStringLiteral("B")});
    clickCell(e.ui().xmlTable, 0);
    clickCell(e.ui().xmlTable, 1, 0, Qt::ControlModifier);
    // Both rows were visible when they were clicked. Hiding row 0 now shows that visibility is
    // judged at the time of adding, so only B gets a record.
    e.ui().xmlTable->setRowHidden(0, true);
    QTest::mouseClick(e.ui().addSelectedItems, Qt::LeftButton);
    QCOMPARE(e.storeKeys(), QStringList{QStringLiteral("B")});
}

void TestPriceItemList::rowAddedDuringASearchIsShown() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    // Only Alpha contains the typed text, so Beta in row 1 is hidden and the filter is known to be
    // active before the next item is added.
    QTest::keyClicks(e.ui().searchUniqueName, QStringLiteral("alp"));
    QVERIFY(e.ui().uniqueNameTable->isRowHidden(1));
    e.setTypes({QStringLiteral("Gamma")});
    // Gamma doesn't match "alp" either, but its new row must be visible in spite of the active
    // search.
    doubleClickCell(e.ui().xmlTable, 0);
    QCOMPARE(
        e.column0(e.ui().uniqueNameTable),
        (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    QVERIFY(!e.ui().uniqueNameTable->isRowHidden(2));
}

void TestPriceItemList::searchIgnoresLetterCase() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    // The names cover a match in the middle with other capitals, one at the start, no match at
    // all, and one in full capitals.
    e.createItems({QStringLiteral("CarWheel"), QStringLiteral("wheelnut"), QStringLiteral("Door"),
                   QStringLiteral("WHEELBASE")});
    QTableWidget* table = e.ui().uniqueNameTable;
    QTest::keyClicks(e.ui().searchUniqueName, QStringLiteral("wheel"));
    QList<bool> hidden;
    for (int row = 0; row < table->rowCount(); ++row)
        hidden << table->isRowHidden(row);
    QCOMPARE(hidden, (QList<bool>{false, false, true, false}));
    // A hidden row loses its buttons; shown rows keep theirs.
    QVERIFY(!table->cellWidget(2, 3));
    QVERIFY(table->cellWidget(3, 3));
    // Emptying the search brings back every row, and the Door row, which had lost its buttons,
    // gets them again.
    e.ui().searchUniqueName->clear();
    for (int row = 0; row < table->rowCount(); ++row)
        QVERIFY(!table->isRowHidden(row));
    QVERIFY(table->cellWidget(2, 3));
    // Searching only hides rows; all four records stay in the store.
    QCOMPARE(e.storeKeys().size(), 4);
}

void TestPriceItemList::deletionCleansUpEveryReference() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    // X is the record to be deleted. The other records and the configs below refer to it in
    // different ways, including twice in one list.
    e.createItems({QStringLiteral("X"), QStringLiteral("Holder"), QStringLiteral("Other")});
    *recordObject::member(*e.store().find(QStringLiteral("Holder")), "attachmentUniqueNames") =
        parsed(R"(["X", "Y", "X"])");
    *recordObject::member(*e.store().find(QStringLiteral("Holder")),
                          "optionalAttachmentUniqueNames") = parsed(R"(["X"])");
    // A record without the two lists is passed over.
    e.store().insertOrAssign(QStringLiteral("Bare"), parsed(R"({"unique_name": "Bare"})"));
    // Late goes straight into the store and gets no table row, which shows that the clean-up works
    // on the records and not on the rows. It also has X in both of its lists.
    e.store().insertOrAssign(QStringLiteral("Late"),
                             parsed(R"({"uniqueName": "Late", "attachmentUniqueNames": ["X"],
        "optionalAttachmentUniqueNames": ["X", "X"]})"));
    e.editor.uniqueCarNamesData().insertOrAssign(
        QStringLiteral("Cfg"), parsed(R"({"uniqueName": "Cfg", "category": "", "items": [],
                           "uniqueCarNames": ["X", "Other", "X"]})"));
    e.editor.uniqueCarNamesData().insertOrAssign(QStringLiteral("NoMembers"),
                                                 parsed(R"({"uniqueName": "NoMembers"})"));
    // The config list shows a highlight and the member table rows.
    QTableWidget* configs = e.ui().carConfigTable;
    // The config goes into row 1, so the table needs at least two rows; a larger count is kept.
    configs->setRowCount(qMax(configs->rowCount(), 2));
    configs->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Cfg")));
    // Making the cell current also selects it, and this is the highlight that the deletion must
    // remove.
    configs->setCurrentCell(1, 0);
    QVERIFY(!configs->selectedItems().isEmpty());
    // Three blank rows are enough, as the test only checks that the deletion empties this table.
    e.ui().uniqueCarNamesTable->setRowCount(3);

    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 0, 3));

    QVERIFY(!e.store().contains(QStringLiteral("X")));
    QCOMPARE(e.column0(e.ui().uniqueNameTable),
             (QStringList{QStringLiteral("Holder"), QStringLiteral("Other")}));
    // A list loses only the first occurrence of the deleted name: X, Y, X becomes Y, X. The same
    // holds for the two X entries in Late's optional list and for the members of Cfg.
    QCOMPARE_RECORD(e.record(QStringLiteral("Holder"))["attachmentUniqueNames"],
                    parsed(R"(["Y", "X"])"));
    QCOMPARE_RECORD(e.record(QStringLiteral("Holder"))["optionalAttachmentUniqueNames"],
                    parsed("[]"));
    QCOMPARE_RECORD(e.record(QStringLiteral("Late"))["attachmentUniqueNames"], parsed("[]"));
    QCOMPARE_RECORD(e.record(QStringLiteral("Late"))["optionalAttachmentUniqueNames"],
                    parsed(R"(["X"])"));
    // The record stays exactly as it was, so the clean-up doesn't create lists that were absent.
    QCOMPARE_RECORD(e.record(QStringLiteral("Bare")), parsed(R"({"unique_name": "Bare"})"));
    QCOMPARE_RECORD(*e.editor.uniqueCarNamesData().find(QStringLiteral("Cfg")),
                    parsed(R"({"uniqueName": "Cfg", "category": "", "items": [],
                               "uniqueCarNames": ["Other", "X"]})"));
    QVERIFY(configs->selectedItems().isEmpty());
    QCOMPARE(e.ui().uniqueCarNamesTable->rowCount(), 0);
}

void TestPriceItemList::deletingAnotherRecordEmptiesTheSideTables() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // Clicking the name makes A the selected record. The add buttons in the other rows then put
    // their own row's name into A: B as an attachment and C as an optional one.
    clickCell(e.ui().uniqueNameTable, 0);
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 1, 1));
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 2, 2));
    QCOMPARE(e.ui().addAttachment->rowCount(), 1);
    QCOMPARE(e.ui().addOptional->rowCount(), 1);
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 2, 3)); // deletes C, not the selected A
    QCOMPARE(e.ui().addAttachment->rowCount(), 0);
    QCOMPARE(e.ui().addOptional->rowCount(), 0);
    // Emptying the side tables affects only the display. The record of A still lists B and has
    // lost only the deleted C.
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["attachmentUniqueNames"], parsed(R"(["B"])"));
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["optionalAttachmentUniqueNames"], parsed("[]"));
    QCOMPARE(*e.controller().selectedItem(), QStringLiteral("A"));
}

void TestPriceItemList::deletingANameWithTwoRowsRemovesTheUpperRow() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A"), QStringLiteral("B")});
    // This adds a row without a record, so the table now shows A, B, A while the store holds one A
    // and one B.
    e.controller().insertItemToTable(
        QStringLiteral("A")); // as an import of two files named A gives
    clickCell(e.ui().uniqueNameTable, 1);
    // Row 1 is the selected B itself, so its name goes into its own attachment list. That gives
    // the side table a row whose removal can be seen after the deletion.
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 1, 1));
    QCOMPARE(e.ui().addAttachment->rowCount(), 1);

    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 0, 3));
    QCOMPARE(e.column0(e.ui().uniqueNameTable),
             (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    QCOMPARE(e.storeKeys(), QStringList{QStringLiteral("B")});
    QCOMPARE(e.ui().addAttachment->rowCount(), 0);

    // The lower row's delete button finds no record and does nothing, and
    // the side tables stay as they are.
    clickCell(e.ui().uniqueNameTable, 0);
    // Puts a row into the optional table again, so that a clean-up wrongly set off by the next
    // delete button would show.
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 0, 2));
    QCOMPARE(e.ui().addOptional->rowCount(), 1);
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 1, 3));
    QCOMPARE(e.column0(e.ui().uniqueNameTable),
             (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    QCOMPARE(e.ui().addOptional->rowCount(), 1);
    QCOMPARE(e.storeKeys(), QStringList{QStringLiteral("B")});
}

void TestPriceItemList::clearingKeepsTheSameStore() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A"), QStringLiteral("B")});
    clickCell(e.ui().uniqueNameTable, 0);
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 1, 1));
    // Keeps the address of the store to show that clearing empties the same object instead of
    // replacing it, so references held elsewhere remain usable.
    const RecordStore* before = &e.store();
    e.controller().clearUniqueNameData();
    QVERIFY(e.store().isEmpty());
    QCOMPARE(&e.editor.uniqueNameData(), before);
    QCOMPARE(e.ui().uniqueNameTable->rowCount(), 2); // the list is not touched
    e.controller().clearAllTable(e.ui().uniqueNameTable);
    QCOMPARE(e.ui().uniqueNameTable->rowCount(), 0);
    // clearAllTable empties only the table it is given, so the attachment row is still there until
    // its own call.
    QCOMPARE(e.ui().addAttachment->rowCount(), 1);
    e.controller().clearAllTable(e.ui().addAttachment);
    QCOMPARE(e.ui().addAttachment->rowCount(), 0);
    // The selected name outlives both the record and the row it came from, so after clearing it
    // may name a record that no longer exists.
    QCOMPARE(*e.controller().selectedItem(), QStringLiteral("A"));
}

void TestPriceItemList::onlyRowsInViewHoldButtons() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    QStringList names;
    // The number is padded to three digits, giving Item000 to Item499. Far more rows are needed
    // than fit into the view.
    for (int i = 0; i < 500; ++i)
        names << QStringLiteral("Item%1").arg(i, 3, 10, QLatin1Char('0'));
    e.createItems(names);
    QTableWidget* table = e.ui().uniqueNameTable;
    QCoreApplication::processEvents();
    // Lists the rows that hold all three buttons. A row with only some of them makes the result -1
    // alone, which can never equal a list of rows in view, so a half-filled row fails the
    // comparison.
    auto rowsWithButtons = [table] {
        QList<int> rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            const bool any =
                table->cellWidget(row, 1) || table->cellWidget(row, 2) || table->cellWidget(row, 3);
            const bool all =
                table->cellWidget(row, 1) && table->cellWidget(row, 2) && table->cellWidget(row, 3);
            if (any != all)
                return QList<int>{-1};
            if (all)
                rows << row;
        }
        return rows;
    };
    // Works out the visible rows from their position in the viewport. A row cut off at an edge
    // counts too: one from -20 to 9 is in view, while one whose top equals the viewport height is
    // not.
    auto rowsInView = [table] {
        QList<int> rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QRect rect = table->visualItemRect(table->item(row, 0));
            if (!table->isRowHidden(row) && rect.bottom() >= 0 &&
                rect.top() < table->viewport()->height())
                rows << row;
        }
        return rows;
    };
    // These bounds keep the comparison meaningful: several rows must be visible, but far fewer
    // than the 500 in the table.
    QVERIFY(rowsInView().size() > 3);
    QVERIFY(rowsInView().size() < 100);
    QCOMPARE(rowsWithButtons(), rowsInView());

    // Scrolling gives the rows that come into view their buttons before the
    // table paints again.
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    QCoreApplication::sendPostedEvents();
    // Both lists must be equal, so rows that scrolled out of view have to lose their buttons as
    // well as new ones gaining them.
    QCOMPARE(rowsWithButtons(), rowsInView());
    QVERIFY(rowsInView().contains(499));
    // Jumps to the middle, where rows lie out of view on both sides, so buttons left over above or
    // below would be noticed.
    table->scrollToItem(table->item(250, 0), QAbstractItemView::PositionAtTop);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(rowsWithButtons(), rowsInView());
    QCOMPARE(rowsInView().first(), 250);
}

void TestPriceItemList::rowButtonsActOnTheirRowAfterDeletionsAndImports() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    QStringList names;
    for (int i = 0; i < 300; ++i)
        names << QStringLiteral("N%1").arg(i);
    e.createItems(names);
    QTableWidget* table = e.ui().uniqueNameTable;

    // Far down the list, then rows above it deleted.
    QVERIFY(pressRowButton(table, 280, 3));
    QVERIFY(!e.store().contains(QStringLiteral("N280")));
    // Deleting above moves the lower rows up. After N280 is gone row 280 shows N281, and after N10
    // is gone it shows N282.
    QVERIFY(pressRowButton(table, 10, 3));
    QVERIFY(!e.store().contains(QStringLiteral("N10")));
    QCOMPARE(table->item(280, 0)->text(), QStringLiteral("N282"));
    // The button must act on the name its row shows now. One that kept its earlier row number or
    // name would delete the wrong record; N281, now in row 279, has to survive.
    QVERIFY(pressRowButton(table, 280, 3));
    QVERIFY(!e.store().contains(QStringLiteral("N282")));
    QVERIFY(e.store().contains(QStringLiteral("N281")));
    // Three of the 300 records were deleted: N280, N10 and N282.
    QCOMPARE(e.store().size(), 297);

    // The list rebuilt with other names, as an import does.
    e.controller().clearAllTable(table);
    // The table and the store are cleared separately, as neither call empties the other.
    e.controller().clearUniqueNameData();
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("M%1").arg(i);
        // The record holds just the attachment list, which is the one the button in column 1 adds
        // to.
        e.store().insertOrAssign(name, parsed(R"({"attachmentUniqueNames": []})"));
        e.controller().insertItemToTable(name);
    }
    clickCell(table, 0);
    QCOMPARE(*e.controller().selectedItem(), QStringLiteral("M0"));
    // Row 290 held other names before the rebuild. Its button must add the new M290 to the
    // selected M0.
    QVERIFY(pressRowButton(table, 290, 1));
    QCOMPARE_RECORD(e.record(QStringLiteral("M0"))["attachmentUniqueNames"], parsed(R"(["M290"])"));
    QVERIFY(pressRowButton(table, 290, 3));
    // After M290 is deleted, the next name moves up into row 290.
    QCOMPARE(table->item(290, 0)->text(), QStringLiteral("M291"));
    QVERIFY(!e.store().contains(QStringLiteral("M290")));
}

// Supplies a main function that creates the application object and runs the slots. The include
// after it brings in the meta-object code, needed here because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(TestPriceItemList)
#include "tst_priceItemList.moc"
