// Pen sharing. A colour map's sharing record keeps two chains through its link table:
// the free pens and the shared pens (each with a use count); exclusive pens are on
// neither. Free pens are handed out from the highest pen down, so the low pens a screen
// uses for itself stay untouched until the palette is nearly full.
#include "color_private.h"
#include "../../core/tagwalk.h"
#include "../../exec/kernel.h"
#include <algorithm>
#include <cstdarg>

namespace tavro::gfx {
namespace {

constexpr UBYTE kEndOfChain = 0xFF; // chains are walked by count; the last link is unused

class PaletteLock {
public:
    explicit PaletteLock(PaletteExtra *pe) : pe_(pe) { gIExec->ObtainSemaphore(&pe_->pe_Semaphore); }
    ~PaletteLock() { gIExec->ReleaseSemaphore(&pe_->pe_Semaphore); }
    PaletteLock(const PaletteLock &) = delete;
    PaletteLock &operator=(const PaletteLock &) = delete;

private:
    PaletteExtra *pe_;
};

void PushHead(PaletteBlock *b, UWORD &first, UWORD &count, UWORD pen) {
    b->links[pen] = count ? UBYTE(first) : kEndOfChain;
    first = pen;
    count++;
}

// Whether a pen is on the chain that starts at first. A pen's state is its chain alone
// (exclusive pens are on neither), so that a sharing record changed by a replacement of
// FindBestPen keeps working here.
bool OnChain(const PaletteBlock *b, UWORD first, UWORD count, UWORD pen) {
    UWORD at = first;
    for (UWORD i = 0; i < count; i++, at = b->links[at])
        if (at == pen) return true;
    return false;
}

// Takes pen out of the chain that starts at first; false when it is not on it.
bool Unlink(PaletteBlock *b, UWORD &first, UWORD &count, UWORD pen) {
    if (!count) return false;
    if (first == pen) {
        first = count > 1 ? b->links[pen] : 0;
        count--;
        return true;
    }
    UWORD prev = first;
    for (UWORD i = 1; i < count; i++) {
        UWORD next = b->links[prev];
        if (next == pen) {
            b->links[prev] = b->links[pen];
            count--;
            return true;
        }
        prev = next;
    }
    return false;
}

// Sets a pen's colour the way a caller would, so a replaced SetRGB32 sees it.
void SetPenColor(ColorMap *cm, ULONG pen, ULONG r, ULONG g, ULONG b) {
    if (ViewPort *vp = cm->PalExtra->pe_ViewPort) Gfx()->SetRGB32(vp, pen, r, g, b);
    else Gfx()->SetRGB32CM(cm, pen, r, g, b);
}

// With the absolute differences sorted a >= b >= c: a/2^20 + b/2^21 + c/2^22.
ULONG ColorDistance(ULONG r1, ULONG g1, ULONG b1, ULONG r2, ULONG g2, ULONG b2) {
    ULONG d[3] = {r1 > r2 ? r1 - r2 : r2 - r1, g1 > g2 ? g1 - g2 : g2 - g1, b1 > b2 ? b1 - b2 : b2 - b1};
    std::sort(d, d + 3, [](ULONG x, ULONG y) { return x > y; });
    return (d[0] >> 20) + (d[1] >> 21) + (d[2] >> 22);
}

bool Usable(const ColorMap *cm) { return cm && cm->PalExtra; }

LONG ObtainPen(GfxIFace *, ColorMap *cm, ULONG n, ULONG r, ULONG g, ULONG b, ULONG flags) {
    if (!Usable(cm)) return -1;
    PaletteExtra *pe = cm->PalExtra;
    PaletteBlock *blk = BlockOf(pe);
    const bool exclusive = flags & PEN_EXCLUSIVE;
    PaletteLock lock(pe);
    UWORD pen;
    if (LONG(n) == -1) {
        if (!pe->pe_NFree) return -1;
        pen = pe->pe_FirstFree;
    } else {
        if (n >= blk->count) return -1;
        pen = UWORD(n);
        const bool shared = OnChain(blk, pe->pe_FirstShared, pe->pe_NShared, pen);
        if (shared && !exclusive) {
            // A shared pen is shared again as it is: its other users keep their colour.
            blk->refs[pen]++;
            return pen;
        }
        if (!OnChain(blk, pe->pe_FirstFree, pe->pe_NFree, pen)) return -1;
    }
    Unlink(blk, pe->pe_FirstFree, pe->pe_NFree, pen);
    if (!exclusive) {
        blk->refs[pen] = 1;
        PushHead(blk, pe->pe_FirstShared, pe->pe_NShared, pen);
    }
    if (!(flags & PEN_NO_SETCOLOR)) SetPenColor(cm, pen, r, g, b);
    return pen;
}

void ReleasePen(GfxIFace *, ColorMap *cm, ULONG n) {
    if (!Usable(cm)) return;
    PaletteExtra *pe = cm->PalExtra;
    PaletteBlock *blk = BlockOf(pe);
    if (n >= blk->count) return; // includes -1, "no pen"
    PaletteLock lock(pe);
    UWORD pen = UWORD(n);
    if (OnChain(blk, pe->pe_FirstShared, pe->pe_NShared, pen)) {
        if (blk->refs[pen] > 1) {
            blk->refs[pen]--;
            return;
        }
        blk->refs[pen] = 0;
        Unlink(blk, pe->pe_FirstShared, pe->pe_NShared, pen);
    } else if (OnChain(blk, pe->pe_FirstFree, pe->pe_NFree, pen)) {
        return; // already free: a second release changes nothing
    }
    PushHead(blk, pe->pe_FirstFree, pe->pe_NFree, pen);
}

LONG FindBestPen(GfxIFace *, ColorMap *cm, ULONG r, ULONG g, ULONG b, const TagItem *tags) {
    if (!Usable(cm)) return -1;
    PaletteExtra *pe = cm->PalExtra;
    PaletteBlock *blk = BlockOf(pe);
    const LONG precision = LONG(GetTag(OBP_Precision, ULONG(PRECISION_IMAGE), tags));
    const bool failIfBad = GetTag(OBP_FailIfBad, FALSE, tags) != 0;
    r &= 0xFF000000;
    g &= 0xFF000000;
    b &= 0xFF000000;

    PaletteLock lock(pe);
    // How far off a shared pen may be before a free pen is taken instead: nothing for an
    // exact request, more the fewer free pens are left.
    ULONG newPenThreshold;
    if (precision == PRECISION_EXACT) {
        newPenThreshold = 0;
    } else if (pe->pe_NFree) {
        LONG t = (precision + LONG(pe->pe_SharableColors)) * 8 / LONG(pe->pe_NFree);
        newPenThreshold = ULONG(t) * ULONG(t);
    } else {
        newPenThreshold = 0xFFFFFFFF;
    }
    ULONG failThreshold = 0xFFFFFFFF;
    if (failIfBad) {
        ULONG t = ULONG(precision + 1) * 32;
        failThreshold = precision == PRECISION_EXACT ? 0 : t * t;
    }

    LONG best = -1;
    ULONG bestDistance = 0xFFFFFFFF;
    UWORD pen = pe->pe_FirstShared;
    for (UWORD i = 0; i < pe->pe_NShared; i++, pen = blk->links[pen]) {
        ULONG rgb[3];
        Gfx()->GetRGB32(cm, pen, 1, rgb);
        ULONG d = ColorDistance(rgb[0] & 0xFF000000, rgb[1] & 0xFF000000, rgb[2] & 0xFF000000, r, g, b);
        if (d < bestDistance) {
            bestDistance = d;
            best = pen;
            if (!d) break;
        }
    }

    if (bestDistance > newPenThreshold || !pe->pe_NShared) {
        if (pe->pe_NFree) {
            UWORD fresh = pe->pe_FirstFree;
            Unlink(blk, pe->pe_FirstFree, pe->pe_NFree, fresh);
            PushHead(blk, pe->pe_FirstShared, pe->pe_NShared, fresh);
            SetPenColor(cm, fresh, r, g, b);
            best = fresh;
        } else if (failIfBad) {
            best = -1;
        }
    } else if (bestDistance > failThreshold) {
        best = -1;
    }
    if (best >= 0) blk->refs[best]++;
    return best;
}

LONG FindBestPenTags(GfxIFace *, ColorMap *cm, ULONG r, ULONG g, ULONG b, ...) {
    va_list ap;
    va_start(ap, b);
    VarTags<16> tags;
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return Gfx()->FindBestPen(cm, r, g, b, tags.items);
}

// The pen (0 .. maxPen, or every pen for -1) whose colour is closest; no allocation.
LONG FindColor(GfxIFace *, ColorMap *cm, ULONG r, ULONG g, ULONG b, LONG maxPen) {
    if (!cm || !cm->Count) return -1;
    LONG last = (maxPen < 0 || maxPen >= cm->Count) ? cm->Count - 1 : maxPen;
    LONG best = 0;
    ULONG bestDistance = 0xFFFFFFFF;
    for (LONG pen = 0; pen <= last; pen++) {
        UBYTE rgb[3];
        EntryRGB(cm, ULONG(pen), rgb);
        ULONG d = ColorDistance(ULONG(rgb[0]) << 24, ULONG(rgb[1]) << 24, ULONG(rgb[2]) << 24,
                                r & 0xFF000000, g & 0xFF000000, b & 0xFF000000);
        if (d < bestDistance) {
            bestDistance = d;
            best = pen;
            if (!d) break;
        }
    }
    return best;
}

} // namespace

PaletteBlock *BlockOf(PaletteExtra *pe) { return reinterpret_cast<PaletteBlock *>(pe); }

PaletteExtra *NewPaletteExtra(UWORD count) {
    if (!count || count > 256) return nullptr;
    auto *blk = static_cast<PaletteBlock *>(KernelAlloc(sizeof(PaletteBlock), MEMF_CLEAR | MEMF_SHARED));
    if (!blk) return nullptr;
    gIExec->InitSemaphore(&blk->pe.pe_Semaphore);
    blk->count = count;
    blk->pe.pe_RefCnt = blk->refs;
    blk->pe.pe_AllocList = blk->links;
    for (int pen = 0; pen < count; pen++) PushHead(blk, blk->pe.pe_FirstFree, blk->pe.pe_NFree, UWORD(pen));
    return &blk->pe;
}

void FreePaletteExtra(PaletteExtra *pe) {
    if (pe) KernelFree(BlockOf(pe));
}

void InstallPenMethods(GfxIFace *g) {
    g->ObtainPen.fn = ObtainPen;
    g->ReleasePen.fn = ReleasePen;
    g->FindBestPen.fn = FindBestPen;
    g->FindBestPenTags.fn = FindBestPenTags;
    g->FindColor.fn = FindColor;
}

} // namespace tavro::gfx
