// The price item paths at two sizes each, through the shown main window:
// "Add all Items" with its store dumps, the list filled row by row, the
// search, deleting one item, scrolling, and the import and export of a
// folder of price item files. Apart from the dumps (n adds write n dumps,
// each one record longer: their bytes grow with the square of n), each
// time should double when the count doubles. Run by hand:
//   QT_QPA_PLATFORM=offscreen ./bench_priceItems
// (BENCH_ONLY=add stops after the "Add all Items" rows.)
#include "dialogAnswerer.h"
#include "literalNotation.h"
#include "mossfenEditor.h"
#include "testSupport.h"
#include "ui_form.h"
#include "uniqueName.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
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
    ui.xmlTable->setRowCount(names.size());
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
    Ui_MainWindow& ui() { return editor.form(); }
};

void addAllItems(int count) {
    Shown shown;
    setTypes(shown.ui(), namesOf(count));
    settle(shown.editor); // the type table's own layout is not part of the add
    measure(
        "Add all Items (with the store dumps)", count,
        [&] {
            DiscardStdout discard;
            QTest::mouseClick(shown.ui().addAllItems, Qt::LeftButton);
            settle(shown.editor);
        },
        [&] {
            // The dumps' size: about half the count times the last dump.
            const qint64 last = literal::formatStore(shown.editor.priceItems()).toUtf8().size();
            return QStringLiteral("~%1 MB of dumps").arg(last * count / 2 / 1000000);
        });
}

void listPaths(int count) {
    Shown shown;
    UniqueNameItems& items = shown.editor.priceItemController();
    QTableWidget* table = shown.ui().uniqueNameTable;
    RecordStore& store = shown.editor.priceItems();
    const QStringList names = namesOf(count);
    const auto liveButtons = [table] {
        return QStringLiteral("%1 live row buttons").arg(buttonsIn(table));
    };
    measure(
        "rows appended by insertItemToTable", count,
        [&] {
            for (const QString& name : names) {
                store.insertOrAssign(name, RecordObject::parse(R"({"attachmentUniqueNames": [],
                                                   "optionalAttachmentUniqueNames": []})"));
                items.insertItemToTable(name);
            }
            settle(shown.editor);
        },
        liveButtons);
    measure("search \"1\" (hides about two thirds)", count, [&] {
        QTest::keyClicks(shown.ui().searchUniqueName, "1");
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

void files(int count) {
    QTemporaryDir folder;
    {
        Shown shown;
        RecordStore& store = shown.editor.priceItems();
        for (const QString& name : namesOf(count)) {
            store.insertOrAssign(name, RecordObject::parse(R"({"uniqueName": "", "quantity": 1.0,
                "attachmentUniqueNames": ["A", "B"], "optionalAttachmentUniqueNames": []})"));
            (*store.find(name))["uniqueName"] = name.toStdString();
        }
        DialogAnswerer answerer;
        answerer.choose(folder.path()).press(QMessageBox::Ok);
        measure("export of price item files", count,
                [&] { shown.ui().actionExportPriceItems->trigger(); });
    }
    Shown shown;
    DialogAnswerer answerer;
    answerer.choose(folder.path());
    measure(
        "import of price item files", count,
        [&] {
            shown.ui().actionImportPriceItemJsonFiles->trigger();
            settle(shown.editor);
        },
        [&] {
            return QStringLiteral("%1 records, %2 live row buttons")
                .arg(shown.editor.priceItems().size())
                .arg(buttonsIn(shown.ui().uniqueNameTable));
        });
    if (shown.editor.priceItems().size() != count)
        qFatal("the import did not read every file");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    WorkingDirectory wd;
    std::fprintf(stderr, "%-44s %7s  %11s  %11s\n", "path", "count", "wall", "processor");
    const QByteArray only = qgetenv("BENCH_ONLY");
    for (int count : {2500, 5000})
        addAllItems(count);
    if (only == "add")
        return 0;
    for (int count : {10000, 20000})
        listPaths(count);
    for (int count : {10000, 20000})
        files(count);
    return 0;
}
