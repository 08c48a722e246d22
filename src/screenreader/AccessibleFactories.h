#pragma once
// Where the program's own accessible objects come from: one factory that
// gives each control of ours the object a screen reader reads it by (a
// list's table or figure box, a popup, a window's announcer, a group box of
// buttons, a text field, a text of several lines), installed once as the
// program starts. The tests'
// main installs it as the program's main does, so a list or popup built in a
// test is read as the program's is.

namespace accessible {

// Installs the factory; Qt asks it first for every object it makes an
// accessible object for. Installs too what the controls tell a screen
// reader (controls/ScreenReaderTellers.h). Again changes nothing.
void InstallFactories();

}   // namespace accessible
