// The code store of a segment and the PC maps that point into it: the flush that
// invalidates every translation of a segment when it goes.
#include <mirabel/internal.h>

namespace mirabel {
namespace {

constexpr ULONG kPageBytes = 0x10000;

bool OnlySegmentOf(const JITPage *descriptor, const JITSegment *segment) {
    for (const JITSegmentLink *link = descriptor->chain; link; link = link->next)
        if (link->segment != segment) return false;
    return true;
}

} // namespace

// Walks [start, end]: a page's whole PC map goes when the range covers the page from its
// start and beyond its end; otherwise the range's entries are cleared one by one. A map
// that another segment's page shares is never freed here, since tasks running in that
// segment read it without a lock.
void FlushSegment(JITLibBase *base, JITSegment *segment) {
    ULONG address = segment->start & ~1u;
    const ULONG end = segment->end;
    for (;;) {
        const ULONG pageStart = address & ~(kPageBytes - 1);
        const ULONG pageLast = pageStart + (kPageBytes - 1);
        JITPage *descriptor = PageOf(base, address);
        if (descriptor && descriptor->pcMap) {
            const bool wholePage = address == pageStart && uint64_t(pageStart) + kPageBytes < end;
            if (wholePage && OnlySegmentOf(descriptor, segment)) {
                base->kernel->FreeVec(descriptor->pcMap);
                descriptor->pcMap = nullptr;
            } else {
                const ULONG last = end < pageLast ? end : pageLast;
                for (ULONG a = address; a <= last && a >= address; a += 2) descriptor->pcMap[(a & 0xFFFF) >> 1] = 0;
            }
        }
        if (pageLast >= end) break;
        address = pageLast + 1;
    }
    segment->currentBlock = nullptr;
    segment->writePosition = nullptr;
    segment->fallThroughPC = 0;
    FreeCodeBlocks(base, segment);
    base->kernel->ItemPoolFlush(segment->codePool);
}

} // namespace mirabel
