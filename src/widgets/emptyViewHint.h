#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAbstractItemView;

// Guidance painted into the viewport of an item view while it shows no row:
// a short text on the next step, each of its lines centred and wrapped (a
// word wider than the view inside the word), in the placeholder colour; a
// text taller than the view starts at its top. Nothing is added to the view or its model; the text
// is asked for at each paint and painted only when it is not empty, so it is gone as soon as rows
// show.
class EmptyViewHint : public QObject {
    Q_OBJECT

public:
    // The text to show now; empty for none.
    using Text = std::function<QString()>;

    // Owned by the view.
    EmptyViewHint(QAbstractItemView* view, Text text);

    // The text the view shows now (empty while it shows rows or no hint).
    QString text() const { return m_text(); }

    // The hint installed on `view`, or nullptr.
    static EmptyViewHint* of(const QAbstractItemView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_view;
    Text m_text;
};
