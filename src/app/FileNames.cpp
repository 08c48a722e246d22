/*
 * Checks file names handed over as raw bytes before the program uses them. A name is usable only
 * when it is no longer than kLongestFileName, holds no NUL, and decodes to text that encodes back
 * to the same bytes. SortFileNames splits a list on that test. RefusedNamesMessage shows each
 * refused name through ShownFileName, with its reason from NameRefusal, and SayRefused puts that
 * message in a stop box.
 */
#include "app/FileNames.h"

#include "controls/Interaction.h"
#include "mainwindow/DocumentFile.h"
#include "platform/FileToRead.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <unistd.h>

namespace {

// getcwd fails with ERANGE when the buffer is too short, so the buffer doubles and the call is
// tried again. Past 1 MiB, or on any other error, "/" is used instead. The copy made on return
// stops at the terminating NUL.
QByteArray currentFolder()
{
    QByteArray buffer(PATH_MAX, '\0');
    while (!::getcwd(buffer.data(), size_t(buffer.size()))) {
        if (errno != ERANGE || buffer.size() > (1 << 20))
            return QByteArray("/");
        buffer.resize(buffer.size() * 2);
    }
    return QByteArray(buffer.constData());
}

// The length of the UTF-8 sequence at `at`, or 0 when no whole, shortest-form
// sequence of a character starts there.
int utf8Sequence(const QByteArray &bytes, qsizetype at)
{
    const auto lead = uchar(bytes[at]);
    int length = 0;
    if (lead < 0x80)
        return 1;
    // C0, C1, F5 to FF and the continuation bytes 80 to BF can never begin a sequence, so they
    // give 0 at once. A sequence cut short by the end of the bytes also gives 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    if (at + length > bytes.size())
        return 0;
    // Example: C3 A9 decodes to é and encodes back to C3 A9, so the length is 2. C3 41 decodes to
    // U+FFFD followed by A, which encodes differently, so the result is 0.
    const QByteArray sequence = bytes.mid(at, length);
    // Overlong forms, surrogates and code points past U+10FFFF do not come
    // back the same from their decoded text: the round trip finds them.
    return QString::fromUtf8(sequence).toUtf8() == sequence ? length : 0;
}

}   // namespace

QByteArray AbsoluteFileName(const QByteArray &name)
{
    // A name that does not read as text keeps its exact bytes, "." and ".." included, because
    // cleaning works only on the decoded text. Example: "../a.xml" with the current folder
    // /home/u/b gives /home/u/a.xml.
    const QByteArray absolute = name.startsWith('/') ? name : currentFolder() + '/' + name;
    if (const std::optional<QString> text = DecodedFileName(absolute))
        return QFile::encodeName(QDir::cleanPath(*text));
    return absolute;
}

std::optional<QString> DecodedFileName(const QByteArray &name)
{
    if (name.size() > kLongestFileName || name.contains('\0'))
        return std::nullopt;
    const QString text = QFile::decodeName(name);
    if (QFile::encodeName(text) != name)
        return std::nullopt;
    return text;
}

QString NameRefusal(const QByteArray &name)
{
    if (name.size() > kLongestFileName)
        return QStringLiteral("the name is %1 bytes long, longer than the %2 bytes a file's name can be, so no "
                              "file can be opened by it.")
            .arg(name.size())
            .arg(kLongestFileName);
    if (name.contains('\0'))
        return NulInNameReason() + QStringLiteral(", so the file cannot be opened by it.");
    if (!DecodedFileName(name))
        return QStringLiteral("the name is not UTF-8 text, so the file cannot be opened by it. Rename the file "
                              "to open it.");
    return {};
}

QString ShownFileName(const QByteArray &name)
{
    QString shown;
    qsizetype at = 0;
    while (at < name.size()) {
        const int length = utf8Sequence(name, at);
        // Control bytes below 0x20 and DEL are escaped even though they are valid UTF-8. A byte
        // that starts no whole sequence is escaped on its own, and the scan moves on by one byte.
        // Example: 41 FF 09 shows as A\xFF\x09.
        if (length > 0 && uchar(name[at]) >= 0x20 && name[at] != 0x7F) {
            shown += QString::fromUtf8(name.mid(at, length));
            at += length;
        } else {
            shown += QStringLiteral("\\x") + QString::number(uchar(name[at]), 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++at;
        }
    }
    return shown;
}

SortedFileNames SortFileNames(const QList<QByteArray> &names)
{
    SortedFileNames sorted;
    for (const QByteArray &name : names) {
        if (const std::optional<QString> text = DecodedFileName(name))
            sorted.usable << *text;
        else
            sorted.refused << name;
    }
    return sorted;
}

QString RefusedNamesMessage(const QList<QByteArray> &refused)
{
    // A message box lays out every character it is given: a few names, each
    // cut to a length a person reads, whatever a request carried.
    constexpr qsizetype kShownLength = 200;
    QStringList lines;
    for (const QByteArray &name : refused.first(std::min<qsizetype>(refused.size(), kRefusedNamesShown))) {
        // Up to 800 bytes are decoded, which is enough for 200 four-byte characters. Escapes take
        // four characters per byte, so the text is cut again to 200 characters and marked "...".
        // The mark is also added when the name itself was longer than 800 bytes. NameRefusal gets
        // the whole name, so the byte count it gives is the real one.
        QString shown = ShownFileName(name.left(kShownLength * 4));
        if (shown.size() > kShownLength || name.size() > kShownLength * 4)
            shown = shown.left(kShownLength) + QStringLiteral("...");
        lines << shown + QStringLiteral(": ") + NameRefusal(name);
    }
    // Example: seven refused names give five lines and then "and 2 more names that cannot be
    // used."
    if (refused.size() > kRefusedNamesShown) {
        const qsizetype more = refused.size() - kRefusedNamesShown;
        lines << (more == 1 ? QStringLiteral("and 1 more name that cannot be used.")
                            : QStringLiteral("and %1 more names that cannot be used.").arg(more));
    }
    return WithReason(QStringLiteral("File Open Error"), lines.join(QLatin1Char('\n')), ReasonStart::Name);
}

void SayRefused(const QList<QByteArray> &refused)
{
    if (refused.isEmpty())
        return;
    Interaction::current().message(RefusedNamesMessage(refused), nullptr, MessageIcon::Stop);
}
