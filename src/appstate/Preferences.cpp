#include "appstate/Preferences.h"

#include "appstate/App.h"
#include "platform/DebugLog.h"
#include "platform/FileLock.h"
#include "platform/StandardFolders.h"
#include "platform/Interaction.h"
#include "platform/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// Reads the file's items; a read past the end gives an empty string or no
// integer, and leaves the reader at its end.
class PrefReader {
public:
    explicit PrefReader(const QByteArray &bytes) : m_bytes(bytes) { }

    bool atEnd() const { return m_pos >= m_bytes.size(); }

    QString readString()
    {
        if (atEnd())
            return {};
        const int length = static_cast<unsigned char>(m_bytes.at(m_pos));
        ++m_pos;
        if (m_pos + length > m_bytes.size()) {
            // A string cut short by the end of the file counts as no string.
            m_pos = m_bytes.size();
            return {};
        }
        const QString text = QString::fromLatin1(m_bytes.constData() + m_pos, length);
        m_pos += length;
        return text;
    }

    std::optional<qint32> readInt()
    {
        if (m_pos + 4 > m_bytes.size()) {
            m_pos = m_bytes.size();
            return std::nullopt;
        }
        const auto *p = reinterpret_cast<const unsigned char *>(m_bytes.constData() + m_pos);
        m_pos += 4;
        const quint32 v =
            (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
        return static_cast<qint32>(v);
    }

private:
    QByteArray m_bytes;
    int m_pos = 0;
};

void writeString(QByteArray &out, const QString &text)
{
    const QByteArray bytes = text.toLatin1().left(255);
    out.append(static_cast<char>(bytes.size()));
    out.append(bytes);
}

void writeInt(QByteArray &out, qint32 value)
{
    const auto v = static_cast<quint32>(value);
    out.append(static_cast<char>((v >> 24) & 0xff));
    out.append(static_cast<char>((v >> 16) & 0xff));
    out.append(static_cast<char>((v >> 8) & 0xff));
    out.append(static_cast<char>(v & 0xff));
}

bool startsWithWritten(const QString &s)
{
    return s.left(7) == QLatin1String("Written");
}

constexpr int NewFileAutoSize = 330;

}   // namespace

QByteArray Preferences::Encode(const PrefValues &values)
{
    QByteArray out;
    writeString(out, QStringLiteral("<data>"));
    writeString(out, QStringLiteral("auto:"));
    writeInt(out, values.AutoSize);
    writeString(out, QStringLiteral("centre:"));
    writeInt(out, values.WinCentre);
    writeString(out, QStringLiteral("size:"));
    writeInt(out, values.Winsize);
    writeString(out, QStringLiteral("wide:"));
    writeString(out, values.WideScreen ? QStringLiteral("True") : QStringLiteral("False"));
    writeString(out, QStringLiteral("end:"));
    writeString(out, QStringLiteral("Written by savePrefs </data>"));
    return out;
}

QByteArray Preferences::CreatedFile()
{
    QByteArray out;
    writeString(out, QStringLiteral("Written by getPrefs"));
    return out;
}

Preferences::Decoded Preferences::Decode(const QByteArray &bytes, const PrefValues &start)
{
    Decoded result;
    result.values = start;
    PrefValues &v = result.values;
    PrefReader in(bytes);

    const QString first = in.readString();
    if (startsWithWritten(first)) {
        // A file that holds no values yet.
        v.WinCentre = 0;
        v.Winsize = 0;
        return result;
    }

    QString closing;
    if (first == QLatin1String("<data>")) {
        QString tag = in.readString();
        while (tag != QLatin1String("end:") && !in.atEnd()) {
            if (tag == QLatin1String("auto:")) {
                if (auto n = in.readInt())
                    v.AutoSize = *n;
            } else if (tag == QLatin1String("centre:")) {
                if (auto n = in.readInt())
                    v.WinCentre = *n;
            } else if (tag == QLatin1String("size:")) {
                if (auto n = in.readInt())
                    v.Winsize = *n;
            } else if (tag == QLatin1String("wide:")) {
                v.WideScreen = in.readString() == QLatin1String("True");
            } else {
                result.messages << QStringLiteral("Unrecognised preference tag:") + tag;
            }
            tag = in.readString();
        }
        closing = in.readString();
    } else {
        // The older layout: the splitter position alone.
        if (auto n = in.readInt())
            v.WinCentre = *n;
        v.Winsize = 0;
        v.AutoSize = NewFileAutoSize;
        closing = in.readString();
    }
    if (!startsWithWritten(closing))
        result.messages << QStringLiteral("Preference read error");
    return result;
}

QString Preferences::Folder()
{
    return PreferencesFolder();
}

void Preferences::getPrefs()
{
    App &app = TheApp();
    const QString folder = Folder();
    PrefFileInfo = QDir(folder).filePath(FileName());
    const QFileInfo info(PrefFileInfo);

    PrefValues values {app.AutoSize, app.WinCentre, app.Winsize, app.WideScreen};
    auto useDefaults = [&] {
        app.WinCentre = 0;
        app.Winsize = 0;
        app.WideScreen = false;
        app.AutoSize = NewFileAutoSize;
    };

    if (info.exists()) {
        AppDebug(QStringLiteral("Reading preferences from ") + FileName() + QStringLiteral("."));
        QFile file(PrefFileInfo);
        if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
            Interaction::current().message(
                QStringLiteral(
                    "The preferences file \"%1\" could not be read (%2). Default settings are used.")
                    .arg(QDir::toNativeSeparators(PrefFileInfo),
                         info.isDir() ? QStringLiteral("it is a folder") : file.errorString()),
                nullptr, MessageIcon::Caution);
            useDefaults();
        } else {
            const QByteArray bytes = file.readAll();
            file.close();
            const Decoded decoded = Decode(bytes, values);
            app.AutoSize = decoded.values.AutoSize;
            app.WinCentre = decoded.values.WinCentre;
            app.Winsize = decoded.values.Winsize;
            app.WideScreen = decoded.values.WideScreen;
            for (const QString &m : decoded.messages)
                Interaction::current().message(m, nullptr, MessageIcon::Caution);
        }
    } else {
        AppDebug(QStringLiteral("Creating preferences file ") + FileName() + QStringLiteral("."));
        bool written = false;
        QString error;
        if (!QDir().mkpath(folder)) {
            error = QStringLiteral("the folder could not be made");
        } else {
            const WriteResult result = WriteFileWhole(PrefFileInfo, CreatedFile());
            written = result.ok();
            if (written)
                SetFileTypeAndCreator(PrefFileInfo, QStringLiteral("pref"), QStringLiteral("Acnt"));
            else
                error = result.error;
        }
        if (!written)
            Interaction::current().message(
                QStringLiteral(
                    "The preferences file \"%1\" could not be created (%2). Default settings are used.")
                    .arg(QDir::toNativeSeparators(PrefFileInfo), error),
                nullptr, MessageIcon::Caution);
        useDefaults();
        app.DirtyPrefs = true;
    }
    AppDebug(QStringLiteral("Get preferences finished."));
}

bool Preferences::savePrefs()
{
    App &app = TheApp();
    if (PrefFileInfo.isEmpty())
        PrefFileInfo = QDir(Folder()).filePath(FileName());
    const QByteArray bytes = Encode({app.AutoSize, app.WinCentre, app.Winsize, app.WideScreen});

    QString error;
    bool written = false;
    if (!QDir().mkpath(QFileInfo(PrefFileInfo).absolutePath())) {
        error = QStringLiteral("the folder could not be made");
    } else {
        const WriteResult result = WriteFileWhole(PrefFileInfo, bytes);
        written = result.ok();
        if (!written)
            error = result.error;
        else
            SetFileTypeAndCreator(PrefFileInfo, QStringLiteral("pref"), QStringLiteral("Acnt"));
    }
    if (!written)
        Interaction::current().message(
            QStringLiteral("The preferences file \"%1\" could not be written (%2).")
                .arg(QDir::toNativeSeparators(PrefFileInfo), error),
            nullptr, MessageIcon::Caution);
    return written;
}
