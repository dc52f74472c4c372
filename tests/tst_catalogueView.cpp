// The type catalogue view: the list of cached type files, the type table
// filled by checking their boxes, and the type name search.
#include "app/mossfenEditor.h"
#include "app/showXmlData.h"
#include "base/mossfenError.h"
#include "catalogueFixture.h"
#include "dialogAnswerer.h"
#include "testSupport.h"
#include "ui_form.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QtTest>

using namespace catalogueFixture;
using Rows = QList<QStringList>;
// The data rows below hold their expected table as one Rows value. addColumn and QFETCH pass
// column values by meta type, so the list type has to be known to the meta type system.
Q_DECLARE_METATYPE(Rows)

namespace {

// Marks a cell without an item in the rows a test compares.
const QString noItem = QStringLiteral("<no item>");

// The path is relative, so it lands in whatever the current folder is. The tests make their
// WorkingDirectory before they call this.
void writeCacheFile(const QString& name, const QByteArray& bytes) {
    writeFixture(QStringLiteral("CsvDataBase/") + name, bytes);
}

// A real click on the box of `name`.
void click(MossfenEditor& editor, const QString& name) {
    // The QVERIFY2 below returns from this helper alone. When the box is missing the running test
    // is marked as failed, yet its body goes on with the statement after the click.
    QCheckBox* target = box(editor, name);
    QVERIFY2(target, qPrintable(name));
    // On the box itself: only the box and its text take clicks.
    QStyleOptionButton option;
    // The style works out the indicator from the rectangle and state that initFrom copies from the
    // box. The box needs its final size by then, so tests show the window and wait for it to be
    // exposed before they click.
    option.initFrom(target);
    const QRect indicator =
        target->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, target);
    QTest::mouseClick(target, Qt::LeftButton, {}, indicator.center());
}

// Every row of the type table: the texts of its 14 cells.
Rows tableRows(MossfenEditor& editor) {
    QTableWidget* table = editor.ui().xmlTable;
    Rows rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            // A cell that was never filled has no item at all, which differs from an item with
            // empty text. The marker keeps the two apart, since short records and blank lines are
            // told from empty values by just that.
            const QTableWidgetItem* item = table->item(row, column);
            cells << (item ? item->text() : noItem);
        }
        rows << cells;
    }
    return rows;
}

// The type names of the rows that show.
QStringList shownNames(MossfenEditor& editor) {
    QTableWidget* table = editor.ui().xmlTable;
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row) {
        // Hidden rows are skipped, so the result depends on the search as well as on the table. A
        // visible row without a name item still counts and is given as the marker.
        if (!table->isRowHidden(row))
            names << (table->item(row, 0) ? table->item(row, 0)->text() : noItem);
    }
    return names;
}

// A row of the table: 13 fields (missing ones without item) and the source.
QStringList row(QStringList fields, const QString& source, int present = 13) {
    // The padding has two stages. Fields up to `present` exist but are empty, and those from there
    // to 13 have no item. For example, row({"x", "1"}, s, 2) gives x, 1, eleven markers and the
    // source, while the default of 13 gives eleven empty texts instead of the markers.
    while (fields.size() < present)
        fields << QString();
    while (fields.size() < 13)
        fields << noItem;
    return fields << source;
}

// Gives the name and twelve more values, so a record fills the 13 field columns exactly and leaves
// no cell without an item.
QByteArray typeLine(const QByteArray& name) {
    return name + ",1,2,3,4,c,u,t,v,f,5,6,7\n";
}

} // namespace

// QtTest runs the private slots in the order of their declaration, and a slot ending in _data
// first fills the rows that its namesake is then run with. The tests build their own working
// directory and editor, so nothing carries over from one to the next. Most write cache files,
// build the editor, which reads them, and then click boxes or type a search. Two fill the table
// directly through ShowXmlData::addTableRow to reach row layouts that are awkward to get from
// files.
class CatalogueViewTest : public QObject {
    Q_OBJECT

private slots:
    void startCreatesTheCacheFolder();
    void listsCacheFilesInCharacterOrder();
    void tableShowsOnlyTheTypeName();
    void checkingFillsTheTable_data();
    void checkingFillsTheTable();
    void uncheckingRemovesExactlyThatFile();
    void sameTypeInTwoFilesShowsTwice();
    void searchFiltersOnTextChange();
    void searchFollowsChangesOfTheRows_data();
    void searchFollowsChangesOfTheRows();
    void searchTellsTheViewOnceWhenRowsChange();
    void removalKeepsOtherRowsAndTheirState();
    void boxUsesTheContentOfItsRebuild();
    void boxOfAnEarlierRebuildKeepsItsContent_data();
    void boxOfAnEarlierRebuildKeepsItsContent();
    void unreadableCacheStopsTheStart_data();
    void unreadableCacheStopsTheStart();
};

void CatalogueViewTest::startCreatesTheCacheFolder() {
    WorkingDirectory wd;
    // The folder must be absent beforehand, or its presence after the editor is built would prove
    // nothing.
    QVERIFY(!QFileInfo::exists(QStringLiteral("CsvDataBase")));
    MossfenEditor editor(true);
    QVERIFY(QFileInfo(QStringLiteral("CsvDataBase")).isDir());
    QCOMPARE(editor.ui().fileFilter->count(), 0);
    QCOMPARE(editor.ui().xmlTable->rowCount(), 0);
    QVERIFY(editor.showXmlDataToTable().csvFilesDict().isEmpty());
    QVERIFY(editor.showXmlDataToTable().visible_content().isEmpty());
}

void CatalogueViewTest::listsCacheFilesInCharacterOrder() {
    WorkingDirectory wd;
    // These two names tell code point order from UTF-16 order. U+1F600 is stored as a surrogate
    // pair starting with D83D, which is below FF21, so a plain QString comparison would put the
    // emoji first. The expected list has it last.
    const QString fullwidth = QStringLiteral("\uFF21.csv");                               // U+FF21
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral(".csv"); // U+1F600
    // Written out of order on purpose, so that a sorted list cannot come from the order of
    // creation. The last four must not be listed: the suffix is matched with its case and at the
    // end of the name, and a bare "csv" has no dot.
    QStringList names{QStringLiteral("b.csv"),
                      QStringLiteral("a.csv"),
                      emoji,
                      QStringLiteral("A.csv"),
                      fullwidth,
                      QStringLiteral("x.CSV"),
                      QStringLiteral("y.csv.bak"),
                      QStringLiteral("notes.txt"),
                      QStringLiteral("csv")};
    QStringList listed{QStringLiteral("A.csv"), QStringLiteral("a.csv"), QStringLiteral("b.csv"),
                       fullwidth, emoji};
    if (namesIgnoreCase()) {
        // "A.csv" and "a.csv" would be one file.
        names.removeAll(QStringLiteral("A.csv"));
        listed.removeAll(QStringLiteral("A.csv"));
    }
    for (const QString& name : std::as_const(names))
        writeCacheFile(name, typeLine("T"));
    MossfenEditor editor(true);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    QListWidget* list = editor.ui().fileFilter;
    QVERIFY(list->isSortingEnabled());
    QCOMPARE(boxTexts(editor), listed);
    QCOMPARE(editor.showXmlDataToTable().csvFilesDict().keys().size(), listed.size());
    // Starting at -1 lets the first item sit at the very top of the viewport. After that the tops
    // must rise strictly, which shows that the items really stand below one another in row order.
    int previousTop = -1;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        // The name is the text of the box, and the item under it stays without text of its own.
        QVERIFY(item->text().isEmpty());
        QVERIFY(!boxes(editor).at(row)->isChecked());
        // A list sizes its rows from the items and not from the widgets set on them, so the item
        // has to carry the size hint of its box. Otherwise rows could be too low for their boxes.
        QCOMPARE(item->sizeHint(), boxes(editor).at(row)->sizeHint());
        const int top = list->visualItemRect(item).top();
        QVERIFY(top > previousTop);
        previousTop = top;
    }
    QCOMPARE(list->spacing(), 5);
}

void CatalogueViewTest::tableShowsOnlyTheTypeName() {
    WorkingDirectory wd;
    writeCacheFile(QStringLiteral("types.csv"), typeLine("AK74"));
    MossfenEditor editor(true);
    QTableWidget* table = editor.ui().xmlTable;
    // Thirteen field columns and, last, column 13 with the name of the source file. The hidden
    // columns still hold their items, and removal by file depends on the source.
    QCOMPARE(table->columnCount(), 14);
    QVERIFY(!table->isColumnHidden(0));
    for (int column = 1; column < 14; ++column)
        QVERIFY(table->isColumnHidden(column));
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Type Name"));

    // Turned on first, so that the check after the click has something to find switched off.
    table->horizontalHeader()->setSortIndicatorShown(true);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    click(editor, QStringLiteral("types.csv"));
    QVERIFY(!table->horizontalHeader()->isSortIndicatorShown());
    QCOMPARE(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
}

void CatalogueViewTest::checkingFillsTheTable_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Rows>("expected");
    // The source expected in the last cell of each row, the same name that checkingFillsTheTable()
    // writes the content to.
    const QString s = QStringLiteral("types.csv");

    // The quoted field holds commas of its own. It has to stay one value, or the three fields
    // after it would move to the right.
    QTest::newRow("a record of 13 fields")
        << QByteArray("AK74,10,5,3600,0,weapons,Military,shelves,Tier3,\"0,1,1\",-1,-1,100\n")
        << Rows{row({QStringLiteral("AK74"), QStringLiteral("10"), QStringLiteral("5"),
                     QStringLiteral("3600"), QStringLiteral("0"), QStringLiteral("weapons"),
                     QStringLiteral("Military"), QStringLiteral("shelves"), QStringLiteral("Tier3"),
                     QStringLiteral("0,1,1"), QStringLiteral("-1"), QStringLiteral("-1"),
                     QStringLiteral("100")},
                    s)};
    // Spaces and tabs go at both ends of a value, even inside quotes: " A,B " becomes A,B. The
    // fields with nothing between their commas get items with empty text.
    QTest::newRow("values trimmed")
        << QByteArray(" AK74 , 20 ,\t5\t,,,\" A,B \",,,,,,,\n")
        << Rows{row({QStringLiteral("AK74"), QStringLiteral("20"), QStringLiteral("5"),
                     QStringLiteral(""), QStringLiteral(""), QStringLiteral("A,B")},
                    s)};
    QTest::newRow("records in file order")
        << QByteArray(typeLine("one") + typeLine("two"))
        << Rows{row({QStringLiteral("one"), QStringLiteral("1"), QStringLiteral("2"),
                     QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("c"),
                     QStringLiteral("u"), QStringLiteral("t"), QStringLiteral("v"),
                     QStringLiteral("f"), QStringLiteral("5"), QStringLiteral("6"),
                     QStringLiteral("7")},
                    s),
                row({QStringLiteral("two"), QStringLiteral("1"), QStringLiteral("2"),
                     QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("c"),
                     QStringLiteral("u"), QStringLiteral("t"), QStringLiteral("v"),
                     QStringLiteral("f"), QStringLiteral("5"), QStringLiteral("6"),
                     QStringLiteral("7")},
                    s)};
    // A blank line is a record without fields. It still takes a row, with no item in the 13 field
    // columns but with the source set, so that unchecking the file can find the row and remove it.
    QTest::newRow("blank line") << QByteArray("a,,,,,,,,,,,,\n\nb,,,,,,,,,,,,\n")
                                << Rows{row({QStringLiteral("a")}, s), row({}, s, 0),
                                        row({QStringLiteral("b")}, s)};
    // Inside quotes a line break does not end the record. The break itself is dropped, so the two
    // halves join to AK74 with nothing between them.
    QTest::newRow("quoted value over two lines")
        << QByteArray("\"AK\n74\",x,,,,,,,,,,,\n")
        << Rows{row({QStringLiteral("AK74"), QStringLiteral("x")}, s)};
    // The pair counts as one break. It adds no blank row between the records and leaves no
    // carriage return in the last field.
    QTest::newRow("CR LF breaks") << QByteArray("a,1,,,,,,,,,,,\r\nb,2,,,,,,,,,,,\r\n")
                                  << Rows{row({QStringLiteral("a"), QStringLiteral("1")}, s),
                                          row({QStringLiteral("b"), QStringLiteral("2")}, s)};
    // Text that follows the closing quote belongs to the same field: "a"b is read as ab, and the
    // next comma ends it.
    QTest::newRow("text after a closing quote")
        << QByteArray("\"a\"b,c\n") << Rows{row({QStringLiteral("ab"), QStringLiteral("c")}, s, 2)};
    // Two fields give two items. The other eleven cells stay without an item instead of getting
    // empty texts.
    QTest::newRow("shorter record")
        << QByteArray("x,1\n") << Rows{row({QStringLiteral("x"), QStringLiteral("1")}, s, 2)};
    // Of the 15 fields the first 13 are kept. The values 13 and 14 are dropped, so the fourteenth
    // cell still holds the source and not field 13.
    QTest::newRow("longer record")
        << QByteArray("0,1,2,3,4,5,6,7,8,9,10,11,12,13,14\n")
        << Rows{row({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                     QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                     QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                     QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                     QStringLiteral("12")},
                    s)};
    // A form feed ends a record just as a line feed does. The part before it is a record of one
    // field, and the part after it a record of two.
    QTest::newRow("form feed cuts a record")
        << QByteArray("a\fb,1\n")
        << Rows{row({QStringLiteral("a")}, s, 1),
                row({QStringLiteral("b"), QStringLiteral("1")}, s, 2)};
    // No bytes give no record, not one blank row. The box still counts as checked, and
    // visible_content() names the file.
    QTest::newRow("empty file") << QByteArray() << Rows{};
    // The mark becomes the first character of the type name, U+FEFF, and is not stripped. The
    // literal is in two pieces because a hex escape takes as many hex digits as follow, so \xBF
    // right before the "a" would be read as \xBFa.
    QTest::newRow("byte-order mark kept")
        << QByteArray("\xEF\xBB\xBF"
                      "a,1\n")
        << Rows{row({QString(QChar(0xFEFF)) + QStringLiteral("a"), QStringLiteral("1")}, s, 2)};
    // The bytes E2 80 A8 are U+2028, the line separator, and it ends a record too. The space in
    // front of it is then at the end of a value and is trimmed.
    QTest::newRow("non-ASCII text") << QByteArray("Caf\xC3\xA9 \xE2\x80\xA8x,1\n")
                                    << Rows{row({QString::fromUtf8("Caf\xC3\xA9")}, s, 1),
                                            row({QStringLiteral("x"), QStringLiteral("1")}, s, 2)};
}

void CatalogueViewTest::checkingFillsTheTable() {
    QFETCH(QByteArray, content);
    QFETCH(Rows, expected);
    WorkingDirectory wd;
    writeCacheFile(QStringLiteral("types.csv"), content);
    MossfenEditor editor(true);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    click(editor, QStringLiteral("types.csv"));
    QVERIFY(box(editor, QStringLiteral("types.csv"))->isChecked());
    QCOMPARE(tableRows(editor), expected);
    QCOMPARE(editor.showXmlDataToTable().visible_content(),
             QStringList{QStringLiteral("types.csv")});

    // The second click unchecks the same box and has to undo the first one fully, in the table and
    // in the list of visible files.
    click(editor, QStringLiteral("types.csv"));
    QCOMPARE(editor.ui().xmlTable->rowCount(), 0);
    QVERIFY(editor.showXmlDataToTable().visible_content().isEmpty());
}

void CatalogueViewTest::uncheckingRemovesExactlyThatFile() {
    WorkingDirectory wd;
    // The blank line between a1 and a2 makes a row without a name. Removal can therefore not go by
    // type name, only by the source cell.
    writeCacheFile(QStringLiteral("a.csv"), typeLine("a1") + "\n" + typeLine("a2"));
    writeCacheFile(QStringLiteral("b.csv"), typeLine("b1") + typeLine("b2"));
    writeCacheFile(QStringLiteral("c.csv"), typeLine("c1"));
    MossfenEditor editor(true);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The boxes are checked in another order than the list shows them. Rows and visible_content()
    // follow the order of checking, so b.csv comes first.
    click(editor, QStringLiteral("b.csv"));
    click(editor, QStringLiteral("a.csv"));
    click(editor, QStringLiteral("c.csv"));
    QCOMPARE(shownNames(editor),
             (QStringList{QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("a1"), noItem,
                          QStringLiteral("a2"), QStringLiteral("c1")}));
    QCOMPARE(
        editor.showXmlDataToTable().visible_content(),
        (QStringList{QStringLiteral("b.csv"), QStringLiteral("a.csv"), QStringLiteral("c.csv")}));

    // The rows of a.csv are 2 to 4, between those of the other two files. They go as a block, the
    // blank one included, and the rest close up in their old order.
    click(editor, QStringLiteral("a.csv"));
    QCOMPARE(shownNames(editor),
             (QStringList{QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("c1")}));
    for (const QStringList& cells : tableRows(editor))
        QVERIFY(cells.last() != QLatin1String("a.csv"));
    QCOMPARE(editor.showXmlDataToTable().visible_content(),
             (QStringList{QStringLiteral("b.csv"), QStringLiteral("c.csv")}));
}

void CatalogueViewTest::sameTypeInTwoFilesShowsTwice() {
    WorkingDirectory wd;
    writeCacheFile(QStringLiteral("a.csv"), typeLine("AK74"));
    writeCacheFile(QStringLiteral("b.csv"), typeLine("AK74"));
    MossfenEditor editor(true);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    click(editor, QStringLiteral("a.csv"));
    click(editor, QStringLiteral("b.csv"));
    // Equal names from different files are not merged. The source cell is what tells the two rows
    // apart.
    QCOMPARE(shownNames(editor), (QStringList{QStringLiteral("AK74"), QStringLiteral("AK74")}));
    QCOMPARE(tableRows(editor).at(0).last(), QStringLiteral("a.csv"));
    QCOMPARE(tableRows(editor).at(1).last(), QStringLiteral("b.csv"));
}

void CatalogueViewTest::searchFiltersOnTextChange() {
    WorkingDirectory wd;
    writeCacheFile(QStringLiteral("a.csv"),
                   typeLine("AK74") + typeLine("M4") + "\n" + typeLine("akm"));
    writeCacheFile(QStringLiteral("b.csv"), typeLine("Mosin") + typeLine("SKS"));
    MossfenEditor editor(true);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    click(editor, QStringLiteral("a.csv"));
    QLineEdit* search = editor.ui().searchTypeName;
    search->setFocus();
    // The match ignores case and may lie anywhere in the name. The row of the blank line has no
    // name to compare and stays visible through every search here.
    QTest::keyClicks(search, QStringLiteral("ak"));
    QCOMPARE(shownNames(editor),
             (QStringList{QStringLiteral("AK74"), noItem, QStringLiteral("akm")}));

    // Rows added while the text stands show until the text changes.
    click(editor, QStringLiteral("b.csv"));
    QCOMPARE(shownNames(editor), (QStringList{QStringLiteral("AK74"), noItem, QStringLiteral("akm"),
                                              QStringLiteral("Mosin"), QStringLiteral("SKS")}));
    search->setText(QStringLiteral("ak")); // the same text: no change, no search
    QCOMPARE(shownNames(editor), (QStringList{QStringLiteral("AK74"), noItem, QStringLiteral("akm"),
                                              QStringLiteral("Mosin"), QStringLiteral("SKS")}));
    // The text is now "a", a real change, so the search runs over the rows of b.csv as well.
    // Neither Mosin nor SKS contains an a, and both are hidden.
    QTest::keyClick(search, Qt::Key_Backspace);
    QCOMPARE(shownNames(editor),
             (QStringList{QStringLiteral("AK74"), noItem, QStringLiteral("akm")}));
    QTest::keyClick(search, Qt::Key_Backspace);
    QCOMPARE(shownNames(editor),
             (QStringList{QStringLiteral("AK74"), QStringLiteral("M4"), noItem,
                          QStringLiteral("akm"), QStringLiteral("Mosin"), QStringLiteral("SKS")}));
    QTest::keyClicks(search, QStringLiteral("KS"));
    QCOMPARE(shownNames(editor), (QStringList{noItem, QStringLiteral("SKS")}));

    // Unchecking keeps the other rows' state; the blank line row goes too.
    click(editor, QStringLiteral("a.csv"));
    // Mosin was hidden by "KS" and must stay hidden although the rows above it went. The row count
    // of 2 shows that it is still in the table, and clearing the search brings it back.
    QCOMPARE(shownNames(editor), (QStringList{QStringLiteral("SKS")}));
    QCOMPARE(editor.ui().xmlTable->rowCount(), 2);
    search->clear();
    QCOMPARE(shownNames(editor), (QStringList{QStringLiteral("Mosin"), QStringLiteral("SKS")}));
}

// Each row names a change made to the table between two searches, then the second keyword and the
// names that must show after it. The searches have to agree with the table as it stands, whatever
// the earlier one found.
void CatalogueViewTest::searchFollowsChangesOfTheRows_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("row inserted in the middle")
        << QStringLiteral("insert") << QStringLiteral("k")
        << QStringList{QStringLiteral("AK74"), QStringLiteral("Makarov"), QStringLiteral("akm"),
                       QStringLiteral("SKS")};
    QTest::newRow("name changed") << QStringLiteral("rename") << QStringLiteral("k")
                                  << QStringList{QStringLiteral("akm"), QStringLiteral("SKS")};
    // The row lost its name while hidden, and it stays hidden. The search leaves a row without a
    // name item in the state it had.
    QTest::newRow("hidden row's name item taken out")
        << QStringLiteral("take") << QStringLiteral("k")
        << QStringList{QStringLiteral("AK74"), QStringLiteral("SKS")};
    QTest::newRow("name item replaced")
        << QStringLiteral("replace") << QStringLiteral("k")
        << QStringList{QStringLiteral("AK74"), QStringLiteral("AKS"), QStringLiteral("akm"),
                       QStringLiteral("SKS")};
    // Sorting moves the names while hidden states belong to row positions. The keyword is "a"
    // because its two matches come in the same order however the sort treats case; "k" would also
    // show SKS, whose place beside akm depends on that.
    QTest::newRow("rows sorted") << QStringLiteral("sort") << QStringLiteral("a")
                                 << QStringList{QStringLiteral("AK74"), QStringLiteral("akm")};
    QTest::newRow("row removed") << QStringLiteral("remove") << QStringLiteral("k")
                                 << QStringList{QStringLiteral("akm"), QStringLiteral("SKS")};
    // The names of all four rows are gone, so "k" changes none of them. The two that "4" had left
    // visible still show, and the two hidden ones stay hidden.
    QTest::newRow("contents cleared") << "clear"
                                      << "k" << QStringList{noItem, noItem};
    // The new rows reuse the positions of the old ones, so nothing known about the old names may
    // be applied to them.
    QTest::newRow("emptied and filled again")
        << QStringLiteral("refill") << QStringLiteral("k") << QStringList{QStringLiteral("Kar98")};
}

void CatalogueViewTest::searchFollowsChangesOfTheRows() {
    QFETCH(QString, change);
    QFETCH(QString, keyword);
    QFETCH(QStringList, shown);
    WorkingDirectory wd;
    MossfenEditor editor(true);
    QTableWidget* table = editor.ui().xmlTable;
    const QStringList names{QStringLiteral("AK74"), QStringLiteral("M4"), QStringLiteral("akm"),
                            QStringLiteral("SKS")};
    // The rows must exist before they are filled, because a table widget ignores an item set
    // outside its rows.
    table->setRowCount(qtSize(names.size(), "The rows"));
    for (int i = 0; i < names.size(); ++i)
        ShowXmlData::addTableRow(*table, i, {names.at(i)}, QStringLiteral("a.csv"));
    editor.showXmlDataToTable().typeNameFilter(QStringLiteral("4")); // hides akm and SKS
    QCOMPARE(shownNames(editor), (QStringList{QStringLiteral("AK74"), QStringLiteral("M4")}));

    if (change == QLatin1String("insert")) {
        table->insertRow(1);
        // setItem() hands the item over to the table, which deletes it later, or as soon as
        // another item takes its cell.
        table->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Makarov")));
    } else if (change == QLatin1String("rename")) {
        table->item(0, 0)->setText(QStringLiteral("Mosin"));
    } else if (change == QLatin1String("take")) {
        // takeItem() gives the item back to the caller, who then has to delete it.
        delete table->takeItem(2, 0);
    } else if (change == QLatin1String("replace")) {
        table->setItem(1, 0, new QTableWidgetItem(QStringLiteral("AKS")));
    } else if (change == QLatin1String("sort")) {
        table->sortItems(0);
    } else if (change == QLatin1String("remove")) {
        table->removeRow(0);
    } else if (change == QLatin1String("clear")) {
        table->clearContents();
    } else if (change == QLatin1String("refill")) {
        table->setRowCount(0);
        table->setRowCount(2);
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Kar98")));
        table->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Mosin")));
    }
    editor.showXmlDataToTable().typeNameFilter(keyword);
    QCOMPARE(shownNames(editor), shown);
}

void CatalogueViewTest::searchTellsTheViewOnceWhenRowsChange() {
    WorkingDirectory wd;
    writeCacheFile(QStringLiteral("a.csv"),
                   typeLine("AK74") + typeLine("M4") + "\n" + typeLine("akm") + typeLine("SKS"));
    MossfenEditor editor(true);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    click(editor, QStringLiteral("a.csv"));
    // The view learns of rows shown or hidden through the resize of their
    // header sections: once per keystroke that changes rows, from the
    // topmost one changed, and not at all when no row changes.
    QTableWidget* table = editor.ui().xmlTable;
    // Created after the click, so the sections resized while the rows were added are not counted.
    QSignalSpy told(table->verticalHeader(), &QHeaderView::sectionResized);
    QLineEdit* search = editor.ui().searchTypeName;
    struct Step {
        QString text;
        int topmost; // -1: no row changes
        QStringList shown;
    };
    // The rows are 0 AK74, 1 M4, 2 blank, 3 akm and 4 SKS. Typing "a" hides 1 and 4, so 1 is the
    // topmost; "ak" matches the same rows; "akm" hides 0; "k" shows 0 and 4 again; and the empty
    // text shows 1.
    const QList<Step> steps{
        {QStringLiteral("a"), 1, {QStringLiteral("AK74"), noItem, QStringLiteral("akm")}},
        {QStringLiteral("ak"), -1, {QStringLiteral("AK74"), noItem, QStringLiteral("akm")}},
        {QStringLiteral("akm"), 0, {noItem, QStringLiteral("akm")}},
        {QStringLiteral("k"),
         0,
         {QStringLiteral("AK74"), noItem, QStringLiteral("akm"), QStringLiteral("SKS")}},
        {QStringLiteral(""),
         1,
         {QStringLiteral("AK74"), QStringLiteral("M4"), noItem, QStringLiteral("akm"),
          QStringLiteral("SKS")}}};
    for (const Step& step : steps) {
        told.clear();
        search->setText(step.text);
        QCOMPARE(shownNames(editor), step.shown);
        // One signal even when several rows change, as with "a", which hides two. Its first
        // argument is the section, here the table row.
        QCOMPARE(told.size(), step.topmost < 0 ? 0 : 1);
        if (step.topmost >= 0)
            QCOMPARE(told.first().first().toInt(), step.topmost);
    }

    // The view lays itself out again: hiding most rows of a long table
    // shortens its scroll range.
    table->setRowCount(0);
    // Every fourth row is "kept", so the last search leaves 100 of the 400 rows visible.
    table->setRowCount(400);
    for (int row = 0; row < 400; ++row)
        ShowXmlData::addTableRow(*table, row,
                                 {row % 4 ? QStringLiteral("x") : QStringLiteral("kept")},
                                 QStringLiteral("a.csv"));
    search->clear();
    // The view updates its scroll range in later events. Without this wait `before` could still be
    // the range of the short table.
    QTest::qWait(50);
    const int before = table->verticalScrollBar()->maximum();
    QVERIFY(before > 0);
    search->setText(QStringLiteral("kept"));
    // Polls instead of checking once, because the new layout also comes with the events.
    QTRY_VERIFY(table->verticalScrollBar()->maximum() < before);
}

void CatalogueViewTest::removalKeepsOtherRowsAndTheirState() {
    // Rows of two files interleaved, more separate runs than are removed one
    // run at a time: the table is rebuilt without them.
    WorkingDirectory wd;
    MossfenEditor editor(true);
    QTableWidget* table = editor.ui().xmlTable;
    const int count = 40;
    table->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        const QString source = i % 2 ? QStringLiteral("b.csv") : QStringLiteral("a.csv");
        ShowXmlData::addTableRow(*table, i, {QString::number(i), QStringLiteral(" x ")}, source);
    }
    // Both rows belong to b.csv, which stays. Each removed row above moves them up by one: row 3
    // becomes row 1 and row 7 becomes row 3, hence the rows expected to be hidden below.
    table->setRowHidden(3, true);
    table->setRowHidden(7, true);
    editor.showXmlDataToTable().removeTableRows(QStringLiteral("a.csv"));
    QCOMPARE(table->rowCount(), count / 2);
    for (int row = 0; row < table->rowCount(); ++row) {
        // The odd numbers remain, so new row r holds 2r + 1. Row 0 holds 1 and row 19 holds 39.
        QCOMPARE(table->item(row, 0)->text(), QString::number(2 * row + 1));
        QCOMPARE(table->item(row, 1)->text(), QStringLiteral("x"));
        // Only two fields were given, and a rebuilt row must not gain items it did not have.
        QVERIFY(!table->item(row, 2));
        QCOMPARE(table->item(row, 13)->text(), QStringLiteral("b.csv"));
        QCOMPARE(table->isRowHidden(row), row == 1 || row == 3);
    }

    // A few runs are removed in place, with the same result.
    editor.showXmlDataToTable().removeTableRows(QStringLiteral("b.csv"));
    QCOMPARE(table->rowCount(), 0);
    table->setRowCount(5);
    // The rows of a.csv are 0 and 3, two runs of one row each. Removing them turns the hidden row
    // 4 into row 2.
    const QStringList sources{QStringLiteral("a.csv"), QStringLiteral("b.csv"),
                              QStringLiteral("b.csv"), QStringLiteral("a.csv"),
                              QStringLiteral("b.csv")};
    for (int i = 0; i < 5; ++i)
        ShowXmlData::addTableRow(*table, i, {QString::number(i)}, sources.at(i));
    table->setRowHidden(4, true);
    editor.showXmlDataToTable().removeTableRows(QStringLiteral("a.csv"));
    QCOMPARE(shownNames(editor), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(table->rowCount(), 3);
    QVERIFY(table->isRowHidden(2));
}

void CatalogueViewTest::boxUsesTheContentOfItsRebuild() {
    WorkingDirectory wd;
    writeCacheFile(QStringLiteral("types.csv"), typeLine("old"));
    MossfenEditor editor(true);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The file changes on disk after the editor has read it. The click must still bring the old
    // content, as a box works with what was read when the list was built and does not open the
    // file again.
    writeCacheFile(QStringLiteral("types.csv"), typeLine("new"));
    click(editor, QStringLiteral("types.csv"));
    QCOMPARE(shownNames(editor), QStringList{QStringLiteral("old")});
    QCOMPARE(editor.showXmlDataToTable().csvFilesDict().value(QStringLiteral("types.csv")),
             typeLine("old"));

    // Reading the folder again empties the table and gives unchecked boxes, so no rows of the old
    // content stay beside the new. From here on the same click yields the new type.
    editor.showXmlDataToTable().loadFileFilter();
    QCOMPARE(editor.ui().xmlTable->rowCount(), 0);
    QVERIFY(!box(editor, QStringLiteral("types.csv"))->isChecked());
    click(editor, QStringLiteral("types.csv"));
    QCOMPARE(shownNames(editor), QStringList{QStringLiteral("new")});
}

// The nominal column is the second field of the old content, read back from the table to prove
// that the whole value survived.
void CatalogueViewTest::boxOfAnEarlierRebuildKeepsItsContent_data() {
    QTest::addColumn<QByteArray>("oldContent");
    QTest::addColumn<QString>("nominal");
    QTest::newRow("small file") << typeLine("old") << "1";
    // Megabytes of cache: the memory of the rebuild is made otherwise.
    QTest::newRow("file of more than a huge page")
        << QByteArray("old,") + QByteArray(3 << 20, 'x') + QByteArray("\n")
        << QString(3 << 20, QLatin1Char('x'));
}

void CatalogueViewTest::boxOfAnEarlierRebuildKeepsItsContent() {
    QFETCH(QByteArray, oldContent);
    QFETCH(QString, nominal);
    WorkingDirectory wd;
    writeCacheFile(QStringLiteral("types.csv"), oldContent);
    MossfenEditor editor(true);
    // A QPointer turns null when its object is deleted, so the later check on it shows that the
    // box is still alive.
    const QPointer<QCheckBox> oldBox = box(editor, QStringLiteral("types.csv"));
    QVERIFY(oldBox);
    writeCacheFile(QStringLiteral("types.csv"), typeLine("new"));
    editor.showXmlDataToTable().loadFileFilter();
    // The dictionary already has the new content, yet the old box must give the old one. A box can
    // therefore not look its content up by file name when it is checked.
    QCOMPARE(editor.showXmlDataToTable().csvFilesDict().value(QStringLiteral("types.csv")),
             typeLine("new"));
    // The box of the first rebuild goes only when the events run; until
    // then it still works with what that rebuild read.
    QVERIFY(oldBox);
    // Set directly and not clicked, because this window is never shown and the box no longer
    // belongs to the current list.
    oldBox->setChecked(true);
    QCOMPARE(shownNames(editor), QStringList{QStringLiteral("old")});
    // Compared with == inside QVERIFY, so a mismatch does not make QtTest format two texts of
    // 3,145,728 characters.
    QVERIFY(editor.ui().xmlTable->item(0, 1)->text() == nominal);
}

// The reason is the start of the error report: the kind of error and, for the file errors, what
// could not be done.
void CatalogueViewTest::unreadableCacheStopsTheStart_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder named x.csv") << "folder"
                                        << "FileError: Cannot read";
    QTest::newRow("invalid UTF-8") << "utf8"
                                   << "EncodingError: ";
    QTest::newRow("cache entry is a file") << "file"
                                           << "FileError: Cannot list";
}

void CatalogueViewTest::unreadableCacheStopsTheStart() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    WorkingDirectory wd;
    // A folder with a matching name is not passed over, and reading it fails. The byte FF occurs
    // nowhere in valid UTF-8, so decoding the second file fails. In the last case the cache
    // folder's own name is taken by a file, so there is nothing to list.
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(QStringLiteral("CsvDataBase/x.csv")));
    else if (kind == QLatin1String("utf8"))
        writeCacheFile(QStringLiteral("x.csv"), "a\xFF,b\n");
    else
        writeFixture(QStringLiteral("CsvDataBase"), "not a folder");
    try {
        // The constructor itself must throw, so the line after it is reached only when the start
        // was not stopped.
        MossfenEditor editor(true);
        QFAIL("the main window was built");
    } catch (const MossfenError& error) {
        QVERIFY2(error.report().startsWith(reason), qPrintable(error.report()));
        // The message has to name the place, so that a user can find the entry that stops the
        // start.
        QVERIFY2(error.message().contains(QStringLiteral("CsvDataBase")),
                 qPrintable(error.message()));
    }
}

// The tests build widgets, which need an application object, and this main creates it. The moc
// output is included below because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(CatalogueViewTest)
#include "tst_catalogueView.moc"
