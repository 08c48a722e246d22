#pragma once
// Dates as the register and the views show them: day, month and a two-digit
// year in the order and with the separator of a locale's short-date format.

#include <QLocale>
#include <QString>

class ShortDateFormat {
public:
    enum Field { Day, Month, Year };

    // Reads the order of the fields, the separator (one character) and whether
    // the leading field is zero-padded from the locale's short-date format.
    // A format in which no day, month and year can be found reads as
    // month first, "/" and no padding.
    static ShortDateFormat fromLocale(const QLocale &locale);
    static ShortDateFormat fromPattern(const QString &pattern);

    // Leading field, separator, inner field, separator, last field. The year is
    // its last two digits; every field but a leading day or month has a "0" in
    // front when below 10; a leading day or month below 10 gets "0" when the
    // format pads it and two blanks when it does not.
    QString format(int day, int month, int year) const;

    Field order[3] = {Month, Day, Year};
    QString separator = QStringLiteral("/");
    bool padLeading = false;
};
