#pragma once
// The consistency scan over every year of a data file: each account's initial
// and final balance per year, with a note letter on each break of the rules
// that tie the years together:
//   A  an account that starts after the first year starts at 0.00,
//   B  an initial balance equals the final balance of the year before,
//   C  an account that stops before the final year ends at 0.00,
//   D  an account that comes back after missing years comes back at 0.00,
//   E  the year before left its final balance uncomputed (-1.00),
//   S  the year is a stand-in for one whose entries could not be read when
//      an old folder was converted (StandInYear.h): no year of its own.
//
// No widgets: the scan is a stepper. Each Step() does one small piece of work
// (reading one year, or one year of one account) so the window can run it one
// step per timer tick, show progress and honour Cancel between steps.
//
// Each year is read once, into a scratch document of its own: the document
// shown is never emptied or touched by the scan, so cancelling or closing
// leaves it exactly as it was. The rows are those of the check's five-column
// list (title, account header, year rows, account end, status, legend).

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "core/Money.h"

class xmlDataDocument;

class ConsistencyScan {
public:
    using Row = std::array<QString, 5>;

    // The file is read, never changed; it must outlive the scan.
    ConsistencyScan(xmlDataDocument &file, int firstYear, int finalYear);

    // One piece of work; false once the scan has ended (Finished()).
    bool Step();
    // Runs every remaining step (tests, the bench driver).
    void RunToEnd();

    // Honoured before each year read while the accounts are collected (no
    // account rows follow), and at the start of each account and of each
    // year within it (the year being read is finished).
    void Cancel() { m_cancel = true; }
    bool CancelRequested() const { return m_cancel; }

    bool Finished() const { return m_phase == Phase::Done; }
    const QList<Row> &Rows() const { return m_rows; }
    // The lowest row index changed since the last call (rows appended or a
    // cell of an earlier row rewritten); Rows().size() when nothing changed.
    int TakeFirstChanged();
    // Rows the report prints: 0 until the scan ends.
    int Lines() const { return m_lines; }
    QString ResultText() const { return m_result; }
    // The index of the first of the legend's rows; -1 without a legend.
    int LegendRow() const { return m_legendRow; }
    // The legend's rows, with the stand-in year's note where one is marked.
    static QList<Row> LegendRows(bool standIn);
    const QStringList &AccountNumbers() const { return m_numbers; }
    bool Inconsistent() const { return m_inconsistent; }
    // Progress from 0 to 1 over both passes.
    double Progress() const;

    // Adds the number to the collected account numbers unless an equal one
    // is there already.
    void AddAccount(const QString &number);

private:
    enum class Phase { Collect, Accounts, Done };
    struct YearAccount {
        QString number;
        Money initial;
        Money final;
    };
    void addRow(const QString &c0);
    void setCell(int row, int col, const QString &text);
    void reserveRows();
    void startAccount();
    void scanYear(int year);
    void endAccount();
    void finish();

    xmlDataDocument &m_file;
    int m_firstYear;
    int m_finalYear;
    bool m_cancel = false;
    Phase m_phase = Phase::Collect;
    int m_year = 0;                      // next year to read / to scan
    QList<int> m_standIns;               // the stand-in years, rising
    QList<QList<YearAccount>> m_years;   // index: year - m_firstYear
    QStringList m_numbers;
    int m_account = 0;   // index into m_numbers
    bool m_accountStarted = false;
    QList<Row> m_rows;
    int m_firstChanged = 0;
    int m_lines = 0;
    int m_legendRow = -1;
    QString m_result;
    bool m_inconsistent = false;
    // the account being examined
    int m_lastYear = 0;
    bool m_seen = false;
    bool m_finalYearFlag = false;
    Money m_previousFinal;
    Money m_zero;
    Money m_minusOne;
};
