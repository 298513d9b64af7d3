// "gadgets/clicktab.gadget": a row of tabs of which one is current; a click on another
// makes it current, shows its page when the tabs switch a page group, and reports the
// tab's number as the code.
#include "../frame/rivet_node_library.h"
#include "../frame/rivet_gadget.h"
#include <gadgets/clicktab.h>
#include <gadgets/layout.h>
#include <interfaces/rivet.h>

namespace tavro::rivet {
namespace {

// Draws a row of tabs and moves the current one by click or label key. Render, TabAt and the
// GM_DOMAIN answer all walk the same node list with TabWidth, so drawing, hit testing and layout
// agree on where each tab lies. Both input paths end in MakeCurrent, which stores the position,
// switches the page group if there is one and notifies the target. Inside, a tab is known by its
// position; NumberOf turns that into the reported number at the last step.
struct TabData {
    // The list and the page group are borrowed. Nothing here is owned by the gadget, so Dispatch
    // needs no OM_DISPOSE case.
    const List *labels;
    LONG current;
    Object *pageGroup;
    PressState press;
};

const LabelNodeTags kNames{TNA_Text, TNA_UserData, TNA_Disabled, TNA_Number};

std::vector<LabelNode *> Tabs(TabData *d) {
    std::vector<LabelNode *> out;
    // A list pointer of ~0 means the labels are detached and must not be followed. The walk stops
    // at the list's tail, whose ln_Succ is null. The cast requires that each node really is a
    // LabelNode.
    if (d->labels && d->labels != reinterpret_cast<const List *>(~0UL))
        for (Node *n = d->labels->lh_Head; n && n->ln_Succ; n = n->ln_Succ) out.push_back(reinterpret_cast<LabelNode *>(n));
    return out;
}

bool Set(TabData *d, const TagItem *tags) {
    bool changed = false;
    while (TagItem *t = NextTag(&tags)) {
        switch (t->ti_Tag) {
        case CLICKTAB_Labels: d->labels = reinterpret_cast<const List *>(t->ti_Data); changed = true; break;
        // Only records the position; the page group is told by MakeCurrent alone.
        case CLICKTAB_Current: d->current = LONG(t->ti_Data); changed = true; break;
        case CLICKTAB_PageGroup: d->pageGroup = reinterpret_cast<Object *>(t->ti_Data); break;
        case GA_Disabled: changed = true; break;
        default: break;
        }
    }
    return changed;
}

// The 16 is 8 pixels on each side of the text, matching the x + 8 in Render.
LONG TabWidth(RastPort *rp, LabelNode *n) { return LabelWidth(rp, n->node.ln_Name) + 16; }

void Render(TabData *d, Gadget *g, RastPort *rp, GadgetInfo *gi) {
    UseScreenFont(rp, gi);
    const Box b = BoxOf(g);
    if (b.w <= 0 || b.h <= 0) return;
    FillBox(rp, b, Pen(gi, BACKGROUNDPEN));
    const UWORD shine = Pen(gi, SHINEPEN), shadow = Pen(gi, SHADOWPEN);
    // The line the tabs stand on; the current tab opens it.
    classes::Fill(rp, b.x, b.y + b.h - 1, b.x + b.w - 1, b.y + b.h - 1, shine);
    LONG x = b.x;
    const auto tabs = Tabs(d);
    for (LONG k = 0; k < LONG(tabs.size()); k++) {
        const LONG w = TabWidth(rp, tabs[k]);
        const bool current = k == d->current;
        // The current tab stands 2 pixels taller than the others.
        const LONG top = b.y + (current ? 0 : 2);
        // Paints over the line drawn above, between the tab's two sides, so it must come after
        // that line.
        if (current) classes::Fill(rp, x + 1, b.y + b.h - 1, x + w - 2, b.y + b.h - 1, Pen(gi, BACKGROUNDPEN));
        // The current tab's sides run down to the bottom row; the others stop one pixel short and
        // leave the line whole.
        classes::Fill(rp, x, top + 1, x, b.y + b.h - (current ? 1 : 2), shine);
        classes::Fill(rp, x + 1, top, x + w - 2, top, shine);
        classes::Fill(rp, x + w - 1, top + 1, x + w - 1, b.y + b.h - (current ? 1 : 2), shadow);
        DrawLabel(rp, x + 8, top + (b.h - 2 - FontHeight(rp)) / 2 + FontBaseline(rp), tabs[k]->node.ln_Name,
                  Pen(gi, current ? HIGHLIGHTTEXTPEN : TEXTPEN));
        if (tabs[k]->disabled) Ghost(rp, Box{x + 1, top + 1, w - 2, b.h - 3}, gi);
        x += w;
    }
    if (g->Flags & GFLG_DISABLED) Ghost(rp, b, gi);
}

// Expects x from the gadget's left edge. With tabs 40 and 50 wide, 45 falls in tab 1, and 90 is
// past the end and gives -1. A disabled tab also gives -1.
LONG TabAt(TabData *d, RastPort *rp, LONG x) {
    const auto tabs = Tabs(d);
    LONG at = 0;
    for (LONG k = 0; k < LONG(tabs.size()); k++) {
        const LONG w = TabWidth(rp, tabs[k]);
        if (x >= at && x < at + w) return tabs[k]->disabled ? -1 : k;
        at += w;
    }
    return -1;
}

// The tab becomes current; its page shows.
void MakeCurrent(TabData *d, Object *o, GadgetInfo *gi, LONG k) {
    // Stored first, so anyone who asks for CLICKTAB_Current during the calls below gets the new
    // tab.
    d->current = k;
    if (d->pageGroup) {
        // With a window the page group is set through it, so it can redraw itself; the key path
        // passes no GadgetInfo and takes the plain SetAttrs branch.
        if (gi && gi->gi_Window) IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(d->pageGroup), gi->gi_Window, nullptr, PAGE_Current, k, TAG_DONE);
        else IIntuition->SetAttrs(d->pageGroup, PAGE_Current, k, TAG_DONE);
    }
    NotifyAttrs(o, gi, 0, CLICKTAB_Current, ULONG(k));
}

// A negative number means none was given. With numbers 10, 20 and -1, position 1 reports 20 and
// position 2 reports 2.
LONG NumberOf(TabData *d, LONG k) {
    const auto tabs = Tabs(d);
    return k >= 0 && k < LONG(tabs.size()) && tabs[k]->number >= 0 ? tabs[k]->number : k;
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    auto *obj = static_cast<Object *>(o);
    switch (msg->MethodID) {
    // No defaults are passed: the data starts at zero, so the first tab is current unless a tag
    // says otherwise.
    case OM_NEW: return NewWithAttrs(cl, o, msg, Set);
    case OM_SET:
    case OM_UPDATE: return SetAttrsAndRefresh(cl, o, msg, Set);
    case OM_GET: {
        TabData *d = DataOf<TabData>(cl, o);
        switch (AttrOf(msg)) {
        case CLICKTAB_Current: Answer(msg, ULONG(d->current)); return 1;
        case CLICKTAB_CurrentNode: {
            const auto tabs = Tabs(d);
            // A position outside the list answers 0 instead of a node.
            Answer(msg, d->current >= 0 && d->current < LONG(tabs.size()) ? reinterpret_cast<ULONG>(tabs[d->current]) : 0);
            return 1;
        }
        default: return Super(cl, o, msg);
        }
    }
    case GM_DOMAIN: {
        TabData *d = DataOf<TabData>(cl, o);
        RastPort scratch;
        auto *dm = reinterpret_cast<gpDomain *>(msg);
        RastPort *rp = MeasuringPort(dm, &scratch);
        LONG w = 0;
        for (LabelNode *n : Tabs(d)) w += TabWidth(rp, n);
        // An 8 pixel font gives 15, which leaves (15 - 2 - 8) / 2 = 2 pixels above the letters.
        const LONG hgt = FontHeight(rp) + 7;
        return AnswerDomain(dm, Sizes{w, hgt, w, hgt, kNoLimit, hgt});
    }
    case GM_RENDER: return RenderWith(cl, o, msg, Render);
    case GM_GOACTIVE:
    case GM_HANDLEINPUT: {
        TabData *d = DataOf<TabData>(cl, o);
        auto *in = reinterpret_cast<gpInput *>(msg);
        bool released = false;
        const ULONG r = StepPress(&d->press, obj, in, &released);
        // GMR_VERIFY is masked out until a release has been matched to a tab, so no code is
        // reported before then.
        if (!released || !in->gpi_GInfo || !in->gpi_GInfo->gi_Window) return r & ~ULONG(GMR_VERIFY);
        const LONG k = TabAt(d, in->gpi_GInfo->gi_Window->RPort, in->gpi_Mouse.X);
        // A click on the current tab, a disabled one or the empty space ends the press without a
        // report.
        if (k < 0 || k == d->current) return GMR_NOREUSE;
        // Must precede Refresh, which draws from d->current.
        MakeCurrent(d, obj, in->gpi_GInfo, k);
        Refresh(obj, in->gpi_GInfo);
        // The program's code is the tab's number, while the notification carries its position.
        if (in->gpi_Termination) *in->gpi_Termination = NumberOf(d, k);
        return r;
    }
    case RVM_KEY: {
        TabData *d = DataOf<TabData>(cl, o);
        auto *k = reinterpret_cast<rvmKey *>(msg);
        const auto tabs = Tabs(d);
        for (LONG i = 0; i < LONG(tabs.size()); i++) {
            // The first enabled tab with the key wins; a later one with the same key is not
            // reached.
            if (tabs[i]->disabled || RivetLabelKey(tabs[i]->node.ln_Name) != k->rvm_Key) continue;
            MakeCurrent(d, obj, nullptr, i);
            *k->rvm_Code = UWORD(NumberOf(d, i));
            return RVKEY_VERIFY;
        }
        return 0;
    }
    default: return Super(cl, o, msg);
    }
}

IClass *MakeTabClass() { return MakeRivetClass(CLICKTABCLASS, GADGETCLASS, sizeof(TabData), Dispatch); }

IClass *GetTabClass(ClickTabIFace *) { return gClass; }
RIVET_NODE_FUNCTIONS(ClickTabIFace, kNames)

constexpr char kName[] = "clicktab.gadget";
const APTR *const kMain = tavro::frame::MainVector<
    ClickTabIFace, 16, kName, tavro::frame::Counting::None, TAVRO_SLOT(ClickTabIFace, GetClass, GetTabClass),
    TAVRO_SLOT(ClickTabIFace, AllocClickTabNodeA, AllocNodeA), TAVRO_SLOT(ClickTabIFace, AllocClickTabNode, AllocNode),
    TAVRO_SLOT(ClickTabIFace, FreeClickTabNode, FreeNode), TAVRO_SLOT(ClickTabIFace, SetClickTabNodeAttrsA, SetNodeAttrsA),
    TAVRO_SLOT(ClickTabIFace, SetClickTabNodeAttrs, SetNodeAttrs), TAVRO_SLOT(ClickTabIFace, GetClickTabNodeAttrsA, GetNodeAttrsA),
    TAVRO_SLOT(ClickTabIFace, GetClickTabNodeAttrs, GetNodeAttrs)>;

} // namespace
} // namespace tavro::rivet

RIVET_MODULE_RECORD("clicktab.gadget", "$VER: clicktab.gadget 53.1 (27.12.2026)", tavro::rivet::MakeTabClass, tavro::rivet::kMain)
