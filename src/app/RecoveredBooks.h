#pragma once
// A recovery copy (app/RecoveryCopies.h) read back and removed: the copy
// with every whole entry of its journal (recovery/RecoveryJournal.h) put in,
// as the offer moves it out, and the books' statement notes kept beside it;
// and the copy, its journal and its notes gone together.

#include "document/StatementSides.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What the copy at path holds: the whole data file, as the offer moves it
// out (every change it was kept with in, ending with the note of the last
// of them). Only the user's own regular files are read, never through a
// link. Nothing, and why, when it cannot be read. Where its journal is
// damaged or not its own, the books up to the last change that fits, and
// in *damage what stopped there (empty when every change kept is in).
std::optional<QByteArray> RecoveredBooks(const QString &path, QString *why = nullptr, QString *damage = nullptr);
// Which statement record holds each side of the books the copy at path
// gives back, as kept beside it (DocumentFileRules::StatementSidesPath):
// none when it keeps none; nothing, and why, when they cannot be read.
// Only the user's own regular file is read, never through a link.
std::optional<StatementSides> RecoveredNotes(const QString &path, QString *why = nullptr);
// Removes the copy at path, then what it keeps beside it. True when the
// copy offers nothing any more: removed, or, where its name cannot be
// removed, emptied (an empty copy is never offered, and the next start
// sweeps it); *why then says what stays until then, if anything. False,
// and why, when the copy stays whole: its journal stays with it.
bool RemoveRecoveryCopy(const QString &path, QString *why = nullptr);
