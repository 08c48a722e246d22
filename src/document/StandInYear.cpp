#include "document/StandInYear.h"

#include "core/TextLimit.h"
#include "document/CoinhrbrData.h"

#include <QRegularExpression>

namespace {

// A mark of any year, at the start of a name.
const QRegularExpression &anyMark()
{
    static const QRegularExpression mark(QStringLiteral("^Stand-in for -?\\d+, its entries could not be read: "));
    return mark;
}

}   // namespace

QString StandInMark(int year)
{
    return QStringLiteral("Stand-in for %1, its entries could not be read: ").arg(year);
}

void MarkStandIn(CoinhrbrData &doc)
{
    if (doc.AccountCount < 1)
        return;
    QString &name = doc.Accounts[1].Description;
    name.remove(anyMark());
    name.prepend(StandInMark(doc.Year));
    // A name at the limit of a text loses its end rather than make the year
    // one the file cannot keep.
    if (!TextFits(name.size()))
        name.truncate(kMaxTextLength);
}

bool IsStandIn(const CoinhrbrData &doc, int year)
{
    return doc.AccountCount >= 1 && doc.Accounts[1].Description.startsWith(StandInMark(year));
}
