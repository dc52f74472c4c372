#include "widgets/screenFit.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>
#include <algorithm>

namespace screenFit {

namespace {

// The frame of a top-level window where the platform does not tell it
// before the window is shown (X11, whose window manager frames it later):
// the borders and the title bar of a usual desktop.
constexpr QMargins usualFrame(8, 31, 8, 8);

} // namespace

QScrollArea* fitInto(QMainWindow& window, const QRect& available, const QMargins& frame) {
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    const QSize least = window.minimumSize();
    const QSize wanted = window.size().expandedTo(least);
    if (wanted.width() <= room.width() && wanted.height() <= room.height())
        return nullptr;
    QWidget* central = window.takeCentralWidget();
    auto* area = new QScrollArea(&window);
    area->setObjectName(QStringLiteral("centralScrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    // The central widget grows with the window where there is room, and
    // keeps its least size where there is not: the scroll bars then reach
    // the rest.
    area->setWidgetResizable(true);
    area->setWidget(central);
    window.setCentralWidget(area);
    const QSize fitted = wanted.boundedTo(room);
    window.setMinimumSize(least.boundedTo(room));
    window.resize(fitted);
    // The position of a window is that of its frame.
    window.move(available.left() + (room.width() - fitted.width()) / 2,
                available.top() + (room.height() - fitted.height()) / 2);
    return area;
}

QScrollArea* fitToScreen(QMainWindow& window) {
    QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return nullptr;
    // The platform's own frame where it knows it before the window is shown
    // (Windows), once the native window exists.
    window.winId();
    QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        frame = usualFrame;
    return fitInto(window, screen->availableGeometry(), frame);
}

} // namespace screenFit
