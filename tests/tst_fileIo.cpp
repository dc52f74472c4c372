// File access: whole-file reads of regular files only, atomic writes, safe
// child paths and strict UTF-8 decoding.
#include "base/mossfenError.h"
#include "io/childName.h"
#include "io/fileIo.h"
#include "io/fileSystemType.h"
#include "io/nativeFile.h"
#include "io/staleTemporaries.h"
#include "io/systemFile.h"
#include "io/temporaryNames.h"

#include "lockFailure.h"
#include "recordBuilders.h"
#include "syncCalls.h"
#include "testSupport.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QtTest>
#include <algorithm>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <cerrno>
#include <cstring>

using namespace testRecords;

namespace {

// Opening with WriteOnly empties a file that is already there, so the bytes given are the whole
// content afterwards.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// QVERIFY cannot be used in a function that returns a value, so a file that does not open yields a
// marker text. No test expects that text, so the comparison fails, and an unreadable file is not
// taken for an empty one.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

} // namespace

// Tests of plain reads and single writes share m_dir and use a different file name each. Tests
// that check a folder's complete list of entries make a QTemporaryDir of their own, since files of
// other tests would appear in that list. The tests of names and of decoding touch no disk.
class TestFileIo : public QObject {
    Q_OBJECT

private slots:
    // If this check fails, Qt Test runs none of the other tests, so they may rely on the folder
    // being there.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void readsRegularFile();
    void readingMissingFileFails();
    void readingFolderFails();
    void readingFifoFailsWithoutBlocking();
    void readingDeviceFails();
    void writesNewFile();
    void overwritesExistingFile();
    void writeIntoMissingFolderFails();
    void writeOverFolderFails();
    void shortWriteKeepsTheOldFile();
    void writeErrorNamesTheSystemReason();
    void writeReplacesASymbolicLink_data();
    void writeReplacesASymbolicLink();
    void folderWriterPutsFilesInPlaceAtCommit();
    void folderWriterLeavesNoTemporaryFile_data();
    void folderWriterLeavesNoTemporaryFile();
    void writerRemovesWhatACrashLeft_data();
    void writerRemovesWhatACrashLeft();
    void writesWhereLocksAreNotSupported_data();
    void writesWhereLocksAreNotSupported();
    void writerAtWorkElsewhereKeepsItsFiles();
    void syncChoice_data();
    void syncChoice();
    void stagedFilesDurableBeforeRenames_data();
    void stagedFilesDurableBeforeRenames();
    void cleanUpFailureNamesTheFolder_data();
    void cleanUpFailureNamesTheFolder();
    void namesWindowsCannotHold_data();
    void namesWindowsCannotHold();
    void windowsNamesInAFolder_data();
    void windowsNamesInAFolder();
    void childPath_data();
    void childPath();
    void unsafeChildPath_data();
    void unsafeChildPath();
    void decodeUtf8_data();
    void decodeUtf8();
    void decodeInvalidUtf8_data();
    void decodeInvalidUtf8();

private:
    // Lives as long as the test object, so files stay from one test to the next. A new test must
    // not create missing.json or the folder "no" here, as two tests need them absent.
    QTemporaryDir m_dir;
};

void TestFileIo::readsRegularFile() {
    const QString path = m_dir.filePath(QStringLiteral("data.bin"));
    // The content has a NUL, a CRLF and a byte that is not UTF-8: the read has to return raw
    // bytes, without ending at the NUL, changing line ends or decoding.
    writeFile(path, bytes("a\0b\r\nc\xFF"));
    QCOMPARE(nativeFile::readRegular(path), bytes("a\0b\r\nc\xFF"));
    writeFile(m_dir.filePath(QStringLiteral("empty")), QByteArray());
    QCOMPARE(nativeFile::readRegular(m_dir.filePath(QStringLiteral("empty"))), QByteArray());
}

void TestFileIo::readingMissingFileFails() {
    const QString path = m_dir.filePath(QStringLiteral("missing.json"));
    try {
        nativeFile::readRegular(path);
        QFAIL("no error");
    } catch (const FileError& error) {
        // The error carries the path just as it was passed in, while the message has the form that
        // shownPath() gives it.
        QCOMPARE(error.path(), path);
        QCOMPARE(error.message(), QStringLiteral("Cannot read '") + shownPath(path) +
                                      QStringLiteral("': ") + missingFileReason());
    }
}

void TestFileIo::readingFolderFails() {
    const QString path = m_dir.filePath(QStringLiteral("folder.csv"));
    // The folder's name ends in .csv, so its name alone does not give it away; the refusal has to
    // come from what the path is.
    QVERIFY(QDir().mkpath(path));
    try {
        nativeFile::readRegular(path);
        QFAIL("no error");
    } catch (const FileError& error) {
        QCOMPARE(error.message(), QStringLiteral("Cannot read '") + shownPath(path) +
                                      QStringLiteral("': Is a directory"));
    }
}

void TestFileIo::readingFifoFailsWithoutBlocking() {
#ifdef Q_OS_UNIX
    const QString path = m_dir.filePath(QStringLiteral("pipe.csv"));
    QVERIFY(makeNonFile(path, QStringLiteral("fifo")));
    try {
        // Opening a FIFO for reading normally waits until some process opens it for writing. None
        // does here, so a plain open would hang the test instead of failing it.
        nativeFile::readRegular(path);
        QFAIL("no error");
    } catch (const FileError& error) {
        QCOMPARE(error.message(), QStringLiteral("Cannot read '") + shownPath(path) +
                                      QStringLiteral("': Not a regular file"));
    }
#else
    QSKIP("FIFOs are a Unix matter");
#endif
}

void TestFileIo::readingDeviceFails() {
#ifdef Q_OS_UNIX
    try {
        // This device delivers zeros without end. A read that went on until the end of the data
        // would never return, so the refusal must come before the content is read.
        nativeFile::readRegular(QStringLiteral("/dev/zero"));
        QFAIL("no error");
    } catch (const FileError& error) {
        QCOMPARE(error.message(), QStringLiteral("Cannot read '/dev/zero': Not a regular file"));
    }
#else
    QSKIP("device paths are a Unix matter");
#endif
}

void TestFileIo::writesNewFile() {
    const QString path = m_dir.filePath(QStringLiteral("new.json"));
    // The text has bare line feeds and no final one, and must arrive unchanged: no translation of
    // line ends, nothing added.
    fileIo::writeAtomically(path, bytes("{\n    \"a\": 1\n}"));
    QCOMPARE(contentOf(path), bytes("{\n    \"a\": 1\n}"));
    fileIo::writeAtomically(m_dir.filePath(QStringLiteral("zero")), QByteArray());
    QCOMPARE(contentOf(m_dir.filePath(QStringLiteral("zero"))), QByteArray());
}

void TestFileIo::overwritesExistingFile() {
    const QString path = m_dir.filePath(QStringLiteral("over.json"));
    // The old content is much longer than the new. If the new bytes were written over it in place,
    // 995 old ones would remain after "short".
    writeFile(path, QByteArray(1000, 'x'));
    fileIo::writeAtomically(path, "short");
    QCOMPARE(contentOf(path), QByteArray("short"));
}

void TestFileIo::writeIntoMissingFolderFails() {
    const QString path = m_dir.filePath(QStringLiteral("no/such/folder/a.json"));
    try {
        fileIo::writeAtomically(path, "x");
        QFAIL("no error");
    } catch (const FileError& error) {
        QCOMPARE(error.path(), path);
        QVERIFY2(error.message().startsWith(QStringLiteral("Cannot write '") + shownPath(path) +
                                            QStringLiteral("': ")),
                 qPrintable(error.message()));
        // The reason's wording belongs to the system and is not compared. The message only has to
        // be longer than its fixed start, so that some reason follows the colon.
        QVERIFY(error.message().size() >
                QString(QStringLiteral("Cannot write '") + shownPath(path) + QStringLiteral("': "))
                    .size());
    }
    QVERIFY(!QFile::exists(path));
}

void TestFileIo::writeOverFolderFails() {
    const QString path = m_dir.filePath(QStringLiteral("taken.json"));
    QVERIFY(QDir().mkpath(path));
    // Which step of the write refuses is left open; what counts is the type of the error and that
    // the folder still stands afterwards.
    QVERIFY_EXCEPTION_THROWN(fileIo::writeAtomically(path, "x"), FileError);
    QVERIFY(QFileInfo(path).isDir());
}

void TestFileIo::shortWriteKeepsTheOldFile() {
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("limited.json"));
    writeFile(path, "old content");
    // Becomes true only when a FileError with the expected start is caught, so a write that
    // succeeds in spite of the limit fails the test as well.
    bool failed = false;
    {
        // Files may not grow beyond 4 KiB while the write runs.
        const FileSizeLimit limit(4096);
        rlimit limited{};
        // Reads the limit back, to tell a limit that was never set apart from a write that wrongly
        // reports success.
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limited), 0);
        QCOMPARE(limited.rlim_cur, rlim_t(4096));
        try {
            // 1 << 20 is 1048576 bytes, 256 times the limit, so the write is sure to stop
            // part-way.
            fileIo::writeAtomically(path, QByteArray(1 << 20, 'n'));
        } catch (const FileError& error) {
            failed = error.message().startsWith(QStringLiteral("Cannot write '") + shownPath(path) +
                                                QStringLiteral("': "));
        }
    }
    QVERIFY(failed);
    QCOMPARE(contentOf(path), QByteArray("old content"));
    // Hidden entries are asked for because the temporary files begin with a dot, and a plain
    // listing would leave them out on Unix.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("limited.json")});
#else
    QSKIP("file size limits are a Unix matter");
#endif
}

void TestFileIo::writeErrorNamesTheSystemReason() {
    // A write that stops part-way names the reason that stopped it.
    MOSSFEN_SKIP_ON_WINDOWS("no file size limit on Windows");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("limited.csv"));
    bool named = false;
    try {
        FileSizeLimit cut(4096);
        fileIo::writeAtomically(path, QByteArray(100000, 'n'));
    } catch (const FileError& error) {
        // The expected reason is built from EFBIG at run time, because the system's text for an
        // error depends on the platform and its language.
        QCOMPARE(error.message(), QStringLiteral("Cannot write '") + shownPath(path) +
                                      QStringLiteral("': ") +
                                      QString::fromLocal8Bit(std::strerror(EFBIG)));
        named = true;
    }
    // Without this flag the test would also pass if no exception came at all.
    QVERIFY(named);
    // Neither the target nor a temporary file remains: a failed write of a new file leaves the
    // folder as empty as it was.
    QCOMPARE(folderEntries(dir.path()), QStringList());
}

void TestFileIo::writeReplacesASymbolicLink_data() {
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a file elsewhere") << false;
    QTest::newRow("dangling link") << true;
}

void TestFileIo::writeReplacesASymbolicLink() {
    MOSSFEN_SKIP_ON_WINDOWS("symbolic links need a privilege on Windows");
    QFETCH(bool, dangling);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("outside.csv"));
    // In the dangling case the file is never made, so the link below points at a path that does
    // not exist.
    if (!dangling)
        writeFile(outside, "outside content");
    const QString path = dir.filePath(QStringLiteral("types.csv"));
    QVERIFY(QFile::link(outside, path));

    fileIo::writeAtomically(path, "new content");
    // The link itself must be replaced by a regular file. Had the write followed it, the content
    // would have landed outside the folder that was asked for.
    QVERIFY(!QFileInfo(path).isSymLink());
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(contentOf(path), QByteArray("new content"));
    // For the dangling link the other folder must stay empty, which shows that the missing target
    // was not created through it.
    QCOMPARE(folderEntries(elsewhere.path()),
             dangling ? QStringList() : QStringList{QStringLiteral("outside.csv")});
    if (!dangling)
        QCOMPARE(contentOf(outside), QByteArray("outside content"));
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("types.csv")});
}

void TestFileIo::folderWriterPutsFilesInPlaceAtCommit() {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("old.json")), "old");
    // The link points at old.json, a file that is replaced in the same commit. This makes a write
    // through the link visible at the end.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("old.json")),
                        dir.filePath(QStringLiteral("link.json"))));
    fileIo::FolderWriter writer(dir.path());
    QVERIFY(writer.exists(QStringLiteral("old.json")));
    QVERIFY(writer.exists(QStringLiteral("link.json")));
    QVERIFY(!writer.exists(QStringLiteral("new.json")));
    // Three cases in one commit: a new name, an existing file and a link. Staging alone changes
    // none of these names.
    writer.stage(QStringLiteral("new.json"), "1");
    writer.stage(QStringLiteral("old.json"), "2");
    writer.stage(QStringLiteral("link.json"), "3");
    // Until the commit the old files stand, the new ones under names that
    // an import never reads.
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("old.json"))), QByteArray("old"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("new.json"))));
    for (const QString& name : folderEntries(dir.path()))
        QVERIFY2(!name.endsWith(QStringLiteral(".json")) || name == QStringLiteral("old.json") ||
                     name == QStringLiteral("link.json"),
                 qPrintable(name));
    writer.commit();
    // The complete list is compared, so this also proves that the temporary files and their guard
    // are gone after the commit.
    QCOMPARE(folderEntries(dir.path()),
             QStringList({QStringLiteral("link.json"), QStringLiteral("new.json"),
                          QStringLiteral("old.json")}));
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("new.json"))), QByteArray("1"));
    // "2" and not "3": had link.json been written through the link, its content would stand here.
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("old.json"))), QByteArray("2"));
    QVERIFY(!QFileInfo(dir.filePath(QStringLiteral("link.json"))).isSymLink());
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("link.json"))), QByteArray("3"));
}

void TestFileIo::folderWriterLeavesNoTemporaryFile_data() {
    QTest::addColumn<QString>("outcome");
    QTest::newRow("never committed") << "none";
    QTest::newRow("short write") << "short";
    QTest::newRow("folder at a name") << "folder";
    QTest::newRow("unsafe name") << "unsafe";
}

void TestFileIo::folderWriterLeavesNoTemporaryFile() {
    QFETCH(QString, outcome);
    QTemporaryDir dir;
    // Made in every row and not only where it is staged, so that the counts below hold for all
    // outcomes.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.json")));
    {
        fileIo::FolderWriter writer(dir.path());
        // Staged before the step that fails, so that the writer holds a temporary file which it
        // has to remove later.
        writer.stage(QStringLiteral("a.json"), "a");
        try {
            if (outcome == QStringLiteral("short")) {
                MOSSFEN_SKIP_ON_WINDOWS("no file size limit on Windows");
                // The limit ends with this block, before a handler below runs, and starts only
                // after a.json has been staged, so it hits the second file alone.
                FileSizeLimit cut(4096);
                writer.stage(QStringLiteral("b.json"), QByteArray(100000, 'b'));
            } else if (outcome == QStringLiteral("folder")) {
                writer.stage(QStringLiteral("taken.json"), "t");
            } else if (outcome == QStringLiteral("unsafe")) {
                writer.stage(QStringLiteral("../b.json"), "b");
            }
            // Reached only when nothing was thrown. For the three failing outcomes this comparison
            // then fails and prints which one went through.
            QCOMPARE(outcome, QStringLiteral("none"));
        } catch (const FileError& error) {
            // Two outcomes end in a FileError: the short write has the text of EFBIG, the folder
            // at a name has the reason the system gives for a folder.
            const QString reason = outcome == QStringLiteral("short")
                                       ? QString::fromLocal8Bit(std::strerror(EFBIG))
                                       : systemFile::reason(systemFile::isAFolder());
            QVERIFY2(error.message().endsWith(QStringLiteral(": ") + reason),
                     qPrintable(error.message()));
        } catch (const UnsafePathError&) {
            QCOMPARE(outcome, QStringLiteral("unsafe"));
        }
        // taken.json, a's temporary file and the guard of its name
        QCOMPARE(folderEntries(dir.path()).size(), 3);
    }
    // The writer's destructor has run by now. With or without an earlier failure, an uncommitted
    // writer takes its remaining temporary files and the guard with it, and a.json never appears
    // under its own name.
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("taken.json")});
}

void TestFileIo::writerRemovesWhatACrashLeft_data() {
    // What stands in the folder before a writer begins there: the editor's
    // temporary files of a writer that was killed are removed, nothing else.
    // Both writers clean up: the export's and the one of a single file.
    QTest::addColumn<bool>("single");
    // The files to lay out, separated by spaces. A prefix with a colon says what to make, as in
    // "fifo:name" or "link:name"; a bare name becomes a regular file. The single word "crash" lets
    // a killed writer leave its own files instead.
    QTest::addColumn<QString>("left");
    // The names that must still be there after the clean-up. Whatever is in "left" and not here
    // has to be gone.
    QTest::addColumn<QStringList>("kept");
    // The guard has the ending -0 and shares its middle part, a0b1c2d3e4, with the files it stands
    // for. The rows below vary this pair.
    const QString guard = QStringLiteral(".mossfen-a0b1c2d3e4-0.tmp");
    const QString staged = QStringLiteral(".mossfen-a0b1c2d3e4-1.tmp");
    const QLatin1Char space(' ');
    for (const bool single : {false, true}) {
        const char* writer = single ? "single file" : "folder";
        QTest::addRow("%s: writer killed while staging", writer)
            << single << QStringLiteral("crash") << QStringList();
        // The third name ends in -z: a letter after the last dash counts as well as a digit, so
        // that file goes along with its guard.
        QTest::addRow("%s: files beside their guard", writer)
            << single
            << QStringList{guard, staged, QStringLiteral(".mossfen-a0b1c2d3e4-z.tmp")}.join(space)
            << QStringList();
        // Nothing here has a guard beside it, and without one a file is not proved to be left
        // over, however well its name fits.
        QTest::addRow("%s: look-alike without a guard", writer)
            << single
            << QStringList{staged, QStringLiteral(".mossfen-backup0001-notes.tmp")}.join(space)
            << QStringList{QStringLiteral(".mossfen-a0b1c2d3e4-1.tmp"),
                           QStringLiteral(".mossfen-backup0001-notes.tmp")};
        // Each name departs from the accepted form in one way: something added at the end or the
        // front, nothing after the last dash, an underscore, capitals or a short middle part. The
        // last two kinds bring their own -0 file, so they are not kept merely because a guard is
        // missing.
        QStringList otherForms{QStringLiteral(".mossfen-abcdefghij-1.tmp.json"),
                               QStringLiteral("x.mossfen-abcdefghij-1.tmp"),
                               QStringLiteral(".mossfen-abcdefghij-.tmp"),
                               QStringLiteral(".mossfen-abcdefghij_1.tmp"),
                               QStringLiteral(".mossfen-ABCDEFGHIJ-0.tmp"),
                               QStringLiteral(".mossfen-ABCDEFGHIJ-1.tmp"),
                               QStringLiteral(".mossfen-abc-0.tmp"),
                               QStringLiteral(".mossfen-abc-1.tmp")};
        // Upper-case letters would name the lower-case guard's files there.
        if (namesIgnoreCase())
            otherForms.erase(
                std::remove_if(otherForms.begin(), otherForms.end(),
                               [](const QString& name) { return name.contains(QLatin1Char('A')); }),
                otherForms.end());
        // The well-formed guard abcdefghij-0 stands among them and is not in the kept list. It
        // must be removed, which shows that the clean-up did run in this row.
        QTest::addRow("%s: names of other forms", writer)
            << single << (QStringLiteral(".mossfen-abcdefghij-0.tmp ") + otherForms.join(space))
            << otherForms;
        // The guard goes but the link stays, although its name matches: only regular files count
        // as leftovers.
        QTest::addRow("%s: link of a temporary's name", writer)
            << single << QStringList{guard, QStringLiteral("link:") + staged}.join(space)
            << QStringList{staged};
        QTest::addRow("%s: folder of a temporary's name", writer)
            << single << QStringList{guard, QStringLiteral("folder:") + staged}.join(space)
            << QStringList{staged};
        // A FIFO with the guard's name proves nothing about the staged file, so both are kept.
        QTest::addRow("%s: FIFO at a guard's name", writer)
            << single << QStringList{QStringLiteral("fifo:") + guard, staged}.join(space)
            << QStringList{guard, staged};
        QTest::addRow("%s: folder at a guard's name", writer)
            << single << QStringList{QStringLiteral("folder:") + guard, staged}.join(space)
            << QStringList{guard, staged};
        QTest::addRow("%s: another user's files", writer)
            << single
            << QStringList{QStringLiteral("other:") + guard, QStringLiteral("other:") + staged}
                   .join(space)
            << QStringList{guard, staged};
    }
}

void TestFileIo::writerRemovesWhatACrashLeft() {
    QFETCH(bool, single);
    QFETCH(QString, left);
    QFETCH(QStringList, kept);
    // The rows list names in any order, while the comparisons with folderEntries() need them
    // sorted.
    kept.sort();
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    // The link rows point at this file, in another folder. It must survive even though its name
    // ends in .tmp.
    const QString target = elsewhere.filePath(QStringLiteral("target.tmp"));
    writeFile(target, "kept");
    QString fifo;
    if (left == QLatin1String("crash")) {
        QVERIFY(crashWhileStaging(dir.path(), 3));
        // The staged files are left (beside their guard).
        QVERIFY(folderEntries(dir.path()).filter(QStringLiteral(".tmp")).size() >= 3);
    } else {
        for (const QString& entry : left.split(QLatin1Char(' '))) {
            // Everything before the last colon is the kind, the rest the name: "folder:x" gives
            // "folder" and "x". Without a colon the kind is empty, and the entry falls through to
            // the regular file below.
            const QString kind = entry.section(QLatin1Char(':'), 0, -2);
            const QString path = dir.filePath(entry.section(QLatin1Char(':'), -1));
            if (kind == QLatin1String("link")) {
                MOSSFEN_SKIP_ON_WINDOWS("symbolic links need a privilege on Windows");
                QVERIFY(QFile::link(target, path));
            } else if (kind == QLatin1String("folder") || kind == QLatin1String("fifo")) {
                if (const char* unavailable = nonFileUnavailable(kind))
                    QSKIP(unavailable);
                QVERIFY(makeNonFile(path, kind));
                if (kind == QLatin1String("fifo"))
                    fifo = path;
            } else {
                writeFile(path, "left");
#ifdef Q_OS_UNIX
                if (kind == QLatin1String("other") &&
                    ::chown(QFile::encodeName(path).constData(), 65534, 65534) != 0)
                    QSKIP("files of another user cannot be made here (not run as root)");
#else
                if (kind == QLatin1String("other"))
                    QSKIP("no chown() on Windows: files of another user cannot be made here");
#endif
            }
        }
    }
    const QString written = single ? QStringLiteral("new.csv") : QStringLiteral("new.json");
    // Kept as a function object so that the FIFO row can have it run under observation. A check
    // that fails inside returns from the lambda only.
    const auto write = [&] {
        if (single) {
            fileIo::writeAtomically(dir.filePath(written), "{}");
            return;
        }
        fileIo::FolderWriter writer(dir.path());
        // The folder writer has cleaned up as soon as it is constructed, before anything is
        // staged.
        QCOMPARE(folderEntries(dir.path()), kept);
        writer.stage(written, "{}");
        writer.commit();
    };
    // In the FIFO row the path must not even be opened, since that could block or disturb a
    // process at its other end. An unchanged folder would not show this, so it is watched during
    // the write.
    if (fifo.isEmpty())
        write();
    else
        QVERIFY2(!openedWhile(fifo, write), "the FIFO was opened");
    // Whatever was to be kept plus the one file just written, and nothing else, for both kinds of
    // writer.
    QStringList afterwards = QStringList(kept) << written;
    afterwards.sort();
    QCOMPARE(folderEntries(dir.path()), afterwards);
    QCOMPARE(contentOf(target), QByteArray("kept"));

    // The cache folder is cleaned the same way, at start-up.
    staleTemporaries::remove(dir.path());
    // The write has already cleaned up, so a second pass must find nothing more to take: the kept
    // files and the new one remain.
    QCOMPARE(folderEntries(dir.path()).size(), kept.size() + 1);
}

void TestFileIo::writesWhereLocksAreNotSupported_data() {
    QTest::addColumn<int>("error");
    QTest::newRow("no locks available") << ENOLCK;
    QTest::newRow("not supported") << EOPNOTSUPP;
}

void TestFileIo::writesWhereLocksAreNotSupported() {
    // A file system that keeps no locks: every write works all the same;
    // the clean-up cannot tell a writer at work from one that was killed,
    // and leaves both.
#ifdef Q_OS_UNIX
    QFETCH(int, error);
    QTemporaryDir dir;
    QStringList left;
    {
        const LocksFail noLocks(error);
        fileIo::writeAtomically(dir.filePath(QStringLiteral("vehicles.csv")), "a");
        fileIo::FolderWriter writer(dir.path());
        writer.stage(QStringLiteral("a.json"), "{}");
        writer.commit();
        QCOMPARE(folderEntries(dir.path()),
                 (QStringList{QStringLiteral("a.json"), QStringLiteral("vehicles.csv")}));
        // Made while locks still fail, so the killed writer had no lock on its guard at any time.
        QVERIFY(crashWhileStaging(dir.path(), 2));
        left = folderEntries(dir.path());
        // The two finished files, a.json and vehicles.csv, plus the two staged ones and the guard.
        QCOMPARE(left.size(), 5); // two staged files and their guard
        staleTemporaries::remove(dir.path());
        // An ordinary write to an existing name, with a clean-up of its own. It replaces the
        // content but must leave the list of names as it was.
        fileIo::writeAtomically(dir.filePath(QStringLiteral("vehicles.csv")), "b");
        QCOMPARE(folderEntries(dir.path()), left);
    }
    // Where locks work again, the killed writer's files are proved stale.
    staleTemporaries::remove(dir.path());
    QCOMPARE(folderEntries(dir.path()),
             (QStringList{QStringLiteral("a.json"), QStringLiteral("vehicles.csv")}));
    // The second write went through although locks were failing at the time.
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("vehicles.csv"))), QByteArray("b"));
#else
    QSKIP("no flock() on Windows: its writers hold their guards open without sharing");
#endif
}

void TestFileIo::writerAtWorkElsewhereKeepsItsFiles() {
    // A writer in another process stages a file and waits; meanwhile a
    // writer here begins in the same folder, and the cache folder's clean-up
    // runs there: both leave the other's files alone, and its commit works.
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    // Two pipes set the order without any waiting by time: through "staged" the child reports that
    // its file is there, through "goOn" it is told to commit.
    int staged[2];
    int goOn[2];
    QCOMPARE(::pipe(staged), 0);
    QCOMPARE(::pipe(goOn), 0);
    // The child gets a copy of the output buffer. Text still in it at the fork could otherwise be
    // printed by both processes.
    std::fflush(stdout);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        fileIo::FolderWriter writer(dir.path());
        writer.stage(QStringLiteral("theirs.json"), "{}");
        char signal = 's';
        // The read blocks until the parent has finished its own writes. On failure the child
        // leaves with status 2, which the parent's check of the exit status reports.
        if (::write(staged[1], &signal, 1) != 1 || ::read(goOn[0], &signal, 1) != 1)
            ::_exit(2);
        writer.commit();
        ::_exit(0);
    }
    char signal = 0;
    // Blocks until the child has staged its file. Listing the folder earlier might miss the file
    // or its guard.
    QCOMPARE(::read(staged[0], &signal, 1), ssize_t(1));
    const QStringList atWork = folderEntries(dir.path());
    QCOMPARE(atWork.size(), 2); // the staged file and its guard
    {
        // This writer has staged nothing when the folder is compared below, so the entries there
        // are the child's alone. It ends before the child is told to go on.
        fileIo::FolderWriter writer(dir.path());
        staleTemporaries::remove(dir.path());
        QCOMPARE(folderEntries(dir.path()), atWork);
        writer.stage(QStringLiteral("ours.json"), "{}");
        writer.commit();
    }
    // The child only waits for one byte, so the byte received from it is sent back; its value has
    // no meaning.
    QCOMPARE(::write(goOn[1], &signal, 1), ssize_t(1));
    int status = 0;
    // The child commits just before it exits, so the folder can be compared only once it has been
    // waited for.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(folderEntries(dir.path()),
             (QStringList{QStringLiteral("ours.json"), QStringLiteral("theirs.json")}));
    for (int fd : {staged[0], staged[1], goOn[0], goOn[1]})
        ::close(fd);
#else
    QSKIP("no fork on Windows");
#endif
}

void TestFileIo::syncChoice_data() {
    // The types as statfs gives them (the kernel's magic numbers).
    QTest::addColumn<uint>("type");
    // True where one sync of the whole file system makes the staged data durable, false where each
    // file needs a sync of its own.
    QTest::addColumn<bool>("oneSync");
    QTest::newRow("ext4") << 0xEF53u << true;
    QTest::newRow("XFS") << 0x58465342u << true;
    QTest::newRow("Btrfs") << 0x9123683Eu << true;
    QTest::newRow("F2FS") << 0xF2F52010u << true;
    QTest::newRow("FAT") << 0x4D44u << true;
    QTest::newRow("exFAT") << 0x2011BAB0u << true;
    QTest::newRow("NTFS of the kernel (ntfs3)") << 0x7366746Eu << true;
    QTest::newRow("tmpfs") << 0x01021994u << true;
    // All FUSE file systems report the same type, whatever lies behind them, so the choice has to
    // hold for the least capable one.
    QTest::newRow("FUSE (ntfs-3g, sshfs, ...)") << 0x65735546u << false;
    QTest::newRow("NFS") << 0x6969u << false;
    QTest::newRow("SMB2") << 0xFE534D42u << false;
    QTest::newRow("CIFS") << 0xFF534D42u << false;
    QTest::newRow("9p shared folder") << 0x01021997u << false;
    QTest::newRow("virtiofs") << 0x6A656A63u << false;
    QTest::newRow("VirtualBox shared folder") << 0x786F4256u << false;
    QTest::newRow("overlayfs") << 0x794C7630u << false;
    // An unknown type, like no type at all, is treated as not covered: syncing each file costs
    // time, while relying on a sync that does not reach the data could lose it.
    QTest::newRow("a type not known") << 0x12345678u << false;
    QTest::newRow("no type told") << 0u << false;
}

void TestFileIo::syncChoice() {
    QFETCH(uint, type);
    QFETCH(bool, oneSync);
    // The decision takes just the number, so every row runs on any machine without such a file
    // system being mounted.
    QCOMPARE(fileSystemType::oneSyncCovers(type), oneSync);
}

void TestFileIo::stagedFilesDurableBeforeRenames_data() {
    QTest::addColumn<bool>("fuse");
    QTest::addColumn<int>("count");
    QTest::newRow("local file system") << false << 3;
    QTest::newRow("FUSE") << true << 3;
    // With 150 files the writer cannot still hold all of them open at the commit, yet each one has
    // to be synced before the first rename.
    QTest::newRow("FUSE, more files than are kept open") << true << 150;
}

void TestFileIo::stagedFilesDurableBeforeRenames() {
    // The data of every staged file is durable before the first rename, the
    // folder synced after the last: by one syncfs where that reaches the
    // files' data, by a fdatasync of each file where it does not (a FUSE
    // daemon sees no syncfs).
#ifdef Q_OS_UNIX
    QFETCH(bool, fuse);
    QFETCH(int, count);
    QTemporaryDir base;
    const QString back = base.filePath(QStringLiteral("back"));
    const QString front = base.filePath(QStringLiteral("front"));
    QVERIFY(QDir().mkpath(back) && QDir().mkpath(front));
    // Filled only for the FUSE rows. Declared at this level because the mount has to last until
    // the files have been checked at the end.
    std::optional<FuseMount> mount;
    QString folder = back;
    if (fuse) {
        mount.emplace(back, front);
        if (mount->unavailable())
            QSKIP(mount->unavailable());
        folder = front;
    } else if (!fileSystemType::oneSyncCovers(fileSystemTypeOf(back))) {
        QSKIP("the temporary folder is not on a file system that one sync covers");
    }
    // One of the names is taken already, so the renames include one that replaces a file. The
    // final count of files is the same with or without it.
    writeFile(folder + QStringLiteral("/file1.json"), "old");
    QStringList calls;
    {
        // In place before the writer starts, so no call of the writer goes unrecorded. The list is
        // taken right after the commit, while the writer still exists.
        const SyncCalls recorder;
        fileIo::FolderWriter writer(folder);
        for (int i = 1; i <= count; ++i)
            writer.stage(QStringLiteral("file%1.json").arg(i), QByteArray::number(i));
        writer.commit();
        calls = recorder.calls();
    }
    // fdatasync <temporary> ..., rename <temporary> <file> ..., fsync <folder>
    const QStringList synced = calls.filter(QRegularExpression(QStringLiteral("^fdatasync ")));
    const QStringList renames = calls.filter(QRegularExpression(QStringLiteral("^rename ")));
    QCOMPARE(renames.size(), count);
    QCOMPARE(calls.count(QStringLiteral("syncfs")), fuse ? 0 : 1);
    QCOMPARE(synced.size(), fuse ? count : 0);
    // Nothing but the expected calls may be recorded. For 3 files that is 3 renames, 1 syncfs and
    // 1 fsync, 5 in all; through FUSE it is 3 renames, 3 fdatasyncs and 1 fsync, so 7.
    QCOMPARE(calls.size(), renames.size() + synced.size() + (fuse ? 0 : 1) + 1);
    const int firstRename = static_cast<int>(calls.indexOf(renames.first()));
    // Together with the fsync as last entry this fixes the order. With 5 calls and 3 files the
    // first rename is at index 1, behind the syncfs; with 7 it is at index 3, behind every
    // fdatasync.
    QCOMPARE(firstRename, calls.size() - count - 1);
    QCOMPARE(calls.last(), QStringLiteral("fsync ") + QFileInfo(folder).fileName());
    for (int i = 0; i < count; ++i) {
        const QStringList rename = renames.at(i).split(QLatin1Char(' '));
        // A record splits into "rename", the temporary name and the final name. The files are put
        // in place in the order in which they were staged.
        QCOMPARE(rename.at(2), QStringLiteral("file%1.json").arg(i + 1));
        QVERIFY(TemporaryNames::isTemporary(rename.at(1).toUtf8()));
        if (fuse)
            QVERIFY2(synced.contains(QStringLiteral("fdatasync ") + rename.at(1)),
                     qPrintable(rename.at(1)));
    }
    // Read from the folder behind the mount, not through it, so the FUSE rows also show that the
    // data got to the real files.
    for (int i = 1; i <= count; ++i)
        QCOMPARE(contentOf(back + QStringLiteral("/file%1.json").arg(i)), QByteArray::number(i));
    QCOMPARE(folderEntries(back).size(), count);
#else
    QSKIP("Windows flushes each file: there is no file system sync to choose");
#endif
}

void TestFileIo::cleanUpFailureNamesTheFolder_data() {
    QTest::addColumn<bool>("writing");
    QTest::addColumn<QString>("action");
    QTest::newRow("writing into the folder") << true << QStringLiteral("write into");
    QTest::newRow("the cache's clean-up at start") << false << QStringLiteral("clean up");
}

void TestFileIo::cleanUpFailureNamesTheFolder() {
    // A folder where the temporary files a killed writer left cannot be
    // removed (it may not be written): the error names the folder the user
    // chose and the system's reason; the temporary's name only beside them.
#ifdef Q_OS_UNIX
    QFETCH(bool, writing);
    QFETCH(QString, action);
    QTemporaryDir dir;
    QVERIFY(crashWhileStaging(dir.path(), 2));
    const QStringList left = folderEntries(dir.path());
    QString message;
    QString path;
    try {
        const RemovalsFail readOnly(".mossfen-", EACCES);
        // Constructing the writer is enough: its clean-up is what fails, before any file is
        // staged.
        if (writing)
            fileIo::FolderWriter writer(dir.path());
        else
            staleTemporaries::remove(dir.path());
        QFAIL("the clean-up did not fail");
    } catch (const FileError& error) {
        message = error.message();
        path = error.path();
    }
    // The path of the error is the folder as well, not that of the temporary file that could not
    // be removed.
    QCOMPARE(path, dir.path());
    // All three values go into a single arg() call, so a percent sign and digit in the folder's
    // path is not taken for another placeholder.
    const QString start =
        QStringLiteral("Cannot %1 '%2': %3 (the temporary file ")
            .arg(action, shownPath(dir.path()), QString::fromLocal8Bit(std::strerror(EACCES)));
    QVERIFY2(message.startsWith(start), qPrintable(message));
    // The temporary's name differs from run to run, so only the text around it is compared.
    QVERIFY2(message.endsWith(QStringLiteral(
                 ".tmp, left there by a write that was interrupted, cannot be removed)")),
             qPrintable(message));
    QVERIFY2(!message.contains(dir.path() + QStringLiteral("/.mossfen-")), qPrintable(message));
    // The failed clean-up has changed nothing: the same names are there as before.
    QCOMPARE(folderEntries(dir.path()), left);
#else
    QSKIP("no fork on Windows to leave a killed writer's files");
#endif
}

void TestFileIo::namesWindowsCannotHold_data() {
    // The rule itself, on every platform; on Windows the export refuses
    // these names (see unsafeChildPath).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // a part of the reason; empty: it can
    const auto row = [](const char* what, const QString& name, const char* reason) {
        QTest::newRow(what) << name << QString::fromLatin1(reason);
    };
    row("plain", QStringLiteral("Car.json"), "");
    row("non-ASCII", QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC.json"), "");
    row("inner dots and spaces", QStringLiteral("a. b .json"), "");
    // Starts with CON, but a device name counts only when it is the whole part before the first
    // dot.
    row("device name inside", QStringLiteral("CONSOLE.json"), "");
    // The numbered devices run from 1 to 9, so 0 here and 10 in the next row are ordinary names.
    row("COM0", QStringLiteral("COM0.json"), "");
    row("LPT10", QStringLiteral("LPT10.json"), "");
    // 250 letters and the 5 characters of ".json" make 255, the longest name allowed. The last row
    // has one letter more.
    row("255 characters", QString(250, QLatin1Char('a')) + QStringLiteral(".json"), "");
    for (const char* character : {"<", ">", ":", "\"", "|", "?", "*", "\\", "/"})
        row(character, QStringLiteral("a%1b.json").arg(QLatin1String(character)), "reserves");
    row("control character", QStringLiteral("a\tb.json"), "control character U+0009");
    row("trailing dot", QStringLiteral("Car."), "ends in a dot or a space");
    row("trailing space", QStringLiteral("Car "), "ends in a dot or a space");
    // Mixed upper and lower case, because Windows ignores case in device names. Each is tried bare
    // and with an extension, which does not free the name either.
    for (const char* device : {"CON", "prn", "Aux", "NUL", "COM1", "com9", "LPT1", "lpt9"}) {
        row(device, QString::fromLatin1(device), "device");
        row(qPrintable(QStringLiteral("%1 with an extension").arg(QLatin1String(device))),
            QStringLiteral("%1.json").arg(QLatin1String(device)), "device");
    }
    // The space before the dot does not count, so this is still the device AUX.
    row("device name before a space", QStringLiteral("aux .json"), "device");
    // The device name ends at the first dot, not the last: "nul.tar" as the base name would
    // otherwise pass.
    row("device name with two extensions", QStringLiteral("nul.tar.json"), "device");
    // The bytes C2 B9 are the superscript one, U+00B9, which Windows accepts as a digit in these
    // device names.
    row("COM with a superscript digit", QString::fromUtf8("COM\xC2\xB9.json"), "device");
    row("256 characters", QString(251, QLatin1Char('a')) + QStringLiteral(".json"), "longer");
}

void TestFileIo::namesWindowsCannotHold() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString found = childName::windowsCannotHold(name);
    if (reason.isEmpty())
        QVERIFY2(found.isNull(), qPrintable(found));
    else
        QVERIFY2(found.contains(reason), qPrintable(found));
}

void TestFileIo::windowsNamesInAFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("device name") << QStringLiteral("aux.json");
    QTest::newRow("reserved character") << QStringLiteral("a?b.json");
    QTest::newRow("trailing dot") << QStringLiteral("Car.");
}

void TestFileIo::windowsNamesInAFolder() {
    // Refused on Windows with the reason; elsewhere such a file is written
    // as before.
    QFETCH(QString, name);
    // A relative folder that the test never creates: joining and checking the name needs nothing
    // on disk.
    const QString folder = QStringLiteral("out");
    try {
        const QString path = childName::pathIn(folder, name);
#ifdef Q_OS_WIN
        QFAIL(qPrintable(QStringLiteral("no error for ") + path));
#else
        QCOMPARE(path, folder + QLatin1Char('/') + name);
#endif
    } catch (const UnsafePathError& error) {
        QVERIFY2(error.message().startsWith(
                     QStringLiteral("The name '%1' cannot be written into 'out': ").arg(name)),
                 qPrintable(error.message()));
        // The end of the message is the text of the rule itself, so the two cannot drift apart.
        QVERIFY(error.message().endsWith(childName::windowsCannotHold(name)));
    }
}

void TestFileIo::childPath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/tmp/out"
                           << "AK74.json"
                           << "/tmp/out/AK74.json";
    // A slash at the end of the folder is used as it is; the result has one slash, not two.
    QTest::newRow("folder with slash") << "/tmp/out/"
                                       << "a.json"
                                       << "/tmp/out/a.json";
    // The name starts with two dots but is not "..", so it does not lead out of the folder.
    QTest::newRow("dots inside") << "/tmp/out"
                                 << "..a..json"
                                 << "/tmp/out/..a..json";
    QTest::newRow("hidden") << "/tmp/out"
                            << ".json"
                            << "/tmp/out/.json";
    QTest::newRow("spaces inside and non-ASCII")
        << "/tmp/out" << QString::fromUtf8(" caf\xC3\xA9.json")
        << QString::fromUtf8("/tmp/out/ caf\xC3\xA9.json");
#ifndef Q_OS_WIN
    // Names Windows cannot hold (see windowsNamesInAFolder).
    QTest::newRow("three dots") << "/tmp/out"
                                << "..."
                                << "/tmp/out/...";
    // The colon is the third character, so this cannot be a drive. "C:x.json" in the unsafe rows
    // is refused on every platform.
    QTest::newRow("colon later") << "/tmp/out"
                                 << "ab:c.json"
                                 << "/tmp/out/ab:c.json";
    QTest::newRow("spaces and non-ASCII") << "/tmp/out" << QString::fromUtf8(" caf\xC3\xA9 ")
                                          << QString::fromUtf8("/tmp/out/ caf\xC3\xA9 ");
#endif
}

void TestFileIo::childPath() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(childName::pathIn(folder, name), expected);
}

void TestFileIo::unsafeChildPath_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("slash") << "a/b.json";
    QTest::newRow("parent") << "../a.json";
    QTest::newRow("absolute") << "/etc/passwd";
    // A legal character in a Unix file name, but refused there too, as it separates folders on
    // Windows.
    QTest::newRow("backslash") << "a\\b.json";
    QTest::newRow("UNC") << "\\\\server\\share";
    // On Windows this means x.json in the current folder of drive C, so joining it to a folder
    // would not keep it inside.
    QTest::newRow("drive") << "C:x.json";
    QTest::newRow("drive only") << "c:";
    // System calls end a path at the first NUL, so this name would end up as the file "a".
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
}

void TestFileIo::unsafeChildPath() {
    QFETCH(QString, name);
    try {
        childName::pathIn(QStringLiteral("/tmp/out"), name);
        QFAIL("no error");
    } catch (const UnsafePathError& error) {
        QCOMPARE(error.message(),
                 QStringLiteral("The name '%1' does not name a file directly inside '%2'")
                     .arg(name, shownPath(QStringLiteral("/tmp/out"))));
    }
}

void TestFileIo::decodeUtf8_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ASCII") << QByteArray("a,b\r\n") << QStringLiteral("a,b\r\n");
    // The four bytes F0 9F 98 80 are U+1F600, which is beyond 16 bits and becomes two QChars, D83D
    // and DE00.
    QTest::newRow("non-ASCII") << QByteArray("caf\xC3\xA9 \xF0\x9F\x98\x80")
                               << QStringLiteral("caf") + QChar(0xE9) + QStringLiteral(" ") +
                                      QChar(0xD83D) + QChar(0xDE00);
    // The literal is split before the "a" because a hex escape takes in every hex digit after it,
    // and would read BFa as one value.
    QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBF"
                                                        "a")
                                          << QString(QChar(0xFEFF)) + QStringLiteral("a");
    QTest::newRow("two byte-order marks")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF") << QString(2, QChar(0xFEFF));
    QTest::newRow("NUL") << bytes("a\0b") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
}

void TestFileIo::decodeUtf8() {
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    // The name given here serves the error message only, so the successful rows do not depend on
    // it.
    QCOMPARE(fileIo::decodeUtf8(input, QStringLiteral("x.csv")), expected);
}

void TestFileIo::decodeInvalidUtf8_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    // In UTF-8 the byte E9 opens a sequence of three, but the input ends after it. Offsets count
    // bytes from 0, so the fourth byte is at 3.
    QTest::newRow("Latin-1") << QByteArray("caf\xE9")
                             << "types.csv is not valid UTF-8: byte 0xe9 at offset 3";
    // These bytes would decode to U+DC00, half of a surrogate pair, which UTF-8 does not allow.
    // The first byte of the sequence is the one reported.
    QTest::newRow("encoded surrogate")
        << QByteArray("\xED\xB0\x80") << "types.csv is not valid UTF-8: byte 0xed at offset 0";
    // The sequence lacks its fourth byte. The error names where it starts, offset 2, and not
    // offset 5, where the input runs out.
    QTest::newRow("cut at the end")
        << QByteArray("ab\xF0\x9F\x98") << "types.csv is not valid UTF-8: byte 0xf0 at offset 2";
}

void TestFileIo::decodeInvalidUtf8() {
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    try {
        fileIo::decodeUtf8(input, QStringLiteral("types.csv"));
        QFAIL("no error");
    } catch (const EncodingError& error) {
        QCOMPARE(error.message(), message);
    }
}

// Runs without an application object, so a test added here must not need an event loop.
QTEST_APPLESS_MAIN(TestFileIo)
#include "tst_fileIo.moc"
