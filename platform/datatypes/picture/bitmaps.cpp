// From a decoded picture to bitmaps: its own (pens of its palette, or direct colour),
// and one remapped for a screen, with pens obtained on a pen screen or the screen's own
// pixel format on a direct-colour one. A picture wider or taller than the platform's
// bitmaps hold has neither and is drawn from its pixels.
#include "picture_private.h"
#include <graphics/blit.h>
#include <graphics/view.h>
#include <intuition/screens.h>
#include <algorithm>

namespace tavro::picture {
namespace {

// A tagged blit takes arrays of at most 0x7FFF bytes a row, and bitmaps are drawn at
// 16-bit coordinates: pixels go through it in pieces of whole rows of at most this many
// bytes, and a picture wider or taller than kBitMapSide gets no bitmap.
constexpr ULONG kBlitRowBytes = 0x7FFF;
constexpr ULONG kPieceBytes = 64 * 1024;
constexpr ULONG kBitMapSide = 0x7FFF;

// Where a picture's pixels come from: colour numbers (through the pens they were given
// when map is set) or direct colour, to the nearest pens of colorMap on a pen destination.
struct PixelSource {
    const Picture *picture;
    bool pens;
    const std::vector<UBYTE> *map;
    ColorMap *colorMap;
};

PixelSource SourceOf(const Picture &p, const Remapped *r) {
    if (r && r->active) {
        if (!r->map.empty()) return {&p, true, &r->map, nullptr};
        return {&p, false, nullptr, r->nearest};
    }
    return {&p, !p.deep, nullptr, nullptr};
}

bool ShownAt(const Picture &p, size_t at) {
    if (!p.opaque.empty()) return p.opaque[at] != 0;
    if (!p.deep && p.masking == mskHasTransparentColor) return p.index[at] != p.transparent;
    return (p.argb[at] >> 24) >= 0x80;
}

bool Masked(const Picture &p) {
    return !p.opaque.empty() || (!p.deep && p.masking == mskHasTransparentColor) || (p.deep && p.alpha);
}

// w x h pixels of the picture from (left, top) to (dx, dy) of a bitmap or rastport, piece
// by piece, each piece's pixels (and its part of the mask) copied out first.
bool BlitPixels(const PixelSource &s, ULONG destType, APTR dest, LONG dx, LONG dy, ULONG left, ULONG top, ULONG w,
                ULONG h, bool masked) {
    const Picture &p = *s.picture;
    if (!w || !h) return true;
    const ULONG bytes = s.pens ? 1 : 4;
    const ULONG cols = std::min(w, kBlitRowBytes / bytes);
    const ULONG rows = std::clamp<ULONG>(kPieceBytes / (cols * bytes), 1, h);
    const ULONG maskBpr = ((cols + 15) >> 4) * 2;
    std::vector<UBYTE> piece(size_t(cols) * bytes * rows), mask(masked ? size_t(maskBpr) * rows : 0);
    for (ULONG x0 = 0; x0 < w; x0 += cols) {
        const ULONG n = std::min(cols, w - x0), bpr = n * bytes, nMaskBpr = ((n + 15) >> 4) * 2;
        for (ULONG y0 = 0; y0 < h; y0 += rows) {
            const ULONG m = std::min(rows, h - y0);
            std::fill(mask.begin(), mask.end(), 0);
            for (ULONG y = 0; y < m; y++) {
                UBYTE *out = piece.data() + size_t(y) * bpr;
                const size_t row = size_t(top + y0 + y) * p.width + left + x0;
                for (ULONG x = 0; x < n; x++) {
                    const size_t at = row + x;
                    if (s.pens) {
                        out[x] = s.map ? (*s.map)[p.index[at]] : p.index[at];
                    } else {
                        const ULONG c = ArgbAt(p, at);
                        out[4 * x] = UBYTE(c >> 24), out[4 * x + 1] = UBYTE(c >> 16);
                        out[4 * x + 2] = UBYTE(c >> 8), out[4 * x + 3] = UBYTE(c);
                    }
                    if (masked && ShownAt(p, at)) mask[y * nMaskBpr + (x >> 3)] |= UBYTE(0x80 >> (x & 7));
                }
            }
            const TagItem tags[] = {
                {BLITA_Source, reinterpret_cast<ULONG>(piece.data())},
                {BLITA_SrcType, s.pens ? ULONG(BLITT_CHUNKY) : ULONG(BLITT_ARGB32)},
                {BLITA_SrcBytesPerRow, bpr},
                {BLITA_Dest, reinterpret_cast<ULONG>(dest)},
                {BLITA_DestType, destType},
                {BLITA_DestX, ULONG(dx + LONG(x0))},
                {BLITA_DestY, ULONG(dy + LONG(y0))},
                {BLITA_Width, n},
                {BLITA_Height, m},
                {s.colorMap ? ULONG(BLITA_ColorMap) : ULONG(TAG_IGNORE), reinterpret_cast<ULONG>(s.colorMap)},
                {masked ? ULONG(BLITA_Minterm) : ULONG(TAG_IGNORE), 0xE0},
                {masked ? ULONG(BLITA_MaskPlane) : ULONG(TAG_IGNORE), reinterpret_cast<ULONG>(mask.data())},
                {TAG_DONE, 0}};
            if (!IGraphics->BlitBitMapTagList(tags)) return false;
        }
    }
    return true;
}

// A bitmap of the picture's size filled from its pixels, in *out; NULL there when the
// platform's bitmaps cannot hold it: wider or taller than they are drawn at, or rows
// longer than a bitmap of one row takes. False when there is no memory.
bool FilledBitMap(const PixelSource &s, ULONG depth, ULONG flags, BitMap **out) {
    const Picture &p = *s.picture;
    *out = nullptr;
    if (p.width > kBitMapSide || p.height > kBitMapSide) return true;
    BitMap *bm = IGraphics->AllocBitMap(p.width, p.height, depth, flags, nullptr);
    if (!bm) {
        BitMap *row = IGraphics->AllocBitMap(p.width, 1, depth, flags, nullptr);
        if (!row) return true;
        IGraphics->FreeBitMap(row);
        return false;
    }
    if (!BlitPixels(s, BLITT_BITMAP, bm, 0, 0, 0, 0, p.width, p.height, false)) {
        IGraphics->FreeBitMap(bm);
        return false;
    }
    *out = bm;
    return true;
}

} // namespace

ULONG ArgbAt(const Picture &p, size_t at) {
    if (p.deep) return p.argb[at];
    const ColorRegister &c = p.palette[p.index[at]];
    return 0xFF000000 | (ULONG(c.red) << 16) | (ULONG(c.green) << 8) | c.blue;
}

bool SourceBitMap(const Picture &p, BitMap **out) {
    if (p.deep) return FilledBitMap(SourceOf(p, nullptr), 32, BMF_CLEAR | BMF_FORMAT(PIXF_A8R8G8B8), out);
    return FilledBitMap(SourceOf(p, nullptr), p.depth, BMF_CLEAR, out);
}

bool RemapFor(const Picture &p, Screen *screen, LONG precision, Remapped *out) {
    BitMap *screenBm = screen->RastPort.BitMap;
    const ULONG format = IGraphics->GetBitMapAttr(screenBm, BMA_PIXFMT);
    const ULONG depth = IGraphics->GetBitMapAttr(screenBm, BMA_DEPTH);
    out->active = true;
    ULONG flags = BMF_CLEAR;
    if (format != PIXF_CLUT) {
        flags |= BMF_FORMAT(format);
    } else if (p.deep) {
        // Direct colour on pens: each pixel takes the nearest colour the screen has.
        out->nearest = screen->ViewPort.ColorMap;
    } else {
        // Each colour of the palette obtains the best pen the screen can give it.
        ColorMap *cm = screen->ViewPort.ColorMap;
        out->colorMap = cm;
        const TagItem tags[] = {{OBP_Precision, ULONG(precision)}, {TAG_DONE, 0}};
        out->map.assign(p.palette.size(), 0);
        for (size_t i = 0; i < p.palette.size(); i++) {
            const ColorRegister &c = p.palette[i];
            const LONG pen =
                IGraphics->FindBestPen(cm, c.red * 0x01010101u, c.green * 0x01010101u, c.blue * 0x01010101u, tags);
            if (pen >= 0) out->pens.push_back(pen);
            out->map[i] = UBYTE(pen >= 0 ? pen : 0);
        }
    }
    if (FilledBitMap(SourceOf(p, out), depth, flags, &out->bitmap)) return true;
    FreeRemapped(out);
    return false;
}

void FreeRemapped(Remapped *r) {
    for (LONG pen : r->pens) IGraphics->ReleasePen(r->colorMap, ULONG(pen));
    if (r->bitmap) IGraphics->FreeBitMap(r->bitmap);
    *r = Remapped{};
}

bool DrawPixels(const Picture &p, const Remapped *r, RastPort *rp, LONG x, LONG y, ULONG left, ULONG top, ULONG w,
                ULONG h, bool masked) {
    return BlitPixels(SourceOf(p, r), BLITT_RASTPORT, rp, x, y, left, top, w, h, masked);
}

PLANEPTR MakeMask(const Picture &p, const BitMap *bm, ULONG *size) {
    if (!Masked(p)) return nullptr;
    const bool planar = bm && IGraphics->GetBitMapAttr(bm, BMA_PIXFMT) == PIXF_CLUT;
    const ULONG bpr = planar ? bm->BytesPerRow : ((p.width + 15) >> 4) * 2;
    *size = bpr * p.height;
    auto *mask = static_cast<UBYTE *>(IExec->AllocVec(*size, MEMF_CLEAR));
    if (!mask) return nullptr;
    for (ULONG y = 0; y < p.height; y++)
        for (ULONG x = 0; x < p.width; x++)
            if (ShownAt(p, size_t(y) * p.width + x)) mask[size_t(y) * bpr + (x >> 3)] |= UBYTE(0x80 >> (x & 7));
    return mask;
}

} // namespace tavro::picture
