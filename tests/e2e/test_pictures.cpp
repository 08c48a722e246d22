// Pictures of every sheet and question window of a document window, opened
// on a real data file the way the program opens them, so the layouts can be
// looked at. scripts/screenshots.sh runs this under Xvfb with
// COINHARBOR_SHOTS set to the folder for the PNGs (and
// COINHARBOR_SHOTS_FIXTURE to a generated data file); without it the
// pictures go to a temporary folder.
//
// Each window is also checked: every control it shows lies inside it, and
// every one-line caption fits its control in the font it is drawn with; and
// once more under a large desktop font, where each control's whole text
// must still show in its fixed box; once more as a screen reader meets it,
// where each control is named and each list reads only what it shows; and
// once more as a screen reader asks each of its texts for its pieces.

#include "app/ApplePref.h"
#include "app/Composition.h"
#include "app/DebugW.h"
#include "app/Openers.h"
#include "app/StartWindow.h"
#include "appstate/App.h"
#include "automatics/AutomaticSheets.h"
#include "automatics/AutomaticW.h"
#include "controls/Interaction.h"
#include "controls/ListBox.h"
#include "controls/TabPanel.h"
#include "core/CCNumberFormat.h"
#include "datafile/xmlDataDocument.h"
#include "definitions/AccountWindows.h"
#include "definitions/CategoryWindows.h"
#include "entry/BalanceW.h"
#include "entry/TransactionEdit.h"
#include "entry/TransactionNew.h"
#include "help/AboutCoinharbor.h"
#include "help/HelpHandlers.h"
#include "help/HelpWindows.h"
#include "help/MacPADVersionCheckSocket.h"
#include "help/VersionCheck.h"
#include "mainwindow/Coinhrbr.h"
#include "mainwindow/DataWarnW.h"
#include "mainwindow/LegacyWindows.h"
#include "mainwindow/MenuBarView.h"
#include "mainwindow/XmlCheck.h"
#include "mainwindow/XmlFile.h"
#include "platform/FileLock.h"
#include "platform/StandardFolders.h"
#include "qifwindow/ImportQIFTransaction.h"
#include "qifwindow/StatementAccountW.h"
#include "reports/RegisterReports.h"
#include "support/Accessible.h"
#include "support/AccessibleTextWalk.h"
#include "support/ChildProcess.h"
#include "support/Heard.h"
#include "support/LargeFont.h"
#include "support/ProgramFixture.h"
#include "support/ShotsFolder.h"
#include "years/ConfirmWindows.h"
#include "years/ConsCheck.h"
#include "years/ImportEW.h"

#include "../help/LocalHttpServer.h"
#include "support/SourceFiles.h"
#include "support/Waits.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

QString fixturePath()
{
    const QString given = qEnvironmentVariable("COINHARBOR_SHOTS_FIXTURE");
    if (!given.isEmpty())
        return given;
    return DataFileFixture(QStringLiteral("three_years.xml"));
}

// What is wrong with the layout of a window as it is drawn: controls that
// reach outside it and one-line captions wider than their control.
QStringList layoutFaults(QWidget *window)
{
    QStringList faults;
    const QRect inside = window->rect();
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(window) || c->isWindow())
            continue;
        // Parts of composite controls (a popup's list, a spin box's editor)
        // are the control's own business.
        if (c->parentWidget() != window && !qobject_cast<QGroupBox *>(c->parentWidget()))
            continue;
        const QString name =
            c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
        const QRect r(c->mapTo(window, QPoint(0, 0)), c->size());
        // A control wholly beyond the edge is not shown (the entry sheet keeps
        // its split line below its single-mode height); one cut by it is.
        if (inside.intersects(r) && !inside.contains(r))
            faults << QStringLiteral("%1 at (%2,%3 %4x%5) is cut off by the window's edge (%6x%7)")
                          .arg(name)
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height())
                          .arg(inside.width())
                          .arg(inside.height());
        if (auto *l = qobject_cast<QLabel *>(c);
            l && l->pixmap().isNull() && !l->text().isEmpty() && !Qt::mightBeRichText(l->text())) {
            if (l->wordWrap()) {
                const int need = l->heightForWidth(l->width());
                if (need > l->height())
                    faults << QStringLiteral("%1 \"%2\" needs %3 px of height, has %4")
                                  .arg(name, l->text())
                                  .arg(need)
                                  .arg(l->height());
            } else {
                int need = 2 * l->margin();
                for (const QString &line : l->text().split(u'\n'))
                    need = qMax(need, l->fontMetrics().horizontalAdvance(line) + 2 * l->margin());
                if (need > l->width())
                    faults << QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                                  .arg(name, l->text())
                                  .arg(need)
                                  .arg(l->width());
                // A left-aligned caption ends before the control beside it
                // (a field, a popup, a title's rule line).
                if (!(l->alignment() & (Qt::AlignRight | Qt::AlignHCenter))) {
                    const int end = l->x() + l->contentsRect().left() + need;
                    for (QWidget *s :
                         l->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                        const QRect g = s->geometry();
                        if (s != l && s->isVisibleTo(window) && g.left() > l->x()
                            && g.top() < l->geometry().bottom() && g.bottom() > l->y() && end >= g.left())
                            faults << QStringLiteral("%1 \"%2\" runs into %3")
                                          .arg(name, l->text(), s->objectName());
                    }
                }
            }
        } else if (auto *b = qobject_cast<QAbstractButton *>(c); b && !b->text().isEmpty()) {
            const QString text = QString(b->text()).remove(u'&');
            const int advance = b->fontMetrics().horizontalAdvance(text);
            int room = b->width() - 6;
            if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)) {
                QStyleOptionButton opt;
                opt.initFrom(b);
                opt.text = text;
                const bool check = qobject_cast<QCheckBox *>(b) != nullptr;
                room = b->style()
                           ->subElementRect(
                               check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b)
                           .width();
            }
            if (advance > room)
                faults << QStringLiteral("%1 \"%2\" needs %3 px of text room, has %4")
                              .arg(name, text)
                              .arg(advance)
                              .arg(room);
        }
    }
    // Tab must never land on a control the user cannot see.
    QWidget *f = window;
    for (int guard = 0; guard < 500; ++guard) {
        f = f->nextInFocusChain();
        if (!f || f == window)
            break;
        if (!window->isAncestorOf(f) || !(f->focusPolicy() & Qt::TabFocus) || !f->isVisibleTo(window)
            || !f->isEnabled())
            continue;
        const QRect r(f->mapTo(window, QPoint(0, 0)), f->size());
        if (!inside.intersects(r))
            faults << QStringLiteral("%1 at (%2,%3) beyond the window's edge is reached by Tab")
                          .arg(f->objectName().isEmpty() ? QString::fromLatin1(f->metaObject()->className())
                                                         : f->objectName())
                          .arg(r.x())
                          .arg(r.y());
    }
    return faults;
}

class Pictures : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Coinhrbr *opened = nullptr;
        ASSERT_NO_FATAL_FAILURE(startOnDataFile(dataFile(), opened));
        w = opened;
        ASSERT_GT(w->AccountCount, 1);
        ASSERT_GT(w->CategoryCount, 1);
    }

    // The data file the program starts on.
    virtual QString dataFile() { return fixturePath(); }

    // Shows the window as the program would, saves its picture and checks its layout.
    void picture(QWidget *window, const QString &name)
    {
        SCOPED_TRACE(name.toStdString());
        if (!window->isVisible())
            window->show();
        Settle();
        const QPixmap shot = window->grab();
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(out.filePath(namePrefix + name + QStringLiteral(".png"))));
        const QStringList faults = namedFaultsOf ? namedFaultsOf(window, name) : faultsOf(window);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
        ++pictures;
    }

    // The next modal window: pictured, then closed without an answer that changes anything.
    void pictureNextModal(const QString &name)
    {
        ui.dialogScripts.push_back([this, name](QDialog *d) {
            picture(d, name);
            d->reject();
            return int(QDialog::Rejected);
        });
    }

    // The shown Consistency Check window's scan, run to its end at once.
    static void scanToTheEnd(ConsCheck *sheet)
    {
        sheet->show();
        Settle();
        sheet->Timer1.stop();
        sheet->Timer1_Action();
        for (int guard = 0; guard < 1000 && !sheet->ScanEnded(); ++guard)
            Settle();
    }

    // The help window the menu command opens, pictured at each of its tabs,
    // then closed.
    template<class HelpWindow>
    void pictureEachTab(const QString &command, TabPanel *HelpWindow::*panel, const QString &name)
    {
        ASSERT_TRUE(w->DispatchMenu(command));
        auto *window = w->findChild<HelpWindow *>();
        ASSERT_NE(window, nullptr);
        TabPanel *tabs = window->*panel;
        for (int tab = 0; tab < tabs->pageCount(); ++tab) {
            tabs->setValue(tab);
            picture(window, name + u'-' + tabs->caption(tab).toLower());
        }
        window->ClosePB->click();
    }

    // Chooses the document window's menu item as the user does; false when
    // it is missing or disabled.
    bool chooseMenuItem(const QString &name)
    {
        w->RefreshMenus();
        QAction *command = w->menuBarView()->action(name);
        if (!command || !command->isEnabled())
            return false;
        command->trigger();
        Settle();
        return true;
    }

    void clickRow(ListBox *list, int row)
    {
        list->flushPendingRows();
        const QModelIndex index = list->model()->index(row, 1);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        Settle();
    }

    ShotsFolder out;
    QPointer<Coinhrbr> w;
    int pictures = 0;
    // What each picture's window is checked for, and its pictures' names.
    QStringList (*faultsOf)(QWidget *) = layoutFaults;
    // In faultsOf's place, for a check that needs to know which picture it is.
    QStringList (*namedFaultsOf)(QWidget *, const QString &name) = nullptr;
    QString namePrefix;
};

}   // namespace

TEST_F(Pictures, EverySheetOfADocumentWindow)
{
    ASSERT_TRUE(w);
    picture(w, QStringLiteral("main-window"));

    // Accounts and categories, through the buttons of the main window.
    pictureNextModal(QStringLiteral("account-new"));
    w->NewAcButton->click();
    clickRow(w->AccountListBox, 0);
    pictureNextModal(QStringLiteral("account-edit"));
    w->EditAcButton->click();

    w->MainTabPanel->setValue(1);
    Settle();
    picture(w, QStringLiteral("main-window-categories"));
    ui.dialogScripts.push_back([this](QDialog *d) {
        auto *c = qobject_cast<CategoryNew *>(d);
        EXPECT_NE(c, nullptr);
        if (c) {
            picture(c, QStringLiteral("category-new-expense"));
            c->TransferButton->click();
            picture(c, QStringLiteral("category-new-transfer"));
        }
        d->reject();
        return int(QDialog::Rejected);
    });
    w->NewCatButton->click();
    clickRow(w->CatListBox, 0);
    pictureNextModal(QStringLiteral("category-edit"));
    w->EditCatButton->click();

    // The entry sheet, single and split, and the edit sheet.
    w->NewTrans->click();
    Settle();
    auto *s = w->findChild<TransactionNew *>();
    ASSERT_NE(s, nullptr);
    s->DayField->setText(QStringLiteral("12"));
    s->MonthField->setText(QString::number(w->StartMonth));
    s->NTCatMenu->setListIndex(0);
    s->DescField->setText(QStringLiteral("Supermarket"));
    s->AmntField->setText(QStringLiteral("1,234.56"));
    picture(s, QStringLiteral("transaction-new"));
    // The year's first entry opens its first month: the due automatics are
    // offered. A data file handed in by scripts/screenshots.sh may already
    // have entries in that month, so only the test's own file must offer them.
    const bool ownFixture = qEnvironmentVariable("COINHARBOR_SHOTS_FIXTURE").isEmpty();
    pictureNextModal(QStringLiteral("automatics-due"));
    s->SaveButton->click();   // the edit sheet below has an entry to open
    int expectedPictures = 19;
    if (!ownFixture && !ui.dialogScripts.empty()) {
        ui.dialogScripts.pop_back();
        --expectedPictures;
    }
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    s->NTCatMenu->setListIndex(0);
    s->DescField->setText(QStringLiteral("Market"));
    s->AmntField->setText(QStringLiteral("100.00"));
    s->SplitBox->click();
    s->AmntField1->setText(QStringLiteral("34.56"));
    picture(s, QStringLiteral("transaction-new-split"));
    s->SplitBox->click();
    s->TNCloseButton->click();
    Settle();

    clickRow(w->TransListBox, 0);
    ASSERT_TRUE(w->EditTrans->isEnabled());
    w->EditTrans->click();
    Settle();
    auto *e = w->findChild<TransactionEdit *>();
    ASSERT_NE(e, nullptr);
    picture(e, QStringLiteral("transaction-edit"));
    e->CloseButton1->click();
    Settle();

    // The question before changing an earlier year.
    {
        w->Verb = QStringLiteral("Adding ");
        BalanceW b(w);
        b.Initialise();
        picture(&b, QStringLiteral("balance-warning"));
    }

    // The questions of the file and year commands.
    const std::pair<ConfirmKind, const char *> confirms[] = {
        {ConfirmKind::ClearTranCheck, "confirm-clear-transactions"},
        {ConfirmKind::ClearDefines, "confirm-clear-defines"},
        {ConfirmKind::CreateNewYear, "confirm-create-new-year"},
        {ConfirmKind::ClearYearCheck, "confirm-clear-year"},
        {ConfirmKind::SaveAsCheck, "confirm-save-as"},
        {ConfirmKind::RestoreCheck, "confirm-restore"},
        {ConfirmKind::SaveCheck, "confirm-save"},
    };
    for (const auto &[kind, name] : confirms) {
        ConfirmWindow c(kind);
        c.SetParent(w.data());
        c.Initialise();
        picture(&c, QString::fromLatin1(name));
        c.Close();
    }

    Settle();
    EXPECT_TRUE(ui.dialogScripts.empty());
    EXPECT_EQ(pictures, expectedPictures);
}

TEST_F(Pictures, TheAutomaticTransactionsWindows)
{
    ASSERT_TRUE(w);
    // Through the menu, as the user opens it.
    ASSERT_TRUE(chooseMenuItem(QStringLiteral("TransactionsAutomatic")));
    auto *list = w->findChild<AutomaticW *>();
    ASSERT_NE(list, nullptr);
    picture(list, QStringLiteral("automatics-list"));
    list->NewPB->click();
    auto *n = qobject_cast<AutomaticNW *>(list->openSheet());
    ASSERT_NE(n, nullptr);
    picture(n, QStringLiteral("automatic-new"));
    n->FreqMenu->setListIndex(1);
    picture(n, QStringLiteral("automatic-new-quarterly"));
    n->ClosePB->click();
    Settle();
    clickRow(list->AutomaticLB, 0);
    list->EditPB->click();
    auto *e = qobject_cast<AutomaticEW *>(list->openSheet());
    ASSERT_NE(e, nullptr);
    picture(e, QStringLiteral("automatic-edit"));
    e->ClosePB->click();
    Settle();
    list->ClosePB->click();
    Settle();
    EXPECT_EQ(pictures, 4);
}

TEST_F(Pictures, TheConsistencyCheckWithABreakMarked)
{
    ASSERT_TRUE(w);
    // The year shown starts away from where the year before ended, in the
    // file in memory, so the list carries a note and the legend.
    w->Accounts[1].Initial.Add(Money::fromText(QStringLiteral("1.00")));
    w->xmlData->saveYear(*w, w->Year, w->StartMonth, false);
    QString result;
    ui.dialogScripts.push_back([&](QDialog *d) {
        auto *sheet = static_cast<ConsCheck *>(d);
        scanToTheEnd(sheet);
        result = sheet->ResultText->text();
        EXPECT_FALSE(sheet->Progress->isVisible());
        EXPECT_FALSE(
            sheet->ConsistLB->findItems(QStringLiteral("See note B"), Qt::MatchExactly, 4).isEmpty());
        picture(sheet, QStringLiteral("consistency-check"));
        sheet->ClosePB->click();
        return sheet->result();
    });
    ASSERT_TRUE(chooseMenuItem(QStringLiteral("ConsistencyCheck")));
    EXPECT_EQ(result, QStringLiteral("Inconsistencies detected, marked by notes."));
    EXPECT_EQ(pictures, 1);
}

TEST_F(Pictures, TheQifReviewWindow)
{
    ASSERT_TRUE(w);
    w->QIFType = QStringLiteral("Bank");
    w->QRec.Date = QStringLiteral("15/%1/%2").arg(w->StartMonth).arg(w->Year);
    w->QRec.Day = QStringLiteral("15");
    w->QRec.Month = QString::number(w->StartMonth);
    w->QRec.Year = QString::number(w->Year);
    w->QRec.Amount = QStringLiteral("-1,234.56");
    w->QRec.Description = QStringLiteral("Supermarket <b>Fresh</b> & Co");
    w->QRec.Memo = QStringLiteral("Weekly shop");
    w->QRec.Type = QStringLiteral("Groceries");
    w->QRec.Data = QStringLiteral("N1001");
    w->QRec.Splits = {{QStringLiteral("Groceries"), QStringLiteral("Weekly shop"), QStringLiteral("-1,000.00")},
                      {QStringLiteral("Household"), QString(), QStringLiteral("-200.00")},
                      {QStringLiteral("[Savings]"), QStringLiteral("Put aside"), QStringLiteral("-34.56")}};
    ImportQIFTransaction r(w);
    r.Initialise();
    picture(&r, QStringLiteral("qif-review"));
    r.NTCatMenu->setListIndex(0);
    r.SplitBox->click();
    r.AmntField1->setText(QStringLiteral("1000.00"));
    picture(&r, QStringLiteral("qif-review-split"));
    EXPECT_EQ(pictures, 2);
}

TEST_F(Pictures, TheWindowsOfOpeningAFile)
{
    ASSERT_TRUE(w);
    {
        DataWarnW d(w);
        picture(&d, QStringLiteral("data-warning"));
    }
    {
        XmlFile x(w);
        picture(&x, QStringLiteral("xml-file"));
    }
    XmlCheck x(w);
    x.Parent = w;
    x.Initialise();
    picture(&x, QStringLiteral("xml-check"));
}

TEST_F(Pictures, TheHelpWindowsAndEachOutcomeOfTheVersionCheck)
{
    ASSERT_TRUE(w);
    ui.dialogScripts.push_back([this](QDialog *d) {
        picture(d, QStringLiteral("about"));
        d->close();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(w->DispatchMenu(QStringLiteral("AppleAboutCoin")));

    ASSERT_NO_FATAL_FAILURE(pictureEachTab(QStringLiteral("HelpIntroduction"), &IntroCoinharbor::AboutPanel,
                                           QStringLiteral("introduction")));
    ASSERT_NO_FATAL_FAILURE(
        pictureEachTab(QStringLiteral("HelpGetS"), &GettingS::GSTabPanel, QStringLiteral("getting-started")));

    // The version check against a server of our own on this machine.
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    {
        QSettings settings(QDir(folders.preferences()).filePath(QStringLiteral("Coinharbor Settings.ini")),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("VersionFileAddress"), server.url());
    }
    auto plist = [](const QByteArray &version) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
               "<key>productVersion</key><string>"
            + version
            + "</string>\n"
              "<key>productReleaseNotes</key><string>Version "
            + version
            + " brings the year commands, "
              "a quicker register and clearer messages when a file cannot be read.</string>\n"
              "<key>productPageURL</key><string>http://coinharbor.example/</string>\n"
              "<key>productDownloadURL</key><array><string>http://coinharbor.example/get/Coinharbor-"
            + version
            + ".tar.gz</string><string>http://mirror.example/Coinharbor.zip</string></array>\n"
              "</dict></plist>\n";
    };
    VersionCheck *v = MenuHelpCheckVersion_Action(*w);
    picture(v, QStringLiteral("version-check"));
    struct Outcome {
        const char *name;
        LocalHttpServer::Mode mode;
        int status;
        QByteArray body;
    } const outcomes[] = {
        {"newer", LocalHttpServer::Mode::Answer, 200, plist("5.1")},
        {"current", LocalHttpServer::Mode::Answer, 200, plist(App::ShortVersion().toLatin1())},
        {"404", LocalHttpServer::Mode::Answer, 404, "Not here"},
        {"not-xml", LocalHttpServer::Mode::Answer, 200, "Not a version file"},
        {"no-version", LocalHttpServer::Mode::Answer, 200, "<?xml version=\"1.0\"?><plist/>"},
        {"too-large", LocalHttpServer::Mode::Answer, 200, QByteArray(70000, 'x')},
        {"hang-up", LocalHttpServer::Mode::HangUp, 200, {}},
        {"no-answer", LocalHttpServer::Mode::NeverAnswer, 200, {}},
    };
    for (const Outcome &o : outcomes) {
        server.mode = o.mode;
        server.status = o.status;
        server.body = o.body;
        QSignalSpy spy(v->VersionSocket, &MacPADVersionCheckSocket::Finished);
        // Only the server that never answers is given up on soon: the others
        // answer once this process gets to them, which on a busy machine
        // can take seconds.
        const bool never = o.mode == LocalHttpServer::Mode::NeverAnswer;
        v->VersionSocket->SetTimeout(never ? 500 : kStepMs);
        v->CheckPB->click();
        if (never)
            picture(v, QStringLiteral("version-check-waiting"));
        ASSERT_TRUE(spy.wait(StepsMs(2))) << o.name;
        picture(v, QStringLiteral("version-check-") + QString::fromLatin1(o.name));
    }
    v->ClosePB->click();
    Settle();
}

TEST_F(Pictures, TheCategoryGraph)
{
    ASSERT_TRUE(w);
    w->show();
    // The first expense or income category, with entries in three months
    // typed through the entry sheet.
    int row = -1;
    for (int i = 1; i <= w->CategoryCount && row < 0; ++i) {
        if (!w->Categories[i].Transfer)
            row = i - 1;
    }
    ASSERT_GE(row, 0);
    w->NewTrans->click();
    Settle();
    auto *s = w->findChild<TransactionNew *>();
    ASSERT_NE(s, nullptr);
    const char *amounts[] = {"80.00", "150.00", "35.20"};
    for (int m = 0; m < 3; ++m) {
        // Each entry opens a new month: the due automatics are offered and left.
        ui.dialogScripts.push_back([](QDialog *d) {
            d->reject();
            return int(QDialog::Rejected);
        });
        s->DayField->setText(QStringLiteral("3"));
        s->MonthField->setText(QString::number((w->StartMonth + m - 1) % 12 + 1));
        s->NTCatMenu->setListIndex(row);
        s->DescField->setText(QStringLiteral("Graph entry"));
        s->AmntField->setText(QString::fromLatin1(amounts[m]));
        s->SaveButton->click();
        Settle();
    }
    s->TNCloseButton->click();
    Settle();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();

    w->ViewTabPanel->setValue(3);
    w->CategoryMenu->setListIndex(row);
    w->CatTabPanel->setValue(1);
    Settle();
    ASSERT_TRUE(w->GraphValid);
    EXPECT_GE(w->GraphColumns, 3);
    picture(w, QStringLiteral("category-graph"));
}

// ---------------------------------------------------------------------------
// Under a desktop's large type every window of the program still shows each
// control's whole text in the control's fixed box.

namespace {

QString nameOf(QWidget *c)
{
    return c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
}

// The rows where the letters of text land, set in box as Qt sets them
// with align (a line's box may be taller than its letters): its baselines
// on whole pixels.
std::pair<int, int> inkRows(const QFont &font, const QString &text, const QRect &box, Qt::Alignment align)
{
    const QFontMetrics fm(font);
    const QFontMetricsF exact(font);
    const QRectF lines = exact.boundingRect(QRectF(box), int(align), text);
    const QStringList rows = text.split(u'\n');
    const int firstBaseline = qRound(lines.top() + exact.ascent());
    const int lastBaseline = firstBaseline + fm.lineSpacing() * int(rows.size() - 1);
    return {firstBaseline + fm.tightBoundingRect(rows.first()).top(),
            lastBaseline + fm.tightBoundingRect(rows.last()).bottom()};
}

// The controls whose text is cut by their box, and group box titles that
// run over what the box holds.
QStringList cutTexts(QWidget *window)
{
    QStringList faults;
    auto cut = [&](QWidget *c, const QString &text, const QRect &box, Qt::Alignment align) {
        const QFontMetrics fm = c->fontMetrics();
        const auto [top, bottom] = inkRows(c->font(), text, box, align);
        if (top < box.top() || bottom > box.bottom())
            faults << QStringLiteral("%1 \"%2\" is cut at its top or bottom: its letters take rows %3 to %4, "
                                     "its box %5 to %6")
                          .arg(nameOf(c), text)
                          .arg(top)
                          .arg(bottom)
                          .arg(box.top())
                          .arg(box.bottom());
        int wide = 0;
        for (const QString &line : text.split(u'\n'))
            wide = qMax(wide, fm.horizontalAdvance(line));
        if (wide > box.width())
            faults << QStringLiteral("%1 \"%2\" needs %3 px of width, has %4")
                          .arg(nameOf(c), text)
                          .arg(wide)
                          .arg(box.width());
    };
    const QRect inside = window->rect();
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(window) || c->isWindow()
            || !inside.intersects(QRect(c->mapTo(window, QPoint(0, 0)), c->size())))
            continue;
        QWidget *p = c->parentWidget();
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p)
            || qobject_cast<QAbstractItemView *>(p) || qobject_cast<QAbstractItemView *>(p->parentWidget()))
            continue;
        if (auto *l = qobject_cast<QLabel *>(c)) {
            if (l->pixmap().isNull() && !l->text().isEmpty() && !l->wordWrap()
                && !Qt::mightBeRichText(l->text())) {
                const int m = l->margin();
                cut(l, l->text(), l->contentsRect().adjusted(m, m, -m, -m), l->alignment());
            } else if (l->wordWrap() && !l->parentWidget()->layout()
                       && !qobject_cast<QAbstractScrollArea *>(p->parentWidget())) {
                // A text that wraps in a fixed box: whole in it, and the box
                // clear of every other control and inside its window.
                const int need = l->heightForWidth(l->width());
                if (need > l->height())
                    faults << QStringLiteral("%1 \"%2\" needs %3 px of height, has %4")
                                  .arg(nameOf(l), l->text())
                                  .arg(need)
                                  .arg(l->height());
                if (!p->rect().contains(l->geometry()))
                    faults << QStringLiteral("%1 \"%2\" runs past its window").arg(nameOf(l), l->text());
                for (QWidget *s : p->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                    if (s != l && s->isVisibleTo(window) && s->geometry().intersects(l->geometry()))
                        faults
                            << QStringLiteral("%1 \"%2\" runs over %3").arg(nameOf(l), l->text(), nameOf(s));
            }
        } else if (auto *b = qobject_cast<QPushButton *>(c); b && !b->text().isEmpty()) {
            // Inside the button's frame lines.
            cut(b, QString(b->text()).remove(u'&'), b->rect().adjusted(3, 1, -3, -1), Qt::AlignCenter);
        } else if (auto *b = qobject_cast<QAbstractButton *>(c); b && !b->text().isEmpty()
                   && (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b))) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = QString(b->text()).remove(u'&');
            const auto element =
                qobject_cast<QCheckBox *>(b) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
            cut(b, opt.text, b->style()->subElementRect(element, &opt, b), Qt::AlignLeft | Qt::AlignVCenter);
        } else if (auto *popup = qobject_cast<QComboBox *>(c); popup && !popup->currentText().isEmpty()) {
            QStyleOptionComboBox opt;
            opt.initFrom(popup);
            opt.frame = popup->hasFrame();
            opt.editable = popup->isEditable();
            opt.currentText = popup->currentText();
            const QRect field = popup->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                               QStyle::SC_ComboBoxEditField, popup);
            cut(popup, opt.currentText, field, Qt::AlignLeft | Qt::AlignVCenter);
        } else if (auto *g = qobject_cast<QGroupBox *>(c); g && !g->title().isEmpty()) {
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.textAlignment = g->alignment();
            opt.lineWidth = 1;
            opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect title =
                g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            if (!g->rect().contains(title))
                faults << QStringLiteral("%1 \"%2\" runs past its box").arg(nameOf(g), g->title());
            for (QWidget *held : g->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (held->isVisibleTo(g) && held->geometry().intersects(title))
                    faults
                        << QStringLiteral("%1 \"%2\" runs over %3").arg(nameOf(g), g->title(), nameOf(held));
        }
    }
    return faults;
}

// Every window of the program, opened as the program opens it, one case
// each; what each window is checked for is the fixture's.
class EveryWindow : public Pictures, public ::testing::WithParamInterface<int> {
public:
    using Pictures::chooseMenuItem;
    using Pictures::clickRow;
    using Pictures::picture;
    using Pictures::pictureEachTab;
    using Pictures::pictureNextModal;
    using Pictures::scanToTheEnd;
    using Pictures::ui;
    using Pictures::w;
};

class LargeFontWindows : public EveryWindow {
public:
    LargeFontWindows()
    {
        faultsOf = cutTexts;
        namePrefix = QStringLiteral("large-");
    }

protected:
    // Before the fixture opens the program's window.
    LargeDesktopFont large;
};

struct WindowCase {
    const char *name;
    std::function<void(EveryWindow &)> open;
};

TransactionNew *openEntrySheet(EveryWindow &t)
{
    t.w->NewTrans->click();
    Settle();
    return t.w->findChild<TransactionNew *>();
}

const WindowCase kEveryWindow[] = {
    {"main-window-narrow",
     [](EveryWindow &t) {
         for (int tab = 0; tab < 2; ++tab) {
             t.w->MainTabPanel->setValue(tab);
             for (int page = 0; page < 4; ++page) {
                 t.w->ViewTabPanel->setValue(page);
                 t.picture(t.w, QStringLiteral("main-narrow-%1-%2").arg(tab).arg(page));
             }
         }
     }},
    {"main-window-wide",
     [](EveryWindow &t) {
         const bool wide = TheApp().WideScreen;
         if (!wide)
             t.w->ScreenTriangle_Action();
         for (int page = 0; page < 4; ++page) {
             t.w->ViewTabPanel->setValue(page);
             t.picture(t.w, QStringLiteral("main-wide-%1").arg(page));
         }
         if (!wide)
             t.w->ScreenTriangle_Action();
     }},
    {"account-windows",
     [](EveryWindow &t) {
         t.pictureNextModal(QStringLiteral("account-new"));
         t.w->NewAcButton->click();
         t.clickRow(t.w->AccountListBox, 0);
         t.pictureNextModal(QStringLiteral("account-edit"));
         t.w->EditAcButton->click();
     }},
    {"category-windows",
     [](EveryWindow &t) {
         t.w->MainTabPanel->setValue(1);
         Settle();
         t.ui.dialogScripts.push_back([&t](QDialog *d) {
             auto *c = qobject_cast<CategoryNew *>(d);
             EXPECT_NE(c, nullptr);
             if (c) {
                 t.picture(c, QStringLiteral("category-new-expense"));
                 c->TransferButton->click();
                 t.picture(c, QStringLiteral("category-new-transfer"));
             }
             d->reject();
             return int(QDialog::Rejected);
         });
         t.w->NewCatButton->click();
         t.clickRow(t.w->CatListBox, 0);
         t.pictureNextModal(QStringLiteral("category-edit"));
         t.w->EditCatButton->click();
     }},
    {"entry-sheet",
     [](EveryWindow &t) {
         TransactionNew *s = openEntrySheet(t);
         ASSERT_NE(s, nullptr);
         s->NTCatMenu->setListIndex(0);
         t.picture(s, QStringLiteral("transaction-new"));
         s->SplitBox->click();
         t.picture(s, QStringLiteral("transaction-new-split"));
         s->SplitBox->click();
         s->TNCloseButton->click();
     }},
    {"edit-sheet-and-automatics-due",
     [](EveryWindow &t) {
         TransactionNew *s = openEntrySheet(t);
         ASSERT_NE(s, nullptr);
         // The year's first entry offers the due automatics: left as they are.
         t.pictureNextModal(QStringLiteral("automatics-due"));
         s->DayField->setText(QStringLiteral("12"));
         s->MonthField->setText(QString::number(t.w->StartMonth));
         s->NTCatMenu->setListIndex(0);
         s->DescField->setText(QStringLiteral("Supermarket"));
         s->AmntField->setText(QStringLiteral("12.34"));
         s->SaveButton->click();
         s->TNCloseButton->click();
         Settle();
         EXPECT_TRUE(t.ui.messages.isEmpty()) << t.ui.messages.join(u'|').toStdString();
         t.clickRow(t.w->TransListBox, 0);
         ASSERT_TRUE(t.w->EditTrans->isEnabled());
         t.w->EditTrans->click();
         Settle();
         auto *e = t.w->findChild<TransactionEdit *>();
         ASSERT_NE(e, nullptr);
         t.picture(e, QStringLiteral("transaction-edit"));
         e->CloseButton1->click();
     }},
    {"automatics-windows",
     [](EveryWindow &t) {
         ASSERT_TRUE(t.chooseMenuItem(QStringLiteral("TransactionsAutomatic")));
         auto *list = t.w->findChild<AutomaticW *>();
         ASSERT_NE(list, nullptr);
         t.picture(list, QStringLiteral("automatics-list"));
         list->NewPB->click();
         auto *n = qobject_cast<AutomaticNW *>(list->openSheet());
         ASSERT_NE(n, nullptr);
         t.picture(n, QStringLiteral("automatic-new"));
         n->ClosePB->click();
         Settle();
         t.clickRow(list->AutomaticLB, 0);
         list->EditPB->click();
         auto *e = qobject_cast<AutomaticEW *>(list->openSheet());
         ASSERT_NE(e, nullptr);
         t.picture(e, QStringLiteral("automatic-edit"));
         e->ClosePB->click();
         Settle();
         list->ClosePB->click();
     }},
    {"preferences",
     [](EveryWindow &t) {
         MenuHelpPreferences_Action(*t.w);
         auto *sheet = t.w->findChild<ApplePref *>();
         ASSERT_NE(sheet, nullptr);
         t.picture(sheet, QStringLiteral("preferences"));
         sheet->ClosePB->click();
     }},
    {"consistency-check",
     [](EveryWindow &t) {
         t.ui.dialogScripts.push_back([&t](QDialog *d) {
             auto *sheet = static_cast<ConsCheck *>(d);
             // As it opens, its scan still to run, and once the scan has ended.
             t.picture(sheet, QStringLiteral("consistency-check-opening"));
             t.scanToTheEnd(sheet);
             t.picture(sheet, QStringLiteral("consistency-check"));
             sheet->ClosePB->click();
             return sheet->result();
         });
         ASSERT_TRUE(t.chooseMenuItem(QStringLiteral("ConsistencyCheck")));
     }},
    {"qif-review",
     [](EveryWindow &t) {
         t.w->QIFType = QStringLiteral("Bank");
         t.w->QRec.Date = QStringLiteral("15/%1/%2").arg(t.w->StartMonth).arg(t.w->Year);
         t.w->QRec.Day = QStringLiteral("15");
         t.w->QRec.Month = QString::number(t.w->StartMonth);
         t.w->QRec.Year = QString::number(t.w->Year);
         t.w->QRec.Amount = QStringLiteral("-1,234.56");
         t.w->QRec.Description = QStringLiteral("Supermarket");
         t.w->QRec.Type = QStringLiteral("Groceries");
         t.w->QRec.Splits = {{QStringLiteral("Groceries"), QStringLiteral("Food"), QStringLiteral("-1,000.00")},
                             {QStringLiteral("[Savings]"), QStringLiteral("Put aside"), QStringLiteral("-234.56")}};
         ImportQIFTransaction r(t.w);
         r.Initialise();
         t.picture(&r, QStringLiteral("qif-review"));
         r.SplitBox->click();
         t.picture(&r, QStringLiteral("qif-review-split"));
     }},
    {"questions",
     [](EveryWindow &t) {
         for (ConfirmKind kind :
              {ConfirmKind::ClearTranCheck, ConfirmKind::ClearDefines, ConfirmKind::CreateNewYear,
               ConfirmKind::ClearYearCheck, ConfirmKind::SaveAsCheck, ConfirmKind::RestoreCheck,
               ConfirmKind::SaveCheck}) {
             ConfirmWindow c(kind);
             c.SetParent(t.w.data());
             c.Initialise();
             t.picture(&c, QStringLiteral("confirm-%1").arg(int(kind)));
             c.Close();
         }
         t.w->Verb = QStringLiteral("Adding ");
         BalanceW b(t.w);
         b.Initialise();
         t.picture(&b, QStringLiteral("balance-warning"));
     }},
    {"opening-a-file",
     [](EveryWindow &t) {
         DataWarnW d(t.w);
         t.picture(&d, QStringLiteral("data-warning"));
         XmlFile x(t.w);
         t.picture(&x, QStringLiteral("xml-file"));
         XmlCheck c(t.w);
         c.Parent = t.w;
         c.Initialise();
         t.picture(&c, QStringLiteral("xml-check"));
     }},
    {"other-windows",
     [](EveryWindow &t) {
         StatementAccountW statement(*t.w);
         t.picture(&statement, QStringLiteral("statement-account"));
         PrintW print;
         print.Parent = t.w;
         print.Initialise();
         t.picture(&print, QStringLiteral("print-transactions"));
         t.w->ImportError = QStringLiteral("Invalid amount in line 12");
         t.w->ImportData = QStringLiteral("12/7/2007\t1,23x.00\tGroceries");
         ImportEW import;
         import.Parent = t.w;
         import.Initialise();
         t.picture(&import, QStringLiteral("import-error"));
         // As a legacy year's repair asks of an entry with no category.
         t.w->Errorname = QStringLiteral("Transaction");
         t.w->InvalidName = QStringLiteral("Market on 12/7/2007");
         Invalid invalid;
         invalid.Parent = t.w;
         invalid.Initialise();
         t.picture(&invalid, QStringLiteral("invalid-data"));
         VerWarn warn;
         t.picture(&warn, QStringLiteral("version-warning"));
         StartWindow start;
         t.picture(&start, QStringLiteral("start"));
     }},
    {"debug-window",
     [](EveryWindow &t) {
         DebugW &log = DebugW::Instance();
         log.Log(QStringLiteral("Method:WindowWidth called."));
         t.picture(&log, QStringLiteral("debug-window"));
         log.close();
     }},
    {"help-windows",
     [](EveryWindow &t) {
         t.ui.dialogScripts.push_back([&t](QDialog *d) {
             t.picture(d, QStringLiteral("about"));
             d->close();
             return int(QDialog::Rejected);
         });
         ASSERT_TRUE(t.w->DispatchMenu(QStringLiteral("AppleAboutCoin")));
         ASSERT_NO_FATAL_FAILURE(t.pictureEachTab(QStringLiteral("HelpIntroduction"),
                                                  &IntroCoinharbor::AboutPanel,
                                                  QStringLiteral("introduction")));
         ASSERT_NO_FATAL_FAILURE(t.pictureEachTab(QStringLiteral("HelpGetS"), &GettingS::GSTabPanel,
                                                  QStringLiteral("getting-started")));
         t.picture(MenuHelpCheckVersion_Action(*t.w), QStringLiteral("version-check"));
     }},
};

}   // namespace

TEST_P(LargeFontWindows, EveryControlShowsItsWholeText)
{
    ASSERT_TRUE(w);
    const WindowCase &c = kEveryWindow[GetParam()];
    ASSERT_GT(QFontInfo(w->font()).pointSize(), 13);
    c.open(*this);
    Settle();
    EXPECT_GT(pictures, 0);
    EXPECT_TRUE(ui.dialogScripts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LargeFontWindows, ::testing::Range(0, int(std::size(kEveryWindow))),
    [](const ::testing::TestParamInfo<int> &i) {
        return QString::fromLatin1(kEveryWindow[i.param].name).replace(u'-', u'_').toStdString();
    });

// ---------------------------------------------------------------------------
// A screen reader hears what a sighted user sees, in every window: each
// control that takes the focus is named (a field or popup by its label),
// and each list reads the columns it shows, not one more.

namespace {

class ScreenReaderWindows : public EveryWindow {
public:
    ScreenReaderWindows()
    {
        faultsOf = ScreenReaderFaults;
        namePrefix = QStringLiteral("reader-");
    }
};

}   // namespace

TEST_P(ScreenReaderWindows, EveryControlIsNamedAndEveryListReadsWhatItShows)
{
    ASSERT_TRUE(w);
    kEveryWindow[GetParam()].open(*this);
    Settle();
    EXPECT_GT(pictures, 0);
    EXPECT_TRUE(ui.dialogScripts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenReaderWindows, ::testing::Range(0, int(std::size(kEveryWindow))),
    [](const ::testing::TestParamInfo<int> &i) {
        return QString::fromLatin1(kEveryWindow[i.param].name).replace(u'-', u'_').toStdString();
    });

// ---------------------------------------------------------------------------
// No question a screen reader asks of a text can freeze the program: every
// text object of every window (fields, figure boxes, popups, and Qt's own
// texts) answers the character, word, sentence, line and paragraph before,
// at and after every offset, its end and past it included. A question that
// never ends would hang the walk: each window is walked in a child of its
// own, which is killed when it does not end in time.

namespace {

class TextWindows : public EveryWindow {
public:
    TextWindows()
    {
        faultsOf = TextPieceFaults;
        namePrefix = QStringLiteral("text-");
    }
};

std::string WindowCaseName(const ::testing::TestParamInfo<int> &i)
{
    return QString::fromLatin1(kEveryWindow[i.param].name).replace(u'-', u'_').toStdString();
}

class TextWindowsWalked : public ::testing::TestWithParam<int> { };

}   // namespace

TEST_P(TextWindows, DISABLED_EveryTextObjectAnswersEveryPiece)
{
    ASSERT_TRUE(w);
    kEveryWindow[GetParam()].open(*this);
    Settle();
    EXPECT_GT(pictures, 0);
    EXPECT_TRUE(ui.dialogScripts.empty());
    // The document window shows figure boxes and popups at least.
    if (GetParam() == 0) {
        EXPECT_GT(TextPiecesAsked(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, TextWindows, ::testing::Range(0, int(std::size(kEveryWindow))), WindowCaseName);

TEST_P(TextWindowsWalked, EveryTextObjectAnswersEveryPieceInTime)
{
    const QString walk = QStringLiteral("Windows/TextWindows.DISABLED_EveryTextObjectAnswersEveryPiece/")
                         + QString::fromStdString(WindowCaseName(::testing::TestParamInfo<int>(GetParam(), 0)));
    EXPECT_TRUE(ChildTestPassed(RunChildTest(walk)));
}

INSTANTIATE_TEST_SUITE_P(Windows, TextWindowsWalked, ::testing::Range(0, int(std::size(kEveryWindow))),
                         WindowCaseName);

// ---------------------------------------------------------------------------
// The keys go where the eye reads, in every window: Tab runs through the
// controls as the window reads, top to bottom and each row left to right, and
// Return with the keys in a field or a list presses the default the window
// names, or nothing.

namespace {

// Controls whose tops lie this close stand on one row (a popup 20 high beside
// a field 22 high, a check box beside a field).
constexpr int kOneRow = 8;

// A control by the name a screen reader gives it, else by its own.
QString stopName(QWidget *c)
{
    if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(c)) {
        const QString said = iface->text(QAccessible::Name).trimmed();
        if (!said.isEmpty())
            return u'"' + said + u'"';
    }
    return c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
}

// The window's Tab stops where the eye reads them.
QList<QWidget *> readingOrder(QWidget *window, QList<QWidget *> stops)
{
    auto at = [window](QWidget *c) { return c->mapTo(window, QPoint()); };
    std::stable_sort(stops.begin(), stops.end(), [&](QWidget *a, QWidget *b) { return at(a).y() < at(b).y(); });
    QList<QWidget *> read;
    for (qsizetype from = 0; from < stops.size();) {
        const int rowTop = at(stops[from]).y();
        qsizetype to = from;
        while (to < stops.size() && at(stops[to]).y() - rowTop <= kOneRow)
            ++to;
        QList<QWidget *> row = stops.mid(from, to - from);
        std::stable_sort(row.begin(), row.end(), [&](QWidget *a, QWidget *b) { return at(a).x() < at(b).x(); });
        read << row;
        from = to;
    }
    return read;
}

// An exclusive group of radio buttons is one control to the eye and to a
// reader (the arrows choose within it): it stands once, as its first button
// Tab reaches.
QList<QWidget *> groupsAsOne(const QList<QWidget *> &stops)
{
    QList<QWidget *> one;
    QList<const QObject *> groups;
    for (QWidget *c : stops) {
        const auto *radio = qobject_cast<QRadioButton *>(c);
        const QObject *group = radio && radio->autoExclusive()
            ? (radio->group() ? static_cast<const QObject *>(radio->group()) : radio->parent())
            : nullptr;
        if (group && groups.contains(group))
            continue;
        if (group)
            groups << group;
        one << c;
    }
    return one;
}

QStringList TabOrderFaults(QWidget *window)
{
    QList<QWidget *> chain = groupsAsOne(TabStops(window));
    if (chain.size() < 2)
        return {};
    const QList<QWidget *> read = readingOrder(window, chain);
    // Tab runs round: where the round starts is the window's own business.
    const qsizetype first = chain.indexOf(read.first());
    chain = chain.mid(first) + chain.first(first);
    if (chain == read)
        return {};
    QStringList tabbed, seen;
    for (QWidget *c : chain)
        tabbed << stopName(c);
    for (QWidget *c : read)
        seen << stopName(c);
    return {QStringLiteral("Tab runs %1; the window reads %2").arg(tabbed.join(u' '), seen.join(u' '))};
}

// The default each window names, the caption of the button Return presses
// from a field or a list (none: Return there presses nothing), by the
// picture the walk takes of it; the longest name that begins the picture's
// name holds.
struct NamedDefault {
    const char *picture;
    const char *button;
};

const NamedDefault kNamedDefaults[] = {
    {"main-", "New"},
    {"account-", "Save"},
    {"category-", "Save"},
    {"transaction-new", "Save"},
    {"transaction-new-split", "Submit"},
    {"transaction-edit", "Save"},
    {"automatics-due", "Submit"},
    {"automatics-list", "Close"},
    {"automatic-", "Save"},
    {"preferences", "Close"},
    {"consistency-check", "Close"},
    {"qif-review", "Save"},
    {"qif-review-split", "Submit"},
    {"confirm-", nullptr},
    {"confirm-6", "Yes"},
    {"balance-warning", "Yes"},
    {"data-warning", nullptr},
    {"xml-file", nullptr},
    {"xml-check", nullptr},
    {"statement-account", "OK"},
    {"print-transactions", "OK"},
    {"import-error", "Skip"},
    {"invalid-data", nullptr},
    {"version-warning", nullptr},
    {"start", nullptr},
    {"debug-window", nullptr},
    {"about", "Close"},
    {"introduction", "Close"},
    {"getting-started", "Close"},
    {"version-check", "Check"},
};

QString captionOf(const QAbstractButton *b)
{
    return QString(b->text()).remove(u'&');
}

// For each Tab stop of the window that is no push button (whose Return is
// its own), what Return pressed there: each button is watched as it is
// pressed, and what it would do held back, as is the stop's own answer to
// the key (a list opening its chosen row).
QStringList ReturnFaults(QWidget *window, const QString &picture)
{
    const NamedDefault *named = nullptr;
    for (const NamedDefault &d : kNamedDefaults)
        if (picture.startsWith(QLatin1String(d.picture))
            && (!named || qstrlen(d.picture) > qstrlen(named->picture)))
            named = &d;
    if (!named)
        return {QStringLiteral("the Return table names no default for this window")};
    QList<QAbstractButton *> buttons;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->window() == window)
            buttons << b;
    QAbstractButton *byDefault = nullptr;
    for (QAbstractButton *b : std::as_const(buttons))
        if (named->button && captionOf(b) == QLatin1String(named->button) && b->isVisibleTo(window))
            byDefault = b;
    if (named->button && !byDefault)
        return {QStringLiteral("no button \"%1\" shown").arg(QLatin1String(named->button))};
    const QString expected = byDefault && byDefault->isEnabled() ? captionOf(byDefault) : QString();

    QStringList pressed;
    QList<QMetaObject::Connection> watching;
    for (QAbstractButton *b : std::as_const(buttons))
        watching << QObject::connect(b, &QAbstractButton::pressed, b, [&pressed, b] {
            pressed << captionOf(b);
            b->blockSignals(true);
        });
    QWidget *const hadKeys = QApplication::focusWidget();
    QApplication::setActiveWindow(window);
    QStringList faults;
    for (QWidget *stop : TabStops(window)) {
        if (qobject_cast<QPushButton *>(stop))
            continue;
        stop->setFocus(Qt::TabFocusReason);
        if (QApplication::focusWidget() != stop) {
            faults << QStringLiteral("%1 does not take the keys").arg(stopName(stop));
            continue;
        }
        pressed.clear();
        {
            const QSignalBlocker quiet(stop);
            QTest::keyClick(stop, Qt::Key_Return);
        }
        for (QAbstractButton *b : std::as_const(buttons))
            b->blockSignals(false);
        const QString got = pressed.join(u'|');
        // A list that opens its chosen row by Return keeps the key.
        // A list that opens its chosen row by Return, and a text of many
        // lines the user types into, keep the key.
        const auto *lines = qobject_cast<QPlainTextEdit *>(stop);
        const bool keeps = got.isEmpty()
            && (qobject_cast<QAbstractItemView *>(stop) || (lines && !lines->isReadOnly()));
        if (got != expected && !keeps)
            faults << QStringLiteral("Return in %1 pressed \"%2\", not \"%3\"").arg(stopName(stop), got, expected);
    }
    for (const QMetaObject::Connection &c : std::as_const(watching))
        QObject::disconnect(c);
    if (hadKeys)
        hadKeys->setFocus(Qt::OtherFocusReason);
    return faults;
}

class TabOrderWindows : public EveryWindow {
public:
    TabOrderWindows()
    {
        faultsOf = TabOrderFaults;
        namePrefix = QStringLiteral("tab-");
    }
};

// A data file just begun: one year, its accounts, categories and automatic
// made, no entry yet. Its year and start month are still open, so the
// account windows offer their Start popups.
class TabOrderWindowsNoEntries : public TabOrderWindows {
protected:
    QString dataFile() override
    {
        const QString path = books.filePath(QStringLiteral("new.xml"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<Coinharbor><Global Minor="0" Major="5" First="2006" Final="2006" Start="7"/>

<Year Date="2006" Accounts="2" Categories="3" Automatics="1" Fastcodes="0" Transactions="0">
<Accounts><Account Desc="Checking" Numb="12-345" Init="1000.00" Final="1000.00" Bank="1"/>
<Account Desc="Savings" Numb="S-1" Init="500.00" Final="500.00" Bank="2"/>
</Accounts>
<Categories><Category Desc="Groceries" Numb="1" Amnt="300.00" ToAcnt="0" CatNum="1" Exp="True" Trans="False"/>
<Category Desc="Salary" Numb="1" Amnt="-1.00" ToAcnt="0" CatNum="2" Exp="False" Trans="False"/>
<Category Desc="To savings" Numb="1" Amnt="-1.00" ToAcnt="2" CatNum="3" Exp="False" Trans="True"/>
</Categories>
<Automatics><Automatic Name="Monthly salary" Amnt="2000.00" Kind="1" Start="7" Day="25" Freq="M"/>
</Automatics>
<Fastcodes/>

<Transactions></Transactions></Year>
</Coinharbor>
)");
        return path;
    }

    QTemporaryDir books;
};

class ReturnWindows : public EveryWindow {
public:
    ReturnWindows()
    {
        namedFaultsOf = ReturnFaults;
        namePrefix = QStringLiteral("return-");
    }
};

}   // namespace

TEST_P(TabOrderWindows, TabRunsAsTheWindowReads)
{
    ASSERT_TRUE(w);
    kEveryWindow[GetParam()].open(*this);
    Settle();
    EXPECT_GT(pictures, 0);
    EXPECT_TRUE(ui.dialogScripts.empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, TabOrderWindows, ::testing::Range(0, int(std::size(kEveryWindow))),
                         WindowCaseName);

// Where nothing is entered yet, the windows show controls that entries turn
// off (the account windows' Start popups): Tab takes them in their places too.
TEST_P(TabOrderWindowsNoEntries, TabRunsAsTheWindowReads)
{
    ASSERT_TRUE(w);
    ASSERT_EQ(w->EntryCount, 0);
    kEveryWindow[GetParam()].open(*this);
    Settle();
    EXPECT_GT(pictures, 0);
    EXPECT_TRUE(ui.dialogScripts.empty());
}

// Every window but the consistency check, which books without entries do
// not offer.
std::vector<int> WindowsWithoutEntries()
{
    std::vector<int> cases;
    for (int i = 0; i < int(std::size(kEveryWindow)); ++i)
        if (qstrcmp(kEveryWindow[i].name, "consistency-check") != 0)
            cases.push_back(i);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, TabOrderWindowsNoEntries, ::testing::ValuesIn(WindowsWithoutEntries()),
                         WindowCaseName);

TEST_P(ReturnWindows, ReturnInAFieldOrListPressesTheNamedDefaultOrNothing)
{
    ASSERT_TRUE(w);
    kEveryWindow[GetParam()].open(*this);
    Settle();
    EXPECT_GT(pictures, 0);
    EXPECT_TRUE(ui.dialogScripts.empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, ReturnWindows, ::testing::Range(0, int(std::size(kEveryWindow))),
                         WindowCaseName);
