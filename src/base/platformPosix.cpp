/*
 * Ignores SIGPIPE process-wide, so such a write fails with EPIPE.
 */
#include "base/platform.h"

#include <csignal>

namespace platform {

void ignoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

bool hasPosixShell() {
    return true;
}

} // namespace platform
