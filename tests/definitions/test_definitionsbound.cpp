// The definition handlers as the program binds them: a main window made after
// the program's bindings are installed, used through its buttons and list
// clicks as a user would, with the windows answered by scripts.

#include "app/Composition.h"
#include "controls/Interaction.h"
#include "core/CCNumberFormat.h"
#include "definitions/AccountWindows.h"
#include "definitions/CategoryWindows.h"
#include "document/DefinitionRules.h"
#include "mainwindow/Coinhrbr.h"
#include "support/NumberFormatScope.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A click in the middle of a list row, as the mouse gives it.
void clickRow(ListBox *list, int row)
{
    list->flushPendingRows();
    const QRect r = list->visualRect(list->model()->index(row, 0));
    ASSERT_TRUE(r.isValid()) << row;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

}   // namespace

TEST(DefinitionsBound, AUserBuildsEditsReordersAndDeletesThroughTheMainWindow)
{
    UsFormat us;
    InstallBindings();
    ScriptedInteraction ui;
    auto w = std::make_unique<Coinhrbr>();
    Coinhrbr::SetBinder({});
    w->MyTitle = QStringLiteral("Coinharbor Data");
    w->show();
    QApplication::processEvents();

    auto newAccount = [&](const char *number, const char *description) {
        ui.dialogScripts.push_back([=](QDialog *d) {
            auto *a = qobject_cast<AccountNew *>(d);
            a->NumField->setText(QString::fromUtf8(number));
            a->DescField->setText(QString::fromUtf8(description));
            a->SaveButton->click();
            return a->result();
        });
        w->NewAcButton->click();
    };
    newAccount("111", "Cheque");
    newAccount("222", "Savings");
    newAccount("333", "Cash");
    ASSERT_EQ(w->AccountCount, 3);
    ASSERT_TRUE(w->NewCatButton->isEnabled());

    w->MainTabPanel->setValue(1);
    QApplication::processEvents();
    auto newCategory = [&](const char *name, int accountRow) {
        ui.dialogScripts.push_back([=](QDialog *d) {
            auto *c = qobject_cast<CategoryNew *>(d);
            c->DescrField->setText(QString::fromUtf8(name));
            c->AccountMenu->setListIndex(accountRow);
            c->SaveButton->click();
            return c->result();
        });
        w->NewCatButton->click();
    };
    newCategory("Food", 0);
    newCategory("Fuel", 2);
    ASSERT_EQ(w->CategoryCount, 2);

    // The category saved last is chosen in its list, Edit and Delete usable
    // on it as after a click on its row.
    EXPECT_EQ(w->CatListBox->listIndex(), 1);
    EXPECT_TRUE(w->EditCatButton->isEnabled());
    EXPECT_TRUE(w->DelCatButton->isEnabled());
    clickRow(w->CatListBox, 1);
    ASSERT_TRUE(w->EditCatButton->isEnabled());
    ui.dialogScripts.push_back([](QDialog *d) {
        auto *c = qobject_cast<CategoryEdit *>(d);
        c->CategoryField->setText(QStringLiteral("Petrol"));
        c->SaveButton->click();
        return c->result();
    });
    w->EditCatButton->click();
    EXPECT_EQ(w->Categories[2].Description, QStringLiteral("Petrol"));

    // Drag Petrol above Food; keys stay.
    ASSERT_TRUE(w->CatListBox->reorderRow(1, 0));
    EXPECT_EQ(w->Categories[1].Description, QStringLiteral("Petrol"));
    EXPECT_EQ(w->Categories[1].CatNo, 2);
    EXPECT_EQ(w->CatTMenu->list(0), QStringLiteral("Petrol"));

    // Cash is used by Petrol: refused. Savings is free: deleted, Cash's key closes up.
    w->MainTabPanel->setValue(0);
    QApplication::processEvents();
    clickRow(w->AccountListBox, 2);
    w->DelAcButton->click();
    EXPECT_EQ(ui.messages, QStringList {DefinitionRules::MsgAccountUsedByCategory});
    clickRow(w->AccountListBox, 1);
    w->DelAcButton->click();
    ASSERT_EQ(w->AccountCount, 2);
    EXPECT_EQ(w->Accounts[2].Number, QStringLiteral("333"));
    EXPECT_EQ(w->Accounts[2].BankNo, 2);
    EXPECT_EQ(w->Categories[1].AccountNo, 2);   // Petrol still on Cash
    EXPECT_FALSE(w->DelAcButton->isEnabled());
    EXPECT_EQ(w->AccountListBox->rowCount(), 2);

    EXPECT_TRUE(ui.unexpected.isEmpty()) << ui.unexpected.join(u'|').toStdString();
    EXPECT_TRUE(ui.dialogScripts.empty());
    w.reset();
}
