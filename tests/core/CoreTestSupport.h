#pragma once
// Shared helpers of the core tests.

#include "core/CCNumberFormat.h"
#include "core/Money.h"
#include "support/NumberFormatScope.h"
#include "support/Printers.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <ostream>

// The amount of the two fields, which share one sign (an amount below one
// unit carries it in the cents). Whole units beyond the limit are allowed: a
// stored text can hold them.
inline Money M(int64_t dollars, int32_t cents)
{
    return dollars == 0 ? Money::fromCents(cents) : Money::fromParts(dollars, cents);
}

// Both fields share one sign and the cents stay within -99..99.
inline ::testing::AssertionResult OneSign(const Money &m)
{
    const int64_t d = m.DollarsOnly();
    const int32_t c = m.CentsOnly();
    if ((d > 0 && c < 0) || (d < 0 && c > 0) || std::abs(c) > 99)
        return ::testing::AssertionFailure() << "not one-sign: Dollars " << d << ", Cents " << c;
    return ::testing::AssertionSuccess();
}
