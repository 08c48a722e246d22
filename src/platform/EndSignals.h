#pragma once
// The signals by which the system ends a program from outside: SIGTERM (a
// logout, `kill`), SIGHUP (the terminal it was started from was closed) and
// SIGINT (Ctrl+C in that terminal). Left to themselves they end the program
// at once, with every unsaved change and every lock flag it set.
//
// Caught here so that the program can end as its Quit does. The handler
// only writes the signal's number to a pipe, all that a handler may safely
// do at any moment; the event loop reads the other end and calls the
// program's function once, with the first signal, never inside the code the
// signal interrupted. A signal that the program was started with ignored
// (nohup ignores SIGHUP, a shell's background job SIGINT) stays ignored.

#include <functional>

// Installs the handlers; needs the application object (its event loop reads
// the pipe). False when the pipe could not be made: the signals then end
// the program at once, as without this.
bool CatchEndSignals(std::function<void(int signal)> onEnd);

// True once an end signal has come, whether or not the event loop has acted
// on it yet: a long piece of work on the event loop's thread asks between
// two steps and stops, so the end is not held up (a read, platform/FileToRead.h;
// the register's rows). The end then follows for certain, as soon as the
// event loop runs: what was cut short is never shown or kept. Safe to ask at
// any moment; stays true.
bool EndSignalCaught();

// How many rows of a long list are made between two such questions: a few
// milliseconds of work.
inline constexpr int kRowsBetweenEndChecks = 4096;

// Ends the program by the signal it was asked to end with, as it would have
// ended without a handler, so whoever started it sees why it ended.
[[noreturn]] void EndBySignal(int signal);
