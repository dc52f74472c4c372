#pragma once

#include <QObject>
#include <QString>

class QAbstractItemView;
class QModelIndex;

// Shows the whole text of a cell as its tool tip when the cell is too narrow
// for it and the text is cut off; cells that show their whole text keep the
// view's own tool tip handling. The item data is left as it is.
class ElidedNameTips : public QObject {
    Q_OBJECT

public:
    // Owned by the view.
    explicit ElidedNameTips(QAbstractItemView* view);

    // The text that cell `index` cuts off shows in full; empty when the cell
    // shows its whole text.
    static QString tipFor(const QAbstractItemView* view, const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_view;
};
