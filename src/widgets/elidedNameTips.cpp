/*
 * Watches the viewport of an item view for tool tip requests and answers those over a cell whose
 * text does not fit. The cell under the mouse goes to tipFor(), which compares the width the
 * delegate asks for with the width on screen. An empty answer, also given off the cells, passes
 * the event on to the view.
 */
#include "widgets/elidedNameTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyleOptionViewItem>
#include <QToolTip>

ElidedNameTips::ElidedNameTips(QAbstractItemView* view) : QObject(view), m_view(view) {
    view->viewport()->installEventFilter(this);
}

QString ElidedNameTips::tipFor(const QAbstractItemView* view, const QModelIndex& index) {
    if (!index.isValid())
        return QString();
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return QString();
    // The width the cell's delegate needs to show the text on one line,
    // margins included, against the width the cell has.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.decorationSize = view->iconSize();
    const QSize needed = view->itemDelegate(index)->sizeHint(option, index);
    // A cell 80 wide whose text needs 120 gives the text; one that needs exactly 80 gives none.
    return needed.width() > option.rect.width() ? text : QString();
}

bool ElidedNameTips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || watched != m_view->viewport())
        return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = m_view->indexAt(help->pos());
    const QString tip = tipFor(m_view, index);
    if (tip.isEmpty())
        return false;
    QToolTip::showText(help->globalPos(), tip, m_view->viewport(), m_view->visualRect(index));
    return true;
}
