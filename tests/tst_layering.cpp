// The folders of src/ are layers, and an include may only point down:
//
//   app      ->  widgets | core
//   core     ->  formats (with formats/types)  ->  records | io  ->  base
//   widgets  ->  base
//
// A layer includes its own files and those of the layers its arrows reach,
// and no others (its row of allowedLayers()): the app includes records and
// base as well, but never formats or io; layers side by side (widgets | core,
// records | io) know nothing of each other. The form's generated header
// belongs to the app layer, and main.cpp stands above it and includes it
// alone.
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The layers each layer may include, its own among them.
const QHash<QString, QStringList>& allowedLayers() {
    static const QHash<QString, QStringList> allowed{
        {QStringLiteral("base"), {QStringLiteral("base")}},
        {QStringLiteral("io"), {QStringLiteral("io"), QStringLiteral("base")}},
        {QStringLiteral("records"), {QStringLiteral("records"), QStringLiteral("base")}},
        {QStringLiteral("formats"),
         {QStringLiteral("formats"), QStringLiteral("records"), QStringLiteral("io"),
          QStringLiteral("base")}},
        {QStringLiteral("core"),
         {QStringLiteral("core"), QStringLiteral("formats"), QStringLiteral("records"),
          QStringLiteral("io"), QStringLiteral("base")}},
        {QStringLiteral("widgets"), {QStringLiteral("widgets"), QStringLiteral("base")}},
        {QStringLiteral("app"),
         {QStringLiteral("app"), QStringLiteral("widgets"), QStringLiteral("core"),
          QStringLiteral("records"), QStringLiteral("base")}},
        {QStringLiteral("main"), {QStringLiteral("main"), QStringLiteral("app")}},
    };
    return allowed;
}

// The layer of a file of src/ ("formats/types/typesXml.h" is in formats),
// or of an include's path; a bare name is the generated form's header when
// it is "ui_form.h", else a file of the includer's own folder.
QString layerOf(const QString& path, const QString& ownLayer) {
    const auto slash = path.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        return path.left(slash);
    if (path == QLatin1String("ui_form.h"))
        return QStringLiteral("app");
    if (path == QLatin1String("main.cpp"))
        return QStringLiteral("main");
    return ownLayer;
}

// "file: includes "x"" for each include the rules do not allow in the tree
// at `root`, and for each file outside the known layers.
QStringList layerViolations(const QString& root) {
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    QStringList violations;
    QDirIterator files(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = QDir(root).relativeFilePath(path);
        const QString layer = layerOf(relative, QString());
        if (!allowedLayers().contains(layer)) {
            violations << relative + QStringLiteral(": not in a layer's folder");
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            violations << relative + QStringLiteral(": cannot be read");
            continue;
        }
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            const QRegularExpressionMatch match = include.match(line);
            if (!match.hasMatch())
                continue;
            if (!allowedLayers().value(layer).contains(layerOf(match.captured(1), layer)))
                violations << relative + QStringLiteral(": includes \"") + match.captured(1) +
                                  QLatin1Char('"');
        }
    }
    violations.sort();
    return violations;
}

void writeSource(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(text), qint64(text.size()));
}

// Writes `file` with the one include of `include` into a fresh tree and
// checks that the check refuses it, and only it, unless `allowed`.
void checkOneInclude(const QString& file, const QString& include, bool allowed) {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    writeSource(root.filePath(file), "#include <QString>\n#include \"" + include.toUtf8() +
                                         "\"\n\nint answer() { return 42; }\n");
    const QStringList violations = layerViolations(root.path());
    if (allowed) {
        QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(violations.size(), 1);
        QVERIFY2(violations.first().startsWith(file + QLatin1Char(':')),
                 qPrintable(violations.first()));
    }
}

// One row "<layer> may include <other>" or "<layer> may not include <other>"
// for each of `others`, with a file of `layer` including a header of each.
void addRules(const char* layer, bool allowed, std::initializer_list<const char*> others) {
    const QString from = QString::fromUtf8(layer);
    for (const char* other : others) {
        const QString to = QString::fromUtf8(other);
        const QString name =
            from +
            (allowed ? QStringLiteral(" may include ") : QStringLiteral(" may not include ")) + to;
        QTest::newRow(qPrintable(name))
            << from + QStringLiteral("/probe.cpp") << to + QStringLiteral("/probe.h") << allowed;
    }
}

} // namespace

class TestLayering : public QObject {
    Q_OBJECT

private slots:
    // The rules, one row for each pair of layers.
    void eachLayerIncludesOnlyWhatItMay_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("allowed");
        addRules("app", true, {"app", "widgets", "core", "records", "base"});
        addRules("app", false, {"formats", "io"});
        addRules("widgets", true, {"widgets", "base"});
        addRules("widgets", false, {"app", "core", "formats", "records", "io"});
        addRules("core", true, {"core", "formats", "records", "io", "base"});
        addRules("core", false, {"app", "widgets"});
        addRules("formats", true, {"formats", "records", "io", "base"});
        addRules("formats", false, {"app", "widgets", "core"});
        addRules("records", true, {"records", "base"});
        addRules("records", false, {"app", "widgets", "core", "formats", "io"});
        addRules("io", true, {"io", "base"});
        addRules("io", false, {"app", "widgets", "core", "formats", "records"});
        addRules("base", true, {"base"});
        addRules("base", false, {"app", "widgets", "core", "formats", "records", "io"});
    }
    void eachLayerIncludesOnlyWhatItMay() {
        QFETCH(QString, file);
        QFETCH(QString, include);
        QFETCH(bool, allowed);
        checkOneInclude(file, include, allowed);
    }

    // How files and includes are placed in their layers.
    void checkPlacesFilesAndIncludes_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("allowed");
        const auto row = [](const char* name, const char* file, const char* include, bool allowed) {
            QTest::newRow(name) << QString::fromUtf8(file) << QString::fromUtf8(include) << allowed;
        };
        row("own folder", "formats/csvFormat.cpp", "formats/csvFormat.h", true);
        row("own folder by bare name", "io/fileIo.cpp", "fileIo.h", true);
        row("subfolder of its layer", "formats/jsonReader.cpp", "formats/types/typesXml.h", true);
        row("a subfolder's file to a layer below", "formats/types/typesXml.cpp",
            "records/recordObject.h", true);
        row("a subfolder's file to a layer above", "formats/types/typesXml.cpp", "core/csvCache.h",
            false);
        row("app to the form", "app/uniqueName.cpp", "ui_form.h", true);
        row("widgets to the form", "widgets/nameTable.cpp", "ui_form.h", false);
        row("core to the form", "core/csvCache.cpp", "ui_form.h", false);
        row("main to app", "main.cpp", "app/editorApp.h", true);
        row("main to io", "main.cpp", "io/fileIo.h", false);
        row("an unknown folder", "app/uniqueName.cpp", "gui/window.h", false);
        row("a file outside the layers", "misc/helper.cpp", "base/utf8.h", false);
    }
    void checkPlacesFilesAndIncludes() {
        QFETCH(QString, file);
        QFETCH(QString, include);
        QFETCH(bool, allowed);
        checkOneInclude(file, include, allowed);
    }

    void sourceIncludesOnlyWhatEachLayerMay() {
        const QString source = qEnvironmentVariable("MOSSFEN_SOURCE_DIR");
        QVERIFY2(!source.isEmpty(), "MOSSFEN_SOURCE_DIR is not set");
        const QString root = QDir(source).filePath(QStringLiteral("src"));
        QVERIFY(QFileInfo(root).isDir());
        const QStringList violations = layerViolations(root);
        QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
