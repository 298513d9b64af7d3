// "gadgets/checkbox.gadget": a box ticked with GA_Selected and its label; a click (or the
// label's key) flips it and reports the new state as the code.
#include "../frame/rivet_module.h"
#include "../frame/rivet_gadget.h"
#include <tavro/tagwalk.h>
#include <gadgets/checkbox.h>

namespace tavro::rivet {
namespace {

// Ticks or unticks a labelled box, keeping the state in GFLG_SELECTED of the gadget's own Flags
// while the instance data holds the label copy and the press state. Messages enter through
// Dispatch. Layout questions and Render both take the box size from BoxSide, so the space asked
// for matches what is drawn. A mouse press runs through StepPress until it reports a release; the
// flag is then flipped, reported, notified and redrawn in that order. A label key flips the same
// flag and hands back the new state.
struct CheckData {
    char *text;
    PressState press;
};

bool Checked(APTR o) { return (GadgetOf(o)->Flags & GFLG_SELECTED) != 0; }

// The result says whether the look changed. GA_Selected and GA_Disabled are only noted here, not
// stored; Checked and Render read the gadget's Flags.
bool Set(CheckData *d, const TagItem *tags) {
    bool look = false;
    while (TagItem *t = NextTag(&tags)) {
        switch (t->ti_Tag) {
        case GA_Text:
            FreeText(d->text);
            d->text = CopyText(reinterpret_cast<const char *>(t->ti_Data));
            look = true;
            break;
        case GA_Selected: case GA_Disabled: look = true; break;
        default: break;
        }
    }
    return look;
}

LONG BoxSide(RastPort *rp) { return FontHeight(rp) + 3; }

void Render(CheckData *d, Gadget *g, RastPort *rp, GadgetInfo *gi) {
    UseScreenFont(rp, gi);
    const Box b = BoxOf(g);
    if (b.w <= 0 || b.h <= 0) return;
    FillBox(rp, b, Pen(gi, BACKGROUNDPEN));
    // The side shrinks to fit a low gadget. With an 8 pixel font it is 11 and the width 11 + 5 =
    // 16.
    const LONG side = std::min(BoxSide(rp), b.h), w = side + side / 2;
    const Box box{b.x, b.y + (b.h - side) / 2, w, side};
    DrawBevel(rp, box, BVS_BUTTON, gi, d->press.shown());
    if (Checked(g)) {
        // The tick: a short stroke down and a long one up.
        const UWORD pen = Pen(gi, TEXTPEN);
        // For a 16 by 11 box at 0,0 the points are (3,5), (7,7) and (12,3).
        const LONG x0 = box.x + 3, y0 = box.y + box.h / 2, x1 = box.x + w / 2 - 1, y1 = box.y + box.h - 4;
        const LONG x2 = box.x + w - 4, y2 = box.y + 3;
        IGraphics->SetAPen(rp, pen);
        // The second pass, one pixel to the right, thickens the strokes.
        for (LONG k = 0; k < 2; k++) {
            IGraphics->Move(rp, WORD(x0 + k), WORD(y0));
            IGraphics->Draw(rp, WORD(x1 + k), WORD(y1));
            IGraphics->Draw(rp, WORD(x2 + k), WORD(y2));
        }
    }
    if (d->text) DrawLabel(rp, box.x + w + 6, b.y + (b.h - FontHeight(rp)) / 2 + FontBaseline(rp), d->text, Pen(gi, TEXTPEN));
    if (g->Flags & GFLG_DISABLED) Ghost(rp, b, gi);
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    auto *obj = static_cast<Object *>(o);
    switch (msg->MethodID) {
    case OM_NEW: return NewWithAttrs(cl, o, msg, Set);
    case OM_DISPOSE: FreeText(DataOf<CheckData>(cl, o)->text); return Super(cl, o, msg);
    case OM_SET:
    case OM_UPDATE: return SetAttrsAndRefresh(cl, o, msg, Set);
    case OM_GET:
        if (AttrOf(msg) == GA_Selected) {
            Answer(msg, Checked(o) ? 1 : 0);
            return 1;
        }
        return Super(cl, o, msg);
    case GM_DOMAIN: {
        RastPort scratch;
        auto *dm = reinterpret_cast<gpDomain *>(msg);
        RastPort *rp = MeasuringPort(dm, &scratch);
        // The 6 is the gap Render leaves before the label. With a side of 11 and a 40 pixel label
        // the width is 16 + 46 = 62.
        const LONG side = BoxSide(rp), w = side + side / 2 + (DataOf<CheckData>(cl, o)->text ? 6 + LabelWidth(rp, DataOf<CheckData>(cl, o)->text) : 0);
        return AnswerDomain(dm, Sizes{w, side, w, side, kNoLimit, side});
    }
    case GM_RENDER: return RenderWith(cl, o, msg, Render);
    case GM_GOACTIVE:
    case GM_HANDLEINPUT: {
        CheckData *d = DataOf<CheckData>(cl, o);
        auto *in = reinterpret_cast<gpInput *>(msg);
        // Taken before StepPress changes it, so a press that starts or stops showing is redrawn
        // without a release.
        const bool wasShown = d->press.shown();
        bool released = false;
        const ULONG r = StepPress(&d->press, obj, in, &released);
        if (released) {
            // Flip first: the code and the notification below both read the new state.
            GadgetOf(o)->Flags ^= GFLG_SELECTED;
            if (in->gpi_Termination) *in->gpi_Termination = Checked(o) ? 1 : 0;
            NotifyAttrs(obj, in->gpi_GInfo, 0, GA_Selected, Checked(o) ? 1 : 0);
        }
        if (released || wasShown != d->press.shown()) Refresh(obj, in->gpi_GInfo);
        return r;
    }
    case GM_GOINACTIVE: DataOf<CheckData>(cl, o)->press.pressed = false; return 0;
    case RVM_KEY: {
        auto *k = reinterpret_cast<rvmKey *>(msg);
        // A disabled box or another key returns 0 and leaves the flag alone.
        if (Disabled(o) || k->rvm_Key != RivetLabelKey(DataOf<CheckData>(cl, o)->text)) return 0;
        GadgetOf(o)->Flags ^= GFLG_SELECTED;
        *k->rvm_Code = Checked(o) ? 1 : 0;
        return RVKEY_VERIFY;
    }
    default: return Super(cl, o, msg);
    }
}

IClass *MakeCheckClass() { return MakeRivetClass(CHECKBOXCLASS, GADGETCLASS, sizeof(CheckData), Dispatch); }

} // namespace
} // namespace tavro::rivet

RIVET_CLASS_MODULE("checkbox.gadget", "$VER: checkbox.gadget 53.1 (27.12.2026)", tavro::rivet::MakeCheckClass)
