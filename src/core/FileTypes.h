#pragma once
// The file types of the open dialogs and of the files the program creates.
// Platforms without type and creator codes filter by name; the legacy data
// files have no extension, so "All files (*)" always stands beside a filter.

#include <QString>
#include <QStringList>

namespace FileTypes {

// Type names, as code refers to them.
inline const QString Text = QStringLiteral("text");
inline const QString AccountBinary = QStringLiteral("account/binary");   // data files
inline const QString SpecialAny = QStringLiteral("special/any");         // import files
inline const QString AccountText = QStringLiteral("account/text");       // preferences file
inline const QString Xml = QStringLiteral("xml");                        // first save of a data file
inline const QString Qif = QStringLiteral("qif");                        // bank statements to import

struct FileType {
    QString Name;
    QString MacType;
    QString MacCreator;
};

// The four declared types, in the order they are made.
const FileType &pText();
const FileType &pAccountBinary();
const FileType &pSpecialAny();
const FileType &pAccountText();

// Qt name filters for a type name, for Interaction::openFile / saveFile.
// Always ends with "All files (*)"; an unknown name gives only that.
QStringList NameFilters(const QString &typeName);

}   // namespace FileTypes

// Setting a file's type and creator codes is SetFileTypeAndCreator
// (platform/FileLock.h), the one place to change if they ever have a meaning.
