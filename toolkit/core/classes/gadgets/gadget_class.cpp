// Gadget.kel: an Area that carries one platform gadget. While the object is shown the
// gadget sits in the window's gadget list at the object's inner rectangle; the platform
// draws it and handles its input. Subclasses make the gadget and hand it over.
#include "classes/area/area.h"
#include <kel/gadget.h>
#include <kel/attribute_table.h>
#include <intuition/intuition.h>
#include <tavro/tagwalk.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>

using namespace kel::area;

namespace {

// Ties the gadget's time in the window list to the area's show and hide cycle. Show copies the box
// and the disabled state into the gadget and adds it, Hide takes it out, and Set and GoInactive
// lift it out and put it straight back. The methods share mgd_Window as the sign of a usable show:
// Hide clears it, a clipped Show leaves it unset, and Set, Draw and the activation methods test it
// before they touch the gadget.
KEL_GadgetData *GData(KELP_Class *cl, Object *obj) { return static_cast<KEL_GadgetData *>(INST_DATA(cl, obj)); }
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

struct Inner {
    LONG left, top, width, height;
};
// With mad_Left 100, mad_AddLeft 4, mad_Width 80 and mad_SubWidth 8, the gadget starts at 104 and
// is 72 wide.
Inner InnerOf(Object *obj) {
    const KEL_AreaData *a = Data(obj);
    return {a->mad_Left + a->mad_AddLeft, a->mad_Top + a->mad_AddTop, a->mad_Width - a->mad_SubWidth,
            a->mad_Height - a->mad_SubHeight};
}

// Position 0xFFFF appends to the end of the window's list, so a gadget taken out and put back may
// end up behind its former successors.
void AddToWindow(KEL_GadgetData *d) {
    IIntuition->AddGadget(d->mgd_Window, d->mgd_Gadget, 0xFFFF);
    d->mgd_Added = 1;
}
void RemoveFromWindow(KEL_GadgetData *d) {
    d->mgd_Added = 0;
    IIntuition->RemoveGadget(d->mgd_Window, d->mgd_Gadget);
}
// The count of 1 keeps the redraw to this gadget; the list runs on into the window's other
// gadgets.
void Refresh(KEL_GadgetData *d) { IIntuition->RefreshGList(d->mgd_Gadget, d->mgd_Window, nullptr, 1); }

// New takes the rows marked I, Set those marked S. The window can therefore only be read, and the
// external mark is taken from a set but not from the creation tags.
constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Gadget_Gadget, KEL_GadgetData, mgd_Gadget, Long, ISG),
    KEL_ATTR(KELA_Gadget_Window, KEL_GadgetData, mgd_Window, Long, G),
    KEL_ATTR(KELA_Gadget_External, KEL_GadgetData, mgd_External, Bool16, SG),
};

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG made = kel::DoSuper(cl, obj, msg);
    if (!made) return 0;
    // During OM_NEW obj is not yet the new object, so the instance data is reached through the
    // superclass's result.
    Object *o = reinterpret_cast<Object *>(made);
    const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    kel::attr::Apply(kAttributes, o, GData(cl, o), tags, kel::attr::I);
    // Only the presence of the tag counts here; without it the flag is off for gadgets, whatever
    // the superclass chose.
    if (!tavro::FindTag(KELA_Area_FillOnUpdate, tags)) Data(o)->mad_Flags &= ~ULONG(KELADF_FILLONUPDATE);
    return made;
}

ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_GadgetData *d = GData(cl, obj);
    const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    kel::attr::Apply(kAttributes, obj, d, tags, kel::attr::S);
    const bool disabledSeen = tavro::FindTag(KELA_Area_Disabled, tags);
    // The superclass has to run before the comparison below, which reads the resulting state from
    // mad_Flags.
    const ULONG result = kel::DoSuper(cl, obj, msg);
    if (disabledSeen && d->mgd_Gadget && d->mgd_Window) {
        const bool disabled = Data(obj)->mad_Flags & KELADF_DISABLED;
        if (disabled != bool(d->mgd_Gadget->Flags & GFLG_DISABLED)) {
            // The platform takes a new disabled state only from a gadget outside the list.
            RemoveFromWindow(d);
            if (disabled) d->mgd_Gadget->Flags |= GFLG_DISABLED;
            else d->mgd_Gadget->Flags &= ~UWORD(GFLG_DISABLED);
            AddToWindow(d);
            KEL_Redraw(obj, KELADF_DRAWUPDATE);
        }
    }
    return result;
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) { return kel::attr::Get(kAttributes, cl, obj, msg); }

ULONG Show(KELP_Class *cl, Object *obj) {
    KEL_AreaData *a = Data(obj);
    // A platform gadget cannot be clipped: one only partly visible stays out of the list.
    if (a->mad_Flags & KELADF_CLIPPED) return TRUE;
    KEL_GadgetData *d = GData(cl, obj);
    d->mgd_Window = a->mad_RenderInfo ? a->mad_RenderInfo->Window : nullptr;
    // For an external gadget the window is still recorded, so Draw and GoActive can work on it,
    // but its box, flags and place in the list are left alone.
    if (!d->mgd_Window || !d->mgd_Gadget || d->mgd_External) return TRUE;
    const Inner in = InnerOf(obj);
    Gadget *g = d->mgd_Gadget;
    // Box and disabled flag are written while the gadget is still outside the list; adding it
    // comes last.
    g->LeftEdge = WORD(in.left);
    g->TopEdge = WORD(in.top);
    g->Width = WORD(in.width);
    g->Height = WORD(in.height);
    if (a->mad_Flags & KELADF_DISABLED) g->Flags |= GFLG_DISABLED;
    else g->Flags &= ~UWORD(GFLG_DISABLED);
    AddToWindow(d);
    return TRUE;
}

ULONG Hide(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_GadgetData *d = GData(cl, obj);
    if (d->mgd_Window) {
        // Removal needs mgd_Window, so it comes before the pointer is cleared.
        if (!d->mgd_External && d->mgd_Gadget) RemoveFromWindow(d);
        d->mgd_Window = nullptr;
    }
    return kel::DoSuper(cl, obj, msg);
}

// Whether a group above the object shows its children clipped (it has a layout hook).
bool UnderLayoutHook(Object *obj) {
    for (Object *p = Parent(obj); p; p = Parent(p)) {
        // Reset for each parent, so that one which does not know the attribute cannot pass on an
        // earlier answer.
        ULONG hook = 0;
        if (IIntuition->GetAttr(KELA_Group_LayoutHook, p, &hook) && hook) return true;
    }
    return false;
}

ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    if (!(Word(msg, 1) & KELADF_DRAWUPDATE)) return 0;
    KEL_GadgetData *d = GData(cl, obj);
    const KEL_AreaData *a = Data(obj);
    // Covers an object shown clipped as well: with no gadget in the window, the inner box gets
    // plain background.
    if (!d->mgd_Window || !d->mgd_Gadget) {
        const Inner in = InnerOf(obj);
        kel::DoMethod(obj, KELM_Area_DrawBackground, in.left, in.top, in.width, in.height, 0, 0, 0);
        return 0;
    }
    // Tested before the window's refresh state, so an object with this flag has its gadget redrawn
    // even during such a refresh.
    if (a->mad_Flags & KELADF_FILLONUPDATE) {
        Refresh(d);
        return 0;
    }
    // During the window's own refresh the platform redraws the gadget itself.
    if (a->mad_RenderInfo && (a->mad_RenderInfo->Flags & KELRIF_REFRESHING)) {
        if (UnderLayoutHook(obj)) Refresh(d);
        return 0;
    }
    Refresh(d);
    return 0;
}

bool Usable(KELP_Class *cl, Object *obj) {
    const ULONG flags = Data(obj)->mad_Flags;
    const KEL_GadgetData *d = GData(cl, obj);
    return (flags & KELADF_SHOWN) && !(flags & KELADF_DISABLED) && d->mgd_Window && d->mgd_Gadget;
}

ULONG GoActive(KELP_Class *cl, Object *obj) {
    if (!Usable(cl, obj)) return FALSE;
    KEL_GadgetData *d = GData(cl, obj);
    IIntuition->ActivateGadget(d->mgd_Gadget, d->mgd_Window, nullptr);
    return TRUE;
}

// The selected flag limits the detour through the list to a gadget in use. The answer is FALSE
// whether or not anything was done.
ULONG GoInactive(KELP_Class *cl, Object *obj) {
    KEL_GadgetData *d = GData(cl, obj);
    // The platform deactivates a gadget from outside only by taking it out of the list.
    if (Usable(cl, obj) && (d->mgd_Gadget->Flags & GFLG_SELECTED)) {
        RemoveFromWindow(d);
        AddToWindow(d);
    }
    return FALSE;
}

} // namespace

ULONG GadgetGetSize() { return sizeof(KEL_GadgetData); }

ULONG GadgetDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    case KELM_Area_Show: return Show(cl, obj);
    case KELM_Area_Hide: return Hide(cl, obj, msg);
    case KELM_Area_GoActive: return GoActive(cl, obj);
    case KELM_Area_GoInactive: return GoInactive(cl, obj);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
