#pragma once
// A file's name removed, and a file whose name cannot be removed emptied:
// through one seam, so a test can make either fail the way a folder the
// user may no longer change, a file marked immutable, a disk gone read-only
// or a share that stopped answering fails it.

#include <QByteArray>

#include <functional>

// unlink(2) of `name`, made again when a signal interrupts it; -1 with
// errno on failure.
int RemoveName(const QByteArray &name);
// Cuts the regular file at `name` (a link is not followed) to nothing, on
// the disk before it returns; -1 with errno on failure.
int EmptyFile(const QByteArray &name);

// Tests: the calls above stand in for the system's; an empty member is the
// system's own.
struct NameRemovalCalls {
    std::function<int(const QByteArray &name)> unlink;
    std::function<int(const QByteArray &name)> empty;
};
void SetNameRemovalCalls(NameRemovalCalls calls);
