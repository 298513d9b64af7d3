// AreaEnd: the polygons and ellipses collected in the rastport's area info, filled with its
// area pattern and pens and optionally outlined. The shapes are rendered into a one-bit
// mask the way a blitter fills an area (every edge drawn with one exclusive-or dot a row,
// then each row filled from an odd dot to the next), their boundaries are added, and the
// mask goes to BlitPattern, so the fill itself is drawn by whatever owns the bitmap.
#include "drawing_replacements.h"
#include "../frame/kept_slot.h"
#include "line_parts.h"
#include <graphics/rastport.h>
#include <pixelengine/lines.h>
#include <pixelengine/planar.h>
#include <vidcore/pixel_format.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vidcore {

using KeptAreaEnd = VIDCORE_KEPT(GfxIFace, AreaEnd);

namespace {

constexpr UBYTE kFill = 0x01, kBoundary = 0x02, kOutline = 0x04, kEllipse = 0x80;
// The largest mask taken: beyond it the fill is refused rather than tried.
constexpr UQUAD kMaxMaskBytes = 16u << 20;

struct Plane {
    UBYTE *memory;
    LONG bytesPerRow, rows;
};

// Marks an ellipse's left and right boundary, one pair of bits a row, by an integer walk
// from (a, 0): toggled or set.
void EllipseRows(const Plane &plane, LONG cx, LONG cy, LONG a, LONG b, bool toggle) {
    auto bit = [&](LONG x, LONG y) {
        if (x < 0 || y < 0 || x >= plane.bytesPerRow * 8 || y >= plane.rows) return;
        UBYTE &byte = plane.memory[y * plane.bytesPerRow + x / 8];
        const UBYTE m = UBYTE(0x80 >> (x & 7));
        byte = toggle ? UBYTE(byte ^ m) : UBYTE(byte | m);
    };
    auto mark = [&](QUAD y, QUAD x) {
        if (!x) return;
        bit(LONG(cx - x), LONG(cy + y));
        bit(LONG(cx + x), LONG(cy + y));
        if (y > 0) {
            bit(LONG(cx - x), LONG(cy - y));
            bit(LONG(cx + x), LONG(cy - y));
        }
    };
    const QUAD a2 = QUAD(a) * a, b2 = QUAD(b) * b;
    QUAD x = a, y = 0, S = 0, T = 4 * b2 * a;
    QUAD d = 2 * b2 + a2 - T, e = 2 * a2 + b2 - 2 * b2 * a;
    while (d < 0) {
        mark(y, x);
        S += 4 * a2;
        y++;
        if (e < 0) {
            d += S;
            e += 2 * a2 + S;
        } else {
            x--;
            T -= 4 * b2;
            e += 2 * a2 - T + S;
            d += 2 * b2 - T + S;
        }
    }
    bool marked = false;
    for (; x >= 0; x--) {
        if (!marked) mark(y, x), marked = true;
        T -= 4 * b2;
        if (d >= 0) {
            d += 2 * b2 - T;
        } else {
            y++;
            S += 4 * a2;
            d += 2 * b2 + S - T;
            marked = false;
        }
    }
}

void XorEllipseRows(const Plane &p, LONG cx, LONG cy, LONG a, LONG b) { EllipseRows(p, cx, cy, a, b, true); }
void OrEllipseRows(const Plane &p, LONG cx, LONG cy, LONG a, LONG b) { EllipseRows(p, cx, cy, a, b, false); }

// A solid line into the mask from (x0, y0) to (x1, y1) with the mask rastport's mode and
// flags, in as many records as its error terms take. Runs along the axis only: with one
// dot a row every part after the first starts a row, where the edge has its dot.
void MaskLine(RastPort *mask, LONG x0, LONG y0, LONG x1, LONG y1) {
    const LongLine line = LineBetween(x0, y0, x1, y1);
    const UWORD flags = mask->Flags;
    ForEachLinePart(line, 0, line.major, false, [&](const LinePart &part) {
        pixelengine::LineRecord l = part.record;
        l.LinePattern = 0xFFFF;
        l.PatternPosition = 15;
        mask->Flags = part.along ? UWORD(flags | RPF_FRST_DOT) : flags;
        pixelengine::DrawPlanarLine(mask, &l);
    });
    mask->Flags = flags;
}

void ResetArea(AreaInfo *ai) {
    ai->VctrPtr = ai->VctrTbl;
    ai->FlagPtr = ai->FlagTbl;
    ai->Count = 0;
}

bool EllipsePair(const UBYTE *flags, LONG i, LONG n) { return i + 1 < n && (flags[i + 1] == 1 || flags[i + 1] == 2); }

// Pass 1: the edges with one exclusive-or dot a row, each polygon's start vertex toggled
// once more where its first and last edges meet going the same way.
void XorEdges(RastPort *mask, const Plane &plane, const WORD *v, const UBYTE *flags, LONG n) {
    enum { kNone = -1, kUp = 0, kDown = 1 };
    LONG penX = 0, penY = 0, first = kUp, last = kDown;
    auto close = [&] {
        if (first != last || first == kNone) return;
        if (penX >= 0 && penY >= 0 && penX < plane.bytesPerRow * 8 && penY < plane.rows)
            plane.memory[penY * plane.bytesPerRow + penX / 8] ^= UBYTE(0x80 >> (penX & 7));
    };
    for (LONG i = 0; i < n; i++) {
        const LONG x = v[2 * i], y = v[2 * i + 1];
        const UBYTE f = flags[i];
        mask->Flags |= RPF_FRST_DOT;
        if (!(f & kFill)) {
            if (!(f & (kBoundary | kEllipse))) {
                close();
                first = last = kNone;
            }
            penX = x, penY = y;
        } else if (f & kEllipse) {
            if (EllipsePair(flags, i, n)) {
                const LONG x2 = v[2 * i + 2], y2 = v[2 * i + 3];
                const LONG cx = LONG(UWORD(x + x2) >> 1), cy = LONG(UWORD(y + y2) >> 1);
                XorEllipseRows(plane, cx, cy, x2 - cx, y2 - cy);
            }
            i++;
        } else {
            const LONG dir = penY > y ? kUp : penY < y ? kDown : kNone;
            if (last == kNone) {
                last = dir == kUp ? kUp : kDown;
            } else if (dir != kNone && dir == last) {
                mask->Flags &= ~RPF_FRST_DOT; // the shared vertex keeps one dot
            } else {
                last = last == kUp ? kDown : kUp;
            }
            if (first == kNone) first = last;
            MaskLine(mask, penX, penY, x, y);
            penX = x, penY = y;
        }
    }
    close();
}

// Pass 2: every boundary edge and ellipse drawn whole into the mask.
void Boundaries(RastPort *mask, const Plane &plane, const WORD *v, const UBYTE *flags, LONG n) {
    LONG penX = 0, penY = 0;
    for (LONG i = 0; i < n; i++) {
        const LONG x = v[2 * i], y = v[2 * i + 1];
        const UBYTE f = flags[i];
        mask->Flags |= RPF_FRST_DOT;
        if ((f & kBoundary) && (f & kEllipse) && EllipsePair(flags, i, n)) {
            const LONG x2 = v[2 * i + 2], y2 = v[2 * i + 3];
            const LONG cx = (x + x2) / 2, cy = (y + y2) / 2;
            OrEllipseRows(plane, cx, cy, x2 - cx, y2 - cy);
            i++;
            continue;
        }
        if (f & kBoundary) MaskLine(mask, penX, penY, x, y);
        penX = x, penY = y;
    }
}

// The outline in the outline pen (or its RGB colour) through the platform's line and
// ellipse calls, everything it changes in the rastport put back after.
void Outline(RastPort *rp, const WORD *v, const UBYTE *flags, LONG n, LONG ox, LONG oy) {
    UBYTE minterms[8];
    memcpy(minterms, rp->minterms, sizeof minterms);
    const BYTE fg = rp->FgPen, mode = rp->DrawMode;
    const UWORD pattern = rp->LinePtrn, flagsBefore = rp->Flags;
    UWORD *area = rp->AreaPtrn;
    const ULONG fgColour = rp->FgColor;
    const bool rgb = (rp->Flags & RPF_OUTLINERGB) && IsVidcoreBitMap(rp->BitMap) && (rp->BitMap->pad & 0x1F) != PIXFMT_CLUT8;
    if (rgb) {
        const TagItem tags[] = {{RPTAG_APenColor, rp->OColor}, {RPTAG_DrMd, JAM1}, {TAG_DONE, 0}};
        IGraphics->SetRastPortAttrs(rp, tags);
    } else {
        IGraphics->SetPensAndMode(rp, UBYTE(rp->AOlPen), UBYTE(rp->BgPen), JAM1);
    }
    rp->AreaPtrn = nullptr;
    rp->LinePtrn = 0xFFFF;
    for (LONG i = 0; i < n; i++) {
        const LONG x = v[2 * i], y = v[2 * i + 1];
        const UBYTE f = flags[i];
        if (f & kEllipse) {
            if ((f & kOutline) && EllipsePair(flags, i, n)) {
                const LONG x2 = v[2 * i + 2], y2 = v[2 * i + 3];
                const LONG cx = (x + x2) / 2, cy = (y + y2) / 2;
                IGraphics->StrokeEllipse(rp, WORD(ox + cx), WORD(oy + cy), WORD(x2 - cx), WORD(y2 - cy));
            }
            i++;
        } else if (f & kOutline) {
            IGraphics->Draw(rp, WORD(ox + x), WORD(oy + y));
        } else {
            rp->cp_x = WORD(ox + x), rp->cp_y = WORD(oy + y);
            rp->Flags |= RPF_FRST_DOT;
        }
    }
    memcpy(rp->minterms, minterms, sizeof minterms);
    rp->FgPen = fg, rp->DrawMode = mode, rp->LinePtrn = pattern, rp->AreaPtrn = area;
    rp->FgColor = fgColour;
    rp->Flags = UWORD((rp->Flags & ~RPF_FGRGB) | (flagsBefore & RPF_FGRGB));
}

LONG FloorTo16(LONG v) { return v & ~15; }

} // namespace

LONG AreaEndReplacement(GfxIFace *self, RastPort *rp) {
    if (!rp || !rp->BitMap || !gRenderLock || IsPlatformDirect(rp->BitMap)) return KeptAreaEnd::old(self, rp);
    const ULONG options = gBase->optionFlags;
    if (!((IsVidcoreBitMap(rp->BitMap) && (options & OPTF_AREAFILL)) || (options & OPTF_NONATIVEBLIT)))
        return KeptAreaEnd::old(self, rp);
    AreaInfo *ai = rp->AreaInfo;
    TmpRas *tmp = rp->TmpRas;
    if (!ai || !tmp || !ai->VctrTbl || !ai->FlagTbl) return -1;
    if (ai->Count <= 0 || ai->Count > ai->MaxCount) {
        ResetArea(ai);
        return -1;
    }

    // Closing the last polygon.
    {
        const LONG n = ai->Count;
        const auto *flags = reinterpret_cast<const UBYTE *>(ai->FlagTbl);
        if (flags[n - 1]) {
            const bool endsEllipse = n >= 2 && (flags[n - 2] & kEllipse);
            if (!endsEllipse && (ai->VctrTbl[2 * n - 2] != ai->FirstX || ai->VctrTbl[2 * n - 1] != ai->FirstY) &&
                IGraphics->AreaDraw(rp, ai->FirstX, ai->FirstY) < 0) {
                ResetArea(ai);
                return -1;
            }
        } else if (n <= 1) {
            ResetArea(ai);
            return -1;
        }
    }
    const LONG n = ai->Count;
    WORD *v = ai->VctrTbl;
    const auto *flags = reinterpret_cast<const UBYTE *>(ai->FlagTbl);

    LONG x0 = v[0], x1 = v[0], y0 = v[1], y1 = v[1];
    for (LONG i = 1; i < n; i++) {
        x0 = std::min<LONG>(x0, v[2 * i]), x1 = std::max<LONG>(x1, v[2 * i]);
        y0 = std::min<LONG>(y0, v[2 * i + 1]), y1 = std::max<LONG>(y1, v[2 * i + 1]);
    }
    const LONG ox = FloorTo16(x0), oy = y0;
    const LONG bytesPerRow = (((FloorTo16(x1 + 16) - ox) / 8) + 3) & ~3, rows = y1 - y0 + 1;
    const UQUAD size = UQUAD(bytesPerRow) * UQUAD(rows);
    // Entries relative to the mask must stay 16-bit numbers, and the mask within reason.
    if (x1 - ox > 0x7FFF || rows > 0x7FFF || size > kMaxMaskBytes) return -1;
    for (LONG i = 0; i < n; i++) v[2 * i] = WORD(v[2 * i] - ox), v[2 * i + 1] = WORD(v[2 * i + 1] - oy);

    const bool tmpFits = tmp->RasPtr && tmp->Size > 0 && UQUAD(tmp->Size) >= size;
    const bool tmpUsable = tmpFits && !(gBase->nativeChipSet && InChipMemory(tmp->RasPtr));
    UBYTE *memory = nullptr;
    APTR scratch = nullptr;
    if (tmpUsable) {
        memory = reinterpret_cast<UBYTE *>(tmp->RasPtr);
    } else if ((scratch = AllocScratch(ULONG(size)))) {
        memory = static_cast<UBYTE *>(scratch);
        memset(memory, 0, size_t(size));
    } else if (tmpFits) {
        memory = reinterpret_cast<UBYTE *>(tmp->RasPtr);
    } else {
        return -1;
    }
    if (!scratch) IGraphics->BlitClear(memory, ULONG(rows) << 16 | ULONG(bytesPerRow), 2);

    BitMap maskBm{};
    maskBm.BytesPerRow = UWORD(bytesPerRow);
    maskBm.Rows = UWORD(rows);
    maskBm.Depth = 1;
    maskBm.Planes[0] = reinterpret_cast<PLANEPTR>(memory);
    RastPort mask;
    IGraphics->InitRastPort(&mask);
    mask.BitMap = &maskBm;
    mask.Mask = 0xFF;
    mask.FgPen = 1;
    mask.DrawMode = COMPLEMENT;
    mask.Flags = RPF_ONE_DOT;
    mask.LinePtrn = 0xFFFF;
    const Plane plane{memory, bytesPerRow, rows};

    IGraphics->WaitNativeBlitter();
    XorEdges(&mask, plane, v, flags, n);
    pixelengine::FillPlaneRows(memory, bytesPerRow, rows);
    mask.Flags = RPF_FRST_DOT;
    mask.linpatcnt = 15;
    mask.DrawMode = JAM1;
    Boundaries(&mask, plane, v, flags, n);

    IGraphics->BlitPattern(rp, memory, WORD(ox), WORD(oy), WORD(x1), WORD(y1), WORD(bytesPerRow));
    if (rp->Flags & RPF_AREAOUTLINE) Outline(rp, v, flags, n, ox, oy);
    if (scratch) FreeScratch(scratch);
    ResetArea(ai);
    return 0;
}

} // namespace vidcore
