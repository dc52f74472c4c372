// The main window's widget set: the tree the controllers reach by name, and the settings of
// tables, fields and menu that a user notices.
#include "base/mossfenError.h"
#include "ui_form.h"

#include <QtTest>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>

#include <utility>

namespace {

// A freshly built main window with its widgets. setupUi() hangs the widgets below window, which
// owns and deletes them; ui merely holds pointers into that tree. A test function runs once per
// data row and builds its own Form, so a resize, a filled table or a changed value does not leak
// into the next row.
struct Form {
    QMainWindow window;
    Ui_MainWindow ui;
    Form() { ui.setupUi(&window); }

    // findChild() searches the whole tree below the window and matches both the object name and
    // the type T. It returns null when either one differs, so callers check the pointer first;
    // widgetTree() also uses that null to tell a splitter from a grid layout.
    template <typename T> T* child(const QString& name) const { return window.findChild<T*>(name); }
    // Geometry is final only once the window is on screen: showing it activates the layouts, which
    // may move, stretch or enlarge what setupUi() left behind. Tests that measure widgets or send
    // clicks at a position therefore call this first.
    void showAndWait() {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

// Needs an item in each row of the column, because table.item() returns null for a cell that was
// not filled and the pointer is used unchecked. fillFirstColumn() provides that for column 0.
QStringList columnTexts(const QTableWidget& table, int column) {
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row)
        texts << table.item(row, column)->text();
    return texts;
}

// The row count comes first because QTableWidget ignores an item set outside its current rows. The
// table takes ownership of the new items, and the text at index 0 ends up in row 0. Needs at least
// one column.
void fillFirstColumn(QTableWidget& table, const QStringList& texts) {
    table.setRowCount(qtSize(texts.size(), "The rows"));
    for (int row = 0; row < texts.size(); ++row)
        table.setItem(row, 0, new QTableWidgetItem(texts[row]));
}

// Built on the first call and shared from then on. The seven names also stand in tables_data() and
// widgetTree_data(), so a table added to the form needs an entry in all three places to be
// covered.
const QStringList& allTables() {
    static const QStringList names{
        QStringLiteral("xmlTable"),           QStringLiteral("uniqueNameTable"),
        QStringLiteral("addAttachment"),      QStringLiteral("addOptional"),
        QStringLiteral("carConfigTable"),     QStringLiteral("categoryName"),
        QStringLiteral("uniqueCarNamesTable")};
    return names;
}

using NamedText = std::pair<const char*, const char*>;

// Rows of a widget's object name and one text it shows.
void addNamedTexts(const char* textColumn, std::initializer_list<NamedText> rows) {
    // Columns must exist before the first newRow(), and their names must match the QFETCH
    // variables of the test. The second one therefore comes in as a parameter: "placeholder" for
    // lineEdits(), "text" for visibleTexts().
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>(textColumn);
    for (const NamedText& row : rows)
        QTest::newRow(row.first) << QString::fromLatin1(row.first)
                                 << QString::fromLatin1(row.second);
}

// Gives one row per table, tagged with the table's name, so a failure names the table. The single
// column "table" is what the two tests that click on tables fetch.
void addTableRows() {
    QTest::addColumn<QString>("table");
    for (const QString& name : allTables())
        QTest::newRow(qPrintable(name)) << name;
}

} // namespace

// QtTest runs the private slots in the order of their declaration. A slot whose name ends in _data
// fills the rows for the slot of the same name without that ending, so the two must be renamed
// together.
class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void widgetTree_data();
    void widgetTree();
    void windowShape();
    void windowCannotShrinkBelowItsOpeningSize();
    void tables_data();
    void tables();
    // Both click tests take the same rows, but QtTest looks up data by slot name, so each needs
    // its own _data slot.
    void doubleClickOnCellOpensNoEditor_data() { addTableRows(); }
    void doubleClickOnCellOpensNoEditor();
    void headerClickDoesNotSort_data() { addTableRows(); }
    void headerClickDoesNotSort();
    void categoryNameKeepsItsHeight();
    void lineEdits_data();
    void lineEdits();
    void visibleTexts_data();
    void visibleTexts();
    void quantityStartsAtOne();
    void quantityClampsToRange_data();
    void quantityClampsToRange();
    void quantityStepsStopAtBounds();
    void detailsStayAtTopOfTheirColumn();
    void fileMenu_data();
    void fileMenu();
    void fileMenuHoldsSixEntries();
    void fileFilterSortsItsEntries();
};

// Each widget with its class and its place: the index among a splitter's children, or the cell
// (row, column, row span, column span) in a grid layout.
void TestLayout::widgetTree_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QList<int>>("place");

    // The row's tag is the widget's object name, so it has to be unique in this table. The length
    // of place must fit the container: one number below a splitter, four in a grid.
    const auto row = [](const char* name, const char* className, const char* container,
                        const QList<int>& place) {
        QTest::newRow(name) << QString::fromLatin1(name) << QByteArray(className)
                            << QString::fromLatin1(container) << place;
    };
    row("splitter_6", "QSplitter", "gridLayout_8", {0, 0, 1, 1});
    row("frame", "QFrame", "splitter_6", {0});
    row("frame_2", "QFrame", "splitter_6", {1});
    row("frame_3", "QFrame", "splitter_6", {2});

    row("splitter", "QSplitter", "gridLayout", {0, 0, 1, 1});
    row("frame_6", "QFrame", "splitter", {0});
    row("frame_7", "QFrame", "splitter", {1});
    row("fileFilter", "QListWidget", "gridLayout_9", {0, 0, 1, 1});
    row("printData", "QPushButton", "gridLayout_9", {2, 0, 1, 1});
    row("xmlTable", "QTableWidget", "gridLayout_10", {0, 0, 1, 1});
    row("searchTypeName", "QLineEdit", "gridLayout_10", {1, 0, 1, 1});
    row("addSelectedItems", "QPushButton", "gridLayout_10", {3, 0, 1, 1});
    row("addAllItems", "QPushButton", "gridLayout_10", {5, 0, 1, 1});

    row("splitter_5", "QSplitter", "gridLayout_7", {0, 0, 1, 1});
    row("frame_8", "QFrame", "splitter_5", {0});
    row("frame_9", "QFrame", "splitter_5", {1});
    row("uniqueNameTable", "QTableWidget", "gridLayout_3", {0, 0, 1, 1});
    row("searchUniqueName", "QLineEdit", "gridLayout_3", {2, 0, 1, 1});
    row("splitter_2", "QSplitter", "gridLayout_4", {0, 0, 1, 1});
    row("frame_4", "QFrame", "splitter_2", {0});
    row("frame_5", "QFrame", "splitter_2", {1});
    row("splitter_3", "QSplitter", "gridLayout_5", {0, 0, 1, 1});
    row("addAttachment", "QTableWidget", "splitter_3", {0});
    row("addOptional", "QTableWidget", "splitter_3", {1});
    row("splitter_4", "QSplitter", "gridLayout_11", {0, 0, 1, 1});
    row("carConfigTable", "QTableWidget", "splitter_4", {0});
    row("frame_10", "QFrame", "splitter_4", {1});
    row("categoryName", "QTableWidget", "gridLayout_6", {0, 0, 1, 1});
    row("uniqueCarNamesTable", "QTableWidget", "gridLayout_6", {1, 0, 1, 1});

    // Labels, price fields and the check box span columns 0 to 2 of gridLayout_2. The spin box at
    // {6, 1, 1, 1} takes just the middle column, which leaves columns 0 and 2 free on either side
    // of it.
    row("label", "QLabel", "gridLayout_2", {1, 0, 1, 3});
    row("buyPrice", "QLineEdit", "gridLayout_2", {2, 0, 1, 3});
    row("label_2", "QLabel", "gridLayout_2", {3, 0, 1, 3});
    row("sellPrice", "QLineEdit", "gridLayout_2", {4, 0, 1, 3});
    row("label_3", "QLabel", "gridLayout_2", {5, 0, 1, 3});
    row("quantityValue", "QSpinBox", "gridLayout_2", {6, 1, 1, 1});
    row("isPremium", "QCheckBox", "gridLayout_2", {7, 0, 1, 3});
}

// Finds the widget by name as a plain QWidget, so a wrong class shows up in the class comparison
// with both names and not as a missing widget. Then it checks the place, by whichever kind of
// container carries the given name.
void TestLayout::widgetTree() {
    QFETCH(QString, name);
    QFETCH(QByteArray, className);
    QFETCH(QString, container);
    QFETCH(QList<int>, place);

    Form form;
    auto* widget = form.child<QWidget>(name);
    QVERIFY2(widget, qPrintable(name));
    // className() gives the class of the object itself, not that of the pointer, and the
    // comparison is exact: a class derived from the expected one fails too.
    QCOMPARE(QByteArray(widget->metaObject()->className()), className);

    // The size is compared before place[0] is read, because an empty list has no first element.
    // indexOf() returns -1 for a widget that is not a direct child of the splitter, which cannot
    // equal an index of 0 or more.
    if (auto* splitter = form.child<QSplitter>(container)) {
        QCOMPARE(place.size(), 1);
        QCOMPARE(splitter->indexOf(widget), place[0]);
        return;
    }
    auto* grid = form.child<QGridLayout>(container);
    QVERIFY2(grid, qPrintable(container));
    const int index = grid->indexOf(widget);
    // indexOf() gives -1 when the widget does not sit directly in this layout, for instance when
    // it lies in a nested one. The check has to precede getItemPosition(), which needs a valid
    // index to fill its four results.
    QVERIFY(index >= 0);
    int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    // The extra parentheses keep the preprocessor from reading the commas inside the braces as
    // separators between macro arguments.
    QCOMPARE((QList<int>{row, column, rowSpan, columnSpan}), place);
}

// Checks the window twice, before and after it is shown, because a layout whose minimum exceeds
// the set size would enlarge the window at that moment.
void TestLayout::windowShape() {
    Form form;
    QCOMPARE(form.window.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(form.window.windowTitle(), QStringLiteral("MainWindow"));
    QCOMPARE(form.window.size(), QSize(1555, 741));
    QCOMPARE(form.window.centralWidget(), form.ui.centralwidget);
    QCOMPARE(form.window.menuBar(), form.ui.menubar);
    // Looks for a status bar through findChild(), since QMainWindow::statusBar() creates one when
    // there is none and the check would then change what it checks.
    QCOMPARE(form.window.findChild<QStatusBar*>(), nullptr);
    QVERIFY(form.window.findChildren<QToolBar*>().isEmpty());

    // The form's layout fits into the opening size: nothing is cut off at the start.
    form.showAndWait();
    QCOMPARE(form.window.size(), QSize(1555, 741));
    QVERIFY(form.ui.frame_3->geometry().right() < form.ui.centralwidget->width());
}

// Tries a size far below the minimum, then one a single pixel below it in both directions, which
// pins the minimum to exactly 1555 by 741. The last resize shows that this is a lower bound and
// not a fixed size.
void TestLayout::windowCannotShrinkBelowItsOpeningSize() {
    Form form;
    form.showAndWait();
    form.window.resize(800, 500);
    QCOMPARE(form.window.size(), QSize(1555, 741));
    form.window.resize(1554, 740);
    QCOMPARE(form.window.size(), QSize(1555, 741));
    form.window.resize(1700, 800);
    QCOMPARE(form.window.size(), QSize(1700, 800));
}

// The << operator fills the columns by position, and three of them are neighbouring bools:
// swapping two still compiles but tests the wrong setting. The order is alternating, stretchLast,
// plainFrame, so false, true, false for categoryName means one colour, a stretched column and Qt's
// own frame.
void TestLayout::tables_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<bool>("alternating");
    QTest::addColumn<bool>("stretchLast");
    QTest::addColumn<bool>("plainFrame");

    QTest::newRow("xmlTable") << QStringLiteral("xmlTable")
                              << QStringList{QStringLiteral("Type Name")} << true << true << true;
    QTest::newRow("uniqueNameTable")
        << QStringLiteral("uniqueNameTable")
        << QStringList{QStringLiteral("UniqueName"), QStringLiteral("+Attachment"),
                       QStringLiteral("+Optional")}
        << true << false << true;
    QTest::newRow("addAttachment")
        << QStringLiteral("addAttachment") << QStringList{QStringLiteral("Attachments")} << true
        << false << true;
    QTest::newRow("addOptional") << QStringLiteral("addOptional")
                                 << QStringList{QStringLiteral("Optional")} << true << false
                                 << true;
    QTest::newRow("carConfigTable")
        << QStringLiteral("carConfigTable") << QStringList{QStringLiteral("Car Config")} << true
        << false << false;
    QTest::newRow("categoryName") << QStringLiteral("categoryName")
                                  << QStringList{QStringLiteral("Category Name")} << false << true
                                  << false;
    QTest::newRow("uniqueCarNamesTable")
        << QStringLiteral("uniqueCarNamesTable") << QStringList{QStringLiteral("Unique Car Names")}
        << true << false << false;
}

void TestLayout::tables() {
    QFETCH(QString, table);
    QFETCH(QStringList, headers);
    QFETCH(bool, alternating);
    QFETCH(bool, stretchLast);
    QFETCH(bool, plainFrame);

    Form form;
    auto* widget = form.child<QTableWidget>(table);
    QVERIFY(widget);
    QCOMPARE(widget->rowCount(), 0);
    QCOMPARE(widget->columnCount(), headers.size());
    for (int column = 0; column < headers.size(); ++column) {
        // Later code relies on the header items existing, not only on the shown text.
        QTableWidgetItem* header = widget->horizontalHeaderItem(column);
        // A column without a header item still shows its number as a header, and
        // horizontalHeaderItem() returns null for it, so the pointer is checked before its text is
        // read.
        QVERIFY(header);
        QCOMPARE(header->text(), headers[column]);
    }
    // QCOMPARE needs the same type on both sides, hence the flag value is wrapped into
    // EditTriggers.
    QCOMPARE(widget->editTriggers(),
             QAbstractItemView::EditTriggers(QAbstractItemView::NoEditTriggers));
    QCOMPARE(widget->alternatingRowColors(), alternating);
    QCOMPARE(widget->horizontalHeader()->stretchLastSection(), stretchLast);
    QVERIFY(widget->verticalHeader()->isHidden());
    QVERIFY(!widget->isSortingEnabled());

    // An untouched table supplies the expected values for settings the form should leave alone, so
    // they follow the Qt in use and need no literals here.
    const QTableWidget plainQtTable;
    const QFrame::Shadow shadow = plainFrame ? QFrame::Plain : plainQtTable.frameShadow();
    QCOMPARE(widget->frameShadow(), shadow);
    QCOMPARE(widget->selectionMode(), plainQtTable.selectionMode());
    QCOMPARE(widget->selectionBehavior(), plainQtTable.selectionBehavior());
}

void TestLayout::doubleClickOnCellOpensNoEditor() {
    QFETCH(QString, table);

    Form form;
    auto* widget = form.child<QTableWidget>(table);
    QVERIFY(widget);
    fillFirstColumn(*widget, {QStringLiteral("first")});
    form.showAndWait();

    const QRect cell = widget->visualItemRect(widget->item(0, 0));
    // Aims near the upper edge of the cell, because a low table such as categoryName, 50 pixels
    // high, may not show the middle of its first row. With a 30 pixel row the point lies 5 below
    // the top, with an 8 pixel row 4 below it. The next check confirms that it is visible.
    const QPoint inside(cell.center().x(), cell.top() + qMin(5, cell.height() / 2));
    QVERIFY(widget->viewport()->rect().contains(inside));

    // The spy proves that the double-click hit the cell. Without it, a click into empty space
    // would open no editor either and the test would pass for the wrong reason.
    QSignalSpy doubleClicks(widget, &QTableWidget::cellDoubleClicked);
    // A double-click reaches the view as a click followed by the double-click itself.
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, inside);
    QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, inside);
    QCOMPARE(doubleClicks.count(), 1);
    // Typing and F2 are two further ways by which an item view starts editing, so they are tried
    // after the double-click.
    QTest::keyClicks(widget, QStringLiteral("typed"));
    QTest::keyClick(widget, Qt::Key_F2);

    // An open cell editor would be a line edit inside the viewport, holding the focus. The
    // unchanged cell text finally shows that the typed keys did not replace it.
    QVERIFY(widget->viewport()->findChildren<QLineEdit*>().isEmpty());
    QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    QCOMPARE(widget->item(0, 0)->text(), QStringLiteral("first"));
}

void TestLayout::headerClickDoesNotSort() {
    QFETCH(QString, table);

    Form form;
    auto* widget = form.child<QTableWidget>(table);
    QVERIFY(widget);
    // The order b, c, a is neither ascending nor descending, so a sort in either direction would
    // change it.
    const QStringList unsorted{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")};
    fillFirstColumn(*widget, unsorted);
    form.showAndWait();

    QHeaderView* header = widget->horizontalHeader();
    const QPoint onFirstSection(header->sectionViewportPosition(0) + header->sectionSize(0) / 2,
                                header->height() / 2);
    QSignalSpy clicks(header, &QHeaderView::sectionClicked);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onFirstSection);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onFirstSection);
    // Two clicks are needed because a second one on the same section would reverse the sort order.
    // Counting them shows that both reached the header.
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(columnTexts(*widget, 0), unsorted);
}

void TestLayout::categoryNameKeepsItsHeight() {
    Form form;
    form.showAndWait();
    QCOMPARE(form.ui.categoryName->height(), 50);
    form.window.resize(1900, 1000);
    // A window system may apply a new size with some delay, so the comparison is repeated until it
    // holds or times out. The heights are read only after that.
    QTRY_COMPARE(form.window.size(), QSize(1900, 1000));
    QCOMPARE(form.ui.categoryName->height(), 50);
    // The table below in the same grid takes up the added height, while categoryName stays at 50.
    QVERIFY(form.ui.uniqueCarNamesTable->height() > 50);
}

void TestLayout::lineEdits_data() {
    // The price fields read their placeholder back as the price when emptied.
    addNamedTexts("placeholder", {{"searchTypeName", "Item Search!"},
                                  {"searchUniqueName", "Search Unique Name Item!"},
                                  {"buyPrice", "0"},
                                  {"sellPrice", "0"}});
}

void TestLayout::lineEdits() {
    QFETCH(QString, name);
    QFETCH(QString, placeholder);

    Form form;
    auto* edit = form.child<QLineEdit>(name);
    QVERIFY(edit);
    QCOMPARE(edit->placeholderText(), placeholder);
    QVERIFY(edit->text().isEmpty());
    QCOMPARE(edit->alignment(), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(edit->validator(), nullptr);
    QVERIFY(edit->inputMask().isEmpty());

    form.showAndWait();
    edit->setFocus();
    // The letter is what matters: a validator or an input mask for digits would reject it and
    // leave "12". The field accepts free text, so whoever reads a price from it must cope with
    // other input.
    QTest::keyClicks(edit, QStringLiteral("12a"));
    QCOMPARE(edit->text(), QStringLiteral("12a"));
}

void TestLayout::visibleTexts_data() {
    addNamedTexts("text", {{"label", "Buy Price"},
                           {"label_2", "Sell Price"},
                           {"label_3", "Quantity"},
                           {"isPremium", "Is Premium"},
                           {"printData", "Print Data TEST BUTTON"},
                           {"addSelectedItems", "Add Selected Items"},
                           {"addAllItems", "Add all Items"}});
}

void TestLayout::visibleTexts() {
    QFETCH(QString, name);
    QFETCH(QString, text);

    Form form;
    auto* widget = form.child<QWidget>(name);
    QVERIFY(widget);
    // Reading "text" as a Qt property lets one line serve labels, buttons and the check box. A
    // widget without that property gives an empty string and fails.
    QCOMPARE(widget->property("text").toString(), text);
    // The casts choose the extra check by the widget's real class; for the push buttons both give
    // null and neither check applies.
    if (auto* label = qobject_cast<QLabel*>(widget))
        QCOMPARE(label->alignment(), Qt::Alignment(Qt::AlignCenter));
    if (auto* box = qobject_cast<QCheckBox*>(widget))
        QCOMPARE(box->checkState(), Qt::Unchecked);
}

void TestLayout::quantityStartsAtOne() {
    Form form;
    QSpinBox* spin = form.ui.quantityValue;
    QCOMPARE(spin->value(), 1);
    QCOMPARE(spin->text(), QStringLiteral("1"));
    QCOMPARE(spin->buttonSymbols(), QAbstractSpinBox::PlusMinus);
    QCOMPARE(spin->alignment(), Qt::Alignment(Qt::AlignCenter));
    QVERIFY(!spin->isReadOnly());
    QVERIFY(spin->prefix().isEmpty() && spin->suffix().isEmpty());
    // A special value text would replace the number whenever the value equals the minimum, which
    // is 1 here, so the start value would not be readable as a number.
    QVERIFY(spin->specialValueText().isEmpty());
}

void TestLayout::quantityClampsToRange_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("shown");
    // The range is 1 to 100. Values outside land on the nearer bound, so 0 and -7 become 1 and 150
    // becomes 100; 42 and the bound 100 pass unchanged.
    QTest::newRow("zero") << 0 << 1;
    QTest::newRow("negative") << -7 << 1;
    QTest::newRow("inside") << 42 << 42;
    QTest::newRow("upper bound") << 100 << 100;
    QTest::newRow("above") << 150 << 100;
}

void TestLayout::quantityClampsToRange() {
    QFETCH(int, set);
    QFETCH(int, shown);

    Form form;
    form.ui.quantityValue->setValue(set);
    QCOMPARE(form.ui.quantityValue->value(), shown);
    QCOMPARE(form.ui.quantityValue->text(), QString::number(shown));
}

void TestLayout::quantityStepsStopAtBounds() {
    Form form;
    QSpinBox* spin = form.ui.quantityValue;
    form.showAndWait();
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Down);
    // Down at the minimum stays at 1. With wrapping switched on, it would jump to 100, and Up at
    // 100 would jump to 1.
    QCOMPARE(spin->value(), 1);
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(spin->value(), 2);
    spin->setValue(100);
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(spin->value(), 100);
}

void TestLayout::detailsStayAtTopOfTheirColumn() {
    Form form;
    form.showAndWait();
    const int columnHeight = form.ui.frame_3->height();
    // Converts the point just below the check box into the coordinates of frame_3, since
    // geometry() counts from the direct parent. In a column 700 pixels high, the result must be
    // below 350, so a layout that spreads the rows over the full height fails.
    const int detailsBottom =
        form.ui.isPremium->mapTo(form.ui.frame_3, QPoint(0, form.ui.isPremium->height())).y();
    QVERIFY2(detailsBottom < columnHeight / 2,
             qPrintable(QStringLiteral("%1 of %2").arg(detailsBottom).arg(columnHeight)));

    // The quantity sits in the middle column, between the label above and the check box below.
    const QRect quantity = form.ui.quantityValue->geometry();
    const QRect label = form.ui.label_3->geometry();
    QVERIFY(quantity.top() > label.bottom());
    QVERIFY(quantity.bottom() < form.ui.isPremium->geometry().top());
    QVERIFY(quantity.width() >= 60);
}

void TestLayout::fileMenu_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("menuRole");

    // The menu role travels as an int, and fileMenu() casts the action's role the same way before
    // comparing.
    const auto entry = [](int position, const char* name, const char* text,
                          QAction::MenuRole role) {
        QTest::newRow(name) << position << QString::fromLatin1(name) << QString::fromLatin1(text)
                            << int(role);
    };
    entry(0, "actionLoadMPMission", "Load MPMission", QAction::TextHeuristicRole);
    entry(1, "actionExportPriceItems", "Export Price Items", QAction::TextHeuristicRole);
    entry(2, "actionExportCarConfig", "Export Car Config", QAction::TextHeuristicRole);
    entry(3, "actionImportPriceItemJsonFiles", "Import Price Items Json",
          QAction::TextHeuristicRole);
    entry(4, "actionImportCarConfig", "Import Car Config", QAction::TextHeuristicRole);
    // This is the one entry with NoRole. TextHeuristicRole lets Qt on macOS move an action into
    // the application menu because of its text; NoRole keeps it where it was put.
    entry(5, "actionImportVehicleJson", "Import Vehicle.json from Harwick Garage", QAction::NoRole);
}

void TestLayout::fileMenu() {
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, menuRole);

    Form form;
    const QList<QAction*> entries = form.ui.menuFile->actions();
    // Guards the index access on the next line: an entry missing from the menu fails here and does
    // not read past the end of the list.
    QVERIFY(position < entries.size());
    QAction* action = entries[position];
    QCOMPARE(action->objectName(), name);
    QCOMPARE(action->parent(), &form.window);
    QCOMPARE(action->text(), text);
    // Every entry's tool tip reads like its text: set so, or Qt's fallback where none is set.
    QCOMPARE(action->toolTip(), text);
    QCOMPARE(int(action->menuRole()), menuRole);
    QVERIFY(action->shortcut().isEmpty());
    QVERIFY(action->icon().isNull());
    QVERIFY(!action->isCheckable());
    QVERIFY(action->isVisible());
}

void TestLayout::fileMenuHoldsSixEntries() {
    Form form;
    const QList<QAction*> bar = form.ui.menubar->actions();
    QCOMPARE(bar.size(), 1);
    QCOMPARE(bar[0]->menu(), form.ui.menuFile);
    QCOMPARE(form.ui.menuFile->title(), QStringLiteral("File"));
    // fileMenu() looks just at the positions it has rows for, so a seventh entry would escape it.
    // This count catches it.
    QCOMPARE(form.ui.menuFile->actions().size(), 6);
    QCOMPARE(form.ui.menubar->geometry().topLeft(), QPoint(0, 0));
}

void TestLayout::fileFilterSortsItsEntries() {
    Form form;
    QListWidget* list = form.ui.fileFilter;
    QVERIFY(list->isSortingEnabled());
    QCOMPARE(list->frameShadow(), QFrame::Plain);
    QCOMPARE(list->count(), 0);

    // The names go in unsorted. With sorting enabled, the list puts each at its place on
    // insertion, so types_a.csv, added last, appears in row 0.
    list->addItem(QStringLiteral("types_b.csv"));
    list->addItem(QStringLiteral("types_c.csv"));
    list->addItem(QStringLiteral("types_a.csv"));
    QStringList shown;
    for (int row = 0; row < list->count(); ++row)
        shown << list->item(row)->text();
    QCOMPARE(shown, (QStringList{QStringLiteral("types_a.csv"), QStringLiteral("types_b.csv"),
                                 QStringLiteral("types_c.csv")}));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
