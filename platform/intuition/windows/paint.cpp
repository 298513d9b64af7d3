// Drawing helpers of the window system's images and gadgets.
#include "paint.h"

namespace tavro {
namespace intuition {
namespace {

// The look without draw info: background 0, dark 1, light 2, fill 3.
constexpr UWORD kDefaultPens[NUMDRIPENS] = {
    0, 1, 1, 2, 1, 3, 1, 0, 2, 1, 2, 1,             // detail .. bar trim
    1, 1, 2, 1, 2, 1, 0, 1, 2, 1, 0, 1, 2, 1,       // 12-25
    0, 1, 2, 1, 3, 1, 2, 1, 1, 3, 1, 0, 1, 1,       // 26-39 (30: select = fill)
    2, 1,                                           // half shine, half shadow
};

// Two rows of alternating bits, shifted by one pixel against each other.
const UWORD kChecker[2] = {0xAAAA, 0x5555};

} // namespace

// An index past dri_NumPens falls back to the default table, and one past that table gives pen 1.
UWORD PenOf(const DrawInfo *dri, UWORD index) {
    if (dri && dri->dri_Pens && index < dri->dri_NumPens) return dri->dri_Pens[index];
    return index < NUMDRIPENS ? kDefaultPens[index] : 1;
}

void FillBox(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1, UWORD pen) {
    if (x1 < x0 || y1 < y0) return;
    Gfx()->SetAPen(rp, pen);
    Gfx()->SetDrMd(rp, JAM1);
    Gfx()->FillRastRect(rp, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
}

void Line(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1, UWORD pen) {
    Gfx()->SetAPen(rp, pen);
    Gfx()->SetDrMd(rp, JAM1);
    Gfx()->Move(rp, WORD(x0), WORD(y0));
    Gfx()->Draw(rp, WORD(x1), WORD(y1));
}

void Bevel(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1, UWORD light, UWORD dark) {
    if (x1 < x0 || y1 < y0) return;
    // The dark lines start at y0 + 1 and end at x0 + 1, which leaves the top right and bottom left
    // corners light.
    Line(rp, x0, y1, x0, y0, light);
    Line(rp, x0, y0, x1, y0, light);
    Line(rp, x1, y0 + 1, x1, y1, dark);
    Line(rp, x1, y1, x0 + 1, y1, dark);
}

void ComplementBox(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1) {
    if (x1 < x0 || y1 < y0) return;
    Gfx()->SetDrMd(rp, COMPLEMENT);
    Gfx()->FillRastRect(rp, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
    // The mode ends as JAM1 whatever it was before; a caller that needs its own mode keeps a
    // RastPortState.
    Gfx()->SetDrMd(rp, JAM1);
}

void GhostBox(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1, UWORD pen) {
    if (x1 < x0 || y1 < y0) return;
    UWORD *oldPattern = rp->AreaPtrn;
    BYTE oldSize = rp->AreaPtSz;
    rp->AreaPtrn = const_cast<UWORD *>(kChecker);
    // The size is a power of two: 1 means the two rows of kChecker. FillBox draws in JAM1, so
    // pixels under clear pattern bits keep their colour.
    rp->AreaPtSz = 1;
    FillBox(rp, x0, y0, x1, y1, pen);
    rp->AreaPtrn = oldPattern;
    rp->AreaPtSz = oldSize;
}

// Reads the rastport at once, so rp must not be null and must outlive this object.
RastPortState::RastPortState(RastPort *rp)
    : rp_(rp), fg_(rp->FgPen), bg_(rp->BgPen), mode_(rp->DrawMode), ptSz_(rp->AreaPtSz), pattern_(rp->AreaPtrn) {}

RastPortState::~RastPortState() {
    // The fields are signed bytes: pen 200 is held as -56, and the cast makes it 200 again.
    Gfx()->SetAPen(rp_, UBYTE(fg_));
    Gfx()->SetBPen(rp_, UBYTE(bg_));
    Gfx()->SetDrMd(rp_, UBYTE(mode_));
    rp_->AreaPtrn = pattern_;
    rp_->AreaPtSz = ptSz_;
}

} // namespace intuition
} // namespace tavro
