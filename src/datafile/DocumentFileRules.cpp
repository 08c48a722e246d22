#include "datafile/DocumentFileRules.h"

#include "datafile/xmlDataDocument.h"
#include "platform/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace DocumentFileRules {

namespace {

qint64 g_failAfterBytes = -1;

// Passes writes on to the save file until the simulated failure point.
class FailingDevice : public QIODevice {
public:
    FailingDevice(QIODevice &target, qint64 failAfter) : m_target(target), m_left(failAfter)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        if (m_left >= 0 && len > m_left) {
            if (m_left > 0)
                m_target.write(data, m_left);
            m_left = 0;
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        if (m_left >= 0)
            m_left -= len;
        return m_target.write(data, len);
    }

private:
    QIODevice &m_target;
    qint64 m_left;
};

}  // namespace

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
                *error = QStringLiteral("read-only");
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

bool WriteDataFile(xmlDataDocument &xml, const QString &path, QString *error)
{
    // A locked data file is held by a window (or was locked by the user): the
    // holder takes the flag off before it writes. The atomic replace would go
    // through the flag, since it renames rather than writes, so refuse here.
    if (QFileInfo::exists(path) && IsLocked(path)) {
        if (error)
            *error = QStringLiteral("the file is locked");
        return false;
    }
    QSaveFile file(path);
    // No direct write fallback: a folder that cannot take the temporary file
    // fails the save instead of writing the data file in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    bool written;
    if (g_failAfterBytes >= 0) {
        FailingDevice device(file, g_failAfterBytes);
        written = xml.writeOutput(device);
        if (!written && error)
            *error = device.errorString();
    } else {
        written = xml.writeOutput(file);
        if (!written && error)
            *error = file.errorString();
    }
    if (!written) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void SetWriteFailureForTests(qint64 afterBytes)
{
    g_failAfterBytes = afterBytes;
}

}  // namespace DocumentFileRules
