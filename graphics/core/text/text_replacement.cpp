// Text: every run of characters is assembled into one 1-bit template (soft bold, italic
// and underline included) and drawn with one BlitTemplate, so that a board expands a whole
// run at once; colour fonts a template a plane (colour_text.cpp), coverage fonts on
// direct-colour bitmaps a coverage map a run (alpha_text.cpp). Runs are at most 2000
// pixels wide; without a work buffer a run is drawn glyph by glyph.
#include "text_replacement.h"
#include "../fills/template_replacement.h"
#include "../frame/kept_slot.h"
#include <graphics/clip.h>
#include <graphics/text.h>
#include <proto/exec.h>
#include <cstring>
#include <vector>

namespace vidcore {

using KeptText = VIDCORE_KEPT(GfxIFace, Text);

namespace {

constexpr LONG kRunLimit = 2000;
constexpr UBYTE kStyleUnderlined = 0x01, kStyleBold = 0x02, kStyleItalic = 0x04, kStyleColour = 0x40;
constexpr UBYTE kByteCellFlag = 0x02;

// Rounds down, where C++ division rounds towards zero: -3 gives -2, 3 gives 1. Italic rows
// therefore step once every two rows on both sides of the baseline.
LONG FloorHalf(LONG v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

} // namespace

GlyphMetrics GlyphOf(const TextFont *tf, UBYTE c) {
    // Characters outside the font's range use the entry after the last character's in the glyph
    // tables.
    if (c < tf->tf_LoChar || c > tf->tf_HiChar) c = UBYTE(tf->tf_HiChar + 1);
    const ULONG i = ULONG(c) - tf->tf_LoChar;
    GlyphMetrics g{};
    g.kern = tf->tf_CharKern ? static_cast<const WORD *>(tf->tf_CharKern)[i] : 0;
    // Without a spacing table, kern and space add up to tf_XSize, so the advance is the nominal
    // width whatever the kern: 8 wide with kern 1 leaves 7.
    g.space = tf->tf_CharSpace ? static_cast<const WORD *>(tf->tf_CharSpace)[i] : LONG(tf->tf_XSize) - g.kern;
    // Bit offset in the upper half, width in the lower: 0x00180008 is 8 pixels starting at bit 24.
    const ULONG loc = static_cast<const ULONG *>(tf->tf_CharLoc)[i];
    g.offset = loc >> 16;
    g.width = loc & 0xFFFF;
    return g;
}

TextGeometry TextGeometryOf(const TextFont *tf, const TextExtent &te) {
    TextGeometry g{};
    // Adds room for the bold smear and for the italic lean, half the height. An extent of 0 to 99
    // with smear 1 and height 16 gives 99 + 1 + 3 + 8 = 111 columns, rounded up to whole words as
    // 14 bytes a row.
    g.width = LONG(te.te_Extent.MaxX) - te.te_Extent.MinX + tf->tf_BoldSmear + 3 + tf->tf_YSize / 2;
    if (g.width < 1) g.width = 1;
    g.bytesPerRow = 2 * ((g.width + 15) / 16);
    g.rows = tf->tf_YSize + 1;
    return g;
}

// The library's 32768-byte buffer when it is free and large enough, else one of its own.
UBYTE *AllocTextBuffer(ULONG size) {
    // MutexAttempt does not wait, so a task that finds the shared buffer busy allocates instead of
    // blocking. Both paths return zeroed memory, which the assemblers depend on because they OR
    // bits in.
    if (gBase->textBuffer && size <= gBase->textBufferSize && IExec->MutexAttempt(gBase->textMutex)) {
        memset(gBase->textBuffer, 0, size);
        return static_cast<UBYTE *>(gBase->textBuffer);
    }
    return static_cast<UBYTE *>(IExec->AllocVec(size, MEMF_SHARED | MEMF_CLEAR));
}

void FreeTextBuffer(UBYTE *buffer) {
    if (!buffer) return;
    // The address tells which path supplied the buffer; releasing the mutex must happen on the
    // task that obtained it.
    if (buffer == gBase->textBuffer) IExec->MutexRelease(gBase->textMutex);
    else IExec->FreeVec(buffer);
}

// Bits count from the top of each byte: bit 10 is mask 0x20 of byte 1. Negative destination
// columns are skipped, but the right edge is up to the caller, who must limit count.
void OrBitSpan(const UBYTE *source, ULONG sourceBit, UBYTE *destination, LONG destinationBit, LONG count) {
    for (LONG k = 0; k < count; k++) {
        const ULONG s = sourceBit + ULONG(k);
        if (!((source[s >> 3] >> (7 - (s & 7))) & 1)) continue;
        const LONG d = destinationBit + k;
        if (d < 0) continue;
        destination[d >> 3] |= UBYTE(0x80 >> (d & 7));
    }
}

// A style the font already has by design is not applied again, or a bold face would be smeared
// twice.
SoftStyles SoftStylesOf(const RastPort *rp) {
    const UBYTE soft = rp->AlgoStyle, own = rp->Font->tf_Style;
    return {(soft & kStyleBold) && !(own & kStyleBold), (soft & kStyleItalic) && !(own & kStyleItalic),
            (soft & kStyleUnderlined) && !(own & kStyleUnderlined)};
}

bool UsesByteCells(const RastPort *rp) {
    const TextFont *tf = rp->Font;
    const auto *ext = reinterpret_cast<const TextFontExtension *>(tf->tf_Extension);
    // The back pointer confirms that the extension belongs to this font. Extra spacing rules byte
    // cells out because AssembleText places them at multiples of tf_XSize.
    return ext && ext->tfe_BackPtr == tf && (ext->tfe_Flags0 & kByteCellFlag) && rp->TxSpacing == 0;
}

// On true the pen has already been moved past the run, so the caller just returns. The walk over
// the clip rectangles relies on the layer lock taken in TextReplacement.
bool TextRunHidden(RastPort *rp, const TextExtent &te) {
    const Layer *layer = rp->Layer;
    if (!layer || layer->SuperClipRect) return false;
    const TextFont *tf = rp->Font;
    const LONG ox = layer->bounds.MinX - layer->Scroll_X, oy = layer->bounds.MinY - layer->Scroll_Y;
    const LONG x0 = ox + rp->cp_x + te.te_Extent.MinX, x1 = ox + rp->cp_x + te.te_Extent.MaxX + 1;
    const LONG y0 = oy + rp->cp_y - tf->tf_Baseline, y1 = y0 + tf->tf_YSize;
    for (const ClipRect *cr = layer->ClipRect; cr; cr = cr->Next) {
        if (cr->bounds.MinX > x1 || cr->bounds.MaxX < x0 || cr->bounds.MinY > y1 || cr->bounds.MaxY < y0) continue;
        // A rectangle that is visible, or obscured but backed by a bitmap, has somewhere to put
        // pixels. An obscured one without a bitmap has not, so it does not stop the run from being
        // skipped.
        if (!cr->lobs || cr->BitMap) return false;
    }
    rp->cp_x = WORD(std::min<LONG>(LONG(rp->cp_x) + WORD(te.te_Width), 32767));
    return true;
}

// With a given buffer the template is neither drawn nor freed, but the pen of rp still moves,
// which is why the colour renderer passes a copy of its rastport. That buffer must be zeroed and
// hold tf_YSize rows of the geometry's width.
bool AssembleText(RastPort *rp, CONST_STRPTR s, UWORD count, const TextExtent &te, UBYTE *given, const UBYTE *charData) {
    const TextFont *tf = rp->Font;
    const TextGeometry g = TextGeometryOf(tf, te);
    UBYTE *buffer = given ? given : AllocTextBuffer(ULONG(g.bytesPerRow) * ULONG(g.rows));
    if (!buffer) return false;
    const SoftStyles st = SoftStylesOf(rp);
    const bool byteCell = UsesByteCells(rp);
    const auto *data = static_cast<const UBYTE *>(charData);
    const LONG h = tf->tf_YSize, base = tf->tf_Baseline, smear = tf->tf_BoldSmear, modulo = tf->tf_Modulo;
    // Puts the leftmost pixel of the extent in column 0: with MinX -2 the pen starts at 2.
    LONG pen = -te.te_Extent.MinX;
    // Columns past the template's width are never written.
    auto orRow = [&](UBYTE *row, const UBYTE *src, ULONG bit, LONG col, LONG width) {
        // Clipping on the left skips source bits as well: column -3 with width 8 becomes column 0,
        // width 5, three bits further into the glyph.
        if (col < 0) bit += ULONG(-col), width += col, col = 0;
        if (col + width > g.width) width = g.width - col;
        if (width > 0) OrBitSpan(src, bit, row, col, width);
    };
    for (UWORD k = 0; k < count && data; k++) {
        const GlyphMetrics gm = GlyphOf(tf, UBYTE(s[k]));
        const LONG col = byteCell ? -te.te_Extent.MinX + LONG(k) * tf->tf_XSize : pen + gm.kern;
        const ULONG offset = byteCell ? (gm.offset / 8) * 8 : gm.offset;
        const LONG width = byteCell ? 8 : gm.width;
        for (LONG r = h - 1; r >= 0; r--) {
            UBYTE *row = buffer + r * g.bytesPerRow;
            const UBYTE *src = data + r * modulo;
            if (byteCell && !st.bold && !st.italic) {
                // An unstyled cell is one whole byte a row, so it is stored directly instead of
                // going through the bit loop.
                if (col >= 0 && col / 8 < g.bytesPerRow) row[col / 8] = src[offset / 8];
                continue;
            }
            // With the baseline at row 6, row 0 moves 3 pixels right and row 7 moves 1 left.
            const LONG shift = st.italic ? FloorHalf(base - r) : 0;
            orRow(row, src, offset, col + shift, width);
            if (st.bold) orRow(row, src, offset, col + shift + smear, width);
        }
        pen += gm.kern + rp->TxSpacing + gm.space;
    }
    if (st.underline && tf->tf_YSize > tf->tf_Baseline + 1) {
        UBYTE *row = buffer + (base + 1) * g.bytesPerRow;
        // Neighbours are tested against the row as it was before underlining. Tested live, each
        // new bit would block the next column and the line would come out dotted. The gaps left
        // around real ink let descenders show.
        std::vector<UBYTE> before(row, row + g.bytesPerRow);
        auto bitAt = [&](LONG c) { return c >= 0 && c < g.width && ((before[c >> 3] >> (7 - (c & 7))) & 1); };
        for (LONG c = 0; c < g.width; c++)
            if (!bitAt(c) && !bitAt(c - 1) && !bitAt(c + 1)) row[c >> 3] |= UBYTE(0x80 >> (c & 7));
    }
    if (!given) {
        // The blit takes the width of the extent, so the spare columns of the template do not
        // reach the rastport.
        IGraphics->BlitTemplate(buffer, 0, WORD(g.bytesPerRow), rp, WORD(rp->cp_x + te.te_Extent.MinX),
                                WORD(rp->cp_y - base), WORD(te.te_Extent.MaxX - te.te_Extent.MinX + 1), WORD(h));
        FreeTextBuffer(buffer);
    }
    rp->cp_x = WORD(std::min<LONG>(LONG(rp->cp_x) + WORD(te.te_Width), 32767));
    return true;
}

namespace {

// Needs no buffer, so it still works when memory is short, at the price of the soft styles.
void DrawGlyphByGlyph(RastPort *rp, CONST_STRPTR s, UWORD count) {
    const TextFont *tf = rp->Font;
    const auto *data = static_cast<const UBYTE *>(tf->tf_CharData);
    LONG pen = rp->cp_x;
    const LONG top = rp->cp_y - tf->tf_Baseline;
    for (UWORD k = 0; k < count; k++) {
        const GlyphMetrics g = GlyphOf(tf, UBYTE(s[k]));
        // The glyph's position is split into a word address and a bit within that word: offset 37
        // becomes byte 4, bit 5.
        if (data && g.width > 0)
            IGraphics->BlitTemplate(data + 2 * (g.offset / 16), WORD(g.offset % 16), WORD(tf->tf_Modulo), rp,
                                    WORD(pen + g.kern), WORD(top), WORD(g.width), WORD(tf->tf_YSize));
        pen += g.kern + rp->TxSpacing + g.space;
    }
    rp->cp_x = WORD(std::min<LONG>(pen, 32767));
}

bool IsColourFont(const TextFont *tf) {
    // The flag is tested before the cast because a plain TextFont has no ctf_Depth to read.
    if (!(tf->tf_Style & kStyleColour)) return false;
    const UBYTE depth = reinterpret_cast<const ColorTextFont *>(tf)->ctf_Depth;
    return depth >= 1 && depth <= 8;
}

// A renderer that declines leaves the pen where it was, and one that succeeds moves it, so the
// next one can start from the same position. A colour font that fails goes straight to single
// glyphs.
void DrawTextRun(RastPort *rp, CONST_STRPTR s, UWORD count, const TextExtent &te) {
    if (TextRunHidden(rp, te)) return;
    if (IsColourFont(rp->Font) && DrawColorFontText(rp, te, s, count)) return;
    if (!IsColourFont(rp->Font) &&
        AssembleText(rp, s, count, te, nullptr, static_cast<const UBYTE *>(rp->Font->tf_CharData)))
        return;
    DrawGlyphByGlyph(rp, s, count);
}

// Text of the 1-bit and colour renderers, in runs of at most 2000 pixels.
void DrawTextRuns(RastPort *rp, CONST_STRPTR s, UWORD count) {
    TextExtent te{};
    IGraphics->MeasureText(rp, s, count, &te);
    // The unsigned subtraction sends width 0 to the loop as well, since it wraps to 65535; widths
    // 1 to 2000 are drawn in one run.
    if (UWORD(te.te_Width - 1) < kRunLimit) {
        DrawTextRun(rp, s, count, te);
    } else {
        while (count) {
            // Keeps the run from carrying the pen past the largest WORD: at 32000 there are 767
            // pixels left.
            const LONG limit = rp->cp_x < 0 ? kRunLimit : std::min<LONG>(32767 - rp->cp_x, kRunLimit);
            const ULONG n = IGraphics->FitText(rp, s, count, &te, nullptr, 1, UWORD(limit), 32767);
            // Without this exit, a character too wide for the limit would repeat the loop forever.
            if (!n) break;
            DrawTextRun(rp, s, UWORD(n), te);
            s += n;
            count = UWORD(count - n);
        }
    }
}

} // namespace

void TextReplacement(GfxIFace *self, RastPort *rp, CONST_STRPTR s, UWORD count) {
    if (!rp || !rp->Font || !rp->BitMap || !s || !count) return;
    // The platform's own direct-colour bitmaps keep the platform's renderer.
    if (IsPlatformDirect(rp->BitMap)) return KeptText::old(self, rp, s, count);
    Layer *layer = rp->Layer;
    // Held over the whole call so that the clip rectangles cannot change between the visibility
    // test and the drawing.
    if (layer) IExec->ObtainSemaphore(&layer->Lock);
    // DrawAlphaText returns false before it draws anything, so the text is not drawn twice.
    if (!DrawAlphaText(rp, s, count)) DrawTextRuns(rp, s, count);
    if (layer) IExec->ReleaseSemaphore(&layer->Lock);
}

} // namespace vidcore
