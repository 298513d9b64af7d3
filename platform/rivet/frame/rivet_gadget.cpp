// The press-and-release behaviour and the looks the clickable GUI gadgets share.
#include "rivet_gadget.h"

namespace tavro::rivet {

// Steps the press state of a clickable gadget, and gives the gadgets a font and a disabled
// pattern. A press starts only with a left-button-down event at GM_GOACTIVE. Later events keep the
// gadget active until that button comes up or the right button cancels. Only a release inside sets
// *released and adds GMR_VERIFY.
ULONG StepPress(PressState *p, Object *o, gpInput *in, bool *released) {
    *released = false;
    const InputEvent *ie = in->gpi_IEvent;
    const Gadget *g = GadgetOf(o);
    const bool inside = in->gpi_Mouse.X >= 0 && in->gpi_Mouse.Y >= 0 && in->gpi_Mouse.X < g->Width && in->gpi_Mouse.Y < g->Height;
    if (in->MethodID == GM_GOACTIVE) {
        if (!ie || ie->ie_Class != IECLASS_RAWMOUSE || ie->ie_Code != IECODE_LBUTTON) return GMR_NOREUSE;
        p->pressed = true;
        p->inside = true;
        return GMR_MEACTIVE;
    }
    if (!ie) return GMR_MEACTIVE;
    if (ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == IECODE_RBUTTON) {
        p->pressed = false;
        return GMR_NOREUSE;
    }
    p->inside = inside;
    if (ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == (IECODE_LBUTTON | IECODE_UP_PREFIX)) {
        p->pressed = false;
        *released = inside;
        return inside ? GMR_NOREUSE | GMR_VERIFY : GMR_NOREUSE;
    }
    return GMR_MEACTIVE;
}

void UseScreenFont(RastPort *rp, const GadgetInfo *gi) {
    if (rp && !rp->Font && gi && gi->gi_DrInfo && gi->gi_DrInfo->dri_Font) IGraphics->SetFont(rp, gi->gi_DrInfo->dri_Font);
}

} // namespace tavro::rivet

namespace tavro::rivet {

void Ghost(RastPort *rp, const Box &b, const GadgetInfo *gi) {
    IGraphics->SetAPen(rp, Pen(gi, SHADOWPEN));
    // The start offset keeps x + y even, so neighbouring rows are shifted by one pixel: with b.x
    // 1, row 0 starts at 2 and row 1 at 1.
    for (LONG y = b.y; y < b.y + b.h; y++)
        for (LONG x = b.x + ((y ^ b.x) & 1); x < b.x + b.w; x += 2) IGraphics->PutPixel(rp, WORD(x), WORD(y));
}

} // namespace tavro::rivet
