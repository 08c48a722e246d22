/*
 * Tests the preferences codec and the file handling around it. Encode writes length-prefixed
 * strings and big-endian 32-bit integers as tagged entries, from "<data>" to an "end:" tag and a
 * trailer. Decode reads such bytes over a set of current values and returns the resulting values
 * together with the messages it produced. getPrefs and savePrefs read and write the "Coinharbor
 * Prefs" file in a folder redirected to a temporary directory. They put the values into App and
 * report through the scripted interaction.
 */
#include "appstate/App.h"
#include "appstate/Preferences.h"
#include "controls/Interaction.h"
#include "platform/SafeWrite.h"
#include "platform/StandardFolders.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a string as the file stores it: one length byte, then the bytes. For example, str("end:")
// is 5 bytes, 0x04 followed by end:. The length is cut to one char, so lengths above 255 do not
// fit.
QByteArray str(const char *s)
{
    QByteArray b(s);
    return QByteArray(1, char(b.size())) + b;
}

// Writes v most significant byte first, so 330 becomes 00 00 01 4a.
QByteArray int32(quint32 v)
{
    QByteArray b;
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    return b;
}

const char *const ReadError = "Preference read error";

}   // namespace

TEST(PreferencesCodec, WritesTheTaggedLayoutByteForByte)
{
    const QByteArray expectedTrue = str("<data>") + str("auto:") + int32(330) + str("centre:") + int32(250)
        + str("size:") + int32(0x01020304) + str("wide:") + str("True") + str("end:")
        + str("Written by savePrefs </data>");
    const QByteArray gotTrue = Preferences::Encode({330, 250, 0x01020304, true});
    EXPECT_EQ(gotTrue.toHex(), expectedTrue.toHex());
    // The size adds up as 7 (<data>), 10 (auto: and its integer), 12 (centre:), 10 (size:), 6
    // (wide:), 5 (True), 5 (end:) and 29 (trailer), giving 84.
    EXPECT_EQ(gotTrue.size(), 84);

    // Negative values survive as 32-bit two's complement, most significant byte first.
    const QByteArray gotFalse = Preferences::Encode({-1, 0, 600, false});
    // str("False") is one byte longer than str("True"), hence 85.
    EXPECT_EQ(gotFalse.size(), 85);
    // Offset 13 skips <data> (7 bytes) and auto: (6 bytes), landing on AutoSize's four bytes.
    EXPECT_EQ(gotFalse.mid(7 + 6, 4).toHex(), QByteArray("ffffffff"));
    // Counting back from the end skips the 29-byte trailer, the 5-byte end: and the 6 bytes of
    // str("False"), so the slice starts at 85 − 40 = 45.
    EXPECT_EQ(gotFalse.mid(gotFalse.size() - 29 - 5 - 6, 6), str("False"));
}

TEST(PreferencesCodec, ReadsBackWhatItWrites)
{
    for (const PrefValues v : {PrefValues {330, 250, 700, true}, PrefValues {0, -5, 2147483647, false}}) {
        // Defaults of 9 differ from both value sets, so equality shows that every field came from
        // the file.
        const auto d = Preferences::Decode(Preferences::Encode(v), PrefValues {9, 9, 9, true});
        EXPECT_EQ(d.values, v);
        EXPECT_TRUE(d.messages.isEmpty()) << d.messages.join("|").toStdString();
    }
}

TEST(PreferencesCodec, TaggedEntriesInAnyOrderLastOneWinsMissingOnesKeep)
{
    const QByteArray file = str("<data>") + str("size:") + int32(500) + str("wide:") + str("True")
        + str("size:") + int32(640) + str("wide:") + str("False") + str("end:") + str("Written");
    // size: appears twice and the later 640 wins. auto: and centre: are absent, so 7 and 8 survive
    // from the defaults.
    const auto d = Preferences::Decode(file, PrefValues {7, 8, 9, true});
    EXPECT_EQ(d.values, (PrefValues {7, 8, 640, false}));
    EXPECT_TRUE(d.messages.isEmpty());
}

TEST(PreferencesCodec, WideIsTrueOnlyForExactlyTrue)
{
    // The comparison is exact and case-sensitive. Lowercase, uppercase with a trailing space and
    // the empty string all give false, starting from a default of true.
    for (const char *text : {"False", "", "true", "TRUE ", "Yes"}) {
        const QByteArray file = str("<data>") + str("wide:") + str(text) + str("end:") + str("Written");
        const auto d = Preferences::Decode(file, PrefValues {0, 0, 0, true});
        EXPECT_FALSE(d.values.WideScreen) << text;
        EXPECT_TRUE(d.messages.isEmpty()) << text;
    }
}

TEST(PreferencesCodec, OlderLayoutTakesTheSplitterAlone)
{
    // A first string other than <data> selects the older layout. The integer after it becomes
    // WinCentre, AutoSize is set to 330 and Winsize to 0, while WideScreen keeps its default.
    const QByteArray file = str("X") + int32(250) + str("Written by savePrefs </data>");
    const auto d = Preferences::Decode(file, PrefValues {1, 2, 3, true});
    EXPECT_EQ(d.values, (PrefValues {330, 250, 0, true}));
    EXPECT_TRUE(d.messages.isEmpty());
}

TEST(PreferencesCodec, FileThatHoldsNoValuesClearsHeightAndSplitterOnly)
{
    // The 20-byte file written when none exists holds one length byte and 19 characters. It zeroes
    // WinCentre and Winsize but, unlike the older layout, keeps AutoSize and WideScreen.
    const auto d = Preferences::Decode(Preferences::CreatedFile(), PrefValues {12, 250, 600, true});
    EXPECT_EQ(Preferences::CreatedFile(), str("Written by getPrefs"));
    EXPECT_EQ(Preferences::CreatedFile().size(), 20);
    EXPECT_EQ(d.values, (PrefValues {12, 0, 0, true}));
    EXPECT_TRUE(d.messages.isEmpty());
}

TEST(PreferencesCodec, MissingEndKeepsEntriesAndReportsReadError)
{
    // With no end: tag, the entries read before the cut are kept, and a single read error is the
    // only message.
    const QByteArray file = str("<data>") + str("auto:") + int32(44) + str("centre:") + int32(300);
    const auto d = Preferences::Decode(file, PrefValues {});
    EXPECT_EQ(d.values.AutoSize, 44);
    EXPECT_EQ(d.values.WinCentre, 300);
    EXPECT_EQ(d.messages, QStringList {ReadError});
}

TEST(PreferencesCodec, UnknownTagIsNamedAndTheNextStringIsATag)
{
    // colour: is reported by name. The string after it is read as the next tag rather than as
    // colour:'s value, so auto: 77 still lands.
    const QByteArray file = str("<data>") + str("colour:") + str("auto:") + int32(77) + str("end:")
        + str("Written by savePrefs </data>");
    const auto d = Preferences::Decode(file, PrefValues {});
    EXPECT_EQ(d.values.AutoSize, 77);
    EXPECT_EQ(d.messages, QStringList {"Unrecognised preference tag:colour:"});
}

TEST(PreferencesCodec, EveryTruncationEndsInReadErrorWithoutReadingGarbage)
{
    const QByteArray full = Preferences::Encode({330, 250, 600, true});
    // Every prefix from 0 to 83 bytes is tried. Even cutting only the trailer's last byte must end
    // in the read error.
    for (int n = 0; n < full.size(); ++n) {
        const auto d = Preferences::Decode(full.left(n), PrefValues {1, 2, 3, false});
        ASSERT_FALSE(d.messages.isEmpty()) << n;
        EXPECT_EQ(d.messages.last(), ReadError) << n;
        // Below 7 bytes the <data> string is incomplete, so decoding takes the older way. AutoSize
        // becomes 330 and Winsize 0. WinCentre keeps 2 because no integer could be read, and
        // WideScreen keeps false.
        if (n < 7) {
            // "<data>" itself is cut: the older layout, with no integer to take.
            EXPECT_EQ(d.values, (PrefValues {330, 2, 0, false})) << n;
            continue;
        }
        // A field is either its old value or the one in the file, never a partial read.
        EXPECT_TRUE(d.values.AutoSize == 1 || d.values.AutoSize == 330) << n;
        EXPECT_TRUE(d.values.WinCentre == 2 || d.values.WinCentre == 250) << n;
        EXPECT_TRUE(d.values.Winsize == 3 || d.values.Winsize == 600) << n;
    }
    // The tag that is the last item of the file is not handled.
    const auto lastTag = Preferences::Decode(str("<data>") + str("auto:"), PrefValues {});
    EXPECT_EQ(lastTag.messages, QStringList {ReadError});
}

TEST(PreferencesCodec, EmptyFileTakesTheOlderPathAndFails)
{
    // Decoding goes the older way, as with the short prefixes: AutoSize 330, Winsize 0, and the
    // other two kept.
    const auto d = Preferences::Decode(QByteArray(), PrefValues {5, 6, 7, true});
    EXPECT_EQ(d.values, (PrefValues {330, 6, 0, true}));
    EXPECT_EQ(d.messages, QStringList {ReadError});
}

class PreferencesFile : public ::testing::Test {
protected:
    // The App fields get distinct nonzero values, so whatever getPrefs sets, defaults or file
    // values, can be told from what was there. TearDown clears the redirected folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetPreferencesFolderForTests(dir.path());
        App &app = TheApp();
        app.Winsize = 11;
        app.WinCentre = 22;
        app.WideScreen = true;
        app.AutoSize = 33;
        app.DirtyPrefs = false;
    }
    void TearDown() override { SetPreferencesFolderForTests({}); }
    QString prefPath() const { return QDir(dir.path()).filePath("Coinharbor Prefs"); }

    QTemporaryDir dir;
    ScriptedInteraction ui;
};

TEST_F(PreferencesFile, MissingFileIsCreatedAndMarksThePreferencesChanged)
{
    Preferences prefs;
    // With no file yet, getPrefs creates one with CreatedFile's bytes, sets the defaults and marks
    // DirtyPrefs, so the quit writes the tagged form.
    prefs.getPrefs();
    App &app = TheApp();
    EXPECT_EQ(prefs.PrefFileInfo, prefPath());
    QFile f(prefPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), Preferences::CreatedFile());
    EXPECT_EQ(app.WinCentre, 0);
    EXPECT_EQ(app.Winsize, 0);
    EXPECT_FALSE(app.WideScreen);
    EXPECT_EQ(app.AutoSize, 330);
    EXPECT_TRUE(app.DirtyPrefs);
    EXPECT_TRUE(ui.messages.isEmpty());

    // At quit the file becomes the 85-byte tagged file.
    ASSERT_TRUE(prefs.savePrefs());
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The save writes what App holds after getPrefs set the defaults.
    EXPECT_EQ(f.readAll(), Preferences::Encode({330, 0, 0, false}));
}

TEST_F(PreferencesFile, ExistingFileIsReadAndLeftAlone)
{
    // WideScreen false here differs from the fixture's true, showing that the file value replaced
    // it.
    const QByteArray bytes = Preferences::Encode({330, 250, 640, false});
    {
        QFile f(prefPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    Preferences prefs;
    prefs.getPrefs();
    App &app = TheApp();
    EXPECT_EQ(app.WinCentre, 250);
    EXPECT_EQ(app.Winsize, 640);
    EXPECT_FALSE(app.WideScreen);
    EXPECT_FALSE(app.DirtyPrefs);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(PreferencesFile, DamagedFileShowsItsMessagesInOrder)
{
    {
        QFile f(prefPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file has the unknown odd:, then a size: entry, then no end:. So two messages arrive,
        // the unknown tag first.
        f.write(str("<data>") + str("odd:") + str("size:") + int32(480));
    }
    Preferences prefs;
    prefs.getPrefs();
    EXPECT_EQ(TheApp().Winsize, 480);
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0], "Unrecognised preference tag:odd:");
    // The read error names the file and says that it holds the layout only.
    EXPECT_TRUE(ui.messages[1].startsWith(QString(ReadError) + "\nThe file \""))
        << ui.messages[1].toStdString();
    EXPECT_TRUE(ui.messages[1].contains(QDir::toNativeSeparators(prefPath())));
    EXPECT_TRUE(ui.messages[1].contains("removing it resets the layout and nothing else"));
}

TEST_F(PreferencesFile, UnreadableOrUnwritablePlacesGiveAMessageAndTheDefaults)
{
    // The file's name is taken by a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Coinharbor Prefs"));
    Preferences prefs;
    // A folder under the file's name cannot be read as the file. getPrefs reports this once and
    // falls back to the same defaults as a missing file.
    prefs.getPrefs();
    App &app = TheApp();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].contains("could not be read")) << ui.messages[0].toStdString();
    EXPECT_EQ(app.WinCentre, 0);
    EXPECT_EQ(app.Winsize, 0);
    EXPECT_FALSE(app.WideScreen);
    EXPECT_EQ(app.AutoSize, 330);

    // Writing over a folder fails with a message and leaves the folder.
    EXPECT_FALSE(prefs.savePrefs());
    EXPECT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(QFileInfo(prefPath()).isDir());

    // The preferences folder itself cannot be made (a file stands in its way).
    const QString blocked = QDir(dir.path()).filePath("blocked");
    QFile block(blocked);
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    // The folder path runs through a plain file, so it cannot be made. WideScreen was set true
    // first to show that the defaults are still applied.
    SetPreferencesFolderForTests(QDir(blocked).filePath("prefs"));
    Preferences other;
    app.WideScreen = true;
    other.getPrefs();
    EXPECT_EQ(ui.messages.size(), 3);
    EXPECT_TRUE(ui.messages[2].contains("could not be created")) << ui.messages[2].toStdString();
    EXPECT_FALSE(app.WideScreen);
}

TEST_F(PreferencesFile, SaveReplacesAnOlderFileWhole)
{
    {
        QFile f(prefPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(500, 'x'));
    }
    auto onDisk = [this] {
        QFile f(prefPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    Preferences prefs;
    // A disk that fails at any step keeps the older file and says so.
    using Step = ScopedWriteFault::Step;
    // Each step of the write fails in turn. Every failure leaves the 500-byte older file as it was
    // and adds one message, four in all.
    for (Step step : {Step::Create, Step::Write, Step::Sync, Step::Close}) {
        ScopedWriteFault disk(step, 40);
        EXPECT_FALSE(prefs.savePrefs());
        EXPECT_EQ(onDisk(), QByteArray(500, 'x'));
    }
    EXPECT_EQ(ui.messages.size(), 4);
    // With no fault, the whole older file is replaced by the fixture's App values in Encode's
    // order: AutoSize 33, WinCentre 22, Winsize 11 and wide true.
    ASSERT_TRUE(prefs.savePrefs());
    EXPECT_EQ(onDisk(), Preferences::Encode({33, 22, 11, true}));
}

// A file above the preferences' bound is never read, so it would warn at
// every start: the warning says it is replaced at quit, and the quit
// replaces it with the preferences then in use, which the next start reads.
TEST_F(PreferencesFile, AFileTooLargeToReadIsReplacedAtQuit)
{
    // The sizes are one byte above 64 KiB and 1 GiB. Both give the same single message.
    for (const qint64 size : {(qint64(64) << 10) + 1, qint64(1) << 30}) {
        SCOPED_TRACE(size);
        {
            QFile f(prefPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_TRUE(f.resize(size));   // sparse: nothing of it is read
        }
        App &app = TheApp();
        // DirtyPrefs and the messages are reset each round, so each size is judged on its own.
        app.DirtyPrefs = false;
        ui.messages.clear();
        app.Prefs.getPrefs();
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("; a preferences file is at most ")))
            << ui.messages[0].toStdString();
        EXPECT_TRUE(ui.messages[0].contains(
            QStringLiteral("When the program quits, the file is replaced with the preferences then in use.")))
            << ui.messages[0].toStdString();
        // The oversized file is never read, yet DirtyPrefs is set, so the quit replaces it even if
        // nothing else changed.
        EXPECT_TRUE(app.DirtyPrefs);

        app.WideScreen = true;   // changed in the session
        app.Event_Close();
        // AutoSize 330 and the zeros are the defaults getPrefs set. Only the wide flag carries the
        // session's change.
        EXPECT_EQ(ReadAll(prefPath()), Preferences::Encode({330, 0, 0, true}));
        app.DirtyPrefs = false;
        // The replacement is read with no new message, and its wide setting comes back.
        app.Prefs.getPrefs();
        EXPECT_EQ(ui.messages.size(), 1);
        EXPECT_TRUE(app.WideScreen);
    }
}
