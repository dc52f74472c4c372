#pragma once

#include "core/csvCache.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QTableWidget;
class Ui_MainWindow;

// The type catalogue view: the list of cached type files (one check box
// each) and the type table `xmlTable` filled from the checked files.
class ShowXmlData : public QObject {
    Q_OBJECT

public:
    // The cached files of one rebuild; a file's rows are made only when its
    // box is checked.
    using CsvFiles = csvCache::Files;

    // The type table's columns: the 13 fields of a type, the type name
    // first, then the name of the cache file the row came from.
    static constexpr int nameColumn = 0;
    static constexpr int columnCount = 14;
    static constexpr int sourceColumn = 13;

    // Removes what a conversion that crashed left in the cache folder, then
    // reads the cache; an unreadable cache file escapes as an error.
    explicit ShowXmlData(Ui_MainWindow& ui);

    // Re-reads the cache folder (created when missing) and rebuilds the file
    // list with every box unchecked and the type table empty. A file that
    // cannot be read or is not UTF-8 escapes as an error, and the list and
    // the table stay as they were.
    void loadFileFilter();
    void createCheckboxFilter(const CsvFiles& files);
    // The box of `fileName`, made at the rebuild that read `files`, changed
    // to `state`. When the rows cannot all be made (memory runs out), the
    // table is left as it was and the error escapes.
    void checkboxStateChanged(const QString& fileName, const CsvFiles& files, int state);
    // Fills row `row` (already at the bottom of `table`) with the trimmed
    // fields of `record` and the source `fileName` in the last column.
    static void addTableRow(QTableWidget& table, int row, const QStringList& record,
                            const QString& fileName);
    // Takes out exactly the rows of `fileName`; the other rows keep their
    // order and their shown or hidden state.
    void removeTableRows(const QString& fileName);
    // Hides the rows whose type name does not contain `text` (ignoring case).
    void typeNameFilter(const QString& text);

    const CsvFiles& csvFilesDict() const { return m_csvFilesDict; }
    // The names of the files whose rows are in the table.
    const QStringList& visible_content() const { return m_visible_content; }

private:
    // Ensures the cache folder and removes the temporary files that writers
    // which ended without cleaning up left in it (fileIo); a file that
    // cannot be removed is named on standard output.
    static void removeStaleCacheFiles();

    Ui_MainWindow& m_ui;
    CsvFiles m_csvFilesDict;
    QStringList m_visible_content;
};
