#pragma once

#include <QtGlobal>

// The platform's native line break ("\r\n" on Windows, "\n" elsewhere), the
// line break of the JSON files and of the cache.
constexpr const char* nativeLineBreak() {
#ifdef Q_OS_WIN
    return "\r\n";
#else
    return "\n";
#endif
}
