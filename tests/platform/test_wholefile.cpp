// A file read whole gives its bytes exactly, small or large (a large one
// goes into a block of its own); a file not open for reading gives nothing.

#include "platform/FileToRead.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(WholeFile, GivesEveryByteOfSmallAndLargeFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Sizes around the large-page size of 2 MB, where the ways of reading
    // part, and an empty file.
    const qsizetype large = qsizetype(2) << 20;
    for (const qsizetype size :
         {qsizetype(0), qsizetype(100), large - 1, large, large + 1, 5 * large + 12345}) {
        SCOPED_TRACE(size);
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char((i * 131 + i / 4096) & 0xFF);
        const QString path = dir.filePath(QStringLiteral("f%1").arg(size));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), size);
        out.close();

        FileToRead in;
        ASSERT_TRUE(in.openToRead(path)) << in.why().toStdString();
        const std::shared_ptr<const WholeFile> whole = WholeFile::read(in);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->bytes(), bytes);
    }
}

TEST(WholeFile, AFileNotOpenForReadingGivesNothing)
{
    QTemporaryDir dir;
    FileToRead f;
    f.setFileName(dir.filePath(QStringLiteral("w")));
    EXPECT_FALSE(WholeFile::read(f));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_FALSE(WholeFile::read(f));
}

TEST(PageBlock, HoldsWhatIsWrittenAndIsZeroElsewhere)
{
    const std::shared_ptr<PageBlock> block = PageBlock::make(3 << 20);
    ASSERT_TRUE(block);
    EXPECT_GE(block->size(), size_t(3) << 20);
    block->data()[0] = 'a';
    block->data()[(3 << 20) - 1] = 'z';
    EXPECT_EQ(block->data()[0], 'a');
    EXPECT_EQ(block->data()[(3 << 20) - 1], 'z');
    EXPECT_EQ(block->data()[1 << 20], 0);
}
