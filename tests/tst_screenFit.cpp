// The main window on screens smaller than its least size: laptops at
// 1366x768, and 1920x1080 scaled to 125 % and 150 % (in device-independent
// pixels 1536x864 and 1280x720), each less a task bar. The window opens
// within the area, every control can be scrolled into view, and the widget
// tree keeps its names, classes and order; on a screen that holds the
// window, nothing changes.
#include "mossfenEditor.h"
#include "testSupport.h"
#include "ui_form.h"
#include "widgets/screenFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

// Every named widget below `root` but Qt's own parts ("qt_..."), depth
// first in creation order, as "objectName:className".
QStringList tree(const QWidget* root) {
    QStringList widgets;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->objectName().isEmpty() &&
            !widget->objectName().startsWith(QLatin1String("qt_")))
            widgets << widget->objectName() + QLatin1Char(':') +
                           QLatin1String(widget->metaObject()->className());
    }
    return widgets;
}

// The controls a user works with.
QList<QWidget*> controls(const QWidget* root) {
    QList<QWidget*> found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget->objectName().isEmpty() || !widget->isVisibleTo(root))
            continue;
        if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
            qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QAbstractItemView*>(widget))
            found << widget;
    }
    return found;
}

// A usual frame of a window on Windows at 100 %: the borders and the title bar.
const QMargins frame(8, 31, 8, 8);

} // namespace

class TestScreenFit : public QObject {
    Q_OBJECT

private slots:
    void fitsTheAvailableArea_data();
    void fitsTheAvailableArea();
};

void TestScreenFit::fitsTheAvailableArea_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("1366x768 at 100 %") << QRect(0, 0, 1366, 728) << true;
    QTest::newRow("1920x1080 at 125 %") << QRect(0, 0, 1536, 832) << true;
    QTest::newRow("1920x1080 at 150 %") << QRect(0, 0, 1280, 688) << true;
    QTest::newRow("1600x900 at 100 %, task bar on the left") << QRect(62, 0, 1538, 900) << true;
    QTest::newRow("1920x1080 at 100 %") << QRect(0, 0, 1920, 1040) << false;
    QTest::newRow("2560x1440 at 150 %") << QRect(0, 0, 1706, 912) << false;
    QTest::newRow("1600x900 at 100 %") << QRect(0, 0, 1600, 860) << false;
}

void TestScreenFit::fitsTheAvailableArea() {
    QFETCH(QRect, available);
    QFETCH(bool, scrolls);
    WorkingDirectory wd;
    MossfenEditor editor;
    Ui_MainWindow& ui = editor.ui();
    const QStringList before = tree(ui.centralwidget);

    QScrollArea* area = screenFit::fitInto(editor, available, frame);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(area != nullptr, scrolls);
    QCOMPARE(tree(ui.centralwidget), before);
    QCOMPARE(editor.menuBar(), ui.menubar);
    if (!scrolls) {
        QCOMPARE(editor.centralWidget(), ui.centralwidget);
        QCOMPARE(editor.size(), QSize(1555, 741));
        QCOMPARE(editor.minimumSize(), QSize(1555, 741));
        return;
    }
    QCOMPARE(editor.centralWidget(), area);
    QCOMPARE(area->widget(), ui.centralwidget);
    // The window and its frame lie within the area.
    const QRect framed(editor.pos(), editor.size().grownBy(frame));
    QVERIFY2(available.contains(framed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(editor.x())
                                                        .arg(editor.y())
                                                        .arg(editor.width())
                                                        .arg(editor.height())));
    QVERIFY(editor.minimumWidth() <= available.width() - frame.left() - frame.right());
    QVERIFY(editor.minimumHeight() <= available.height() - frame.top() - frame.bottom());
    // The content keeps its least size and scrolls: every control can be
    // brought into view.
    QVERIFY(ui.centralwidget->width() >= ui.centralwidget->minimumSizeHint().width());
    const QList<QWidget*> reachable = controls(ui.centralwidget);
    QVERIFY(reachable.contains(ui.buyPrice) && reachable.contains(ui.isPremium) &&
            reachable.contains(ui.addAllItems) && reachable.contains(ui.xmlTable));
    for (QWidget* control : reachable) {
        // The whole widget (ensureWidgetVisible would show only the text
        // cursor of a field).
        const QPoint centre = control->mapTo(ui.centralwidget, control->rect().center());
        area->ensureVisible(centre.x(), centre.y(), control->width() / 2 + 1,
                            control->height() / 2 + 1);
        QCoreApplication::processEvents();
        const QRect shown(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
        const QRect viewport = area->viewport()->rect();
        QVERIFY2(
            viewport.contains(shown.topLeft()) &&
                (viewport.contains(shown.bottomRight()) || shown.width() > viewport.width() ||
                 shown.height() > viewport.height()),
            qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in a viewport of %6x%7, content %8x%9")
                           .arg(control->objectName())
                           .arg(shown.x())
                           .arg(shown.y())
                           .arg(shown.width())
                           .arg(shown.height())
                           .arg(viewport.width())
                           .arg(viewport.height())
                           .arg(ui.centralwidget->width())
                           .arg(ui.centralwidget->height())));
    }
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenFit.moc"
