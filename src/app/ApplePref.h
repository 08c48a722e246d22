#pragma once
// The Preferences sheet: explains what the program remembers between runs.
// It changes nothing; the values follow what the user does with the window.

#include <QDialog>
#include <QPointer>

class Coinhrbr;
class QLabel;
class QPushButton;
class QScrollArea;

class ApplePref : public QDialog {
    Q_OBJECT
public:
    explicit ApplePref(Coinhrbr *parent);

    QPointer<Coinhrbr> Parent;
    QLabel *PrefText = nullptr;
    // Holds the text: what a large font leaves no room for scrolls.
    QScrollArea *PrefScroll = nullptr;
    QPushButton *ClosePB = nullptr;

    void Initialise();
    void ClosePB_Action();

    static QString Text();

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void Event_Open();
    void Event_Close();
    bool m_closed = false;
};

// The main window's "Preferences..." command: opens the sheet and returns at once.
bool MenuHelpPreferences_Action(Coinhrbr &w);
