#pragma once
// Qt keeps the pixmaps it draws with (a style's pieces, every icon at every
// size and mode it was drawn in) in one application-wide cache, up to 10 MB.
// A window made anew each time (a file chooser, the print window, a message
// box) brings new icons, and their pixmaps went into that cache under new
// keys each time: 4 to 22 KB more held after every print or statement
// imported, until the 10 MB were reached, weeks into a session that never
// quits. The cache is kept, for what is drawn again and again, within
// kDrawingCacheKB.
//
// The bound is not all of it. The cache (Qt 6.4) keeps the name of every
// pixmap it ever held under a name, also once the pixmap itself is pushed
// out, and forgets a name only when the same name is asked for again; a
// clear forgets none. An icon drawn at another size than its own goes in
// under a name made of its pixmap's serial number, and a style's standard
// icon (the chooser's Back and Up, its folder and file icons, the Open and
// Cancel buttons, a message box's warning sign) was made anew, of new
// pixmaps, for every window: about 3 KB of names more at every statement
// imported, never given back. So the style hands out each standard icon
// made once: the same pixmaps, drawn under the same names, found again.

// 1 MB: the main window and a few of the windows opened from it fill it,
// and the pieces drawn most often stay in it.
constexpr int kDrawingCacheKB = 1024;

// Sets Qt's pixmap cache to kDrawingCacheKB, and has the application's
// style keep each standard icon it makes (at most one for each standard
// icon and writing direction); run once by every start that shows windows,
// before the first window.
void InstallDrawingCacheBound();
