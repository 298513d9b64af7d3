// What every kind of gadtools gadget is made of: the record behind the gadget, its frame
// and label, proportional values, list view lines.
#include "gadget_parts.h"
#include "../exec/kernel.h"
#include <cstring>
#include <initializer_list>

namespace tavro::gadtools {
namespace {

// Text width in the gadget's font (the system font when it has none).
LONG TextWidth(const KindGadget *k, const char *s) {
    // Measures in a RastPort of its own, so labels can be placed before the gadget has a window.
    // If the font can't be opened, the RastPort's initial font does the measuring.
    RastPort rp;
    Gfx()->InitRastPort(&rp);
    TextFont *font = k->font ? Gfx()->OpenFont(k->font) : nullptr;
    if (font) Gfx()->SetFont(&rp, font);
    const LONG w = Gfx()->TextLength(&rp, reinterpret_cast<CONST_STRPTR>(s), UWORD(strlen(s)));
    if (font) Gfx()->CloseFont(font);
    return w;
}

// The knob's share of its track: 5 of 25 lines give 5 * 65535 / 25 = 13107. Nothing to scroll
// gives a full knob, and a visible count of zero or less counts as 1, so the knob doesn't start
// from a zero size.
UWORD BodyFor(LONG visible, LONG total) {
    if (total <= 0 || visible >= total) return MAXBODY;
    return UWORD((ULONG(visible > 0 ? visible : 1) * MAXBODY) / ULONG(total));
}
// The knob's position among the room = total - visible possible tops. With 5 of 25 visible, top 10
// gives 10 * 65535 / 20 = 32767, rounded down; the last top, 20, gives exactly MAXPOT.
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
    // Adding half of MAXPOT rounds to the nearest line and undoes the rounding down in PotFor: pot
    // 32767 with room 20 comes back as 10, where a plain division would give 9.
    return LONG((ULONG(pot) * ULONG(room) + MAXPOT / 2) / MAXPOT);
}

// A list pointer of ~0 means the program has taken its list away for now, so it must not be
// followed; it counts as no lines, like NULL.
bool Attached(const KindGadget *k) { return k->list && k->list != reinterpret_cast<List *>(~0UL); }
Node *LineAt(const KindGadget *k, LONG index) {
    if (!Attached(k) || index < 0) return nullptr;
    // The node without a successor is the list's tail marker, not a line, so an empty list ends
    // the loop at once and an index past the end falls through to NULL.
    for (Node *nd = k->list->lh_Head; nd->ln_Succ; nd = nd->ln_Succ)
        if (index-- == 0) return nd;
    return nullptr;
}

} // namespace

KindGadget *NewKind(ULONG kind, Role role, VisualInfoRecord *vi) {
    // The cleared memory is the starting state the make functions build on: no helpers, no string
    // buffer, flags and values zero. Only selected needs another value, because 0 would mean the
    // first line.
    auto *k = static_cast<KindGadget *>(gIExec->AllocVec(sizeof(KindGadget), MEMF_SHARED | MEMF_CLEAR));
    if (!k) return nullptr;
    k->magic = kGadgetMagic;
    k->kind = kind;
    k->role = role;
    k->vi = vi;
    k->selected = -1;
    return k;
}

// Frees this one record and its string buffer, whose block also holds the undo text. Arrows and a
// list's scroller are not freed here; FreeGadgets meets them as gadgets of the chain.
void FreeKind(KindGadget *k) {
    if (k->string.Buffer) gIExec->FreeVec(k->string.Buffer);
    // KindOf recognises a record by this number, so it is wiped while the memory still belongs to
    // the gadget.
    k->magic = 0;
    gIExec->FreeVec(k);
}

// Needs a visual info: the context gadget is made with none, so neither this nor Pen may be called
// for it.
const DrawInfo *DriOf(const KindGadget *k) { return k->vi->vi.vi_DrawInfo; }
UWORD Pen(const KindGadget *k, int which) { return DriOf(k)->dri_Pens[which]; }

// A raised (or recessed) frame of w x h at x, y relative to the gadget, as two Borders.
void MakeBevel(KindGadget *k, int first, LONG x, LONG y, LONG w, LONG h, bool recessed) {
    Border *shine = &k->bevel[first], *shadow = &k->bevel[first + 1];
    // The points live in the gadget's record because a Border keeps just a pointer to them. For 20
    // x 10 the first line runs 0,9 to 0,0 to 18,0 and the second 19,0 to 19,9 to 1,9.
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
        // With '_' as the mark, "_Open" becomes "Open" with shortcut 'O'. A mark at the very end
        // stays as text, a later mark replaces an earlier shortcut, and an underscore of 0 turns
        // marking off.
        if (underscore && UBYTE(*p) == underscore && p[1]) {
            k->shortcut = UBYTE(p[1]);
            continue;
        }
        k->labelText[n++] = *p;
    }
    k->labelText[n] = 0;
}
LONG FontHeight(const KindGadget *k) { return k->font ? k->font->ta_YSize : 8; }

// The label's place around (or in) the gadget's box of w x h.
void PlaceLabel(KindGadget *k, ULONG flags, LONG w, LONG h, bool inside) {
    IntuiText *it = &k->label;
    it->FrontPen = UBYTE(Pen(k, (flags & NG_HIGHLABEL) ? HIGHLIGHTTEXTPEN : TEXTPEN));
    it->DrawMode = JAM1;
    it->ITextFont = const_cast<TextAttr *>(k->font);
    it->IText = reinterpret_cast<UBYTE *>(k->labelText);
    // Font and label text must be set before this, since both the width and the height depend on
    // them.
    const LONG tw = TextWidth(k, k->labelText), th = FontHeight(k);
    // Offsets count from the gadget's top left corner. Inside, a 40 wide label in a 100 wide box
    // starts at 30. When several places are flagged the order of these tests decides; with none, a
    // label that doesn't belong inside goes to the left.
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
    // strncpy writes no closing zero when the text fills the buffer, so longer texts are cut to 79
    // characters here.
    k->valueText[kLabelChars - 1] = 0;
    IntuiText *v = &k->value;
    v->FrontPen = UBYTE(Pen(k, TEXTPEN));
    v->DrawMode = JAM2;
    v->BackPen = UBYTE(Pen(k, BACKGROUNDPEN));
    v->ITextFont = const_cast<TextAttr *>(k->font);
    v->IText = reinterpret_cast<UBYTE *>(k->valueText);
    // A cycle's choice is centred, other values start 4 pixels in. The width is taken from
    // valueText, so the copy above has to come first.
    v->LeftEdge = WORD(k->kind == CYCLE_KIND ? (w - TextWidth(k, k->valueText)) / 2 : 4);
    v->TopEdge = WORD((h - FontHeight(k)) / 2);
}

// ---- proportional values ----------------------------------------------------------------

bool Vertical(const KindGadget *k) { return (k->prop.Flags & FREEVERT) != 0; }

void SetProp(KindGadget *k) {
    const UWORD body = BodyFor(k->visible, k->total), pot = PotFor(k->top, k->visible, k->total);
    if (Vertical(k)) {
        k->prop.VertBody = body;
        k->prop.VertPot = pot;
        // The axis that can't move gets a full body.
        k->prop.HorizBody = MAXBODY;
    } else {
        k->prop.HorizBody = body;
        k->prop.HorizPot = pot;
        k->prop.VertBody = MAXBODY;
    }
}

LONG TopOfProp(const KindGadget *k) {
    // Gives the right line only while visible and total are still those SetProp last used for the
    // knob.
    return TopFor(Vertical(k) ? k->prop.VertPot : k->prop.HorizPot, k->visible, k->total);
}

void ClampTop(KindGadget *k) {
    const LONG room = k->total - k->visible;
    // The upper limit goes first: with 3 lines in a view of 5 the room is -2, and the second test
    // then brings top back to 0.
    if (k->top > room) k->top = room;
    if (k->top < 0) k->top = 0;
}

// ---- list views -------------------------------------------------------------------------

LONG LineHeight(const KindGadget *k) { return FontHeight(k) + 1; }
LONG LinesShown(const KindGadget *k) {
    // Two pixels at the top and bottom are kept for the frame: height 84 with 9 pixel lines gives
    // 80 / 9 = 8. The result is at least 1 even in a box too low for a line.
    const LONG lines = (k->gadget.Height - 4) / LineHeight(k);
    return lines > 0 ? lines : 1;
}
LONG CountLines(const KindGadget *k) {
    LONG n = 0;
    if (Attached(k))
        for (Node *nd = k->list->lh_Head; nd->ln_Succ; nd = nd->ln_Succ) n++;
    return n;
}

void SyncListScroller(KindGadget *k, Window *w, Requester *req) {
    KindGadget *sc = k->scroller;
    if (!sc) return;
    // The scroller is a gadget with values of its own, so all three are copied before SetProp
    // works out its knob. Without a window only the values change and nothing is drawn.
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
    // The window's RastPort is shared with other drawing, so its font is put back at the end.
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
        // ListViewMessage turns a click back into a line with the same 2 pixel offset and line
        // height; change them together.
        const LONG y = y0 + 2 + i * lh;
        const bool sel = k->showSelected && k->top + i == k->selected;
        if (sel) {
            Gfx()->SetAPen(rp, Pen(k, FILLPEN));
            Gfx()->FillRastRect(rp, WORD(x0 + 2), WORD(y), WORD(x0 + width - 3), WORD(y + lh - 1));
        }
        const char *text = nd->ln_Name ? nd->ln_Name : "";
        // Cuts characters off the end until the name fits with 4 pixels free on both sides.
        UWORD n = UWORD(strlen(text));
        while (n && Gfx()->TextLength(rp, reinterpret_cast<CONST_STRPTR>(text), n) > width - 8) n--;
        Gfx()->SetAPen(rp, Pen(k, sel ? FILLTEXTPEN : TEXTPEN));
        // Text is drawn from its baseline, so the row's top is moved down by the font's baseline.
        Gfx()->Move(rp, WORD(x0 + 4), WORD(y + rp->TxBaseline));
        Gfx()->Text(rp, reinterpret_cast<CONST_STRPTR>(text), n);
    }
    if (font) {
        // The old font goes back in before the opened one is closed, so the RastPort isn't left
        // pointing at a closed font.
        Gfx()->SetFont(rp, oldFont);
        Gfx()->CloseFont(font);
    }
}

// ---- every kind -------------------------------------------------------------------------

void Common(KindGadget *k, const NewGadget *ng, LONG x, LONG y, LONG w, LONG h) {
    Gadget *g = &k->gadget;
    g->LeftEdge = WORD(x);
    g->TopEdge = WORD(y);
    g->Width = WORD(w);
    g->Height = WORD(h);
    g->GadgetID = ng->ng_GadgetID;
    g->UserData = ng->ng_UserData;
    // The visual info's font stands in when the NewGadget names none; it may be NULL too, which
    // the text functions take as the system font.
    k->font = ng->ng_TextAttr ? ng->ng_TextAttr : k->vi->vi.vi_TextAttr;
}

void SetDisabled(KindGadget *k, Window *w, Requester *req, bool off) {
    Gadget *gs[4] = {&k->gadget, k->arrows[0] ? &k->arrows[0]->gadget : nullptr, k->arrows[1] ? &k->arrows[1]->gadget : nullptr,
                     k->scroller ? &k->scroller->gadget : nullptr};
    for (Gadget *g : gs) {
        if (!g) continue;
        // With a window, the window system changes the flag and redraws. Before the gadget is in a
        // window, as during CreateGadgetA, just the flag is set.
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

} // namespace tavro::gadtools
