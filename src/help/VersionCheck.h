#pragma once
// Help > Check Version: the running version, and after Check the newest
// version the version file names, its release notes, the product page and
// the first download address, or why the check failed. A sheet of the
// document window that does not block it; Close is its only way out.
//
// Every value from the file is shown as plain text: no link, no markup.

#include <QDialog>
#include <QString>

class Coinhrbr;
class MacPADVersionCheckSocket;
class ProgressWheel;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The address of the version file: the "VersionFileAddress" entry of the
// settings file "Coinharbor Settings.ini" in the preferences folder when it
// holds an http or https address, otherwise DefaultVersionFileAddress.
QString VersionFileAddress();
extern const char *const DefaultVersionFileAddress;

class VersionCheck : public QDialog {
    Q_OBJECT
public:
    explicit VersionCheck(Coinhrbr *parent);
    ~VersionCheck() override;

    Coinhrbr *Parent = nullptr;

    QLabel *StaticText1 = nullptr;
    QPushButton *CheckPB = nullptr;
    QLabel *VersionText = nullptr;
    QLabel *Version = nullptr;
    QLabel *FeaturesText = nullptr;
    ProgressWheel *Progress = nullptr;
    QLabel *Error = nullptr;
    QLabel *DownLText = nullptr;
    QLabel *DownURL = nullptr;
    QLabel *ProductText = nullptr;
    QLabel *ProductURL = nullptr;
    MacPADVersionCheckSocket *VersionSocket = nullptr;
    QPushButton *ClosePB = nullptr;
    QPlainTextEdit *FeaturesBox = nullptr;
    QLabel *CurrentText = nullptr;
    QLabel *Current = nullptr;

    void Initialise();
    void CheckPB_Action();
    void VersionSocket_Finished(int code);
    void ClosePB_Action();
    void Event_Open();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void CreateControls();
};
