#pragma once
// The QIF import as the user meets it, for the tests of the review window: a
// statement written to a file and imported through the File command, each
// review window shown and then handled by the next script in line.

#include "qifwindow/ImportQIFTransaction.h"
#include "qifwindow/QifImport.h"

#include "mainwindow/Coinhrbr.h"
#include "platform/StandardFolders.h"
#include "support/JulyYearWindow.h"
#include "support/Settle.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

class StatementReviewTest : public JulyYearWindowTest {
protected:
    // A review window's script; the window is shown, as the user sees it.
    void onReview(std::function<void(ImportQIFTransaction *)> fn)
    {
        script.dialogScripts.push_back([fn](QDialog *d) {
            auto *r = qobject_cast<ImportQIFTransaction *>(d);
            EXPECT_NE(r, nullptr) << d->objectName().toStdString();
            if (r) {
                r->show();
                QApplication::setActiveWindow(r);
                Settle(2);
                fn(r);
            }
            return 1;
        });
    }

    // Imports `statement` as the file it is; every script queued for it is
    // used up, and nothing unasked for is shown. The import's summary, its
    // last message, is taken from script.messages into `summary`: the
    // messages left are those shown on the way.
    void importStatement(const QByteArray &statement)
    {
        const QString path = dir.filePath(QStringLiteral("statement.qif"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(statement);
        f.close();
        script.files.push_back(path);
        const qsizetype before = script.messages.size();
        MenuFileImportQIF_Action(*w);
        settle();
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(u'|').toStdString();
        EXPECT_TRUE(script.dialogScripts.empty());
        summary.clear();
        ASSERT_GT(script.messages.size(), before) << "no summary";
        EXPECT_TRUE(script.messages.last().startsWith(QStringLiteral("\"statement.qif\": ")))
            << script.messages.last().toStdString();
        summary = script.messages.takeLast();
        script.icons.removeLast();
    }

    // The summary the last import ended with.
    QString summary;

    // Every account's balance after the entries, by number.
    QString balances()
    {
        w->CalculateBalances();
        QStringList out;
        for (int i = 1; i <= w->AccountCount; ++i)
            out << w->Accounts[i].Number + QLatin1Char(' ') + w->Accounts[i].Final.SaveValue();
        return out.join(QStringLiteral(", "));
    }

    QTemporaryDir dir;
    // What an import keeps for the next (which statement booked each
    // transfer) is each test's own.
    ScopedTestFolders folders;
};
