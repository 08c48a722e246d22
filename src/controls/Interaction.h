#pragma once
// Every message box, question, modal dialog and file chooser goes through
// Interaction::current(), so tests can answer from a script and never block.

#include "platform/WithReason.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class Graphics;
class PrinterSetup;
class QDialog;
class QFileDialog;
class QMessageBox;
class QWidget;

enum class MessageIcon { None, Note, Caution, Stop };

// The answers a question can get; each is a button whose shown word is
// replyText(). Program code compares these, never the words.
enum class Reply { Yes, No, Cancel, Save, DontSave, Replace, Open, Delete, OpenReadOnly, OpenAnyway };

// The word on the answer's button ("Don't Save" for DontSave).
QString replyText(Reply reply);
// The answer whose button shows `text`; nothing for a word no answer has.
std::optional<Reply> replyFromText(const QString &text);


struct FileFilter {
    QStringList nameFilters;   // Qt name filters, e.g. "XML data file (*.xml)"
};

class Interaction {
public:
    virtual ~Interaction() = default;

    // A modal message with one "OK" button. The text is always plain text.
    virtual void message(const QString &text, QWidget *parent = nullptr,
                         MessageIcon icon = MessageIcon::Note) = 0;

    // A modal question with one button per answer (first is leftmost), each
    // showing replyText(). Returns the pressed button's answer; Escape/close
    // gives cancelButton (or the last button when there is none).
    virtual Reply ask(const QString &text, const QList<Reply> &buttons, std::optional<Reply> defaultButton = {},
                      std::optional<Reply> cancelButton = {}, QWidget *parent = nullptr,
                      const QString &title = {}, MessageIcon icon = MessageIcon::Caution) = 0;

    // Shows a dialog modally (window-modal on its parent when it has one) and
    // returns QDialog's result code. A scripted implementation instead hands the
    // dialog to the script, which fills fields and presses buttons.
    virtual int runModal(QDialog *dialog) = 0;

    // File choosers. An empty result means the user cancelled.
    virtual QString openFile(const QString &title, const QString &folder, const QStringList &nameFilters,
                             QWidget *parent = nullptr) = 0;
    virtual QString saveFile(const QString &title, const QString &folder, const QString &proposedName,
                             const QStringList &nameFilters = {}, QWidget *parent = nullptr,
                             const QString &prompt = {}) = 0;
    virtual QString chooseFolder(const QString &title, const QString &folder, QWidget *parent = nullptr) = 0;

    // Printing. pageSetup shows the page set-up dialog for the window and, when
    // the user confirms, leaves the chosen set-up in `setup`. openPrinter shows
    // the print dialog for the set-up (no parent window) and returns the job's
    // drawing surface, or nothing when the user cancels.
    virtual bool pageSetup(PrinterSetup &setup, QWidget *parent) = 0;
    virtual std::unique_ptr<Graphics> openPrinter(const PrinterSetup &setup) = 0;

    // The one in use. Defaults to the Qt implementation.
    static Interaction &current();
    // Installs another implementation (tests); nullptr goes back to the Qt one.
    // The caller keeps ownership.
    static void install(Interaction *interaction);
};

// The real one: QMessageBox (plain text) and QFileDialog.
class QtInteraction : public Interaction {
public:
    void message(const QString &text, QWidget *parent, MessageIcon icon) override;
    Reply ask(const QString &text, const QList<Reply> &buttons, std::optional<Reply> defaultButton,
              std::optional<Reply> cancelButton, QWidget *parent, const QString &title,
              MessageIcon icon) override;
    int runModal(QDialog *dialog) override;
    QString openFile(const QString &title, const QString &folder, const QStringList &nameFilters,
                     QWidget *parent) override;
    QString saveFile(const QString &title, const QString &folder, const QString &proposedName,
                     const QStringList &nameFilters, QWidget *parent, const QString &prompt) override;
    QString chooseFolder(const QString &title, const QString &folder, QWidget *parent) override;
    bool pageSetup(PrinterSetup &setup, QWidget *parent) override;
    std::unique_ptr<Graphics> openPrinter(const PrinterSetup &setup) override;

    // The box ask() shows, built but not shown, so its set-up can be checked
    // headless. Each button carries its word in the property "choice".
    static std::unique_ptr<QMessageBox> makeQuestionBox(const QString &text, const QList<Reply> &buttons,
                                                        std::optional<Reply> defaultButton,
                                                        std::optional<Reply> cancelButton, QWidget *parent,
                                                        const QString &title, MessageIcon icon);

    // The choosers openFile(), saveFile() and chooseFolder() show, built but
    // not shown, so what they let the user do can be tried headless. Once
    // shown, none deletes, renames or moves a file: the guard main()
    // installs holds every file dialog to that (controls/ChooserGuard.h).
    static std::unique_ptr<QFileDialog> makeOpenChooser(const QString &title, const QString &folder,
                                                        const QStringList &nameFilters, QWidget *parent);
    static std::unique_ptr<QFileDialog> makeSaveChooser(const QString &title, const QString &folder,
                                                        const QString &proposedName,
                                                        const QStringList &nameFilters, QWidget *parent,
                                                        const QString &prompt);
    static std::unique_ptr<QFileDialog> makeFolderChooser(const QString &title, const QString &folder,
                                                          QWidget *parent);
};

// The program's file choosers (makeOpenChooser, makeSaveChooser) make their
// moves between folders through private slots of Qt's file window, by name
// and signature, once a look at the folder answered: all of them, and those
// the installed Qt lacks. A move Qt lacks stays Qt's own in every chooser.
QStringList QtChooserMoves();
QStringList QtChooserMovesMissing();
// Tests: the choosers made from now on take these slots (as
// QtChooserMovesMissing names them) for missing too; none to end.
void SetQtChooserMovesMissingForTests(const QStringList &missing);

// For tests: records every text shown and answers from queues. An unexpected
// question or dialog (empty queue) is recorded in `unexpected` and answered
// with the cancel choice, so a test fails on its assertions instead of hanging.
class ScriptedInteraction : public Interaction {
public:
    ScriptedInteraction();             // installs itself
    ~ScriptedInteraction() override;   // the one made before it (or the Qt one) answers again

    QStringList messages;       // every message() text, in order
    QList<MessageIcon> icons;   // the icon each of them was shown with
    QStringList questions;      // every ask() text, in order
    QStringList dialogs;        // windowTitle() or objectName() of every runModal()
    QStringList fileRequests;   // titles of every file chooser
    QList<QStringList> fileFilters;   // the name filters each open chooser offered
    QStringList unexpected;     // what came with no scripted answer

    std::deque<QString> answers;                               // button words for ask()
    std::deque<std::function<int(QDialog *)>> dialogScripts;   // for runModal()
    std::deque<QString> files;   // paths for openFile/saveFile/chooseFolder ("" = cancel)
    // Page set-up: each script may change the set-up and returns whether the
    // user confirmed. Print dialog: each script returns the job's surface
    // (nullptr = Cancel). printRequests keeps the set-up text each print
    // dialog was opened with.
    std::deque<std::function<bool(PrinterSetup &)>> pageSetups;
    std::deque<std::function<std::unique_ptr<Graphics>(const PrinterSetup &)>> printers;
    QStringList printRequests;

    void message(const QString &text, QWidget *parent, MessageIcon icon) override;
    Reply ask(const QString &text, const QList<Reply> &buttons, std::optional<Reply> defaultButton,
              std::optional<Reply> cancelButton, QWidget *parent, const QString &title,
              MessageIcon icon) override;
    int runModal(QDialog *dialog) override;
    QString openFile(const QString &title, const QString &folder, const QStringList &nameFilters,
                     QWidget *parent) override;
    QString saveFile(const QString &title, const QString &folder, const QString &proposedName,
                     const QStringList &nameFilters, QWidget *parent, const QString &prompt) override;
    QString chooseFolder(const QString &title, const QString &folder, QWidget *parent) override;
    bool pageSetup(PrinterSetup &setup, QWidget *parent) override;
    std::unique_ptr<Graphics> openPrinter(const PrinterSetup &setup) override;
};
