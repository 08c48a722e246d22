// The tagged legacy formats 4.1 to 4.4: sections of variable tags, each
// followed by its value, read in any order. One reader; the formats differ in
// the switches of TaggedFormat.
//
// Every loop reads at least one item per pass and stops at the end of the
// stream, so no file can keep the reader going. The declared counts of the
// Global section are only compared with the sections met; records are kept
// through the document's append helpers, so its counts are always the records
// it holds.
//
// A file whose data ends before its end tag (cut off, in the end tag or
// earlier) keeps every record read whole: "Database Content Error" says where
// it ended, names the record cut off in its middle, which is left out, and
// the records the year declares that were not there. Only a year whose Global
// section is itself cut off is refused: it has not said what it holds.

#include "legacy/LegacyFormat.h"
#include "legacy/LegacyHost.h"
#include "legacy/LegacyReaders.h"
#include "legacy/LegacyRepairs.h"

#include "document/CoinhrbrData.h"
#include "platform/BinaryStream.h"
#include "platform/DebugLog.h"

#include <optional>

namespace Legacy {

const TaggedFormat Tagged41 = {
    .name = "41",
    .knows = {.bank = false, .catN = false, .fina = false, .omit = false},
    .numbering = {.fastCodeStoredMinusOne = true, .renumberSharedCatNo = false},
    .unknown = {.messages = false, .valueItem = true, .sectionWarningWaits = true},
    .tells = {.kindMessage = false, .countDebugLines = false},
    .end = {.emptyKeyEnds = false, .changedAtEnd = true},
};
const TaggedFormat Tagged42 = {
    .name = "42",
    .knows = {.bank = true, .catN = true, .fina = false, .omit = false},
    .numbering = {.fastCodeStoredMinusOne = false, .renumberSharedCatNo = true},
    .unknown = {.messages = false, .valueItem = false, .sectionWarningWaits = true},
    .tells = {.kindMessage = false, .countDebugLines = false},
    .end = {.emptyKeyEnds = false, .changedAtEnd = true},
};
const TaggedFormat Tagged43 = {
    .name = "43",
    .knows = {.bank = true, .catN = true, .fina = false, .omit = false},
    .numbering = {.fastCodeStoredMinusOne = false, .renumberSharedCatNo = false},
    .unknown = {.messages = false, .valueItem = false, .sectionWarningWaits = false},
    .tells = {.kindMessage = true, .countDebugLines = false},
    .end = {.emptyKeyEnds = false, .changedAtEnd = false},
};
const TaggedFormat Tagged44 = {
    .name = "44",
    .knows = {.bank = true, .catN = true, .fina = true, .omit = true},
    .numbering = {.fastCodeStoredMinusOne = false, .renumberSharedCatNo = false},
    .unknown = {.messages = true, .valueItem = false, .sectionWarningWaits = true},
    .tells = {.kindMessage = true, .countDebugLines = true},
    .end = {.emptyKeyEnds = true, .changedAtEnd = false},
};

namespace {

// How a section ended.
enum class Ending { Closed, EndOfData };

// The Global section's variables: every value an integer, going to the year,
// the start month, a declared count, or nowhere (the next free keys, which
// the program gives its own way).
enum class GlobalSlot { Year, StartMonth, Count, NextKey };
struct GlobalVariable {
    const char *key;
    GlobalSlot slot;
    RecordKind count;   // for GlobalSlot::Count
};
constexpr GlobalVariable kGlobalVariables[] = {
    {"SYea", GlobalSlot::Year, KindCount},         {"SMth", GlobalSlot::StartMonth, KindCount},
    {"Acnt", GlobalSlot::Count, Accounts},         {"NxtA", GlobalSlot::NextKey, KindCount},
    {"CatC", GlobalSlot::Count, Categories},       {"NxtC", GlobalSlot::NextKey, KindCount},
    {"Auto", GlobalSlot::Count, Automatics},       {"Fast", GlobalSlot::Count, FastCodes},
    {"Entr", GlobalSlot::Count, Transactions},
};
const GlobalVariable *GlobalVariableOf(QByteArrayView key)
{
    for (const GlobalVariable &v : kGlobalVariables) {
        if (KeyIs(key, v.key))
            return &v;
    }
    return nullptr;
}

class TaggedReader {
public:
    TaggedReader(BinaryReader &in, CoinhrbrData &doc, LegacyHost &host, const TaggedFormat &f)
        : in(in), doc(doc), host(host), f(f)
    { }

    bool read();

private:
    BinaryReader &in;
    CoinhrbrData &doc;
    LegacyHost &host;
    const TaggedFormat &f;

    // What the year declares, the records met and the one the data ended in.
    CutOffRecords records;
    bool globalRead = false;   // a Global section read to its closing tag
    int lastMonth = 0;         // calendar month of the last transaction kept
    LeftOutEntries leftOut;

    // The next string's bytes; nullopt at the end of the data, an item cut
    // off in its middle included (the stream is then at its end).
    std::optional<QByteArray> next()
    {
        std::optional<QByteArray> bytes;
        if (!in.atEnd())
            bytes = in.tryReadBytes();
        lastWhole = bytes.has_value();
        return bytes;
    }
    QString string() { return in.text(next().value_or(QByteArray())); }
    Money money() { return Money::fromText(string()); }
    bool flag() { return FlagValue(next().value_or(QByteArray())); }
    // 0 for an integer cut off; the next read then meets the end of the data.
    qint32 integer()
    {
        const std::optional<qint32> v = in.tryReadInt32();
        lastWhole = v.has_value();
        return v.value_or(0);
    }
    bool lastWhole = false;   // the last value was read whole

    // A tag inside a section (VariableKey gives its key); nullopt at the end of data.
    std::optional<QByteArray> variable()
    {
        std::optional<QByteArray> s = next();
        if (s && f.end.emptyKeyEnds && VariableKey(*s).isEmpty())
            return std::nullopt;
        return s;
    }
    QString text(QByteArrayView key) const { return in.text(key); }

    void warnVersion(bool wait)
    {
        if (doc.VersionWarning)
            return;
        host.WarnVersion(doc, wait);
        doc.VersionWarning = true;
    }

    void unknownVariable(const char *section, QByteArrayView key, bool global)
    {
        if (f.unknown.messages) {
            const bool transaction = qstrcmp(section, "transaction") == 0;
            host.Tell(QStringLiteral("Unknown ") + QLatin1String(section) + QStringLiteral(" variable :")
                      + text(key) + (transaction ? QString() : QStringLiteral(".")));
        }
        warnVersion(true);
        // The value of an unknown variable, when it has one: a tag that
        // follows at once ("<Multi>" carries no value) is left for the loop.
        if (f.unknown.valueItem) {
            const std::optional<QByteArray> peeked = in.peekBytes();
            if (peeked && peeked->startsWith('<'))
                return;
            if (global)
                integer();
            else
                next();
        }
    }

    const Category *repair(const QString &kindWord, const QString &name)
    {
        return RepairCategory(doc, host, kindWord, name, records.declared(Categories));
    }

    bool kindOutOfRange(qint32 kind) const { return KindOutOfRange(kind, records.declared(Categories)); }

    // Categories whose stored number was invalid, by index, still without
    // a number: a category later in the section may carry any valid number,
    // so one is handed out only once the section has ended.
    QList<qsizetype> unnumbered;

    // The lowest number no category carries.
    int unusedCatNo() const
    {
        int n = 1;
        for (;;) {
            bool used = false;
            for (qsizetype i = 1; i < doc.Categories.size() && !used; ++i)
                used = doc.Categories[i].CatNo == n;
            if (!used)
                return n;
            ++n;
        }
    }
    void numberUnnumbered()
    {
        for (const qsizetype i : std::as_const(unnumbered))
            doc.Categories[i].CatNo = unusedCatNo();
        unnumbered.clear();
    }

    // The data ended inside the record just begun of `kind`, named `name`.
    Ending cutOff(RecordKind kind, const QString &name)
    {
        records.cutOff(kind, name);
        return Ending::EndOfData;
    }
    // "Database Content Error" and where the data ended, for a file whose
    // data ends before its end tag.
    void tellEndedEarly();

    Ending global();
    Ending account();
    Ending category();
    Ending automatic();
    Ending fastCode();
    Ending transaction();
    // Passes over an unknown section; false at the end of the data.
    bool skipSection(QByteArrayView key);
    // The declared counts against the sections met. Where the data ended
    // early, fewer records than declared is what the cut cost (and has been
    // told); more is a fault all the same.
    bool countCheck(bool endedEarly);
};

Ending TaggedReader::global()
{
    while (const std::optional<QByteArray> tag = variable()) {
        const QByteArrayView k = VariableKey(*tag);
        if (const GlobalVariable *v = GlobalVariableOf(k)) {
            const qint32 value = integer();
            switch (v->slot) {
            case GlobalSlot::Year:
                doc.Year = value;
                break;
            case GlobalSlot::StartMonth:
                doc.StartMonth = value;
                break;
            case GlobalSlot::Count:
                records.declare(v->count, value);
                break;
            case GlobalSlot::NextKey:
                break;
            }
        } else if (KeyIs(k, "/Glo")) {
            globalRead = true;
            return Ending::Closed;
        } else {
            unknownVariable("global", k, true);
        }
    }
    return Ending::EndOfData;
}

Ending TaggedReader::account()
{
    const int position = records.begin(Accounts);
    Bank b;
    b.Final.SetValue(-1, 0);   // a final balance not yet computed
    while (const std::optional<QByteArray> tag = variable()) {
        const QByteArrayView k = VariableKey(*tag);
        if (KeyIs(k, "Desc"))
            b.Description = string();
        else if (KeyIs(k, "Numb"))
            b.Number = string();
        else if (KeyIs(k, "Init"))
            b.Initial = money();
        else if (f.knows.bank && KeyIs(k, "Bank"))
            b.BankNo = integer();
        else if (f.knows.fina && KeyIs(k, "Fina"))
            b.Final = money();
        else if (KeyIs(k, "/Acc")) {
            if (!f.knows.bank)
                b.BankNo = position;
            doc.AppendAccount(b);
            host.AccountKept();
            return Ending::Closed;
        } else {
            unknownVariable("account", k, false);
        }
    }
    return cutOff(Accounts, b.Description);
}

Ending TaggedReader::category()
{
    const int position = records.begin(Categories);
    Category c;
    c.Budget.SetValue(-1, 0);   // no budget unless the file gives one
    while (const std::optional<QByteArray> tag = variable()) {
        const QByteArrayView k = VariableKey(*tag);
        if (KeyIs(k, "Desc"))
            c.Description = string();
        else if (KeyIs(k, "Numb"))
            c.AccountNo = integer();
        else if (KeyIs(k, "Amnt"))
            c.Budget = money();
        else if (KeyIs(k, "Expn"))
            c.Expense = flag();
        else if (KeyIs(k, "ToAc"))
            c.ToAccount = integer();
        else if (KeyIs(k, "Tran"))
            c.Transfer = flag();
        else if (f.knows.catN && KeyIs(k, "CatN"))
            c.CatNo = integer();
        else if (KeyIs(k, "/Cat")) {
            if (!f.knows.catN) {
                c.CatNo = position;
                doc.AppendCategory(c);
            } else {
                const bool inRange = c.CatNo >= 1 && c.CatNo <= records.declared(Categories);
                if (f.numbering.renumberSharedCatNo) {
                    if (!inRange) {
                        host.Tell(c.Description + QStringLiteral(" has an invalid category number: ")
                                  + QString::number(c.CatNo)
                                  + QStringLiteral(", and may be wrongly corrected."));
                        c.CatNo = position;
                    }
                    doc.AppendCategory(c);
                    doc.CheckCatNo(doc.CategoryCount, inRange);
                } else {
                    if (!inRange) {
                        host.Tell(QStringLiteral("Category ") + c.Description
                                  + QStringLiteral(" has an invalid number: ") + QString::number(c.CatNo));
                        c.CatNo = 0;   // no category carries 0: numbered when the section ends
                    }
                    doc.AppendCategory(c);
                    if (!inRange)
                        unnumbered << doc.CategoryCount;
                }
            }
            host.CategoryKept();
            return Ending::Closed;
        } else {
            unknownVariable("category", k, false);
        }
    }
    return cutOff(Categories, c.Description);
}

Ending TaggedReader::automatic()
{
    records.begin(Automatics);
    Automatic a;
    while (const std::optional<QByteArray> tag = variable()) {
        const QByteArrayView k = VariableKey(*tag);
        if (KeyIs(k, "Name"))
            a.Name = string();
        else if (KeyIs(k, "Amnt"))
            a.Amount = money();
        else if (KeyIs(k, "Kind"))
            a.Kind = integer();
        else if (KeyIs(k, "SMth"))
            a.StartMonth = integer();
        else if (KeyIs(k, "Date"))
            a.Day = integer();
        else if (KeyIs(k, "Freq"))
            a.Frequency = string();
        else if (KeyIs(k, "/Aut")) {
            if (kindOutOfRange(a.Kind)) {
                if (const Category *c = repair(QStringLiteral("Automatic"), a.Name)) {
                    a.Kind = EntryKindOf(*c);
                    doc.WindowModified(Changed::Data, true);
                }
            }
            doc.AppendAutomatic(a);
            return Ending::Closed;
        } else {
            unknownVariable("automatic", k, false);
        }
    }
    return cutOff(Automatics, a.Name);
}

Ending TaggedReader::fastCode()
{
    records.begin(FastCodes);
    FastCode fc;
    while (const std::optional<QByteArray> tag = variable()) {
        const QByteArrayView k = VariableKey(*tag);
        if (KeyIs(k, "Name"))
            fc.Name = string();
        else if (KeyIs(k, "Amnt"))
            fc.Amount = string();
        else if (KeyIs(k, "Cate"))
            fc.Category = FavouriteCategory(integer(), f.numbering.fastCodeStoredMinusOne);
        else if (KeyIs(k, "/Fas")) {
            if (fc.Category < 1 || fc.Category > records.declared(Categories)) {
                if (const Category *c = repair(QStringLiteral("Define"), fc.Name)) {
                    fc.Category = c->CatNo;
                    doc.WindowModified(Changed::Data, true);
                }
            }
            doc.AppendFastCode(fc);
            return Ending::Closed;
        } else {
            unknownVariable("fastcode", k, false);
        }
    }
    return cutOff(FastCodes, fc.Name);
}

Ending TaggedReader::transaction()
{
    records.begin(Transactions);
    Transaction t;
    unsigned read = 0;   // the fields read whole, for naming the entry if the data ends in it
    auto got = [&](EntryField field) {
        if (lastWhole)
            read |= field;
    };
    while (const std::optional<QByteArray> tag = variable()) {
        const QByteArrayView k = VariableKey(*tag);
        if (KeyIs(k, "Desc")) {
            t.Description = string();
            got(FieldDescription);
        } else if (KeyIs(k, "Acnt")) {
            t.AccountNo = integer();
            got(FieldAccount);
        } else if (KeyIs(k, "ToAc")) {
            t.ToAccount = integer();
            got(FieldToAccount);
        } else if (KeyIs(k, "Amnt")) {
            t.Amount = money();
            got(FieldAmount);
        } else if (KeyIs(k, "Date")) {
            t.Day = integer();
            got(FieldDay);
        } else if (KeyIs(k, "Mnth")) {
            t.Month = integer();
            got(FieldMonth);
        } else if (KeyIs(k, "Year")) {
            t.Year = integer();
            got(FieldYear);
        } else if (KeyIs(k, "Expn")) {
            t.Expense = flag();
            got(FieldExpense);
        } else if (KeyIs(k, "Kind")) {
            t.Kind = integer();
            got(FieldKind);
        } else if (KeyIs(k, "Tran")) {
            t.Transfer = flag();
            got(FieldTransfer);
        } else if (KeyIs(k, "Tick")) {
            t.OKTick = flag();
            got(FieldTick);
        } else if (f.knows.omit && KeyIs(k, "Omit")) {
            t.Omit = flag();
            got(FieldOmit);
        } else if (KeyIs(k, "/Tra")) {
            if (!leftOut.keep(t))
                return Ending::Closed;
            if (kindOutOfRange(t.Kind))
                RepairEntryKind(t, doc, host, records.declared(Categories), f.tells.kindMessage);
            lastMonth = t.Month;
            doc.AppendLedgerEntry(t);
            return Ending::Closed;
        } else {
            unknownVariable("transaction", k, false);
        }
    }
    return cutOff(Transactions, CutEntryLine(t, read));
}

bool TaggedReader::skipSection(QByteArrayView key)
{
    if (f.unknown.messages)
        host.Tell(QStringLiteral("Unknown data section :") + text(key) + QStringLiteral("."));
    warnVersion(f.unknown.sectionWarningWaits);
    while (const std::optional<QByteArray> s = next()) {
        if (KeyIs(SkipKey(*s), "/"))
            return true;
    }
    return false;
}

bool TaggedReader::countCheck(bool endedEarly)
{
    bool equal = true;
    for (int k = 0; k < KindCount; ++k) {
        const RecordKind kind = RecordKind(k);
        equal = equal
            && (endedEarly ? records.whole(kind) <= records.declared(kind)
                           : records.declared(kind) == records.met(kind));
    }
    if (equal)
        return true;
    host.Tell(QStringLiteral("Data integrity error"));
    if (f.tells.countDebugLines) {
        const char *labels[KindCount][2] = {{"Accounts =", "Banks ="},
                                            {"Categories =", "Cats ="},
                                            {"Automatics =", "Autos ="},
                                            {"FastCodes =", "Fasts ="},
                                            {"Entries =", "Trans ="}};
        for (int k : {Accounts, Categories, FastCodes, Automatics, Transactions}) {
            AppDebug(QLatin1String(labels[k][0]) + QString::number(records.declared(RecordKind(k))));
            AppDebug(QLatin1String(labels[k][1]) + QString::number(records.met(RecordKind(k))));
        }
    }
    return false;
}

void TaggedReader::tellEndedEarly()
{
    if (!globalRead) {
        host.Tell(
            ContentError(QStringLiteral("The file ends before its Global section does, so it does not say "
                                        "what the year holds.")));
        return;
    }
    if (in.bytesLeft() > 0)
        host.Tell(records.report(QStringLiteral("An empty tag ends the file's data before its end tag \"%1\"; "
                                                "what follows it is not read.")
                                     .arg(EndTag())));
    else
        host.Tell(records.report(
            QStringLiteral("The file ends before its end tag \"%1\": it was cut off.").arg(EndTag())));
}

bool TaggedReader::read()
{
    const QString name = QLatin1String(f.name);
    AppDebug(QStringLiteral("Method:ReadData") + name + QStringLiteral(" called."));
    doc.Months = 1;

    bool finished = false;   // the end tag read
    for (;;) {
        const std::optional<QByteArray> s = next();
        if (!s)
            break;
        const QByteArrayView key = SectionKey(*s);
        if (key.isEmpty() && f.end.emptyKeyEnds)
            break;
        Ending ending = Ending::Closed;
        if (!KeyIs(key, "Catego"))
            numberUnnumbered();
        if (KeyIs(key, "Global"))
            ending = global();
        else if (KeyIs(key, "Accoun"))
            ending = account();
        else if (KeyIs(key, "Catego"))
            ending = category();
        else if (KeyIs(key, "Automa"))
            ending = automatic();
        else if (KeyIs(key, "Fastco"))
            ending = fastCode();
        else if (KeyIs(key, "Transa"))
            ending = transaction();
        else if (KeyIs(key, "/Coinh"))
            finished = true;
        else if (!skipSection(key))
            ending = Ending::EndOfData;
        if (finished || ending != Ending::Closed)
            break;
    }
    numberUnnumbered();

    if (f.end.changedAtEnd) {
        doc.WindowModified(Changed::Data, true);
        host.PreferencesChanged();
    }
    AppDebug(QStringLiteral("Method:ReadData") + name + QStringLiteral(" finished."));
    const bool endedEarly = !finished;
    if (endedEarly)
        tellEndedEarly();
    leftOut.report(host);
    if (endedEarly && !globalRead)
        return false;
    if (!CheckYearSettings(doc, host))
        return false;
    if (lastMonth != 0)
        doc.Months = CoinhrbrData::FiscalMonthOf(lastMonth, doc.StartMonth);
    return countCheck(endedEarly);
}

}   // namespace

OrderEvidence TaggedOrderEvidence(BinaryReader &body)
{
    // The integers of the first Global section: the year, the start month
    // and the declared counts. Unknown sections before it hold strings only
    // and are passed over as the reader passes them; anything else ends the
    // looking, as does an unknown variable, whose value may be of any kind.
    OrderEvidence e;
    while (const std::optional<QByteArray> s = body.tryReadBytes()) {
        const QByteArrayView key = SectionKey(*s);
        if (KeyIs(key, "Global")) {
            while (const std::optional<QByteArray> tag = body.tryReadBytes()) {
                const GlobalVariable *v = GlobalVariableOf(VariableKey(*tag));
                if (!v)
                    return e;
                const std::optional<qint32> value = body.tryReadInt32();
                if (!value)
                    return e;
                const qint64 left = body.bytesLeft();
                switch (v->slot) {
                case GlobalSlot::Year:
                    e.judge(*value, ReadsAsYear);
                    break;
                case GlobalSlot::StartMonth:
                    e.judge(*value, ReadsAsMonth);
                    break;
                case GlobalSlot::Count:
                    // Every section takes at least its tag and its closing tag.
                    e.judge(*value, [left](qint32 n) { return CountFits(n, left, 2); });
                    break;
                case GlobalSlot::NextKey:
                    break;
                }
            }
            return e;
        }
        if (key.isEmpty() || KeyIs(key, "Accoun") || KeyIs(key, "Catego") || KeyIs(key, "Automa")
            || KeyIs(key, "Fastco") || KeyIs(key, "Transa") || KeyIs(key, "/Coinh"))
            return e;
        std::optional<QByteArray> skipped;
        do
            skipped = body.tryReadBytes();
        while (skipped && !KeyIs(SkipKey(*skipped), "/"));
    }
    return e;
}

bool ReadTagged(BinaryReader &in, CoinhrbrData &doc, LegacyHost &host, const TaggedFormat &format)
{
    return TaggedReader(in, doc, host, format).read();
}

}   // namespace Legacy
