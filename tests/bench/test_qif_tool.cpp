// coinharbor-bench qif beside the import: for every QIF statement the tests
// read, the tool prints the messages the import shows, in the same places
// among the records the import offers for review.

#include "qifwindow/ImportQIFTransaction.h"
#include "qifwindow/QifImport.h"
#include "qifwindow/StatementAccountW.h"

#include "controls/Interaction.h"
#include "controls/PopupMenu.h"
#include "core/TextLimit.h"
#include "mainwindow/Coinhrbr.h"
#include "support/ChildProcess.h"
#include "support/JulyYearWindow.h"
#include "support/RecordBuilders.h"
#include "support/SourceFiles.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A record offered for review, by the lines the review window shows and the
// tool prints of it: its payee, memo and L line.
QString offered(const QString &payee, const QString &memo, const QString &category)
{
    return QStringLiteral("[offered: %1 | %2 | %3]").arg(payee, memo, category);
}

// The window of the year July 2006 to June 2007, with the accounts the
// statements' blocks name.
class QifToolBesideTheImport : public JulyYearWindowTest {
protected:
    void SetUp() override
    {
        using Kind = DefinitionRules::CategoryKind;
        JulyYearWindowTest::SetUp();
        w->AppendAccount(MakeAccount(1, QStringLiteral("Checking"), "1000.00"));
        w->AppendAccount(MakeAccount(2, QStringLiteral("Savings"), "500.00"));
        w->AppendCategory(MakeCategory(1, QStringLiteral("Groceries"), Kind::Expense, 1));
        w->AppendCategory(MakeCategory(2, QStringLiteral("Salary"), Kind::Income, 1));
        openWindow([](Coinhrbr &c) { BindQifHandlers(c); });
    }

    // What the import shows of the statement at `path`, in order: each
    // message, and each record it offers, which is skipped.
    QString imported(const QString &path)
    {
        script.messages.clear();
        QStringList shown;
        qsizetype taken = 0;
        const auto messagesSoFar = [&] {
            while (taken < script.messages.size())
                shown << script.messages[taken++];
        };
        script.files.push_back(path);
        int row = 0;
        for (int i = 0; i < 20; ++i) {
            script.dialogScripts.push_back([&](QDialog *d) {
                // Which account the statement is of is a question, not a
                // message: the tool, which books nothing, asks none. Each
                // account is answered in turn; one a transfer of the
                // statement names is refused with a message the tool has
                // no cause to print.
                if (auto *q = qobject_cast<StatementAccountW *>(d)) {
                    if (row > 0 && taken < script.messages.size())
                        script.messages.removeLast();
                    q->AccountMenu->setListIndex(row++);
                    q->OKButton->click();
                    return 1;
                }
                row = 0;
                messagesSoFar();
                auto *r = qobject_cast<ImportQIFTransaction *>(d);
                if (!r) {
                    shown << QStringLiteral("[dialog: %1]").arg(d->windowTitle());
                    return 0;
                }
                shown << offered(r->DescrField->text(), r->MemoField->text(), r->KindField->text());
                r->SkipPB_Action();
                return 1;
            });
        }
        MenuFileImportQIF_Action(*w);
        settle();
        // The window's summary of what it booked ends the import; the tool
        // books nothing and has none to print.
        if (taken < script.messages.size()
            && script.messages.last().startsWith(QStringLiteral("\"") + QFileInfo(path).fileName() + QStringLiteral("\": ")))
            script.messages.removeLast();
        messagesSoFar();
        script.dialogScripts.clear();
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(u'|').toStdString();
        return shown.join(u'\n');
    }

    // What `coinharbor-bench qif` prints of it into the window's year, on a
    // system that writes dates and amounts as the window does; a record
    // line (date, amount, payee, memo, category, separated by TABs) as the
    // record offered.
    static QString printed(const QString &path)
    {
        QProcessEnvironment british;
        british.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_GB.UTF-8"));
        const ChildRun run = RunChild(QStringLiteral(COINHARBOR_BENCH),
                                      {QStringLiteral("qif"), path, QStringLiteral("2006"), QStringLiteral("7")},
                                      british, StepsMs(2));
        EXPECT_TRUE(run.ended && run.status == QProcess::NormalExit) << run.output.toStdString();
        QStringList lines = run.output.split(u'\n');
        if (lines.last().isEmpty())
            lines.removeLast();
        for (QString &line : lines) {
            const QStringList cells = line.split(u'\t');
            if (cells.size() == 5)
                line = offered(cells[2], cells[3], cells[4]);
        }
        return lines.join(u'\n');
    }

    QTemporaryDir dir;
};

TEST_F(QifToolBesideTheImport, PrintsForEveryStatementOfTheTestsTheMessagesTheImportShows)
{
    QStringList statements;
    for (QDirIterator it(SourceFile(QStringLiteral("tests")), {QStringLiteral("*.qif")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        statements << it.next();
    statements.sort();
    ASSERT_GE(statements.size(), 6);
    // Statements with lines longer than a text may be, too large to keep as
    // files: a payee that skips its record, a memo and an L line shown cut.
    const QByteArray longer(kMaxTextLength + 1, 'x');
    const QByteArray made[] = {
        "!Type:Bank\nD1/8/2006\nT-10.00\nP" + longer + "\n^\nD2/8/2006\nT-5.00\nPShop\n^\n",
        "!Type:Bank\nD2/8/2006\nT-5.00\nPShop\nM" + longer + "\nL" + longer + "\n^\nD3/8/2006\nT-1.00\nPKiosk\n^\n",
    };
    for (const QByteArray &bytes : made) {
        statements << dir.filePath(QStringLiteral("long-%1.qif").arg(statements.size()));
        QFile f(statements.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    for (const QString &path : statements) {
        SCOPED_TRACE(path.toStdString());
        const QString shown = imported(path);
        EXPECT_FALSE(shown.isEmpty());
        // As texts of the standard library: each line of the two shows where they part.
        EXPECT_EQ(printed(path).toStdString(), shown.toStdString());
    }
}

}   // namespace
