/*
 * Compares the recorded snapshot of a dialog, field by field, with the look a chooser, an error
 * box or a notice must have. At the first mismatch the Qt Test macros mark the running test as
 * failed and return from the check alone, so the calling test goes on.
 */
#include "dialogChecks.h"

#include <QMessageBox>
#include <QTest>

void checkChooser(const SeenDialog& seen, const QString& caption, DialogParent parent) {
    // The class is compared first, since the chooser fields below are filled for a file dialog
    // only.
    QCOMPARE(seen.className, QStringLiteral("QFileDialog"));
    QCOMPARE(seen.title, caption);
    QCOMPARE(seen.fileMode, QStringLiteral("Directory"));
    QVERIFY(seen.foldersOnly);
    QCOMPARE(seen.hasParent, parent == DialogParent::Window);
}

void checkErrorBox(const SeenDialog& seen, const QString& reportStart) {
    QCOMPARE(seen.className, QStringLiteral("QMessageBox"));
    QCOMPARE(seen.title, QStringLiteral("An error occurred"));
    QCOMPARE(seen.text, QStringLiteral("An unexpected error occurred. See details below:"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY2(seen.detailedText.startsWith(reportStart), qPrintable(seen.detailedText));
    QVERIFY(!seen.hasParent);
}

void checkNotice(const SeenDialog& seen, const QString& text) {
    QCOMPARE(seen.className, QStringLiteral("QMessageBox"));
    QCOMPARE(seen.title, QStringLiteral("Attention"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!seen.hasParent);
}
