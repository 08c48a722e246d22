#include "BenchFixtures.h"

#include "BenchTool.h"
#include "document/RegisterRows.h"
#include "platform/ListBox.h"

#include <QMap>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace BenchFixtures {

bool SmokeRun()
{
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

const QByteArray &FileText(int years)
{
    static QMap<int, QByteArray> texts;
    auto it = texts.find(years);
    if (it == texts.end()) {
        GenerateResult r;
        const QString text = GenerateDataText(FigureOptions(years), &r);
        if (!r.ok)
            qFatal("Generating the benchmark file failed: %s", qPrintable(r.error));
        it = texts.insert(years, text.toUtf8());
    }
    return *it;
}

QString FilePath(int years)
{
    static QTemporaryDir dir;
    static QMap<int, QString> paths;
    auto it = paths.find(years);
    if (it == paths.end()) {
        const QString path = dir.filePath(QStringLiteral("bench-%1-years.xml").arg(years));
        QString error;
        if (!WriteDataText(path, QString::fromUtf8(FileText(years)), &error))
            qFatal("%s", qPrintable(error));
        it = paths.insert(years, path);
    }
    return *it;
}

double PeakRssMegabytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

void SetUpRegisterList(ListBox &list)
{
    list.setColumnCount(12);
    list.setColumnType(0, ListBox::ColumnType::CheckBox);
    list.setColumnWidths(QStringLiteral("28,65,150,110,50,80,90,16,0,0,0,0"));
    for (int c : {4, 5, 6})
        list.setColumnAlignment(c, ListBox::Align::Decimal);
    list.resize(900, 400);
}

void FillRegisterList(ListBox &list, const AccountRegister &reg)
{
    list.deleteAllRows();
    QVector<QStringList> rows;
    rows.reserve(reg.Rows.size());
    for (const RegisterRow &row : reg.Rows)
        rows.append(QStringList(row.Cells.begin(), row.Cells.end()));
    list.addRows(rows);
    for (int r = 0; r < reg.Rows.size(); ++r)
        if (reg.Rows[r].Checked)
            list.setCellCheck(r, 0, true);
    list.flushPendingRows();
}

} // namespace BenchFixtures
