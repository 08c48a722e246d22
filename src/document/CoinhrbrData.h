#pragma once
// The document of one main window: the loaded year's records, the year
// settings, the state of the data file behind the window, the change flags and
// the view state the windows keep between events. Everything here works without
// a screen; the window class `Coinhrbr` (QMainWindow + CoinhrbrData) adds the
// controls and overrides the hooks listed below.
//
// Record arrays
// -------------
// `Ledger`, `Categories`, `Accounts`, `FastCodes` and `Automatics` are QLists
// whose element 0 exists from construction on and is never used: records sit
// at positions 1..count, so `Ledger[i]` is the i-th entry of the ledger.
// Each array has its count (`EntryCount`, `CategoryCount`, `AccountCount`,
// `FastCodeCount`, `AutomaticCount`), read like an int anywhere and changed
// only by the document's own methods: every append, insert and remove below
// keeps count == array.size() - 1, and no caller can set a count by hand.
// CountsConsistent() tells whether the rule holds (a caller could still
// resize an array itself; nothing in the program does).
// Element 0 is never removed: emptying removes positions count..1 only.
//
// Keys: Category.CatNo and Bank.BankNo identify records independently of their
// positions; GetCatIndex / GetBankIndex turn a key into a position (0: none).
// Transaction.Kind and Automatic.Kind name their category through EntryKindOf
// and CategoryKeyOf (core/Records.h); FastCode.Category holds CatNo itself.
//
// Hooks the window overrides
// --------------------------
// The data-only defaults below keep the document usable (and testable) with no
// window. `Coinhrbr` overrides them, calling the base version for the data part:
//   WindowModified(kind, flag)      base sets DirtyData/DirtyXml; the window then
//                                   shows its modified mark (DirtyData || DirtyXml).
//   ClearAllEntries()               base empties the record arrays and resets the
//                                   register's position and filter (ClearAllRecords);
//                                   the window also empties its lists, popups,
//                                   disables buttons and writes the bare year label.
//   LoadAccounts(), LoadCategories() base only logs; the window fills its lists
//                                   (rows from document/RegisterRows.h).
//   LoadTransactions()              base: logs, makes Balance 0.00, redisplays;
//                                   the window also writes labels and headings.
//   DisplayAllTransactions(skip, caller)  base: the data half of the redisplay
//                                   (see below); the window rebuilds its popups and
//                                   the register.
//   ShowLoadedYear()                base: asks the next redisplay to reset the views,
//                                   forgets the category summary's graph, loads the
//                                   lists and redisplays; the window also empties its
//                                   lists first and shows both summaries unbuilt.
// Logging goes straight to AppDebug (platform/DebugLog.h).

#include "core/Money.h"
#include "core/Records.h"
#include "document/CategoryKinds.h"
#include "document/StatementSides.h"
#include "platform/HeldFile.h"

#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class xmlDataDocument;   // datafile/: the multi-year XML data file in memory
class AutomaticW;        // automatics/: the automatic transactions window

// What a change touched, for WindowModified: the shown year's records (Data,
// DirtyData), the file's years in memory (XML, DirtyXml), or both (All).
enum class Changed { Data, XML, All };

// How the document came to be (FileMode) and where its file was found
// (Source). The debug log names them by the words ModeText and SourceText give.
enum class DocumentMode { Unknown, NewDocument, OpenDocument, XMLDocument };
enum class DocumentSource { Unknown, None, Files, Preferences };
QString ModeText(DocumentMode mode);
QString SourceText(DocumentSource source);

// The count of a record array: an int to read, changed only by CoinhrbrData.
class RecordCount {
public:
    RecordCount() = default;
    RecordCount(const RecordCount &) = default;
    RecordCount &operator=(const RecordCount &) = delete;
    constexpr operator int() const { return m_value; }

private:
    friend class CoinhrbrData;
    int m_value = 0;
};

// A row of a list that shows ledger entries (the register, the
// Category/Month View): the entry's ledger position and the running figure
// after it (the register's balance, the view's category total).
struct EntryPlace {
    int LedgerIndex = 0;
    Money Balance;
    bool Checked = false;   // the row's tick as the register shows it
};

class CoinhrbrData {
public:
    CoinhrbrData();
    virtual ~CoinhrbrData();

    CoinhrbrData(const CoinhrbrData &) = delete;
    CoinhrbrData &operator=(const CoinhrbrData &) = delete;

    // ---- Record arrays (element 0 unused) and their counts -----------------
    QList<Transaction> Ledger;   // date order; entries of one date in order added
    RecordCount EntryCount;
    QList<Category> Categories;   // list order (user may drag); key CatNo
    RecordCount CategoryCount;
    QList<Bank> Accounts;   // list order (user may drag); key BankNo
    RecordCount AccountCount;
    QList<FastCode> FastCodes;   // order added; identity Name
    RecordCount FastCodeCount;
    QList<Automatic> Automatics;   // ascending Day
    RecordCount AutomaticCount;

    // ---- Year settings ------------------------------------------------------
    int Year = 0;         // calendar year in which the accounting year begins; 0: none loaded
    int StartMonth = 0;   // first calendar month (1..12) of every accounting year
    int Months = 0;       // fiscal month index (1..12) of the latest entry; kept by ClearAllEntries
    int FirstYear = 0;
    int FinalYear = 0;
    int NumYears = 0;
    bool MultiYear = false;

    // ---- File state and change flags ----------------------------------------
    QFileInfo DataFileInfo;   // no data file when its path is empty (HasDataFile())
    // The data file itself, held open while the window has it
    // (platform/HeldFile.h): its identity, stamp, lock flag and permissions
    // go by the file, wherever it is moved. Null without a data file on
    // disk (a converted legacy file before its first save).
    std::unique_ptr<HeldFile> DataFileHeld;
    // The file the open road opened (its one open by name), on its way to
    // the window: the probe and the read go through it, and the window
    // holds it (HoldDataFile) once the books are read. Null otherwise.
    std::unique_ptr<HeldFile> DataFileOpening;
    // Called each time the window takes or lets go of its data file, so
    // what watches the file follows it; the window installs it.
    std::function<void()> DataFileFollowed;
    bool DataFileLocked = false;
    // The data file whose lock flag the file system did not keep, once the
    // window has said so (mainwindow/OpenDataFiles.h).
    QString FlagNotKeptSaidFor;
    // The data file whose share was said to decide who may read it, once
    // the window has said so (WriteResult::readersNotice).
    QString ReadersNoticeSaidFor;
    bool ReadOnly = false;
    DocumentMode FileMode = DocumentMode::Unknown;
    DocumentSource Source = DocumentSource::Unknown;
    bool NoData = false;
    bool Loaded = false;
    // The last open of a data file into this window was stopped by the user
    // while its bytes travelled (a slow share): nothing was opened, and
    // nothing more is said.
    bool OpenStopped = false;
    // The data file in memory; null for an empty document. Shared ownership so
    // that this layer needs only the forward declaration: create it with
    // std::make_shared<xmlDataDocument>(...) in datafile/.
    std::shared_ptr<xmlDataDocument> xmlData;
    // Which statement record holds each side of the books' entries: kept
    // with the books, read with the data file and written by every save of
    // it (datafile/DocumentFileRules.h), and added to by the QIF import.
    StatementSides StatementNotes;
    // The notes could not be read when the books were opened: why.
    QString StatementNotesUnread;
    // The data file whose notes could not be read at all when the books
    // were opened (a share that did not answer): the notes above are then
    // only this window's own, and the next write of the books reads those
    // beside it again and takes them in before anything is written
    // (DocumentFileRules::WriteDataFile). Empty once they are read.
    QString StatementNotesToRead;
    // While a statement is imported: for the entries a new month's
    // automatics would book, in the list's order, the sentence for each that
    // says the statement holds it (booked already or still to come), which
    // leaves it unticked; empty for one it does not hold. The list is given
    // whole: one record of the statement holds one automatic at most, so two
    // automatics of one amount are not both held by a single record.
    std::function<QStringList(const QList<Transaction> &)> DueAutomaticHeld;
    bool DirtyData = false;
    bool DirtyXml = false;
    QString MyTitle;
    QString VersionNo;

    // ---- Register and view state -------------------------------------------
    int TransScrollPosition = 0;
    int TransMenuIndex = 0;   // 0 all accounts, i the account at position i
    int TransDisplay = 0;     // last row index of the register (-1 when empty)
    int TransIndex = 0;
    int AccountIndex = 0;
    int CategoryIndex = 0;
    Money Balance;     // exists from creation (0.00); LoadTransactions resets it
    QString Initial;   // storage text of the register's start balance
    bool SkipTransactionDisplay = false;
    bool IgnoreAccntMenuChange = false;
    bool ClearAllMenus = false;
    bool ClearCMMenus = false;
    bool JumpFromPanel = false;
    int OldTabPanel = 0;
    int SelectDisplay = 0;
    // Raised by every change of the records (WindowModified with Data or
    // All and true) and by emptying them: lists that keep ledger positions
    // note the value they were built at and are stale once it moves on.
    quint64 LedgerVersion = 0;
    quint64 SelectVersion = 0;   // LedgerVersion when CatTListBox was built

    // The register as its last fill left it (StoreRegisterState): row r of
    // TransListBox shows the entry at RegisterPlaces[r].LedgerIndex, with the
    // running balance after it. A drag moves the places with the rows; any
    // other change of the ledger is followed by a new fill.
    using RegisterPlace = EntryPlace;
    QList<RegisterPlace> RegisterPlaces;
    int RegisterKey = 0;   // the fill's selection key (BankNo); 0: all accounts
    Money RegisterStart;   // the fill's start balance (Initial as an amount)

    // ---- Summary state -------------------------------------------------------
    int Month = 0;
    int MonthAv = 0;
    int CatCount = 0;
    bool AverageMod = false;
    // The colour code of every row of the month summary shown (see
    // ColourCode): the printed summary colours its averages by them.
    QList<double> MonthColourCodes;
    qint64 BudgetDollars = 0;
    int GraphColumns = 0;
    bool GraphValid = false;
    QStringList GraphData;
    QStringList GraphAxis;
    double GraphTotal = 0.0;
    double GraphAverage = 0.0;
    // The category the graph shows and its budget, for the graph's words.
    QString GraphCategory;
    Money GraphBudget;

    // ---- Entry state ----------------------------------------------------------
    QString LastDay;
    QString LastMonth;
    QString Verb;
    bool NewTransScreen = false;
    bool AutoAll = false;
    // The list of the automatics due in a month a save has just opened is
    // shown (entry/DueAutomatics.h): the month counts as opened, though none
    // of its automatics is booked yet. A copy of the books made now books
    // them, as the list would with its rows ticked as they are, or they
    // would never be offered again (the month is read back as opened from
    // its entries).
    bool DueAutomaticsShown = false;
    QPointer<AutomaticW> AutomaticSibling;   // null when the window is not open
    int AutoSize = 0;

    // ---- Import and repair state ---------------------------------------------
    QString ImportError;
    QString ImportData;
    int ImportLine = 0;    // ImportData's number in its file, from 1
    // What the import reads and what of it the line breaks, said with the
    // first refusal of a file that is not its heading line; empty for the
    // others.
    QString ImportNote;
    QString QIFType;
    QChar QIFDecimal = u'.';   // the decimal mark of the statement being imported
    QStringList QIFSigns;      // and the user's currency signs it was read with
    QIFRecord QRec;
    QString InvalidName;
    QString Errorname;
    int ValidIndex = 0;
    bool VersionWarning = false;

    // ---- Print state and layout ----------------------------------------------
    QString PrinterSettings;
    bool PrinterSetup = false;
    int WinLeft = 0;
    bool ScreenBusy = false;

    // ======================================================================
    // Hooks (see the top of this file)
    // ======================================================================
    // "All" sets both flags, "XML" sets DirtyXml, any other kind sets DirtyData.
    // Setting a flag other than "XML" raises LedgerVersion.
    virtual void WindowModified(Changed kind, bool flag);
    virtual void ClearAllEntries();
    virtual void LoadAccounts();
    virtual void LoadCategories();
    virtual void LoadTransactions();
    virtual void DisplayAllTransactions(bool skip, const QString &caller);
    // The one place that decides what a change of the loaded year, or of its
    // records as a whole, refreshes: every year command (select, create,
    // clear, restore), the clearing of transactions and favourites, an
    // import, opening and converting a file call it once the records are in
    // place. Every view then shows the year now loaded: the lists, year
    // labels and register are loaded afresh, the summaries and the
    // Category/Month View start empty with no choice made (ClearAllMenus),
    // and no figure or graph bar of what was shown before remains.
    virtual void ShowLoadedYear();

    // The data half of ClearAllEntries: logs, sets TransScrollPosition and
    // TransMenuIndex to 0, empties Accounts, Categories, Automatics, FastCodes
    // and Ledger down to element 0 (records beyond a count are reported in the
    // debug log and removed too), sets every count to 0 and raises
    // LedgerVersion. Leaves Months, the
    // year settings, the file state, the flags, Balance and Initial alone.
    void ClearAllRecords();

    // The data half of a redisplay that is not skipped: Balance := sum of every
    // account's Initial; a TransMenuIndex outside 0..AccountCount falls back to
    // 0 (All Accounts). Returns the index the account popup is to select.
    // The window calls it, then fills its controls, then calls
    // FinishDisplayFlags() after the re-selection.
    int PrepareDisplay();
    // Clears IgnoreAccntMenuChange, and ClearAllMenus / ClearCMMenus (with
    // JumpFromPanel) after the window has carried out the resets they ask for.
    void FinishDisplayFlags();

    // ======================================================================
    // Lookups and repair
    // ======================================================================
    // Position of the first account / category with that key; 0 when none.
    int GetBankIndex(int bankNo) const;
    int GetCatIndex(int catNo) const;
    // True when an account other than the one at exceptIndex has that Number
    // (exact, case-sensitive text equality). exceptIndex outside 1..AccountCount
    // leaves none out.
    bool DuplicateAccounts(const QString &number, int exceptIndex) const;
    // The same for a category's Description, compared as account numbers are.
    bool DuplicateCategories(const QString &description, int exceptIndex) const;
    // Gives a category that shares the CatNo of the one at `index` a number no
    // other category holds. keepNumber: the category at `index` keeps its number
    // and the other holder is renumbered; otherwise the one at `index` moves.
    // Always ends; a bounded number of steps.
    void CheckCatNo(int index, bool keepNumber);

    // Every account's Final := its Initial with every entry of the ledger
    // applied by ApplyBalanceStep, in ledger order. Nothing else changes.
    void CalculateBalances();
    // The same without the log line, for a copy worked on by another thread
    // (the debug log belongs to the window's).
    void SumFinalBalances();

    // This document takes a copy of other's records (the five arrays, each
    // its own memory, so that neither shares anything with the other
    // afterwards) and year settings: what a file written from it needs.
    // The window's next change then copies nothing.
    void CopyRecordsOf(const CoinhrbrData &other);
    // Room for a ledger of that many entries, its memory touched, for a
    // CopyRecordsOf to fill without asking the system for any.
    void MakeRoomForEntries(qsizetype entries);

    // The one balance step, shared by the final balances, the register and
    // its drag: what entry t does to the running balance of the account with
    // key `bankNo`, or, without one, to the sum of all accounts. A transfer
    // (IsTransferEntry) takes its amount out of its AccountNo account and
    // puts it into its ToAccount account, so it leaves the sum of all
    // accounts as it was; any other entry adds its amount to the balance of
    // its AccountNo account, or subtracts it when it is an expense (one that
    // carries the transfer flag too is no less an expense).
    static void ApplyBalanceStep(Money &balance, const Transaction &t, std::optional<int> bankNo)
    {
        if (IsTransferEntry(t)) {
            if (!bankNo)
                return;
            if (t.AccountNo == *bankNo)
                balance.Subtract(t.Amount);
            if (t.ToAccount == *bankNo)
                balance.Add(t.Amount);
            return;
        }
        if (bankNo && t.AccountNo != *bankNo)
            return;
        if (t.Expense)
            balance.Subtract(t.Amount);
        else
            balance.Add(t.Amount);
    }
    // Whether entry t belongs to the account with key `bankNo` (every entry
    // belongs to all accounts): its AccountNo, or the ToAccount of a transfer.
    // The register shows exactly these entries; no other changes the balance.
    static bool EntryTouches(const Transaction &t, std::optional<int> bankNo)
    {
        return !bankNo || t.AccountNo == *bankNo || (IsTransferEntry(t) && t.ToAccount == *bankNo);
    }
    // The sum of every account's Initial: the start of the all-accounts register.
    Money InitialTotal() const;

    // ======================================================================
    // Dates and the accounting year
    // ======================================================================
    // A date in the short-date order of DateLocale(), with a two-digit year.
    QString SetDate(int day, int month, int year) const;
    // The locale whose short-date format SetDate follows. Unset: the system
    // locale, asked again at every call.
    void SetDateLocale(const QLocale &locale) { m_dateLocale = locale; }
    void UseSystemDateLocale() { m_dateLocale.reset(); }
    QLocale DateLocale() const;

    // Fiscal month index (1..12) of calendar month `month` in a year starting
    // in `startMonth`: month - startMonth + 1, or month - startMonth + 13 when
    // month < startMonth.
    static int FiscalMonthOf(int month, int startMonth);
    int FiscalMonth(int month) const { return FiscalMonthOf(month, StartMonth); }
    // Calendar month of fiscal month index `fiscal` (1..12).
    static int CalendarMonthOf(int fiscal, int startMonth);
    // Calendar year of an entry in calendar month `month` of the accounting
    // year beginning in `year`: year + 1 when month < startMonth.
    static int CalendarYearOf(int month, int year, int startMonth);
    int CalendarYear(int month) const { return CalendarYearOf(month, Year, StartMonth); }
    // "0000" when year < 1; the bare year when startMonth <= 1; otherwise year + "-" + (year + 1)
    // mod 100 without leading zero (2006-7, 2009-10, 1998-99), "00" for a century's first (2099-00).
    static QString YearLabelOf(int year, int startMonth);
    QString YearLabel() const { return YearLabelOf(Year, StartMonth); }

    // Six-character date key yymmdd (last two digits of the year); shown in
    // the register's hidden cell. Not used for ordering.
    static QString DateKeyText(int year, int month, int day);
    // Ledger order: (Year, Month, Day) compared as numbers, so an accounting
    // year that crosses a century keeps its order.
    static bool DateBefore(const Transaction &a, const Transaction &b);

    // ======================================================================
    // Ledger insertion and array helpers (keep the counts true)
    // ======================================================================
    // Inserts t in date order after every entry of the same date (the ledger
    // is in date order; the place is found by bisection) and raises
    // EntryCount. Raises TransScrollPosition by one when the ledger held
    // entries before and it is above 0. Returns the position t took. Every
    // new entry, and every entry whose date changed, enters the ledger here.
    int AddTransaction(const Transaction &t);
    // The entries, in the order given, each placed as AddTransaction places
    // it, EntryCount raised by their number; TransScrollPosition is left to
    // the caller. In one merge when the ledger is in date order: putting
    // entries in one at a time moves the ledger's tail for each, which makes
    // a large file in no date order quadratic.
    void AddTransactions(QList<Transaction> entries);

    // Append at the next position and raise the count.
    void AppendLedgerEntry(const Transaction &t);   // no ordering: readers of sorted data
    void AppendLedgerEntry(Transaction &&t);
    void AppendCategory(const Category &c);
    void AppendAccount(const Bank &b);
    void AppendFastCode(const FastCode &f);
    void AppendAutomatic(const Automatic &a);
    // Insert at position pos (1..count+1) and raise the count.
    void InsertCategory(int pos, const Category &c);
    void InsertAccount(int pos, const Bank &b);
    void InsertAutomatic(int pos, const Automatic &a);
    // Moves the entry at position `from` so that it stands at position `to`
    // (both 1..count), as a drag in the register does; nothing else moves.
    void MoveLedgerEntry(int from, int to);
    // Remove the record at position pos (1..count) and lower the count.
    void RemoveLedgerEntry(int pos);
    void RemoveCategory(int pos);
    void RemoveAccount(int pos);
    void RemoveFastCode(int pos);
    void RemoveAutomatic(int pos);

    // Every count equals its array's last position, and element 0 exists.
    bool CountsConsistent() const;
    bool HasDataFile() const { return !DataFileInfo.filePath().isEmpty(); }
    // The permission bits and group a file made from the books takes: the
    // held data file's, read now, so a data file deleted or moved while open
    // still lends them; without one, those of the file at DataFileInfo.
    FilePermissions DataFilePermissions() const;

private:
    // AddTransaction's placing of t (EntryCount raised), without its scroll position.
    int PlaceEntry(const Transaction &t);
    static int &Held(RecordCount &count) { return count.m_value; }

    std::optional<QLocale> m_dateLocale;
};
