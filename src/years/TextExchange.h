#pragma once
// The File menu's "Export all ..." and "Import all ..." commands of a
// document window: the three exchange files (accounts, categories,
// transactions) written from the year shown, and read into the document's
// empty lists with every bad line shown in the import error window.
//
// The files are written and read by textio/ (ExchangeFiles.h, TextImport.h);
// here are the file dialogs, the window titles around them, the error window
// and the windows' end steps after an import.
//
// Each export returns true when a file was written (an empty one included);
// the imports return false in every path, as their menu items expect.

#include "textio/ExchangeFiles.h"
#include "textio/TextImport.h"

class Coinhrbr;

bool MenuFileExportAcnts_Action(Coinhrbr &w);
bool MenuFileExportCats_Action(Coinhrbr &w);
bool MenuFileExportTrans_Action(Coinhrbr &w);
bool MenuFileImportAcnts_Action(Coinhrbr &w);
bool MenuFileImportCats_Action(Coinhrbr &w);
bool MenuFileImportTrans_Action(Coinhrbr &w);

// One error of an import, asked through the import error window: the
// document window's title names the kind of error while it is up.
textio::ImportAnswer AskImportError(Coinhrbr &w, bool delimiterError);

// Binds the six commands to their menu items ("FileExportAcnts" ...).
void BindTextExchangeHandlers(Coinhrbr &w);
