// Writes a file whole through the program's one writer, as the user the
// test runs it as (setpriv): the access-list tests' other user's save.
//
//   write_file_whole PATH TEXT
//
// Ends with 0 when the file was written, 1 with the failure's reason on
// standard error; a notice of a write that went through goes to standard
// output.
#include "platform/SafeWrite.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_file_whole PATH TEXT\n");
        return 2;
    }
    const WriteResult written = WriteFileWhole(QString::fromLocal8Bit(argv[1]), QByteArray(argv[2]));
    if (!written.ok()) {
        std::fprintf(stderr, "%d %s\n", int(written.failure), written.error.toLocal8Bit().constData());
        return 1;
    }
    if (!written.notice.isEmpty())
        std::printf("%s\n", written.notice.toLocal8Bit().constData());
    return 0;
}
