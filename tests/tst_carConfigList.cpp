// The car config list, the category cell and the member table, driven through real clicks,
// double-clicks, row buttons and the real prompts and notices.
#include "carConfigFixture.h"

#include <QHeaderView>
#include <QInputDialog>

using namespace carConfigFixture;

namespace {

// The notice expected when an action needs a selected config and has none to work on: adding or
// removing a member, or storing a category. A selected name alone is not enough, since the add
// row's text and the name of a deleted config both end here.
const QString noConfig = QStringLiteral("Please select or Create a Car Config");

// Asks a fresh item for its alignment instead of naming a value, so the comparisons hold for
// whatever Qt gives an item whose alignment was never set.
int plainAlignment() {
    return QTableWidgetItem(QStringLiteral("x")).textAlignment();
}

// Compares one recorded dialog with the prompt that should have opened. The text field must start
// empty, and the prompt must be application modal without a parent. A failing QCOMPARE returns
// only from this helper: the test is marked as failed but its remaining lines still run.
void checkPrompt(const SeenDialog& seen, const QString& title, const QString& label) {
    QCOMPARE(seen.className, QStringLiteral("QInputDialog"));
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, label);
    QCOMPARE(seen.textValue, QString());
    QVERIFY(!seen.hasParent);
    QVERIFY(seen.applicationModal);
}

} // namespace

// Each test builds its own Editor, so no config, selection or prepared answer passes from one test
// to the next. Qt Test finds the tests as private slots, and a slot ending in _data supplies the
// rows for the slot with the same name before it.
class TestCarConfigList : public QObject {
    Q_OBJECT

private slots:
    void tablesAreSetUp();
    void createConfig_data();
    void createConfig();
    void emptyNameIsRefused_data();
    void emptyNameIsRefused();
    void existingNameIsRefused_data();
    void existingNameIsRefused();
    void doubleClickOnConfigRowSelectsWithoutPrompt();
    void newConfigIsNotSelectedUntilClicked();
    void membersRepeatAndButtonRemovesFirstOccurrence();
    void memberButtonRemovesItsOwnName_data();
    void memberButtonRemovesItsOwnName();
    void scrolledInMemberButtonRemovesItsRowsName();
    void memberNotInRecordIsReported();
    void selectingPrunesMembersInTheRecord();
    void addRowClickKeepsViewButSelectsNoConfig();
    void clickLeavingNothingSelectedKeepsSelection();
    void configNamedLikeTheAddRowCannotBeSelected();
    void categoryIsAskedAndStored();
    void emptyCategoryIsRefused_data();
    void emptyCategoryIsRefused();
    void categoryWithoutConfigIsRefusedAfterPrompt();
    void categoryLooksLikeNoneWhenNamedAddCategory();
    void categoryGoesToCurrentRow_data();
    void categoryGoesToCurrentRow();
    void selectingShowsCategory();
    void deletingSelectedConfig();
    void deletingAnotherConfigKeepsSelection();
    void deleteButtonOfRemainingRowActsOnItsName();
};

// Checks the state before any click: the list holds just the add row, the member table is empty,
// the category cell shows its placeholder, and neither a selection nor a record exists.
void TestCarConfigList::tablesAreSetUp() {
    Editor e;
    QTableWidget* configs = e.configs();
    QCOMPARE(configs->columnCount(), 2);
    QCOMPARE(configs->rowCount(), 1);
    QCOMPARE(configs->horizontalHeaderItem(0)->text(), QStringLiteral("Car Config"));
    QCOMPARE(configs->horizontalHeaderItem(1)->text(), QString());
    QCOMPARE(configs->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    QCOMPARE(configs->horizontalHeader()->sectionResizeMode(1), QHeaderView::ResizeToContents);
    QCOMPARE(configs->item(0, 0)->text(), QStringLiteral("Add Car Config"));
    QCOMPARE(configs->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    // The add row has the same flags as a default item, so it stays enabled and selectable. Later
    // tests depend on that, because clicking it changes the selected name.
    QCOMPARE(configs->item(0, 0)->flags(), QTableWidgetItem().flags());
    QVERIFY(!configs->item(0, 1));
    // Row buttons may appear only once events are handled, so the missing button on the add row
    // means something only after this call.
    QCoreApplication::processEvents();
    QVERIFY(!configs->cellWidget(0, 1));

    QTableWidget* members = e.members();
    QCOMPARE(members->columnCount(), 2);
    QCOMPARE(members->rowCount(), 0);
    QCOMPARE(members->horizontalHeaderItem(0)->text(), QStringLiteral("Unique Car Names"));
    QCOMPARE(members->horizontalHeaderItem(1)->text(), QString());
    QCOMPARE(members->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    QCOMPARE(members->horizontalHeader()->sectionResizeMode(1), QHeaderView::ResizeToContents);

    QTableWidget* category = e.category();
    QCOMPARE(category->columnCount(), 1);
    QCOMPARE(category->rowCount(), 1);
    QCOMPARE(category->horizontalHeaderItem(0)->text(), QStringLiteral("Category Name"));
    QCOMPARE(category->item(0, 0)->text(), QStringLiteral("Add Category"));
    QCOMPARE(category->item(0, 0)->textAlignment(), int(Qt::AlignCenter));

    // Before the first click there is no selected name at all, which is different from an empty
    // one.
    QVERIFY(!e.controller().selectedItem().has_value());
    QVERIFY(e.store().isEmpty());
}

// Only the empty string is refused as a name, so a single blank is valid and surrounding blanks
// must survive unchanged. The "50%1 off" row holds a %1 marker, which would be replaced if the
// name were ever used as a pattern for QString::arg.
void TestCarConfigList::createConfig_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("Alpha");
    QTest::newRow("single blank") << QStringLiteral(" ");
    QTest::newRow("blanks around") << QStringLiteral("  Beta  ");
    QTest::newRow("non-ASCII") << QStringLiteral("Grüne Flotte ✓");
    QTest::newRow("percent") << QStringLiteral("50%1 off");
}

void TestCarConfigList::createConfig() {
    QFETCH(QString, name);
    Editor e;
    e.createConfig(name);

    // Exactly one dialog: the name prompt. A successful creation shows no notice afterwards.
    QCOMPARE(e.answerer.seen().size(), 1);
    checkPrompt(e.answerer.seen().at(0), QStringLiteral("Add Car Config"),
                QStringLiteral("Enter Car Config Name:"));
    QCOMPARE(e.store().size(), 1);
    const RecordObject* record = e.record(name);
    QVERIFY(record);
    // Compares the whole record, so a new config must have its name, an empty category and no
    // members, and nothing besides.
    QVERIFY(recordObject::sameValue(*record, carConfig(name, QString(), {})));

    // Row 0 stays the add row and the new config comes after it, in row 1.
    QCOMPARE(e.configs()->rowCount(), 2);
    QCOMPARE(e.configs()->item(1, 0)->text(), name);
    QCOMPARE(e.configs()->item(1, 0)->textAlignment(), plainAlignment());
    // Column 1 of a config row carries two things at once: an item with the category text, empty
    // for now, and the delete button as a cell widget. Checking one says nothing about the other.
    QCOMPARE(e.configs()->item(1, 1)->text(), QString());
    auto* button = qobject_cast<QPushButton*>(rowButton(e.configs(), 1));
    QVERIFY(button);
    QCOMPARE(button->text(), QString());
    QVERIFY(!button->icon().isNull());

    // The click that began the double-click selected the add row.
    QCOMPARE(e.controller().selectedItem().value_or(QString()), QStringLiteral("Add Car Config"));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// Cancelling and confirming an empty field must end in the same notice, so the code under test
// need not tell them apart.
void TestCarConfigList::emptyNameIsRefused_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("Cancel") << true;
    QTest::newRow("OK with nothing typed") << false;
}

// The answers are prepared before the double-click, in the order the dialogs open: first the name
// prompt, then the OK for the notice. A different order would give an answer to the wrong kind of
// dialog.
void TestCarConfigList::emptyNameIsRefused() {
    QFETCH(bool, cancel);
    Editor e;
    if (cancel)
        e.answerer.cancelInput();
    else
        e.answerer.enterText(QString());
    e.answerer.press(QMessageBox::Ok);
    e.doubleClickAddRow();

    // Entry 0 is the name prompt and entry 1 the notice that refuses it.
    QCOMPARE(e.answerer.seen().size(), 2);
    checkNotice(e.answerer.seen().at(1), QStringLiteral("Car Config Name cannot be empty"));
    QVERIFY(e.store().isEmpty());
    QCOMPARE(e.configs()->rowCount(), 1);
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// The blank row shows that a name made only of a space is stored and then counts as taken, like
// any other.
void TestCarConfigList::existingNameIsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("Alpha");
    QTest::newRow("single blank") << QStringLiteral(" ");
}

// The first creation succeeds; the second attempt with the same name gets a notice and must leave
// both the store and the list as they were, with one record and two rows.
void TestCarConfigList::existingNameIsRefused() {
    QFETCH(QString, name);
    Editor e;
    e.createConfig(name);
    e.answerer.enterText(name).press(QMessageBox::Ok);
    e.doubleClickAddRow();
    checkNotice(e.answerer.last(), name + QStringLiteral(" already exists in Unique Car Names"));
    QCOMPARE(e.store().size(), 1);
    QCOMPARE(e.configs()->rowCount(), 2);

    // Letter case makes a different config.
    e.createConfig(name.toUpper() + QStringLiteral("x"));
    QCOMPARE(e.store().size(), 2);
    QCOMPARE(e.configs()->rowCount(), 3);
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

void TestCarConfigList::doubleClickOnConfigRowSelectsWithoutPrompt() {
    Editor e;
    e.createConfig(QStringLiteral("Alpha"));
    // Creating Alpha has already shown a prompt, so the count is taken here and compared later
    // instead of expecting zero.
    const auto seen = e.answerer.seen().size();
    doubleClickItem(e.configs(), e.configs()->item(1, 0));
    // Gives a prompt that opens late, from the event loop, time to show up before the count is
    // compared.
    QTest::qWait(50);
    QCOMPARE(e.answerer.seen().size(), seen);
    // The double-click moves the selection from the add row, where creating the config left it, to
    // Alpha.
    QCOMPARE(e.controller().selectedItem().value_or(QString()), QStringLiteral("Alpha"));
    QCOMPARE(e.store().size(), 1);
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// Creating a config leaves the add row's text as the selected name. Adding P at that point
// therefore brings the notice and changes neither Alpha's record nor the member table; after a
// click on Alpha the same double-click changes both.
void TestCarConfigList::newConfigIsNotSelectedUntilClicked() {
    Editor e;
    e.addPriceItems({QStringLiteral("P")});
    e.createConfig(QStringLiteral("Alpha"));
    e.answerer.press(QMessageBox::Ok);
    e.doubleClickPriceItem(QStringLiteral("P"));
    checkNotice(e.answerer.last(), noConfig);
    QVERIFY(memberList(*e.record(QStringLiteral("Alpha"))).isEmpty());
    QCOMPARE(e.members()->rowCount(), 0);

    e.clickConfig(QStringLiteral("Alpha"));
    e.doubleClickPriceItem(QStringLiteral("P"));
    QCOMPARE(memberList(*e.record(QStringLiteral("Alpha"))), QStringList({QStringLiteral("P")}));
    QCOMPARE(columnTexts(e.members()), QStringList({QStringLiteral("P")}));
    QVERIFY(rowButton(e.members(), 0));
    // Member rows have only the button widget in column 1, while config rows also have an item
    // there for the category.
    QVERIFY(!e.members()->item(0, 1));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// Members may repeat, and a member's button removes by name, not by row. The remaining order shows
// which copy went: from P, Q, P the button in row 2 leaves Q, P, whereas removing its own row
// would leave P, Q.
void TestCarConfigList::membersRepeatAndButtonRemovesFirstOccurrence() {
    Editor e;
    e.addPriceItems({QStringLiteral("P"), QStringLiteral("Q")});
    e.createConfig(QStringLiteral("Alpha"));
    e.clickConfig(QStringLiteral("Alpha"));
    for (const char* name : {"P", "Q", "P"})
        e.doubleClickPriceItem(QString::fromLatin1(name));
    QCOMPARE(memberList(*e.record(QStringLiteral("Alpha"))),
             QStringList({QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("P")}));
    QCOMPARE(columnTexts(e.members()),
             QStringList({QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("P")}));

    // The lower P's button removes the first P.
    QVERIFY(pressRowButton(e.members(), 2));
    QCOMPARE(memberList(*e.record(QStringLiteral("Alpha"))),
             QStringList({QStringLiteral("Q"), QStringLiteral("P")}));
    QCOMPARE(columnTexts(e.members()), QStringList({QStringLiteral("Q"), QStringLiteral("P")}));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// All three names differ here, so removing by name must give the same result as removing the
// pressed row.
void TestCarConfigList::memberButtonRemovesItsOwnName_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("remaining");
    QTest::newRow("first") << 0 << QStringList({QStringLiteral("Q"), QStringLiteral("R")});
    QTest::newRow("second") << 1 << QStringList({QStringLiteral("P"), QStringLiteral("R")});
    QTest::newRow("third") << 2 << QStringList({QStringLiteral("P"), QStringLiteral("Q")});
}

// The second click on Alpha refills the table from the record, so the button pressed is one that
// belongs to a rebuilt row and not to a row appended by a double-click.
void TestCarConfigList::memberButtonRemovesItsOwnName() {
    QFETCH(int, row);
    QFETCH(QStringList, remaining);
    Editor e;
    e.addPriceItems({QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("R")});
    e.createConfig(QStringLiteral("Alpha"));
    e.clickConfig(QStringLiteral("Alpha"));
    for (const char* name : {"P", "Q", "R"})
        e.doubleClickPriceItem(QString::fromLatin1(name));
    // Selecting again rebuilds the table.
    e.clickConfig(QStringLiteral("Alpha"));
    QVERIFY(pressRowButton(e.members(), row));
    QCOMPARE(memberList(*e.record(QStringLiteral("Alpha"))), remaining);
    QCOMPARE(columnTexts(e.members()), remaining);
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// Uses a table far taller than its view to check that buttons made late, and buttons on rows that
// have moved, still act on the name shown beside them.
void TestCarConfigList::scrolledInMemberButtonRemovesItsRowsName() {
    Editor e;
    QStringList names;
    // The index is padded to three digits, giving M000 to M299. All names are distinct, so each
    // one identifies a single row.
    for (int index = 0; index < 300; ++index)
        names << QStringLiteral("M%1").arg(index, 3, 10, QLatin1Char('0'));
    {
        StdoutCapture storeDumps;
        e.addPriceItems(names);
    }
    // Alpha's record is then filled directly in the store. The names must already be price items,
    // because selecting a config drops members that are not.
    e.createConfig(QStringLiteral("Alpha"));
    *e.store().find(QStringLiteral("Alpha")) = carConfig(QStringLiteral("Alpha"), QString(), names);
    // The table learns of the directly written members only through this click, which loads them
    // from the record.
    e.clickConfig(QStringLiteral("Alpha"));
    QCOMPARE(columnTexts(e.members()), names);
    // Lets the rows in view get their buttons. Some rows must have one, but fewer than 150 of the
    // 300, which shows that buttons are not made for the whole table at once.
    QCoreApplication::processEvents();
    int withButtons = 0;
    for (int row = 0; row < e.members()->rowCount(); ++row)
        withButtons += e.members()->cellWidget(row, 1) ? 1 : 0;
    QVERIFY(withButtons > 0);
    QVERIFY(withButtons < names.size() / 2);

    // Each deletion rebuilds the table and moves the rows below it up.
    QStringList remaining = names;
    // Each removal shifts the later names, so the rows pressed show M000, then M151 (row 150 after
    // one removal), then M011 (row 10, with only M000 gone above it).
    for (int row : {0, 150, 10}) {
        // The name is read before the press, because the press rebuilds the table and the row then
        // shows another name.
        const QString shown = e.members()->item(row, 0)->text();
        QVERIFY(pressRowButton(e.members(), row));
        remaining.removeOne(shown);
        QCOMPARE(columnTexts(e.members()), remaining);
    }

    // A row that was out of view since the last rebuild: its button, made
    // when it is scrolled to, removes the name the row shows now.
    const int row = 280;
    // Without this check the press below could hit a button that already existed, and the case of
    // a button made on scrolling would go untested.
    QVERIFY(!e.members()->cellWidget(row, 1));
    const QString shown = e.members()->item(row, 0)->text();
    // M000, M011 and M151 all stood above this row and are gone, so row 280 now shows the name
    // from index 283, M283.
    QCOMPARE(shown, names.at(row + 3));
    QVERIFY(pressRowButton(e.members(), row));
    remaining.removeOne(shown);
    QCOMPARE(memberList(*e.record(QStringLiteral("Alpha"))), remaining);
    QCOMPARE(columnTexts(e.members()), remaining);
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// The table and the record can drift apart. A member button looks its name up in the record; when
// the name is missing there, a notice appears and nothing else changes.
void TestCarConfigList::memberNotInRecordIsReported() {
    Editor e;
    e.addPriceItems({QStringLiteral("P"), QStringLiteral("Q")});
    e.createConfig(QStringLiteral("Alpha"));
    e.clickConfig(QStringLiteral("Alpha"));
    e.doubleClickPriceItem(QStringLiteral("P"));
    e.doubleClickPriceItem(QStringLiteral("Q"));
    // Another part of the editor took P out of the record meanwhile.
    recordObject::removeFirstText(
        recordObject::member(*e.store().find(QStringLiteral("Alpha")), "uniqueCarNames"),
        QStringLiteral("P"));

    e.answerer.press(QMessageBox::Ok);
    QVERIFY(pressRowButton(e.members(), 0));
    checkNotice(e.answerer.last(), QStringLiteral("P not found in Unique Car Names"));
    QCOMPARE(memberList(*e.record(QStringLiteral("Alpha"))), QStringList({QStringLiteral("Q")}));
    // The failed removal does not refresh the table, so the row for P stays although the record
    // holds only Q.
    QCOMPARE(columnTexts(e.members()), QStringList({QStringLiteral("P"), QStringLiteral("Q")}));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// Selecting a config removes members that are not price items, and it does so in the stored record
// as well as in the view. From gone, P, Q, gone, P both copies of "gone" disappear, while the
// order and the repeated P are kept.
void TestCarConfigList::selectingPrunesMembersInTheRecord() {
    Editor e;
    e.addPriceItems({QStringLiteral("P"), QStringLiteral("Q")});
    e.createConfig(QStringLiteral("Alpha"));
    *e.store().find(QStringLiteral("Alpha")) =
        carConfig(QStringLiteral("Alpha"), QString(),
                  {QStringLiteral("gone"), QStringLiteral("P"), QStringLiteral("Q"),
                   QStringLiteral("gone"), QStringLiteral("P")});

    e.clickConfig(QStringLiteral("Alpha"));
    QCOMPARE(memberList(*e.record(QStringLiteral("Alpha"))),
             QStringList({QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("P")}));
    QCOMPARE(columnTexts(e.members()),
             QStringList({QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("P")}));
    // The comparison covers the full record, so pruning must not touch the name or the category.
    QVERIFY(recordObject::sameValue(
        *e.record(QStringLiteral("Alpha")),
        carConfig(QStringLiteral("Alpha"), QString(),
                  {QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("P")})));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// A click on the add row replaces the selected name but leaves Alpha's members and category on
// display. What is shown then belongs to no selected config, so both the member button and a price
// item double-click must be refused.
void TestCarConfigList::addRowClickKeepsViewButSelectsNoConfig() {
    Editor e;
    e.addPriceItems({QStringLiteral("P")});
    e.createConfig(QStringLiteral("Alpha"));
    e.clickConfig(QStringLiteral("Alpha"));
    e.doubleClickPriceItem(QStringLiteral("P"));
    e.answerer.enterText(QStringLiteral("Sports"));
    e.doubleClickCategory();

    // A single click only selects; the name prompt needs a double-click, so no answer is prepared
    // here.
    clickItem(e.configs(), e.configs()->item(0, 0));
    QCOMPARE(e.controller().selectedItem().value_or(QString()), QStringLiteral("Add Car Config"));
    QCOMPARE(columnTexts(e.members()), QStringList({QStringLiteral("P")}));
    QCOMPARE(e.category()->item(0, 0)->text(), QStringLiteral("Sports"));

    // Two answers for two notices: one for the member button and one for the price item.
    e.answerer.press(QMessageBox::Ok).press(QMessageBox::Ok);
    QVERIFY(pressRowButton(e.members(), 0));
    checkNotice(e.answerer.last(), noConfig);
    e.doubleClickPriceItem(QStringLiteral("P"));
    checkNotice(e.answerer.last(), noConfig);
    QCOMPARE(memberList(*e.record(QStringLiteral("Alpha"))), QStringList({QStringLiteral("P")}));
    QCOMPARE(columnTexts(e.members()), QStringList({QStringLiteral("P")}));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// An empty table selection is not the same as no selected config. The stored name stays Alpha, and
// members still go into its record.
void TestCarConfigList::clickLeavingNothingSelectedKeepsSelection() {
    Editor e;
    e.addPriceItems({QStringLiteral("P")});
    e.createConfig(QStringLiteral("Alpha"));
    e.clickConfig(QStringLiteral("Alpha"));
    // Ctrl takes the clicked cell out of the selection: nothing is selected afterwards.
    clickItem(e.configs(), e.configs()->item(1, 0), Qt::ControlModifier);
    QVERIFY(e.configs()->selectedItems().isEmpty());
    QCOMPARE(e.controller().selectedItem().value_or(QString()), QStringLiteral("Alpha"));
    e.doubleClickPriceItem(QStringLiteral("P"));
    QCOMPARE(memberList(*e.record(QStringLiteral("Alpha"))), QStringList({QStringLiteral("P")}));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// The add row is recognised by its text, not by its position. A config with that same text is
// stored and listed, but clicking it counts as clicking the add row, so members are refused even
// though a record with the name exists.
void TestCarConfigList::configNamedLikeTheAddRowCannotBeSelected() {
    Editor e;
    e.addPriceItems({QStringLiteral("P")});
    e.createConfig(QStringLiteral("Add Car Config"));
    QCOMPARE(e.configs()->rowCount(), 2);
    QVERIFY(e.record(QStringLiteral("Add Car Config")));

    clickItem(e.configs(), e.configs()->item(1, 0));
    e.answerer.press(QMessageBox::Ok);
    e.doubleClickPriceItem(QStringLiteral("P"));
    checkNotice(e.answerer.last(), noConfig);

    // Deleting works by name and still reaches this config, although it cannot be selected.
    QVERIFY(pressRowButton(e.configs(), 1));
    QVERIFY(e.store().isEmpty());
    QCOMPARE(columnTexts(e.configs()), QStringList({QStringLiteral("Add Car Config")}));
    // Both rows had the same text, so the alignment tells them apart: the centred one that remains
    // is the add row, while a config row has the default alignment.
    QCOMPARE(e.configs()->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// A category has to arrive in three places: Alpha's record, the category cell, and column 1 of
// Alpha's row in the list.
void TestCarConfigList::categoryIsAskedAndStored() {
    Editor e;
    e.createConfig(QStringLiteral("Alpha"));
    e.clickConfig(QStringLiteral("Alpha"));
    // Drops the prompt recorded while Alpha was created, so that entry 0 below is the category
    // prompt.
    e.answerer.clearSeen();
    e.answerer.enterText(QStringLiteral("Sports"));
    e.doubleClickCategory();

    QCOMPARE(e.answerer.seen().size(), 1);
    checkPrompt(e.answerer.seen().at(0), QStringLiteral("Add Category"),
                QStringLiteral("Enter Category Name:"));
    QVERIFY(
        recordObject::sameValue(*e.record(QStringLiteral("Alpha")),
                                carConfig(QStringLiteral("Alpha"), QStringLiteral("Sports"), {})));
    QCOMPARE(e.category()->item(0, 0)->text(), QStringLiteral("Sports"));
    QCOMPARE(e.category()->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    // The double-click selected the category cell, and storing the category must clear that
    // selection again.
    QVERIFY(e.category()->selectedItems().isEmpty());
    QCOMPARE(e.configs()->item(1, 1)->text(), QStringLiteral("Sports"));
    QCOMPARE(e.configs()->item(1, 1)->textAlignment(), plainAlignment());
    // Writing the category text into column 1 must not cost the row its delete button, which sits
    // in the same cell.
    QVERIFY(rowButton(e.configs(), 1));

    // While the cell shows a category, a double-click asks nothing.
    e.doubleClickCategory();
    // Allows time for a late prompt before checking that the count is still one.
    QTest::qWait(50);
    QCOMPARE(e.answerer.seen().size(), 1);
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// The last two rows fix the order of the checks: an empty category is reported first, even when
// there is no config to put it in.
void TestCarConfigList::emptyCategoryIsRefused_data() {
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("selectConfig");
    QTest::newRow("Cancel, config selected") << true << true;
    QTest::newRow("nothing typed, config selected") << false << true;
    QTest::newRow("Cancel, no config selected") << true << false;
    QTest::newRow("nothing typed, no config selected") << false << false;
}

void TestCarConfigList::emptyCategoryIsRefused() {
    QFETCH(bool, cancel);
    QFETCH(bool, selectConfig);
    Editor e;
    e.createConfig(QStringLiteral("Alpha"));
    if (selectConfig)
        e.clickConfig(QStringLiteral("Alpha"));
    if (cancel)
        e.answerer.cancelInput();
    else
        e.answerer.enterText(QString());
    // One OK is enough, since an empty category leads to a single notice whether or not a config
    // is selected.
    e.answerer.press(QMessageBox::Ok);
    e.doubleClickCategory();
    checkNotice(e.answerer.last(), QStringLiteral("Category Name cannot be empty"));
    QVERIFY(recordObject::sameValue(*e.record(QStringLiteral("Alpha")),
                                    carConfig(QStringLiteral("Alpha"), QString(), {})));
    QCOMPARE(e.category()->item(0, 0)->text(), QStringLiteral("Add Category"));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// The prompt opens before the selection is checked, so the text is typed first and only then
// refused. Two dialogs must appear in that order, and neither the cell nor Alpha's record may
// change.
void TestCarConfigList::categoryWithoutConfigIsRefusedAfterPrompt() {
    Editor e;
    e.createConfig(QStringLiteral("Alpha"));
    e.answerer.clearSeen();
    e.answerer.enterText(QStringLiteral("Sports")).press(QMessageBox::Ok);
    e.doubleClickCategory();
    QCOMPARE(e.answerer.seen().size(), 2);
    QCOMPARE(e.answerer.seen().at(0).className, QStringLiteral("QInputDialog"));
    checkNotice(e.answerer.seen().at(1), noConfig);
    QCOMPARE(e.category()->item(0, 0)->text(), QStringLiteral("Add Category"));
    QVERIFY(recordObject::sameValue(*e.record(QStringLiteral("Alpha")),
                                    carConfig(QStringLiteral("Alpha"), QString(), {})));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// Whether a double-click asks for a category depends on the text in the cell. A category called
// "Add Category" looks like the placeholder, so the next double-click prompts again and Trucks
// replaces it; any other category would block the prompt.
void TestCarConfigList::categoryLooksLikeNoneWhenNamedAddCategory() {
    Editor e;
    e.createConfig(QStringLiteral("Alpha"));
    e.clickConfig(QStringLiteral("Alpha"));
    e.answerer.enterText(QStringLiteral("Add Category"));
    e.doubleClickCategory();
    QCOMPARE(e.category()->item(0, 0)->text(), QStringLiteral("Add Category"));
    e.answerer.enterText(QStringLiteral("Trucks"));
    e.doubleClickCategory();
    QCOMPARE(
        recordObject::textOf(*recordObject::member(*e.record(QStringLiteral("Alpha")), "category")),
        QStringLiteral("Trucks"));
    QCOMPARE(e.category()->item(0, 0)->text(), QStringLiteral("Trucks"));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// Alpha is in row 1 and Beta in row 2, below the add row. Starting from row 1, one key down gives
// row 2 and one key up gives row 0.
void TestCarConfigList::categoryGoesToCurrentRow_data() {
    QTest::addColumn<int>("keyDown");
    QTest::addColumn<int>("keyUp");
    QTest::addColumn<int>("targetRow");
    QTest::newRow("clicked row") << 0 << 0 << 1;
    QTest::newRow("moved down to another config") << 1 << 0 << 2;
    QTest::newRow("moved up to the add row") << 0 << 1 << 0;
}

// Arrow keys move the current row but not the selected name. The record is chosen by the selected
// name and the list cell by the current row, so after one key down Sports is stored in Alpha's
// record but appears in Beta's row.
void TestCarConfigList::categoryGoesToCurrentRow() {
    QFETCH(int, keyDown);
    QFETCH(int, keyUp);
    QFETCH(int, targetRow);
    Editor e;
    e.createConfig(QStringLiteral("Alpha"));
    e.createConfig(QStringLiteral("Beta"));
    e.clickConfig(QStringLiteral("Alpha"));
    e.configs()->setFocus();
    for (int i = 0; i < keyDown; ++i)
        QTest::keyClick(e.configs(), Qt::Key_Down);
    for (int i = 0; i < keyUp; ++i)
        QTest::keyClick(e.configs(), Qt::Key_Up);
    QCOMPARE(e.configs()->currentRow(), targetRow);
    // The selected name must still be Alpha after the keys; otherwise the record checks below
    // would not separate it from the current row.
    QCOMPARE(e.controller().selectedItem().value_or(QString()), QStringLiteral("Alpha"));

    e.answerer.enterText(QStringLiteral("Sports"));
    e.doubleClickCategory();
    QCOMPARE(
        recordObject::textOf(*recordObject::member(*e.record(QStringLiteral("Alpha")), "category")),
        QStringLiteral("Sports"));
    QCOMPARE(
        recordObject::textOf(*recordObject::member(*e.record(QStringLiteral("Beta")), "category")),
        QString());
    QCOMPARE(e.configs()->item(targetRow, 1)->text(), QStringLiteral("Sports"));
    // The add row has no item in column 1 until a category is written there, hence the null check
    // before its text is read.
    for (int row = 0; row < e.configs()->rowCount(); ++row)
        if (row != targetRow && e.configs()->item(row, 1))
            QCOMPARE(e.configs()->item(row, 1)->text(), QString());
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// The category cell and member table must follow the selected record in both directions: Beta,
// with neither, resets them to the placeholder and no rows, and going back to Alpha restores
// Sports and P from its record.
void TestCarConfigList::selectingShowsCategory() {
    Editor e;
    e.addPriceItems({QStringLiteral("P")});
    e.createConfig(QStringLiteral("Alpha"));
    e.createConfig(QStringLiteral("Beta"));
    e.clickConfig(QStringLiteral("Alpha"));
    e.answerer.enterText(QStringLiteral("Sports"));
    e.doubleClickCategory();
    e.doubleClickPriceItem(QStringLiteral("P"));

    e.clickConfig(QStringLiteral("Beta"));
    QCOMPARE(e.category()->item(0, 0)->text(), QStringLiteral("Add Category"));
    QCOMPARE(e.category()->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    QCOMPARE(e.members()->rowCount(), 0);

    e.clickConfig(QStringLiteral("Alpha"));
    QCOMPARE(e.category()->item(0, 0)->text(), QStringLiteral("Sports"));
    QCOMPARE(e.category()->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    QCOMPARE(columnTexts(e.members()), QStringList({QStringLiteral("P")}));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// Deleting the selected config clears the member table and category cell but keeps its name as the
// selected one. Later actions find no record for Alpha and are refused.
void TestCarConfigList::deletingSelectedConfig() {
    Editor e;
    e.addPriceItems({QStringLiteral("P")});
    e.createConfig(QStringLiteral("Alpha"));
    e.createConfig(QStringLiteral("Beta"));
    e.clickConfig(QStringLiteral("Alpha"));
    e.doubleClickPriceItem(QStringLiteral("P"));
    e.answerer.enterText(QStringLiteral("Sports"));
    e.doubleClickCategory();

    QVERIFY(pressRowButton(e.configs(), 1));
    QVERIFY(!e.record(QStringLiteral("Alpha")));
    QVERIFY(e.record(QStringLiteral("Beta")));
    QCOMPARE(columnTexts(e.configs()),
             QStringList({QStringLiteral("Add Car Config"), QStringLiteral("Beta")}));
    QCOMPARE(e.members()->rowCount(), 0);
    QCOMPARE(e.category()->item(0, 0)->text(), QStringLiteral("Add Category"));
    QCOMPARE(e.category()->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    QCOMPARE(e.controller().selectedItem().value_or(QString()), QStringLiteral("Alpha"));

    e.answerer.press(QMessageBox::Ok);
    e.doubleClickPriceItem(QStringLiteral("P"));
    checkNotice(e.answerer.last(), noConfig);
    // The typed category is accepted by the prompt and then refused for lack of a config, so an
    // answer for the notice is needed too.
    e.answerer.enterText(QStringLiteral("Trucks")).press(QMessageBox::Ok);
    e.doubleClickCategory();
    checkNotice(e.answerer.last(), noConfig);
    QCOMPARE(e.category()->item(0, 0)->text(), QStringLiteral("Add Category"));
    // Beta has moved up into Alpha's old row, yet it must not receive the member meant for the
    // selected config.
    QVERIFY(memberList(*e.record(QStringLiteral("Beta"))).isEmpty());
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// Deleting any config empties the member table, even when another one is selected. Beta's record
// keeps P, and adding Q then appends to both: the record holds P, Q while the table shows only Q.
void TestCarConfigList::deletingAnotherConfigKeepsSelection() {
    Editor e;
    e.addPriceItems({QStringLiteral("P"), QStringLiteral("Q")});
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        e.createConfig(QString::fromLatin1(name));
    e.clickConfig(QStringLiteral("Beta"));
    e.doubleClickPriceItem(QStringLiteral("P"));

    QVERIFY(pressRowButton(e.configs(), 1));
    QVERIFY(!e.record(QStringLiteral("Alpha")));
    QCOMPARE(columnTexts(e.configs()),
             QStringList({QStringLiteral("Add Car Config"), QStringLiteral("Beta"),
                          QStringLiteral("Gamma")}));
    QCOMPARE(e.members()->rowCount(), 0);

    // Beta is still selected: the member goes into it, the table shows that one row.
    e.doubleClickPriceItem(QStringLiteral("Q"));
    QCOMPARE(memberList(*e.record(QStringLiteral("Beta"))),
             QStringList({QStringLiteral("P"), QStringLiteral("Q")}));
    QCOMPARE(columnTexts(e.members()), QStringList({QStringLiteral("Q")}));
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// Deleting a row moves the ones below it up, and their buttons must still remove the right config.
// Gamma starts in row 3 and is deleted from row 2, so a button tied to its first row number would
// miss it.
void TestCarConfigList::deleteButtonOfRemainingRowActsOnItsName() {
    Editor e;
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        e.createConfig(QString::fromLatin1(name));
    QVERIFY(pressRowButton(e.configs(), 2)); // Beta
    QCOMPARE(columnTexts(e.configs()),
             QStringList({QStringLiteral("Add Car Config"), QStringLiteral("Alpha"),
                          QStringLiteral("Gamma")}));
    QVERIFY(pressRowButton(e.configs(), 2)); // Gamma, now in Beta's old row
    QCOMPARE(columnTexts(e.configs()),
             QStringList({QStringLiteral("Add Car Config"), QStringLiteral("Alpha")}));
    QVERIFY(e.record(QStringLiteral("Alpha")));
    QCOMPARE(e.store().size(), 1);
    QCOMPARE(e.answerer.unexpectedDialogs(), 0);
}

// QTEST_MAIN supplies main() with the application object that widgets need. The .moc include after
// it is required because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestCarConfigList)
#include "tst_carConfigList.moc"
