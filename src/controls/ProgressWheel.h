#pragma once
// The progress wheel: a small indicator that turns while something runs for
// an unknown time. It turns only while it is shown.

#include <QTimer>
#include <QWidget>

class ProgressWheel : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWheel(QWidget *parent = nullptr);

    bool turning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QTimer m_timer;
    int m_step = 0;
};
