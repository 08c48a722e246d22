#pragma once
// Files of the source tree the tests read (fixtures, the project's own
// pages), found from the folder CMake gives every test program (ch_test in
// cmake/Coinharbor.cmake), so a test runs from any working folder.

#include <QString>

#ifndef COINHARBOR_SOURCE_DIR
#error "COINHARBOR_SOURCE_DIR is set for every test program by ch_test"
#endif

// `relative` to the top of the source tree, such as "bench/README.md".
inline QString SourceFile(const QString &relative)
{
    return QStringLiteral(COINHARBOR_SOURCE_DIR "/") + relative;
}

// A data file of tests/datafile/fixtures/, such as "three_years.xml".
inline QString DataFileFixture(const QString &name)
{
    return SourceFile(QStringLiteral("tests/datafile/fixtures/") + name);
}
