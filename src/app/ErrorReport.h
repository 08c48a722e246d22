#pragma once
// The report of a run-time error that no code caught: written into the debug
// window, it switches the debug log on for the rest of the run, and the
// program goes on.

#include <QString>
#include <QStringList>
#include <QVector>
#include <exception>

class QWidget;

enum class ReportWindowKind { Document, Sheet, Other };

// One open window as the report lists it.
struct ReportWindow {
    QString title;
    qint32 handle = 0;
    ReportWindowKind kind = ReportWindowKind::Other;
    bool visible = true;
};

// "Exception type: ..." for the error held by e. C++ errors map onto the
// report's kinds: a call through an empty function, weak or optional
// reference is a Nil Object; out_of_range and length_error are Out of Bounds;
// a failed cast or the wrong alternative is a Type Mismatch; stream and file
// system failures are IO; everything else is Unknown. (A stack overflow is
// not an exception in C++ and cannot be reported.)
QString ExceptionKindLine(std::exception_ptr e);

// The error's own text (what()), empty when it has none.
QString ExceptionMessage(std::exception_ptr e);

// The report's lines, in order. windows: the open windows front to back.
QStringList ErrorReportLines(const QString &kindLine, int windowCount, int windowCounter,
                             const QVector<ReportWindow> &windows, const QStringList &stack);

// The program's open windows, front to back, as the report sees them.
QVector<ReportWindow> CurrentReportWindows();
ReportWindowKind ReportKindOf(QWidget *w);

// Up to `depth` entries of the current call stack, innermost first.
QStringList CurrentStack(int depth = 10);

// Writes the report for e into the debug window and switches logging on.
// stack: the entries to list (the first ten are shown). Returns true: the
// error counts as handled.
bool Event_UnhandledException(std::exception_ptr e, const QStringList &stack);

// The support address named in the report.
QString SupportAddress();
