/*
 * Builds the report written when an exception reaches the top uncaught. The exception is rethrown
 * to sort it into one of the report's kinds and to read its text. The open windows and a demangled
 * call stack are gathered, and ErrorReportLines lays them all out as fixed lines.
 * Event_UnhandledException puts the pieces together and sends each line to the debug log, turning
 * debugging on partway through and leaving it on. Nothing here stops the program or rethrows.
 */
#include "app/ErrorReport.h"

#include "app/DebugW.h"
#include "appstate/App.h"
#include "controls/Title.h"

#include <QDialog>
#include <QWidget>

#include <any>
#include <cxxabi.h>
#include <execinfo.h>
#include <filesystem>
#include <functional>
#include <ios>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeinfo>
#include <variant>

QString SupportAddress()
{
    return QStringLiteral("support@coinharbor.example");
}

// Rethrowing is the only way to learn the type an exception_ptr holds. The first catch clause that
// matches wins. Anything not listed, including a thrown value of a non-std type, falls to
// catch(...) and stays Unknown. Example: a vector's at() past its end throws out_of_range and
// gives "Exception type: Out of Bounds".
QString ExceptionKindLine(std::exception_ptr e)
{
    QString kind = QStringLiteral("Unknown");
    if (e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_function_call &) {
            kind = QStringLiteral("Nil Object Exception");
        } catch (const std::bad_weak_ptr &) {
            kind = QStringLiteral("Nil Object Exception");
        } catch (const std::bad_optional_access &) {
            kind = QStringLiteral("Nil Object Exception");
        } catch (const std::out_of_range &) {
            kind = QStringLiteral("Out of Bounds");
        } catch (const std::length_error &) {
            kind = QStringLiteral("Out of Bounds");
        } catch (const std::bad_cast &) {   // bad_any_cast derives from it
            kind = QStringLiteral("Type Mismatch");
        } catch (const std::bad_typeid &) {
            kind = QStringLiteral("Type Mismatch");
        } catch (const std::bad_variant_access &) {
            kind = QStringLiteral("Type Mismatch");
        } catch (const std::ios_base::failure &) {
            kind = QStringLiteral("IO Exception");
        } catch (const std::filesystem::filesystem_error &) {
            kind = QStringLiteral("IO Exception");
        } catch (...) { }
    }
    return QStringLiteral("Exception type: ") + kind;
}

// Only std::exception has what(). A null pointer, or any other thrown value, gives an empty
// string, which the caller takes as no Message line.
QString ExceptionMessage(std::exception_ptr e)
{
    if (!e)
        return {};
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        return QString::fromLocal8Bit(ex.what());
    } catch (...) { }
    return {};
}

QStringList ErrorReportLines(const QString &kindLine, int windowCount, int windowCounter,
                             const QVector<ReportWindow> &windows, const QStringList &stack)
{
    const QString blank = QStringLiteral(" ");
    QStringList lines;
    lines << QStringLiteral("A runtime exception has occurred with ") + App::LongVersion()
            + QStringLiteral(".")
          << blank
          << QStringLiteral("Please close down Coinharbor at the earliest opportunity without saving recent "
                            "changes (or the database may be corrupted).")
          << blank
          << QStringLiteral("Please note what you were doing at the time along with the data listed below "
                            "and send this to the developer at ")
            + SupportAddress() + QStringLiteral(".")
          << blank
          << QStringLiteral(
                 "Your feedback will enable the stability of the software to be improved. Thank you.")
          << blank << kindLine << blank << QStringLiteral("WindowCount = ") + QString::number(windowCount)
          << blank << QStringLiteral("WindowCounter = ") + QString::number(windowCounter) << blank;

    // Sheets anywhere; document windows only until one behind the frontmost
    // has been listed.
    int remembered = 0;
    for (int i = 0; i < windows.size(); ++i) {
        const ReportWindow &w = windows[i];
        if (!w.visible)
            continue;
        const QString tail = w.title + QStringLiteral(", handle: ") + QString::number(w.handle);
        if (w.kind == ReportWindowKind::Sheet) {
            lines << QStringLiteral("Sheet name: ") + tail;
            remembered = i;
        } else if (w.kind == ReportWindowKind::Document && remembered == 0) {
            lines << QStringLiteral("Window name: ") + tail;
            remembered = i;
        }
    }

    lines << blank << QStringLiteral("Stack contents ");
    // At most the first ten stack entries are listed, and a Message line the caller put first
    // counts as one of them.
    for (int i = 0; i < stack.size() && i < 10; ++i)
        lines << stack[i];
    return lines;
}

// A window counts as a document only through the hook the app shell installs; while that hook is
// unset, the check is skipped rather than called. A sheet is a window-modal dialog with a parent;
// a modal dialog without one is Other.
ReportWindowKind ReportKindOf(QWidget *w)
{
    App &app = TheApp();
    if (app.IsDocumentWindow && app.IsDocumentWindow(w))
        return ReportWindowKind::Document;
    auto *dialog = qobject_cast<QDialog *>(w);
    if (dialog && dialog->windowModality() == Qt::WindowModal && dialog->parentWidget())
        return ReportWindowKind::Sheet;
    return ReportWindowKind::Other;
}

QVector<ReportWindow> CurrentReportWindows()
{
    QVector<ReportWindow> result;
    for (QWidget *w : TheApp().OpenWindows()) {
        ReportWindow r;
        r.title = TitleText(w);
        r.handle = App::Handle(w);
        r.kind = ReportKindOf(w);
        r.visible = w->isVisible();
        result.append(r);
    }
    return result;
}

// Asks for at most 64 return addresses, so a depth past 63 gives no more entries. When
// backtrace_symbols fails, every entry is an empty string. The single buffer it returns is freed
// after the loop.
QStringList CurrentStack(int depth)
{
    QStringList entries;
    void *frames[64];
    const int n = backtrace(frames, 64);
    char **symbols = backtrace_symbols(frames, n);
    // Skip this function itself.
    for (int i = 1; i < n && entries.size() < depth; ++i) {
        QString entry = symbols ? QString::fromLocal8Bit(symbols[i]) : QString();
        // "binary(mangled+0x12) [0x...]": show the demangled name when there is one.
        const int open = entry.indexOf(QLatin1Char('('));
        const int plus = entry.indexOf(QLatin1Char('+'), open);
        // The test plus > open + 1 requires a non-empty name between the bracket and the plus.
        // Example: "app(_Z3foov+0x12) [0x4005]" gives "_Z3foov", which demangles to "foo()" and
        // replaces the whole line. A name that does not demangle (status not 0) leaves the raw
        // line.
        if (open >= 0 && plus > open + 1) {
            const QByteArray mangled = entry.mid(open + 1, plus - open - 1).toLatin1();
            int status = 0;
            std::unique_ptr<char, void (*)(void *)> name(
                abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), std::free);
            if (status == 0 && name)
                entry = QString::fromLocal8Bit(name.get());
        }
        entries << entry;
    }
    std::free(symbols);
    return entries;
}

bool Event_UnhandledException(std::exception_ptr e, const QStringList &stack)
{
    App &app = TheApp();
    DebugW &log = DebugW::Instance();
    QStringList entries = stack;
    // The message goes in front of the stack entries, so when there is a message only nine frames
    // fit in the ten lines the report shows.
    const QString message = ExceptionMessage(e);
    if (!message.isEmpty())
        entries.prepend(QStringLiteral("Message: ") + message);
    const QStringList lines = ErrorReportLines(ExceptionKindLine(e), app.GetWindowCount(),
                                               app.GetWindowCounter(), CurrentReportWindows(), entries);
    // The first eight lines come before logging is switched on, as the report
    // always does; all of them go straight to the window.
    for (int i = 0; i < lines.size(); ++i) {
        if (i == 8)
            app.SetDebugging(true);
        log.Log(lines[i]);
    }
    app.SetDebugging(true);
    return true;
}
