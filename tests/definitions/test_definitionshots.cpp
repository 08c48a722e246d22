// Pictures of the four account and category windows as a user meets them,
// saved to the temporary folder so that their layout can be looked at
// (coinharbor-AccountNew.png and so on). Run under Xvfb with
// QT_QPA_PLATFORM=xcb for the real style; offscreen works as well.

#include "controls/Interaction.h"
#include "core/CCNumberFormat.h"
#include "definitions/AccountWindows.h"
#include "definitions/CategoryWindows.h"
#include "definitions/DefinitionLists.h"
#include "mainwindow/Coinhrbr.h"
#include "support/NumberFormatScope.h"
#include "support/ShotsFolder.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

QString shotPath(const QString &name)
{
    // Gives ShotPath only a file name, so every picture lands wherever ShotPath places shots.
    return ShotPath(QStringLiteral("coinharbor-") + name + QStringLiteral(".png"));
}

// Shows the dialog, lets it paint, saves its picture, checks the picture.
void picture(QDialog *d, const QString &name, QSize expected)
{
    // Showing the dialog and handling events lets it lay itself out and paint before grab().
    // Without that, the picture could be blank or at the wrong size.
    d->show();
    QApplication::processEvents();
    const QPixmap shot = d->grab();
    // A fixed expected size makes any change to a window's layout fail here, not only in the saved
    // picture.
    EXPECT_EQ(shot.size(), expected) << name.toStdString();
    EXPECT_TRUE(shot.save(shotPath(name))) << name.toStdString();
    // Hiding the dialog again leaves its script free to click Save or Cancel as a user would after
    // looking.
    d->hide();
}

}   // namespace

TEST(DefinitionShots, TheFourWindowsArePictured)
{
    UsFormat us;
    ScriptedInteraction ui;
    Coinhrbr w;
    w.MyTitle = QStringLiteral("Coinharbor Data");
    // The handlers are bound by hand and then called directly through w.handlers, not through
    // button clicks. Each dialog script is queued before the action that opens its dialog.
    BindDefinitionHandlers(w);
    w.show();
    QApplication::processEvents();

    auto account = [&](const QString &number, const QString &description, const QString &amount, bool shoot) {
        ui.dialogScripts.push_back([=](QDialog *d) {
            auto *a = qobject_cast<AccountNew *>(d);
            a->NumField->setText(number);
            a->DescField->setText(description);
            a->AmntField->setText(amount);
            a->MonthMenu->setListIndex(6);
            // Only the first account is pictured, so the second would not overwrite
            // AccountNew.png.
            if (shoot)
                picture(a, QStringLiteral("AccountNew"), QSize(430, 175));
            a->SaveButton->click();
            return a->result();
        });
        w.handlers.NewAcButton_Action();
    };
    account(QStringLiteral("12-3456-789"), QStringLiteral("Cheque account"), QStringLiteral("1250.00"), true);
    // A second account lets the transfer category pick a target at index 1 of ToMenu.
    account(QStringLiteral("98-7654-321"), QStringLiteral("Savings"), QStringLiteral("300"), false);

    ui.dialogScripts.push_back([](QDialog *d) {
        auto *c = qobject_cast<CategoryNew *>(d);
        c->DescrField->setText(QStringLiteral("Groceries"));
        c->AccountMenu->setListIndex(0);
        c->MonthlyField->setText(QStringLiteral("400"));
        picture(c, QStringLiteral("CategoryNew"), QSize(363, 255));
        c->SaveButton->click();
        return c->result();
    });
    w.handlers.NewCatButton_Action();
    ui.dialogScripts.push_back([](QDialog *d) {
        auto *c = qobject_cast<CategoryNew *>(d);
        c->DescrField->setText(QStringLiteral("To savings"));
        // The transfer choice is made before both menus are set. Its picture shares the plain
        // category's expected size, so switching to a transfer must not resize the window.
        c->TransferButton->click();
        c->AccountMenu->setListIndex(0);
        c->ToMenu->setListIndex(1);
        picture(c, QStringLiteral("CategoryNew-transfer"), QSize(363, 255));
        c->SaveButton->click();
        return c->result();
    });
    w.handlers.NewCatButton_Action();

    // Choosing the first account row gives EditAcButton_Action an account to open.
    w.AccountListBox->setListIndex(0);
    ui.dialogScripts.push_back([](QDialog *d) {
        auto *a = qobject_cast<AccountEdit *>(d);
        picture(a, QStringLiteral("AccountEdit"), QSize(430, 175));
        a->CancelButton->click();
        return a->result();
    });
    w.handlers.EditAcButton_Action();

    // Row 0 is Groceries and row 1 is To savings, so one pass pictures the plain edit window and
    // the other the transfer edit window.
    for (int row : {0, 1}) {
        w.CatListBox->setListIndex(row);
        ui.dialogScripts.push_back([row](QDialog *d) {
            auto *c = qobject_cast<CategoryEdit *>(d);
            picture(c, row == 0 ? QStringLiteral("CategoryEdit") : QStringLiteral("CategoryEdit-transfer"),
                    QSize(320, 222));
            c->CancelButton->click();
            return c->result();
        });
        w.handlers.EditCatButton_Action();
    }
    EXPECT_TRUE(w.grab().save(shotPath(QStringLiteral("definitions-main"))));
    EXPECT_TRUE(ui.unexpected.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    // Both edit windows were cancelled, so the counts still match the two accounts and two
    // categories saved.
    EXPECT_EQ(w.AccountCount, 2);
    EXPECT_EQ(w.CategoryCount, 2);
}
