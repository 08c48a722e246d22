/*
 * Tests the interaction layer: a ScriptedInteraction, while it lives, becomes
 * Interaction::current() and answers messages, questions, dialogs and file choosers from queues
 * the test fills. It records each request, and every one it could not answer goes into unexpected.
 * Further tests check QtInteraction's question box (plain text, icon, default and escape buttons
 * tagged by a "choice" property, width that fits the title) and the DebugLog singleton, which
 * keeps lines only while debugging. Each script lives in a scope, so the interaction that was
 * current before it comes back when it is destroyed.
 */
#include "controls/Interaction.h"
#include "platform/DebugLog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A small dialog of the shape later code builds: one field, OK and Cancel.
class NameDialog : public QDialog {
public:
    // Test scripts find the line edit by its object name "name", and the box's signals close the
    // dialog, so clicking OK leaves result() Accepted.
    NameDialog()
    {
        setWindowTitle("New Account");
        auto *layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        field->setObjectName("name");
        layout->addWidget(field);
        buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    // Public so dialog scripts can reach the field and the OK button directly.
    QLineEdit *field;
    QDialogButtonBox *buttons;
};

}   // namespace

// Construction makes the script current, and destruction restores the default, which the
// dynamic_cast shows to be a QtInteraction.
TEST(ScriptedInteraction, InstallsItselfAndPutsTheRealOneBack)
{
    {
        ScriptedInteraction script;
        EXPECT_EQ(&Interaction::current(), &script);
    }
    EXPECT_NE(dynamic_cast<QtInteraction *>(&Interaction::current()), nullptr);
}

TEST(ScriptedInteraction, RecordsMessagesAndAnswersQuestionsFromTheScript)
{
    ScriptedInteraction script;
    // Answers are button words, used front to back, one per question.
    script.answers = {"No", "Save"};

    // The markup and the ampersand are recorded exactly as passed.
    Interaction::current().message("Data file <b>saved</b> & closed.");
    EXPECT_EQ(Interaction::current().ask("Delete the account?", {Reply::Yes, Reply::No}, Reply::Yes, Reply::No),
              Reply::No);
    EXPECT_EQ(Interaction::current().ask("Save changes?", {Reply::Save, Reply::DontSave, Reply::Cancel}, Reply::Save,
                                          Reply::Cancel),
              Reply::Save);

    EXPECT_EQ(script.messages, QStringList {"Data file <b>saved</b> & closed."});
    EXPECT_EQ(script.questions, (QStringList {"Delete the account?", "Save changes?"}));
    EXPECT_TRUE(script.unexpected.isEmpty());
    // Both scripted answers were used, so none remain.
    EXPECT_TRUE(script.answers.empty());
}

// With no answers queued, ask returns the cancel reply instead of waiting, and the question goes
// into both questions and unexpected.
TEST(ScriptedInteraction, UnscriptedQuestionIsRecordedAndCancelled)
{
    ScriptedInteraction script;
    // Named cancel button.
    EXPECT_EQ(Interaction::current().ask("Save changes?", {Reply::Save, Reply::DontSave, Reply::Cancel}, Reply::Save,
                                          Reply::Cancel),
              Reply::Cancel);
    // Without a named one, the last button stands for cancel.
    EXPECT_EQ(Interaction::current().ask("Replace it?", {Reply::Replace, Reply::No}), Reply::No);
    EXPECT_EQ(script.unexpected, (QStringList {"Save changes?", "Replace it?"}));
    EXPECT_EQ(script.questions.size(), 2);
}

// A word that names none of the offered buttons yields the cancel reply (No here) and one
// unexpected entry that quotes the word.
TEST(ScriptedInteraction, AnswerThatIsNoButtonIsAFaultOfTheScript)
{
    ScriptedInteraction script;
    script.answers = {"Maybe"};
    EXPECT_EQ(Interaction::current().ask("Delete?", {Reply::Yes, Reply::No}, Reply::Yes, Reply::No), Reply::No);
    ASSERT_EQ(script.unexpected.size(), 1);
    EXPECT_TRUE(script.unexpected.first().contains("Maybe"));
}

// replyText and replyFromText are inverses over the table; the lookup is exact, so a missing
// apostrophe or lower case gives nullopt.
TEST(Reply, EachAnswerShowsItsWordAndIsFoundByIt)
{
    const struct {
        Reply reply;
        const char *word;
    } cases[] = {{Reply::Yes, "Yes"},   {Reply::No, "No"},       {Reply::Cancel, "Cancel"},
                 {Reply::Save, "Save"}, {Reply::DontSave, "Don't Save"}, {Reply::Replace, "Replace"},
                 {Reply::Open, "Open"}, {Reply::Delete, "Delete"}};
    for (const auto &c : cases) {
        EXPECT_EQ(replyText(c.reply), c.word);
        EXPECT_EQ(replyFromText(c.word), c.reply) << c.word;
    }
    EXPECT_EQ(replyFromText("Dont Save"), std::nullopt);
    EXPECT_EQ(replyFromText("yes"), std::nullopt);
}

// "Don't Save" selects DontSave because it matches that button's word exactly.
TEST(ScriptedInteraction, ScriptAnswersByTheButtonsWord)
{
    ScriptedInteraction script;
    script.answers = {"Don't Save"};
    EXPECT_EQ(Interaction::current().ask("Save changes?", {Reply::Save, Reply::DontSave, Reply::Cancel},
                                         Reply::Save, Reply::Cancel),
              Reply::DontSave);
    EXPECT_TRUE(script.unexpected.isEmpty());
}

TEST(ScriptedInteraction, DialogScriptFillsAFieldAndAccepts)
{
    ScriptedInteraction script;
    // The script gets the live dialog and fills the field. Clicking OK makes the connected
    // accept() set the result, which runModal then returns.
    script.dialogScripts.push_back([](QDialog *dialog) {
        dialog->findChild<QLineEdit *>("name")->setText("Groceries");
        static_cast<NameDialog *>(dialog)->buttons->button(QDialogButtonBox::Ok)->click();
        return dialog->result();
    });

    NameDialog dialog;
    EXPECT_EQ(Interaction::current().runModal(&dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.field->text(), "Groceries");
    // Scripted dialogs are recorded by window title.
    EXPECT_EQ(script.dialogs, QStringList {"New Account"});
    EXPECT_TRUE(script.unexpected.isEmpty());
}

// With no dialog script queued, runModal returns Rejected; the title is cleared, so the unexpected
// entry is the object name.
TEST(ScriptedInteraction, UnscriptedDialogIsRejected)
{
    ScriptedInteraction script;
    NameDialog dialog;
    dialog.setWindowTitle({});
    dialog.setObjectName("nameDialog");
    EXPECT_EQ(Interaction::current().runModal(&dialog), QDialog::Rejected);
    EXPECT_EQ(script.unexpected, QStringList {"nameDialog"});
}

TEST(ScriptedInteraction, FileChoosersAnswerFromTheFileQueue)
{
    ScriptedInteraction script;
    // Any chooser takes the next entry in order, and an empty entry stands for a cancel.
    script.files = {"/tmp/in.xml", "", "/tmp/out.xml"};
    auto &ui = Interaction::current();
    EXPECT_EQ(ui.openFile("Open Data File", "/tmp", {"All files (*)"}), "/tmp/in.xml");
    EXPECT_EQ(ui.chooseFolder("Choose Folder", "/tmp"), "");   // scripted cancel
    EXPECT_EQ(ui.saveFile("Save As", "/tmp", "out.xml"), "/tmp/out.xml");
    // Only asking with the queue empty counts as unexpected; the scripted empty entry does not.
    EXPECT_EQ(ui.openFile("Import", "/tmp", {}), "");   // queue empty
    EXPECT_EQ(script.fileRequests, (QStringList {"Open Data File", "Choose Folder", "Save As", "Import"}));
    EXPECT_EQ(script.unexpected, QStringList {"Import"});
}

// The arguments are text, buttons, default, escape, parent, title and icon. Plain text keeps the
// markup literal, and the "choice" property holds each button's reply word.
TEST(QtInteraction, QuestionBoxShowsPlainTextWithNamedDefaultAndEscapeButtons)
{
    auto box =
        QtInteraction::makeQuestionBox("File <i>a&b</i>.xml was changed.", {Reply::Save, Reply::DontSave, Reply::Cancel},
                                       Reply::Save, Reply::Cancel, nullptr, "Coinharbor", MessageIcon::Caution);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), "File <i>a&b</i>.xml was changed.");
    // MessageIcon::Caution maps to QMessageBox::Warning.
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    ASSERT_EQ(box->buttons().size(), 3);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->property("choice").toString(), "Save");
    ASSERT_NE(box->escapeButton(), nullptr);
    EXPECT_EQ(box->escapeButton()->property("choice").toString(), "Cancel");
}

// With no default or escape named, the last button, No, becomes the escape; MessageIcon::Stop maps
// to Critical.
TEST(QtInteraction, WithoutNamedCancelTheLastButtonIsEscape)
{
    auto box = QtInteraction::makeQuestionBox("Replace?", {Reply::Replace, Reply::No}, {}, {}, nullptr, {},
                                              MessageIcon::Stop);
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    ASSERT_NE(box->escapeButton(), nullptr);
    EXPECT_EQ(box->escapeButton()->property("choice").toString(), "No");
}

// Showing the box fixes its width; both messages are short enough that only the title can set it.
TEST(QtInteraction, AShortMessageLeavesTheFrameRoomForItsWholeTitle)
{
    for (const QString &text : {QStringLiteral("x is not a digit"), QStringLiteral("?")}) {
        auto box = QtInteraction::makeQuestionBox(text, {Reply::Yes}, {}, {}, nullptr, "Coinharbor",
                                                  MessageIcon::Note);
        box->show();
        QFont bold = box->font();
        bold.setBold(true);
        // The bound is the bold title's advance plus three squares, each one and a half lines
        // high, in integer math: a line height of 16 adds 3 × 24 = 72 pixels.
        const QFontMetrics metrics(bold);
        // A title bar holds the frame's icon and three buttons beside the title,
        // each as wide as the bar (one and a half lines) is high.
        EXPECT_GE(box->width(), metrics.horizontalAdvance("Coinharbor") + 3 * (metrics.height() * 3 / 2))
            << text.toStdString();
        box->hide();
    }
}

TEST(QtInteraction, AMessageLongerThanItsTitleIsShownWhole)
{
    // Longer than the title's room, short enough for Qt to lay on one line.
    const QString text = QStringLiteral("The data file of this window holds nothing.");
    auto box = QtInteraction::makeQuestionBox(text, {Reply::Yes}, {}, {}, nullptr, "Coinharbor", MessageIcon::Caution);
    box->show();
    // qt_msgbox_label is QMessageBox's text label, which must be at least as wide as the text and
    // end inside the box's contents rect.
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(text));
    EXPECT_LE(label->geometry().right(), box->contentsRect().right());
    box->hide();
}

// DebugLog is one instance shared by all tests, so SetUp turns debugging off and clears it, and
// TearDown repeats that so no state leaks into later tests.
class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DebugLog::instance().setDebugging(false);
        DebugLog::instance().clear();
    }
    void TearDown() override { SetUp(); }
};

// AppDebug lines are kept and signalled only while debugging is on, so only the middle line
// survives.
TEST_F(DebugLogTest, KeepsLinesOnlyWhileDebugging)
{
    auto &log = DebugLog::instance();
    QSignalSpy added(&log, &DebugLog::lineAdded);
    // debuggingChanged fires only on a real change: on, a repeated on that changes nothing, then
    // off make two signals.
    QSignalSpy changed(&log, &DebugLog::debuggingChanged);

    AppDebug("Method:Before called.");
    log.setDebugging(true);
    log.setDebugging(true);   // no second change signal
    AppDebug("Method:AddTransaction called.");
    log.setDebugging(false);
    AppDebug("Method:After called.");

    EXPECT_EQ(log.lines(), QStringList {"Method:AddTransaction called."});
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().first().toString(), "Method:AddTransaction called.");
    EXPECT_EQ(changed.size(), 2);

    log.clear();
    EXPECT_TRUE(log.lines().isEmpty());
}

// A script made and dropped inside another leaves the outer one answering,
// whatever order they go in.
TEST(ScriptedInteractionNesting, TheOuterScriptAnswersAgain)
{
    // The outer script stays current under the inner one and answers again once the inner one is
    // gone.
    ScriptedInteraction outer;
    {
        ScriptedInteraction inner;
        Interaction::current().message(QStringLiteral("inner"));
        EXPECT_EQ(inner.messages, QStringList {QStringLiteral("inner")});
    }
    Interaction::current().message(QStringLiteral("outer"));
    EXPECT_EQ(outer.messages, QStringList {QStringLiteral("outer")});

    // Heap objects let destruction run out of order: deleting first, which is not current, leaves
    // second current, and deleting second restores outer.
    auto *first = new ScriptedInteraction;
    auto *second = new ScriptedInteraction;
    delete first;   // out of order: the newest still answers
    EXPECT_EQ(&Interaction::current(), second);
    delete second;
    EXPECT_EQ(&Interaction::current(), &outer);
}
