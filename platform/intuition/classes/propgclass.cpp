// Proportional gadgets: the knob engine that serves classic GTYP_PROPGADGET records and
// "propgclass", whose 16-bit total/visible/top model is kept in step with the pots.
#include "../gadgets/gadget_private.h"
#include "../windows/paint.h"
#include "../../core/tagwalk.h"
#include <string.h>

namespace tavro {
namespace intuition {
namespace {

// The knob's container inside the gadget box, and the knob in it.
struct PropGeometry {
    // In the coordinates that rendering uses; the mouse arrives relative to this box instead.
    LONG bx, by, bw, bh; // gadget box
    LONG cx, cy, cw, ch; // container (knob area)
    LONG kx, ky, kw, kh; // knob, in container coordinates
};

// Rounds to nearest: length 100 and fraction 0x8000 give 50. With both factors at most 0xFFFF the
// sum still fits in 32 bits.
LONG Scale(LONG length, ULONG fraction, ULONG max) { return LONG((ULONG(length) * fraction + max / 2) / max); }

// Everything is worked out afresh from the pots and bodies, so rendering and input agree on where
// the knob is. A container 96 wide with body 0x4000 gets a knob of 24; pot 0x8000 then puts it at
// 36, half of the 72 free positions. An axis that is not free has the knob filling it.
void Measure(const Gadget *g, PropInfo *pi, const GadgetInfo *gi, PropGeometry *p) {
    BoxOfGadget(g, gi, &p->bx, &p->by, &p->bw, &p->bh);
    const LONG dx = (pi->Flags & PROPBORDERLESS) ? 0 : 2, dy = (pi->Flags & PROPBORDERLESS) ? 0 : 1;
    p->cx = p->bx + dx;
    p->cy = p->by + dy;
    p->cw = p->bw - 2 * dx > 0 ? p->bw - 2 * dx : 0;
    p->ch = p->bh - 2 * dy > 0 ? p->bh - 2 * dy : 0;
    // The window system keeps the container's measures in the record.
    pi->LeftBorder = UWORD(dx);
    pi->TopBorder = UWORD(dy);
    pi->CWidth = UWORD(p->cw);
    pi->CHeight = UWORD(p->ch);
    p->kw = p->cw;
    p->kx = 0;
    if (pi->Flags & FREEHORIZ) {
        p->kw = Scale(p->cw, pi->HorizBody, MAXBODY);
        if (p->kw < KNOBHMIN) p->kw = KNOBHMIN;
        // Follows the minimum on purpose: in a container narrower than KNOBHMIN the container
        // wins, so the free room below is never negative.
        if (p->kw > p->cw) p->kw = p->cw;
        p->kx = Scale(p->cw - p->kw, pi->HorizPot, MAXPOT);
    }
    p->kh = p->ch;
    p->ky = 0;
    if (pi->Flags & FREEVERT) {
        p->kh = Scale(p->ch, pi->VertBody, MAXBODY);
        if (p->kh < KNOBVMIN) p->kh = KNOBVMIN;
        if (p->kh > p->ch) p->kh = p->ch;
        p->ky = Scale(p->ch - p->kh, pi->VertPot, MAXPOT);
    }
}

// The pot for a knob at pos in a container with room free positions.
UWORD PotAt(LONG pos, LONG room) {
    // A knob that fills its container has nowhere to go, and the division below needs a room above
    // zero.
    if (room <= 0) return 0;
    if (pos < 0) pos = 0;
    if (pos > room) pos = room;
    // The reverse of Scale, also rounded: position 36 of 72 gives pot 0x8000.
    return UWORD((ULONG(pos) * MAXPOT + ULONG(room) / 2) / ULONG(room));
}

// The horizontal axis wins when both are free. Returning a reference lets the callers read and
// move the pot without asking for the axis again.
UWORD &PotOf(PropInfo *pi) { return (pi->Flags & FREEHORIZ) ? pi->HorizPot : pi->VertPot; }
UWORD BodyOf(const PropInfo *pi) { return (pi->Flags & FREEHORIZ) ? pi->HorizBody : pi->VertBody; }

// One page of movement in pot units: a body's worth of the range.
UWORD PagePot(const PropInfo *pi) {
    const ULONG body = BodyOf(pi);
    // Nothing is hidden, so there is no page to move; it also keeps the divisor below from being
    // zero.
    if (body >= MAXBODY) return 0;
    // The body is a share of the whole, the pot a share of the hidden rest. With 20 of 100
    // visible, body 13107 gives page 16383, a quarter of the pot range, which is 20 of the 80
    // hidden lines.
    const ULONG page = body * MAXPOT / (MAXBODY - body);
    // At least 1, so that a click on a tiny body still moves the pot.
    return UWORD(page > MAXPOT ? MAXPOT : page ? page : 1);
}

// The right and bottom limits are excluded, so an empty knob is never hit.
bool InsideKnob(const PropGeometry &p, LONG ix, LONG iy) {
    return ix >= p.kx && ix < p.kx + p.kw && iy >= p.ky && iy < p.ky + p.kh;
}

} // namespace

// Writes only the free axis. When all is visible, or the total is 0, the body is full and the pot
// 0. Total 100, visible 20 and top 20 give body 13107 and pot 16384.
void PropFromModel(PropInfo *pi, const PropState *st) {
    UWORD body = MAXBODY, pot = 0;
    if (st->total > st->visible) {
        body = UWORD(ULONG(st->visible) * MAXBODY / st->total);
        const ULONG room = st->total - st->visible;
        // A top beyond the last page is held to it here, but the model itself is not changed.
        const ULONG top = st->top > room ? room : st->top;
        pot = UWORD((top * MAXPOT + room / 2) / room);
    }
    if (pi->Flags & FREEHORIZ) {
        pi->HorizBody = body;
        pi->HorizPot = pot;
    } else {
        pi->VertBody = body;
        pi->VertPot = pot;
    }
}

// Total and visible must already be set; only top is worked out. Rounding to nearest brings back
// what PropFromModel was given: pot 16384 with room 80 is top 20 again.
void PropToModel(const PropInfo *pi, PropState *st) {
    if (st->total <= st->visible) {
        st->top = 0;
        return;
    }
    const ULONG room = st->total - st->visible;
    const ULONG pot = (pi->Flags & FREEHORIZ) ? pi->HorizPot : pi->VertPot;
    st->top = UWORD((room * pot + MAXPOT / 2) / MAXPOT);
}

void PropRender(Gadget *g, PropInfo *pi, RastPort *rp, GadgetInfo *gi) {
    PropGeometry p;
    Measure(g, pi, gi, &p);
    if (p.bw <= 0 || p.bh <= 0) return;
    const DrawInfo *dri = DrawInfoOf(g, gi);
    const UWORD shine = PenOf(dri, SHINEPEN), shadow = PenOf(dri, SHADOWPEN);
    RastPortState keep(rp);
    if (!(pi->Flags & PROPBORDERLESS)) {
        // A sunken container in the new look, a raised one in the old.
        if (pi->Flags & PROPNEWLOOK) Bevel(rp, p.bx, p.by, p.bx + p.bw - 1, p.by + p.bh - 1, shadow, shine);
        else Bevel(rp, p.bx, p.by, p.bx + p.bw - 1, p.by + p.bh - 1, shine, shadow);
        // The container starts two columns in, so the column between it and the border is cleared
        // here, and on the other side below.
        Line(rp, p.bx + 1, p.by + 1, p.bx + 1, p.by + p.bh - 2, PenOf(dri, BACKGROUNDPEN));
        Line(rp, p.bx + p.bw - 2, p.by + 1, p.bx + p.bw - 2, p.by + p.bh - 2, PenOf(dri, BACKGROUNDPEN));
    }
    FillBox(rp, p.cx, p.cy, p.cx + p.cw - 1, p.cy + p.ch - 1, PenOf(dri, BACKGROUNDPEN));
    if (p.kw > 0 && p.kh > 0) {
        const LONG x0 = p.cx + p.kx, y0 = p.cy + p.ky, x1 = x0 + p.kw - 1, y1 = y0 + p.kh - 1;
        FillBox(rp, x0, y0, x1, y1, PenOf(dri, FILLPEN));
        // The knob looks pressed in while it is held.
        if (pi->Flags & KNOBHIT) Bevel(rp, x0, y0, x1, y1, shadow, shine);
        else Bevel(rp, x0, y0, x1, y1, shine, shadow);
    }
    if (g->Flags & GFLG_DISABLED) GhostBox(rp, p.bx, p.by, p.bx + p.bw - 1, p.by + p.bh - 1, PenOf(dri, BLOCKPEN));
    // The label, which may stand outside the box (a slider's name below it).
    LONG x, y, w, h;
    BoxOfGadget(g, gi, &x, &y, &w, &h);
    DrawGadgetLabel(rp, g, x, y, w, h, dri);
}

ULONG PropGoActive(Gadget *g, PropInfo *pi, PropState *st, GadgetInfo *gi, InputEvent *ie, WORD mx, WORD my,
                   bool *changed) {
    *changed = false;
    // Only a press of the select button starts anything; an activation without an event is turned
    // down.
    if (!ie || ie->ie_Class != IECLASS_RAWMOUSE || ie->ie_Code != SELECTDOWN) return GMR_NOREUSE;
    PropGeometry p;
    Measure(g, pi, gi, &p);
    // The mouse is relative to the gadget box, so taking off the border gives container
    // coordinates: with a border of 2, mouse 30 becomes 28.
    const LONG ix = mx - (p.cx - p.bx), iy = my - (p.cy - p.by);
    if (InsideKnob(p, ix, iy)) {
        st->dragging = TRUE;
        // Where in the knob it was seized. Dragging subtracts this, so the knob does not jump to
        // put its corner under the pointer.
        st->grabX = ix - p.kx;
        st->grabY = iy - p.ky;
        // Kept for the menu button, which puts the pot back to it.
        st->startPot = PotOf(pi);
        pi->Flags |= KNOBHIT;
        g->Flags |= GFLG_SELECTED; // stays set while the knob is dragged
        RedrawGadget(g, gi, GREDRAW_UPDATE);
        return GMR_MEACTIVE;
    }
    // A click beside the knob moves it one page toward the click, and is done.
    const bool before = (pi->Flags & FREEHORIZ) ? ix < p.kx : iy < p.ky;
    UWORD &pot = PotOf(pi);
    const ULONG page = PagePot(pi);
    const UWORD old = pot;
    // Compared before subtracting, since the pot is unsigned and would wrap below zero.
    if (before) pot = UWORD(pot > page ? pot - page : 0);
    else pot = UWORD(ULONG(pot) + page < MAXPOT ? pot + page : MAXPOT);
    *changed = pot != old;
    if (*changed) RedrawGadget(g, gi, GREDRAW_UPDATE);
    // The page click ends here with a verify, so no drag state is set.
    return GMR_NOREUSE | GMR_VERIFY;
}

ULONG PropHandleInput(Gadget *g, PropInfo *pi, PropState *st, GadgetInfo *gi, InputEvent *ie, WORD mx, WORD my,
                      bool *changed) {
    *changed = false;
    if (!st->dragging) return GMR_NOREUSE;
    // Without an event there is no new position, but the drag goes on.
    if (!ie) return GMR_MEACTIVE;
    const bool mouse = ie->ie_Class == IECLASS_RAWMOUSE || ie->ie_Class == IECLASS_POINTERPOS ||
                       ie->ie_Class == IECLASS_NEWPOINTERPOS;
    if (!mouse) return GMR_MEACTIVE;
    if (ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == MENUDOWN) {
        // The menu button cancels the drag: the knob goes back.
        *changed = PotOf(pi) != st->startPot;
        PotOf(pi) = st->startPot;
        // Nothing is drawn here; PropGoInactive redraws the knob at its old place.
        return GMR_NOREUSE;
    }
    PropGeometry p;
    Measure(g, pi, gi, &p);
    const LONG ix = mx - (p.cx - p.bx), iy = my - (p.cy - p.by);
    UWORD &pot = PotOf(pi);
    const UWORD old = pot;
    // PotAt clamps, so the pointer may leave the gadget while the knob stops at the end.
    if (pi->Flags & FREEHORIZ) pot = PotAt(ix - st->grabX, p.cw - p.kw);
    else if (pi->Flags & FREEVERT) pot = PotAt(iy - st->grabY, p.ch - p.kh);
    *changed = pot != old;
    if (*changed) RedrawGadget(g, gi, GREDRAW_UPDATE);
    // Tested after the move, so the position of the release counts too.
    if (ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == SELECTUP) return GMR_NOREUSE | GMR_VERIFY;
    return GMR_MEACTIVE;
}

// Undoes the marks PropGoActive set and redraws the knob unpressed. The pot stays where it is.
void PropGoInactive(Gadget *g, PropInfo *pi, PropState *st, GadgetInfo *gi, bool) {
    st->dragging = FALSE;
    pi->Flags &= ~KNOBHIT;
    g->Flags &= ~GFLG_SELECTED;
    RedrawGadget(g, gi, GREDRAW_UPDATE);
}

namespace {

// propgclass instance data.
struct PropData {
    // The gadget's SpecialInfo points at this record, so it must stay inside the object.
    PropInfo info;
    // The model and the drag in progress, side by side.
    PropState state;
    BOOL hasModel; // total/visible/top were given: report PGA_Top
};

// Holds large values at the top instead of wrapping: 70000 becomes 65535, not 4464.
UWORD Clamp16(ULONG v) { return UWORD(v > 0xFFFF ? 0xFFFF : v); }

// Applies the prop attributes; true when the knob changed.
bool SetPropAttrs(PropData *d, const TagItem *tags) {
    PropInfo *pi = &d->info;
    PropState *st = &d->state;
    // Taken before any tag is read, for the comparison at the end.
    const PropInfo before = *pi;
    bool model = false, pots = false;
    while (TagItem *t = NextTag(&tags)) {
        switch (t->ti_Tag) {
        case PGA_Freedom:
            // Clears both bits before setting one, so exactly one axis is free.
            pi->Flags = UWORD((pi->Flags & ~(FREEHORIZ | FREEVERT)) | ((t->ti_Data & FREEHORIZ) ? FREEHORIZ : FREEVERT));
            model = d->hasModel;
            break;
        case PGA_Borderless: pi->Flags = t->ti_Data ? pi->Flags | PROPBORDERLESS : pi->Flags & ~PROPBORDERLESS; break;
        case PGA_NewLook: pi->Flags = t->ti_Data ? pi->Flags | PROPNEWLOOK : pi->Flags & ~PROPNEWLOOK; break;
        case PGA_HorizPot: pi->HorizPot = UWORD(t->ti_Data); pots = true; break;
        case PGA_HorizBody: pi->HorizBody = UWORD(t->ti_Data); pots = true; break;
        case PGA_VertPot: pi->VertPot = UWORD(t->ti_Data); pots = true; break;
        case PGA_VertBody: pi->VertBody = UWORD(t->ti_Data); pots = true; break;
        case PGA_Total: st->total = Clamp16(t->ti_Data); model = true; break;
        case PGA_Visible: st->visible = Clamp16(t->ti_Data); model = true; break;
        case PGA_Top: st->top = Clamp16(t->ti_Data); model = true; break;
        default: break;
        }
    }
    if (model) {
        d->hasModel = TRUE;
        // Waits for the end of the list, so that a PGA_Top ahead of its PGA_Total is not cut
        // against the old total. Total 100, visible 20 and top 90 give top 80.
        if (st->total > st->visible && st->top > st->total - st->visible) st->top = UWORD(st->total - st->visible);
        if (st->total <= st->visible) st->top = 0;
        // The model wins over pots given in the same list, on the free axis.
        PropFromModel(pi, st);
    } else if (pots && d->hasModel) {
        // Pots set by hand move top along, so that PGA_Top still answers for what is shown.
        PropToModel(pi, st);
    }
    // Compares the record, not the model: going from 20 of 100 to 40 of 200 at top 0 changes no
    // pixel and returns false. A changed border or look does count.
    return memcmp(&before, pi, sizeof(before)) != 0;
}

void NotifyTop(Gadget *g, PropData *d, GadgetInfo *gi, ULONG flags) {
    // The list lives on the stack and is good only during the call. GA_ID tells the receiver which
    // gadget moved.
    TagItem tags[] = {{PGA_Top, d->state.top}, {GA_ID, g->GadgetID}, {TAG_DONE, 0}};
    NotifyGadget(g, gi, tags, flags);
}

ULONG PropDispatcher(Hook *h, APTR o, APTR m) {
    IClass *cl = ClassOf(h);
    Msg msg = AsMsg(m);
    switch (msg->MethodID) {
    case OM_NEW: {
        APTR obj = reinterpret_cast<APTR>(SuperMethod(cl, o, m));
        if (!obj) return 0;
        auto *d = static_cast<PropData *>(INST_DATA(cl, obj));
        Gadget *g = GadgetOf(obj);
        // Defaults go in before the tags: a vertical knob that fills its container.
        d->info.Flags = AUTOKNOB | FREEVERT;
        d->info.HorizBody = d->info.VertBody = MAXBODY;
        SetPropAttrs(d, reinterpret_cast<opSet *>(msg)->ops_AttrList);
        g->SpecialInfo = &d->info;
        return reinterpret_cast<ULONG>(obj);
    }
    case OM_SET:
    case OM_UPDATE: {
        auto *set = reinterpret_cast<opSet *>(msg);
        auto *d = static_cast<PropData *>(INST_DATA(cl, o));
        // The superclass's answer is kept, so that a change in either class leads to a single
        // redraw.
        ULONG result = SuperMethod(cl, o, m);
        // A knob being dragged is the user's; the program's values wait.
        if (!d->state.dragging && SetPropAttrs(d, set->ops_AttrList)) result = 1;
        if (result) RedrawGadget(GadgetOf(o), set->ops_GInfo, GREDRAW_UPDATE);
        return result;
    }
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        auto *d = static_cast<PropData *>(INST_DATA(cl, o));
        const PropInfo *pi = &d->info;
        switch (get->opg_AttrID) {
        case PGA_Top: *get->opg_Storage = d->state.top; return TRUE;
        case PGA_Total: *get->opg_Storage = d->state.total; return TRUE;
        case PGA_Visible: *get->opg_Storage = d->state.visible; return TRUE;
        case PGA_Freedom: *get->opg_Storage = pi->Flags & (FREEHORIZ | FREEVERT); return TRUE;
        case PGA_Borderless: *get->opg_Storage = (pi->Flags & PROPBORDERLESS) ? TRUE : FALSE; return TRUE;
        case PGA_NewLook: *get->opg_Storage = (pi->Flags & PROPNEWLOOK) ? TRUE : FALSE; return TRUE;
        case PGA_HorizPot: *get->opg_Storage = pi->HorizPot; return TRUE;
        case PGA_HorizBody: *get->opg_Storage = pi->HorizBody; return TRUE;
        case PGA_VertPot: *get->opg_Storage = pi->VertPot; return TRUE;
        case PGA_VertBody: *get->opg_Storage = pi->VertBody; return TRUE;
        default: return SuperMethod(cl, o, m);
        }
    }
    case GM_RENDER: {
        auto *r = reinterpret_cast<gpRender *>(msg);
        auto *d = static_cast<PropData *>(INST_DATA(cl, o));
        // Without a RastPort nothing is drawn, yet the method still counts as answered.
        if (r->gpr_RPort) PropRender(GadgetOf(o), &d->info, r->gpr_RPort, r->gpr_GInfo);
        return 1;
    }
    case GM_GOACTIVE:
    case GM_HANDLEINPUT: {
        auto *in = reinterpret_cast<gpInput *>(msg);
        auto *d = static_cast<PropData *>(INST_DATA(cl, o));
        Gadget *g = GadgetOf(o);
        bool changed = false;
        // Remembered because PropToModel overwrites it. The pot may move several times before top
        // changes, and interim reports go out only when top does.
        const UWORD oldTop = d->state.top;
        const ULONG r = msg->MethodID == GM_GOACTIVE
                            ? PropGoActive(g, &d->info, &d->state, in->gpi_GInfo, in->gpi_IEvent, in->gpi_Mouse.X,
                                           in->gpi_Mouse.Y, &changed)
                            : PropHandleInput(g, &d->info, &d->state, in->gpi_GInfo, in->gpi_IEvent, in->gpi_Mouse.X,
                                              in->gpi_Mouse.Y, &changed);
        // The input functions move only the pot, so top has to be brought up to date before it is
        // compared or reported.
        if (changed && d->hasModel) PropToModel(&d->info, &d->state);
        const bool done = r != GMR_MEACTIVE;
        // Moves are reported as they happen, the end once more as final.
        if (d->state.top != oldTop && !done) NotifyTop(g, d, in->gpi_GInfo, OPUF_INTERIM);
        if (done && (r & GMR_VERIFY)) {
            // Sent even when top did not change, so a release is always reported as final.
            NotifyTop(g, d, in->gpi_GInfo, 0);
            if (in->gpi_Termination) *in->gpi_Termination = d->state.top;
        } else if (done && changed) {
            NotifyTop(g, d, in->gpi_GInfo, 0); // a cancelled drag reports the old top again
        }
        return r;
    }
    case GM_GOINACTIVE: {
        auto *d = static_cast<PropData *>(INST_DATA(cl, o));
        // Ends the drag, after which OM_SET may move the knob again.
        PropGoInactive(GadgetOf(o), &d->info, &d->state, reinterpret_cast<gpGoInactive *>(msg)->gpgi_GInfo,
                       reinterpret_cast<gpGoInactive *>(msg)->gpgi_Abort != 0);
        return 0;
    }
    default:
        return SuperMethod(cl, o, m);
    }
}

// One record shared by all classic gadgets, so it can describe only one drag at a time.
PropState gClassicProp;

} // namespace

PropState *ClassicPropState(Gadget *) { return &gClassicProp; }

// gadgetclass must have been made first, as it is looked up here as the superclass.
bool StartPropClass() { return MakePlatformClass(PROPGCLASS, GADGETCLASS, sizeof(PropData), PropDispatcher) != nullptr; }

} // namespace intuition
} // namespace tavro
