/*
 * Builds icon push buttons and keeps each icon it has read in one shared hash. create takes its
 * picture from icon, which reads the file on a miss; the hash is emptied as the application object
 * is destroyed.
 */
#include "widgets/rowButton.h"

#include "widgets/guard.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

namespace rowButton {

namespace {

QHash<QString, QIcon>& iconCache() {
    static QHash<QString, QIcon> cache;
    return cache;
}

// Icons must not outlive the application object.
void clearIconCache() {
    iconCache().clear();
}

} // namespace

QIcon icon(const QString& iconPath) {
    QHash<QString, QIcon>& cache = iconCache();
    // An empty cache means no cleanup is registered for the current application object, as every
    // first call leaves an entry behind, even for a missing file.
    if (cache.isEmpty())
        qAddPostRoutine(clearIconCache);
    // The key is absolute, so one relative path used from two working directories gives two
    // entries.
    const QString key = QFileInfo(iconPath).absoluteFilePath();
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return found.value();
    // QIcon(path) defers reading; a pixmap read now is read once for the run.
    QIcon loaded;
    const QPixmap pixmap(iconPath);
    if (!pixmap.isNull())
        loaded.addPixmap(pixmap);
    cache.insert(key, loaded);
    return loaded;
}

QPushButton* create(const QString& iconPath, std::function<void()> onClick) {
    auto* button = new QPushButton();
    button->setIcon(icon(iconPath));
    button->setIconSize(button->sizeHint());
    guard::connect(button, &QPushButton::clicked, button,
                   [onClick = std::move(onClick)] { onClick(); });
    return button;
}

} // namespace rowButton
