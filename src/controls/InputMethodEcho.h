#pragma once
// A syllable an input method was composing when the keys left its field
// (a click on Save, on another field) is committed to that field, and never
// once more to the next. Qt commits the text being composed as the focus
// moves and then resets the system's input method; a Korean one (ibus's
// hangul) answers the reset by committing the same syllable again, which
// arrived in whatever had the keys by then: Save booked "물" whole and the
// next entry's Day field read "물26".
//
// So a commit that repeats the one that just ended a composition, arriving
// where nothing is being composed, before any key or new composition, is
// the input method's echo and reaches no field. Text an input method commits
// without composing (a full-width digit, a stop) and every commit after a key
// or a new composition go where they are sent.

// Watches every input method event of the program, in one place for all its
// fields; main() installs it once.
void InstallInputMethodEchoGuard();
