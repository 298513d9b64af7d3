// "images/label.image": lines of text with a marked key, drawn in the text pen (or its own).
#include "../frame/rivet_module.h"
#include "../frame/rivet_draw.h"
#include <tavro/tagwalk.h>
#include <images/label.h>

namespace tavro::rivet {
namespace {

// Instance data. The text is a private copy: Set replaces it and OM_DISPOSE frees it, so a
// caller's string need not outlive the call.
struct LabelData {
    char *text;
    ULONG justification;
    LONG pen; // -1: the draw info's text pen
};

// Minimum, nominal and maximum are the same, so a layout does not stretch a label. Three lines in
// a font 8 high give 3 * 9 = 27.
Sizes SizesOf(LabelData *d, RastPort *rp) {
    LONG w = 0;
    const auto lines = SplitLines(d->text);
    for (const std::string &l : lines) w = std::max(w, LabelWidth(rp, l.c_str()));
    const LONG h = LONG(lines.size()) * (FontHeight(rp) + 1);
    return Sizes{w, h, w, h, w, h};
}

void Set(LabelData *d, const TagItem *tags) {
    while (TagItem *t = NextTag(&tags)) {
        switch (t->ti_Tag) {
        case LABEL_Text:
            FreeText(d->text);
            d->text = CopyText(reinterpret_cast<const char *>(t->ti_Data));
            break;
        case LABEL_Justification: d->justification = t->ti_Data; break;
        case IA_FGPen: d->pen = LONG(t->ti_Data); break;
        default: break;
        }
    }
}

void Draw(LabelData *d, Image *im, impDraw *m) {
    RastPort *rp = m->imp_RPort;
    if (!rp) return;
    // The pen is chosen in rising order of preference: a general text pen, the one from the draw
    // info if there is any, then the label's own.
    UWORD pen = classes::PenOf(nullptr, TEXTPEN);
    if (m->imp_DrInfo && m->imp_DrInfo->dri_Pens) pen = m->imp_DrInfo->dri_Pens[TEXTPEN];
    if (d->pen >= 0) pen = UWORD(d->pen);
    const LONG x0 = im->LeftEdge + m->imp_Offset.X, y0 = im->TopEdge + m->imp_Offset.Y;
    // DrawLabel takes the baseline, not the top. The step between lines must stay equal to the one
    // in SizesOf, or the text would leave the measured box.
    LONG y = y0 + FontBaseline(rp);
    for (const std::string &l : SplitLines(d->text)) {
        const LONG w = LabelWidth(rp, l.c_str());
        LONG x = x0;
        // A line of 60 in an image 100 wide starts 20 in when centred and 40 in when
        // right-aligned; other values leave it at the left edge.
        if (d->justification == LJ_CENTER) x += (im->Width - w) / 2;
        else if (d->justification == LJ_RIGHT) x += im->Width - w;
        DrawLabel(rp, x, y, l.c_str(), pen);
        y += FontHeight(rp) + 1;
    }
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    switch (msg->MethodID) {
    // The pen has to start at -1, as 0 would pass the test in Draw as a real pen number.
    case OM_NEW: return NewWithAttrs(cl, o, msg, Set, [](LabelData *d) { d->pen = -1; });
    // The text goes before the superclass call, which releases the instance holding the pointer.
    case OM_DISPOSE: FreeText(DataOf<LabelData>(cl, o)->text); return Super(cl, o, msg);
    case OM_SET: Set(DataOf<LabelData>(cl, o), AttrsOf(msg)); return Super(cl, o, msg);
    case OM_GET: {
        LabelData *d = DataOf<LabelData>(cl, o);
        switch (AttrOf(msg)) {
        // Hands out the label's own copy, valid only until the next LABEL_Text or the disposal of
        // the image.
        case LABEL_Text: Answer(msg, reinterpret_cast<ULONG>(d->text)); return 1;
        case LABEL_Key: Answer(msg, RivetLabelKey(d->text)); return 1;
        default: return Super(cl, o, msg);
        }
    }
    case GM_DOMAIN: {
        // The scratch port must live until the sizes have been answered, since measuring may use
        // it.
        RastPort scratch;
        auto *dm = reinterpret_cast<gpDomain *>(msg);
        return AnswerDomain(dm, SizesOf(DataOf<LabelData>(cl, o), MeasuringPort(dm, &scratch)));
    }
    case IM_DRAW:
    case IM_DRAWFRAME: Draw(DataOf<LabelData>(cl, o), static_cast<Image *>(o), reinterpret_cast<impDraw *>(msg)); return 1;
    default: return Super(cl, o, msg);
    }
}

IClass *MakeLabelClass() { return MakeRivetClass(LABELCLASS, IMAGECLASS, sizeof(LabelData), Dispatch); }

} // namespace
} // namespace tavro::rivet

RIVET_CLASS_MODULE("label.image", "$VER: label.image 53.1 (27.12.2026)", tavro::rivet::MakeLabelClass)
