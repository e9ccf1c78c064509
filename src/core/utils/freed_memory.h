#pragma once

// The C library keeps the memory that a burst of large answers freed (pages of thousands of
// messages, their parse buffers and intermediate lists) inside its heaps, so the resident size
// stays at the burst's peak long after. `releaseFreedMemorySoon` asks for those free pages to go
// back to the system once the burst is over: calls within `kFreedMemoryQuietMs` of each other
// make one release, done on a worker thread after the last of them. Call it from the GUI thread.
inline constexpr int kFreedMemoryQuietMs = 1500;

void releaseFreedMemorySoon();

// Drops the buffers kept for the next burst (the JSON parsers) and hands the free pages of every
// heap back to the system now; what a release does.
void releaseFreedMemory();
