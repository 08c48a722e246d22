#pragma once
// A failed check of a fuzz target: the finding is saved by libFuzzer when
// the process aborts.

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

inline void fuzzCheck(bool ok, const char *what, const QByteArray &detail = QByteArray())
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.constData());
    std::abort();
}
