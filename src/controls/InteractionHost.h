#pragma once
// The messages of the layers without windows (platform/MessageHost.h) shown
// as every window shows its own: through the Interaction seam, with no parent
// window, as those layers know none.

// Makes it the program's own host (MessageHost::installOwn): every start
// that shows windows (the program's main, the tests' and the benchmarks')
// runs it first. It also gives a modal window the keys whenever a window it
// holds back becomes active (controls/ModalKeys.h).
void InstallInteractionHost();
