// 8-bit alpha templates drawn with a rastport's pens and draw mode: the rectangle is
// brought into a 32-bit work buffer (the destination, or the layer's background), each
// pixel is blended there by its coverage, and the buffer goes back through the graphics
// library's blits, which clip to the layer and convert to the bitmap's format.
#include "emulation_private.h"
#include <graphics/rastport.h>
#include <graphics/clip.h>
#include <utility/hooks.h>
#include <cstring>

namespace emulation {
namespace {

// Draw-mode bits of the template beside the usual three.
constexpr UBYTE kBackgroundFromLayer = HGXDRMD_LAYERBACKGROUND, kBackgroundAlways = HGXDRMD_BACKGROUND,
                kFixedColours = HGXDRMD_FIXEDCOLOURS;
constexpr UWORD kArgb32Mark = 0xF8C0 | PIXFMT_ARGB32;
constexpr ULONG kLargestRow = 0xFFF0; // the buffer's row bytes are a 16-bit field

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
void Describe(BufferBitMap *out, APTR memory, UWORD bytesPerRow, PLANEPTR penTable) {
    memset(out, 0, sizeof *out);
    out->bm.BytesPerRow = bytesPerRow;
    out->bm.Rows = 0x7FFF;
    out->bm.Depth = 8;
    out->bm.pad = kArgb32Mark;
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
    ULONG *table = nullptr;
    const auto *pens = reinterpret_cast<const ULONG *>(own->Planes[7]);
    if (format != PIXFMT_BGR24 && format != PIXFMT_ARGB32 && pens) {
        // The buffer's pens as colour words, for the pens the backfill draws with.
        table = static_cast<ULONG *>(IExec->AllocVec(1032, MEMF_SHARED));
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
    buffer->bm.Planes[7] = own->Planes[7];
    if (table) IExec->FreeVec(table);
    return true;
}

// The rastport's pixels of the rectangle into the buffer.
void CopyDestination(RastPort *rp, BufferBitMap *buffer, LONG x, LONG y, LONG w, LONG h) {
    if (rp->Layer) {
        RastPort into;
        memset(&into, 0, sizeof into);
        into.Mask = 0xFF;
        into.BitMap = &buffer->bm;
        IGraphics->ClipBlit(rp, WORD(x), WORD(y), &into, 0, 0, WORD(w), WORD(h), 0xC0);
    } else {
        IGraphics->BltBitMap(rp->BitMap, WORD(x), WORD(y), &buffer->bm, 0, 0, WORD(w), WORD(h), 0xC0, 0xFF, nullptr);
    }
}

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
    const auto *pens = reinterpret_cast<const ULONG *>(own->Planes[7]);
    ULONG fg, bg;
    if (mode & kFixedColours) {
        fg = 0xFFFFFF;
        bg = 0;
    } else if (low == COMPLEMENT || !pens) {
        fg = 0;
        bg = 0xAAAAAA;
    } else {
        fg = PenColour(pens[2 + UBYTE(rp->FgPen)], format);
        bg = PenColour(pens[2 + UBYTE(rp->BgPen)], format);
    }
    const bool complement = low == COMPLEMENT;
    const bool background = low == JAM2 || (low == 0 && (mode & kBackgroundAlways));
    // Without a layer there is no backfill to ask: the background colour is drawn.
    bool fromLayer = background && (mode & kBackgroundFromLayer) && rp->Layer;

    const ULONG rowBytes = (ULONG(w) * 4 + 15) & ~15UL;
    if (rowBytes > kLargestRow || uint64_t(rowBytes) * ULONG(h) > 0x7FFFFFFF) return;
    // Cleared: a backfill hook need not paint every pixel it is given.
    auto *pixels = static_cast<ULONG *>(IExec->AllocVec(rowBytes * ULONG(h), MEMF_SHARED | MEMF_CLEAR));
    if (!pixels) return;
    BufferBitMap buffer;
    Describe(&buffer, pixels, UWORD(rowBytes), own->Planes[7]);

    // A backfill that paints nothing leaves the picture as it is.
    if (fromLayer && !PaintBackground(rp, &buffer, x, y, w, h)) fromLayer = false;
    const bool keepsBackground = background && !fromLayer;
    if (!keepsBackground && !fromLayer) CopyDestination(rp, &buffer, x, y, w, h);

    const UBYTE flip = (mode & INVERSVID) ? 0xFF : 0;
    const UBYTE *row = source + sourceX;
    for (LONG r = 0; r < h; r++, row += sourceBytesPerRow) {
        ULONG *out = pixels + r * (rowBytes / 4);
        for (LONG i = 0; i < w; i++) {
            const ULONG c = UBYTE(row[i] ^ flip);
            if (keepsBackground) {
                out[i] = c == 0 ? bg : c == 255 ? fg : Blend(bg, fg, c);
                continue;
            }
            const ULONG d = out[i];
            const ULONG colour = complement ? ~d : fg;
            out[i] = c == 0 ? d : c == 255 ? colour : Blend(d, colour, c);
        }
    }

    BufferBitMap back;
    Describe(&back, pixels, UWORD(rowBytes), nullptr);
    if (rp->Layer)
        IGraphics->BlitBitMapToRastPort(&back.bm, 0, 0, rp, WORD(x), WORD(y), WORD(w), WORD(h), 0xC0);
    else
        IGraphics->BltBitMap(&back.bm, 0, 0, own, WORD(x), WORD(y), WORD(w), WORD(h), 0xC0, 0xFF, nullptr);
    IExec->FreeVec(pixels);
}

} // namespace emulation
