// Built and run only in the sanitizer build (scripts/sanitize.sh): the leak
// suppressions of scripts/lsan.supp hide the leak they name, an allocation
// inside an application event filter as Qt's screen reader bridge makes
// one, and no other. A child run of this program leaks once inside such a
// filter and once outside any, under the suppressions as sanitize.sh gives
// them; exactly the leak outside is reported.

#include "support/ChildProcess.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

// Sizes no other allocation of the child has, so a report names which leak
// it is even where a frame's name is not known.
constexpr std::size_t kInsideBytes = 4321;
constexpr std::size_t kOutsideBytes = 1234;

// Where a leaked block's address is dropped: written through a volatile,
// so the allocation is made, and then forgotten.
char *volatile g_lastBlock = nullptr;

[[gnu::noinline]] void leakOutsideAnyFilter()
{
    g_lastBlock = new char[kOutsideBytes];
    g_lastBlock = nullptr;
}

const QEvent::Type kLeakEvent = static_cast<QEvent::Type>(QEvent::User + 98);

// An application event filter that loses what it allocates for one kind of
// event, as the bridge's key filter loses the copy of a key.
class LeakingFilter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == kLeakEvent) {
            g_lastBlock = new char[kInsideBytes];
            g_lastBlock = nullptr;
        }
        return QObject::eventFilter(watched, event);
    }
};

}   // namespace

// The child: run only by the test below.
TEST(LeakSuppressions, DISABLED_LeakOnceInsideAnApplicationEventFilterAndOnceOutside)
{
    LeakingFilter filter;
    qApp->installEventFilter(&filter);
    QObject receiver;
    QEvent event(kLeakEvent);
    QCoreApplication::sendEvent(&receiver, &event);
    qApp->removeEventFilter(&filter);
    leakOutsideAnyFilter();
}

TEST(LeakSuppressions, OnlyTheLeakInsideAnApplicationEventFilterIsSuppressed)
{
    QTemporaryDir reports;
    ASSERT_TRUE(reports.isValid());
    QProcessEnvironment env;
    // As sanitize.sh runs the program: the whole stack of each allocation,
    // so Qt's frames are there to be named.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               QStringLiteral("log_path=%1/asan:detect_leaks=1:fast_unwind_on_malloc=0").arg(reports.path()));
    env.insert(QStringLiteral("LSAN_OPTIONS"),
               QStringLiteral("suppressions=%1/scripts/lsan.supp:print_suppressions=1").arg(COINHARBOR_SOURCE_DIR));
    const ChildRun run =
        RunChildTest(QStringLiteral("LeakSuppressions.DISABLED_LeakOnceInsideAnApplicationEventFilterAndOnceOutside"),
                     env);
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    // The test itself passed; the leak found fails the process at its end.
    EXPECT_TRUE(run.output.contains(QLatin1String("[  PASSED  ] 1 test"))) << run.output.toStdString();
    EXPECT_NE(run.code, 0);

    QString report;
    for (const QString &name : QDir(reports.path()).entryList(QDir::Files)) {
        QFile f(reports.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        report += QString::fromUtf8(f.readAll());
    }
    SCOPED_TRACE((run.output + report).toStdString());
    static const QRegularExpression leak(QStringLiteral("(Direct|Indirect) leak of (\\d+) byte"));
    QStringList leaks;
    for (auto m = leak.globalMatch(report); m.hasNext();)
        leaks << m.next().captured(2);
    EXPECT_EQ(leaks.join(QLatin1Char(' ')).toStdString(), std::to_string(kOutsideBytes));
    EXPECT_TRUE(report.contains(QLatin1String("leakOutsideAnyFilter")));
    EXPECT_FALSE(report.contains(QLatin1String("LeakingFilter::eventFilter")));
    // The one leak inside the filter was held back by the suppression that
    // names the filters' caller.
    static const QRegularExpression used(
        QStringLiteral("^\\s*1\\s+%1\\s+QCoreApplicationPrivate::sendThroughApplicationEventFilters\\s*$")
            .arg(kInsideBytes),
        QRegularExpression::MultilineOption);
    EXPECT_TRUE(used.match(report).hasMatch());
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
