/*
 * Makes the benchmark data files. FigureOptions fixes the size by the smoke setting. FileText
 * generates each size's text once, or reads it from the cache folder, and keeps it in a
 * process-wide map. FilePath gives a file on disk, either in the cache folder or in a temporary
 * folder that lasts for the process. FilePath goes through FileText, so both share one generation
 * per size.
 */
#include "BenchFixtures.h"

#include "BenchTool.h"
#include "platform/FileToRead.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace BenchFixtures {

bool SmokeRun()
{
    // Any value that reads as a nonzero whole number turns the smoke run on; unset, empty or "0"
    // leave it off.
    return qEnvironmentVariableIntValue("COINHARBOR_BENCH_SMOKE") != 0;
}

GeneratorOptions FigureOptions(int years)
{
    GeneratorOptions o;
    o.years = years;
    if (SmokeRun()) {
        o.entries = 200;
        o.accounts = 5;
        o.categories = 12;
    } else {
        o.entries = 5000;
        o.accounts = 30;
        o.categories = 80;
    }
    o.seed = 1;
    return o;
}

namespace {

// COINHARBOR_BENCH_DIR: a folder that keeps the generated files between runs,
// so a run can start in a fresh process that only opens the file (as the
// program does) and repeated runs skip the generation. Empty the folder after
// a change to the writer.
QString CacheDir()
{
    return qEnvironmentVariable("COINHARBOR_BENCH_DIR");
}

QString FileName(int years)
{
    // The name carries every option, so full and smoke files never share a cached name. Three
    // years in a full run give bench-3y-5000e-30a-80c-s1.xml.
    const GeneratorOptions o = FigureOptions(years);
    return QStringLiteral("bench-%1y-%2e-%3a-%4c-s%5.xml")
        .arg(o.years)
        .arg(o.entries)
        .arg(o.accounts)
        .arg(o.categories)
        .arg(o.seed);
}

}   // namespace

const QByteArray &FileText(int years)
{
    static QMap<int, QByteArray> texts;
    auto it = texts.find(years);
    if (it == texts.end()) {
        QByteArray bytes;
        const QString cached = CacheDir().isEmpty() ? QString() : QDir(CacheDir()).filePath(FileName(years));
        std::optional<QByteArray> read;
        if (!cached.isEmpty())
            read = ReadFileToRead(cached);
        // A cached file that cannot be read is generated again and written over.
        if (read) {
            bytes = *read;
        } else {
            GenerateResult r;
            bytes = GenerateDataBytes(FigureOptions(years), &r);
            if (!r.ok)
                qFatal("Generating the benchmark file failed: %s", qPrintable(r.error));
            if (!cached.isEmpty()) {
                QString error;
                QDir().mkpath(CacheDir());
                if (!WriteBytes(cached, bytes, &error))
                    qFatal("%s", qPrintable(error));
            }
        }
        it = texts.insert(years, bytes);
    }
    return *it;
}

QString FilePath(int years)
{
    if (!CacheDir().isEmpty()) {
        const QString cached = QDir(CacheDir()).filePath(FileName(years));
        // Only the side effect of writing the cached file is wanted here; the returned text is
        // dropped.
        if (!QFileInfo::exists(cached))
            FileText(years);
        return cached;
    }
    // The static QTemporaryDir removes its folder when the process ends, and the map keeps each
    // size's path for the run.
    static QTemporaryDir dir;
    static QMap<int, QString> paths;
    auto it = paths.find(years);
    if (it == paths.end()) {
        const QString path = dir.filePath(FileName(years));
        QString error;
        if (!WriteBytes(path, FileText(years), &error))
            qFatal("%s", qPrintable(error));
        it = paths.insert(years, path);
    }
    return *it;
}

double PeakRssMegabytes()
{
    struct rusage usage { };
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

}   // namespace BenchFixtures
