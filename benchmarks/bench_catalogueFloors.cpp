// The type catalogue paths against their floors, each measured in the same
// run on the same data, with the ratio:
// - start-up with 5 cache files of 100,000 types in all, against the same
//   start with an empty cache: each start the first of a new process to
//   read its cache, beside the raw reading and keeping of the same bytes
//   that the design asks at start-up, and starts repeated in one process;
// - checking the box of a 20,000-type cache file, against a bare 14-column
//   QTableWidget given the same 20,000 x 14 texts as items in bulk;
// - one search keystroke over 100,000 rows in the type table and in the
//   price item list, against the bare setRowHidden loop (updates off) over a
//   table of the same names giving the same rows.
// Each time is the median and the least of 7 runs (BENCH_RUNS=1 for a
// profiler). Run by
// hand:
//   QT_QPA_PLATFORM=offscreen ./bench_catalogueFloors [startup] [check] [search]
#include "app/mossfenEditor.h"
#include "app/uniqueName.h"
#include "catalogueFixture.h"
#include "testSupport.h"
#include "ui_form.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int runs() {
    const int asked = qEnvironmentVariableIntValue("BENCH_RUNS");
    return asked > 0 ? asked : 7;
}

// The median and the least of the times of several runs: on a machine
// shared with other work the least is the run that was disturbed least.
struct Timing {
    double median = 0;
    double least = 0;
};

Timing summary(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

Timing timeMs(const std::function<void()>& prepare, const std::function<void()>& work) {
    std::vector<double> times;
    for (int run = 0; run < runs(); ++run) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return summary(times);
}

void report(const char* path, Timing product, const char* floor, Timing floorMs) {
    std::fprintf(stderr,
                 "%-44s product %7.2f ms   %-38s floor %7.2f ms   ratio %5.2f"
                 "   (least: %7.2f / %7.2f = %5.2f)\n",
                 path, product.median, floor, floorMs.median, product.median / floorMs.median,
                 product.least, floorMs.least, product.least / floorMs.least);
}

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The type name of type `i`: every other one holds a "c".
QString typeName(int i) {
    return (i % 2 ? QStringLiteral("Item_") : QStringLiteral("Cap_")) + QString::number(i);
}

// A cache file of `count` types from `first` on, as the conversion writes
// them (about 90 bytes a type).
QByteArray cacheOf(int first, int count) {
    QByteArray csv;
    for (int i = first; i < first + count; ++i) {
        csv += typeName(i).toUtf8() +
               ",10,5,3600,0,weapons,\"Military,Police\",shelves,\"Tier3,Tier4\","
               "\"0,0,1,0,0,0\",-1,-1,100\n";
    }
    return csv;
}

// The start of the main window up to its first paint.
void start() {
    MossfenEditor editor;
    editor.show();
    settle();
}

// The least work the design asks of a start beyond the empty-cache start:
// every cache file read whole into memory the process keeps, with raw
// system calls, and looked at once (its bytes checked). The memory is one
// mapping of whole huge pages, asked to be backed by them: on a virtual
// machine each 4 KB page fault costs more than reading the page.
void readAndKeep(const QString& folder) {
    const QDir cache(QDir(folder).filePath(QStringLiteral("CsvDataBase")));
    const QStringList names = cache.entryList({QStringLiteral("*.csv")}, QDir::Files);
    std::vector<int> fds;
    std::size_t total = 0;
    for (const QString& name : names) {
        fds.push_back(::open(QFile::encodeName(cache.filePath(name)).constData(), O_RDONLY));
        struct stat info {};
        if (fds.back() < 0 || ::fstat(fds.back(), &info) != 0)
            qFatal("cannot open %s", qPrintable(name));
        total += static_cast<std::size_t>(info.st_size);
    }
    const std::size_t huge = std::size_t{2} << 20;
    const std::size_t length = (total + 2 * huge - 1) / huge * huge;
    void* mapped =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        qFatal("cannot map %zu bytes", length);
    const auto address = reinterpret_cast<std::uintptr_t>(mapped);
    char* bytes = static_cast<char*>(mapped) + ((address + huge - 1) / huge * huge - address);
    ::madvise(bytes, length - huge, MADV_HUGEPAGE);
    std::size_t got = 0;
    for (const int fd : fds) {
        for (ssize_t n = 1; got < total && n > 0; got += static_cast<std::size_t>(n > 0 ? n : 0))
            n = ::read(fd, bytes + got, total - got);
        ::close(fd);
    }
    std::uint64_t high = 0;
    for (std::size_t i = 0; i + 8 <= got; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        high |= word & 0x8080808080808080ULL;
    }
    if (high)
        std::fprintf(stderr, "(non-ASCII bytes)\n");
    // Kept: the mapping lives as long as the process.
}

// Run as a child process: the time of one start of the main window (or,
// with `raw`, of readAndKeep) in the working directory `folder`, after a
// first window of the process (fonts, styles) was made in `warmUpFolder`
// with an empty cache. So each start measured is the first of the process
// to read its cache.
int startChild(const QString& folder, const QString& warmUpFolder, bool raw) {
    QDir::setCurrent(warmUpFolder);
    start();
    QDir::setCurrent(folder);
    QElapsedTimer timer;
    timer.start();
    if (raw)
        readAndKeep(folder);
    else
        start();
    std::printf("%lld\n", static_cast<long long>(timer.nsecsElapsed()));
    return 0;
}

// The median of starts, each in a new process.
Timing startMs(const QString& folder, const QString& warmUpFolder, bool raw = false) {
    std::vector<double> times;
    for (int run = 0; run < runs(); ++run) {
        QProcess child;
        child.start(
            QCoreApplication::applicationFilePath(),
            {QLatin1String(raw ? "startup-child-raw" : "startup-child"), folder, warmUpFolder});
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            qFatal("the start-up child failed");
        times.push_back(child.readAllStandardOutput().trimmed().toDouble() / 1e6);
    }
    return summary(times);
}

// Starts in this process, one after another: from the second on, the
// memory freed by the one before is at hand.
Timing startInProcessMs(const QString& folder) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    const Timing ms = timeMs({}, start);
    QDir::setCurrent(previous);
    return ms;
}

void startUp() {
    const int files = 5;
    const int types = 100000;
    QTemporaryDir empty;
    QTemporaryDir warmUp;
    QTemporaryDir cached;
    QDir(empty.path()).mkdir(QStringLiteral("CsvDataBase"));
    QDir(warmUp.path()).mkdir(QStringLiteral("CsvDataBase"));
    for (int file = 0; file < files; ++file) {
        writeFixture(cached.filePath(QStringLiteral("CsvDataBase/types%1.csv").arg(file)),
                     cacheOf(file * types / files, types / files));
    }
    const Timing floor = startMs(empty.path(), warmUp.path());
    const Timing product = startMs(cached.path(), warmUp.path());
    const Timing raw = startMs(cached.path(), warmUp.path(), true);
    report("start-up, 100,000 types, new process", product, "start-up, empty cache, new process",
           floor);
    report("  beyond the empty start", {product.median - floor.median, product.least - floor.least},
           "raw read-and-keep of the 9 MB", raw);
    start(); // fonts and styles of this process
    const Timing floorInProcess = startInProcessMs(empty.path());
    report("start-up, 100,000 types, same process", startInProcessMs(cached.path()),
           "start-up, empty cache, same process", floorInProcess);
}

// The texts of the table rows that a cache file gives, for the floor.
std::vector<QStringList> tableTexts(const QByteArray& csv, const QString& source) {
    std::vector<QStringList> rows;
    for (const QByteArray& line : csv.split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList fields;
        QString field;
        bool quoted = false;
        for (const char c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                fields << std::exchange(field, QString());
            else
                field += QLatin1Char(c);
        }
        fields << field << source;
        rows.push_back(fields);
    }
    return rows;
}

// A shown table set up as the type table is: 14 columns, 1 to 13 hidden.
void setUpLikeTheTypeTable(QTableWidget& table) {
    table.setColumnCount(14);
    for (int column = 1; column < 14; ++column)
        table.setColumnHidden(column, true);
    table.resize(400, 600);
    table.show();
}

void checkBox() {
    const int types = 20000;
    const QByteArray csv = cacheOf(0, types);
    WorkingDirectory wd;
    writeFixture(QStringLiteral("CsvDataBase/types.csv"), csv);
    MossfenEditor editor;
    editor.show();
    settle();
    QCheckBox* box = catalogueFixture::box(editor, QStringLiteral("types.csv"));
    const Timing product = timeMs(
        [&] {
            box->setChecked(false);
            settle();
        },
        [&] {
            box->setChecked(true);
            settle();
        });
    if (editor.ui().xmlTable->rowCount() != types)
        qFatal("the box gave %d rows", editor.ui().xmlTable->rowCount());

    const std::vector<QStringList> texts = tableTexts(csv, QStringLiteral("types.csv"));
    QTableWidget bare;
    setUpLikeTheTypeTable(bare);
    const Timing floor = timeMs(
        [&] {
            bare.setRowCount(0);
            settle();
        },
        [&] {
            bare.setUpdatesEnabled(false);
            bare.setRowCount(static_cast<int>(texts.size()));
            for (int row = 0; row < static_cast<int>(texts.size()); ++row) {
                const QStringList& cells = texts[static_cast<std::size_t>(row)];
                for (int column = 0; column < cells.size(); ++column)
                    bare.setItem(row, column, new QTableWidgetItem(cells.at(column)));
            }
            bare.setUpdatesEnabled(true);
            bare.horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
            settle();
        });
    report("check the box of a 20,000-type file", product, "bare 14-column table, bulk fill",
           floor);
}

// The bare loop: the rows of `names` shown or hidden as `keyword` asks.
void bareFilter(QTableWidget& table, const std::vector<bool>& hidden) {
    table.setUpdatesEnabled(false);
    for (int row = 0; row < table.rowCount(); ++row)
        table.setRowHidden(row, hidden[static_cast<std::size_t>(row)]);
    table.setUpdatesEnabled(true);
    settle();
}

// Keystrokes "c" (half of the rows hidden) and back to "" (all shown) in
// `search` over `table`, against the bare loop giving the same rows.
void keystrokes(const char* path, QLineEdit* search, QTableWidget* table) {
    const int rows = table->rowCount();
    std::vector<bool> none(static_cast<std::size_t>(rows), false);
    std::vector<bool> withoutC(static_cast<std::size_t>(rows), false);
    for (int row = 0; row < rows; ++row)
        withoutC[static_cast<std::size_t>(row)] =
            !table->item(row, 0)->text().contains(QLatin1Char('c'), Qt::CaseInsensitive);
    QTableWidget bare(rows, 1);
    for (int row = 0; row < rows; ++row)
        bare.setItem(row, 0, new QTableWidgetItem(table->item(row, 0)->text()));
    bare.resize(table->size());
    bare.show();
    settle();

    for (const bool narrowing : {true, false}) {
        const QString from = narrowing ? QString() : QStringLiteral("c");
        const QString to = narrowing ? QStringLiteral("c") : QString();
        const Timing product = timeMs(
            [&] {
                search->setText(from);
                settle();
            },
            [&] {
                search->setText(to);
                settle();
            });
        int shown = 0;
        for (int row = 0; row < rows; ++row)
            shown += table->isRowHidden(row) ? 0 : 1;
        if (shown != (narrowing ? rows / 2 : rows))
            qFatal("%s: %d rows shown", path, shown);
        const Timing floor = timeMs([&] { bareFilter(bare, narrowing ? none : withoutC); },
                                    [&] { bareFilter(bare, narrowing ? withoutC : none); });
        const QByteArray what =
            QByteArray(path) + (narrowing ? ": \"\" to \"c\"" : ": \"c\" to \"\"");
        report(what.constData(), product, "bare setRowHidden loop, updates off", floor);
    }
}

void search() {
    const int types = 100000;
    WorkingDirectory wd;
    for (int file = 0; file < 5; ++file) {
        writeFixture(QStringLiteral("CsvDataBase/types%1.csv").arg(file),
                     cacheOf(file * types / 5, types / 5));
    }
    MossfenEditor editor;
    editor.show();
    settle();
    for (QCheckBox* box : catalogueFixture::boxes(editor))
        box->setChecked(true);
    settle();
    keystrokes("type table keystroke, 100,000 rows", editor.ui().searchTypeName,
               editor.ui().xmlTable);

    for (int i = 0; i < types; ++i)
        editor.uniqueName().insertItemToTable(typeName(i));
    settle();
    keystrokes("price item list keystroke, 100,000 rows", editor.ui().searchUniqueName,
               editor.ui().uniqueNameTable);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList only = app.arguments().mid(1);
    if (only.size() == 3 && only.first().startsWith(QLatin1String("startup-child")))
        return startChild(only.at(1), only.at(2), only.first().endsWith(QLatin1String("-raw")));
    if (only.isEmpty()) {
        // Each part in a process of its own: what one part leaves in the
        // allocator (memory given back to the system or kept) changes the
        // times of the next.
        for (const char* part : {"startup", "check", "search"}) {
            if (QProcess::execute(QCoreApplication::applicationFilePath(), {QLatin1String(part)}) !=
                0)
                return 1;
        }
        return 0;
    }
    if (only.contains(QLatin1String("startup")))
        startUp();
    if (only.contains(QLatin1String("check")))
        checkBox();
    if (only.contains(QLatin1String("search")))
        search();
    return 0;
}
