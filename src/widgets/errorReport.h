#pragma once

#include <QString>
#include <exception>

// The report of an error that escaped, and the last resort that shows it.
namespace errorReport {

// Builds the report of an error: one or more lines, the last naming the kind
// of error and its message ("FileError: Cannot open '...': No such file").
QString text(const std::exception_ptr& error);

// The last resort for every error that escapes a handler or the building of
// the main window: prints "Uncaught exception:" and the report to standard
// output, then shows the critical box and waits until it is closed. It never
// throws: when memory has run out so far that the report or the box cannot
// be built, the report is printed without either (see printBare).
void reportUnexpectedError(const std::exception_ptr& error) noexcept;

// Writes `prefix` and the last line of the report of `error` to standard
// output without allocating memory where it can: the demangled kind when
// that can still be had, else the compiler's name of the kind.
void printBare(const char* prefix, const std::exception_ptr& error) noexcept;

// The critical box "An error occurred" without parent, with `text` and the
// report as detailed text; waits until it is closed. Shows nothing when no
// widget application runs.
void showBox(const QString& text, const QString& report);

} // namespace errorReport
