// The cost of the busy cursor around a long operation. The product is a
// button whose handler runs through connectGuardedBusy; the floor is the same
// handler through connectGuarded, without the busy cursor. Two handlers: one
// that does nothing (the busy cursor's own cost per operation) and one that
// fills a shown table with 10,000 rows, as adding all types does.
#include "widgets/busyGuard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <cstdio>
#include <functional>

namespace {

// Milliseconds for `rounds` clicks of a button connected through `connect`,
// each followed by the return to the event loop (the repaint) that follows
// every user action.
double clicksMs(int rounds, const std::function<void(QPushButton&)>& connect) {
    QPushButton button;
    connect(button);
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        button.click();
        QApplication::processEvents();
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void report(const char* what, double product, double floor) {
    std::printf("%-40s product %9.3f ms  floor %9.3f ms  ratio %.3f\n", what, product, floor,
                product / floor);
}

} // namespace

class BenchBusyCursor : public QObject {
    Q_OBJECT

private slots:
    void emptyHandler();
    void fillTable();
};

void BenchBusyCursor::emptyHandler() {
    const int rounds = 2000;
    const auto work = [] {};
    const double floor = clicksMs(
        rounds, [&](QPushButton& b) { guard::connect(&b, &QPushButton::clicked, &b, work); });
    const double product = clicksMs(
        rounds, [&](QPushButton& b) { busyGuard::connect(&b, &QPushButton::clicked, &b, work); });
    report("2,000 clicks, empty handler", product, floor);
    QVERIFY(product > 0 && floor > 0);
}

void BenchBusyCursor::fillTable() {
    const int rows = 10000;
    const int rounds = 10;
    QTableWidget table(0, 1);
    table.resize(400, 600);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    const auto work = [&table, rows] {
        table.setUpdatesEnabled(false);
        table.setRowCount(0);
        table.setRowCount(rows);
        for (int row = 0; row < rows; ++row)
            table.setItem(row, 0, new QTableWidgetItem(QStringLiteral("Type_%1").arg(row)));
        table.setUpdatesEnabled(true);
    };
    // Both measured twice, alternating, so that warming up favours neither.
    double floor = 0;
    double product = 0;
    for (int pass = 0; pass < 2; ++pass) {
        floor += clicksMs(
            rounds, [&](QPushButton& b) { guard::connect(&b, &QPushButton::clicked, &b, work); });
        product += clicksMs(rounds, [&](QPushButton& b) {
            busyGuard::connect(&b, &QPushButton::clicked, &b, work);
        });
    }
    report("20 fills of a shown 10,000-row table", product, floor);
    QCOMPARE(table.rowCount(), rows);
}

QTEST_MAIN(BenchBusyCursor)
#include "bench_busyCursor.moc"
