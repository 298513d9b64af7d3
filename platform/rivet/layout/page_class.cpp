// "page.gadget": pages (each a layout) of which one is shown in the whole box; its sizes
// are the largest of all pages, so that switching pages keeps the window's size.
#include "layout_private.h"
#include "../frame/rivet_gadget.h"
#include <classes/window.h>
#include <tavro/tagwalk.h>
#include <algorithm>
#include <vector>

namespace tavro::rivet::layout {

// The dispatcher keeps a list of page objects and an index of the shown one, and sends most
// drawing and layout work to that page alone. Attribute changes go through Set, which edits the
// list, hands the window object on and asks the window to rethink when a page is added, removed or
// switched. Size questions go to the whole list through PageSizes. The pages belong to this
// object: it disposes of them on PAGE_Remove and on its own disposal. An index of -1 stands for an
// empty list.
IClass *gPageClass = nullptr;

namespace {

struct PageData {
    std::vector<Object *> *pages;
    LONG current;
    Object *windowObject;
};

Object *Shown(PageData *d) {
    // The size is cast to LONG so that a current of -1 compares as negative instead of as a huge
    // unsigned number.
    return d->current >= 0 && d->current < LONG(d->pages->size()) ? (*d->pages)[d->current] : nullptr;
}

bool Set(PageData *d, const TagItem *tags, GadgetInfo *gi) {
    bool changed = false;
    while (TagItem *t = NextTag(&tags)) {
        const ULONG v = t->ti_Data;
        switch (t->ti_Tag) {
        case PAGE_Add:
            // Null pages are dropped here because the loops over the list use each entry without
            // testing it.
            if (!v) break;
            d->pages->push_back(reinterpret_cast<Object *>(v));
            PassWindowObject(reinterpret_cast<Object *>(v), d->windowObject);
            changed = true;
            break;
        case PAGE_Remove: {
            auto it = std::find(d->pages->begin(), d->pages->end(), reinterpret_cast<Object *>(v));
            if (it == d->pages->end()) break;
            // The window has to let go of its gadgets before the page that holds them is disposed
            // of, or it would keep pointers to freed ones.
            ReleaseGadgets(d->windowObject);
            IIntuition->DisposeObject(*it);
            d->pages->erase(it);
            // Keeps the index inside the shortened list: with three pages and current 2, a removal
            // gives 1; removing the last remaining page gives -1.
            if (d->current >= LONG(d->pages->size())) d->current = LONG(d->pages->size()) - 1;
            changed = true;
            break;
        }
        case PAGE_Current:
            // The range test uses the list as it stands at this tag, so a PAGE_Current placed
            // before the PAGE_Add of its page is ignored. Choosing the page already shown counts
            // as no change.
            if (LONG(v) < 0 || LONG(v) >= LONG(d->pages->size()) || LONG(v) == d->current) break;
            d->current = LONG(v);
            changed = true;
            break;
        case LAYOUT_WindowObject:
            d->windowObject = reinterpret_cast<Object *>(v);
            for (Object *p : *d->pages) PassWindowObject(p, d->windowObject);
            break;
        default: break;
        }
    }
    // Another page shows other gadgets: the window takes them in at its next event.
    if (changed && d->windowObject && gi && gi->gi_Window) IIntuition->SetAttrs(d->windowObject, WINDOW_Rethink, TRUE, TAG_DONE);
    return changed;
}

Sizes PageSizes(PageData *d, RastPort *rp, GadgetInfo *gi) {
    // Minimum and nominal sizes grow from zero while the maximum stays unlimited, whatever the
    // pages answer. Pages with minimums 100x40 and 80x60 give 100x60.
    Sizes s{0, 0, 0, 0, kNoLimit, kNoLimit};
    for (Object *p : *d->pages) {
        const Sizes ps = AskSizes(p, false, rp, gi);
        s.minW = std::max(s.minW, ps.minW);
        s.minH = std::max(s.minH, ps.minH);
        s.nomW = std::max(s.nomW, ps.nomW);
        s.nomH = std::max(s.nomH, ps.nomH);
    }
    return s;
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    switch (msg->MethodID) {
    case OM_NEW: {
        APTR made = reinterpret_cast<APTR>(Super(cl, o, msg));
        if (!made) return 0;
        PageData *d = DataOf<PageData>(cl, made);
        // BOOPSI instance data is raw memory in which no C++ constructor runs, so the vector is
        // held by pointer, created here and deleted in OM_DISPOSE.
        d->pages = new (std::nothrow) std::vector<Object *>;
        if (!d->pages) {
            IIntuition->DisposeObject(made);
            return 0;
        }
        // No GadgetInfo is passed, so pages given at creation don't trigger a window rethink.
        Set(d, AttrsOf(msg), nullptr);
        if (d->current < 0 && !d->pages->empty()) d->current = 0;
        return reinterpret_cast<ULONG>(made);
    }
    case OM_DISPOSE: {
        PageData *d = DataOf<PageData>(cl, o);
        // The list is null when its allocation failed in OM_NEW, which disposes of the half-made
        // object through this same case.
        if (d->pages)
            for (Object *p : *d->pages) IIntuition->DisposeObject(p);
        delete d->pages;
        // The superclass comes last because it frees the object, and the instance data with it.
        return Super(cl, o, msg);
    }
    case OM_SET:
    case OM_UPDATE: {
        const ULONG r = Super(cl, o, msg);
        PageData *d = DataOf<PageData>(cl, o);
        const bool changed = Set(d, AttrsOf(msg), GInfoOf(msg));
        // After the list has been empty, the first page added becomes the shown one.
        if (d->current < 0 && !d->pages->empty()) d->current = 0;
        return changed ? 1 : r;
    }
    case OM_GET:
        if (AttrOf(msg) == PAGE_Current) {
            Answer(msg, ULONG(DataOf<PageData>(cl, o)->current));
            return 1;
        }
        return Super(cl, o, msg);
    case GM_HITTEST: return GMR_NOHIT;
    case GM_DOMAIN: {
        RastPort scratch;
        auto *dm = reinterpret_cast<gpDomain *>(msg);
        return AnswerDomain(dm, PageSizes(DataOf<PageData>(cl, o), MeasuringPort(dm, &scratch), dm->gpd_GInfo));
    }
    case GM_LAYOUT:
        if (Object *p = Shown(DataOf<PageData>(cl, o))) PlaceChild(p, false, BoxOf(GadgetOf(o)), reinterpret_cast<gpLayout *>(msg)->gpl_GInfo);
        return 1;
    case GM_RENDER: {
        auto *r = reinterpret_cast<gpRender *>(msg);
        if (Object *p = Shown(DataOf<PageData>(cl, o)); p && r->gpr_RPort) {
            const Box b = BoxOf(GadgetOf(o));
            // The background is cleared first so that nothing of a previously shown page remains
            // where this one doesn't draw.
            FillBox(r->gpr_RPort, b, Pen(r->gpr_GInfo, BACKGROUNDPEN));
            DrawChild(p, false, r->gpr_RPort, r->gpr_GInfo);
        }
        return 1;
    }
    case RVM_GADGETS:
        // Gadgets of hidden pages aren't reported, whereas the rethink message below goes to
        // hidden pages too.
        if (Object *p = Shown(DataOf<PageData>(cl, o))) IIntuition->DoMethodA(p, msg);
        return 1;
    case WM_RETHINK:
        for (Object *p : *DataOf<PageData>(cl, o)->pages) IIntuition->DoMethodA(p, msg);
        return 1;
    default: return Super(cl, o, msg);
    }
}

} // namespace

IClass *MakePageClass() { return gPageClass = MakeRivetClass(PAGECLASS, GADGETCLASS, sizeof(PageData), Dispatch); }

} // namespace tavro::rivet::layout
