#pragma once

// While an object of this class lives, every flock() of this process (and
// of children it forks meanwhile) fails with `error`, as on a file system
// that keeps no locks (a network file system without its lock service).
// Linked into the tests that need it: their own flock() stands in for the
// system's. Windows has no flock(): there the guards are held open without
// sharing, and nothing stands in for its calls.
#ifndef _WIN32
class LocksFail {
public:
    explicit LocksFail(int error);
    ~LocksFail();
    LocksFail(const LocksFail&) = delete;
    LocksFail& operator=(const LocksFail&) = delete;
};
#endif
