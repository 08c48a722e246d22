#include "datafile/DocumentFileRules.h"

#include "datafile/xmlDataDocument.h"
#include "document/CoinhrbrData.h"
#include "platform/FileLock.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DocumentFileRules {

QString TitleForFile(const QFileInfo &f)
{
    QString title = f.fileName();
    if (title.endsWith(QLatin1String(".xml")))
        title.chop(4);
    return title;
}

bool IsNumericTitle(const QString &title)
{
    bool ok = false;
    const qlonglong v = title.toLongLong(&ok);
    return ok && QString::number(v) == title;
}

QString DataLevelText(int major, int minor)
{
    return QStringLiteral("Data Level %1.%2").arg(major).arg(minor);
}

bool IsNewerDataLevel(int fileMajor, int fileMinor, int programMajor, int programMinor)
{
    return fileMajor > programMajor || (fileMajor == programMajor && fileMinor > programMinor);
}

QFileInfo XmlFileBeside(const QFileInfo &legacy)
{
    return QFileInfo(legacy.dir().filePath(legacy.fileName() + QStringLiteral(".xml")));
}

QFileInfo OldNameFor(const QFileInfo &legacy)
{
    return QFileInfo(legacy.dir().filePath(QStringLiteral("Old ") + legacy.fileName()));
}

WriteTarget ChooseWriteTarget(bool fileGiven, bool hasXmlData, const QFileInfo &dataFile)
{
    if (fileGiven)
        return WriteTarget::Given;
    const bool hasDataFile = !dataFile.filePath().isEmpty();
    if (hasXmlData)
        return hasDataFile ? WriteTarget::OwnFile : WriteTarget::NoFileName;
    if (hasDataFile)
        return QFileInfo(dataFile.filePath()).isDir() ? WriteTarget::Folder : WriteTarget::ConvertLegacy;
    return WriteTarget::AskUser;
}

WriteCheck CheckWritable(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (info.exists()) {
        if (IsLocked(path) || !info.isFile()) {
            if (error)
                *error = info.isDir()     ? QStringLiteral("it is a folder")
                         : info.isFile() ? QStringLiteral("it is marked read-only")
                                         : QStringLiteral("it is not a file");
            return WriteCheck::ReadOnly;
        }
        // Opened for reading and writing, never truncated.
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite)) {
            if (error)
                *error = f.errorString();
            return WriteCheck::CannotOpen;
        }
        return WriteCheck::Ok;
    }
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir() || !folder.isWritable()) {
        if (error)
            *error = folder.isDir() ? QStringLiteral("Permission denied") : QStringLiteral("No such folder");
        return WriteCheck::CannotCreate;
    }
    return WriteCheck::Ok;
}

QString YearLeftOut(const xmlDataDocument &xml)
{
    // The year the document holds (Year 0: none loaded) must be in the text.
    // A year the data-file object could not take (one outside the years a
    // file keeps) would otherwise be lost with a save that says it succeeded.
    if (xml.parent && xml.parent->Year != 0 && !xml.YearsHeld().contains(xml.parent->Year)) {
        QString why = QStringLiteral("the year %1 would be left out of the file").arg(xml.parent->Year);
        if (!IsHeldYear(xml.parent->Year))
            why += QStringLiteral(", which keeps only the years %1 to %2").arg(kFirstHeldYear).arg(kLastHeldYear);
        return why;
    }
    // Without a document the text would be empty: a file that opens no more.
    if (!xml.hasDocument())
        return QStringLiteral("there is no data to save in this document yet");
    return QString();
}

WriteResult WriteDataFile(xmlDataDocument &xml, const QString &path, const WriteOptions &options)
{
    WriteResult result;
    if (const QString leftOut = YearLeftOut(xml); !leftOut.isEmpty()) {
        result.failure = WriteResult::Failure::Create;
        result.error = QStringLiteral("nothing was written: ") + leftOut;
        return result;
    }
    // The pieces the data-file object holds go to the file one by one: a
    // large file is never put together in memory a second time.
    QList<QByteArray> pieces;
    if (!xml.outputPieces(pieces)) {
        result.failure = WriteResult::Failure::Write;
        result.error = QStringLiteral("the data could not be put together");
        return result;
    }
    // A copy (Backup, Save As) is as private as the data file it is made from.
    WriteOptions written = options;
    if (written.madeFrom.isEmpty() && xml.parent && xml.parent->HasDataFile())
        written.madeFrom = xml.parent->DataFileInfo.absoluteFilePath();
    return WriteFileWhole(path, pieces, written);
}

}   // namespace DocumentFileRules
