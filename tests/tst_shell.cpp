/*
 * Drives the main window, guarded signal handlers, the error report, the message box helper and
 * the program's entry, and checks what they show and print. A modal box would hold up a test, so a
 * DialogAnswerer gets its answers before the action that opens a box and afterwards tells what it
 * saw. StdoutCapture does the same for printed text. A test that builds the editor, itself or
 * through runMainWindow, first makes a WorkingDirectory. Since runMainWindow runs the event loop,
 * the timers that look at the window or close it are set up before the call.
 */
#include "app/editorApp.h"
#include "app/mossfenEditor.h"
#include "base/mossfenError.h"
#include "dialogAnswerer.h"
#include "testSupport.h"
#include "ui_form.h"
#include "widgets/errorReport.h"
#include "widgets/guard.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <stdexcept>

// The rows of errorReportNamesKindAndMessage carry an exception_ptr in a column, and on Qt 5 a
// column type has to be declared to the meta-type system.
Q_DECLARE_METATYPE(std::exception_ptr)

class ShellTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data first, then the test of the same name once for each
    // row that it added.
    void fileMenuFollowsDevelopmentSwitch_data();
    void fileMenuFollowsDevelopmentSwitch();
    void errorInHandlerIsReportedAndWindowGoesOn();
    void errorInNestedHandlerLetsOuterHandlerFinish();
    void errorReportNamesKindAndMessage_data();
    void errorReportNamesKindAndMessage();
    void notifierShowsAttentionBox_data();
    void notifierShowsAttentionBox();
    void testPrintWritesHeadingsAndRecords();
    void testPrintErrorGoesToItsOwnBox();
    void entryShowsTitledWindowAndEndsWithZero();
    void entryReportsStartFailureWithoutShowingWindow();
    void missingIconGivesNoIconAndNoMessage();
};

void ShellTest::fileMenuFollowsDevelopmentSwitch_data() {
    QTest::addColumn<bool>("developmentMode");
    QTest::addColumn<QStringList>("entries");
    // The texts stand in menu order, as the test compares whole lists: an entry in another place
    // fails as much as a missing one.
    const QStringList shipped{
        QStringLiteral("Load MPMission"), QStringLiteral("Export Price Items"),
        QStringLiteral("Export Car Config"), QStringLiteral("Import Price Items Json"),
        QStringLiteral("Import Car Config")};
    QTest::newRow("switch off") << false << shipped;
    // `shipped` is const and << changes its left side, so the longer list is built on a copy. The
    // added entry is expected last.
    QTest::newRow("switch on") << true
                               << (QStringList(shipped)
                                   << QStringLiteral("Import Vehicle.json from Harwick Garage"));
}

void ShellTest::fileMenuFollowsDevelopmentSwitch() {
    QFETCH(bool, developmentMode);
    QFETCH(QStringList, entries);
    WorkingDirectory wd;
    // With the switch off the editor is made without an argument, so this row also checks that
    // development mode is off by default.
    std::unique_ptr<MossfenEditor> editor =
        developmentMode ? std::make_unique<MossfenEditor>(true) : std::make_unique<MossfenEditor>();
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    QStringList shown;
    // A hidden action still belongs to the menu, so hidden ones are left out here: an entry for
    // developers may exist as long as it is not shown.
    for (QAction* action : editor->ui().menuFile->actions())
        if (action->isVisible())
            shown << action->text();
    QCOMPARE(shown, entries);
    // isVisible() is true only when the parents are shown too, so this check has to follow show()
    // above.
    QCOMPARE(editor->ui().printData->isVisible(), developmentMode);
    // The window cannot be made smaller than it opens.
    editor->resize(800, 400);
    // Qt holds resize() to the minimum size: 800x400 is below 1555x741 both ways, so the size
    // stays at 1555x741.
    QCOMPARE(editor->size(), QSize(1555, 741));
    // The stores start empty.
    QVERIFY(editor->uniqueNameData().isEmpty());
    QVERIFY(editor->uniqueCarNamesData().isEmpty());
    QVERIFY(editor->convertedData().isEmpty());
}

// The handler throws on both clicks. The second click shows that the connection outlives an error,
// and that click() returns normally each time.
void ShellTest::errorInHandlerIsReportedAndWindowGoesOn() {
    QPushButton button;
    int changesBeforeError = 0;
    // The count goes up before the throw, so it shows that the handler ran and that what it did
    // before the error is kept.
    guard::connect(&button, &QPushButton::clicked, &button, [&] {
        ++changesBeforeError;
        throw DataError(QStringLiteral("the handler failed"));
    });
    DialogAnswerer answerer;
    // One answer for each click; both must be in place before the first click, as the box opens
    // inside click().
    answerer.press(QMessageBox::Ok).press(QMessageBox::Ok);
    StdoutCapture output;
    button.click();
    button.click();
    QCOMPARE(changesBeforeError, 2);
    QCOMPARE(answerer.seen().size(), 2);
    const SeenDialog box = answerer.seen().first();
    QCOMPARE(box.title, QStringLiteral("An error occurred"));
    QCOMPARE(box.text, QStringLiteral("An unexpected error occurred. See details below:"));
    // Only the last line is compared, so other details may stand above it without failing the
    // test.
    QCOMPARE(box.detailedText.split(QLatin1Char('\n')).last(),
             QStringLiteral("DataError: the handler failed"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Without a parent the box belongs to no window, so it has to be application modal to hold
    // back the rest of the program.
    QVERIFY(!box.hasParent);
    QVERIFY(box.applicationModal);
    // Each error prints a heading and then its text, indented by one space. Two clicks give the
    // pair twice.
    QCOMPARE(output.text(), QByteArray("Uncaught exception:\n DataError: the handler failed\n"
                                       "Uncaught exception:\n DataError: the handler failed\n"));
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

// setText() emits textChanged at once, so the inner handlers throw while the outer one is still
// running. Their guards must stop the error there: if it passed through setText(), the outer
// handler would end after "before".
void ShellTest::errorInNestedHandlerLetsOuterHandlerFinish() {
    QPushButton button;
    QLineEdit first;
    QLineEdit second;
    guard::connect(&first, &QLineEdit::textChanged, &first,
                   [](const QString& text) { throw DataError(QStringLiteral("inner ") + text); });
    guard::connect(&second, &QLineEdit::textChanged, &second,
                   [](const QString& text) { throw DataError(QStringLiteral("inner ") + text); });
    QStringList outerSteps;
    guard::connect(&button, &QPushButton::clicked, &button, [&] {
        outerSteps << QStringLiteral("before");
        first.setText(QStringLiteral("one"));
        outerSteps << QStringLiteral("between");
        second.setText(QStringLiteral("two"));
        outerSteps << QStringLiteral("after");
    });
    DialogAnswerer answerer;
    answerer.press(QMessageBox::Ok).press(QMessageBox::Ok);
    StdoutCapture output;
    button.click();
    // All three steps in order show that the outer handler went on after each of the two inner
    // errors.
    QCOMPARE(outerSteps, QStringList({QStringLiteral("before"), QStringLiteral("between"),
                                      QStringLiteral("after")}));
    QCOMPARE(answerer.seen().size(), 2);
    // The boxes come in the order of the setText() calls, each with the text that its own handler
    // was given.
    QCOMPARE(answerer.seen().at(0).detailedText, QStringLiteral("DataError: inner one"));
    QCOMPARE(answerer.seen().at(1).detailedText, QStringLiteral("DataError: inner two"));
    // The field had taken its new text before it sent the signal, so the error in the handler does
    // not undo the change.
    QCOMPARE(first.text(), QStringLiteral("one"));
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

void ShellTest::errorReportNamesKindAndMessage_data() {
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("lastLine");
    // The path in the expected text goes through shownPath, so the row compares with the form in
    // which paths are shown to the user.
    QTest::newRow("file error") << std::make_exception_ptr(FileError(
                                       QStringLiteral("/nowhere/a.json"), QStringLiteral("open"),
                                       QStringLiteral("No such file or directory")))
                                << QStringLiteral("FileError: Cannot open '%1': No such file or "
                                                  "directory")
                                       .arg(shownPath(QStringLiteral("/nowhere/a.json")));
    QTest::newRow("standard error")
        << std::make_exception_ptr(std::out_of_range("index 7")) << "std::out_of_range: index 7";
    // An int does not derive from std::exception and has no what(), so the report can give only
    // the type's name and a fixed phrase.
    QTest::newRow("unknown kind") << std::make_exception_ptr(42)
                                  << "int: an exception of "
                                     "unknown kind";
}

void ShellTest::errorReportNamesKindAndMessage() {
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, lastLine);
    QCOMPARE(errorReport::text(error).split(QLatin1Char('\n')).last(), lastLine);
}

void ShellTest::notifierShowsAttentionBox_data() {
    QTest::addColumn<bool>("defaultIcon");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<bool>("escape");
    // `icon` is the icon expected in both rows, but it is passed to showPopup only in the second;
    // the first checks that the default is Warning.
    QTest::newRow("default icon, OK") << true << QMessageBox::Warning << false;
    QTest::newRow("given icon, Escape") << false << QMessageBox::Information << true;
}

void ShellTest::notifierShowsAttentionBox() {
    QFETCH(bool, defaultIcon);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(bool, escape);
    QMainWindow window;
    MainPopups popups(window);
    DialogAnswerer answerer;
    if (escape)
        answerer.pressEscape();
    else
        answerer.press(QMessageBox::Ok);
    const QMessageBox::StandardButton result =
        defaultIcon ? popups.showPopup(QStringLiteral("Export completed"))
                    : popups.showPopup(QStringLiteral("Export completed"), icon);
    // Escape gives Ok as well: in a box with a single button, Qt lets that button answer the
    // Escape key.
    QCOMPARE(result, QMessageBox::Ok);
    const SeenDialog box = answerer.last();
    QCOMPARE(box.title, QStringLiteral("Attention"));
    QCOMPARE(box.text, QStringLiteral("Export completed"));
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!box.hasParent);
    QVERIFY(box.applicationModal);
}

void ShellTest::testPrintWritesHeadingsAndRecords() {
    WorkingDirectory wd;
    MossfenEditor editor(true);
    StdoutCapture output;
    // click() works on an enabled button even if its window has not been shown, so this test needs
    // no show().
    editor.ui().printData->click();
    // Empty stores still print their three headings, with nothing in between.
    QCOMPARE(output.lines(), QStringList({QStringLiteral("Printing Unique Name:"),
                                          QStringLiteral("Printing Unique Car Names:"),
                                          QStringLiteral("Printing Vehicle JSON Data:")}));
    RecordObject record = RecordObject::object();
    record["uniqueName"] = "AK";
    // The value tells how numbers are printed: a floating-point 1.0 must come out as 1.0, not 1.
    // In the same way false must come out as False.
    record["quantity"] = 1.0;
    record["isPremium"] = false;
    editor.uniqueNameData().insertOrAssign(QStringLiteral("AK"), record);
    RecordObject config = RecordObject::object();
    config["uniqueCarNames"] = RecordObject::array({"AK", "M4"});
    editor.uniqueCarNamesData().insertOrAssign(QStringLiteral("Truck"), config);
    // A new capture keeps the headings of the first click out of the second comparison.
    StdoutCapture second;
    editor.ui().printData->click();
    // The fields come out in the order they were set above, uniqueName, quantity, isPremium, and
    // not sorted by name.
    QCOMPARE(second.lines(),
             QStringList(
                 {QStringLiteral("Printing Unique Name:"),
                  QStringLiteral("AK: {'uniqueName': 'AK', 'quantity': 1.0, 'isPremium': False}"),
                  QStringLiteral("Printing Unique Car Names:"),
                  QStringLiteral("Truck: {'uniqueCarNames': ['AK', 'M4']}"),
                  QStringLiteral("Printing Vehicle JSON Data:")}));
}

void ShellTest::testPrintErrorGoesToItsOwnBox() {
    WorkingDirectory wd;
    MossfenEditor editor(true);
    DialogAnswerer answerer;
    answerer.press(QMessageBox::Ok);
    StdoutCapture output;
    // Called directly, without a handler that fails. Its box and its printed line are worded
    // differently from those of the guard, which say "unexpected error" and "Uncaught exception".
    editor.handleError(std::make_exception_ptr(DataError(QStringLiteral("cannot print"))));
    QCOMPARE(output.lines(),
             QStringList({QStringLiteral("Error occurred: DataError: cannot print")}));
    const SeenDialog box = answerer.last();
    QCOMPARE(box.title, QStringLiteral("An error occurred"));
    QCOMPARE(box.text,
             QStringLiteral("An error occurred while processing your request. See details below:"));
    QCOMPARE(box.detailedText, QStringLiteral("DataError: cannot print"));
    QCOMPARE(box.icon, QMessageBox::Critical);
}

void ShellTest::entryShowsTitledWindowAndEndsWithZero() {
    WorkingDirectory wd;
    QString title;
    bool shown = false;
    bool focused = false;
    // The activation reaches the window through the event loop, after a first
    // look when the window was slow to build: look again for up to 5 s.
    QTimer look;
    int looks = 0;
    QObject::connect(&look, &QTimer::timeout, [&] {
        // runMainWindow makes the window itself and gives out no pointer to it, so the look finds
        // it among the top-level widgets.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* editor = qobject_cast<MossfenEditor*>(widget)) {
                title = editor->windowTitle();
                shown = editor->isVisible();
                focused = QApplication::activeWindow() == editor;
                // 100 looks 50 ms apart make the 5 s. The count rises only while the window is not
                // active, and at 100 the window is closed anyway, so the test fails at `focused`
                // instead of hanging.
                if (focused || ++looks == 100) {
                    look.stop();
                    // The close waits for the next turn of the event loop, after this walk over
                    // the widgets has ended. With the editor as context, the call is dropped if
                    // the editor is gone by then.
                    QTimer::singleShot(0, editor, &QWidget::close);
                }
            }
        }
    });
    // The timer can fire only once an event loop runs, which is inside runMainWindow.
    look.start(50);
    QCOMPARE(editorApp::runMainWindow(), 0);
    QCOMPARE(title, QStringLiteral("Mossfen Config Editor v1.2.0 - by Quillard"));
    QVERIFY(shown);
    QVERIFY(focused);
    QVERIFY(!QApplication::windowIcon().isNull());
}

void ShellTest::entryReportsStartFailureWithoutShowingWindow() {
    WorkingDirectory wd;
    // A cache entry that cannot be read as a file stops the start.
    QVERIFY(QDir().mkpath(QStringLiteral("CsvDataBase/broken.csv")));
    DialogAnswerer answerer;
    bool windowSeen = false;
    // The check runs while the box is open, the moment at which a window shown too early would be
    // seen. The function must also press Ok itself, or the box would stay open.
    answerer.answer([&](QWidget* box) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            windowSeen =
                windowSeen || (qobject_cast<MossfenEditor*>(widget) && widget->isVisible());
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    // Should the start wrongly succeed, close the window so the test ends.
    QTimer::singleShot(5000, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<MossfenEditor*>(widget))
                widget->close();
    });
    StdoutCapture output;
    QCOMPARE(editorApp::runMainWindow(), 1);
    QVERIFY(!windowSeen);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.last().text,
             QStringLiteral("An unexpected error occurred. See details below:"));
    QVERIFY(answerer.last().detailedText.contains(QStringLiteral("broken.csv")));
    // Only the beginning is compared; that the error names the file is checked in the box's
    // details above.
    QVERIFY(output.text().startsWith("Uncaught exception:\n "));
}

void ShellTest::missingIconGivesNoIconAndNoMessage() {
    WorkingDirectory wd(false);
    // The icon belongs to the whole application and an earlier test may have set it, so it is
    // cleared here; otherwise the last checks could see that older icon.
    QApplication::setWindowIcon(QIcon());
    DialogAnswerer answerer;
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<MossfenEditor*>(widget))
                QTimer::singleShot(0, widget, &QWidget::close);
    });
    QCOMPARE(editorApp::runMainWindow(), 0);
    QVERIFY(QApplication::windowIcon().isNull());
    QVERIFY(answerer.seen().isEmpty());
}

QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
