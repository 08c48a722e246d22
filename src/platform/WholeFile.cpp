/*
 * Reads an open file's remainder into a PageBlock when that remainder is at least 2 MiB; a
 * PageBlock is an anonymous mapping rounded up to 2 MiB and unmapped on destruction. Smaller
 * remainders, or a failed mapping, go into a QByteArray instead: read whole by readAll without a
 * transit, or in pieces with one. m_data then points at whichever store holds the bytes.
 */
#include "platform/WholeFile.h"

#include "platform/FileToRead.h"
#include "platform/Transit.h"

#include <algorithm>

#include <sys/mman.h>

namespace {

constexpr size_t kLargePage = size_t(2) << 20;

}   // namespace

std::shared_ptr<PageBlock> PageBlock::make(size_t size)
{
    // Rounds up to whole 2 MiB units: 3 MiB gives 4 MiB, while 0 stays 0 and gets null.
    const size_t length = (size + kLargePage - 1) & ~(kLargePage - 1);
    if (length == 0)
        return nullptr;
    void *p =
        mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
#ifdef MADV_HUGEPAGE
    // A hint whose result is ignored; ordinary pages serve if it is refused.
    madvise(p, length, MADV_HUGEPAGE);
#endif
    return std::shared_ptr<PageBlock>(new PageBlock(static_cast<char *>(p), length));
}

PageBlock::~PageBlock()
{
    munmap(m_data, m_size);
}

std::shared_ptr<const WholeFile> WholeFile::read(FileToRead &file, Transit *transit)
{
    if (!file.isReadable())
        return nullptr;
    std::shared_ptr<WholeFile> out(new WholeFile);
    // Reads end at the size the file had when it was opened: what it holds
    // is known before the first byte is read.
    const qint64 expected = file.size() - file.pos();
    char *into = nullptr;
    if (expected >= qint64(kLargePage))
        out->m_block = PageBlock::make(size_t(expected));
    if (out->m_block) {
        into = out->m_block->data();
    } else if (!transit) {
        out->m_held = file.readAll();
        if (file.failed())
            return nullptr;
        out->m_data = out->m_held.constData();
        out->m_size = out->m_held.size();
        return out;
    } else {
        out->m_held.resize(qsizetype(expected));
        into = out->m_held.data();
    }
    // Without a transit, one read asks for everything, and the loop goes on only if that read
    // returns short.
    const qint64 piece = transit ? Transit::kPiece : expected;
    qint64 got = 0;
    while (got < expected) {
        if (transit && transit->stopped())
            return nullptr;
        const qint64 n = file.read(into + got, std::min(piece, expected - got));
        if (n < 0 || file.failed())
            return nullptr;
        if (n == 0)
            break;   // the file was shortened meanwhile
        got += n;
        if (transit)
            transit->moved(n);
    }
    if (!out->m_block) {
        // Drops the tail that a file shortened during reading never filled.
        out->m_held.truncate(qsizetype(got));
        out->m_data = out->m_held.constData();
    } else {
        out->m_data = out->m_block->data();
    }
    out->m_size = qsizetype(got);
    return out;
}
