#pragma once
// The document's file side: opening a data file into a main window and
// writing the window's document back. Free functions on the window, named as
// the rest of the program names these operations of the document.
//
//   OpenXMLFile(w, f)     parses f into a new data-file object in w.xmlData.
//                         False (after the data-file object's own message)
//                         when f is missing or not a valid data file; the
//                         window then keeps no data-file object at all.
//   ReadData(w, f, adopt) fills the window from f: the final year of the XML
//                         data file in w.xmlData (OpenXMLFile ran first), or,
//                         without xmlData, f is probed as a legacy binary data
//                         file and, when the user agrees (XmlCheck), converted:
//                         the file, or every year file of its folder when
//                         MultiYear is set (FirstYear..FinalYear), is read into a
//                         new data-file object whose data file is the ".xml"
//                         file beside it, written at the first save. "No", or a
//                         year that cannot be read, leaves an empty read-only
//                         document; nothing on disk changes. With no f: an
//                         empty document.
//                         adopt makes f the window's data file and title.
//   writeXML(w, f)        writes the whole data file: to f when given, else to
//                         the window's own data file, a new ".xml" file beside
//                         a legacy data file, or a file chosen in a save dialog.
//                         Stores the year on screen first when DirtyData is
//                         set. True only when the file was written. Never
//                         touches the lock flag or the change flags: callers
//                         clear the flags (and adopt files) only on true.
//   writeFile(w, f)       checks that f can be written (without creating or
//                         emptying it), then writeXML(w, f). True only when
//                         the file was written.
//   Given held, writeXML and writeFile leave there the file written to f,
//   held by the descriptor that wrote it (Save As holds it from then on).
//   A file given that is the window's own data file, changed on disk by
//   another program since the window read it, is replaced only when the
//   user agrees ("... was changed on disk after this window read it ...").
//   The window's own file, and any file at its name, is replaced only while
//   it is still the version the window holds, or the user agreed to.
//   writeNewCopy(w, f)    writes the whole data file as writeXML would (the
//                         year on screen stored first) to f, a new file only:
//                         never over a file already there, and f becomes
//                         nothing of the window's. f is as private as the
//                         data file (its permission bits and group), and is
//                         written even when larger than the program opens.
//                         Shows nothing; the result says why it failed.
//                         `note`: bytes after the data's end (where the
//                         books came from, for the one who opens f later).
//
// Every write goes through a temporary file that then replaces the target, so
// a failed or interrupted write leaves the old file byte for byte as it was.
//
// A file reference with an empty path stands for no file.

#include "controls/Interaction.h"
#include "platform/SafeWrite.h"

#include <QFileInfo>
#include <QString>

#include <memory>

class Coinhrbr;

bool OpenXMLFile(Coinhrbr &w, const QFileInfo &f);
void ReadData(Coinhrbr &w, const QFileInfo &f, bool adopt);
bool writeXML(Coinhrbr &w, const QFileInfo &f = QFileInfo(), std::unique_ptr<HeldFile> *held = nullptr);
bool writeFile(Coinhrbr &w, const QFileInfo &f, std::unique_ptr<HeldFile> *held = nullptr);
WriteResult writeNewCopy(Coinhrbr &w, const QString &path, const QByteArray &note = {});

// The same by path; an empty path stands for no file.
inline bool OpenXMLFile(Coinhrbr &w, const QString &path)
{
    return OpenXMLFile(w, QFileInfo(path));
}
inline void ReadData(Coinhrbr &w, const QString &path, bool adopt)
{
    ReadData(w, QFileInfo(path), adopt);
}
inline bool writeXML(Coinhrbr &w, const QString &path)
{
    return writeXML(w, QFileInfo(path));
}
inline bool writeFile(Coinhrbr &w, const QString &path)
{
    return writeFile(w, QFileInfo(path));
}

// "Sorry, file is read-only. It could be already open." with the reason the
// writer refuses `path` under it (the window whose data file it is, or its
// lock flag), that the file on disk is as it was and, with changesKept, that
// the window's changes are still there and how to keep them.
QString ReadOnlyMessage(const QString &path, bool changesKept);
// The same with the reason already asked (RefusalToWrite).
QString RefusedWriteMessage(const QString &refusal, bool changesKept);
// The reason a write of `path` may not go ahead (WriteRefusal), the file's
// own part (the lock flag, no regular file) asked off the window's thread,
// where a share may hang it: one that does not answer is the reason then.
QString RefusalToWrite(const QString &path);

// The test-open before the document's own data file is written over (Save,
// and the Yes of the close query): the file must be writable by the program
// (its lock flag clear) and open for reading and writing; nothing is read or
// written, the file is neither created nor truncated. On refusal it shows
// "Sorry, file is read-only. It could be already open." for a file that is
// not writable, "File Open Error = " + the error code otherwise, each with
// the cause on the line under it (the file or its folder no longer there,
// the system's reason, the lock flag or the window that holds the file)
// and, but for a file gone, that the file on disk is as it was and the
// changes are still in the window (both callers write a changed window),
// and answers false.
// mayCreate: a missing file whose folder can take it passes.
bool TestOpenForWriting(const QString &path, bool mayCreate = false, QWidget *parent = nullptr);

// Why the data file at `path` is not there to be written, in plain words:
// it was deleted or moved away, its folder is gone, or the disk the window
// holds it on is no longer mounted (a stick taken out, `umount -l`).
// Empty when it is there.
QString WhyNoLongerThere(const QString &path);

// The question of File Open and the open-document request about a file of the
// same name ending ".xml" beside the chosen one: shows the XmlFile window
// application-modally and answers "Yes" or "Cancel".
Reply AskXmlFile();
