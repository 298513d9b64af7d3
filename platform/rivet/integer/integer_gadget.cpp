// "gadgets/integer.gadget": a number field below "string.gadget" (whose library it
// opens), kept between INTEGER_Minimum and INTEGER_Maximum whenever it is left or set,
// with two arrows at its right that step it by INTEGER_SkipVal.
#include "../frame/rivet_module.h"
#include "../frame/rivet_gadget.h"
#include <tavro/tagwalk.h>
#include <gadgets/integer.h>
#include <gadgets/string.h>
#include <interfaces/exec.h>
#include <cstdio>
#include <vector>

// Keeps a number in a string gadget superclass and adds limits and step arrows to it. The number
// itself is stored nowhere in this class: it is read and written through STRINGA_LongVal, while
// the instance data holds the limits, the step and the arrow state. Dispatch has ToString
// translate the tags of creation and set messages before they go up. The string library must be
// open before the class is made, because the superclass comes from it.
extern struct ExecIFace *IExec;

namespace tavro::rivet {
namespace {

constexpr LONG kArrowWidth = 12;

struct IntegerData {
    LONG min, max, step;
    BOOL arrows;
    LONG arrowHeld; // -1 down, 1 up, 0 none
    Box whole;      // the box with the arrows
};

Library *gStringBase = nullptr;

// std::clamp requires min to be no greater than max. With limits 0 and 100, 150 becomes 100 and -3
// becomes 0.
LONG Clamp(IntegerData *d, LONG v) { return std::clamp(v, d->min, d->max); }

// Asks the superclass each time, so typed digits count too. The cast back to LONG restores the
// sign of negative numbers.
LONG Value(Object *o) {
    ULONG v = 0;
    IIntuition->GetAttr(STRINGA_LongVal, o, &v);
    return LONG(v);
}

// INTEGER_ tags become the string gadget's (in a copy: a caller's list may be constant).
std::vector<TagItem> ToString(IntegerData *d, const TagItem *tags, bool initial) {
    std::vector<TagItem> out;
    LONG number = 0;
    bool haveNumber = false;
    // NextTag moves the local pointer, so the caller's list is only read. The limits are written
    // to d during the walk.
    for (const TagItem *list = tags; TagItem *t = NextTag(&list);) {
        switch (t->ti_Tag) {
        case INTEGER_Minimum: d->min = LONG(t->ti_Data); break;
        case INTEGER_Maximum: d->max = LONG(t->ti_Data); break;
        case INTEGER_SkipVal: d->step = LONG(t->ti_Data); break;
        case INTEGER_Arrows: d->arrows = t->ti_Data != 0; break;
        // Held back until the loop ends, so that limits later in the same list still count:
        // INTEGER_Number 50 followed by INTEGER_Maximum 10 gives 10.
        case INTEGER_Number: number = LONG(t->ti_Data), haveNumber = true; break;
        // The string gadget's count includes the terminating zero, hence one more than the digits
        // asked for.
        case INTEGER_MaxChars: out.push_back({STRINGA_MaxChars, t->ti_Data + 1}); break;
        case INTEGER_MinVisible: out.push_back({STRINGA_MinVisible, t->ti_Data}); break;
        default: out.push_back(*t); break;
        }
    }
    // A new gadget is always given a number: without INTEGER_Number it is 0 moved into the limits,
    // so a minimum of 5 starts it at 5. A later set without a number adds none.
    if (initial && !haveNumber) haveNumber = true;
    if (haveNumber) out.push_back({STRINGA_LongVal, ULONG(Clamp(d, number))});
    // The superclass walks the copy up to this end mark; without it the walk would run past the
    // vector.
    out.push_back({TAG_DONE, 0});
    return out;
}

// Goes straight to the superclass, past this class's own OM_SET, so nothing is clamped here:
// callers pass a value that is already inside the limits.
void SetNumber(IClass *cl, Object *o, GadgetInfo *gi, LONG v) {
    TagItem tags[] = {{STRINGA_LongVal, ULONG(v)}, {TAG_DONE, 0}};
    opSet set{OM_SET, tags, gi};
    Super(cl, o, reinterpret_cast<Msg>(&set));
}

// Relies on d->whole being current, which GM_RENDER sees to just before the call. In a box 100
// wide starting at 0, the down arrow covers 76 to 87 and the up arrow 88 to 99.
void DrawArrows(IntegerData *d, RastPort *rp, GadgetInfo *gi) {
    const Box b = d->whole;
    const LONG x = b.x + b.w - 2 * kArrowWidth;
    for (LONG k = 0; k < 2; k++) {
        const Box a{x + k * kArrowWidth, b.y, kArrowWidth, b.h};
        FillBox(rp, a, Pen(gi, BACKGROUNDPEN));
        DrawBevel(rp, a, BVS_BUTTON, gi, d->arrowHeld == (k ? 1 : -1));
        // A triangle pointing down (less) or up (more).
        const LONG cx = a.x + a.w / 2, cy = a.y + a.h / 2;
        // Three lines, 1, 3 and 5 pixels wide, form the triangle. For up the narrow one is at the
        // top, for down the order is reversed.
        for (LONG r = 0; r < 3; r++) {
            const LONG y = k ? cy - 1 + r : cy + 1 - r;
            classes::Fill(rp, cx - r, y, cx + r, y, Pen(gi, TEXTPEN));
        }
    }
}

// The class pointer can be had from the hook because the dispatcher hook is the first member of
// IClass.
ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    auto *obj = static_cast<Object *>(o);
    switch (msg->MethodID) {
    case OM_NEW: {
        // The object does not exist until the superclass has made it, so the tags are read into a
        // temporary with the defaults: the full range of a LONG, step 1, no arrows.
        IntegerData tmp{LONG(0x80000000), 0x7FFFFFFF, 1, FALSE, 0, {}};
        std::vector<TagItem> tags = ToString(&tmp, AttrsOf(msg), true);
        opSet copy{OM_NEW, tags.data(), nullptr};
        APTR made = reinterpret_cast<APTR>(Super(cl, o, reinterpret_cast<Msg>(&copy)));
        // Copied only when creation succeeded; on failure there is no instance to write to.
        if (made) *DataOf<IntegerData>(cl, made) = tmp;
        return reinterpret_cast<ULONG>(made);
    }
    case OM_SET:
    case OM_UPDATE: {
        IntegerData *d = DataOf<IntegerData>(cl, o);
        // New limits are stored in d by this call, before the number is clamped and the superclass
        // sees the list.
        std::vector<TagItem> tags = ToString(d, AttrsOf(msg), false);
        opSet copy{msg->MethodID, tags.data(), GInfoOf(msg)};
        const ULONG r = Super(cl, o, reinterpret_cast<Msg>(&copy));
        // A set that changes only the limits sends no number, so the old one is checked here: 80
        // with a new maximum of 50 becomes 50. This also catches a STRINGA_LongVal passed through
        // unchanged.
        if (Value(obj) != Clamp(d, Value(obj))) SetNumber(cl, obj, GInfoOf(msg), Clamp(d, Value(obj)));
        return r;
    }
    case OM_GET: {
        IntegerData *d = DataOf<IntegerData>(cl, o);
        switch (AttrOf(msg)) {
        case INTEGER_Number: Answer(msg, ULONG(Value(obj))); return 1;
        case INTEGER_Minimum: Answer(msg, ULONG(d->min)); return 1;
        case INTEGER_Maximum: Answer(msg, ULONG(d->max)); return 1;
        default: return Super(cl, o, msg);
        }
    }
    case GM_DOMAIN: {
        const ULONG r = Super(cl, o, msg);
        if (DataOf<IntegerData>(cl, o)->arrows) {
            auto *dm = reinterpret_cast<gpDomain *>(msg);
            // Whichever size was asked for grows by the two arrows, 60 becoming 84. The cap keeps
            // an unlimited maximum at kNoLimit.
            dm->gpd_Domain.Width = WORD(std::min<LONG>(kNoLimit, dm->gpd_Domain.Width + 2 * kArrowWidth));
        }
        return r;
    }
    case GM_RENDER: {
        // The superclass draws first, since the arrows are painted over the right end of its
        // field.
        const ULONG r = Super(cl, o, msg);
        IntegerData *d = DataOf<IntegerData>(cl, o);
        auto *rd = reinterpret_cast<gpRender *>(msg);
        // Taken anew at each render, because a layout may have moved or resized the gadget since.
        d->whole = BoxOf(GadgetOf(o));
        if (d->arrows && rd->gpr_RPort) DrawArrows(d, rd->gpr_RPort, rd->gpr_GInfo);
        return r;
    }
    case GM_GOACTIVE: {
        // The arrows at the right end of the field step the number.
        IntegerData *d = DataOf<IntegerData>(cl, o);
        auto *in = reinterpret_cast<gpInput *>(msg);
        // Distance from the right edge. With a width of 100, a click at 95 gives 5 (up), one at 80
        // gives 20 (down), and one at 70 gives 30, which goes on to the string gadget for editing.
        const LONG fromArrows = GadgetOf(o)->Width - in->gpi_Mouse.X;
        if (!d->arrows || !in->gpi_IEvent || in->gpi_IEvent->ie_Class != IECLASS_RAWMOUSE || fromArrows > 2 * kArrowWidth)
            return Super(cl, o, msg);
        const LONG step = fromArrows > kArrowWidth ? -d->step : d->step;
        SetNumber(cl, obj, in->gpi_GInfo, Clamp(d, Value(obj) + step));
        d->whole = BoxOf(GadgetOf(o));
        Refresh(obj, in->gpi_GInfo);
        NotifyAttrs(obj, in->gpi_GInfo, 0, INTEGER_Number, ULONG(Value(obj)));
        if (in->gpi_Termination) *in->gpi_Termination = 0;
        // The gadget goes inactive again at once and reports a release, so a press on an arrow
        // makes one step and never starts text editing.
        return GMR_NOREUSE | GMR_VERIFY;
    }
    case GM_GOINACTIVE: {
        // Whatever was typed is kept inside the limits.
        const ULONG r = Super(cl, o, msg);
        IntegerData *d = DataOf<IntegerData>(cl, o);
        if (Value(obj) != Clamp(d, Value(obj))) {
            SetNumber(cl, obj, reinterpret_cast<gpGoInactive *>(msg)->gpgi_GInfo, Clamp(d, Value(obj)));
            Refresh(obj, reinterpret_cast<gpGoInactive *>(msg)->gpgi_GInfo);
        }
        return r;
    }
    default: return Super(cl, o, msg);
    }
}

IClass *MakeIntegerClass() {
    // The string class is public while its library is loaded; this one stays loaded.
    gStringBase = IExec->OpenLibrary("gadgets/string.gadget", 44);
    // Without the string library there is no superclass to build on, so the module gets no class.
    if (!gStringBase) return nullptr;
    return MakeRivetClass(INTEGERCLASS, STRINGCLASS, sizeof(IntegerData), Dispatch);
}

} // namespace
} // namespace tavro::rivet

RIVET_CLASS_MODULE("integer.gadget", "$VER: integer.gadget 53.1 (27.12.2026)", tavro::rivet::MakeIntegerClass)
