#pragma once
// A file written as a stream (a printed PDF) the way every file of the
// program is written: the bytes go into a new file beside the target
// through the one checked writer (platform/SafeWrite.h); commit() flushes,
// syncs and closes it and only then moves it over the target. A failed
// write, flush, sync, close or rename, or no commit at all, removes the new
// file and leaves the target as it was. WriteFileWhole writes through it
// too, and begin() first removes what killed writers of the target left.

#include "platform/SafeWrite.h"

#include <QIODevice>
#include <QString>

#include <memory>

class SafeWriteDevice : public QIODevice {
public:
    explicit SafeWriteDevice(const QString &target, const WriteOptions &options = {});
    ~SafeWriteDevice() override;

    // Makes the new file and opens the device for writing; false with the
    // reason in failure(). A target no write may replace (WriteRefusal) is
    // refused before anything is made.
    bool begin();
    // begin() refused the target.
    bool refused() const { return m_refused; }
    // begin() stopped a write that would lock the file's owner or group out
    // of it (FileWriter::locksOut).
    bool locksOut() const { return m_locksOut; }
    // commit() found another version where the one to replace was
    // (WriteOptions::replaces) and left it as it is.
    bool foundOther() const { return m_foundOther; }
    // Of those, found as the name was being given (FileWriter::savedMeanwhile).
    bool savedMeanwhile() const { return m_savedMeanwhile; }
    // The disk or share did not answer the last look (FileWriter::unreachable).
    bool unreachable() const { return m_unreachable; }
    // Of those, the file there could not be read to its end
    // (FileWriter::unreadToEnd).
    bool unreadToEnd() const { return m_unreadToEnd; }
    // Every byte written, the file synced and moved over the target; false
    // with the reason in failure(), the target untouched.
    bool commit();
    // The system's reason of the first failure; empty while all went well.
    QString failure() const { return m_failure; }
    QString target() const { return m_target; }
    // After commit(): what the disk did not keep (FileWriter::notice).
    QString notice() const { return m_committed ? m_writer->notice() : QString(); }
    // After commit(): FileWriter::readersNotice.
    QString readersNotice() const { return m_committed ? m_writer->readersNotice() : QString(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void fail(const QString &fallback);

    QString m_target;
    WriteOptions m_options;
    std::unique_ptr<FileWriter> m_writer;
    QString m_failure;
    qint64 m_written = 0;
    bool m_ended = false;
    bool m_committed = false;
    bool m_refused = false;
    bool m_locksOut = false;
    bool m_foundOther = false;
    bool m_savedMeanwhile = false;
    bool m_unreachable = false;
    bool m_unreadToEnd = false;
};
