// "gadgets/radiobutton.gadget": one of a column of labels; a click on a row picks it and
// reports it as the code.
#include "../frame/rivet_module.h"
#include "../frame/rivet_gadget.h"
#include <tavro/tagwalk.h>
#include <gadgets/radiobutton.h>

namespace tavro::rivet {
namespace {

// A null-ended array of labels is drawn as rows with a round of knob, label and spacing each, and
// one index says which row is picked. Set counts the labels and keeps that index below the count.
// Render, the size answer and the click test share RowHeight, so they must keep using it for a
// click to hit the row it appears on. The index changes through attributes, a mouse release or a
// label's key. The label array stays the program's and must remain valid while the gadget uses it.
struct RadioData {
    const char *const *labels;
    LONG selected, spacing, count;
    PressState press;
};

bool Set(RadioData *d, const TagItem *tags) {
    bool changed = false;
    while (TagItem *t = NextTag(&tags)) {
        switch (t->ti_Tag) {
        case GA_Text:
            d->labels = reinterpret_cast<const char *const *>(t->ti_Data);
            // The count starts again from zero for a new array, and a null array leaves it at 0,
            // so the loops over the labels do nothing.
            d->count = 0;
            while (d->labels && d->labels[d->count]) d->count++;
            changed = true;
            break;
        case RADIOBUTTON_Selected: d->selected = LONG(t->ti_Data); changed = true; break;
        case RADIOBUTTON_Spacing: d->spacing = LONG(t->ti_Data); changed = true; break;
        case GA_Disabled: changed = true; break;
        default: break;
        }
    }
    // Done after all tags, so the index and the labels may come in either order. With three labels
    // an index of 5 becomes 2; with none it becomes 0.
    if (d->selected >= d->count) d->selected = d->count ? d->count - 1 : 0;
    return changed;
}

// With a font 8 high and a spacing of 1, a row is 12 high.
LONG RowHeight(RadioData *d, RastPort *rp) { return FontHeight(rp) + 3 + d->spacing; }

void Render(RadioData *d, Gadget *g, RastPort *rp, GadgetInfo *gi) {
    UseScreenFont(rp, gi);
    const Box b = BoxOf(g);
    FillBox(rp, b, Pen(gi, BACKGROUNDPEN));
    const LONG row = RowHeight(d, rp), side = FontHeight(rp) + 1;
    for (LONG k = 0; k < d->count; k++) {
        const LONG y = b.y + k * row;
        const Box knob{b.x, y + 1, side, side};
        DrawBevel(rp, knob, BVS_BUTTON, gi, k == d->selected);
        if (k == d->selected) classes::Fill(rp, knob.x + 3, knob.y + 3, knob.x + knob.w - 4, knob.y + knob.h - 4, Pen(gi, FILLPEN));
        // The label starts at the font height plus 7; GM_DOMAIN adds the same amount to the widest
        // label, so a change here must be made there too.
        DrawLabel(rp, b.x + side + 6, y + 1 + FontBaseline(rp), d->labels[k], Pen(gi, TEXTPEN));
    }
    if (g->Flags & GFLG_DISABLED) Ghost(rp, b, gi);
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    auto *obj = static_cast<Object *>(o);
    switch (msg->MethodID) {
    case OM_NEW: return NewWithAttrs(cl, o, msg, Set);
    case OM_SET:
    case OM_UPDATE: return SetAttrsAndRefresh(cl, o, msg, Set);
    case OM_GET:
        if (AttrOf(msg) == RADIOBUTTON_Selected) {
            Answer(msg, ULONG(DataOf<RadioData>(cl, o)->selected));
            return 1;
        }
        return Super(cl, o, msg);
    case GM_DOMAIN: {
        RadioData *d = DataOf<RadioData>(cl, o);
        RastPort scratch;
        auto *dm = reinterpret_cast<gpDomain *>(msg);
        RastPort *rp = MeasuringPort(dm, &scratch);
        LONG w = 0;
        for (LONG k = 0; k < d->count; k++) w = std::max(w, LabelWidth(rp, d->labels[k]));
        w += FontHeight(rp) + 7;
        // Counts at least one row, so a gadget without labels still has a height.
        const LONG h = std::max<LONG>(1, d->count) * RowHeight(d, rp);
        // The height is fixed, since the rows don't stretch, while the width may grow without
        // limit.
        return AnswerDomain(dm, Sizes{w, h, w, h, kNoLimit, h});
    }
    case GM_RENDER: return RenderWith(cl, o, msg, Render);
    case GM_GOACTIVE:
    case GM_HANDLEINPUT: {
        RadioData *d = DataOf<RadioData>(cl, o);
        auto *in = reinterpret_cast<gpInput *>(msg);
        bool released = false;
        const ULONG r = StepPress(&d->press, obj, in, &released);
        // The choice is made at the release, not the press; until then the old row stays picked.
        if (released && in->gpi_GInfo && in->gpi_GInfo->gi_Window) {
            RastPort *rp = in->gpi_GInfo->gi_Window->RPort;
            const LONG row = in->gpi_Mouse.Y / RowHeight(d, rp);
            // The gadget may be taller than its rows, so a release below the last label gives an
            // index past the end and changes nothing. With rows of 12, y 30 gives row 2.
            if (row >= 0 && row < d->count) {
                d->selected = row;
                Refresh(obj, in->gpi_GInfo);
                NotifyAttrs(obj, in->gpi_GInfo, 0, RADIOBUTTON_Selected, ULONG(row));
            }
            // Reports the row now picked, which is the earlier one when the release missed the
            // labels.
            if (in->gpi_Termination) *in->gpi_Termination = d->selected;
        }
        return r;
    }
    case RVM_KEY: {
        RadioData *d = DataOf<RadioData>(cl, o);
        auto *k = reinterpret_cast<rvmKey *>(msg);
        for (LONG i = 0; i < d->count; i++) {
            // The first label with the key wins when several share it. The row is stored and goes
            // back to the sender through rvm_Code.
            if (RivetLabelKey(d->labels[i]) != k->rvm_Key) continue;
            d->selected = i;
            *k->rvm_Code = UWORD(i);
            return RVKEY_VERIFY;
        }
        return 0;
    }
    default: return Super(cl, o, msg);
    }
}

IClass *MakeRadioClass() { return MakeRivetClass(RADIOBUTTONCLASS, GADGETCLASS, sizeof(RadioData), Dispatch); }

} // namespace
} // namespace tavro::rivet

RIVET_CLASS_MODULE("radiobutton.gadget", "$VER: radiobutton.gadget 53.1 (27.12.2026)", tavro::rivet::MakeRadioClass)
