// What the program's start installs before its first window, seen in the
// real program: a probe loaded into it reads the installed state once its
// event loop runs (tests/children/start_probe.cpp).

#include "controls/DrawingCache.h"
#include "support/ChildProcess.h"   // COINHARBOR_SHADOW_MEMORY
#include "support/ProgramSession.h"
#include "support/StartChild.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

// The drawing cache is bounded by the start itself: Qt's own 10 MB, filled
// by the windows made anew at every print and statement, is never what a
// running program has. And the threads that come and go all draw on one
// heap, so what one frees serves the next.
TEST(StartInstalls, TheDrawingCacheBoundAndOneHeap)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString runtime = QDir(home.path()).filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    const QString probed = QDir(home.path()).filePath(QStringLiteral("probed"));

    QProcessEnvironment env = ProgramSessionEnvironment(home.path(), runtime);
    env.insert(QStringLiteral("COINHARBOR_INSTANCE_SOCKET"), QDir(home.path()).filePath(QStringLiteral("socket")));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(COINHARBOR_START_PROBE));
    // Under AddressSanitizer the probe comes before its runtime in the
    // list of libraries, which it otherwise refuses at start.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("verify_asan_link_order=0"));
    env.insert(QStringLiteral("COINHARBOR_START_PROBE"), probed);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    StartChild(program, QStringLiteral(COINHARBOR_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(kStepMs));
    const bool ended = program.waitForFinished(kStepMs);
    if (!ended) {
        program.kill();
        program.waitForFinished(kStepMs);
    }
    ASSERT_TRUE(ended) << "the probe did not end the program";
    EXPECT_EQ(program.exitCode(), 0);
    QFile said(probed);
    ASSERT_TRUE(said.open(QIODevice::ReadOnly)) << "the probe said nothing";
    const QList<QByteArray> figures = said.readAll().split(' ');
    ASSERT_EQ(figures.size(), 2);
    EXPECT_EQ(figures[0].toInt(), kDrawingCacheKB);
#if defined(__GLIBC__) && !defined(COINHARBOR_SHADOW_MEMORY)
    EXPECT_EQ(figures[1].toInt(), 1) << "heaps held after four threads asked for memory at once";
#endif
}
