/*
 * Sends every event through Guarded, which runs the handler inside a catch-all. An exception is
 * passed with the current stack to the replaceable Reporter, and any exception the report itself
 * throws is swallowed. notify then answers true, so the event counts as handled.
 */
#include "app/CoinharborApplication.h"

#include "app/ErrorReport.h"

CoinharborApplication::CoinharborApplication(int &argc, char **argv) : QApplication(argc, argv) { }

std::function<void(std::exception_ptr, const QStringList &)> &CoinharborApplication::Reporter()
{
    // A function-local static is made on first use and shared by every call, so a replacement
    // assigned through the returned reference lasts for all later reports.
    static std::function<void(std::exception_ptr, const QStringList &)> reporter =
        [](std::exception_ptr e, const QStringList &stack) { Event_UnhandledException(e, stack); };
    return reporter;
}

bool CoinharborApplication::Guarded(const std::function<void()> &fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        const QStringList stack = CurrentStack();
        // The report itself must not take the program down.
        try {
            if (Reporter())
                Reporter()(e, stack);
        } catch (...) { }
        return false;
    }
}

bool CoinharborApplication::notify(QObject *receiver, QEvent *event)
{
    bool result = false;
    if (!Guarded([&] { result = QApplication::notify(receiver, event); }))
        return true;   // handled: the abandoned operation stays abandoned
    return result;
}
