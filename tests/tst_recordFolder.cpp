// The folder work of the record files without widgets: the listing of a
// folder (byte-kept names, kinds, the file system's order), the import's
// reads relative to the open folder, the export with the overwrite question
// passed in, and the error texts that name the path and the reason.
#include "base/mossfenError.h"
#include "core/recordFolder.h"
#include "io/nativeFile.h"
#include "io/systemFile.h"
#include "testSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes of a name that is not valid UTF-8.
const QByteArray undecodable("caf\xE9.json");

// Gives the byte form of a path for the C and POSIX calls below, which take `char*`. It uses the
// same `encodeName` whose round trip the listing test checks.
QByteArray bytesOf(const QString& path) {
    return nativeFile::encodeName(path);
}

// Returns void because the QtTest macros leave a function with a bare `return`. A failed check
// therefore ends just this helper: the test is marked as failed, but the caller carries on with
// its next line.
void writeFile(const QByteArray& path, const QByteArray& bytes) {
    // QFile cannot spell every byte name: written through the C library.
    FILE* out = std::fopen(path.constData(), "wb");
    QVERIFY(out);
    QCOMPARE(std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out),
             static_cast<size_t>(bytes.size()));
    // Buffered bytes may reach the disk only on closing, so a write error can first show here.
    QCOMPARE(std::fclose(out), 0);
}

// The names of `folder` as readdir gives them, "." and ".." left out.
QList<QByteArray> rawListing(const QByteArray& folder) {
    QList<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    // A folder that cannot be opened gives the same empty list as an empty one, so callers need a
    // further check that the list holds what they expect.
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        // The name is copied at once, since the next `readdir` may overwrite the entry.
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

// The C library's own text for an errno value, so that expected messages follow the platform's
// wording instead of a fixed string.
QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// Runs each test against a real temporary folder that `init()` fills with three plain files, a
// folder, a symbolic link and a FIFO. Expected listings come from `rawListing`, an independent
// `readdir` pass, because the order of the entries is up to the file system. QtTest calls `init()`
// before every test function and every data row, so a test may delete or add entries without
// touching the next one.
class TestRecordFolder : public QObject {
    Q_OBJECT

private slots:
    void init();
    void listingKeepsBytesKindsAndOrder_data();
    void listingKeepsBytesKindsAndOrder();
    void jsonEntriesKeepUndecodableNames();
    void listingAMissingFolderNamesPathAndReason();
    void readsEveryJsonFileByItsBytes();
    void readRefusesWhatIsNoRegularFile_data();
    void readRefusesWhatIsNoRegularFile();
    void errorTexts_data();
    void errorTexts();
    void exportAsksOnlyForTakenNames();

private:
    // Dereferences `m_dir`, so it may be called only once `init()` has made the folder.
    QByteArray folder() const { return bytesOf(m_dir->path()); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRecordFolder::init() {
#ifdef _WIN32
    // A skip inside `init()` also skips the test function that was about to run, so `m_dir` is not
    // used while still null.
    QSKIP("the folder holds a name of bytes, a symbolic link and a FIFO: POSIX only");
#else
    // Assigning the new object destroys the previous one, and its destructor deletes the folder of
    // the test or row before.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    writeFile(folder() + "/a.json", QByteArrayLiteral("{\"uniqueName\": \"a\"}"));
    writeFile(folder() + '/' + undecodable, QByteArrayLiteral("[1]"));
    writeFile(folder() + "/notes.txt", QByteArrayLiteral("x"));
    // The folder, the link and the FIFO all end in ".json", so a filter by ending lets them
    // through and only their kind tells them apart from files.
    QCOMPARE(::mkdir((folder() + "/sub.json").constData(), 0700), 0);
    // The target is relative and is resolved from the link's own folder, so the link works
    // whatever the current directory is.
    QCOMPARE(::symlink("a.json", (folder() + "/link.json").constData()), 0);
    QCOMPARE(::mkfifo((folder() + "/pipe.json").constData(), 0600), 0);
#endif
}

// QtTest calls this before `init()` makes the folder for the rows, so the rows hold plain values
// and no paths.
void TestRecordFolder::listingKeepsBytesKindsAndOrder_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::newRow("file") << QByteArrayLiteral("a.json") << QStringLiteral("a.json")
                          << int(nativeFile::EntryKind::Regular);
    // The byte 0xE9 starts a multi-byte sequence in UTF-8, but "." cannot continue it. Such a byte
    // is kept as a lone low surrogate: 0xDC00 + 0xE9 = 0xDCE9.
    QTest::newRow("undecodable name")
        << undecodable << QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(".json")
        << int(nativeFile::EntryKind::Regular);
    QTest::newRow("other ending") << QByteArrayLiteral("notes.txt") << QStringLiteral("notes.txt")
                                  << int(nativeFile::EntryKind::Regular);
    QTest::newRow("folder") << QByteArrayLiteral("sub.json") << QStringLiteral("sub.json")
                            << int(nativeFile::EntryKind::Folder);
    // The link points to a regular file, so a listing that followed it would report Regular here.
    QTest::newRow("link, not followed")
        << QByteArrayLiteral("link.json") << QStringLiteral("link.json")
        << int(nativeFile::EntryKind::Link);
    QTest::newRow("FIFO") << QByteArrayLiteral("pipe.json") << QStringLiteral("pipe.json")
                          << int(nativeFile::EntryKind::Other);
}

void TestRecordFolder::listingKeepsBytesKindsAndOrder() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(int, kind);
    const std::vector<nativeFile::Entry> entries = nativeFile::listFolder(m_dir->path());
    QList<QByteArray> listed;
    for (const nativeFile::Entry& entry : entries)
        listed.append(entry.bytes);
    // Every entry but "." and "..", in the order the file system gives.
    QCOMPARE(listed, rawListing(folder()));
    // Looked up by bytes, not by the decoded name, so a wrong decoding shows up as a name mismatch
    // below and not as a missing entry.
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const nativeFile::Entry& e) { return e.bytes == bytes; });
    QVERIFY(found != entries.end());
    QCOMPARE(found->name, name);
    QCOMPARE(int(found->kind), kind);
    // Decoding must be reversible: U+DCE9 has to turn back into the single byte 0xE9, or the file
    // could not be opened by its listed name.
    QCOMPARE(nativeFile::encodeName(found->name), bytes);
}

void TestRecordFolder::jsonEntriesKeepUndecodableNames() {
    QStringList expected;
    for (const QByteArray& bytes : rawListing(folder())) {
        if (bytes.endsWith(".json"))
            expected.append(nativeFile::decodeName(bytes.constData(), bytes.size()));
    }
    // Five of the six entries end in ".json"; notes.txt does not. The fixed count also keeps two
    // empty lists from passing as equal.
    QCOMPARE(expected.size(), 5);
    QCOMPARE(recordFolder::jsonEntries(m_dir->path()), expected);
    QCOMPARE(nativeFile::namesEndingWith(m_dir->path(), QStringLiteral(".txt")),
             QStringList{QStringLiteral("notes.txt")});
}

// Both ways of listing must throw the same error. `QFAIL` returns from the test, so reaching it
// after either call means that nothing was thrown.
void TestRecordFolder::listingAMissingFolderNamesPathAndReason() {
    // `filePath` only joins the names and creates nothing, so the folder is really absent.
    const QString missing = m_dir->filePath(QStringLiteral("gone"));
    try {
        recordFolder::JsonFiles files(missing);
        QFAIL("no error");
    } catch (const FileError& error) {
        QCOMPARE(error.message(),
                 QStringLiteral("Cannot list '%1': %2").arg(shownPath(missing), reason(ENOENT)));
    }
    try {
        recordFolder::jsonEntries(missing);
        QFAIL("no error");
    } catch (const FileError& error) {
        QCOMPARE(error.message(),
                 QStringLiteral("Cannot list '%1': %2").arg(shownPath(missing), reason(ENOENT)));
    }
}

void TestRecordFolder::readsEveryJsonFileByItsBytes() {
    // The FIFO and the folder would make `read` throw, so they go before the listing is taken.
    // What stays is a.json, the undecodable name and the link: three entries.
    QVERIFY(::unlink((folder() + "/pipe.json").constData()) == 0);
    QVERIFY(::rmdir((folder() + "/sub.json").constData()) == 0);
    recordFolder::JsonFiles files(m_dir->path());
    QCOMPARE(files.size(), 3);
    for (int index = 0; index < files.size(); ++index) {
        // The position of a file depends on the file system, so the expected content is chosen by
        // name.
        const QString& name = files.name(index);
        const QByteArray expected = name.startsWith(QStringLiteral("caf"))
                                        ? QByteArrayLiteral("[1]")
                                        : QByteArrayLiteral("{\"uniqueName\": \"a\"}");
        // The link reads as the file it points to.
        QCOMPARE(files.read(index), expected);
    }
}

void TestRecordFolder::readRefusesWhatIsNoRegularFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // Opening a FIFO for reading normally blocks until a writer appears. None ever does here, so a
    // plain blocking open would hang the test instead of failing it.
    QTest::newRow("FIFO, without waiting for a writer")
        << QStringLiteral("pipe.json") << QStringLiteral("Not a regular file");
    QTest::newRow("folder") << QStringLiteral("sub.json") << QStringLiteral("Is a directory");
}

void TestRecordFolder::readRefusesWhatIsNoRegularFile() {
    QFETCH(QString, name);
    // This local hides the helper function `reason` for the rest of the test.
    QFETCH(QString, reason);
    recordFolder::JsonFiles files(m_dir->path());
    int index = 0;
    while (index < files.size() && files.name(index) != name)
        ++index;
    // Without this check a missing name would leave `index` one past the end for the `read` below.
    // It also shows that such entries are listed and are refused only when read.
    QVERIFY(index < files.size());
    try {
        files.read(index);
        QFAIL("no error");
    } catch (const FileError& error) {
        QCOMPARE(error.message(),
                 QStringLiteral("Cannot read '%1': %2")
                     .arg(shownPath(m_dir->path() + QLatin1Char('/') + name), reason));
        // The error carries the plain path, while its message holds the form made by `shownPath`.
        QCOMPARE(error.path(), m_dir->path() + QLatin1Char('/') + name);
    }
}

void TestRecordFolder::errorTexts_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    QTest::newRow("system error")
        << FileError(QStringLiteral("/x/y.json"), QStringLiteral("write"),
                     systemFile::reason(EACCES))
               .message()
        << QStringLiteral("Cannot write '%1': ").arg(shownPath(QStringLiteral("/x/y.json"))) +
               systemFile::reason(EACCES);
#ifndef _WIN32
    QTest::newRow("system reason") << systemFile::reason(ENOSPC) << reason(ENOSPC);
#endif
    QTest::newRow("invalid UTF-8")
        << EncodingError::invalidUtf8(QStringLiteral("types.csv"), 0xE9, 3).message()
        << QStringLiteral("types.csv is not valid UTF-8: byte 0xe9 at offset 3");
    // The byte is padded to two hex digits: 0x8 appears as 0x08.
    QTest::newRow("invalid UTF-8, one digit byte")
        << EncodingError::invalidUtf8(QStringLiteral("The JSON text"), 0x8, 0).message()
        << QStringLiteral("The JSON text is not valid UTF-8: byte 0x08 at offset 0");
}

void TestRecordFolder::errorTexts() {
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QCOMPARE(message, expected);
}

// The keys go in as d, a, b, c while b.json and d.json already exist. The questions must come as
// d, then b, which is the store's order and not the alphabetical one.
void TestRecordFolder::exportAsksOnlyForTakenNames() {
    const QString target = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(target));
    writeFile(bytesOf(target) + "/b.json", QByteArrayLiteral("old b"));
    writeFile(bytesOf(target) + "/d.json", QByteArrayLiteral("old d"));
    RecordStore store;
    for (const char* key : {"d", "a", "b", "c"})
        store.insertOrAssign(QString::fromLatin1(key), RecordObject::array());
    QStringList asked;
    // The key is appended before the answer is built. For d the size is 1, so the first field is
    // false and the file stays; for b it is 2, so it is true and the file is replaced. Declining d
    // must not stop the export, as a, b and c are still written.
    recordFolder::exportStore(store, target, [&](const QString& key) {
        asked.append(key);
        // The first taken name is kept, the second overwritten.
        return recordFolder::OverwriteAnswer{asked.size() == 2, true};
    });
    QCOMPARE(asked, (QStringList{QStringLiteral("d"), QStringLiteral("b")}));
    const auto content = [&](const char* name) {
        QFile file(target + QLatin1Char('/') + QString::fromLatin1(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<none>");
    };
    QCOMPARE(content("d.json"), QByteArrayLiteral("old d"));
    // Checks only that the old text is gone, so the test does not depend on how the export formats
    // its JSON.
    QVERIFY(content("b.json") != QByteArrayLiteral("old b"));
    QVERIFY(content("a.json") != QByteArrayLiteral("<none>"));
    QVERIFY(content("c.json") != QByteArrayLiteral("<none>"));
    // Nothing else: no temporary file stays.
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
             4);
}

QTEST_GUILESS_MAIN(TestRecordFolder)
#include "tst_recordFolder.moc"
