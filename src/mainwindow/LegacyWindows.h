#pragma once
// The windows of reading a legacy data file, and the main window's side of
// the legacy readers.
//
//   Invalid   asks for the category of a record whose category reference is
//             invalid: lists the categories, Save leaves the chosen position
//             in Parent->ValidIndex. Save is its only way out.
//   VerWarn   warns once per document that data of a newer file version will
//             be lost; OK closes it.
//   WindowLegacyHost  shows both and the readers' messages through the
//             Interaction seam, writes the data level into DataT and enables
//             the buttons as records arrive.

#include "legacy/LegacyHost.h"

#include <QDialog>
#include <QPointer>

class Coinhrbr;
class PopupMenu;
class QLabel;
class QLineEdit;
class QPushButton;

class Invalid : public QDialog {
    Q_OBJECT
public:
    explicit Invalid(QWidget *parent = nullptr);

    QPointer<Coinhrbr> Parent;
    // Categories listed: positions 1..Offered of Parent->Categories. Set by
    // the opener; Initialise takes the category count when it is 0.
    int Offered = 0;

    QLabel *WinTitle = nullptr;
    QLabel *ErrorText = nullptr;
    QLineEdit *Name = nullptr;
    PopupMenu *KindMenu = nullptr;
    QPushButton *SaveButton = nullptr;

    void Initialise();
    void KindMenu_Change();
    void SaveButton_Action();

public slots:
    void reject() override { }   // no Cancel: Escape and the frame give no answer

protected:
    void showEvent(QShowEvent *event) override;
};

class VerWarn : public QDialog {
    Q_OBJECT
public:
    explicit VerWarn(QWidget *parent = nullptr);

    QPointer<Coinhrbr> Parent;

    QLabel *CACanvas = nullptr;
    QLabel *Warning = nullptr;
    QLabel *Detail = nullptr;
    QPushButton *OKButton = nullptr;

    // The document window's title gets " - Version Warning".
    void Initialise();
    void OKButton_Action();

public slots:
    void reject() override { }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void restoreTitle();
    bool m_titleRestored = false;
};

class WindowLegacyHost : public LegacyHost {
public:
    explicit WindowLegacyHost(Coinhrbr &w) : w(w) { }

    void Tell(const QString &text) override;
    void ShowDataLevel(const QString &text) override;
    void AccountKept() override;
    void CategoryKept() override;
    void PreferencesChanged() override;
    void ChooseCategory(CoinhrbrData &doc, int offered) override;
    void WarnVersion(CoinhrbrData &doc, bool wait) override;

private:
    Coinhrbr &w;
};
