#ifndef TAVRO_GRAPHICS_TEXTLAYOUT_H
#define TAVRO_GRAPHICS_TEXTLAYOUT_H
// Where the glyphs of a run go: per-character metrics from the font's tables, the
// algorithmic styles a rastport asks for, and the extent of a run. Measuring and drawing
// share these, so what MeasureText reports is exactly what Text draws.
#include "../graphics_private.h"

namespace tavro::gfx {

struct GlyphMetrics {
    LONG kern;     // first ink column against the pen
    LONG space;    // pen movement after the kern
    ULONG offset;  // bit offset of the glyph in each row of glyph data
    LONG width;    // pixels of glyph data per row
};
// Characters outside LoChar..HiChar use the glyph after HiChar. Inline: measuring and
// drawing take these for every character.
inline LONG GlyphIndex(const TextFont *tf, UBYTE c) {
    const LONG lo = tf->tf_LoChar, hi = tf->tf_HiChar;
    const LONG i = (c < lo || c > hi) ? hi - lo + 1 : c - lo;
    return i < 0 ? 0 : i;
}
inline GlyphMetrics GlyphOf(const TextFont *tf, UBYTE c) {
    const LONG i = GlyphIndex(tf, c);
    GlyphMetrics g{};
    g.kern = tf->tf_CharKern ? static_cast<const WORD *>(tf->tf_CharKern)[i] : 0;
    g.space = tf->tf_CharSpace ? static_cast<const WORD *>(tf->tf_CharSpace)[i] : LONG(tf->tf_XSize) - g.kern;
    const ULONG loc = tf->tf_CharLoc ? static_cast<const ULONG *>(tf->tf_CharLoc)[i] : 0;
    g.offset = loc >> 16;
    g.width = LONG(loc & 0xFFFF);
    return g;
}

// The styles Text adds to the font's own: each only where the font lacks it.
struct SoftStyles {
    bool bold, italic, underline;
};
SoftStyles SoftStylesOf(const RastPort *rp);
// Whether a soft underline fits under the baseline.
bool UnderlineFits(const TextFont *tf);

// floor(a / 2), also for negative a.
inline LONG HalfDown(LONG a) { return a >= 0 ? a / 2 : -((1 - a) / 2); }
// Italic row shift: rows above the baseline lean right.
inline LONG ItalicShift(const TextFont *tf, LONG row) { return HalfDown(LONG(tf->tf_Baseline) - row); }

// The extent of a run, built a character at a time from either end.
class RunExtent {
public:
    explicit RunExtent(const RastPort *rp);
    void Append(UBYTE c) {
        const GlyphMetrics g = GlyphOf(tf_, c);
        AddInk(advance_, g);
        advance_ += g.kern + spacing_ + g.space;
    }
    void Prepend(UBYTE c);
    LONG Advance() const { return advance_; }
    void Fill(TextExtent *te) const;
    // Horizontal room the run needs: its advance and its ink, from the leftmost column.
    LONG Room() const;

private:
    void AddInk(LONG pen, const GlyphMetrics &g) {
        if (g.width <= 0) return;
        const LONG left = pen + g.kern + shiftMin_, right = pen + g.kern + g.width - 1 + shiftMax_ + smear_;
        if (!ink_) {
            minX_ = left;
            maxX_ = right;
            ink_ = true;
        } else {
            minX_ = left < minX_ ? left : minX_;
            maxX_ = right > maxX_ ? right : maxX_;
        }
    }
    const RastPort *rp_;
    const TextFont *tf_;
    SoftStyles styles_;
    LONG spacing_, smear_;
    LONG shiftMin_ = 0, shiftMax_ = 0;
    LONG advance_ = 0;
    LONG minX_ = 0, maxX_ = -1;
    bool ink_ = false;
};

} // namespace tavro::gfx

#endif
