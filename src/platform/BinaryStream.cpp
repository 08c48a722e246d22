/*
 * Reads and writes length-prefixed strings and 32-bit integers, either through a QIODevice or over
 * a byte array in memory. The memory path reads at m_pos directly where it can. Every short or
 * failed read passes through take(), which sets a status that stays until it is reset. The
 * writer's put() clears m_ok on any failed write. The probes read a data file's first string
 * through CarryRead, and IsXmlProbe and IsLegacyProbe classify the text they return.
 */
#include "platform/BinaryStream.h"

#include "platform/FileToRead.h"
#include "platform/HeldFile.h"
#include "platform/Transit.h"

#include <QFileInfo>
#include <QtEndian>

#include <functional>

BinaryReader::BinaryReader(QIODevice *device, ByteOrder order) : m_device(device), m_order(order) { }

BinaryReader::BinaryReader(const QByteArray &data, ByteOrder order) : m_data(data), m_order(order) { }

BinaryReader::~BinaryReader() = default;

bool BinaryReader::atEnd() const
{
    // Without a device, the end is reached once the position reaches the data's size.
    return m_device ? m_device->atEnd() : m_pos >= m_data.size();
}

qint64 BinaryReader::bytesLeft() const
{
    if (!m_device)
        return m_data.size() - m_pos;
    // A sequential device has no meaningful size, so it reports what is buffered instead.
    return m_device->isSequential() ? m_device->bytesAvailable() : m_device->size() - m_device->pos();
}

std::optional<QByteArray> BinaryReader::peekBytes() const
{
    // 256 bytes cover one length byte and the longest string of 255. A length byte of 10 needs 11
    // bytes in head; with only 8 the peek gives nullopt and consumes nothing.
    const QByteArray head = m_device ? m_device->peek(256) : m_data.mid(m_pos, 256);
    if (head.isEmpty())
        return std::nullopt;
    const qsizetype n = static_cast<unsigned char>(head.at(0));
    if (head.size() < n + 1)
        return std::nullopt;
    return head.mid(1, n);
}

std::optional<QByteArray> BinaryReader::take(qint64 n)
{
    if (!m_device) {
        // As a device does: a short read takes what is left.
        if (n > m_data.size() - m_pos) {
            m_pos = m_data.size();
            m_status = Status::ShortRead;
            return std::nullopt;
        }
        QByteArray bytes(m_data.constData() + m_pos, n);
        m_pos += n;
        return bytes;
    }
    if (!m_device->isReadable()) {
        m_status = Status::ReadError;
        return std::nullopt;
    }
    QByteArray bytes;
    // A length of 0 gives an empty array without touching the device, so an empty string reads as
    // a success.
    if (n > 0) {
        bytes = m_device->read(n);
        if (bytes.size() != n) {
            // read() gives an empty array on a device error, a shorter one at the end.
            m_status = (bytes.isEmpty() && !m_device->atEnd()) ? Status::ReadError : Status::ShortRead;
            return std::nullopt;
        }
    }
    return bytes;
}

std::optional<QByteArray> BinaryReader::tryReadBytes()
{
    if (!m_device && m_pos < m_data.size()) {
        // The length byte straight from memory: one copy per string.
        const qint64 n = static_cast<unsigned char>(m_data.at(m_pos++));
        return take(n);
    }
    // Reached on the device path, or when memory is exhausted; in that case take(1) marks
    // ShortRead and gives nullopt.
    const auto length = take(1);
    if (!length)
        return std::nullopt;
    // The length byte is taken unsigned, so a byte of 200 means 200 bytes, not a negative count.
    return take(static_cast<unsigned char>(length->at(0)));
}

std::optional<QString> BinaryReader::tryReadString()
{
    const auto bytes = tryReadBytes();
    if (!bytes)
        return std::nullopt;
    return text(*bytes);
}

QString BinaryReader::text(QByteArrayView bytes) const
{
    // With no text reader set, each byte becomes one Latin-1 character.
    return m_text ? m_text(bytes) : QString::fromLatin1(bytes);
}

std::optional<qint32> BinaryReader::tryReadInt32()
{
    // Fast path when four bytes remain; otherwise take(4) records the short read. The bytes 00 00
    // 01 02 give 258 in big-endian order.
    if (!m_device && m_data.size() - m_pos >= 4) {
        const uchar *p = reinterpret_cast<const uchar *>(m_data.constData() + m_pos);
        m_pos += 4;
        return m_order == ByteOrder::BigEndian ? qFromBigEndian<qint32>(p) : qFromLittleEndian<qint32>(p);
    }
    const auto bytes = take(4);
    if (!bytes)
        return std::nullopt;
    const uchar *p = reinterpret_cast<const uchar *>(bytes->constData());
    return m_order == ByteOrder::BigEndian ? qFromBigEndian<qint32>(p) : qFromLittleEndian<qint32>(p);
}

QString BinaryReader::readString()
{
    // A short read gives the empty string here, while status() still records it.
    return tryReadString().value_or(QString());
}

qint32 BinaryReader::readInt32()
{
    return tryReadInt32().value_or(0);
}

// ---------------------------------------------------------------- writer

BinaryWriter::BinaryWriter(QIODevice *device, ByteOrder order) : m_device(device), m_order(order) { }

bool BinaryWriter::put(const QByteArray &bytes)
{
    // Fails on a missing device or a partial write. m_ok stays false afterwards, so later
    // successful writes still return false.
    if (!m_device || m_device->write(bytes) != bytes.size())
        m_ok = false;
    return m_ok;
}

bool BinaryWriter::writeBytes(const QByteArray &bytes)
{
    // A string of 256 bytes or more is refused before anything is written, because its length
    // cannot fit in the one length byte.
    if (bytes.size() > 255) {
        m_ok = false;
        return false;
    }
    QByteArray item;
    item.reserve(bytes.size() + 1);
    item.append(static_cast<char>(static_cast<unsigned char>(bytes.size())));
    item.append(bytes);
    return put(item);
}

bool BinaryWriter::writeString(const QString &text)
{
    return writeBytes(text.toLatin1());
}

bool BinaryWriter::writeInt32(qint32 value)
{
    QByteArray raw;
    // Written in the stream's byte order, matching the order tryReadInt32 reads with.
    AppendNumber(raw, value, m_order);
    return put(raw);
}

// ---------------------------------------------------------------- probe

namespace {

// The first length-prefixed string of `file`, opened (`opened`) or not.
QString probeOf(FileToRead &file, bool opened, bool *ok, QString *why)
{
    // Sets *ok and *why when they are given, and gives an empty text.
    auto fail = [ok, why](const QString &reason) {
        if (ok)
            *ok = false;
        if (why)
            *why = reason;
        return QString();
    };
    if (!opened)
        return fail(file.why());
    const QByteArray length = file.read(1);
    if (file.failed())
        return fail(file.errorString());
    if (ok)
        *ok = true;
    // An empty file is no failure: *ok is already true and the probe is the empty text.
    if (length.isEmpty())
        return {};
    // The length byte is read unsigned, so it covers 0 to 255.
    const QByteArray text = file.read(static_cast<unsigned char>(length.at(0)));
    if (file.failed())
        return fail(file.errorString());
    return QString::fromLatin1(text);
}

// The probe of the file `open` opens for `file`, made off the window's
// thread where looks are carried: a share may hang its reads. Unanswered,
// the file cannot be read.
QString carriedProbe(const QString &path, std::function<bool(FileToRead &file)> open, bool *ok, QString *why)
{
    // The lambda gives a value only when probeOf could read the file, so an unanswered or failed
    // carry leaves *ok false. Any reason for the failure goes into *why.
    const std::optional<QString> text = CarryRead<QString>(
        path,
        [open = std::move(open)](QString *failed) -> std::optional<QString> {
            FileToRead file;
            bool read = false;
            const QString text = probeOf(file, open(file), &read, failed);
            return read ? std::optional<QString>(text) : std::nullopt;
        },
        why);
    if (ok)
        *ok = text.has_value();
    return text.value_or(QString());
}

}   // namespace

QString ReadProbe(const QString &path, bool *ok, QString *why)
{
    return carriedProbe(
        path, [path](FileToRead &file) { return file.openToRead(path, ReadBounds::DataFile); }, ok, why);
}

QString ReadProbe(const HeldFile &held, bool *ok, QString *why)
{
    // A descriptor of the probe's own, closed by it whenever it ends.
    const int fd = FileToRead::OwnDescriptorOf(held);
    // errno is saved straight after the descriptor is taken and restored inside the lambda. errno
    // is per thread, and the open runs later wherever the carried read runs.
    const int failed = errno;
    const QString path = held.path();
    return carriedProbe(
        path,
        [fd, failed, path](FileToRead &file) {
            errno = failed;
            return file.openToRead(fd, path, ReadBounds::DataFile);
        },
        ok, why);
}

bool IsXmlProbe(const QString &probe)
{
    // A prefix match, because the text that follows "?xml" varies from file to file.
    return probe.startsWith(QLatin1String("?xml"));
}

bool IsLegacyProbe(const QString &probe)
{
    // Only these two exact texts mark a legacy binary file.
    return probe == QLatin1String("Coinharbor") || probe == QLatin1String("<Coinharbor>");
}
