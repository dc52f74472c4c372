#include "widgets/emptyViewHint.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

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
    QString hint = m_text();
    if (hint.isEmpty())
        return false;
    QWidget* viewport = m_view->viewport();
    // Half a line of space around it: the views are narrow, and a path
    // or a command takes many lines.
    const int margin = viewport->fontMetrics().height() / 2;
    const QRectF area = QRectF(viewport->rect()).adjusted(margin, margin, -margin, -margin);
    // Each line of the hint centred on its own, broken between words and,
    // where a word (a path, a command) is wider than the view, inside it.
    QTextLayout layout(hint.replace(QLatin1Char('\n'), QChar::LineSeparator), viewport->font(),
                       viewport);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // Centred while it fits; a longer hint starts at the top, so that it is
    // read from its beginning.
    const qreal top = area.top() + std::max<qreal>(0, (area.height() - height) / 2);
    QPainter painter(viewport);
    painter.setPen(viewport->palette().color(QPalette::PlaceholderText));
    layout.draw(&painter, QPointF(area.left(), top));
    return false;
}
