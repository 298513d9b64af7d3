// "gadgets/layout.gadget": the library of the layout and page classes, with the calls that
// set and draw a gadget on a page whether or not the page is shown.
#include "layout_private.h"
#include "../frame/rivet_module.h"
#include "../frame/rivet_gadget.h"
#include <classes/window.h>
#include <tavro/tagwalk.h>
#include <algorithm>

namespace tavro::rivet::layout {

// Asks for the three sizes with one GM_DOMAIN each. The GDOMAIN_ value is the index into both
// arrays, so their order has to match those constants: minimum, nominal, maximum.
Sizes AskSizes(Object *o, bool image, RastPort *rp, GadgetInfo *gi) {
    Sizes s{};
    LONG *fields[] = {&s.minW, &s.nomW, &s.maxW};
    LONG *heights[] = {&s.minH, &s.nomH, &s.maxH};
    bool answered = true;
    for (LONG which = GDOMAIN_MINIMUM; which <= GDOMAIN_MAXIMUM; which++) {
        gpDomain msg{GM_DOMAIN, gi, rp, which, {0, 0, 0, 0}, nullptr};
        // A single unanswered question discards all three answers, so sizes from both sources are
        // never mixed.
        if (!IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&msg))) answered = false;
        *fields[which] = msg.gpd_Domain.Width;
        *heights[which] = msg.gpd_Domain.Height;
    }
    if (!answered) {
        // Not one of ours: it keeps its size.
        const LONG w = image ? static_cast<Image *>(static_cast<APTR>(o))->Width : reinterpret_cast<Gadget *>(o)->Width;
        const LONG h = image ? static_cast<Image *>(static_cast<APTR>(o))->Height : reinterpret_cast<Gadget *>(o)->Height;
        s = Sizes{w, h, w, h, w, h};
    }
    // Puts the answers in order whatever the object said: minimum 40, nominal 20 and maximum 10
    // become 40 each. The maximum has to be raised first, as std::clamp needs its limits in order.
    s.maxW = std::max(s.maxW, s.minW);
    s.maxH = std::max(s.maxH, s.minH);
    s.nomW = std::clamp(s.nomW, s.minW, s.maxW);
    s.nomH = std::clamp(s.nomH, s.minH, s.maxH);
    return s;
}

// An image only gets its new box; a gadget is also told about it, so that a nested group can place
// its own children.
void PlaceChild(Object *o, bool image, const Box &b, GadgetInfo *gi) {
    if (image) {
        auto *im = static_cast<Image *>(static_cast<APTR>(o));
        im->LeftEdge = WORD(b.x);
        im->TopEdge = WORD(b.y);
        im->Width = WORD(std::max<LONG>(0, b.w));
        im->Height = WORD(std::max<LONG>(0, b.h));
        return;
    }
    Gadget *g = reinterpret_cast<Gadget *>(o);
    // The box is absolute. With a relative flag still set, the position or size would be read as
    // an offset from the window's edge or size.
    g->Flags &= UWORD(~(GFLG_RELRIGHT | GFLG_RELBOTTOM | GFLG_RELWIDTH | GFLG_RELHEIGHT));
    g->LeftEdge = WORD(b.x);
    g->TopEdge = WORD(b.y);
    // A box squeezed below nothing becomes 0 instead of a negative width.
    g->Width = WORD(std::max<LONG>(0, b.w));
    g->Height = WORD(std::max<LONG>(0, b.h));
    // Sent after the fields are written, because the receiver takes its box from them.
    gpLayout msg{GM_LAYOUT, gi, 0};
    IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&msg));
}

void DrawChild(Object *o, bool image, RastPort *rp, GadgetInfo *gi) {
    if (image) {
        // The offset is 0, as PlaceChild already stored the final position in the image itself.
        IIntuition->DrawImageState(rp, static_cast<Image *>(static_cast<APTR>(o)), 0, 0, IDS_NORMAL,
                                   gi ? gi->gi_DrInfo : nullptr);
        return;
    }
    gpRender msg{GM_RENDER, gi, rp, GREDRAW_REDRAW};
    IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&msg));
}

// Does nothing until both are known, so children can be added before the window object is set. A
// nested layout hands the attribute on to its own children. The message carries no gadget info, so
// it is a plain attribute change.
void PassWindowObject(Object *child, Object *windowObject) {
    if (!child || !windowObject) return;
    TagItem tags[] = {{LAYOUT_WindowObject, reinterpret_cast<ULONG>(windowObject)}, {TAG_DONE, 0}};
    opSet msg{OM_SET, tags, nullptr};
    IIntuition->DoMethodA(child, reinterpret_cast<Msg>(&msg));
}

// Must be called before a gadget that may be in the window is disposed of. The method has no
// parameters, so its ID alone is the whole message. Without a window there is nothing to release.
void ReleaseGadgets(Object *windowObject) {
    if (!windowObject) return;
    ULONG method = WM_REMOVEGADGETS;
    IIntuition->DoMethodA(windowObject, reinterpret_cast<Msg>(&method));
}

namespace {

IClass *gLayoutClass = nullptr;

// Both classes are needed: if either cannot be made the result is null. The layout class is the
// one returned, and the page class is reached through gPageClass.
IClass *MakeClasses() {
    gLayoutClass = MakeLayoutClass();
    if (!gLayoutClass || !MakePageClass()) return nullptr;
    return gLayoutClass;
}

// A gadget is on the page shown when the page group's visit meets it.
bool Shows(Object *page, Gadget *g) {
    struct Search {
        Gadget *wanted;
        bool found;
    } search{g, false};
    // The lambda captures nothing, so it can serve as a plain function pointer; the search data
    // travels through the void pointer. The visit runs on after a match, and found stays set.
    rvmGadgets msg{RVM_GADGETS, [](Gadget *seen, void *data) {
                       auto *s = static_cast<Search *>(data);
                       if (seen == s->wanted) s->found = true;
                   },
                   &search};
    IIntuition->DoMethodA(page, reinterpret_cast<Msg>(&msg));
    return search.found;
}

IClass *GetLayoutClass(LayoutIFace *) { return gLayoutClass; }
IClass *GetPageClass(LayoutIFace *) { return gPageClass; }

ULONG SetPageGadgetAttrsA(LayoutIFace *, Gadget *g, Object *page, Window *w, Requester *req, const TagItem *tags) {
    if (!g) return 0;
    // On a shown page the window goes along, so the gadget can redraw itself. On a hidden page, or
    // without a window, only the attributes are set and nothing is drawn over the page in view.
    if (w && page && Shows(page, g)) return IIntuition->SetGadgetAttrsA(g, w, req, tags);
    return IIntuition->SetAttrsA(g, tags);
}
ULONG SetPageGadgetAttrs(LayoutIFace *self, Gadget *g, Object *page, Window *w, Requester *req, ...) {
    VarTags<32> tags;
    va_list ap;
    va_start(ap, req);
    // The first tag is fetched here and the collector reads the rest from the same argument list,
    // so this must happen before va_end.
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    // Goes through the interface, so both forms share one path. If no list could be collected,
    // nothing is set and the answer is 0.
    return tags.items ? self->SetPageGadgetAttrsA(g, page, w, req, tags.items) : 0;
}
void RefreshPageGadget(LayoutIFace *, Gadget *g, Object *page, Window *w, Requester *req) {
    // The count of 1 limits the refresh to this gadget and not the ones linked after it. For a
    // gadget on a hidden page the call does nothing.
    if (g && w && page && Shows(page, g)) IIntuition->RefreshGList(g, w, req, 1);
}

constexpr char kName[] = "layout.gadget";
const APTR *const kMain = tavro::frame::MainVector<
    LayoutIFace, 12, kName, tavro::frame::Counting::None, TAVRO_SLOT(LayoutIFace, GetClass, GetLayoutClass),
    TAVRO_SLOT(LayoutIFace, GetPageClass, GetPageClass), TAVRO_SLOT(LayoutIFace, SetPageGadgetAttrsA, SetPageGadgetAttrsA),
    TAVRO_SLOT(LayoutIFace, SetPageGadgetAttrs, SetPageGadgetAttrs), TAVRO_SLOT(LayoutIFace, RefreshPageGadget, RefreshPageGadget)>;

} // namespace
} // namespace tavro::rivet::layout

RIVET_MODULE_RECORD("layout.gadget", "$VER: layout.gadget 53.1 (27.12.2026)", tavro::rivet::layout::MakeClasses,
                    tavro::rivet::layout::kMain)
