#pragma once
// The printing commands of a document window.

class Coinhrbr;

// File > "Printer Settings": the page set-up this window's reports use.
bool MenuFilePrinterSettings_Action(Coinhrbr &w);

void BindReportHandlers(Coinhrbr &w);
