// The Consistency Check command and its sheet: the save question first, the
// scan starting after a second and filling the list, Cancel, and the document
// left as it was.
#include "../reports/ReportFixture.h"
#include "ThreeYearFixture.h"
#include "controls/Interaction.h"
#include "controls/Title.h"
#include "datafile/ConsistencyScan.h"
#include "datafile/xmlDataDocument.h"
#include "mainwindow/Coinhrbr.h"
#include "platform/FileLock.h"
#include "support/Accessible.h"
#include "support/Heard.h"
#include "support/Waits.h"
#include "years/ConsCheck.h"
#include "years/FileCommands.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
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
        text += QStringLiteral(
                    "<Year Date=\"%1\" Accounts=\"1\" Categories=\"0\" Automatics=\"0\" Fastcodes=\"0\" "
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

    // Runs the event loop until the sheet's scan of the file has ended.
    static void waitForEnd(ConsCheck *sheet)
    {
        EXPECT_TRUE(WaitUntil([sheet] { return sheet->ScanEnded(); })) << "the scan did not end";
    }

    ScriptedInteraction ui;
    std::unique_ptr<Coinhrbr> w;
    QByteArray before;
};

TEST_F(ConsCheckTest, TheSheetScansAfterASecondMarksTheBreakAndClosesOnlyAtTheEnd)
{
    QStringList col4;
    QString result, titleWhileUp;
    RecordingGraphics printed(576, 792);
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
        ui.printers.push_back([&](const PrinterSetup &) { return std::make_unique<TeeGraphics>(printed); });
        sheet->PrintPB->click();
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
    EXPECT_EQ(col4.mid(2, 3), (QStringList {"", "", "See note B"}));
    EXPECT_EQ(result, QStringLiteral("Inconsistencies detected, marked by notes."));
    EXPECT_EQ(TitleText(w.get()), QStringLiteral("Budget"));
    EXPECT_EQ(w->xmlData->getOutputBytes(), before);

    // The report as recorded: every row of the list, the legend included,
    // at its column's offset from the centre of a 576-point page, then the
    // result line between two rules. (The recording measures 5 points a
    // character at size 10.)
    const auto m = [](const char *t) { return Money::fromText(QLatin1String(t)).FormatValue(true); };
    const QString year = QStringLiteral("                     Year ");
    const QStringList expected {
        "string 208 20 Consistency Check Report",
        "line 0 25 576 25",
        "string 88 45 Years from 2005 to 2007",
        "string 88 59 Account Number",
        "string 223 59 7",
        "string 288 59 Initial Balance",
        "string 388 59 Final  Balance",
        "string 88 73 " + year,
        "string 223 73     2005",
        "string 288 73 " + m("0.00"),
        "string 388 73 " + m("10.00"),
        "string 88 87 " + year,
        "string 223 87     2006",
        "string 288 87 " + m("10.00"),
        "string 388 87 " + m("20.00"),
        "string 88 101 " + year,
        "string 223 101     2007",
        "string 288 101 " + m("99.00"),
        "string 388 101 " + m("99.00"),
        "string 488 101 See note B",
        "string 88 115  ",
        "string 88 129 Scan complete.",
        "string 88 143  ",
        // Cells longer than their columns (5 points a character here, blanks
        // too; trailing blanks do not count) move the next column right of
        // them, two blanks (10 points) clear, in every row of their block:
        // the account's heading and its years ("7" goes right of the years'
        // " Year "), and the legend.
        "string 88 157 A  =  New    accounts ",
        "string 223 157 must  start  with  a",
        "string 348 157 zero initial balance.",
        "string 88 171 B  =   Initial    balance",
        "string 223 171 must   equal   final",
        "string 348 171 balance   of   prior",
        "string 478 171 year.",
        "string 88 185 C  =  Non-continuing ",
        "string 223 185 accounts   need   a",
        "string 348 185 zero  final  balance.",
        "string 88 199 D  =  One   or   more",
        "string 223 199 years   skipped.",
        "string 88 213 E  =  Previous   year's",
        "string 223 213 final    is    invalid,",
        "string 348 213 update  by   forcing   a",
        "string 478 213 file  save.",
        "line 0 220 576 220",
        "string 88 237 Result: Inconsistencies detected, marked by notes.",
        "line 0 248 576 248",
    };
    QStringList drawn;
    for (const QString &op : printed.ops)
        if (op.startsWith(QStringLiteral("string ")) || op.startsWith(QStringLiteral("line ")))
            drawn << op;
    EXPECT_EQ(drawn.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

// The result is the check's answer: a screen reader hears it as the scan
// ends, wherever the keys stand, and Tab reaches it afterwards, read under
// "Result:" as its own sentence (not before: there is nothing to read). It
// is told from the document window: told from inside the sheet, a reader
// says the sheet's title and description again before it.
TEST_F(ConsCheckTest, TheResultIsHeardAsTheScanEndsAndTabReachesIt)
{
    ToldToReader told;
    QStringList heardDuringScan, heardAtEnd, heardInsideTheSheet;
    QList<QWidget *> stopsDuringScan, stopsAtEnd;
    QString name, label;
    ui.dialogScripts.push_back([&](QDialog *d) {
        auto *sheet = static_cast<ConsCheck *>(d);
        sheet->Timer1.stop();
        sheet->Timer1_Action();
        stopsDuringScan = TabStops(sheet);
        heardDuringScan = Announced();
        waitForEnd(sheet);
        heardAtEnd = Announced();
        heardInsideTheSheet = AnnouncedInsideDialogs();
        stopsAtEnd = TabStops(sheet);
        name = AccessibleName(sheet->ResultText);
        label = AccessibleLabel(sheet->ResultText);
        EXPECT_FALSE(stopsDuringScan.contains(sheet->ResultText));
        EXPECT_TRUE(stopsAtEnd.contains(sheet->ResultText));
        sheet->ClosePB->click();
        return sheet->result();
    });
    EXPECT_TRUE(w->DispatchMenu(QStringLiteral("ConsistencyCheck")));
    EXPECT_EQ(heardDuringScan, QStringList());
    EXPECT_EQ(heardAtEnd, QStringList {QStringLiteral("Result: Inconsistencies detected, marked by notes.")});
    EXPECT_EQ(heardInsideTheSheet, QStringList());
    EXPECT_EQ(name, QStringLiteral("Inconsistencies detected, marked by notes."));
    EXPECT_EQ(label, QStringLiteral("Result:"));
}

// A screen reader gets a negative balance of the list with a minus, where
// the list shows it in parentheses; the other cells as they stand.
TEST_F(ConsCheckTest, ANegativeBalanceIsReadWithAMinusWhereTheListShowsParentheses)
{
    QByteArray text = threeYears();
    text.replace("Init=\"10.00\" Final=\"20.00\"", "Init=\"10.00\" Final=\"-20.00\"");
    ASSERT_TRUE(w->xmlData->openXMLText(text));
    w->xmlData->getYear(*w, 2006);
    QList<QStringList> shown, heard;
    ui.dialogScripts.push_back([&](QDialog *d) {
        auto *sheet = static_cast<ConsCheck *>(d);
        sheet->Timer1.stop();
        sheet->Timer1_Action();
        waitForEnd(sheet);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(sheet->ConsistLB);
        QAccessibleTableInterface *cells = list ? list->tableInterface() : nullptr;
        EXPECT_NE(cells, nullptr);
        // The three years' rows, after the title and the headings.
        for (int row = 2; cells && row < 5; ++row) {
            QStringList rowShown, rowHeard;
            for (int column = 1; column < 4; ++column) {
                rowShown << sheet->ConsistLB->topLevelItem(row)->text(column);
                QAccessibleInterface *cell = cells->cellAt(row, column);
                rowHeard << (cell ? cell->text(QAccessible::Name) : QStringLiteral("(no cell)"));
            }
            shown << rowShown;
            heard << rowHeard;
        }
        sheet->ClosePB->click();
        return sheet->result();
    });
    EXPECT_TRUE(w->DispatchMenu(QStringLiteral("ConsistencyCheck")));
    const auto m = [](const char *t) { return Money::fromText(QLatin1String(t)).FormatValue(true); };
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1], (QStringList {"    2006", m("10.00"), m("-20.00")}));
    EXPECT_EQ(m("-20.00"), QStringLiteral("($20.00)"));
    EXPECT_EQ(heard[1], (QStringList {"    2006", m("10.00"), QStringLiteral("-$20.00")}));
    EXPECT_EQ(heard[0], shown[0]);
    EXPECT_EQ(heard[2], shown[2]);
}

// "Yes" to saving first keeps the changes in every case: written to the data
// file, put into the years in memory when there is no file, or left marked
// when the file cannot be written (and then nothing is checked).
TEST_F(ConsCheckTest, YesKeepsTheChangesAndClearsTheMarksOnlyAfterAWrite)
{
    enum class File { Writable, LockedElsewhere, None };
    struct Case {
        const char *name;
        File file;
        bool sheet;
        bool dirtyData;
        bool dirtyXml;
        QString message;
    };
    const Case cases[] = {
        {"written", File::Writable, true, false, false, {}},
        {"cannot be written", File::LockedElsewhere, false, true, false,
         QStringLiteral("Sorry, file is read-only. It could be already open.\n\"Budget.xml\" is locked: it is "
                        "open as a data file, perhaps in another copy of Coinharbor. The file on disk is as it "
                        "was, and the changes are still in this window: to keep them, save them in another place "
                        "with File > Save As.")},
        {"no data file", File::None, true, false, true, {}},
    };
    for (const Case &c : cases) {
        SetUp();
        ui.messages.clear();
        ui.dialogs.clear();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Budget.xml"));
        if (c.file != File::None) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(threeYears());
            f.close();
            w->DataFileInfo = QFileInfo(path);
            w->FileMode = DocumentMode::XMLDocument;
            if (c.file == File::LockedElsewhere) {
                ASSERT_TRUE(SetLocked(path, true));
            }
        }
        w->Accounts[1].Initial = Money::fromText(QStringLiteral("55.00"));   // 2005 ended at 10.00
        w->DirtyData = true;
        ui.dialogScripts.push_back([](QDialog *d) {
            d->findChild<QPushButton *>(QStringLiteral("YesButton"))->click();
            return d->result();
        });
        QStringList col4;
        if (c.sheet)
            ui.dialogScripts.push_back([&col4](QDialog *d) {
                auto *sheet = static_cast<ConsCheck *>(d);
                sheet->Timer1.stop();
                sheet->Timer1_Action();
                waitForEnd(sheet);
                for (int i = 0; i < sheet->ConsistLB->topLevelItemCount(); ++i)
                    col4 << sheet->ConsistLB->topLevelItem(i)->text(4);
                sheet->ClosePB->click();
                return sheet->result();
            });
        EXPECT_EQ(w->DispatchMenu(QStringLiteral("ConsistencyCheck")), c.sheet) << c.name;
        EXPECT_EQ(ui.dialogs.size(), c.sheet ? 2 : 1) << c.name;
        EXPECT_EQ(ui.messages, c.message.isEmpty() ? QStringList() : QStringList {c.message}) << c.name;
        EXPECT_EQ(w->DirtyData, c.dirtyData) << c.name;
        EXPECT_EQ(w->DirtyXml, c.dirtyXml) << c.name;
        EXPECT_EQ(TitleText(w.get()), QStringLiteral("Budget")) << c.name;
        // The change stands in the document in every case.
        EXPECT_EQ(w->Accounts[1].Initial, Money::fromText(QStringLiteral("55.00"))) << c.name;
        if (c.sheet) {
            // The scan saw it: 2006 no longer starts where 2005 ended.
            ASSERT_GE(col4.size(), 5) << c.name;
            EXPECT_EQ(col4.mid(2, 3), (QStringList {"", "See note B", "See note B"})) << c.name;
        }
        if (c.file == File::Writable) {
            EXPECT_TRUE(ReadAll(path).contains("Init=\"55.00\"")) << c.name;
        } else if (c.file == File::LockedElsewhere) {
            EXPECT_EQ(ReadAll(path), threeYears()) << c.name;
        }
        SetLocked(path, false);
        TearDown();
    }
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

}   // namespace
