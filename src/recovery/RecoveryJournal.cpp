#include "recovery/RecoveryJournal.h"

#include "platform/BinaryStream.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {

const QByteArray kJournalStart = QByteArrayLiteral("Coinharbor recovery journal 1\n");
const QString kJournalEnding = QStringLiteral(".journal");

void putNumber(QByteArray &out, quint64 v)
{
    AppendNumber(out, v, ByteOrder::LittleEndian);
}

bool takeNumber(QByteArrayView in, qsizetype &at, quint64 &v)
{
    if (in.size() - at < 8)
        return false;
    v = qFromLittleEndian<quint64>(in.data() + at);
    at += 8;
    return true;
}

QByteArray framed(const QByteArray &payload)
{
    QByteArray out;
    out.reserve(16 + payload.size());
    putNumber(out, quint64(payload.size()));
    putNumber(out, Fnv1a64(payload));
    out += payload;
    return out;
}

// The next whole record at `at`; nothing where the journal ends, is torn or
// damaged there.
std::optional<QByteArrayView> nextFrame(QByteArrayView journal, qsizetype &at)
{
    quint64 size = 0;
    quint64 digest = 0;
    qsizetype from = at;
    if (!takeNumber(journal, from, size) || !takeNumber(journal, from, digest)
        || size > quint64(journal.size() - from))
        return std::nullopt;
    const QByteArrayView payload = journal.sliced(from, qsizetype(size));
    if (Fnv1a64(payload) != digest)
        return std::nullopt;
    at = from + qsizetype(size);
    return payload;
}

// A text's change as its common start and end with the text before (their
// sizes) and what is between them now: a category renamed writes its line.
void putPatch(QByteArray &out, QByteArrayView before, QByteArrayView now)
{
    const qsizetype most = std::min(before.size(), now.size());
    qsizetype front = 0;
    while (front < most && before[front] == now[front])
        ++front;
    qsizetype back = 0;
    while (back < most - front && before[before.size() - 1 - back] == now[now.size() - 1 - back])
        ++back;
    for (quint64 v : {quint64(front), quint64(back), quint64(now.size() - front - back)})
        putNumber(out, v);
    out.append(now.sliced(front, now.size() - front - back));
}

// The text a patch at `at` makes of `before`; nothing where it does not fit.
std::optional<QByteArray> takePatch(QByteArrayView in, qsizetype &at, QByteArrayView before)
{
    quint64 front = 0, back = 0, size = 0;
    if (!takeNumber(in, at, front) || !takeNumber(in, at, back) || !takeNumber(in, at, size)
        || front > quint64(before.size()) || back > quint64(before.size()) - front
        || size > quint64(in.size() - at))
        return std::nullopt;
    QByteArray text;
    text.reserve(qsizetype(front + size + back));
    text.append(before.first(qsizetype(front)));
    text.append(in.sliced(at, qsizetype(size)));
    text.append(before.last(qsizetype(back)));
    at += qsizetype(size);
    return text;
}

// The lines of text, each with its line end: nothing unless there are
// `count` of them.
std::optional<std::vector<QByteArrayView>> linesOf(QByteArrayView text, quint64 count)
{
    std::vector<QByteArrayView> lines;
    lines.reserve(size_t(std::min<quint64>(count, quint64(text.size()))));
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            return std::nullopt;
        lines.push_back(text.sliced(from, end + 1 - from));
        from = end + 1;
    }
    if (lines.size() != count)
        return std::nullopt;
    return lines;
}

}   // namespace

QString RecoveryJournalOf(const QString &copy)
{
    return copy + kJournalEnding;
}

QString CopyOfRecoveryJournal(const QString &journal)
{
    return journal.endsWith(kJournalEnding) && journal.size() > kJournalEnding.size()
        ? journal.chopped(kJournalEnding.size())
        : QString();
}

quint64 Fnv1a64(QByteArrayView bytes)
{
    quint64 d = 0xcbf29ce484222325ULL;
    for (const char c : bytes)
        d = (d ^ quint8(c)) * 0x100000001b3ULL;
    return d;
}

QByteArray CopyLayout::record() const
{
    QByteArray out;
    for (quint64 v : {size, yearStart, head, lines, end, entries, note, noteDigest})
        putNumber(out, v);
    return out;
}

std::optional<CopyLayout> CopyLayout::read(QByteArrayView record)
{
    CopyLayout l;
    qsizetype at = 0;
    for (quint64 *v : {&l.size, &l.yearStart, &l.head, &l.lines, &l.end, &l.entries, &l.note, &l.noteDigest})
        if (!takeNumber(record, at, *v))
            return std::nullopt;
    return l;
}

JournalChange LinesChanged(const QList<quint64> &before, const QList<quint64> &now)
{
    qsizetype front = 0;
    while (front < before.size() && front < now.size() && before[front] == now[front])
        ++front;
    qsizetype back = 0;
    while (back < before.size() - front && back < now.size() - front
           && before[before.size() - 1 - back] == now[now.size() - 1 - back])
        ++back;
    JournalChange change;
    change.front = quint64(front);
    change.back = quint64(back);
    change.count = quint64(now.size() - front - back);
    return change;
}

QByteArray JournalOpening(const CopyLayout &layout)
{
    return kJournalStart + framed(layout.record());
}

QByteArray JournalEntry(const JournalChange &change)
{
    QByteArray entry;
    for (quint64 v : {change.front, change.back, change.count, quint64(change.lines.size())})
        putNumber(entry, v);
    entry += change.lines;
    putPatch(entry, change.was.head, change.now.head);
    putPatch(entry, change.was.end, change.now.end);
    putPatch(entry, QByteArrayView(), change.now.note);
    return framed(entry);
}

QByteArray ReplayedJournal(const QByteArray &copy, QByteArrayView journal)
{
    if (!journal.startsWith(QByteArrayView(kJournalStart)))
        return copy;
    qsizetype at = kJournalStart.size();
    const std::optional<QByteArrayView> first = nextFrame(journal, at);
    const std::optional<CopyLayout> l = first ? CopyLayout::read(*first) : std::nullopt;
    const QByteArrayView bytes(copy);
    if (!l || l->size != quint64(bytes.size()) || l->note > l->size || l->yearStart > l->size
        || l->head > l->size || l->lines > l->size || l->end > l->size
        || l->yearStart + l->head + l->lines + l->end > l->size - l->note
        || Fnv1a64(bytes.last(qsizetype(l->note))) != l->noteDigest)
        return copy;
    const qsizetype yearStart = qsizetype(l->yearStart);
    const qsizetype linesStart = yearStart + qsizetype(l->head);
    const qsizetype endStart = linesStart + qsizetype(l->lines);
    const qsizetype after = endStart + qsizetype(l->end);
    const qsizetype noteStart = qsizetype(l->size - l->note);
    std::optional<std::vector<QByteArrayView>> lines = linesOf(bytes.sliced(linesStart, qsizetype(l->lines)), l->entries);
    if (!lines)
        return copy;
    // Made again at each entry: they are small, and the journal's entries
    // refer to them alone.
    QByteArray head = bytes.sliced(yearStart, qsizetype(l->head)).toByteArray();
    QByteArray end = bytes.sliced(endStart, qsizetype(l->end)).toByteArray();
    QByteArray note = bytes.sliced(noteStart).toByteArray();
    // Each entry whole, or it and every one after it not at all.
    while (const std::optional<QByteArrayView> entry = nextFrame(journal, at)) {
        quint64 front = 0, back = 0, count = 0, linesSize = 0;
        qsizetype e = 0;
        if (!takeNumber(*entry, e, front) || !takeNumber(*entry, e, back) || !takeNumber(*entry, e, count)
            || !takeNumber(*entry, e, linesSize) || linesSize > quint64(entry->size() - e)
            || front > quint64(lines->size()) || back > quint64(lines->size()) - front)
            break;
        const QByteArrayView newLines = entry->sliced(e, qsizetype(linesSize));
        e += qsizetype(linesSize);
        std::optional<std::vector<QByteArrayView>> added = linesOf(newLines, count);
        std::optional<QByteArray> newHead = added ? takePatch(*entry, e, head) : std::nullopt;
        std::optional<QByteArray> newEnd = newHead ? takePatch(*entry, e, end) : std::nullopt;
        std::optional<QByteArray> newNote = newEnd ? takePatch(*entry, e, QByteArrayView()) : std::nullopt;
        if (!newNote || e != entry->size())
            break;
        lines->erase(lines->begin() + qsizetype(front), lines->end() - qsizetype(back));
        lines->insert(lines->begin() + qsizetype(front), added->begin(), added->end());
        head = std::move(*newHead);
        end = std::move(*newEnd);
        note = std::move(*newNote);
    }
    qsizetype total = yearStart + head.size() + end.size() + (noteStart - after) + note.size();
    for (const QByteArrayView line : *lines)
        total += line.size();
    QByteArray out;
    out.reserve(total);
    out.append(bytes.first(yearStart));
    out.append(head);
    for (const QByteArrayView line : *lines)
        out.append(line);
    out.append(end);
    out.append(bytes.sliced(after, noteStart - after));
    out.append(note);
    return out;
}
