#include "datafile/ConsistencyScan.h"

#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "document/StandInYear.h"

ConsistencyScan::ConsistencyScan(xmlDataDocument &file, int firstYear, int finalYear)
    : m_file(file), m_firstYear(firstYear), m_finalYear(finalYear), m_year(firstYear),
      // -1.00 is the final balance older files leave where it was never
      // computed.
      m_zero(Money::fromParts(0, 0)), m_minusOne(Money::fromParts(-1, 0))
{
    addRow(QStringLiteral("Years from ") + QString::number(firstYear) + QStringLiteral(" to ")
           + QString::number(finalYear));
    if (finalYear < firstYear)
        m_phase = Phase::Accounts;
}

void ConsistencyScan::addRow(const QString &c0)
{
    Row r;
    r[0] = c0;
    m_rows.append(r);
}

void ConsistencyScan::setCell(int row, int col, const QString &text)
{
    m_rows[row][col] = text;
    m_firstChanged = std::min(m_firstChanged, row);
}

int ConsistencyScan::TakeFirstChanged()
{
    const int first = m_firstChanged;
    m_firstChanged = int(m_rows.size());
    return first;
}

void ConsistencyScan::AddAccount(const QString &number)
{
    if (!m_numbers.contains(number))
        m_numbers.append(number);
}

double ConsistencyScan::Progress() const
{
    if (m_phase == Phase::Done)
        return 1.0;
    const int years = std::max(1, m_finalYear - m_firstYear + 1);
    if (m_phase == Phase::Collect)
        return 0.5 * double(m_year - m_firstYear) / years;
    const int accounts = std::max(1, int(m_numbers.size()));
    const double inAccount = m_accountStarted ? double(m_year - m_firstYear) / years : 0.0;
    return 0.5 + 0.5 * (m_account + inAccount) / accounts;
}

bool ConsistencyScan::Step()
{
    switch (m_phase) {
    case Phase::Collect: {
        // Cancel during the collection ends the scan at once: the accounts
        // would get no rows anyway, and reading the remaining years could
        // keep the user waiting.
        if (m_cancel) {
            finish();
            return false;
        }
        // A scratch document: reading a year never empties the one shown.
        CoinhrbrData scratch;
        m_file.getYear(scratch, m_year);
        QList<YearAccount> accounts;
        for (int k = 1; k <= scratch.AccountCount; ++k) {
            const Bank &b = scratch.Accounts[k];
            AddAccount(b.Number);
            accounts.append({b.Number, b.Initial, b.Final});
        }
        m_years.append(accounts);
        if (IsStandIn(scratch, m_year))
            m_standIns.append(m_year);
        if (++m_year > m_finalYear) {
            m_phase = Phase::Accounts;
            reserveRows();
        }
        return true;
    }
    case Phase::Accounts:
        if (m_account >= m_numbers.size() || (!m_accountStarted && m_cancel)) {
            finish();
            return false;
        }
        if (!m_accountStarted) {
            startAccount();
            return true;
        }
        if (m_year <= m_finalYear) {
            if (!m_cancel)
                scanYear(m_year);
            ++m_year;
            return true;
        }
        endAccount();
        return true;
    case Phase::Done:
        return false;
    }
    return false;
}

void ConsistencyScan::reserveRows()
{
    // Every account of every year gets one row, each account number a
    // header and a blank, the end its status and the legend: laid out once
    // for them all. Grown as they come, the rows of a thousand years were
    // copied again at each growth, a cost that grew faster than the years.
    qsizetype rows = m_rows.size() + 2 * m_numbers.size() + 2 + LegendRows(true).size();
    for (const QList<YearAccount> &accounts : std::as_const(m_years))
        rows += accounts.size();
    m_rows.reserve(rows);
}

void ConsistencyScan::RunToEnd()
{
    while (Step()) { }
}

void ConsistencyScan::startAccount()
{
    const Row header {QStringLiteral("Account Number"), m_numbers[m_account],
                      QStringLiteral("Initial Balance"), QStringLiteral("Final  Balance"), QString()};
    m_rows.append(header);
    m_accountStarted = true;
    m_lastYear = 0;
    m_seen = false;
    m_finalYearFlag = false;
    m_year = m_firstYear;
}

void ConsistencyScan::scanYear(int year)
{
    const QString &number = m_numbers[m_account];
    for (const YearAccount &b : m_years[year - m_firstYear]) {
        if (b.number != number)
            continue;
        // Each row judges itself alone: a letter set for one row never
        // stands on the next, even of the same number in the same year.
        QString note;
        const bool gap = !m_seen || m_lastYear != year - 1;
        m_finalYearFlag = year == m_finalYear;
        m_lastYear = year;
        Row r;
        r[0] = QStringLiteral("                     Year ");
        r[1] = QStringLiteral("    ") + QString::number(year);
        r[2] = b.initial.FormatValue(true);
        r[3] = b.final.FormatValue(true);
        if (year != m_firstYear && gap && !b.initial.Compare(m_zero))
            note = m_seen ? QStringLiteral("D") : QStringLiteral("A");
        m_seen = true;
        if (!gap) {
            if (m_previousFinal.Compare(m_minusOne))
                note = QStringLiteral("E");
            else if (!b.initial.Compare(m_previousFinal))
                note = QStringLiteral("B");
        }
        m_previousFinal = b.final;
        // A stand-in is no year of its own: its every row says so, before
        // any note of its balances.
        if (m_standIns.contains(year))
            note = note.isEmpty() ? QStringLiteral("S") : QStringLiteral("S and ") + note;
        if (!note.isEmpty()) {
            r[4] = QStringLiteral("See note ") + note;
            m_inconsistent = true;
        }
        m_rows.append(r);
    }
}

void ConsistencyScan::endAccount()
{
    if (m_seen && !m_finalYearFlag && !m_cancel && !m_previousFinal.Compare(m_zero)) {
        setCell(int(m_rows.size()) - 1, 4, QStringLiteral("See note C"));
        m_inconsistent = true;
    }
    addRow(QStringLiteral(" "));
    m_accountStarted = false;
    ++m_account;
}

QList<ConsistencyScan::Row> ConsistencyScan::LegendRows(bool standIn)
{
    QList<Row> legend {
        {QStringLiteral("A  =  New    accounts "), QStringLiteral("must  start  with  a"),
         QStringLiteral("zero initial balance."), QString(), QString()},
        {QStringLiteral("B  =   Initial    balance"), QStringLiteral("must   equal   final"),
         QStringLiteral("balance   of   prior"), QStringLiteral("year."), QString()},
        {QStringLiteral("C  =  Non-continuing "), QStringLiteral("accounts   need   a"),
         QStringLiteral("zero  final  balance."), QString(), QString()},
        {QStringLiteral("D  =  One   or   more"), QStringLiteral("years   skipped."), QString(),
         QString(), QString()},
        {QStringLiteral("E  =  Previous   year's"), QStringLiteral("final    is    invalid,"),
         QStringLiteral("update  by   forcing   a"), QStringLiteral("file  save."), QString()},
    };
    if (standIn)
        legend.append({QStringLiteral("S  =  Stand-in   year:"), QStringLiteral("its  entries  could"),
                       QStringLiteral("not  be  read  from"), QStringLiteral("the  old  year  file."),
                       QString()});
    return legend;
}

void ConsistencyScan::finish()
{
    m_lines = int(m_rows.size());
    addRow(m_cancel ? QStringLiteral("Scan cancelled.") : QStringLiteral("Scan complete."));
    addRow(QStringLiteral(" "));
    if (m_cancel) {
        m_result = QStringLiteral("The accounts scan was cancelled.");
    } else if (m_inconsistent) {
        m_result = QStringLiteral("Inconsistencies detected, marked by notes.");
        const QList<Row> legend = LegendRows(!m_standIns.isEmpty());
        m_legendRow = int(m_rows.size());
        m_rows.append(legend);
        m_lines += 2 + int(legend.size());
    } else {
        m_result = QStringLiteral("The accounts for all years are consistent.");
    }
    m_phase = Phase::Done;
}
