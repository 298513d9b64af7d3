// The compositing call: the source (a bitmap, a raw pixel array or one colour) and the
// destination rectangle from the tags, checked and clipped; then the board's own
// compositing when it has it and all bitmaps live on it, else the pixel engine's software
// compositor, under the render lock and the board semaphores.
#include "../frame/vidcore_private.h"
#include "../boards/board_calls.h"
#include "../memory/card_memory.h"
#include <vidcore/operator_kernels.h>
#include <pixelengine/colour.h>
#include <pixelengine/compositor.h>
#include <pixelengine/dirty_box.h>
#include <pixelengine/pen_table.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstring>

namespace vidcore {



namespace {

using pixelengine::CompositeRect;
using pixelengine::SurfaceInfo;

enum : ULONG {
    CMP_SourceLeft = 0x80000000, CMP_SourceTop, CMP_SourceWidth, CMP_SourceHeight,
    CMP_ClipLeft, CMP_ClipTop, CMP_ClipWidth, CMP_ClipHeight,
    CMP_HorizontalScale = 0x8000000A, CMP_VerticalScale, CMP_SourceAlphaMap, CMP_DestAlphaMap,
    CMP_DestLeft = 0x80000014, CMP_DestTop, CMP_BoardBitMap, CMP_BoardDisplayID,
    CMP_HookGeometry = 0x8000001E, CMP_SourcePixelFormat = 0x80000022,
};
enum : ULONG { kDone = 0, kBadArgument = 1, kNotDone = 3, kNoMainMemory = 4, kNoPixels = 5, kBadOperator = 6 };
constexpr ULONG kExtensionBytes = 106;
constexpr ULONG kAlphaMapFormats = 0x3C2; // CLUT8 and the four 32-bit formats
constexpr LONG kOne = 0x10000;

struct Call {
    WORD sourceLeft = 0, sourceTop = 0, sourceWidth = 32767, sourceHeight = 32767;
    WORD clipLeft = 0, clipTop = 0, clipWidth = 32767, clipHeight = 32767;
    WORD destLeft = 0, destTop = 0;
    ULONG scaleX = kOne, scaleY = kOne, flags = 0;
    BitMap *sourceMap = nullptr, *destMap = nullptr, *boardBitMap = nullptr;
    BoardContext *displayBoard = nullptr;
    APTR geometry = nullptr;
    bool rawGiven = false;
    ULONG rawFormat = 0;
    bool sourceGiven = false;
    ULONG sourceValue = 0;
};

void ReadTags(Call &c, const TagItem *tags) {
    const TagItem *state = tags;
    while (const TagItem *t = IUtility->NextTagItem(&state)) {
        const ULONG v = t->ti_Data;
        switch (t->ti_Tag) {
        case CMP_SourceLeft: c.sourceLeft = WORD(v); break;
        case CMP_SourceTop: c.sourceTop = WORD(v); break;
        case CMP_SourceWidth: c.sourceWidth = WORD(v); break;
        case CMP_SourceHeight: c.sourceHeight = WORD(v); break;
        case CMP_ClipLeft: c.clipLeft = WORD(v); break;
        case CMP_ClipTop: c.clipTop = WORD(v); break;
        case CMP_ClipWidth: c.clipWidth = WORD(v); break;
        case CMP_ClipHeight: c.clipHeight = WORD(v); break;
        case CMP_HorizontalScale: c.scaleX = v; break;
        case CMP_VerticalScale: c.scaleY = v; break;
        case CMP_SourceAlphaMap: c.sourceMap = reinterpret_cast<BitMap *>(v); break;
        case CMP_DestAlphaMap: c.destMap = reinterpret_cast<BitMap *>(v); break;
        case pixelengine::CMP_Flags: c.flags = v; break;
        case CMP_DestLeft: c.destLeft = WORD(v); break;
        case CMP_DestTop: c.destTop = WORD(v); break;
        case CMP_BoardBitMap: c.boardBitMap = reinterpret_cast<BitMap *>(v); break;
        case CMP_BoardDisplayID:
            if (DisplayRecord *r = FindDisplayRecord(ISelf, v)) c.displayBoard = r->board;
            break;
        case CMP_HookGeometry: c.geometry = reinterpret_cast<APTR>(v); break;
        case CMP_SourcePixelFormat: c.rawGiven = true, c.rawFormat = v; break;
        case pixelengine::CMP_Source: c.sourceGiven = true, c.sourceValue = v; break;
        default: break;
        }
    }
}

// A rectangle as left, top, width and height clipped to a bitmap of width by rows:
// false when nothing is left.
struct Box {
    LONG left, top, width, height;
    void ClipTo(LONG w, LONG h) {
        if (left < 0) width += left, left = 0;
        if (top < 0) height += top, top = 0;
        width = std::min(width, w - left);
        height = std::min(height, h - top);
    }
    CompositeRect Corners() const {
        return {WORD(left), WORD(top), WORD(left + width - 1), WORD(top + height - 1)};
    }
};

bool EmptyRect(const CompositeRect &r) { return r.x0 > r.x1 || r.y0 > r.y1; }

LONG WidthOf(BitMap *bm) { return LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH)); }

// A bitmap built on the stack around memory the caller owns; never placed on a board.
struct StackBitMap {
    BitMap bm;
    alignas(4) UBYTE extension[kExtensionBytes];
    void Build(APTR memory, ULONG bytesPerRow, ULONG rows, ULONG format) {
        memset(&bm, 0, sizeof bm);
        memset(extension, 0, sizeof extension);
        reinterpret_cast<BitMapExtension *>(extension)->flags = BMEF_NEVERBOARD;
        bm.BytesPerRow = UWORD(bytesPerRow);
        bm.Rows = UWORD(rows);
        bm.Depth = 8;
        bm.pad = UWORD(VIDCORE_PAD_MARK | format);
        for (int p = 0; p < 3; p++) bm.Planes[p] = static_cast<PLANEPTR>(memory);
        bm.Planes[6] = reinterpret_cast<PLANEPTR>(extension);
    }
};

// ---- placement, locking and dispatch --------------------------------------------------

struct Prepared {
    ULONG op;
    BitMap *source, *destination, *sourceMap, *destMap;
    const TagItem *tags;
    CompositeRect sourceRect, destRect;
    LONG scaleX, scaleY;
    ULONG flags;
    bool softwareForced, solid, geometry;
};

// One participant: its record (when in card memory), its board and its surface.
struct Party {
    BitMap *bm = nullptr;
    BoardBitMap *rec = nullptr;
    BoardContext *board = nullptr;
    SurfaceInfo surface{};
    bool copiedIn = false;
    void Find(BitMap *b) {
        bm = b;
        if (!b) return;
        rec = FindBitMapRecord(ISelf, b);
        board = rec ? rec->board : nullptr;
        if (rec) {
            surface.Memory = ULONG(uintptr_t(rec->surface.address));
            surface.BytesPerRow = WORD(rec->surface.bytesPerRow);
            surface.Format = rec->surface.pixelFormat;
        } else {
            surface.Memory = b->Planes[2] ? ULONG(uintptr_t(b->Planes[1])) : 0;
            surface.BytesPerRow = WORD(b->BytesPerRow);
            surface.Format = pixelengine::BitMapPixelFormat(b);
        }
    }
    void UseMainMemory() {
        surface.Memory = ULONG(uintptr_t(bm->Planes[1]));
        surface.BytesPerRow = WORD(bm->BytesPerRow);
    }
};

bool Accelerated(const BoardContext *b) { return b && b->CompositeHook && (b->BoardFlags & BOARDF_ACCELERATOR); }

using HookFn = ULONG (*)(BoardContext *, ULONG, BitMap *, BitMap *, BoardBitMap *, BoardBitMap *, BoardBitMap *,
                         BoardBitMap *, const TagItem *);

// The board's compositing; a 68k hook runs through the emulation with its arguments in
// the slot's registers.
ULONG CallCompositeHook(BoardContext *b, const Prepared &p, const Party &s, const Party &d, const Party &sm,
                        const Party &dm) {
    APTR fn = b->CompositeHook;
    if (!fn) return kNotDone;
    if (!IExec->IsNative(fn))
        return SlotCompositeHook::CallAt(fn, b, p.op, p.source, p.destination, s.rec, d.rec, sm.rec, dm.rec, p.tags);
    return reinterpret_cast<HookFn>(fn)(b, p.op, p.source, p.destination, s.rec, d.rec, sm.rec, dm.rec, p.tags);
}

// A mirrored record (its pointer's picture saved in the mirror window) gets the saved
// picture back under the rectangle before the work.
bool CopyIn(Party &party, const CompositeRect &r, CompositeRect &clipped) {
    if (!party.rec || !(party.rec->flags & BBMF_POINTER_SHOWN)) return false;
    BoardContext *b = party.board;
    const WORD *w = b->PointerRect;
    clipped = {std::max(r.x0, w[0]), std::max(r.y0, w[1]), std::min(r.x1, w[2]), std::min(r.y1, w[3])};
    if (EmptyRect(clipped)) return false;
    SlotSetApertureFormat::Call(b, party.surface.Format);
    ISelf->CopyRectIn(b, party.rec, &clipped.x0, b->PointerX, b->PointerY);
    return true;
}

// A board bitmap read while the board's aperture shows another format is read from its
// main-memory copy, brought up to date from card memory first; false without a copy.
bool PrepareForCpu(Party &x, const CompositeRect &r) {
    pixelengine::CpuSurfaceSource src{};
    src.box = reinterpret_cast<pixelengine::DirtyBox *>(&x.rec->flags);
    src.mirror = x.bm->Planes[2] ? ULONG(uintptr_t(x.bm->Planes[1])) : 0;
    src.mirrorBytesPerRow = WORD(x.bm->BytesPerRow);
    src.width = WidthOf(x.bm);
    src.rows = x.bm->Rows;
    src.smartCopyBack = gBase->optionFlags & OPTF_SMARTCOPYBACK;
    src.board = x.board;
    src.waitBlitterIdle = [](APTR b) { SlotWaitBlitterIdle::Call(static_cast<BoardContext *>(b)); };
    src.setMemoryFormat = [](APTR b, ULONG f) { SlotSetApertureFormat::Call(static_cast<BoardContext *>(b), f); };
    return pixelengine::PrepareCpuSurface(src, &x.surface, r.x0, r.y0, r.x1, r.y1);
}

ULONG Software(const Prepared &p, Party &s, Party &d, Party &sm, Party &dm) {
    const bool smart = gBase->optionFlags & OPTF_SMARTCOPYBACK;
    // Bitmaps sharing the aperture of one board need one format: the source and the alpha
    // maps give way to the destination (an alpha map on the source's board to the source).
    auto sharesAperture = [](const Party &x, const Party &with) {
        return x.rec && with.rec && x.board == with.board && x.surface.Format != with.surface.Format;
    };
    if (sharesAperture(s, d) && !PrepareForCpu(s, p.sourceRect)) return kNoMainMemory;
    for (Party *m : {&sm, &dm}) {
        const CompositeRect &r = m == &sm ? p.sourceRect : p.destRect;
        const Party *with = m->board == s.board ? &s : m->board == d.board ? &d : nullptr;
        if (with && sharesAperture(*m, *with) && !PrepareForCpu(*m, r)) return kNoMainMemory;
    }
    auto switchable = [&](const Party &x) { return smart && !(x.rec->flags & BBMF_DIRTY) && x.bm->Planes[2]; };
    if (s.rec) {
        SlotWaitBlitterIdle::Call(s.board);
        if (switchable(s)) s.UseMainMemory();
        else SlotSetApertureFormat::Call(s.board, s.surface.Format);
    }
    if (d.rec) {
        if (d.board != s.board) SlotWaitBlitterIdle::Call(d.board);
        SlotSetApertureFormat::Call(d.board, d.surface.Format);
    }
    for (Party *m : {&sm, &dm}) {
        if (!m->rec) continue;
        if (m->board != s.board && m->board != d.board) SlotWaitBlitterIdle::Call(m->board);
        if (switchable(*m)) m->UseMainMemory();
        else SlotSetApertureFormat::Call(m->board, m->surface.Format);
    }
    // Operators, sources and destinations the software kernels do not cover are not done.
    const ULONG sf = s.surface.Format, df = d.surface.Format;
    const bool scaled = p.scaleX != kOne || p.scaleY != kOne;
    if (p.op < 1 || p.op > 12 || df < 2 || df > 13 || (!p.solid && (sf < 2 || sf > (scaled ? 13u : 18u)))) return kNotDone;
    SurfaceInfo sa = sm.surface, da = dm.surface;
    if (!sm.bm) sa = {};
    if (!dm.bm) da = {};
    return pixelengine::CompositeSurfaces(p.op, &s.surface, &p.sourceRect, &d.surface, &p.destRect, p.scaleX,
                                          p.scaleY, &sa, &da, p.tags,
                                          [](ULONG op) { return PickCpuRoutine(gBase->optionFlags, op); });
}

BoardContext *BoardOf(BitMap *bm) {
    BoardBitMap *rec = bm && IsVidcoreBitMap(bm) ? FindBitMapRecord(ISelf, bm) : nullptr;
    return rec ? rec->board : nullptr;
}
ULONG ExtFlags(BitMap *bm) {
    BitMapExtension *ext = bm ? ExtensionOf(bm) : nullptr;
    return ext ? ext->flags : 0;
}
void SetInUse(BitMap *bm, bool on) {
    if (BitMapExtension *ext = bm ? ExtensionOf(bm) : nullptr)
        ext->flags = on ? ext->flags | BMEF_INUSE : ext->flags & ~ULONG(BMEF_INUSE);
}
// A bitmap on another board goes back to main memory, unless that board shows it or it
// must stay in card memory.
void TakeOffBoard(BitMap *bm, bool keepDisplayed) {
    BoardBitMap *rec = bm ? FindBitMapRecord(ISelf, bm) : nullptr;
    if (!rec || (ExtFlags(bm) & BMEF_MUSTBOARD)) return;
    if (keepDisplayed && rec->board->DisplayedBitMap && SamePixelMemory(rec->board->DisplayedBitMap, bm)) return;
    EvictBoardBitMap(rec->board, rec);
}
bool Placeable(BitMap *bm) {
    return bm && !FindBitMapRecord(ISelf, bm) && !(ExtFlags(bm) & (BMEF_STAYPUT | BMEF_NEVERBOARD));
}
BoardBitMap *Place(BoardContext *board, BitMap *bm, LONG placement) {
    BoardBitMap *rec = MoveBitMapToBoard(board, bm, placement);
    if (rec) LoadBitMapToBoard(board, rec);
    return rec;
}

// Under the exclusive render lock: the board that should do the work, and the bitmaps
// moved into its card memory when it composites in hardware. Answers whether the call
// has become software forced.
bool Placement(const Prepared &p, BoardContext *candidate) {
    BoardContext *sourceBoard = BoardOf(p.source), *destBoard = BoardOf(p.destination);
    BoardContext *working = nullptr, *target = nullptr;
    bool forced = p.softwareForced;
    if (!destBoard) {
        working = sourceBoard ? sourceBoard : candidate;
        if (!working) {
            for (ULONG i = 0; i < gBase->boardCount && !working; i++)
                if (gBase->boards[i] && gBase->boards[i]->CompositeHook) working = gBase->boards[i];
            if (!working) forced = true;
        }
        target = working;
    } else {
        working = target = destBoard;
        if (sourceBoard && sourceBoard != destBoard && destBoard->CompositeHook) TakeOffBoard(p.source, true);
    }
    if (p.sourceMap && BoardOf(p.sourceMap) && BoardOf(p.sourceMap) != target) TakeOffBoard(p.sourceMap, false);
    if (p.destMap && BoardOf(p.destMap) && BoardOf(p.destMap) != working) TakeOffBoard(p.destMap, false);
    if (forced || !target || target != working || !Accelerated(target)) return forced;

    const LONG placement = ((gBase->optionFlags & OPTF_ONBOARDBLITS) || p.geometry) ? 1 : 0;
    BitMap *inUse[4] = {p.source, p.destination, nullptr, nullptr};
    SetInUse(p.source, true), SetInUse(p.destination, true);
    [&] {
        if (Placeable(p.source)) Place(target, p.source, placement);
        if (!FindBitMapRecord(ISelf, p.destination)) {
            if (!Placeable(p.destination) || !FindBitMapRecord(ISelf, p.source)) return;
            if (!Place(target, p.destination, placement)) return;
        }
        if (!FindBitMapRecord(ISelf, p.source) && !p.solid) return;
        if (Placeable(p.sourceMap)) Place(target, p.sourceMap, placement);
        if (p.destMap && !FindBitMapRecord(ISelf, p.destMap)) {
            if (!Placeable(p.destMap)) return;
            SetInUse(p.sourceMap, true), inUse[2] = p.sourceMap;
            if (p.sourceMap && !FindBitMapRecord(ISelf, p.sourceMap)) return;
            Place(target, p.destMap, placement);
        }
    }();
    for (BitMap *bm : inUse) SetInUse(bm, false);
    return forced;
}

ULONG Dispatch(Prepared p, BoardContext *candidate) {
    PriLockNode node{};
    ObtainRenderLock(ISelf, &node, 1);
    p.softwareForced = Placement(p, candidate);
    ReleaseRenderLock(ISelf, &node);
    ObtainRenderLock(ISelf, &node, 0);
    Party s, d, sm, dm;
    s.Find(p.source), d.Find(p.destination), sm.Find(p.sourceMap), dm.Find(p.destMap);
    for (const Party *x : {&s, &d, &sm, &dm})
        if (x->bm && !x->surface.Memory && !(x == &s && p.solid)) {
            ReleaseRenderLock(ISelf, &node);
            return kNoPixels;
        }
    // Board semaphores: the lower board number first, the destination's on a tie.
    BoardContext *held[4] = {};
    int count = 0;
    auto take = [&](BoardContext *b) {
        if (!b || std::find(held, held + count, b) != held + count) return;
        IExec->ObtainSemaphore(&b->BoardSemaphore);
        held[count++] = b;
    };
    if (s.board && d.board && s.board->BoardNumber < d.board->BoardNumber) take(s.board), take(d.board);
    else take(d.board), take(s.board);
    take(sm.board), take(dm.board);

    CompositeRect sourceWindow{}, destWindow{};
    s.copiedIn = CopyIn(s, p.sourceRect, sourceWindow);
    d.copiedIn = CopyIn(d, p.destRect, destWindow);

    ULONG result = kNotDone;
    bool tried = false;
    if (!p.softwareForced && d.board && (s.board == d.board || p.solid) && Accelerated(d.board) &&
        (p.solid || !sm.rec || sm.board == s.board) && (!dm.rec || dm.board == d.board)) {
        result = CallCompositeHook(d.board, p, s, d, sm, dm);
        tried = result != kNotDone;
    }
    if (!tried) {
        if ((p.flags & pixelengine::COMPFLAG_HardwareOnly) || p.geometry) result = kNotDone;
        else result = Software(p, s, d, sm, dm);
    }

    // The new picture under the pointer is saved and the pointer drawn over it again.
    if (d.copiedIn) {
        SlotWaitBlitterIdle::Call(d.board);
        SlotSetApertureFormat::Call(d.board, d.surface.Format);
        ISelf->CopyRectOut(d.board, d.rec, &destWindow.x0, d.board->PointerX, d.board->PointerY);
        ISelf->DrawSoftPointer(d.board, d.rec);
    }
    if (s.copiedIn && (!d.copiedIn || s.board != d.board)) {
        SlotWaitBlitterIdle::Call(s.board);
        SlotSetApertureFormat::Call(s.board, s.surface.Format);
        ISelf->CopyRectOut(s.board, s.rec, &sourceWindow.x0, s.board->PointerX, s.board->PointerY);
        ISelf->DrawSoftPointer(s.board, s.rec);
    }
    for (int i = count; i-- > 0;) IExec->ReleaseSemaphore(&held[i]->BoardSemaphore);
    if (result == kDone) {
        const CompositeRect &r = p.destRect;
        if (d.rec) AddDirtyRect(ISelf, d.rec, r.x0, r.y0, r.x1, r.y1);
        BitMapExtension *ext = ExtensionOf(p.destination);
        auto *hook = ext ? static_cast<Hook *>(ext->rectHook) : nullptr;
        if (ext && (ext->flags & BMEF_RECTHOOK) && hook && hook->h_Data)
            CallRectHook(hook, p.destination, nullptr, r.x0, r.y0, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1);
    }
    ReleaseRenderLock(ISelf, &node);
    return result;
}

// Operator 0: the rectangle cleared to colour 0, all bits clear in the RGB formats and the
// one-byte YUV ones; in the 4:2:2 formats black is luma 0 with the chroma at its midpoint.
ULONG Clear(BitMap *destination, const CompositeRect &r) {
    BitMapAccess a{};
    if (!LockBitMapForCpu(destination, &a)) return kDone;
    const ULONG f = a.format & 31, bytes = pixelengine::PixelBytes[f];
    // The planar YUV formats and the 8-bit alpha have no clear here, as no other operator
    // writes them: answered as not done rather than done.
    if (f < 1 || f > 18) {
        UnlockBitMapForCpu(destination);
        return kNotDone;
    }
    if (a.memory) {
        const bool paired = f == PIXFMT_YUV16A || f == PIXFMT_YUV16B || f == PIXFMT_YUV16C;
        // A pair's four bytes: pixel x takes the two at (x & 1) * 2.
        const ULONG black = paired ? pixelengine::EncodeColor(0, f) : 0;
        const UBYTE pair[4] = {UBYTE(black >> 24), UBYTE(black >> 16), UBYTE(black >> 8), UBYTE(black)};
        for (LONG y = r.y0; y <= r.y1; y++) {
            UBYTE *row = reinterpret_cast<UBYTE *>(uintptr_t(a.memory)) + y * a.bytesPerRow;
            if (!paired) {
                memset(row + r.x0 * LONG(bytes), 0, size_t(r.x1 - r.x0 + 1) * bytes);
                continue;
            }
            for (LONG x = r.x0; x <= r.x1; x++) memcpy(row + 2 * x, pair + 2 * (x & 1), 2);
        }
    }
    UnlockBitMapForCpu(destination);
    BitMapExtension *ext = ExtensionOf(destination);
    auto *hook = ext ? static_cast<Hook *>(ext->rectHook) : nullptr;
    if (ext && (ext->flags & BMEF_RECTHOOK) && hook && hook->h_Data)
        CallRectHook(hook, destination, nullptr, r.x0, r.y0, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1);
    return kDone;
}

// (scale * side) >> 16 in 64 bits, held to the largest side a rectangle may have.
LONG ScaledSide(ULONG scale, LONG side) {
    if (side <= 0) return 0;
    return LONG(std::min<UQUAD>((UQUAD(scale) * UQUAD(side)) >> 16, pixelengine::kMaxRectSide));
}
WORD BackToSource(WORD start, LONG offset, ULONG scale) {
    return WORD(start + (scale == ULONG(kOne) ? offset : LONG((UQUAD(offset) << 16) / scale)));
}

} // namespace

ULONG CompositeTagListReplacement(GfxIFace *, ULONG op, BitMap *source, BitMap *destination, const TagItem *tags) {
    if (op > 14) return kBadOperator;
    Call c;
    ReadTags(c, tags);
    if (c.sourceGiven) source = reinterpret_cast<BitMap *>(c.sourceValue);

    StackBitMap temporary;
    alignas(4) ULONG solidPixel = 0;
    TagItem solidTags[2] = {{pixelengine::CMP_Source, 1}, {TAG_MORE, ULONG(uintptr_t(tags))}};
    bool solid = false;
    if (c.rawGiven) {
        // Rows of PixelBytes * width bytes without gaps; sides must be 1..32767.
        if (c.rawFormat > 21 || !source || c.sourceWidth < 1 || c.sourceHeight < 1) return kBadArgument;
        // Rows of the 4:2:2 formats are whole pairs: an odd width would end on half a pair.
        const bool paired = c.rawFormat == PIXFMT_YUV16A || c.rawFormat == PIXFMT_YUV16B || c.rawFormat == PIXFMT_YUV16C;
        if (paired && (c.sourceWidth & 1)) return kBadArgument;
        const ULONG bytesPerRow = ULONG(pixelengine::PixelBytes[c.rawFormat]) * ULONG(c.sourceWidth);
        if (bytesPerRow > 32767) return kBadArgument;
        temporary.Build(source, bytesPerRow, ULONG(c.sourceHeight), c.rawFormat);
        source = &temporary.bm;
    } else if (uintptr_t(source) <= 19) {
        if (uintptr_t(source) != 1) return kBadArgument;
        temporary.Build(&solidPixel, 0, 1, PIXFMT_ARGB32);
        source = &temporary.bm;
        tags = solidTags;
        solid = true;
    }
    if (!IsVidcoreBitMap(source) || !destination || !IsVidcoreBitMap(destination)) return kBadArgument;
    for (BitMap *map : {c.sourceMap, c.destMap})
        if (map && (!IsVidcoreBitMap(map) || !((kAlphaMapFormats >> pixelengine::BitMapPixelFormat(map)) & 1)))
            return kBadArgument;

    const LONG dw = WidthOf(destination), dh = destination->Rows;
    CompositeRect sourceRect{}, destRect{};
    if (c.geometry) {
        Box clip{c.clipLeft, c.clipTop, c.clipWidth, c.clipHeight};
        clip.ClipTo(dw, dh);
        destRect = clip.Corners();
        sourceRect = {0, 0, WORD(WidthOf(source) - 1), WORD(source->Rows - 1)};
    } else {
        const LONG sw = WidthOf(source), sh = source->Rows;
        if (c.sourceMap && (WidthOf(c.sourceMap) < sw || c.sourceMap->Rows < sh)) return kBadArgument;
        if (c.destMap && (WidthOf(c.destMap) < dw || c.destMap->Rows < dh)) return kBadArgument;
        Box src{c.sourceLeft, c.sourceTop, c.sourceWidth, c.sourceHeight};
        // A solid source has no size of its own; through a source alpha map it covers
        // only the map, which is read at the source's positions.
        if (!solid) src.ClipTo(sw, sh);
        else if (c.sourceMap) src.ClipTo(WidthOf(c.sourceMap), c.sourceMap->Rows);
        Box dst{c.destLeft, c.destTop, ScaledSide(c.scaleX, src.width), ScaledSide(c.scaleY, src.height)};
        dst.ClipTo(dw, dh);
        if (dst.width < 1 || dst.height < 1 || src.width < 1 || src.height < 1) return kDone;
        // The intersection with the clip rectangle, in 32 bits (a clip edge may pass 32767).
        const LONG x0 = std::max<LONG>(dst.left, c.clipLeft), y0 = std::max<LONG>(dst.top, c.clipTop);
        const LONG x1 = std::min<LONG>(dst.left + dst.width, LONG(c.clipLeft) + c.clipWidth) - 1;
        const LONG y1 = std::min<LONG>(dst.top + dst.height, LONG(c.clipTop) + c.clipHeight) - 1;
        if (x0 > x1 || y0 > y1) return kDone;
        destRect = {WORD(x0), WORD(y0), WORD(x1), WORD(y1)};
        if (op == 0) return Clear(destination, destRect);
        const LONG dl = destRect.x0 - c.destLeft, dr = destRect.x1 - c.destLeft;
        const LONG dt = destRect.y0 - c.destTop, db = destRect.y1 - c.destTop;
        const WORD left = WORD(src.left), top = WORD(src.top);
        sourceRect = {BackToSource(left, dl, c.scaleX), BackToSource(top, dt, c.scaleY),
                      BackToSource(left, dr, c.scaleX), BackToSource(top, db, c.scaleY)};
    }
    const bool forced = (gBase->optionFlags & OPTF_SWCOMPOSITE) || (c.flags & pixelengine::COMPFLAG_SoftwareOnly);
    const ULONG flags = forced ? c.flags & ~pixelengine::COMPFLAG_HardwareOnly : c.flags;
    // A scale of 0 or past 2^31 draws nothing.
    if (LONG(c.scaleX) <= 0 || LONG(c.scaleY) <= 0) return kDone;
    const Prepared p{op, source, destination, c.sourceMap, c.destMap, tags, sourceRect, destRect,
                     LONG(c.scaleX), LONG(c.scaleY), flags, forced, solid, c.geometry != nullptr};
    BoardContext *candidate = c.displayBoard;
    if (c.boardBitMap && IsVidcoreBitMap(c.boardBitMap))
        if (BoardContext *b = BoardOf(c.boardBitMap)) candidate = b;
    return Dispatch(p, candidate);
}

} // namespace vidcore
