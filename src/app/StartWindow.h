#pragma once
// The splash window "Starting Coinharbor": a progress bar that fills over a
// second, driven by a 100 ms timer; the window closes on the eleventh tick.

#include <QWidget>

class QProgressBar;
class QTimer;

class StartWindow : public QWidget {
    Q_OBJECT
public:
    StartWindow();

    // Shows the window and waits in a local event loop until it closes.
    // Events go on meanwhile (timer ticks, documents handed over).
    void ShowModal();

    void StartTimer_Action();
    int Ticks() const { return m_count; }

    QTimer *StartTimer = nullptr;
    QProgressBar *StartProgressBar = nullptr;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Event_Open();
    // The count the bar shows, kept apart from it: the bar stops at 100 and
    // the window closes at 110.
    int m_count = 0;
};
