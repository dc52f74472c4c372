/*
 * Replaces flock() for the process: while the shared atomic holds a nonzero error the call fails
 * with it, otherwise it goes on to the kernel.
 */
#include "lockFailure.h"

#ifndef _WIN32

#include <atomic>
#include <cerrno>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<int> failure{0};

} // namespace

// The executable's own flock() comes before the C library's.
extern "C" int flock(int fd, int operation) noexcept {
    if (const int error = failure.load()) {
        errno = error;
        return -1;
    }
    // Calling flock() by name here would recurse.
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

LocksFail::LocksFail(int error) {
    failure.store(error);
}

LocksFail::~LocksFail() {
    failure.store(0);
}

#endif
