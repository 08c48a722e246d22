/*
 * Remembers, for transfer entries an import booked, which of the entry's two accounts the
 * statement belonged to, without storing payees or amounts: each entry is kept only as a hashed
 * key and a side flag. note appends to the list and originOf searches it from the newest note
 * back. bytes and FromBytes turn the list into tab-separated text lines and back, and Load and
 * save read and write that text whole at Path. Both note and FromBytes trim the list to its newest
 * kKept notes.
 */
#include "qif/StatementOrigins.h"

#include "document/CategoryKinds.h"

#include "platform/FileToRead.h"
#include "platform/SafeWrite.h"
#include "platform/StandardFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {

const QByteArray kHeader = "Coinharbor statement entries 1\n";

}   // namespace

QString StatementOrigins::Path()
{
    return QDir(StateFolder()).filePath(QStringLiteral("Statement Entries"));
}

QByteArray StatementOrigins::keyOf(const Transaction &t)
{
    // The payee is kept only as part of a hash: the store names no payee
    // and no amount of the books.
    const QByteArray fields = QStringLiteral("%1-%2-%3|%4|%5|%6|%7")
                                  .arg(t.Year)
                                  .arg(t.Month)
                                  .arg(t.Day)
                                  .arg(t.AccountNo)
                                  .arg(t.ToAccount)
                                  .arg(t.Amount.SaveValue(), t.Description)
                                  .toUtf8();
    // The date, both accounts, the amount and the payee all feed the key, so changing any of them
    // in the books makes the note no longer found. The first 16 bytes of the SHA-256 hash become
    // 32 lowercase hex characters, which is the form FromBytes checks for.
    return QCryptographicHash::hash(fields, QCryptographicHash::Sha256).left(16).toHex();
}

std::optional<int> StatementOrigins::originOf(const Transaction &t) const
{
    // An entry that is not a transfer has no origin, and neither does any entry when nothing is
    // kept.
    if (!IsTransferEntry(t) || m_kept.isEmpty())
        return std::nullopt;
    const QByteArray key = keyOf(t);
    // The newest note of an entry holds, as the newest import booked it.
    for (qsizetype i = m_kept.size() - 1; i >= 0; --i)
        if (m_kept[i].key == key)
            return m_kept[i].fromSide ? t.AccountNo : t.ToAccount;
    return std::nullopt;
}

void StatementOrigins::note(const Transaction &t, int account)
{
    // The account must be one of the entry's two; otherwise nothing is noted. fromSide records
    // whether it is the AccountNo side.
    if (!IsTransferEntry(t) || (account != t.AccountNo && account != t.ToAccount))
        return;
    m_kept.append({keyOf(t), account == t.AccountNo});
    // Once the list exceeds kKept, the oldest notes at the front are dropped. With kKept + 1
    // notes, only the first is removed.
    if (m_kept.size() > kKept)
        m_kept.remove(0, m_kept.size() - kKept);
    m_changed = true;
}

QByteArray StatementOrigins::bytes() const
{
    QByteArray out = kHeader;
    for (const Kept &k : m_kept)
        out += k.key + (k.fromSide ? "\tF\n" : "\tT\n");
    return out;
}

StatementOrigins StatementOrigins::FromBytes(const QByteArray &bytes, qsizetype *unread)
{
    StatementOrigins out;
    qsizetype bad = 0;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        // Empty lines are skipped, including the one after the final newline.
        if (line.isEmpty() || (i == 0 && line + '\n' == kHeader))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        // The key must be exactly 32 characters and must survive a round trip through hex
        // decoding. Because toHex writes lowercase, uppercase digits or any other characters count
        // as damage.
        const bool keyReads = fields.size() == 2 && fields[0].size() == 32
            && QByteArray::fromHex(fields[0]).toHex() == fields[0];
        if (!keyReads || (fields[1] != "F" && fields[1] != "T")) {
            ++bad;
            continue;
        }
        out.m_kept.append({fields[0], fields[1] == "F"});
    }
    // A file with more than kKept notes keeps only its newest.
    if (out.m_kept.size() > kKept)
        out.m_kept.remove(0, out.m_kept.size() - kKept);
    if (unread)
        *unread = bad;
    return out;
}

StatementOrigins StatementOrigins::Load(QString *why)
{
    if (why)
        why->clear();
    const QString path = Path();
    // A missing file is not an error: the store comes back empty and why stays cleared.
    if (!QFileInfo::exists(path))
        return {};
    QString unread;
    const std::optional<QByteArray> bytes = ReadOwnFileToRead(path, ReadBounds::StatementEntries, &unread);
    if (!bytes) {
        if (why)
            *why = unread;
        return {};
    }
    qsizetype bad = 0;
    StatementOrigins out = FromBytes(*bytes, &bad);
    // Damaged lines are dropped but the rest are kept. why tells the caller how many were dropped,
    // while the return value is the store that could be read.
    if (bad > 0 && why)
        *why = bad == 1 ? QStringLiteral("one of its lines is damaged")
                        : QStringLiteral("%1 of its lines are damaged").arg(bad);
    return out;
}

bool StatementOrigins::save(QString *why) const
{
    WriteOptions options;
    options.readBack = &ReadBounds::StatementEntries;
    const WriteResult r = WriteFileWhole(Path(), bytes(), options);
    if (r.failure == WriteResult::Failure::None)
        return true;
    if (why)
        *why = r.error;
    return false;
}
