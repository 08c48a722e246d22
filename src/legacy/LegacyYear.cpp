#include "legacy/LegacyYear.h"

#include "legacy/LegacyFormat.h"
#include "legacy/LegacyHost.h"
#include "legacy/LegacyReaders.h"

#include "document/CoinhrbrData.h"
#include "platform/BinaryStream.h"
#include "platform/DebugLog.h"
#include "platform/FileToRead.h"
#include "platform/HeldFile.h"
#include "platform/OutsideText.h"
#include "platform/WithReason.h"

#include <QDir>

#include <cerrno>


#include <optional>

namespace Legacy {

Header ReadHeader(BinaryReader &in)
{
    Header h;
    h.magic = in.readString();
    if (h.magic.isEmpty())
        h.magic = in.readString();
    in.readString();
    in.readString();
    h.minor = in.readString();
    h.major = in.readString();
    return h;
}

QString DataLevel(const Header &h)
{
    return QStringLiteral("Data Level ") + h.major + QStringLiteral(".") + h.minor;
}

QString FormatOf(const Header &h)
{
    if (h.major == QLatin1String("1") || h.major == QLatin1String("2") || h.major == QLatin1String("3"))
        return h.major;
    if (h.major != QLatin1String("4") || h.minor.isEmpty())
        return QString();
    // Only the last character of MINOR counts: "0", "10" and "20" are all 4.0.
    const QChar last = h.minor.back();
    if (last == QLatin1Char('0'))
        return QStringLiteral("4");
    if (last >= QLatin1Char('1') && last <= QLatin1Char('4'))
        return QStringLiteral("4.") + last;
    return QString();
}

namespace {

std::optional<ByteOrder> ChooseByteOrder(const OrderEvidence &e)
{
    // Nothing to judge by (a body cut short): the reader will say so.
    if (e.tests == 0)
        return DefaultByteOrder;
    if (e.bigEndian == 0 && e.littleEndian == 0)
        return std::nullopt;
    // Files of both orders exist; a small value read in the wrong order is
    // a huge or negative one, so the order in which more of the first
    // integers make sense is the file's. A tie keeps the usual order.
    if (e.littleEndian > e.bigEndian)
        return ByteOrder::LittleEndian;
    if (e.bigEndian > e.littleEndian)
        return ByteOrder::BigEndian;
    return DefaultByteOrder;
}

// The body of a file of `format` (FormatOf).
bool readBody(BinaryReader &in, CoinhrbrData &doc, LegacyHost &host, const QString &format)
{
    if (format == QLatin1String("4.1"))
        return ReadTagged(in, doc, host, Tagged41);
    if (format == QLatin1String("4.2"))
        return ReadTagged(in, doc, host, Tagged42);
    if (format == QLatin1String("4.3"))
        return ReadTagged(in, doc, host, Tagged43);
    if (format == QLatin1String("4.4"))
        return ReadTagged(in, doc, host, Tagged44);
    return ReadPositional(in, doc, host, format.toInt());   // "1", "2", "3", "4" (4.0)
}

// A reading no one sees: no message, no window, every repair its first
// category.
class SilentHost : public LegacyHost {
public:
    void Tell(const QString &) override { }
    void ChooseCategory(CoinhrbrData &doc, int) override { doc.ValidIndex = 1; }
    void WarnVersion(CoinhrbrData &, bool) override { }
};

}   // namespace

bool ReadYear(const QByteArray &bytes, CoinhrbrData &doc, LegacyHost &host, const QString &name)
{
    BinaryReader in(bytes, DefaultByteOrder);
    const Header h = ReadHeader(in);
    doc.StartMonth = 1;
    host.ShowDataLevel(DataLevel(h));

    const QString format = FormatOf(h);
    if (format.isEmpty()) {
        const QString level = QStringLiteral("its header gives data level \"%1.%2\", and the year files this "
                                             "program reads are of levels 1, 2, 3 and 4.0 to 4.4")
                                  .arg(h.major, h.minor);
        host.Tell(WithReason(h.major == QLatin1String("4") ? QStringLiteral("Unrecognisable version")
                                                           : QStringLiteral("Unknown data version"),
                             name.isEmpty() ? level
                                            : QStringLiteral("\"%1\": ").arg(QDir::toNativeSeparators(name))
                                                  + level));
        return false;
    }
    const bool tagged = format.startsWith(QLatin1String("4."));
    {
        BinaryReader body(bytes, ByteOrder::BigEndian);
        ReadHeader(body);
        const std::optional<ByteOrder> order =
            ChooseByteOrder(tagged ? TaggedOrderEvidence(body) : PositionalOrderEvidence(body, format.toInt()));
        if (!order) {
            host.Tell(QStringLiteral("The file could not be read in either byte order."));
            return false;
        }
        if (*order != DefaultByteOrder)
            AppDebug(QStringLiteral("ReadYear: the file's integers are little-endian."));
        in.setByteOrder(*order);
    }
    // The strings' text is read by one rule for the file as a whole: a
    // first reading, into a document of its own and telling nothing, gives
    // the one reader of outside text every string's bytes; the second reads
    // each string by what it found.
    OutsideStrings strings;
    {
        BinaryReader look(bytes, in.byteOrder());
        ReadHeader(look);
        look.readTextWith([&strings](QByteArrayView b) {
            strings.look(b);
            return QString::fromLatin1(b);
        });
        CoinhrbrData unseen;
        unseen.StartMonth = doc.StartMonth;
        SilentHost silent;
        readBody(look, unseen, silent, format);
    }
    in.readTextWith([&strings](QByteArrayView b) { return strings.read(b); });
    const bool read = readBody(in, doc, host, format);
    if (!read)
        host.Tell(QStringLiteral("File Read Error, File Type ") + format);
    return read;
}

namespace {

// A year file read whole off the window's thread where looks are carried,
// told to the name-look seam: a share may hang it. One that got no answer
// cannot be read.
std::optional<QByteArray> readYearFile(const QString &path, QString *why)
{
    return CarryRead<QByteArray>(
        path,
        [path](QString *failed) {
            LookedAtByName(path);
            return ReadFileToRead(path, ReadBounds::LegacyYear, failed);
        },
        why);
}

}   // namespace

std::optional<QByteArray> ReadYearBytes(const QString &path, QString *why, const YearFileRead &read)
{
    // A year file is small: read whole, it is parsed from memory.
    const YearFileRead readOnce = read ? read : [](const QString &p, QString *w) {
        return readYearFile(p, w);
    };
    const QString interrupted = qt_error_string(EINTR);
    int again = 1;
    bool interruptedOnce = false;
    for (;;) {
        QString failed;
        if (std::optional<QByteArray> bytes = readOnce(path, &failed))
            return bytes;
        if (why)
            *why = failed;
        if (failed == interrupted && !interruptedOnce) {
            interruptedOnce = true;
            ++again;
        }
        if (again-- == 0)
            return std::nullopt;
        AppDebug(QStringLiteral("ReadYear: reading %1 again after: %2").arg(path, failed));
    }
}

bool ReadYear(const QString &path, CoinhrbrData &doc, LegacyHost &host, const YearFileRead &read)
{
    QString why;
    const std::optional<QByteArray> bytes = ReadYearBytes(path, &why, read);
    if (!bytes) {
        host.Tell(FileOpenError(path, why));
        return false;
    }
    return ReadYear(*bytes, doc, host, path);
}

}   // namespace Legacy
