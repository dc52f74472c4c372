// The price item paths at two sizes each, through the shown main window:
// "Add all Items" with its store dumps, the list filled row by row, the
// search, deleting one item, scrolling, and the import and export of a
// folder of price item files. Each time should double when the count
// doubles; the dumps' bytes grow with the square of the count (n adds write
// n dumps, each one record longer), but standard output goes to /dev/null
// here, so only the work of making them counts.
//
// Beside the product's time, each main path prints its floor, measured in
// the same run on the same data, and the ratio: "Add all Items" against the
// same price items listed without dumps (and its growth from 1,000 to 5,000
// types as an exponent), the export against the same bytes written with
// open/write/close and one syncfs, the import against reading every byte of
// the files. Run by hand:
//   QT_QPA_PLATFORM=offscreen ./bench_priceItems
// (BENCH_ONLY=add stops after the "Add all Items" rows.)
#include "app/mossfenEditor.h"
#include "app/recordExport.h"
#include "app/uniqueName.h"
#include "base/mossfenError.h"
#include "benchFloors.h"
#include "core/priceItemRecord.h"
#include "core/recordFolder.h"
#include "dialogAnswerer.h"
#include "formats/jsonWriter.h"
#include "formats/literalNotation.h"
#include "testSupport.h"
#include "ui_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Sends standard output to /dev/null while it lives, so the dumps cost
// their formatting and writing but fill no disk.
class DiscardStdout {
public:
    DiscardStdout() {
        std::fflush(stdout);
        m_saved = dup(fileno(stdout));
        if (!std::freopen("/dev/null", "w", stdout))
            qFatal("cannot discard standard output");
    }
    ~DiscardStdout() {
        std::fflush(stdout);
        dup2(m_saved, fileno(stdout));
        close(m_saved);
    }

private:
    int m_saved = -1;
};

qint64 cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// Runs `work` and prints its wall-clock and processor time; `note` is
// asked after the work.
void measure(const char* what, int count, const std::function<void()>& work,
             const std::function<QString()>& note = {}) {
    QElapsedTimer timer;
    const qint64 cpuBefore = cpuMs();
    timer.start();
    work();
    const qint64 wall = timer.elapsed();
    const qint64 cpu = cpuMs() - cpuBefore;
    std::fprintf(stderr, "%-44s %7d  %8lld ms  %8lld ms  %s\n", what, count,
                 static_cast<long long>(wall), static_cast<long long>(cpu),
                 note ? qPrintable(note()) : "");
}

// Lets the window lay out and paint what changed.
void settle(MossfenEditor& editor) {
    QCoreApplication::processEvents();
    editor.repaint();
    QCoreApplication::processEvents();
}

QStringList namesOf(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("Item_%1").arg(i, 6, 10, QLatin1Char('0'));
    return names;
}

void setTypes(Ui_MainWindow& ui, const QStringList& names) {
    ui.xmlTable->setRowCount(qtSize(names.size(), "The rows"));
    for (int row = 0; row < names.size(); ++row)
        ui.xmlTable->setItem(row, 0, new QTableWidgetItem(names[row]));
}

int buttonsIn(QTableWidget* table) {
    int count = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 1; column < table->columnCount(); ++column)
            count += table->cellWidget(row, column) != nullptr;
    return count;
}

struct Shown {
    MossfenEditor editor{true};
    Shown() {
        editor.show();
        if (!QTest::qWaitForWindowExposed(&editor))
            qFatal("the main window was not exposed");
    }
    Ui_MainWindow& ui() { return editor.ui(); }
};

// "Add all Items" over `count` types with every dump, in a new window.
double addAllOnce(const QStringList& names, qint64& lastDump) {
    Shown shown;
    setTypes(shown.ui(), names);
    settle(shown.editor); // the type table's own layout is not part of the add
    const double ms = benchFloors::timedMs([&] {
        DiscardStdout discard;
        QTest::mouseClick(shown.ui().addAllItems, Qt::LeftButton);
        settle(shown.editor);
    });
    if (shown.editor.uniqueNameData().size() != names.size())
        qFatal("Add all Items did not add every type");
    lastDump = literalNotation::formatStore(shown.editor.uniqueNameData()).toUtf8().size();
    return ms;
}

// The floor: the same records stored and listed in a new window, no dumps.
double listOnce(const QStringList& names) {
    Shown shown;
    setTypes(shown.ui(), names);
    settle(shown.editor);
    RecordStore& store = shown.editor.uniqueNameData();
    UniqueNameItems& items = shown.editor.uniqueName();
    return benchFloors::timedMs([&] {
        for (const QString& name : names) {
            store.insertOrAssign(name, priceItemRecord::newPriceItem(name));
            items.insertItemToTable(name);
        }
        settle(shown.editor);
    });
}

// "Add all Items" against its floor, each the best of five runs taken in
// turn. Returns the product's time.
double addAllItems(int count) {
    const QStringList names = namesOf(count);
    qint64 lastDump = 0;
    double product = -1;
    double floor = -1;
    for (int run = 0; run < 5; ++run) {
        const double added = addAllOnce(names, lastDump);
        const double listed = listOnce(names);
        product = product < 0 ? added : std::min(product, added);
        floor = floor < 0 ? listed : std::min(floor, listed);
    }
    benchFloors::printRatio("Add all Items (dumps to /dev/null)", count, product,
                            "list without dumps", floor);
    std::fprintf(stderr, "%40s ~%lld MB of dumps\n", "",
                 static_cast<long long>(lastDump * count / 2 / 1000000));
    return product;
}

void listPaths(int count) {
    Shown shown;
    UniqueNameItems& items = shown.editor.uniqueName();
    QTableWidget* table = shown.ui().uniqueNameTable;
    RecordStore& store = shown.editor.uniqueNameData();
    const QStringList names = namesOf(count);
    const auto liveButtons = [table] {
        return QStringLiteral("%1 live row buttons").arg(buttonsIn(table));
    };
    measure(
        "rows appended by insertItemToTable", count,
        [&] {
            for (const QString& name : names) {
                store.insertOrAssign(name, priceItemRecord::newPriceItem(name));
                items.insertItemToTable(name);
            }
            settle(shown.editor);
        },
        liveButtons);
    measure("search \"1\" (hides about two thirds)", count, [&] {
        QTest::keyClicks(shown.ui().searchUniqueName, QStringLiteral("1"));
        settle(shown.editor);
    });
    measure("search cleared", count, [&] {
        shown.ui().searchUniqueName->clear();
        settle(shown.editor);
    });
    measure(
        "scroll to the bottom and back", count,
        [&] {
            table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
            settle(shown.editor);
            table->verticalScrollBar()->setValue(0);
            settle(shown.editor);
        },
        liveButtons);
    measure("delete the last item by its button", count, [&] {
        table->scrollToBottom();
        settle(shown.editor);
        auto* button = qobject_cast<QPushButton*>(table->cellWidget(count - 1, 3));
        if (!button)
            qFatal("the last row has no delete button in view");
        QTest::mouseClick(button, Qt::LeftButton);
        settle(shown.editor);
    });
    if (store.size() != count - 1)
        qFatal("the delete button did not delete");
}

// The export's files alone into a folder on a FUSE mount of a scratch
// folder (bindfs), against the same bytes written there with a fdatasync
// of each file, where such a mount can be made; printed by printOnFuse.
struct OnFuse {
    double product = 0;
    double floor = 0;
    const char* unavailable = nullptr;
};

OnFuse exportOnFuse(const RecordStore& store, const benchFloors::NamedBytes& bytes) {
    QTemporaryDir scratch;
    const QString back = scratch.filePath(QStringLiteral("back"));
    const QString front = scratch.filePath(QStringLiteral("front"));
    QDir().mkpath(back);
    QDir().mkpath(front);
    const FuseMount mount(back, front);
    OnFuse measured;
    measured.unavailable = mount.unavailable();
    if (measured.unavailable)
        return measured;
    int run = 0;
    measured.product = benchFloors::bestMs(
        2, [&] { QDir().mkpath(front + QStringLiteral("/store%1").arg(++run)); },
        [&] {
            recordFolder::exportStore(store, front + QStringLiteral("/store%1").arg(run),
                                      recordExport::overwriteQuestion(true));
        });
    run = 0;
    measured.floor = benchFloors::bestMs(
        2, [&] { QDir().mkpath(front + QStringLiteral("/floor%1").arg(++run)); },
        [&] { benchFloors::writeFloor(front + QStringLiteral("/floor%1").arg(run), bytes, true); });
    return measured;
}

void printOnFuse(int count, const OnFuse& measured) {
    if (measured.unavailable)
        std::fprintf(stderr, "  its files alone on FUSE: not measured (%s)\n",
                     measured.unavailable);
    else
        benchFloors::printRatio("  its files alone on FUSE (bindfs)", count, measured.product,
                                "open/write/fdatasync/close", measured.floor);
}

void files(int count) {
    QTemporaryDir scratch;
    const QString source = scratch.filePath(QStringLiteral("export1"));
    benchFloors::NamedBytes bytes;
    double product = 0;
    double filesOnly = 0;
    OnFuse onFuse;
    {
        Shown shown;
        RecordStore& store = shown.editor.uniqueNameData();
        for (const QString& name : namesOf(count)) {
            RecordObject record = priceItemRecord::newPriceItem(name);
            record[priceItemRecord::key::attachments] = RecordObject::array({"A", "B"});
            bytes.append({name + QStringLiteral(".json"), jsonWriter::write(record)});
            store.insertOrAssign(name, std::move(record));
        }
        int run = 0;
        // The files alone: the same export without the chooser and notice.
        filesOnly = benchFloors::bestMs(
            2, [&] { QDir().mkpath(scratch.filePath(QStringLiteral("store%1").arg(++run))); },
            [&] {
                recordFolder::exportStore(store,
                                          scratch.filePath(QStringLiteral("store%1").arg(run)),
                                          recordExport::overwriteQuestion(true));
            });
        onFuse = exportOnFuse(store, bytes);
        run = 0;
        product = benchFloors::bestMs(
            2, [&] { QDir().mkpath(scratch.filePath(QStringLiteral("export%1").arg(++run))); },
            [&] {
                DialogAnswerer answerer;
                answerer.choose(scratch.filePath(QStringLiteral("export%1").arg(run)))
                    .press(QMessageBox::Ok);
                shown.ui().actionExportPriceItems->trigger();
            });
    }
    int run = 0;
    const double floor = benchFloors::bestMs(
        2, [&] { QDir().mkpath(scratch.filePath(QStringLiteral("floor%1").arg(++run))); },
        [&] {
            benchFloors::writeFloor(scratch.filePath(QStringLiteral("floor%1").arg(run)), bytes);
        });
    benchFloors::printRatio("export of price item files", count, product, "open/write/close+syncfs",
                            floor);
    benchFloors::printRatio("  its files alone (exportStore)", count, filesOnly,
                            "open/write/close+syncfs", floor);
    printOnFuse(count, onFuse);
    if (QDir(source).entryList(QDir::Files).size() != count)
        qFatal("the export did not write every file");

    Shown shown;
    DialogAnswerer answerer;
    const double imported = benchFloors::bestMs(
        2,
        [&] {
            if (shown.ui().uniqueNameTable->rowCount() > 0)
                answerer.press(QMessageBox::Yes);
            answerer.choose(source);
        },
        [&] {
            shown.ui().actionImportPriceItemJsonFiles->trigger();
            settle(shown.editor);
        });
    if (shown.editor.uniqueNameData().size() != count)
        qFatal("the import did not read every file");
    // The files alone: the import's own work on the chosen folder, without
    // the question and the chooser.
    const double importOnly = benchFloors::bestMs(3, {}, [&] {
        shown.editor.uniqueName().importPriceItemFolder(source);
        settle(shown.editor);
    });
    if (shown.editor.uniqueNameData().size() != count)
        qFatal("the import did not read every file");
    qint64 total = 0;
    const double read = benchFloors::bestMs(3, {}, [&] { total = benchFloors::readFloor(source); });
    benchFloors::printRatio("import of price item files", count, imported, "read every byte", read);
    benchFloors::printRatio("  its files alone (importPriceItemFolder)", count, importOnly,
                            "read every byte", read);
    std::fprintf(stderr, "%40s %lld bytes, %d live row buttons\n", "",
                 static_cast<long long>(total), buttonsIn(shown.ui().uniqueNameTable));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    WorkingDirectory wd;
    const QByteArray only = qgetenv("BENCH_ONLY");
    if (only != "files") {
        const double small = addAllItems(1000);
        const double large = addAllItems(5000);
        std::fprintf(stderr, "Add all Items growth 1,000 -> 5,000 types: exponent %.2f\n",
                     std::log(large / small) / std::log(5.0));
    }
    if (only == "add")
        return 0;
    if (only.isEmpty() || only == "files")
        for (int count : {5000, 10000})
            files(count);
    if (only == "files")
        return 0;
    std::fprintf(stderr, "%-44s %7s  %11s  %11s\n", "path", "count", "wall", "processor");
    for (int count : {10000, 20000})
        listPaths(count);
    return 0;
}
