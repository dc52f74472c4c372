/*
 * Connects the widgets that edit car configs to the store that holds them. A click in the config
 * list stores the clicked text as the selection, and later actions look the record up by that name
 * through selectedRecord(), stopping with a notice when there is none. Edits go to the record
 * first and to the tables after it. The texts of the add row and of the empty category cell also
 * serve as markers that the code compares against, so display and comparison must use the same
 * functions.
 */
#include "app/uniqueCarNames.h"

#include "app/MainPopups.h"
#include "app/dialogs.h"
#include "core/carConfigRecord.h"
#include "ui_form.h"
#include "widgets/busyGuard.h"
#include "widgets/guard.h"
#include "widgets/nameTable.h"
#include "widgets/rowButton.h"
#include "widgets/visibleRowButtons.h"

#include <QTableWidget>

namespace {

const QString noConfigText() {
    return QStringLiteral("Please select or Create a Car Config");
}

QTableWidgetItem* centredItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

QString UniqueCarNames::addCarConfigText() {
    return QStringLiteral("Add Car Config");
}

QString UniqueCarNames::addCategoryText() {
    return QStringLiteral("Add Category");
}

UniqueCarNames::UniqueCarNames(Ui_MainWindow& ui, RecordStore& uniqueCarNamesData,
                               RecordStore& uniqueNameData, MainPopups& mainPopups)
    : m_ui(ui), m_uniqueCarNamesData(uniqueCarNamesData), m_uniqueNameData(uniqueNameData),
      m_mainPopups(mainPopups) {
    nameTable::setUpColumns(m_ui.carConfigTable, {QStringLiteral("Car Config"), QString()});
    // Creates the add row, which must exist before setItem() can put its text there further down.
    m_ui.carConfigTable->setRowCount(firstConfigRow);
    guard::connect(m_ui.carConfigTable, &QTableWidget::itemClicked, this,
                   [this] { tableItemClicked(); });

    nameTable::setUpColumns(m_ui.uniqueCarNamesTable,
                            {QStringLiteral("Unique Car Names"), QString()});

    guard::connect(m_ui.uniqueNameTable, &QTableWidget::itemDoubleClicked, this,
                   [this](QTableWidgetItem* item) { addUniqueCarNameToTable(item); });

    m_ui.carConfigTable->setItem(addRow, ConfigNameColumn, centredItem(addCarConfigText()));
    guard::connect(m_ui.carConfigTable, &QTableWidget::itemDoubleClicked, this,
                   [this](QTableWidgetItem* item) { addCarConfigName(item); });

    m_ui.categoryName->setColumnCount(1);
    m_ui.categoryName->setRowCount(1);
    m_ui.categoryName->setItem(0, 0, centredItem(addCategoryText()));
    guard::connect(m_ui.categoryName, &QTableWidget::itemDoubleClicked, this,
                   [this](QTableWidgetItem* item) { addCategoryName(item); });

    busyGuard::connect(m_ui.actionExportCarConfig, &QAction::triggered, this,
                       [this] { exportUniqueCarNamesData(m_uniqueCarNamesData); });
    busyGuard::connect(m_ui.actionImportCarConfig, &QAction::triggered, this,
                       [this] { importCarConfigJsonFile(); });

    // The delete buttons of the config rows live only while their row is in view.
    new VisibleRowButtons(
        m_ui.carConfigTable, {ConfigDeleteColumn},
        [this](int row, int) { return carRowButton(row); }, this);
}

QPushButton* UniqueCarNames::createButton(const QString& iconPath, std::function<void()> onClick) {
    return rowButton::create(iconPath, std::move(onClick));
}

// The record is looked up on every call instead of being kept, since deleteUniqueCarName() removes
// records but leaves the name in m_selectedItem. Callers must handle nullptr, which also stands
// for no click yet, an empty text and the add row.
CarConfigRecord* UniqueCarNames::selectedRecord() {
    if (!m_selectedItem || m_selectedItem->isEmpty() || *m_selectedItem == addCarConfigText())
        return nullptr;
    return m_uniqueCarNamesData.find(*m_selectedItem);
}

// The table deletes the item it replaces, so a pointer to the old cell item, such as the one
// addCategoryName() receives, must not be used after this call.
void UniqueCarNames::showCategory(const QString& category) {
    m_ui.categoryName->setItem(0, 0, centredItem(category));
}

QString UniqueCarNames::promptFromCell(const QTableWidgetItem* item, const QString& cellText,
                                       const QString& label, const QString& emptyNotice) {
    // The double-click signal comes for any item of the table, so both position and text are
    // checked. A config in row 2 is ignored without a notice, and so is the category cell once it
    // shows a category.
    if (item->row() != 0 || item->column() != 0 || item->text() != cellText)
        return QString();
    const QString text = dialogs::askText(cellText, label);
    if (text.isEmpty())
        m_mainPopups.showPopup(emptyNotice);
    return text;
}

void UniqueCarNames::addCarConfigName(QTableWidgetItem* item) {
    const QString name =
        promptFromCell(item, addCarConfigText(), QStringLiteral("Enter Car Config Name:"),
                       QStringLiteral("Car Config Name cannot be empty"));
    if (name.isEmpty())
        return;
    addUniqueCarName(name);
}

void UniqueCarNames::addUniqueCarName(const QString& name) {
    // Names are the keys of the store and of the row lookup, so a duplicate is refused before
    // anything changes; otherwise a second row with the same name would be appended.
    if (m_uniqueCarNamesData.contains(name)) {
        m_mainPopups.showPopup(QStringLiteral("%1 already exists in Unique Car Names").arg(name));
        return;
    }
    m_uniqueCarNamesData.insertOrAssign(name, carConfigRecord::newCarConfig(name));
    insertCarItemToTable(name);
}

void UniqueCarNames::fillCarRow(int row, const QString& name) {
    m_ui.carConfigTable->setItem(row, ConfigNameColumn, new QTableWidgetItem(name));
    m_ui.carConfigTable->setItem(row, ConfigCategoryColumn, new QTableWidgetItem(QString()));
}

QPushButton* UniqueCarNames::carRowButton(int row) {
    const QTableWidgetItem* item = m_ui.carConfigTable->item(row, ConfigNameColumn);
    if (row < firstConfigRow || !item)
        return nullptr;
    // The button keeps the name, not the row, because rows shift. With configs in rows 1, 2 and 3,
    // deleting row 1 moves the last one to row 2, and its button still deletes the right config.
    const QString name = item->text();
    return createButton(rowButton::deleteIconPath(), [this, name] { deleteUniqueCarName(name); });
}

void UniqueCarNames::insertCarItemToTable(const QString& name) {
    // The count before the insertion is the index of the new row: with only the add row present it
    // is 1, which is firstConfigRow.
    const int row = m_ui.carConfigTable->rowCount();
    m_ui.carConfigTable->insertRow(row);
    fillCarRow(row, name);
}

void UniqueCarNames::deleteUniqueCarName(const QString& name) {
    // The store decides: a name it does not hold leaves all tables untouched.
    if (!m_uniqueCarNamesData.remove(name))
        return;
    // The search starts below the add row, so that row can never be the one removed.
    const int row = nameTable::findRow(m_ui.carConfigTable, name, firstConfigRow);
    if (row >= firstConfigRow)
        m_ui.carConfigTable->removeRow(row);
    m_ui.uniqueCarNamesTable->setRowCount(0);
    const QTableWidgetItem* category = m_ui.categoryName->item(0, 0);
    if (!category || category->text() != addCategoryText())
        showCategory(addCategoryText());
}

void UniqueCarNames::tableItemClicked() {
    const QList<QTableWidgetItem*> selected = m_ui.carConfigTable->selectedItems();
    if (selected.isEmpty())
        return;
    // Stored before the checks below, so that clicking the add row also ends the previous config's
    // selection.
    m_selectedItem = selected.first()->text();
    if (*m_selectedItem == addCarConfigText())
        return;
    CarConfigRecord* record = selectedRecord();
    if (!record)
        return;
    // Members that are no price items any more leave the record for good.
    carConfigRecord::keepPriceItemMembers(*record, m_uniqueNameData);
    // Read after the pruning above, so the member table filled below shows what the record now
    // holds. An empty category brings back the add text, which is what lets addCategoryName()
    // offer its prompt again.
    const QString category = carConfigRecord::categoryOf(*record);
    showCategory(category.isEmpty() ? addCategoryText() : category);
    updateUniqueCarNamesTable(m_ui.uniqueCarNamesTable, carConfigRecord::members(*record));
}

void UniqueCarNames::addCategoryName(QTableWidgetItem* item) {
    const QString category =
        promptFromCell(item, addCategoryText(), QStringLiteral("Enter Category Name:"),
                       QStringLiteral("Category Name cannot be empty"));
    if (category.isEmpty())
        return;
    // Checked before showCategory(), or the cell would show a category that no record holds.
    if (!selectedRecord()) {
        m_mainPopups.showPopup(noConfigText());
        return;
    }
    showCategory(category);
    addCategoryNameToUniqueCarName(category);
}

void UniqueCarNames::addCategoryNameToUniqueCarName(const QString& category) {
    // Looked up again because this method is public and can be called without addCategoryName().
    CarConfigRecord* record = selectedRecord();
    if (!record) {
        m_mainPopups.showPopup(noConfigText());
        return;
    }
    carConfigRecord::setCategory(*record, category);
    // currentRow() is -1 when the list has no current cell; the record keeps the category even
    // then, and only the list's cell is left as it was.
    const int row = m_ui.carConfigTable->currentRow();
    if (row >= 0)
        m_ui.carConfigTable->setItem(row, ConfigCategoryColumn, new QTableWidgetItem(category));
    m_ui.categoryName->clearSelection();
}

void UniqueCarNames::addUniqueCarNameToTable(QTableWidgetItem* item) {
    const QString name = item->text();
    CarConfigRecord* record = selectedRecord();
    if (!record) {
        m_mainPopups.showPopup(noConfigText());
        return;
    }
    // The record changes first; the table then gains one row at its end, without a rebuild of the
    // rows already there.
    carConfigRecord::addMember(*record, name);
    nameTable::appendRow(m_ui.uniqueCarNamesTable, name, deleteMemberAction());
}

// The member is found by its name and the row is ignored; the parameter is there to fit the action
// type of deleteMemberAction().
void UniqueCarNames::deleteUniqueCarNameFromTable(int /*row*/, const QString& name) {
    CarConfigRecord* record = selectedRecord();
    if (!record) {
        m_mainPopups.showPopup(noConfigText());
        return;
    }
    // When the record has no such member, a notice follows and the table stays as it is.
    if (!carConfigRecord::removeMember(*record, name)) {
        m_mainPopups.showPopup(QStringLiteral("%1 not found in Unique Car Names").arg(name));
        return;
    }
    // Rebuilt from the record, so that the rows match the members left after the removal.
    updateUniqueCarNamesTable(m_ui.uniqueCarNamesTable, carConfigRecord::members(*record));
}

void UniqueCarNames::updateUniqueCarNamesTable(QTableWidget* table, const QStringList& members) {
    nameTable::rebuild(table, members, deleteMemberAction());
}

// The action holds this controller but no record: the config is looked up at the click, so a
// button acts on whichever config is selected then. The controller must still exist when a button
// is clicked.
std::function<void(int, const QString&)> UniqueCarNames::deleteMemberAction() {
    return [this](int row, const QString& member) { deleteUniqueCarNameFromTable(row, member); };
}
