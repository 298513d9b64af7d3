// The gadget kinds, one record each: button, check box, cycle, text, number, string,
// integer, scroller (with arrows), slider, list view (with its scroller) and generic.
#include "kinds.h"
#include "../core/tagwalk.h"
#include "../exec/kernel.h"
#include <intuition/gadgetclass.h>
#include <cstdio>
#include <cstring>

namespace tavro::gadtools {
namespace {

// Holds the behaviour of every gadget kind as a table of functions that RecordOf looks up by kind
// number. A make function completes a record whose position, font and label text are already set,
// and may put helpers in front of it in the chain through Made. When attributes change, a set
// function takes one tag at a time, settle then puts dependent values right once, and redraw or a
// plain refresh shows the result. A message function reads the user's action back before the
// program sees the message, or returns false to keep it from the program. Scrollers, sliders and
// list views share top, visible and total, from which the knob is worked out.
constexpr WORD kListScrollerWidth = 16;
// Counts characters without the closing zero, which MakeString adds.
constexpr LONG kDefaultStringChars = 64;
constexpr LONG kDefaultIntegerChars = 10;
// The default freedom of scrollers and sliders: being neither 2 nor FREEVERT, it makes them
// horizontal in MakeProp.
constexpr ULONG kLorientHoriz = 1;

// ---- pieces of several kinds --------------------------------------------------------------

KindGadget *MakeArrow(KindGadget *owner, Role role, LONG x, LONG y, LONG w, LONG h, const NewGadget *ng) {
    // The arrow takes its owner's kind but a role of its own; by the role, attribute calls pass it
    // over and the message filter knows which way to step.
    KindGadget *a = NewKind(owner->kind, role, owner->vi);
    if (!a) return nullptr;
    Common(a, ng, x, y, w, h);
    // The message filter steps the scroller through this pointer and reports the scroller in place
    // of the arrow.
    a->owner = owner;
    Gadget *g = &a->gadget;
    g->GadgetType = GTYP_BOOLGADGET;
    g->Flags = GFLG_GADGHCOMP;
    // The filter steps on the press that GACT_IMMEDIATE reports and swallows the release.
    g->Activation = GACT_IMMEDIATE | GACT_RELVERIFY;
    MakeBevel(a, 0, 0, 0, w, h, false);
    g->GadgetRender = &a->bevel[0];
    // Reads the owner's direction flag, so the owner must have been through MakeProp already.
    const bool vertical = Vertical(owner);
    const char *glyph = role == ROLE_ARROW_DEC ? (vertical ? "^" : "<") : (vertical ? "v" : ">");
    // Written straight into the label, so the arrow has no shortcut; PlaceLabel measures this text
    // next.
    strcpy(a->labelText, glyph);
    PlaceLabel(a, PLACETEXT_IN, w, h, true);
    g->GadgetText = &a->label;
    return a;
}

// The caller sets top, visible and total first, because the knob is worked out from them here.
void MakeProp(KindGadget *k, ULONG freedomTag) {
    Gadget *g = &k->gadget;
    g->GadgetType = GTYP_PROPGADGET;
    g->Flags = GFLG_GADGHNONE | GFLG_GADGIMAGE;
    // GACT_FOLLOWMOUSE brings messages while the knob is dragged, so values and list lines can
    // follow it before the button is released.
    g->Activation = GACT_RELVERIFY | GACT_IMMEDIATE | GACT_FOLLOWMOUSE;
    // Two different values ask for a vertical gadget; anything else, including 0, gives a
    // horizontal one.
    const bool vertical = freedomTag == 2 || freedomTag == FREEVERT;
    k->prop.Flags = UWORD(AUTOKNOB | PROPNEWLOOK | (vertical ? FREEVERT : FREEHORIZ));
    g->SpecialInfo = &k->prop;
    // With AUTOKNOB the window system draws the knob itself and uses this Image as its working
    // storage, so it has to live as long as the gadget.
    g->GadgetRender = &k->knob;
    // Comes after the flags, since SetProp looks at FREEVERT to choose the axis.
    SetProp(k);
}

bool MakeString(KindGadget *k, LONG maxChars, const char *initial) {
    if (maxChars < 1) maxChars = 1;
    // One block holds the text and the undo text: for 10 characters it is 22 bytes, with the undo
    // text at offset 11. FreeKind therefore frees Buffer alone; UndoBuffer must not be freed by
    // itself.
    auto *buffers = static_cast<char *>(gIExec->AllocVec(ULONG(2 * (maxChars + 1)), MEMF_SHARED | MEMF_CLEAR));
    if (!buffers) return false;
    StringInfo *si = &k->string;
    si->Buffer = reinterpret_cast<STRPTR>(buffers);
    si->UndoBuffer = reinterpret_cast<STRPTR>(buffers + maxChars + 1);
    // MaxChars counts the closing zero, so code that fills the buffer later may write MaxChars - 1
    // characters.
    si->MaxChars = WORD(maxChars + 1);
    // Copies at most maxChars characters; the cleared byte after them closes the string.
    if (initial) strncpy(buffers, initial, size_t(maxChars));
    si->NumChars = WORD(strlen(buffers));
    Gadget *g = &k->gadget;
    g->GadgetType = GTYP_STRGADGET;
    g->Flags = GFLG_GADGHCOMP | GFLG_TABCYCLE;
    g->Activation = GACT_RELVERIFY;
    g->SpecialInfo = si;
    return true;
}


// The old text goes before the new one is drawn.
void RedrawText(KindGadget *k, Window *w, Requester *req) {
    const Gadget *g = &k->gadget;
    RastPort *rp = w->RPort;
    Gfx()->SetAPen(rp, Pen(k, BACKGROUNDPEN));
    // A shorter text paints over just its own width and would leave the end of a longer one
    // standing. The fill stays clear of the frame.
    Gfx()->FillRastRect(rp, WORD(g->LeftEdge + 2), WORD(g->TopEdge + 1), WORD(g->LeftEdge + g->Width - 3),
                        WORD(g->TopEdge + g->Height - 2));
    Intuition()->RefreshGList(&k->gadget, w, req, 1);
}

void SetNumberText(KindGadget *k, LONG number) {
    char text[16];
    k->number = number;
    snprintf(text, sizeof text, "%ld", long(number));
    SetValueText(k, text, k->gadget.Width, k->gadget.Height);
}

// Keeps the program's array, not a copy, so the array must outlive its use by the gadget. Counting
// stops at the NULL entry, and a NULL array has no labels. An active choice past the new end goes
// back to 0: choice 5 with 3 labels becomes 0.
void CountLabels(KindGadget *k, CONST_STRPTR *labels) {
    k->labels = labels;
    for (k->labelCount = 0; k->labels && k->labels[k->labelCount]; k->labelCount++) {}
    if (k->active >= k->labelCount) k->active = 0;
}

// Returns true so that a get function can store and report a known tag in one expression.
template <typename T> bool Store(ULONG *store, T value) {
    *store = ULONG(value);
    return true;
}

// ---- generic and button -------------------------------------------------------------------

bool MakeGeneric(KindGadget *k, Made &, const NewGadget *, const TagItem *) {
    k->gadget.GadgetType = GTYP_BOOLGADGET;
    k->gadget.Flags = GFLG_GADGHNONE;
    return true;
}

bool MakeButton(KindGadget *k, Made &, const NewGadget *ng, const TagItem *tags) {
    Gadget *g = &k->gadget;
    g->GadgetType = GTYP_BOOLGADGET;
    g->Flags = GFLG_GADGHCOMP;
    // A release over the button is reported in any case; GA_Immediate adds a message for the
    // press.
    g->Activation = GACT_RELVERIFY | (GetTag(GA_Immediate, FALSE, tags) ? GACT_IMMEDIATE : 0);
    MakeBevel(k, 0, 0, 0, g->Width, g->Height, false);
    g->GadgetRender = &k->bevel[0];
    // The label is centred inside the button unless ng_Flags names another place.
    PlaceLabel(k, ng->ng_Flags, g->Width, g->Height, true);
    g->GadgetText = &k->label;
    return true;
}

// ---- check box ----------------------------------------------------------------------------

bool MakeCheckBox(KindGadget *k, Made &, const NewGadget *ng, const TagItem *tags) {
    Gadget *g = &k->gadget;
    const LONG w = g->Width, h = g->Height;
    g->GadgetType = GTYP_BOOLGADGET;
    // Selected and unselected are two separate drawings, SelectRender and GadgetRender, so nothing
    // has to be inverted.
    g->Flags = GFLG_GADGHIMAGE;
    g->Activation = GACT_RELVERIFY | GACT_TOGGLESELECT;
    MakeBevel(k, 0, 0, 0, w, h, false);
    // The tick: two strokes, then the frame.
    WORD *a = k->checkXY[0], *b = k->checkXY[1];
    // In a 26 x 11 box the tick runs 6,5 to 12,8 to 22,2.
    a[0] = WORD(w / 4), a[1] = WORD(h / 2), a[2] = WORD(w / 2 - 1), a[3] = WORD(h - 3), a[4] = WORD(w - 4), a[5] = 2;
    memcpy(b, a, sizeof k->checkXY[1]);
    // The second stroke is the first moved one pixel right, which makes the tick two pixels thick.
    b[0]++, b[2]++, b[4]++;
    for (int i = 0; i < 4; i++) {
        // Entries 0 and 1 draw the tick, 2 and 3 draw the same points in the background pen.
        // Without that second pair an unchecked box would keep showing its old tick.
        k->check[i].FrontPen = UBYTE(Pen(k, i < 2 ? TEXTPEN : BACKGROUNDPEN));
        k->check[i].DrawMode = JAM1;
        k->check[i].Count = 3;
        k->check[i].XY = k->checkXY[i % 2];
    }
    k->check[0].NextBorder = &k->check[1];
    // Both chains end in the same frame, so it is drawn in either state.
    k->check[1].NextBorder = &k->bevel[0];
    k->check[2].NextBorder = &k->check[3];
    k->check[3].NextBorder = &k->bevel[0];
    g->GadgetRender = &k->check[2];
    g->SelectRender = &k->check[0];
    if (GetTag(GTCB_Checked, FALSE, tags)) g->Flags |= GFLG_SELECTED;
    PlaceLabel(k, ng->ng_Flags, w, h, false);
    g->GadgetText = &k->label;
    return true;
}

bool SetCheckBox(KindGadget *k, const TagItem &t) {
    // False means the tag isn't one of this kind's; true makes GT_SetGadgetAttrsA refresh the
    // gadget.
    if (t.ti_Tag != GTCB_Checked) return false;
    if (t.ti_Data) k->gadget.Flags |= GFLG_SELECTED;
    else k->gadget.Flags &= ~GFLG_SELECTED;
    return true;
}

bool GetCheckBox(const KindGadget *k, Tag tag, ULONG *store) {
    return tag == GTCB_Checked && Store(store, (k->gadget.Flags & GFLG_SELECTED) != 0);
}

bool CheckBoxMessage(KindGadget *k, IntuiMessage *im) {
    // GACT_TOGGLESELECT has the window system flip the flag, so the state is read here, not
    // changed.
    im->Code = (k->gadget.Flags & GFLG_SELECTED) ? 1 : 0;
    return true;
}

// ---- cycle --------------------------------------------------------------------------------

bool MakeCycle(KindGadget *k, Made &, const NewGadget *ng, const TagItem *tags) {
    Gadget *g = &k->gadget;
    const LONG w = g->Width, h = g->Height;
    g->GadgetType = GTYP_BOOLGADGET;
    g->Flags = GFLG_GADGHCOMP;
    g->Activation = GACT_RELVERIFY;
    // Set before the labels are counted, because CountLabels checks it against their number.
    k->active = LONG(GetTag(GTCY_Active, 0, tags));
    CountLabels(k, reinterpret_cast<CONST_STRPTR *>(GetTag(GTCY_Labels, 0, tags)));
    MakeBevel(k, 0, 0, 0, w, h, false);
    g->GadgetRender = &k->bevel[0];
    PlaceLabel(k, ng->ng_Flags, w, h, false);
    SetValueText(k, k->labelCount ? k->labels[k->active] : "", w, h);
    // The choice hangs behind the label, so the window system draws both from GadgetText.
    k->label.NextText = &k->value;
    g->GadgetText = &k->label;
    return true;
}

bool SetCycle(KindGadget *k, const TagItem &t) {
    switch (t.ti_Tag) {
    case GTCY_Labels: CountLabels(k, reinterpret_cast<CONST_STRPTR *>(t.ti_Data)); return true;
    case GTCY_Active:
        // Checked against the labels known at this moment. Tags are applied in order, so a list
        // that changes both needs GTCY_Labels before a GTCY_Active that is valid only for the new
        // labels. An index out of range leaves the choice as it is.
        if (LONG(t.ti_Data) >= 0 && LONG(t.ti_Data) < k->labelCount) k->active = LONG(t.ti_Data);
        return true;
    default: return false;
    }
}

void SettleCycle(KindGadget *k) {
    // Runs once after all tags, when labels and active choice agree again; without labels the box
    // shows an empty text.
    SetValueText(k, k->labelCount ? k->labels[k->active] : "", k->gadget.Width, k->gadget.Height);
}

bool GetCycle(const KindGadget *k, Tag tag, ULONG *store) {
    switch (tag) {
    case GTCY_Active: return Store(store, k->active);
    case GTCY_Labels: return Store(store, reinterpret_cast<ULONG>(k->labels));
    default: return false;
    }
}

// A click moves to the next choice (with shift, to the one before).
bool CycleMessage(KindGadget *k, IntuiMessage *im) {
    // Also keeps the remainder below from dividing by zero when there are no labels.
    if (im->Class != IDCMP_GADGETUP || !k->labelCount) return true;
    const bool back = (im->Qualifier & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT)) != 0;
    // Stepping back adds count - 1, which keeps the sum from going negative: with 3 choices, 0
    // goes back to 2, and 2 goes forward to 0.
    k->active = (k->active + (back ? k->labelCount - 1 : 1)) % k->labelCount;
    // Goes through the library's own attribute call so that SettleCycle renews the text and
    // RedrawText clears the old one.
    Self()->GT_SetGadgetAttrs(&k->gadget, im->IDCMPWindow, nullptr, GTCY_Active, ULONG(k->active), TAG_END);
    im->Code = UWORD(k->active);
    return true;
}

// ---- text and number ----------------------------------------------------------------------

// A read-only value in a recessed box.
void MakeDisplay(KindGadget *k, const NewGadget *ng, const char *text) {
    Gadget *g = &k->gadget;
    const LONG w = g->Width, h = g->Height;
    g->GadgetType = GTYP_BOOLGADGET;
    // No highlight, and Activation stays 0 from the cleared record, so clicks neither show nor
    // report a release.
    g->Flags = GFLG_GADGHNONE;
    MakeBevel(k, 0, 0, 0, w, h, true);
    g->GadgetRender = &k->bevel[0];
    PlaceLabel(k, ng->ng_Flags, w, h, false);
    SetValueText(k, text, w, h);
    k->label.NextText = &k->value;
    g->GadgetText = &k->label;
}

bool MakeText(KindGadget *k, Made &, const NewGadget *ng, const TagItem *tags) {
    char text[kLabelChars];
    const char *t = reinterpret_cast<const char *>(GetTag(GTTX_Text, 0, tags));
    snprintf(text, sizeof text, "%s", t ? t : "");
    MakeDisplay(k, ng, text);
    return true;
}

bool SetText(KindGadget *k, const TagItem &t) {
    if (t.ti_Tag != GTTX_Text) return false;
    // The text is copied, so the program may reuse its own; NULL shows an empty box.
    SetValueText(k, reinterpret_cast<const char *>(t.ti_Data), k->gadget.Width, k->gadget.Height);
    return true;
}

bool GetText(const KindGadget *k, Tag tag, ULONG *store) {
    // Hands out the gadget's own copy, which the next GTTX_Text overwrites and freeing the gadget
    // releases.
    return tag == GTTX_Text && Store(store, reinterpret_cast<ULONG>(k->valueText));
}

bool MakeNumber(KindGadget *k, Made &, const NewGadget *ng, const TagItem *tags) {
    char text[kLabelChars];
    k->number = LONG(GetTag(GTNM_Number, 0, tags));
    snprintf(text, sizeof text, "%ld", long(k->number));
    MakeDisplay(k, ng, text);
    return true;
}

bool SetNumber(KindGadget *k, const TagItem &t) {
    if (t.ti_Tag != GTNM_Number) return false;
    SetNumberText(k, LONG(t.ti_Data));
    return true;
}

bool GetNumber(const KindGadget *k, Tag tag, ULONG *store) { return tag == GTNM_Number && Store(store, k->number); }

// ---- string and integer -------------------------------------------------------------------

// The field sits inside a ridge the size of the box.
bool MakeField(KindGadget *k, const NewGadget *ng, LONG maxChars, const char *text) {
    // Replaces the position set for the whole box by that of the inner field: a 100 x 14 box at
    // 10,20 gives a 92 x 10 field at 14,22.
    Common(k, ng, ng->ng_LeftEdge + 4, ng->ng_TopEdge + 2, ng->ng_Width - 8, ng->ng_Height - 4);
    if (!MakeString(k, maxChars, text)) return false;
    PlaceLabel(k, ng->ng_Flags, ng->ng_Width - 8, ng->ng_Height - 4, false);
    k->label.LeftEdge = WORD(k->label.LeftEdge - 4);
    k->gadget.GadgetText = &k->label;
    return true;
}

void RefreshField(KindGadget *k, Window *, RastPort *rp) {
    const Gadget *g = &k->gadget;
    // Undoes the inset from MakeField: the 92 x 10 field at 14,22 gets its ridge at 10,20, 100 x
    // 14. The ridge isn't part of the gadget's imagery, so it appears when RefreshKinds calls
    // this; a change to the inset must be made in both places.
    Bevel(rp, g->LeftEdge - 4, g->TopEdge - 2, g->Width + 8, g->Height + 4, DriOf(k), false, BBFT_RIDGE);
}

bool MakeStringKind(KindGadget *k, Made &, const NewGadget *ng, const TagItem *tags) {
    const char *text = reinterpret_cast<const char *>(GetTag(GTST_String, 0, tags));
    return MakeField(k, ng, LONG(GetTag(GTST_MaxChars, kDefaultStringChars, tags)), text);
}

bool SetStringKind(KindGadget *k, const TagItem &t) {
    if (t.ti_Tag != GTST_String) return false;
    StringInfo &si = k->string;
    const char *text = t.ti_Data ? reinterpret_cast<const char *>(t.ti_Data) : "";
    // The last byte of the buffer is never written here, so it stays zero and closes even a text
    // that fills the field.
    strncpy(reinterpret_cast<char *>(si.Buffer), text, size_t(si.MaxChars - 1));
    si.NumChars = WORD(strlen(reinterpret_cast<char *>(si.Buffer)));
    // The old cursor and scroll position could lie beyond the end of the new text.
    si.BufferPos = si.DispPos = 0;
    return true;
}

bool GetStringKind(const KindGadget *k, Tag tag, ULONG *store) {
    // This is the live edit buffer, not a copy: it changes as the user types and goes away with
    // the gadget.
    return tag == GTST_String && Store(store, reinterpret_cast<ULONG>(k->string.Buffer));
}

bool MakeInteger(KindGadget *k, Made &, const NewGadget *ng, const TagItem *tags) {
    char initial[16];
    k->number = LONG(GetTag(GTIN_Number, 0, tags));
    snprintf(initial, sizeof initial, "%ld", long(k->number));
    if (!MakeField(k, ng, LONG(GetTag(GTIN_MaxChars, kDefaultIntegerChars, tags)), initial)) return false;
    // Has to follow MakeField, because MakeString assigns Activation afresh and would drop the
    // flag.
    k->gadget.Activation |= GACT_LONGINT;
    // The buffer holds the digits, LongInt the value; the program reads the value, so both are set
    // from the start.
    k->string.LongInt = k->number;
    return true;
}

bool SetInteger(KindGadget *k, const TagItem &t) {
    if (t.ti_Tag != GTIN_Number) return false;
    StringInfo &si = k->string;
    si.LongInt = LONG(t.ti_Data);
    snprintf(reinterpret_cast<char *>(si.Buffer), size_t(si.MaxChars), "%ld", long(si.LongInt));
    si.NumChars = WORD(strlen(reinterpret_cast<char *>(si.Buffer)));
    return true;
}

bool GetInteger(const KindGadget *k, Tag tag, ULONG *store) {
    // Reads the value the window system keeps for a GACT_LONGINT field, so it doesn't depend on
    // IntegerMessage having copied it to number.
    return tag == GTIN_Number && Store(store, k->string.LongInt);
}

bool IntegerMessage(KindGadget *k, IntuiMessage *) {
    k->number = k->string.LongInt;
    return true;
}

// ---- scroller and slider ------------------------------------------------------------------

// The arrows sit at the scroller's far end; they come first in the chain.
bool MakeArrows(KindGadget *k, Made &made, const NewGadget *ng, LONG size) {
    Gadget *g = &k->gadget;
    const LONG x = ng->ng_LeftEdge, y = ng->ng_TopEdge, w = ng->ng_Width, h = ng->ng_Height;
    KindGadget *dec, *inc;
    if (Vertical(k)) {
        // The knob gives up the space of both arrows. With height 100, y 10 and size 16 it keeps
        // 68 pixels, and the arrows stand at 78 and 94.
        g->Height = WORD(h - 2 * size);
        dec = MakeArrow(k, ROLE_ARROW_DEC, x, y + h - 2 * size, w, size, ng);
        inc = MakeArrow(k, ROLE_ARROW_INC, x, y + h - size, w, size, ng);
    } else {
        g->Width = WORD(w - 2 * size);
        dec = MakeArrow(k, ROLE_ARROW_DEC, x + w - 2 * size, y, size, h, ng);
        inc = MakeArrow(k, ROLE_ARROW_INC, x + w - size, y, size, h, ng);
    }
    // If one arrow can't be made the other is freed here; neither is in the chain yet, so nobody
    // else would. The scroller itself is freed by MakeKind when this returns false.
    if (!dec || !inc) {
        if (dec) FreeKind(dec);
        if (inc) FreeKind(inc);
        return false;
    }
    k->arrows[0] = dec;
    k->arrows[1] = inc;
    // The chain runs decrease, increase, scroller. CreateGadgetA hangs first behind the previous
    // gadget and joins the rest of the list to the scroller, so the main gadget has to stay last.
    dec->gadget.NextGadget = &inc->gadget;
    inc->gadget.NextGadget = g;
    made.first = &dec->gadget;
    return true;
}

bool SetTop(KindGadget *k, const TagItem &t) {
    if (t.ti_Tag != GTSC_Top && t.ti_Tag != GTLV_Top) return false;
    // Stored unchecked; the settle function of the scroller or list view brings it into range
    // after the last tag.
    k->top = LONG(t.ti_Data);
    return true;
}

bool MakeScroller(KindGadget *k, Made &made, const NewGadget *ng, const TagItem *tags) {
    k->total = LONG(GetTag(GTSC_Total, 0, tags));
    k->visible = LONG(GetTag(GTSC_Visible, 2, tags));
    k->top = LONG(GetTag(GTSC_Top, 0, tags));
    // Top has to be in range before MakeProp turns it into a knob position.
    ClampTop(k);
    MakeProp(k, GetTag(PGA_Freedom, kLorientHoriz, tags));
    // Placed by the full box, not by the gadget that MakeArrows shortens, so a label on the right
    // or below clears the arrows too.
    PlaceLabel(k, ng->ng_Flags, ng->ng_Width, ng->ng_Height, false);
    k->gadget.GadgetText = &k->label;
    const LONG arrows = LONG(GetTag(GTSC_Arrows, 0, tags));
    return arrows <= 0 || MakeArrows(k, made, ng, arrows);
}

// Values aren't limited one by one, since the result would depend on the order of the tags. With 5
// of 10 lines visible, top 50 followed by total 100 would be cut to 5 if it were clamped at once.
bool SetScroller(KindGadget *k, const TagItem &t) {
    switch (t.ti_Tag) {
    case GTSC_Total: k->total = LONG(t.ti_Data); return true;
    case GTSC_Visible: k->visible = LONG(t.ti_Data); return true;
    default: return SetTop(k, t);
    }
}

void SettleScroller(KindGadget *k) {
    // Clamp first, then the knob, so that the stored top and the knob agree.
    ClampTop(k);
    SetProp(k);
}

bool GetScroller(const KindGadget *k, Tag tag, ULONG *store) {
    switch (tag) {
    case GTSC_Top: return Store(store, k->top);
    case GTSC_Total: return Store(store, k->total);
    case GTSC_Visible: return Store(store, k->visible);
    default: return false;
    }
}

bool ScrollerMessage(KindGadget *k, IntuiMessage *im) {
    // After a drag the knob is ahead of the stored top, so top is read back from it.
    k->top = TopOfProp(k);
    im->Code = UWORD(k->top);
    return true;
}

// A slider is a scroller over min .. max showing one level.
void SliderRange(KindGadget *k) {
    // The range is put right before the level is fitted into it; a max below min collapses the
    // range to the single value min. Then min 5, max 20 and level 12 give total 16 and top 7.
    if (k->max < k->min) k->max = k->min;
    if (k->level < k->min) k->level = k->min;
    if (k->level > k->max) k->level = k->max;
    k->total = k->max - k->min + 1;
    k->top = k->level - k->min;
}

bool MakeSlider(KindGadget *k, Made &, const NewGadget *ng, const TagItem *tags) {
    k->min = LONG(GetTag(GTSL_Min, 0, tags));
    k->max = LONG(GetTag(GTSL_Max, 15, tags));
    if (k->max < k->min) k->max = k->min;
    // Without a level the slider starts at its lowest value, which need not be 0.
    k->level = LONG(GetTag(GTSL_Level, ULONG(k->min), tags));
    k->total = k->max - k->min + 1;
    // One visible step out of max - min + 1 leaves max - min to move, so the far end of the track
    // is exactly max: 0 to 15 has 16 steps and tops 0 to 15.
    k->visible = 1;
    k->top = k->level - k->min;
    ClampTop(k);
    MakeProp(k, GetTag(PGA_Freedom, kLorientHoriz, tags));
    PlaceLabel(k, ng->ng_Flags, ng->ng_Width, ng->ng_Height, false);
    k->gadget.GadgetText = &k->label;
    return true;
}

bool SetSlider(KindGadget *k, const TagItem &t) {
    switch (t.ti_Tag) {
    case GTSL_Min: k->min = LONG(t.ti_Data); return true;
    case GTSL_Max: k->max = LONG(t.ti_Data); return true;
    case GTSL_Level: k->level = LONG(t.ti_Data); return true;
    default: return false;
    }
}

void SettleSlider(KindGadget *k) {
    // Also renews total and top, which SetProp needs and the set function leaves alone.
    SliderRange(k);
    SetProp(k);
}

bool GetSlider(const KindGadget *k, Tag tag, ULONG *store) {
    switch (tag) {
    case GTSL_Level: return Store(store, k->level);
    case GTSL_Min: return Store(store, k->min);
    case GTSL_Max: return Store(store, k->max);
    default: return false;
    }
}

bool SliderMessage(KindGadget *k, IntuiMessage *im) {
    k->top = TopOfProp(k);
    // The reverse of top = level - min: with min 5, top 7 is level 12.
    k->level = k->min + k->top;
    // Code holds 16 bits, so a level below zero arrives as its bit pattern: -3 is 65533.
    im->Code = UWORD(k->level);
    return true;
}

// ---- list view ----------------------------------------------------------------------------

// The lines and, at the right, their scroller (first in the chain).
bool MakeListView(KindGadget *k, Made &made, const NewGadget *ng, const TagItem *tags) {
    Gadget *g = &k->gadget;
    const LONG x = ng->ng_LeftEdge, y = ng->ng_TopEdge, w = ng->ng_Width, h = ng->ng_Height;
    g->GadgetType = GTYP_BOOLGADGET;
    g->Flags = GFLG_GADGHNONE;
    // The lines leave the right edge to the scroller: a 200 wide box has 184 for lines and the
    // scroller at x + 184.
    g->Width = WORD(w - kListScrollerWidth);
    k->readOnly = GetTag(GTLV_ReadOnly, FALSE, tags) != 0;
    // Without GACT_RELVERIFY a read-only list reports no clicks.
    g->Activation = k->readOnly ? 0 : GACT_RELVERIFY;
    k->list = reinterpret_cast<List *>(GetTag(GTLV_Labels, 0, tags));
    k->top = LONG(GetTag(GTLV_Top, 0, tags));
    // All bits set reads as -1, no line selected.
    k->selected = LONG(GetTag(GTLV_Selected, ~0UL, tags));
    // The presence of the tag counts, not its value.
    k->showSelected = FindTag(GTLV_ShowSelected, tags) != nullptr && !k->readOnly;
    k->total = CountLines(k);
    // Depends on the height and font that Common has set, and must be known before the line below
    // is brought into view.
    k->visible = LinesShown(k);
    if (TagItem *t = FindTag(GTLV_MakeVisible, tags)) {
        const LONG line = LONG(t->ti_Data);
        if (line < k->top) k->top = line;
        if (line >= k->top + k->visible) k->top = line - k->visible + 1;
    }
    ClampTop(k);
    KindGadget *sc = NewKind(LISTVIEW_KIND, ROLE_LIST_SCROLLER, k->vi);
    if (!sc) return false;
    Common(sc, ng, x + w - kListScrollerWidth, y, kListScrollerWidth, h);
    sc->owner = k;
    // The scroller has no values yet, so this makes a full knob; SyncListScroller below gives it
    // the real one and needs k->scroller set first.
    MakeProp(sc, 2);
    k->scroller = sc;
    SyncListScroller(k, nullptr, nullptr);
    // Only when no flag at all is given does the label go above; a list label to the left is asked
    // for by flag.
    PlaceLabel(k, ng->ng_Flags ? ng->ng_Flags : PLACETEXT_ABOVE, w, h, false);
    g->GadgetText = &k->label;
    // The scroller goes ahead of the list view in the chain, and the list view stays last as the
    // main gadget.
    sc->gadget.NextGadget = g;
    made.first = &sc->gadget;
    return true;
}

bool SetListView(KindGadget *k, const TagItem &t) {
    const LONG d = LONG(t.ti_Data);
    switch (t.ti_Tag) {
    // Holds the program's list itself. After NULL or ~0 the settle step finds no lines and top
    // goes to 0, so a program that puts the list back sets the top again if it wants the old
    // place.
    case GTLV_Labels: k->list = reinterpret_cast<List *>(t.ti_Data); return true;
    case GTLV_Selected: k->selected = d; return true;
    case GTLV_MakeVisible:
        if (d < k->top) k->top = d;
        // Works on the top as the tags before it have left it, so a later GTLV_Top in the same
        // list overrides it.
        if (d >= k->top + LinesShown(k)) k->top = d - LinesShown(k) + 1;
        return true;
    default: return SetTop(k, t);
    }
}

void SettleListView(KindGadget *k) {
    // The list may have grown or shrunk, so its lines are counted again before top is limited and
    // the scroller follows.
    k->total = CountLines(k);
    k->visible = LinesShown(k);
    ClampTop(k);
    // Passes no window: this runs even for a gadget that isn't shown, and RedrawListView does the
    // drawing.
    SyncListScroller(k, nullptr, nullptr);
}

bool GetListView(const KindGadget *k, Tag tag, ULONG *store) {
    switch (tag) {
    case GTLV_Top: return Store(store, k->top);
    case GTLV_Selected: return Store(store, k->selected);
    case GTLV_Labels: return Store(store, reinterpret_cast<ULONG>(k->list));
    default: return false;
    }
}

void RefreshListView(KindGadget *k, Window *w, RastPort *) { DrawList(k, w); }

void RedrawListView(KindGadget *k, Window *w, Requester *req) {
    DrawList(k, w);
    // A second pass with the window, this time to show the scroller's new knob.
    SyncListScroller(k, w, req);
}

// A click picks the line under the pointer.
bool ListViewMessage(KindGadget *k, IntuiMessage *im) {
    // False keeps the message from the program: a press or a move is no choice yet.
    if (im->Class != IDCMP_GADGETUP || k->readOnly) return false;
    // The reverse of DrawList's rows: with top 3, the gadget at 20 and 9 pixel lines, a click at
    // 45 gives 3 + 23 / 9 = 5.
    const LONG line = k->top + (im->MouseY - k->gadget.TopEdge - 2) / LineHeight(k);
    // A click below the last line of a short list, or in a list that is detached, picks nothing
    // and isn't reported.
    if (line < 0 || line >= CountLines(k)) return false;
    k->selected = line;
    // Draws at once, but the chosen line is marked only when the list was made with
    // GTLV_ShowSelected.
    DrawList(k, im->IDCMPWindow);
    im->Code = UWORD(line);
    return true;
}

// ---- the records ----------------------------------------------------------------------------

const KindRecord kKinds[] = {
    {GENERIC_KIND, MakeGeneric, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {BUTTON_KIND, MakeButton, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {CHECKBOX_KIND, MakeCheckBox, SetCheckBox, nullptr, GetCheckBox, nullptr, nullptr, CheckBoxMessage},
    {CYCLE_KIND, MakeCycle, SetCycle, SettleCycle, GetCycle, nullptr, RedrawText, CycleMessage},
    {TEXT_KIND, MakeText, SetText, nullptr, GetText, nullptr, RedrawText, nullptr},
    {NUMBER_KIND, MakeNumber, SetNumber, nullptr, GetNumber, nullptr, RedrawText, nullptr},
    {STRING_KIND, MakeStringKind, SetStringKind, nullptr, GetStringKind, RefreshField, nullptr, nullptr},
    {INTEGER_KIND, MakeInteger, SetInteger, nullptr, GetInteger, RefreshField, nullptr, IntegerMessage},
    {SCROLLER_KIND, MakeScroller, SetScroller, SettleScroller, GetScroller, nullptr, nullptr, ScrollerMessage},
    {SLIDER_KIND, MakeSlider, SetSlider, SettleSlider, GetSlider, nullptr, nullptr, SliderMessage},
    {LISTVIEW_KIND, MakeListView, SetListView, SettleListView, GetListView, RefreshListView, RedrawListView,
     ListViewMessage},
};

} // namespace

// NULL for a kind without a record, which MakeKind answers by making no gadget. Main gadgets
// therefore carry a kind found here, and the attribute and message functions rely on that when
// they use the result without a test. The records are constant and stay valid throughout.
const KindRecord *RecordOf(ULONG kind) {
    for (const KindRecord &r : kKinds)
        if (r.kind == kind) return &r;
    return nullptr;
}

} // namespace tavro::gadtools
