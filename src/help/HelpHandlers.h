#pragma once
// The Help commands of a document window:
//
//   MenuHelpCheckVersion_Action   the Version Check sheet (returns at once)
//   MenuAppleAboutCoin_Action     the About window, modal for the application
//   MenuHelpIntroduction_Action   the Introduction sheet (returns at once)
//   MenuHelpGetS_Action           a new Getting Started sheet (returns at once)
//   MenuAboutGet_Action           the one shared Getting Started sheet; bound to
//                                 the command name "AboutGet", which no menu item
//                                 carries
//
// BindHelpHandlers binds them to the command names "HelpCheckVersion",
// "AppleAboutCoin", "HelpIntroduction", "HelpGetS" and "AboutGet" of one
// window; the composition layer calls it for every new window.

class Coinhrbr;
class GettingS;
class IntroCoinharbor;
class VersionCheck;

VersionCheck *MenuHelpCheckVersion_Action(Coinhrbr &w);
void MenuAppleAboutCoin_Action(Coinhrbr &w);
IntroCoinharbor *MenuHelpIntroduction_Action(Coinhrbr &w);
GettingS *MenuHelpGetS_Action(Coinhrbr &w);
GettingS *MenuAboutGet_Action(Coinhrbr &w);

void BindHelpHandlers(Coinhrbr &w);
