#pragma once
// The program's faces, and captions that show whole whatever face the
// machine has.
//
// The fixed layouts give each caption the box the design's font needs. A
// machine with other fonts (a fresh one has only DejaVu, a wide face) or a
// larger desktop font would cut such a caption, or run it into the control
// beside it; there the caption's font is made smaller until the caption fits.

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

class QApplication;
class QWidget;

// The first family of the list that the machine has, else fallback.
QString FirstFamily(const QStringList &wanted, const QString &fallback);

// The design's humanist sans and its serif for section titles, or the
// nearest the machine has. Never a serif (or a symbol face) where a sans
// is meant, whatever the machine's fallback rules say.
QString SansFamily();
QString SerifFamily();

// font at the largest pixel size, not above its own, that fits (never below
// 7 pixels).
QFont FontToFit(const QFont &font, const std::function<bool(const QFont &)> &fits);
// ... at which every line of text takes at most room pixels.
QFont FontToFit(const QFont &font, const QString &text, int room);

// The pixels a caption may take: its box, and no closer than a small gap to
// the next control to its right on its row (a field, a popup, a rule line).
// -1 for a widget that is no one-line caption.
int CaptionRoom(QWidget *caption);
// The pixels its text takes.
int CaptionNeed(QWidget *caption);

// Fits every one-line caption of the window (labels, push buttons, check
// boxes, radio buttons, and popups with the row they show) to its box's
// width and height, every text that wraps in a fixed box to the box's
// height, and every group box's title above what the box holds; a control
// fitted before starts again from its own font.
void FitCaptions(QWidget *window);

// The application's font in the sans family; the captions of every window
// of the program's own are fitted when it is shown (Qt's ready-made dialogs,
// laid out for their font, keep it).
void InstallProgramFonts(QApplication &app);
