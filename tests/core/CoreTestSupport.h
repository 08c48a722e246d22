#pragma once
// Shared helpers of the core tests.

#include "core/CCNumberFormat.h"
#include "core/Money.h"
#include "support/NumberFormatScope.h"
#include "support/Printers.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <ostream>

inline Money M(int32_t dollars, int32_t cents)
{
    Money m;
    m.Dollars = dollars;
    m.Cents = cents;
    return m;
}

// Both fields share one sign and the cents stay within -99..99.
inline ::testing::AssertionResult OneSign(const Money &m)
{
    if ((m.Dollars > 0 && m.Cents < 0) || (m.Dollars < 0 && m.Cents > 0) || std::abs(m.Cents) > 99)
        return ::testing::AssertionFailure()
            << "not one-sign: Dollars " << m.Dollars << ", Cents " << m.Cents;
    return ::testing::AssertionSuccess();
}
