#pragma once
// Binary streams of the legacy data files and the preferences file: strings
// of one length byte (0..255) and that many bytes, and signed 32-bit integers.
//
// A read that runs out of data never returns garbage: the result is the empty
// string or 0 (or std::nullopt from the try-forms), and the stream remembers
// the short read in ok()/status(). A string read where the data is already
// exhausted is the normal end of a legacy file, so it is reported separately
// (atEnd() before the read) from a string cut off in its middle.
//
// Text is taken byte for byte (Latin-1) unless the reader is given how its
// strings' bytes become text (readTextWith): the files declare no encoding,
// and a legacy year file's strings are read by the one reader of outside
// text (platform/OutsideText.h), the file as a whole.

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <QtGlobal>
#include <functional>
#include <optional>

class HeldFile;
class QIODevice;

enum class ByteOrder { BigEndian, LittleEndian };

// The number's bytes, in the order given, at the end of out: the one way a
// number is put into bytes that another run of the program reads.
template <typename T>
void AppendNumber(QByteArray &out, T value, ByteOrder order)
{
    char raw[sizeof(T)];
    if (order == ByteOrder::BigEndian)
        qToBigEndian(value, raw);
    else
        qToLittleEndian(value, raw);
    out.append(raw, qsizetype(sizeof(T)));
}

class BinaryReader {
public:
    enum class Status { Ok, ShortRead, ReadError };

    // Reads from an open device; the caller keeps it.
    explicit BinaryReader(QIODevice *device, ByteOrder order = ByteOrder::BigEndian);
    // Reads from the bytes (shared, not copied); read straight from memory.
    explicit BinaryReader(const QByteArray &data, ByteOrder order = ByteOrder::BigEndian);
    ~BinaryReader();
    BinaryReader(const BinaryReader &) = delete;
    BinaryReader &operator=(const BinaryReader &) = delete;

    ByteOrder byteOrder() const { return m_order; }
    void setByteOrder(ByteOrder order) { m_order = order; }

    // One length-prefixed string's bytes; nullopt (and a short read) when the
    // data ends before the string does. Nothing is consumed past the end.
    std::optional<QByteArray> tryReadBytes();
    std::optional<QString> tryReadString();

    // How the strings read from now on become text; byte for byte when unset.
    void readTextWith(std::function<QString(QByteArrayView)> read) { m_text = std::move(read); }
    // A string's bytes as this reader makes them text.
    QString text(QByteArrayView bytes) const;
    std::optional<qint32> tryReadInt32();

    // The same, giving "" or 0 on a short read.
    QString readString();
    qint32 readInt32();

    // No data left to read.
    bool atEnd() const;
    // The bytes not read yet (what the device reports for a sequential one).
    qint64 bytesLeft() const;
    // The next length-prefixed string's bytes without consuming them; nullopt
    // when the data ends before it does.
    std::optional<QByteArray> peekBytes() const;

    // Ok until a read comes up short (or the device fails); stays so until
    // resetStatus().
    Status status() const { return m_status; }
    bool ok() const { return m_status == Status::Ok; }
    void resetStatus() { m_status = Status::Ok; }

private:
    // Exactly n bytes, or nullopt after marking the short read.
    std::optional<QByteArray> take(qint64 n);

    QIODevice *m_device = nullptr;
    // Without a device: the bytes and the read position.
    QByteArray m_data;
    qsizetype m_pos = 0;
    ByteOrder m_order;
    Status m_status = Status::Ok;
    std::function<QString(QByteArrayView)> m_text;
};

class BinaryWriter {
public:
    // Writes to an open device, which the caller keeps. A file that must not
    // be left half-written goes to a buffer here and then, whole, through
    // WriteFileWhole (platform/SafeWrite.h), the program's one file writer.
    explicit BinaryWriter(QIODevice *device, ByteOrder order = ByteOrder::BigEndian);

    ByteOrder byteOrder() const { return m_order; }
    void setByteOrder(ByteOrder order) { m_order = order; }

    // A string longer than 255 bytes cannot be written in this format: the
    // write is refused (nothing written, ok() false) rather than cut short.
    bool writeBytes(const QByteArray &bytes);
    bool writeString(const QString &text);   // Latin-1, as the reader takes it
    bool writeInt32(qint32 value);

    // False once any write failed.
    bool ok() const { return m_ok; }

private:
    bool put(const QByteArray &bytes);

    QIODevice *m_device;
    ByteOrder m_order;
    bool m_ok = true;
};

// The data-file probe: the first length-prefixed string of the file. An XML
// data file gives a text beginning "?xml" (its "<" is read as the length); a
// legacy binary data file gives "Coinharbor" or "<Coinharbor>" (or "" when it
// starts with an empty string). A file that ends inside that string gives the
// bytes it has, so a short XML file still probes as XML. *ok (may be null) is
// false only when the file cannot be opened or read (a name that is no
// regular file is never opened: platform/FileToRead.h), and *why (may be
// null) then says why in words; an empty file gives "" with *ok true.
QString ReadProbe(const QString &path, bool *ok, QString *why = nullptr);
// The same for the file held, through its own descriptor.
QString ReadProbe(const HeldFile &held, bool *ok, QString *why = nullptr);

// The probe texts that mark the two kinds of data file.
bool IsXmlProbe(const QString &probe);
bool IsLegacyProbe(const QString &probe);
