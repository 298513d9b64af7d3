// The code store of a segment and the PC maps that point into it: the flush that
// invalidates every translation of a segment when it goes, and the lighter drop when
// an instruction-cache clear says its 68k code changed.
#include <mirabel/internal.h>
#include <mirabel/ppc_words.h>
#include <cstdint>
#include <cstring>

namespace mirabel {
namespace {

constexpr ULONG kPageBytes = 0x10000;
constexpr ULONG kClearCaches = CACRF_ClearD | CACRF_ClearI;
constexpr ULONG kWholeRange = 0xFFFFFFFF;

// Set while the library clears caches over its own code, which changes no 68k code.
thread_local int tOwnClears = 0;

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

void ClearOwnCode(JITLibBase *base, APTR address, ULONG length) {
    tOwnClears++;
    base->kernel->CacheClearE(address, length, kClearCaches);
    tOwnClears--;
}

bool NoteChainSite(JITLibBase *base, JITSegment *segment, const ULONG *site, ULONG original) {
    if (segment->chainSiteCount == segment->chainSiteRoom) {
        const ULONG room = segment->chainSiteRoom ? 2 * segment->chainSiteRoom : 64;
        auto *sites = static_cast<ULONG *>(base->kernel->AllocVec(uint64_t(room) * 8 > 0xFFFFFFFFu ? 0 : room * 8,
                                                                   MEMF_SHARED));
        if (!sites) return false;
        if (segment->chainSites) memcpy(sites, segment->chainSites, segment->chainSiteCount * 8);
        base->kernel->FreeVec(segment->chainSites);
        segment->chainSites = sites;
        segment->chainSiteRoom = room;
    }
    segment->chainSites[2 * segment->chainSiteCount] = reinterpret_cast<ULONG>(site);
    segment->chainSites[2 * segment->chainSiteCount + 1] = original;
    segment->chainSiteCount++;
    return true;
}

void DropTranslations(JITLibBase *base, JITSegment *segment) {
    for (uint64_t a = segment->start & ~1u; a <= segment->end; a += 2) {
        JITPage *descriptor = PageOf(base, ULONG(a));
        if (!descriptor || !descriptor->pcMap) {
            a = (a | (kPageBytes - 1)) - 1; // the next page
            continue;
        }
        __atomic_store_n(&descriptor->pcMap[(a & 0xFFFF) >> 1], 0u, __ATOMIC_RELEASE);
    }
    for (ULONG i = 0; i < segment->chainSiteCount; i++) {
        auto *site = reinterpret_cast<ULONG *>(segment->chainSites[2 * i]);
        __atomic_store_n(site, segment->chainSites[2 * i + 1], __ATOMIC_RELEASE);
        ClearOwnCode(base, site, 4);
    }
    segment->chainSiteCount = 0;
}

ULONG CacheClearHook(Hook *hook, APTR object, APTR message) {
    const auto *clear = static_cast<const JITCacheClear *>(message);
    if (tOwnClears || !clear || !(clear->flags & CACRF_ClearI)) return 0;
    (void)object;
    auto *base = static_cast<JITLibBase *>(hook->h_Data);
    const uint64_t first = reinterpret_cast<ULONG>(clear->address);
    const uint64_t end = clear->length == kWholeRange ? uint64_t(1) << 32 : first + clear->length;
    base->kernel->ObtainSemaphore(base->segmentSemaphore);
    for (MinNode *n = base->segmentList->mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        auto *segment = reinterpret_cast<JITSegment *>(n);
        if (segment->start < end && uint64_t(segment->end) >= first) DropTranslations(base, segment);
    }
    base->kernel->ReleaseSemaphore(base->segmentSemaphore);
    return 0;
}

} // namespace mirabel
