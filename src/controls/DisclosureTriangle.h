#pragma once
// A small triangle that points one of two ways (facing 0: right, 1: down)
// and may be disclosed (open). A click opens or closes it and raises action.

#include <QAbstractButton>

class DisclosureTriangle : public QAbstractButton {
    Q_OBJECT
public:
    explicit DisclosureTriangle(QWidget *parent = nullptr);

    int facing() const { return m_facing; }
    void setFacing(int facing);
    bool value() const { return m_value; }   // disclosed
    void setValue(bool disclosed);

    QSize sizeHint() const override { return {12, 12}; }

signals:
    void action();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_facing = 0;
    bool m_value = false;
};
