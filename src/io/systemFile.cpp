/*
 * Turns a system error into a thrown FileError; the overload taking a Latin-1 action forwards to
 * the other.
 */
#include "io/systemFile.h"

#include "base/mossfenError.h"

namespace systemFile {

void fail(const QString& path, const QString& action, Error error) {
    throw FileError(path, action, reason(error));
}

void fail(const QString& path, const char* action, Error error) {
    fail(path, QString::fromLatin1(action), error);
}

} // namespace systemFile
