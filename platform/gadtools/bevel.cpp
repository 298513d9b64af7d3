// Bevel boxes: raised or recessed frames in the screen's shine and shadow pens, as buttons,
// ridges (string gadgets) or drop boxes.
#include "gadtools_private.h"
#include "gadgets_private.h"
#include "../core/tagwalk.h"
#include <cstdarg>

namespace tavro::gadtools {

// Draws a two-tone frame straight into a RastPort; a ridge or icon drop box gets a second frame
// one pixel inside with the pens swapped. DrawBevelBox collects its variadic tags and calls
// DrawBevelBoxA, which takes the DrawInfo from the visual info and hands over to Bevel. A missing
// RastPort, DrawInfo or visual info, or a box under 2 x 2, draws nothing.
void Bevel(RastPort *rp, LONG left, LONG top, LONG width, LONG height, const DrawInfo *dri, bool recessed, ULONG frame) {
    if (!rp || !dri || width < 2 || height < 2) return;
    const UWORD shine = dri->dri_Pens[SHINEPEN], shadow = dri->dri_Pens[SHADOWPEN];
    auto box = [&](LONG x, LONG y, LONG w, LONG h, bool sunk) {
        const LONG x1 = x + w - 1, y1 = y + h - 1;
        Gfx()->SetAPen(rp, sunk ? shadow : shine);
        // The two strokes share no pixel: for 10 x 6 at 0,0 the first runs 0,5 to 0,0 to 8,0 and
        // the second 9,0 to 9,5 to 1,5.
        Gfx()->Move(rp, WORD(x), WORD(y1));
        Gfx()->Draw(rp, WORD(x), WORD(y));
        Gfx()->Draw(rp, WORD(x1 - 1), WORD(y));
        Gfx()->SetAPen(rp, sunk ? shine : shadow);
        Gfx()->Move(rp, WORD(x1), WORD(y));
        Gfx()->Draw(rp, WORD(x1), WORD(y1));
        Gfx()->Draw(rp, WORD(x + 1), WORD(y1));
    };
    Gfx()->SetDrMd(rp, JAM1);
    box(left, top, width, height, recessed);
    // The size test leaves the inner frame at least 3 x 3.
    if ((frame == BBFT_RIDGE || frame == BBFT_ICONDROPBOX) && width > 4 && height > 4)
        box(left + 1, top + 1, width - 2, height - 2, !recessed);
}

void DrawBevelBoxA(GadToolsIFace *, RastPort *rp, LONG left, LONG top, LONG width, LONG height, const TagItem *tags) {
    VisualInfoRecord *vi = VisualInfoOf(reinterpret_cast<APTR>(GetTag(GT_VisualInfo, 0, tags)));
    if (!vi) return;
    Bevel(rp, left, top, width, height, vi->vi.vi_DrawInfo, GetTag(GTBB_Recessed, FALSE, tags) != 0,
          GetTag(GTBB_FrameType, BBFT_BUTTON, tags));
}

void DrawBevelBox(GadToolsIFace *self, RastPort *rp, LONG left, LONG top, LONG width, LONG height, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, height);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    self->DrawBevelBoxA(rp, left, top, width, height, tags.items);
}

} // namespace tavro::gadtools
