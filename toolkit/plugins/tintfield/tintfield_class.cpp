// Tintfield.kel: fills its inner box with one colour through a screen pen whose palette
// entry it sets: its own exclusive pen, a pen the application gives, or the pen another
// object answers at each draw. Without a pen it shows a diagonal hatch.
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <graphics/view.h>
#include <intuition/screens.h>
#include <tavro/tagwalk.h>
#include <kel/ids/area.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>

// Paints one box in one colour and keeps the palette entry behind it in step. New collects the
// guns and sends them through SetAttrs to Set, which stores them and passes changes on to
// ShowColour; that acts only while the object is shown. Setup takes an exclusive pen when neither
// a pen nor a source was given, and Cleanup gives it back, so ownPen is held only between the two.
// Each draw picks its pen afresh: the source first, then the own pen, then the given one.
#define TINTFIELD_REVISION 20

namespace {

// In both pen fields -1 means none. penSource is taken at creation only; Set has no case for it.
struct TintfieldData {
    ULONG red, green, blue; // contiguous: &red is the KELA_Tintfield_RGB array
    LONG pen;
    LONG ownPen;
    Object *penSource;
};
// OM_GET hands out the address of red as a three-element array, so a field put between the guns
// has to stop the build.
static_assert(offsetof(TintfieldData, green) == 4 && offsetof(TintfieldData, blue) == 8);

TintfieldData *Data(KELP_Class *cl, Object *obj) { return static_cast<TintfieldData *>(INST_DATA(cl, obj)); }

// Guns no caller passes, so that the set new makes always counts as a change.
constexpr ULONG kPlaceholder[3] = {0xDEADB0AF, 0xB0AFBEEF, 0xBEEFB0AF};
// Each row sets every fourth pixel, one place further left than the row above, which gives
// diagonals that repeat every four rows.
constexpr UWORD kHatch[4] = {0x1111, 0x2222, 0x4444, 0x8888};

ColorMap *ColourMapOf(Object *obj) {
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    return ri && ri->Screen ? ri->Screen->ViewPort.ColorMap : nullptr;
}

LONG DrawPen(TintfieldData *d) {
    if (d->penSource) {
        // The preset stays if the source does not answer the attribute, and the box then gets the
        // hatch.
        ULONG pen = ULONG(-1);
        IIntuition->GetAttr(KELA_Tintfield_Pen, d->penSource, &pen);
        return LONG(pen);
    }
    return d->ownPen != -1 ? d->ownPen : d->pen;
}

void ShowColour(Object *obj, TintfieldData *d) {
    KEL_AreaData *a = KEL_AREADATA(obj);
    // While hidden the guns are only stored, and Setup hands them to ObtainPen later. With a
    // source neither the palette nor the picture is touched from here.
    if (!(a->mad_Flags & KELADF_SHOWN) || d->penSource) return;
    const LONG pen = d->ownPen != -1 ? d->ownPen : d->pen;
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    // Guns are 32-bit fractions of full intensity: 0xFFFFFFFF is full, 0x80000000 about half.
    if (pen != -1 && ri && ri->Screen) IGraphics->SetRGB32(&ri->Screen->ViewPort, ULONG(pen), d->red, d->green, d->blue);
    // A palette change alters the pixels of a pen screen only.
    if (ri && (ri->Flags & KELRIF_DIRECTCOLOUR)) IKELMaster->KEL_Redraw(obj, 1);
}

ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    TintfieldData *d = Data(cl, obj);
    bool changed = false;
    const TagItem *cursor = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        ULONG *field = nullptr;
        switch (t->ti_Tag) {
        case KELA_Tintfield_Red: field = &d->red; break;
        case KELA_Tintfield_Green: field = &d->green; break;
        case KELA_Tintfield_Blue: field = &d->blue; break;
        case KELA_Tintfield_Pen: field = reinterpret_cast<ULONG *>(&d->pen); break;
        case KELA_Tintfield_RGB:
            // A null array changes nothing. A given one counts as a change even if its guns equal
            // the stored ones.
            if (const auto *g = reinterpret_cast<const ULONG *>(t->ti_Data)) {
                d->red = g[0], d->green = g[1], d->blue = g[2];
                changed = true;
            }
            t->ti_Tag = TAG_IGNORE; // the array itself never notifies
            continue;
        default: continue;
        }
        // An unchanged value is struck from the caller's own list, so the superclass, which gets
        // that list below, does not see it. Setting red to 0xFFFFFFFF twice passes the tag on
        // once.
        if (*field == t->ti_Data) {
            t->ti_Tag = TAG_IGNORE;
        } else {
            *field = t->ti_Data;
            changed = true;
        }
    }
    if (changed) ShowColour(obj, d);
    return kel::DoSuper(cl, obj, msg);
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
    if (!made) return 0;
    KEL_AREADATA(made)->mad_Flags &= ~KELADF_FILLONUPDATE;
    TintfieldData *d = Data(cl, made);
    d->red = kPlaceholder[0], d->green = kPlaceholder[1], d->blue = kPlaceholder[2];
    d->pen = d->ownPen = -1;
    d->penSource = nullptr;
    // Black unless told otherwise, and later tags win: an array of 1, 2, 3 followed by green 9
    // gives 1, 9, 3.
    ULONG rgb[3] = {0, 0, 0};
    const TagItem *cursor = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case KELA_Tintfield_Red: rgb[0] = t->ti_Data; break;
        case KELA_Tintfield_Green: rgb[1] = t->ti_Data; break;
        case KELA_Tintfield_Blue: rgb[2] = t->ti_Data; break;
        case KELA_Tintfield_RGB:
            if (const auto *g = reinterpret_cast<const ULONG *>(t->ti_Data)) rgb[0] = g[0], rgb[1] = g[1], rgb[2] = g[2];
            break;
        case KELA_Tintfield_Pen: d->pen = LONG(t->ti_Data); break;
        case KELA_Tintfield_PenSource: d->penSource = reinterpret_cast<Object *>(t->ti_Data); break;
        }
    }
    // Runs only after every field has a value, because Set compares with the stored guns. Even
    // black differs from the placeholders and so goes through as a change.
    IIntuition->SetAttrs(made, KELA_Tintfield_Red, rgb[0], KELA_Tintfield_Green, rgb[1], KELA_Tintfield_Blue, rgb[2], TAG_DONE);
    return ULONG(made);
}

void FillInner(Object *obj, TintfieldData *d) {
    const KEL_AreaData *a = KEL_AREADATA(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    RastPort *rp = ri->RastPort;
    // The box inside the frame, with both corners included. Left 10, AddLeft 2, Width 20 and
    // SubWidth 4 give x0 = 12 and x1 = 27, which is 16 pixels.
    const LONG x0 = a->mad_Left + a->mad_AddLeft, y0 = a->mad_Top + a->mad_AddTop;
    const LONG x1 = x0 + a->mad_Width - 1 - a->mad_SubWidth, y1 = y0 + a->mad_Height - 1 - a->mad_SubHeight;
    if (x1 < x0 || y1 < y0) return;
    const LONG pen = DrawPen(d);
    // Tested before the mask below, which would turn -1 into pen 255.
    if (pen != -1) {
        IGraphics->SetAPen(rp, ULONG(pen) & 0xff);
        IGraphics->FillRastRect(rp, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
        return;
    }
    IGraphics->SetAPen(rp, ri->Pens ? ri->Pens[KELPEN_TEXT] : 1);
    IGraphics->SetBPen(rp, ri->Pens ? ri->Pens[KELPEN_BACKGROUND] : 0);
    // JAM2 also paints the clear bits of the pattern, in the background pen, so the hatch covers
    // what was there before.
    IGraphics->SetDrMd(rp, JAM2);
    rp->AreaPtrn = const_cast<UWORD *>(kHatch);
    // The size is a power of two: 2 stands for the 4 rows of kHatch.
    rp->AreaPtSz = 2;
    IGraphics->FillRastRect(rp, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
    // The RastPort outlives this call, and a pattern left in it would hatch later fills too.
    rp->AreaPtrn = nullptr;
    rp->AreaPtSz = 0;
    IGraphics->SetDrMd(rp, JAM1);
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, TINTFIELD_REVISION))
            return TRUE;
        TintfieldData *d = Data(cl, obj);
        switch (g->opg_AttrID) {
        case KELA_Tintfield_Red: *g->opg_Storage = d->red; return TRUE;
        case KELA_Tintfield_Green: *g->opg_Storage = d->green; return TRUE;
        case KELA_Tintfield_Blue: *g->opg_Storage = d->blue; return TRUE;
        // Points into the instance, so the caller sees later changes and must not use it after the
        // object is gone.
        case KELA_Tintfield_RGB: *g->opg_Storage = ULONG(&d->red); return TRUE;
        // This answer is what lets one Tintfield serve as the pen source of another. Without a
        // given pen it is -1 outside Setup and Cleanup.
        case KELA_Tintfield_Pen: *g->opg_Storage = ULONG(d->ownPen != -1 ? d->ownPen : d->pen); return TRUE;
        }
        break;
    }
    case KELM_Area_AskMinMax: {
        kel::DoSuper(cl, obj, msg);
        auto *mm = reinterpret_cast<KEL_MinMax *>(w[1]);
        // Added to what the superclass filled in, while the maximum is set outright: a width of 4
        // from there becomes 5 at least, 20 by default and 10000 at most.
        mm->MinWidth = WORD(mm->MinWidth + 1);
        mm->MinHeight = WORD(mm->MinHeight + 1);
        mm->DefWidth = WORD(mm->DefWidth + 16);
        mm->DefHeight = WORD(mm->DefHeight + 16);
        mm->MaxWidth = 10000;
        mm->MaxHeight = 10000;
        return 0;
    }
    case KELM_Area_Setup: {
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        TintfieldData *d = Data(cl, obj);
        // An exclusive pen may be recoloured without changing anyone else's pixels. If none is
        // free ownPen stays -1, setup still succeeds and the hatch is drawn.
        if (d->pen == -1 && !d->penSource)
            if (ColorMap *cm = ColourMapOf(obj))
                d->ownPen = IGraphics->ObtainPen(cm, ULONG(-1), d->red, d->green, d->blue, PEN_EXCLUSIVE);
        return 1;
    }
    case KELM_Area_Cleanup: {
        TintfieldData *d = Data(cl, obj);
        // Done before the superclass cleans up, while the colour map can still be reached through
        // the render info.
        if (d->ownPen != -1) {
            if (ColorMap *cm = ColourMapOf(obj)) IGraphics->ReleasePen(cm, ULONG(d->ownPen));
            d->ownPen = -1;
        }
        break;
    }
    case KELM_Area_Draw: {
        kel::DoSuper(cl, obj, msg);
        // Only a complete draw, bit 0, paints; ShowColour asks for its redraw with that same bit.
        if (!(w[1] & 1)) return 0;
        FillInner(obj, Data(cl, obj));
        const KEL_AreaData *a = KEL_AREADATA(obj);
        if (a->mad_Flags & KELADF_DISABLED)
            IKELMaster->KELP_DrawDisablePattern(a->mad_RenderInfo, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height);
        return 0;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Tintfield, "Tintfield.kel", TINTFIELD_REVISION, "Area.kel", TintfieldData, Dispatcher)
