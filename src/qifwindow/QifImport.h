#pragma once
// File > Import QIF Trans: reads a QIF statement and offers each record of the
// accounting year in its own review window.

class Coinhrbr;

bool MenuFileImportQIF_Action(Coinhrbr &w);

// Binds the command to the window.
void BindQifHandlers(Coinhrbr &w);
