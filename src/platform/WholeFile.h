#pragma once
// Memory for large texts read once and then kept (the data file and the
// texts worked out from it). On this kind of machine each page of fresh
// memory costs far more the first time it is touched than what is written
// into it; a PageBlock comes from a mapping the system may back with large
// pages, so many megabytes cost a handful of such first touches, not
// thousands. A WholeFile reads a file into one. The file itself is never
// mapped: a file shortened by another program while it is open must never
// take the program down.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>

class FileToRead;
class Transit;

class PageBlock {
public:
    // size bytes, zero until written; address space only until touched.
    // Null when no such mapping can be made.
    static std::shared_ptr<PageBlock> make(size_t size);
    ~PageBlock();
    PageBlock(const PageBlock &) = delete;
    PageBlock &operator=(const PageBlock &) = delete;

    char *data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    PageBlock(char *data, size_t size) : m_data(data), m_size(size) { }
    char *m_data;
    size_t m_size;
};

class WholeFile {
public:
    // Reads the rest of an open file, up to the size it had when it was
    // opened. Null when it is not open for reading or a read fails
    // (file.errorString() says why). Given a transit (platform/Transit.h),
    // the bytes are read in its pieces, counted, and the read stops, null,
    // once it is asked to stop.
    static std::shared_ptr<const WholeFile> read(FileToRead &file, Transit *transit = nullptr);

    // The bytes, lent: valid while this object lives.
    QByteArray bytes() const { return QByteArray::fromRawData(m_data, m_size); }

private:
    const char *m_data = nullptr;
    qsizetype m_size = 0;
    std::shared_ptr<PageBlock> m_block;   // holds the bytes, or
    QByteArray m_held;                    // where no block could be made
};
