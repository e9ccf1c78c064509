#pragma once

// The C library keeps the memory that a burst of large answers freed (pages of thousands of
// messages, their parse buffers and intermediate lists) inside its heaps, so the resident size
// stays at the burst's peak long after. `releaseFreedMemorySoon` asks for those free pages to go
// back to the system once the burst is over: calls less than 1.5 s apart make one release, done
// on a worker thread after the last of them. Call it from the GUI thread.

void releaseFreedMemorySoon();

// Drops the buffers kept for the next burst (the JSON parsers) and hands the free pages of every
// heap back to the system now; what a release does.
void releaseFreedMemory();

// Makes every thread allocate from one heap instead of a heap per thread. The messages a worker
// thread decodes live on in the chat list: in a heap of its own each leaves that heap pinned and
// its gaps unusable by the rest of the program. Call first thing in main, before any thread.
void useOneHeap();
