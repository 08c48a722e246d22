// The Consistency Check command and its sheet: the save question first, the
// scan starting after a second and filling the list, Cancel, and the document
// left as it was.
#include "years/ConsCheck.h"
#include "years/FileCommands.h"
#include "datafile/ConsistencyScan.h"
#include "datafile/xmlDataDocument.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/Interaction.h"
#include "platform/Title.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QByteArray threeYears()
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?><Coinharbor><Global Minor=\"0\" Major=\"5\" "
                                  "First=\"2005\" Final=\"2007\" Start=\"1\"/>");
    const char *inits[] = {"0.00", "10.00", "99.00"};   // 2007 breaks: 2006 ended at 20.00
    const char *finals[] = {"10.00", "20.00", "99.00"};
    for (int y = 0; y < 3; ++y)
        text += QStringLiteral("<Year Date=\"%1\" Accounts=\"1\" Categories=\"0\" Automatics=\"0\" Fastcodes=\"0\" "
                               "Transactions=\"0\"><Accounts><Account Desc=\"Cash\" Numb=\"7\" Init=\"%2\" "
                               "Final=\"%3\" Bank=\"1\"/></Accounts><Categories/><Automatics/><Fastcodes/>"
                               "<Transactions/></Year>")
                    .arg(2005 + y)
                    .arg(QLatin1String(inits[y]), QLatin1String(finals[y]));
    return (text + QStringLiteral("</Coinharbor>")).toUtf8();
}

class ConsCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Interaction::install(&ui);
        w = std::make_unique<Coinhrbr>();
        BindYearHandlers(*w);
        w->xmlData = std::make_shared<xmlDataDocument>(w.get());
        ASSERT_TRUE(w->xmlData->openXMLText(threeYears()));
        w->FirstYear = 2005;
        w->FinalYear = 2007;
        w->MultiYear = true;
        w->NumYears = 3;
        w->Year = 2006;
        w->MyTitle = QStringLiteral("Budget");
        w->xmlData->getYear(*w, 2006);
        before = w->xmlData->getOutputBytes();
    }
    void TearDown() override { Interaction::install(nullptr); }

    // Runs the event loop until the sheet's scan has ended (or 10 s passed).
    static void waitForEnd(ConsCheck *sheet)
    {
        QElapsedTimer t;
        t.start();
        while (!sheet->ScanEnded() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    ScriptedInteraction ui;
    std::unique_ptr<Coinhrbr> w;
    QByteArray before;
};

TEST_F(ConsCheckTest, TheSheetScansAfterASecondMarksTheBreakAndClosesOnlyAtTheEnd)
{
    QStringList col4;
    QString result, titleWhileUp;
    bool startedAtOnce = true, closeDuringScan = true, skipDuringScan = false;
    ui.dialogScripts.push_back([&](QDialog *d) {
        auto *sheet = static_cast<ConsCheck *>(d);
        titleWhileUp = TitleText(w.get());
        QCoreApplication::processEvents();
        startedAtOnce = sheet->Scan() != nullptr;
        // Started by hand as the timer would: the small file would otherwise
        // be scanned whole within one turn of the event loop.
        sheet->Timer1.stop();
        sheet->Timer1_Action();
        skipDuringScan = w->SkipTransactionDisplay;
        closeDuringScan = sheet->ClosePB->isEnabled();
        waitForEnd(sheet);
        for (int i = 0; i < sheet->ConsistLB->topLevelItemCount(); ++i)
            col4 << sheet->ConsistLB->topLevelItem(i)->text(4);
        result = sheet->ResultText->text();
        sheet->ClosePB->click();
        return sheet->result();
    });
    EXPECT_TRUE(w->DispatchMenu(QStringLiteral("ConsistencyCheck")));
    EXPECT_EQ(titleWhileUp, QStringLiteral("Budget - Consistency Check"));
    EXPECT_FALSE(startedAtOnce);
    EXPECT_FALSE(closeDuringScan);
    EXPECT_TRUE(skipDuringScan);
    EXPECT_FALSE(w->SkipTransactionDisplay);
    // title, header, three years, end, status, blank, five legend rows
    ASSERT_EQ(col4.size(), 13);
    EXPECT_EQ(col4.mid(2, 3), (QStringList{"", "", "See note B"}));
    EXPECT_EQ(result, QStringLiteral("Inconsistencies detected, marked by notes."));
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Budget"));
    EXPECT_EQ(w->xmlData->getOutputBytes(), before);
}

TEST_F(ConsCheckTest, CancelStopsTheScanAndLeavesTheDocumentAsItWas)
{
    w->Accounts[1].Initial = Money::fromText(QStringLiteral("55.00"));   // unsaved change
    w->DirtyData = true;
    ui.dialogScripts.push_back([](QDialog *d) {   // the save question: Cancel
        d->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
        return d->result();
    });
    EXPECT_FALSE(w->DispatchMenu(QStringLiteral("ConsistencyCheck")));
    EXPECT_EQ(ui.dialogs.size(), 1);
    EXPECT_TRUE(w->DirtyData);
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Budget"));

    w->DirtyData = false;
    QString result;
    int lines = -1;
    ui.dialogScripts.push_back([&](QDialog *d) {
        auto *sheet = static_cast<ConsCheck *>(d);
        sheet->CancelPB->click();
        waitForEnd(sheet);
        result = sheet->ResultText->text();
        lines = sheet->Lines();
        sheet->ClosePB->click();
        return sheet->result();
    });
    EXPECT_TRUE(w->DispatchMenu(QStringLiteral("ConsistencyCheck")));
    EXPECT_EQ(result, QStringLiteral("The accounts scan was cancelled."));
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(w->Year, 2006);
    EXPECT_EQ(w->Accounts[1].Initial, Money::fromText(QStringLiteral("55.00")));
    EXPECT_EQ(w->xmlData->getOutputBytes(), before);
}

TEST_F(ConsCheckTest, NoGivesUpTheShownYearsChanges)
{
    w->Accounts[1].Initial = Money::fromText(QStringLiteral("55.00"));
    w->DirtyData = true;
    ui.dialogScripts.push_back([](QDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("NoButton"))->click();
        return d->result();
    });
    ui.dialogScripts.push_back([&](QDialog *d) {
        auto *sheet = static_cast<ConsCheck *>(d);
        waitForEnd(sheet);
        sheet->ClosePB->click();
        return sheet->result();
    });
    EXPECT_TRUE(w->DispatchMenu(QStringLiteral("ConsistencyCheck")));
    EXPECT_FALSE(w->DirtyData);
    EXPECT_EQ(w->Accounts[1].Initial, Money::fromText(QStringLiteral("10.00")));
    EXPECT_EQ(w->xmlData->getOutputBytes(), before);
}

} // namespace
