// The gadget that shows the icon being edited: drawn as the desktop draws it, as large
// as the icon, flipped between its normal and selected image by a click; a double click
// is reported to the window as a release.
#include "iconinfo.h"
#include <desktop/desktop.h>
#include <desktop/icon.h>
#include <devices/inputevent.h>
#include <interfaces/icon.h>
#include <interfaces/intuition.h>
#include <intuition/cghooks.h>
#include <intuition/classes.h>
#include <intuition/gadgetclass.h>
#include <intuition/intuition.h>
#include <gadgets/layout.h>
#include <interfaces/utility.h>
#include <graphics/regions.h>
#include <proto/exec.h>
#include <interfaces/layers.h>
#include <proto/layers.h>

namespace iconinfo {
namespace {

// Implements a gadgetclass subclass whose icon is the gadget's UserData, while the instance data
// holds the click time, the clip region and the layout group around it. Dispatch sends attribute
// changes to Apply, drawing to Render and mouse input to Input, which flips the selected flag and
// redraws at once. Measure gives the icon's size both to Apply, which fixes it in the holder, and
// to the domain query, so the two agree. The class does not free the icon, which must stay valid
// while the gadget can draw it.
struct IconGadgetData {
    ULONG seconds, micros; // the last left-button press, 0 when forgotten
    Region *clipRegion;
    Object *holder;
};

DiskObject *IconOf(Object *o) { return static_cast<DiskObject *>(reinterpret_cast<Gadget *>(o)->UserData); }

void Measure(DiskObject *icon, LONG &w, LONG &h) {
    // Without an icon the size is 32 by 16. The corners are inclusive, hence the + 1 below: 0 to
    // 31 is 32 pixels wide.
    Rectangle r{0, 0, 31, 15};
    if (icon) IIcon->GetIconRectangleA(nullptr, icon, nullptr, &r, nullptr);
    w = r.MaxX - r.MinX + 1;
    h = r.MaxY - r.MinY + 1;
}

void Render(IClass *cl, Object *o, RastPort *rp) {
    auto *g = reinterpret_cast<Gadget *>(o);
    auto *d = static_cast<IconGadgetData *>(INST_DATA(cl, o));
    DiskObject *icon = IconOf(o);
    if (!icon || !rp) return;
    // The layer's own region comes back after the drawing.
    Layer *layer = d->clipRegion ? rp->Layer : nullptr;
    Region *previous = layer ? ILayers->InstallClipRegion(layer, d->clipRegion) : nullptr;
    // If the icon gives no answer the -1 stays, and the test for > 0 then treats it as not
    // frameless.
    LONG frameless = -1;
    IIcon->IconControl(icon, ICONCTRLA_GetFrameless, ULONG(&frameless), TAG_DONE);
    IIcon->DrawIconState(rp, icon, nullptr, g->LeftEdge, g->TopEdge, (g->Flags & GFLG_SELECTED) ? IDS_SELECTED : IDS_NORMAL,
                         ICONDRAWA_Frameless, frameless > 0, ICONDRAWA_Borderless, TRUE,
                         ICONDRAWA_EraseBackground, TRUE, TAG_DONE);
    if (layer) ILayers->InstallClipRegion(layer, previous);
}

void Redraw(IClass *cl, Object *o, GadgetInfo *gi) {
    // Without a GadgetInfo there is no window to draw in; the changed flag shows at the next
    // render.
    if (!gi) return;
    if (RastPort *rp = IIntuition->ObtainGIRPort(gi)) {
        Render(cl, o, rp);
        IIntuition->ReleaseGIRPort(rp);
    }
}

ULONG Input(IClass *cl, Object *o, gpInput *msg) {
    InputEvent *ie = msg->gpi_IEvent;
    // A null event comes when the gadget is activated by program and not by a click; it stays
    // active and waits.
    if (!ie || ie->ie_Class != IECLASS_RAWMOUSE) return GMR_MEACTIVE;
    auto *d = static_cast<IconGadgetData *>(INST_DATA(cl, o));
    auto *g = reinterpret_cast<Gadget *>(o);
    switch (ie->ie_Code) {
    // GMR_REUSE lets Intuition handle the press again, so the right button still opens the menus.
    case IECODE_RBUTTON: return GMR_REUSE;
    case IECODE_LBUTTON | IECODE_UP_PREFIX: return GMR_NOREUSE;
    case IECODE_LBUTTON: {
        const ULONG s = ie->ie_TimeStamp.Seconds, m = ie->ie_TimeStamp.Microseconds;
        // Each left press ends the activation, so the time of the previous one has to outlive it
        // in the instance data. Both parts zero mean that there is no press to pair with.
        if ((d->seconds || d->micros) && IIntuition->DoubleClick(d->seconds, d->micros, s, m)) {
            // The first press of the pair has already flipped the image, so the second one sets
            // the flag instead of flipping it, and a double click ends on the selected image from
            // either start.
            g->Flags |= GFLG_SELECTED;
            Redraw(cl, o, msg->gpi_GInfo);
            // Forgetting the time makes a quick third press a single click again. GMR_VERIFY is
            // what makes Intuition report the release to the window.
            d->seconds = d->micros = 0;
            *msg->gpi_Termination = 0;
            return GMR_NOREUSE | GMR_VERIFY;
        }
        d->seconds = s;
        d->micros = m;
        g->Flags ^= GFLG_SELECTED;
        Redraw(cl, o, msg->gpi_GInfo);
        return GMR_NOREUSE;
    }
    default: return GMR_MEACTIVE;
    }
}

// The holder and a new icon: the row that holds the gadget is told its exact size.
void Apply(IClass *cl, Object *o, const TagItem *tags) {
    auto *d = static_cast<IconGadgetData *>(INST_DATA(cl, o));
    // Holder and region are taken before the size step, so one tag list may bring the holder and
    // the icon together. A holder set later without GA_UserData does not cause a resize.
    if (TagItem *t = IUtility->FindTagItem(kIconHolder, tags)) d->holder = reinterpret_cast<Object *>(t->ti_Data);
    if (TagItem *t = IUtility->FindTagItem(kIconClipRegion, tags)) d->clipRegion = reinterpret_cast<Region *>(t->ti_Data);
    if (!IUtility->FindTagItem(GA_UserData, tags) || !d->holder) return;
    LONG w, h;
    Measure(IconOf(o), w, h);
    // Equal minimum and maximum keep the layout from stretching the gadget.
    IIntuition->SetAttrs(d->holder, LAYOUT_ModifyChild, ULONG(o), CHILD_MinWidth, w, CHILD_MaxWidth, w,
                         CHILD_MinHeight, h, CHILD_MaxHeight, h, TAG_DONE);
}

ULONG Dispatch(Hook *hook, APTR object, APTR message) {
    // The dispatcher hook is the first member of IClass, so its address is that of the class.
    auto *cl = reinterpret_cast<IClass *>(hook);
    auto *o = static_cast<Object *>(object);
    auto *msg = static_cast<Msg>(message);
    switch (msg->MethodID) {
    case OM_NEW: {
        // For OM_NEW the object argument is not yet the gadget; only the superclass's result is,
        // and it is null on failure.
        auto *made = reinterpret_cast<Object *>(IIntuition->IDoSuperMethodA(cl, o, msg));
        if (made) Apply(cl, made, reinterpret_cast<opSet *>(msg)->ops_AttrList);
        return ULONG(made);
    }
    case OM_SET:
    case OM_UPDATE: {
        // The superclass stores GA_UserData, so it must run first; otherwise Apply would measure
        // the old icon.
        const ULONG result = IIntuition->IDoSuperMethodA(cl, o, msg);
        Apply(cl, o, reinterpret_cast<opSet *>(msg)->ops_AttrList);
        return result;
    }
    // Every point of the gadget's box counts as a hit, even where the icon is transparent.
    case GM_HITTEST: return GMR_GADGETHIT;
    case GM_RENDER: {
        auto *r = reinterpret_cast<gpRender *>(msg);
        Render(cl, o, r->gpr_RPort);
        return 0;
    }
    case GM_DOMAIN: {
        auto *dm = reinterpret_cast<gpDomain *>(msg);
        LONG w, h;
        Measure(IconOf(o), w, h);
        // The same box answers every kind of domain request, as the icon has just one size.
        dm->gpd_Domain = IBox{0, 0, WORD(w), WORD(h)};
        return 1;
    }
    // Activation shares the input path, so the click that activates the gadget already flips the
    // image.
    case GM_GOACTIVE:
    case GM_HANDLEINPUT: return Input(cl, o, reinterpret_cast<gpInput *>(msg));
    default: return IIntuition->IDoSuperMethodA(cl, o, msg);
    }
}

} // namespace

IClass *MakeIconImageClass() {
    IClass *cl = IIntuition->MakeClass(nullptr, reinterpret_cast<ClassID>("gadgetclass"), nullptr,
                                       sizeof(IconGadgetData), 0);
    if (cl) cl->cl_Dispatcher.h_Entry = Dispatch;
    return cl;
}

// Null is accepted, so a failed MakeIconImageClass needs no check. Gadgets of the class must be
// disposed of first, because Intuition does not free a class that still has objects.
void FreeIconImageClass(IClass *cl) {
    if (cl) IIntuition->FreeClass(cl);
}

} // namespace iconinfo
