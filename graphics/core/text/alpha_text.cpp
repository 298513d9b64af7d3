// Coverage fonts on direct-colour bitmaps: each run of at most 8000 pixels is composed
// into one 8-bit coverage map (soft bold, italic and underline included) and drawn through
// the rastport's clip rectangles with DrawCoverageMap. Without a work buffer each glyph's
// own coverage rows are drawn, without soft styles.
#include "text_replacement.h"
#include "../frame/vidcore_private.h"
#include <graphics/clip.h>
#include <graphics/gfxbase.h>
#include <graphics/text.h>
#include <interfaces/layers.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace vidcore {

namespace {

constexpr LONG kAlphaRunLimit = 8000;
constexpr UBYTE kStyleAlpha = 0x10, kStyleColour = 0x40;

const AlphaTextFont *AlphaFontOf(const RastPort *rp) {
    return reinterpret_cast<const AlphaTextFont *>(rp->Font);
}

LONG FloorHalf(LONG v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// Coverage rows composed by maximum: W bytes a row.
struct CoverageCanvas {
    UBYTE *bytes;
    LONG width;
    void Put(LONG row, LONG col, UBYTE v) const {
        if (col < 0 || col >= width) return;
        UBYTE &d = bytes[row * width + col];
        if (v > d) d = v;
    }
};

void ComposeGlyphRow(const CoverageCanvas &canvas, LONG r, const UBYTE *src, LONG width, LONG col, const SoftStyles &st,
                     LONG baseline, LONG smear) {
    auto at = [&](LONG i) -> UBYTE { return i >= 0 && i < width ? src[i] : 0; };
    const LONG lean = baseline - r;
    const LONG start = col + (st.italic ? FloorHalf(lean) : 0);
    if (st.italic && (lean & 1)) {
        // Half a pixel further right: each value shared between its column and the next.
        for (LONG i = 0; i <= width; i++) canvas.Put(r, start + i, UBYTE((at(i) >> 1) + (at(i - 1) >> 1)));
        if (st.bold)
            for (LONG i = 0; i <= width; i++) {
                // The left neighbour within the union of both copies.
                const LONG j = i - 1 + smear;
                const UBYTE left = std::max<UBYTE>(at(i - 1), j < width ? at(j) : 0);
                canvas.Put(r, start + smear + i, UBYTE((at(i) >> 1) + (left >> 1)));
            }
        return;
    }
    for (LONG i = 0; i < width; i++) canvas.Put(r, start + i, src[i]);
    if (st.bold)
        for (LONG i = 0; i < width; i++) canvas.Put(r, start + smear + i, src[i]);
}

void ComposeRun(RastPort *rp, CONST_STRPTR s, UWORD count, const TextExtent &te, const CoverageCanvas &canvas) {
    const AlphaTextFont *atf = AlphaFontOf(rp);
    const TextFont *tf = rp->Font;
    const SoftStyles st = SoftStylesOf(rp);
    const LONG h = tf->tf_YSize;
    LONG pen = -te.te_Extent.MinX;
    for (UWORD k = 0; k < count; k++) {
        UBYTE c = UBYTE(s[k]);
        if (c < tf->tf_LoChar || c > tf->tf_HiChar) c = UBYTE(tf->tf_HiChar + 1);
        const GlyphMetrics gm = GlyphOf(tf, c);
        const ULONG loc = atf->atf_CharLoc[c - tf->tf_LoChar];
        const LONG width = LONG(loc & 0xFFFF);
        for (LONG r = 0; r < h; r++)
            ComposeGlyphRow(canvas, r, atf->atf_CharData + r * atf->atf_Modulo + (loc >> 16), width, pen + gm.kern, st,
                            tf->tf_Baseline, tf->tf_BoldSmear);
        pen += gm.kern + rp->TxSpacing + gm.space;
    }
    // The underline row must lie within the map's fontHeight + 1 rows.
    if (!st.underline || tf->tf_Baseline + 1 > h) return;
    // Every value of the underline row becomes full unless it or a neighbour, as composed,
    // is at least half covered: the line breaks around descenders.
    UBYTE *row = canvas.bytes + (tf->tf_Baseline + 1) * canvas.width;
    std::vector<UBYTE> before(row, row + canvas.width);
    auto inked = [&](LONG x) { return x >= 0 && x < canvas.width && before[size_t(x)] >= 128; };
    for (LONG x = 0; x < canvas.width; x++)
        if (!inked(x - 1) && !inked(x) && !inked(x + 1)) row[x] = 255;
}

bool CompositingLayer(const RastPort *rp) {
    const Layer *layer = rp->Layer;
    return layer && layer->LayerInfo && (layer->LayerInfo->Flags & LIFLG_COMPOSITED);
}

// A layer that keeps its pixels in bitmaps of its own.
bool OwnPixelsLayer(const RastPort *rp) {
    return CompositingLayer(rp) && (rp->Layer->Flags & LAYERCOMPOSITE) && rp->Layer->OwnBitMap;
}

// Coverage drawn at x, y: JAM1 text on a layer with pixels of its own is blended into
// them; otherwise a compositing layer first learns the text's coverage (or that it covers
// the rectangle whole, in JAM2 and inverse video).
void DrawCoverage(RastPort *rp, const UBYTE *map, LONG bytesPerRow, LONG x, LONG y, LONG w, LONG h) {
    if ((rp->Flags & RPF_ALPHACOMPOSITE) && rp->DrawMode == JAM1 && OwnPixelsLayer(rp) &&
        CompositeTextOnLayer(map, 0, 0, 1, bytesPerRow, rp, x, y, w, h))
        return;
    if ((rp->Flags & RPF_ALPHACOMPOSITE) && CompositingLayer(rp)) {
        const bool covered = (rp->DrawMode & (JAM2 | INVERSVID)) != 0;
        ILayers->UpdateLayerAlpha(rp->Layer, covered ? reinterpret_cast<const UBYTE *>(-1) : map, 1, ULONG(bytesPerRow),
                                  x, y, w, h, 0);
    }
    DrawCoverageMap(map, bytesPerRow, rp, x, y, w, h);
}

void DrawAlphaGlyphByGlyph(RastPort *rp, CONST_STRPTR s, UWORD count) {
    const AlphaTextFont *atf = AlphaFontOf(rp);
    const TextFont *tf = rp->Font;
    LONG pen = rp->cp_x;
    const LONG top = rp->cp_y - tf->tf_Baseline;
    for (UWORD k = 0; k < count; k++) {
        UBYTE c = UBYTE(s[k]);
        if (c < tf->tf_LoChar || c > tf->tf_HiChar) c = UBYTE(tf->tf_HiChar + 1);
        const GlyphMetrics gm = GlyphOf(tf, c);
        const ULONG loc = atf->atf_CharLoc[c - tf->tf_LoChar];
        if (loc & 0xFFFF)
            DrawCoverage(rp, atf->atf_CharData + (loc >> 16), atf->atf_Modulo, pen + gm.kern, top, LONG(loc & 0xFFFF),
                         tf->tf_YSize);
        pen += gm.kern + rp->TxSpacing + gm.space;
    }
    rp->cp_x = WORD(std::min<LONG>(pen, 32767));
}

void DrawAlphaTextRun(RastPort *rp, CONST_STRPTR s, UWORD count, const TextExtent &te) {
    if (TextRunHidden(rp, te)) return;
    const TextFont *tf = rp->Font;
    const TextGeometry g = TextGeometryOf(tf, te);
    // The map's rows and a word a row for the italic steps, as the text buffer is laid out.
    UBYTE *buffer = AllocTextBuffer(ULONG(g.width + 2) * ULONG(g.rows));
    if (!buffer) return DrawAlphaGlyphByGlyph(rp, s, count);
    ComposeRun(rp, s, count, te, {buffer, g.width});
    const LONG w = LONG(te.te_Extent.MaxX) - te.te_Extent.MinX + 1;
    if (w > 0)
        DrawCoverage(rp, buffer, g.width, rp->cp_x + te.te_Extent.MinX, rp->cp_y - tf->tf_Baseline, w, tf->tf_YSize);
    IGraphics->WaitNativeBlitter();
    FreeTextBuffer(buffer);
    rp->cp_x = WORD(std::min<LONG>(LONG(rp->cp_x) + WORD(te.te_Width), 32767));
}

} // namespace

bool DrawsCoverage(const RastPort *rp) {
    const TextFont *tf = rp->Font;
    if (!(tf->tf_Style & kStyleAlpha) || (tf->tf_Style & kStyleColour)) return false;
    const AlphaTextFont *atf = AlphaFontOf(rp);
    const auto *gfxBase = reinterpret_cast<const GfxBase *>(gBase->gfxBase);
    return gfxBase && gfxBase->AlphaFonts && atf->atf_Self == atf && atf->atf_CharData && atf->atf_CharLoc &&
           IsVidcoreBitMap(rp->BitMap) && (rp->BitMap->pad & 0x1F) >= PIXFMT_RGB24;
}

bool DrawAlphaText(RastPort *rp, CONST_STRPTR s, UWORD count) {
    if (!DrawsCoverage(rp)) return false;
    TextExtent te{};
    IGraphics->MeasureText(rp, s, count, &te);
    if (te.te_Width >= 1 && te.te_Width <= kAlphaRunLimit) {
        DrawAlphaTextRun(rp, s, count, te);
        return true;
    }
    while (count) {
        const LONG limit = rp->cp_x < 0 ? kAlphaRunLimit : std::min<LONG>(32767 - rp->cp_x, kAlphaRunLimit);
        const ULONG n = IGraphics->FitText(rp, s, count, &te, nullptr, 1, UWORD(limit), 32767);
        if (!n) break;
        DrawAlphaTextRun(rp, s, UWORD(n), te);
        s += n;
        count = UWORD(count - n);
    }
    return true;
}

} // namespace vidcore
