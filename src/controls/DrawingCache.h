#pragma once
// Qt keeps the pixmaps it draws with (a style's pieces, every icon at every
// size and mode it was drawn in) in one application-wide cache, up to 10 MB.
// A window made anew each time (a file chooser, the print window, a message
// box) brings new icons, and their pixmaps went into that cache under new
// keys each time: 4 to 22 KB more held after every print or statement
// imported, until the 10 MB were reached, weeks into a session that never
// quits. The cache is kept, for what is drawn again and again, within
// kDrawingCacheKB.

// 1 MB: the main window and a few of the windows opened from it fill it,
// and the pieces drawn most often stay in it.
constexpr int kDrawingCacheKB = 1024;

// Sets Qt's pixmap cache to kDrawingCacheKB; run once by every start that
// shows windows, before the first window.
void InstallDrawingCacheBound();
