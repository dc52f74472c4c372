#pragma once

#include <QString>
#include <QStringList>

// The rule for the names of files the editor writes into a folder the user
// chose: each must name a file directly inside that folder.
namespace childName {

// The path of `fileName` directly inside `folder`. Throws UnsafePathError
// when the name holds a slash, a backslash or a NUL character, is empty,
// "." or "..", or reads as an absolute or drive path; on Windows also when
// Windows cannot hold it as a file name (windowsCannotHold).
QString pathIn(const QString& folder, const QString& fileName);
// The same check alone.
void check(const QString& folder, const QString& fileName);
// The same check of every name of `fileNames` at once, before anything is
// written: one UnsafePathError lists every name refused, each with its
// reason, in the order given (the error of check() when it is one name).
void checkAll(const QString& folder, const QStringList& fileNames);

// Why Windows cannot hold `fileName` as the name of a file, or a null text
// when it can: a character it reserves (< > : " / \ | ? * and the control
// characters), a name that ends in a dot or a space, a device name (CON,
// PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, in any case, with or without
// an extension), or a name longer than its file systems allow (255 UTF-16
// units).
QString windowsCannotHold(const QString& fileName);

} // namespace childName
