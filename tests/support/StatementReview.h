#pragma once
// The QIF import as the user meets it, for the tests of the review window: a
// statement written to a file and imported through the File command, each
// review window shown and then handled by the next script in line.

#include "qifwindow/ImportQIFTransaction.h"
#include "qifwindow/QifImport.h"

#include "mainwindow/Coinhrbr.h"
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
    // used up, and nothing unasked for is shown.
    void importStatement(const QByteArray &statement)
    {
        const QString path = dir.filePath(QStringLiteral("statement.qif"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(statement);
        f.close();
        script.files.push_back(path);
        MenuFileImportQIF_Action(*w);
        settle();
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(u'|').toStdString();
        EXPECT_TRUE(script.dialogScripts.empty());
    }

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
};
