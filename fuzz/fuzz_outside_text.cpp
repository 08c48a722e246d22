// Fuzz target: the one reader of text from files written elsewhere.
//
// What it reads never holds a lone surrogate, nor a C1 control character
// (U+0080-U+009F) from bytes of a code page: each line of a file without a
// UTF-16 byte order mark reads as UTF-8 when it is valid UTF-8, else in the
// one code page the guess names, and none of its characters C1. Read in two
// pieces it reads as it does whole, and its guess names the lines that were
// not UTF-8. A U+FEFF at the start of a line after the first is that line's
// text.

#include "FuzzCheck.h"
#include "platform/OutsideText.h"

#include <QList>
#include <QStringDecoder>

namespace {

// Lines as the readers above cut them: at LF, CR LF or a lone CR.
template<typename View> QList<View> linesOf(View text)
{
    QList<View> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        lines.append(text.sliced(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const OutsideText read = ReadOutsideText(bytes);
    const QString &text = read.text;

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate())
            fuzzCheck(i + 1 < text.size() && text[i + 1].isLowSurrogate(), "a lone high surrogate");
        else if (c.isLowSurrogate())
            fuzzCheck(i > 0 && text[i - 1].isHighSurrogate(), "a lone low surrogate");
    }

    // In two pieces, cut where the first byte says.
    const qsizetype cut =
        bytes.isEmpty() ? 0 : qsizetype(static_cast<unsigned char>(bytes[0])) % (bytes.size() + 1);
    OutsideTextReader pieces;
    pieces.look(QByteArrayView(bytes).first(cut));
    pieces.look(QByteArrayView(bytes).sliced(cut));
    pieces.lookedAll();
    QString again = pieces.read(QByteArrayView(bytes).first(cut));
    again += pieces.read(QByteArrayView(bytes).sliced(cut));
    again += pieces.readRest();
    fuzzCheck(again == text, "read in two pieces, the text differs", bytes.toHex());
    fuzzCheck(pieces.guess().firstLine == read.guess.firstLine
                  && pieces.guess().moreLines == read.guess.moreLines
                  && pieces.guess().codePage == read.guess.codePage,
              "read in two pieces, the guess differs", bytes.toHex());

    if (read.guess.declared != TextEncoding::Utf8)
        return 0;
    QByteArrayView body(bytes);
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    const QList<QByteArrayView> byteLines = linesOf(body);
    const QList<QStringView> textLines = linesOf(QStringView(text));
    fuzzCheck(byteLines.size() == textLines.size(), "the text has another number of lines", bytes.toHex());
    qsizetype first = 0, notUtf8 = 0;
    for (qsizetype n = 0; n < byteLines.size(); ++n) {
        const QByteArrayView line = byteLines[n];
        const QStringView read8 = textLines[n];
        if (IsUtf8(line)) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            const QString expected = utf8.decode(line);
            fuzzCheck(read8 == expected, "a UTF-8 line is not read as UTF-8", bytes.toHex());
            continue;
        }
        if (notUtf8++ == 0)
            first = n + 1;
        fuzzCheck(read8 == DecodeCodePage(line, read.guess.codePage), "a line is not read in the guessed code page",
                  bytes.toHex());
        for (const QChar c : read8)
            fuzzCheck(c.unicode() < 0x80 || c.unicode() > 0x9F, "a C1 control character from a code page",
                      bytes.toHex());
    }
    fuzzCheck(read.guess.firstLine == first && read.guess.moreLines == std::max<qsizetype>(0, notUtf8 - 1),
              "the guess does not name the lines that are not UTF-8", bytes.toHex());
    return 0;
}
