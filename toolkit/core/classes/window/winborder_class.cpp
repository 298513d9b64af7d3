// Winborder.kel: the toolkit's extra title-bar buttons of one system window (iconify,
// next screen, snapshot, settings, pop-up menu), one per bit of the button mask. It makes
// them, tells which one a gadget message belongs to and where one lies, and takes them
// away again.
#include "classes/window/winborder.h"
#include <kel/attribute_table.h>
#include <intuition/gadgetclass.h>
#include <intuition/imageclass.h>
#include <proto/intuition.h>
#include <tavro/tagwalk.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>

namespace {

constexpr int kButtons = 6, kAnswered = 5, kSeparator = 5;
constexpr LONG kButtonWidth = 23, kSeparatorWidth = 1;

struct WinborderData {
    struct Window *window;
    Object *image[kButtons];
    Gadget *gadget[kButtons];
    DrawInfo *ownDrawInfo; // obtained here, freed at disposal
};
static_assert(sizeof(WinborderData) == 56);

WinborderData *Data(KELP_Class *cl, Object *obj) { return static_cast<WinborderData *>(INST_DATA(cl, obj)); }

// The right-relative left edge of the leftmost gadget already in the title bar (0 for none).
LONG LeftmostTitleGadget(struct Window *w) {
    LONG x = 0;
    for (Gadget *g = w->FirstGadget; g; g = g->NextGadget)
        if (g->TopEdge >= 0 && g->LeftEdge < x) x = g->LeftEdge;
    return x;
}

Object *NewImage(LONG type, DrawInfo *dri, LONG width, LONG height) {
    TagItem tags[] = {{kel::winborder::kTypeTag, ULONG(type)},
                      {SYSIA_DrawInfo, reinterpret_cast<ULONG>(dri)},
                      {IA_Width, ULONG(width)},
                      {IA_Height, ULONG(height)},
                      {TAG_DONE, 0}};
    if (width <= 0) tags[2].ti_Tag = TAG_IGNORE;
    return static_cast<Object *>(IIntuition->NewObjectA(kel::winborder::BorderImageClass(), nullptr, tags));
}

Gadget *NewButton(Object *image, LONG left, LONG width, LONG height, bool titleBar, Gadget *previous) {
    return reinterpret_cast<Gadget *>(IIntuition->NewObject(
        nullptr, reinterpret_cast<ClassID>("buttongclass"), GA_RelRight, left, GA_Top, 0, GA_Width, width, GA_Height,
        height, GA_TopBorder, TRUE, GA_Titlebar, titleBar, GA_Highlight, GFLG_GADGHNONE, GA_RelVerify, TRUE, GA_Image,
        image, GA_Previous, previous, TAG_DONE));
}

// Makes the buttons of the mask; false when one could not be made. On the older look the
// buttons stand right to left from the window's own title-bar gadgets, 23 pixels each, a
// 1-pixel separator last; on the newer look they are title-bar gadgets. The window system
// here does not place title-bar gadgets itself, so they get their places the same way.
bool MakeButtons(WinborderData *d, ULONG mask, DrawInfo *dri) {
    struct Window *w = d->window;
    const bool older = dri->dri_Version < 3;
    const LONG height = older ? w->WScreen->BarHeight + 1 : w->BorderTop;
    LONG x = LeftmostTitleGadget(w);
    Gadget *first = nullptr, *previous = nullptr;
    UWORD count = 0;
    for (int k = 0; k < kButtons; k++) {
        const bool wanted = (mask >> k) & 1;
        if (!wanted && !(older && k == kSeparator)) continue;
        if (!older && k == kSeparator) continue;
        const LONG width = k == kSeparator ? kSeparatorWidth : kButtonWidth;
        d->image[k] = NewImage(k, dri, width, height);
        if (!d->image[k]) return false;
        x -= width;
        d->gadget[k] = NewButton(d->image[k], x, width, height, !older, previous);
        if (!d->gadget[k]) return false;
        if (!first) first = d->gadget[k];
        previous = d->gadget[k];
        count++;
    }
    if (!first) return true;
    IIntuition->AddGList(w, first, older ? 0 : ~0UL, count, nullptr);
    IIntuition->RefreshGList(first, w, nullptr, count);
    return true;
}

void TakeDown(WinborderData *d) {
    for (int k = 0; k < kButtons; k++) {
        if (Gadget *g = d->gadget[k]) {
            if (d->window) IIntuition->RemoveGadget(d->window, g);
            IIntuition->DisposeObject(reinterpret_cast<Object *>(g));
        }
        if (d->image[k]) IIntuition->DisposeObject(d->image[k]);
        d->gadget[k] = nullptr, d->image[k] = nullptr;
    }
    if (d->ownDrawInfo && d->window) IIntuition->FreeScreenDrawInfo(d->window->WScreen, d->ownDrawInfo);
    d->ownDrawInfo = nullptr;
}

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg)));
    if (!made) return 0;
    WinborderData *d = Data(cl, made);
    *d = WinborderData{};
    const TagItem *tags = msg->ops_AttrList;
    d->window = reinterpret_cast<struct Window *>(tavro::GetTag(KELA_Winborder_Window, 0, tags));
    const ULONG mask = tavro::GetTag(KELA_Winborder_Buttons, 0, tags) & 0x3f;
    auto *dri = reinterpret_cast<DrawInfo *>(tavro::GetTag(KELA_Winborder_DrawInfo, 0, tags));
    if (!dri && d->window) dri = d->ownDrawInfo = IIntuition->GetScreenDrawInfo(d->window->WScreen);
    if (!d->window || !mask) return reinterpret_cast<ULONG>(made);
    if (!dri || !kel::winborder::BorderImageClass() || !MakeButtons(d, mask, dri)) {
        ULONG dispose = OM_DISPOSE;
        IIntuition->CoerceMethodA(cl, made, reinterpret_cast<Msg>(&dispose));
        return 0;
    }
    return reinterpret_cast<ULONG>(made);
}

ULONG WhichButton(WinborderData *d, const IntuiMessage *im) {
    if (!im) return ULONG(-1);
    for (int k = 0; k < kAnswered; k++)
        if (d->gadget[k] && im->IAddress == d->gadget[k]) return ULONG(k);
    return ULONG(-1);
}

ULONG ButtonRect(WinborderData *d, ULONG index, UWORD *box) {
    if (index >= ULONG(kAnswered) || !d->gadget[index] || !box) return 0;
    const Gadget *g = d->gadget[index];
    LONG left = g->LeftEdge;
    if ((g->Flags & GFLG_RELRIGHT) && d->window) left = d->window->Width + left - 1;
    box[0] = UWORD(left), box[1] = UWORD(g->TopEdge), box[2] = UWORD(g->Width), box[3] = UWORD(g->Height);
    return 1;
}

bool GetImageClass(Object *, const void *, ULONG *store) {
    *store = reinterpret_cast<ULONG>(kel::winborder::BorderImageClass());
    return true;
}

constexpr kel::attr::Attribute kAttributes[] = {
    kel::attr::Own(KELA_Winborder_ImageClass, kel::attr::G, nullptr, GetImageClass),
};

ULONG Get(KELP_Class *cl, Object *obj, opGet *msg) { return kel::attr::Get(kAttributes, cl, obj, reinterpret_cast<Msg>(msg)); }

} // namespace

ULONG WinborderGetSize() { return sizeof(WinborderData); }

ULONG WinborderDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: TakeDown(Data(cl, obj)); break;
    case OM_GET: return Get(cl, obj, reinterpret_cast<opGet *>(msg));
    case KELM_Winborder_WhichButton: return WhichButton(Data(cl, obj), reinterpret_cast<const IntuiMessage *>(w[1]));
    case KELM_Winborder_ButtonRect: return ButtonRect(Data(cl, obj), w[1], reinterpret_cast<UWORD *>(w[2]));
    }
    return kel::DoSuper(cl, obj, msg);
}
