// A window's (or requester's) gadget list: adding and removing gadgets at a position,
// drawing them again, enabling and disabling them, proportional-gadget values, and the
// gadget that takes the keys.
#include "../windows/window_system.h"
#include "../../exec/kernel.h"

namespace tavro::intuition {
namespace {

constexpr ULONG kAtEnd = 0xFFFF;

Gadget **ListOf(Window *w, Requester *req) { return req ? &req->ReqGadget : &w->FirstGadget; }

// The last of count gadgets of the chain from g (count -1: the whole chain).
Gadget *LastOf(Gadget *g, LONG count) {
    Gadget *last = g;
    for (LONG n = 1; last->NextGadget && (count < 0 || n < count); n++) last = last->NextGadget;
    return last;
}

void LayOut(Window *w, Requester *req, Gadget *g) {
    GadgetInfo gi{};
    PrepareGadgetInfo(&gi, w, req, g);
    GadgetLayout(g, &gi, TRUE);
}

UWORD AddGList(IntuitionIFace *, Window *w, Gadget *g, ULONG position, LONG count, Requester *req) {
    WindowSystemLock lock;
    if (!OpenWindowRecord(w) || !g || count == 0) return UWORD(kAtEnd);
    Gadget *last = LastOf(g, count);
    Gadget **p = ListOf(w, req);
    ULONG at = 0;
    if ((position & 0xFFFF) == kAtEnd) position = ~0UL;
    while (*p && at < position) {
        p = &(*p)->NextGadget;
        at++;
    }
    last->NextGadget = *p;
    *p = g;
    for (Gadget *q = g;; q = q->NextGadget) {
        LayOut(w, req, q);
        if (q == last) break;
    }
    return UWORD(at);
}

UWORD AddGadget(IntuitionIFace *self, Window *w, Gadget *g, ULONG position) {
    if (!g) return UWORD(kAtEnd);
    // Only this one gadget joins, whatever it was chained to.
    g->NextGadget = nullptr;
    return self->AddGList(w, g, position, 1, nullptr);
}

UWORD RemoveGList(IntuitionIFace *, Window *w, Gadget *g, LONG count) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    if (!we || !g || count == 0) return UWORD(kAtEnd);
    // Look in the window's list, then in its requesters' lists.
    Gadget **list = &w->FirstGadget;
    bool found = false;
    for (Gadget *q = *list; q && !found; q = q->NextGadget) found = q == g;
    for (Requester *r = w->FirstRequest; r && !found; r = r->OlderRequest) {
        list = &r->ReqGadget;
        for (Gadget *q = *list; q && !found; q = q->NextGadget) found = q == g;
    }
    if (!found) return UWORD(kAtEnd);
    UWORD position = 0;
    Gadget **p = list;
    while (*p != g) {
        p = &(*p)->NextGadget;
        position++;
    }
    Gadget *last = LastOf(g, count);
    for (Gadget *q = g;; q = q->NextGadget) {
        AbortGadget(q);
        if (q == last) break;
    }
    *p = last->NextGadget;
    last->NextGadget = nullptr;
    return position;
}

UWORD RemoveGadget(IntuitionIFace *self, Window *w, Gadget *g) { return self->RemoveGList(w, g, 1); }

void RefreshGList(IntuitionIFace *, Gadget *g, Window *w, Requester *req, LONG count) {
    WindowSystemLock lock;
    WindowExtra *we = OpenWindowRecord(w);
    if (!we || !g) return;
    // A frame gadget among them redraws the frame, which draws every gadget of the borders;
    // so does a gadget of the top border, which may leave the title less room.
    bool frame = false;
    LONG n = 0;
    for (Gadget *q = g; q && (count < 0 || n < count) && !frame; q = q->NextGadget, n++)
        frame = FrameGadgetKind(we, q) != SYSG_COUNT || (!req && (q->Activation & GACT_TOPBORDER));
    n = 0;
    for (; g && (count < 0 || n < count); g = g->NextGadget, n++) {
        if (FrameGadgetKind(we, g) != SYSG_COUNT || (frame && !req && InBorder(g))) continue;
        GadgetInfo gi{};
        PrepareGadgetInfo(&gi, w, req, g);
        GadgetRender(g, &gi, GREDRAW_REDRAW);
    }
    if (frame) RenderWindowFrame(we);
}

void RefreshGadgets(IntuitionIFace *self, Gadget *g, Window *w, Requester *req) { self->RefreshGList(g, w, req, -1); }

void SetDisabled(Gadget *g, Window *w, Requester *req, bool off) {
    if (!g) return;
    if (off) g->Flags |= GFLG_DISABLED;
    else g->Flags &= ~GFLG_DISABLED;
    if (OpenWindowRecord(w)) Self()->RefreshGList(g, w, req, 1);
}

void OnGadget(IntuitionIFace *, Gadget *g, Window *w, Requester *req) {
    WindowSystemLock lock;
    SetDisabled(g, w, req, false);
}

void OffGadget(IntuitionIFace *, Gadget *g, Window *w, Requester *req) {
    WindowSystemLock lock;
    AbortGadget(g);
    SetDisabled(g, w, req, true);
}

void NewModifyProp(IntuitionIFace *, Gadget *g, Window *w, Requester *req, ULONG flags, ULONG hpot, ULONG vpot,
                   ULONG hbody, ULONG vbody, LONG count) {
    WindowSystemLock lock;
    if (!g || (g->GadgetType & GTYP_GTYPEMASK) != GTYP_PROPGADGET || !g->SpecialInfo) return;
    auto *pi = static_cast<PropInfo *>(g->SpecialInfo);
    // The window system's own bits of the flags stay.
    pi->Flags = UWORD((flags & ~KNOBHIT) | (pi->Flags & KNOBHIT));
    pi->HorizPot = UWORD(hpot);
    pi->VertPot = UWORD(vpot);
    pi->HorizBody = UWORD(hbody);
    pi->VertBody = UWORD(vbody);
    if (OpenWindowRecord(w)) Self()->RefreshGList(g, w, req, count);
}

void ModifyProp(IntuitionIFace *self, Gadget *g, Window *w, Requester *req, ULONG flags, ULONG hpot, ULONG vpot,
                ULONG hbody, ULONG vbody) {
    self->NewModifyProp(g, w, req, flags, hpot, vpot, hbody, vbody, 1);
}

BOOL ActivateGadget(IntuitionIFace *, Gadget *g, Window *w, Requester *req) {
    WindowSystemLock lock;
    return ActivateGadgetForKeys(w, req, g) ? TRUE : FALSE;
}

} // namespace

void InstallGadgetListMethods(IntuitionIFace *i) {
    i->AddGList.fn = AddGList;
    i->AddGadget.fn = AddGadget;
    i->RemoveGList.fn = RemoveGList;
    i->RemoveGadget.fn = RemoveGadget;
    i->RefreshGList.fn = RefreshGList;
    i->RefreshGadgets.fn = RefreshGadgets;
    i->OnGadget.fn = OnGadget;
    i->OffGadget.fn = OffGadget;
    i->ModifyProp.fn = ModifyProp;
    i->NewModifyProp.fn = NewModifyProp;
    i->ActivateGadget.fn = ActivateGadget;
}

} // namespace tavro::intuition
