// The hook DOS calls for every segment list it loads or unloads: the hunks of 68k
// executables are registered as segments and go again when the list is unloaded.
#include <mirabel/internal.h>
#include <dos/dosextens.h>

namespace mirabel {
namespace {

constexpr ULONG kRefusedSizeBits = 0x80000003;

ULONG *LinkWord(BPTR list) { return static_cast<ULONG *>(BADDR(list)); }
ULONG SizeWordBefore(const ULONG *link) { return link[-1]; }

// System and internal commands of the resident list (a usage count of 0 or less) are
// never translated; a resident with users is an ordinary loaded program.
bool IsSystemResident(JITLibBase *base, BPTR list) {
    auto *dos = reinterpret_cast<DosLibrary *>(base->dosBase);
    ExecIFace *kernel = base->kernel;
    if (dos->dl_ResidentLock) kernel->ObtainSemaphoreShared(dos->dl_ResidentLock);
    bool refused = false;
    for (BPTR b = dos->dl_ResidentSegments; b; b = static_cast<Segment *>(BADDR(b))->seg_Next) {
        const Segment *entry = static_cast<Segment *>(BADDR(b));
        if (entry->seg_Seg == list && entry->seg_UC <= 0) {
            refused = true;
            break;
        }
    }
    if (dos->dl_ResidentLock) kernel->ReleaseSemaphore(dos->dl_ResidentLock);
    return refused;
}

void WalkSegmentList(JITLibBase *base, BPTR list, ULONG flags, bool registering) {
    if (!list) return;
    const ULONG *first = LinkWord(list);
    if (SizeWordBefore(first) & kRefusedSizeBits) return;
    if (IsSystemResident(base, list)) return;
    if (SizeWordBefore(first) == 0) return;
    ExecIFace *kernel = base->kernel;
    kernel->ObtainSemaphore(base->segmentSemaphore);
    for (const ULONG *link = first; link; link = *link ? LinkWord(BPTR(*link)) : nullptr) {
        const ULONG h = reinterpret_cast<ULONG>(link);
        const ULONG size = SizeWordBefore(link);
        if (registering) {
            if (size) AddSegment(base, h, size, flags);
        } else if (JITSegment *segment = FindSegment(base, h)) {
            RemoveSegment(base, segment);
        }
    }
    kernel->ReleaseSemaphore(base->segmentSemaphore);
}

} // namespace

ULONG SegmentListHook(Hook *hook, APTR object, APTR message) {
    auto *base = static_cast<JITLibBase *>(hook->h_Data);
    const auto *notice = static_cast<const SegmentHookObject *>(object);
    switch (reinterpret_cast<ULONG>(message)) {
    case DOSHOOK_SEGLOADED:
        if (notice->sho_Flags >= 0) WalkSegmentList(base, notice->sho_SegList, ULONG(notice->sho_Flags), true);
        break;
    case DOSHOOK_SEGUNLOADING: WalkSegmentList(base, notice->sho_SegList, 0, false); break;
    default: break;
    }
    return 0;
}

} // namespace mirabel
