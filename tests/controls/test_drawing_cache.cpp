// The drawing cache's bound: what the windows made anew at every print and
// statement draw with (their icons, the style's pieces) stays within
// kDrawingCacheKB however many come and go, in a session that never quits;
// and those windows draw the same icons each time, so nothing of theirs is
// kept by a name never asked for again.

#include "controls/DrawingCache.h"
#include "controls/Interaction.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QColor>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolButton>
#include <QTreeView>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

class DrawingCache : public ::testing::Test {
protected:
    // The cache and the style as the other tests of this program find them.
    void TearDown() override
    {
        QPixmapCache::clear();
        QPixmapCache::setCacheLimit(m_limitBefore);
        QApplication::setStyle(m_styleBefore);
    }

    // A pixmap of `kB` kilobytes (32 bits a pixel) drawn in its own shade.
    static QPixmap piece(int kB, int shade)
    {
        QPixmap p(16, kB * 1024 / (16 * 4));
        p.fill(QColor::fromRgb(shade % 256, shade / 256 % 256, 7));
        return p;
    }

private:
    int m_limitBefore = QPixmapCache::cacheLimit();
    QString m_styleBefore = QApplication::style()->name();
};

void drawAndClose(QWidget &window)
{
    window.show();
    QApplication::processEvents();
    window.grab();
    window.close();
    QApplication::processEvents();
}

}   // namespace

// Windows made anew at every repeat, as the day's work makes them (message
// boxes of each icon, a file chooser listing a folder), leave the bound as
// the start set it: nothing of Qt's own sets it back to its 10 MB.
TEST_F(DrawingCache, WindowsMadeAnewLeaveTheBoundAsTheStartSetIt)
{
    InstallDrawingCacheBound();
    EXPECT_EQ(QPixmapCache::cacheLimit(), kDrawingCacheKB);
    QTemporaryDir folder;
    for (int i = 0; i < 30; ++i) {
        const MessageIcon icon = MessageIcon(1 + i % 3);
        auto box = QtInteraction::makeQuestionBox(QStringLiteral("Question %1").arg(i), {Reply::Yes, Reply::No},
                                                  Reply::Yes, Reply::No, nullptr, {}, icon);
        drawAndClose(*box);
        if (i % 10 == 0) {
            auto chooser = QtInteraction::makeOpenChooser(QStringLiteral("Import"), folder.path(),
                                                          {QStringLiteral("QIF file (*.qif)")}, nullptr);
            drawAndClose(*chooser);
        }
    }
    EXPECT_EQ(QPixmapCache::cacheLimit(), kDrawingCacheKB);
}

// The bound is kept: pieces drawn under new keys, twice the bound's worth,
// push the earliest out, and what stays is within the bound.
TEST_F(DrawingCache, PiecesBeyondTheBoundPushTheEarliestOut)
{
    InstallDrawingCacheBound();
    QPixmapCache::clear();
    constexpr int kPieceKB = 32;
    constexpr int kPieces = 2 * kDrawingCacheKB / kPieceKB;
    std::vector<QPixmapCache::Key> keys;
    for (int i = 0; i < kPieces; ++i)
        keys.push_back(QPixmapCache::insert(piece(kPieceKB, i)));
    int kept = 0;
    QPixmap found;
    for (const QPixmapCache::Key &key : keys)
        kept += QPixmapCache::find(key, &found) ? 1 : 0;
    EXPECT_FALSE(QPixmapCache::find(keys.front(), &found)) << "the first piece is still held";
    EXPECT_TRUE(QPixmapCache::find(keys.back(), &found)) << "the last piece was not kept";
    EXPECT_LE(kept * kPieceKB, kDrawingCacheKB);
    EXPECT_GT(kept, 0);
}

// The icons a window made anew draws are the ones the window before it drew:
// the same pixmaps, so Qt's cache finds them again under the same names
// instead of keeping one more name for each window, never given back.
TEST_F(DrawingCache, WindowsMadeAnewDrawTheIconsOfTheOnesBefore)
{
    InstallDrawingCacheBound();
    QTemporaryDir folder;
    const auto chooser = [&folder] {
        return QtInteraction::makeOpenChooser(QStringLiteral("Import"), folder.path(),
                                              {QStringLiteral("QIF file (*.qif)")}, nullptr);
    };
    const auto buttonIcon = [](QWidget &window, const char *name) {
        auto *button = window.findChild<QToolButton *>(QLatin1String(name));
        return button ? button->icon().cacheKey() : 0;
    };
    struct Drawn {
        const char *what;
        std::function<qint64()> iconOfANewWindow;
    };
    const std::vector<Drawn> drawn = {
        {"a question's warning sign",
         [] {
             auto box = QtInteraction::makeQuestionBox(QStringLiteral("Replace it?"), {Reply::Yes, Reply::No},
                                                       Reply::No, Reply::No, nullptr, {}, MessageIcon::Caution);
             return box->iconPixmap().cacheKey();
         }},
        {"the chooser's Back", [&] { return buttonIcon(*chooser(), "backButton"); }},
        {"the chooser's Up", [&] { return buttonIcon(*chooser(), "toParentButton"); }},
        {"the chooser's folder icon",
         [&] {
             auto c = chooser();
             return c->iconProvider() ? c->iconProvider()->icon(QAbstractFileIconProvider::Folder).cacheKey() : 0;
         }},
        // As a chooser's or a print window's buttons ask for theirs, where
        // the platform draws icons on buttons.
        {"the style's Open button icon",
         [] { return QApplication::style()->standardIcon(QStyle::SP_DialogOpenButton).cacheKey(); }},
    };
    for (const Drawn &d : drawn) {
        SCOPED_TRACE(d.what);
        const qint64 first = d.iconOfANewWindow();
        EXPECT_NE(first, 0) << "the window has no such icon";
        EXPECT_EQ(d.iconOfANewWindow(), first);
    }
}

// The heading of a chooser's detail list draws its Name column's picture
// (the strip Qt's file model gives anew each time it is asked) as the same
// icon at every paint, in every chooser, and keeps all Qt set on its heading: the columns'
// menu, sorting by a click.
TEST_F(DrawingCache, AChoosersDetailHeadingDrawsTheSamePictureAtEveryPaint)
{
    QTemporaryDir folder;
    auto chooser = QtInteraction::makeOpenChooser(QStringLiteral("Import"), folder.path(),
                                                  {QStringLiteral("QIF file (*.qif)")}, nullptr);
    auto *details = chooser->findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_TRUE(details);
    QHeaderView *heading = details->header();
    // What a paint of a column's heading draws with.
    struct Peek : QHeaderView {
        using QHeaderView::initStyleOptionForIndex;
    };
    const auto drawnIcon = [heading](int column) {
        QStyleOptionHeader option;
        (heading->*&Peek::initStyleOptionForIndex)(&option, column);
        return option.icon;
    };
    const QIcon first = drawnIcon(0);
    ASSERT_FALSE(first.isNull()) << "the Name column draws no picture";
    EXPECT_EQ(drawnIcon(0).cacheKey(), first.cacheKey());
    EXPECT_EQ(drawnIcon(0).cacheKey(), first.cacheKey());
    // And the next chooser's heading draws the same.
    {
        auto next = QtInteraction::makeOpenChooser(QStringLiteral("Import"), folder.path(),
                                                   {QStringLiteral("QIF file (*.qif)")}, nullptr);
        auto *nextDetails = next->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_TRUE(nextDetails);
        QStyleOptionHeader option;
        (nextDetails->header()->*&Peek::initStyleOptionForIndex)(&option, 0);
        EXPECT_EQ(option.icon.cacheKey(), first.cacheKey());
    }

    EXPECT_EQ(heading->count(), 4);
    EXPECT_EQ(heading->actions().size(), 3) << "the menu that hides Size, Type and Date Modified";
    EXPECT_EQ(heading->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_TRUE(heading->sectionsClickable());
    EXPECT_TRUE(heading->isSortIndicatorShown());
}
