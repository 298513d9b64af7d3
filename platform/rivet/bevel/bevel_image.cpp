// "images/bevel.image": a frame of one of the library's styles, with an optional title.
#include "../frame/rivet_module.h"
#include "../frame/rivet_draw.h"
#include <tavro/tagwalk.h>

namespace tavro::rivet {
namespace {

// Draws a bevel frame and an optional label at the image's place. Set stores the attributes in
// this per-object data for both OM_NEW and OM_SET, and the size and drawing methods read them from
// there. The label is the object's own copy, freed when replaced and on disposal; the colour map
// and the edges-only flag are just kept and reported back. Methods not handled here go to the
// superclass.
struct BevelData {
    ULONG style;
    char *label;
    APTR colorMap;
    BOOL edgesOnly;
};

void Set(BevelData *d, const TagItem *tags) {
    while (TagItem *t = NextTag(&tags)) {
        switch (t->ti_Tag) {
        case BEVEL_Style: d->style = t->ti_Data; break;
        case BEVEL_ColorMap: d->colorMap = reinterpret_cast<APTR>(t->ti_Data); break;
        case IA_EdgesOnly: d->edgesOnly = t->ti_Data != 0; break;
        case BEVEL_Label:
            FreeText(d->label);
            // Copied, so the caller's string need not outlive the call.
            d->label = CopyText(reinterpret_cast<const char *>(t->ti_Data));
            break;
        default: break;
        }
    }
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    switch (msg->MethodID) {
    case OM_NEW: return NewWithAttrs(cl, o, msg, Set);
    case OM_DISPOSE: FreeText(DataOf<BevelData>(cl, o)->label); return Super(cl, o, msg);
    case OM_SET: Set(DataOf<BevelData>(cl, o), AttrsOf(msg)); return Super(cl, o, msg);
    case OM_GET: {
        BevelData *d = DataOf<BevelData>(cl, o);
        switch (AttrOf(msg)) {
        case BEVEL_Style: Answer(msg, d->style); return 1;
        case BEVEL_ColorMap: Answer(msg, reinterpret_cast<ULONG>(d->colorMap)); return 1;
        case IA_EdgesOnly: Answer(msg, d->edgesOnly); return 1;
        default: return Super(cl, o, msg);
        }
    }
    case GM_DOMAIN: {
        // A bar is thin across and stretches along; a frame needs its edges.
        BevelData *d = DataOf<BevelData>(cl, o);
        // Both insets plus two pixels between them: an inset of 2 gives 6. Neither direction has
        // an upper limit.
        const LONG e = 2 * BevelInset(d->style) + 2;
        return AnswerDomain(reinterpret_cast<gpDomain *>(msg), Sizes{e, e, e, e, kNoLimit, kNoLimit});
    }
    case IM_DRAW:
    case IM_DRAWFRAME: {
        auto *dr = reinterpret_cast<impDraw *>(msg);
        auto *im = static_cast<Image *>(o);
        BevelData *d = DataOf<BevelData>(cl, o);
        // Without a RastPort there is nothing to draw on, yet the method still counts as handled.
        if (!dr->imp_RPort) return 1;
        Box b{im->LeftEdge + dr->imp_Offset.X, im->TopEdge + dr->imp_Offset.Y, im->Width, im->Height};
        // IM_DRAWFRAME brings its own size, which replaces the image's; the position is worked out
        // alike for both methods.
        if (msg->MethodID == IM_DRAWFRAME) {
            b.w = dr->imp_Dimensions.Width;
            b.h = dr->imp_Dimensions.Height;
        }
        DrawBevel(dr->imp_RPort, b, d->style, nullptr, dr->imp_State == IDS_SELECTED);
        // Drawn after the frame, so the text lies over its top edge, starting 8 pixels in from the
        // left.
        if (d->label) DrawLabel(dr->imp_RPort, b.x + 8, b.y + FontBaseline(dr->imp_RPort), d->label, classes::PenOf(nullptr, TEXTPEN));
        return 1;
    }
    default: return Super(cl, o, msg);
    }
}

IClass *MakeBevelClass() { return MakeRivetClass(BEVELCLASS, IMAGECLASS, sizeof(BevelData), Dispatch); }

} // namespace
} // namespace tavro::rivet

RIVET_CLASS_MODULE("bevel.image", "$VER: bevel.image 53.1 (27.12.2026)", tavro::rivet::MakeBevelClass)
