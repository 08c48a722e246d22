#pragma once
// The program on a small data file of one year, its window up and active,
// used by the keys alone: where the keyboard focus is, a key goes.

#include "controls/ListBox.h"
#include "mainwindow/Coinhrbr.h"
#include "support/ProgramFixture.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

// One year, July 2006 to June 2007: two accounts, two categories, two
// entries, one automatic and two favourites.
inline const char *kBooks = R"(<?xml version="1.0" encoding="UTF-8"?>
<Coinharbor><Global Minor="0" Major="5" First="2006" Final="2006" Start="7"/>

<Year Date="2006" Accounts="2" Categories="2" Automatics="1" Fastcodes="2" Transactions="2">
<Accounts><Account Desc="Checking" Numb="C-1" Init="1000.00" Final="1000.00" Bank="1"/>
<Account Desc="Savings" Numb="S-1" Init="500.00" Final="500.00" Bank="2"/>
</Accounts>
<Categories><Category Desc="Groceries" Numb="1" Amnt="300.00" ToAcnt="0" CatNum="1" Exp="True" Trans="False"/>
<Category Desc="Salary" Numb="1" Amnt="-1.00" ToAcnt="0" CatNum="2" Exp="False" Trans="False"/>
</Categories>
<Automatics><Automatic Name="Rent" Amnt="700.00" Kind="0" Start="7" Day="1" Freq="M"/>
</Automatics>
<Fastcodes><Fastcode Name="Coffee" Amnt="4.50" Cat="1"/>
<Fastcode Name="Paper" Amnt="2.00" Cat="1"/>
</Fastcodes>

<Transactions><Transaction Desc="Market" Acnt="1" ToAcnt="0" Amnt="50.00" Day="10" Mnth="7" Kind="0" Exp="True" Trans="False" Tick="False" Omit="False"/>
<Transaction Desc="Pay" Acnt="1" ToAcnt="0" Amnt="2000.00" Day="25" Mnth="7" Kind="1" Exp="False" Trans="False" Tick="False" Omit="False"/>
</Transactions></Year>
</Coinharbor>
)";

// The program on a data file, its window up and active.
class OnBooks : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        const QString file = dir.filePath(QStringLiteral("books.xml"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(books());
        out.close();
        beforeStart();
        startOnDataFile(file, w);
        ASSERT_TRUE(w);
        w->show();
        QApplication::setActiveWindow(w);
        Settle();
    }

    // What a test sets before the program starts (a preference, a locale).
    virtual void beforeStart() { }
    virtual QByteArray books() const { return kBooks; }

    // The data file the program holds.
    QString dataFile() const { return w->DataFileInfo.filePath(); }

    // Presses Tab (or Shift+Tab) until `target` has the keys; fails after
    // more than the main window's full round.
    static bool tabTo(const QWidget *target, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        for (int i = 0; i < 60; ++i) {
            if (QApplication::focusWidget() == target)
                return true;
            press(Qt::Key_Tab, mods);
        }
        ADD_FAILURE() << "Tab does not reach "
                      << (target->objectName().isEmpty() ? std::string(target->metaObject()->className())
                                                         : target->objectName().toStdString());
        return false;
    }

    // The button of `window` showing `caption`.
    static QPushButton *buttonOf(QWidget *window, const QString &caption)
    {
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == caption && b->isVisibleTo(window))
                return b;
        ADD_FAILURE() << "no button " << caption.toStdString();
        return nullptr;
    }

    // A script that answers a window by the keys alone: Tab to the button
    // showing `caption`, then Return.
    static std::function<int(QDialog *)> tabAndReturn(const QString &caption,
                                                      std::function<void(QDialog *)> before = {})
    {
        return [caption, before](QDialog *d) {
            d->show();
            QApplication::setActiveWindow(d);
            Settle();
            if (before)
                before(d);
            if (QPushButton *b = buttonOf(d, caption); b && tabTo(b))
                press(Qt::Key_Return);
            return d->result();
        };
    }

public:
    using ProgramTest::ui;

    // The key goes where the keyboard focus is, as a key of the keyboard does.
    static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no control has the keyboard focus";
        QTest::keyClick(target, key, mods);
        Settle();
    }

    // The first row of `list` chosen by the keys, as Edit and Delete need.
    static void chooseFirstRow(ListBox *list)
    {
        QApplication::setActiveWindow(list->window());
        list->setFocus(Qt::TabFocusReason);
        Settle();
        press(Qt::Key_Down);
    }

    // A statement of Checking, two records of the year, in the test's
    // folder: its header names the account, so nothing asks which.
    QString writeStatement()
    {
        const QString path = dir.filePath(QStringLiteral("statement.qif"));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("!Account\nNChecking\nTBank\n^\n!Type:Bank\nD15/07/2006\nT-25.00\nPSupermarket\n^\n"
                  "D20/07/2006\nT-9.00\nPKiosk\n^\n");
        return path;
    }

    QTemporaryDir dir;
    Coinhrbr *w = nullptr;
};

