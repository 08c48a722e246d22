#pragma once
// The program's number format for the length of a scope (a test, a fixture's
// life): set on construction, the one before put back on destruction.

#include "core/CCNumberFormat.h"

#include <QLocale>

class NumberFormatScope {
public:
    explicit NumberFormatScope(const CCNumberFormat &format) : m_saved(IntNumFormat())
    {
        SetIntNumFormat(format);
    }
    explicit NumberFormatScope(const QLocale &locale) : NumberFormatScope(CCNumberFormat(locale)) { }
    ~NumberFormatScope() { SetIntNumFormat(m_saved); }
    NumberFormatScope(const NumberFormatScope &) = delete;
    NumberFormatScope &operator=(const NumberFormatScope &) = delete;

private:
    CCNumberFormat m_saved;
};

// The locale most tests state their amounts in: "1,234.56".
inline QLocale UsLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// The US number format for one scope.
class UsFormat : public NumberFormatScope {
public:
    UsFormat() : NumberFormatScope(UsLocale()) { }
};

// The two conventions the amount readers and writers are checked under:
// "1,234.56" and "1.234,56".
inline const CCNumberFormat &PointFormat()
{
    static const CCNumberFormat f(UsLocale());
    return f;
}

inline const CCNumberFormat &CommaFormat()
{
    static const CCNumberFormat f(QLocale(QLocale::German, QLocale::Germany));
    return f;
}
