#pragma once
// The Account Report: the year's accounts and categories on one page (a
// further page under the same header only when they do not fit), read from
// the document's records.

class Coinhrbr;

void AccountSummary(Coinhrbr &w);
