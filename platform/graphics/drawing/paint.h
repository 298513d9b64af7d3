#ifndef TAVRO_GRAPHICS_PAINT_H
#define TAVRO_GRAPHICS_PAINT_H
// How one pixel is painted by a rastport: its pens or RGB colours, draw mode and write
// mask, for a pattern or template bit that is set ("on") or clear.
#include "../bitmaps/pixels.h"

namespace tavro::gfx {

class Painter {
public:
    explicit Painter(const RastPort *rp) : Painter(rp, UBYTE(rp->DrawMode)) {}
    Painter(const RastPort *rp, UBYTE mode)
        : rp_(rp), mode_(mode), mask_(rp->Mask), fgPen_(UBYTE(rp->FgPen)), bgPen_(UBYTE(rp->BgPen)) {}

    // Pens for this painter only (area outlines use the outline pen).
    void SetForeground(ULONG pen) { fgPen_ = UBYTE(pen); useFgColor_ = false; }

    void Paint(BitMap *bm, LONG x, LONG y, bool on) const {
        if (mode_ & INVERSVID) on = !on;
        if (mode_ & COMPLEMENT) {
            if (on) Invert(bm, x, y);
            return;
        }
        if (on) Write(bm, x, y, true);
        else if (mode_ & JAM2) Write(bm, x, y, false);
    }
    // Writes the foreground (or background) regardless of the mode.
    void Write(BitMap *bm, LONG x, LONG y, bool foreground) const {
        if (IsDirect(bm)) {
            WriteColor(bm, x, y, foreground ? Foreground(bm) : Background(bm));
        } else {
            WritePen(bm, x, y, foreground ? fgPen_ : bgPen_, mask_);
        }
    }
    void Invert(BitMap *bm, LONG x, LONG y) const {
        if (IsDirect(bm)) {
            const ULONG bits = FormatOf(DirectFormat(bm)).bytes * 8;
            ULONG all = bits >= 32 ? 0xFFFFFFFF : (1u << bits) - 1;
            ULONG fmt = DirectFormat(bm);
            if (FormatOf(fmt).alphaShift != 0xFF) all &= ~(0xFFu << FormatOf(fmt).alphaShift);
            WriteRaw(bm, x, y, ReadRaw(bm, x, y) ^ all);
        } else {
            InvertPen(bm, x, y, mask_);
        }
    }
    ULONG Foreground(const BitMap *bm) const {
        return (useFgColor_ && (rp_->Flags & RPF_FGRGB)) ? (rp_->FgColor | 0xFF000000) : PenColor(bm, fgPen_);
    }
    ULONG Background(const BitMap *bm) const {
        return (rp_->Flags & RPF_BGRGB) ? (rp_->BgColor | 0xFF000000) : PenColor(bm, bgPen_);
    }
    UBYTE Mode() const { return mode_; }
    UBYTE WriteMask() const { return mask_; }
    UBYTE ForegroundPen() const { return fgPen_; }
    UBYTE BackgroundPen() const { return bgPen_; }

private:
    const RastPort *rp_;
    UBYTE mode_;
    UBYTE mask_;
    UBYTE fgPen_;
    UBYTE bgPen_;
    bool useFgColor_ = true;
};

} // namespace tavro::gfx

#endif
