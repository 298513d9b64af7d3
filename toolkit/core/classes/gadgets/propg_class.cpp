// kelpropgclass: the library's own proportional gadget, a private subclass of the
// platform's gadgetclass that draws knob and container with toolkit images and moves
// the knob itself. Its model (total, visible, top) is the platform prop gadget's, its
// knob place and size are 16-bit fractions (pot, body) of the container.
#include "classes/gadgets/prop.h"
#include "../../render/render.h"
#include <kel/frame.h>
#include <kel/renderinfo.h>
#include <intuition/cghooks.h>
#include <intuition/gadgetclass.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include <kel/ids/gadgets.h>

namespace {

// Pot and body use this as their whole: 0xFFFF is the far end for a pot and the entire container
// for a body.
constexpr LONG kFull = 0xFFFF;
// Lower limit in pixels along the bar, so a huge total still leaves a knob that can be grabbed.
constexpr LONG kMinKnob = 6;
// Private bits of PropgData::flags. The first is settled at creation, the second is worked out
// again on each pass of ReadTags.
constexpr ULONG kHorizontal = 0x80000000, kFramedContainer = 0x40000000;
constexpr ULONG kFramedImageKind = 6;
constexpr ULONG kAlignToBox = 0x10000000, kNoAlignment = 0x80000000, kHorizontalKnob = 0xA0000000;
constexpr UWORD kRightDown = IECODE_RBUTTON, kMiddleDown = IECODE_MBUTTON;

// Three layers of state: the model (total, visible, top), the fractions ComputePots derives from
// it (pot, body), and the pixels KnobGeometry derives from those (knobPos, knobSize). The drawn
// pair remembers the pixels last painted, so that Render can skip an update that moves nothing.
// While dragging, grab holds the mouse coordinate of the press and grabPos the knob's place at
// that moment.
struct PropgData {
    LONG total, visible, top, pot, body;
    LONG knobPos, knobSize, drawnPos, drawnSize;
    LONG grab, grabPos, termination, deltaFactor;
    KEL_ImageHandle knobImage, backImage;
    ULONG frame;
    // A private copy of the owner's render info, filled by KELA_Propg_RenderInfo. Render puts its
    // own RastPort and DrawInfo into it, which leaves the owner's structure untouched.
    UBYTE renderInfo[256];
    ULONG flags;
};
// ReadTags copies sizeof renderInfo bytes out of a KEL_RenderInfo; were that structure shorter,
// the copy would read past its end.
static_assert(sizeof(KEL_RenderInfo) >= 256);

KELP_Class *gClass = nullptr;
LONG gCount = 0;

PropgData *G(KELP_Class *cl, Object *obj) { return static_cast<PropgData *>(INST_DATA(cl, obj)); }
Gadget *Gad(Object *obj) { return reinterpret_cast<Gadget *>(obj); }
bool Horizontal(const PropgData *d) { return d->flags & kHorizontal; }
LONG Length(const PropgData *d, const Gadget *g) { return Horizontal(d) ? g->Width : g->Height; }

// Pot and body from the model, signed and truncated; a top past 15 bits is halved
// together with the free range so that the product keeps within 32 bits.
void ComputePots(PropgData *d) {
    // With total 100, visible 20 and top 40 the pot is 40 * 65535 / 80 = 32767 and the body 20 *
    // 65535 / 100 = 13107. A total no larger than visible gives pot 0, which also avoids dividing
    // by zero.
    if (d->top <= 0x7FFF) {
        d->pot = d->total > d->visible ? LONG(int64_t(d->top) * kFull / (d->total - d->visible)) : 0;
    } else {
        // Halving both numbers keeps their ratio: top 100000 of a range of 200000 becomes 25000 of
        // 50000, again pot 32767. The range is tested after the shifts, as it may have dropped to
        // 0.
        LONG t = d->top, r = d->total - d->visible;
        while (t > 0x7FFF) t >>= 1, r >>= 1;
        d->pot = r > 0 ? LONG(int64_t(t) * kFull / r) : 0;
    }
    // A top beyond the last position is allowed in the model; only the pot is limited. Top 90 with
    // a range of 80 would give 73726 and ends as 65535, a negative top ends as 0.
    if (d->pot > kFull) d->pot = kFull;
    if (d->pot < 0) d->pot = 0;
    // When everything fits, or the total is not positive, the knob fills the container.
    d->body = d->total > d->visible && d->total > 0 ? LONG(int64_t(d->visible) * kFull / d->total) : kFull;
    if (d->body < 0) d->body = 0;
}

// Caches whether the container image is of the framed kind, which decides how Render places it.
// The query needs the render info, so it has to follow any change of image or render info.
void UpdateFramedFlag(PropgData *d) {
    KEL_RenderInfo *ri = reinterpret_cast<KEL_RenderInfo *>(d->renderInfo);
    const bool framed = d->backImage && KELP_GetImageAttr(d->backImage, 0, ri) == kFramedImageKind;
    d->flags = framed ? d->flags | kFramedContainer : d->flags & ~kFramedContainer;
}

// Turns pot and body into pixels for the gadget's present size. Render and both input methods call
// it first, because size and model can change between calls.
void KnobGeometry(PropgData *d, const Gadget *g) {
    const LONG length = Length(d, g);
    d->knobSize = LONG(int64_t(length) * d->body / kFull);
    // The pot scales the free space, not the whole length: length 100 with body 13107 gives a knob
    // of 20, and pot 32767 places it at 80 * 32767 / 65535 = 39. This uses the size before the
    // minimum is applied.
    d->knobPos = LONG(int64_t(length - d->knobSize) * d->pot / kFull);
    if (d->knobSize < kMinKnob) d->knobSize = kMinKnob;
    else if (d->knobSize > length) d->knobSize = length;
    // Growing the knob to its minimum can push it over the end: at length 100 a computed size of 0
    // and position of 100 become size 6 and position 94.
    if (d->knobPos + d->knobSize > length) d->knobPos = length - d->knobSize;
}

void Render(KELP_Class *cl, Object *obj, GadgetInfo *gi, RastPort *given, ULONG mode) {
    PropgData *d = G(cl, obj);
    Gadget *g = Gad(obj);
    KnobGeometry(d, g);
    // GM_RENDER brings a port of its own; on the other paths one is obtained from the GadgetInfo.
    // Without either nothing is drawn, and the drawn pair stays as it was, so a later update still
    // sees the difference.
    RastPort *rp = given ? given : (gi ? IIntuition->ObtainGIRPort(gi) : nullptr);
    if (!rp) return;
    auto *ri = reinterpret_cast<KEL_RenderInfo *>(d->renderInfo);
    ri->RastPort = rp;
    if (gi) ri->DrawInfo = gi->gi_DrInfo;
    const LONG left = g->LeftEdge, top = g->TopEdge, width = g->Width, height = g->Height;
    // In a long list many steps of top fall on the same pixel; such an update paints nothing,
    // which avoids flicker. Other modes draw regardless.
    const bool same = d->knobPos == d->drawnPos && d->knobSize == d->drawnSize;
    if (!(mode == GREDRAW_UPDATE && same) && width > 0 && height > 0) {
        if (mode == GREDRAW_TOGGLE) {
            // The knob alone changes its look.
        } else if (d->flags & kFramedContainer) {
            // A framed container image is laid out for the box including its frame, so the offsets
            // and the full size go along: a width of 16 with frame sides of 2 and 2 is passed as
            // 20.
            const LONG fl = KELP_GetFrameAttr(ri, d->frame, KELFA_LEFT), fr = KELP_GetFrameAttr(ri, d->frame, KELFA_RIGHT);
            const LONG ft = KELP_GetFrameAttr(ri, d->frame, KELFA_TOP), fb = KELP_GetFrameAttr(ri, d->frame, KELFA_BOTTOM);
            KELP_DrawImage(ri, d->backImage, left, top, width, height, kAlignToBox, fl, ft, width + fl + fr,
                           height + ft + fb);
        } else {
            KELP_DrawImage(ri, d->backImage, left, top, width, height, kNoAlignment, 0, 0, 0, 0);
        }
        // Recorded only when something is painted, since the next update compares against what is
        // on screen.
        d->drawnPos = d->knobPos;
        d->drawnSize = d->knobSize;
        const ULONG selected = (g->Flags & GFLG_SELECTED) ? 1 : 0;
        if (Horizontal(d))
            KELP_DrawImage(ri, d->knobImage, left + d->knobPos, top, d->knobSize, height, kHorizontalKnob | selected, 0, 0,
                           0, 0);
        else
            KELP_DrawImage(ri, d->knobImage, left, top + d->knobPos, width, d->knobSize, kNoAlignment | selected, 0, 0,
                           0, 0);
        // Comes last so that the pattern covers container and knob alike.
        if (g->Flags & GFLG_DISABLED) KELP_DrawDisablePattern(ri, left, top, width, height);
    }
    // Only a port obtained here is released; one handed in belongs to the caller.
    if (!given) IIntuition->ReleaseGIRPort(rp);
}

// Reads the class's tags; answers whether the model (or the pot) changed.
bool ReadTags(PropgData *d, const TagItem *tags, bool creation) {
    // The later tag wins between a model value and a pot. Top followed by pot keeps the given pot,
    // as HandleInput relies on; pot followed by top has the pot computed from the model again.
    bool geometry = false, potGiven = false, changed = false;
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        const LONG v = LONG(t->ti_Data);
        switch (t->ti_Tag) {
        case PGA_Total: d->total = v, geometry = true, potGiven = false; break;
        case PGA_Visible: d->visible = v, geometry = true, potGiven = false; break;
        case PGA_Top: d->top = v, geometry = true, potGiven = false; break;
        case PGA_Freedom:
            // The direction is fixed at creation; in a later OM_SET the tag has no effect.
            if (creation) d->flags = v == FREEHORIZ ? d->flags | kHorizontal : d->flags & ~kHorizontal;
            break;
        case KELA_Propg_Pot: d->pot = v, potGiven = true, changed = true; break;
        case KELA_Propg_KnobImage: d->knobImage = t->ti_Data, changed = true; break;
        case KELA_Propg_BackImage: d->backImage = t->ti_Data, changed = true; break;
        // Only the page step of GoActive uses this, so it does not count as a change that needs
        // drawing.
        case KELA_Propg_DeltaFactor: d->deltaFactor = v; break;
        case KELA_Propg_RenderInfo:
            // A null pointer keeps the earlier copy. Later changes in the caller's structure are
            // not seen until the tag is sent again.
            if (t->ti_Data) memcpy(d->renderInfo, reinterpret_cast<const void *>(t->ti_Data), sizeof d->renderInfo);
            break;
        case KELA_Propg_Frame: d->frame = t->ti_Data; break;
        }
    }
    // Done after the loop, so that image and render info may stand in the list in either order.
    UpdateFramedFlag(d);
    if (geometry && !potGiven) ComputePots(d);
    return geometry || changed;
}

// Applies tags directly through ReadTags, bypassing OM_SET and the superclass. The array has four
// places and the last is needed for TAG_DONE, so the list may hold three tags at most.
void SetSelf(KELP_Class *cl, Object *obj, GadgetInfo *gi, std::initializer_list<TagItem> list) {
    TagItem tags[4] = {};
    size_t n = 0;
    for (const TagItem &t : list) tags[n++] = t;
    tags[n] = {TAG_DONE, 0};
    ReadTags(G(cl, obj), tags, false);
    if (gi) Render(cl, obj, gi, nullptr, GREDRAW_UPDATE);
}

// Decides what a press does: on the knob it starts a drag, beside it within the container it moves
// one page and ends at once. The termination value tells the outcomes apart: 2 without a mouse
// event, 1 outside the box, 0 after a page step; HandleInput adds 3 for a cancelled drag and 4 for
// a finished one.
ULONG GoActive(KELP_Class *cl, Object *obj, gpInput *in) {
    PropgData *d = G(cl, obj);
    Gadget *g = Gad(obj);
    // The event is null when a program activates the gadget rather than the user, so it must be
    // tested before its class is read.
    if (!in->gpi_IEvent || in->gpi_IEvent->ie_Class != IECLASS_RAWMOUSE) {
        *in->gpi_Termination = 2;
        return GMR_NOREUSE;
    }
    KnobGeometry(d, g);
    // Mouse coordinates are relative to the gadget's corner, the same origin as knobPos, so the
    // two compare directly.
    const LONG along = Horizontal(d) ? in->gpi_Mouse.X : in->gpi_Mouse.Y;
    const LONG across = Horizontal(d) ? in->gpi_Mouse.Y : in->gpi_Mouse.X;
    const LONG acrossLength = Horizontal(d) ? g->Height : g->Width;
    const bool inBox = along >= 0 && along < Length(d, g) && across >= 0 && across < acrossLength;
    if (inBox && along >= d->knobPos && along < d->knobPos + d->knobSize) {
        g->Flags |= GFLG_SELECTED;
        d->grab = along;
        d->grabPos = d->knobPos;
        // The knob has not moved, so the toggle mode is needed: an update would find the same
        // pixels and not show the selected look.
        Render(cl, obj, in->gpi_GInfo, nullptr, GREDRAW_TOGGLE);
        return GMR_MEACTIVE;
    }
    if (!inBox) {
        *in->gpi_Termination = 1;
        return GMR_NOREUSE;
    }
    // A page keeps deltaFactor entries in view: with visible 10, factor 1 and top 20, a press
    // behind the knob gives 29 and one before it 11. With total 35 the 29 is then limited to 25.
    const LONG step = d->visible <= 1 ? d->deltaFactor : d->visible - d->deltaFactor;
    LONG top = along < d->knobPos ? d->top - step : d->top + step;
    const LONG last = d->total < d->visible ? 0 : d->total - d->visible;
    if (top > last) top = last;
    if (top < 0) top = 0;
    SetSelf(cl, obj, in->gpi_GInfo, {{PGA_Top, ULONG(top)}});
    *in->gpi_Termination = 0;
    // GMR_VERIFY makes Intuition report a gadget-up with the termination value as its code; the
    // other early exits leave it out and stay silent.
    return GMR_NOREUSE | GMR_VERIFY;
}

// Follows the mouse during a drag. Every position is worked out from the press, not from the
// previous event, so overshooting an end and coming back keeps the knob under the same point of
// the mouse.
ULONG HandleInput(KELP_Class *cl, Object *obj, gpInput *in) {
    PropgData *d = G(cl, obj);
    Gadget *g = Gad(obj);
    const InputEvent *ie = in->gpi_IEvent;
    if (!ie || ie->ie_Class != IECLASS_RAWMOUSE) return GMR_MEACTIVE;
    // Another button ends the drag, and GMR_REUSE lets Intuition process that press again. Top
    // stays where the drag had brought it.
    if (ie->ie_Code == kRightDown || ie->ie_Code == kMiddleDown) {
        *in->gpi_Termination = 3;
        return GMR_REUSE;
    }
    // The release does not move the knob; the last mouse event before it has set the final top.
    if (ie->ie_Code == SELECTUP) {
        *in->gpi_Termination = 4;
        return GMR_NOREUSE | GMR_VERIFY;
    }
    const LONG along = Horizontal(d) ? in->gpi_Mouse.X : in->gpi_Mouse.Y;
    KnobGeometry(d, g);
    const LONG free = Length(d, g) - d->knobSize;
    LONG top = 0, pot = 0;
    // A knob that fills the container leaves no free space to divide by; top and pot are then both
    // 0.
    if (free > 0) {
        LONG position = d->grabPos + (along - d->grab);
        if (position > free) position = free;
        if (position < 0) position = 0;
        // Container 100, knob 20, total 1000, visible 200: a grab at 45 with the knob at 39 and
        // the mouse now at 65 gives position 59, so top is 59 * 800 / 80 = 590 and pot 59 * 65535
        // / 80 = 48332.
        top = LONG(int64_t(position) * (d->total - d->visible) / free);
        pot = LONG(int64_t(position) * kFull / free);
    }
    // The pot must follow top, or ReadTags would compute it from the rounded top and the knob
    // would jump from entry to entry in a short list instead of gliding with the mouse.
    TagItem tags[] = {{PGA_Top, ULONG(top)}, {KELA_Propg_Pot, ULONG(pot)}, {TAG_DONE, 0}};
    ReadTags(d, tags, false);
    Render(cl, obj, in->gpi_GInfo, nullptr, GREDRAW_UPDATE);
    return GMR_MEACTIVE;
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: {
        // The superclass creates the object first; before that there is no instance data to fill.
        auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
        if (!made) return 0;
        PropgData *d = G(cl, made);
        // Defaults go in before the tags are read, so that the tags can replace them.
        d->body = kFull;
        d->deltaFactor = 1;
        ReadTags(d, reinterpret_cast<opSet *>(msg)->ops_AttrList, true);
        ComputePots(d);
        return reinterpret_cast<ULONG>(made);
    }
    case OM_SET:
    case OM_UPDATE: {
        auto *set = reinterpret_cast<opSet *>(msg);
        const bool changed = ReadTags(G(cl, obj), set->ops_AttrList, false);
        // Without a GadgetInfo there is no window to draw in; the new values wait for the next
        // GM_RENDER.
        if (changed && set->ops_GInfo) Render(cl, obj, set->ops_GInfo, nullptr, GREDRAW_UPDATE);
        return kel::DoSuper(cl, obj, msg) || changed;
    }
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        const PropgData *d = G(cl, obj);
        // Locals rather than literals, so that the fixed answers can go through the same pointer
        // as the stored fields.
        const LONG none = 0, full = kFull;
        const bool along = Horizontal(d) ? get->opg_AttrID == PGA_HorizPot || get->opg_AttrID == PGA_HorizBody
                                         : get->opg_AttrID == PGA_VertPot || get->opg_AttrID == PGA_VertBody;
        const bool pot = get->opg_AttrID == PGA_HorizPot || get->opg_AttrID == PGA_VertPot;
        const bool body = get->opg_AttrID == PGA_HorizBody || get->opg_AttrID == PGA_VertBody;
        // The pots and bodies as the platform's gadget keeps them: across, none and full.
        const LONG *field = get->opg_AttrID == PGA_Total     ? &d->total
                            : get->opg_AttrID == PGA_Visible ? &d->visible
                            : get->opg_AttrID == PGA_Top     ? &d->top
                            : pot                            ? (along ? &d->pot : &none)
                            : body                           ? (along ? &d->body : &full)
                                                             : nullptr;
        if (!field) return kel::DoSuper(cl, obj, msg);
        if (get->opg_Storage) *get->opg_Storage = ULONG(*field);
        return TRUE;
    }
    // The whole box counts as hit; GoActive sorts out knob and container.
    case GM_HITTEST: return GMR_GADGETHIT;
    case GM_RENDER: {
        auto *r = reinterpret_cast<gpRender *>(msg);
        Render(cl, obj, r->gpr_GInfo, r->gpr_RPort, r->gpr_Redraw);
        return 1;
    }
    case GM_GOACTIVE: return GoActive(cl, obj, reinterpret_cast<gpInput *>(msg));
    case GM_HANDLEINPUT: return HandleInput(cl, obj, reinterpret_cast<gpInput *>(msg));
    // Intuition sends this whenever an active gadget stops, however it ended, so the selected look
    // is taken back in this one place.
    case GM_GOINACTIVE:
        Gad(obj)->Flags &= ~UWORD(GFLG_SELECTED);
        Render(cl, obj, reinterpret_cast<gpGoInactive *>(msg)->gpgi_GInfo, nullptr, GREDRAW_TOGGLE);
        return 0;
    default: return kel::DoSuper(cl, obj, msg);
    }
}

} // namespace

namespace kel::prop {

// The class and its count are shared by the applications of the library: changed only
// under the library's lock.
KELP_Class *PrivateGadgetClass(bool make) {
    // Finds the class or, if asked, makes it on first use. With make false the result may be null;
    // with make true it is null only when MakeClass fails. Making the class counts nothing, so
    // each gadget has to be counted through CountGadget.
    IExec->ObtainSemaphore(&MasterSemaphore);
    if (!gClass && make) {
        gClass = IIntuition->MakeClass(nullptr, reinterpret_cast<ClassID>("gadgetclass"), nullptr, sizeof(PropgData), 0);
        // The dispatcher is entered while the lock is held, so no other task can get the class
        // without it.
        if (gClass) gClass->cl_Dispatcher.h_Entry = kel::ClassDispatch<Dispatcher>::HookEntry;
    }
    // Copied before the release, because another task may clear gClass right after.
    KELP_Class *cl = gClass;
    IExec->ReleaseSemaphore(&MasterSemaphore);
    return cl;
}

void CountGadget() {
    IExec->ObtainSemaphore(&MasterSemaphore);
    gCount++;
    IExec->ReleaseSemaphore(&MasterSemaphore);
}

void UncountGadget() {
    IExec->ObtainSemaphore(&MasterSemaphore);
    // The last count frees the class, and a later call with make true builds a new one. Uncount
    // after the gadget is disposed, as FreeClass refuses while instances exist. The first test
    // keeps a surplus call from taking the count below zero.
    if (gCount > 0 && --gCount == 0 && gClass) {
        IIntuition->FreeClass(gClass);
        gClass = nullptr;
    }
    IExec->ReleaseSemaphore(&MasterSemaphore);
}

} // namespace kel::prop
