#include "app/editorApp.h"

#include "app/mossfenEditor.h"
#include "base/platform.h"
#include "widgets/errorReport.h"
#include "widgets/screenFit.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <memory>

namespace {

// The icon of an image file, or an empty icon when the file is missing or
// cannot be read as an image.
QIcon iconFromFile(const QString& path) {
    QImageReader reader(path);
    return reader.canRead() ? QIcon(path) : QIcon();
}

} // namespace

namespace editorApp {

int runMainWindow() {
    std::unique_ptr<MossfenEditor> window;
    try {
        window = std::make_unique<MossfenEditor>();
        window->setWindowTitle(QString::fromUtf8(editorApp::title()));
        // A missing or unreadable file gives an empty icon, silently.
        QApplication::setWindowIcon(iconFromFile(QStringLiteral("image/Quillard.ico")));
        // On a screen smaller than the window, it opens within the screen
        // and its content scrolls.
        screenFit::fitToScreen(*window);
        window->show();
        window->activateWindow();
        window->setFocus();
    } catch (...) {
        errorReport::reportUnexpectedError(std::current_exception());
        return 1;
    }
    QApplication::exec();
    return 0;
}

int run() {
    // Standard output may be a pipe whose reader is gone (the launcher's log
    // reader, a terminal closed): a write there fails and is ignored like
    // every failed write of a diagnostic line, instead of ending the editor
    // and all the work not yet exported.
    platform::ignoreBrokenPipes();
    // The command line is not handed to the application object: the editor
    // honours no options, Qt's own included.
    static int argc = 1;
    static char programName[] = "mossfen-editor";
    static char* argv[] = {programName, nullptr};
    try {
        // Sharp at any scale: the window follows the screen's scale factor,
        // a fraction as it is (1.5 on a screen of 144 dpi, not 2), and icons
        // are drawn from their largest fitting size. Qt 6 always scales so,
        // and deprecates the two attributes; Qt 5 must be asked, and rounds
        // the factor unless told to pass it through.
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
        QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
            Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
        QApplication application(argc, argv);
        return runMainWindow();
    } catch (...) {
        errorReport::reportUnexpectedError(std::current_exception());
        return 1;
    }
}

} // namespace editorApp
