// The selected price item: the detail panel, the attachment and optional
// tables, and attaching and detaching names.
#include "app/uniqueName.h"

#include "core/priceItemRecord.h"
#include "ui_form.h"
#include "widgets/nameTable.h"
#include "widgets/priceValidator.h"

#include <QSignalBlocker>
#include <algorithm>
#include <limits>

namespace {

int clampedToInt(qint64 number) {
    return static_cast<int>(std::clamp<qint64>(number, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

} // namespace

PriceItemRecord* UniqueNameItems::selectedRecord() {
    // The empty name counts as no selection.
    if (!m_selectedItem || m_selectedItem->isEmpty())
        return nullptr;
    return m_uniqueNameData.find(*m_selectedItem);
}

void UniqueNameItems::tableItemClicked() {
    const QList<QTableWidgetItem*> selected = m_ui.uniqueNameTable->selectedItems();
    if (selected.isEmpty())
        return;
    const QString name = selected.first()->text();
    // The selection switches before the widgets are filled: every widget
    // whose value changes writes that value back into the shown record.
    m_selectedItem = name;
    if (m_uniqueNameData.contains(name)) {
        showRecordFromList(name);
        return;
    }
    // A row without a record: the handlers run for the widgets that change
    // but store nothing, since the selection is stale.
    m_ui.buyPrice->setText(QString());
    m_ui.sellPrice->setText(QString());
    m_ui.quantityValue->setValue(0);
    m_ui.isPremium->setChecked(false);
    m_ui.addAttachment->setRowCount(0);
    m_ui.addOptional->setRowCount(0);
}

void UniqueNameItems::showRecordFromList(const QString& name) {
    showPrice(m_ui.buyPrice, name, priceItemRecord::Price::Buy);
    showPrice(m_ui.sellPrice, name, priceItemRecord::Price::Sell);
    showQuantity(name);
    showPremium(name);
    // The record is looked up again: the write-back may have added keys.
    const PriceItemRecord* record = m_uniqueNameData.find(name);
    if (!record)
        return;
    updateAttachmentTable(m_ui.addAttachment,
                          priceItemRecord::attached(*record, priceItemRecord::Attached::Mandatory));
    updateAttachmentTable(m_ui.addOptional,
                          priceItemRecord::attached(*record, priceItemRecord::Attached::Optional));
}

// Each show step looks the record up afresh: a change handler run by the step
// before may have appended keys to it.
void UniqueNameItems::showPrice(QLineEdit* field, const QString& name,
                                priceItemRecord::Price price) {
    if (const PriceItemRecord* record = m_uniqueNameData.find(name))
        field->setText(priceItemRecord::priceText(*record, price));
}

void UniqueNameItems::showQuantity(const QString& name) {
    const PriceItemRecord* record = m_uniqueNameData.find(name);
    if (!record)
        return;
    if (const std::optional<qint64> number = priceItemRecord::quantity(*record)) {
        // The spin box clamps to 1..100.
        m_ui.quantityValue->setValue(clampedToInt(*number));
        return;
    }
    // No whole-number form: shown at the minimum without writing it back, so
    // the record keeps its value.
    const QSignalBlocker blocker(m_ui.quantityValue);
    m_ui.quantityValue->setValue(m_ui.quantityValue->minimum());
}

void UniqueNameItems::showPremium(const QString& name) {
    const PriceItemRecord* record = m_uniqueNameData.find(name);
    if (!record)
        return;
    if (const std::optional<bool> premium = priceItemRecord::premium(*record)) {
        m_ui.isPremium->setChecked(*premium);
        return;
    }
    // Not a boolean: shown off without writing it back.
    const QSignalBlocker blocker(m_ui.isPremium);
    m_ui.isPremium->setChecked(false);
}

void UniqueNameItems::tableItemAttachmentClicked(QTableWidgetItem* item) {
    showSideTableRecord(m_ui.addAttachment, item);
}

void UniqueNameItems::tableItemOptionalClicked(QTableWidgetItem* item) {
    showSideTableRecord(m_ui.addOptional, item);
}

void UniqueNameItems::showSideTableRecord(QTableWidget* table, QTableWidgetItem* item) {
    if (!selectedRecord() || table->selectedItems().isEmpty())
        return;
    const QString name = item->text();
    PriceItemRecord* record = m_uniqueNameData.find(name);
    if (!record)
        return;
    m_selectedItem = name;
    priceItemRecord::addMissingDetails(*record);
    // The side tables keep showing the lists of the record selected before.
    showPremium(name);
    showPrice(m_ui.buyPrice, name, priceItemRecord::Price::Buy);
    showPrice(m_ui.sellPrice, name, priceItemRecord::Price::Sell);
    showQuantity(name);
}

void UniqueNameItems::updateIsPremiumValue() {
    if (PriceItemRecord* record = selectedRecord())
        priceItemRecord::setPremium(*record, m_ui.isPremium->isChecked());
}

void UniqueNameItems::updateBuyPrice() {
    storePrice(m_ui.buyPrice, priceItemRecord::Price::Buy);
}

void UniqueNameItems::updateSellPrice() {
    storePrice(m_ui.sellPrice, priceItemRecord::Price::Sell);
}

void UniqueNameItems::storePrice(QLineEdit* field, priceItemRecord::Price price) {
    // An emptied field stands for its placeholder "0"; text set by the
    // program that does not read as a whole number (the validator refuses
    // group separators as they are typed) and other intermediate text leave
    // the price as it is until the text converts.
    if (PriceItemRecord* record = selectedRecord())
        priceItemRecord::setPrice(*record, price, field->text());
}

QIntValidator* UniqueNameItems::createPriceValidator(QObject* parent) {
    return new PriceValidator(parent);
}

void UniqueNameItems::updateQuantityValue() {
    if (PriceItemRecord* record = selectedRecord())
        priceItemRecord::setQuantity(*record, m_ui.quantityValue->value());
}

void UniqueNameItems::addAttachment(const QString& name) {
    attachTo(m_ui.addAttachment, priceItemRecord::Attached::Mandatory, name);
}

void UniqueNameItems::addOptional(const QString& name) {
    attachTo(m_ui.addOptional, priceItemRecord::Attached::Optional, name);
}

void UniqueNameItems::attachTo(QTableWidget* table, priceItemRecord::Attached list,
                               const QString& name) {
    PriceItemRecord* record = selectedRecord();
    // Records without the list take no entry.
    if (!record || !priceItemRecord::attach(*record, list, name))
        return;
    // Appended to whatever the side table shows now; it is not rebuilt.
    nameTable::appendRow(table, name, deleteActionFor(table));
}

void UniqueNameItems::deleteAttachment(int rowPosition, const QString& name) {
    detachFrom(m_ui.addAttachment, priceItemRecord::Attached::Mandatory, rowPosition, name);
}

void UniqueNameItems::deleteOptional(int rowPosition, const QString& name) {
    detachFrom(m_ui.addOptional, priceItemRecord::Attached::Optional, rowPosition, name);
}

void UniqueNameItems::detachFrom(QTableWidget* table, priceItemRecord::Attached list,
                                 int rowPosition, const QString& name) {
    PriceItemRecord* record = selectedRecord();
    if (!record || !priceItemRecord::detach(*record, list, name))
        return;
    table->setRowHidden(rowPosition, true);
    table->clearSelection();
    updateAttachmentTable(table, priceItemRecord::attached(*record, list));
}

void UniqueNameItems::updateAttachmentTable(QTableWidget* tableWidget,
                                            const QStringList& attachmentNames) {
    nameTable::rebuild(tableWidget, attachmentNames, deleteActionFor(tableWidget));
}

std::function<void(int, const QString&)> UniqueNameItems::deleteActionFor(QTableWidget* table) {
    if (table == m_ui.addAttachment)
        return [this](int row, const QString& name) { deleteAttachment(row, name); };
    return [this](int row, const QString& name) { deleteOptional(row, name); };
}
