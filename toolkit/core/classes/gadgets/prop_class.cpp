// Prop.kel: the proportional gadget. Its model is entries, visible and first; the knob's
// size shows visible/entries and its place first. A platform gadget (the plain class,
// its newer look, or the library's own class) or a window-border scroller does the
// drawing and the dragging; the Prop keeps the model, its keys and its notifications.
#include "classes/gadgets/prop.h"
#include "classes/gadgets/gadget_input.h"
#include "classes/window/window.h"
#include <kel/attribute_table.h>
#include <kel/gadget.h>
#include <intuition/gadgetclass.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/notify.h>

using namespace kel::area;
using namespace kel::gadgets;

namespace {

constexpr ULONG kBaseEvents = IDCMP_GADGETDOWN | IDCMP_GADGETUP | IDCMP_RAWKEY | IDCMP_INACTIVEWINDOW;
// Asked for only while the knob or an arrow is held and dropped afterwards, so an idle Prop is not
// called for mouse moves and ticks.
constexpr ULONG kHeldEvents = IDCMP_MOUSEMOVE | IDCMP_INTUITICKS;
constexpr ULONG kHorizontalImage = 0x20000000;
constexpr ULONG kGadgetKindItem = 131, kSmoothItem = 12;
constexpr LONG kNoLimit = 10000;
constexpr LONG kPlatformLimit = 65536;
constexpr ULONG kScrollerGadget = 0x80000003;

// The three model values are kept unscaled; scaleShift tells how far the gadget's copy is halved.
// The gadget is valid from Setup to Cleanup and belongs to the window when inBorder is set.
// repeatDirection is -1, 0 or 1, and repeatDelay counts ticks.
struct PropData {
    Gadget *gadget;
    KEL_ImageHandle knobImage, containerImage;
    LONG smoothSteps, deltaFactor, entries, visible, first, scaleShift;
    BYTE borderPlacement;
    UBYTE inBorder, sliderLook, horizontal, smooth, pressed;
    WORD repeatDelay, repeatDirection, autoHide, hidden;
    KEL_EventHandlerNode handler;
    Gadget *heldArrow;
    UBYTE counted; // the own gadget was made from the private class and counted
};

PropData *P(KELP_Class *cl, Object *obj) { return static_cast<PropData *>(INST_DATA(cl, obj)); }
// Reads the instance data of the direct superclass, so the Prop must stay derived straight from
// the gadget class.
KEL_GadgetData *GData(KELP_Class *cl, Object *obj) { return static_cast<KEL_GadgetData *>(INST_DATA(cl->cl_Super, obj)); }

// Turns the setting into a divisor for FollowGadget. Values of 1 to 20 give 2 to 21, larger ones
// also 21, and 0 or less gives 0, which means no smooth scrolling.
LONG SmoothSteps(Object *obj) {
    LONG c = LONG(Setting(obj, kSmoothItem));
    if (c > 20) c = 20;
    return c <= 0 ? 0 : c + 1;
}

// Copies the tags into writable memory, because Set overwrites tags in the list it gets, and adds
// the closing TAG_DONE that callers leave out.
void SetOn(Object *obj, std::initializer_list<TagItem> list) {
    std::vector<TagItem> tags(list);
    tags.push_back({TAG_DONE, 0});
    IIntuition->SetAttrsA(obj, tags.data());
}

void Move(Object *obj, LONG by) { SetOn(obj, {{KELA_Prop_Move, ULONG(by)}}); }

// Reads the knob's position in units of the model. For a plain gadget the halvings are undone, so
// the lowest bits are lost: with a shift of 1, a first of 70001 is stored as 35000 and comes back
// as 70000.
LONG GadgetTop(const PropData *d) {
    ULONG top = 0;
    IIntuition->GetAttr(PGA_Top, d->gadget, &top);
    const bool plain = !kel::prop::PrivateGadgetClass(false);
    return plain ? LONG(top) << d->scaleShift : LONG(top);
}

// The model as a plain platform gadget takes it: halved together until entries fit in
// 16 bits, the halvings kept as the scale shift.
struct Scaled {
    LONG first, visible, entries;
};
// Also resets scaleShift, on which GadgetTop depends, so gadget and shift have to be written
// together. With 200000 entries, 40 visible and first 1000, two halvings give 50000, 10 and 250
// and a shift of 2. The private class and border gadgets take the model unscaled.
Scaled ScaleForGadget(PropData *d) {
    Scaled s{d->first, d->visible, d->entries};
    d->scaleShift = 0;
    if (kel::prop::PrivateGadgetClass(false) || d->inBorder) return s;
    while (s.entries >= kPlatformLimit) {
        s.first >>= 1, s.visible >>= 1, s.entries >>= 1;
        d->scaleShift++;
    }
    return s;
}

// The knob as the gadget draws it: its pots and bodies, false when the gadget does not
// tell them.
struct Knob {
    ULONG pots[4];
    bool operator==(const Knob &) const = default;
};
bool ReadKnob(Gadget *g, Knob *k) {
    const ULONG ids[] = {PGA_HorizPot, PGA_HorizBody, PGA_VertPot, PGA_VertBody};
    for (int i = 0; i < 4; i++)
        if (!IIntuition->GetAttr(ids[i], reinterpret_cast<Object *>(g), &k->pots[i])) return false;
    return true;
}

// Writes the model into the gadget without drawing, then refreshes it where it shows. A
// model whose knob keeps its pots and bodies (a list that grows by a few entries) looks the
// same and is not drawn again, so a list filled entry by entry draws its scroller only when
// the knob moves.
void WriteGadget(KELP_Class *cl, Object *obj, PropData *d) {
    const auto [first, visible, entries] = ScaleForGadget(d);
    Knob before, after;
    // Border gadgets are not compared and so are refreshed after each write. The same goes for a
    // gadget that does not tell its pots.
    const bool known = !d->inBorder && ReadKnob(d->gadget, &before);
    IIntuition->SetGadgetAttrs(d->gadget, nullptr, nullptr, PGA_Top, first, PGA_Visible, visible, PGA_Total, entries,
                               TAG_DONE);
    if (known && ReadKnob(d->gadget, &after) && after == before) return;
    KEL_RenderInfo *ri = Data(obj)->mad_RenderInfo;
    if (d->inBorder) {
        if (ri && ri->Window) IIntuition->RefreshGList(d->gadget, ri->Window, nullptr, 1);
    } else if (GData(cl, obj)->mgd_Window && !d->hidden) {
        IIntuition->RefreshGList(d->gadget, GData(cl, obj)->mgd_Window, nullptr, 1);
    }
}

// Brings the model to where the knob stands. NoWriteBack keeps Set from writing the value back
// into the gadget the user is dragging. Without the private class or smooth steps it goes there in
// one jump.
void FollowGadget(Object *obj, PropData *d) {
    if (!d->gadget) return;
    const LONG target = GadgetTop(d);
    if (!kel::prop::PrivateGadgetClass(false) || d->smoothSteps == 0) {
        SetOn(obj, {{KELA_Prop_First, ULONG(target)}, {KELA_Prop_NoWriteBack, TRUE}});
        return;
    }
    // Stepwise, so that a list scrolls visibly; a newer knob position stops the walk.
    for (int guard = 0; d->first != target && guard < 100000; guard++) {
        if (GadgetTop(d) != target) return;
        const LONG diff = target - d->first;
        LONG step;
        // A long way is first cut to half a page, then walked in even steps that shrink to 2. With
        // 20 visible, 5 smooth steps and 200 to go, the first step is 190 and the other 10 go in
        // five steps of 2. A last odd entry is a step of 1.
        if (diff > d->visible) step = diff - d->visible / 2;
        else if (diff < -d->visible) step = diff + d->visible / 2;
        else {
            step = (diff / d->smoothSteps) & ~1;
            if (step == 0) step = diff < -2 ? -2 : diff > 2 ? 2 : diff;
        }
        const LONG before = d->first;
        SetOn(obj, {{KELA_Prop_First, ULONG(d->first + step)}, {KELA_Prop_NoWriteBack, TRUE}});
        if (d->first == before) return; // clamped: the target lies out of reach
    }
}

// The tags are read once to take in values, then the moves run, then the model is clamped and
// written out. The list itself is edited, so that the superclass, which gets it last, sees the
// values that really hold.
ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    PropData *d = P(cl, obj);
    const LONG firstBefore = d->first;
    bool geometry = false, fromGadget = false;
    LONG move = 0;
    bool readGadget = false;
    TagItem *tags = TagsOf(msg);
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        LONG *field = t->ti_Tag == KELA_Prop_Entries ? &d->entries
                      : t->ti_Tag == KELA_Prop_Visible ? &d->visible
                      : t->ti_Tag == KELA_Prop_First   ? &d->first
                                                       : nullptr;
        if (field) {
            // An unchanged value is struck from the list, so it causes neither a write to the
            // gadget nor a notification.
            if (*field == LONG(t->ti_Data)) t->ti_Tag = TAG_IGNORE;
            else *field = LONG(t->ti_Data), geometry = true;
            continue;
        }
        switch (t->ti_Tag) {
        case KELA_Prop_DeltaFactor: d->deltaFactor = LONG(t->ti_Data); break;
        case KELA_Prop_AutoHide: d->autoHide = WORD(t->ti_Data); break;
        case KELA_Prop_SliderLook: d->sliderLook = t->ti_Data != 0; break;
        case KELA_Prop_Smooth:
            d->smooth = t->ti_Data != 0;
            d->smoothSteps = d->smooth ? SmoothSteps(obj) : 0;
            break;
        case KELA_Prop_NoWriteBack: fromGadget = true; break;
        case KELA_Prop_Move: move = LONG(t->ti_Data); break;
        case KELA_Prop_FromGadget: readGadget = true; break;
        }
    }
    // A move becomes a nested set of First, which clamps and notifies like any other. With 100
    // entries, 10 visible, first 88 and a delta factor of 3, one step asks for 91 and ends at 90.
    // At either end nothing is sent.
    if (move < 0 && d->first > 0) SetOn(obj, {{KELA_Prop_First, ULONG(d->first + move * d->deltaFactor)}});
    else if (move > 0 && d->first < d->entries - d->visible)
        SetOn(obj, {{KELA_Prop_First, ULONG(d->first + move * d->deltaFactor)}});
    if (readGadget) FollowGadget(obj, d);
    if (geometry) {
        LONG first = d->first;
        // The upper bound is applied before the lower one: with 5 entries and 10 visible it is -5,
        // which the next test lifts to 0.
        if (first > d->entries - d->visible) first = d->entries - d->visible;
        if (first < 0) first = 0;
        if (first != d->first) {
            d->first = first;
            // Clamped back to where it was, the first is no change to report.
            for (const TagItem *c = tags; TagItem *t = tavro::NextTag(&c);)
                if (t->ti_Tag == KELA_Prop_First) {
                    if (first == firstBefore) t->ti_Tag = TAG_IGNORE;
                    else t->ti_Data = ULONG(first);
                }
        }
        if (!fromGadget && d->gadget) WriteGadget(cl, obj, d);
    }
    return kel::DoSuper(cl, obj, msg);
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *tags = TagsOf(msg);
    Object *o = mmDoSuperNew(cl, obj, KELA_Area_Background, 5, KELA_Area_Frame, 7, TAG_MORE, ULONG(tags));
    if (!o) return 0;
    PropData *d = P(cl, o);
    d->deltaFactor = 1;
    // Values that do not occur as a starting model, so that the set at the end sees even a 0 as a
    // change and does not strike it out.
    d->entries = d->visible = d->first = -1;
    LONG first = 0, visible = 0, entries = 0;
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case KELA_Prop_SliderLook: d->sliderLook = t->ti_Data != 0; break;
        case KELA_Prop_Horiz: d->horizontal = t->ti_Data != 0; break;
        case KELA_Prop_Smooth: d->smooth = t->ti_Data != 0; break;
        case KELA_Prop_AutoHide: d->autoHide = WORD(t->ti_Data); break;
        case KELA_Prop_DeltaFactor: d->deltaFactor = LONG(t->ti_Data); break;
        case KELA_Prop_UseWinBorder: d->borderPlacement = BYTE(t->ti_Data); break;
        case KELA_Prop_First: first = LONG(t->ti_Data); break;
        case KELA_Prop_Visible: visible = LONG(t->ti_Data); break;
        case KELA_Prop_Entries: entries = LONG(t->ti_Data); break;
        }
    }
    // All three go in one list because Set clamps after reading them all. First set alone, before
    // the entries are known, would be clamped to 0.
    SetOn(o, {{KELA_Prop_First, ULONG(first)}, {KELA_Prop_Visible, ULONG(visible)}, {KELA_Prop_Entries, ULONG(entries)}});
    return reinterpret_cast<ULONG>(o);
}

bool GotHoriz(Object *, const void *data, ULONG *store) {
    *store = static_cast<const PropData *>(data)->horizontal ? 1 : 0;
    return true;
}
// FromGadget and Dragging act only when set or notified; reading them gives 0 even during a drag.
bool GotZero(Object *, const void *, ULONG *store) {
    *store = 0;
    return true;
}
// Between a Cleanup and the next Setup there is no gadget to ask, so the model's first stands in.
bool GotGadgetTop(Object *, const void *data, ULONG *store) {
    const auto *d = static_cast<const PropData *>(data);
    *store = ULONG(d->gadget ? GadgetTop(d) : d->first);
    return true;
}

constexpr kel::attr::Attribute kGetRows[] = {
    KEL_ATTR(KELA_Prop_Entries, PropData, entries, Long, G),
    KEL_ATTR(KELA_Prop_Visible, PropData, visible, Long, G),
    KEL_ATTR(KELA_Prop_First, PropData, first, Long, G),
    KEL_ATTR(KELA_Prop_DeltaFactor, PropData, deltaFactor, Long, G),
    kel::attr::Own(KELA_Prop_Horiz, kel::attr::G, nullptr, GotHoriz),
    KEL_ATTR(KELA_Prop_SliderLook, PropData, sliderLook, UByte, G),
    KEL_ATTR(KELA_Prop_AutoHide, PropData, autoHide, Word, G),
    kel::attr::Own(KELA_Prop_FromGadget, kel::attr::G, nullptr, GotZero),
    kel::attr::Own(KELA_Prop_Dragging, kel::attr::G, nullptr, GotZero),
    kel::attr::Own(KELA_Prop_GadgetTop, kel::attr::G, nullptr, GotGadgetTop),
};

// Depends on hidden, so Setup has to come first. A hidden Prop asks for no size of its own and
// just may stretch along its axis. A shown horizontal one adds at least 12 by 6 and 50 by 6 by
// default; a vertical one swaps the two.
ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG result = kel::DoSuper(cl, obj, msg);
    const PropData *d = P(cl, obj);
    KEL_MinMax &mm = *reinterpret_cast<KEL_MinMax *>(Word(msg, 1));
    if (d->hidden) {
        WORD &max = d->horizontal ? mm.MaxWidth : mm.MaxHeight;
        max = WORD(max + kNoLimit);
        return result;
    }
    const LONG thin = 6, shortest = 12, usual = 50;
    mm.MinWidth = WORD(mm.MinWidth + (d->horizontal ? shortest : thin));
    mm.MinHeight = WORD(mm.MinHeight + (d->horizontal ? thin : shortest));
    mm.DefWidth = WORD(mm.DefWidth + (d->horizontal ? usual : thin));
    mm.DefHeight = WORD(mm.DefHeight + (d->horizontal ? thin : usual));
    mm.MaxWidth = mm.MaxHeight = kNoLimit;
    return result;
}

// Placements 1 to 3 pick slots 0 to 2 of the window's scrollers. Any other value, a foreign window
// class or an empty slot gives null, and Setup then makes a gadget of its own.
Gadget *BorderGadget(Object *obj, LONG placement) {
    Object *window = WindowOf(obj);
    if (!window || placement < 1 || placement > 3 || OCLASS(window) == nullptr) return nullptr;
    // Only the toolkit's own window keeps border scrollers.
    for (KELP_Class *c = OCLASS(window); c; c = c->cl_Super) {
        if (c != WindowClass) continue;
        Object *scroller = WinData(window)->scroller[placement - 1];
        return scroller ? reinterpret_cast<Gadget *>(kel::DoMethod(scroller, kScrollerGadget)) : nullptr;
    }
    return nullptr;
}

Gadget *MakeGadget(Object *obj, PropData *d) {
    const ULONG kind = Setting(obj, kGadgetKindItem);
    // Only kind 2 has the private class made, but the other kinds use it too if it already exists.
    // This has to come before the model is scaled, since the scaling asks whether the class is
    // there.
    KELP_Class *own = kel::prop::PrivateGadgetClass(kind == 2);
    KEL_RenderInfo *ri = Data(obj)->mad_RenderInfo;
    // A plain gadget made now gets the model scaled as every later write does.
    const Scaled model = ScaleForGadget(d);
    TagItem tags[] = {{GA_Immediate, TRUE},
                      {GA_RelVerify, TRUE},
                      {PGA_Freedom, ULONG(d->horizontal ? FREEHORIZ : FREEVERT)},
                      {PGA_Borderless, TRUE},
                      {KELA_Propg_RenderInfo, ULONG(ri)},
                      {KELA_Propg_KnobImage, d->knobImage},
                      {KELA_Propg_BackImage, d->containerImage},
                      {KELA_Propg_Frame, Data(obj)->mad_Frame},
                      {KELA_Propg_DeltaFactor, ULONG(d->deltaFactor)},
                      {PGA_Top, ULONG(model.first)},
                      {PGA_Visible, ULONG(model.visible)},
                      {PGA_Total, ULONG(model.entries)},
                      {kind == 1 ? ULONG(PGA_NewLook) : ULONG(TAG_IGNORE), TRUE},
                      {TAG_DONE, 0}};
    Gadget *g = static_cast<Gadget *>(own ? IIntuition->NewObjectA(own, nullptr, tags)
                                          : IIntuition->NewObjectA(nullptr, reinterpret_cast<ClassID>("propgclass"), tags));
    // Counted only once the gadget exists; the flag makes sure that Cleanup hands back exactly
    // what was counted.
    if (g && own) {
        kel::prop::CountGadget();
        d->counted = 1;
    }
    return g;
}

// Setup calls this too when it fails, so it copes with a missing gadget. The superclass lets go of
// the gadget before it is disposed, and the class is handed back after that, because it may be
// freed with the last gadget. A border gadget is the window's and stays.
ULONG OwnCleanup(KELP_Class *cl, Object *obj, Msg msg) {
    PropData *d = P(cl, obj);
    RemHandler(obj, &d->handler);
    SetOn(obj, {{KELA_Gadget_Gadget, 0}});
    if (d->gadget && !d->inBorder) IIntuition->DisposeObject(d->gadget);
    d->gadget = nullptr;
    if (d->counted) {
        d->counted = 0;
        kel::prop::UncountGadget();
    }
    KELP_ReleaseImage(d->knobImage);
    KELP_ReleaseImage(d->containerImage);
    d->knobImage = d->containerImage = 0;
    d->pressed = 0;
    d->repeatDirection = d->repeatDelay = 0;
    d->heldArrow = nullptr;
    return kel::DoSuper(cl, obj, msg);
}

ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    if (!kel::DoSuper(cl, obj, msg)) return FALSE;
    PropData *d = P(cl, obj);
    KEL_RenderInfo *ri = Data(obj)->mad_RenderInfo;
    const ULONG orientation = d->horizontal ? kHorizontalImage : 0;
    d->knobImage = KELP_GetImage(ri, reinterpret_cast<CONST_STRPTR>(d->sliderLook ? 37 : 21), orientation);
    d->containerImage = KELP_GetImage(ri, reinterpret_cast<CONST_STRPTR>(d->sliderLook ? 36 : 5), orientation);
    AddHandler(obj, cl, &d->handler, -1, KELEHF_ONLYWHENSHOWN, kBaseEvents);
    d->gadget = nullptr;
    d->inBorder = 0;
    if (Gadget *border = BorderGadget(obj, d->borderPlacement)) {
        d->gadget = border;
        d->inBorder = 1;
        // The border gadget existed before this Prop and may hold another model, so it gets this
        // one at once.
        IIntuition->SetGadgetAttrs(border, nullptr, nullptr, PGA_Top, d->first, PGA_Visible, d->visible, PGA_Total,
                                   d->entries, TAG_DONE);
        kel::DoMethod(obj, KELM_Area_KillFrame);
    }
    if (!d->gadget) d->gadget = MakeGadget(obj, d);
    // The superclass has already been set up, so the failure runs the full cleanup, which ends in
    // the superclass's own.
    if (!d->gadget) {
        ULONG cleanup = KELM_Area_Cleanup;
        OwnCleanup(cl, obj, reinterpret_cast<Msg>(&cleanup));
        return FALSE;
    }
    SetOn(obj, {{KELA_Gadget_External, d->inBorder}, {KELA_Gadget_Gadget, ULONG(d->gadget)}});
    d->smoothSteps = d->smooth ? SmoothSteps(obj) : 0;
    d->hidden = d->inBorder;
    // With 20 entries and 20 visible there is nothing to scroll, so the Prop is hidden. This is
    // decided here and nowhere else, so later changes to the model count from the next Setup.
    if (!d->inBorder && d->autoHide && d->visible >= d->entries) d->hidden = 1;
    if (d->hidden) {
        // The superclass gets no gadget to handle, but d->gadget stays set, so a Prop in the
        // border still writes its model and hears its events.
        SetOn(obj, {{KELA_Gadget_Gadget, 0}, {KELA_Gadget_External, TRUE}});
        kel::DoMethod(obj, KELM_Area_KillFrame);
    }
    return TRUE;
}

// The knob's grab reported through the superclass, so that notifications fire.
void SetDragging(KELP_Class *cl, Object *obj, bool on) {
    TagItem tags[] = {{KELA_Prop_Dragging, on ? 1u : 0u}, {TAG_DONE, 0}};
    kel::DoSuperMethod(cl, obj, OM_SET, tags, 0);
}

// Mouse moves are always dropped, ticks only if no arrow is repeating, since the repeat runs on
// them. StopRepeat makes the same check the other way round.
void Release(KELP_Class *cl, Object *obj, PropData *d) {
    d->pressed = 0;
    ChangeEvents(obj, &d->handler, 0, d->repeatDirection ? IDCMP_MOUSEMOVE : kHeldEvents);
    SetDragging(cl, obj, false);
}

void StopRepeat(Object *obj, PropData *d) {
    d->repeatDirection = 0;
    d->heldArrow = nullptr;
    d->repeatDelay = 0;
    if (!d->pressed) ChangeEvents(obj, &d->handler, 0, IDCMP_INTUITICKS);
}

bool Selected(const Gadget *g) { return g && (g->Flags & GFLG_SELECTED); }

// The border's two arrows follow its prop gadget in the window's list.
int ArrowOf(const PropData *d, const Gadget *g) {
    // The first gadget after the prop gadget is the back arrow and gives -1, the next is the
    // forward arrow and gives 1; 0 means no arrow. This rests on the window adding them in that
    // order.
    if (!d->inBorder || !g) return 0;
    const Gadget *back = d->gadget->NextGadget, *forward = back ? back->NextGadget : nullptr;
    return g == back ? -1 : g == forward ? 1 : 0;
}

// Each direction has six keys in a row, from 2 for vertical and 8 for horizontal: back, forward,
// page back, page forward, start, end. Returns 1 for its own keys, even if the model could not
// move.
ULONG Key(Object *obj, PropData *d, LONG key) {
    const LONG base = d->horizontal ? 8 : 2;
    if (key < base || key > base + 5) return 0;
    switch (key - base) {
    case 0: Move(obj, -1); break;
    case 1: Move(obj, 1); break;
    case 2:
    case 3: {
        const LONG sign = key - base == 2 ? -1 : 1;
        // A page keeps one entry in view: with 10 visible and a delta factor of 3, it is 9 / 3 = 3
        // moves, or 9 entries. When the factor equals visible that division would often give 0, so
        // one move is made instead.
        if (d->deltaFactor == d->visible) Move(obj, sign);
        else if (d->deltaFactor > 0) Move(obj, sign * (d->visible - 1) / d->deltaFactor);
        break;
    }
    case 4: SetOn(obj, {{KELA_Prop_First, 0}}); break;
    // With fewer entries than visible this is negative, and Set turns it into 0.
    case 5: SetOn(obj, {{KELA_Prop_First, ULONG(d->entries - d->visible)}}); break;
    }
    return 1;
}

void Message(KELP_Class *cl, Object *obj, PropData *d, const IntuiMessage *im) {
    const auto *hit = static_cast<const Gadget *>(im->IAddress);
    switch (im->Class) {
    case IDCMP_GADGETDOWN: {
        if (hit == d->gadget && Selected(d->gadget)) {
            d->pressed = 1;
            ChangeEvents(obj, &d->handler, kHeldEvents, 0);
            SetDragging(cl, obj, true);
        }
        if (const int arrow = ArrowOf(d, hit)) {
            Move(obj, arrow);
            d->repeatDirection = WORD(arrow);
            d->heldArrow = const_cast<Gadget *>(hit);
            // The first move is made at once. Three ticks then count the delay from 4 down to 1,
            // and from the fourth tick on each one moves again while the arrow is held.
            d->repeatDelay = 4;
            ChangeEvents(obj, &d->handler, IDCMP_INTUITICKS, 0);
        }
        break;
    }
    case IDCMP_MOUSEMOVE:
        if (!d->pressed) break;
        // A knob no longer selected means that the drag ended without its GADGETUP arriving here,
        // so the hold is ended now.
        if (Selected(d->gadget)) SetOn(obj, {{KELA_Prop_FromGadget, TRUE}});
        else Release(cl, obj, d);
        break;
    case IDCMP_GADGETUP:
        if (hit == d->gadget) {
            // Reads the final position once more, since the knob may have moved after the last
            // mouse move was handled.
            SetOn(obj, {{KELA_Prop_FromGadget, TRUE}});
            if (d->pressed) Release(cl, obj, d);
        }
        if (ArrowOf(d, hit)) StopRepeat(obj, d);
        break;
    // The end of a hold may not be reported to a window that has lost its focus, so both kinds of
    // hold stop here.
    case IDCMP_INACTIVEWINDOW:
        if (d->pressed) Release(cl, obj, d);
        if (d->repeatDirection) StopRepeat(obj, d);
        break;
    case IDCMP_INTUITICKS:
        if (d->pressed && !Selected(d->gadget)) Release(cl, obj, d);
        if (d->repeatDirection) {
            if (!Selected(d->heldArrow)) StopRepeat(obj, d);
            else if (d->repeatDelay > 1) d->repeatDelay--;
            else Move(obj, d->repeatDirection);
        }
        break;
    }
}

// The key is handled first and needs no gadget. Only a key decides the result; mouse and gadget
// events are acted on but return 0.
ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    PropData *d = P(cl, obj);
    const auto *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    const ULONG result = Key(obj, d, LONG(Word(msg, 2)));
    if (im && d->gadget) Message(cl, obj, d, im);
    return result;
}

} // namespace

ULONG PropGetSize() { return sizeof(PropData); }

ULONG PropDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return kel::attr::Get(kGetRows, cl, obj, msg);
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return OwnCleanup(cl, obj, msg);
    case KELM_Area_HandleEvent: return HandleEvent(cl, obj, msg);
    // Both go through Move, so the amount counts in units of the delta factor and stops at the
    // ends of the model.
    case KELM_Prop_Increase: Move(obj, LONG(Word(msg, 1))); return 0;
    case KELM_Prop_Decrease: Move(obj, -LONG(Word(msg, 1))); return 0;
    default: return kel::DoSuper(cl, obj, msg);
    }
}
