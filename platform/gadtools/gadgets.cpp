// Ready-made gadgets: buttons, check boxes, cycles, scrollers (with arrows), sliders,
// string and integer fields, read-only texts and numbers, list views and generic gadgets,
// built from a NewGadget and tags as classic gadget records and chained behind the gadget
// before them. Their messages reach the program through GT_GetIMsg with the values filled
// in (a cycle's new choice, a scroller's top, a slider's level, a list view's line).
#include "kinds.h"
#include "../core/tagwalk.h"
#include "../exec/kernel.h"
#include <intuition/gadgetclass.h>
#include <cstdarg>

namespace tavro::gadtools {
namespace {

// Makes a gadget of the kind through its record: the main gadget and its helpers.
Made MakeKind(ULONG kind, VisualInfoRecord *vi, const NewGadget *ng, const TagItem *tags) {
    const KindRecord *record = RecordOf(kind);
    if (!record) {
        KernelLog("gadtools: gadgets of kind %lu are not made here\n", static_cast<unsigned long>(kind));
        return Made{};
    }
    KindGadget *k = NewKind(kind, ROLE_MAIN, vi);
    if (!k) return Made{};
    Common(k, ng, ng->ng_LeftEdge, ng->ng_TopEdge, ng->ng_Width, ng->ng_Height);
    SetLabel(k, ng->ng_GadgetText, UBYTE(GetTag(GT_Underscore, 0, tags)));
    Made made;
    made.main = k;
    made.first = &k->gadget;
    if (!record->make(k, made, ng, tags)) {
        FreeKind(k);
        return Made{};
    }
    return made;
}

} // namespace

KindGadget *KindOf(Gadget *g) {
    auto *k = reinterpret_cast<KindGadget *>(g);
    return k && k->magic == kGadgetMagic ? k : nullptr;
}

Gadget *CreateContext(GadToolsIFace *, Gadget **list) {
    if (!list) return nullptr;
    KindGadget *k = NewKind(GENERIC_KIND, ROLE_CONTEXT, nullptr);
    if (!k) return nullptr;
    // An empty gadget that is never hit, at the head of the list.
    k->gadget.GadgetType = GTYP_BOOLGADGET;
    k->gadget.Flags = GFLG_GADGHNONE | GFLG_DISABLED;
    *list = &k->gadget;
    return &k->gadget;
}

Gadget *CreateGadgetA(GadToolsIFace *, ULONG kind, Gadget *previous, const NewGadget *ng, const TagItem *tags) {
    // A failure before ends the chain: every later call fails too.
    if (!previous || !ng) return nullptr;
    VisualInfoRecord *vi = VisualInfoOf(ng->ng_VisualInfo);
    if (!vi) {
        KernelLog("gadtools: a gadget without a visual info\n");
        return nullptr;
    }
    Made made = MakeKind(kind, vi, ng, tags);
    if (!made.main) return nullptr;
    if (GetTag(GA_Disabled, FALSE, tags)) SetDisabled(made.main, nullptr, nullptr, true);
    if (GetTag(GA_TabCycle, TRUE, tags) == FALSE) made.main->gadget.Flags &= ~GFLG_TABCYCLE;
    made.main->gadget.NextGadget = previous->NextGadget;
    previous->NextGadget = made.first;
    return &made.main->gadget;
}

Gadget *CreateGadget(GadToolsIFace *self, ULONG kind, Gadget *previous, const NewGadget *ng, ...) {
    VarTags<32> tags;
    va_list ap;
    va_start(ap, ng);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->CreateGadgetA(kind, previous, ng, tags.items);
}

// Frees the gadtools gadgets of the chain; other gadgets in it are left alone.
void FreeGadgets(GadToolsIFace *, Gadget *list) {
    while (list) {
        Gadget *next = list->NextGadget;
        if (KindGadget *k = KindOf(list)) FreeKind(k);
        list = next;
    }
}

void GT_SetGadgetAttrsA(GadToolsIFace *, Gadget *g, Window *w, Requester *req, const TagItem *tags) {
    KindGadget *k = KindOf(g);
    if (!k || k->role != ROLE_MAIN) return;
    const KindRecord *record = RecordOf(k->kind);
    bool changed = false;
    const TagItem *cursor = tags;
    while (TagItem *t = NextTag(&cursor)) {
        if (t->ti_Tag == GA_Disabled) SetDisabled(k, w, req, t->ti_Data != 0);
        else if (record->set && record->set(k, *t)) changed = true;
    }
    if (!changed) return;
    if (record->settle) record->settle(k);
    if (!w) return;
    if (record->redraw) record->redraw(k, w, req);
    else Intuition()->RefreshGList(&k->gadget, w, req, 1);
}

void GT_SetGadgetAttrs(GadToolsIFace *self, Gadget *g, Window *w, Requester *req, ...) {
    VarTags<32> tags;
    va_list ap;
    va_start(ap, req);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    self->GT_SetGadgetAttrsA(g, w, req, tags.items);
}

LONG GT_GetGadgetAttrsA(GadToolsIFace *, Gadget *g, Window *, Requester *, const TagItem *tags) {
    KindGadget *k = KindOf(g);
    if (!k || k->role != ROLE_MAIN) return 0;
    const KindRecord *record = RecordOf(k->kind);
    LONG known = 0;
    const TagItem *cursor = tags;
    while (TagItem *t = NextTag(&cursor)) {
        auto *store = reinterpret_cast<ULONG *>(t->ti_Data);
        if (!store) continue;
        if (t->ti_Tag == GA_Disabled) {
            *store = (g->Flags & GFLG_DISABLED) != 0;
            known++;
        } else if (record->get && record->get(k, t->ti_Tag, store)) {
            known++;
        }
    }
    return known;
}

LONG GT_GetGadgetAttrs(GadToolsIFace *self, Gadget *g, Window *w, Requester *req, ...) {
    VarTags<32> tags;
    va_list ap;
    va_start(ap, req);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->GT_GetGadgetAttrsA(g, w, req, tags.items);
}

void RefreshKinds(Window *w, Gadget *first, Requester *req) {
    RastPort *rp = req && req->ReqLayer ? req->ReqLayer->rp : w->RPort;
    for (Gadget *g = first; g; g = g->NextGadget) {
        KindGadget *k = KindOf(g);
        if (!k || k->role != ROLE_MAIN) continue;
        const KindRecord *record = RecordOf(k->kind);
        if (record->refresh) record->refresh(k, w, rp);
    }
}

bool FilterGadgetMessage(IntuiMessage *im) {
    if (!(im->Class & (IDCMP_GADGETUP | IDCMP_GADGETDOWN | IDCMP_MOUSEMOVE))) return true;
    KindGadget *k = KindOf(static_cast<Gadget *>(im->IAddress));
    if (!k || k->role == ROLE_CONTEXT) return true;
    Window *w = im->IDCMPWindow;
    if (k->role == ROLE_ARROW_DEC || k->role == ROLE_ARROW_INC) {
        // A press steps the scroller by one; the program hears of the scroller.
        if (im->Class != IDCMP_GADGETDOWN) return false;
        KindGadget *sc = k->owner;
        sc->top += k->role == ROLE_ARROW_DEC ? -1 : 1;
        ClampTop(sc);
        SetProp(sc);
        Intuition()->RefreshGList(&sc->gadget, w, nullptr, 1);
        im->Class = IDCMP_GADGETUP;
        im->IAddress = &sc->gadget;
        im->Code = UWORD(sc->top);
        return true;
    }
    if (k->role == ROLE_LIST_SCROLLER) {
        KindGadget *lv = k->owner;
        lv->top = TopOfProp(k);
        k->top = lv->top;
        DrawList(lv, w);
        return false;
    }
    const KindRecord *record = RecordOf(k->kind);
    return record->message ? record->message(k, im) : true;
}

} // namespace tavro::gadtools
