// FindBestPen and LimitPens. Shared pens are matched only to the precision the display
// mode shows (its bits per gun from the display database), so that colours a board mode
// cannot tell apart share one pen; vidcore bitmaps keep their full write mask.
#include "drawing_replacements.h"
#include "../frame/kept_slot.h"
#include <graphics/displayinfo.h>
#include <graphics/view.h>
#include <pixelengine/colour.h>
#include <proto/exec.h>
#include <proto/utility.h>

namespace vidcore {

using KeptLimitPens = VIDCORE_KEPT(GfxIFace, LimitPens);

namespace {

ULONG GunMask(UBYTE bits) { return bits >= 8 ? 0xFF000000 : ULONG(0xFF000000ULL << (8 - bits)); }

ULONG Square(LONG v) { return ULONG(v) * ULONG(v); }

} // namespace

LONG FindBestPenReplacement(GfxIFace *, ColorMap *cm, ULONG r, ULONG g, ULONG b, const TagItem *tags) {
    if (!cm || !cm->PalExtra) return -1;
    PaletteExtra *pe = cm->PalExtra;
    ULONG mask[3] = {0xFF000000, 0xFF000000, 0xFF000000};
    DisplayInfo di{};
    if (IGraphics->GetDisplayData(nullptr, &di, sizeof di, DTAG_DISP, cm->VPModeID))
        mask[0] = GunMask(di.RedBits), mask[1] = GunMask(di.GreenBits), mask[2] = GunMask(di.BlueBits);
    r &= mask[0], g &= mask[1], b &= mask[2];

    const LONG precision = LONG(IUtility->GetTagData(OBP_Precision, 0, tags));
    const bool failIfBad = IUtility->GetTagData(OBP_FailIfBad, FALSE, tags) != 0;
    ULONG newPen = 0xFFFFFFFF;
    if (precision == PRECISION_EXACT) newPen = 0;
    else if (pe->pe_NFree) newPen = Square((precision + LONG(pe->pe_SharableColors)) * 8 / LONG(pe->pe_NFree));
    ULONG fail = 0xFFFFFFFF;
    if (failIfBad) fail = precision == PRECISION_EXACT ? 0 : Square((precision + 1) * 32);

    IExec->ObtainSemaphore(&pe->pe_Semaphore);
    LONG best = -1;
    ULONG bestDistance = 0xFFFFFFFF;
    UWORD pen = pe->pe_FirstShared;
    for (UWORD k = 0; k < pe->pe_NShared; k++, pen = pe->pe_AllocList[pen]) {
        ULONG rgb[3];
        IGraphics->GetRGB32(cm, pen, 1, rgb);
        const ULONG d = pixelengine::ColorDistance(rgb[0] & mask[0], rgb[1] & mask[1], rgb[2] & mask[2], r, g, b);
        if (d < bestDistance) {
            bestDistance = d, best = pen;
            if (!d) break;
        }
    }
    if (bestDistance > newPen || !pe->pe_NShared) {
        if (pe->pe_NFree) {
            const UWORD fresh = pe->pe_FirstFree;
            pe->pe_FirstFree = pe->pe_AllocList[fresh];
            pe->pe_AllocList[fresh] = UBYTE(pe->pe_FirstShared);
            pe->pe_FirstShared = fresh;
            pe->pe_NFree--;
            pe->pe_NShared++;
            // Through the interface: vidcore's own SetRGB32 loads the colour on a board. A
            // colour map on no viewport takes the colour itself.
            if (pe->pe_ViewPort) IGraphics->SetRGB32(pe->pe_ViewPort, fresh, r, g, b);
            else IGraphics->SetRGB32CM(cm, fresh, r, g, b);
            best = fresh;
        } else if (failIfBad) {
            best = -1;
        }
    } else if (bestDistance > fail) {
        best = -1;
    }
    if (best >= 0) pe->pe_RefCnt[best]++;
    IExec->ReleaseSemaphore(&pe->pe_Semaphore);
    return best;
}

ULONG LimitPensReplacement(GfxIFace *self, RastPort *rp, ULONG highest) {
    if (!rp) return 0;
    if (rp->BitMap && IsVidcoreBitMap(rp->BitMap)) return rp->Mask;
    return KeptLimitPens::old(self, rp, highest);
}

} // namespace vidcore
