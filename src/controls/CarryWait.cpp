#include "controls/CarryWait.h"

#include "platform/FileToRead.h"
#include "platform/HeldFile.h"
#include "platform/Transit.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>

namespace {

// A local disk ends well within the first wait, during which nothing else
// of the program runs: only a slow travel waits in an event loop.
constexpr auto kFirstWait = std::chrono::milliseconds(30);
// How often the end is looked for and the progress drawn.
constexpr int kLookEvery = 25;
// The progress shows once the travel takes longer than this.
constexpr qint64 kShowAfter = 500;
// Bytes that have not moved for this long are said as a share out of reach.
constexpr qint64 kNoAnswer = 5000;
// A look unanswered for this long is given up, or for this long while an
// earlier one still hangs.
constexpr qint64 kLookBound = 5000;
constexpr qint64 kLookBoundWhileStuck = 1000;
// A job stopped ends at its next piece, a quarter of a second at 1 MB/s;
// one that has not ended after this hangs in a call of the system.
constexpr qint64 kStopGrace = 1000;

QPointer<QDialog> g_progress;

// The time since the carry began; the tests' clock where they set one.
std::function<qint64(const QElapsedTimer &since)> g_clock;

qint64 elapsed(const QElapsedTimer &since)
{
    return g_clock ? g_clock(since) : since.elapsed();
}


// Eats the user's input to every window but the progress window, and every
// request to close one, while the bytes travel. A modal box that something
// shows meanwhile (over the progress window) takes its answer: it waits for
// one, and the travel's end waits for it.
class HoldBack : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A shortcut goes to its action, no widget: none runs meanwhile.
        if (event->type() == QEvent::Shortcut)
            return true;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || (g_progress && widget->window() == g_progress))
            return false;
        if (QWidget *modal = QApplication::activeModalWidget();
            modal && modal != m_modalBefore && modal != g_progress && widget->window() == modal)
            return false;
        switch (event->type()) {
        case QEvent::Close:
            event->ignore();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
        }
    }

private:
    // The modal window up when the travel began, if any: it waits too.
    const QPointer<QWidget> m_modalBefore = QApplication::activeModalWidget();
};

QString doingWord(const Transit &transit)
{
    switch (transit.kind()) {
    case Transit::Kind::Read:
        return QStringLiteral("Opening");
    case Transit::Kind::Write:
        return QStringLiteral("Saving");
    case Transit::Kind::Look:
        return QStringLiteral("Waiting");
    case Transit::Kind::Print:
        break;
    }
    return QStringLiteral("Printing");
}

QDialog *makeProgress(Transit &transit, QLabel *&line, QProgressBar *&bar)
{
    auto *dialog = new QDialog(QApplication::activeWindow());
    dialog->setObjectName(QLatin1String(kCarryProgressName));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setWindowTitle(doingWord(transit));
    auto *layout = new QVBoxLayout(dialog);
    line = new QLabel(CarryProgressText(transit), dialog);
    // The line's second sentence (the share has not answered yet) comes
    // later: it wraps within the width the window has from the start, which
    // would otherwise grow to the right past the screen's edge.
    line->setWordWrap(true);
    line->setFixedWidth(std::min(line->fontMetrics().averageCharWidth() * 60,
                                 dialog->screen()->availableGeometry().width() * 3 / 4));
    bar = new QProgressBar(dialog);
    // A work of no known end (a report's pages) shows a busy bar.
    bar->setRange(0, transit.total() > 0 ? 1000 : 0);
    bar->setAccessibleName(line->text());
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    layout->addWidget(line);
    layout->addWidget(bar);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    // Escape, or the window's close box, is Cancel too.
    QObject::connect(dialog, &QDialog::rejected, dialog, [&transit, cancel, line] {
        transit.stop();
        cancel->setEnabled(false);
        line->setText(QStringLiteral("Stopping ..."));
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    cancel->setDefault(true);
    cancel->setFocus();
    return dialog;
}

// The menu bars that were enabled, disabled until the travel ends.
class MenusHeld {
public:
    MenusHeld()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *main = qobject_cast<QMainWindow *>(top))
                if (QMenuBar *bar = main->menuWidget() ? qobject_cast<QMenuBar *>(main->menuWidget()) : nullptr;
                    bar && bar->isEnabled()) {
                    bar->setEnabled(false);
                    m_bars.append(bar);
                }
    }
    ~MenusHeld()
    {
        for (const QPointer<QMenuBar> &bar : std::as_const(m_bars))
            if (bar)
                bar->setEnabled(true);
    }

private:
    QList<QPointer<QMenuBar>> m_bars;
};

// How long a look waits for its answer before the share counts as out of
// reach: a few seconds, or a moment while a look made before still hangs
// (the share is down, and every look at it hangs alike).
qint64 lookBound()
{
    return StuckJobs() > 0 ? kLookBoundWhileStuck : kLookBound;
}

void carry(Transit &transit, const TransitJob &job)
{
    // The job's thread holds the job, which holds what it touches: the
    // carrier may return without it.
    std::future<void> travel = StartJobThread(transit, job);
    if (travel.wait_for(kFirstWait) == std::future_status::ready)
        return travel.get();

    // An event loop of the window's thread's own, while the job runs. It is
    // safe where a loop that "yields" is not: nothing of the user's runs in
    // it (HoldBack eats every key, click and close; the menu bars are off;
    // the progress window is application-modal), a window deleted later is
    // deleted only by the loop that asked for it, never this one, and what
    // acts on its own (the data file's watch, a request of another start)
    // waits while Carrying() says so. What it runs is painting, timers and
    // the system's requests.
    HoldBack hold;
    qApp->installEventFilter(&hold);
    const MenusHeld menus;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QElapsedTimer since;
    since.start();
    // A look the user waits for has no bound but the user's Cancel.
    const bool isLook = transit.kind() == Transit::Kind::Look;
    const qint64 bound = isLook && !transit.waitedFor() ? lookBound() : -1;
    // A look made while the share is known to hang is given up within a
    // second: a progress window would only flash over whatever says so.
    const bool mayShow = bound < 0 || bound > kLookBoundWhileStuck;
    // The last time bytes moved, and when the user asked to stop.
    qint64 lastDone = transit.done();
    qint64 movedAt = 0;
    qint64 stopAt = -1;
    QLabel *line = nullptr;
    QProgressBar *bar = nullptr;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (travel.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            loop.quit();
            return;
        }
        const qint64 now = elapsed(since);
        if (transit.done() != lastDone) {
            lastDone = transit.done();
            movedAt = now;
        }
        if (transit.stoppedByUser() && stopAt < 0)
            stopAt = now;
        // A job stopped that does not end at its next piece hangs in a call
        // of the system: the user's Cancel stands all the same. A look that
        // got no answer in time is given up: the share cannot be reached.
        const bool leave = (stopAt >= 0 && (isLook || now - stopAt >= kStopGrace))
            || (bound >= 0 && now - movedAt >= bound);
        if (leave && transit.abandon()) {
            loop.quit();
            return;
        }
        if (mayShow && !g_progress && now >= kShowAfter) {
            g_progress = makeProgress(transit, line, bar);
            g_progress->show();
            // It comes up over windows whose keys are held back: it takes
            // them (Escape is its Cancel), and a screen reader hears it open
            // as the window with the keys.
            g_progress->activateWindow();
        }
        if (g_progress && !transit.stoppedByUser()) {
            // Bytes that no longer move are said: the share does not answer.
            QString text = CarryProgressText(transit);
            if (isLook && now - movedAt >= kNoAnswer)
                text += QLatin1Char('\n') + NotAnsweringYetText(transit.fileName());
            else if (transit.kind() != Transit::Kind::Print && now - movedAt >= kNoAnswer)
                text += QLatin1Char('\n') + UnreachableText(transit.fileName());
            const bool newLine = text.count(u'\n') != line->text().count(u'\n');
            line->setText(text);
            // Taller by the lines the text now has.
            if (newLine)
                g_progress->adjustSize();
            bar->setAccessibleName(text);
            if (transit.total() > 0)
                bar->setValue(int(transit.done() * 1000 / transit.total()));
        }
    });
    look.start(kLookEvery);
    loop.exec();
    look.stop();
    // The hold goes before the progress window: the events its end sends
    // would otherwise reach the hold while it is half gone (no QDialog any
    // more), and the hold looks at it as one.
    qApp->removeEventFilter(&hold);
    delete g_progress;
    QApplication::restoreOverrideCursor();
    if (!transit.abandoned())
        travel.get();
}

}   // namespace

void LookAside(const std::shared_ptr<Transit> &transit, TransitJob job, QObject *context,
               std::function<void(bool answered)> answered)
{
    if (!LooksAreCarried()) {
        job(*transit);
        answered(true);
        return;
    }
    transit->letBeLeft();
    // The job's thread holds the job, and the job the transit.
    auto looked = std::make_shared<std::future<void>>(
        StartJobThread(*transit, [transit, job = std::move(job)](Transit &t) { job(t); }));
    auto *look = new QTimer(context);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    const qint64 bound = lookBound();
    QObject::connect(look, &QTimer::timeout, context, [look, looked, transit, since, bound, answered] {
        bool ended = looked->wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (!ended && elapsed(*since) < bound)
            return;
        if (!ended && !transit->abandon())
            ended = true;   // it has just ended
        look->stop();
        look->deleteLater();
        if (ended) {
            try {
                looked->get();
            } catch (...) {
                ended = false;
            }
        }
        answered(ended);
    });
    look->start(kLookEvery);
}

void InstallWindowCarrier()
{
    SetCarrier(carry);
}

void SetCarryClockForTests(std::function<qint64(const QElapsedTimer &since)> clock)
{
    g_clock = std::move(clock);
}

QString NotAnsweringYetText(const QString &fileName)
{
    return QStringLiteral("The disk or network share that holds \"%1\" has not answered yet: it may be waking "
                          "up. Cancel stops waiting.")
        .arg(fileName);
}

QWidget *CarryProgressWindow()
{
    return g_progress;
}

QString CarryProgressText(const Transit &transit)
{
    if (transit.kind() == Transit::Kind::Print)
        return QStringLiteral("%1 \"%2\": page %3").arg(doingWord(transit), transit.fileName()).arg(transit.done() + 1);
    if (transit.kind() == Transit::Kind::Look)
        return QStringLiteral("Waiting for \"%1\" ...").arg(transit.fileName());
    const QString line = QStringLiteral("%1 \"%2\": %3 of %4")
                             .arg(doingWord(transit), transit.fileName(), SizeText(transit.done()),
                                  SizeText(transit.total()));
    // A save that also reads the file it replaces counts those bytes too:
    // the total is more than the books' size, and says why.
    const int checks = transit.checkReads();
    if (checks == 0)
        return line;
    return line
        + QStringLiteral(": %1 to write, and the %2 of the file there to read%3 to check that nothing else "
                         "changed it")
              .arg(SizeText(transit.total() - transit.checkReadSize() * checks), SizeText(transit.checkReadSize()),
                   checks == 1 ? QString() : checks == 2 ? QStringLiteral(" twice") : QStringLiteral(" %1 times").arg(checks));
}
