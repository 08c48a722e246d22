// The file choosers the program shows are there to pick a file: none of
// them deletes, renames or moves a file or folder it lists, whatever the
// user presses in it, and one that saves still makes a new folder. Tried on
// the framework's own chooser (the one every desktop without a chooser of
// its own shows), headless.

#include "controls/CarryWait.h"
#include "controls/ChooserGuard.h"
#include "controls/Interaction.h"
#include "support/AccessibleEvents.h"
#include "support/ChooserTrial.h"
#include "support/Settle.h"
#include "support/StandInShare.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QTest>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file-system looks made on the window's thread at names under one
// folder, the "share": Qt's chooser asks through the C library's access(),
// statx() and readlink() (the calls this test binary stands in for, below),
// which no seam of the program's can see.
class WindowThreadLooks {
public:
    // Counting from now, looks at names that hold `share`.
    static void watch(const QString &share)
    {
        const std::lock_guard lock(mutex());
        marker() = QFile::encodeName(share).toStdString();
        window() = std::this_thread::get_id();
        seen().clear();
    }
    static std::vector<std::string> stop()
    {
        const std::lock_guard lock(mutex());
        marker().clear();
        return seen();
    }
    static void note(const char *call, const char *path)
    {
        if (!path)
            return;
        const std::lock_guard lock(mutex());
        if (!marker().empty() && std::this_thread::get_id() == window()
            && std::string(path).find(marker()) != std::string::npos)
            seen().push_back(std::string(call) + " " + path);
    }

private:
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::string &marker()
    {
        static std::string m;
        return m;
    }
    static std::thread::id &window()
    {
        static std::thread::id id;
        return id;
    }
    static std::vector<std::string> &seen()
    {
        static std::vector<std::string> s;
        return s;
    }
};

template <typename F>
F nextCall(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

struct Chooser {
    const char *what;
    std::function<std::unique_ptr<QFileDialog>(const QString &folder)> make;
    bool makesFolders;   // a chooser that saves
    bool listsFiles;
};

const Chooser kChoosers[] = {
    {"open",
     [](const QString &folder) {
         return QtInteraction::makeOpenChooser(QStringLiteral("Open"), folder,
                                               {QStringLiteral("XML data file (*.xml)")}, nullptr);
     },
     false, true},
    {"save",
     [](const QString &folder) {
         return QtInteraction::makeSaveChooser(QStringLiteral("Save As"), folder, QStringLiteral("Copy.xml"),
                                               {}, nullptr, QStringLiteral("Enter a filename"));
     },
     true, true},
    {"folder",
     [](const QString &folder) {
         return QtInteraction::makeFolderChooser(QStringLiteral("Choose Folder"), folder, nullptr);
     },
     false, false},
};

}   // namespace

// Defined in the test binary, these come before the C library's for Qt too.
extern "C" int access(const char *name, int type) noexcept
{
    WindowThreadLooks::note("access", name);
    static const auto next = nextCall<int (*)(const char *, int)>("access");
    return next(name, type);
}

extern "C" int statx(int dirfd, const char *__restrict name, int flags, unsigned int mask,
                     struct statx *__restrict buf) noexcept
{
    WindowThreadLooks::note("statx", name);
    static const auto next = nextCall<int (*)(int, const char *, int, unsigned int, struct statx *)>("statx");
    return next(dirfd, name, flags, mask, buf);
}

extern "C" ssize_t readlink(const char *__restrict name, char *__restrict buf, size_t size) noexcept
{
    WindowThreadLooks::note("readlink", name);
    static const auto next = nextCall<ssize_t (*)(const char *, char *, size_t)>("readlink");
    return next(name, buf, size);
}

namespace {

// What the window's thread did while `act` waited on a share that hangs:
// the times it ticked, and whether it pressed Cancel on the progress window,
// as a user would once it showed.
struct WaitedOut {
    int ticks = 0;
    bool cancelled = false;
};
WaitedOut WaitOutHungShare(StandInShare &share, const std::function<void()> &act)
{
    WaitedOut waited;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (share.link.waiting() == 0)
            return;
        ++waited.ticks;
        QWidget *progress = CarryProgressWindow();
        if (!waited.cancelled && waited.ticks >= 10 && progress && progress->isVisible()) {
            waited.cancelled = true;
            if (auto *cancel = progress->findChild<QPushButton *>())
                cancel->click();
        }
    });
    timer.start(20);
    act();
    timer.stop();
    return waited;
}

// Each chooser as the program shows it: under the guard main() installs.
class FileChoosers : public ::testing::Test {
protected:
    void SetUp() override { InstallChooserGuard(); }
};

}   // namespace

TEST_F(FileChoosers, NoneDeletesRenamesOrMovesAFolderOrTheLockedDataFile)
{
    for (const Chooser &c : kChoosers) {
        SCOPED_TRACE(c.what);
        ChooserFolder books;
        const auto before = books.snapshot();
        QStringList entries {books.folder()};
        if (c.listsFiles)
            entries << books.dataFile();
        for (const QString &entry : entries) {
            SCOPED_TRACE(entry.toStdString());
            auto chooser = c.make(books.path());
            const ChooserTrial trial = TryToChange(*chooser, books.path(), entry);
            EXPECT_EQ(books.snapshot(), before);
            EXPECT_EQ(trial.boxes.join(u'|').toStdString(), "");
            EXPECT_FALSE(trial.nameFieldOpened);
            EXPECT_EQ(trial.menuOffers.join(u'|').toStdString(), "");
            EXPECT_FALSE(trial.takesDrops);
        }
    }
}

TEST_F(FileChoosers, OnlyAChooserThatSavesMakesANewFolderAndNamesIt)
{
    for (const Chooser &c : kChoosers) {
        SCOPED_TRACE(c.what);
        ChooserFolder books;
        const std::string before = books.snapshot();
        auto chooser = c.make(books.path());
        TryToChange(*chooser, books.path(), books.folder());
        EXPECT_EQ(MakeNewFolder(*chooser, QStringLiteral("Taxes 2026")), c.makesFolders);
        EXPECT_EQ(books.snapshot(), c.makesFolders ? before + "\nTaxes 2026/" : before);
    }
}

// The framework shows choosers of its own too (the print dialog's "print to
// file"): every file dialog is held to the same once it is shown.
TEST_F(FileChoosers, EveryFileDialogShownIsKeptFromChangingFiles)
{
    for (const QFileDialog::AcceptMode mode : {QFileDialog::AcceptSave, QFileDialog::AcceptOpen}) {
        ChooserFolder books;
        const auto before = books.snapshot();
        QFileDialog chooser(nullptr, QStringLiteral("Print To File ..."));
        chooser.setAcceptMode(mode);
        const ChooserTrial trial = TryToChange(chooser, books.path(), books.folder());
        EXPECT_EQ(books.snapshot(), before) << mode;
        EXPECT_FALSE(trial.nameFieldOpened) << mode;
        EXPECT_EQ(trial.boxes.join(u'|').toStdString(), "") << mode;
    }
}

// A chooser's name field is heard whole, as the program's own fields are:
// its text is one run (Qt's own field says a run at 1 is 1-1, and a reader
// that speaks the selected name run by run dropped its last character),
// though Qt had made the field's object before the chooser was shown. The
// name stays chosen as the chooser chose it.
TEST_F(FileChoosers, EveryChoosersNameFieldIsHeardWholeAndKeepsItsSelection)
{
    ToldToReader reader;   // Qt's accessibility on, as under a screen reader
    for (const Chooser &c : kChoosers) {
        SCOPED_TRACE(c.what);
        ChooserFolder books;
        auto chooser = c.make(books.path());
        auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(QAccessible::queryAccessibleInterface(name), nullptr);
        chooser->show();
        Settle();
        // The name the chooser offers is chosen whole, so what is typed
        // replaces it.
        const QString text = name->text();
        EXPECT_EQ(text, c.makesFolders ? QStringLiteral("Copy.xml") : QString());
        EXPECT_EQ(name->selectedText(), text);
        EXPECT_EQ(name->cursorPosition(), text.size());
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(name);
        ASSERT_NE(field, nullptr);
        ASSERT_NE(field->textInterface(), nullptr);
        EXPECT_EQ(field->text(QAccessible::Value), text);
        for (int offset = 0; offset <= text.size(); ++offset) {
            int start = -7, end = -7;
            field->textInterface()->attributes(offset, &start, &end);
            EXPECT_EQ(QStringLiteral("%1-%2").arg(start).arg(end), QStringLiteral("0-%1").arg(text.size())) << offset;
        }
    }
}

// Qt's own chooser checks the chosen name as it closes (whether a file or a
// folder has it, how long a name its folder takes: a stat and a statfs of
// the share) on the window's thread, where a share that hangs held the
// window for a minute. The program's choosers make that check one look off
// the window's thread: while the share hangs the window goes on answering,
// the look waits with Cancel, and Cancel leaves the chooser open with the
// share said. Once the share answers, the name is taken; a save over a file
// already there asks first.
TEST_F(FileChoosers, ANameCheckedOnAShareThatHangsLeavesTheWindowAnswering)
{
    // As the chooser's Save or Open button does.
    const auto accept = [](QDialog &dialog) { QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection); };
    InstallWindowCarrier();
    for (const Chooser &c : kChoosers) {
        if (!c.listsFiles)
            continue;
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString books = QDir(dir.path()).filePath(QStringLiteral("Books.xml"));
        QFile file(books);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ScriptedInteraction ui;
        StandInShare share;
        std::unique_ptr<QFileDialog> dialog = c.make(dir.path());
        dialog->show();
        Settle();
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(QStringLiteral("Books.xml"));

        share.link.hang();
        const WaitedOut waited = WaitOutHungShare(share, [&] { accept(*dialog); });
        EXPECT_GE(waited.ticks, 10) << "the window's thread stood still while the share hung";
        EXPECT_TRUE(waited.cancelled) << "no progress with Cancel while the share hung";
        EXPECT_TRUE(dialog->isVisible()) << "the chooser closed on a name never checked";
        EXPECT_EQ(ui.messages, QStringList {UnreachableText(books)}) << ui.messages.join(u'|').toStdString();
        share.link.release();
        for (int i = 0; i < 500 && StuckJobs() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));

        // The share answers: the name is checked and taken, a save over the
        // file there only once the user says so.
        ui.answers = {QStringLiteral("No"), QStringLiteral("Yes")};
        accept(*dialog);
        if (c.makesFolders) {
            EXPECT_TRUE(dialog->isVisible()) << "replaced without a word";
            accept(*dialog);
            ASSERT_EQ(ui.questions.size(), 2);
            EXPECT_EQ(ui.questions[0], QStringLiteral("Books.xml already exists.\nDo you want to replace it?"));
        }
        EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
        EXPECT_EQ(dialog->selectedFiles(), QStringList {books});
    }
    SetCarrier({});
}

// A name longer than its folder takes is said in the save chooser, which
// stays open, rather than handed on to a save that fails; the bound is the
// folder's, in bytes as the name is written to the disk, not in letters.
TEST_F(FileChoosers, ANameTooLongForItsFolderIsSaidAndTheSaveChooserStays)
{
    QTemporaryDir dir;
    const long most = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    ASSERT_GT(most, 8);
    const QString accented = QStringLiteral("\u00e9");   // two bytes
    struct Case {
        const char *what;
        QString name;
        bool taken;
    };
    const Case cases[] = {
        {"as long as the folder takes", QString(int(most), u'a'), true},
        {"a byte longer", QString(int(most) + 1, u'a'), false},
        {"fewer letters than the bound, of two bytes each", QString(int(most) / 2 + 1, accented.front()), false},
        {"letters of two bytes within the bound", QString(int(most) / 2, accented.front()), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInteraction ui;
        std::unique_ptr<QFileDialog> dialog = kChoosers[1].make(dir.path());
        dialog->show();
        Settle();
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(c.name);
        QMetaObject::invokeMethod(dialog.get(), "accept", Qt::DirectConnection);
        if (c.taken) {
            EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
        } else {
            EXPECT_TRUE(dialog->isVisible()) << "a name the folder does not take was chosen";
            EXPECT_EQ(ui.messages,
                      QStringList {QStringLiteral("The name \"%1\" is too long for its folder, which takes names of "
                                                  "at most %2 bytes.")
                                       .arg(c.name)
                                       .arg(most)});
        }
        dialog->reject();
    }
}

// Qt's own chooser looks at the name field's text at every key typed
// (whether a file or folder has it, the list's entry for it) on the
// window's thread: typing the path of a share that had stopped answering
// froze the window at the first letter past the share's folder. The
// program's choosers ask nothing as the name is typed, nor when it is
// taken, but through the carried check: the window's thread never looks at
// a name on the share, and the name typed is the one chosen.
TEST_F(FileChoosers, ANameTypedOnAShareIsNeverLookedAtOnTheWindowsThread)
{
    InstallWindowCarrier();
    struct Case {
        const char *what;
        const char *typed;   // under the share
        std::function<QString(QtInteraction &, const QString &folder)> run;
    };
    const Case cases[] = {
        {"open", "Books.xml",
         [](QtInteraction &qt, const QString &folder) {
             return qt.openFile(QStringLiteral("Open"), folder, {QStringLiteral("XML data file (*.xml)")}, nullptr);
         }},
        {"save", "New Books.xml",
         [](QtInteraction &qt, const QString &folder) {
             return qt.saveFile(QStringLiteral("Save As"), folder, QStringLiteral("Copy.xml"), {}, nullptr,
                                QStringLiteral("Enter a filename"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir shown, share;
        QFile books(QDir(share.path()).filePath(QStringLiteral("Books.xml")));
        ASSERT_TRUE(books.open(QIODevice::WriteOnly));
        books.close();
        const QString typed = QDir(share.path()).filePath(QString::fromLatin1(c.typed));
        bool buttonFollowed = false;
        QTimer::singleShot(0, [&] {
            auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!chooser)
                return;
            auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *buttons = chooser->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            if (!name || !buttons) {
                chooser->reject();
                return;
            }
            QAbstractButton *take = nullptr;
            for (QAbstractButton *b : buttons->buttons())
                if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    take = b;
            name->selectAll();
            QTest::keyClick(name, Qt::Key_Backspace);
            const bool offEmpty = take && !take->isEnabled();
            WindowThreadLooks::watch(share.path());
            QTest::keyClicks(name, typed);
            buttonFollowed = offEmpty && take->isEnabled();
            QTest::keyClick(name, Qt::Key_Return);
            if (chooser->isVisible())
                chooser->reject();
        });
        QtInteraction qt;
        const QString chosen = c.run(qt, shown.path());
        const std::vector<std::string> looks = WindowThreadLooks::stop();
        EXPECT_EQ(chosen.toStdString(), typed.toStdString());
        EXPECT_TRUE(buttonFollowed) << "the chooser's button does not follow its name field";
        EXPECT_TRUE(looks.empty()) << looks.size() << " looks on the window's thread, the first: " << looks.front();
        for (int i = 0; i < 500 && StuckJobs() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    SetCarrier({});
}

// Qt's own chooser asks a folder on the window's thread as it moves there
// (opened in the list, picked in "Look in" or the side bar, Back, the parent
// folder's button and key, ".." typed): opening a share that had stopped
// answering froze the window. The program's choosers look at the folder
// once, off the window's thread, before each move: while the share hangs the
// window goes on answering, the chooser stays in its folder and says the
// share cannot be reached; once the share answers, the move is made.
TEST_F(FileChoosers, AFolderMoveToAShareThatHangsLeavesTheChooserAnsweringWhereItWas)
{
    InstallWindowCarrier();
    QTemporaryDir root;
    const QString home = QDir(root.path()).filePath(QStringLiteral("Home"));
    const QString share = QDir(root.path()).filePath(QStringLiteral("Share"));
    const QString inside = QDir(share).filePath(QStringLiteral("Inside"));
    ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(inside));
    const auto child = [](QFileDialog &dialog, const char *name) {
        return dialog.findChild<QWidget *>(QLatin1String(name));
    };
    struct Move {
        const char *way;
        QString start, target;
        std::function<void(QFileDialog &)> prepare;   // before the share hangs
        std::function<void(QFileDialog &)> move;
    };
    const Move moves[] = {
        {"a folder opened in the list", root.path(), share,
         [](QFileDialog &) {},
         [&](QFileDialog &dialog) {
             auto *view = qobject_cast<QAbstractItemView *>(child(dialog, "listView"));
             ASSERT_TRUE(view);
             auto *model = dialog.findChild<QFileSystemModel *>();
             ASSERT_TRUE(model);
             // Chosen by the first click of the two, then opened.
             view->setCurrentIndex(model->index(share));
             Q_EMIT view->activated(model->index(share));
         }},
        {"a folder opened in the details", root.path(), share,
         [](QFileDialog &dialog) { dialog.setViewMode(QFileDialog::Detail); },
         [&](QFileDialog &dialog) {
             auto *view = qobject_cast<QAbstractItemView *>(child(dialog, "treeView"));
             ASSERT_TRUE(view);
             view->setCurrentIndex(dialog.findChild<QFileSystemModel *>()->index(share));
             Q_EMIT view->activated(dialog.findChild<QFileSystemModel *>()->index(share));
         }},
        {"Look in", inside, share,
         [](QFileDialog &) {},
         [&](QFileDialog &dialog) {
             auto *lookIn = qobject_cast<QComboBox *>(child(dialog, "lookInCombo"));
             ASSERT_TRUE(lookIn);
             lookIn->showPopup();
             int entry = -1;
             for (int i = 0; i < lookIn->count(); ++i)
                 if (lookIn->itemData(i, Qt::UserRole + 1).toUrl() == QUrl::fromLocalFile(share))
                     entry = i;
             lookIn->hidePopup();
             ASSERT_GE(entry, 0);
             lookIn->setCurrentIndex(entry);
             Q_EMIT lookIn->textActivated(lookIn->itemText(entry));
         }},
        {"the side bar", root.path(), share,
         [&](QFileDialog &dialog) { dialog.setSidebarUrls({QUrl::fromLocalFile(share)}); },
         [&](QFileDialog &dialog) {
             auto *sidebar = qobject_cast<QAbstractItemView *>(child(dialog, "sidebar"));
             ASSERT_TRUE(sidebar);
             sidebar->setCurrentIndex(sidebar->model()->index(0, 0));
         }},
        {"the parent folder's button", inside, share,
         [](QFileDialog &) {},
         [&](QFileDialog &dialog) {
             auto *up = qobject_cast<QAbstractButton *>(child(dialog, "toParentButton"));
             ASSERT_TRUE(up);
             up->click();
         }},
        {"Backspace in the list", inside, share,
         [](QFileDialog &) {},
         [&](QFileDialog &dialog) { QTest::keyClick(child(dialog, "listView"), Qt::Key_Backspace); }},
        {"\"..\" typed", inside, share,
         [](QFileDialog &) {},
         [](QFileDialog &dialog) {
             dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral(".."));
             QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
         }},
        {"Back", inside, inside,
         [&](QFileDialog &dialog) { dialog.setDirectory(home); },
         [&](QFileDialog &dialog) {
             auto *back = qobject_cast<QAbstractButton *>(child(dialog, "backButton"));
             ASSERT_TRUE(back);
             back->click();
         }},
    };
    for (const Chooser &c : kChoosers) {
        if (!c.listsFiles)
            continue;
        for (const Move &m : moves) {
            SCOPED_TRACE(std::string(c.what) + ", " + m.way);
            ScriptedInteraction ui;
            StandInShare share;
            std::unique_ptr<QFileDialog> dialog = c.make(m.start);
            dialog->show();
            m.prepare(*dialog);
            Settle();
            const QString before = dialog->directory().absolutePath();
            ASSERT_NE(before.toStdString(), m.target.toStdString());

            share.link.hang();
            WindowThreadLooks::watch(QDir(root.path()).filePath(QStringLiteral("Share")));
            const WaitedOut waited = WaitOutHungShare(share, [&] { m.move(*dialog); });
            const std::vector<std::string> looks = WindowThreadLooks::stop();
            EXPECT_TRUE(looks.empty()) << looks.size() << " looks on the window's thread, the first: "
                                       << looks.front();
            EXPECT_GE(waited.ticks, 10) << "the window's thread stood still while the share hung";
            EXPECT_EQ(dialog->directory().absolutePath().toStdString(), before.toStdString());
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(ui.messages, QStringList {UnreachableText(m.target)}) << ui.messages.join(u'|').toStdString();
            share.link.release();
            for (int i = 0; i < 500 && StuckJobs() > 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));

            // The share answers: the same move is made.
            ui.messages.clear();
            m.move(*dialog);
            Settle();
            EXPECT_EQ(dialog->directory().absolutePath().toStdString(), m.target.toStdString());
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
            dialog->reject();
        }
        // A file opened in the list is taken, as before.
        SCOPED_TRACE(c.what);
        QFile books(QDir(home).filePath(QStringLiteral("Books.xml")));
        ASSERT_TRUE(books.open(QIODevice::WriteOnly));
        books.close();
        ScriptedInteraction ui;
        ui.answers = {QStringLiteral("Yes")};
        std::unique_ptr<QFileDialog> dialog = c.make(home);
        dialog->show();
        auto *model = dialog->findChild<QFileSystemModel *>();
        ASSERT_TRUE(model);
        for (int i = 0; i < 200 && !model->index(books.fileName()).isValid(); ++i)
            Settle();
        auto *view = qobject_cast<QAbstractItemView *>(child(*dialog, "listView"));
        ASSERT_TRUE(view);
        view->setCurrentIndex(model->index(books.fileName()));
        Q_EMIT view->activated(model->index(books.fileName()));
        EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
        EXPECT_EQ(dialog->selectedFiles(), QStringList {books.fileName()});
        books.remove();
    }
    SetCarrier({});
}

// The choosers make their moves between folders through private slots of
// Qt's file window, by name: a Qt without one of them (they are no promise
// of Qt's) fails here first. In a chooser whose Qt lacks one, that move is
// Qt's own: its button, key or list still moves the chooser.
TEST_F(FileChoosers, QtsPrivateMovesAreThereAndAMoveQtLacksStaysQtsOwn)
{
    EXPECT_EQ(QtChooserMovesMissing(), QStringList {}) << "the installed Qt lacks slots the choosers call by name";

    QTemporaryDir root;
    const QString home = QDir(root.path()).filePath(QStringLiteral("Home"));
    const QString share = QDir(root.path()).filePath(QStringLiteral("Share"));
    const QString inside = QDir(share).filePath(QStringLiteral("Inside"));
    ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(inside));
    const auto child = [](QFileDialog &dialog, const char *name) {
        return dialog.findChild<QWidget *>(QLatin1String(name));
    };
    const auto click = [child](QFileDialog &dialog, const char *name) {
        auto *button = qobject_cast<QAbstractButton *>(child(dialog, name));
        ASSERT_TRUE(button);
        button->click();
    };
    struct Move {
        const char *slot;
        const char *way;
        QString start, target;
        std::function<void(QFileDialog &)> prepare;
        std::function<void(QFileDialog &)> move;
    };
    const Move moves[] = {
        {"_q_enterDirectory(QModelIndex)", "a folder opened in the list", root.path(), share,
         [](QFileDialog &) {},
         [&](QFileDialog &dialog) {
             auto *view = qobject_cast<QAbstractItemView *>(child(dialog, "listView"));
             auto *model = dialog.findChild<QFileSystemModel *>();
             ASSERT_TRUE(view && model);
             view->setCurrentIndex(model->index(share));
             Q_EMIT view->activated(model->index(share));
         }},
        {"_q_goToDirectory(QString)", "Look in", inside, share,
         [](QFileDialog &) {},
         [&](QFileDialog &dialog) {
             auto *lookIn = qobject_cast<QComboBox *>(child(dialog, "lookInCombo"));
             ASSERT_TRUE(lookIn);
             lookIn->showPopup();
             int entry = -1;
             for (int i = 0; i < lookIn->count(); ++i)
                 if (lookIn->itemData(i, Qt::UserRole + 1).toUrl() == QUrl::fromLocalFile(share))
                     entry = i;
             lookIn->hidePopup();
             ASSERT_GE(entry, 0);
             lookIn->setCurrentIndex(entry);
             Q_EMIT lookIn->textActivated(lookIn->itemText(entry));
         }},
        {"_q_goToUrl(QUrl)", "the side bar", root.path(), share,
         [&](QFileDialog &dialog) { dialog.setSidebarUrls({QUrl::fromLocalFile(share)}); },
         [&](QFileDialog &dialog) {
             auto *sidebar = qobject_cast<QAbstractItemView *>(child(dialog, "sidebar"));
             ASSERT_TRUE(sidebar);
             sidebar->setCurrentIndex(sidebar->model()->index(0, 0));
         }},
        {"_q_navigateToParent()", "the parent folder's button", inside, share,
         [](QFileDialog &) {},
         [&](QFileDialog &dialog) { click(dialog, "toParentButton"); }},
        {"_q_navigateToParent()", "Backspace in the list", inside, share,
         [](QFileDialog &) {},
         [&](QFileDialog &dialog) { QTest::keyClick(child(dialog, "listView"), Qt::Key_Backspace); }},
        {"_q_navigateBackward()", "Back", inside, inside,
         [&](QFileDialog &dialog) { dialog.setDirectory(home); },
         [&](QFileDialog &dialog) { click(dialog, "backButton"); }},
        {"_q_navigateForward()", "Forward", inside, home,
         [&](QFileDialog &dialog) {
             dialog.setDirectory(home);
             Settle();
             click(dialog, "backButton");
         },
         [&](QFileDialog &dialog) { click(dialog, "forwardButton"); }},
    };
    QStringList tried;
    for (const Move &m : moves)
        tried << QLatin1String(m.slot);
    for (const QString &slot : QtChooserMoves())
        EXPECT_TRUE(tried.contains(slot)) << slot.toStdString() << ": no move here tries it";

    for (const Chooser &c : kChoosers) {
        if (!c.listsFiles)
            continue;
        for (const Move &m : moves) {
            SCOPED_TRACE(std::string(c.what) + ", " + m.way);
            SetQtChooserMovesMissingForTests({QLatin1String(m.slot)});
            ScriptedInteraction ui;
            std::unique_ptr<QFileDialog> dialog = c.make(m.start);
            dialog->show();
            m.prepare(*dialog);
            Settle();
            ASSERT_NE(dialog->directory().absolutePath().toStdString(), m.target.toStdString());
            m.move(*dialog);
            Settle();
            EXPECT_EQ(dialog->directory().absolutePath().toStdString(), m.target.toStdString())
                << "the move did nothing";
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
            dialog->reject();
        }
    }
    SetQtChooserMovesMissingForTests({});
}
