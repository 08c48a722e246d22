// A signal that arrives while a save waits for the disk or the server (a
// FUSE, NFS or SMB share answers EINTR then) interrupts one call of the
// save. The save makes that call again and goes through; only a real
// failure fails it.
#include "platform/HeldFile.h"
#include "platform/SafeWrite.h"
#include "platform/Uninterrupted.h"

#include "support/FileBytes.h"
#include "support/HeldSave.h"
#include "support/StandInShare.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>

namespace {

// Interrupts the first call of each name, once, and keeps the names.
class InterruptEachCallOnce {
public:
    InterruptEachCallOnce()
    {
        SetInterruptionHook([this](const char *call) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            return m_interrupted.insert(call).second;
        });
    }
    ~InterruptEachCallOnce() { SetInterruptionHook({}); }
    std::set<std::string> interrupted()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_interrupted;
    }

private:
    std::mutex m_mutex;
    std::set<std::string> m_interrupted;
};

}   // namespace

// The window's save of its own books, as Save makes it: the version read is
// the only one it replaces, the bytes are carried, the file written is
// kept. On a disk of this computer (the two names swapped in one step) and
// on a share that cannot swap them (a rename after the last look, which
// reads the bytes at the name).
TEST(SaveInterrupted, EveryCallThatMayBeRepeatedIsMadeAgain)
{
    struct Case {
        const char *what;
        bool share;
        std::set<std::string> calls;   // at least these were interrupted
    };
    const Case cases[] = {
        {"a disk of this computer", false, {"open", "write", "fsync", "fchmod", "flock", "fstat", "renameat2"}},
        {"a share", true, {"open", "write", "fsync", "fchmod", "flock", "fstat", "pread", "rename"}},
    };
    const QByteArray books = "<Entry amount=\"25.00\" description=\"Rent\"/>";
    const QByteArray mine = "<Entry amount=\"25.00\" description=\"Rent and more\"/>";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Books.xml"));
        WriteBytes(path, books);
        std::optional<StandInShare> share;
        if (c.share) {
            share.emplace();
            share->exchangeRefused = true;
            share->wholeSeconds = true;
        }
        std::unique_ptr<HeldFile> held = HoldRead(path, books);
        ASSERT_TRUE(held);

        InterruptEachCallOnce interruptions;
        std::unique_ptr<HeldFile> written;
        const WriteResult result = WriteAsSave(*held, path, mine, written);
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(ReadAll(path), mine);
        const std::set<std::string> interrupted = interruptions.interrupted();
        for (const std::string &call : c.calls)
            EXPECT_TRUE(interrupted.count(call)) << call << " was never made through the one helper";
        EXPECT_FALSE(interrupted.count("close")) << "a close that says EINTR has closed the descriptor";
    }
}
