// The names an export writes under the rules of the platform it runs on: on
// Windows a name the system cannot hold is refused with the record named and
// nothing written for it, and two records whose names differ only in case
// meet the overwrite question instead of one replacing the other; elsewhere
// both are files of their own. The files are written with the platform's
// line break, also into a folder deeper than Windows' old path limit.
#include "base/mossfenError.h"
#include "core/recordFolder.h"
#include "formats/jsonReader.h"
#include "io/fileIo.h"
#include "io/lineBreak.h"
#include "testSupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

namespace {

#ifdef Q_OS_WIN
constexpr bool onWindows = true;
#else
constexpr bool onWindows = false;
#endif

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<none>");
}

RecordObject recordNamed(const char* name) {
    RecordObject record = RecordObject::object();
    record["name"] = name;
    return record;
}

} // namespace

class TestExportNames : public QObject {
    Q_OBJECT

private slots:
    void init();
    void namesDifferingInCase_data();
    void namesDifferingInCase();
    void namesWindowsCannotHold_data();
    void namesWindowsCannotHold();
    void everyRefusedNameInOneMessage();
    void filesInTheWay_data();
    void filesInTheWay();
    void filesUseTheNativeLineBreak();
    void folderBeyondTheOldPathLimit();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_target;
};

void TestExportNames::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_target = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(m_target));
}

void TestExportNames::namesDifferingInCase_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("kept") << false;
    QTest::newRow("overwritten") << true;
}

void TestExportNames::namesDifferingInCase() {
    QFETCH(bool, overwrite);
    RecordStore store;
    store.insertOrAssign(QStringLiteral("Car"), recordNamed("first"));
    store.insertOrAssign(QStringLiteral("car"), recordNamed("second"));
    QStringList asked;
    recordFolder::exportStore(store, m_target, [&](const QString& key) {
        asked.append(key);
        return recordFolder::OverwriteAnswer{overwrite, true};
    });
    QStringList files = QDir(m_target).entryList(QDir::Files | QDir::Hidden);
    files.sort(Qt::CaseSensitive);
    if (!onWindows) {
        // Two files of their own: nothing was taken.
        QCOMPARE(asked, QStringList());
        QCOMPARE(files, (QStringList{QStringLiteral("Car.json"), QStringLiteral("car.json")}));
        return;
    }
    // The second name stands for the first file: the question is asked,
    // and its answer alone decides which record the one file holds.
    QCOMPARE(asked, QStringList{QStringLiteral("car")});
    QCOMPARE(files.size(), 1);
    const RecordObject written =
        jsonReader::read(contentOf(m_target + QLatin1Char('/') + files.first()));
    QCOMPARE(QString::fromStdString(written["name"].get<std::string>()),
             overwrite ? QStringLiteral("second") : QStringLiteral("first"));
}

void TestExportNames::namesWindowsCannotHold_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("device name") << QStringLiteral("CON");
    QTest::newRow("device name, lower case") << QStringLiteral("lpt1");
    QTest::newRow("device name with an extension") << QStringLiteral("aux.cfg");
    QTest::newRow("reserved character") << QStringLiteral("Car: red");
    QTest::newRow("question mark") << QStringLiteral("Car?");
    QTest::newRow("control character") << QStringLiteral("Car\x01");
}

void TestExportNames::namesWindowsCannotHold() {
    QFETCH(QString, key);
    RecordStore store;
    store.insertOrAssign(QStringLiteral("Before"), recordNamed("before"));
    store.insertOrAssign(key, recordNamed("refused"));
    store.insertOrAssign(QStringLiteral("After"), recordNamed("after"));
    const auto exportAll = [&] {
        recordFolder::exportStore(store, m_target, [](const QString&) {
            return recordFolder::OverwriteAnswer{true, true};
        });
    };
    if (!onWindows) {
        // Every name is a file name here.
        exportAll();
        QCOMPARE(QDir(m_target).entryList(QDir::Files | QDir::Hidden).size(), 3);
        return;
    }
    try {
        exportAll();
        QFAIL("the export took a name Windows cannot hold");
    } catch (const UnsafePathError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("'%1.json'").arg(key)),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("Windows")), qPrintable(error.message()));
    }
    // Every name is checked before anything is written: nothing is, and no
    // temporary file stays.
    QCOMPARE(QDir(m_target).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestExportNames::everyRefusedNameInOneMessage() {
    // Names that cannot be written are all named at once, before any
    // question is asked or any file written.
    QStringList refused{QStringLiteral("sub/escape"), QStringLiteral("sub\\other")};
    if (onWindows)
        refused << QStringLiteral("CON") << QStringLiteral("Car?");
    RecordStore store;
    store.insertOrAssign(QStringLiteral("Before"), recordNamed("before"));
    for (int i = 0; i < refused.size(); ++i) {
        store.insertOrAssign(refused.at(i), recordNamed("refused"));
        store.insertOrAssign(QStringLiteral("Fine%1").arg(i), recordNamed("fine"));
    }
    QFile taken(m_target + QStringLiteral("/Before.json"));
    QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write("old") == 3);
    taken.close();
    int asked = 0;
    try {
        recordFolder::exportStore(store, m_target, [&](const QString&) {
            ++asked;
            return recordFolder::OverwriteAnswer{true, true};
        });
        QFAIL("the export took names it cannot write");
    } catch (const UnsafePathError& error) {
        QStringList lines = error.message().split(QLatin1Char('\n'));
        QCOMPARE(lines.takeFirst(),
                 QStringLiteral("%1 names cannot be written into '%2', so nothing was written:")
                     .arg(refused.size())
                     .arg(QDir::toNativeSeparators(m_target)));
        QCOMPARE(lines.size(), refused.size());
        for (int i = 0; i < refused.size(); ++i)
            QVERIFY2(lines.at(i).startsWith(QStringLiteral("'%1.json': ").arg(refused.at(i))),
                     qPrintable(lines.at(i)));
    }
    QCOMPARE(asked, 0);
    QCOMPARE(QDir(m_target).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Before.json")});
    QCOMPARE(contentOf(m_target + QStringLiteral("/Before.json")), QByteArray("old"));
}

void TestExportNames::filesInTheWay_data() {
    QTest::addColumn<QString>("how");    // what keeps "B.json" from being replaced
    QTest::addColumn<QString>("reason"); // the error's reason on Windows, empty: none
    QTest::newRow("held open by another program")
        << QStringLiteral("held") << QStringLiteral("The file is in use by another program");
    QTest::newRow("let go while the export waits") << QStringLiteral("let go") << QString();
    QTest::newRow("read-only") << QStringLiteral("read-only")
                               << QStringLiteral("The specified file is read only.");
    QTest::newRow("two held open")
        << QStringLiteral("held two") << QStringLiteral("2 files cannot be replaced");
}

void TestExportNames::filesInTheWay() {
    // On Windows a file that another program holds open without sharing its
    // deletion, or a read-only one, cannot be replaced: after a short wait
    // the export stops before any file is put in place, the error names the
    // file with the system's separators and why, and nothing is lost. On
    // POSIX a rename replaces both.
    QFETCH(QString, how);
    QFETCH(QString, reason);
    RecordStore store;
    for (const char* name : {"A", "B", "C"}) {
        store.insertOrAssign(QString::fromLatin1(name), recordNamed(name));
        QFile old(m_target + QStringLiteral("/%1.json").arg(QLatin1String(name)));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    }
    const QString b = m_target + QStringLiteral("/B.json");
    const QString c = m_target + QStringLiteral("/C.json");
    std::optional<HeldOpen> heldB;
    std::optional<HeldOpen> heldC;
    if (how == QLatin1String("read-only")) {
        QVERIFY(QFile::setPermissions(b, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    } else {
        heldB.emplace(b);
        if (how == QLatin1String("held two"))
            heldC.emplace(c);
        if (how == QLatin1String("let go"))
            heldB->letGoAfter(300);
    }
    const auto cleanUp = qScopeGuard(
        [&] { QFile::setPermissions(b, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    QString message;
    try {
        recordFolder::exportStore(store, m_target, [](const QString&) {
            return recordFolder::OverwriteAnswer{true, true};
        });
    } catch (const FileError& error) {
        message = error.message();
    }
    heldB.reset();
    heldC.reset();
    if (!onWindows || reason.isEmpty()) {
        QCOMPARE(message, QString());
        for (const char* name : {"A", "B", "C"}) {
            QVERIFY(contentOf(m_target + QStringLiteral("/%1.json").arg(QLatin1String(name)))
                        .contains(name));
        }
    } else {
        if (how == QLatin1String("held two")) {
            QVERIFY2(message.startsWith(
                         QStringLiteral("Cannot write into '%1': 2 files cannot be replaced")
                             .arg(QDir::toNativeSeparators(m_target))),
                     qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("\n'B.json': The file is in use")) &&
                         message.contains(QStringLiteral("\n'C.json': The file is in use")),
                     qPrintable(message));
        } else {
            QVERIFY2(message.startsWith(QStringLiteral("Cannot write '%1': %2")
                                            .arg(QDir::toNativeSeparators(b), reason)),
                     qPrintable(message));
        }
        // Nothing is put in place: every old file stands.
        for (const char* name : {"A", "B", "C"})
            QCOMPARE(contentOf(m_target + QStringLiteral("/%1.json").arg(QLatin1String(name))),
                     QByteArray("old"));
    }
    QCOMPARE(QDir(m_target).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void TestExportNames::filesUseTheNativeLineBreak() {
    RecordStore store;
    store.insertOrAssign(QStringLiteral("Car"), recordNamed("first"));
    recordFolder::exportStore(store, m_target, [](const QString&) {
        return recordFolder::OverwriteAnswer{true, true};
    });
    const QByteArray bytes = contentOf(m_target + QStringLiteral("/Car.json"));
    QVERIFY2(bytes.contains(QByteArray("{") + nativeLineBreak()), bytes.constData());
    QCOMPARE(bytes.contains("\r\n"), onWindows);
    // Read back with either line break.
    for (const QByteArray& text : {bytes, QByteArray(bytes).replace("\r\n", "\n"),
                                   QByteArray(bytes).replace("\n", "\r\n")}) {
        const RecordObject read = jsonReader::read(text);
        QCOMPARE(QString::fromStdString(read["name"].get<std::string>()), QStringLiteral("first"));
    }
}

void TestExportNames::folderBeyondTheOldPathLimit() {
    // A folder whose path is longer than Windows' old limit of 260
    // characters takes an export, the export again over its files, the
    // import's reading and a single file's write like any other, and nothing
    // is written anywhere else.
    // Run from the folder above: a file that went astray would land there.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
    QString deep = m_target;
    while (deep.size() <= 300)
        deep += QLatin1Char('/') + QString(60, QLatin1Char('d'));
    QVERIFY(QDir().mkpath(deep));
    RecordStore store;
    store.insertOrAssign(QStringLiteral("Car"), recordNamed("first"));
    store.insertOrAssign(QStringLiteral("Truck"), recordNamed("second"));
    QStringList asked;
    for (int round = 0; round < 2; ++round) {
        recordFolder::exportStore(store, deep, [&](const QString& key) {
            asked.append(key);
            return recordFolder::OverwriteAnswer{true, true};
        });
    }
    QCOMPARE(asked, (QStringList{QStringLiteral("Car"), QStringLiteral("Truck")}));
    recordFolder::JsonFiles files(deep);
    QStringList names;
    for (int i = 0; i < files.size(); ++i) {
        names.append(files.name(i));
        const RecordObject read = jsonReader::read(files.read(i));
        QCOMPARE(QString::fromStdString(read["name"].get<std::string>()),
                 files.name(i) == QLatin1String("Car.json") ? QStringLiteral("first")
                                                            : QStringLiteral("second"));
    }
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("Car.json"), QStringLiteral("Truck.json")}));
    // A single file written there, and written again over itself.
    const QString single = deep + QStringLiteral("/types.csv");
    fileIo::writeAtomically(single, "a,1\n");
    fileIo::writeAtomically(single, "b,2\n");
    QCOMPARE(contentOf(single), QByteArray("b,2\n"));
    QCOMPARE(QDir(deep).entryList(QDir::Files | QDir::Hidden).size(), 3);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestExportNames)
#include "tst_exportNames.moc"
