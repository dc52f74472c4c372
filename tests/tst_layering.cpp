// The folders of src/ are layers, and an include may only point down:
//
//   app  ->  widgets | core  ->  formats | records  ->  io | base
//
// A layer includes its own files and those of the layers below it; the two
// layers of one row know nothing of each other. The form's generated header
// belongs to the app layer, and main.cpp stands above everything.
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The row of each layer; a higher row may include a lower one.
const QHash<QString, int>& layerRows() {
    static const QHash<QString, int> rows{
        {QStringLiteral("base"), 0},    {QStringLiteral("io"), 1},   {QStringLiteral("records"), 2},
        {QStringLiteral("formats"), 3}, {QStringLiteral("core"), 4}, {QStringLiteral("widgets"), 4},
        {QStringLiteral("app"), 5},     {QStringLiteral("main"), 6},
    };
    return rows;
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

// "file: includes "x"" for each include against the direction in the tree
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
        if (!layerRows().contains(layer)) {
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
            const QString target = layerOf(match.captured(1), layer);
            const bool known = layerRows().contains(target);
            const bool down =
                known && (target == layer || layerRows().value(target) < layerRows().value(layer));
            if (!down)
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

} // namespace

class TestLayering : public QObject {
    Q_OBJECT

private slots:
    // The check itself, on a small tree with one include each.
    void checkFindsIncludesAgainstTheDirection_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("allowed");
        const auto row = [](const char* name, const char* file, const char* include, bool allowed) {
            QTest::newRow(name) << QString::fromUtf8(file) << QString::fromUtf8(include) << allowed;
        };
        row("own folder", "formats/csvFormat.cpp", "formats/csvFormat.h", true);
        row("own folder by bare name", "io/fileIo.cpp", "fileIo.h", true);
        row("subfolder of its layer", "formats/jsonReader.cpp", "formats/types/typesXml.h", true);
        row("app to core", "app/uniqueName.cpp", "core/priceItemRecord.h", true);
        row("app to widgets", "app/uniqueName.cpp", "widgets/rowButton.h", true);
        row("app to the form", "app/uniqueName.cpp", "ui_form.h", true);
        row("core to io", "core/csvCache.cpp", "io/fileIo.h", true);
        row("formats to records", "formats/jsonReader.cpp", "records/recordObject.h", true);
        row("main to app", "main.cpp", "app/editorApp.h", true);
        row("widgets to base", "widgets/errorReport.cpp", "base/mossfenError.h", true);
        row("core to app", "core/csvCache.cpp", "app/showXmlData.h", false);
        row("core to widgets", "core/csvCache.cpp", "widgets/rowFilter.h", false);
        row("widgets to core", "widgets/nameTable.cpp", "core/csvCache.h", false);
        row("widgets to the form", "widgets/nameTable.cpp", "ui_form.h", false);
        row("formats to core", "formats/types/typesXml.cpp", "core/csvCache.h", false);
        row("records to formats", "records/recordStore.cpp", "formats/jsonReader.h", false);
        row("io to records", "io/fileIo.cpp", "records/recordObject.h", false);
        row("base to io", "base/utf8.cpp", "io/nativeFile.h", false);
        row("an unknown folder", "app/uniqueName.cpp", "gui/window.h", false);
        row("a file outside the layers", "misc/helper.cpp", "base/utf8.h", false);
    }
    void checkFindsIncludesAgainstTheDirection() {
        QFETCH(QString, file);
        QFETCH(QString, include);
        QFETCH(bool, allowed);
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

    void sourceIncludesOnlyDownwards() {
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
