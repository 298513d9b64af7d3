// Bitmaps: allocation (planar, interleaved, direct colour), attributes, single planes,
// memory clears. Planar pixel memory comes from the chip arena, as the drawing hardware
// of the platform could reach it; direct-colour memory is ordinary shared memory.
#include "../graphics_private.h"
#include "../colour/map_pens.h"
#include "pixels.h"
#include "../../core/tagwalk.h"
#include "../../exec/kernel.h"
#include <map>
#include <mutex>

namespace tavro::gfx {
namespace {

// Bitmaps AllocBitMap made, with their pixel blocks, so FreeBitMap frees only those.
std::mutex gOwnedLock;
// Built on first use, keyed by header address with the pixel block as value. Hold gOwnedLock
// around each use of the map.
std::map<const BitMap *, APTR> &Owned() {
    static std::map<const BitMap *, APTR> owned;
    return owned;
}

// Rows are whole 16-pixel words: width 16 takes 2 bytes, width 17 takes (32 >> 4) * 2 = 4.
ULONG PlaneBytesPerRow(ULONG width) { return ((width + 15) >> 4) * 2; }

// Pixel memory: chip memory for planes, falling back to any memory unless chip is required.
APTR AllocPixels(ULONG size, bool chip, bool chipOnly, bool clear) {
    const ULONG extra = clear ? MEMF_CLEAR : 0;
    if (chip || chipOnly) {
        if (APTR p = gIExec->AllocVec(size, MEMF_CHIP | extra)) return p;
        if (chipOnly) return nullptr;
    }
    // Reached by direct-colour requests, and by planes when chip memory ran out and was not
    // insisted on.
    return gIExec->AllocVec(size, MEMF_SHARED | extra);
}

// The direct-colour format of a depth asked for without one.
ULONG FormatForDepth(ULONG depth) {
    if (depth == 15) return PIXF_R5G5B5;
    if (depth == 16) return PIXF_R5G6B5;
    if (depth == 24) return PIXF_R8G8B8;
    return PIXF_A8R8G8B8;
}

BitMap *NewHeader() { return static_cast<BitMap *>(gIExec->AllocVec(sizeof(BitMap), MEMF_SHARED | MEMF_CLEAR)); }

void Remember(const BitMap *bm, APTR block) {
    std::lock_guard<std::mutex> hold(gOwnedLock);
    Owned()[bm] = block;
}

BitMap *AllocDirect(ULONG width, ULONG height, ULONG pixfmt, ULONG flags, const BitMap *friendBm) {
    const FormatInfo &fi = FormatOf(pixfmt);
    if (!fi.bytes) return nullptr;
    // Rows are laid out in multiples of 16 pixels: width 100 becomes 112, so 448 bytes at 4 bytes
    // a pixel.
    const ULONG layoutWidth = (width + 15) & ~15u;
    const ULONG bpr = layoutWidth * fi.bytes;
    // BytesPerRow is a UWORD, so wider rows could not be recorded. At 4 bytes a pixel the widest
    // layout is 16368 pixels (65472 bytes).
    if (bpr > 0xFFF0 || height > 0x7FFF) return nullptr;
    BitMap *bm = NewHeader();
    if (!bm) return nullptr;
    // Displayable bitmaps are cleared even when BMF_CLEAR was not given.
    APTR pixels = AllocPixels(bpr * height, false, flags & BMF_CHIPONLY, flags & (BMF_CLEAR | BMF_DISPLAYABLE));
    if (!pixels) {
        gIExec->FreeVec(bm);
        return nullptr;
    }
    bm->BytesPerRow = UWORD(bpr);
    bm->Rows = UWORD(height);
    bm->Flags = UBYTE(flags & (BMF_CLEAR | BMF_DISPLAYABLE));
    bm->Depth = fi.depth > 24 ? 24 : fi.depth;
    // The format travels in pad beside the direct-colour mark; planar headers keep pad at 0.
    bm->pad = UWORD(BMPAD_DIRECT | pixfmt);
    bm->Planes[0] = static_cast<PLANEPTR>(pixels);
    // A friend's pen colours go on with it.
    if (friendBm && IsDirect(friendBm) && !IsBoardChunky(friendBm)) {
        bm->Planes[7] = friendBm->Planes[7];
        // Paired with ReleaseMapPens in FreeBitMap. The pixels need only Planes[0], which leaves
        // slot 7 for the pens.
        HoldMapPens(bm);
    }
    Remember(bm, pixels);
    return bm;
}

BitMap *AllocPlanar(ULONG width, ULONG height, ULONG depth, ULONG flags) {
    if (depth < 1 || depth > 8 || height > 0x7FFF) return nullptr;
    const ULONG planeBpr = PlaneBytesPerRow(width);
    // The limit covers one row of all planes together, in either layout, so the interleaved
    // BytesPerRow below fits its field.
    if (planeBpr * depth > 0x7FFF) return nullptr;
    BitMap *bm = NewHeader();
    if (!bm) return nullptr;
    // With a single plane both layouts are the same, so the bitmap is marked standard.
    const bool interleaved = (flags & BMF_INTERLEAVED) && depth > 1;
    APTR block = AllocPixels(planeBpr * height * depth, true, flags & BMF_CHIPONLY, flags & (BMF_CLEAR | BMF_DISPLAYABLE));
    if (!block) {
        gIExec->FreeVec(bm);
        return nullptr;
    }
    auto *base = static_cast<UBYTE *>(block);
    bm->Rows = UWORD(height);
    bm->Depth = UBYTE(depth);
    // For 320x200 in 3 planes, planeBpr is 40. Interleaved planes start at 0, 40 and 80 with
    // BytesPerRow 120; standard ones start at 0, 8000 and 16000 with BytesPerRow 40. Either way it
    // is one block, freed as a whole.
    if (interleaved) {
        bm->BytesPerRow = UWORD(planeBpr * depth);
        for (ULONG p = 0; p < depth; p++) bm->Planes[p] = base + p * planeBpr;
        bm->Flags = UBYTE(BMF_INTERLEAVED | (flags & (BMF_CLEAR | BMF_DISPLAYABLE)));
    } else {
        bm->BytesPerRow = UWORD(planeBpr);
        for (ULONG p = 0; p < depth; p++) bm->Planes[p] = base + p * planeBpr * height;
        bm->Flags = UBYTE(BMF_STANDARD | (flags & (BMF_CLEAR | BMF_DISPLAYABLE)));
    }
    Remember(bm, block);
    return bm;
}

BitMap *AllocBitMap(GfxIFace *, ULONG width, ULONG height, ULONG depth, ULONG flags, const BitMap *friendBm) {
    if (!width || !height) return nullptr;
    ULONG pixfmt = PIXF_CLUT;
    if ((flags & BMF_TAGLIST_MASK) == BMF_TAGLIST) {
        // The last argument is a tag list naming the friend and depth.
        const auto *tags = reinterpret_cast<const TagItem *>(friendBm);
        // From here friendBm is a real bitmap or null; until this line it must not be read as one.
        friendBm = reinterpret_cast<const BitMap *>(GetTag(BMATAG_Friend, 0, tags));
        depth = GetTag(BMATAG_Depth, depth, tags);
        flags &= ~BMF_TAGLIST_MASK;
    } else if (flags & BMF_PIXFMT) {
        pixfmt = (flags >> BMF_PIXFMT_SHIFT) & 0x0F;
        // The format bits are consumed here, or the check for stray high flags below would reject
        // them.
        flags &= ~(BMF_PIXFMT | (0x0Fu << BMF_PIXFMT_SHIFT) | BMF_ALIGN4K);
        if (pixfmt != PIXF_CLUT && !FormatOf(pixfmt).bytes) return nullptr;
    }
    // BMF_CHIPONLY is set aside during the range check, so that it passes while other flags above
    // the low byte fail the call.
    const ULONG chipOnly = flags & BMF_CHIPONLY;
    flags &= ~BMF_CHIPONLY;
    if (flags > 0xFF) return nullptr;
    flags |= chipOnly;
    if (friendBm) {
        if (!depth) depth = IsDirect(friendBm) ? 32 : friendBm->Depth;
        // Depth 1 stays planar even beside a direct-colour friend; a deeper request takes the
        // friend's format, whatever depth was asked for.
        if (IsDirect(friendBm) && pixfmt == PIXF_CLUT && depth > 1) pixfmt = DirectFormat(friendBm);
    }
    // Pens stop at 8 planes: depth 16 becomes PIXF_R5G6B5, and depth 12, having no format of its
    // own, PIXF_A8R8G8B8.
    if (pixfmt == PIXF_CLUT && depth > 8) pixfmt = FormatForDepth(depth);
    if (pixfmt != PIXF_CLUT) return AllocDirect(width, height, pixfmt, flags, friendBm);
    return AllocPlanar(width, height, depth, flags);
}

void FreeBitMap(GfxIFace *, BitMap *bm) {
    if (!bm) return;
    APTR block;
    {
        std::lock_guard<std::mutex> hold(gOwnedLock);
        auto it = Owned().find(bm);
        if (it == Owned().end()) {
            KernelLog("graphics: FreeBitMap of a bitmap AllocBitMap did not make (%p)\n", static_cast<void *>(bm));
            return;
        }
        block = it->second;
        // The entry goes before the header is freed: a new bitmap could get the same address, and
        // its entry must not be mistaken for this one.
        Owned().erase(it);
    }
    // Needs the header, so it comes before the header's FreeVec.
    ReleaseMapPens(bm);
    gIExec->FreeVec(block);
    gIExec->FreeVec(bm);
}

ULONG GetBitMapAttr(GfxIFace *, const BitMap *bm, ULONG attr) {
    if (!bm) return 0;
    const bool direct = IsDirect(bm);
    const FormatInfo &fi = FormatOf(direct ? DirectFormat(bm) : PIXF_CLUT);
    switch (attr) {
    case BMA_HEIGHT: return bm->Rows;
    case BMA_DEPTH: return direct ? (fi.depth > 24 ? 24 : fi.depth) : bm->Depth;
    case BMA_WIDTH: return WidthOf(bm);
    case BMA_FLAGS:
        if (direct) return bm->Flags & BMF_DISPLAYABLE;
        // The layout is judged from the bitmap itself, not from its stored flags.
        return (bm->Flags & BMF_DISPLAYABLE) | (LooksInterleaved(bm) ? BMF_INTERLEAVED : BMF_STANDARD);
    case BMA_PIXFMT: return direct ? DirectFormat(bm) : PIXF_CLUT;
    case BMA_BYTESPERPIXEL: return direct ? fi.bytes : 0;
    // Counts storage, not colour: a 4-byte format gives 32 here although BMA_DEPTH stops at 24.
    case BMA_BITSPERPIXEL: return direct ? fi.bytes * 8u : bm->Depth;
    case BMA_ROWBYTES: return bm->BytesPerRow;
    default: return 0;
    }
}

// A planar bitmap header; the planes are the caller's.
void SetUpBitMap(GfxIFace *, BitMap *bm, LONG depth, LONG width, LONG height) {
    if (!bm) return;
    // Planes[] is left untouched, and the header is not entered in Owned(), so FreeBitMap will
    // refuse it.
    bm->BytesPerRow = UWORD(PlaneBytesPerRow(ULONG(width)));
    bm->Rows = UWORD(height);
    bm->Flags = 0;
    bm->Depth = UBYTE(depth);
    bm->pad = 0;
}

PLANEPTR AllocPlane(GfxIFace *, ULONG width, ULONG height) {
    if (!width || !height) return nullptr;
    // Chip memory or nothing: unlike AllocPixels there is no fallback, and the plane comes
    // cleared.
    return static_cast<PLANEPTR>(gIExec->AllocVec(PlaneBytesPerRow(width) * height, MEMF_CHIP | MEMF_CLEAR));
}
void FreePlane(GfxIFace *, PLANEPTR plane, ULONG, ULONG) {
    // Takes planes from AllocPlane; those of an AllocBitMap bitmap lie in one shared block and go
    // with FreeBitMap.
    if (plane) gIExec->FreeVec(plane);
}

void BlitClear(GfxIFace *, APTR memory, ULONG count, ULONG flags) {
    if (!memory) return;
    // In row form the upper word counts rows and the lower word bytes per row: 0x00C80028 is 200 *
    // 40 = 8000 bytes.
    const ULONG size = (flags & BLTCLR_ROWS) ? (count >> 16) * (count & 0xFFFF) : count;
    auto *p = static_cast<UBYTE *>(memory);
    const UBYTE hi = (flags & BLTCLR_FILL) ? UBYTE(flags >> 24) : 0;
    const UBYTE lo = (flags & BLTCLR_FILL) ? UBYTE(flags >> 16) : 0;
    // The fill word repeats high byte first: 0xA55A in the upper half of flags writes A5, 5A, A5
    // and so on.
    for (ULONG i = 0; i < size; i++) p[i] = (i & 1) ? lo : hi;
}

// Drawing here finishes before each call returns: there is nothing to wait for.
void WaitNativeBlitter(GfxIFace *) {}

} // namespace

// ClipBlit allocates and frees its scratch bitmap through these slots, so they must be filled
// before it runs.
void InstallBitMapMethods(GfxIFace *g) {
    g->AllocBitMap.fn = AllocBitMap;
    g->FreeBitMap.fn = FreeBitMap;
    g->GetBitMapAttr.fn = GetBitMapAttr;
    g->SetUpBitMap.fn = SetUpBitMap;
    g->AllocPlane.fn = AllocPlane;
    g->FreePlane.fn = FreePlane;
    g->BlitClear.fn = BlitClear;
    g->WaitNativeBlitter.fn = WaitNativeBlitter;
}

void StartBitMaps(GfxBase *) {}

} // namespace tavro::gfx
