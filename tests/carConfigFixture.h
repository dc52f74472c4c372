/*
 * Drives the editor's main window in tests through the gestures of a user and reads the outcome
 * back from its tables and record store. Constructing an Editor shows the window and waits until
 * it is exposed, so a test can start with gestures at once. Price items come from filling the type
 * table and clicking a button, configs from a double click whose prompt is answered with text
 * given beforehand.
 */
#pragma once

// The main window in a fresh working directory, and the user's gestures on
// the car config tables.
#include "app/mossfenEditor.h"
#include "app/uniqueCarNames.h"
#include "base/mossfenError.h"
#include "core/carConfigRecord.h"
#include "dialogAnswerer.h"
#include "dialogChecks.h"
#include "records/recordObject.h"
#include "tableGestures.h"
#include "testSupport.h"
#include "ui_form.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace carConfigFixture {

using namespace tableGestures;

// A car config record as the editor creates it, with `members`.
inline RecordObject carConfig(const QString& name, const QString& category,
                              const QStringList& members) {
    return carConfigRecord::newCarConfig(name, category, members);
}

inline QStringList columnTexts(const QTableWidget* table, int column = 0) {
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, column);
        // A row without an item still adds an entry, so list positions equal row numbers and a
        // missing item differs from an empty text.
        texts << (item ? item->text() : QStringLiteral("<none>"));
    }
    return texts;
}

inline QStringList memberList(const RecordObject& record) {
    return recordObject::textList(recordObject::member(record, carConfigRecord::key::members));
}

struct Editor {
    // Members are built in this order and destroyed in reverse: the working directory is there
    // before the editor starts and until after it is gone.
    WorkingDirectory wd;
    MossfenEditor editor{true};
    DialogAnswerer answerer;

    Editor() {
        editor.show();
        // qFatal ends the test program, so no test goes on with a window that never appeared.
        if (!QTest::qWaitForWindowExposed(&editor))
            qFatal("the main window was not exposed");
    }

    Ui_MainWindow& ui() { return editor.ui(); }
    QTableWidget* configs() { return ui().carConfigTable; }
    QTableWidget* members() { return ui().uniqueCarNamesTable; }
    QTableWidget* category() { return ui().categoryName; }
    QTableWidget* priceList() { return ui().uniqueNameTable; }
    RecordStore& store() { return editor.uniqueCarNamesData(); }
    UniqueCarNames& controller() { return editor.uniqueCarNames(); }

    // Creates price items the user's way: the type table and "Add all Items".
    void addPriceItems(const QStringList& names) {
        QTableWidget* types = ui().xmlTable;
        // Rows left from an earlier call are cut off or overwritten, so at the click the table's
        // first column holds just these names.
        types->setRowCount(qtSize(names.size(), "The rows"));
        for (int row = 0; row < names.size(); ++row)
            types->setItem(row, 0, new QTableWidgetItem(names[row]));
        QTest::mouseClick(ui().addAllItems, Qt::LeftButton);
    }

    void clickConfig(const QString& name) { clickItem(configs(), findItem(configs(), name)); }
    void doubleClickAddRow() { doubleClickCell(configs(), 0); }
    void doubleClickPriceItem(const QString& name) {
        doubleClickItem(priceList(), findItem(priceList(), name));
    }
    void doubleClickCategory() { doubleClickCell(category(), 0); }

    // Creates a config through the add row and its prompt.
    void createConfig(const QString& name) {
        // The text is handed over first, so that it is ready when the double click brings up the
        // prompt.
        answerer.enterText(name);
        doubleClickAddRow();
    }

    // The match is exact, letter case included, and rows without an item are skipped. To reach a
    // second item with the same text, start one row after the first: found in row 2, search again
    // from 3.
    static QTableWidgetItem* findItem(QTableWidget* table, const QString& text, int fromRow = 0) {
        for (int row = fromRow; row < table->rowCount(); ++row)
            if (table->item(row, 0) && table->item(row, 0)->text() == text)
                return table->item(row, 0);
        return nullptr;
    }

    const RecordObject* record(const QString& name) { return store().find(name); }
};

} // namespace carConfigFixture
