// Scrollbar.kel: a Prop between two arrow buttons. The arrows and the bar's own keys and
// wheel turns move the Prop; everything else of the Prop (its attributes, notifications
// and methods) is reached through the group, which passes them to its children.
#include "classes/gadgets/gadget_input.h"
#include <kel/attribute_table.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/image.h>
#include <kel/ids/notify.h>

using namespace kel::area;
using namespace kel::gadgets;

namespace {

constexpr ULONG kEvents = IDCMP_RAWKEY | IDCMP_EXTENDEDMOUSE;
constexpr ULONG kArrangementItem = 9;
constexpr LONG kThickness = 10;
constexpr ULONG kPropFrame = 7, kArrowFrame = 2, kArrowBackground = 43, kReleaseVerify = 1;
// The possible values of ScrollbarData::type, together with 0, which leaves the choice to the
// user's setting.
enum Arrangement { kPropFirst = 1, kArrowsFirst = 2, kArrowsAround = 3, kNoArrows = 4 };

// The three objects are children of the group and are disposed with it; the pointers here only
// address them. The direction is kept apart for choosing keys and thickness.
struct ScrollbarData {
    Object *prop, *back, *forward;
    LONG type, horizontal;
    KEL_EventHandlerNode handler;
};

ScrollbarData *Sb(KELP_Class *cl, Object *obj) { return static_cast<ScrollbarData *>(INST_DATA(cl, obj)); }

// A type given at creation wins over the setting. The setting has its own numbering, so it is
// translated: 1 there means arrows around, which is 3 in the enum.
LONG Arrangement(Object *obj, const ScrollbarData *d) {
    if (d->type) return d->type;
    switch (Setting(obj, kArrangementItem)) {
    case 1: return kArrowsAround;
    case 2: return kArrowsFirst;
    case 3: return kNoArrows;
    default: return kPropFirst;
    }
}

Object *Arrow(ULONG image) {
    return KEL_NewObject("Image.kel", KELA_Image_Spec, image, KELA_Area_Frame, kArrowFrame, KELA_Area_Background,
                         kArrowBackground, KELA_Area_InputMode, kReleaseVerify, TAG_DONE);
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *tags = TagsOf(msg);
    const ULONG horizontal = UWORD(tavro::GetTag(KELA_Group_Horiz, 0, tags));
    // The Prop is made before the group so that it can be passed in as the first child. Its
    // starting values are picked from the bar's tags, with 0 for those not given.
    Object *prop = KEL_NewObject("Prop.kel", KELA_Area_Frame, kPropFrame, KELA_Prop_Horiz, horizontal,
                                 KELA_Prop_UseWinBorder, tavro::GetTag(KELA_Prop_UseWinBorder, 0, tags), KELA_Prop_First,
                                 tavro::GetTag(KELA_Prop_First, 0, tags), KELA_Prop_Entries,
                                 tavro::GetTag(KELA_Prop_Entries, 0, tags), KELA_Prop_Visible,
                                 tavro::GetTag(KELA_Prop_Visible, 0, tags), TAG_DONE);
    // The bar's defaults stand before the caller's tags, which are linked on behind them.
    Object *o = mmDoSuperNew(cl, obj, KELA_Group_Child, ULONG(prop), KELA_Group_Horiz, FALSE, KELA_Group_Spacing, 0,
                             TAG_MORE, ULONG(tags));
    if (!o) return 0;
    ScrollbarData *d = Sb(cl, o);
    d->type = LONG(tavro::GetTag(KELA_Scrollbar_Type, 0, tags));
    // Out-of-range types fall back to the Prop first; 0 is kept, as Arrangement gives it a
    // meaning.
    if (d->type < 0 || d->type > kNoArrows) d->type = kPropFirst;
    d->prop = prop;
    d->horizontal = LONG(horizontal);
    d->back = Arrow(horizontal ? 13 : 11);
    d->forward = Arrow(horizontal ? 14 : 12);
    for (Object *arrow : {d->back, d->forward}) {
        if (!arrow) continue;
        kel::DoMethod(o, OM_ADDMEMBER, arrow);
        // Each change of the repeat count moves the Prop one step, so holding an arrow down keeps
        // scrolling. The arrow talks to the Prop directly, without passing through the bar.
        kel::DoMethod(arrow, KELM_Notify_Notify, KELA_Area_RepeatCount, KELV_AnyValue, prop, 2, KELM_Prop_Increase,
                      arrow == d->back ? ULONG(-1) : 1u);
    }
    if (!d->back || !d->forward) {
        // The Prop and whichever arrow was made are members by now, so disposing the group takes
        // them along.
        IIntuition->DisposeObject(o);
        return 0;
    }
    return reinterpret_cast<ULONG>(o);
}

// Changes the flag directly, without a method call on the arrow, so nothing is laid out or redrawn
// from here.
void ShowArrows(Object *arrow, bool shown) {
    KEL_AreaData *a = Data(arrow);
    a->mad_Flags = shown ? a->mad_Flags | KELADF_VISIBLE : a->mad_Flags & ~ULONG(KELADF_VISIBLE);
}

ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    ScrollbarData *d = Sb(cl, obj);
    const LONG type = Arrangement(obj, d);
    // Starts as Prop, back, forward, which also serves the type without arrows, since the arrows
    // are hidden below. The fourth element stays null and ends the list for the sort.
    Object *order[4] = {d->prop, d->back, d->forward, nullptr};
    if (type == kArrowsFirst) order[0] = d->back, order[1] = d->forward, order[2] = d->prop;
    else if (type == kArrowsAround) order[0] = d->back, order[1] = d->prop, order[2] = d->forward;
    kel::DoMethod(obj, KELM_Group_Sort, order[0], order[1], order[2], order[3]);
    if (!kel::DoSuper(cl, obj, msg)) return FALSE;
    // Preset to 0, so a Prop that does not answer counts as one inside the bar. For an external
    // one the arrows are hidden whatever the type.
    ULONG external = 0;
    IIntuition->GetAttr(KELA_Gadget_External, d->prop, &external);
    const bool arrows = !external && type != kNoArrows;
    ShowArrows(d->back, arrows);
    ShowArrows(d->forward, arrows);
    if (arrows) {
        SetOne(d->prop, KELA_Area_FixedHeight, 0);
        SetOne(d->prop, KELA_Area_FixedWidth, 0);
    } else {
        // Without arrows the bar gets its thickness across its direction: a horizontal one has its
        // height fixed, a vertical one its width.
        SetOne(d->prop, d->horizontal ? KELA_Area_FixedHeight : KELA_Area_FixedWidth, kThickness);
    }
    AddHandler(obj, cl, &d->handler, -1, KELEHF_ONLYWHENSHOWN, kEvents);
    return TRUE;
}

ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    ScrollbarData *d = Sb(cl, obj);
    const auto *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    const LONG key = LONG(Word(msg, 2));
    ULONG result = 0;
    if (key != -1) {
        result = 1;
        // A bar listens to the six codes of its own direction: 2 to 7 when vertical, 8 to 13 when
        // horizontal. Code 10 on a horizontal bar is thus case 2, a page back.
        const LONG base = d->horizontal ? 8 : 2;
        if (key >= base && key <= base + 5) {
            switch (key - base) {
            case 0: kel::DoMethod(d->prop, KELM_Prop_Increase, ULONG(-1)); break;
            case 1: kel::DoMethod(d->prop, KELM_Prop_Increase, 1); break;
            case 2:
            case 3: {
                ULONG visible = 0, factor = 0;
                IIntuition->GetAttr(KELA_Prop_Visible, d->prop, &visible);
                IIntuition->GetAttr(KELA_Prop_DeltaFactor, d->prop, &factor);
                // Guards the division, and covers a Prop that left the preset 0 in place. A page
                // is counted in steps of the factor, less one entry for overlap: visible 41 with
                // factor 10 gives 40 / 10 = 4.
                if (LONG(factor) > 0) {
                    const LONG page = (LONG(visible) - 1) / LONG(factor);
                    kel::DoMethod(d->prop, KELM_Prop_Increase, ULONG(key - base == 2 ? -page : page));
                }
                break;
            }
            case 4: SetOne(d->prop, KELA_Prop_First, 0); break;
            case 5: SetOne(d->prop, KELA_Prop_First, 99999); break;
            }
        }
    }
    // A wheel turn counts only with the pointer over the bar. The wheel test comes first, as the
    // mouse position is read from the message.
    if (const IntuiWheelData *wheel = WheelOf(im); wheel && Inside(obj, im->MouseX, im->MouseY)) {
        const LONG h = wheel->WheelX, v = wheel->WheelY;
        // Both wheel axes move the bar, whatever its direction, and the stronger one counts: 0 and
        // -3 decrease by 3, 2 and 1 increase by 2. A negative axis takes precedence, so -1 and 4
        // decrease by 1.
        if (h < 0 || v < 0) kel::DoMethod(d->prop, KELM_Prop_Decrease, ULONG(-(h < v ? h : v)));
        else if (h || v) kel::DoMethod(d->prop, KELM_Prop_Increase, ULONG(h > v ? h : v));
    }
    return result;
}


} // namespace

ULONG ScrollbarGetSize() { return sizeof(ScrollbarData); }

ULONG ScrollbarDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_GET: return kel::attr::Get({}, cl, obj, msg);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup:
        // Setup added the handler last, so it is removed first, before the superclass cleans up.
        RemHandler(obj, &Sb(cl, obj)->handler);
        return kel::DoSuper(cl, obj, msg);
    case KELM_Area_HandleEvent: return HandleEvent(cl, obj, msg);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
