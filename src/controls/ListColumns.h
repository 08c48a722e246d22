#pragma once
// A list's columns under a font larger than the design's (a desktop set to
// large type): a column whose heading or cells no longer fit its width grows
// to them, and one column of long texts gives up that room.

class ListBox;

// Every shown column but `giver` grows to its heading and its cells where
// they need more than its width; `giver` (a description, shown cut where it
// is long whatever the font) gives up what they took, down to the room its
// own heading needs. Hidden columns (width 0) stay hidden; a column no text
// outgrows keeps the design's width. Decimal columns draw a figure that
// does not fit in smaller type and are left as they are.
void WidenColumnsToText(ListBox &list, int giver);
