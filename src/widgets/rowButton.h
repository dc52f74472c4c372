#pragma once

#include <QIcon>
#include <QPushButton>
#include <QString>
#include <functional>

class QObject;

namespace rowButton {

// The icon read from `iconPath` (relative to the working directory). Each
// path is read from disk once per run; a missing file gives an empty icon.
QIcon icon(const QString& iconPath);

// A push button without text showing the icon of `iconPath`, its icon size
// set to its own size hint, whose click runs `onClick` under the guard.
QPushButton* create(const QString& iconPath, std::function<void()> onClick);

inline const QString addIconPath() {
    return QStringLiteral("image/add.png");
}
inline const QString deleteIconPath() {
    return QStringLiteral("image/delete.png");
}

} // namespace rowButton
