#pragma once

// A shown editor with helpers to reach the price item widgets the way a
// user does: real clicks on cells and row buttons.
#include "app/mossfenEditor.h"
#include "app/uniqueName.h"
#include "base/mossfenError.h"
#include "core/priceItemRecord.h"
#include "dialogAnswerer.h"
#include "formats/jsonReader.h"
#include "formats/jsonWriter.h"
#include "records/recordObject.h"
#include "tableGestures.h"
#include "testSupport.h"
#include "ui_form.h"

#include <QtTest>

#include <QPushButton>
#include <QTableWidget>

struct PriceItemEditor {
    WorkingDirectory wd;
    MossfenEditor editor{true};

    PriceItemEditor() {
        editor.show();
        editor.activateWindow();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&editor); }

    Ui_MainWindow& ui() { return editor.ui(); }
    RecordStore& store() { return editor.uniqueNameData(); }
    UniqueNameItems& controller() { return editor.uniqueName(); }

    // Puts `names` into column 0 of the type table, one row each.
    void setTypes(const QStringList& names) {
        QTableWidget* types = ui().xmlTable;
        types->setRowCount(0);
        types->setRowCount(qtSize(names.size(), "The rows"));
        for (int row = 0; row < names.size(); ++row)
            types->setItem(row, 0, new QTableWidgetItem(names[row]));
    }

    // Creates price items through the type table and "Add all Items"; the
    // store dumps are kept off the test's output.
    void createItems(const QStringList& names) {
        setTypes(names);
        StdoutCapture dumps;
        QTest::mouseClick(ui().addAllItems, Qt::LeftButton);
    }

    // A record as it stands in the store (a null value when absent).
    RecordObject record(const QString& name) {
        const RecordObject* found = store().find(name);
        return found ? *found : RecordObject();
    }

    QStringList column0(QTableWidget* table) {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << (table->item(row, 0) ? table->item(row, 0)->text() : QStringLiteral("<none>"));
        return texts;
    }

    QStringList storeKeys() {
        QStringList keys;
        for (const auto& entry : store())
            keys << entry.first;
        return keys;
    }
};

using tableGestures::clickCell;
using tableGestures::doubleClickCell;
using tableGestures::pressRowButton;
using tableGestures::rowButton;

inline RecordObject parsed(const char* json) {
    return RecordObject::parse(json);
}

// Compares kinds and key order too; prints both values when they differ.
#define QCOMPARE_RECORD(actual, expected)                                                          \
    do {                                                                                           \
        const RecordObject actualValue = (actual);                                                 \
        const RecordObject expectedValue = (expected);                                             \
        if (!recordObject::sameValue(actualValue, expectedValue))                                  \
            QFAIL(qPrintable(QStringLiteral("record differs:\n  actual:   %1\n  expected: %2")     \
                                 .arg(QString::fromStdString(actualValue.dump()),                  \
                                      QString::fromStdString(expectedValue.dump()))));             \
    } while (false)
