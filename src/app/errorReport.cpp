/*
 * Turns an exception into a report text and brings it to the user. reportUnexpectedError builds
 * the text once, prints it and only then opens the modal box, so the line is out even when no box
 * can be shown.
 */
#include "errorReport.h"

#include "mossfenError.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {

QString demangledTypeName(const std::type_info& type) {
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. When it
    // fails, the raw type name is used.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

} // namespace

QString errorReport(const std::exception_ptr& error) {
    try {
        // Rethrown so that the handlers can sort it by type; `error` must not be null. A
        // std::runtime_error holding "x" gives "std::runtime_error: x".
        std::rethrow_exception(error);
    } catch (const MossfenError& e) {
        return e.report();
    } catch (const std::exception& e) {
        return demangledTypeName(typeid(e)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        // The C++ runtime still knows the type of an object outside std::exception: a thrown 5
        // gives "int: an exception of unknown kind".
        const std::type_info* type = abi::__cxa_current_exception_type();
        return (type ? demangledTypeName(*type) : QStringLiteral("UnknownError")) +
               QStringLiteral(": an exception of unknown kind");
    }
}

void printLine(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    // Flushed at once, as a buffered line would otherwise wait while the box is open.
    std::fflush(stdout);
}

void reportUnexpectedError(const std::exception_ptr& error) {
    const QString report = errorReport(error);
    printLine(QStringLiteral("Uncaught exception:\n ") + report);
    showErrorBox(QStringLiteral("An unexpected error occurred. See details below:"), report);
}

void showErrorBox(const QString& text, const QString& report) {
    // A message box needs a QApplication, so an error raised before one exists is only printed.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QMessageBox box;
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(QStringLiteral("An error occurred"));
    box.setText(text);
    box.setDetailedText(report);
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
