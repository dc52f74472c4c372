// The car config paths through the shown main window, each at two sizes so
// that the growth shows (each time should about double when the count
// doubles): the import of a folder of config files of 20 members each and
// the export of those configs; with 10,000 configs and more, scrolling the
// config list page by page, selecting and deleting a config by its row
// button; and the selection of one long config (a real click) against a
// large price item store, which prunes its members and fills the member
// table, then adding a member by double-click and deleting one by its
// button. The import and the export also print their floors, measured in
// the same run on the same files, and the ratio: every byte of the files
// read, and the same bytes written with open/write/close and one syncfs.
// Run by hand:
//   QT_QPA_PLATFORM=offscreen ./bench_carConfigs
#include "app/mossfenEditor.h"
#include "app/recordExport.h"
#include "app/uniqueCarNames.h"
#include "app/uniqueName.h"
#include "benchFloors.h"
#include "core/carConfigRecord.h"
#include "core/priceItemRecord.h"
#include "core/recordFolder.h"
#include "dialogAnswerer.h"
#include "formats/jsonWriter.h"
#include "testSupport.h"
#include "ui_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr int membersPerConfig = 20;

qint64 processorMs() {
    return static_cast<qint64>(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

// Prints the wall-clock and processor time of `work`, then `detail()`.
void timeIt(const char* path, int count, const std::function<void()>& work,
            const std::function<QString()>& detail = {}) {
    const qint64 processorBefore = processorMs();
    QElapsedTimer wall;
    wall.start();
    work();
    const qint64 wallMs = wall.elapsed();
    const qint64 usedMs = processorMs() - processorBefore;
    const QString text = detail ? detail() : QString();
    std::fprintf(stderr, "%-46s %7d  %8lld ms  %8lld ms  %s\n", path, count,
                 static_cast<long long>(wallMs), static_cast<long long>(usedMs), qPrintable(text));
}

[[noreturn]] void fail(const QString& why) {
    qFatal("%s", qPrintable(why));
}

// Lays out and paints whatever changed, as the event loop would.
void paintNow(MossfenEditor& editor) {
    QCoreApplication::processEvents();
    editor.repaint();
    QCoreApplication::processEvents();
}

QString memberName(int index) {
    return QStringLiteral("Item_%1").arg(index, 6, 10, QLatin1Char('0'));
}

RecordObject configRecord(const QString& name, const QStringList& members) {
    return carConfigRecord::newCarConfig(name, QStringLiteral("Cars"), members);
}

// `count` config files of 20 members each in `folder`.
void writeConfigFiles(const QString& folder, int count) {
    for (int index = 0; index < count; ++index) {
        const QString name = QStringLiteral("Config_%1").arg(index, 6, 10, QLatin1Char('0'));
        QStringList members;
        for (int member = 0; member < membersPerConfig; ++member)
            members << memberName((index + member) % 1000);
        // Written plainly: the atomic write's flush to disk is the export's cost, not the
        // fixture's.
        QFile file(QDir(folder).filePath(name + QStringLiteral(".json")));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(jsonWriter::write(configRecord(name, members))) < 0)
            fail(QStringLiteral("cannot write the fixture %1").arg(file.fileName()));
    }
}

int liveButtons(const QTableWidget* table) {
    int count = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        count += table->cellWidget(row, 1) != nullptr;
    return count;
}

struct ShownEditor {
    MossfenEditor editor{true};
    DialogAnswerer answerer;

    ShownEditor() {
        editor.show();
        if (!QTest::qWaitForWindowExposed(&editor))
            fail(QStringLiteral("the main window was not exposed"));
    }
    ~ShownEditor() {
        if (answerer.unexpectedDialogs() != 0)
            fail(QStringLiteral("a dialog came that was not expected"));
    }

    Ui_MainWindow& ui() { return editor.ui(); }
    QTableWidget* configs() { return ui().carConfigTable; }
    QTableWidget* members() { return ui().uniqueCarNamesTable; }

    void importFrom(const QString& folder) {
        if (configs()->rowCount() > 1)
            answerer.press(QMessageBox::Yes);
        answerer.choose(folder);
        ui().actionImportCarConfig->trigger();
        paintNow(editor);
    }

    // A real click on the centre of `row`'s name, scrolled into view first.
    void clickRow(QTableWidget* table, int row) {
        QTableWidgetItem* item = table->item(row, 0);
        table->scrollToItem(item);
        QCoreApplication::processEvents();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualItemRect(item).center());
    }

    // A real click on the delete button of `row`, scrolled into view first.
    void pressRowButton(QTableWidget* table, int row) {
        table->scrollTo(table->model()->index(row, 0));
        QCoreApplication::processEvents();
        auto* button = qobject_cast<QAbstractButton*>(table->cellWidget(row, 1));
        if (!button)
            fail(QStringLiteral("row %1 has no button in view").arg(row));
        QTest::mouseClick(button, Qt::LeftButton);
        paintNow(editor);
    }

    QString liveConfigButtons() {
        return QStringLiteral("%1 live row buttons").arg(liveButtons(configs()));
    }
};

void filesAt(int count) {
    QTemporaryDir source;
    QTemporaryDir target;
    writeConfigFiles(source.path(), count);
    ShownEditor shown;
    double imported = 0;
    timeIt(
        "import of config files (20 members each)", count,
        [&] { imported = benchFloors::bestMs(2, {}, [&] { shown.importFrom(source.path()); }); },
        [&] { return shown.liveConfigButtons(); });
    if (shown.editor.uniqueCarNamesData().size() != count)
        fail(QStringLiteral("the import stored %1 configs")
                 .arg(shown.editor.uniqueCarNamesData().size()));
    // The files alone: the import's own work on the chosen folder, without
    // the question and the chooser.
    const double importOnly = benchFloors::bestMs(3, {}, [&] {
        shown.editor.uniqueCarNames().importCarConfigFolder(source.path());
        paintNow(shown.editor);
    });
    if (shown.editor.uniqueCarNamesData().size() != count)
        fail(QStringLiteral("the import stored %1 configs")
                 .arg(shown.editor.uniqueCarNamesData().size()));
    const double read = benchFloors::bestMs(3, {}, [&] { benchFloors::readFloor(source.path()); });
    benchFloors::printRatio("import of config files", count, imported, "read every byte", read);
    benchFloors::printRatio("  its files alone (importCarConfigFolder)", count, importOnly,
                            "read every byte", read);

    benchFloors::NamedBytes bytes;
    for (const auto& [key, record] : std::as_const(shown.editor.uniqueCarNamesData()))
        bytes.append({key + QStringLiteral(".json"), jsonWriter::write(record)});
    int run = 0;
    // The files alone: the same export without the chooser and notice.
    const double filesOnly = benchFloors::bestMs(
        2, [&] { QDir().mkpath(target.filePath(QStringLiteral("store%1").arg(++run))); },
        [&] {
            recordFolder::exportStore(shown.editor.uniqueCarNamesData(),
                                      target.filePath(QStringLiteral("store%1").arg(run)),
                                      recordExport::overwriteQuestion(false));
        });
    run = 0;
    const double exported = benchFloors::bestMs(
        2, [&] { QDir().mkpath(target.filePath(QStringLiteral("export%1").arg(++run))); },
        [&] {
            shown.answerer.choose(target.filePath(QStringLiteral("export%1").arg(run)))
                .press(QMessageBox::Ok);
            shown.ui().actionExportCarConfig->trigger();
        });
    if (QDir(target.filePath(QStringLiteral("export1"))).entryList(QDir::Files).size() != count)
        fail(QStringLiteral("the export did not write every file"));
    run = 0;
    const double floor = benchFloors::bestMs(
        2, [&] { QDir().mkpath(target.filePath(QStringLiteral("floor%1").arg(++run))); },
        [&] {
            benchFloors::writeFloor(target.filePath(QStringLiteral("floor%1").arg(run)), bytes);
        });
    benchFloors::printRatio("export of config files", count, exported, "open/write/close+syncfs",
                            floor);
    benchFloors::printRatio("  its files alone (exportStore)", count, filesOnly,
                            "open/write/close+syncfs", floor);
}

void configListAt(int count) {
    QTemporaryDir source;
    writeConfigFiles(source.path(), count);
    ShownEditor shown;
    QTableWidget* table = shown.configs();
    timeIt(
        "import of config files (20 members each)", count, [&] { shown.importFrom(source.path()); },
        [&] { return shown.liveConfigButtons(); });
    QScrollBar* bar = table->verticalScrollBar();
    timeIt(
        "scroll to the bottom and back", count,
        [&] {
            bar->setValue(bar->maximum());
            paintNow(shown.editor);
            bar->setValue(0);
            paintNow(shown.editor);
        },
        [&] { return shown.liveConfigButtons(); });
    int pages = 0;
    timeIt(
        "scroll down page by page, painting each", count,
        [&] {
            while (bar->value() < bar->maximum()) {
                bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
                paintNow(shown.editor);
                ++pages;
            }
        },
        [&] { return QStringLiteral("%1 pages, %2").arg(pages).arg(shown.liveConfigButtons()); });
    const int last = table->rowCount() - 1;
    timeIt("select the bottom config (click)", count, [&] {
        shown.clickRow(table, last);
        paintNow(shown.editor);
    });
    if (shown.members()->rowCount() != 0)
        fail(QStringLiteral("members without price items were kept"));
    const QString lastName = table->item(last, 0)->text();
    timeIt("delete the bottom config by its button", count,
           [&] { shown.pressRowButton(table, last); });
    const int middle = table->rowCount() / 2;
    const QString middleName = table->item(middle, 0)->text();
    timeIt("delete a middle config by its button", count,
           [&] { shown.pressRowButton(table, middle); });
    if (shown.editor.uniqueCarNamesData().contains(lastName) ||
        shown.editor.uniqueCarNamesData().contains(middleName) ||
        shown.editor.uniqueCarNamesData().size() != count - 2)
        fail(QStringLiteral("the delete buttons did not delete their configs"));
    timeIt(
        "import again over the list (replace question)", count,
        [&] { shown.importFrom(source.path()); }, [&] { return shown.liveConfigButtons(); });
}

// One config of `memberCount` members, every tenth of them no price item,
// against a store of `priceItems` price items listed in the price item list.
void selectionAt(int memberCount, int priceItems) {
    ShownEditor shown;
    RecordStore& items = shown.editor.uniqueNameData();
    for (int index = 0; index < priceItems; ++index) {
        const QString name = memberName(index);
        items.insertOrAssign(name, priceItemRecord::newPriceItem(name));
        shown.editor.uniqueName().insertItemToTable(name);
    }
    QStringList members;
    for (int index = 0; index < memberCount; ++index)
        members << (index % 10 == 9 ? QStringLiteral("Gone_%1").arg(index)
                                    : memberName((index * 7) % priceItems));
    const QString name = QStringLiteral("Long");
    shown.editor.uniqueCarNamesData().insertOrAssign(name, configRecord(name, members));
    shown.editor.uniqueCarNames().insertCarItemToTable(name);
    paintNow(shown.editor);

    const QString size = QStringLiteral("%1 of %2").arg(memberCount).arg(priceItems);
    const auto detail = [&] {
        return QStringLiteral("%1 member rows, %2 live row buttons")
            .arg(shown.members()->rowCount())
            .arg(liveButtons(shown.members()));
    };
    timeIt(
        qPrintable(QStringLiteral("select a config (click), members %1").arg(size)), memberCount,
        [&] {
            shown.clickRow(shown.configs(), 1);
            paintNow(shown.editor);
        },
        detail);
    const int kept = memberCount - memberCount / 10;
    if (shown.members()->rowCount() != kept)
        fail(QStringLiteral("the pruning kept %1 members").arg(shown.members()->rowCount()));
    timeIt(
        "scroll the member table to the bottom", memberCount,
        [&] {
            shown.members()->scrollToBottom();
            paintNow(shown.editor);
        },
        detail);
    timeIt(
        "add a member (double-click a price item)", memberCount,
        [&] {
            QTableWidget* list = shown.ui().uniqueNameTable;
            shown.clickRow(list, 0);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                               list->visualItemRect(list->item(0, 0)).center());
            paintNow(shown.editor);
        },
        detail);
    if (shown.members()->rowCount() != kept + 1)
        fail(QStringLiteral("the double-click did not add a member"));
    timeIt(
        "delete the bottom member by its button", memberCount,
        [&] { shown.pressRowButton(shown.members(), kept); }, detail);
    if (shown.members()->rowCount() != kept)
        fail(QStringLiteral("the member button did not delete its member"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    WorkingDirectory wd;
    const QStringList only = app.arguments().mid(1);
    const auto wanted = [&](const char* part) {
        return only.isEmpty() || only.contains(QLatin1String(part));
    };
    std::fprintf(stderr, "%-46s %7s  %11s  %11s\n", "path", "count", "wall", "processor");
    if (wanted("files"))
        for (int count : {2500, 5000})
            filesAt(count);
    if (wanted("list"))
        for (int count : {10000, 20000})
            configListAt(count);
    if (wanted("select")) {
        selectionAt(2000, 20000);
        selectionAt(4000, 20000);
        selectionAt(10000, 40000);
    }
    return 0;
}
