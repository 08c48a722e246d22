/*
 * Lays a report out in full off the window's thread, under a Transit carrier whose Cancel is
 * polled throughout, then plays the laid pages onto the job. Only after both finish unstopped is
 * the job ended; the outcome then decides whether it is dropped, reported as failed, or printed.
 */
#include "reports/ReportPrinting.h"

#include "controls/Graphics.h"
#include "controls/Interaction.h"
#include "controls/LaidOutPages.h"
#include "controls/Printing.h"
#include "platform/Transit.h"
#include "reports/ReportFrame.h"

#include <memory>

bool PrintReport(const CoinhrbrData &doc, const QString &report, const ReportDrawing &draw)
{
    std::unique_ptr<Graphics> job = StartPrintJob(doc, report);
    if (!job)
        return false;
    return PrintReportOnto(std::move(job), PrintJobName(doc, report), draw);
}

bool PrintReportOnto(std::unique_ptr<Graphics> job, const QString &jobName, const ReportDrawing &draw)
{
    if (!job)
        return false;
    enum class Outcome { Printed, Stopped, Failed };
    // Stays Stopped unless End is reached, so every early return below leads to Drop.
    Outcome outcome = Outcome::Stopped;
    QString error;
    Transit transit(Transit::Kind::Print, jobName, 0);
    Carry(transit, [&](Transit &t) {
        const auto stopped = [&t] { return t.stopped(); };
        LaidOutPages pages(*job, stopped, [&t] { t.moved(1); });
        try {
            draw(pages);
        } catch (const LaidOutPages::Stopped &) {
            // Cancel during layout: no page has reached the job yet.
            return;
        }
        if (!pages.Play(stopped))
            return;
        // Failed keeps JobError's reason for the message below.
        outcome = job->End() ? Outcome::Printed : Outcome::Failed;
        error = job->JobError();
    });
    switch (outcome) {
    case Outcome::Stopped:
        job->Drop();
        return false;
    case Outcome::Failed:
        Interaction::current().message(NotPrintedMessage(error), nullptr, MessageIcon::Stop);
        return false;
    case Outcome::Printed:
        break;
    }
    // End already succeeded, so a late Cancel still leaves a whole printout, and the user is told.
    if (transit.stoppedByUser())
        Interaction::current().message(PrintedBeforeCancelMessage());
    return true;
}

QString PrintedBeforeCancelMessage()
{
    return QStringLiteral("The report had already gone to the printer when Cancel was pressed: it was printed whole.");
}
