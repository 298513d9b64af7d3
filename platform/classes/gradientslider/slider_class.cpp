// "gradientslider.gadget": a bar shaded through a list of pens with a knob on it; the
// value runs from 0 at the top (or left) to the maximum at the bottom (or right).
#include "slider_private.h"
#include "../gadget_support.h"
#include "../../core/tagwalk.h"
#include <gadgets/gradientslider.h>

namespace tavro::gradientslider {
namespace {

using classes::Box;

// ValueAt and KnobAt both take this off the bar's length to get the knob's travel, so a bar of six
// pixels or less has no travel and its value stays at 0.
constexpr LONG kKnob = 6; // knob thickness along the bar

struct SliderData {
    UWORD maxVal, curVal;
    // The pointer is kept and the array is not copied, so it must stay valid for as long as the
    // slider may be drawn.
    const UWORD *pens; // ended by 0xFFFF
    ULONG orientation; // GRAD_HORIZONTAL or GRAD_VERTICAL
    // Set by GM_GOACTIVE and cleared by GM_GOINACTIVE. While it is set, OM_SET leaves this struct
    // alone, so a program's updates cannot pull the knob from under the pointer.
    BOOL dragging;
    LONG grab;         // where in the knob it was grabbed
};

SliderData *DataOf(IClass *cl, APTR o) { return static_cast<SliderData *>(INST_DATA(cl, o)); }
Gadget *GadgetOf(APTR o) { return static_cast<Gadget *>(o); }

bool Vertical(const SliderData *d) { return d->orientation == GRAD_VERTICAL; }
LONG Length(const SliderData *d, const Box &b) { return Vertical(d) ? b.h : b.w; }
// Scales the value to the knob's leading edge, rounding to nearest. On a 66-pixel bar the travel
// is 60, so with a maximum of 0xFFFF the value 0x8000 puts the knob at 30. A maximum of 0 gives 0
// rather than a division by zero.
LONG KnobAt(const SliderData *d, const Box &b) {
    const LONG room = Length(d, b) - kKnob;
    return room > 0 && d->maxVal ? LONG((ULONG(room) * d->curVal + d->maxVal / 2) / d->maxVal) : 0;
}
// The inverse of KnobAt: pos is the knob's leading edge, not the pointer. With a travel of 60 and
// a maximum of 0xFFFF, 30 gives 0x8000. The early returns pin positions off either end, and keep a
// negative one from turning into a huge unsigned number.
UWORD ValueAt(const SliderData *d, const Box &b, LONG pos) {
    const LONG room = Length(d, b) - kKnob;
    if (room <= 0 || pos <= 0) return 0;
    if (pos >= room) return d->maxVal;
    return UWORD((ULONG(pos) * d->maxVal + ULONG(room) / 2) / ULONG(room));
}

bool SetSliderAttrs(SliderData *d, const TagItem *tags) {
    const UWORD before = d->curVal;
    bool look = false;
    while (TagItem *t = NextTag(&tags)) {
        switch (t->ti_Tag) {
        // Limited before narrowing, as a plain cast would turn 0x10000 into 0.
        case GRAD_MaxVal: d->maxVal = UWORD(t->ti_Data > 0xFFFF ? 0xFFFF : t->ti_Data); break;
        case GRAD_CurVal: d->curVal = UWORD(t->ti_Data > 0xFFFF ? 0xFFFF : t->ti_Data); break;
        case GRAD_PenArray: d->pens = reinterpret_cast<const UWORD *>(t->ti_Data); look = true; break;
        case PGA_Freedom: d->orientation = t->ti_Data == GRAD_VERTICAL ? GRAD_VERTICAL : GRAD_HORIZONTAL; look = true; break;
        default: break;
        }
    }
    // Done after the whole list, so the order of GRAD_MaxVal and GRAD_CurVal in it does not
    // matter: a value of 300 listed before a maximum of 1000 survives even if the old maximum was
    // 100.
    if (d->curVal > d->maxVal) d->curVal = d->maxVal;
    return look || d->curVal != before;
}

void Render(SliderData *d, Gadget *g, RastPort *rp, GadgetInfo *gi) {
    const Box b = classes::GadgetBoxOf(g, gi);
    if (b.w <= 0 || b.h <= 0) return;
    const LONG len = Length(d, b);
    LONG count = 0;
    while (d->pens && d->pens[count] != 0xFFFF) count++;
    if (count == 0) {
        classes::Fill(rp, b.x, b.y, b.x + b.w - 1, b.y + b.h - 1, classes::PenOf(gi, BACKGROUNDPEN));
    } else {
        // One band per pen, in order along the bar.
        for (LONG i = 0; i < count; i++) {
            // Each band ends one pixel before the next one's start, computed by the same division,
            // so rounding leaves no gap or overlap. A length of 10 with three pens gives 0-2, 3-5
            // and 6-9.
            const LONG from = len * i / count, to = len * (i + 1) / count - 1;
            if (Vertical(d)) classes::Fill(rp, b.x, b.y + from, b.x + b.w - 1, b.y + to, d->pens[i]);
            else classes::Fill(rp, b.x + from, b.y, b.x + to, b.y + b.h - 1, d->pens[i]);
        }
    }
    classes::Edge(rp, b.x, b.y, b.x + b.w - 1, b.y + b.h - 1, classes::PenOf(gi, SHADOWPEN), classes::PenOf(gi, SHINEPEN));
    const LONG k = KnobAt(d, b);
    const LONG x0 = Vertical(d) ? b.x : b.x + k, y0 = Vertical(d) ? b.y + k : b.y;
    const LONG x1 = Vertical(d) ? b.x + b.w - 1 : x0 + kKnob - 1, y1 = Vertical(d) ? y0 + kKnob - 1 : b.y + b.h - 1;
    // Drawn last, since the knob has to cover the bands and the frame.
    classes::Fill(rp, x0, y0, x1, y1, classes::PenOf(gi, FILLPEN));
    classes::Edge(rp, x0, y0, x1, y1, classes::PenOf(gi, SHINEPEN), classes::PenOf(gi, SHADOWPEN));
}

void NotifyValue(Object *o, SliderData *d, GadgetInfo *gi, ULONG flags) {
    TagItem tags[] = {{GRAD_CurVal, d->curVal}, {GA_ID, GadgetOf(o)->GadgetID}, {TAG_DONE, 0}};
    classes::Notify(o, gi, tags, flags);
}

ULONG SliderDispatcher(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    auto *obj = static_cast<Object *>(o);
    switch (msg->MethodID) {
    case OM_NEW: {
        // The superclass goes first because it allocates the object. In OM_NEW the object argument
        // is the class, so the instance data must be reached through the returned pointer.
        APTR made = reinterpret_cast<APTR>(IIntuition->DoSuperMethodA(cl, obj, msg));
        if (!made) return 0;
        SliderData *d = DataOf(cl, made);
        d->maxVal = 0xFFFF;
        d->orientation = GRAD_HORIZONTAL;
        SetSliderAttrs(d, reinterpret_cast<opSet *>(msg)->ops_AttrList);
        return reinterpret_cast<ULONG>(made);
    }
    case OM_SET:
    case OM_UPDATE: {
        auto *set = reinterpret_cast<opSet *>(msg);
        // OM_UPDATE's message begins with the same fields as opSet, so both methods share this
        // path. A nonzero result from the superclass also causes a redraw, even during a drag.
        ULONG result = IIntuition->DoSuperMethodA(cl, obj, msg);
        SliderData *d = DataOf(cl, o);
        if (!d->dragging && SetSliderAttrs(d, set->ops_AttrList)) result = 1;
        if (result) classes::Redraw(obj, set->ops_GInfo);
        return result;
    }
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        SliderData *d = DataOf(cl, o);
        switch (get->opg_AttrID) {
        case GRAD_MaxVal: *get->opg_Storage = d->maxVal; return TRUE;
        case GRAD_CurVal: *get->opg_Storage = d->curVal; return TRUE;
        case GRAD_PenArray: *get->opg_Storage = reinterpret_cast<ULONG>(d->pens); return TRUE;
        case PGA_Freedom: *get->opg_Storage = d->orientation; return TRUE;
        default: return IIntuition->DoSuperMethodA(cl, obj, msg);
        }
    }
    case GM_RENDER: {
        auto *r = reinterpret_cast<gpRender *>(msg);
        if (r->gpr_RPort) Render(DataOf(cl, o), GadgetOf(o), r->gpr_RPort, r->gpr_GInfo);
        return 1;
    }
    case GM_GOACTIVE:
    case GM_HANDLEINPUT: {
        auto *in = reinterpret_cast<gpInput *>(msg);
        SliderData *d = DataOf(cl, o);
        InputEvent *ie = in->gpi_IEvent;
        if (!ie) return msg->MethodID == GM_GOACTIVE ? GMR_NOREUSE : GMR_MEACTIVE;
        const Box b = classes::GadgetBoxOf(GadgetOf(o), in->gpi_GInfo);
        // gpi_Mouse is relative to the gadget's corner, so it compares directly with KnobAt, with
        // no box offset.
        const LONG pos = Vertical(d) ? in->gpi_Mouse.Y : in->gpi_Mouse.X;
        if (msg->MethodID == GM_GOACTIVE) {
            if (ie->ie_Class != IECLASS_RAWMOUSE || ie->ie_Code != IECODE_LBUTTON) return GMR_NOREUSE;
            // Grabbed on the knob it keeps its place under the pointer; elsewhere it jumps there.
            const LONG k = KnobAt(d, b);
            // Pressed at 2 with the knob at 0, grab is 2 and the knob stays put; pressed at 40,
            // grab is 3 and the knob's edge moves to 37.
            d->grab = pos >= k && pos < k + kKnob ? pos - k : kKnob / 2;
            d->dragging = TRUE;
        } else if (ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == IECODE_RBUTTON) {
            return GMR_NOREUSE;
        }
        // GM_GOACTIVE comes through here too, so a press beside the knob changes the value at
        // once, before the pointer moves.
        const UWORD value = ValueAt(d, b, pos - d->grab);
        const bool changed = value != d->curVal;
        d->curVal = value;
        return classes::FinishDragStep(obj, ie, in->gpi_GInfo, changed,
                                       [&](ULONG flags) { NotifyValue(obj, d, in->gpi_GInfo, flags); });
    }
    case GM_GOINACTIVE:
        DataOf(cl, o)->dragging = FALSE;
        return 0;
    default:
        return IIntuition->DoSuperMethodA(cl, obj, msg);
    }
}

} // namespace

IClass *MakeSliderClass() {
    return classes::MakePublicGadgetClass(GRADIENTSLIDERCLASS, sizeof(SliderData), SliderDispatcher);
}

} // namespace tavro::gradientslider
