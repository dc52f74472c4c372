#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>
#include <type_traits>
#include <utility>

class QWidget;

// The busy cursor for as long as an object of this class lives. It shows at
// once: the windowing system gets the cursor before the work starts, without
// any user input being handled meanwhile. A modal dialog opened during the
// work gets the normal cursor while it runs; the busy cursor comes back when
// the dialog closes. Destruction restores the cursor on every path, an
// escaping error included.
class BusyCursor : public QObject {
public:
    BusyCursor();
    ~BusyCursor() override;
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dialogShown(QWidget* dialog);
    void dialogHidden(QWidget* dialog);

    bool m_active = false;  // there is an application object with a cursor
    bool m_showing = false; // this object's override cursor is in place
    QVector<QPointer<QWidget>> m_dialogs;
};

namespace busyCursor {

// A handler that runs with the busy cursor; it accepts exactly the argument
// lists the wrapped handler accepts, so the guard's choice of the signal's
// arguments is unchanged.
template <typename Handler> struct WithBusyCursor {
    Handler handler;

    template <typename... Args,
              typename = std::enable_if_t<std::is_invocable_v<Handler&, Args&&...>>>
    void operator()(Args&&... args) {
        BusyCursor busy;
        handler(std::forward<Args>(args)...);
    }
};

} // namespace busyCursor
