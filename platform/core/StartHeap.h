#pragma once
// The heap a program starts with. Where the first touch of a fresh page is
// dear (a virtual machine that traps on every page fault), start-up spends a
// large part of its time touching the memory of its toolkit, its pictures
// and its off-screen buffers one page at a time; a heap marked for the
// kernel's large pages takes that memory in 2 MB steps instead.

#include <cstddef>

namespace platform {

// Grows the process's main heap once by a few tens of megabytes, marks that
// part for transparent huge pages and has blocks of up to that size taken
// from it rather than mapped apart. Call it first thing on the main thread,
// before the toolkit starts; later calls do nothing. Where the kernel gives
// no huge pages (switched off, none free) the memory is ordinary memory.
// VELMORATH_PLAIN_HEAP=1 leaves the heap as the C library sets it up.
void PrepareStartHeap();

// Has the kernel supply the first bytes of that part now, on the calling
// thread, without changing what they hold: for a thread of the start-up, so
// that the main thread's first touches find the memory there. Nothing when
// the heap was not prepared or the kernel cannot do it.
void SupplyStartHeap(size_t bytes);

}  // namespace platform
