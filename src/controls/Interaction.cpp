#include "controls/Interaction.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QUrl>
#include <QSpacerItem>
#include <QStyleOptionHeader>
#include <QTreeView>

#include "controls/Graphics.h"
#include "controls/NameCompletion.h"
#include "controls/PrintDialog.h"
#include "controls/Printing.h"
#include "platform/HeldFile.h"
#include "platform/Transit.h"

namespace {

QtInteraction &qtInteraction()
{
    static QtInteraction real;
    return real;
}

Interaction *g_installed = nullptr;

QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Note:
        return QMessageBox::Information;
    case MessageIcon::Caution:
        return QMessageBox::Warning;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Escape, closing the box, or a missing answer all mean this button.
Reply cancelChoice(const QList<Reply> &buttons, std::optional<Reply> cancelButton)
{
    if (cancelButton)
        return *cancelButton;
    return buttons.isEmpty() ? Reply::Cancel : buttons.last();
}

QString boxTitle(const QString &title)
{
    if (!title.isEmpty())
        return title;
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Coinharbor") : name;
}

// The width a box's frame needs to draw its title whole: the title in the
// bold face title bars use, beside the frame's icon and three buttons, each
// about as wide as the bar is high.
int TitleRoomOfBox(const QWidget &box)
{
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int bar = metrics.height() * 3 / 2;
    return metrics.horizontalAdvance(box.windowTitle()) + 4 * bar;
}

// A box that never interprets its text: file names and imported descriptions
// may contain '<' or '&' and must show as typed.
void preparePlainBox(QMessageBox &box, const QString &text, const QString &title, MessageIcon icon)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowTitle(boxTitle(title));
    box.setIcon(toQtIcon(icon));
    // The line under a fixed text can be long: it wraps in the box, whose
    // layout gives it the room it needs, so the caption fitting never draws
    // the message smaller.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
        label->setWordWrap(true);
    // Qt sizes a short box for its title's letters and a little more; the
    // window manager draws the title between the frame's icon and its
    // buttons, and cut "Coinharbor" to "Co...bor" over "x is not a digit".
    // A spacer beside the buttons holds the box that wide. It sits in the
    // layout, not on the text: a minimum width on the text would stand in for
    // the text's own width, and clip a longer message to the title's room.
    // Set after the icon, since Qt lays the box out anew when that changes.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    auto *buttons = box.findChild<QDialogButtonBox *>(QStringLiteral("qt_msgbox_buttonbox"));
    if (grid && buttons) {
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(grid->indexOf(buttons), &row, &column, &rows, &columns);
        grid->addItem(new QSpacerItem(TitleRoomOfBox(box), 0, QSizePolicy::Fixed, QSizePolicy::Minimum), row, column,
                      rows, columns);
    }
    if (box.parentWidget())
        box.setWindowModality(Qt::WindowModal);
}

}   // namespace

QString replyText(Reply reply)
{
    switch (reply) {
    case Reply::Yes: return QStringLiteral("Yes");
    case Reply::No: return QStringLiteral("No");
    case Reply::Cancel: return QStringLiteral("Cancel");
    case Reply::Save: return QStringLiteral("Save");
    case Reply::DontSave: return QStringLiteral("Don't Save");
    case Reply::Replace: return QStringLiteral("Replace");
    case Reply::Open: return QStringLiteral("Open");
    case Reply::Delete: return QStringLiteral("Delete");
    case Reply::OpenReadOnly: return QStringLiteral("Open Read-Only");
    case Reply::OpenAnyway: return QStringLiteral("Open Anyway");
    }
    return {};
}

std::optional<Reply> replyFromText(const QString &text)
{
    for (const Reply reply : {Reply::Yes, Reply::No, Reply::Cancel, Reply::Save, Reply::DontSave, Reply::Replace,
                              Reply::Open, Reply::Delete, Reply::OpenReadOnly, Reply::OpenAnyway})
        if (replyText(reply) == text)
            return reply;
    return std::nullopt;
}

Interaction &Interaction::current()
{
    return g_installed ? *g_installed : qtInteraction();
}

void Interaction::install(Interaction *interaction)
{
    g_installed = interaction;
}

// ---------------------------------------------------------------- Qt

void QtInteraction::message(const QString &text, QWidget *parent, MessageIcon icon)
{
    QMessageBox box(parent);
    preparePlainBox(box, text, {}, icon);
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

std::unique_ptr<QMessageBox> QtInteraction::makeQuestionBox(const QString &text, const QList<Reply> &buttons,
                                                            std::optional<Reply> defaultButton,
                                                            std::optional<Reply> cancelButton, QWidget *parent,
                                                            const QString &title, MessageIcon icon)
{
    auto box = std::make_unique<QMessageBox>(parent);
    preparePlainBox(*box, text, title, icon);
    const Reply cancel = cancelChoice(buttons, cancelButton);
    for (const Reply reply : buttons) {
        const QString name = replyText(reply);
        // One role for all keeps the buttons in the order given.
        QPushButton *button = box->addButton(name, QMessageBox::ActionRole);
        // The word travels with the button: a platform theme may add '&'
        // mnemonics to the shown text.
        button->setProperty("choice", name);
        if (reply == defaultButton)
            box->setDefaultButton(button);
        if (reply == cancel)
            box->setEscapeButton(button);
    }
    return box;
}

Reply QtInteraction::ask(const QString &text, const QList<Reply> &buttons, std::optional<Reply> defaultButton,
                         std::optional<Reply> cancelButton, QWidget *parent, const QString &title,
                         MessageIcon icon)
{
    auto box = makeQuestionBox(text, buttons, defaultButton, cancelButton, parent, title, icon);
    box->exec();
    QAbstractButton *clicked = box->clickedButton();
    const std::optional<Reply> choice =
        clicked ? replyFromText(clicked->property("choice").toString()) : std::nullopt;
    return choice ? *choice : cancelChoice(buttons, cancelButton);
}

int QtInteraction::runModal(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    if (dialog->parentWidget())
        dialog->setWindowModality(Qt::WindowModal);
    return dialog->exec();
}

namespace {

// What a chooser's check of a chosen name asks of the file system: whether
// a file or folder has it, and how long a name its folder takes.
struct ChosenName {
    bool exists = false;
    bool isDir = false;
    long nameMax = -1;
};

ChosenName lookAtChosen(const QString &path)
{
    ChosenName chosen;
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    if (StatName(name, &st) == 0) {
        chosen.exists = true;
        chosen.isDir = S_ISDIR(st.st_mode);
        return chosen;
    }
    // A name longer than its folder takes is none there either: the system
    // says so (ENAMETOOLONG) before it looks.
    if (errno == ENOENT || errno == ENAMETOOLONG)
        chosen.nameMax = ::pathconf(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), _PC_NAME_MAX);
    return chosen;
}

// The private slots of Qt's file window through which a chooser makes its
// moves between folders once a look answered, reached by name. A Qt that
// lacks one (they are no promise of Qt's) keeps that move its own: the
// chooser leaves Qt's connection to it as it is.
constexpr const char *kEnterFolder = "_q_enterDirectory(QModelIndex)";
constexpr const char *kGoToFolder = "_q_goToDirectory(QString)";
constexpr const char *kGoToPlace = "_q_goToUrl(QUrl)";
constexpr const char *kGoUp = "_q_navigateToParent()";
constexpr const char *kGoBack = "_q_navigateBackward()";
constexpr const char *kGoForward = "_q_navigateForward()";
constexpr const char *kQtMoves[] = {kEnterFolder, kGoToFolder, kGoToPlace, kGoUp, kGoBack, kGoForward};

QStringList &movesTakenAsMissing()
{
    static QStringList missing;
    return missing;
}

// The heading of the chooser's detail list. Qt's file model gives the Name
// column's heading a picture as it is asked (a blank strip that lines the
// heading up with the names beside their icons), a new picture each time;
// drawn as an icon, each went into Qt's pixmap cache under a name of its
// own, never asked for again and so kept for good (controls/DrawingCache.h):
// every look at a chooser left more of them. Every chooser's heading draws
// the one picture drawn before while the model gives the same.
class KeptPictureHeading : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        if (option->icon.isNull() || !model())
            return;
        const QVariant given = model()->headerData(logicalIndex, orientation(), Qt::DecorationRole);
        if (given.typeId() != QMetaType::QImage && given.typeId() != QMetaType::QPixmap)
            return;   // an icon of the model's own is kept by the model
        const QImage picture =
            given.typeId() == QMetaType::QImage ? given.value<QImage>() : given.value<QPixmap>().toImage();
        Drawn &drawn = drawnBefore();
        if (picture != drawn.picture) {
            drawn.picture = picture;
            drawn.icon = QIcon(QPixmap::fromImage(picture));
        }
        option->icon = drawn.icon;
    }

private:
    // The picture last drawn by any chooser's heading, and its icon; gone
    // with the application.
    struct Drawn : QObject {
        QImage picture;
        QIcon icon;
    };
    static Drawn &drawnBefore()
    {
        static QPointer<Drawn> drawn;
        if (!drawn) {
            drawn = new Drawn;
            drawn->setParent(QCoreApplication::instance());
        }
        return *drawn;
    }
};

// Gives `tree` a KeptPictureHeading in place of its own, with all Qt set on
// the old one: the sizes and hidden columns, the sorting, the menu of
// columns.
void KeepHeadingPicture(QTreeView &tree)
{
    QHeaderView *old = tree.header();
    auto *kept = new KeptPictureHeading(old->orientation(), &tree);
    const QByteArray state = old->saveState();
    const QList<QAction *> columns = old->actions();
    const Qt::ContextMenuPolicy menu = old->contextMenuPolicy();
    tree.setHeader(kept);
    kept->restoreState(state);
    kept->addActions(columns);
    kept->setContextMenuPolicy(menu);
    tree.setSortingEnabled(tree.isSortingEnabled());
}

// Qt's own file window checks the chosen name on the window's thread as it
// closes (whether it is there, a folder, too long for its folder: a stat,
// a statfs), which a share that hangs holds for minutes. Here the checks
// are one look carried off that thread; the window goes on answering, and
// one that gets no answer says so and leaves the chooser open.
//
// It also looks at the name field's text at every key typed (whether a file
// or folder has it, the list's entry for it: a stat per letter, on the
// window's thread), so that typing the path of a share that stopped
// answering froze the window until the share came back. Its name field here
// asks nothing as it is typed: the name is taken as written, relative to
// the folder shown, and looked at only by the carried check; the names it
// offers come from a listing of the folder read off the window's thread
// (controls/NameCompletion.h).
//
// Its moves between folders (a folder opened in the list, the "Look in"
// list, the side bar, Back, Forward, the parent folder's button and key)
// ask the folder on the window's thread too, a stat at least, and opening a
// share that stopped answering froze the window. Here each move first takes
// one carried look at the folder; one that gets no answer leaves the
// chooser where it was and says so, and only a folder that answered is
// shown, by Qt's own move. A share that answers the look and hangs right
// after is the risk every carried look leaves.
class CarriedChecksChooser : public QFileDialog {
    Q_OBJECT
public:
    CarriedChecksChooser(QWidget *parent, const QString &caption) : QFileDialog(parent, caption)
    {
        for (const QString &slot : QtChooserMovesMissing() + movesTakenAsMissing())
            m_qtLacks.insert(slot);
        carryFolderMoves();
        if (auto *details = findChild<QTreeView *>(QStringLiteral("treeView")))
            KeepHeadingPicture(*details);
    }

    // The name the user chose, as accept() took it; empty until then.
    QString chosen() const { return m_chosen; }

protected:
    void showEvent(QShowEvent *event) override
    {
        if (auto *nameField = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")); nameField && !m_nameFieldCut) {
            m_nameFieldCut = true;
            // Qt's completion and its Save/Open button's state, both looks
            // at the typed path: the names come from a listing read off this
            // thread instead.
            QObject::disconnect(nameField, SIGNAL(textChanged(QString)), this, nullptr);
            CompleteNamesOffThread(*this, *nameField);
            QObject::connect(nameField, &QLineEdit::textChanged, this, [this](const QString &text) {
                if (auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")))
                    if (QPushButton *button =
                            buttons->button(acceptMode() == AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open))
                        button->setEnabled(!text.trimmed().isEmpty());
            });
        }
        QFileDialog::showEvent(event);
    }

public:
    void accept() override
    {
        auto *nameField = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (nameField && nameField->text() == QLatin1String("..") && hasQtMove(kGoUp)) {
            if (moveAnswers(parentFolder())) {
                qtMove(kGoUp, [this] { return QMetaObject::invokeMethod(this, "_q_navigateToParent"); });
                nameField->clear();
            }
            return;
        }
        // A chooser the desktop shows itself checks nothing here, nor does a
        // folder chooser.
        if (!nameField || fileMode() == Directory) {
            QFileDialog::accept();
            m_chosen = selectedFiles().value(0);
            return;
        }
        // Qt's selectedFiles() would look at the name on this thread first.
        const QString typed = nameField->text().trimmed();
        if (typed.isEmpty())
            return;
        const QStringList files {typedPath(typed)};
        QList<ChosenName> facts;
        for (const QString &file : files) {
            const std::optional<ChosenName> looked =
                CarryLook<ChosenName>(QFileInfo(file).fileName(), [file](Transit &) { return lookAtChosen(file); });
            if (!looked) {
                Interaction::current().message(UnreachableText(file), this, MessageIcon::Caution);
                return;
            }
            facts << *looked;
        }
        if (fileMode() == AnyFile) {
            const QFileInfo chosen(files.first());
            if (facts.first().isDir) {
                setDirectory(chosen.absoluteFilePath());
                return;
            }
            if (!facts.first().exists && facts.first().nameMax >= 0
                && QFile::encodeName(chosen.fileName()).size() > facts.first().nameMax) {
                Interaction::current().message(
                    QStringLiteral("The name \"%1\" is too long for its folder, which takes names of at most %2 "
                                   "bytes.")
                        .arg(chosen.fileName())
                        .arg(facts.first().nameMax),
                    this, MessageIcon::Caution);
                return;
            }
            if (facts.first().exists && acceptMode() == AcceptSave && !testOption(DontConfirmOverwrite)
                && Interaction::current().ask(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                                  .arg(chosen.fileName()),
                                              {Reply::Yes, Reply::No}, Reply::No, Reply::No, this)
                    != Reply::Yes)
                return;
            m_chosen = files.first();
            QDialog::accept();
            return;
        }
        for (qsizetype i = 0; i < files.size(); ++i) {
            if (!facts[i].exists) {
                Interaction::current().message(QStringLiteral("%1\nFile not found.\nPlease verify the correct file "
                                                              "name was given.")
                                                   .arg(QFileInfo(files[i]).fileName()),
                                               this, MessageIcon::Caution);
                return;
            }
            if (facts[i].isDir) {
                setDirectory(files[i]);
                nameField->clear();
                return;
            }
        }
        m_chosen = files.first();
        QDialog::accept();
    }

protected:
    // The list's keys that move: Backspace up, Alt+Left back, Alt+Right
    // forward, which Qt's views take themselves.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && (watched == m_listView || watched == m_treeView)) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier && hasQtMove(kGoUp)) {
                goUp();
                return true;
            }
            if ((key->key() == Qt::Key_Back || (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier))
                && hasQtMove(kGoBack)) {
                goThroughHistory(-1);
                return true;
            }
            if ((key->key() == Qt::Key_Forward
                 || (key->key() == Qt::Key_Right && key->modifiers() == Qt::AltModifier))
                && hasQtMove(kGoForward)) {
                goThroughHistory(+1);
                return true;
            }
        }
        return QFileDialog::eventFilter(watched, event);
    }

private:
    // Qt's moves are kept (its history, the selection it remembers, a file
    // opened from the list taken as chosen) but reached only through a look
    // at the folder first.
    void carryFolderMoves()
    {
        m_listView = findChild<QAbstractItemView *>(QStringLiteral("listView"));
        m_treeView = findChild<QAbstractItemView *>(QStringLiteral("treeView"));
        // One click on a folder in the list had Qt look at it on this
        // thread, to set its Save/Open button. Here the name field takes a
        // file's name as Qt's does, and the button follows the field alone.
        if (QItemSelectionModel *chosen = m_listView ? m_listView->selectionModel() : nullptr) {
            QObject::disconnect(chosen, nullptr, this, SLOT(_q_selectionChanged()));
            QObject::disconnect(chosen, nullptr, this, SLOT(_q_currentChanged(QModelIndex)));
            QObject::connect(chosen, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
                Q_EMIT currentChanged(current.data(QFileSystemModel::FilePathRole).toString());
            });
            QObject::connect(chosen, &QItemSelectionModel::selectionChanged, this, [this, chosen] {
                auto *nameField = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QStringList names;
                // The model knows a listed entry's kind from its own look.
                for (const QModelIndex &row : chosen->selectedRows())
                    if (const auto *model = qobject_cast<const QFileSystemModel *>(row.model());
                        model && !model->isDir(row))
                        names << row.data().toString();
                if (names.size() > 1)
                    for (QString &name : names)
                        name = u'"' + name + u'"';
                if (nameField && !names.isEmpty() && !nameField->hasFocus() && nameField->isVisible())
                    nameField->setText(names.join(u' '));
            });
        }
        for (QAbstractItemView *view : {m_listView, m_treeView}) {
            if (!view)
                continue;
            view->installEventFilter(this);
            if (!hasQtMove(kEnterFolder))
                continue;
            QObject::disconnect(view, nullptr, this, SLOT(_q_enterDirectory(QModelIndex)));
            QObject::connect(view, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
                const QString path = index.data(QFileSystemModel::FilePathRole).toString();
                // An empty path is the list of disks, which asks no share.
                if (path.isEmpty() || moveAnswers(path))
                    qtMove(kEnterFolder, [this, index] {
                        return QMetaObject::invokeMethod(this, "_q_enterDirectory", Q_ARG(QModelIndex, index));
                    });
            });
        }
        if (auto *lookIn = findChild<QComboBox *>(QStringLiteral("lookInCombo")); lookIn && hasQtMove(kGoToFolder)) {
            QObject::disconnect(lookIn, nullptr, this, SLOT(_q_goToDirectory(QString)));
            QObject::connect(lookIn, &QComboBox::textActivated, this, [this, lookIn](const QString &text) {
                // The entry's own folder, as Qt's move takes it.
                const QUrl url = lookIn->itemData(lookIn->currentIndex(), Qt::UserRole + 1).toUrl();
                const QString path = url.isLocalFile() ? url.toLocalFile() : text;
                if (path.isEmpty() || moveAnswers(path))
                    qtMove(kGoToFolder, [this, text] {
                        return QMetaObject::invokeMethod(this, "_q_goToDirectory", Q_ARG(QString, text));
                    });
            });
        }
        if (QObject *sidebar = findChild<QObject *>(QStringLiteral("sidebar")); sidebar && hasQtMove(kGoToPlace)) {
            if (QObject::disconnect(sidebar, SIGNAL(goToUrl(QUrl)), this, SLOT(_q_goToUrl(QUrl))))
                QObject::connect(sidebar, SIGNAL(goToUrl(QUrl)), this, SLOT(goToSidebarUrl(QUrl)));
        }
        const std::tuple<const char *, const char *, std::function<void()>> buttons[] = {
            {"backButton", kGoBack, [this] { goThroughHistory(-1); }},
            {"forwardButton", kGoForward, [this] { goThroughHistory(+1); }},
            {"toParentButton", kGoUp, [this] { goUp(); }},
        };
        for (const auto &[name, slot, move] : buttons)
            if (auto *button = findChild<QAbstractButton *>(QLatin1String(name)); button && hasQtMove(slot)) {
                QObject::disconnect(button, &QAbstractButton::clicked, this, nullptr);
                QObject::connect(button, &QAbstractButton::clicked, this, move);
            }
        // Qt's Back and Forward go through a history it keeps to itself:
        // this one follows it step by step, to know the folder each goes to.
        if (auto *model = findChild<QFileSystemModel *>(QStringLiteral("qt_filesystem_model"))) {
            m_history = {directory().absolutePath()};
            QObject::connect(model, &QFileSystemModel::rootPathChanged, this, [this](const QString &path) {
                if (m_history.value(m_at) == path)
                    return;
                m_history.resize(m_at + 1);
                m_history << path;
                m_at = m_history.size() - 1;
            });
        }
    }

private Q_SLOTS:
    void goToSidebarUrl(const QUrl &url)
    {
        if (!url.isLocalFile() || moveAnswers(url.toLocalFile()))
            qtMove(kGoToPlace, [this, url] { return QMetaObject::invokeMethod(this, "_q_goToUrl", Q_ARG(QUrl, url)); });
    }

private:
    // The folder above the one shown, from its name alone; none above the
    // root.
    QString parentFolder() const
    {
        const QString shown = directory().absolutePath();
        return shown == QLatin1String("/") ? QString() : QFileInfo(shown).path();
    }

    void goUp()
    {
        const QString up = parentFolder();
        if (up.isEmpty() || moveAnswers(up))
            qtMove(kGoUp, [this] { return QMetaObject::invokeMethod(this, "_q_navigateToParent"); });
    }

    void goThroughHistory(int step)
    {
        const qsizetype to = m_at + step;
        if (to < 0 || to >= m_history.size() || !moveAnswers(m_history[to]))
            return;
        // Qt's own step then leaves the history as it was, as this one.
        m_at = to;
        qtMove(step < 0 ? kGoBack : kGoForward, [this, step] {
            return QMetaObject::invokeMethod(this, step < 0 ? "_q_navigateBackward" : "_q_navigateForward");
        });
    }

    bool hasQtMove(const char *slot) const { return !m_qtLacks.contains(QLatin1String(slot)); }

    // Qt's own move through its slot `slot`, made by `call`: never one Qt
    // lacks, whose moves stay Qt's own (carryFolderMoves).
    bool qtMove(const char *slot, const std::function<bool()> &call) const { return hasQtMove(slot) && call(); }

    // Whether the folder answered one carried look (whether it is there,
    // a folder); one that did not is said, and the chooser stays.
    bool moveAnswers(const QString &folder)
    {
        const std::optional<ChosenName> looked =
            CarryLook<ChosenName>(QFileInfo(folder).fileName(), [folder](Transit &) { return lookAtChosen(folder); });
        if (!looked) {
            Interaction::current().message(UnreachableText(folder), this, MessageIcon::Caution);
            return false;
        }
        return true;
    }

    // The typed name as a path: "~" is the home folder, and a relative name
    // is in the folder shown. Only the text is read, never the disk.
    QString typedPath(const QString &typed) const
    {
        QString name = typed;
        if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
            name = QDir::homePath() + name.mid(1);
        if (!QDir::isAbsolutePath(name))
            name = directory().absolutePath() + u'/' + name;
        return QDir::cleanPath(name);
    }

    QString m_chosen;
    bool m_nameFieldCut = false;
    QAbstractItemView *m_listView = nullptr;
    QAbstractItemView *m_treeView = nullptr;
    QStringList m_history;
    qsizetype m_at = 0;
    QSet<QString> m_qtLacks;   // Qt's moves left to Qt
};

}   // namespace

QStringList QtChooserMoves()
{
    QStringList moves;
    for (const char *slot : kQtMoves)
        moves << QLatin1String(slot);
    return moves;
}

QStringList QtChooserMovesMissing()
{
    QStringList missing;
    for (const char *slot : kQtMoves)
        if (QFileDialog::staticMetaObject.indexOfMethod(slot) < 0)
            missing << QLatin1String(slot);
    return missing;
}

void SetQtChooserMovesMissingForTests(const QStringList &missing)
{
    movesTakenAsMissing() = missing;
}

std::unique_ptr<QFileDialog> QtInteraction::makeOpenChooser(const QString &title, const QString &folder,
                                                           const QStringList &nameFilters, QWidget *parent)
{
    // In the folder, with an empty name box.
    auto dialog = std::make_unique<CarriedChecksChooser>(parent, title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!folder.isEmpty())
        dialog->setDirectory(folder);
    if (!nameFilters.isEmpty())
        dialog->setNameFilters(nameFilters);
    return dialog;
}

std::unique_ptr<QFileDialog> QtInteraction::makeSaveChooser(const QString &title, const QString &folder,
                                                           const QString &proposedName,
                                                           const QStringList &nameFilters, QWidget *parent,
                                                           const QString &prompt)
{
    auto dialog = std::make_unique<CarriedChecksChooser>(parent, title.isEmpty() ? prompt : title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!folder.isEmpty())
        dialog->setDirectory(folder);
    if (!nameFilters.isEmpty())
        dialog->setNameFilters(nameFilters);
    if (!proposedName.isEmpty())
        dialog->selectFile(proposedName);
    if (!prompt.isEmpty())
        dialog->setLabelText(QFileDialog::FileName, prompt);
    return dialog;
}

std::unique_ptr<QFileDialog> QtInteraction::makeFolderChooser(const QString &title, const QString &folder,
                                                             QWidget *parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    if (!folder.isEmpty())
        dialog->setDirectory(folder);
    return dialog;
}

namespace {

QString chosenFile(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // The name as the carried check took it: selectedFiles() looks at it on
    // this thread once more.
    if (auto *carried = dynamic_cast<CarriedChecksChooser *>(&dialog))
        return carried->chosen();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}
}   // namespace

QString QtInteraction::openFile(const QString &title, const QString &folder, const QStringList &nameFilters,
                                QWidget *parent)
{
    return chosenFile(*makeOpenChooser(title, folder, nameFilters, parent));
}

QString QtInteraction::saveFile(const QString &title, const QString &folder, const QString &proposedName,
                                const QStringList &nameFilters, QWidget *parent, const QString &prompt)
{
    return chosenFile(*makeSaveChooser(title, folder, proposedName, nameFilters, parent, prompt));
}

QString QtInteraction::chooseFolder(const QString &title, const QString &folder, QWidget *parent)
{
    return chosenFile(*makeFolderChooser(title, folder, parent));
}

// ---------------------------------------------------------------- scripted

namespace {
// The scripted interactions alive, oldest first: when one goes, the one made
// before it answers again, so a helper that makes its own script inside a
// test never leaves the test's questions to real message boxes.
std::vector<ScriptedInteraction *> &liveScripts()
{
    static std::vector<ScriptedInteraction *> scripts;
    return scripts;
}
}   // namespace

ScriptedInteraction::ScriptedInteraction()
{
    liveScripts().push_back(this);
    Interaction::install(this);
}

ScriptedInteraction::~ScriptedInteraction()
{
    auto &scripts = liveScripts();
    scripts.erase(std::remove(scripts.begin(), scripts.end(), this), scripts.end());
    if (&Interaction::current() == this)
        Interaction::install(scripts.empty() ? nullptr : scripts.back());
}

void ScriptedInteraction::message(const QString &text, QWidget *, MessageIcon icon)
{
    messages.append(text);
    icons.append(icon);
}

Reply ScriptedInteraction::ask(const QString &text, const QList<Reply> &buttons, std::optional<Reply>,
                               std::optional<Reply> cancelButton, QWidget *, const QString &, MessageIcon)
{
    questions.append(text);
    const Reply cancel = cancelChoice(buttons, cancelButton);
    if (answers.empty()) {
        unexpected.append(text);
        return cancel;
    }
    const QString answer = answers.front();
    answers.pop_front();
    const std::optional<Reply> reply = replyFromText(answer);
    if (!reply || !buttons.contains(*reply)) {
        // A script naming a button the question does not have is a test fault.
        unexpected.append(QStringLiteral("no button \"%1\" for: %2").arg(answer, text));
        return cancel;
    }
    return *reply;
}

int ScriptedInteraction::runModal(QDialog *dialog)
{
    QString name;
    if (dialog)
        name = dialog->windowTitle().isEmpty() ? dialog->objectName() : dialog->windowTitle();
    dialogs.append(name);
    if (!dialog)
        return QDialog::Rejected;
    if (dialogScripts.empty()) {
        unexpected.append(name);
        dialog->setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    const auto script = std::move(dialogScripts.front());
    dialogScripts.pop_front();
    return script(dialog);
}

namespace {
QString nextFile(std::deque<QString> &files, QStringList &unexpected, const QString &title)
{
    if (files.empty()) {
        unexpected.append(title);
        return {};
    }
    QString path = files.front();
    files.pop_front();
    return path;
}
}   // namespace

QString ScriptedInteraction::openFile(const QString &title, const QString &, const QStringList &nameFilters,
                                     QWidget *)
{
    fileRequests.append(title);
    fileFilters.append(nameFilters);
    return nextFile(files, unexpected, title);
}

QString ScriptedInteraction::saveFile(const QString &title, const QString &, const QString &,
                                      const QStringList &, QWidget *, const QString &prompt)
{
    const QString shown = title.isEmpty() ? prompt : title;
    fileRequests.append(shown);
    return nextFile(files, unexpected, shown);
}

QString ScriptedInteraction::chooseFolder(const QString &title, const QString &, QWidget *)
{
    fileRequests.append(title);
    return nextFile(files, unexpected, title);
}

// ---- Printing ----------------------------------------------------------------------

bool QtInteraction::pageSetup(PrinterSetup &setup, QWidget *parent)
{
    auto printer = MakePrinter(setup);
    QPageSetupDialog dialog(printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    setup.layout = printer->pageLayout();
    return true;
}

std::unique_ptr<Graphics> QtInteraction::openPrinter(const PrinterSetup &setup)
{
    auto printer = MakePrinter(setup);
    PagesCheckingPrintDialog dialog(printer.get(), nullptr);
    // Before any page set-up each printer keeps its own paper.
    if (setup.confirmed)
        dialog.keepSetup(setup.layout);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    DropServicePageRange(*printer);
    return OpenPrintJob(std::move(printer), setup);
}

bool ScriptedInteraction::pageSetup(PrinterSetup &setup, QWidget *)
{
    if (pageSetups.empty()) {
        unexpected.append(QStringLiteral("page set-up"));
        return false;
    }
    auto script = std::move(pageSetups.front());
    pageSetups.pop_front();
    return script(setup);
}

std::unique_ptr<Graphics> ScriptedInteraction::openPrinter(const PrinterSetup &setup)
{
    printRequests.append(setup.SetupString());
    if (printers.empty()) {
        unexpected.append(QStringLiteral("print dialog"));
        return nullptr;
    }
    auto script = std::move(printers.front());
    printers.pop_front();
    return script(setup);
}

#include "Interaction.moc"
