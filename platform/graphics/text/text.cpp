// Text at the pen, on the baseline. A run of characters is assembled into one 1-bit
// template (soft bold, italic and underline included) and drawn with the library's own
// BlitTemplate; the background of JAM2 is one rectangle fill. Colour fonts are drawn a
// colour at a time the same way; fonts with coverage glyphs are blended on direct-colour
// bitmaps through the tagged blit. Every call goes through the library's interface, so a
// replaced method is used by text as well. A call changes nothing in the rastport but
// the pen's x, which ends at most at 32767.
#include "text_private.h"
#include "textlayout.h"
#include "../drawing/pieces.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tavro::gfx {
namespace {

constexpr LONG kRunPixels = 2000;      // templates of bitmap and colour fonts
constexpr LONG kAlphaRunPixels = 8000; // coverage runs

// Cleared memory for one run, inside the object for the short runs most text is; empty
// when it cannot be had.
class Buffer {
public:
    explicit Buffer(size_t n)
        : p_(n <= sizeof(local_) ? local_ : static_cast<UBYTE *>(calloc(n ? n : 1, 1))) {
        if (p_ == local_) memset(local_, 0, n);
    }
    ~Buffer() {
        if (p_ != local_) free(p_);
    }
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;
    UBYTE *get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    UBYTE local_[512];
    UBYTE *p_;
};

inline bool GetBit(const UBYTE *row, LONG bit) { return (row[bit >> 3] >> (7 - (bit & 7))) & 1; }
inline void PutBit(UBYTE *row, LONG bit) { row[bit >> 3] |= UBYTE(0x80 >> (bit & 7)); }

// The template of a run: room for the ink box, the bold smear and the italic lean.
struct Geometry {
    LONG pad;    // clear columns in front, so that the template lines up with the bitmap's bytes
    LONG width;  // W pixels, the pad included
    LONG bpr;    // whole 16-bit words per row
    LONG rows;   // glyph rows and one more
    size_t Bytes() const { return size_t(bpr) * size_t(rows); }
};
Geometry GeometryOf(const TextFont *tf, const TextExtent &te, LONG pad = 0) {
    Geometry g;
    g.pad = pad;
    g.width = LONG(te.te_Extent.MaxX) - te.te_Extent.MinX + tf->tf_BoldSmear + 3 + tf->tf_YSize / 2;
    if (g.width < 1) g.width = 1;
    g.width += pad;
    g.bpr = 2 * ((g.width + 15) / 16);
    g.rows = tf->tf_YSize + 1;
    return g;
}

const TextFontExtension *ExtensionOf(const TextFont *tf) {
    auto *ext = reinterpret_cast<const TextFontExtension *>(tf->tf_Extension);
    return ext && ext->tfe_BackPtr == tf ? ext : nullptr;
}

// ORs `width` bits of `rows` glyph rows (rows `modulo` bytes apart), starting at bit
// `offset`, into template rows (`bpr` bytes apart) at column `col`, eight bits at a time.
// Only the bytes holding those bits are read, and only columns 0..limit-1 are written.
void OrGlyphBits(UBYTE *tmpl, LONG bpr, LONG rows, LONG limit, LONG col, const UBYTE *src, LONG modulo, ULONG offset,
                 LONG width) {
    if (col < 0) {
        offset += ULONG(-col);
        width += col;
        col = 0;
    }
    if (col + width > limit) width = limit - col;
    while (width > 0) {
        // Up to 8 bits from the glyph data, left-aligned in a byte, into the template at
        // col: one byte, or two where it straddles.
        const ULONG first = offset >> 3, skip = offset & 7;
        const LONG n = std::min<LONG>(width, 8), at = col >> 3, shift = col & 7;
        const bool twoIn = skip + ULONG(n) > 8, twoOut = shift + n > 8;
        const ULONG keep = (0xFF00u >> n) & 0xFF;
        const UBYTE *in = src + first;
        UBYTE *out = tmpl + at;
        for (LONG r = 0; r < rows; r++, in += modulo, out += bpr) {
            ULONG bits = ULONG(in[0]) << (8 + skip);
            if (twoIn) bits |= ULONG(in[1]) << skip;
            bits = (bits >> 8) & keep;
            out[0] |= UBYTE(bits >> shift);
            if (twoOut) out[1] |= UBYTE(bits << (8 - shift));
        }
        offset += ULONG(n);
        col += n;
        width -= n;
    }
}

// Assembles one plane of glyph data for the run into tmpl (cleared, geometry g). Column
// pad - extent.MinX is the pen; row 0 is the top line of the font.
void Assemble(const RastPort *rp, const TextFont *tf, const UBYTE *charData, CONST_STRPTR s, UWORD count,
              const TextExtent &te, const Geometry &g, UBYTE *tmpl) {
    if (!charData) return;
    const SoftStyles st = SoftStylesOf(rp);
    const LONG h = tf->tf_YSize, smear = tf->tf_BoldSmear, modulo = tf->tf_Modulo;
    const TextFontExtension *ext = ExtensionOf(tf);
    const bool byteCell = ext && (ext->tfe_Flags0 & TE0F_BYTECELL) && rp->TxSpacing == 0;
    LONG pen = g.pad - te.te_Extent.MinX;
    for (UWORD k = 0; k < count; k++) {
        const GlyphMetrics gm = GlyphOf(tf, UBYTE(s[k]));
        // Byte cells: each glyph row is one whole byte, glyphs a fixed width apart.
        const LONG col = byteCell ? g.pad - te.te_Extent.MinX + LONG(k) * tf->tf_XSize : pen + gm.kern;
        const ULONG offset = byteCell ? (gm.offset / 8) * 8 : gm.offset;
        const LONG width = byteCell ? 8 : gm.width;
        if (byteCell && !st.italic && !st.bold && col >= 0 && col % 8 == 0 && col / 8 < g.bpr) {
            for (LONG r = 0; r < h; r++) tmpl[r * g.bpr + col / 8] = charData[r * modulo + offset / 8];
        } else if (!st.italic) {
            OrGlyphBits(tmpl, g.bpr, h, g.width, col, charData, modulo, offset, width);
            if (st.bold) OrGlyphBits(tmpl, g.bpr, h, g.width, col + smear, charData, modulo, offset, width);
        } else {
            // Italic: each row at its own lean.
            for (LONG r = 0; r < h; r++) {
                const LONG shift = ItalicShift(tf, r);
                UBYTE *trow = tmpl + r * g.bpr;
                const UBYTE *srow = charData + r * modulo;
                OrGlyphBits(trow, g.bpr, 1, g.width, col + shift, srow, modulo, offset, width);
                if (st.bold) OrGlyphBits(trow, g.bpr, 1, g.width, col + shift + smear, srow, modulo, offset, width);
            }
        }
        pen += gm.kern + rp->TxSpacing + gm.space;
    }
    // The underline breaks a pixel to either side of each descender.
    if (st.underline && UnderlineFits(tf)) {
        UBYTE *row = tmpl + (tf->tf_Baseline + 1) * g.bpr;
        Buffer snap{size_t(g.bpr)};
        if (!snap) return;
        memcpy(snap.get(), row, size_t(g.bpr));
        for (LONG c = 0; c < g.width; c++) {
            const bool left = c > 0 && GetBit(snap.get(), c - 1), right = c + 1 < g.width && GetBit(snap.get(), c + 1);
            if (!GetBit(snap.get(), c) && !left && !right) PutBit(row, c);
        }
    }
}

// The pens, mode and pattern of a rastport, put back when the object goes.
class SavedState {
public:
    explicit SavedState(RastPort *rp)
        : rp_(rp), fg_(rp->FgPen), bg_(rp->BgPen), mode_(rp->DrawMode), mask_(rp->Mask), flags_(rp->Flags),
          fgColor_(rp->FgColor), bgColor_(rp->BgColor), pattern_(rp->AreaPtrn), patternSize_(rp->AreaPtSz) {}
    ~SavedState() {
        rp_->FgPen = fg_;
        rp_->BgPen = bg_;
        rp_->DrawMode = mode_;
        rp_->Mask = mask_;
        rp_->Flags = flags_;
        rp_->FgColor = fgColor_;
        rp_->BgColor = bgColor_;
        rp_->AreaPtrn = pattern_;
        rp_->AreaPtSz = patternSize_;
    }
    SavedState(const SavedState &) = delete;
    SavedState &operator=(const SavedState &) = delete;
    UBYTE mask() const { return mask_; }

private:
    RastPort *rp_;
    BYTE fg_, bg_, mode_;
    UBYTE mask_;
    UWORD flags_;
    ULONG fgColor_, bgColor_;
    UWORD *pattern_;
    BYTE patternSize_;
};

void BackgroundAsForeground(RastPort *rp) {
    rp->FgPen = rp->BgPen;
    if (rp->Flags & RPF_BGRGB) {
        rp->FgColor = rp->BgColor;
        rp->Flags |= RPF_FGRGB;
    } else {
        rp->Flags &= ~RPF_FGRGB;
    }
}

void SetForegroundPen(RastPort *rp, ULONG pen) {
    rp->FgPen = BYTE(pen);
    rp->Flags &= ~RPF_FGRGB;
}

// A solid rectangle in the foreground (or the background) through the rectangle fill.
void FillBox(RastPort *rp, LONG x, LONG y, LONG w, LONG h, bool background) {
    SavedState saved(rp);
    if (background) BackgroundAsForeground(rp);
    rp->DrawMode = JAM1;
    rp->AreaPtrn = nullptr;
    rp->AreaPtSz = 0;
    Gfx()->FillRastRect(rp, WORD(x), WORD(y), WORD(x + w - 1), WORD(y + h - 1));
}

void InvertBox(UBYTE *tmpl, LONG bpr, LONG pad, LONG w, LONG h) {
    for (LONG y = 0; y < h; y++)
        for (LONG x = pad; x < pad + w; x++) tmpl[y * bpr + (x >> 3)] ^= UBYTE(0x80 >> (x & 7));
}

void Blit(const UBYTE *tmpl, LONG bpr, RastPort *rp, LONG x, LONG y, LONG w, LONG h, LONG pad = 0) {
    Gfx()->BlitTemplate(tmpl, WORD(pad), WORD(bpr), rp, WORD(x), WORD(y), WORD(w), WORD(h));
}

// Draws a template (its pixels from column pad on) in the rastport's mode: JAM2 fills
// the box first, inverse video swaps set and clear bits of the box.
void DrawTemplate(RastPort *rp, UBYTE *tmpl, LONG bpr, LONG x, LONG y, LONG w, LONG h, LONG pad = 0) {
    if (w <= 0 || h <= 0) return;
    const UBYTE mode = UBYTE(rp->DrawMode);
    const bool inverse = mode & INVERSVID;
    if (mode & COMPLEMENT) {
        if (!inverse) return Blit(tmpl, bpr, rp, x, y, w, h, pad);
        InvertBox(tmpl, bpr, pad, w, h);
        SavedState saved(rp);
        rp->DrawMode = BYTE(mode & ~INVERSVID);
        return Blit(tmpl, bpr, rp, x, y, w, h, pad);
    }
    if (mode & JAM2) {
        FillBox(rp, x, y, w, h, !inverse);
        SavedState saved(rp);
        if (inverse) BackgroundAsForeground(rp);
        rp->DrawMode = JAM1;
        return Blit(tmpl, bpr, rp, x, y, w, h, pad);
    }
    if (inverse) {
        InvertBox(tmpl, bpr, pad, w, h);
        SavedState saved(rp);
        rp->DrawMode = JAM1;
        return Blit(tmpl, bpr, rp, x, y, w, h, pad);
    }
    Blit(tmpl, bpr, rp, x, y, w, h, pad);
}

void AdvancePen(RastPort *rp, const TextExtent &te) {
    rp->cp_x = WORD(std::min<LONG>(LONG(rp->cp_x) + WORD(te.te_Width), 32767));
}

// Without a work buffer: glyph by glyph, in the rastport's mode, without soft styles.
void DrawGlyphByGlyph(RastPort *rp, CONST_STRPTR s, UWORD count) {
    const TextFont *tf = rp->Font;
    const auto *data = static_cast<const UBYTE *>(tf->tf_CharData);
    LONG pen = rp->cp_x;
    const LONG top = rp->cp_y - tf->tf_Baseline;
    for (UWORD k = 0; k < count; k++) {
        const GlyphMetrics g = GlyphOf(tf, UBYTE(s[k]));
        if (data && g.width > 0)
            Gfx()->BlitTemplate(data + 2 * (g.offset / 16), WORD(g.offset % 16), WORD(tf->tf_Modulo), rp, WORD(pen + g.kern),
                                WORD(top), WORD(g.width), WORD(tf->tf_YSize));
        pen += g.kern + rp->TxSpacing + g.space;
    }
    rp->cp_x = WORD(std::min<LONG>(pen, 32767));
}

bool IsColorFont(const TextFont *tf) {
    if (!(tf->tf_Style & FSF_COLORFONT)) return false;
    const auto *ctf = reinterpret_cast<const ColorTextFont *>(tf);
    return ctf->ctf_Depth >= 1 && ctf->ctf_Depth <= 8;
}

// The 0x0RGB colour of a colour font as 0xAARRGGBB.
ULONG WidenColor(UWORD rgb) {
    return 0xFF000000u | (ULONG((rgb >> 8) & 15) * 17) << 16 | (ULONG((rgb >> 4) & 15) * 17) << 8 | ULONG(rgb & 15) * 17;
}

void DrawColorRun(RastPort *rp, CONST_STRPTR s, UWORD count, const TextExtent &te) {
    const auto *ctf = reinterpret_cast<const ColorTextFont *>(rp->Font);
    const TextFont *tf = rp->Font;
    const ULONG d = Gfx()->GetBitMapAttr(rp->BitMap, BMA_DEPTH);
    const LONG D = std::min<LONG>(LONG(d), 8);
    if (D <= 0) return AdvancePen(rp, te);
    const ULONG M = (1u << D) - 1;
    const LONG depth = ctf->ctf_Depth;
    const bool mapping = (ctf->ctf_Flags & CT_MAPCOLOR) && ctf->ctf_Low <= ctf->ctf_FgColor && ctf->ctf_FgColor <= ctf->ctf_High;
    const LONG F = mapping ? depth : std::min(D, depth);
    const LONG P = (mapping && D < depth) ? std::min<LONG>(depth, 8) : D;
    const ULONG planeMask = (1u << P) - 1;

    const Geometry g = GeometryOf(tf, te);
    const LONG w = LONG(te.te_Extent.MaxX) - te.te_Extent.MinX + 1, h = tf->tf_YSize;
    Buffer planes(g.Bytes() * size_t(F + 1));
    Buffer colors(size_t(std::max<LONG>(w, 1)) * size_t(h));
    if (!planes || !colors) return DrawGlyphByGlyph(rp, s, count);
    for (LONG p = 0; p < F; p++)
        Assemble(rp, tf, static_cast<const UBYTE *>(ctf->ctf_CharData[p]), s, count, te, g, planes.get() + g.Bytes() * size_t(p));

    // Colour of each pixel of the box, after the foreground mapping and inverse video.
    const bool remap = mapping && (ULONG(UBYTE(rp->FgPen)) & M) != ctf->ctf_FgColor;
    bool present[256] = {};
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) {
            ULONG c = 0;
            for (LONG p = 0; p < F; p++)
                if (GetBit(planes.get() + g.Bytes() * size_t(p) + y * g.bpr, x)) c |= 1u << p;
            if (remap && (c & planeMask) == ctf->ctf_FgColor) c = ULONG(UBYTE(rp->FgPen)) & planeMask;
            if (rp->DrawMode & INVERSVID) c ^= planeMask;
            colors.get()[y * w + x] = UBYTE(c);
            present[c & 0xFF] = true;
        }
    UBYTE *tmpl = planes.get() + g.Bytes() * size_t(F);
    auto templateOf = [&](auto &&on) {
        memset(tmpl, 0, g.Bytes());
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++)
                if (on(colors.get()[y * w + x])) PutBit(tmpl + y * g.bpr, x);
    };

    const LONG x0 = rp->cp_x + te.te_Extent.MinX, y0 = rp->cp_y - tf->tf_Baseline;
    const int mode = rp->DrawMode & (JAM2 | COMPLEMENT);
    SavedState saved(rp);
    if (mode == (JAM2 | COMPLEMENT)) {
        // The whole box is inverted.
        templateOf([](UBYTE) { return true; });
        rp->DrawMode = COMPLEMENT;
        Blit(tmpl, g.bpr, rp, x0, y0, w, h);
    } else if (mode == COMPLEMENT) {
        // Each plane of the colours is exclusive-ored in.
        for (LONG p = 0; p < P; p++) {
            templateOf([p](UBYTE c) { return (c >> p) & 1; });
            rp->Mask = UBYTE(saved.mask() & (1u << p));
            rp->DrawMode = COMPLEMENT;
            Blit(tmpl, g.bpr, rp, x0, y0, w, h);
        }
    } else {
        // JAM2 draws colour 0 too; JAM1 leaves its pixels alone.
        if (mode == JAM2) {
            SetForegroundPen(rp, 0);
            FillBox(rp, x0, y0, w, h, false);
        }
        const ColorFontColors *cfc = ctf->ctf_ColorFontColors;
        const bool ownColors = (rp->Flags & RPF_FONTCOLORS) && d > 8 && cfc && cfc->cfc_ColorTable;
        for (ULONG c = 1; c < 256; c++) {
            if (!present[c]) continue;
            templateOf([c](UBYTE v) { return v == c; });
            if (ownColors && c >= ctf->ctf_Low && c < ULONG(ctf->ctf_Low) + cfc->cfc_Count) {
                rp->FgColor = WidenColor(cfc->cfc_ColorTable[c - ctf->ctf_Low]);
                rp->Flags |= RPF_FGRGB;
            } else {
                SetForegroundPen(rp, c);
            }
            rp->DrawMode = JAM1;
            Blit(tmpl, g.bpr, rp, x0, y0, w, h);
        }
    }
    AdvancePen(rp, te);
}

void DrawTextRun(RastPort *rp, CONST_STRPTR s, UWORD count, const TextExtent &te) {
    const TextFont *tf = rp->Font;
    if (IsColorFont(tf)) return DrawColorRun(rp, s, count, te);
    const LONG x = rp->cp_x + te.te_Extent.MinX;
    const Geometry g = GeometryOf(tf, te, x & 7);
    Buffer tmpl(g.Bytes());
    if (!tmpl) return DrawGlyphByGlyph(rp, s, count);
    Assemble(rp, tf, static_cast<const UBYTE *>(tf->tf_CharData), s, count, te, g, tmpl.get());
    DrawTemplate(rp, tmpl.get(), g.bpr, x, rp->cp_y - tf->tf_Baseline, LONG(te.te_Extent.MaxX) - te.te_Extent.MinX + 1,
                 tf->tf_YSize, g.pad);
    AdvancePen(rp, te);
}

// --- Coverage glyphs ---------------------------------------------------------------------

bool AlphaApplies(RastPort *rp) {
    const TextFont *tf = rp->Font;
    if (!Base()->AlphaFonts || !(tf->tf_Style & FSF_ALPHA) || (tf->tf_Style & FSF_COLORFONT)) return false;
    const auto *atf = reinterpret_cast<const AlphaTextFont *>(tf);
    if (atf->atf_Self != atf || !atf->atf_CharData || !atf->atf_CharLoc) return false;
    return Gfx()->GetBitMapAttr(rp->BitMap, BMA_BYTESPERPIXEL) >= 2;
}

// Composes the run's coverage (W bytes a row, fontHeight + 1 rows) by maximum.
void AssembleCoverage(const RastPort *rp, CONST_STRPTR s, UWORD count, const TextExtent &te, LONG W, UBYTE *cov) {
    const auto *atf = reinterpret_cast<const AlphaTextFont *>(rp->Font);
    const TextFont *tf = rp->Font;
    const SoftStyles st = SoftStylesOf(rp);
    const LONG h = tf->tf_YSize, smear = tf->tf_BoldSmear;
    auto put = [&](LONG row, LONG col, UBYTE v) {
        if (col >= 0 && col < W) {
            UBYTE &dst = cov[row * W + col];
            if (v > dst) dst = v;
        }
    };
    LONG pen = -te.te_Extent.MinX;
    for (UWORD k = 0; k < count; k++) {
        const GlyphMetrics gm = GlyphOf(tf, UBYTE(s[k]));
        const ULONG loc = atf->atf_CharLoc[GlyphIndex(tf, UBYTE(s[k]))];
        const LONG width = LONG(loc & 0xFFFF);
        const LONG c = pen + gm.kern;
        for (LONG r = 0; r < h; r++) {
            const UBYTE *src = atf->atf_CharData + r * atf->atf_Modulo + (loc >> 16);
            auto at = [&](LONG i) -> UBYTE { return i >= 0 && i < width ? src[i] : 0; };
            const LONG lean = LONG(tf->tf_Baseline) - r;
            const LONG start = c + (st.italic ? HalfDown(lean) : 0);
            if (st.italic && (lean & 1)) {
                // Half a pixel further right: each value shares itself with its right neighbour.
                for (LONG i = 0; i <= width; i++) put(r, start + i, UBYTE((at(i) >> 1) + (at(i - 1) >> 1)));
                if (st.bold)
                    for (LONG i = 0; i <= width; i++) {
                        const UBYTE left = std::max(at(i - 1), at(i - 1 + smear));
                        put(r, start + smear + i, UBYTE((at(i) >> 1) + (left >> 1)));
                    }
            } else {
                for (LONG i = 0; i < width; i++) put(r, start + i, src[i]);
                if (st.bold)
                    for (LONG i = 0; i < width; i++) put(r, start + smear + i, src[i]);
            }
        }
        pen += gm.kern + rp->TxSpacing + gm.space;
    }
    if (st.underline) {
        UBYTE *row = cov + (tf->tf_Baseline + 1) * W;
        Buffer snap{size_t(W)};
        if (!snap) return;
        memcpy(snap.get(), row, size_t(W));
        for (LONG x = 0; x < W; x++) {
            const bool inked = snap.get()[x] >= 128 || (x > 0 && snap.get()[x - 1] >= 128) || (x + 1 < W && snap.get()[x + 1] >= 128);
            if (!inked) row[x] = 255;
        }
    }
}

void DrawAlphaRun(RastPort *rp, CONST_STRPTR s, UWORD count, const TextExtent &te) {
    const TextFont *tf = rp->Font;
    const Geometry g = GeometryOf(tf, te);
    const LONG W = g.width, h = tf->tf_YSize;
    Buffer cov(size_t(W) * size_t(h + 1));
    if (!cov) return DrawGlyphByGlyph(rp, s, count);
    AssembleCoverage(rp, s, count, te, W, cov.get());
    const LONG x = rp->cp_x + te.te_Extent.MinX, y = rp->cp_y - tf->tf_Baseline;
    const LONG w = LONG(te.te_Extent.MaxX) - te.te_Extent.MinX + 1;
    if (w > 0) {
        const UBYTE mode = UBYTE(rp->DrawMode);
        if (mode & COMPLEMENT) {
            // Inverting has no shades: the pixels at least half covered are inverted.
            Buffer tmpl(g.Bytes());
            if (tmpl) {
                for (LONG r = 0; r < h; r++)
                    for (LONG i = 0; i < w; i++)
                        if (cov.get()[r * W + i] >= 128) PutBit(tmpl.get() + r * g.bpr, i);
                DrawTemplate(rp, tmpl.get(), g.bpr, x, y, w, h);
            }
        } else {
            if (mode & INVERSVID)
                for (LONG r = 0; r < h; r++)
                    for (LONG i = 0; i < w; i++) cov.get()[r * W + i] = UBYTE(255 - cov.get()[r * W + i]);
            if (mode & JAM2) FillBox(rp, x, y, w, h, true);
            const TagItem tags[] = {
                {BLITA_Source, ULONG(reinterpret_cast<uintptr_t>(cov.get()))},
                {BLITA_SrcType, BLITT_ALPHA},
                {BLITA_SrcBytesPerRow, ULONG(W)},
                {BLITA_Dest, ULONG(reinterpret_cast<uintptr_t>(rp))},
                {BLITA_DestType, BLITT_RASTPORT},
                {BLITA_DestX, ULONG(x)},
                {BLITA_DestY, ULONG(y)},
                {BLITA_Width, ULONG(w)},
                {BLITA_Height, ULONG(h)},
                {TAG_DONE, 0},
            };
            Gfx()->BlitTagList(tags);
        }
    }
    AdvancePen(rp, te);
}

// Cuts the text into runs of at most maxPixels, each measured by FitText.
void DrawRuns(RastPort *rp, CONST_STRPTR s, UWORD count, LONG maxPixels,
              void (*draw)(RastPort *, CONST_STRPTR, UWORD, const TextExtent &)) {
    TextExtent te;
    Gfx()->MeasureText(rp, s, count, &te);
    if (LONG(UWORD(te.te_Width - 1)) < maxPixels) return draw(rp, s, count, te);
    while (count) {
        const LONG limit = rp->cp_x < 0 ? maxPixels : std::min<LONG>(32767 - rp->cp_x, maxPixels);
        const ULONG n = Gfx()->FitText(rp, s, count, &te, nullptr, 1, UWORD(std::max<LONG>(limit, 0)), 32767);
        if (!n) break;
        draw(rp, s, UWORD(n), te);
        s += n;
        count = UWORD(count - n);
    }
}

// --- The methods -------------------------------------------------------------------------

void Text(GfxIFace *, RastPort *rp, CONST_STRPTR s, UWORD count) {
    if (!rp || !rp->Font || !rp->BitMap || !s || !count) return;
    LayerHold hold(rp, false); // the runs are drawn through the library
    if (AlphaApplies(rp)) DrawRuns(rp, s, count, kAlphaRunPixels, DrawAlphaRun);
    else DrawRuns(rp, s, count, kRunPixels, DrawTextRun);
}

void MeasureText(GfxIFace *, RastPort *rp, CONST_STRPTR s, UWORD count, TextExtent *te) {
    if (!te) return;
    memset(te, 0, sizeof(*te));
    if (!rp || !rp->Font) return;
    RunExtent ext(rp);
    for (UWORD k = 0; s && k < count; k++) ext.Append(UBYTE(s[k]));
    ext.Fill(te);
}

WORD TextLength(GfxIFace *, RastPort *rp, CONST_STRPTR s, UWORD count) {
    if (!rp || !rp->Font || !s) return 0;
    RunExtent ext(rp);
    for (UWORD k = 0; k < count; k++) ext.Append(UBYTE(s[k]));
    return WORD(std::clamp<LONG>(ext.Advance(), -32768, 32767));
}

bool Within(const Rectangle &inner, const Rectangle &outer) {
    return inner.MinX >= outer.MinX && inner.MaxX <= outer.MaxX && inner.MinY >= outer.MinY && inner.MaxY <= outer.MaxY;
}

// How many characters fit into width x height (and the constraining extent): read
// forward from s, or backward from s for a negative direction. te gets their extent.
ULONG FitText(GfxIFace *, RastPort *rp, CONST_STRPTR s, UWORD count, TextExtent *te, const TextExtent *constrain,
              LONG direction, UWORD width, UWORD height) {
    if (!rp || !rp->Font || !s || !te) {
        if (te) memset(te, 0, sizeof(*te));
        return 0;
    }
    RunExtent fit(rp);
    ULONG n = 0;
    if (rp->Font->tf_YSize <= height) {
        for (; n < count; n++) {
            RunExtent trial = fit;
            if (direction < 0) trial.Prepend(UBYTE(s[-LONG(n)]));
            else trial.Append(UBYTE(s[n]));
            if (trial.Room() > width) break;
            if (constrain) {
                TextExtent t;
                trial.Fill(&t);
                if (!Within(t.te_Extent, constrain->te_Extent)) break;
            }
            fit = trial;
        }
    }
    fit.Fill(te);
    return n;
}

LONG SetFont(GfxIFace *, RastPort *rp, TextFont *tf) {
    if (!rp || !tf) return FALSE;
    rp->Font = tf;
    rp->TxHeight = tf->tf_YSize;
    rp->TxWidth = tf->tf_XSize;
    rp->TxBaseline = tf->tf_Baseline;
    return TRUE;
}

void AskFont(GfxIFace *, RastPort *rp, TextAttr *ta) {
    if (!ta) return;
    memset(ta, 0, sizeof(*ta));
    if (!rp || !rp->Font) return;
    const TextFont *tf = rp->Font;
    ta->ta_Name = tf->tf_Message.mn_Node.ln_Name;
    ta->ta_YSize = tf->tf_YSize;
    ta->ta_Style = tf->tf_Style;
    ta->ta_Flags = tf->tf_Flags;
}

// The styles Text can add to the font: those it does not have itself.
ULONG AskSoftStyle(GfxIFace *, RastPort *rp) {
    if (!rp || !rp->Font) return 0;
    return ~ULONG(rp->Font->tf_Style) & (FSF_UNDERLINED | FSF_BOLD | FSF_ITALIC);
}

// Changes the soft styles in enable that the font allows; returns the styles text gets.
ULONG SetSoftStyle(GfxIFace *, RastPort *rp, ULONG style, ULONG enable) {
    if (!rp || !rp->Font) return 0;
    const ULONG allowed = Gfx()->AskSoftStyle(rp) & enable;
    rp->AlgoStyle = UBYTE((rp->AlgoStyle & ~allowed) | (style & allowed));
    return (rp->AlgoStyle | rp->Font->tf_Style) & (FSF_UNDERLINED | FSF_BOLD | FSF_ITALIC | FSF_EXTENDED);
}

} // namespace

void InstallTextMethods(GfxIFace *g) {
    g->Text.fn = Text;
    g->MeasureText.fn = MeasureText;
    g->TextLength.fn = TextLength;
    g->FitText.fn = FitText;
    g->SetFont.fn = SetFont;
    g->AskFont.fn = AskFont;
    g->AskSoftStyle.fn = AskSoftStyle;
    g->SetSoftStyle.fn = SetSoftStyle;
    InstallFontMethods(g);
}

} // namespace tavro::gfx
