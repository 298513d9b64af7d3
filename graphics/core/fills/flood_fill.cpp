// FloodRegion: the region 4-connected to a seed, bounded by pixels of the outline pen's
// colour (mode 0) or made of the seed's colour (mode 1), filled with the rastport's area
// pattern and pens. The pixels are never touched here: a two-plane mask in main memory
// holds the boundary (plane 0, with what is filled already) and the region (plane 1), a
// scanline span fill grows the region, and plane 1 goes to BlitPattern.
#include "../display/shown_planes.h"
#include "drawing_replacements.h"
#include "../frame/kept_slot.h"
#include <graphics/clip.h>
#include <pixelengine/colour.h>
#include <pixelengine/planar.h>
#include <vidcore/pixel_format.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstring>

namespace vidcore {

using KeptFloodRegion = VIDCORE_KEPT(GfxIFace, FloodRegion);

namespace {

// The largest mask taken (both planes).
constexpr UQUAD kMaxMaskBytes = 16u << 20;

// The two planes over rastport coordinates (0, 0) to (width - 1, rows - 1).
struct FloodMask {
    UBYTE *boundary; // plane 0
    UBYTE *region;   // plane 1
    LONG bytesPerRow, width, rows;
    LONG minX = 0x7FFFFFFF, minY = 0x7FFFFFFF, maxX = -1, maxY = -1; // what the region covers

    bool Set(const UBYTE *plane, LONG x, LONG y) const {
        return (plane[y * bytesPerRow + (x >> 3)] >> (7 - (x & 7))) & 1;
    }
    bool Boundary(LONG x, LONG y) const { return Set(boundary, x, y); }
    void Mark(LONG x1, LONG x2, LONG y) {
        minX = std::min(minX, x1), maxX = std::max(maxX, x2), minY = std::min(minY, y), maxY = std::max(maxY, y);
        for (LONG x = x1; x <= x2; x++) {
            const UBYTE m = UBYTE(0x80 >> (x & 7));
            boundary[y * bytesPerRow + (x >> 3)] |= m;
            region[y * bytesPerRow + (x >> 3)] |= m;
        }
    }
    // The first clear bit from x on (up to the row's end), or width.
    LONG NextClear(LONG x, LONG y) const {
        const UBYTE *row = boundary + y * bytesPerRow;
        while (x < width) {
            if ((x & 7) == 0 && row[x >> 3] == 0xFF) {
                x += 8; // a full byte of boundary at once
                continue;
            }
            if (!Set(boundary, x, y)) return x;
            x++;
        }
        return width;
    }
    // The last clear bit of the run that starts at x.
    LONG RunEnd(LONG x, LONG y) const {
        const UBYTE *row = boundary + y * bytesPerRow;
        while (x + 1 < width) {
            if (((x + 1) & 7) == 0 && x + 8 < width && row[(x + 1) >> 3] == 0) {
                x += 8;
                continue;
            }
            if (Set(boundary, x + 1, y)) break;
            x++;
        }
        return x;
    }
};

// Spans waiting to be filled, in nodes taken eight at a time from the library's pool.
struct SpanNode {
    SpanNode *next;
    LONG x1, x2, y, direction;
};
struct SpanBlock {
    SpanBlock *previous;
    SpanNode nodes[8];
};

struct SpanStack {
    SpanNode *free = nullptr, *top = nullptr;
    SpanBlock *blocks = nullptr;
    bool failed = false;

    bool Push(LONG x1, LONG x2, LONG y, LONG direction) {
        if (!free) {
            auto *block = static_cast<SpanBlock *>(AllocFromPool(gBase->memoryPool, sizeof(SpanBlock)));
            if (!block) {
                failed = true;
                return false;
            }
            block->previous = blocks;
            blocks = block;
            for (SpanNode &n : block->nodes) n.next = free, free = &n;
        }
        SpanNode *n = free;
        free = n->next;
        *n = {top, x1, x2, y, direction};
        top = n;
        return true;
    }
    bool Pop(LONG &x1, LONG &x2, LONG &y, LONG &direction) {
        SpanNode *n = top;
        if (!n) return false;
        top = n->next;
        x1 = n->x1, x2 = n->x2, y = n->y, direction = n->direction;
        n->next = free, free = n;
        return true;
    }
    ~SpanStack() {
        while (SpanBlock *b = blocks) {
            blocks = b->previous;
            FreeToPool(gBase->memoryPool, b, sizeof(SpanBlock));
        }
    }
};

// Every run of clear bits starting in [from, to) on a row, each taken to its end.
void PushRowRuns(SpanStack &stack, const FloodMask &m, LONG from, LONG to, LONG row, LONG direction) {
    for (LONG x = m.NextClear(from, row); x < to && x < m.width; x = m.NextClear(x, row)) {
        const LONG end = m.RunEnd(x, row);
        stack.Push(x, end, row, direction);
        x = end + 1;
    }
}

// The row beside a span (x1..x2 on row y, towards direction) and the leaks around its ends.
void Neighbours(SpanStack &stack, const FloodMask &m, LONG x1, LONG x2, LONG y, LONG d) {
    const LONG ny = y + d;
    if (ny < 0 || ny >= m.rows) return;
    LONG l;
    if (!m.Boundary(x1, ny)) {
        l = x1;
        while (l > 0 && !m.Boundary(l - 1, ny)) l--;
    } else {
        l = m.NextClear(x1, ny);
    }
    if (l > x2 || l >= m.width) return;
    const LONG r = m.RunEnd(l, ny);
    if (r < x2) {
        PushRowRuns(stack, m, r + 1, x2 + 1, ny, d);
        PushRowRuns(stack, m, r + 1, x2 + 1, ny, -d);
    }
    if (l > x1) PushRowRuns(stack, m, x1, l, ny, d);
    if (l < x1 - 1) PushRowRuns(stack, m, l, x1 - 1, y, -d);
    if (r > x2 + 1) PushRowRuns(stack, m, x2 + 1, r + 1, y, -d);
    stack.Push(l, r, ny, d);
    if (l < x1 - 1 || r > x2 + 1) stack.Push(l, r, ny, -d);
}

// A planar pixel's pen (constant planes included).
ULONG PlanarPen(const BitMap *bm, LONG x, LONG y) {
    ULONG pen = 0;
    for (ULONG p = 0; p < bm->Depth && p < 8; p++) {
        const APTR plane = bm->Planes[p];
        const bool bit = plane == pixelengine::kOnesPlane ||
                         (plane && ((static_cast<const UBYTE *>(plane)[y * bm->BytesPerRow + (x >> 3)] >> (7 - (x & 7))) & 1));
        if (bit) pen |= 1u << p;
    }
    return pen;
}

// A chunky pixel as stored, in the form the colour-plane extraction compares.
ULONG RawPixel(const SurfaceInfo &s, LONG x, LONG y, ULONG format) {
    const UBYTE *p = reinterpret_cast<const UBYTE *>(uintptr_t(s.Memory)) + y * LONG(UWORD(s.BytesPerRow));
    switch (format) {
    case 1: case 21: return p[x];
    case 2: case 3: p += 3 * x; return ULONG(p[0] << 16 | p[1] << 8 | p[2]);
    case 4: case 5: case 10: case 11: case 12: case 13: p += 2 * x; return ULONG(p[0] << 8 | p[1]);
    case 6: case 7: p += 4 * x; return ULONG(p[1] << 16 | p[2] << 8 | p[3]);
    case 8: case 9: p += 4 * x; return ULONG(p[0]) << 24 | ULONG(p[1] << 16 | p[2] << 8);
    default: return 0;
    }
}

// The walk's state: what the pieces compare against and where their bits go.
struct ColourWalk {
    Hook hook;
    FloodMask *mask;
    ULONG colour;
    bool read;    // reading the seed instead
    LONG seedValue;
};

// For the part of a bitmap in one piece: mask bits set where the pixel has the colour,
// cleared elsewhere (or, reading the seed, its value).
void ReadColorMask(ColourWalk &w, BitMap *bm, LONG bx, LONG by, LONG mx, LONG my, LONG width, LONG height) {
    RenderHold render;
    const DrawSide side = DescribeSide(bm);
    FloodMask &m = *w.mask;
    if (side.flagged || side.rec) {
        if (!side.surface.Memory || !side.format) return;
        if (side.rec) {
            IExec->ObtainSemaphore(&side.board->BoardSemaphore);
            SlotWaitBlitterIdle::Call(side.board);
            SlotSetApertureFormat::Call(side.board, side.format);
        }
        {
            PointerGuard pointer(side, bx, by, bx + width - 1, by + height - 1);
            if (w.read) w.seedValue = LONG(RawPixel(side.surface, bx, by, side.format));
            else ISelf->ExtractColorPlane(&side.surface, bx, by, m.boundary, mx, my, width, height, ULONG(m.bytesPerRow),
                                          w.colour);
        }
        if (side.rec) IExec->ReleaseSemaphore(&side.board->BoardSemaphore);
        return;
    }
    IGraphics->WaitNativeBlitter();
    if (w.read) {
        w.seedValue = LONG(PlanarPen(bm, bx, by));
        return;
    }
    for (LONG y = 0; y < height; y++)
        for (LONG x = 0; x < width; x++) {
            const UBYTE bit = UBYTE(0x80 >> ((mx + x) & 7));
            UBYTE &byte = m.boundary[(my + y) * m.bytesPerRow + ((mx + x) >> 3)];
            if (PlanarPen(bm, bx + x, by + y) == w.colour) byte |= bit;
            else byte &= UBYTE(~bit);
        }
}

ULONG ColourPiece(Hook *hook, RastPort *rp, BackFillMessage *msg) {
    auto &w = *reinterpret_cast<ColourWalk *>(hook);
    ReadColorMask(w, rp->BitMap, msg->Bounds.MinX, msg->Bounds.MinY, msg->OffsetX, msg->OffsetY,
                  msg->Bounds.MaxX - msg->Bounds.MinX + 1, msg->Bounds.MaxY - msg->Bounds.MinY + 1);
    return 0;
}

// Visits the rastport's area (0, 0, width, rows) piece by piece: its layer's, or the
// bitmap cut to the area and to its own width (padding at the rows' ends is no pixel of
// it, and a region must not go round a wall through it).
void WalkColour(RastPort *rp, ColourWalk &w, LONG x, LONG y, LONG width, LONG rows) {
    if (rp->Layer) {
        w.hook.h_Entry = reinterpret_cast<ULONG (*)(Hook *, APTR, APTR)>(ColourPiece);
        const Rectangle r{WORD(x), WORD(y), WORD(x + width - 1), WORD(y + rows - 1)};
        ILayers->DoHookClipRects(&w.hook, rp, &r);
        return;
    }
    BitMap *bm = rp->BitMap;
    const LONG bw = OwnWidth(bm), bh = bm->Rows;
    const LONG x1 = std::min(x + width, bw), y1 = std::min(y + rows, bh);
    if (x < x1 && y < y1) ReadColorMask(w, bm, x, y, x, y, x1 - x, y1 - y);
}

// The pixel value a boundary has in mode 0.
ULONG OutlineColour(const RastPort *rp) {
    const BitMap *bm = rp->BitMap;
    const ULONG pen = UBYTE(rp->AOlPen);
    if (!IsVidcoreBitMap(bm)) return pen & FullMask(bm->Depth);
    const ULONG format = bm->pad & 0x1F;
    if (format == PIXFMT_CLUT8) return pen;
    ULONG value = (rp->Flags & RPF_OUTLINERGB)
                      ? pixelengine::EncodeColorComponents(rp->OColor >> 16 & 0xFF, rp->OColor >> 8 & 0xFF, rp->OColor & 0xFF,
                                                           format)
                      : TablePenValue(bm, pen);
    // Pen values of 16-bit formats fill both halves of the word; the mask compares one
    // pixel as stored, without its alpha.
    switch (pixelengine::PixelBytes[format < pixelengine::kPixelFormats ? format : 0]) {
    case 2: return value & 0xFFFF;
    case 3: return value & 0xFFFFFF;
    default: break;
    }
    if (format == 6 || format == 7) value &= 0x00FFFFFF;
    if (format == 8 || format == 9) value &= 0xFFFFFF00;
    return value;
}

// 1 filled, 0 failed or nothing to do, -1 the seed's colour could not be read.
LONG FloodFillMask(RastPort *rp, Layer *layer, ULONG mode, LONG x, LONG y) {
    BitMap *bm = rp->BitMap;
    LONG bytesPerRow, width, rows;
    if (layer) {
        const LONG x0 = layer->bounds.MinX & ~15, x1 = (layer->bounds.MaxX + 16) & ~15;
        bytesPerRow = ((x1 - x0) / 8) & 0x1FFE;
        width = bytesPerRow * 8;
        rows = layer->bounds.MaxY - layer->bounds.MinY + 1;
    } else {
        // Whole 16-bit words over the bitmap's own width, so that no pixel of it is left out.
        width = OwnWidth(bm);
        bytesPerRow = ((width + 15) >> 4) * 2;
        rows = LONG(IGraphics->GetBitMapAttr(bm, BMA_HEIGHT));
    }
    const UQUAD size = UQUAD(bytesPerRow > 0 ? bytesPerRow : 0) * UQUAD(rows > 0 ? rows : 0);
    if (!size || 2 * size > kMaxMaskBytes) return 0;
    FloodMask m{nullptr, nullptr, bytesPerRow, width, rows};
    if (x < 0 || y < 0 || x >= m.width || y >= m.rows) return 0;

    ColourWalk w{};
    w.mask = &m;
    if (mode == FLOOD_OUTLINE) {
        w.colour = OutlineColour(rp);
    } else {
        w.read = true;
        w.seedValue = -1;
        WalkColour(rp, w, x, y, 1, 1);
        if (w.seedValue < 0) return -1;
        w.colour = ULONG(w.seedValue);
        w.read = false;
    }

    auto *memory = static_cast<UBYTE *>(AllocScratch(ULONG(2 * size)));
    if (!memory) return 0;
    m.boundary = memory, m.region = memory + size;
    memset(m.region, 0, size_t(size));
    // What no piece shows (hidden parts of a layer) bounds the region: a boundary in mode 0,
    // and, once inverted, in mode 1.
    memset(m.boundary, mode == FLOOD_OUTLINE ? 0xFF : 0x00, size_t(size));
    WalkColour(rp, w, 0, 0, m.width, m.rows);
    if (mode != FLOOD_OUTLINE)
        for (UQUAD k = 0; k < size; k++) m.boundary[k] = UBYTE(~m.boundary[k]);

    LONG result = 1;
    if (!m.Boundary(x, y)) {
        SpanStack stack;
        LONG l = x;
        while (l > 0 && !m.Boundary(l - 1, y)) l--;
        const LONG r = m.RunEnd(x, y);
        stack.Push(l, r, y, 1);
        Neighbours(stack, m, l, r, y, -1);
        LONG x1, x2, sy, d;
        while (stack.Pop(x1, x2, sy, d)) {
            m.Mark(x1, x2, sy);
            Neighbours(stack, m, x1, x2, sy, d);
        }
        if (stack.failed) result = 0;
        else if (m.maxX >= 0) {
            // Only the rectangle the region covers, from the word its left edge lies in.
            const LONG x0 = m.minX & ~15;
            IGraphics->BlitPattern(rp, m.region + m.minY * bytesPerRow + x0 / 8, WORD(x0), WORD(m.minY), WORD(m.maxX),
                                   WORD(m.maxY), WORD(bytesPerRow));
        }
    }
    IGraphics->WaitNativeBlitter();
    FreeScratch(memory);
    return result;
}

} // namespace

BOOL FloodReplacement(GfxIFace *self, RastPort *rp, ULONG mode, WORD x, WORD y) {
    if (!rp || !rp->BitMap || !gRenderLock || IsPlatformDirect(rp->BitMap)) return KeptFloodRegion::old(self, rp, mode, x, y);
    BitMap *bm = rp->BitMap;
    // The platform's fill reads the planes; one shown through a card copy is read there.
    if (!IsVidcoreBitMap(bm) && !(gBase->optionFlags & OPTF_NONATIVEBLIT) && PlanesInChipMemory(bm) &&
        !PicturedOnCard(bm))
        return KeptFloodRegion::old(self, rp, mode, x, y);
    LONG result;
    if (Layer *layer = rp->Layer) {
        IExec->ObtainSemaphore(&layer->Lock);
        if ((layer->Flags & LAYERSUPER) && layer->SuperBitMap) {
            IGraphics->SyncSBitMap(layer);
            RastPort copy = *rp;
            copy.Layer = nullptr;
            copy.BitMap = layer->SuperBitMap;
            result = FloodFillMask(&copy, nullptr, mode, x, y);
            IGraphics->CopySBitMap(layer);
        } else {
            result = FloodFillMask(rp, layer, mode, x, y);
        }
        IExec->ReleaseSemaphore(&layer->Lock);
    } else {
        result = FloodFillMask(rp, nullptr, mode, x, y);
    }
    if (IsVidcoreBitMap(bm))
        NotifyRectHook(bm, nullptr, 0, 0, LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH)), LONG(bm->Rows));
    // An unreadable seed drew nothing: that is no success.
    return result > 0 ? TRUE : FALSE;
}

} // namespace vidcore
