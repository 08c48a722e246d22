#pragma once
// The About window: the program's picture, its name and its long version,
// modal for the whole application. App::AboutDisplayed is set while it is up.

#include <QDialog>

class Canvas;
class Coinhrbr;
class QLabel;
class QPainter;
class QPushButton;

class AboutCoinharbor : public QDialog {
    Q_OBJECT
public:
    AboutCoinharbor();
    ~AboutCoinharbor() override;

    Coinhrbr *Parent = nullptr;   // the window whose command opened it; not read

    Canvas *Canvas1 = nullptr;
    QLabel *MyText = nullptr;
    QLabel *Version = nullptr;
    QPushButton *ClosePB = nullptr;

    void ClosePB_Action();
    void Event_Close();
    void Event_Open();

    // The program's picture (a green tile with a coin and a sailing boat)
    // drawn into a rectangle of any size.
    static void DrawIcon(QPainter &p, const QRectF &r);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_closed = false;
};
