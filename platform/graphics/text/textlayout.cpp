// Glyph metrics and run extents.
#include "textlayout.h"
#include <algorithm>

namespace tavro::gfx {

// Works out which styles must be drawn on top of a font, and how far a run of characters reaches.
// A RunExtent reads font and styles from the rastport when built, grows by one character per
// Append or Prepend, and can report its size through Fill or Room at any point, since neither
// changes it.
SoftStyles SoftStylesOf(const RastPort *rp) {
    const UBYTE algo = rp->AlgoStyle, own = rp->Font ? rp->Font->tf_Style : 0;
    return {(algo & FSF_BOLD) && !(own & FSF_BOLD), (algo & FSF_ITALIC) && !(own & FSF_ITALIC),
            (algo & FSF_UNDERLINED) && !(own & FSF_UNDERLINED)};
}

bool UnderlineFits(const TextFont *tf) { return tf->tf_YSize > tf->tf_Baseline + 1; }

RunExtent::RunExtent(const RastPort *rp)
    : rp_(rp), tf_(rp->Font), styles_(SoftStylesOf(rp)), spacing_(rp->TxSpacing),
      smear_(styles_.bold ? LONG(tf_->tf_BoldSmear) : 0) {
    // The shift falls from row to row, so the first and last rows give its extremes. With YSize 8
    // and Baseline 6 they are 3 and -1.
    if (styles_.italic && tf_->tf_YSize) {
        shiftMax_ = ItalicShift(tf_, 0);
        shiftMin_ = ItalicShift(tf_, LONG(tf_->tf_YSize) - 1);
    }
}

// A character in front moves everything after it by its advance.
void RunExtent::Prepend(UBYTE c) {
    // Bounds move before AddInk, so old and new ink are both measured from the new start.
    const GlyphMetrics g = GlyphOf(tf_, c);
    const LONG step = g.kern + rp_->TxSpacing + g.space;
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
    // Min 0 with max -1 marks an empty extent, one whose width comes to zero.
    if (!any) {
        x0 = 0;
        x1 = -1;
    }
    te->te_Width = UWORD(Clamp16(advance_));
    te->te_Height = tf_->tf_YSize;
    te->te_Extent.MinX = Clamp16(x0);
    te->te_Extent.MaxX = Clamp16(x1);
    te->te_Extent.MinY = Clamp16(-LONG(tf_->tf_Baseline));
    te->te_Extent.MaxY = Clamp16(LONG(tf_->tf_YSize) - 1 - LONG(tf_->tf_Baseline));
}

LONG RunExtent::Room() const {
    TextExtent te;
    Fill(&te);
    // Ink may pass the advance on either side: advance 10 with ink -2..11 needs 14.
    const LONG right = std::max<LONG>(advance_, LONG(te.te_Extent.MaxX) + 1);
    return right - std::min<LONG>(0, te.te_Extent.MinX);
}

} // namespace tavro::gfx
