#pragma once
// The program's QApplication: every exception that reaches the event loop is
// caught here and handed to the error report, and the program goes on.

#include <QApplication>
#include <QStringList>
#include <exception>
#include <functional>

class CoinharborApplication : public QApplication {
    Q_OBJECT
public:
    CoinharborApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Runs fn the way the event loop runs a handler: an exception it throws
    // is reported instead of ending the program. True when fn ran to its end.
    static bool Guarded(const std::function<void()> &fn);

    // The report handler (the error report by default; tests may replace it).
    static std::function<void(std::exception_ptr, const QStringList &stack)> &Reporter();
};
