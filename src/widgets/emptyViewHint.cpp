#include "widgets/emptyViewHint.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>

EmptyViewHint::EmptyViewHint(QAbstractItemView* view, Text text)
    : QObject(view), m_view(view), m_text(std::move(text)) {
    // The viewport's background is filled before its paint event reaches the
    // view, and an empty view paints nothing over what is painted here.
    view->viewport()->installEventFilter(this);
}

EmptyViewHint* EmptyViewHint::of(const QAbstractItemView* view) {
    return view->findChild<EmptyViewHint*>(QString(), Qt::FindDirectChildrenOnly);
}

bool EmptyViewHint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint || watched != m_view->viewport())
        return false;
    const QString hint = m_text();
    if (hint.isEmpty())
        return false;
    QWidget* viewport = m_view->viewport();
    QPainter painter(viewport);
    painter.setPen(viewport->palette().color(QPalette::PlaceholderText));
    const int margin = viewport->fontMetrics().height();
    painter.drawText(viewport->rect().adjusted(margin, margin, -margin, -margin),
                     Qt::AlignCenter | Qt::TextWordWrap, hint);
    return false;
}
