// The word-wrapping text label: see text_label.h.
#include "text_label.h"
#include "rivet_classes.h"
#include <exec/sysobjects.h>
#include <graphics/rastport.h>
#include <graphics/text.h>
#include <images/bevel.h>
#include <intuition/cghooks.h>
#include <intuition/classes.h>
#include <intuition/gadgetclass.h>
#include <intuition/imageclass.h>
#include <intuition/screens.h>
#include <proto/exec.h>
#include <cstring>

namespace TextLabelClass {
namespace {

constexpr ULONG kNoFrame = BVS_NONE;
constexpr WORD kInset = 3; // the text stands this far inside the gadget on every side

// New clears this with memset, so it has to stay plain data in which all zero bits mean "nothing
// held".
struct TextLabelData {
    // Read only when SetText runs; ownText records how the present text was obtained, so switching
    // this later cannot make FreeText free a caller's string.
    bool copyText;
    char *text;      // shown; the label's own copy when ownText
    bool ownText;
    Object *frame;   // bevel.image, or null
    ULONG frameStyle;
    ULONG alignment;
    WORD left, top, width, height; // the text box
    bool edgesOnly;
    bool layoutValid;
    // Each box points into text and holds no characters of its own.
    LayoutBox *boxes; // the last line first
};
// GetTextLabelClass makes the pool with the literal item size 32, so a LayoutBox that grew past it
// would write into the neighbouring item.
static_assert(sizeof(LayoutBox) <= 32, "a layout box fits a pool item");

IClass *gClass = nullptr;
APTR gBoxPool = nullptr;
IClass *gBevelClass = nullptr; // the frame's class, from the libraries the window holds

TextLabelData *DataOf(IClass *cl, Object *o) { return static_cast<TextLabelData *>(INST_DATA(cl, o)); }

// The head moves on before the box is freed, because next lies inside the freed item. Without a
// pool the list is just emptied.
void DeleteAllBoxes(TextLabelData *d) {
    while (LayoutBox *box = d->boxes) {
        d->boxes = box->next;
        if (gBoxPool) IExec->ItemPoolFree(gBoxPool, box);
    }
}

void FreeText(TextLabelData *d) {
    if (d->ownText) IExec->FreeVec(d->text);
    d->text = nullptr;
    d->ownText = false;
}

// With copyText off the label keeps the caller's pointer, so that string must outlive its use
// here.
void SetText(TextLabelData *d, const char *text) {
    FreeText(d);
    d->layoutValid = false;
    if (!text) return;
    if (!d->copyText) {
        d->text = const_cast<char *>(text);
        return;
    }
    const size_t length = strlen(text);
    auto *copy = static_cast<char *>(IExec->AllocVec(ULONG(length + 1), MEMF_PRIVATE));
    if (!copy) return; // no memory: the label shows nothing
    memcpy(copy, text, length + 1);
    d->text = copy;
    d->ownText = true;
}

// Walks the tag list in order, so TLA_CopyText affects only a TLA_Text that comes after it.
// Returns 1 when at least one tag was the label's own; Dispatch adds that to the superclass's
// answer, where a nonzero total tells the caller that a redraw is due.
ULONG Set(IClass *cl, Object *o, const TagItem *tags) {
    TextLabelData *d = DataOf(cl, o);
    ULONG applied = 0;
    for (const TagItem *t = tags; t; t++) {
        if (t->ti_Tag == TAG_DONE) break;
        if (t->ti_Tag == TAG_MORE) {
            t = reinterpret_cast<const TagItem *>(t->ti_Data);
            if (!t) break;
            // The loop's t++ follows, so stepping back one makes it land on the first tag of the
            // continued list.
            t--;
            continue;
        }
        switch (t->ti_Tag) {
        case TLA_Text: SetText(d, reinterpret_cast<const char *>(t->ti_Data)); break;
        case TLA_CopyText: d->copyText = t->ti_Data == 1; break;
        case TLA_Align: d->alignment = t->ti_Data; d->layoutValid = false; break;
        case TLA_FrameStyle:
            d->frameStyle = t->ti_Data;
            if (d->frame) IIntuition->SetAttrs(d->frame, BEVEL_Style, t->ti_Data, TAG_DONE);
            d->layoutValid = false;
            break;
        case TLA_EdgesOnly: d->edgesOnly = t->ti_Data == 1; break;
        // In here continue goes on with the next tag and skips the assignment below, so foreign
        // tags do not count as applied.
        default: continue;
        }
        applied = 1;
    }
    return applied;
}

// The superclass makes the object first, since the instance data exists only inside it. A label
// whose bevel could not be made still works; Render then draws no frame.
ULONG New(IClass *cl, Object *o, opSet *msg) {
    auto *made = reinterpret_cast<Object *>(IIntuition->IDoSuperMethodA(cl, o, reinterpret_cast<Msg>(msg)));
    if (!made) return 0;
    TextLabelData *d = DataOf(cl, made);
    memset(d, 0, sizeof *d);
    d->frame = gBevelClass ? static_cast<Object *>(IIntuition->NewObject(gBevelClass, nullptr, IA_Width, 6, IA_Height, 4,
                                                                         BEVEL_Style, kNoFrame, TAG_DONE))
                           : nullptr;
    d->copyText = true;
    d->frameStyle = kNoFrame;
    d->edgesOnly = true;
    // Comes after the defaults so that the creator's tags override them.
    Set(cl, made, msg->ops_AttrList);
    return ULONG(made);
}

// The text box: the gadget's rectangle (relative edges resolved against the domain),
// moved in on every side.
void ComputeTextBox(TextLabelData *d, Object *o, const GadgetInfo *gi) {
    const Gadget *g = reinterpret_cast<Gadget *>(o);
    LONG left = g->LeftEdge, top = g->TopEdge, width = g->Width, height = g->Height;
    if (gi) {
        // A relative left edge counts back from the last column: -49 in a domain 200 wide gives
        // -49 + 199 = 150.
        if (g->Flags & GFLG_RELRIGHT) left += gi->gi_Domain.Width - 1;
        if (g->Flags & GFLG_RELBOTTOM) top += gi->gi_Domain.Height - 1;
        // A relative width is an amount added to the domain's: -20 in a domain 200 wide gives 180,
        // and the inset leaves 174 for the text. A gadget narrower than 6 ends up with a negative
        // width, which DoLayout and Render both allow for.
        if (g->Flags & GFLG_RELWIDTH) width += gi->gi_Domain.Width;
        if (g->Flags & GFLG_RELHEIGHT) height += gi->gi_Domain.Height;
    }
    d->left = WORD(left + kInset);
    d->top = WORD(top + kInset);
    d->width = WORD(width - 2 * kInset);
    d->height = WORD(height - 2 * kInset);
}

// Splits the text into boxes, one per line: FitText finds how many characters fit the width,
// CutBoxToWord takes that back to a word boundary, and the next round starts after the characters
// used up. It needs a rastport, because the fitting depends on the font set there. An early return
// of 0 leaves layoutValid as it was.
ULONG DoLayout(IClass *cl, Object *o, RastPort *rp, const GadgetInfo *gi) {
    TextLabelData *d = DataOf(cl, o);
    if (!rp || !gi) return 0;
    ComputeTextBox(d, o, gi);
    if (!d->text) return 0;
    DeleteAllBoxes(d);
    TextFont *font = rp->Font;
    if (!font) return 0;
    const char *p = d->text;
    const char *end = p + strlen(p);
    LONG y = d->top;
    const UWORD width = UWORD(d->width > 0 ? d->width : 0), height = UWORD(d->height > 0 ? d->height : 0);
    while (p < end) {
        // CutBoxToWord uses up the newline that ends a line, so one met here is an additional one;
        // it is passed over without moving y, and blank lines take no space.
        if (*p == '\n') {
            p++;
            continue;
        }
        const size_t remaining = size_t(end - p);
        TextExtent extent;
        // FitText takes a 16-bit count, so of 70000 characters left only 65535 are offered at
        // once. The full height is passed for each line, which means it does not limit the number
        // of lines; Render leaves out those that reach too low.
        const ULONG n = IGraphics->FitText(rp, p, UWORD(remaining > 0xFFFF ? 0xFFFF : remaining), &extent, nullptr, 1,
                                           width, height);
        if (n == 0) break;
        auto *box = gBoxPool ? static_cast<LayoutBox *>(IExec->ItemPoolAlloc(gBoxPool)) : nullptr;
        if (!box) return 0;
        // Linking at the head reverses the order, which does no harm since each box carries its
        // own position.
        box->next = d->boxes;
        box->start = p;
        box->length = n;
        d->boxes = box;
        // If 9 characters of "one two three" fit, the fit ends inside "three"; the box is cut to
        // the 8 characters "one two " and 8 is returned, so the next line starts at "three".
        const ULONG advance = CutBoxToWord(*box, end);
        // The box is already in the list without a position, but its length is now 0 and Render
        // skips it.
        if (advance == 0) break;
        box->x = d->left;
        box->y = y + font->tf_Baseline;
        y += font->tf_YSize;
        p += advance;
    }
    d->layoutValid = true;
    return 1;
}

void Render(IClass *cl, Object *o, gpRender *msg) {
    TextLabelData *d = DataOf(cl, o);
    RastPort *rp = msg->gpr_RPort;
    const GadgetInfo *gi = msg->gpr_GInfo;
    if (!rp) return;
    if (!d->layoutValid) DoLayout(cl, o, rp, gi);
    // Needed even when the layout was valid, since DoLayout has not run then and the erasing and
    // the frame follow the gadget's present rectangle.
    ComputeTextBox(d, o, gi);
    const DrawInfo *dri = gi ? gi->gi_DrInfo : nullptr;
    if (msg->gpr_Redraw == GREDRAW_REDRAW) {
        // EraseRect takes inclusive corners, hence the -1 further on; an empty box would give a
        // corner left of or above the start.
        if (d->width > 0 && d->height > 0)
            IGraphics->EraseRect(rp, d->left, d->top, WORD(d->left + d->width - 1), WORD(d->top + d->height - 1));
        // The frame is drawn before the text, as a filled one would cover it.
        if (d->frameStyle != kNoFrame && d->frame) {
            IIntuition->SetAttrs(d->frame, IA_Width, LONG(d->width), IA_Height, LONG(d->height), IA_EdgesOnly,
                                 d->edgesOnly ? TRUE : FALSE, BEVEL_ColorMap,
                                 gi && gi->gi_Screen ? ULONG(gi->gi_Screen->ViewPort.ColorMap) : 0, BEVEL_Style,
                                 d->frameStyle, TAG_DONE);
            IIntuition->DrawImageState(rp, reinterpret_cast<Image *>(d->frame), d->left, d->top, IDS_NORMAL, dri);
        }
    }
    IGraphics->SetAPen(rp, dri ? dri->dri_Pens[TEXTPEN] : 1);
    // JAM1 sets only the pixels of the letters and leaves the background or frame fill between
    // them.
    IGraphics->SetDrMd(rp, JAM1);
    const TextFont *font = rp->Font;
    // Longer lines go out in pieces: 600 printable characters take calls of 256, 256 and 88. Text
    // leaves the pen behind what it drew, so one Move per line is enough.
    char line[256];
    for (const LayoutBox *box = d->boxes; box; box = box->next) {
        if (box->length == 0) continue;
        // A line that would reach below the text box is not drawn over what lies there.
        if (font && box->y - font->tf_Baseline + font->tf_YSize > d->top + d->height) continue;
        IGraphics->Move(rp, WORD(box->x), WORD(box->y));
        // Control characters count in the fitting but are not drawn.
        for (ULONG at = 0; at < box->length;) {
            UWORD n = 0;
            for (; at < box->length && n < sizeof line; at++)
                if (UBYTE(box->start[at]) >= 0x20) line[n++] = box->start[at];
            if (n) IGraphics->Text(rp, line, n);
        }
    }
}

ULONG Dispatch(Hook *hook, APTR object, APTR message) {
    // The dispatcher hook is the first member of IClass, so its address is also that of the class.
    auto *cl = reinterpret_cast<IClass *>(hook);
    auto *o = static_cast<Object *>(object);
    auto *msg = static_cast<Msg>(message);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, o, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: {
        TextLabelData *d = DataOf(cl, o);
        // The frame, boxes and text go before the superclass call, which frees the object together
        // with the instance data pointing to them.
        if (d->frame) IIntuition->DisposeObject(d->frame);
        d->frame = nullptr;
        DeleteAllBoxes(d);
        FreeText(d);
        return IIntuition->IDoSuperMethodA(cl, o, msg);
    }
    case OM_SET: {
        const ULONG result = IIntuition->IDoSuperMethodA(cl, o, msg);
        return result + Set(cl, o, reinterpret_cast<opSet *>(msg)->ops_AttrList);
    }
    case GM_RENDER: Render(cl, o, reinterpret_cast<gpRender *>(msg)); return 0;
    case GM_LAYOUT: {
        const GadgetInfo *gi = reinterpret_cast<gpLayout *>(msg)->gpl_GInfo;
        return DoLayout(cl, o, gi ? gi->gi_RastPort : nullptr, gi);
    }
    case GM_DOMAIN: {
        // Answered here: the root gadget class would put the gadget's present size in.
        auto *dm = reinterpret_cast<gpDomain *>(msg);
        dm->gpd_Domain = dm->gpd_Which == GDOMAIN_MAXIMUM ? IBox{0, 0, 8129, 8192} : IBox{0, 0, 20, 20};
        return 1;
    }
    // Reporting no hit lets mouse clicks pass by the label.
    case GM_HITTEST: return GMR_NOHIT;
    case GM_GOACTIVE: return GMR_NOREUSE;
    default: return IIntuition->IDoSuperMethodA(cl, o, msg);
    }
}

} // namespace

// The class has no public name, so labels are made through the returned pointer. The bevel class
// is looked up once, here; if gRivet is null at that moment, the labels get no frames.
IClass *GetTextLabelClass() {
    if (gClass) return gClass;
    gBevelClass = gRivet ? gRivet->bevel : nullptr;
    gBoxPool = IExec->AllocSysObjectTags(ASOT_ITEMPOOL, ASOITEM_ItemSize, 32, ASOITEM_Clear, 1, TAG_DONE);
    if (!gBoxPool) return nullptr;
    gClass = IIntuition->MakeClass(nullptr, reinterpret_cast<ClassID>("gadgetclass"), nullptr, sizeof(TextLabelData), 0);
    if (!gClass) {
        // Without this the next attempt would allocate a second pool and lose this one.
        IExec->FreeSysObject(ASOT_ITEMPOOL, gBoxPool);
        gBoxPool = nullptr;
        return nullptr;
    }
    gClass->cl_Dispatcher.h_Entry = Dispatch;
    return gClass;
}

void DeleteClass() {
    if (gClass) IIntuition->FreeClass(gClass);
    gClass = nullptr;
    if (gBoxPool) IExec->FreeSysObject(ASOT_ITEMPOOL, gBoxPool);
    gBoxPool = nullptr;
    gBevelClass = nullptr;
}

} // namespace TextLabelClass
