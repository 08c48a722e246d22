#pragma once
// The preferences file "Coinharbor Prefs" in the user's preferences folder:
// the main window's height, the splitter position, wide or narrow mode and one
// number kept unchanged. Read once at start-up into the App fields, written
// once at quit when they changed.
//
// The file is a sequence of items: a string is one length byte and that many
// ASCII bytes; an integer is 32 bits, signed, big-endian (most significant
// byte first), in reading and in writing alike.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The values the file carries.
struct PrefValues {
    int AutoSize = 0;
    int WinCentre = 0;
    int Winsize = 0;
    bool WideScreen = false;

    bool operator==(const PrefValues &) const = default;
};

class Preferences {
public:
    static QString FileName() { return QStringLiteral("Coinharbor Prefs"); }
    // The message of a file whose closing string is missing or wrong.
    static QString ReadErrorText() { return QStringLiteral("Preference read error"); }

    // The file: set by getPrefs on every call, used by savePrefs.
    QString PrefFileInfo;

    // Finds, reads or creates the file and sets TheApp()'s Winsize, WinCentre,
    // WideScreen, AutoSize (and DirtyPrefs when it created the file). A file
    // or folder that cannot be read or created gives a message and the
    // defaults; it never throws.
    void getPrefs();
    // Writes the file from TheApp()'s fields, replacing it whole (a failed
    // write leaves the old file). Returns whether it was written; a failure
    // is shown in a message.
    bool savePrefs();

    // ---- the byte layout, apart from files ----
    // The file as savePrefs writes it (84 bytes with "True", 85 with "False").
    static QByteArray Encode(const PrefValues &values);
    // What getPrefs makes of a file's bytes, starting from the values it had.
    struct Decoded {
        PrefValues values;
        QStringList messages;   // modal messages to show, in order
    };
    static Decoded Decode(const QByteArray &bytes, const PrefValues &start);
    // The content of a file that getPrefs creates: the one string "Written by getPrefs".
    static QByteArray CreatedFile();

    // The folder the file lives in: the user's preferences folder.
    static QString Folder();
};
