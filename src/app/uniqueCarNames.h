#pragma once

#include "core/carConfigRecord.h"
#include "records/recordStore.h"

#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Ui_MainWindow;
class MainPopups;
class QTableWidget;
class QTableWidgetItem;
namespace recordFolder {
class JsonFiles;
}

// The car config controller: the config list, the category cell, the member
// table and the car config files.
class UniqueCarNames : public QObject {
    Q_OBJECT

public:
    // The config list: row 0 is the add row "Add Car Config", each row below
    // it one config, its name in the first column; the second column holds
    // the delete button over an item with the category set from the list
    // (empty until then).
    static constexpr int addRow = 0;
    static constexpr int firstConfigRow = 1;
    enum ConfigColumn { ConfigNameColumn = 0, ConfigDeleteColumn = 1, ConfigCategoryColumn = 1 };

    UniqueCarNames(Ui_MainWindow& ui, RecordStore& uniqueCarNamesData, RecordStore& uniqueNameData,
                   MainPopups& mainPopups);

    // A row button with the icon of `iconPath` whose click runs `onClick`.
    QPushButton* createButton(const QString& iconPath, std::function<void()> onClick);

    // Config list: the add row's double-click asks for a name and creates a config.
    void addCarConfigName(QTableWidgetItem* item);
    void addUniqueCarName(const QString& name);
    // Appends a config row: the name, an empty item under the delete button,
    // which the row gets while it is in view.
    void insertCarItemToTable(const QString& name);
    void deleteUniqueCarName(const QString& name);
    // Sets the selection from the config list's selection and shows the
    // selected config with its members pruned to the price items.
    void tableItemClicked();

    // Category cell.
    void addCategoryName(QTableWidgetItem* item);
    void addCategoryNameToUniqueCarName(const QString& category);

    // Members.
    void addUniqueCarNameToTable(QTableWidgetItem* item);
    void deleteUniqueCarNameFromTable(int row, const QString& name);
    void updateUniqueCarNamesTable(QTableWidget* table, const QStringList& members);

    // Car config files.
    void exportUniqueCarNamesData(const RecordStore& store);
    void importCarConfigJsonFile();
    // The import's own work once `folder` is chosen: the list is emptied and
    // the folder's files read.
    void importCarConfigFolder(const QString& folder);
    void clearAllTable(QTableWidget* table);

    // The selection: a config name, "Add Car Config", a name without a record,
    // or absent.
    const std::optional<QString>& selectedItem() const { return m_selectedItem; }

private:
    // The texts of the add row and of the category cell without a category.
    static QString addCarConfigText();
    static QString addCategoryText();
    // The record of the selected config, or nullptr when no config is selected.
    CarConfigRecord* selectedRecord();
    // The prompt behind the cell (0,0) that shows `cellText`, titled like the
    // cell: nothing unless `item` is that cell; an empty answer gets
    // `emptyNotice`. The empty text means the operation stops.
    QString promptFromCell(const QTableWidgetItem* item, const QString& cellText,
                           const QString& label, const QString& emptyNotice);
    void showCategory(const QString& category);
    // The action of a member row's delete button.
    std::function<void(int, const QString&)> deleteMemberAction();
    // Fills row `row` of the config list (which must exist) for `name`: the
    // name and an empty item under the delete button.
    void fillCarRow(int row, const QString& name);
    // The delete button of a config row, bound to the row's config name; the
    // add row has none.
    QPushButton* carRowButton(int row);
    // Reads one file of an import; true when it was stored. Records the
    // file's name in `failed` otherwise.
    bool importFile(recordFolder::JsonFiles& files, int index, QStringList& configNames,
                    QStringList& failed);

    Ui_MainWindow& m_ui;
    RecordStore& m_uniqueCarNamesData;
    RecordStore& m_uniqueNameData;
    MainPopups& m_mainPopups;
    std::optional<QString> m_selectedItem;
};
