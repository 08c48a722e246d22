#pragma once
// Writing a file as a whole: the bytes go to a temporary file beside the
// target, which replaces it only once every byte is written and flushed. A
// failed or interrupted write leaves whatever was at the path as it was.

#include <QByteArray>
#include <QString>

// False, with the reason in `error`, when the file cannot be created or a
// write, flush or the final replace fails.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
