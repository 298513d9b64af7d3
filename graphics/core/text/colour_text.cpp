// Colour fonts: each plane of a run assembled by the text renderer into a planar work
// bitmap, the font's foreground colour mapped to the pen with four plane blits, inverse
// video by one more, and the result blitted into the rastport by its draw mode, in the
// font's own colours on a direct-colour bitmap when the rastport asks for them.
#include "text_replacement.h"
#include <graphics/text.h>
#include <pixelengine/colour.h>
#include <pixelengine/pen_table.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstring>

namespace vidcore {

namespace {

// 258 longwords: two leading entries, then one for each of 256 pens, which is why pen n sits at
// index 2 + n.
constexpr ULONG kPenTableBytes = 1032;

// The pen table of a direct-colour destination with the font's colours in its range; NULL
// without memory (the destination's colours are used).
ULONG *FontColourTable(const ColorTextFont *ctf, const BitMap *bm) {
    // The caller frees the table, once no rastport can reach it any more.
    auto *table = static_cast<ULONG *>(IExec->AllocVec(kPenTableBytes, MEMF_SHARED));
    if (!table) return nullptr;
    const ULONG format = bm->pad & 0x1F;
    const ULONG *own = pixelengine::PenPixelTableOf(bm);
    table[0] = 0xFFFFFFFF;
    table[1] = format ? 0xFFFFFFFF : 0;
    for (ULONG pen = 0; pen < 256; pen++)
        if (pen < ctf->ctf_Low || pen > ctf->ctf_High) table[2 + pen] = own ? own[2 + pen] : 0;
    const ColorFontColors *cfc = ctf->ctf_ColorFontColors;
    // The second condition keeps the writes inside the table: with ctf_Low 250 and ten colours,
    // pens 250 to 255 are set and the last four colours are dropped.
    for (ULONG j = 0; j < cfc->cfc_Count && ctf->ctf_Low + j < 256; j++) {
        // Each component has four bits; times 17 spreads it over 0 to 255, so 15 gives 255 and 8
        // gives 136.
        const UWORD rgb = cfc->cfc_ColorTable[j];
        table[2 + ctf->ctf_Low + j] = pixelengine::EncodeColorComponents(((rgb >> 8) & 15) * 17, ((rgb >> 4) & 15) * 17,
                                                                         (rgb & 15) * 17, format);
    }
    return table;
}

} // namespace

// A false return comes before anything is drawn or the pen is moved, so the caller can still draw
// the run another way.
bool DrawColorFontText(RastPort *rp, const TextExtent &te, CONST_STRPTR s, UWORD count) {
    const auto *ctf = reinterpret_cast<const ColorTextFont *>(rp->Font);
    const TextFont *tf = rp->Font;
    const ULONG d = IGraphics->GetBitMapAttr(rp->BitMap, BMA_DEPTH);
    const ULONG D = std::min<ULONG>(d, 8);
    if (!D) return false;
    const ULONG M = (1u << D) - 1;
    const ULONG depth = std::min<ULONG>(ctf->ctf_Depth, 8);
    const bool mapping =
        (ctf->ctf_Flags & CT_MAPCOLOR) && ctf->ctf_Low <= ctf->ctf_FgColor && ctf->ctf_FgColor <= ctf->ctf_High;
    // F counts the font planes assembled, P the planes of the work bitmap. A 3-plane font on a
    // 2-plane destination uses 3 and 3 when mapping, because the foreground test needs the whole
    // colour number, and 2 and 2 otherwise. On 8 planes with mapping, F is 3 and P is 8: the upper
    // five start as zeros and can receive pen bits.
    const ULONG F = mapping ? depth : std::min(D, depth);
    const ULONG P = mapping && D < depth ? depth : D;

    const TextGeometry g = TextGeometryOf(tf, te);
    const ULONG rows = tf->tf_YSize, slice = ULONG(g.bytesPerRow) * rows;
    UBYTE *buffer = AllocTextBuffer((P + 1) * slice);
    if (!buffer) return false;
    BitMap work{}, extra{};
    work.BytesPerRow = UWORD(g.bytesPerRow);
    work.Rows = UWORD(rows);
    work.Depth = UBYTE(P);
    for (ULONG p = 0; p < P; p++) work.Planes[p] = buffer + p * slice;
    extra = work;
    // Every plane of extra is the same slice after the P work planes, so a blit into it merges
    // several source planes into one mask.
    for (ULONG p = 0; p < P; p++) extra.Planes[p] = buffer + P * slice;

    // Each font plane through a copy of the rastport, whose pen the renderer moves.
    RastPort copy = *rp;
    copy.Layer = nullptr;
    copy.BitMap = nullptr;
    for (ULONG p = 0; p < F; p++) {
        copy.cp_x = WORD(-te.te_Extent.MinX);
        copy.cp_y = WORD(tf->tf_Baseline);
        AssembleText(&copy, s, count, te, buffer + p * slice, static_cast<const UBYTE *>(ctf->ctf_CharData[p]));
    }

    const WORD wide = WORD(g.bytesPerRow * 8), high = WORD(rows);
    const ULONG mode = UBYTE(rp->DrawMode);
    // The first two blits set a mask bit wherever a pixel differs from the foreground colour; the
    // last two set the pen's bits and clear the others where the mask is 0. With foreground 1 and
    // pen 6, a pixel of 1 leaves the mask 0 and becomes 6, while a pixel of 3 sets it through
    // plane 1 and stays 3.
    if (mapping && (UBYTE(rp->FgPen) & M) != ctf->ctf_FgColor) {
        const UBYTE fg = ctf->ctf_FgColor, pen = UBYTE(rp->FgPen);
        IGraphics->BltBitMap(&work, 0, 0, &extra, 0, 0, wide, high, 0xB0, fg, nullptr);
        IGraphics->BltBitMap(&work, 0, 0, &extra, 0, 0, wide, high, 0xE0, UBYTE(~fg), nullptr);
        IGraphics->BltBitMap(&extra, 0, 0, &work, 0, 0, wide, high, 0xB0, pen, nullptr);
        IGraphics->BltBitMap(&extra, 0, 0, &work, 0, 0, wide, high, 0x80, UBYTE(~pen), nullptr);
        // JAM1 ORs its own mask into this slice below; leftovers from the mapping would make
        // background pixels count as text.
        if (!(mode & 3)) memset(buffer + P * slice, 0, slice);
    }
    if (mode & INVERSVID) IGraphics->BltBitMap(&work, 0, 0, &work, 0, 0, wide, high, 0x30, 0xFF, nullptr);

    BitMap *destination = rp->BitMap, header;
    ULONG *table = nullptr;
    if ((rp->Flags & RPF_FONTCOLORS) && d > 8 && ctf->ctf_ColorFontColors && ctf->ctf_ColorFontColors->cfc_ColorTable &&
        (table = FontColourTable(ctf, destination))) {
        // The table goes into a copy of the bitmap header, so other users of the destination keep
        // their own pen table.
        header = *destination;
        header.Planes[7] = reinterpret_cast<PLANEPTR>(table);
        rp->BitMap = &header;
    }
    const WORD x = WORD(rp->cp_x + te.te_Extent.MinX), y = WORD(rp->cp_y - tf->tf_Baseline);
    const WORD w = WORD(te.te_Extent.MaxX - te.te_Extent.MinX + 1);
    switch (mode & 3) {
    case JAM2: IGraphics->BlitBitMapToRastPort(&work, 0, 0, rp, x, y, w, high, 0xC0); break;
    case JAM1:
        // The mask is the OR of the planes, so pixels of colour 0 stay transparent.
        IGraphics->BltBitMap(&work, 0, 0, &extra, 0, 0, wide, high, 0xE0, 0xFF, nullptr);
        IGraphics->BlitMaskedToRastPort(&work, 0, 0, rp, x, y, w, high, 0xE0, buffer + P * slice);
        break;
    case COMPLEMENT:
        if (d <= 8) {
            IGraphics->BlitBitMapToRastPort(&work, 0, 0, rp, x, y, w, high, 0x60);
        } else {
            const UBYTE mask = rp->Mask;
            for (ULONG p = 0; p < P; p++) {
                // Limits the template to the bit of its own plane, 0x04 for plane 2; the
                // rastport's mask is put back after the loop.
                rp->Mask = UBYTE(mask & (1u << p));
                IGraphics->BlitTemplate(buffer + p * slice, 0, WORD(g.bytesPerRow), rp, x, y, w, high);
            }
            rp->Mask = mask;
        }
        break;
    default: IGraphics->BlitBitMapToRastPort(&work, 0, 0, rp, x, y, w, high, 0x50); break;
    }
    if (table) {
        // The real bitmap returns before the table is freed, so the rastport is not left pointing
        // at released memory.
        rp->BitMap = destination;
        IExec->FreeVec(table);
    }
    rp->cp_x = WORD(std::min<LONG>(LONG(rp->cp_x) + WORD(te.te_Width), 32767));
    FreeTextBuffer(buffer);
    return true;
}

} // namespace vidcore
