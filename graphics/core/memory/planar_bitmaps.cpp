// vidcore's own planar bitmaps: with PlanesToFast their planes come from ordinary shared
// memory instead of the memory the native chips reach, and the single-plane calls do the
// same. vidcore keeps a list of the bitmaps it built this way, because it frees them
// itself: the platform only frees the bitmaps it made.
#include "card_memory.h"
#include "../frame/kept_slot.h"
#include <proto/exec.h>
#include <cstddef>

namespace vidcore {
namespace {

using KeptAllocPlane = VIDCORE_KEPT(GfxIFace, AllocPlane);
using KeptFreePlane = VIDCORE_KEPT(GfxIFace, FreePlane);

constexpr ULONG kClear = 0x1, kInterleaved = 0x4;
constexpr UWORD kInterleavedPad = 0x805C;
constexpr ULONG kLargestDepth = 32;       // a plane per bit of the widest pixel
constexpr ULONG kLargestRows = 32767;     // rows count as signed 16-bit numbers everywhere
constexpr ULONG kRowLimit = 32768;        // plane and bitmap rows stay below this
constexpr ULONG kLargestPlaneWidth = 65520; // the widest plane whose row fits the 13-bit row count

// A bitmap vidcore built: the list node and how its planes were taken, then the bitmap,
// whose plane pointers run on past eight for deeper bitmaps.
struct SharedPlanarBitMap {
    MinNode node;
    ULONG depth;
    ULONG oneBlock; // the planes share one interleaved block
    BitMap bitMap;  // last: deeper bitmaps have more plane pointers behind it
};

MinList gBuilt = {reinterpret_cast<MinNode *>(&gBuilt.mlh_Tail), nullptr, reinterpret_cast<MinNode *>(&gBuilt.mlh_Head)};

ULONG PlaneBytesPerRow(ULONG width) { return ULONG(((uint64_t(width) + 15) >> 3) & ~uint64_t(1)); }

SharedPlanarBitMap *Built(const BitMap *bm) {
    for (MinNode *n = gBuilt.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        auto *built = reinterpret_cast<SharedPlanarBitMap *>(n);
        if (&built->bitMap == bm) return built;
    }
    return nullptr;
}

void FreePlanes(SharedPlanarBitMap *built) {
    PLANEPTR *planes = built->bitMap.Planes;
    if (built->oneBlock) {
        IExec->FreeVec(planes[0]);
        return;
    }
    for (ULONG i = 0; i < built->depth; i++) IExec->FreeVec(planes[i]);
}

// The planes in one block, plane i at i rows of a plane into each bitmap row.
bool TakeInterleaved(SharedPlanarBitMap *built, ULONG planeBpr, ULONG height, ULONG attributes) {
    const ULONG depth = built->depth;
    if (uint64_t(depth) * planeBpr >= kRowLimit) return false;
    auto *block = static_cast<UBYTE *>(IExec->AllocVec(depth * planeBpr * height, attributes));
    if (!block) return false;
    for (ULONG i = 0; i < depth; i++) built->bitMap.Planes[i] = block + i * planeBpr;
    built->bitMap.BytesPerRow = UWORD(depth * planeBpr);
    built->bitMap.pad = kInterleavedPad;
    built->oneBlock = 1;
    return true;
}

bool TakeSeparate(SharedPlanarBitMap *built, ULONG planeBpr, ULONG height, ULONG attributes) {
    for (ULONG i = 0; i < built->depth; i++) {
        built->bitMap.Planes[i] = static_cast<PLANEPTR>(IExec->AllocVec(planeBpr * height, attributes));
        if (!built->bitMap.Planes[i]) {
            while (i--) IExec->FreeVec(built->bitMap.Planes[i]);
            return false;
        }
    }
    built->bitMap.BytesPerRow = UWORD(planeBpr);
    return true;
}

} // namespace

BitMap *AllocSharedPlanarBitMap(ULONG width, ULONG height, ULONG depth, ULONG flags, const BitMap *friendBitMap) {
    if (!depth && friendBitMap) depth = friendBitMap->Depth;
    const bool interleaved = (flags & kInterleaved) ||
                             (friendBitMap && friendBitMap->Depth == depth && friendBitMap->pad == kInterleavedPad);
    const ULONG planeBpr = PlaneBytesPerRow(width);
    if (!width || !height || !depth || depth > kLargestDepth || height > kLargestRows || planeBpr >= kRowLimit)
        return nullptr;
    // A plane pointer a plane, but never less than a whole bitmap, which every caller may
    // read (a minimum-planes bitmap of few planes included).
    const ULONG pointers = depth > 8 ? depth : 8;
    const ULONG size = ULONG(offsetof(SharedPlanarBitMap, bitMap.Planes)) + 4 * pointers;
    auto *built = static_cast<SharedPlanarBitMap *>(IExec->AllocVec(size, MEMF_SHARED | MEMF_CLEAR));
    if (!built) return nullptr;
    built->depth = depth;
    const ULONG attributes = (flags & kClear) ? MEMF_SHARED | MEMF_CLEAR : MEMF_SHARED;
    // One interleaved block when it can be had, separate planes otherwise.
    if (!(interleaved && TakeInterleaved(built, planeBpr, height, attributes)) &&
        !TakeSeparate(built, planeBpr, height, attributes)) {
        IExec->FreeVec(built);
        return nullptr;
    }
    built->bitMap.Rows = UWORD(height);
    built->bitMap.Depth = UBYTE(depth);
    IExec->Forbid();
    IExec->AddTail(reinterpret_cast<List *>(&gBuilt), reinterpret_cast<Node *>(&built->node));
    IExec->Permit();
    return &built->bitMap;
}

bool FreeSharedPlanarBitMap(BitMap *bm) {
    IExec->Forbid();
    SharedPlanarBitMap *built = Built(bm);
    if (built) IExec->Remove(reinterpret_cast<Node *>(&built->node));
    IExec->Permit();
    if (!built) return false;
    FreePlanes(built);
    IExec->FreeVec(built);
    return true;
}

PLANEPTR AllocPlaneReplacement(GfxIFace *self, ULONG width, ULONG height) {
    if (!(gBase->optionFlags & (OPTF_NONATIVEBLIT | OPTF_PLANESTOFAST))) return KeptAllocPlane::old(self, width, height);
    // A width past the row count's 13 bits would give a short row: refused, as are empty planes.
    if (!width || !height || width > kLargestPlaneWidth) return nullptr;
    const uint64_t size = uint64_t(PlaneBytesPerRow(width)) * height;
    if (size > 0x7FFFFFFF) return nullptr;
    return static_cast<PLANEPTR>(IExec->AllocVec(ULONG(size), MEMF_SHARED));
}

void FreePlaneReplacement(GfxIFace *self, PLANEPTR plane, ULONG width, ULONG height) {
    KeptFreePlane::old(self, plane, width, height);
}

} // namespace vidcore
