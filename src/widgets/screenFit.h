#pragma once

#include <QMargins>
#include <QRect>

class QMainWindow;
class QScrollArea;

// A main window whose least size is more than the screen shows (a laptop
// at 1366x768, or 1920x1080 scaled to 125 % or 150 %) would reach past its
// edges, its far controls and its close button out of reach and the
// window never smaller. Fitted, such a window opens within the screen's
// available area and its central widget scrolls inside it: the widget
// itself, with every widget in it, stays as it is, only placed in a scroll
// area. On a screen that holds the window, nothing changes.
namespace screenFit {

// Fits `window` into `available` (in the screen's device-independent
// pixels), taking its frame to be `frame` wide on each side. Returns the
// scroll area its central widget was placed in; nullptr when the window
// fits as it is (and is left alone). Call before the window is shown.
QScrollArea* fitInto(QMainWindow& window, const QRect& available, const QMargins& frame);

// fitInto the available area of the screen the window opens on, with the
// frame the platform gives it (a usual one when the platform cannot tell
// before the window is shown).
QScrollArea* fitToScreen(QMainWindow& window);

} // namespace screenFit
