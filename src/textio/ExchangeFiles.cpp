#include "textio/ExchangeFiles.h"

#include "document/CoinhrbrData.h"
#include "document/DefinitionRules.h"
#include "platform/DebugLog.h"
#include "platform/FileToRead.h"
#include "platform/SafeWrite.h"

#include <QHash>

namespace textio {

namespace {

const QChar kTab = u'\t';
const QChar kEnd = u'\n';

// Appends the fields of one line, TAB between them and the line end after.
void appendLine(QString &out, std::initializer_list<QString> fields)
{
    bool first = true;
    for (const QString &f : fields) {
        if (!first)
            out += kTab;
        out += f;
        first = false;
    }
    out += kEnd;
}

QString accountNumber(const CoinhrbrData &doc, int bankNo)
{
    const int i = doc.GetBankIndex(bankNo);
    return i > 0 ? ExchangeField(doc.Accounts[i].Number) : QString();
}

QString typeWord(DefinitionRules::CategoryKind kind)
{
    switch (kind) {
    case DefinitionRules::CategoryKind::Expense:
        return QStringLiteral("expense");
    case DefinitionRules::CategoryKind::Transfer:
        return QStringLiteral("transfer");
    default:
        return QStringLiteral("income");
    }
}

QString accountsText(const CoinhrbrData &doc)
{
    QString out;
    if (doc.AccountCount <= 0)
        return out;
    appendLine(out,
               {QStringLiteral("Year"), QStringLiteral("Start Month"), QStringLiteral("Account number"),
                QStringLiteral("Description"), QStringLiteral("Initial value")});
    const QString year = QString::number(doc.Year);
    const QString startMonth = QString::number(doc.StartMonth);
    for (int i = 1; i <= doc.AccountCount && i < doc.Accounts.size(); ++i) {
        const Bank &b = doc.Accounts[i];
        appendLine(
            out,
            {year, startMonth, ExchangeField(b.Number), ExchangeField(b.Description), b.Initial.SaveValue()});
    }
    return out;
}

QString categoriesText(const CoinhrbrData &doc)
{
    QString out;
    if (doc.CategoryCount <= 0)
        return out;
    appendLine(out,
               {QStringLiteral("Description"), QStringLiteral("Account number"), QStringLiteral("Type"),
                QStringLiteral("Budget")});
    for (int i = 1; i <= doc.CategoryCount && i < doc.Categories.size(); ++i) {
        const Category &c = doc.Categories[i];
        const DefinitionRules::CategoryKind kind = DefinitionRules::KindOf(c);
        // A transfer carries its To account where the others carry a budget.
        const QString last = kind == DefinitionRules::CategoryKind::Transfer ? accountNumber(doc, c.ToAccount)
                                                                             : c.Budget.SaveValue();
        appendLine(out,
                   {ExchangeField(c.Description), accountNumber(doc, c.AccountNo), typeWord(kind), last});
    }
    return out;
}

QString transactionsText(const CoinhrbrData &doc)
{
    QString out;
    if (doc.EntryCount <= 0)
        return out;
    appendLine(out,
               {QStringLiteral("Day"), QStringLiteral("Month"), QStringLiteral("Year"),
                QStringLiteral("Category"), QStringLiteral("Description"), QStringLiteral("Amount")});
    // Category names by key, each looked up once.
    QHash<int, QString> names;
    auto categoryName = [&](int catNo) {
        auto it = names.constFind(catNo);
        if (it != names.cend())
            return *it;
        const int i = doc.GetCatIndex(catNo);
        return *names.insert(catNo, i > 0 ? ExchangeField(doc.Categories[i].Description) : QString());
    };
    out.reserve(doc.EntryCount * 48);
    for (int i = 1; i <= doc.EntryCount && i < doc.Ledger.size(); ++i) {
        const Transaction &t = doc.Ledger[i];
        appendLine(out,
                   {QString::number(t.Day), QString::number(t.Month), QString::number(t.Year),
                    categoryName(CategoryKeyOf(t.Kind)), ExchangeField(t.Description), t.Amount.SaveValue()});
    }
    return out;
}

}   // namespace

QString ExchangeField(const QString &text)
{
    if (!text.contains(kTab) && !text.contains(u'\r') && !text.contains(kEnd))
        return text;
    QString out = text;
    for (QChar &c : out)
        if (c == kTab || c == u'\r' || c == kEnd)
            c = u' ';
    return out;
}

QString ExchangeText(const CoinhrbrData &doc, ExchangeList list)
{
    switch (list) {
    case ExchangeList::Accounts:
        return accountsText(doc);
    case ExchangeList::Categories:
        return categoriesText(doc);
    case ExchangeList::Transactions:
        return transactionsText(doc);
    }
    return {};
}

QStringList SharedCategoryNames(const CoinhrbrData &doc)
{
    QHash<QString, int> holders;
    QStringList names;
    for (int i = 1; i <= doc.CategoryCount && i < doc.Categories.size(); ++i) {
        const QString name = ExchangeField(doc.Categories[i].Description);
        if (++holders[name] == 2)
            names.append(name);
    }
    return names;
}

QString ExchangeFileName(ExchangeList list)
{
    switch (list) {
    case ExchangeList::Accounts:
        return QStringLiteral("Coinharbor Accounts");
    case ExchangeList::Categories:
        return QStringLiteral("Coinharbor Categories");
    case ExchangeList::Transactions:
        return QStringLiteral("Coinharbor Transactions");
    }
    return {};
}

bool ExportExchangeFile(const CoinhrbrData &doc, ExchangeList list, const QString &path, QString *error)
{
    // As private as the books it is taken from.
    WriteOptions options;
    options.madeFrom = doc.DataFilePermissions();
    // Never a file its import would refuse.
    options.readBack = &ReadBounds::ExchangeFile;
    const WriteResult r = WriteFileWhole(path, ExchangeText(doc, list).toUtf8(), options);
    if (!r.ok()) {
        AppDebug(QStringLiteral("Export to ") + path + QStringLiteral(" failed: ") + r.error);
        if (error)
            *error = r.error;
    }
    return r.ok();
}

}   // namespace textio
