#pragma once
// Help > Introduction and Help > Getting Started: fixed texts on tab panels,
// each a sheet of the document window that does not block it. While one is
// up, the document window's title names it.

#include <QDialog>
#include <QPointer>
#include <QString>

class Coinhrbr;
class QLabel;
class QPushButton;
class TabPanel;

class IntroCoinharbor : public QDialog {
    Q_OBJECT
public:
    explicit IntroCoinharbor(Coinhrbr *parent);
    ~IntroCoinharbor() override;

    Coinhrbr *Parent = nullptr;

    TabPanel *AboutPanel = nullptr;   // "Purpose", "Operation"
    QLabel *StaticText1 = nullptr;    // on "Purpose"
    QLabel *PurposeText = nullptr;    // on "Operation"
    QPushButton *ClosePB = nullptr;

    void ClosePB_Action();
    void Event_Close();
    void Event_Open();
    void Initialise();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

class GettingS : public QDialog {
    Q_OBJECT
public:
    explicit GettingS(Coinhrbr *parent);
    ~GettingS() override;

    Coinhrbr *Parent = nullptr;

    TabPanel *GSTabPanel = nullptr;   // "Basics" ... "Reports"
    QPushButton *ClosePB = nullptr;
    // The text of each tab, in tab order (BasicText, AcntText, CatText, ...).
    QList<QLabel *> TabTexts;

    void ClosePB_Action();
    void Event_Open();
    void Initialise();

    // The one Getting Started window that "AboutGet" shows, made when none
    // exists (or the window it belonged to has gone).
    static GettingS *Shared(Coinhrbr *parent);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QPointer<GettingS> s_shared;
};
