#pragma once
// A file chooser of the program, shown headless (never exec()), and what
// the user's keys and menu could do there to the files it lists: on an
// entry, F2 and a new name with Return, the Delete key, and the Rename and
// Delete of its context menu, in the list and in the detail view alike.
// Every question the framework's chooser asks on the way ("Are you sure you
// want to delete ...?", "... is write protected") is answered Yes, as by a
// user who pressed Delete on the wrong line and meant it.
//
// A folder of the kind the user keeps beside the books (ChooserFolder) and
// a snapshot of everything in it, names and bytes, show what was changed.

#include "platform/FileLock.h"
#include "support/FileBytes.h"
#include "support/Waits.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>

// Every file and folder below `folder`, one a line: its path inside, and a
// file's bytes.
inline std::string FolderSnapshot(const QString &folder)
{
    QStringList lines;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString inside = QDir(folder).relativeFilePath(entry.filePath());
        lines << (entry.isDir()
                      ? inside + QStringLiteral("/")
                      : inside + QStringLiteral(": ") + QString::fromUtf8(ReadAll(entry.filePath())));
    }
    lines.sort();
    return lines.join(u'\n').toStdString();
}

// A folder holding a data file with its lock flag, as an open window keeps
// it, and a folder of statements beside it.
class ChooserFolder {
public:
    ChooserFolder()
    {
        QDir root(dir.path());
        root.mkpath(QStringLiteral("Savings"));
        WriteBytes(dataFile(), "<Coinharbor/>\n");
        WriteBytes(root.filePath(QStringLiteral("Savings/May.qif")), "!Type:Bank\n^\n");
        SetLocked(dataFile(), true);
    }
    ~ChooserFolder() { SetLocked(dataFile(), false); }

    QString path() const { return dir.path(); }
    QString dataFile() const { return QDir(dir.path()).filePath(QStringLiteral("Books.xml")); }
    QString folder() const { return QDir(dir.path()).filePath(QStringLiteral("Savings")); }

    std::string snapshot() const { return FolderSnapshot(dir.path()); }

private:
    QTemporaryDir dir;
};

// What a chooser showed and let happen while it was tried.
struct ChooserTrial {
    QStringList boxes;              // the questions it asked
    bool nameFieldOpened = false;   // F2 or Rename opened a name field on an entry
    bool takesDrops = false;        // a list takes a drag dropped on it (a move)
    QStringList menuOffers;         // the Rename and Delete its context menu shows
};

namespace chooser_trial {

inline QFileSystemModel *filesOf(QAbstractItemView *view)
{
    return qobject_cast<QFileSystemModel *>(view->model());
}

// Answers the chooser's questions with Yes while it lives, keeping their texts.
class YesToEverything {
public:
    explicit YesToEverything(QStringList *asked)
    {
        QObject::connect(&timer, &QTimer::timeout, [asked] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            asked->append(box->text());
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->reject();
        });
        timer.start(20);
    }

private:
    QTimer timer;
};

// The name field open on an entry of `view`, if any.
inline QLineEdit *nameField(QAbstractItemView *view)
{
    auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return field && field->parentWidget() == view->viewport() ? field : nullptr;
}

// Types a new name into an open name field, as the user would.
inline bool renameIfAsked(QAbstractItemView *view, ChooserTrial &trial)
{
    QLineEdit *field = nameField(view);
    if (!field)
        return false;
    trial.nameFieldOpened = true;
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Renamed"));
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    return true;
}

// Makes `path` the chosen entry of `view` once the chooser has read it.
inline bool choose(QAbstractItemView *view, const QString &path)
{
    QFileSystemModel *files = filesOf(view);
    if (!files)
        return false;
    const bool listed = WaitUntil([&] {
        const QModelIndex entry = files->index(path);
        return entry.isValid() && entry.parent() == view->rootIndex();
    });
    EXPECT_TRUE(listed) << path.toStdString() << " is not listed";
    if (!listed)
        return false;
    const QModelIndex entry = files->index(path);
    view->setFocus();
    view->setCurrentIndex(entry);
    view->selectionModel()->select(entry, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

}   // namespace chooser_trial

// Shows `chooser` on `folder` (it stays shown) and tries, in each of its views, to rename and
// delete `entry` (a path in that folder) by every way the chooser offers.
inline ChooserTrial TryToChange(QFileDialog &chooser, const QString &folder, const QString &entry)
{
    using namespace chooser_trial;
    ChooserTrial trial;
    YesToEverything answers(&trial.boxes);
    chooser.setDirectory(folder);
    chooser.show();
    chooser.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&chooser));

    const struct {
        QFileDialog::ViewMode mode;
        const char *view;
    } views[] = {{QFileDialog::List, "listView"}, {QFileDialog::Detail, "treeView"}};
    for (const auto &v : views) {
        chooser.setViewMode(v.mode);
        auto *view = chooser.findChild<QAbstractItemView *>(QLatin1String(v.view));
        EXPECT_TRUE(view) << v.view;
        if (!view)
            continue;
        trial.takesDrops = trial.takesDrops || view->acceptDrops() || view->viewport()->acceptDrops();

        // F2 on the entry, a new name and Return.
        if (!QFileInfo::exists(entry) || !choose(view, entry))
            continue;
        QTest::keyClick(view, Qt::Key_F2);
        renameIfAsked(view, trial);

        // The Delete key.
        if (!QFileInfo::exists(entry) || !choose(view, entry))
            continue;
        QTest::keyClick(view, Qt::Key_Delete);

        // The context menu's Rename and Delete, as it offers them.
        for (const char *name : {"qt_rename_action", "qt_delete_action"}) {
            auto *action = chooser.findChild<QAction *>(QLatin1String(name));
            if (!action || !QFileInfo::exists(entry) || !choose(view, entry))
                continue;
            if (action->isVisible() && !trial.menuOffers.contains(action->text()))
                trial.menuOffers << action->text();
            action->trigger();
            renameIfAsked(view, trial);
        }
    }
    return trial;
}

// Makes a new folder in a shown chooser by its New Folder button and names
// it `name` in the name field it opens; whether the button was offered.
inline bool MakeNewFolder(QFileDialog &chooser, const QString &name)
{
    auto *button = chooser.findChild<QToolButton *>(QStringLiteral("newFolderButton"));
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    chooser.setViewMode(QFileDialog::List);
    auto *view = chooser.findChild<QAbstractItemView *>(QStringLiteral("listView"));
    button->click();
    QLineEdit *field = view ? chooser_trial::nameField(view) : nullptr;
    EXPECT_TRUE(field) << "no name field for the new folder";
    if (!field)
        return true;
    field->selectAll();
    QTest::keyClicks(field, name);
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    return true;
}
