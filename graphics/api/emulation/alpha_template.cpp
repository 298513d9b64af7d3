// 8-bit alpha templates drawn with a rastport's pens and draw mode: the rectangle is
// brought into a 32-bit work buffer (the destination, or the layer's background), each
// pixel is blended there by its coverage, and the buffer goes back through the graphics
// library's blits, which clip to the layer and convert to the bitmap's format.
// 8-bit bitmaps carry no colours of their own: theirs are those of the screen that shows
// them (else the palette of their board); the blends are done in those colours and go
// back as the nearest pens, through a buffer of pens.
#include "emulation_private.h"
#include <graphics/rastport.h>
#include <graphics/clip.h>
#include <intuition/intuitionbase.h>
#include <intuition/screens.h>
#include <utility/hooks.h>
#include <cstring>

namespace emulation {
namespace {

// Draw-mode bits of the template beside the usual three.
constexpr UBYTE kBackgroundFromLayer = HGXDRMD_LAYERBACKGROUND, kBackgroundAlways = HGXDRMD_BACKGROUND,
                kFixedColours = HGXDRMD_FIXEDCOLOURS;
constexpr UWORD kBitMapMark = 0xF8C0;
constexpr ULONG kLargestRow = 0xFFF0; // the buffer's row bytes are a 16-bit field
constexpr ULONG kPenTableBytes = 1032; // a word, the complement value, 256 pens

// The colours (0x00RRGGBB) of the pens of an 8-bit bitmap.
struct PenColours {
    ULONG rgb[256];
    ULONG count = 0;

    // The pen whose colour is nearest (the least sum of squared differences of red, green
    // and blue); the lowest such pen on a tie.
    UBYTE Nearest(ULONG colour) {
        colour &= 0x00FFFFFF;
        if (known && colour == lastColour) return lastPen;
        ULONG best = ~0UL, pen = 0;
        for (ULONG p = 0; p < count && best; p++) {
            const LONG dr = LONG((rgb[p] >> 16) & 0xFF) - LONG((colour >> 16) & 0xFF);
            const LONG dg = LONG((rgb[p] >> 8) & 0xFF) - LONG((colour >> 8) & 0xFF);
            const LONG db = LONG(rgb[p] & 0xFF) - LONG(colour & 0xFF);
            const ULONG d = ULONG(dr * dr + dg * dg + db * db);
            if (d < best) best = d, pen = p;
        }
        known = true;
        lastColour = colour;
        lastPen = UBYTE(pen);
        return lastPen;
    }
    bool known = false; // the last colour looked up, and its pen
    ULONG lastColour = 0;
    UBYTE lastPen = 0;
};

// The colours of an 8-bit bitmap: the colour map of a screen whose bitmap it is, else the
// palette the board that holds it shows. False when it has neither.
bool ColoursOf(BitMap *bm, PenColours *out) {
    const ULONG pens = bm->Depth >= 8 ? 256 : 1UL << (bm->Depth ? bm->Depth : 1);
    memset(out->rgb, 0, sizeof out->rgb);
    out->count = 0;
    auto *ib = reinterpret_cast<IntuitionBase *>(IIntuition->Data.LibBase);
    const ULONG lock = IIntuition->LockIBase(0);
    for (Screen *s = ib->FirstScreen; s; s = s->NextScreen) {
        const ColorMap *cm = s->ViewPort.ColorMap;
        if (s->RastPort.BitMap != bm || !cm) continue;
        const ULONG n = cm->Count < pens ? cm->Count : pens;
        for (ULONG p = 0; p < n; p++) {
            ULONG rgb[3];
            IGraphics->GetRGB32(cm, p, 1, rgb);
            out->rgb[p] = (rgb[0] >> 24) << 16 | (rgb[1] >> 24) << 8 | rgb[2] >> 24;
        }
        out->count = n;
        break;
    }
    IIntuition->UnlockIBase(lock);
    if (out->count) return true;
    BoardBitMap *rec = IsVidcoreBitMap(bm) ? IVidcore->FindBitMapRecord(bm) : nullptr;
    if (!rec || !rec->board) return false;
    BoardContext *board = rec->board;
    IExec->ObtainSemaphore(&board->BoardSemaphore);
    for (ULONG p = 0; p < pens; p++)
        out->rgb[p] = ULONG(board->Palette[p][0]) << 16 | ULONG(board->Palette[p][1]) << 8 | board->Palette[p][2];
    IExec->ReleaseSemaphore(&board->BoardSemaphore);
    out->count = pens;
    return true;
}

// The colour word of a pen-table entry of a bitmap of `format`.
ULONG PenColour(ULONG entry, ULONG format) {
    switch (format) {
    case PIXFMT_RGB24: return ((entry & 0xFF) << 16 | (entry & 0xFF00) | ((entry >> 16) & 0xFF));
    case PIXFMT_BGR24:
    case PIXFMT_ARGB32: return entry;
    default: {
        UBYTE bytes[4];
        memcpy(bytes, &entry, 4);
        return IVidcore->ReadSurfacePixel(bytes, 0, 0, 0, format);
    }
    }
}

ULONG Blend(ULONG a, ULONG b, ULONG c) {
    const ULONG rb = ((((b & 0x00FF00FF) - (a & 0x00FF00FF)) * c >> 8) + (a & 0x00FF00FF)) & 0x00FF00FF;
    const ULONG g = ((((b & 0x0000FF00) - (a & 0x0000FF00)) * c >> 8) + (a & 0x0000FF00)) & 0x0000FF00;
    return rb | g;
}

// A work buffer shown to the graphics library as a bitmap of its own.
struct BufferBitMap {
    BitMap bm;
    BitMapExtension ext;
};
void Describe(BufferBitMap *out, APTR memory, UWORD bytesPerRow, PLANEPTR penTable, ULONG format = PIXFMT_ARGB32) {
    memset(out, 0, sizeof *out);
    out->bm.BytesPerRow = bytesPerRow;
    out->bm.Rows = 0x7FFF;
    out->bm.Depth = 8;
    out->bm.pad = UWORD(kBitMapMark | format);
    for (int i = 0; i < 3; i++) out->bm.Planes[i] = static_cast<PLANEPTR>(memory);
    out->bm.Planes[VIDCORE_PLANE_EXTENSION] = reinterpret_cast<PLANEPTR>(&out->ext);
    out->bm.Planes[7] = penTable;
    out->ext.flags = BMEF_NEVERBOARD;
}

// Paints the buffer with the layer's background as the layer's backfill hook would, the
// rastport drawing into the buffer for the time. False when the hook paints nothing.
bool PaintBackground(RastPort *rp, BufferBitMap *buffer, LONG x, LONG y, LONG w, LONG h) {
    Layer *layer = rp->Layer;
    Hook *backfill = layer->BackFill;
    if (backfill == LAYERS_NOBACKFILL || reinterpret_cast<ULONG>(backfill) == 2) return false;
    BitMap *own = rp->BitMap;
    const ULONG format = own->pad & 0x1F;
    const PLANEPTR given = buffer->bm.Planes[7];
    ULONG *table = nullptr;
    const auto *pens = reinterpret_cast<const ULONG *>(own->Planes[7]);
    if (format != PIXFMT_BGR24 && format != PIXFMT_ARGB32 && pens) {
        // The buffer's pens as colour words, for the pens the backfill draws with.
        table = static_cast<ULONG *>(IExec->AllocVec(kPenTableBytes, MEMF_SHARED));
        if (table) {
            table[0] = 1;
            table[1] = 0xFFFFFF;
            for (int p = 0; p < 256; p++) table[2 + p] = PenColour(pens[2 + p], format);
            buffer->bm.Planes[7] = reinterpret_cast<PLANEPTR>(table);
        }
    }
    rp->Layer = nullptr;
    rp->BitMap = &buffer->bm;
    if (backfill == LAYERS_BACKFILL) {
        IGraphics->EraseRect(rp, 0, 0, WORD(w - 1), WORD(h - 1));
    } else {
        BackFillMessage msg{};
        msg.Layer = nullptr;
        msg.Bounds = Rectangle{0, 0, WORD(w - 1), WORD(h - 1)};
        msg.OffsetX = x;
        msg.OffsetY = y;
        IUtility->CallHookPkt(backfill, rp, &msg);
    }
    rp->Layer = layer;
    rp->BitMap = own;
    buffer->bm.Planes[7] = given;
    if (table) IExec->FreeVec(table);
    return true;
}

// The rastport's pixels of the rectangle into the buffer.
void CopyDestination(RastPort *rp, BitMap *buffer, LONG x, LONG y, LONG w, LONG h) {
    if (rp->Layer) {
        RastPort into;
        memset(&into, 0, sizeof into);
        into.Mask = 0xFF;
        into.BitMap = buffer;
        IGraphics->ClipBlit(rp, WORD(x), WORD(y), &into, 0, 0, WORD(w), WORD(h), 0xC0);
    } else {
        IGraphics->BltBitMap(rp->BitMap, WORD(x), WORD(y), buffer, 0, 0, WORD(w), WORD(h), 0xC0, 0xFF, nullptr);
    }
}

// The buffer's pixels back into the rastport's rectangle.
void CopyBack(BitMap *buffer, RastPort *rp, LONG x, LONG y, LONG w, LONG h) {
    if (rp->Layer)
        IGraphics->BlitBitMapToRastPort(buffer, 0, 0, rp, WORD(x), WORD(y), WORD(w), WORD(h), 0xC0);
    else
        IGraphics->BltBitMap(buffer, 0, 0, rp->BitMap, WORD(x), WORD(y), WORD(w), WORD(h), 0xC0, 0xFF, nullptr);
}

// The work memory of one template: the 32-bit buffer and, for an 8-bit bitmap, its pens'
// colours as a pen table for the buffer and the buffer of pens that goes back.
struct Work {
    ULONG *pixels = nullptr;
    ULONG *colourTable = nullptr;
    UBYTE *pens = nullptr;
    ~Work() {
        if (pixels) IExec->FreeVec(pixels);
        if (colourTable) IExec->FreeVec(colourTable);
        if (pens) IExec->FreeVec(pens);
    }
};

} // namespace

void BlitAlphaTemplateHgx(Self *, const UBYTE *source, LONG sourceX, LONG sourceBytesPerRow, RastPort *rp, LONG x,
                          LONG y, LONG width, LONG height) {
    if (!rp || !rp->BitMap) return;
    const LONG w = width < sourceBytesPerRow ? width : sourceBytesPerRow;
    const LONG h = height;
    if (w <= 0 || h <= 0) return;
    const UBYTE mode = UBYTE(rp->DrawMode);
    const UBYTE low = mode & (JAM2 | COMPLEMENT);
    if (low == (JAM2 | COMPLEMENT)) {
        IGraphics->FillRastRect(rp, WORD(x), WORD(y), WORD(x + w - 1), WORD(y + h - 1));
        return;
    }
    if (!source) return;

    BitMap *own = rp->BitMap;
    const ULONG format = own->pad & 0x1F;
    const bool clut = format == PIXFMT_CLUT8;
    PenColours colours;
    if (clut && !ColoursOf(own, &colours)) return;
    const auto *pens = reinterpret_cast<const ULONG *>(own->Planes[7]);
    const bool complement = low == COMPLEMENT;
    ULONG fg, bg;
    UBYTE fgPen = UBYTE(rp->FgPen), bgPen = UBYTE(rp->BgPen);
    if (mode & kFixedColours) {
        fg = 0xFFFFFF;
        bg = 0;
    } else if (complement || (!pens && !clut)) {
        fg = 0;
        bg = 0xAAAAAA;
    } else if (clut) {
        fg = colours.rgb[fgPen];
        bg = colours.rgb[bgPen];
    } else {
        fg = PenColour(pens[2 + fgPen], format);
        bg = PenColour(pens[2 + bgPen], format);
    }
    if (clut && ((mode & kFixedColours) || complement)) {
        fgPen = colours.Nearest(fg);
        bgPen = colours.Nearest(bg);
    }
    const bool background = low == JAM2 || (low == 0 && (mode & kBackgroundAlways));
    // Without a layer there is no backfill to ask: the background colour is drawn.
    bool fromLayer = background && (mode & kBackgroundFromLayer) && rp->Layer;

    const ULONG rowBytes = (ULONG(w) * 4 + 15) & ~15UL;
    const ULONG penRowBytes = (ULONG(w) + 15) & ~15UL;
    if (rowBytes > kLargestRow || uint64_t(rowBytes) * ULONG(h) > 0x7FFFFFFF) return;
    Work work;
    // Cleared: a backfill hook need not paint every pixel it is given.
    work.pixels = static_cast<ULONG *>(IExec->AllocVec(rowBytes * ULONG(h), MEMF_SHARED | MEMF_CLEAR));
    if (!work.pixels) return;
    PLANEPTR table = own->Planes[7];
    BufferBitMap penBuffer;
    if (clut) {
        work.colourTable = static_cast<ULONG *>(IExec->AllocVec(kPenTableBytes, MEMF_SHARED));
        work.pens = static_cast<UBYTE *>(IExec->AllocVec(penRowBytes * ULONG(h), MEMF_SHARED | MEMF_CLEAR));
        if (!work.colourTable || !work.pens) return;
        work.colourTable[0] = 1;
        work.colourTable[1] = 0xFFFFFFFF;
        for (ULONG p = 0; p < 256; p++) work.colourTable[2 + p] = 0xFF000000 | colours.rgb[p];
        table = reinterpret_cast<PLANEPTR>(work.colourTable);
        Describe(&penBuffer, work.pens, UWORD(penRowBytes), nullptr, PIXFMT_CLUT8);
    }
    ULONG *pixels = work.pixels;
    BufferBitMap buffer;
    Describe(&buffer, pixels, UWORD(rowBytes), table);

    // A backfill that paints nothing leaves the picture as it is.
    if (fromLayer && !PaintBackground(rp, &buffer, x, y, w, h)) fromLayer = false;
    const bool keepsBackground = background && !fromLayer;
    if (!keepsBackground && !fromLayer) {
        CopyDestination(rp, &buffer.bm, x, y, w, h);
        // The pens themselves too, so that pixels left alone keep their pen.
        if (clut) CopyDestination(rp, &penBuffer.bm, x, y, w, h);
    }

    const UBYTE flip = (mode & INVERSVID) ? 0xFF : 0;
    const UBYTE *row = source + sourceX;
    for (LONG r = 0; r < h; r++, row += sourceBytesPerRow) {
        ULONG *out = pixels + r * (rowBytes / 4);
        UBYTE *penOut = clut ? work.pens + r * penRowBytes : nullptr;
        for (LONG i = 0; i < w; i++) {
            const ULONG c = UBYTE(row[i] ^ flip);
            if (keepsBackground) {
                out[i] = c == 0 ? bg : c == 255 ? fg : Blend(bg, fg, c);
                if (penOut) penOut[i] = c == 0 ? bgPen : c == 255 ? fgPen : colours.Nearest(out[i]);
                continue;
            }
            const ULONG d = out[i];
            const ULONG colour = complement ? ~d : fg;
            out[i] = c == 0 ? d : c == 255 ? colour : Blend(d, colour, c);
            if (!penOut) continue;
            if (c == 255 && !complement) penOut[i] = fgPen;
            else if (c != 0 || fromLayer) penOut[i] = colours.Nearest(out[i]);
        }
    }

    if (clut) {
        CopyBack(&penBuffer.bm, rp, x, y, w, h);
        return;
    }
    BufferBitMap back;
    Describe(&back, pixels, UWORD(rowBytes), nullptr);
    CopyBack(&back.bm, rp, x, y, w, h);
}

} // namespace emulation
