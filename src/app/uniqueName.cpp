#include "app/uniqueName.h"

#include "app/MainPopups.h"
#include "app/showXmlData.h"
#include "base/diagnostics.h"
#include "base/mossfenError.h"
#include "core/carConfigRecord.h"
#include "core/priceItemRecord.h"
#include "core/recordText.h"
#include "core/storeDump.h"
#include "ui_form.h"
#include "widgets/busyGuard.h"
#include "widgets/guard.h"
#include "widgets/nameTable.h"
#include "widgets/rowButton.h"
#include "widgets/rowFilter.h"
#include "widgets/visibleRowButtons.h"

#include <QSet>

UniqueNameItems::UniqueNameItems(Ui_MainWindow& ui, RecordStore& uniqueNameData,
                                 RecordStore& uniqueCarNamesData, MainPopups& mainPopups)
    : m_ui(ui), m_uniqueNameData(uniqueNameData), m_uniqueCarNamesData(uniqueCarNamesData),
      m_mainPopups(mainPopups), m_storeDump(std::make_unique<StoreDump>(m_uniqueNameData)) {
    nameTable::setUpColumns(m_ui.uniqueNameTable,
                            {QStringLiteral("Unique Name"), QStringLiteral("+Attachment"),
                             QStringLiteral("+Optional"), QString()});
    nameTable::setUpColumns(m_ui.addAttachment, {QStringLiteral("Attachment"), QString()});
    nameTable::setUpColumns(m_ui.addOptional, {QStringLiteral("Optional"), QString()});

    // One validator shared by both price fields, owned by their frame.
    QIntValidator* validator = createPriceValidator(m_ui.frame_3);
    m_ui.buyPrice->setValidator(validator);
    m_ui.sellPrice->setValidator(validator);

    RowFilter::of(m_ui.uniqueNameTable); // the search follows the rows from the first one on
    m_rowButtons = new VisibleRowButtons(
        m_ui.uniqueNameTable, {AttachButtonColumn, OptionalButtonColumn, DeleteButtonColumn},
        [this](int row, int column) { return makeRowButton(row, column); }, this);
    connectSignals();
}

UniqueNameItems::~UniqueNameItems() = default;

void UniqueNameItems::connectSignals() {
    guard::connect(m_ui.uniqueNameTable, &QTableWidget::itemClicked, this,
                   [this] { tableItemClicked(); });
    guard::connect(m_ui.addAttachment, &QTableWidget::itemClicked, this,
                   [this](QTableWidgetItem* item) { tableItemAttachmentClicked(item); });
    guard::connect(m_ui.addOptional, &QTableWidget::itemClicked, this,
                   [this](QTableWidgetItem* item) { tableItemOptionalClicked(item); });
    busyGuard::connect(m_ui.xmlTable, &QTableWidget::itemDoubleClicked, this,
                       [this](QTableWidgetItem* item) { addUniqueNameItem(item); });
    busyGuard::connect(m_ui.addAllItems, &QPushButton::clicked, this,
                       [this] { addAllItemsFromUniqueNameTableToUniqueNameData(); });
    guard::connect(m_ui.isPremium, &QCheckBox::stateChanged, this,
                   [this] { updateIsPremiumValue(); });
    guard::connect(m_ui.quantityValue, qOverload<int>(&QSpinBox::valueChanged), this,
                   [this] { updateQuantityValue(); });
    guard::connect(m_ui.buyPrice, &QLineEdit::textChanged, this, [this] { updateBuyPrice(); });
    guard::connect(m_ui.sellPrice, &QLineEdit::textChanged, this, [this] { updateSellPrice(); });
    busyGuard::connect(m_ui.actionExportPriceItems, &QAction::triggered, this,
                       [this] { exportUniqueNameData(m_uniqueNameData); });
    busyGuard::connect(m_ui.actionImportPriceItemJsonFiles, &QAction::triggered, this,
                       [this] { importPriceItemJsonFiles(); });
    guard::connect(m_ui.searchUniqueName, &QLineEdit::textChanged, this,
                   [this](const QString& text) { uniqueNameFilter(text); });
    busyGuard::connect(m_ui.addSelectedItems, &QPushButton::clicked, this,
                       [this] { addSelectedItemsFromXmlTable(); });
}

void UniqueNameItems::addUniqueNameItem(QTableWidgetItem* item) {
    const QString name = item->text();
    if (m_uniqueNameData.contains(name)) {
        // Lower-case, unlike the bulk adds' notice: both are the system's own texts.
        m_mainPopups.showPopup(QStringLiteral("item is already in the list!"),
                               QMessageBox::Warning);
        return;
    }
    m_uniqueNameData.insertOrAssign(name, priceItemRecord::newPriceItem(name));
    insertItemToTable(name);
    // The whole store after every record created, also inside the bulk adds:
    // n adds write n dumps, each one record longer than the one before.
    // Only the records changed since the last dump are formatted again. A
    // standard output that takes no more is not the user's data: like every
    // other diagnostic line, the dump does not stop the editor for it.
    m_storeDump->writeTo(standardOutput);
}

void UniqueNameItems::addAllItemsFromUniqueNameTableToUniqueNameData() {
    QStringList present;
    {
        // The dumps of the records created go out together, before the notice.
        const StoreDump::Batch dumps(*m_storeDump);
        // Every row, also those the type search hides.
        for (int row = 0; row < m_ui.xmlTable->rowCount(); ++row) {
            QTableWidgetItem* item = m_ui.xmlTable->item(row, ShowXmlData::nameColumn);
            if (!item)
                continue;
            if (m_uniqueNameData.contains(item->text()))
                present.append(item->text());
            else
                addUniqueNameItem(item);
        }
    }
    notifyAlreadyPresent(present);
}

void UniqueNameItems::addSelectedItemsFromXmlTable() {
    // selectedItems() leaves out the cells of hidden rows and columns.
    const QList<QTableWidgetItem*> selected = m_ui.xmlTable->selectedItems();
    QSet<QString> processed;
    QStringList present;
    {
        const StoreDump::Batch dumps(*m_storeDump);
        for (QTableWidgetItem* item : selected) {
            const QString name = item->text();
            if (processed.contains(name))
                continue;
            processed.insert(name);
            if (m_uniqueNameData.contains(name))
                present.append(name);
            else
                addUniqueNameItem(item);
        }
    }
    notifyAlreadyPresent(present);
}

void UniqueNameItems::notifyAlreadyPresent(const QStringList& names) {
    if (names.isEmpty())
        return;
    if (names.size() == 1)
        m_mainPopups.showPopup(QStringLiteral("Item is already in the list! ") + names.first(),
                               QMessageBox::Warning);
    else
        m_mainPopups.showPopup(QStringLiteral("Items are already in the list! ") +
                                   recordText::ofNames(names),
                               QMessageBox::Warning);
}

void UniqueNameItems::insertItemToTable(const QString& name) {
    QTableWidget* table = m_ui.uniqueNameTable;
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, NameColumn, new QTableWidgetItem(name));
    // The three row buttons come from makeRowButton once the row is in view.
}

void UniqueNameItems::insertItemsToTable(const QStringList& names) {
    if (names.isEmpty())
        return;
    QTableWidget* table = m_ui.uniqueNameTable;
    const int first = table->rowCount();
    table->setRowCount(qtSize(qint64(first) + names.size(), "The price item table's rows"));
    for (int index = 0; index < names.size(); ++index)
        table->setItem(first + index, NameColumn, new QTableWidgetItem(names.at(index)));
}

QWidget* UniqueNameItems::makeRowButton(int row, int column) {
    const QTableWidgetItem* item = m_ui.uniqueNameTable->item(row, NameColumn);
    if (!item)
        return nullptr;
    // Bound to the name the row holds, never to a row number.
    const QString name = item->text();
    switch (column) {
    case AttachButtonColumn:
        return createButton(rowButton::addIconPath(), [this, name] { addAttachment(name); });
    case OptionalButtonColumn:
        return createButton(rowButton::addIconPath(), [this, name] { addOptional(name); });
    case DeleteButtonColumn:
        return createButton(rowButton::deleteIconPath(), [this, name] { deleteUniqueName(name); });
    default:
        return nullptr;
    }
}

QPushButton* UniqueNameItems::createButton(const QString& iconPath, std::function<void()> onClick) {
    return rowButton::create(iconPath, std::move(onClick));
}

void UniqueNameItems::deleteUniqueName(const QString& name) {
    if (!m_uniqueNameData.remove(name))
        return;
    // The config list loses its highlight and the member table empties; the
    // car config controller keeps its own selection.
    m_ui.carConfigTable->clearSelection();
    m_ui.uniqueCarNamesTable->setRowCount(0);
    // Only the records that list the name are changed (and dumped anew).
    priceItemRecord::removeFromAttachments(m_uniqueNameData, name);
    const int row = nameTable::findRow(m_ui.uniqueNameTable, name);
    if (row >= 0) {
        m_ui.uniqueNameTable->removeRow(row);
        m_ui.addAttachment->setRowCount(0);
        m_ui.addOptional->setRowCount(0);
    }
    removeDeletedItemFromUniqueCarNames(name);
}

void UniqueNameItems::removeDeletedItemFromUniqueCarNames(const QString& name) {
    carConfigRecord::removeFromEveryConfig(m_uniqueCarNamesData, name);
}

void UniqueNameItems::uniqueNameFilter(const QString& text) {
    nameTable::filterRows(m_ui.uniqueNameTable, text);
    m_rowButtons->refresh();
}

void UniqueNameItems::clearAllTable(QTableWidget* table) {
    table->setRowCount(0);
}

void UniqueNameItems::clearUniqueNameData() {
    m_uniqueNameData.clear();
}
