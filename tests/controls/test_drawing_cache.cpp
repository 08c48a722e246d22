// The drawing cache's bound: what the windows made anew at every print and
// statement draw with (their icons, the style's pieces) stays within
// kDrawingCacheKB however many come and go, in a session that never quits.

#include "controls/DrawingCache.h"
#include "controls/Interaction.h"

#include <QApplication>
#include <QColor>
#include <QFileDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
