#pragma once
// A system call made again when a signal interrupted it (EINTR). On a
// network file system (FUSE, NFS, SMB) any call that waits for the server
// may come back interrupted when a signal arrives, and an interrupted call
// is no failed one: the save goes on. Every call of the file layer that may
// be repeated goes through here; close never does (a close that says EINTR
// has closed the descriptor, and another close could close a descriptor
// some other thread opened meanwhile).

#include <cerrno>
#include <functional>

// Tests: asked with the call's name ("open", "write", "fsync", ...) before
// each call made through Uninterrupted; true makes that call come back
// interrupted (-1, EINTR) without being made, the way a signal would.
void SetInterruptionHook(std::function<bool(const char *call)> hook);
// Whether the hook interrupts the call named `call` now.
bool InterruptedByTest(const char *call);

// `call()` (a system call's result: -1 with errno on failure) made again
// for as long as it comes back interrupted.
template <typename Call>
auto Uninterrupted(const char *name, Call &&call) -> decltype(call())
{
    for (;;) {
        decltype(call()) result;
        if (InterruptedByTest(name)) {
            result = -1;
            errno = EINTR;
        } else {
            result = call();
        }
        if (!(result == -1 && errno == EINTR))
            return result;
    }
}
