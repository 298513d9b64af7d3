// Ready-made gadgets: buttons, check boxes, cycles, scrollers (with arrows), sliders,
// string and integer fields, read-only texts and numbers, list views and generic gadgets,
// built from a NewGadget and tags as classic gadget records and chained behind the gadget
// before them. Their messages reach the program through GT_GetIMsg with the values filled
// in (a cycle's new choice, a scroller's top, a slider's level, a list view's line).
#include "gadgets_private.h"
#include "../core/tagwalk.h"
#include "../exec/kernel.h"
#include <intuition/gadgetclass.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace tavro::gadtools {
namespace {

constexpr WORD kArrowSize = 16;
constexpr WORD kListScrollerWidth = 16;
constexpr LONG kDefaultStringChars = 64;
constexpr LONG kDefaultIntegerChars = 10;
constexpr ULONG kLorientHoriz = 1;

// ---- records ----------------------------------------------------------------------------

KindGadget *NewKind(ULONG kind, Role role, VisualInfoRecord *vi) {
    auto *k = static_cast<KindGadget *>(gIExec->AllocVec(sizeof(KindGadget), MEMF_SHARED | MEMF_CLEAR));
    if (!k) return nullptr;
    k->magic = kGadgetMagic;
    k->kind = kind;
    k->role = role;
    k->vi = vi;
    k->selected = -1;
    return k;
}

void FreeKind(KindGadget *k) {
    if (k->string.Buffer) gIExec->FreeVec(k->string.Buffer);
    k->magic = 0;
    gIExec->FreeVec(k);
}

const DrawInfo *DriOf(const KindGadget *k) { return k->vi->vi.vi_DrawInfo; }
UWORD Pen(const KindGadget *k, int which) { return DriOf(k)->dri_Pens[which]; }

// A raised (or recessed) frame of w x h at x, y relative to the gadget, as two Borders.
void MakeBevel(KindGadget *k, int first, LONG x, LONG y, LONG w, LONG h, bool recessed) {
    Border *shine = &k->bevel[first], *shadow = &k->bevel[first + 1];
    WORD *a = k->bevelXY[first], *b = k->bevelXY[first + 1];
    const WORD x1 = WORD(w - 1), y1 = WORD(h - 1);
    a[0] = 0, a[1] = y1, a[2] = 0, a[3] = 0, a[4] = WORD(x1 - 1), a[5] = 0;
    b[0] = x1, b[1] = 0, b[2] = x1, b[3] = y1, b[4] = 1, b[5] = y1;
    for (Border *bd : {shine, shadow}) {
        bd->LeftEdge = WORD(x);
        bd->TopEdge = WORD(y);
        bd->DrawMode = JAM1;
        bd->Count = 3;
    }
    shine->XY = a;
    shadow->XY = b;
    shine->FrontPen = UBYTE(Pen(k, recessed ? SHADOWPEN : SHINEPEN));
    shadow->FrontPen = UBYTE(Pen(k, recessed ? SHINEPEN : SHADOWPEN));
    shine->NextBorder = shadow;
    shadow->NextBorder = nullptr;
    if (first > 0) k->bevel[first - 1].NextBorder = shine;
}

// Copies the label without its underscore; the character after it is the shortcut.
void SetLabel(KindGadget *k, CONST_STRPTR text, UBYTE underscore) {
    k->labelText[0] = 0;
    k->shortcut = 0;
    if (!text) return;
    int n = 0;
    for (const char *p = text; *p && n < kLabelChars - 1; p++) {
        if (underscore && UBYTE(*p) == underscore && p[1]) {
            k->shortcut = UBYTE(p[1]);
            continue;
        }
        k->labelText[n++] = *p;
    }
    k->labelText[n] = 0;
}

// Text width in the gadget's font (the system font when it has none).
LONG TextWidth(const KindGadget *k, const char *s) {
    RastPort rp;
    Gfx()->InitRastPort(&rp);
    TextFont *font = k->font ? Gfx()->OpenFont(k->font) : nullptr;
    if (font) Gfx()->SetFont(&rp, font);
    const LONG w = Gfx()->TextLength(&rp, reinterpret_cast<CONST_STRPTR>(s), UWORD(strlen(s)));
    if (font) Gfx()->CloseFont(font);
    return w;
}
LONG FontHeight(const KindGadget *k) { return k->font ? k->font->ta_YSize : 8; }

// The label's place around (or in) the gadget's box of w x h.
void PlaceLabel(KindGadget *k, ULONG flags, LONG w, LONG h, bool inside) {
    IntuiText *it = &k->label;
    it->FrontPen = UBYTE(Pen(k, (flags & NG_HIGHLABEL) ? HIGHLIGHTTEXTPEN : TEXTPEN));
    it->DrawMode = JAM1;
    it->ITextFont = const_cast<TextAttr *>(k->font);
    it->IText = reinterpret_cast<UBYTE *>(k->labelText);
    const LONG tw = TextWidth(k, k->labelText), th = FontHeight(k);
    if (flags & PLACETEXT_IN || (inside && !(flags & (PLACETEXT_LEFT | PLACETEXT_RIGHT | PLACETEXT_ABOVE | PLACETEXT_BELOW)))) {
        it->LeftEdge = WORD((w - tw) / 2);
        it->TopEdge = WORD((h - th) / 2);
    } else if (flags & PLACETEXT_RIGHT) {
        it->LeftEdge = WORD(w + 4);
        it->TopEdge = WORD((h - th) / 2);
    } else if (flags & PLACETEXT_ABOVE) {
        it->LeftEdge = WORD((w - tw) / 2);
        it->TopEdge = WORD(-th - 2);
    } else if (flags & PLACETEXT_BELOW) {
        it->LeftEdge = WORD((w - tw) / 2);
        it->TopEdge = WORD(h + 2);
    } else {
        it->LeftEdge = WORD(-tw - 4);
        it->TopEdge = WORD((h - th) / 2);
    }
}

void SetValueText(KindGadget *k, const char *text, LONG w, LONG h) {
    strncpy(k->valueText, text ? text : "", kLabelChars - 1);
    k->valueText[kLabelChars - 1] = 0;
    IntuiText *v = &k->value;
    v->FrontPen = UBYTE(Pen(k, TEXTPEN));
    v->DrawMode = JAM2;
    v->BackPen = UBYTE(Pen(k, BACKGROUNDPEN));
    v->ITextFont = const_cast<TextAttr *>(k->font);
    v->IText = reinterpret_cast<UBYTE *>(k->valueText);
    v->LeftEdge = WORD(k->kind == CYCLE_KIND ? (w - TextWidth(k, k->valueText)) / 2 : 4);
    v->TopEdge = WORD((h - FontHeight(k)) / 2);
}

// ---- proportional values ----------------------------------------------------------------

UWORD BodyFor(LONG visible, LONG total) {
    if (total <= 0 || visible >= total) return MAXBODY;
    return UWORD((ULONG(visible > 0 ? visible : 1) * MAXBODY) / ULONG(total));
}
UWORD PotFor(LONG top, LONG visible, LONG total) {
    const LONG room = total - visible;
    if (room <= 0) return 0;
    if (top < 0) top = 0;
    if (top > room) top = room;
    return UWORD((ULONG(top) * MAXPOT) / ULONG(room));
}
LONG TopFor(UWORD pot, LONG visible, LONG total) {
    const LONG room = total - visible;
    if (room <= 0) return 0;
    return LONG((ULONG(pot) * ULONG(room) + MAXPOT / 2) / MAXPOT);
}

bool Vertical(const KindGadget *k) { return (k->prop.Flags & FREEVERT) != 0; }

void SetProp(KindGadget *k) {
    const UWORD body = BodyFor(k->visible, k->total), pot = PotFor(k->top, k->visible, k->total);
    if (Vertical(k)) {
        k->prop.VertBody = body;
        k->prop.VertPot = pot;
        k->prop.HorizBody = MAXBODY;
    } else {
        k->prop.HorizBody = body;
        k->prop.HorizPot = pot;
        k->prop.VertBody = MAXBODY;
    }
}

LONG TopOfProp(const KindGadget *k) {
    return TopFor(Vertical(k) ? k->prop.VertPot : k->prop.HorizPot, k->visible, k->total);
}

void ClampTop(KindGadget *k) {
    const LONG room = k->total - k->visible;
    if (k->top > room) k->top = room;
    if (k->top < 0) k->top = 0;
}

// ---- list views -------------------------------------------------------------------------

LONG LineHeight(const KindGadget *k) { return FontHeight(k) + 1; }
LONG LinesShown(const KindGadget *k) {
    const LONG lines = (k->gadget.Height - 4) / LineHeight(k);
    return lines > 0 ? lines : 1;
}
bool Attached(const KindGadget *k) { return k->list && k->list != reinterpret_cast<List *>(~0UL); }
LONG CountLines(const KindGadget *k) {
    LONG n = 0;
    if (Attached(k))
        for (Node *nd = k->list->lh_Head; nd->ln_Succ; nd = nd->ln_Succ) n++;
    return n;
}
Node *LineAt(const KindGadget *k, LONG index) {
    if (!Attached(k) || index < 0) return nullptr;
    for (Node *nd = k->list->lh_Head; nd->ln_Succ; nd = nd->ln_Succ)
        if (index-- == 0) return nd;
    return nullptr;
}

void SyncListScroller(KindGadget *k, Window *w, Requester *req) {
    KindGadget *sc = k->scroller;
    if (!sc) return;
    sc->total = k->total;
    sc->visible = LinesShown(k);
    sc->top = k->top;
    SetProp(sc);
    if (w) Intuition()->RefreshGList(&sc->gadget, w, req, 1);
}

void DrawList(KindGadget *k, Window *w) {
    if (!w || !w->RPort) return;
    RastPort *rp = w->RPort;
    const Gadget *g = &k->gadget;
    const LONG x0 = g->LeftEdge, y0 = g->TopEdge, width = g->Width, height = g->Height;
    TextFont *font = k->font ? Gfx()->OpenFont(k->font) : nullptr;
    TextFont *oldFont = rp->Font;
    if (font) Gfx()->SetFont(rp, font);
    Gfx()->SetDrMd(rp, JAM1);
    Gfx()->SetAPen(rp, Pen(k, BACKGROUNDPEN));
    Gfx()->FillRastRect(rp, WORD(x0 + 2), WORD(y0 + 1), WORD(x0 + width - 3), WORD(y0 + height - 2));
    Bevel(rp, x0, y0, width, height, DriOf(k), true, BBFT_BUTTON);
    const LONG lines = LinesShown(k), lh = LineHeight(k);
    for (LONG i = 0; i < lines; i++) {
        Node *nd = LineAt(k, k->top + i);
        if (!nd) break;
        const LONG y = y0 + 2 + i * lh;
        const bool sel = k->showSelected && k->top + i == k->selected;
        if (sel) {
            Gfx()->SetAPen(rp, Pen(k, FILLPEN));
            Gfx()->FillRastRect(rp, WORD(x0 + 2), WORD(y), WORD(x0 + width - 3), WORD(y + lh - 1));
        }
        const char *text = nd->ln_Name ? nd->ln_Name : "";
        UWORD n = UWORD(strlen(text));
        while (n && Gfx()->TextLength(rp, reinterpret_cast<CONST_STRPTR>(text), n) > width - 8) n--;
        Gfx()->SetAPen(rp, Pen(k, sel ? FILLTEXTPEN : TEXTPEN));
        Gfx()->Move(rp, WORD(x0 + 4), WORD(y + rp->TxBaseline));
        Gfx()->Text(rp, reinterpret_cast<CONST_STRPTR>(text), n);
    }
    if (font) {
        Gfx()->SetFont(rp, oldFont);
        Gfx()->CloseFont(font);
    }
}

// ---- making the kinds ---------------------------------------------------------------------

struct Made {
    Gadget *first = nullptr; // chained behind prev
    KindGadget *main = nullptr;
};

void Common(KindGadget *k, const NewGadget *ng, LONG x, LONG y, LONG w, LONG h) {
    Gadget *g = &k->gadget;
    g->LeftEdge = WORD(x);
    g->TopEdge = WORD(y);
    g->Width = WORD(w);
    g->Height = WORD(h);
    g->GadgetID = ng->ng_GadgetID;
    g->UserData = ng->ng_UserData;
    k->font = ng->ng_TextAttr ? ng->ng_TextAttr : k->vi->vi.vi_TextAttr;
}

KindGadget *MakeArrow(KindGadget *owner, Role role, LONG x, LONG y, LONG w, LONG h, const NewGadget *ng) {
    KindGadget *a = NewKind(owner->kind, role, owner->vi);
    if (!a) return nullptr;
    Common(a, ng, x, y, w, h);
    a->owner = owner;
    Gadget *g = &a->gadget;
    g->GadgetType = GTYP_BOOLGADGET;
    g->Flags = GFLG_GADGHCOMP;
    g->Activation = GACT_IMMEDIATE | GACT_RELVERIFY;
    MakeBevel(a, 0, 0, 0, w, h, false);
    g->GadgetRender = &a->bevel[0];
    const bool vertical = Vertical(owner);
    const char *glyph = role == ROLE_ARROW_DEC ? (vertical ? "^" : "<") : (vertical ? "v" : ">");
    strcpy(a->labelText, glyph);
    PlaceLabel(a, PLACETEXT_IN, w, h, true);
    g->GadgetText = &a->label;
    return a;
}

void MakeProp(KindGadget *k, ULONG freedomTag) {
    Gadget *g = &k->gadget;
    g->GadgetType = GTYP_PROPGADGET;
    g->Flags = GFLG_GADGHNONE | GFLG_GADGIMAGE;
    g->Activation = GACT_RELVERIFY | GACT_IMMEDIATE | GACT_FOLLOWMOUSE;
    const bool vertical = freedomTag == 2 || freedomTag == FREEVERT;
    k->prop.Flags = UWORD(AUTOKNOB | PROPNEWLOOK | (vertical ? FREEVERT : FREEHORIZ));
    g->SpecialInfo = &k->prop;
    g->GadgetRender = &k->knob;
    SetProp(k);
}

bool MakeString(KindGadget *k, LONG maxChars, const char *initial) {
    if (maxChars < 1) maxChars = 1;
    auto *buffers = static_cast<char *>(gIExec->AllocVec(ULONG(2 * (maxChars + 1)), MEMF_SHARED | MEMF_CLEAR));
    if (!buffers) return false;
    StringInfo *si = &k->string;
    si->Buffer = reinterpret_cast<STRPTR>(buffers);
    si->UndoBuffer = reinterpret_cast<STRPTR>(buffers + maxChars + 1);
    si->MaxChars = WORD(maxChars + 1);
    if (initial) strncpy(buffers, initial, size_t(maxChars));
    si->NumChars = WORD(strlen(buffers));
    Gadget *g = &k->gadget;
    g->GadgetType = GTYP_STRGADGET;
    g->Flags = GFLG_GADGHCOMP | GFLG_TABCYCLE;
    g->Activation = GACT_RELVERIFY;
    g->SpecialInfo = si;
    return true;
}

Made MakeKind(ULONG kind, VisualInfoRecord *vi, const NewGadget *ng, const TagItem *tags) {
    Made made;
    KindGadget *k = NewKind(kind, ROLE_MAIN, vi);
    if (!k) return made;
    const LONG x = ng->ng_LeftEdge, y = ng->ng_TopEdge, w = ng->ng_Width, h = ng->ng_Height;
    Common(k, ng, x, y, w, h);
    SetLabel(k, ng->ng_GadgetText, UBYTE(GetTag(GT_Underscore, 0, tags)));
    Gadget *g = &k->gadget;
    made.main = k;
    made.first = g;
    switch (kind) {
    case GENERIC_KIND:
        g->GadgetType = GTYP_BOOLGADGET;
        g->Flags = GFLG_GADGHNONE;
        return made;
    case BUTTON_KIND:
        g->GadgetType = GTYP_BOOLGADGET;
        g->Flags = GFLG_GADGHCOMP;
        g->Activation = GACT_RELVERIFY | (GetTag(GA_Immediate, FALSE, tags) ? GACT_IMMEDIATE : 0);
        MakeBevel(k, 0, 0, 0, w, h, false);
        g->GadgetRender = &k->bevel[0];
        PlaceLabel(k, ng->ng_Flags, w, h, true);
        g->GadgetText = &k->label;
        return made;
    case CHECKBOX_KIND: {
        g->GadgetType = GTYP_BOOLGADGET;
        g->Flags = GFLG_GADGHIMAGE;
        g->Activation = GACT_RELVERIFY | GACT_TOGGLESELECT;
        MakeBevel(k, 0, 0, 0, w, h, false);
        // The tick: two strokes, then the frame.
        WORD *a = k->checkXY[0], *b = k->checkXY[1];
        a[0] = WORD(w / 4), a[1] = WORD(h / 2), a[2] = WORD(w / 2 - 1), a[3] = WORD(h - 3), a[4] = WORD(w - 4), a[5] = 2;
        memcpy(b, a, sizeof k->checkXY[1]);
        b[0]++, b[2]++, b[4]++;
        for (int i = 0; i < 4; i++) {
            k->check[i].FrontPen = UBYTE(Pen(k, i < 2 ? TEXTPEN : BACKGROUNDPEN));
            k->check[i].DrawMode = JAM1;
            k->check[i].Count = 3;
            k->check[i].XY = k->checkXY[i % 2];
        }
        k->check[0].NextBorder = &k->check[1];
        k->check[1].NextBorder = &k->bevel[0];
        k->check[2].NextBorder = &k->check[3];
        k->check[3].NextBorder = &k->bevel[0];
        g->GadgetRender = &k->check[2];
        g->SelectRender = &k->check[0];
        if (GetTag(GTCB_Checked, FALSE, tags)) g->Flags |= GFLG_SELECTED;
        PlaceLabel(k, ng->ng_Flags, w, h, false);
        g->GadgetText = &k->label;
        return made;
    }
    case CYCLE_KIND: {
        g->GadgetType = GTYP_BOOLGADGET;
        g->Flags = GFLG_GADGHCOMP;
        g->Activation = GACT_RELVERIFY;
        k->labels = reinterpret_cast<CONST_STRPTR *>(GetTag(GTCY_Labels, 0, tags));
        for (k->labelCount = 0; k->labels && k->labels[k->labelCount]; k->labelCount++) {}
        k->active = LONG(GetTag(GTCY_Active, 0, tags));
        if (k->active >= k->labelCount) k->active = 0;
        MakeBevel(k, 0, 0, 0, w, h, false);
        g->GadgetRender = &k->bevel[0];
        PlaceLabel(k, ng->ng_Flags, w, h, false);
        SetValueText(k, k->labelCount ? k->labels[k->active] : "", w, h);
        k->label.NextText = &k->value;
        g->GadgetText = &k->label;
        return made;
    }
    case TEXT_KIND:
    case NUMBER_KIND: {
        g->GadgetType = GTYP_BOOLGADGET;
        g->Flags = GFLG_GADGHNONE;
        char text[kLabelChars];
        if (kind == TEXT_KIND) {
            const char *t = reinterpret_cast<const char *>(GetTag(GTTX_Text, 0, tags));
            snprintf(text, sizeof text, "%s", t ? t : "");
        } else {
            k->number = LONG(GetTag(GTNM_Number, 0, tags));
            snprintf(text, sizeof text, "%ld", long(k->number));
        }
        MakeBevel(k, 0, 0, 0, w, h, true);
        g->GadgetRender = &k->bevel[0];
        PlaceLabel(k, ng->ng_Flags, w, h, false);
        SetValueText(k, text, w, h);
        k->label.NextText = &k->value;
        g->GadgetText = &k->label;
        return made;
    }
    case STRING_KIND:
    case INTEGER_KIND: {
        // The field sits inside a ridge the size of the box.
        Common(k, ng, x + 4, y + 2, w - 8, h - 4);
        char initial[16];
        const char *text;
        LONG maxChars;
        if (kind == STRING_KIND) {
            text = reinterpret_cast<const char *>(GetTag(GTST_String, 0, tags));
            maxChars = LONG(GetTag(GTST_MaxChars, kDefaultStringChars, tags));
        } else {
            k->number = LONG(GetTag(GTIN_Number, 0, tags));
            snprintf(initial, sizeof initial, "%ld", long(k->number));
            text = initial;
            maxChars = LONG(GetTag(GTIN_MaxChars, kDefaultIntegerChars, tags));
        }
        if (!MakeString(k, maxChars, text)) {
            FreeKind(k);
            return Made{};
        }
        if (kind == INTEGER_KIND) {
            g->Activation |= GACT_LONGINT;
            k->string.LongInt = k->number;
        }
        PlaceLabel(k, ng->ng_Flags, w - 8, h - 4, false);
        k->label.LeftEdge = WORD(k->label.LeftEdge - 4);
        g->GadgetText = &k->label;
        return made;
    }
    case SCROLLER_KIND:
    case SLIDER_KIND: {
        const ULONG freedom = GetTag(PGA_Freedom, kLorientHoriz, tags);
        if (kind == SCROLLER_KIND) {
            k->total = LONG(GetTag(GTSC_Total, 0, tags));
            k->visible = LONG(GetTag(GTSC_Visible, 2, tags));
            k->top = LONG(GetTag(GTSC_Top, 0, tags));
        } else {
            k->min = LONG(GetTag(GTSL_Min, 0, tags));
            k->max = LONG(GetTag(GTSL_Max, 15, tags));
            if (k->max < k->min) k->max = k->min;
            k->level = LONG(GetTag(GTSL_Level, ULONG(k->min), tags));
            k->total = k->max - k->min + 1;
            k->visible = 1;
            k->top = k->level - k->min;
        }
        ClampTop(k);
        MakeProp(k, freedom);
        const LONG arrows = kind == SCROLLER_KIND ? LONG(GetTag(GTSC_Arrows, 0, tags)) : 0;
        PlaceLabel(k, ng->ng_Flags, w, h, false);
        g->GadgetText = &k->label;
        if (arrows > 0) {
            // The arrows sit at the scroller's far end; they come first in the chain.
            const bool vertical = Vertical(k);
            const LONG a = arrows;
            KindGadget *dec, *inc;
            if (vertical) {
                g->Height = WORD(h - 2 * a);
                dec = MakeArrow(k, ROLE_ARROW_DEC, x, y + h - 2 * a, w, a, ng);
                inc = MakeArrow(k, ROLE_ARROW_INC, x, y + h - a, w, a, ng);
            } else {
                g->Width = WORD(w - 2 * a);
                dec = MakeArrow(k, ROLE_ARROW_DEC, x + w - 2 * a, y, a, h, ng);
                inc = MakeArrow(k, ROLE_ARROW_INC, x + w - a, y, a, h, ng);
            }
            if (!dec || !inc) {
                if (dec) FreeKind(dec);
                if (inc) FreeKind(inc);
                FreeKind(k);
                return Made{};
            }
            k->arrows[0] = dec;
            k->arrows[1] = inc;
            dec->gadget.NextGadget = &inc->gadget;
            inc->gadget.NextGadget = g;
            made.first = &dec->gadget;
        }
        return made;
    }
    case LISTVIEW_KIND: {
        // The lines and, at the right, their scroller (first in the chain).
        g->GadgetType = GTYP_BOOLGADGET;
        g->Flags = GFLG_GADGHNONE;
        g->Width = WORD(w - kListScrollerWidth);
        k->readOnly = GetTag(GTLV_ReadOnly, FALSE, tags) != 0;
        g->Activation = k->readOnly ? 0 : GACT_RELVERIFY;
        k->list = reinterpret_cast<List *>(GetTag(GTLV_Labels, 0, tags));
        k->top = LONG(GetTag(GTLV_Top, 0, tags));
        k->selected = LONG(GetTag(GTLV_Selected, ~0UL, tags));
        k->showSelected = FindTag(GTLV_ShowSelected, tags) != nullptr && !k->readOnly;
        k->total = CountLines(k);
        k->visible = LinesShown(k);
        if (TagItem *t = FindTag(GTLV_MakeVisible, tags)) {
            const LONG line = LONG(t->ti_Data);
            if (line < k->top) k->top = line;
            if (line >= k->top + k->visible) k->top = line - k->visible + 1;
        }
        ClampTop(k);
        KindGadget *sc = NewKind(LISTVIEW_KIND, ROLE_LIST_SCROLLER, vi);
        if (!sc) {
            FreeKind(k);
            return Made{};
        }
        Common(sc, ng, x + w - kListScrollerWidth, y, kListScrollerWidth, h);
        sc->owner = k;
        MakeProp(sc, 2);
        k->scroller = sc;
        SyncListScroller(k, nullptr, nullptr);
        PlaceLabel(k, ng->ng_Flags ? ng->ng_Flags : PLACETEXT_ABOVE, w, h, false);
        g->GadgetText = &k->label;
        sc->gadget.NextGadget = g;
        made.first = &sc->gadget;
        return made;
    }
    default:
        KernelLog("gadtools: gadgets of kind %lu are not made here\n", static_cast<unsigned long>(kind));
        FreeKind(k);
        return Made{};
    }
}

void Redraw(KindGadget *k, Window *w, Requester *req) {
    if (!w) return;
    if (k->kind == LISTVIEW_KIND && k->role == ROLE_MAIN) {
        DrawList(k, w);
        SyncListScroller(k, w, req);
        return;
    }
    Intuition()->RefreshGList(&k->gadget, w, req, 1);
}

void SetDisabled(KindGadget *k, Window *w, Requester *req, bool off) {
    Gadget *gs[4] = {&k->gadget, k->arrows[0] ? &k->arrows[0]->gadget : nullptr, k->arrows[1] ? &k->arrows[1]->gadget : nullptr,
                     k->scroller ? &k->scroller->gadget : nullptr};
    for (Gadget *g : gs) {
        if (!g) continue;
        if (w) {
            if (off) Intuition()->OffGadget(g, w, req);
            else Intuition()->OnGadget(g, w, req);
        } else if (off) {
            g->Flags |= GFLG_DISABLED;
        } else {
            g->Flags &= ~GFLG_DISABLED;
        }
    }
}

} // namespace

KindGadget *KindOf(Gadget *g) {
    auto *k = reinterpret_cast<KindGadget *>(g);
    return k && k->magic == kGadgetMagic ? k : nullptr;
}

Gadget *CreateContext(GadToolsIFace *, Gadget **list) {
    if (!list) return nullptr;
    KindGadget *k = NewKind(GENERIC_KIND, ROLE_CONTEXT, nullptr);
    if (!k) return nullptr;
    // An empty gadget that is never hit, at the head of the list.
    k->gadget.GadgetType = GTYP_BOOLGADGET;
    k->gadget.Flags = GFLG_GADGHNONE | GFLG_DISABLED;
    *list = &k->gadget;
    return &k->gadget;
}

Gadget *CreateGadgetA(GadToolsIFace *, ULONG kind, Gadget *previous, const NewGadget *ng, const TagItem *tags) {
    // A failure before ends the chain: every later call fails too.
    if (!previous || !ng) return nullptr;
    VisualInfoRecord *vi = VisualInfoOf(ng->ng_VisualInfo);
    if (!vi) {
        KernelLog("gadtools: a gadget without a visual info\n");
        return nullptr;
    }
    Made made = MakeKind(kind, vi, ng, tags);
    if (!made.main) return nullptr;
    if (GetTag(GA_Disabled, FALSE, tags)) SetDisabled(made.main, nullptr, nullptr, true);
    if (GetTag(GA_TabCycle, TRUE, tags) == FALSE) made.main->gadget.Flags &= ~GFLG_TABCYCLE;
    made.main->gadget.NextGadget = previous->NextGadget;
    previous->NextGadget = made.first;
    return &made.main->gadget;
}

Gadget *CreateGadget(GadToolsIFace *self, ULONG kind, Gadget *previous, const NewGadget *ng, ...) {
    VarTags<32> tags;
    va_list ap;
    va_start(ap, ng);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->CreateGadgetA(kind, previous, ng, tags.items);
}

// Frees the gadtools gadgets of the chain; other gadgets in it are left alone.
void FreeGadgets(GadToolsIFace *, Gadget *list) {
    while (list) {
        Gadget *next = list->NextGadget;
        if (KindGadget *k = KindOf(list)) FreeKind(k);
        list = next;
    }
}

void GT_SetGadgetAttrsA(GadToolsIFace *, Gadget *g, Window *w, Requester *req, const TagItem *tags) {
    KindGadget *k = KindOf(g);
    if (!k || k->role != ROLE_MAIN) return;
    bool changed = false;
    const TagItem *cursor = tags;
    while (TagItem *t = NextTag(&cursor)) {
        const ULONG d = t->ti_Data;
        switch (t->ti_Tag) {
        case GA_Disabled: SetDisabled(k, w, req, d != 0); break;
        case GTCB_Checked:
            if (k->kind != CHECKBOX_KIND) break;
            if (d) g->Flags |= GFLG_SELECTED;
            else g->Flags &= ~GFLG_SELECTED;
            changed = true;
            break;
        case GTCY_Labels:
            if (k->kind != CYCLE_KIND) break;
            k->labels = reinterpret_cast<CONST_STRPTR *>(d);
            for (k->labelCount = 0; k->labels && k->labels[k->labelCount]; k->labelCount++) {}
            if (k->active >= k->labelCount) k->active = 0;
            changed = true;
            break;
        case GTCY_Active:
            if (k->kind != CYCLE_KIND) break;
            if (LONG(d) >= 0 && LONG(d) < k->labelCount) k->active = LONG(d);
            changed = true;
            break;
        case GTSC_Top: case GTLV_Top: k->top = LONG(d); changed = true; break;
        case GTSC_Total: if (k->kind == SCROLLER_KIND) k->total = LONG(d), changed = true; break;
        case GTSC_Visible: if (k->kind == SCROLLER_KIND) k->visible = LONG(d), changed = true; break;
        case GTSL_Min: if (k->kind == SLIDER_KIND) k->min = LONG(d), changed = true; break;
        case GTSL_Max: if (k->kind == SLIDER_KIND) k->max = LONG(d), changed = true; break;
        case GTSL_Level: if (k->kind == SLIDER_KIND) k->level = LONG(d), changed = true; break;
        case GTLV_Labels:
            if (k->kind != LISTVIEW_KIND) break;
            k->list = reinterpret_cast<List *>(d);
            changed = true;
            break;
        case GTLV_Selected: if (k->kind == LISTVIEW_KIND) k->selected = LONG(d), changed = true; break;
        case GTLV_MakeVisible:
            if (k->kind != LISTVIEW_KIND) break;
            if (LONG(d) < k->top) k->top = LONG(d);
            if (LONG(d) >= k->top + LinesShown(k)) k->top = LONG(d) - LinesShown(k) + 1;
            changed = true;
            break;
        case GTST_String:
            if (k->kind != STRING_KIND) break;
            strncpy(reinterpret_cast<char *>(k->string.Buffer), d ? reinterpret_cast<const char *>(d) : "", size_t(k->string.MaxChars - 1));
            k->string.NumChars = WORD(strlen(reinterpret_cast<char *>(k->string.Buffer)));
            k->string.BufferPos = k->string.DispPos = 0;
            changed = true;
            break;
        case GTIN_Number:
            if (k->kind != INTEGER_KIND) break;
            k->string.LongInt = LONG(d);
            snprintf(reinterpret_cast<char *>(k->string.Buffer), size_t(k->string.MaxChars), "%ld", long(LONG(d)));
            k->string.NumChars = WORD(strlen(reinterpret_cast<char *>(k->string.Buffer)));
            changed = true;
            break;
        case GTTX_Text:
            if (k->kind == TEXT_KIND) SetValueText(k, reinterpret_cast<const char *>(d), g->Width, g->Height), changed = true;
            break;
        case GTNM_Number:
            if (k->kind == NUMBER_KIND) {
                char text[16];
                k->number = LONG(d);
                snprintf(text, sizeof text, "%ld", long(k->number));
                SetValueText(k, text, g->Width, g->Height);
                changed = true;
            }
            break;
        default: break;
        }
    }
    if (!changed) return;
    switch (k->kind) {
    case CYCLE_KIND: SetValueText(k, k->labelCount ? k->labels[k->active] : "", g->Width, g->Height); break;
    case SLIDER_KIND:
        if (k->max < k->min) k->max = k->min;
        if (k->level < k->min) k->level = k->min;
        if (k->level > k->max) k->level = k->max;
        k->total = k->max - k->min + 1;
        k->top = k->level - k->min;
        SetProp(k);
        break;
    case SCROLLER_KIND:
        ClampTop(k);
        SetProp(k);
        break;
    case LISTVIEW_KIND:
        k->total = CountLines(k);
        k->visible = LinesShown(k);
        ClampTop(k);
        SyncListScroller(k, nullptr, nullptr);
        break;
    default: break;
    }
    if (w) {
        if (k->kind == CYCLE_KIND || k->kind == TEXT_KIND || k->kind == NUMBER_KIND) {
            // The old text goes before the new one is drawn.
            RastPort *rp = w->RPort;
            Gfx()->SetAPen(rp, Pen(k, BACKGROUNDPEN));
            Gfx()->FillRastRect(rp, WORD(g->LeftEdge + 2), WORD(g->TopEdge + 1), WORD(g->LeftEdge + g->Width - 3),
                                WORD(g->TopEdge + g->Height - 2));
        }
        Redraw(k, w, req);
    }
}

void GT_SetGadgetAttrs(GadToolsIFace *self, Gadget *g, Window *w, Requester *req, ...) {
    VarTags<32> tags;
    va_list ap;
    va_start(ap, req);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    self->GT_SetGadgetAttrsA(g, w, req, tags.items);
}

LONG GT_GetGadgetAttrsA(GadToolsIFace *, Gadget *g, Window *, Requester *, const TagItem *tags) {
    KindGadget *k = KindOf(g);
    if (!k || k->role != ROLE_MAIN) return 0;
    LONG known = 0;
    const TagItem *cursor = tags;
    while (TagItem *t = NextTag(&cursor)) {
        auto *store = reinterpret_cast<ULONG *>(t->ti_Data);
        if (!store) continue;
        bool ok = true;
        switch (t->ti_Tag) {
        case GA_Disabled: *store = (g->Flags & GFLG_DISABLED) != 0; break;
        case GTCB_Checked: ok = k->kind == CHECKBOX_KIND; *store = (g->Flags & GFLG_SELECTED) != 0; break;
        case GTCY_Active: ok = k->kind == CYCLE_KIND; *store = ULONG(k->active); break;
        case GTCY_Labels: ok = k->kind == CYCLE_KIND; *store = reinterpret_cast<ULONG>(k->labels); break;
        case GTSC_Top: ok = k->kind == SCROLLER_KIND; *store = ULONG(k->top); break;
        case GTSC_Total: ok = k->kind == SCROLLER_KIND; *store = ULONG(k->total); break;
        case GTSC_Visible: ok = k->kind == SCROLLER_KIND; *store = ULONG(k->visible); break;
        case GTSL_Level: ok = k->kind == SLIDER_KIND; *store = ULONG(k->level); break;
        case GTSL_Min: ok = k->kind == SLIDER_KIND; *store = ULONG(k->min); break;
        case GTSL_Max: ok = k->kind == SLIDER_KIND; *store = ULONG(k->max); break;
        case GTLV_Top: ok = k->kind == LISTVIEW_KIND; *store = ULONG(k->top); break;
        case GTLV_Selected: ok = k->kind == LISTVIEW_KIND; *store = ULONG(k->selected); break;
        case GTLV_Labels: ok = k->kind == LISTVIEW_KIND; *store = reinterpret_cast<ULONG>(k->list); break;
        case GTST_String: ok = k->kind == STRING_KIND; *store = reinterpret_cast<ULONG>(k->string.Buffer); break;
        case GTIN_Number: ok = k->kind == INTEGER_KIND; *store = ULONG(k->string.LongInt); break;
        case GTTX_Text: ok = k->kind == TEXT_KIND; *store = reinterpret_cast<ULONG>(k->valueText); break;
        case GTNM_Number: ok = k->kind == NUMBER_KIND; *store = ULONG(k->number); break;
        default: ok = false; break;
        }
        if (ok) known++;
    }
    return known;
}

LONG GT_GetGadgetAttrs(GadToolsIFace *self, Gadget *g, Window *w, Requester *req, ...) {
    VarTags<32> tags;
    va_list ap;
    va_start(ap, req);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->GT_GetGadgetAttrsA(g, w, req, tags.items);
}

void RefreshKinds(Window *w, Gadget *first, Requester *req) {
    RastPort *rp = req && req->ReqLayer ? req->ReqLayer->rp : w->RPort;
    for (Gadget *g = first; g; g = g->NextGadget) {
        KindGadget *k = KindOf(g);
        if (!k || k->role != ROLE_MAIN) continue;
        if (k->kind == LISTVIEW_KIND) DrawList(k, w);
        // String fields sit in a ridge around their box.
        if (k->kind == STRING_KIND || k->kind == INTEGER_KIND)
            Bevel(rp, g->LeftEdge - 4, g->TopEdge - 2, g->Width + 8, g->Height + 4, DriOf(k), false, BBFT_RIDGE);
    }
}

bool FilterGadgetMessage(IntuiMessage *im) {
    if (!(im->Class & (IDCMP_GADGETUP | IDCMP_GADGETDOWN | IDCMP_MOUSEMOVE))) return true;
    KindGadget *k = KindOf(static_cast<Gadget *>(im->IAddress));
    if (!k || k->role == ROLE_CONTEXT) return true;
    Window *w = im->IDCMPWindow;
    if (k->role == ROLE_ARROW_DEC || k->role == ROLE_ARROW_INC) {
        // A press steps the scroller by one; the program hears of the scroller.
        if (im->Class != IDCMP_GADGETDOWN) return false;
        KindGadget *sc = k->owner;
        sc->top += k->role == ROLE_ARROW_DEC ? -1 : 1;
        ClampTop(sc);
        SetProp(sc);
        Intuition()->RefreshGList(&sc->gadget, w, nullptr, 1);
        im->Class = IDCMP_GADGETUP;
        im->IAddress = &sc->gadget;
        im->Code = UWORD(sc->top);
        return true;
    }
    if (k->role == ROLE_LIST_SCROLLER) {
        KindGadget *lv = k->owner;
        lv->top = TopOfProp(k);
        k->top = lv->top;
        DrawList(lv, w);
        return false;
    }
    switch (k->kind) {
    case CHECKBOX_KIND: im->Code = (k->gadget.Flags & GFLG_SELECTED) ? 1 : 0; return true;
    case CYCLE_KIND: {
        if (im->Class != IDCMP_GADGETUP || !k->labelCount) return true;
        const bool back = (im->Qualifier & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT)) != 0;
        k->active = (k->active + (back ? k->labelCount - 1 : 1)) % k->labelCount;
        Self()->GT_SetGadgetAttrs(&k->gadget, w, nullptr, GTCY_Active, ULONG(k->active), TAG_END);
        im->Code = UWORD(k->active);
        return true;
    }
    case SCROLLER_KIND:
        k->top = TopOfProp(k);
        im->Code = UWORD(k->top);
        return true;
    case SLIDER_KIND:
        k->top = TopOfProp(k);
        k->level = k->min + k->top;
        im->Code = UWORD(k->level);
        return true;
    case LISTVIEW_KIND: {
        if (im->Class != IDCMP_GADGETUP || k->readOnly) return false;
        const LONG line = k->top + (im->MouseY - k->gadget.TopEdge - 2) / LineHeight(k);
        if (line < 0 || line >= CountLines(k)) return false;
        k->selected = line;
        DrawList(k, w);
        im->Code = UWORD(line);
        return true;
    }
    case INTEGER_KIND: k->number = k->string.LongInt; return true;
    default: return true;
    }
}

} // namespace tavro::gadtools
