#pragma once

#include <QWidget>

// Turns the painting of a widget off while a loop changes many rows, and
// back to what it was at the end: a table that paints lays out its rows
// again at every change.
class UpdatesOff {
public:
    explicit UpdatesOff(QWidget& widget) : m_widget(widget), m_was(widget.updatesEnabled()) {
        m_widget.setUpdatesEnabled(false);
    }
    ~UpdatesOff() { m_widget.setUpdatesEnabled(m_was); }
    UpdatesOff(const UpdatesOff&) = delete;
    UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
    QWidget& m_widget;
    bool m_was;
};
