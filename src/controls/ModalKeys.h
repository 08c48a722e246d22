#pragma once
// The keys go to the window that answers them: while a modal window is up,
// a window it holds back that becomes active (the window manager giving the
// keys back to the document window after a question closed, a click on the
// window beneath) hands the keys to the modal window at once. Qt drops every
// key that reaches a window held back, so Return would otherwise leave the
// default the modal window draws unanswered, however long the user waits.

// Watches the whole application; run once by every start that shows windows
// (through InstallInteractionHost).
void InstallModalKeys();
