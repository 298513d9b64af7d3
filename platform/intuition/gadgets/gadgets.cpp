// Gadgets as the window code drives them: gadget info, boxes, hit tests and the gadget
// methods for objects of gadget classes and classic gadget records alike; also the
// attribute and method calls on gadgets in windows, and gadget rastports.
#include "gadget_private.h"
#include "../windows/paint.h"
#include "../../exec/kernel.h"
#include "../../core/tagwalk.h"
#include <set>
#include <stdarg.h>
#include <string.h>

namespace tavro {
namespace intuition {

// ---- boxes, states, labels ----

void BoxOfGadget(const Gadget *g, const GadgetInfo *gi, LONG *x, LONG *y, LONG *w, LONG *h) {
    // Without gadget info the domain is empty. Relative flags add the domain's size to offsets
    // that are usually negative: in a domain 200 wide at 0, GFLG_RELRIGHT with LeftEdge -17 gives
    // x 182, and GFLG_RELWIDTH with Width -20 gives 180.
    const IBox d = gi ? gi->gi_Domain : IBox{0, 0, 0, 0};
    *x = d.Left + g->LeftEdge + ((g->Flags & GFLG_RELRIGHT) ? d.Width - 1 : 0);
    *y = d.Top + g->TopEdge + ((g->Flags & GFLG_RELBOTTOM) ? d.Height - 1 : 0);
    *w = g->Width + ((g->Flags & GFLG_RELWIDTH) ? d.Width : 0);
    *h = g->Height + ((g->Flags & GFLG_RELHEIGHT) ? d.Height : 0);
}

// Disabled is decided first, then inactive, then selected. A gadget that is all three reports
// IDS_SELECTEDDISABLED, so its inactive window no longer shows in the state.
ULONG GadgetImageState(const Gadget *g, const GadgetInfo *gi) {
    const bool selected = g->Flags & GFLG_SELECTED, disabled = g->Flags & GFLG_DISABLED;
    const bool border = g->Activation & (GACT_RIGHTBORDER | GACT_LEFTBORDER | GACT_TOPBORDER | GACT_BOTTOMBORDER);
    // Only border gadgets follow the window's activity, and only when gadget info names a window.
    const bool inactive = border && gi && gi->gi_Window && !(gi->gi_Window->Flags & WFLG_WINDOWACTIVE);
    if (disabled) return selected ? IDS_SELECTEDDISABLED : inactive ? IDS_INACTIVEDISABLED : IDS_DISABLED;
    if (inactive) return selected ? IDS_INACTIVESELECTED : IDS_INACTIVENORMAL;
    return selected ? IDS_SELECTED : IDS_NORMAL;
}

// The info from the gadget's surroundings wins over its own. The class test has to precede the
// cast, since a classic record has no GadgetData fields behind it; such a record without gadget
// info yields null.
DrawInfo *DrawInfoOf(const Gadget *g, const GadgetInfo *gi) {
    if (gi && gi->gi_DrInfo) return gi->gi_DrInfo;
    // Objects of gadgetclass carry the draw info they were given.
    if (IsGadgetClassObject(g)) return reinterpret_cast<const GadgetData *>(g)->drawInfo;
    return nullptr;
}

void DrawGadgetLabel(RastPort *rp, const Gadget *g, LONG x, LONG y, LONG w, LONG h, const DrawInfo *dri) {
    if (!g->GadgetText) return;
    // GadgetText is one pointer with three meanings, and these flag bits say whether it is an
    // IntuiText, a plain string or an Image.
    switch (g->Flags & GFLG_LABELMASK) {
    case GFLG_LABELITEXT:
        Self()->PrintIText(rp, g->GadgetText, x, y);
        break;
    case GFLG_LABELSTRING: {
        // Plain text, centred in the box.
        const auto *text = reinterpret_cast<CONST_STRPTR>(g->GadgetText);
        const UWORD len = UWORD(strlen(text));
        RastPortState keep(rp);
        const LONG tw = Gfx()->TextLength(rp, text, len);
        Gfx()->SetAPen(rp, PenOf(dri, (g->Flags & GFLG_SELECTED) ? FILLTEXTPEN : TEXTPEN));
        Gfx()->SetDrMd(rp, JAM1);
        // Text is placed by its baseline, hence TxBaseline on top of the centring. In an 80 by 14
        // box, text 50 wide and 8 high with baseline 6 starts at x + 15, y + 9. Text wider than
        // the box sticks out equally at both sides.
        Gfx()->Move(rp, WORD(x + (w - tw) / 2), WORD(y + (h - rp->TxHeight) / 2 + rp->TxBaseline));
        Gfx()->Text(rp, text, len);
        break;
    }
    case GFLG_LABELIMAGE:
        // With no gadget info passed, the state is never one of the inactive ones.
        Self()->DrawImageState(rp, reinterpret_cast<Image *>(g->GadgetText), x, y, GadgetImageState(g, nullptr), dri);
        break;
    default:
        break;
    }
}

// ---- gadget info and rastports ----

void PrepareGadgetInfo(GadgetInfo *gi, Window *w, Requester *req, Gadget *g) {
    // Cleared first, so that without a window every field is null or zero; RedrawGadget and
    // ObtainGIRPort then do nothing with it.
    memset(gi, 0, sizeof(*gi));
    if (!w) return;
    gi->gi_Screen = w->WScreen;
    gi->gi_Window = w;
    gi->gi_Requester = req;
    if (req) {
        gi->gi_Layer = req->ReqLayer;
        // A requester without a layer gets no rastport, so its gadgets are not drawn.
        gi->gi_RastPort = req->ReqLayer ? req->ReqLayer->rp : nullptr;
        gi->gi_Domain = IBox{0, 0, req->Width, req->Height};
    } else {
        gi->gi_RastPort = w->RPort;
        gi->gi_Layer = w->RPort ? w->RPort->Layer : w->WLayer;
        if (g && (g->GadgetType & GTYP_GZZGADGET) && w->BorderRPort) gi->gi_RastPort = w->BorderRPort;
        // In a GimmeZeroZero window ordinary gadgets are measured against the inner area, while
        // those marked GTYP_GZZGADGET belong to the border and are measured against the whole
        // window. A null gadget counts as an ordinary one.
        if ((w->Flags & WFLG_GIMMEZEROZERO) && !(g && (g->GadgetType & GTYP_GZZGADGET)))
            gi->gi_Domain = IBox{0, 0, w->GZZWidth, w->GZZHeight};
        else
            gi->gi_Domain = IBox{0, 0, w->Width, w->Height};
    }
    gi->gi_Pens.DetailPen = w->DetailPen;
    gi->gi_Pens.BlockPen = w->BlockPen;
    if (w->WScreen) {
        // The screen's own draw info, valid while the screen is open.
        gi->gi_DrInfo = Self()->GetScreenDrawInfo(w->WScreen);
        Self()->FreeScreenDrawInfo(w->WScreen, gi->gi_DrInfo);
    }
}

void GadgetBox(const Gadget *g, const GadgetInfo *gi, IBox *box) {
    LONG x, y, w, h;
    BoxOfGadget(g, gi, &x, &y, &w, &h);
    *box = IBox{WORD(x), WORD(y), WORD(w), WORD(h)};
}

namespace {

// A rastport of the gadget's own, on the gadget's layer, locked until released.
struct GIRPort {
    // Must stay the first member: callers see only this rastport's address, and ReleaseGIRPort
    // casts it back to the GIRPort.
    RastPort rp;
    Layer *layer;
};

// Returns null when there is no rastport to copy or no memory. Every other result must go to
// ReleaseGIRPort, or the layer stays locked.
RastPort *ObtainGIRPort(IntuitionIFace *, GadgetInfo *gi) {
    if (!gi || !gi->gi_RastPort) return nullptr;
    auto *p = static_cast<GIRPort *>(gIExec->AllocVec(sizeof(GIRPort), MEMF_CLEAR));
    if (!p) return nullptr;
    p->layer = gi->gi_RastPort->Layer;
    if (p->layer) Layers()->LockLayer(0, p->layer);
    // Working on a copy keeps pens, modes and position set while rendering out of the window's own
    // rastport.
    p->rp = *gi->gi_RastPort;
    return &p->rp;
}

void ReleaseGIRPort(IntuitionIFace *, RastPort *rp) {
    if (!rp) return;
    auto *p = reinterpret_cast<GIRPort *>(rp);
    // The layer pointer lives in the block itself, so the unlock has to come before the block is
    // freed.
    if (p->layer) Layers()->UnlockLayer(p->layer);
    gIExec->FreeVec(p);
}

// ---- classic boolean gadgets (and buttongclass, which behaves the same) ----

// Gadgets last drawn with the disabled pattern over their box. A border or a label does not
// cover the box, so the pattern is erased when such a gadget is next drawn enabled; a box
// that was never ghosted is left as it is (a program may draw under its own gadgets).
std::set<const Gadget *> gGhosted;

// Draws in layers: old pattern erased, image or border, label, selection highlight, and the
// disabled pattern on top.
void RenderBool(Gadget *g, RastPort *rp, GadgetInfo *gi) {
    LONG x, y, w, h;
    BoxOfGadget(g, gi, &x, &y, &w, &h);
    const DrawInfo *dri = DrawInfoOf(g, gi);
    const bool selected = g->Flags & GFLG_SELECTED;
    // The order of the tests matters: a disabled gadget keeps its entry in gGhosted, and an
    // enabled one loses it here, which also makes the erase happen just once.
    if (!(g->Flags & GFLG_DISABLED) && gGhosted.erase(g) && w > 0 && h > 0)
        Gfx()->EraseRect(rp, WORD(x), WORD(y), WORD(x + w - 1), WORD(y + h - 1));
    const ULONG state = GadgetImageState(g, gi);
    // SelectRender is used only for a selected gadget with image highlighting that has one;
    // otherwise GadgetRender serves both states.
    APTR render = selected && (g->Flags & GFLG_GADGHIGHBITS) == GFLG_GADGHIMAGE && g->SelectRender ? g->SelectRender
                                                                                                    : g->GadgetRender;
    if (render) {
        if (g->Flags & GFLG_GADGIMAGE)
            Self()->DrawImageState(rp, static_cast<Image *>(render), x, y, state, dri);
        else
            Self()->DrawBorder(rp, static_cast<Border *>(render), x, y);
    }
    DrawGadgetLabel(rp, g, x, y, w, h, dri);
    if (selected && w > 0 && h > 0) {
        // Complementing after the image and label inverts them together with the box.
        if ((g->Flags & GFLG_GADGHIGHBITS) == GFLG_GADGHCOMP) {
            ComplementBox(rp, x, y, x + w - 1, y + h - 1);
        } else if ((g->Flags & GFLG_GADGHIGHBITS) == GFLG_GADGHBOX) {
            // Four strips form a frame outside the box, two rows high above and below and four
            // columns wide at the sides. They must not overlap, because a pixel complemented twice
            // returns to its old colour.
            ComplementBox(rp, x - 4, y - 2, x + w + 3, y - 1);
            ComplementBox(rp, x - 4, y + h, x + w + 3, y + h + 1);
            ComplementBox(rp, x - 4, y, x - 1, y + h - 1);
            ComplementBox(rp, x + w, y, x + w + 3, y + h - 1);
        }
    }
    // An image that draws its own disabled look is left alone.
    const bool imageGhosts = (g->Flags & GFLG_IMAGEDISABLE) && render && (g->Flags & GFLG_GADGIMAGE);
    if ((g->Flags & GFLG_DISABLED) && !imageGhosts && w > 0 && h > 0) {
        RastPortState keep(rp);
        // Remembering the gadget afterwards lets the next enabled drawing remove the pattern.
        // Images that show their own disabled look never enter the set.
        GhostBox(rp, x, y, x + w - 1, y + h - 1, PenOf(dri, BLOCKPEN));
        gGhosted.insert(g);
    }
}

} // namespace

// A toggle gadget flips on the press and keeps the new state; any other is selected only while the
// button is held over it.
ULONG BoolGoActive(Gadget *g, GadgetInfo *gi, InputEvent *ie) {
    if (!ie) return GMR_NOREUSE; // nothing to do for a key activation
    if (g->Activation & GACT_TOGGLESELECT) g->Flags ^= GFLG_SELECTED;
    else g->Flags |= GFLG_SELECTED;
    RedrawGadget(g, gi, GREDRAW_TOGGLE);
    return GMR_MEACTIVE;
}

// The position is relative to the gadget's top left corner, so only the width and height of the
// box matter here. Events other than raw mouse ones leave the gadget active.
ULONG BoolHandleInput(Gadget *g, GadgetInfo *gi, InputEvent *ie, LONG *term, WORD mx, WORD my) {
    if (!ie || ie->ie_Class != IECLASS_RAWMOUSE) return GMR_MEACTIVE;
    LONG x, y, w, h;
    BoxOfGadget(g, gi, &x, &y, &w, &h);
    const bool inside = mx >= 0 && my >= 0 && mx < w && my < h;
    const bool toggle = g->Activation & GACT_TOGGLESELECT;
    switch (ie->ie_Code) {
    case SELECTUP:
        // Deselected before the result is returned, wherever the button was released. A toggle
        // gadget keeps the state it got on the press, even when released outside.
        if (!toggle && (g->Flags & GFLG_SELECTED)) {
            g->Flags &= ~GFLG_SELECTED;
            RedrawGadget(g, gi, GREDRAW_TOGGLE);
        }
        // Only a release inside the box is verified, with 0 as its termination code; one outside
        // just ends the interaction.
        if (inside) {
            if (term) *term = 0;
            return GMR_NOREUSE | GMR_VERIFY;
        }
        return GMR_NOREUSE;
    case MENUDOWN:
        return GMR_REUSE; // the menu button ends it and goes on to the window
    default:
        // The highlight follows the pointer: off when it leaves the box, on again when it returns.
        // Redrawing only on a difference avoids flicker on every mouse move.
        if (!toggle && inside != bool(g->Flags & GFLG_SELECTED)) {
            g->Flags ^= GFLG_SELECTED;
            RedrawGadget(g, gi, GREDRAW_TOGGLE);
        }
        return GMR_MEACTIVE;
    }
}

// Clears a highlight left behind when something other than a button release ended the interaction,
// such as the menu button. After SELECTUP the flag is already clear and nothing is redrawn.
void BoolGoInactive(Gadget *g, GadgetInfo *gi) {
    if (!(g->Activation & GACT_TOGGLESELECT) && (g->Flags & GFLG_SELECTED)) {
        g->Flags &= ~GFLG_SELECTED;
        RedrawGadget(g, gi, GREDRAW_TOGGLE);
    }
}

// Gives code outside this unnamed namespace the same drawing, with the same gGhosted record, as
// classic gadgets get.
void RenderBoolGadget(Gadget *g, RastPort *rp, GadgetInfo *gi) { RenderBool(g, rp, gi); }

// ---- the seam ----

namespace {

// Only for gadgets that pass IsCustom: those are objects with a class to dispatch to, which a
// plain classic record lacks.
ULONG SendGadgetMethod(Gadget *g, APTR msg) {
    return Self()->DoMethodA(reinterpret_cast<Object *>(g), static_cast<Msg>(msg));
}

// Classic records: what kind the gadget is.
ULONG ClassicKind(const Gadget *g) { return g->GadgetType & GTYP_GTYPEMASK; }

// A proportional or string gadget without SpecialInfo draws nothing; every kind not named here is
// drawn as a boolean one.
void RenderClassic(Gadget *g, RastPort *rp, GadgetInfo *gi) {
    switch (ClassicKind(g)) {
    case GTYP_PROPGADGET:
        if (g->SpecialInfo) PropRender(g, static_cast<PropInfo *>(g->SpecialInfo), rp, gi);
        break;
    case GTYP_STRGADGET:
        if (g->SpecialInfo) StringRender(g, static_cast<StringInfo *>(g->SpecialInfo), ClassicStringState(g), rp, gi);
        break;
    default:
        RenderBool(g, rp, gi);
        break;
    }
}

} // namespace

ULONG GadgetHitTest(Gadget *g, GadgetInfo *gi, WORD x, WORD y) {
    if (!g || (g->Flags & GFLG_DISABLED)) return GMR_NOHIT;
    LONG bx, by, bw, bh;
    BoxOfGadget(g, gi, &bx, &by, &bw, &bh);
    // The position is relative to the box, and the far edges are outside: a box 20 wide takes x 0
    // to 19. A custom gadget is asked for its own shape only after this test.
    if (x < 0 || y < 0 || x >= bw || y >= bh) return GMR_NOHIT;
    if (!IsCustom(g)) return GMR_GADGETHIT;
    gpHitTest msg{GM_HITTEST, gi, {x, y}};
    return SendGadgetMethod(g, &msg);
}

ULONG GadgetGoActive(Gadget *g, GadgetInfo *gi, InputEvent *ie, LONG *term, WORD x, WORD y) {
    if (!g || (g->Flags & GFLG_DISABLED)) return GMR_NOREUSE;
    if (IsCustom(g)) {
        gpInput msg{GM_GOACTIVE, gi, ie, term, {x, y}, nullptr};
        return SendGadgetMethod(g, &msg);
    }
    switch (ClassicKind(g)) {
    case GTYP_PROPGADGET: {
        if (!g->SpecialInfo) return GMR_NOREUSE;
        // Needed by the call, but not passed on: the caller learns of the classic gadget's
        // progress through the GMR result alone.
        bool changed = false;
        return PropGoActive(g, static_cast<PropInfo *>(g->SpecialInfo), ClassicPropState(g), gi, ie, x, y, &changed);
    }
    case GTYP_STRGADGET:
        if (!g->SpecialInfo) return GMR_NOREUSE;
        return StringGoActive(g, static_cast<StringInfo *>(g->SpecialInfo), ClassicStringState(g), gi, ie, term, x, y);
    default:
        return BoolGoActive(g, gi, ie);
    }
}

// Disabling is not checked here, only when a gadget goes active; OffGadget therefore aborts a
// gadget before it sets the flag.
ULONG GadgetHandleInput(Gadget *g, GadgetInfo *gi, InputEvent *ie, LONG *term, WORD x, WORD y) {
    if (!g) return GMR_NOREUSE;
    if (IsCustom(g)) {
        gpInput msg{GM_HANDLEINPUT, gi, ie, term, {x, y}, nullptr};
        return SendGadgetMethod(g, &msg);
    }
    switch (ClassicKind(g)) {
    case GTYP_PROPGADGET: {
        if (!g->SpecialInfo) return GMR_NOREUSE;
        bool changed = false;
        return PropHandleInput(g, static_cast<PropInfo *>(g->SpecialInfo), ClassicPropState(g), gi, ie, x, y, &changed);
    }
    case GTYP_STRGADGET:
        if (!g->SpecialInfo) return GMR_NOREUSE;
        return StringHandleInput(g, static_cast<StringInfo *>(g->SpecialInfo), ClassicStringState(g), gi, ie, term, x, y);
    default:
        return BoolHandleInput(g, gi, ie, term, x, y);
    }
}

// The abort flag matters to custom and proportional gadgets. String and boolean ones end the same
// way in either case.
void GadgetGoInactive(Gadget *g, GadgetInfo *gi, BOOL abort) {
    if (!g) return;
    if (IsCustom(g)) {
        gpGoInactive msg{GM_GOINACTIVE, gi, ULONG(abort ? 1 : 0)};
        SendGadgetMethod(g, &msg);
        return;
    }
    switch (ClassicKind(g)) {
    case GTYP_PROPGADGET:
        if (g->SpecialInfo) PropGoInactive(g, static_cast<PropInfo *>(g->SpecialInfo), ClassicPropState(g), gi, abort);
        break;
    case GTYP_STRGADGET:
        if (g->SpecialInfo) {
            // The work buffer was lent for this edit only.
            StringGoInactive(g, static_cast<StringInfo *>(g->SpecialInfo), ClassicStringState(g), gi);
            StringFreeBuffers(static_cast<StringInfo *>(g->SpecialInfo), ClassicStringState(g));
        }
        break;
    default:
        BoolGoInactive(g, gi);
        break;
    }
}

// The layer stays locked for the whole drawing, and each obtained rastport is released on the one
// path that follows. A gadget without a rastport is silently left undrawn.
void GadgetRender(Gadget *g, GadgetInfo *gi, LONG redraw) {
    if (!g || !gi) return;
    RastPort *rp = Self()->ObtainGIRPort(gi);
    if (!rp) return;
    if (IsCustom(g)) {
        gpRender msg{GM_RENDER, gi, rp, redraw};
        SendGadgetMethod(g, &msg);
    } else {
        RenderClassic(g, rp, gi);
    }
    Self()->ReleaseGIRPort(rp);
}

// Classic records have no layout step, so only custom gadgets hear of it.
void GadgetLayout(Gadget *g, GadgetInfo *gi, BOOL initial) {
    if (!g || !IsCustom(g)) return;
    gpLayout msg{GM_LAYOUT, gi, ULONG(initial ? 1 : 0)};
    SendGadgetMethod(g, &msg);
}

// For a gadget not on display the changed flags simply wait until it is next drawn.
void RedrawGadget(Gadget *g, GadgetInfo *gi, LONG redraw) {
    if (gi && gi->gi_Window && gi->gi_RastPort) GadgetRender(g, gi, redraw);
}

void NotifyGadget(Gadget *g, GadgetInfo *gi, const TagItem *tags, ULONG flags) {
    if (!IsCustom(g)) return;
    opUpdate msg{OM_NOTIFY, const_cast<TagItem *>(tags), gi, flags};
    SendGadgetMethod(g, &msg);
}

namespace {

// The gadget gets gadget info when the window shows it.
ULONG SetGadgetAttrsA(IntuitionIFace *self, Gadget *g, Window *w, Requester *req, const TagItem *tags) {
    if (!g) return 0;
    GadgetInfo gi;
    PrepareGadgetInfo(&gi, w, req, g);
    // The gadget info lives on this stack frame, so the method may use it only during the call.
    // Without a window the message carries null instead.
    opSet msg{OM_SET, const_cast<TagItem *>(tags), w ? &gi : nullptr};
    return self->DoMethodA(reinterpret_cast<Object *>(g), reinterpret_cast<Msg>(&msg));
}
ULONG SetGadgetAttrs(IntuitionIFace *self, Gadget *g, Window *w, Requester *req, ...) {
    VarTags<64> tags;
    va_list ap;
    va_start(ap, req);
    // The first tag is read here and handed over on its own; collect takes the rest from the
    // argument list.
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->SetGadgetAttrsA(g, w, req, tags.items);
}

// Which word of a method's message carries gadget info (0: none): the attribute methods
// have it after their tag list, the gadget methods right after the method.
int GadgetInfoWord(ULONG method) {
    // Counted in ULONGs from the method number: OM_SET is method, tag list, gadget info, hence
    // word 2, while GM_RENDER is method, gadget info, hence word 1. The comparison below relies on
    // the GM_ numbers lying under the OM_ ones, so OM_GET yields 0.
    if (method == OM_SET || method == OM_UPDATE || method == OM_NOTIFY) return 2;
    return method <= GM_DOMAIN ? 1 : 0;
}

ULONG DoGadgetMethodA(IntuitionIFace *self, Gadget *g, Window *w, Requester *req, Msg msg) {
    if (!g || !msg) return 0;
    GadgetInfo gi;
    PrepareGadgetInfo(&gi, w, req, g);
    // Writes into the caller's own message, which must be writable; whatever stood in that word is
    // replaced, by null when there is no window.
    if (const int word = GadgetInfoWord(msg->MethodID)) reinterpret_cast<ULONG *>(msg)[word] = w ? reinterpret_cast<ULONG>(&gi) : 0;
    return self->DoMethodA(reinterpret_cast<Object *>(g), msg);
}
ULONG DoGadgetMethod(IntuitionIFace *self, Gadget *g, Window *w, Requester *req, ULONG methodID, ...) {
    // Room for the method number and 15 argument words, which limits the messages that can be sent
    // this way.
    ULONG words[16];
    words[0] = methodID;
    va_list ap;
    va_start(ap, methodID);
    for (int k = 1; k < 16; k++) words[k] = va_arg(ap, ULONG);
    va_end(ap);
    return self->DoGadgetMethodA(g, w, req, reinterpret_cast<Msg>(words));
}

} // namespace

// GadgetRender reaches the rastport pair through the interface, so this has to run before the
// first gadget is drawn.
void InstallGadgetMethods(IntuitionIFace *i) {
    i->SetGadgetAttrsA.fn = SetGadgetAttrsA;
    i->SetGadgetAttrs.fn = SetGadgetAttrs;
    i->DoGadgetMethodA.fn = DoGadgetMethodA;
    i->DoGadgetMethod.fn = DoGadgetMethod;
    i->ObtainGIRPort.fn = ObtainGIRPort;
    i->ReleaseGIRPort.fn = ReleaseGIRPort;
}

} // namespace intuition
} // namespace tavro
