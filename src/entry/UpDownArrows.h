#pragma once
// A pair of small up and down arrows beside a day or month field. They take
// no keyboard focus, so typing runs from field to field past them.

#include <QWidget>

class QLabel;
class QToolButton;

class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget *parent = nullptr);

    // The arrows step the field `label` names: "Day up", "Day down".
    void nameAfter(const QLabel *label);

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

signals:
    void up();
    void down();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
};
