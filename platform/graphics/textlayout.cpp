// Glyph metrics and run extents.
#include "textlayout.h"
#include <algorithm>

namespace tavro::gfx {

// Turns characters into glyph metrics and adds them up into the extent of a run. GlyphIndex picks
// the table entry, GlyphOf reads it, and AddInk widens the bounds that Fill and Room later report.
// Append and Prepend keep the pen position and the ink bounds in step, both counted from the start
// of the run.
LONG GlyphIndex(const TextFont *tf, UBYTE c) {
    LONG lo = tf->tf_LoChar, hi = tf->tf_HiChar;
    LONG i = (c < lo || c > hi) ? hi - lo + 1 : c - lo;
    // A font whose HiChar lies well below LoChar would give a negative index, so entry 0 is used.
    return i < 0 ? 0 : i;
}

GlyphMetrics GlyphOf(const TextFont *tf, UBYTE c) {
    const LONG i = GlyphIndex(tf, c);
    GlyphMetrics g{};
    g.kern = tf->tf_CharKern ? static_cast<const WORD *>(tf->tf_CharKern)[i] : 0;
    // Without a spacing table, kern and space add up to tf_XSize, which makes the font fixed
    // width.
    g.space = tf->tf_CharSpace ? static_cast<const WORD *>(tf->tf_CharSpace)[i] : LONG(tf->tf_XSize) - g.kern;
    const ULONG loc = tf->tf_CharLoc ? static_cast<const ULONG *>(tf->tf_CharLoc)[i] : 0;
    // The high word is the offset and the low word the width: 0x00280006 means 6 pixels from bit
    // 40.
    g.offset = loc >> 16;
    g.width = LONG(loc & 0xFFFF);
    return g;
}

SoftStyles SoftStylesOf(const RastPort *rp) {
    const UBYTE algo = rp->AlgoStyle, own = rp->Font ? rp->Font->tf_Style : 0;
    return {(algo & FSF_BOLD) && !(own & FSF_BOLD), (algo & FSF_ITALIC) && !(own & FSF_ITALIC),
            (algo & FSF_UNDERLINED) && !(own & FSF_UNDERLINED)};
}

bool UnderlineFits(const TextFont *tf) { return tf->tf_YSize > tf->tf_Baseline + 1; }

RunExtent::RunExtent(const RastPort *rp) : rp_(rp), tf_(rp->Font), styles_(SoftStylesOf(rp)) {
    if (styles_.italic && tf_->tf_YSize) {
        shiftMax_ = ItalicShift(tf_, 0);
        shiftMin_ = ItalicShift(tf_, LONG(tf_->tf_YSize) - 1);
    }
}

void RunExtent::AddInk(LONG pen, const GlyphMetrics &g) {
    // A glyph without pixels, such as a blank, leaves the bounds alone, but the callers still
    // advance the pen.
    if (g.width <= 0) return;
    const LONG left = pen + g.kern + shiftMin_;
    // Pen 10, kern 1, width 6, shifts -1..3 and smear 1 give ink from 10 to 20.
    const LONG right = pen + g.kern + g.width - 1 + shiftMax_ + (styles_.bold ? LONG(tf_->tf_BoldSmear) : 0);
    if (!ink_) {
        minX_ = left;
        maxX_ = right;
        ink_ = true;
    } else {
        minX_ = std::min(minX_, left);
        maxX_ = std::max(maxX_, right);
    }
}

void RunExtent::Append(UBYTE c) {
    const GlyphMetrics g = GlyphOf(tf_, c);
    AddInk(advance_, g);
    advance_ += g.kern + rp_->TxSpacing + g.space;
}

// A character in front moves everything after it by its advance.
void RunExtent::Prepend(UBYTE c) {
    const GlyphMetrics g = GlyphOf(tf_, c);
    const LONG step = g.kern + rp_->TxSpacing + g.space;
    // While there is no ink these shifts do no harm, because AddInk then overwrites both bounds.
    minX_ += step;
    maxX_ += step;
    advance_ += step;
    AddInk(0, g);
}

namespace {
WORD Clamp16(LONG v) { return WORD(std::clamp<LONG>(v, -32768, 32767)); }
} // namespace

void RunExtent::Fill(TextExtent *te) const {
    LONG x0 = minX_, x1 = maxX_;
    bool any = ink_;
    // A soft underline is ink across the whole advance.
    if (styles_.underline && UnderlineFits(tf_) && advance_ > 0) {
        x0 = any ? std::min<LONG>(x0, 0) : 0;
        x1 = any ? std::max<LONG>(x1, advance_ - 1) : advance_ - 1;
        any = true;
    }
    if (!any) {
        x0 = 0;
        x1 = -1;
    }
    te->te_Width = UWORD(Clamp16(advance_));
    te->te_Height = tf_->tf_YSize;
    te->te_Extent.MinX = Clamp16(x0);
    te->te_Extent.MaxX = Clamp16(x1);
    // Y counts from the baseline, negative upwards: YSize 8 and Baseline 6 give -6..1.
    te->te_Extent.MinY = Clamp16(-LONG(tf_->tf_Baseline));
    te->te_Extent.MaxY = Clamp16(LONG(tf_->tf_YSize) - 1 - LONG(tf_->tf_Baseline));
}

LONG RunExtent::Room() const {
    TextExtent te;
    Fill(&te);
    const LONG right = std::max<LONG>(advance_, LONG(te.te_Extent.MaxX) + 1);
    return right - std::min<LONG>(0, te.te_Extent.MinX);
}

} // namespace tavro::gfx
