/*
 * Drives the editor through its own widgets and checks what a desktop user notices: the cursor
 * during long work and in dialogs, hints in empty views, tips for cut-off names, and icon sizes.
 * Tests of the editor build a Fixture, usually load a small mission through it, operate the form,
 * and compare cursor shapes, hint texts or painted pixels. The cursor recorders all read the
 * application's one override cursor, so they must exist before the action under test and are read
 * after it. Dialogs hold up the call that opens them, so their answers are queued beforehand.
 */
#include "app/MainPopups.h"
#include "app/mossfenEditor.h"
#include "app/viewGuidance.h"
#include "base/mossfenError.h"
#include "dialogAnswerer.h"
#include "testSupport.h"
#include "ui_form.h"
#include "widgets/busyGuard.h"
#include "widgets/elidedNameTips.h"
#include "widgets/emptyViewHint.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QIcon>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>
#include <QtTest>
#include <functional>

namespace {

// The shape of the application's override cursor; ArrowCursor for none.
Qt::CursorShape cursorNow() {
    // Null while no override is set. An arrow set as override gives the same result as none at
    // all, which is why the tests also check overrideCursor() itself at their end.
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

// Records the cursor as each modal dialog shows and as it hides again. As an
// application event filter installed before the handler runs, it sees each
// event after the busy cursor has dealt with it.
class DialogCursors : public QObject {
public:
    DialogCursors() { qApp->installEventFilter(this); }
    ~DialogCursors() override { qApp->removeEventFilter(this); }

    // One entry for each show or hide of a modal window, in the order they happen, so position n
    // in both lists belongs to the same dialog as long as dialogs follow one another without
    // nesting.
    QList<Qt::CursorShape> atShow;
    QList<Qt::CursorShape> atHide;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An application filter gets the events of every object, not just of widgets; this check
        // is what makes the static_cast below valid.
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Child widgets and the editor's non-modal main window show and hide too; counting them
        // would break the one entry per dialog.
        if (!widget->isWindow() || !widget->isModal())
            return false;
        if (event->type() == QEvent::Show)
            atShow << cursorNow();
        else if (event->type() == QEvent::Hide)
            atHide << cursorNow();
        // The filter only watches. Returning true would swallow the event and keep the dialog from
        // handling it.
        return false;
    }
};

// Records the cursor whenever rows come into `model`.
struct RowCursors {
    explicit RowCursors(QAbstractItemModel* model) {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &context,
                         [this] { shapes << cursorNow(); });
    }
    // Context of the connection: when the recorder goes, the connection goes with it, though the
    // model lives on. Holding a QObject also makes the struct uncopyable, so the `this` caught in
    // the lambda stays valid.
    QObject context;
    QList<Qt::CursorShape> shapes;
};

// Names go into the XML unescaped, so they must not hold quotes, ampersands or angle brackets.
QByteArray typesFile(const QStringList& names) {
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- Prefix=\"types\" -->\n<types>\n";
    for (const QString& name : names)
        xml += "  <type name=\"" + name.toUtf8() + "\"><nominal>1</nominal></type>\n";
    return xml + "</types>\n";
}

// The editor in a fresh working directory, shown.
struct Fixture {
    Fixture() : editor(true) {
        editor.show();
        // The constructor cannot fail a test: QVERIFY would merely leave the constructor, and the
        // test would go on with a window that is not up. qFatal ends the run instead.
        if (!QTest::qWaitForWindowExposed(&editor))
            qFatal("the editor window was not exposed");
    }
    Ui_MainWindow& ui() { return editor.ui(); }
    QString mission() const { return wd.filePath(QStringLiteral("mission")); }
    // Writes a mission with one types file and loads it.
    void loadMission(const QStringList& names) {
        // The file must be on disk and the folder answer queued before the trigger, because the
        // chooser opens inside that call. The load is complete when trigger() returns, so callers
        // check the views straight away.
        writeFixture(mission() + QStringLiteral("/db/types.xml"), typesFile(names));
        answerer.choose(mission());
        ui().actionLoadMPMission->trigger();
    }
    // The check box of the first file row; null while the list is empty, so a mission has to be
    // loaded first.
    QCheckBox* firstBox() {
        QListWidget* list = ui().fileFilter;
        return list->count() ? qobject_cast<QCheckBox*>(list->itemWidget(list->item(0))) : nullptr;
    }
    // Empty when the view shows no hint. The view must have an EmptyViewHint attached.
    QString hint(QAbstractItemView* view) { return EmptyViewHint::of(view)->text(); }

    // The order of these members matters: the directory exists before the editor is built and
    // outlives it, and the answerer is the first to go.
    WorkingDirectory wd;
    MossfenEditor editor;
    DialogAnswerer answerer;
};

// How many pixels of `view`'s viewport differ from its base colour.
int paintedPixels(QAbstractItemView* view, const QRect& area) {
    // `area` is in viewport coordinates. grab() renders the widget anew, so windows lying over it
    // do not disturb the count.
    QWidget* viewport = view->viewport();
    const QImage image = viewport->grab(area).toImage();
    // The comparison is exact, so the softened edges of letters count as painted too.
    const QRgb base = viewport->palette().color(QPalette::Base).rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != base;
    return count;
}

// The smallest rectangle around the pixels of `view`'s viewport within
// `area` that differ from its base colour (empty for none).
QRect paintedExtent(QAbstractItemView* view, const QRect& area) {
    QWidget* viewport = view->viewport();
    const QImage image = viewport->grab(area).toImage();
    const QRgb base = viewport->palette().color(QPalette::Base).rgb();
    // A null rectangle adds nothing to a union, so the first differing pixel becomes the extent
    // itself. Pixels at (3, 5) and (10, 7) give a rectangle at (3, 5), 8 wide and 3 high.
    // Positions count from the corner of `area`, not of the viewport.
    QRect extent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != base)
                extent |= QRect(x, y, 1, 1);
    return extent;
}

} // namespace

// The slots share no state: each builds its own widgets and answers. A slot ending in _data
// supplies the rows for the test of the same name.
class DesktopUseTest : public QObject {
    Q_OBJECT

private slots:
    void busyCursorWhileHandlerRuns();
    void busyCursorRestoredAfterError();
    void busyCursorGivesWayToDialogs();
    void longOperationsRunWithBusyCursor_data();
    void longOperationsRunWithBusyCursor();
    void dialogsOfLongOperationsShowNormalCursor_data();
    void dialogsOfLongOperationsShowNormalCursor();
    void failedLoadRestoresCursorBeforeErrorBox();
    void emptyViewsShowHintsUntilRowsExist();
    void hintsFollowSearchThatHidesEveryRow();
    void hintIsPaintedOnlyWhileShown();
    void longHintStartsAtTheTopAndBreaksLongWords();
    void cutOffNameShowsWholeNameAsToolTip();
    void shippedIconsAreSharpAtScaleTwo();
};

void DesktopUseTest::busyCursorWhileHandlerRuns() {
    QPushButton button;
    QList<Qt::CursorShape> during;
    // The signal's argument goes into the same list as the cursor, which shows that the guarded
    // connection still passes it on. A plain button sends false.
    busyGuard::connect(&button, &QPushButton::clicked, &button,
                       [&](bool checked) { during << cursorNow() << Qt::CursorShape(checked); });
    button.click();
    QCOMPARE(during, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::CursorShape(false)}));
    QVERIFY(!QApplication::overrideCursor());
}

void DesktopUseTest::busyCursorRestoredAfterError() {
    QPushButton button;
    busyGuard::connect(&button, &QPushButton::clicked, &button,
                       [] { throw DataError(QStringLiteral("the work failed")); });
    DialogAnswerer answerer;
    // Neither the busy nor the normal cursor, so the comparison below fails if the answer never
    // runs.
    Qt::CursorShape atErrorBox = Qt::BlankCursor;
    // Runs while the box is open. Clicking Ok is what lets button.click() return.
    answerer.answer([&](QWidget* box) {
        atErrorBox = cursorNow();
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    StdoutCapture output;
    button.click();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.last().text,
             QStringLiteral("An unexpected error occurred. See details below:"));
    QCOMPARE(atErrorBox, Qt::ArrowCursor);
    QVERIFY(!QApplication::overrideCursor());
}

void DesktopUseTest::busyCursorGivesWayToDialogs() {
    QPushButton button;
    QMainWindow window;
    MainPopups popups(window);
    QList<Qt::CursorShape> steps;
    // Notes the cursor before, between and after two popups, so a busy cursor that came back only
    // once would be noticed.
    busyGuard::connect(&button, &QPushButton::clicked, &button, [&] {
        steps << cursorNow();
        popups.showPopup(QStringLiteral("first"));
        steps << cursorNow();
        popups.showPopup(QStringLiteral("second"));
        steps << cursorNow();
    });
    DialogAnswerer answerer;
    QList<Qt::CursorShape> inDialogs;
    const auto answer = [&](QWidget* box) {
        inDialogs << cursorNow();
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    };
    // Each queued answer serves one dialog, hence the same one twice.
    answerer.answer(answer).answer(answer);
    button.click();
    QCOMPARE(inDialogs, (QList<Qt::CursorShape>{Qt::ArrowCursor, Qt::ArrowCursor}));
    QCOMPARE(steps, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor, Qt::WaitCursor}));
    QVERIFY(!QApplication::overrideCursor());
}

void DesktopUseTest::longOperationsRunWithBusyCursor_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("Load MPMission") << "load";
    QTest::newRow("checking a box") << "check";
    QTest::newRow("double-click on a type") << "double-click";
    QTest::newRow("Add Selected Items") << "add selected";
    QTest::newRow("Add all Items") << "add all";
}

void DesktopUseTest::longOperationsRunWithBusyCursor() {
    QFETCH(QString, operation);
    Fixture f;
    const QStringList names = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    if (operation == QLatin1String("load")) {
        RowCursors rows(f.ui().fileFilter->model());
        f.loadMission(names);
        // One types file gives one row, so exactly one insertion is expected.
        QCOMPARE(rows.shapes, QList<Qt::CursorShape>{Qt::WaitCursor});
        QVERIFY(!QApplication::overrideCursor());
        return;
    }
    f.loadMission(names);
    QVERIFY(f.firstBox());
    if (operation == QLatin1String("check")) {
        // Watches the types table this time. Its two rows are expected to arrive in a single
        // insertion, so the list below holds one shape, not two.
        RowCursors rows(f.ui().xmlTable->model());
        f.firstBox()->setChecked(true);
        QCOMPARE(rows.shapes, QList<Qt::CursorShape>{Qt::WaitCursor});
        QVERIFY(!QApplication::overrideCursor());
        return;
    }
    // The remaining operations start from a filled types table and add to the price items, so the
    // box is checked before the recorder is set up.
    f.firstBox()->setChecked(true);
    QTableWidget* types = f.ui().xmlTable;
    QCOMPARE(types->rowCount(), 2);
    RowCursors rows(f.ui().uniqueNameTable->model());
    StdoutCapture output;
    if (operation == QLatin1String("double-click")) {
        // Emits the signal directly instead of sending mouse events, so only the connected handler
        // is tested.
        emit types->itemDoubleClicked(types->item(0, 0));
    } else if (operation == QLatin1String("add selected")) {
        types->item(1, 0)->setSelected(true);
        f.ui().addSelectedItems->click();
    } else {
        f.ui().addAllItems->click();
    }
    // The number of insertions is left open here, but without this check an operation that adds
    // nothing would pass the loop unnoticed.
    QVERIFY(!rows.shapes.isEmpty());
    for (Qt::CursorShape shape : rows.shapes)
        QCOMPARE(shape, Qt::WaitCursor);
    QVERIFY(!QApplication::overrideCursor());
}

void DesktopUseTest::dialogsOfLongOperationsShowNormalCursor_data() {
    // The object name of the menu action, looked up with findChild; a name that does not exist
    // fails the test at once.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("chooseFolder");
    // Two dialogs are the folder chooser and the closing notice; one is a chooser that gets
    // cancelled.
    QTest::addColumn<int>("dialogs");
    QTest::newRow("Load MPMission") << "actionLoadMPMission" << false << 1;
    QTest::newRow("Export Price Items") << "actionExportPriceItems" << true << 2;
    QTest::newRow("Export Car Config") << "actionExportCarConfig" << true << 2;
    QTest::newRow("Import Price Items Json") << "actionImportPriceItemJsonFiles" << false << 1;
    QTest::newRow("Import Car Config") << "actionImportCarConfig" << false << 1;
    QTest::newRow("Import Vehicle.json") << "actionImportVehicleJson" << false << 1;
}

// Every dialog of a long operation shows with the normal cursor, the busy
// cursor is back when each closes, and it is gone once the operation ends.
void DesktopUseTest::dialogsOfLongOperationsShowNormalCursor() {
    QFETCH(QString, action);
    QFETCH(bool, chooseFolder);
    QFETCH(int, dialogs);
    Fixture f;
    auto* trigger = f.editor.findChild<QAction*>(action);
    QVERIFY(trigger);
    // An export into an empty folder ends with its notice; the others are
    // cancelled at their chooser.
    const QString out = f.wd.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    // The answers are queued in the order the dialogs appear: chooser first, then the notice.
    if (chooseFolder)
        f.answerer.choose(out).press(QMessageBox::Ok);
    else
        f.answerer.cancelChooser();
    // Must come before the trigger. Qt calls the newest application filter first, so one that the
    // handler installs later has already acted when this recorder looks.
    DialogCursors cursors;
    trigger->trigger();
    QCOMPARE(f.answerer.seen().size(), dialogs);
    QCOMPARE(f.answerer.unexpectedDialogs(), 0);
    // As many copies as there are dialogs: for 2, arrow twice at show and busy twice at hide.
    QCOMPARE(cursors.atShow, QVector<Qt::CursorShape>(dialogs, Qt::ArrowCursor).toList());
    QCOMPARE(cursors.atHide, QVector<Qt::CursorShape>(dialogs, Qt::WaitCursor).toList());
    QVERIFY(!QApplication::overrideCursor());
}

void DesktopUseTest::failedLoadRestoresCursorBeforeErrorBox() {
    Fixture f;
    // A cache entry that cannot be read stops the rebuild after the load.
    QVERIFY(QDir().mkpath(f.wd.filePath(QStringLiteral("CsvDataBase/broken.csv"))));
    // Cancelling the chooser does not prevent the rebuild, whose failure then opens the second
    // dialog. The entry made above is a folder with a file's name, so it cannot be read as a file.
    f.answerer.cancelChooser().press(QMessageBox::Ok);
    DialogCursors cursors;
    StdoutCapture output;
    f.ui().actionLoadMPMission->trigger();
    QCOMPARE(f.answerer.seen().size(), 2);
    QCOMPARE(f.answerer.last().title, QStringLiteral("An error occurred"));
    QCOMPARE(cursors.atShow, (QList<Qt::CursorShape>{Qt::ArrowCursor, Qt::ArrowCursor}));
    // Busy again after the chooser; the work has ended when the error box closes.
    QCOMPARE(cursors.atHide, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::ArrowCursor}));
    QVERIFY(!QApplication::overrideCursor());
}

void DesktopUseTest::emptyViewsShowHintsUntilRowsExist() {
    using namespace viewGuidance;
    Fixture f;
    QListWidget* files = f.ui().fileFilter;
    QTableWidget* types = f.ui().xmlTable;
    QTableWidget* priceItems = f.ui().uniqueNameTable;
    QCOMPARE(f.hint(files), noCachedFilesHint());
    // The hint has to name the menu path and the same prefix marker that typesFile() writes.
    QVERIFY(noCachedFilesHint().contains(QStringLiteral("File \u203a Load MPMission")));
    QVERIFY(noCachedFilesHint().contains(QStringLiteral("Prefix=\"types\"")));
    QCOMPARE(f.hint(types), noMissionHint());
    QCOMPARE(f.hint(priceItems), noPriceItemsHint());

    f.loadMission({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    QCOMPARE(files->count(), 1);
    QCOMPARE(f.hint(files), QString());
    // The types table is still empty after the load, but its hint changes: from asking for a
    // mission to the one for a loaded mission with no box checked.
    QCOMPARE(f.hint(types), noTypesHint());

    f.firstBox()->setChecked(true);
    QCOMPARE(f.hint(types), QString());
    QCOMPARE(f.hint(priceItems), noPriceItemsHint());

    StdoutCapture output;
    f.ui().addAllItems->click();
    QCOMPARE(priceItems->rowCount(), 2);
    QCOMPARE(f.hint(priceItems), QString());

    // Nothing was added to the views for the hints.
    QCOMPARE(types->rowCount(), 2);
    QCOMPARE(files->count(), 1);
    // Unchecking empties the table again, and the hint returns to the one for missing types, not
    // to the one for a missing mission.
    f.firstBox()->setChecked(false);
    QCOMPARE(types->rowCount(), 0);
    QCOMPARE(f.hint(types), noTypesHint());
}

void DesktopUseTest::hintsFollowSearchThatHidesEveryRow() {
    using namespace viewGuidance;
    Fixture f;
    f.loadMission({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    f.firstBox()->setChecked(true);
    StdoutCapture output;
    f.ui().addAllItems->click();

    // Matching ignores case: "alp" leaves Alpha visible, so there is no hint. "zzz" matches
    // neither name, and the hint repeats the text searched for.
    f.ui().searchTypeName->setText(QStringLiteral("alp"));
    QCOMPARE(f.hint(f.ui().xmlTable), QString());
    f.ui().searchTypeName->setText(QStringLiteral("zzz"));
    QCOMPARE(f.hint(f.ui().xmlTable), noTypeMatchesHint(QStringLiteral("zzz")));
    f.ui().searchTypeName->clear();
    QCOMPARE(f.hint(f.ui().xmlTable), QString());

    f.ui().searchUniqueName->setText(QStringLiteral("qqq"));
    QCOMPARE(f.hint(f.ui().uniqueNameTable), noPriceItemMatchesHint(QStringLiteral("qqq")));
    // Goes from no match straight to a match, without clearing the field in between; "bet" finds
    // Beta.
    f.ui().searchUniqueName->setText(QStringLiteral("bet"));
    QCOMPARE(f.hint(f.ui().uniqueNameTable), QString());
}

// The hint is painted into the empty viewport's middle, and that area is
// plain again once a row is there.
void DesktopUseTest::hintIsPaintedOnlyWhileShown() {
    Fixture f;
    QTableWidget* priceItems = f.ui().uniqueNameTable;
    QWidget* viewport = priceItems->viewport();
    // The middle third of the height: in a viewport 300 px high, rows 100 to 199.
    const QRect middle(0, viewport->height() / 3, viewport->width(), viewport->height() / 3);
    QVERIFY(paintedPixels(priceItems, middle) > 50);

    f.loadMission({QStringLiteral("Alpha")});
    f.firstBox()->setChecked(true);
    StdoutCapture output;
    f.ui().addAllItems->click();
    QCOMPARE(priceItems->rowCount(), 1);
    // Makes the zero below meaningful: a row reaching into the middle would be counted with its
    // own text.
    QVERIFY(priceItems->rowViewportPosition(0) + priceItems->rowHeight(0) < middle.top());
    QCOMPARE(paintedPixels(priceItems, middle), 0);
}

void DesktopUseTest::longHintStartsAtTheTopAndBreaksLongWords() {
    QListWidget view;
    view.resize(200, 160);
    QString text;
    // The hint asks the lambda for its text, and the lambda refers to the local variable.
    // Assigning `text` below therefore changes what the next grab paints.
    new EmptyViewHint(&view, [&text] { return text; });
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QWidget* viewport = view.viewport();
    const QFontMetrics metrics = viewport->fontMetrics();
    const QRect all = viewport->rect();

    // A word wider than the view (a path, a command) is broken inside it
    // onto several lines rather than cut off.
    text = QString(200, QLatin1Char('x'));
    // Wider than two views, so the unbroken word needs at least three lines. Their extent is two
    // line steps plus a letter's height, just over the limit checked next.
    QVERIFY(metrics.horizontalAdvance(text) > 2 * all.width());
    QVERIFY(paintedExtent(&view, all).height() > 2 * metrics.height());

    // A hint taller than the view starts at the top with its first line: a
    // wide one above many narrow ones.
    const QString first = QStringLiteral("WWWWWWWWWW");
    text = first + QStringLiteral("\ni").repeated(30);
    // 31 lines are the wide one and the 30 narrow ones; together they must not fit, or the test
    // would prove nothing.
    QVERIFY(metrics.height() * 31 > all.height());
    // A strip one and a half lines high holds the first line and at most part of the second. Were
    // the text centred, only a narrow "i" would show there and the width check would fail.
    const QRect top = paintedExtent(&view, QRect(0, 0, all.width(), metrics.height() * 3 / 2));
    QVERIFY(top.width() > metrics.horizontalAdvance(first) / 2);
}

void DesktopUseTest::cutOffNameShowsWholeNameAsToolTip() {
    Fixture f;
    const QString longName = QStringLiteral("Hatchback_Door_Left_Rusty_Variant_With_Long_Suffix_A");
    const QString shortName = QStringLiteral("Rope");
    f.loadMission({longName, shortName});
    f.firstBox()->setChecked(true);
    QTableWidget* types = f.ui().xmlTable;
    QCOMPARE(types->item(0, 0)->text(), longName);
    // Lets pending layout work finish before the column is resized and cells are measured.
    QApplication::processEvents();

    // Sends the tool tip event a resting mouse would cause. It goes to the viewport, in whose
    // coordinates visualItemRect() answers. Returns an empty string when no tip is up.
    const auto hover = [types](int row) {
        const QRect cell = types->visualItemRect(types->item(row, 0));
        QHelpEvent event(QEvent::ToolTip, cell.center(),
                         types->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(types->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Narrow enough to cut the long name, wide enough for the short one.
    types->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    // Room for about 16 characters: plenty for the 4 of the short name, far too little for the 52
    // of the long one.
    types->setColumnWidth(0, types->fontMetrics().horizontalAdvance(shortName) * 4);
    QCOMPARE(ElidedNameTips::tipFor(types, types->model()->index(0, 0)), longName);
    QCOMPARE(ElidedNameTips::tipFor(types, types->model()->index(1, 0)), QString());
    QCOMPARE(hover(0), longName);
    // A tip may disappear with a delay, so the test waits for it; otherwise the next hover could
    // report the first row's tip.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    QCOMPARE(hover(1), QString());
    // Wide enough for both: no tip, and the item data has no tool tip of its own.
    types->setColumnWidth(0, types->fontMetrics().horizontalAdvance(longName) * 2);
    QCOMPARE(ElidedNameTips::tipFor(types, types->model()->index(0, 0)), QString());
    QVERIFY(types->item(0, 0)->data(Qt::ToolTipRole).isNull());
}

// The application icon holds every size from 16 to 256 px, each frame
// readable; the row button icons are drawn at 64 px at least.
void DesktopUseTest::shippedIconsAreSharpAtScaleTwo() {
    const QString image = projectSourceDir() + QStringLiteral("/image/");
    QImageReader reader(image + QStringLiteral("Quillard.ico"));
    QList<int> sizes;
    // The reader starts at the first frame, so it reads before it moves on; jumpToNextImage()
    // returns false after the last.
    do {
        const QImage frame = reader.read();
        QVERIFY2(!frame.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(frame.width(), frame.height());
        sizes << frame.width();
    } while (reader.jumpToNextImage());
    // The order of the frames within the file does not matter, only the set of sizes.
    std::sort(sizes.begin(), sizes.end());
    QCOMPARE(sizes, (QList<int>{16, 24, 32, 48, 64, 128, 256}));
    // QIcon must offer the same seven sizes, since it is what picks a frame for display.
    QCOMPARE(QIcon(image + QStringLiteral("Quillard.ico")).availableSizes().size(), 7);
    for (const QString& name : {QStringLiteral("add.png"), QStringLiteral("delete.png")}) {
        const QImage icon(image + name);
        // At a scale factor of 2, a 32 px icon needs 64 pixels; a smaller image would be enlarged
        // and blurred.
        QVERIFY2(icon.width() >= 64 && icon.height() >= 64, qPrintable(name));
    }
}

// Creates a full QApplication, which widgets, the override cursor and tool tips need; the guiless
// variant would not do here.
QTEST_MAIN(DesktopUseTest)
#include "tst_desktopUse.moc"
