/*
 * Answers where no signal needs ignoring and no shell is assumed.
 */
#include "base/platform.h"

namespace platform {

void ignoreBrokenPipes() {}

bool hasPosixShell() {
    return false;
}

} // namespace platform
