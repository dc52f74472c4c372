#include "app/viewGuidance.h"

#include "ui_form.h"
#include "widgets/elidedNameTips.h"
#include "widgets/emptyViewHint.h"
#include "widgets/guard.h"

namespace viewGuidance {

QString noCachedFilesHint() {
    return QStringLiteral("No types files cached yet.\n\n"
                          "Choose File \u203a Load MPMission and pick the mission folder. "
                          "An XML file counts as a types file when one of its first five "
                          "lines holds Prefix=\"types\", for example the comment "
                          "<!-- Prefix=\"types\" --> on line 2.");
}

QString noMissionHint() {
    return QStringLiteral("The item types show here once a mission is loaded "
                          "(File \u203a Load MPMission).");
}

QString noTypesHint() {
    return QStringLiteral("Check a types file on the left to list its item types.");
}

QString noTypeMatchesHint(const QString& search) {
    return QStringLiteral("No type name contains \"%1\".").arg(search);
}

QString noPriceItemsHint() {
    return QStringLiteral("No price items yet.\n\nDouble-click an item type, or use "
                          "Add Selected Items or Add all Items.");
}

QString noPriceItemMatchesHint(const QString& search) {
    return QStringLiteral("No price item name contains \"%1\".").arg(search);
}

} // namespace viewGuidance

namespace {

// True while the table has rows but the search hides all of them.
bool allRowsHidden(const QTableWidget* table) {
    return table->rowCount() > 0 &&
           table->verticalHeader()->hiddenSectionCount() == table->rowCount();
}

// Repaints `view` whenever `model` gains or loses rows, while the view lives.
void repaintOnRowChanges(QAbstractItemModel* model, QAbstractItemView* view) {
    const auto repaint = [view] { view->viewport()->update(); };
    connectGuarded(model, &QAbstractItemModel::rowsInserted, view, repaint);
    connectGuarded(model, &QAbstractItemModel::rowsRemoved, view, repaint);
    connectGuarded(model, &QAbstractItemModel::modelReset, view, repaint);
}

} // namespace

void installViewGuidance(Ui_MainWindow& ui) {
    using namespace viewGuidance;
    QListWidget* files = ui.fileFilter;
    QTableWidget* types = ui.xmlTable;
    QTableWidget* priceItems = ui.uniqueNameTable;
    QLineEdit* typeSearch = ui.searchTypeName;
    QLineEdit* priceItemSearch = ui.searchUniqueName;

    new EmptyViewHint(files,
                      [files] { return files->count() == 0 ? noCachedFilesHint() : QString(); });
    new EmptyViewHint(types, [files, types, typeSearch] {
        if (allRowsHidden(types))
            return noTypeMatchesHint(typeSearch->text());
        if (types->rowCount() > 0)
            return QString();
        return files->count() == 0 ? noMissionHint() : noTypesHint();
    });
    new EmptyViewHint(priceItems, [priceItems, priceItemSearch] {
        if (allRowsHidden(priceItems))
            return noPriceItemMatchesHint(priceItemSearch->text());
        return priceItems->rowCount() == 0 ? noPriceItemsHint() : QString();
    });
    // The type table's hint also follows the file list and the search text.
    repaintOnRowChanges(files->model(), types);
    connectGuarded(typeSearch, &QLineEdit::textChanged, types,
                   [types] { types->viewport()->update(); });
    connectGuarded(priceItemSearch, &QLineEdit::textChanged, priceItems,
                   [priceItems] { priceItems->viewport()->update(); });

    const QList<QAbstractItemView*> nameTables = {types,
                                                  priceItems,
                                                  ui.addAttachment,
                                                  ui.addOptional,
                                                  ui.carConfigTable,
                                                  ui.categoryName,
                                                  ui.uniqueCarNamesTable};
    for (QAbstractItemView* view : nameTables)
        new ElidedNameTips(view);
}
