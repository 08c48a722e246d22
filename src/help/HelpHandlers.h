#pragma once
// The Help commands of a document window:
//
//   _HelpCheckVersion_Action   the Version Check sheet (returns at once)
//   _AppleAboutCoin_Action     the About window, modal for the application
//   _HelpIntroduction_Action   the Introduction sheet (returns at once)
//   _HelpGetS_Action           a new Getting Started sheet (returns at once)
//   _AboutGet_Action           the one shared Getting Started sheet; bound to
//                              the command name "AboutGet", which no menu item
//                              carries
//
// BindHelpHandlers binds them to the command names "HelpCheckVersion",
// "AppleAboutCoin", "HelpIntroduction", "HelpGetS" and "AboutGet" of one
// window; the composition layer calls it for every new window.

class Coinhrbr;
class GettingS;
class IntroCoinharbor;
class VersionCheck;

VersionCheck *_HelpCheckVersion_Action(Coinhrbr &w);
void _AppleAboutCoin_Action(Coinhrbr &w);
IntroCoinharbor *_HelpIntroduction_Action(Coinhrbr &w);
GettingS *_HelpGetS_Action(Coinhrbr &w);
GettingS *_AboutGet_Action(Coinhrbr &w);

void BindHelpHandlers(Coinhrbr &w);
