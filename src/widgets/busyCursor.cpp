/*
 * Holds one entry on Qt's stack of override cursors and gives it up while modal windows are shown.
 * A filter on the application sees their Show and Hide events and keeps the list of open dialogs.
 * `m_showing` pairs each set with one restore, so the destructor takes off no cursor but its own.
 */
#include "widgets/busyCursor.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

BusyCursor::BusyCursor() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    m_active = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_showing = true;
    qApp->installEventFilter(this);
    // Hands the cursor to the windowing system now; user input stays queued
    // until the work is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyCursor::~BusyCursor() {
    if (!m_active)
        return;
    qApp->removeEventFilter(this);
    if (m_showing)
        QApplication::restoreOverrideCursor();
}

bool BusyCursor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal()) {
            if (type == QEvent::Show)
                dialogShown(widget);
            else
                dialogHidden(widget);
        }
    }
    return false;
}

void BusyCursor::dialogShown(QWidget* dialog) {
    if (m_dialogs.contains(dialog))
        return;
    m_dialogs.append(dialog);
    if (m_showing) {
        QApplication::restoreOverrideCursor();
        m_showing = false;
    }
}

void BusyCursor::dialogHidden(QWidget* dialog) {
    m_dialogs.removeAll(dialog);
    // A dialog destroyed while listed leaves a null pointer, which would keep the list from
    // becoming empty. With two dialogs open, the cursor returns after the second closes.
    m_dialogs.removeAll(nullptr);
    if (m_dialogs.isEmpty() && !m_showing) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_showing = true;
    }
}
