// The segment registry: 68k ranges in which code may be translated, linked into the
// page directory so that the dispatcher finds an address's segments with two loads.
// Everything here runs under the library's segment semaphore.
#include <mirabel/internal.h>
#include <tavro/frame.h>

namespace mirabel {
namespace {

constexpr ULONG PageNumber(ULONG address) { return address >> 16; }

// A range [start, end] covers pages start >> 16 to end >> 16: one that ends exactly on
// a page boundary also reaches into the next page, since its end address counts.
ULONG LastPage(const JITSegment *segment) { return PageNumber(segment->end); }

void Unlink(JITLibBase *base, JITSegment *segment, ULONG page) {
    JITPage *descriptor = base->pageDirectory[page];
    if (!descriptor) return;
    for (JITSegmentLink **link = &descriptor->chain; *link; link = &(*link)->next) {
        if ((*link)->segment != segment) continue;
        JITSegmentLink *gone = *link;
        *link = gone->next;
        base->kernel->ItemPoolFree(base->linkPool, gone);
        break;
    }
    if (!descriptor->chain && descriptor->pcMap) {
        base->kernel->FreeVec(descriptor->pcMap);
        descriptor->pcMap = nullptr;
    }
}

bool Link(JITLibBase *base, JITSegment *segment, ULONG page) {
    JITPage *&descriptor = base->pageDirectory[page];
    if (!descriptor) {
        descriptor = static_cast<JITPage *>(base->kernel->ItemPoolAlloc(base->linkPool));
        if (!descriptor) return false;
    }
    auto *link = static_cast<JITSegmentLink *>(base->kernel->ItemPoolAlloc(base->linkPool));
    if (!link) return false;
    link->segment = segment;
    link->next = nullptr;
    JITSegmentLink **tail = &descriptor->chain;
    while (*tail) tail = &(*tail)->next;
    *tail = link;
    return true;
}

void FreeSegmentRecords(JITLibBase *base, JITSegment *segment) {
    ExecIFace *kernel = base->kernel;
    if (segment->codePool) kernel->FreeSysObject(ASOT_ITEMPOOL, segment->codePool);
    if (segment->semaphore) kernel->FreeSysObject(ASOT_SEMAPHORE, segment->semaphore);
    kernel->FreeVec(segment->chainSites);
    kernel->FreeVec(segment);
}

} // namespace

JITPage *PageOf(JITLibBase *base, ULONG address) { return base->pageDirectory[PageNumber(address)]; }

JITSegment *FindSegment(JITLibBase *base, ULONG address) {
    JITPage *descriptor = PageOf(base, address);
    if (!descriptor) return nullptr;
    for (JITSegmentLink *link = descriptor->chain; link; link = link->next)
        if (link->segment->start <= address && address <= link->segment->end) return link->segment;
    return nullptr;
}

void AddSegment(JITLibBase *base, ULONG start, ULONG length, ULONG flags) {
    // A range that runs past the top of the address space could never be found again.
    if (start + length < start) return;
    ExecIFace *kernel = base->kernel;
    auto *segment = static_cast<JITSegment *>(kernel->AllocVec(sizeof(JITSegment), MEMF_SHARED | MEMF_CLEAR));
    if (!segment) return;
    segment->start = start;
    segment->end = start + length;
    segment->flags = flags;
    segment->codePool = kernel->AllocSysObjectTags(
        ASOT_ITEMPOOL, ASOITEM_ItemSize, base->codeBlockSize + 2 * base->cacheLineSize, ASOITEM_MFlags,
        MEMF_EXECUTABLE | MEMF_SHARED | MEMF_CLEAR, ASOITEM_Clear, TRUE, TAG_DONE);
    segment->semaphore = static_cast<SignalSemaphore *>(kernel->AllocSysObject(ASOT_SEMAPHORE, nullptr));
    if (!segment->codePool || !segment->semaphore) {
        FreeSegmentRecords(base, segment);
        return;
    }
    kernel->AddTail(reinterpret_cast<List *>(base->segmentList), reinterpret_cast<Node *>(&segment->node));
    for (ULONG page = PageNumber(start); page <= LastPage(segment); page++) {
        if (!Link(base, segment, page)) {
            RemoveSegment(base, segment); // no partly linked segment stays registered
            return;
        }
    }
}

void RemoveSegment(JITLibBase *base, JITSegment *segment) {
    FlushSegment(base, segment);
    for (ULONG page = PageNumber(segment->start); page <= LastPage(segment); page++) Unlink(base, segment, page);
    base->kernel->Remove(reinterpret_cast<Node *>(&segment->node));
    FreeSegmentRecords(base, segment);
}

// ---- the interface -----------------------------------------------------------------

void JITAddSegment(JITIFace *self, ULONG start, ULONG length, ULONG flags) {
    JITLibBase *base = BaseOf(self);
    base->kernel->ObtainSemaphore(base->segmentSemaphore);
    AddSegment(base, start, length, flags);
    base->kernel->ReleaseSemaphore(base->segmentSemaphore);
}

// The whole segment that contains the address goes; the length does not matter.
void JITRemSegment(JITIFace *self, ULONG address, ULONG) {
    JITLibBase *base = BaseOf(self);
    base->kernel->ObtainSemaphore(base->segmentSemaphore);
    if (JITSegment *segment = FindSegment(base, address)) RemoveSegment(base, segment);
    base->kernel->ReleaseSemaphore(base->segmentSemaphore);
}

} // namespace mirabel
