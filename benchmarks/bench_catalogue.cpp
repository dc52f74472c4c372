// The type catalogue at two sizes each, through the shown main window:
// checking a cache file's box (the table filled), a keystroke in the search
// field over all rows, unchecking one of two files (its rows removed), and
// the conversion of a types file (parsing and writing apart). Each time
// should double when the count doubles. Last, the scan's first-lines test
// on a file of one long line, with the peak memory before and after.
// Run by hand:
//   QT_QPA_PLATFORM=offscreen ./bench_catalogue
#include "app/mossfenEditor.h"
#include "catalogueFixture.h"
#include "core/convertXmlToCsv.h"
#include "formats/csvFormat.h"
#include "formats/types/typesPrefix.h"
#include "formats/types/typesXml.h"
#include "io/lineBreak.h"
#include "testSupport.h"
#include "ui_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

// Goes to stderr in fixed column widths, so the lines of different measurements stand under each
// other. The count is whatever the caller scales by: types, table rows or megabytes.
void report(const char* what, int count, qint64 ms, const QString& note = QString()) {
    std::fprintf(stderr, "%-44s %8d  %8lld ms  %s\n", what, count, static_cast<long long>(ms),
                 qPrintable(note));
}

// Whole milliseconds, fractions cut off. Only what runs inside `work` counts, so a caller that
// wants the event handling included must call settle() within it.
qint64 timed(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

// The second pass picks up what handlers of the first may have posted.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// On Linux ru_maxrss is in kilobytes and is a high-water mark: it never falls when memory is
// freed, so a reading tells only how far the process has ever grown.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// `count` types with every field, a third of them named "ak...".
QByteArray typesXmlOf(int count) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<types Prefix=\"types\">\n";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Multiples of 3 get the "AK_" prefix: 0 gives AK_0, 1 and 2 give Item_1 and Item_2, 3
        // gives AK_3. The number keeps names unique within one file.
        xml += "<type name=\"" + QByteArray(i % 3 ? "Item_" : "AK_") + n +
               "\"><nominal>10</nominal><lifetime>3600</lifetime><restock>0</restock>"
               "<min>5</min><quantmin>-1</quantmin><quantmax>-1</quantmax><cost>100</cost>"
               "<flags count_in_cargo=\"0\" count_in_hoarder=\"0\" count_in_map=\"1\" "
               "count_in_player=\"0\" crafted=\"0\" deloot=\"0\"/><category name=\"weapons\"/>"
               "<usage name=\"Military\"/><usage name=\"Police\"/><tag name=\"shelves\"/>"
               "<value name=\"Tier3\"/><value name=\"Tier4\"/></type>\n";
    }
    return xml + "</types>\n";
}

// Built by the program's own parser and cache writer, so the fixture follows their format.
QByteArray cacheOf(int count) {
    return csvFormat::writeCache(typesXml::parseTypes(typesXmlOf(count), QStringLiteral("bench")),
                                 nativeLineBreak());
}

// `wd` is declared before the editor and so outlives it. The fixtures are in place before the
// editor is constructed. Both files hold the same type names.
void tableAt(int count) {
    WorkingDirectory wd;
    writeFixture(QStringLiteral("CsvDataBase/a.csv"), cacheOf(count));
    writeFixture(QStringLiteral("CsvDataBase/b.csv"), cacheOf(count));
    MossfenEditor editor(true);
    editor.show();
    settle();
    QCheckBox* a = catalogueFixture::box(editor, QStringLiteral("a.csv"));
    QCheckBox* b = catalogueFixture::box(editor, QStringLiteral("b.csv"));
    report("check a box (table filled)", count, timed([&] {
               a->setChecked(true);
               settle();
           }));
    // Starts with the first file's rows already in the table.
    report("check a second box", count, timed([&] {
               b->setChecked(true);
               settle();
           }));
    QLineEdit* search = editor.ui().searchTypeName;
    // Read from the table once both boxes are checked, since the keystrokes are reported per row
    // and not per type of one file.
    const int rows = editor.ui().xmlTable->rowCount();
    report("search keystroke over all rows", rows, timed([&] {
               search->setText(QStringLiteral("a"));
               settle();
           }));
    report("second keystroke", rows, timed([&] {
               search->setText(QStringLiteral("ak"));
               settle();
           }));
    // Timed in its own statement because the note reads the row count: C++ does not fix the order
    // in which arguments are evaluated, so inside the report call the rows could be counted before
    // they are removed. The search text "ak" is still set here.
    const qint64 ms = timed([&] {
        a->setChecked(false);
        settle();
    });
    report("uncheck the first box (rows removed)", count, ms,
           QStringLiteral("%1 rows left").arg(editor.ui().xmlTable->rowCount()));
}

void conversionAt(int count) {
    WorkingDirectory wd(false);
    const QByteArray xml = typesXmlOf(count);
    writeFixture(QStringLiteral("mission/types.xml"), xml);
    std::vector<QStringList> records;
    // Fills `records`, which the next measurement formats, so this one must come first.
    report("parse types XML", count,
           timed([&] { records = typesXml::parseTypes(xml, QStringLiteral("types.xml")); }),
           QStringLiteral("%1 MB").arg(static_cast<double>(xml.size()) / 1e6, 0, 'f', 1));
    report("format the cache", count,
           timed([&] { csvFormat::writeCache(records, nativeLineBreak()); }));
    report("whole conversion (read, parse, write)", count,
           timed([&] { ConvertXmlToCsv(QStringList{QStringLiteral("mission/types.xml")}); }));
}

void longLine(qint64 megabytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xml"));
    {
        // The inner scope closes the file, and so flushes it, before it is read by its path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        // One block of 1 MiB written over and over keeps the fixture from raising the peak by the
        // size of the whole file.
        const QByteArray block(1024 * 1024, 'x');
        for (qint64 i = 0; i < megabytes; ++i)
            file.write(block);
        // The marker stands at the very end with no line break before it: for 256 blocks, after
        // 268,435,456 bytes of the same line.
        file.write("<!-- Prefix=\"types\" -->");
    }
    // Taken after the fixture is written, so the growth printed below belongs to the test alone.
    // Equal figures mean that it stayed under the earlier peak.
    const long before = peakKilobytes();
    bool found = false;
    const qint64 ms = timed([&] { found = typesPrefix::hasTypesPrefix(path); });
    report("first lines of one long line (MB)", int(megabytes), ms,
           QStringLiteral("found %1, peak memory %2 MB before, %3 MB after")
               .arg(found)
               .arg(before / 1024)
               .arg(peakKilobytes() / 1024));
}

} // namespace

// Arguments choose the parts by exact name, and none runs them all. The order of the parts is
// fixed here, whatever the order of the arguments.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList only = app.arguments().mid(1);
    if (only.isEmpty() || only.contains(QStringLiteral("lines")))
        longLine(256); // first: the peak memory of the process is still small
    if (only.isEmpty() || only.contains(QStringLiteral("table"))) {
        // The step is 2.5 times, so linear growth shows here as 2.5 times the time, not double.
        for (int count : {20000, 50000})
            tableAt(count);
    }
    if (only.isEmpty() || only.contains(QStringLiteral("convert"))) {
        for (int count : {20000, 40000})
            conversionAt(count);
    }
    return 0;
}
