#pragma once
// One heap for every thread of the program, for a program that runs for
// weeks.
//
// glibc's allocator gives each new thread a heap of its own while there are
// fewer than eight for each core, and a heap is never given back while the
// program runs. A heap grows to the largest blocks its threads asked for,
// and what it frees can serve only the threads that draw on it; the threads
// that come and go (Qt's pool, the recovery copy's writer, the data file's
// watch) each take whichever heap is free at their start. In a session of a
// day's work repeated, 16 heaps were made, three of them grew to about
// 700 kB each, nearly all of it free, and the heaps' free bytes grew with
// the cycles while the live bytes did not. With one heap, what any thread
// frees serves the next block any thread asks for. The threads that build a
// large year's text side by side wait on each other's blocks now and then:
// a recovery copy of 450,000 entries lands about a tenth later, off the
// window's thread.

// Has the allocator keep one heap for every thread; run first thing in
// main(), before a second thread is started: once threads have made heaps
// of their own, glibc may have fixed how many it makes. Nothing where the C
// library is not glibc, or where a sanitizer's allocator stands in.
void InstallOneHeap();
