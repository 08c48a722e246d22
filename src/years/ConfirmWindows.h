#pragma once
// The seven small question windows of the file and year commands. Each shows
// the caution icon, a question, an explanation and "No"/"Yes" (the save
// question adds "Cancel"). A button stores its answer and hides the window;
// the command that opened it reads the answer, closes the window and acts.
//
// Opening pattern: create, SetParent(window), Initialise(), Show() (modal
// through Interaction, so tests can answer), read the answer field, Close().

#include "controls/Interaction.h"
#include "controls/Title.h"

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

class CoinhrbrData;
class QLabel;
class QPushButton;

enum class ConfirmKind {
    ClearTranCheck,
    ClearDefines,
    CreateNewYear,
    ClearYearCheck,
    SaveAsCheck,
    RestoreCheck,
    SaveCheck,
};

// Everything that tells one question from another, as data.
struct ConfirmLayout {
    struct Item {
        const char *name;   // object name of the control
        int left, top, width, height;
        const char *text;   // caption; empty for the icon canvas
        enum Kind { Icon, Text, SmallText, Button } kind;
        int pointSize = 0;   // 0: the default size of its font
        bool bold = false;
        bool isDefault = false;
    };
    ConfirmKind kind;
    const char *className;
    const char *title;
    int width, height;
    const char *titleSuffix;     // appended to MyTitle by Initialise; empty: Initialise does nothing
    const char *openLine;        // debug line of the open event; empty: none
    const char *paintLine;       // debug line written at each paint of the icon; empty: none
    bool restoresTitleOnClose;   // every member but the save question
    bool resizable;              // only Create New Year has the window boxes
    std::vector<Item> items;
};

const ConfirmLayout &ConfirmLayoutOf(ConfirmKind kind);

class ConfirmWindow : public QDialog {
    Q_OBJECT
public:
    explicit ConfirmWindow(ConfirmKind kind);
    ~ConfirmWindow() override;

    ConfirmKind Kind() const { return m_kind; }

    // The document window the question is about. The save question may have none.
    template<class W> void SetParent(W *window) { setParentDocument(window, window); }
    void setParentDocument(CoinhrbrData *document, QWidget *window);
    CoinhrbrData *Parent() const { return m_document; }

    // Marks the document window's title with the activity and places the
    // questions that place themselves.
    void Initialise();
    // Shows the question modally within the document window; returns when it hid.
    void Show();
    // Closes the window: every member but the save question puts the document
    // window's title back to its MyTitle.
    void Close();

    // The answer: none until a button is pressed; Yes, No or (save question
    // only) Cancel, which closing it by its frame or Escape also gives.
    const std::optional<Reply> &Answer() const { return m_answer; }

    void YesButton_Action();
    void NoButton_Action();
    void CancelButton_Action();

    QPushButton *button(const QString &name) const;
    QLabel *text(const QString &name) const;

    // Closing by the window frame: Cancel for the save question, no answer
    // for the others.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    std::optional<Reply> m_answer;

private:
    void answer(Reply reply);
    void restoreTitle();

    ConfirmKind m_kind;
    const ConfirmLayout &m_layout;
    CoinhrbrData *m_document = nullptr;
    QWidget *m_window = nullptr;
    bool m_titleRestored = false;
};

// The seven members under their own names, each with its answer field as named
// by its openers (ButtonPressed or Button).
#define CONFIRM_CLASS(Name, Field)                                                                           \
    class Name : public ConfirmWindow {                                                                      \
    public:                                                                                                  \
        Name() : ConfirmWindow(ConfirmKind::Name) { }                                                        \
        const std::optional<Reply> &Field = m_answer;                                                                     \
    };
CONFIRM_CLASS(ClearTranCheck, ButtonPressed)
CONFIRM_CLASS(ClearDefines, ButtonPressed)
CONFIRM_CLASS(CreateNewYear, ButtonPressed)
CONFIRM_CLASS(ClearYearCheck, ButtonPressed)
CONFIRM_CLASS(SaveAsCheck, ButtonPressed)
CONFIRM_CLASS(RestoreCheck, Button)
CONFIRM_CLASS(SaveCheck, Button)
#undef CONFIRM_CLASS

// The opening pattern in one call: the question about document window w,
// shown, its answer read and the question closed: Yes, No, Cancel (the save
// question) or nothing when it was closed without one. With
// titleWhileUp the window's title reads so while the question is up.
template<class Question, class W> std::optional<Reply> AskConfirm(W &w, const QString &titleWhileUp = QString())
{
    Question q;
    q.SetParent(&w);
    q.Initialise();
    if (!titleWhileUp.isEmpty())
        SetTitle(&w, titleWhileUp);
    q.Show();
    const std::optional<Reply> answer = q.Answer();
    q.Close();
    return answer;
}
