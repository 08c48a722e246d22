#pragma once
// The one pattern of a message that needs more than its fixed text.

#include <QString>

// How the line under a message begins: a sentence, whose first letter is
// raised, or a name as it is written (a file's path, which a raised letter
// would make another file's: "data/over.qif" is not "Data/over.qif").
enum class ReasonStart { Sentence, Name };

// Every message that tells of a failure or asks a question keeps its fixed
// text first, as it stands, and puts under it, on a line of its own, what a
// person needs to go on: which file or record, what happened, what to do now
// ("File Open Error" then "/home/a/nothere.xml: No such file or directory.").
// A reason that is a sentence has its first letter raised; every reason ends
// with a full stop (or the question or exclamation mark it has); an empty
// reason leaves the message as it is. This is the one way such a line is
// added.
QString WithReason(const QString &message, const QString &reason, ReasonStart start = ReasonStart::Sentence);
