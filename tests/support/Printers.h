/*
 * Each overload writes one value to the stream it is handed, in the form GoogleTest uses when it
 * shows that type in a failure message. Records show their key fields in order, amounts as
 * SaveValue text, and boolean flags only as a word when set.
 */
#pragma once
// How failing checks show the program's values: texts in quotes, amounts in
// their storage text, records field by field.

#include "core/Money.h"
#include "core/Records.h"

#include <QString>

#include <ostream>

// The quotes make an empty text visible as "".
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// The dollar and cent parts are shown separately, as DollarsOnly and CentsOnly give them.
inline void PrintTo(const Money &m, std::ostream *os)
{
    *os << "Money{" << m.DollarsOnly() << ", " << m.CentsOnly() << "}";
}

// The date is day/month/year, and the account pair is AccountNo->ToAccount; a flag that is not set
// adds nothing, so two entries that differ only in flags differ by a word.
inline void PrintTo(const Transaction &t, std::ostream *os)
{
    *os << "Transaction{" << t.Day << '/' << t.Month << '/' << t.Year << " \"" << t.Description.toStdString()
        << "\" " << t.Amount.SaveValue().toStdString() << " kind " << t.Kind << " account " << t.AccountNo
        << "->" << t.ToAccount << (t.Expense ? " expense" : "") << (t.Transfer ? " transfer" : "")
        << (t.OKTick ? " ok" : "") << (t.Omit ? " omit" : "") << " \"" << t.KindofDesc.toStdString() << "\"}";
}

inline void PrintTo(const Category &c, std::ostream *os)
{
    *os << "Category{" << c.CatNo << " \"" << c.Description.toStdString() << "\" budget "
        << c.Budget.SaveValue().toStdString() << " account " << c.AccountNo << "->" << c.ToAccount
        << (c.Expense ? " expense" : "") << (c.Transfer ? " transfer" : "") << " type " << c.Type << "}";
}

// Final is printed as stored, not recomputed.
inline void PrintTo(const Bank &b, std::ostream *os)
{
    *os << "Bank{" << b.BankNo << " \"" << b.Number.toStdString() << "\" \"" << b.Description.toStdString()
        << "\" initial " << b.Initial.SaveValue().toStdString() << " final "
        << b.Final.SaveValue().toStdString() << "}";
}

inline void PrintTo(const Automatic &a, std::ostream *os)
{
    *os << "Automatic{\"" << a.Name.toStdString() << "\" day " << a.Day << ' ' << a.Frequency.toStdString()
        << " from " << a.StartMonth << ' ' << a.Amount.SaveValue().toStdString() << " kind " << a.Kind << "}";
}

inline void PrintTo(const FastCode &f, std::ostream *os)
{
    *os << "FastCode{\"" << f.Name.toStdString() << "\" \"" << f.Amount.toStdString() << "\" category "
        << f.Category << "}";
}
