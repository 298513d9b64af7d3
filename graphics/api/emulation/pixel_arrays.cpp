// Rectangles of pixels between a program's array and a RastPort in the older library's
// array formats. Each call is translated onto the public library's transfer of the same
// thing (pixel arrays, colour planes) or onto the graphics library's own calls that the
// core replaces (pens, scaling), so the clipping to layers, the board locks and the
// format conversions are the ones every other caller gets.
#include "emulation_private.h"
#include <vidcore/array_bitmap.h>
#include <graphics/rastport.h>
#include <graphics/scale.h>
#include <exec/memory.h>

namespace emulation {
namespace {

// The core's format of each array format; the raw format is the bitmap's own.
constexpr UBYTE kArrayPixelFormat[] = {PIXFMT_RGB24, PIXFMT_RGBA32, PIXFMT_ARGB32, PIXFMT_CLUT8, PIXFMT_CLUT8};
constexpr UBYTE kArrayBytes[] = {3, 4, 4, 1, 1};
// Array row lengths the core's surfaces can describe (16-bit signed).
constexpr ULONG kWidestModulo = 0x7FFF;
// Rows moved through one buffer of the table and alpha writes: about 64 KB.
constexpr ULONG kBufferPixels = 16384;

bool SystemBitMap(const BitMap *bm) { return bm && IsVidcoreBitMap(bm); }
// A bitmap of the system in one of the direct-colour formats the transfers write.
bool TrueColourBitMap(const BitMap *bm) { return SystemBitMap(bm) && FormatOf(bm) >= PIXFMT_RGB24; }
bool ModuloFits(ULONG modulo) { return modulo > 0 && modulo <= kWidestModulo; }

ApiRenderInfo InfoOf(APTR memory, ULONG modulo, ULONG format) {
    ApiRenderInfo info{};
    info.Memory = memory;
    info.BytesPerRow = WORD(modulo);
    info.PixelFormat = format;
    return info;
}

// Pens into a bitmap of pens or planes: the graphics library's chunky write, which the
// core converts and clips to the layer. A rectangle reaching left of or above the
// RastPort's origin loses that part.
void WritePens(const UBYTE *array, LONG ax, LONG ay, ULONG modulo, RastPort *rp, LONG x, LONG y, LONG w, LONG h) {
    if (x < 0) ax -= x, w += x, x = 0;
    if (y < 0) ay -= y, h += y, y = 0;
    if (w <= 0 || h <= 0 || x + w - 1 > 0xFFFF || y + h - 1 > 0xFFFF) return;
    IGraphics->WriteChunkyBlock(rp, UWORD(x), UWORD(y), UWORD(x + w - 1), UWORD(y + h - 1),
                                array + ay * LONG(modulo) + ax, LONG(modulo));
}

// Grey levels: the same 8-bit plane as red, green and blue of the public colour-plane
// write, which stores (g, g, g) in the bitmap's layout.
void WriteGrey(APTR array, LONG ax, LONG ay, ULONG modulo, RastPort *rp, LONG x, LONG y, LONG w, LONG h) {
    auto *plane = static_cast<UBYTE *>(array);
    const ApiTrueColorInfo planes{1, modulo, plane, plane, plane};
    IOmbraAPI->ApiWriteTrueColorData(&planes, ax, ay, rp, x, y, w, h);
}

// Runs `rows(first, count, buffer)` over bands of rows of a w-pixel ARGB buffer.
template <typename Rows> bool InBands(ULONG w, ULONG h, Rows rows) {
    const ULONG band = w >= kBufferPixels ? 1 : kBufferPixels / w;
    const ULONG bandRows = band < h ? band : h;
    auto *buffer = static_cast<ULONG *>(IExec->AllocVec(w * bandRows * 4, MEMF_CLEAR));
    if (!buffer) return false;
    for (ULONG first = 0; first < h; first += bandRows) rows(first, h - first < bandRows ? h - first : bandRows, buffer);
    IExec->FreeVec(buffer);
    return true;
}

// One channel pair of the alpha blend: the bytes 0 and 2 of each word weighted by a.
ULONG BlendPair(ULONG d, ULONG s, ULONG a) {
    return (((255 - a) * (d & 0x00FF00FF)) & 0xFF00FF00) + ((a * (s & 0x00FF00FF)) & 0xFF00FF00);
}
ULONG Blend(ULONG d, ULONG s, ULONG globalAlpha) {
    const ULONG a = ((s >> 24) * globalAlpha) >> 8;
    if (a == 0) return d;
    if (a == 255) return s;
    return (BlendPair(d, s, a) >> 8) | BlendPair(d >> 8, s >> 8, a);
}

// The scaler's pen table for grey levels into a direct-colour bitmap: a flag word, the
// bitmap's own second word and the 256 greys in its format.
ULONG *GreyTable(const BitMap *bm) {
    auto *table = static_cast<ULONG *>(IExec->AllocVec(8 + 256 * 4, MEMF_ANY));
    if (!table) return nullptr;
    const auto *own = reinterpret_cast<const ULONG *>(bm->Planes[7]);
    table[0] = 1;
    table[1] = own ? own[1] : 0;
    for (ULONG i = 0; i < 256; i++) table[2 + i] = IVidcore->EncodeColorComponents(i, i, i, FormatOf(bm));
    return table;
}

// Scales into `dest` at (x, y) with `pens` (when set) standing in for its pen table.
void Scale(BitMap *source, UWORD sw, UWORD sh, BitMap *dest, UWORD x, UWORD y, UWORD w, UWORD h, PLANEPTR pens) {
    BitScaleArgs a{};
    a.bsa_SrcWidth = sw, a.bsa_SrcHeight = sh;
    a.bsa_XSrcFactor = sw, a.bsa_YSrcFactor = sh;
    a.bsa_DestX = x, a.bsa_DestY = y;
    a.bsa_XDestFactor = w, a.bsa_YDestFactor = h;
    a.bsa_SrcBitMap = source;
    a.bsa_DestBitMap = dest;
    const PLANEPTR kept = dest->Planes[7];
    if (pens) dest->Planes[7] = pens;
    IGraphics->ScaleBitMap(&a);
    dest->Planes[7] = kept;
}

} // namespace

ULONG ScaleArrayHgx(Self *, APTR array, UWORD sw, UWORD sh, UWORD modulo, RastPort *rp, UWORD x, UWORD y, UWORD w,
                    UWORD h, UBYTE format) {
    if (!array || !rp || !rp->BitMap || !sw || !sh || !w || !h || format > HGXRECTFMT_RAW || !ModuloFits(modulo))
        return 0;
    BitMap *bm = rp->BitMap;
    const ULONG depth = IGraphics->GetBitMapAttr(bm, BMA_DEPTH);
    const bool pens = format == HGXRECTFMT_LUT8 || format == HGXRECTFMT_GREY8;
    if (!pens && (depth <= 8 || !SystemBitMap(bm))) return 0; // colours into pens: no such scale
    ArrayBitMap source;
    DescribeArrayBitMap(&source, array, modulo, sh, format == HGXRECTFMT_RAW ? FormatOf(bm) : kArrayPixelFormat[format]);
    ULONG *grey = nullptr;
    if (format == HGXRECTFMT_GREY8 && depth > 8 && !(grey = GreyTable(bm))) return 0;
    ULONG result = ULONG(w) * h;
    if (!rp->Layer) {
        Scale(&source.bm, sw, sh, bm, x, y, w, h, reinterpret_cast<PLANEPTR>(grey));
    } else if (BitMap *scaled = IGraphics->AllocBitMap(w, h, depth, BMF_MINPLANES, bm)) {
        // Scaled aside in the bitmap's format with its pens, then blitted through the
        // layer's clipping.
        Scale(&source.bm, sw, sh, scaled, 0, 0, w, h, grey ? reinterpret_cast<PLANEPTR>(grey) : bm->Planes[7]);
        IGraphics->BlitBitMapToRastPort(scaled, 0, 0, rp, WORD(x), WORD(y), WORD(w), WORD(h), 0xC0);
        IGraphics->WaitBlit();
        IGraphics->FreeBitMap(scaled);
    } else {
        result = 0;
    }
    if (grey) IExec->FreeVec(grey);
    return result;
}

ULONG ReadArrayHgx(Self *, APTR array, UWORD ax, UWORD ay, UWORD modulo, RastPort *rp, UWORD x, UWORD y, UWORD w,
                   UWORD h, UBYTE format) {
    if (!array || !rp || !TrueColourBitMap(rp->BitMap) || !w || !h || format > HGXRECTFMT_ARGB || !ModuloFits(modulo))
        return 0;
    const ApiRenderInfo info = InfoOf(array, modulo, kArrayPixelFormat[format]);
    IOmbraAPI->ApiReadPixelArray(&info, ax, ay, rp, x, y, w, h);
    return ULONG(w) * h;
}

ULONG WriteArrayHgx(Self *, APTR array, UWORD ax, UWORD ay, UWORD modulo, RastPort *rp, UWORD x, UWORD y, UWORD w,
                    UWORD h, UBYTE format) {
    if (!array || !rp || !SystemBitMap(rp->BitMap) || !w || !h || format > HGXRECTFMT_RAW) return 0;
    const ULONG destination = FormatOf(rp->BitMap);
    const bool ownPens = destination <= PIXFMT_CLUT8;
    if (ownPens && format != HGXRECTFMT_LUT8) return 0; // a bitmap of pens takes pens only
    // A single row at the array's top needs no row length.
    if (h == 1 && ay == 0) modulo = UWORD(kWidestModulo);
    if (!ModuloFits(modulo)) return 0;
    if (format == HGXRECTFMT_GREY8) {
        WriteGrey(array, ax, ay, modulo, rp, x, y, w, h);
    } else if (ownPens) {
        WritePens(static_cast<UBYTE *>(array), ax, ay, modulo, rp, x, y, w, h);
    } else {
        const ApiRenderInfo info =
            InfoOf(array, modulo, format == HGXRECTFMT_RAW ? destination : kArrayPixelFormat[format]);
        IOmbraAPI->ApiWritePixelArray(&info, ax, ay, rp, x, y, w, h);
    }
    return ULONG(w) * h;
}

ULONG WriteArrayLayerHgx(Self *, APTR array, WORD ax, WORD ay, UWORD modulo, RastPort *rp, WORD x, WORD y, UWORD w,
                         UWORD h, UBYTE format) {
    if (!array || !rp || !rp->BitMap || !w || !h || format > HGXRECTFMT_GREY8 || !ModuloFits(modulo)) return 0;
    // The array from its first pixel on.
    UBYTE *first = static_cast<UBYTE *>(array) + LONG(ay) * modulo + LONG(ax) * kArrayBytes[format];
    const bool pens = format >= HGXRECTFMT_LUT8;
    if (format == HGXRECTFMT_GREY8 && TrueColourBitMap(rp->BitMap)) {
        // Grey levels stay grey, as in the other writes. Without a layer the public write
        // takes no rectangle left of or above the bitmap: that part is cut off here.
        LONG sx = 0, sy = 0, dx = x, dy = y, dw = w, dh = h;
        if (!rp->Layer && dx < 0) sx = -dx, dw += dx, dx = 0;
        if (!rp->Layer && dy < 0) sy = -dy, dh += dy, dy = 0;
        if (dw > 0 && dh > 0) WriteGrey(first, sx, sy, modulo, rp, dx, dy, dw, dh);
    } else if (TrueColourBitMap(rp->BitMap)) {
        const ApiRenderInfo info = InfoOf(first, modulo, kArrayPixelFormat[format]);
        IOmbraAPI->ApiWritePixelArray(&info, 0, 0, rp, x, y, w, h);
    } else if (pens) {
        WritePens(first, 0, 0, modulo, rp, x, y, w, h);
    } else {
        return 0; // colours into a bitmap of pens
    }
    return ULONG(w) * h;
}

ULONG WriteLutArrayHgx(Self *, APTR array, UWORD ax, UWORD ay, UWORD modulo, RastPort *rp, const ULONG *colours,
                       UWORD x, UWORD y, UWORD w, UWORD h, UBYTE tableFormat) {
    if (!array || !rp || !TrueColourBitMap(rp->BitMap) || !colours || !w || !h || !ModuloFits(modulo)) return 0;
    if (!ModuloFits(ULONG(w) * 4)) return 0; // the bands' ARGB rows would not fit a row length
    const ULONG count = ULONG(w) * h;
    // Tables of other layouts, and bitmaps of YUV or alpha, are left as they are.
    if (tableFormat != HGXCTABFMT_XRGB8 || FormatOf(rp->BitMap) > PIXFMT_BGR15PC) return count;
    const UBYTE *indices = static_cast<const UBYTE *>(array) + ULONG(ay) * modulo + ax;
    const bool drawn = InBands(w, h, [&](ULONG first, ULONG rows, ULONG *buffer) {
        for (ULONG r = 0; r < rows; r++) {
            const UBYTE *row = indices + (first + r) * modulo;
            for (ULONG i = 0; i < w; i++) buffer[r * w + i] = colours[row[i]];
        }
        const ApiRenderInfo info = InfoOf(buffer, w * 4, PIXFMT_ARGB32);
        IOmbraAPI->ApiWritePixelArray(&info, 0, 0, rp, x, LONG(y + first), w, LONG(rows));
    });
    return drawn ? count : 0;
}

ULONG WriteAlphaArrayHgx(Self *, APTR array, UWORD ax, UWORD ay, UWORD modulo, RastPort *rp, UWORD x, UWORD y, UWORD w,
                         UWORD h, ULONG globalAlpha) {
    if (!array || !rp || !TrueColourBitMap(rp->BitMap) || !w || !h || !ModuloFits(modulo)) return 0;
    if (!ModuloFits(ULONG(w) * 4)) return 0; // the bands' ARGB rows would not fit a row length
    const ULONG g = globalAlpha >> 24;
    const UBYTE *source = static_cast<const UBYTE *>(array) + ULONG(ay) * modulo + ULONG(ax) * 4;
    // What lies under the rectangle is read as ARGB, blended and written back, band by
    // band; without memory for a band nothing is drawn.
    const bool drawn = InBands(w, h, [&](ULONG first, ULONG rows, ULONG *buffer) {
        const ApiRenderInfo info = InfoOf(buffer, w * 4, PIXFMT_ARGB32);
        IOmbraAPI->ApiReadPixelArray(&info, 0, 0, rp, x, LONG(y + first), w, LONG(rows));
        for (ULONG r = 0; r < rows; r++) {
            const auto *s = reinterpret_cast<const UBYTE *>(source + (first + r) * modulo);
            for (ULONG i = 0; i < w; i++, s += 4) {
                const ULONG pixel = ULONG(s[0]) << 24 | ULONG(s[1]) << 16 | ULONG(s[2]) << 8 | s[3];
                buffer[r * w + i] = Blend(buffer[r * w + i], pixel, g);
            }
        }
        IOmbraAPI->ApiWritePixelArray(&info, 0, 0, rp, x, LONG(y + first), w, LONG(rows));
    });
    return drawn ? ULONG(w) * h : 0;
}

} // namespace emulation
