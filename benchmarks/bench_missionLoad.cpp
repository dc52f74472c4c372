// "Load MPMission" on a mission of 2,000 files in 55 folders (33 MB): 20
// types files of 1,000 types each, 766 other XML files, the rest other
// files. The product's time (the scan, the conversion into the cache and
// the rebuild of the file list: the load without its folder dialog) is
// printed beside the read floor measured in the same run on the same data:
// walking the folder and reading every byte with plain system calls. Then
// the two candidate XML readers on the 20 types files: the editor's reader
// (a reader of plain XML documents, expat for every other document), expat
// alone, and a QXmlStreamReader fed the bytes that copies no token text it
// does not keep, all giving the same cache bytes. Last, the writing of the
// 20 cache files alone, which the read floor leaves out, and the floor of
// the whole load: the read floor, then the same cache bytes written with
// plain system calls and one syncfs.
// Then the same mission as the server ships it, the 20 types files without
// the marker: the load converts nothing but looks at the root element of
// every XML file without the marker, to name the item type lists in the
// file list's hint; its time beside the read floor. And the scan's test of
// every XML file of both missions with that look, beside the first-lines
// test alone (the scan before it looked at roots).
// Run by hand (Release build):
//   QT_QPA_PLATFORM=offscreen ./bench_missionLoad
#include "app/loadFilesManager.h"
#include "app/mossfenEditor.h"
#include "app/showXmlData.h"
#include "benchFloors.h"
#include "formats/csvFormat.h"
#include "formats/types/typesExpat.h"
#include "formats/types/typesPrefix.h"
#include "formats/types/typesRecords.h"
#include "formats/types/typesRoot.h"
#include "formats/types/typesXml.h"
#include "io/fileIo.h"
#include "io/lineBreak.h"
#include "testSupport.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

constexpr int folderCount = 55;
constexpr int fileCount = 2000;
constexpr int typesFileCount = 20;
constexpr int typesPerFile = 1000;
constexpr int otherXmlCount = 766;
constexpr qint64 missionBytes = 33 * 1000 * 1000;
constexpr int repeats = 7;

// A types file; `marked` puts the marker on its root, as the scan wants it.
QByteArray typesFile(int file, bool marked = true) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";
    xml += marked ? "<types Prefix=\"types\">\n" : "<types>\n";
    for (int i = 0; i < typesPerFile; ++i) {
        const QByteArray n = QByteArray::number(file * typesPerFile + i);
        const QByteArray k = QByteArray::number(i % 37);
        xml += "    <type name=\"Item_" + n + "_Mossfen\">\n        <nominal>" + k +
               "</nominal>\n        <lifetime>" + QByteArray::number(3600 + i) +
               "</lifetime>\n        <restock>0</restock>\n        <min>" +
               QByteArray::number(i % 7) +
               "</min>\n        <quantmin>-1</quantmin>\n        <quantmax>-1</quantmax>\n"
               "        <cost>100</cost>\n        <flags count_in_cargo=\"0\" "
               "count_in_hoarder=\"0\" count_in_map=\"1\" count_in_player=\"0\" crafted=\"0\" "
               "deloot=\"0\"/>\n        <category name=\"weapons\"/>\n        <usage "
               "name=\"Military\"/>\n        <usage name=\"Police\"/>\n        <tag "
               "name=\"shelves\"/>\n        <value name=\"Tier3\"/>\n        <value "
               "name=\"Tier4\"/>\n        <!-- kept by the server's admin -->\n    </type>\n";
    }
    return xml + "</types>\n";
}

QByteArray otherXml(int file, int size) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<events>\n";
    for (int i = 0; xml.size() < size; ++i) {
        xml += "    <event name=\"Event_" + QByteArray::number(file) + "_" + QByteArray::number(i) +
               "\"><nominal>3</nominal><min>1</min><lifetime>1800</lifetime></event>\n";
    }
    return xml + "</events>\n";
}

void writeFile(const QString& path, const QByteArray& bytes) {
    writeFixture(path, bytes);
}

// The mission's folders: the root and 54 below it, nested up to three deep.
QStringList makeFolders(const QString& root) {
    QStringList folders{root};
    for (int i = 1; i < folderCount; ++i) {
        const QString parent = folders.at(i < 10 ? 0 : (i < 30 ? i - 9 : i - 20));
        folders << parent + QStringLiteral("/folder%1").arg(i);
        QDir().mkpath(folders.last());
    }
    return folders;
}

void makeMission(const QString& root, bool marked = true) {
    const QStringList folders = makeFolders(root);
    qint64 written = 0;
    for (int i = 0; i < typesFileCount; ++i) {
        const QByteArray bytes = typesFile(i, marked);
        writeFile(folders.at(i * 2 % folderCount) + QStringLiteral("/types%1.xml").arg(i), bytes);
        written += bytes.size();
    }
    const int otherXmlSize = 8000;
    for (int i = 0; i < otherXmlCount; ++i) {
        const QByteArray bytes = otherXml(i, otherXmlSize);
        writeFile(folders.at(i % folderCount) + QStringLiteral("/events%1.xml").arg(i), bytes);
        written += bytes.size();
    }
    const int rest = fileCount - typesFileCount - otherXmlCount;
    const int restSize = int((missionBytes - written) / rest);
    for (int i = 0; i < rest; ++i) {
        writeFile(folders.at(i % folderCount) + QStringLiteral("/data%1.bin").arg(i),
                  QByteArray(restSize, char('a' + i % 26)));
    }
}

// The floor: every folder listed and every file read whole, with plain
// system calls. Returns the bytes read.
qint64 readEverything(const QByteArray& folder) {
    qint64 total = 0;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return 0;
    static char buffer[1 << 16];
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' &&
            (entry->d_name[1] == 0 || (entry->d_name[1] == '.' && entry->d_name[2] == 0)))
            continue;
        const QByteArray path = folder + '/' + entry->d_name;
        if (entry->d_type == DT_DIR) {
            total += readEverything(path);
            continue;
        }
        const int fd = ::open(path.constData(), O_RDONLY);
        ssize_t count = 0;
        while ((count = ::read(fd, buffer, sizeof buffer)) > 0)
            total += count;
        ::close(fd);
    }
    ::closedir(dir);
    return total;
}

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The candidate on Qt's reader: the bytes fed as they are, names compared
// without copies, only the kept text converted.
QByteArray streamReaderCsv(const QByteArray& bytes) {
    static const char* const textNames[] = {"nominal",  "min",      "lifetime", "restock",
                                            "quantmin", "quantmax", "cost"};
    static const int textFields[] = {1, 2, 3, 4, 10, 11, 12};
    static const char* const listNames[] = {"category", "usage", "tag", "value"};
    QXmlStreamReader reader(bytes);
    QByteArray content;
    QString fields[typesXml::fieldCount];
    bool seen[typesXml::fieldCount] = {};
    bool piece[typesXml::fieldCount] = {};
    int depth = 0, typeDepth = -1, collecting = -1;
    bool flagsSeen = false;
    const auto addPiece = [&](int field, QStringView value) {
        if (piece[field])
            fields[field] += QLatin1Char(',');
        piece[field] = true;
        fields[field] += value;
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            collecting = -1;
            const bool plain = reader.namespaceUri().isEmpty();
            if (typeDepth < 0) {
                if (depth == 2 && plain && reader.name() == QLatin1String("type")) {
                    typeDepth = 0;
                    flagsSeen = false;
                    for (int i = 0; i < typesXml::fieldCount; ++i) {
                        fields[i].clear();
                        seen[i] = piece[i] = false;
                    }
                    fields[0] =
                        reader.attributes().value(QString(), QLatin1String("name")).toString();
                }
                continue;
            }
            ++typeDepth;
            const QXmlStreamAttributes attributes = reader.attributes();
            if (!flagsSeen && plain && reader.name() == QLatin1String("flags")) {
                flagsSeen = true;
                for (const QXmlStreamAttribute& attribute : attributes)
                    addPiece(9, attribute.value());
            }
            if (typeDepth != 1 || !plain)
                continue;
            for (int i = 0; i < 7; ++i) {
                if (reader.name() == QLatin1String(textNames[i]) && !seen[textFields[i]]) {
                    seen[textFields[i]] = true;
                    collecting = textFields[i];
                }
            }
            for (int i = 0; i < 4; ++i) {
                if (reader.name() == QLatin1String(listNames[i]) &&
                    attributes.hasAttribute(QString(), QLatin1String("name")))
                    addPiece(5 + i, attributes.value(QString(), QLatin1String("name")));
            }
        } else if (token == QXmlStreamReader::Characters) {
            if (collecting >= 0)
                fields[collecting] += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            collecting = -1;
            if (typeDepth >= 0 && typeDepth-- == 0) {
                for (int i = 0; i < typesXml::fieldCount; ++i) {
                    if (i > 0)
                        content += ',';
                    const QByteArray field = fields[i].toUtf8();
                    csvFormat::appendField(content, field.constData(), field.size());
                }
                content += nativeLineBreak();
            }
        }
    }
    return content;
}

void compareReaders(const QString& mission) {
    std::vector<QByteArray> files;
    for (int i = 0; i < typesFileCount; ++i) {
        QDirIterator it(mission, {QStringLiteral("types%1.xml").arg(i)}, QDir::Files,
                        QDirIterator::Subdirectories);
        files.push_back(readFixture(it.next()));
    }
    qint64 bytes = 0;
    for (const QByteArray& file : files)
        bytes += file.size();
    std::vector<double> editor, expat, stream;
    bool same = true;
    for (int run = 0; run < repeats; ++run) {
        double start = cpuMs();
        std::vector<QByteArray> first, second, third;
        for (const QByteArray& file : files)
            first.push_back(typesXml::typesToCsv(file, QStringLiteral("bench"), "\n"));
        editor.push_back(cpuMs() - start);
        start = cpuMs();
        for (const QByteArray& file : files) {
            typesRecords::CsvSink sink("\n");
            typesExpat::readWithExpat(file, QStringLiteral("bench"), sink);
            second.push_back(sink.content);
        }
        expat.push_back(cpuMs() - start);
        start = cpuMs();
        for (const QByteArray& file : files)
            third.push_back(streamReaderCsv(file));
        stream.push_back(cpuMs() - start);
        same = same && first == second && first == third;
    }
    const double mb = double(bytes) / 1e6;
    std::printf("\nXML readers on the 20 types files (%.1f MB), CPU time on one thread, median of "
                "%d:\n",
                mb, repeats);
    const auto line = [mb](const char* what, double ms) {
        std::printf("  %-44s %7.1f ms  %6.0f MB/s\n", what, ms, mb / ms * 1e3);
    };
    line("editor: plain-document reader (expat else)", median(editor));
    line("expat alone", median(expat));
    line("QXmlStreamReader fed the bytes", median(stream));
    std::printf("  same cache bytes: %s\n", same ? "yes" : "NO");
}

// The cache files' bytes, as the conversion gives them, under their names.
benchFloors::NamedBytes cacheFileBytes(const QString& mission) {
    benchFloors::NamedBytes files;
    for (int i = 0; i < typesFileCount; ++i) {
        QDirIterator it(mission, {QStringLiteral("types%1.xml").arg(i)}, QDir::Files,
                        QDirIterator::Subdirectories);
        files.append(
            {QStringLiteral("types%1.csv").arg(i), typesXml::convertFile(it.next(), "\n")});
    }
    return files;
}

// The cache files written alone, the way the editor writes them (each
// staged under a temporary name, then one sync for all and the renames,
// through the shared folder writer), for comparison.
double writeCacheFiles(const benchFloors::NamedBytes& files, const QString& folder) {
    QDir().mkpath(folder);
    return benchFloors::timedMs([&] {
        fileIo::FolderWriter writer(folder);
        for (const auto& [name, bytes] : files)
            writer.stage(name, bytes);
        writer.commit();
    });
}

// "Load MPMission" on the same mission as the server ships it: the 20
// types files lack the marker, so nothing is converted, and the scan looks
// at the root of every XML file to name the lists in the file list's hint.
void loadUnmarkedMission(MossfenEditor& editor, const QString& mission) {
    std::vector<double> product, floor;
    for (int run = 0; run < repeats; ++run) {
        QElapsedTimer timer;
        timer.start();
        readEverything(QFile::encodeName(mission));
        floor.push_back(msSince(timer));
        LoadFilesManager loader(editor.ui(), editor.showXmlDataToTable());
        timer.restart();
        loader.loadXmlWithPrefix(mission);
        loader.sendDataToConvertXmlToCsv();
        editor.showXmlDataToTable().loadFileFilter();
        product.push_back(msSince(timer));
        if (!loader.lastLoad() || loader.lastLoad()->unmarkedLists != typesFileCount ||
            !loader.prefixFile().isEmpty()) {
            std::printf("the unmarked types files were not told apart\n");
            std::exit(1);
        }
    }
    std::printf("\nThe same mission with the 20 types files unmarked (the load converts none and "
                "names them in its hint), median of %d runs, wall time:\n",
                repeats);
    std::printf("  product (scan with the look at every root + conversion + file list) %7.1f ms\n",
                median(product));
    std::printf("  floor (walk and read every byte)         %7.1f ms\n", median(floor));
    std::printf("  ratio                                    %7.2f\n",
                median(product) / median(floor));
}

// The scan's test of each XML file of both missions: the first-lines test
// with the look at the root of a file without the marker (the product),
// beside the first-lines test alone (the floor: what the scan did before it
// looked at roots).
void lookAtRoots(const QStringList& missions) {
    QStringList paths;
    for (const QString& mission : missions) {
        QDirIterator it(mission, {QStringLiteral("*.xml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
    }
    std::vector<double> product, floor, productCpu, floorCpu;
    int marked = 0;
    int lists = 0;
    const auto firstLines = [&] {
        QElapsedTimer timer;
        const double cpu = cpuMs();
        timer.start();
        marked = 0;
        for (const QString& path : paths)
            marked += typesPrefix::hasTypesPrefix(path) ? 1 : 0;
        floor.push_back(msSince(timer));
        floorCpu.push_back(cpuMs() - cpu);
    };
    const auto withRoots = [&] {
        QElapsedTimer timer;
        const double cpu = cpuMs();
        timer.start();
        lists = 0;
        for (const QString& path : paths)
            lists +=
                typesPrefix::examineHead(path) == typesPrefix::HeadKind::UnmarkedTypesList ? 1 : 0;
        product.push_back(msSince(timer));
        productCpu.push_back(cpuMs() - cpu);
    };
    // Taken in turns, so that neither comes first in every run.
    for (int run = 0; run < repeats; ++run) {
        if (run % 2 == 0) {
            firstLines();
            withRoots();
        } else {
            withRoots();
            firstLines();
        }
        if (marked != typesFileCount || lists != typesFileCount) {
            std::printf("found %d marked and %d unmarked lists, not %d each\n", marked, lists,
                        typesFileCount);
            std::exit(1);
        }
    }
    std::printf("\nThe scan's test of the %d XML files of both missions, median of %d runs, wall "
                "time:\n",
                int(paths.size()), repeats);
    std::printf("  product (first lines, then the root where the marker is missing) %7.1f ms\n",
                median(product));
    std::printf("  floor (the first-lines test alone)       %7.1f ms\n", median(floor));
    std::printf("  ratio                                    %7.2f\n",
                median(product) / median(floor));
    std::printf("  CPU time: product %.1f ms, floor %.1f ms, ratio %.2f\n", median(productCpu),
                median(floorCpu), median(productCpu) / median(floorCpu));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    WorkingDirectory wd(false);
    const QString mission = wd.filePath(QStringLiteral("mission"));
    makeMission(mission);
    MossfenEditor editor(true);

    std::vector<double> product, floor, scan, convert, rebuild, productCpu, floorCpu, writes;
    qint64 floorBytes = 0;
    for (int run = 0; run < repeats; ++run) {
        QElapsedTimer timer;
        double cpu = cpuMs();
        timer.start();
        floorBytes = readEverything(QFile::encodeName(mission));
        floor.push_back(msSince(timer));
        floorCpu.push_back(cpuMs() - cpu);

        // A fresh scan state each run: every file is examined again.
        LoadFilesManager loader(editor.ui(), editor.showXmlDataToTable());
        cpu = cpuMs();
        timer.restart();
        loader.loadXmlWithPrefix(mission);
        const double scanned = msSince(timer);
        loader.sendDataToConvertXmlToCsv();
        const double converted = msSince(timer);
        editor.showXmlDataToTable().loadFileFilter();
        product.push_back(msSince(timer));
        productCpu.push_back(cpuMs() - cpu);
        scan.push_back(scanned);
        convert.push_back(converted - scanned);
        rebuild.push_back(product.back() - converted);
        if (loader.prefixFile().size() != typesFileCount) {
            std::printf("found %d types files, not %d\n", int(loader.prefixFile().size()),
                        typesFileCount);
            return 1;
        }
    }
    // Measured apart, so that their syncs do not weigh on the runs above:
    // the product's cache writes alone, and the floor of the whole load, the
    // mission read as above and the same cache bytes written with plain
    // system calls into a fresh folder, then one syncfs.
    const benchFloors::NamedBytes cacheFiles = cacheFileBytes(mission);
    std::vector<double> floorWithCache;
    for (int run = 0; run < repeats; ++run) {
        writes.push_back(writeCacheFiles(cacheFiles, wd.filePath(QStringLiteral("scratch"))));
        const QString fresh = wd.filePath(QStringLiteral("floor%1").arg(run));
        QDir().mkpath(fresh);
        floorWithCache.push_back(benchFloors::timedMs([&] {
            readEverything(QFile::encodeName(mission));
            benchFloors::writeFloor(fresh, cacheFiles);
        }));
    }
    std::printf("Load MPMission: %d files in %d folders, %.1f MB, %d types files of %d types, "
                "%d other XML files; median of %d runs, wall time\n",
                fileCount, folderCount, double(floorBytes) / 1e6, typesFileCount, typesPerFile,
                otherXmlCount, repeats);
    std::printf("  product (scan + conversion + file list)  %7.1f ms\n", median(product));
    std::printf("    scan %.1f ms, conversion %.1f ms, file list %.1f ms\n", median(scan),
                median(convert), median(rebuild));
    std::printf("  floor (walk and read every byte)         %7.1f ms\n", median(floor));
    std::printf("  ratio                                    %7.2f\n",
                median(product) / median(floor));
    std::printf("  CPU time of all threads: product %.1f ms, floor %.1f ms\n", median(productCpu),
                median(floorCpu));
    std::printf("  (writing the 20 cache files alone, staged and synced once: %.1f ms)\n",
                median(writes));
    std::printf("  floor with the cache written (walk and read every byte, then the cache\n"
                "    bytes with open, write and close, and one syncfs)  %7.1f ms\n",
                median(floorWithCache));
    std::printf("  ratio to it                              %7.2f\n",
                median(product) / median(floorWithCache));
    const QString unmarked = wd.filePath(QStringLiteral("unmarked"));
    makeMission(unmarked, false);
    loadUnmarkedMission(editor, unmarked);
    lookAtRoots({mission, unmarked});
    compareReaders(mission);
    return 0;
}
