// "gadgets/button.gadget": a push button, a toggle (GA_ToggleSelect), or with GA_ReadOnly
// a text that takes no input. GA_Text may be a format (BUTTON_VarArgs).
#include "../frame/rivet_module.h"
#include "../frame/rivet_gadget.h"
#include <tavro/tagwalk.h>
#include <gadgets/button.h>

namespace tavro::rivet {
namespace {

// Keeps a button's text, look and press state, and turns input into selection changes. Set records
// attributes and reports whether a redraw is needed; Rebuild makes the displayed text, which
// measuring, drawing and the shortcut key all use. Mouse input goes through StepPress, while
// RVM_KEY acts at once. Selected and disabled are not stored here but read from the gadget's
// flags.
struct ButtonData {
    char *text;          // as shown (a format already filled in)
    // Only the pointer is kept, and Rebuild reads it again when just the arguments change, so the
    // caller's string must stay valid. The same goes for args.
    const char *format;  // GA_Text as given
    const ULONG *args;
    ULONG bevel, justification, glyph;
    BOOL transparent, readOnly;
    // A negative pen means none was chosen, and Render then picks one from the screen's pens.
    LONG textPen, backPen;
    PressState press;
};

// With arguments, GA_Text is a format to fill in; without them it is copied as it stands, percent
// signs included.
void Rebuild(ButtonData *d) {
    FreeText(d->text);
    d->text = d->args ? CopyText(FormatWords(d->format, d->args).c_str()) : CopyText(d->format);
}

// True means the button has to be redrawn.
bool Set(ButtonData *d, const TagItem *tags) {
    bool text = false, look = false;
    while (TagItem *t = NextTag(&tags)) {
        switch (t->ti_Tag) {
        case GA_Text: d->format = reinterpret_cast<const char *>(t->ti_Data); text = true; break;
        case BUTTON_VarArgs: d->args = reinterpret_cast<const ULONG *>(t->ti_Data); text = true; break;
        case BUTTON_BevelStyle: d->bevel = t->ti_Data; look = true; break;
        case BUTTON_Justification: d->justification = t->ti_Data; look = true; break;
        case BUTTON_Transparent: d->transparent = t->ti_Data != 0; look = true; break;
        case BUTTON_Glyph: d->glyph = t->ti_Data; look = true; break;
        case BUTTON_TextPen: d->textPen = LONG(t->ti_Data); look = true; break;
        case BUTTON_BackgroundPen: d->backPen = LONG(t->ti_Data); look = true; break;
        case GA_ReadOnly: d->readOnly = t->ti_Data != 0; look = true; break;
        // Nothing to store, but either one changes how the button is drawn.
        case GA_Selected: case GA_Disabled: look = true; break;
        default: break;
        }
    }
    // Done after the loop, so GA_Text and BUTTON_VarArgs may come in either order and the text is
    // built once.
    if (text) Rebuild(d);
    return text || look;
}

Sizes SizesOf(ButtonData *d, RastPort *rp) {
    const LONG inset = BevelInset(d->bevel);
    LONG w = 0;
    const auto lines = SplitLines(d->text);
    for (const std::string &l : lines) w = std::max(w, LabelWidth(rp, l.c_str()));
    // An empty text still gets the height of one row.
    const LONG rows = std::max<LONG>(1, LONG(lines.size()));
    // A glyph takes the place of the text, so its width depends on the font height alone.
    if (d->glyph) w = FontHeight(rp) + 2;
    const LONG pad = d->bevel == BVS_NONE ? 2 : 8;
    const LONG nomW = w + 2 * (inset + pad), h = rows * (FontHeight(rp) + 1) + 2 * inset + 3;
    // Only the width may grow; the height is fixed.
    return Sizes{nomW, h, nomW, h, kNoLimit, h};
}

void DrawGlyph(RastPort *rp, const Box &b, ULONG glyph, UWORD pen) {
    // A sheet with a folded corner (a file) or a folder's tab and body (a drawer).
    const LONG s = std::min(b.w, b.h) - 6;
    if (s < 4) return;
    const LONG x = b.x + (b.w - s) / 2, y = b.y + (b.h - s) / 2;
    if (glyph == BAG_POPDRAWER) {
        classes::Edge(rp, x, y + s / 4, x + s - 1, y + s - 1, pen, pen);
        classes::Fill(rp, x, y, x + s / 2, y + s / 4, pen);
        return;
    }
    classes::Edge(rp, x, y, x + s - 1, y + s - 1, pen, pen);
    classes::Fill(rp, x + s - s / 3, y, x + s - 1, y + s / 3, pen);
}

void Render(ButtonData *d, Gadget *g, RastPort *rp, GadgetInfo *gi) {
    UseScreenFont(rp, gi);
    const Box b = BoxOf(g);
    if (b.w <= 0 || b.h <= 0) return;
    // Looks selected while it is held down as well as when the flag is set.
    const bool selected = (g->Flags & GFLG_SELECTED) != 0 || d->press.shown();
    if (!d->transparent) {
        // A chosen background pen is used in both states; without one, the fill changes with the
        // selection.
        const UWORD back = d->backPen >= 0 ? UWORD(d->backPen) : selected ? Pen(gi, FILLPEN) : Pen(gi, BACKGROUNDPEN);
        FillBox(rp, b, back);
    }
    DrawBevel(rp, b, d->bevel, gi, selected);
    const UWORD pen = d->textPen >= 0 ? UWORD(d->textPen) : selected ? Pen(gi, FILLTEXTPEN) : Pen(gi, TEXTPEN);
    if (d->glyph) {
        DrawGlyph(rp, b, d->glyph, pen);
    } else {
        const auto lines = SplitLines(d->text);
        const LONG lineH = FontHeight(rp) + 1, inset = BevelInset(d->bevel) + (d->bevel == BVS_NONE ? 1 : 4);
        // Centres the whole block of lines: two lines of 9 in a height of 30 start 6 pixels down,
        // plus the baseline.
        LONG y = b.y + (b.h - LONG(lines.size()) * lineH) / 2 + FontBaseline(rp);
        for (const std::string &l : lines) {
            const LONG w = LabelWidth(rp, l.c_str());
            LONG x = b.x + (b.w - w) / 2;
            if (d->justification == BCJ_LEFT) x = b.x + inset;
            else if (d->justification == BCJ_RIGHT) x = b.x + b.w - inset - w;
            DrawLabel(rp, x, y, l.c_str(), pen);
            y += lineH;
        }
    }
    // Last, so that it covers frame and text alike.
    if (g->Flags & GFLG_DISABLED) Ghost(rp, b, gi);
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    auto *obj = static_cast<Object *>(o);
    switch (msg->MethodID) {
    case OM_NEW:
        return NewWithAttrs(cl, o, msg, Set, [](ButtonData *d) {
            d->bevel = BVS_BUTTON;
            d->justification = BCJ_CENTER;
            // The pens need -1 here, because 0 would count as a chosen pen.
            d->textPen = d->backPen = -1;
        });
    case OM_DISPOSE: FreeText(DataOf<ButtonData>(cl, o)->text); return Super(cl, o, msg);
    case OM_SET:
    case OM_UPDATE: return SetAttrsAndRefresh(cl, o, msg, Set);
    case OM_GET:
        if (AttrOf(msg) == GA_Text) {
            Answer(msg, reinterpret_cast<ULONG>(DataOf<ButtonData>(cl, o)->text));
            return 1;
        }
        return Super(cl, o, msg);
    // A read-only button refuses the hit, so a click does not activate it.
    case GM_HITTEST: return DataOf<ButtonData>(cl, o)->readOnly ? GMR_NOHIT : GMR_GADGETHIT;
    case GM_DOMAIN: {
        RastPort scratch;
        auto *dm = reinterpret_cast<gpDomain *>(msg);
        return AnswerDomain(dm, SizesOf(DataOf<ButtonData>(cl, o), MeasuringPort(dm, &scratch)));
    }
    case GM_RENDER: return RenderWith(cl, o, msg, Render);
    case GM_GOACTIVE:
    case GM_HANDLEINPUT: {
        ButtonData *d = DataOf<ButtonData>(cl, o);
        auto *in = reinterpret_cast<gpInput *>(msg);
        if (d->readOnly) return GMR_NOREUSE;
        const bool wasShown = d->press.shown();
        bool released = false;
        const ULONG r = StepPress(&d->press, obj, in, &released);
        // A toggle flips on release, not on press.
        if (released && (GadgetOf(o)->Activation & GACT_TOGGLESELECT)) GadgetOf(o)->Flags ^= GFLG_SELECTED;
        if (released) {
            if (in->gpi_Termination) *in->gpi_Termination = (GadgetOf(o)->Flags & GFLG_SELECTED) ? 1 : 0;
            NotifyAttrs(obj, in->gpi_GInfo, 0, GA_Selected, (GadgetOf(o)->Flags & GFLG_SELECTED) ? 1 : 0);
        }
        // Redraws only when the pressed look changed or the button was released, not for every
        // input event.
        if (wasShown != d->press.shown() || released) Refresh(obj, in->gpi_GInfo);
        return r;
    }
    case GM_GOINACTIVE: {
        ButtonData *d = DataOf<ButtonData>(cl, o);
        // Input ended during a press: the button is shown released again, without a notification.
        if (d->press.pressed) {
            d->press.pressed = false;
            Refresh(obj, reinterpret_cast<gpGoInactive *>(msg)->gpgi_GInfo);
        }
        return 0;
    }
    case RVM_KEY: {
        ButtonData *d = DataOf<ButtonData>(cl, o);
        auto *k = reinterpret_cast<rvmKey *>(msg);
        // Compares the key with the shortcut in the displayed text; 0 means the key was not used.
        if (d->readOnly || Disabled(o) || k->rvm_Key != RivetLabelKey(d->text)) return 0;
        // There is no press to follow with a key, so a toggle flips right here. The code then
        // carries its new state.
        if (GadgetOf(o)->Activation & GACT_TOGGLESELECT) {
            GadgetOf(o)->Flags ^= GFLG_SELECTED;
        }
        *k->rvm_Code = (GadgetOf(o)->Flags & GFLG_SELECTED) ? 1 : 0;
        return RVKEY_VERIFY;
    }
    default: return Super(cl, o, msg);
    }
}

IClass *MakeButtonClass() { return MakeRivetClass(BUTTONCLASS, GADGETCLASS, sizeof(ButtonData), Dispatch); }

} // namespace
} // namespace tavro::rivet

RIVET_CLASS_MODULE("button.gadget", "$VER: button.gadget 53.1 (27.12.2026)", tavro::rivet::MakeButtonClass)
