/*
 * Turns an escaped exception into text and brings it to the user, with a simpler way left at each
 * failure. The report is printed first and then shown in a box; if building or printing it throws,
 * printBare() writes C strings instead. Exceptions are inspected by rethrowing them, so the
 * pointers passed in must not be null.
 */
#include "widgets/errorReport.h"

#include "base/diagnostics.h"
#include "base/mossfenError.h"
#include "widgets/messageBox.h"

#include <QApplication>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {

// The demangler returns a buffer from malloc, hence std::free as deleter. If it fails, the raw
// type name is used.
QString demangledTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

} // namespace

namespace errorReport {

QString text(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const MossfenError& e) {
        return e.report();
    } catch (const std::exception& e) {
        // typeid sees the thrown type through the base reference: std::runtime_error("x") gives
        // "std::runtime_error: x".
        return demangledTypeName(typeid(e)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        // Names even a type that is no class: `throw 7` gives "int: an exception of unknown kind".
        const std::type_info* type = abi::__cxa_current_exception_type();
        return (type ? demangledTypeName(*type) : QStringLiteral("UnknownError")) +
               QStringLiteral(": an exception of unknown kind");
    }
}

void reportUnexpectedError(const std::exception_ptr& error) noexcept {
    try {
        const QString report = errorReport::text(error);
        printLine(QStringLiteral("Uncaught exception:\n ") + report);
        // A try of its own, so that a failing box does not print the report a second time through
        // the outer handler.
        try {
            errorReport::showBox(QStringLiteral("An unexpected error occurred. See details below:"),
                                 report);
        } catch (...) {
            // The report stands printed; say why no box follows it.
            errorReport::printBare("The error dialog could not be shown: ",
                                   std::current_exception());
        }
    } catch (...) {
        errorReport::printBare("Uncaught exception:\n ", error);
    }
}

void printBare(const char* prefix, const std::exception_ptr& error) noexcept {
    const char* kind = "UnknownError";
    const char* message = "an exception of unknown kind";
    try {
        std::rethrow_exception(error);
    } catch (const MossfenError& e) {
        // A null kind also skips the demangling and the ": " below.
        kind = nullptr; // its what() is the whole line, kind and message
        message = e.what();
    } catch (const std::exception& e) {
        // Both stay valid while `error` holds the exception.
        kind = typeid(e).name();
        message = e.what();
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        if (type)
            kind = type->name();
    }
    int status = 0;
    char* demangled = kind ? abi::__cxa_demangle(kind, nullptr, nullptr, &status) : nullptr;
    printText(prefix);
    if (kind) {
        printText(status == 0 && demangled ? demangled : kind); // not demangled when out
        printText(": ");
    }
    printText(message);
    printText("\n");
    std::free(demangled);
}

void showBox(const QString& text, const QString& report) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    messageBox::show(QMessageBox::Critical, QStringLiteral("An error occurred"), text,
                     QMessageBox::Ok, QMessageBox::NoButton, report);
}

} // namespace errorReport
