#include "recovery/RecoveryJournal.h"

#include "platform/BinaryStream.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {

// The journal's first kind framed its records by their size and digest
// alone; it is still read, without a chain.
const QByteArray kJournalStart1 = QByteArrayLiteral("Coinharbor recovery journal 1\n");
const QByteArray kJournalStart = QByteArrayLiteral("Coinharbor recovery journal 2\n");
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

// A frame's size checked on its own: a damaged size would otherwise make a
// whole entry look like one cut short at the journal's end.
quint64 sizeCheck(quint64 size)
{
    QByteArray bytes;
    putNumber(bytes, size);
    return ~Fnv1a64(bytes);
}

QByteArray framed(const QByteArray &payload, quint64 digest)
{
    QByteArray out;
    out.reserve(24 + payload.size());
    putNumber(out, quint64(payload.size()));
    putNumber(out, sizeCheck(quint64(payload.size())));
    putNumber(out, digest);
    out += payload;
    return out;
}

enum class Frame { Read, End, Torn, Damaged };

// The next record at `at`, with its digest, moving `at` past it; the
// journal's end; a record cut short; or one that is damaged.
Frame nextFrame(QByteArrayView journal, qsizetype &at, bool chained, QByteArrayView &payload, quint64 &digest)
{
    if (at == journal.size())
        return Frame::End;
    qsizetype from = at;
    quint64 size = 0;
    quint64 check = 0;
    if (!takeNumber(journal, from, size) || (chained && !takeNumber(journal, from, check)))
        return Frame::Torn;
    if (chained && check != sizeCheck(size))
        return Frame::Damaged;
    if (!takeNumber(journal, from, digest) || size > quint64(journal.size() - from))
        return Frame::Torn;
    payload = journal.sliced(from, qsizetype(size));
    if (Fnv1a64(payload) != digest) {
        // The first kind cannot tell a damaged size from a record cut
        // short: its last record is taken as torn, as it always was.
        const bool last = from + qsizetype(size) == journal.size();
        return last && !chained ? Frame::Torn : Frame::Damaged;
    }
    at = from + qsizetype(size);
    return Frame::Read;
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

quint64 Fnv1a64(QByteArrayView bytes, quint64 from)
{
    quint64 d = from;
    for (const char c : bytes)
        d = (d ^ quint8(c)) * 0x100000001b3ULL;
    return d;
}

QByteArray CopyLayout::record() const
{
    QByteArray out;
    for (quint64 v : {size, yearStart, head, lines, end, entries, note, noteDigest, copyDigest})
        putNumber(out, v);
    return out;
}

std::optional<CopyLayout> CopyLayout::read(QByteArrayView record)
{
    // The first kind named its copy by its size and note alone.
    CopyLayout l;
    qsizetype at = 0;
    for (quint64 *v : {&l.size, &l.yearStart, &l.head, &l.lines, &l.end, &l.entries, &l.note, &l.noteDigest})
        if (!takeNumber(record, at, *v))
            return std::nullopt;
    if (at < record.size() && !takeNumber(record, at, l.copyDigest))
        return std::nullopt;
    if (at != record.size())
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

QByteArray JournalWriter::opening(const CopyLayout &layout)
{
    const QByteArray record = layout.record();
    m_sequence = 0;
    m_last = Fnv1a64(record);
    return kJournalStart + framed(record, m_last);
}

QByteArray JournalWriter::entry(const JournalChange &change)
{
    QByteArray entry;
    for (quint64 v : {++m_sequence, m_last, change.front, change.back, change.count, quint64(change.lines.size())})
        putNumber(entry, v);
    entry += change.lines;
    putPatch(entry, change.was.head, change.now.head);
    putPatch(entry, change.was.end, change.now.end);
    putPatch(entry, QByteArrayView(), change.now.note);
    m_last = Fnv1a64(entry);
    return framed(entry, m_last);
}

namespace {

// Where the opening record puts the year's pieces in the copy, when they
// are in it.
bool fitsCopy(const CopyLayout &l, QByteArrayView bytes, bool chained)
{
    return l.size == quint64(bytes.size()) && l.note <= l.size && l.yearStart <= l.size && l.head <= l.size
        && l.lines <= l.size && l.end <= l.size && l.yearStart + l.head + l.lines + l.end <= l.size - l.note
        && Fnv1a64(bytes.last(qsizetype(l.note))) == l.noteDigest && (!chained || Fnv1a64(bytes) == l.copyDigest);
}

}   // namespace

JournalReplay ReplayJournal(const QByteArray &copy, QByteArrayView journal)
{
    JournalReplay out;
    out.books = copy;
    // Zeros at the end are where the disk was given a write that never
    // reached it (a power cut): never anything written, as a journal ends
    // with an entry, whose note ends with a line end.
    while (!journal.isEmpty() && journal.back() == '\0')
        journal.chop(1);
    const bool chained = journal.startsWith(QByteArrayView(kJournalStart));
    if (!chained && !journal.startsWith(QByteArrayView(kJournalStart1))) {
        // Made and never written to, or cut before its start was whole.
        out.end = QByteArrayView(kJournalStart).startsWith(journal) ? JournalEnd::Torn : JournalEnd::NotItsOwn;
        return out;
    }
    qsizetype at = kJournalStart.size();
    QByteArrayView first;
    quint64 last = 0;
    const Frame opening = nextFrame(journal, at, chained, first, last);
    if (opening != Frame::Read) {
        out.end = opening == Frame::Damaged ? JournalEnd::Damaged : JournalEnd::Torn;
        return out;
    }
    const std::optional<CopyLayout> l = CopyLayout::read(first);
    const QByteArrayView bytes(copy);
    if (!l || !fitsCopy(*l, bytes, chained)) {
        out.end = JournalEnd::NotItsOwn;
        return out;
    }
    const qsizetype yearStart = qsizetype(l->yearStart);
    const qsizetype linesStart = yearStart + qsizetype(l->head);
    const qsizetype endStart = linesStart + qsizetype(l->lines);
    const qsizetype after = endStart + qsizetype(l->end);
    const qsizetype noteStart = qsizetype(l->size - l->note);
    std::optional<std::vector<QByteArrayView>> lines = linesOf(bytes.sliced(linesStart, qsizetype(l->lines)), l->entries);
    if (!lines) {
        out.end = JournalEnd::NotItsOwn;
        return out;
    }
    // Made again at each entry: they are small, and the journal's entries
    // refer to them alone.
    QByteArray head = bytes.sliced(yearStart, qsizetype(l->head)).toByteArray();
    QByteArray end = bytes.sliced(endStart, qsizetype(l->end)).toByteArray();
    QByteArray note = bytes.sliced(noteStart).toByteArray();
    // Each entry whole and in its place, or it and every one after it not
    // at all.
    for (;;) {
        QByteArrayView entry;
        quint64 digest = 0;
        const Frame frame = nextFrame(journal, at, chained, entry, digest);
        if (frame != Frame::Read) {
            out.end = frame == Frame::End ? JournalEnd::Whole
                : frame == Frame::Torn    ? JournalEnd::Torn
                                          : JournalEnd::Damaged;
            break;
        }
        quint64 sequence = 0, before = 0, front = 0, back = 0, count = 0, linesSize = 0;
        qsizetype e = 0;
        if (chained
            && (!takeNumber(entry, e, sequence) || !takeNumber(entry, e, before)
                || sequence != quint64(out.entries) + 1 || before != last)) {
            out.end = JournalEnd::Damaged;
            break;
        }
        if (!takeNumber(entry, e, front) || !takeNumber(entry, e, back) || !takeNumber(entry, e, count)
            || !takeNumber(entry, e, linesSize) || linesSize > quint64(entry.size() - e)
            || front > quint64(lines->size()) || back > quint64(lines->size()) - front) {
            out.end = JournalEnd::Damaged;
            break;
        }
        const QByteArrayView newLines = entry.sliced(e, qsizetype(linesSize));
        e += qsizetype(linesSize);
        std::optional<std::vector<QByteArrayView>> added = linesOf(newLines, count);
        std::optional<QByteArray> newHead = added ? takePatch(entry, e, head) : std::nullopt;
        std::optional<QByteArray> newEnd = newHead ? takePatch(entry, e, end) : std::nullopt;
        std::optional<QByteArray> newNote = newEnd ? takePatch(entry, e, QByteArrayView()) : std::nullopt;
        if (!newNote || e != entry.size()) {
            out.end = JournalEnd::Damaged;
            break;
        }
        lines->erase(lines->begin() + qsizetype(front), lines->end() - qsizetype(back));
        lines->insert(lines->begin() + qsizetype(front), added->begin(), added->end());
        head = std::move(*newHead);
        end = std::move(*newEnd);
        note = std::move(*newNote);
        last = digest;
        ++out.entries;
    }
    qsizetype total = yearStart + head.size() + end.size() + (noteStart - after) + note.size();
    for (const QByteArrayView line : *lines)
        total += line.size();
    QByteArray books;
    books.reserve(total);
    books.append(bytes.first(yearStart));
    books.append(head);
    for (const QByteArrayView line : *lines)
        books.append(line);
    books.append(end);
    books.append(bytes.sliced(after, noteStart - after));
    books.append(note);
    out.books = std::move(books);
    return out;
}
