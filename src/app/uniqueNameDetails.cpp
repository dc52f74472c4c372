// The selected price item: the detail panel, the attachment and optional
// tables, and attaching and detaching names.
#include "app/uniqueName.h"

#include "core/priceFields.h"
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
    showPrice(m_ui.buyPrice, name, priceItemRecord::key::buyPrice);
    showPrice(m_ui.sellPrice, name, priceItemRecord::key::sellPrice);
    showQuantity(name);
    showPremium(name);
    // The record is looked up again: the write-back may have added keys.
    const PriceItemRecord* record = m_uniqueNameData.find(name);
    if (!record)
        return;
    updateAttachmentTable(m_ui.addAttachment, recordObject::textList(recordObject::member(
                                                  *record, priceItemRecord::key::attachments)));
    updateAttachmentTable(m_ui.addOptional, recordObject::textList(recordObject::member(
                                                *record, priceItemRecord::key::optionals)));
}

// Each show step looks the record up afresh: a change handler run by the step
// before may have appended keys to it.
void UniqueNameItems::showPrice(QLineEdit* field, const QString& name, const char* key) {
    const PriceItemRecord* record = m_uniqueNameData.find(name);
    if (!record)
        return;
    const RecordObject* price = recordObject::member(*record, key);
    field->setText(price ? priceFields::priceText(*price) : QStringLiteral("0"));
}

void UniqueNameItems::showQuantity(const QString& name) {
    const PriceItemRecord* record = m_uniqueNameData.find(name);
    if (!record)
        return;
    const RecordObject* quantity = recordObject::member(*record, priceItemRecord::key::quantity);
    if (!quantity) {
        m_ui.quantityValue->setValue(1);
        return;
    }
    if (const std::optional<qint64> number = priceFields::quantityNumber(*quantity)) {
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
    const RecordObject* premium = recordObject::member(*record, priceItemRecord::key::isPremium);
    if (!premium) {
        m_ui.isPremium->setChecked(false);
        return;
    }
    if (premium->is_boolean()) {
        m_ui.isPremium->setChecked(premium->get<bool>());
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
    showPrice(m_ui.buyPrice, name, priceItemRecord::key::buyPrice);
    showPrice(m_ui.sellPrice, name, priceItemRecord::key::sellPrice);
    showQuantity(name);
}

void UniqueNameItems::updateIsPremiumValue() {
    if (PriceItemRecord* record = selectedRecord())
        (*record)[priceItemRecord::key::isPremium] = m_ui.isPremium->isChecked();
}

void UniqueNameItems::updateBuyPrice() {
    storePrice(m_ui.buyPrice, priceItemRecord::key::buyPrice);
}

void UniqueNameItems::updateSellPrice() {
    storePrice(m_ui.sellPrice, priceItemRecord::key::sellPrice);
}

void UniqueNameItems::storePrice(QLineEdit* field, const char* key) {
    PriceItemRecord* record = selectedRecord();
    if (!record)
        return;
    const QString text = field->text();
    if (text.isEmpty()) {
        // An emptied field stands for its placeholder "0". It is stored as
        // the integer 0, the kind every other path stores a price in, not
        // as the text "0".
        (*record)[key] = 0;
        return;
    }
    // A lone sign, text set by the program that does not read as a whole
    // number (the validator refuses group separators as they are typed) and
    // other intermediate text leave the price as it is until the text
    // converts.
    if (const std::optional<RecordObject> price = priceFields::priceFromText(text))
        (*record)[key] = *price;
}

QIntValidator* UniqueNameItems::createPriceValidator(QObject* parent) {
    return new PriceValidator(parent);
}

void UniqueNameItems::updateQuantityValue() {
    if (PriceItemRecord* record = selectedRecord())
        (*record)[priceItemRecord::key::quantity] = m_ui.quantityValue->value();
}

void UniqueNameItems::addAttachment(const QString& name) {
    attachTo(m_ui.addAttachment, priceItemRecord::key::attachments, name);
}

void UniqueNameItems::addOptional(const QString& name) {
    attachTo(m_ui.addOptional, priceItemRecord::key::optionals, name);
}

void UniqueNameItems::attachTo(QTableWidget* table, const char* key, const QString& name) {
    PriceItemRecord* record = selectedRecord();
    if (!record)
        return;
    // Records without the list (those of the vehicle list import lack the
    // optional list) take no entry.
    RecordObject* list = recordObject::member(*record, key);
    if (!list || !list->is_array())
        return;
    list->push_back(recordObject::toStd(name));
    // Appended to whatever the side table shows now; it is not rebuilt.
    nameTable::appendRow(table, name, deleteActionFor(table));
}

void UniqueNameItems::deleteAttachment(int rowPosition, const QString& name) {
    detachFrom(m_ui.addAttachment, priceItemRecord::key::attachments, rowPosition, name);
}

void UniqueNameItems::deleteOptional(int rowPosition, const QString& name) {
    detachFrom(m_ui.addOptional, priceItemRecord::key::optionals, rowPosition, name);
}

void UniqueNameItems::detachFrom(QTableWidget* table, const char* key, int rowPosition,
                                 const QString& name) {
    PriceItemRecord* record = selectedRecord();
    if (!record)
        return;
    if (!recordObject::removeFirstText(recordObject::member(*record, key), name))
        return;
    table->setRowHidden(rowPosition, true);
    table->clearSelection();
    updateAttachmentTable(table, recordObject::textList(recordObject::member(*record, key)));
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
