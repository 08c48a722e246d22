#include "years/ConfirmWindows.h"

#include "appstate/App.h"
#include "controls/Interaction.h"
#include "controls/Title.h"
#include "document/CoinhrbrData.h"
#include "platform/DebugLog.h"
#include "support/Waits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

struct DocWindow : QWidget, CoinhrbrData {
    DocWindow()
    {
        MyTitle = QStringLiteral("Household");
        SetTitle(this, MyTitle);
    }
};

struct Case {
    ConfirmKind kind;
    const char *titleWhileUp;    // what Initialise makes of the document title
    const char *defaultAnswer;   // what Return answers
    bool restoresTitle;
    QStringList buttons;
    const char *unanswered = "";   // what Escape or the window frame answers; "": nothing
};

const std::vector<Case> cases = {
    {ConfirmKind::ClearTranCheck, "Household - Clear Transactions", "No", true, {"No", "Yes"}},
    {ConfirmKind::ClearDefines, "Household - Clear Defines", "No", true, {"No", "Yes"}},
    {ConfirmKind::CreateNewYear, "Household - Create New Year", "No", true, {"No", "Yes"}},
    {ConfirmKind::ClearYearCheck, "Household - Clear Year", "No", true, {"No", "Yes"}},
    {ConfirmKind::SaveAsCheck, "Household - Save As Check", "No", true, {"No", "Yes"}},
    {ConfirmKind::RestoreCheck, "Household - Restore From Backup", "No", true, {"No", "Yes"}},
    // The save question leaves the title to its openers.
    // Closed without a button, it is Cancel: nothing may be written unasked.
    {ConfirmKind::SaveCheck, "Household", "Yes", false, {"No", "Cancel", "Yes"}, "Cancel"},
};

class ConfirmTest : public ::testing::TestWithParam<Case> { };

// Every button stores its own answer, the window hides, and closing puts the
// title back (all but the save question).
TEST_P(ConfirmTest, EachButtonAnswersAndTitleFollows)
{
    const Case &c = GetParam();
    for (const QString &pressed : c.buttons) {
        DocWindow doc;
        ScriptedInteraction ui;
        ConfirmWindow w(c.kind);
        w.SetParent(&doc);
        w.Initialise();
        EXPECT_EQ(TitleText(&doc), QString::fromLatin1(c.titleWhileUp));
        SetTitle(&doc, doc.MyTitle + QStringLiteral(" - Something else"));
        ui.dialogScripts.push_back([pressed](QDialog *d) {
            auto *b = d->findChild<QPushButton *>(pressed + QStringLiteral("Button"));
            EXPECT_NE(b, nullptr);
            b->click();
            return d->result();
        });
        w.Show();
        EXPECT_TRUE(ui.unexpected.isEmpty());
        EXPECT_EQ(w.Answer(), replyFromText(pressed));
        EXPECT_FALSE(w.isVisible());
        w.Close();
        EXPECT_EQ(TitleText(&doc),
                  c.restoresTitle ? QStringLiteral("Household")
                                  : QStringLiteral("Household - Something else"));
    }
}

std::optional<Reply> unansweredReply(const Case &c)
{
    return *c.unanswered ? replyFromText(QString::fromLatin1(c.unanswered)) : std::nullopt;
}

// Return presses the default button; Escape is the save question's Cancel
// and leaves every other question up, unanswered.
TEST_P(ConfirmTest, ReturnAnswersDefaultEscapeOnlyCancels)
{
    const Case &c = GetParam();
    {
        ConfirmWindow w(c.kind);
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(w.Answer(), unansweredReply(c));
        EXPECT_EQ(w.isVisible(), !w.Answer().has_value());
    }
    ConfirmWindow w(c.kind);
    w.show();
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_EQ(w.Answer(), replyFromText(QString::fromLatin1(c.defaultAnswer)));
}

// The window manager closes a question whatever buttons it has: through the
// platform window's close, as a click on its frame arrives, while the
// question is up modally through the real interaction. It goes, and only the
// save question takes that as an answer (Cancel).
TEST_P(ConfirmTest, ClosedByItsFrame)
{
    const Case &c = GetParam();
    DocWindow doc;
    doc.show();
    ConfirmWindow w(c.kind);
    w.SetParent(&doc);
    w.Initialise();
    bool closedUp = false;
    QTimer::singleShot(0, &w, [&] {
        closedUp = w.isVisible() && QApplication::activeModalWidget() == &w;
        w.windowHandle()->close();
    });
    // Should the close not arrive, the question goes unanswered rather than hang.
    QTimer::singleShot(kStepMs, &w, [&] { w.done(QDialog::Rejected); });
    w.Show();   // QtInteraction: exec() until the question hides
    EXPECT_TRUE(closedUp);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Answer(), unansweredReply(c));
    w.Close();
    EXPECT_EQ(TitleText(&doc), c.restoresTitle ? QStringLiteral("Household") : QString::fromLatin1(c.titleWhileUp));
}

INSTANTIATE_TEST_SUITE_P(AllSeven, ConfirmTest, ::testing::ValuesIn(cases));

TEST(ConfirmWindows, NamedMembersExposeTheirAnswerField)
{
    ClearTranCheck ct;
    RestoreCheck rc;
    SaveCheck sc;
    ct.YesButton_Action();
    rc.NoButton_Action();
    sc.CancelButton_Action();
    EXPECT_EQ(ct.ButtonPressed, Reply::Yes);
    EXPECT_EQ(rc.Button, Reply::No);
    EXPECT_EQ(sc.Button, Reply::Cancel);
    // Only the save question has a Cancel answer.
    ClearYearCheck cy;
    cy.CancelButton_Action();
    EXPECT_FALSE(cy.ButtonPressed.has_value());
}

TEST(ConfirmWindows, TextsAsTheUserReadsThem)
{
    ClearTranCheck ct;
    EXPECT_EQ(ct.windowTitle(), QStringLiteral("Clear Transactions"));
    EXPECT_EQ(ct.text(QStringLiteral("ClearExplanation"))->text(),
              QStringLiteral("   This will clear all the current year's transactions."));
    SaveAsCheck sa;
    EXPECT_EQ(sa.text(QStringLiteral("ClearAllText"))->text(), QStringLiteral("Save as ... Are you sure?"));
    SaveCheck sc;
    EXPECT_EQ(sc.windowTitle(), QStringLiteral("Coinharbor"));
    EXPECT_EQ(sc.text(QStringLiteral("SaveText"))->text(), QStringLiteral("Do you wish to save changes?"));
    EXPECT_TRUE(sc.button(QStringLiteral("YesButton"))->isDefault());
    EXPECT_FALSE(sc.button(QStringLiteral("NoButton"))->isDefault());
}

TEST(ConfirmWindows, ClearTransactionsAndRestorePlaceThemselves)
{
    DocWindow doc;
    doc.WinLeft = 300;
    for (bool wide : {true, false}) {
        TheApp().WideScreen = wide;
        ClearTranCheck ct;
        ct.SetParent(&doc);
        ct.Initialise();
        EXPECT_EQ(ct.pos(), QPoint(wide ? 440 : 390, 75));
        RestoreCheck rc;
        rc.SetParent(&doc);
        rc.Initialise();
        EXPECT_EQ(rc.pos(), QPoint(420, 75));
    }
}

TEST(ConfirmWindows, OpenLinesGoToTheDebugLog)
{
    DebugLog::instance().clear();
    DebugLog::instance().setDebugging(true);
    {
        ClearDefines cd;
        cd.show();
        SaveAsCheck sa;   // writes no line
        sa.show();
        QCoreApplication::processEvents();
    }
    DebugLog::instance().setDebugging(false);
    EXPECT_TRUE(DebugLog::instance().lines().contains(QStringLiteral("ClearDefines.Open")));
    for (const QString &line : DebugLog::instance().lines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("SaveAsCheck")));
}

}   // namespace
