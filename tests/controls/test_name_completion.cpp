// The Open and Save choosers offer the names of the folder a name is typed
// in, as Qt's own chooser does, from a listing read off the window's thread:
// a share that hangs offers none, and the field takes every key meanwhile.

#include "controls/CarryWait.h"
#include "controls/Interaction.h"
#include "support/Printers.h"
#include "support/Settle.h"
#include "support/StandInShare.h"
#include "support/Waits.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using MakeChooser = std::function<std::unique_ptr<QFileDialog>(const QString &folder)>;

const MakeChooser kOpen = [](const QString &folder) {
    return QtInteraction::makeOpenChooser(QStringLiteral("Open"), folder, {QStringLiteral("XML data file (*.xml)")},
                                          nullptr);
};
const MakeChooser kSave = [](const QString &folder) {
    return QtInteraction::makeSaveChooser(QStringLiteral("Save As"), folder, QStringLiteral("Copy.xml"), {}, nullptr,
                                          QStringLiteral("Enter a filename"));
};

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// The names the field's completer offers for what it holds now.
QStringList offered(QLineEdit &field)
{
    QStringList names;
    QCompleter *completer = field.completer();
    if (!completer)
        return names;
    for (int row = 0; completer->setCurrentRow(row); ++row)
        names << completer->currentCompletion();
    return names;
}

class NameCompletion : public ::testing::Test {
protected:
    void SetUp() override { InstallWindowCarrier(); }
    void TearDown() override
    {
        // A listing left to a share that hung ends once it is released.
        for (int i = 0; i < 500 && StuckJobs() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SetCarryClockForTests({});
        SetCarrier({});
    }

    // The chooser shown on `folder`, its name field emptied and given the keys.
    QLineEdit *show(QFileDialog &chooser)
    {
        chooser.show();
        Settle();
        auto *field = chooser.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!field)
            return nullptr;
        chooser.activateWindow();
        field->setFocus();
        field->clear();
        return field;
    }
};

TEST_F(NameCompletion, ALocalFolderOffersItsNamesAsTheyAreTyped)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("Documents")) && folder.mkpath(QStringLiteral("Downloads"))
                && folder.mkpath(QStringLiteral("Documents/Receipts")));
    touch(folder.filePath(QStringLiteral("Books.xml")));
    touch(folder.filePath(QStringLiteral("Dough.txt")));
    touch(folder.filePath(QStringLiteral("Documents/Old Books.xml")));
    touch(folder.filePath(QStringLiteral(".Dotted.xml")));

    struct Case {
        const char *what;
        MakeChooser make;
        QString typed;
        QStringList names;   // what the completer offers, in its order
    };
    const Case cases[] = {
        // Folders always, files the filter shows: Dough.txt is no XML file.
        {"open, a bare name", kOpen, QStringLiteral("Do"), {QStringLiteral("Documents"), QStringLiteral("Downloads")}},
        {"save, a bare name", kSave, QStringLiteral("Do"),
         {QStringLiteral("Documents"), QStringLiteral("Dough.txt"), QStringLiteral("Downloads")}},
        {"open, the file", kOpen, QStringLiteral("B"), {QStringLiteral("Books.xml")}},
        {"open, within a folder typed", kOpen, QStringLiteral("Documents/"),
         {QStringLiteral("Documents/Old Books.xml"), QStringLiteral("Documents/Receipts")}},
        {"save, a whole path", kSave, folder.filePath(QStringLiteral("Documents/R")),
         {folder.filePath(QStringLiteral("Documents/Receipts"))}},
        // Names differ by case, and hidden ones are offered only to a point.
        {"open, another case", kOpen, QStringLiteral("do"), {}},
        {"open, hidden", kOpen, QStringLiteral(".D"), {QStringLiteral(".Dotted.xml")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInteraction ui;
        std::unique_ptr<QFileDialog> chooser = c.make(dir.path());
        QLineEdit *field = show(*chooser);
        ASSERT_TRUE(field);
        QTest::keyClicks(field, c.typed);
        if (!c.names.isEmpty())
            EXPECT_TRUE(WaitUntil([&] { return field->completer() && field->completer()->popup()->isVisible(); }))
                << "no names offered";
        else
            Settle();
        EXPECT_EQ(offered(*field), c.names);
        EXPECT_EQ(field->text(), c.typed);
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        chooser->reject();
    }
}

// Taking the name offered fills the field with it, as Qt's own chooser does.
TEST_F(NameCompletion, TheNameOfferedIsTakenIntoTheField)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Documents")));
    std::unique_ptr<QFileDialog> chooser = kSave(dir.path());
    QLineEdit *field = show(*chooser);
    ASSERT_TRUE(field);
    ASSERT_TRUE(field->completer()) << "no names are offered";
    QTest::keyClicks(field, QStringLiteral("Do"));
    ASSERT_TRUE(WaitUntil([&] { return field->completer()->popup()->isVisible(); }));
    QAbstractItemView *popup = field->completer()->popup();
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(field->text(), QStringLiteral("Documents"));
    chooser->reject();
}

// A share that hangs: its listing waits in it off the window's thread, the
// field takes every key meanwhile, no name is offered and nothing is said;
// once the listing is given up, the share is not asked again while the
// chooser is open.
TEST_F(NameCompletion, AShareThatHangsOffersNoNameAndLeavesTheFieldTakingKeys)
{
    // The look's bound passes in a tenth of its time.
    SetCarryClockForTests([](const QElapsedTimer &since) { return since.elapsed() * 10; });
    for (const auto &[what, make] : {std::pair {"open", kOpen}, std::pair {"save", kSave}}) {
        SCOPED_TRACE(what);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Documents")));
        ScriptedInteraction ui;
        StandInShare share;
        std::unique_ptr<QFileDialog> chooser = make(dir.path());
        QLineEdit *field = show(*chooser);
        ASSERT_TRUE(field);
        ASSERT_TRUE(field->completer()) << "no names are offered";

        share.link.hang();
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (share.link.waiting() > 0)
                ++ticks;
        });
        tick.start(20);
        const int stuckBefore = StuckJobs();
        QTest::keyClicks(field, QStringLiteral("Do"));
        EXPECT_TRUE(WaitUntil([&] { return StuckJobs() > stuckBefore; })) << "the listing was never given up";
        EXPECT_GE(ticks, 5) << "the window's thread stood still while the share hung";
        const int asked = share.link.held();
        EXPECT_EQ(asked, 1);
        QTest::keyClicks(field, QStringLiteral("cu"));
        Settle();
        tick.stop();
        EXPECT_EQ(field->text(), QStringLiteral("Docu"));
        EXPECT_TRUE(offered(*field).isEmpty()) << offered(*field).join(u'|').toStdString();
        EXPECT_FALSE(field->completer()->popup()->isVisible());
        EXPECT_EQ(share.link.held(), asked) << "the share that hung was asked again";
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        share.link.release();
        for (int i = 0; i < 500 && StuckJobs() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        chooser->reject();
    }
}

}   // namespace
