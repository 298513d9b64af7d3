// From a decoded picture to bitmaps: its own (pens of its palette, or direct colour),
// and one remapped for a screen, with pens obtained on a pen screen or the screen's own
// pixel format on a direct-colour one.
#include "picture_private.h"
#include <graphics/blit.h>
#include <graphics/view.h>
#include <intuition/screens.h>

namespace tavro::picture {
namespace {

bool Blit(ULONG srcType, const void *src, ULONG srcBpr, BitMap *dest, ULONG w, ULONG h, ColorMap *cm = nullptr) {
    const TagItem tags[] = {{BLITA_Source, reinterpret_cast<ULONG>(src)},
                            {BLITA_SrcType, srcType},
                            {BLITA_SrcBytesPerRow, srcBpr},
                            {BLITA_Dest, reinterpret_cast<ULONG>(dest)},
                            {BLITA_DestType, BLITT_BITMAP},
                            {BLITA_Width, w},
                            {BLITA_Height, h},
                            {cm ? ULONG(BLITA_ColorMap) : ULONG(TAG_IGNORE), reinterpret_cast<ULONG>(cm)},
                            {TAG_DONE, 0}};
    return IGraphics->BlitBitMapTagList(tags) != 0;
}

// Rows of a blit are at most 0x7FFF bytes: wider pictures go in strips.
bool BlitArgb(const std::vector<ULONG> &argb, ULONG w, ULONG h, BitMap *dest, ColorMap *cm = nullptr) {
    return w * 4 <= 0x7FFF && Blit(BLITT_ARGB32, argb.data(), w * 4, dest, w, h, cm);
}

std::vector<ULONG> AllArgb(const Picture &p) {
    std::vector<ULONG> out(size_t(p.width) * p.height);
    for (size_t i = 0; i < out.size(); i++) out[i] = ArgbAt(p, i);
    return out;
}

} // namespace

ULONG ArgbAt(const Picture &p, size_t at) {
    if (p.deep) return p.argb[at];
    const ColorRegister &c = p.palette[p.index[at]];
    return 0xFF000000 | (ULONG(c.red) << 16) | (ULONG(c.green) << 8) | c.blue;
}

BitMap *SourceBitMap(const Picture &p) {
    if (p.deep) {
        BitMap *bm = IGraphics->AllocBitMap(p.width, p.height, 32, BMF_CLEAR | BMF_FORMAT(PIXF_A8R8G8B8), nullptr);
        if (bm && !BlitArgb(p.argb, p.width, p.height, bm)) {
            IGraphics->FreeBitMap(bm);
            return nullptr;
        }
        return bm;
    }
    BitMap *bm = IGraphics->AllocBitMap(p.width, p.height, p.depth, BMF_CLEAR, nullptr);
    if (bm && (p.width > 0x7FFF || !Blit(BLITT_CHUNKY, p.index.data(), p.width, bm, p.width, p.height))) {
        IGraphics->FreeBitMap(bm);
        return nullptr;
    }
    return bm;
}

bool RemapFor(const Picture &p, Screen *screen, LONG precision, Remapped *out) {
    BitMap *screenBm = screen->RastPort.BitMap;
    const ULONG format = IGraphics->GetBitMapAttr(screenBm, BMA_PIXFMT);
    const ULONG depth = IGraphics->GetBitMapAttr(screenBm, BMA_DEPTH);
    if (format != PIXF_CLUT) {
        out->bitmap = IGraphics->AllocBitMap(p.width, p.height, depth, BMF_CLEAR | BMF_FORMAT(format), nullptr);
        if (out->bitmap && BlitArgb(AllArgb(p), p.width, p.height, out->bitmap)) return true;
        FreeRemapped(out);
        return false;
    }
    ColorMap *cm = screen->ViewPort.ColorMap;
    out->bitmap = IGraphics->AllocBitMap(p.width, p.height, depth, BMF_CLEAR, nullptr);
    if (!out->bitmap) return false;
    if (p.deep) {
        // Direct colour on pens: each pixel takes the nearest colour the screen has.
        if (BlitArgb(p.argb, p.width, p.height, out->bitmap, cm)) return true;
        FreeRemapped(out);
        return false;
    }
    // Each colour of the palette obtains the best pen the screen can give it.
    out->colorMap = cm;
    const TagItem tags[] = {{OBP_Precision, ULONG(precision)}, {TAG_DONE, 0}};
    std::vector<UBYTE> map(p.palette.size(), 0);
    for (size_t i = 0; i < p.palette.size(); i++) {
        const ColorRegister &c = p.palette[i];
        const LONG pen = IGraphics->FindBestPen(cm, c.red * 0x01010101u, c.green * 0x01010101u, c.blue * 0x01010101u, tags);
        if (pen >= 0) out->pens.push_back(pen);
        map[i] = UBYTE(pen >= 0 ? pen : 0);
    }
    std::vector<UBYTE> pens(p.index.size());
    for (size_t i = 0; i < pens.size(); i++) pens[i] = map[p.index[i]];
    if (p.width <= 0x7FFF && Blit(BLITT_CHUNKY, pens.data(), p.width, out->bitmap, p.width, p.height)) return true;
    FreeRemapped(out);
    return false;
}

void FreeRemapped(Remapped *r) {
    for (LONG pen : r->pens) IGraphics->ReleasePen(r->colorMap, ULONG(pen));
    r->pens.clear();
    if (r->bitmap) IGraphics->FreeBitMap(r->bitmap);
    r->bitmap = nullptr;
    r->colorMap = nullptr;
}

PLANEPTR MakeMask(const Picture &p, const BitMap *bm, ULONG *size) {
    const bool byMask = !p.opaque.empty();
    const bool byColour = !p.deep && p.masking == mskHasTransparentColor;
    const bool byAlpha = p.deep && p.alpha;
    if (!bm || !(byMask || byColour || byAlpha)) return nullptr;
    const bool direct = IGraphics->GetBitMapAttr(bm, BMA_PIXFMT) != PIXF_CLUT;
    const ULONG bpr = direct ? ((p.width + 15) >> 4) * 2 : bm->BytesPerRow;
    *size = bpr * p.height;
    auto *mask = static_cast<UBYTE *>(IExec->AllocVec(*size, MEMF_CLEAR));
    if (!mask) return nullptr;
    for (ULONG y = 0; y < p.height; y++)
        for (ULONG x = 0; x < p.width; x++) {
            const size_t at = size_t(y) * p.width + x;
            const bool shown = byMask ? p.opaque[at] != 0 : byColour ? p.index[at] != p.transparent : (p.argb[at] >> 24) >= 0x80;
            if (shown) mask[y * bpr + (x >> 3)] |= UBYTE(0x80 >> (x & 7));
        }
    return mask;
}

} // namespace tavro::picture
