// The bytes of a data file as a job of their own: read or written in the
// travel's pieces, counted, and stopped between two pieces when asked, a
// write stopped leaving its target as it was.

#include "platform/FileToRead.h"
#include "platform/SafeWrite.h"
#include "platform/Transit.h"
#include "platform/WholeFile.h"

#include "support/LeavingCarrier.h"
#include "support/StandInShare.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include <sys/stat.h>

namespace {

QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 4096) & 0xFF);
    return bytes;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct PaceCount {
    PaceCount()
    {
        SetTransitPace([this](qint64 bytes) {
            ++pieces;
            largest = std::max(largest, bytes);
            if (stopAfter && pieces == *stopAfter && transit)
                transit->stop();
        });
    }
    ~PaceCount()
    {
        SetTransitPace({});
        SetCarrier({});
    }
    int pieces = 0;
    qint64 largest = 0;
    std::optional<int> stopAfter;
    Transit *transit = nullptr;
};

}   // namespace

// Small and large files (a large one goes into a block of its own) are read
// whole in pieces; a stop after the first piece gives nothing.
TEST(Transit, AReadGoesInPiecesAndStopsWhenAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const qsizetype size : {qsizetype(1000), 3 * Transit::kPiece + 17, qsizetype(9) << 20}) {
        for (const bool stop : {false, true}) {
            SCOPED_TRACE(testing::Message() << size << (stop ? " stopped" : " whole"));
            const QByteArray bytes = patterned(size);
            const QString path = dir.filePath(QStringLiteral("f%1").arg(size));
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_EQ(out.write(bytes), size);
            out.close();

            FileToRead in;
            ASSERT_TRUE(in.openToRead(path)) << in.why().toStdString();
            Transit transit(Transit::Kind::Read, QStringLiteral("f"), in.size());
            PaceCount pace;
            pace.transit = &transit;
            if (stop)
                pace.stopAfter = 1;
            const std::shared_ptr<const WholeFile> whole = WholeFile::read(in, &transit);
            EXPECT_LE(pace.largest, Transit::kPiece);
            if (stop && size > Transit::kPiece) {
                EXPECT_FALSE(whole);
                EXPECT_EQ(pace.pieces, 1);
                EXPECT_TRUE(transit.stoppedByUser());
                continue;
            }
            ASSERT_TRUE(whole);
            EXPECT_EQ(whole->bytes(), bytes);
            EXPECT_EQ(transit.done(), size);
            EXPECT_EQ(pace.pieces, int((size + Transit::kPiece - 1) / Transit::kPiece));
        }
    }
}

// A carried write goes through the carrier installed, in pieces, with its
// kind, name and size; stopped, it leaves the file as it was and no new
// file beside it. An uncarried write never asks the carrier.
TEST(Transit, ACarriedWriteGoesThroughTheCarrierAndAStopLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Books.xml"));
    const QByteArray before("the books as they were");
    const QByteArray text = patterned(2 * Transit::kPiece + 5);
    for (const int stopAfter : {0, 1, 2, -1}) {
        SCOPED_TRACE(stopAfter);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(before);
        out.close();
        PaceCount pace;
        int carried = 0;
        SetCarrier([&](Transit &transit, const TransitJob &job) {
            ++carried;
            EXPECT_EQ(transit.kind(), Transit::Kind::Write);
            EXPECT_EQ(transit.fileName(), QStringLiteral("Books.xml"));
            EXPECT_EQ(transit.total(), text.size() * 2);
            pace.transit = &transit;
            if (stopAfter == 0)
                transit.stop();
            else if (stopAfter > 0)
                pace.stopAfter = stopAfter;
            job(transit);
        });
        WriteOptions options;
        options.carried = true;
        const WriteResult written = WriteFileWhole(path, QList<QByteArray> {text, text}, options);
        EXPECT_EQ(carried, 1);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("Books.xml")});
        if (stopAfter >= 0) {
            EXPECT_EQ(written.failure, WriteResult::Failure::Stopped);
            EXPECT_EQ(pace.pieces, stopAfter);
            EXPECT_EQ(readAll(path), before);
        } else {
            EXPECT_TRUE(written.ok()) << written.error.toStdString();
            EXPECT_EQ(pace.pieces, 6);
            EXPECT_EQ(readAll(path), text + text);
        }
    }
    PaceCount pace;
    int carried = 0;
    SetCarrier([&](Transit &transit, const TransitJob &job) {
        ++carried;
        job(transit);
    });
    EXPECT_TRUE(WriteFileWhole(path, before).ok());
    EXPECT_EQ(carried, 0);
    EXPECT_EQ(readAll(path), before);
}

// On a share whose stamps cannot tell two writes in one second apart, a
// carried save reads the books at the name again before its new file takes
// the name, and where names cannot be swapped once more where it set them
// aside: those bytes travel too, counted in the progress and its total,
// and a stop asked while they do leaves the books as they were.
TEST(Transit, TheLookAtTheBooksBeforeTheSwapTravelsAndStops)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Books.xml"));
    const QByteArray before = patterned(2 * Transit::kPiece + 5);
    const QByteArray text = patterned(Transit::kPiece + 9);
    const int writePieces = 2;
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped while the books are read again" : "whole");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(before);
        out.close();
        const struct timespec second[2] = {{1800000000, 0}, {1800000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), second, 0), 0);
        StandInShare share;
        share.wholeSeconds = true;
        share.exchangeRefused = true;
        std::unique_ptr<HeldFile> held = HeldFile::Hold(path);
        ASSERT_TRUE(held);
        held->setDigest(ContentDigest::of(before));

        PaceCount pace;
        qint64 done = 0, total = 0;
        SetCarrier([&](Transit &transit, const TransitJob &job) {
            EXPECT_EQ(transit.total(), text.size() + before.size());
            pace.transit = &transit;
            if (stop)
                pace.stopAfter = writePieces + 1;
            job(transit);
            done = transit.done();
            total = transit.total();
        });
        WriteOptions options;
        options.carried = true;
        options.replaces = held->version();
        options.replacesDigest = held->digest();
        const WriteResult written = WriteFileWhole(path, text, options);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("Books.xml")});
        if (stop) {
            EXPECT_EQ(written.failure, WriteResult::Failure::Stopped) << written.error.toStdString();
            EXPECT_LT(done, text.size() + before.size());
            EXPECT_EQ(readAll(path), before);
        } else {
            EXPECT_TRUE(written.ok()) << written.error.toStdString();
            EXPECT_EQ(done, text.size() + 2 * before.size()) << "every byte read again is counted";
            EXPECT_EQ(total, done);
            EXPECT_EQ(readAll(path), text);
        }
    }
}

// A save left by the window at any step after its bytes are written (the
// share hangs there), and let go once the share answers: where the window
// said that the save did not reach the file, the file is as it was and no
// new file stays beside it; where it said that the file holds either
// version, it does. The step that gives the name is the first that cannot
// be stopped.
TEST(Transit, ASaveLeftByTheWindowNeverLandsAfterItWasSaidNotToHave)
{
    enum class Kind { Swap, SwapRefused, Rename, NewFile };
    enum class Held { BeforeTheLastLook, AfterTheLastLook, InTheSwap, AfterTheSwap };
    struct Case {
        const char *name;
        Kind kind;
        Held held;
        bool placing;   // the window says that the file holds either version
    };
    const Case cases[] = {
        {"a swap, held before the last look", Kind::Swap, Held::BeforeTheLastLook, false},
        {"a swap, held after the last look", Kind::Swap, Held::AfterTheLastLook, false},
        {"a swap, held in it", Kind::Swap, Held::InTheSwap, true},
        {"a swap, held after it", Kind::Swap, Held::AfterTheSwap, true},
        {"a share that swaps no names, held before the last look", Kind::SwapRefused, Held::BeforeTheLastLook, false},
        {"a share that swaps no names, held after the last look", Kind::SwapRefused, Held::AfterTheLastLook, false},
        {"a share that swaps no names, held after the rename", Kind::SwapRefused, Held::AfterTheSwap, true},
        {"a rename, held before it", Kind::Rename, Held::AfterTheLastLook, false},
        {"a rename, held after it", Kind::Rename, Held::AfterTheSwap, true},
        {"a new file, held before its name", Kind::NewFile, Held::AfterTheLastLook, false},
        {"a new file, held after its name", Kind::NewFile, Held::AfterTheSwap, true},
    };
    const QByteArray before("the books as they were");
    const QByteArray text = patterned(Transit::kPiece + 9);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Books.xml"));
        if (c.kind != Kind::NewFile) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(before);
        }
        HangingLink link;
        link.hang();
        std::optional<StandInShare> share;
        if (c.kind == Kind::SwapRefused) {
            // NFS: stamps the last look trusts, no two names swapped.
            share.emplace();
            share->identityPerName = false;
            share->exchangeRefused = true;
            share->facts = FileSystemFacts {FileSystemKind::Nfs, false};
        } else if (c.held == Held::InTheSwap) {
            FileSystemCalls calls;
            calls.exchange = [&link](const QByteArray &one, const QByteArray &other) {
                link.pass();
                return ::renameat2(AT_FDCWD, one.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE);
            };
            SetFileSystemCalls(calls);
        }
        const FileMoment at = c.held == Held::BeforeTheLastLook ? FileMoment::Swap
            : c.held == Held::AfterTheLastLook                  ? FileMoment::LastLooked
                                                                : FileMoment::Swapped;
        SetFileMomentHook([&link, at, c](FileMoment moment, const QString &) {
            if (moment == at && c.held != Held::InTheSwap)
                link.pass();
        });
        SetCarrier(CarrierLeavingWhenHeld(link));

        WriteOptions options;
        options.carried = true;
        options.newFileOnly = c.kind == Kind::NewFile;
        std::unique_ptr<HeldFile> held;
        if (c.kind == Kind::Swap || c.kind == Kind::SwapRefused) {
            held = HeldFile::Hold(path);
            ASSERT_TRUE(held);
            held->setDigest(ContentDigest::of(before));
            options.replaces = held->version();
            options.replacesDigest = held->digest();
        }
        const WriteResult written = WriteFileWhole(path, text, options);
        SetCarrier({});

        EXPECT_EQ(written.failure, WriteResult::Failure::NoAnswer) << written.error.toStdString();
        const bool saidNotReached = written.error.contains(QStringLiteral("this save did not reach it"));
        EXPECT_EQ(written.error == UnreachablePlacingText(path), c.placing) << written.error.toStdString();
        EXPECT_EQ(saidNotReached, !c.placing) << written.error.toStdString();

        // The share answers again: the job left goes on from where it was.
        link.release();
        ASSERT_TRUE(LeftJobsEnded());
        SetFileMomentHook({});
        share.reset();
        SetFileSystemCalls({});
        held.reset();
        const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (saidNotReached) {
            if (c.kind == Kind::NewFile) {
                EXPECT_TRUE(files.isEmpty()) << files.join(u' ').toStdString();
            } else {
                EXPECT_EQ(files, QStringList {QStringLiteral("Books.xml")});
                EXPECT_EQ(readAll(path), before) << "a save said not to have reached the file landed later";
            }
        } else {
            EXPECT_EQ(files, QStringList {QStringLiteral("Books.xml")});
            EXPECT_TRUE(readAll(path) == before || readAll(path) == text);
        }
    }
}

// A job that uses what its caller owns (a report's pages laid out) is
// never left by its carrier, however long it takes to stop: the carrier
// waits for its end. One that owns what it touches may be left.
TEST(Transit, AJobThatUsesItsCallersDataIsNeverLeft)
{
    for (const bool owned : {false, true}) {
        SCOPED_TRACE(owned ? "owns what it touches" : "uses its caller's data");
        std::atomic<bool> ended {false};
        std::atomic<bool> goOn {false};
        bool left = false;
        SetCarrier([&](Transit &transit, const TransitJob &job) {
            std::future<void> travel = StartJobThread(transit, job);
            // Stopped, and not stopping: the carrier would leave it.
            transit.stop();
            left = transit.abandon();
            if (left)
                return;
            goOn = true;
            travel.get();
        });
        const auto job = [&](Transit &t) {
            while (!t.stopped() || !goOn)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ended = true;
        };
        if (owned) {
            Carry(std::make_shared<Transit>(Transit::Kind::Look, QStringLiteral("Books.xml"), 0), job);
        } else {
            Transit transit(Transit::Kind::Print, QStringLiteral("Report"), 0);
            Carry(transit, job);
            EXPECT_FALSE(transit.abandoned());
        }
        SetCarrier({});
        EXPECT_EQ(left, owned);
        EXPECT_EQ(ended.load(), !owned) << "the carrier returned while the job still ran";
        goOn = true;
        ASSERT_TRUE(LeftJobsEnded());
    }
}
