/*
 * Reads and writes the preferences file that holds the window layout values kept on the App.
 * Encode and Decode convert between PrefValues and the file's items through BinaryWriter and
 * BinaryReader, with no file involved. getPrefs sets the path, then either reads the file within a
 * size bound and decodes it over the App's current values, or creates a placeholder file and falls
 * back to defaults. savePrefs encodes the App's fields and replaces the file whole, reusing the
 * path that getPrefs set. Every failure becomes a warning through MessageHost, and the App keeps
 * usable values.
 */
#include "appstate/Preferences.h"

#include "appstate/App.h"
#include "platform/BinaryStream.h"
#include "platform/DebugLog.h"
#include "platform/FileLock.h"
#include "platform/FileToRead.h"
#include "platform/StandardFolders.h"
#include "platform/MessageHost.h"
#include "platform/SafeWrite.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// Compares only the first seven characters. The closing string Encode writes and the one string
// CreatedFile writes both begin with "Written", so Decode uses this test for a created file and
// for a proper closing alike.
bool startsWithWritten(const QString &s)
{
    return s.left(7) == QLatin1String("Written");
}

// The AutoSize given when the file carries none: the older layout in Decode and the defaults in
// getPrefs.
constexpr int NewFileAutoSize = 330;

}   // namespace

// Writes each tag string followed by its value, in the order auto, centre, size, wide. WideScreen
// goes out as the string "True" or "False", not as an integer. Then come "end:" and the closing
// string whose "Written" start Decode checks.
QByteArray Preferences::Encode(const PrefValues &values)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BinaryWriter out(&buffer);
    out.writeString(QStringLiteral("<data>"));
    out.writeString(QStringLiteral("auto:"));
    out.writeInt32(values.AutoSize);
    out.writeString(QStringLiteral("centre:"));
    out.writeInt32(values.WinCentre);
    out.writeString(QStringLiteral("size:"));
    out.writeInt32(values.Winsize);
    out.writeString(QStringLiteral("wide:"));
    out.writeString(values.WideScreen ? QStringLiteral("True") : QStringLiteral("False"));
    out.writeString(QStringLiteral("end:"));
    out.writeString(QStringLiteral("Written by savePrefs </data>"));
    return bytes;
}

// Decode recognises this single string by its first check, zeroes WinCentre and Winsize, and
// leaves AutoSize and WideScreen at their start values.
QByteArray Preferences::CreatedFile()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BinaryWriter(&buffer).writeString(QStringLiteral("Written by getPrefs"));
    return bytes;
}

Preferences::Decoded Preferences::Decode(const QByteArray &bytes, const PrefValues &start)
{
    Decoded result;
    // Starting from the caller's values means a tag absent from the file, or an integer cut off at
    // its end, leaves that value as it was.
    result.values = start;
    PrefValues &v = result.values;
    // Length-prefixed Latin-1 strings and big-endian integers, the items of
    // the legacy data files: read past the end, a string is empty and an
    // integer missing, and the reader stays at its end.
    BinaryReader in(bytes);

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
        // The loop ends at "end:" or once the reader has reached its end. A cut-off file therefore
        // leaves the loop, reads an empty closing string and gets the read-error message.
        while (tag != QLatin1String("end:") && !in.atEnd()) {
            if (tag == QLatin1String("auto:")) {
                if (auto n = in.tryReadInt32())
                    v.AutoSize = *n;
            } else if (tag == QLatin1String("centre:")) {
                if (auto n = in.tryReadInt32())
                    v.WinCentre = *n;
            } else if (tag == QLatin1String("size:")) {
                if (auto n = in.tryReadInt32())
                    v.Winsize = *n;
            } else if (tag == QLatin1String("wide:")) {
                // Any string but exactly "True", including an empty one read past the end, makes
                // WideScreen false.
                v.WideScreen = in.readString() == QLatin1String("True");
            } else {
                // Each unknown tag adds its own message, and the item after it is read as the next
                // tag.
                result.messages << QStringLiteral("Unrecognised preference tag:") + tag;
            }
            tag = in.readString();
        }
        // After "end:" comes the closing string. A loop that ran out reads an empty string here,
        // which fails the check below.
        closing = in.readString();
    } else {
        // The older layout: the splitter position alone.
        if (auto n = in.tryReadInt32())
            v.WinCentre = *n;
        v.Winsize = 0;
        v.AutoSize = NewFileAutoSize;
        closing = in.readString();
    }
    // For example, "Written by savePrefs </data>" passes, while an empty or different string adds
    // ReadErrorText. getPrefs spots that message by exact comparison and expands it.
    if (!startsWithWritten(closing))
        result.messages << ReadErrorText();
    return result;
}

QString Preferences::Folder()
{
    return PreferencesFolder();
}

// PrefFileInfo is rebuilt on each call, so a changed preferences folder is followed.
void Preferences::getPrefs()
{
    App &app = TheApp();
    const QString folder = Folder();
    PrefFileInfo = QDir(folder).filePath(FileName());
    const QFileInfo info(PrefFileInfo);

    // The App's current values seed Decode, so fields the file lacks keep what the App held.
    PrefValues values {app.AutoSize, app.WinCentre, app.Winsize, app.WideScreen};
    auto useDefaults = [&] {
        app.WinCentre = 0;
        app.Winsize = 0;
        app.WideScreen = false;
        app.AutoSize = NewFileAutoSize;
    };

    if (info.exists()) {
        AppDebug(QStringLiteral("Reading preferences from ") + FileName() + QStringLiteral("."));
        QString why;
        const std::optional<QByteArray> bytes = ReadFileToRead(PrefFileInfo, ReadBounds::Preferences, &why);
        if (!bytes) {
            // A file too large to be ours is never read, so it would warn at
            // every start: it is replaced at quit, as a missing one is made.
            const bool replaced = info.isFile() && info.size() > ReadBounds::Preferences.bytes;
            MessageHost::current().Warn(
                QStringLiteral(
                    "The preferences file \"%1\" could not be read (%2). Default settings are used.%3")
                    .arg(QDir::toNativeSeparators(PrefFileInfo), why,
                         replaced ? QStringLiteral(" When the program quits, the file is replaced with the "
                                                   "preferences then in use.")
                                  : QString()));
            useDefaults();
            if (replaced)
                app.DirtyPrefs = true;
        } else {
            // The decoded values are copied field by field onto the App before any message is
            // shown.
            const Decoded decoded = Decode(*bytes, values);
            app.AutoSize = decoded.values.AutoSize;
            app.WinCentre = decoded.values.WinCentre;
            app.Winsize = decoded.values.Winsize;
            app.WideScreen = decoded.values.WideScreen;
            for (const QString &m : decoded.messages) {
                // The file holds no data, only the layout: saying so keeps a
                // person from fearing for the books, and tells the way out.
                const QString shown = m != ReadErrorText()
                    ? m
                    : WithReason(
                        m,
                        QStringLiteral("The file \"%1\" is damaged; what could be read of it is used. "
                                       "It keeps only the window layout (height, splitter, wide or "
                                       "narrow): removing it resets the layout and nothing else")
                            .arg(QDir::toNativeSeparators(PrefFileInfo)));
                MessageHost::current().Warn(shown);
            }
        }
    } else {
        AppDebug(QStringLiteral("Creating preferences file ") + FileName() + QStringLiteral("."));
        bool written = false;
        QString error;
        // mkpath makes every missing folder on the path and succeeds when the folder already
        // exists.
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
            MessageHost::current().Warn(
                QStringLiteral(
                    "The preferences file \"%1\" could not be created (%2). Default settings are used.")
                    .arg(QDir::toNativeSeparators(PrefFileInfo), error));
        useDefaults();
        // DirtyPrefs is set even when creation failed, so savePrefs tries again at quit with the
        // full layout.
        app.DirtyPrefs = true;
    }
    AppDebug(QStringLiteral("Get preferences finished."));
}

bool Preferences::savePrefs()
{
    App &app = TheApp();
    // Builds the path when getPrefs never ran, so a save still reaches the usual file.
    if (PrefFileInfo.isEmpty())
        PrefFileInfo = QDir(Folder()).filePath(FileName());
    const QByteArray bytes = Encode({app.AutoSize, app.WinCentre, app.Winsize, app.WideScreen});

    QString error;
    bool written = false;
    // Makes the folder of whatever path is in use, which may differ from Folder() if PrefFileInfo
    // was set elsewhere.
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
        MessageHost::current().Warn(
            QStringLiteral("The preferences file \"%1\" could not be written (%2).")
                .arg(QDir::toNativeSeparators(PrefFileInfo), error));
    // The warning has already been shown, so the caller only needs the result.
    return written;
}
