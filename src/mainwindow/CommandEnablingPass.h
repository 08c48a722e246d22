#pragma once
// The enabling pass of a document window and the Select Year entries: applies
// the rules of document/CommandEnabling.h to the one menu model.

class Coinhrbr;

// Runs as the window's enabling rules (Coinhrbr::handlers.EnableMenuItems):
// switches on what the document allows and rebuilds the Select Year submenu
// with one entry per year the data file holds, each switching to its year.
void RunEnablingPass(Coinhrbr &w);

// Binds the rules above and the two year handlers (FileSelect, YearSelected)
// to a new window.
void BindCommandEnabling(Coinhrbr &w);
