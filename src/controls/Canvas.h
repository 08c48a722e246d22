#pragma once
// A plain drawing surface: its paint handler draws into the given painter
// after the background has been erased. refresh() asks for a repaint. A
// canvas the keys can reach (a focus policy other than none) shows the
// focus ring over its drawing while it has them.

#include <QWidget>

#include <functional>

class QPainter;

class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget *parent = nullptr);

    std::function<void(QPainter &)> onPaint;
    void refresh() { update(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
