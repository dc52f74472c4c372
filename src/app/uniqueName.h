#pragma once

#include "core/priceItemRecord.h"
#include "records/recordStore.h"

#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Ui_MainWindow;
class MainPopups;
class QIntValidator;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;
class VisibleRowButtons;
class StoreDump;
namespace recordFolder {
class JsonFiles;
}

// The price item controller: the price item list, the attachment and
// optional tables, the detail panel and the price item files.
//
// The list's row buttons ("+Attachment", "+Optional", delete) exist only on
// the rows in view: a row gets them when it is scrolled into view, and a row
// appended by insertItemToTable gets them as soon as control returns to the
// event loop. Each button acts on the name its row holds.
class UniqueNameItems : public QObject {
    Q_OBJECT

public:
    // The columns of the price item list: the name, then its row buttons.
    enum ListColumn {
        NameColumn = 0,
        AttachButtonColumn = 1,
        OptionalButtonColumn = 2,
        DeleteButtonColumn = 3
    };

    UniqueNameItems(Ui_MainWindow& ui, RecordStore& uniqueNameData, RecordStore& uniqueCarNamesData,
                    MainPopups& mainPopups);
    ~UniqueNameItems() override;

    // Price item list (uniqueName.cpp).
    void addUniqueNameItem(QTableWidgetItem* item);
    void addAllItemsFromUniqueNameTableToUniqueNameData();
    void addSelectedItemsFromXmlTable();
    // Appends a row for `name` at the bottom of the list; the store is not touched.
    void insertItemToTable(const QString& name);
    // The same for each of `names`, in order, in one step.
    void insertItemsToTable(const QStringList& names);
    // A row button with the icon of `iconPath` whose click runs `onClick`.
    QPushButton* createButton(const QString& iconPath, std::function<void()> onClick);
    void deleteUniqueName(const QString& name);
    void removeDeletedItemFromUniqueCarNames(const QString& name);
    void uniqueNameFilter(const QString& text);
    // Sets the row count of `table` to 0.
    void clearAllTable(QTableWidget* table);
    // Empties the price item store in place.
    void clearUniqueNameData();

    // Selection, side tables and detail panel (uniqueNameDetails.cpp).
    void tableItemClicked();
    void tableItemAttachmentClicked(QTableWidgetItem* item);
    void tableItemOptionalClicked(QTableWidgetItem* item);
    void addAttachment(const QString& name);
    void addOptional(const QString& name);
    void deleteAttachment(int rowPosition, const QString& name);
    void deleteOptional(int rowPosition, const QString& name);
    void updateAttachmentTable(QTableWidget* tableWidget, const QStringList& attachmentNames);
    void updateIsPremiumValue();
    void updateBuyPrice();
    void updateSellPrice();
    void updateQuantityValue();
    // The validator of the price fields: the whole numbers of 32 bits in the
    // default locale (longer ones may stand while they are typed), without
    // its group separator, which a stored price cannot carry.
    static QIntValidator* createPriceValidator(QObject* parent);

    // Price item files (uniqueNameFiles.cpp).
    void exportUniqueNameData(const RecordStore& store);
    void importPriceItemJsonFiles();
    // The import's own work once `folder` is chosen: the list is emptied and
    // the folder's files read.
    void importPriceItemFolder(const QString& folder);
    bool confirmClear();

    // The selected price item's name, or absent.
    const std::optional<QString>& selectedItem() const { return m_selectedItem; }

private:
    void connectSignals();
    void notifyAlreadyPresent(const QStringList& names);
    QWidget* makeRowButton(int row, int column);

    // uniqueNameDetails.cpp
    // The selected record, or nullptr when the selection is absent, empty or stale.
    PriceItemRecord* selectedRecord();
    void showRecordFromList(const QString& name);
    void showSideTableRecord(QTableWidget* table, QTableWidgetItem* item);
    void showPrice(QLineEdit* field, const QString& name, priceItemRecord::Price price);
    void showQuantity(const QString& name);
    void showPremium(const QString& name);
    void storePrice(QLineEdit* field, priceItemRecord::Price price);
    void attachTo(QTableWidget* table, priceItemRecord::Attached list, const QString& name);
    void detachFrom(QTableWidget* table, priceItemRecord::Attached list, int rowPosition,
                    const QString& name);
    std::function<void(int, const QString&)> deleteActionFor(QTableWidget* table);

    // uniqueNameFiles.cpp
    // Reads one price item file into the store and the list; false when the
    // file is no price item file.
    // Its name goes to `rows`, to be listed with the others.
    bool importFile(recordFolder::JsonFiles& files, int index, QStringList& rows);

    Ui_MainWindow& m_ui;
    RecordStore& m_uniqueNameData;
    RecordStore& m_uniqueCarNamesData;
    MainPopups& m_mainPopups;
    std::optional<QString> m_selectedItem;
    VisibleRowButtons* m_rowButtons = nullptr;
    // The store dump kept ready between the records created.
    std::unique_ptr<StoreDump> m_storeDump;
};
