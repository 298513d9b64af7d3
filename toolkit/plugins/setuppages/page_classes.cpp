// TimeSlider, TimeButton and Winborderdisp.
#include "page_classes.h"
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <intuition/imageclass.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/settings.h>

namespace kel::setuppages {

// Defines two numeric controls that show their value as seconds with one decimal, and an area that
// draws a window-border button image in a normal or selected state. MakePageClasses creates the
// three classes as a chain, and DeletePageClasses takes down whatever part of it exists. Objects
// of these classes must be gone before that, because they depend on the class records. The time
// classes answer just the stringify method and pass the rest to their superclass, while the border
// class owns one image object per instance from OM_NEW to OM_DISPOSE.
KEL_CustomClass *gTimeSlider = nullptr, *gTimeButton = nullptr, *gWinborderdisp = nullptr;

namespace {

constexpr ULONG kBorderImageKind = 0x80000005, kBorderImageNoFill = 0x80000006;
constexpr ULONG kBorderImageWidth = 23, kBorderImageHeight = 16;

struct TimeData {
    char text[16];
};

ULONG Time_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    if (msg->MethodID != KELM_Numeric_Stringify) return kel::DoSuper(cl, obj, msg);
    auto *d = static_cast<TimeData *>(INST_DATA(cl, obj));
    FormatTenths(LONG(reinterpret_cast<const ULONG *>(msg)[1]), d->text, sizeof d->text);
    // The text lives in the instance data, so it stays valid until the same object is asked again
    // or disposed.
    return ULONG(d->text);
}

struct WinborderdispData {
    Object *image;
};

ULONG Winborderdisp_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
        if (!made) return 0;
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        const ULONG drawInfo = tavro::GetTag(KELA_Winborderdisp_DrawInfo, 0, tags);
        const ULONG kind = tavro::GetTag(KELA_Winborderdisp_Kind, 0, tags);
        auto *d = static_cast<WinborderdispData *>(INST_DATA(cl, made));
        d->image = static_cast<Object *>(IIntuition->NewObject(nullptr, "kelborderimage", IA_Width, kBorderImageWidth,
                                                               IA_Height, kBorderImageHeight, kBorderImageKind, kind,
                                                               kBorderImageNoFill, 1, SYSIA_DrawInfo, drawInfo,
                                                               TAG_DONE));
        if (!d->image) {
            // This runs the OM_DISPOSE case below, which accepts the null image and then lets the
            // superclass free the object.
            kel::DoMethod(made, OM_DISPOSE);
            return 0;
        }
        return ULONG(made);
    }
    case OM_DISPOSE: {
        auto *d = static_cast<WinborderdispData *>(INST_DATA(cl, obj));
        // The superclass does not know of the image, so it has to go before the instance data is
        // freed.
        if (d->image) IIntuition->DisposeObject(d->image);
        d->image = nullptr;
        break;
    }
    case KELM_Area_AskMinMax: {
        kel::DoSuper(cl, obj, msg);
        auto *d = static_cast<WinborderdispData *>(INST_DATA(cl, obj));
        if (!d->image) return 0;
        ULONG iw = 0, ih = 0;
        IIntuition->GetAttr(IA_Width, d->image, &iw);
        IIntuition->GetAttr(IA_Height, d->image, &ih);
        auto *mm = reinterpret_cast<KEL_MinMax *>(w[1]);
        // The image size is added to what the superclass wrote, equally to minimum, maximum and
        // default, so the image adds no room to stretch. Widths of 4, 4 and 4 become 27 each with
        // the 23 pixel image.
        for (WORD *f : {&mm->MinWidth, &mm->MaxWidth, &mm->DefWidth}) *f = WORD(*f + WORD(iw));
        for (WORD *f : {&mm->MinHeight, &mm->MaxHeight, &mm->DefHeight}) *f = WORD(*f + WORD(ih));
        return 0;
    }
    case KELM_Area_Draw: {
        kel::DoSuper(cl, obj, msg);
        // The superclass has drawn its part by now; without bit 0 the image is left alone.
        if (!(w[1] & 1)) return 0;
        auto *d = static_cast<WinborderdispData *>(INST_DATA(cl, obj));
        const KEL_AreaData *a = KEL_AREADATA(obj);
        KEL_RenderInfo *ri = a->mad_RenderInfo;
        if (!d->image || !ri || !ri->RastPort) return 0;
        ULONG selected = 0;
        IIntuition->GetAttr(KELA_Area_Selected, obj, &selected);
        IIntuition->DrawImageState(ri->RastPort, reinterpret_cast<Image *>(d->image), a->mad_Left + a->mad_AddLeft,
                                   a->mad_Top + a->mad_AddTop, selected ? IDS_SELECTED : IDS_INACTIVENORMAL,
                                   ri->DrawInfo);
        ULONG disabled = 0;
        IIntuition->GetAttr(KELA_Area_Disabled, obj, &disabled);
        // The pattern comes last so that it lies over the image, and it covers the whole box, not
        // just the inner part where the image starts.
        if (disabled) IKELMaster->KELP_DrawDisablePattern(ri, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height);
        return 0;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

KEL_CustomClass *Make(CONST_STRPTR super, ULONG size, APTR dispatcher) {
    return IKELMaster->KEL_CreateCustomClass(nullptr, super, nullptr, LONG(size), dispatcher);
}

} // namespace

// The sign is printed apart because -5 / 10 is 0 and would lose it: -5 gives "-0.5 s". The wider
// type keeps the negation of the lowest LONG from overflowing.
void FormatTenths(LONG value, char *out, ULONG size) {
    // Sign once, then whole seconds and tenths of the magnitude.
    const long long v = value, magnitude = v < 0 ? -v : v;
    snprintf(out, size, "%s%lld.%lld s", v < 0 ? "-" : "", magnitude / 10, magnitude % 10);
}

bool MakePageClasses() {
    const APTR time = reinterpret_cast<APTR>(kel::ClassDispatch<Time_Dispatcher>::Custom);
    gTimeSlider = Make("Slider.kel", sizeof(TimeData), time);
    // Each class is tried only if the one before it exists, so a non-null gWinborderdisp proves
    // that all three were made.
    gTimeButton = gTimeSlider ? Make("Dialvalue.kel", sizeof(TimeData), time) : nullptr;
    gWinborderdisp = gTimeButton ? Make("Area.kel", sizeof(WinborderdispData),
                                        reinterpret_cast<APTR>(kel::ClassDispatch<Winborderdisp_Dispatcher>::Custom))
                                 : nullptr;
    if (gWinborderdisp) return true;
    DeletePageClasses();
    return false;
}

void DeletePageClasses() {
    for (KEL_CustomClass **c : {&gWinborderdisp, &gTimeSlider, &gTimeButton}) {
        // Skipping null entries lets this serve a half-made set, and clearing them makes a second
        // call harmless.
        if (*c) IKELMaster->KEL_DeleteCustomClass(*c);
        *c = nullptr;
    }
}

} // namespace kel::setuppages
