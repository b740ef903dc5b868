#include "platform/core/StartHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

// The part marked for large pages: set once, before any other thread runs.
uintptr_t g_markedFrom = 0;
uintptr_t g_markedTo = 0;

}  // namespace

void PrepareStartHeap()
{
    static bool done = false;
    if (done) return;
    done = true;
    if (const char* plain = std::getenv("VELMORATH_PLAIN_HEAP"); plain && *plain && *plain != '0') return;

    constexpr size_t kHugePage = size_t(2) << 20;
    constexpr size_t kRoom = size_t(24) << 20;
    // Blocks up to 32 MB (the largest the library allows) come from the
    // heap, so that pictures and off-screen buffers land in the marked part;
    // a freed top is kept rather than handed back at once.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // One block of kRoom grows the heap by that much; freed, it stays the
    // heap's free top, untouched but for the library's few words.
    void* block = std::malloc(kRoom);
    if (block == nullptr) return;
    const auto from = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const auto to = (reinterpret_cast<uintptr_t>(block) + kRoom) & ~(kHugePage - 1);
    std::free(block);
    if (to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0) {
        g_markedFrom = from;
        g_markedTo = to;
    }
}

void SupplyStartHeap(size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (g_markedTo <= g_markedFrom) return;
    const size_t length = std::min<size_t>(bytes, g_markedTo - g_markedFrom);
    // Only fills the page tables: memory already there, and whatever the
    // main thread has written into it meanwhile, stays as it is. One large
    // page at a time, so that the main thread's own calls on its memory
    // (which wait while a fill runs) wait little.
    constexpr size_t kStep = size_t(2) << 20;
    for (size_t at = 0; at < length; at += kStep)
        if (madvise(reinterpret_cast<void*>(g_markedFrom + at), std::min(kStep, length - at), MADV_POPULATE_WRITE) != 0)
            break;
#else
    (void)bytes;
#endif
}

}  // namespace platform
