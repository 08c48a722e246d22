#pragma once
// What both families of legacy readers (TaggedReader.cpp, PositionalReader.cpp)
// do alike with a record that cannot be taken as it stands: the repair of a
// category reference through the `Invalid` window, an entry left out for its
// month, the year's settings checked, and the texts of their messages.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

struct Category;
struct Transaction;
class CoinhrbrData;
class LegacyHost;

namespace Legacy {

// A Kind (CatNo - 1) that names none of `declared` categories. Compared
// without `declared - 1`, which overflows for the least integer.
inline bool KindOutOfRange(qint32 kind, qint32 declared)
{
    return kind < 0 || kind >= declared;
}

// The Invalid window for one record (Errorname := kindWord, InvalidName :=
// name), offering the categories held, at most `declared` of them. The
// category chosen, whatever numbers the file gave (its CatNo for a
// favourite, EntryKindOf for a Kind); null when there is none to choose
// from: the window is not shown and the record keeps its reference.
const Category *RepairCategory(CoinhrbrData &doc, LegacyHost &host, const QString &kindWord,
                               const QString &name, int declared);

// A favourite's category as a file stores it: CatNo - 1 (a Kind) where
// `storedMinusOne`. A stored number with no integer one above it wraps to
// the least integer, a number no category has, so it is repaired like any
// other out of range.
int FavouriteCategory(qint32 stored, bool storedMinusOne);

// An entry whose Kind names no category: "Invalid kind ..." when `message`,
// then the Invalid window; Kind becomes the chosen category's CatNo - 1.
void RepairEntryKind(Transaction &t, CoinhrbrData &doc, LegacyHost &host, int declared, bool message);

// The year's start month must be 1..12 and its year one a data file keeps
// (IsHeldYear): false after a message naming the value, and the read is
// refused.
bool CheckYearSettings(CoinhrbrData &doc, LegacyHost &host);

// "Database Content Error" with its reason on a line of its own.
QString ContentError(const QString &reason);

// An entry as a message names it: its description, its date as stored and
// its amount.
QString EntryLine(const Transaction &t);

// The fields of an entry a year file stores, one bit each: which of them were
// read whole before the data ended inside the entry.
enum EntryField : unsigned {
    FieldDescription = 1u << 0,
    FieldAccount = 1u << 1,
    FieldToAccount = 1u << 2,
    FieldAmount = 1u << 3,
    FieldDay = 1u << 4,
    FieldMonth = 1u << 5,
    FieldYear = 1u << 6,
    FieldExpense = 1u << 7,
    FieldKind = 1u << 8,
    FieldTransfer = 1u << 9,
    FieldTick = 1u << 10,
    FieldOmit = 1u << 11,
};
// An entry the data ended inside, by what was read of it (`read`, the
// fields above): never by values it did not hold.
QString CutEntryLine(const Transaction &t, unsigned read);

// The records of a year by kind, as both families count them.
enum RecordKind { Accounts, Categories, Automatics, FastCodes, Transactions, KindCount };

// A year whose data ends before its end (end tag or end marker): what the
// year declares of each kind, what was met, and the record the data ended
// in. Every record read whole is kept; the one cut off in its middle is left
// out and named; "Database Content Error" says where the data ended, what
// was left out and what the year declares that was not there.
class CutOffRecords {
public:
    // The year's declared count of a kind; a kind never declared (a
    // positional list whose count the data ended before) is not counted.
    void declare(RecordKind kind, int count);
    int declared(RecordKind kind) const { return m_declared[kind]; }
    // One more record of a kind begins; its position from 1.
    int begin(RecordKind kind) { return ++m_met[kind]; }
    int met(RecordKind kind) const { return m_met[kind]; }
    // The data ended inside the record just begun, named `name`.
    void cutOff(RecordKind kind, const QString &name);
    bool cut() const { return m_cutKind.has_value(); }
    // The records of a kind read whole.
    int whole(RecordKind kind) const { return m_met[kind] - (m_cutKind == kind ? 1 : 0); }
    bool isDeclared(RecordKind kind) const { return m_known[kind]; }
    // The message: `where` says where the data ended; `lists` are the kinds
    // the format holds, those never declared named as lists the data ended
    // before.
    QString report(const QString &where, const QList<RecordKind> &lists = {}) const;

private:
    int m_declared[KindCount] = {};
    bool m_known[KindCount] = {};
    int m_met[KindCount] = {};
    std::optional<RecordKind> m_cutKind;
    QString m_cutName;
};

// Entries whose month is not 1..12 cannot be put in any month of the year.
// Each costs only itself: it is left out, and once the year is read one
// message names them all (description, the date as stored, the amount), so
// the user can enter them again by hand.
class LeftOutEntries {
public:
    // True when t's month is 1..12; otherwise t is noted for the message.
    bool keep(const Transaction &t);
    // The message, when an entry was left out.
    void report(LegacyHost &host) const;
    int count() const { return m_count; }

private:
    QStringList m_named;   // the first ones, each a line of the message
    int m_count = 0;
};

}   // namespace Legacy
