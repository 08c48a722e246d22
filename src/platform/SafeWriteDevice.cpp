#include "platform/SafeWriteDevice.h"

#include "platform/SafeWrite.h"
#include "platform/Transit.h"

SafeWriteDevice::SafeWriteDevice(const QString &target, const WriteOptions &options)
    : m_target(target), m_options(options), m_writer(NewFileWriter())
{ }

SafeWriteDevice::~SafeWriteDevice()
{
    if (!m_committed)
        m_writer->discard();
}

bool SafeWriteDevice::begin()
{
    if (QString refused = WriteRefusal(m_target); !refused.isEmpty()) {
        m_ended = true;
        m_refused = true;
        m_failure = refused;
        return false;
    }
    // What writers of this file that were killed in the middle left behind.
    RemoveLeftoverTemporaries(m_target);
    if (!m_writer->begin(m_target, m_options)) {
        m_ended = true;
        m_locksOut = m_writer->locksOut();
        m_unreachable = m_writer->unreachable();
        fail(QStringLiteral("the file could not be made"));
        m_writer->discard();
        return false;
    }
    // Unbuffered: every write reaches the writer at once, so a full disk
    // shows at the write that meets it.
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void SafeWriteDevice::fail(const QString &fallback)
{
    if (!m_failure.isEmpty())
        return;
    m_failure = m_writer->errorString();
    if (m_failure.isEmpty())
        m_failure = fallback;
}

qint64 SafeWriteDevice::readData(char *, qint64)
{
    return -1;
}

qint64 SafeWriteDevice::writeData(const char *data, qint64 size)
{
    if (!m_failure.isEmpty())
        return -1;
    qint64 done = 0;
    while (done < size) {
        const qint64 n = m_writer->write(data + done, size - done);
        if (n <= 0) {
            fail(QStringLiteral("only %1 bytes were written").arg(m_written + done));
            return -1;
        }
        done += n;
    }
    m_written += done;
    return done;
}

bool SafeWriteDevice::commit()
{
    if (m_ended)
        return m_committed;
    m_ended = true;
    if (isOpen())
        close();
    bool ok = m_failure.isEmpty() && m_writer->flush() && m_writer->sync();
    // Closed in every case; a failed close is a failed write too.
    const bool closed = m_writer->close();
    // A stop asked while the bytes were synced (a share that takes them
    // slowly, or hangs) still leaves the file at the name as it was.
    if (ok && closed && m_options.transit && m_options.transit->stopped()) {
        m_ended = true;
        fail(QStringLiteral("the save was stopped"));
        m_writer->discard();
        return false;
    }
    ok = ok && closed && m_writer->replace();
    if (!ok) {
        m_foundOther = m_writer->foundOther();
        m_savedMeanwhile = m_writer->savedMeanwhile();
        m_unreachable = m_writer->unreachable();
        m_unreadToEnd = m_writer->unreadToEnd();
        // Removed first, so the reason names the new file should it stay.
        m_writer->discard();
        fail(QStringLiteral("only %1 bytes were written").arg(m_written));
        return false;
    }
    m_committed = true;
    if (m_options.written)
        *m_options.written = m_writer->takeWritten();
    return true;
}
