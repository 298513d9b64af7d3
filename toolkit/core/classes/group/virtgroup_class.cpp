// Virtgroup.kel: a group whose children, laid out at their full size, may be larger than
// its own box; the box shows the part at (left, top). A move scrolls the pixels already
// shown and draws only the uncovered strips; the group scrolls itself by the wheel, a
// middle-button drag, a held left button at its edges and an auto-move mode, animates
// moves when asked and brings objects inside into view.
#include "classes/group/group.h"
#include "classes/gadgets/gadget_input.h"
#include <kel/application.h>
#include <kel/attribute_table.h>
#include <graphics/regions.h>
#include <intuition/pointerclass.h>
#include <tavro/tagwalk.h>
#include <span>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>

using namespace kel::area;
using kel::gadgets::Word;

namespace {

// Turns every scroll into the difference between a wanted position (left, top) and the one the
// children and pixels stand at (drawnLeft, drawnTop). Wheel, drag, edge, auto-move and MakeVisible
// requests go through SetPosition to Set, where StorePosition clamps them; Update then shifts the
// children, and while scrollPending is set Draw moves the raster and InstallClip limits drawing to
// the uncovered strips. After a layout, Correct stores the virtual size and calls Update in its
// absolute form, and a smooth move repeats Smoothie through the application's method queue.
// HandleEvent keeps one tracking state at a time, and StopAll must end it before the group is
// hidden or cleaned up.
const APTR kClipRefused = reinterpret_cast<APTR>(0xffffffff); // what KEL_AddClipRegion answers when it installs nothing

// Instance data of one group. The object pointers report and pendingVisible are borrowed;
// pointerBitmap and pointer are created and freed by this class.
struct VirtgroupData {
    APTR clip;
    Object *report;
    LONG left, top;    // kept together: the layout helpers read them as the scroll offsets
    LONG width, height; // virtual size
    // The position the children and the pixels on screen currently stand at. Update scrolls by
    // left - drawnLeft and top - drawnTop, then makes them equal again.
    LONG drawnLeft, drawnTop;
    UBYTE horizVirtual, vertVirtual, pad[2];
    // The pointer position a drag or auto-move measures from: a drag moves it along with each
    // event, auto-move leaves it at the point of the press.
    LONG pressX, pressY;
    // Nonzero only during the first redraw in Update. Draw and InstallClip both test it, so the
    // raster scroll and the strip clip happen together or not at all.
    WORD scrollPending;
    UWORD mouseScroll;
    KEL_EventHandlerNode node;
    LONG tracking;
    KEL_InputHandlerNode timer;
    ULONG timerActive;
    BitMap *pointerBitmap;
    Object *pointer;
    ULONG pointerState;
    ULONG clickSeconds, clickMicros;
    ULONG smooth;
    // Steps left before a smooth move jumps straight to its target, so an animation always ends.
    LONG smoothSteps;
    LONG targetLeft, targetTop;
    // Object to bring into view at the next Correct, stored by MakeVisible while the group is
    // hidden or a change is open. A later request replaces an earlier one.
    Object *pendingVisible;
};

// What the held or clicked button is doing. A new state is entered only from Idle, and smooth
// animation is used only in Idle.
enum Tracking : LONG { Idle = 0, EdgeScrolling = 1, Dragging = 2, AutoMove = 3 };

constexpr ULONG kHandlerEvents = 0x080c0408;
// Everything EndTracking takes off the handler again; it contains both kTimerTicks and
// kPointerMoves, so one call undoes edge scrolling as well as dragging.
constexpr ULONG kTrackingEvents = 0x00500010;
constexpr ULONG kTimerTicks = 0x00400000, kPointerMoves = IDCMP_MOUSEMOVE;
constexpr LONG kSmoothBudget = 50;
constexpr UWORD kLeftDown = SELECTDOWN, kLeftUp = SELECTUP, kMiddleDown = MIDDLEDOWN, kMiddleUp = MIDDLEUP;
constexpr UWORD kLeftHeld = IEQUALIFIER_LEFTBUTTON, kControl = IEQUALIFIER_CONTROL;
constexpr UWORD kShift = IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT, kAlt = IEQUALIFIER_LALT | IEQUALIFIER_RALT;

VirtgroupData *Vd(KELP_Class *cl, Object *obj) { return static_cast<VirtgroupData *>(INST_DATA(cl, obj)); }
kel::gadgets::Box Inner(Object *obj) { return kel::gadgets::InnerOf(obj); }
LONG Clamp(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }
LONG Abs(LONG v) { return v < 0 ? -v : v; }
LONG Sign(LONG v) { return v < 0 ? -1 : 1; }

// Goes through the object's own attribute setting rather than writing the fields, so input gets
// the same clamping, redraw and notification as a program's request. Both axes are passed each
// time; StorePosition drops the one that did not change.
void SetPosition(Object *obj, LONG left, LONG top) {
    const TagItem tags[] = {{KELA_Virtgroup_Left, ULONG(left)}, {KELA_Virtgroup_Top, ULONG(top)}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(obj, tags);
}

// ---- the scroll pointer ----

struct PointerPart {
    // One row of the 16 by 16 pointer picture: the row number and a mask whose highest bit is the
    // leftmost pixel. DrawPointer ORs the masks together, so layers may overlap.
    UBYTE row;
    UWORD bits;
};
constexpr PointerPart kBase[] = {{0, 0x0100},  {1, 0x0280},  {2, 0x0440},  {5, 0x2008},  {6, 0x4004}, {7, 0x8002},
                                 {8, 0x4004},  {9, 0x2008},  {12, 0x0440}, {13, 0x0280}, {14, 0x0100}};
constexpr PointerPart kRight[] = {{5, 0x0008}, {6, 0x000c}, {7, 0x000e}, {8, 0x000c}, {9, 0x0008}};
constexpr PointerPart kLeft[] = {{5, 0x2000}, {6, 0x6000}, {7, 0xe000}, {8, 0x6000}, {9, 0x2000}};
constexpr PointerPart kDown[] = {{12, 0x07c0}, {13, 0x0380}, {14, 0x0100}};
constexpr PointerPart kUp[] = {{0, 0x0100}, {1, 0x0380}, {2, 0x07c0}};
constexpr PointerPart kSpeed1[] = {{7, 0x0100}};
constexpr PointerPart kSpeed2[] = {{6, 0x0100}, {7, 0x0380}, {8, 0x0100}};
constexpr PointerPart kSpeed3[] = {{5, 0x0380}, {6, 0x07c0}, {7, 0x07c0}, {8, 0x07c0}, {9, 0x0380}};
constexpr PointerPart kSpeed4[] = {{4, 0x0380}, {5, 0x07c0}, {6, 0x0fe0}, {7, 0x0fe0},
                                   {8, 0x0fe0}, {9, 0x07c0}, {10, 0x0380}};
// Ties a bit of the PointerState value to the picture parts drawn when that bit is set.
struct PointerLayer {
    ULONG bit;
    std::span<const PointerPart> parts;
};
constexpr PointerLayer kLayers[] = {{0x01, kRight},  {0x02, kLeft},   {0x04, kDown},   {0x08, kUp},
                                    {0x10, kSpeed1}, {0x20, kSpeed2}, {0x40, kSpeed3}, {0x80, kSpeed4}};

// Packs direction and speed into one value, so that SetPointer can tell by a single comparison
// whether the picture must change. The starting value is nonzero, so no result equals the 0 that
// stands for no pointer.
ULONG PointerState(LONG dx, LONG dy) {
    ULONG state = 0x08000000;
    if (dx > 0) state |= 1;
    if (dx < 0) state |= 2;
    if (dy > 0) state |= 4;
    if (dy < 0) state |= 8;
    // Distance in steps of three pixels, rounded up, the larger axis deciding: 1 to 3 give speed
    // 1, 4 to 6 speed 2, 7 to 9 speed 3, more speed 4. With dx = 4 and dy = -8, sx is 2 and sy is
    // 3, so the bits 0x01, 0x08 and 0x40 are set.
    const LONG sx = (Abs(dx) + 2) / 3, sy = (Abs(dy) + 2) / 3, s = sx > sy ? sx : sy;
    if (s == 1) state |= 0x10;
    else if (s == 2) state |= 0x20;
    else if (s == 3) state |= 0x40;
    else if (s >= 4) state |= 0x80;
    return state;
}

void DrawPointer(BitMap *bm, ULONG state) {
    UWORD rows[16] = {};
    for (const PointerPart &p : kBase) rows[p.row] |= p.bits;
    for (const PointerLayer &layer : kLayers)
        if (state & layer.bit)
            for (const PointerPart &p : layer.parts) rows[p.row] |= p.bits;
    // Both planes get the same bits, so a pixel is either colour 0 or colour 3. All 16 rows are
    // written each time, which removes the previous picture without a separate clear.
    for (int plane = 0; plane < 2; plane++)
        for (int y = 0; y < 16; y++) {
            UBYTE *at = bm->Planes[plane] + y * bm->BytesPerRow;
            at[0] = UBYTE(rows[y] >> 8);
            at[1] = UBYTE(rows[y]);
        }
}

Window *SystemWindowOf(Object *obj) {
    KEL_RenderInfo *ri = Data(obj)->mad_RenderInfo;
    return ri ? ri->Window : nullptr;
}

// Shows the pointer for the given distance, or with reset takes it away and gives the window its
// normal one. Without a bitmap it does nothing, so auto-move still works when that allocation
// failed.
void SetPointer(Object *obj, VirtgroupData *d, LONG dx, LONG dy, bool reset) {
    if (!d->pointerBitmap) return;
    const ULONG state = PointerState(dx, dy);
    if (state == d->pointerState && !reset) return;
    Window *win = SystemWindowOf(obj);
    if (d->pointer) {
        // The window must let go of the pointer object before it is disposed, and the shared
        // bitmap is redrawn only after the old object is gone.
        if (win) IIntuition->SetWindowPointer(win, TAG_DONE);
        IIntuition->DisposeObject(d->pointer);
        d->pointer = nullptr;
        d->pointerState = 0;
    }
    if (reset) return;
    DrawPointer(d->pointerBitmap, state);
    d->pointerState = state;
    // The offsets of -7 put the hot spot on the pixel at column 7, row 7 of the picture.
    d->pointer = static_cast<Object *>(IIntuition->NewObject(nullptr, "pointerclass", POINTERA_BitMap,
                                                             d->pointerBitmap, POINTERA_WordWidth, 2,
                                                             POINTERA_XOffset, -7, POINTERA_YOffset, -7, TAG_DONE));
    if (d->pointer && win) IIntuition->SetWindowPointer(win, WA_Pointer, d->pointer, TAG_DONE);
}

// ---- tracking states and the auto-move timer ----

void StopTimer(Object *obj, VirtgroupData *d) {
    SetPointer(obj, d, 0, 0, true);
    if (Object *app = kel::ApplicationOf(obj)) kel::DoMethod(app, KELM_Application_RemInputHandler, &d->timer);
    d->timerActive = 0;
}

void EndTracking(Object *obj, VirtgroupData *d) {
    if (d->tracking == Idle) return;
    d->tracking = Idle;
    kel::gadgets::ChangeEvents(obj, &d->node, 0, kTrackingEvents);
}

// Ends whichever tracking is running; calling it when nothing runs has no effect, so Hide, Cleanup
// and the event code call it without checking first.
void StopAll(Object *obj, VirtgroupData *d) {
    if (d->timerActive) StopTimer(obj, d);
    EndTracking(obj, d);
}

// Enters the auto-move state: the application's timer now calls KELM_Virtgroup_AutoMove on this
// object, which the dispatcher sends to AutoMoveStep. The first interval is 50 milliseconds; each
// step then chooses the next one.
void StartAutoMove(Object *obj, VirtgroupData *d) {
    if (d->tracking != Idle) return;
    // Allocated on first use and kept, since most of the cost is needed only by groups that are
    // actually auto-moved.
    if (!d->pointerBitmap) d->pointerBitmap = KELP_AllocBitMap(16, 16, 2, BMF_CLEAR, nullptr);
    if (d->pointerBitmap) SetPointer(obj, d, 0, 0, false);
    d->timer = KEL_InputHandlerNode{};
    d->timer.ihn_Object = obj;
    d->timer.ihn_Millis = 50;
    d->timer.ihn_Flags = KELF_IHN_TIMER;
    d->timer.ihn_Method = KELM_Virtgroup_AutoMove;
    if (Object *app = kel::ApplicationOf(obj)) kel::DoMethod(app, KELM_Application_AddInputHandler, &d->timer);
    d->tracking = AutoMove;
    d->timerActive = 1;
}

// ---- attributes ----

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    auto *set = reinterpret_cast<opSet *>(msg);
    // Puts the layout flag in front of the caller's tags and chains to them, so the superclass
    // sees both without the caller's list being copied.
    TagItem front[] = {{KELA_Area_LayoutFlag, TRUE}, {TAG_MORE, reinterpret_cast<ULONG>(set->ops_AttrList)}};
    opSet created{OM_NEW, front, set->ops_GInfo};
    const ULONG made = kel::DoSuper(cl, obj, reinterpret_cast<Msg>(&created));
    if (!made) return 0;
    Object *o = reinterpret_cast<Object *>(made);
    Data(o)->mad_Flags |= KELADF_VIRTUALGROUP | KELADF_CUSTOMBACKFILL;
    VirtgroupData *d = Vd(cl, o);
    // Zero is a valid answer from KEL_AddClipRegion, so "no clip installed" needs this separate
    // value from the start; RemoveClip tests for it.
    d->clip = kClipRefused;
    d->horizVirtual = d->vertVirtual = 1;
    d->mouseScroll = 1;
    const TagItem *cursor = set->ops_AttrList;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        // All three copies start equal, so the first relative Update does not see a move that
        // never happened. The value is not clamped here because the virtual size is unknown until
        // Correct has run.
        case KELA_Virtgroup_Left: d->left = d->targetLeft = d->drawnLeft = LONG(t->ti_Data); break;
        case KELA_Virtgroup_Top: d->top = d->targetTop = d->drawnTop = LONG(t->ti_Data); break;
        case KELA_Virtgroup_HorizVirtual: d->horizVirtual = t->ti_Data != 0; break;
        case KELA_Virtgroup_VertVirtual: d->vertVirtual = t->ti_Data != 0; break;
        case KELA_Virtgroup_MouseScroll: d->mouseScroll = t->ti_Data != 0; break;
        case KELA_Virtgroup_Smooth: d->smooth = t->ti_Data; break;
        }
    }
    return made;
}

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    VirtgroupData *d = Vd(cl, obj);
    // The pointer object that uses this bitmap is disposed earlier, in StopTimer, which Hide and
    // Cleanup reach through StopAll.
    if (d->pointerBitmap) KELP_FreeBitMap(d->pointerBitmap);
    d->pointerBitmap = nullptr;
    return kel::DoSuper(cl, obj, msg);
}

// A position set while shown is kept within the virtual area; an unchanged one is dropped.
// Answers whether the position changed at once (a smooth move goes its own way).
bool StorePosition(Object *obj, VirtgroupData *d, TagItem *t, bool horizontal) {
    LONG &pos = horizontal ? d->left : d->top;
    LONG &target = horizontal ? d->targetLeft : d->targetTop;
    const kel::gadgets::Box in = Inner(obj);
    LONG v = LONG(t->ti_Data);
    if (IsShown(obj)) {
        // The largest offset is the virtual size less the box: contents 200 high in a box of 60
        // allow 0 to 140. Contents that fit give a limit of 0, not a negative one.
        const LONG most = (horizontal ? d->width - in.width : d->height - in.height);
        v = Clamp(v, 0, most > 0 ? most : 0);
        // The clamped value goes back into the tag because the superclass gets the same list
        // afterwards; a request for 1000 is thus passed on as 140.
        t->ti_Data = ULONG(v);
    }
    if (v == pos) {
        // Hides the tag from the superclass, so a position that stays the same, also after
        // clamping, causes no notification.
        t->ti_Tag = TAG_IGNORE;
        return false;
    }
    // Animation is skipped while the pointer is tracking, since a drag or edge scroll must follow
    // the hand at once. The tag stays in the list, so the superclass is given the final target
    // while the view is still on its way.
    if (d->smooth && IsShown(obj) && d->tracking == Idle) {
        target = v;
        d->smoothSteps = kSmoothBudget;
        kel::DoMethod(obj, KELM_Virtgroup_Smoothie);
        return false;
    }
    pos = target = v;
    return true;
}

ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    VirtgroupData *d = Vd(cl, obj);
    // Records where the view stands before any tag is applied, so that Left and Top in one call
    // become a single diagonal move in Update.
    d->drawnLeft = d->left;
    d->drawnTop = d->top;
    bool moved = false;
    const TagItem *cursor = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case KELA_Virtgroup_Left: moved |= StorePosition(obj, d, t, true); break;
        case KELA_Virtgroup_Top: moved |= StorePosition(obj, d, t, false); break;
        case KELA_Virtgroup_ReportTo:
            d->report = reinterpret_cast<Object *>(t->ti_Data);
            t->ti_Tag = TAG_IGNORE;
            break;
        case KELA_Virtgroup_HorizVirtual: d->horizVirtual = t->ti_Data != 0; break;
        case KELA_Virtgroup_VertVirtual: d->vertVirtual = t->ti_Data != 0; break;
        case KELA_Virtgroup_MouseScroll: d->mouseScroll = t->ti_Data != 0; break;
        case KELA_Virtgroup_Smooth: d->smooth = t->ti_Data; break;
        }
    }
    // The view is moved before the superclass handles the tags, so whoever is notified finds the
    // new position already in place.
    if (moved) kel::DoMethod(obj, KELM_Virtgroup_Update, 0);
    return kel::DoSuper(cl, obj, msg);
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) {
    auto *g = reinterpret_cast<opGet *>(msg);
    const VirtgroupData *d = Vd(cl, obj);
    if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage)) return 1;
    const LONG *field = nullptr;
    switch (g->opg_AttrID) {
    case KELA_Virtgroup_Left: field = &d->left; break;
    case KELA_Virtgroup_Top: field = &d->top; break;
    case KELA_Virtgroup_Width: field = &d->width; break;
    case KELA_Virtgroup_Height: field = &d->height; break;
    // Read as a plain word like the other fields; smooth has the same size as a LONG.
    case KELA_Virtgroup_Smooth: field = reinterpret_cast<const LONG *>(&d->smooth); break;
    }
    if (!field) return kel::DoSuper(cl, obj, msg);
    if (g->opg_Storage) *g->opg_Storage = ULONG(*field);
    return 1;
}

// ---- geometry ----

ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    // The superclass works out the minimum from the children first; a virtual direction then
    // replaces it, since the contents may be larger than the box. A child 300 wide in a frameless
    // group gives 8, but stays 300 when the horizontal direction is not virtual.
    kel::DoSuper(cl, obj, msg);
    const VirtgroupData *d = Vd(cl, obj);
    const KEL_AreaData *a = Data(obj);
    KEL_MinMax *mm = reinterpret_cast<KEL_MinMax *>(Word(msg, 1));
    if (d->horizVirtual) mm->MinWidth = WORD(a->mad_SubWidth + 8);
    if (d->vertVirtual) mm->MinHeight = WORD(a->mad_SubHeight + 8);
    return 0;
}

ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    if (!kel::DoSuper(cl, obj, msg)) return 0;
    kel::gadgets::AddHandler(obj, cl, &Vd(cl, obj)->node, -5, KELEHF_ONLYWHENSHOWN, kHandlerEvents);
    return 1;
}

ULONG Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    VirtgroupData *d = Vd(cl, obj);
    kel::gadgets::RemHandler(obj, &d->node);
    // Must come before the superclass call, because taking the pointer away needs the window from
    // mad_RenderInfo.
    StopAll(obj, d);
    return kel::DoSuper(cl, obj, msg);
}

ULONG Show(KELP_Class *cl, Object *obj, Msg msg) {
    LONG rect[4];
    KELP_GetVirtualRect(obj, rect);
    ULONG *words = reinterpret_cast<ULONG *>(msg);
    const ULONG given = words[1];
    // Swaps in the virtual rectangle so that the superclass decides by it which children to show.
    // It lives on this stack frame, so the caller's own parameter is put back before returning.
    words[1] = reinterpret_cast<ULONG>(rect);
    const ULONG result = kel::DoSuper(cl, obj, msg);
    words[1] = given;
    return result;
}

ULONG Hide(KELP_Class *cl, Object *obj, Msg msg) {
    StopAll(obj, Vd(cl, obj));
    return kel::DoSuper(cl, obj, msg);
}

// KELM_Group_Parent: the rectangle cut to the inner box, then passed on up.
ULONG GetClip(Object *obj, Msg msg) {
    WORD *r = reinterpret_cast<WORD *>(Word(msg, 1));
    const kel::gadgets::Box in = Inner(obj);
    const KEL_AreaData *a = Data(obj);
    // Taken from the 32-bit top, because contents in a tall virtual area can lie outside the range
    // of a WORD.
    const LONG top = a->mad_Top32 + a->mad_AddTop;
    if (r[0] < in.left) r[0] = WORD(in.left);
    if (r[1] < top) r[1] = WORD(top);
    if (r[2] > in.left + in.width - 1) r[2] = WORD(in.left + in.width - 1);
    if (r[3] > top + in.height - 1) r[3] = WORD(top + in.height - 1);
    // The rectangle is narrowed in place and handed on, so nested virtual groups each cut it and
    // the caller ends up with the part visible through all of them.
    if (Object *parent = Parent(obj)) kel::DoMethodA(parent, msg);
    return 0;
}

bool IsGradient(Object *obj) {
    const KEL_AreaData *a = Data(obj);
    return KELP_GetImageAttr(a->mad_Background, 0, a->mad_RenderInfo) == 6;
}

// Brings children and screen to the current position. With word 1 nonzero the children stand at
// the unscrolled origin, as after a layout, and are shifted by the whole offset; otherwise they
// are shifted by the change since the last drawing. From 40 to 100 that is 60 pixels up.
ULONG Update(KELP_Class *cl, Object *obj, Msg msg) {
    VirtgroupData *d = Vd(cl, obj);
    const bool absolute = Word(msg, 1) != 0;
    const LONG dx = absolute ? d->left : d->left - d->drawnLeft;
    const LONG dy = absolute ? d->top : d->top - d->drawnTop;
    if (!dx && !dy) {
        d->drawnLeft = d->left;
        d->drawnTop = d->top;
        return 0;
    }
    kel::group::ForEachChild(obj, [&](Object *c) { KEL_Offset(c, -dx, -dy); });
    if (IsShown(obj)) {
        LONG rect[4];
        KELP_GetVirtualRect(obj, rect);
        kel::group::ForEachChild(obj, [&](Object *c) {
            // Each child is hidden and offered again with the visible rectangle, since a move may
            // carry it into or out of the view. This has to follow the shift, because the decision
            // depends on the new coordinates.
            if (IsShown(c)) KEL_Hide(c);
            KELP_ShowClipped(c, rect);
        });
        d->scrollPending = 1;
        KEL_Redraw(obj, KELADF_DRAWUPDATE);
        d->scrollPending = 0;
        KEL_RenderInfo *ri = Data(obj)->mad_RenderInfo;
        // Scrolling can expose parts of the window that had no valid pixels to copy, for instance
        // where another window covered them. They are drawn here with scrollPending already 0, so
        // the raster is not scrolled twice and the clip is the whole box.
        if (KEL_BeginRefresh(ri, 0)) {
            KEL_Redraw(obj, KELADF_DRAWUPDATE);
            KEL_EndRefresh(ri, 0);
        }
        if (IsGradient(obj)) {
            const KEL_AreaData *a = Data(obj);
            // The raster scroll and the clip cover only the inner box, so the inner spacing beside
            // it still shows the background at the old offset. If dy is nonzero, this value is 1
            // and mad_InnerLeft is 4, the group is drawn whole; with no inner spacing the extra
            // drawing is saved.
            const ULONG vertical = KELP_GetImageAttr(a->mad_Background, 11, ri);
            if ((dx && vertical == 0 && (a->mad_InnerTop || a->mad_InnerBottom)) ||
                (dy && vertical == 1 && (a->mad_InnerLeft || a->mad_InnerRight)))
                KEL_Redraw(obj, KELADF_DRAWCOMPLETE);
        }
    }
    d->drawnLeft = d->left;
    d->drawnTop = d->top;
    return 0;
}

ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    VirtgroupData *d = Vd(cl, obj);
    // The pixels have to move before the superclass draws, or the freshly drawn strips would be
    // scrolled along with the old ones. A positive difference moves the picture left or up.
    if (d->scrollPending) {
        const kel::gadgets::Box in = Inner(obj);
        KELP_ScrollRaster(Data(obj)->mad_RenderInfo->RastPort, d->left - d->drawnLeft, d->top - d->drawnTop, in.left,
                          in.top, in.left + in.width - 1, in.top + in.height - 1);
    }
    return kel::DoSuper(cl, obj, msg);
}

// Limits drawing to the inner box, or during a scroll to the strips it uncovered. There are at
// most two, one per axis, so the array of two is enough; where they overlap at a corner the region
// merges them.
ULONG InstallClip(KELP_Class *cl, Object *obj) {
    VirtgroupData *d = Vd(cl, obj);
    const kel::gadgets::Box in = Inner(obj);
    const LONG l = in.left, t = in.top, w = in.width, h = in.height;
    const LONG dx = d->left - d->drawnLeft, dy = d->top - d->drawnTop;
    Rectangle strips[2];
    int count = 0;
    // Strips help only if some old pixels remain in the box. A move from 12 to 90 in a box 60 high
    // is 78 rows, so nothing is left to keep and the whole box is drawn.
    if (d->scrollPending && w > Abs(dx) && h > Abs(dy)) {
        LONG ml = 0, mt = 0, mr = 0, mb = 0;
        if ((Data(obj)->mad_Flags & KELADF_INVIRTUALGROUP)) {
            // In a nested group the outer boxes may cut this one, and the uncovered strip then
            // lies at the visible edge instead of the own edge. The differences ml to mb shift it
            // there; they stay 0 when nothing is cut.
            WORD r[4] = {0, 0, 10000, 10000};
            kel::DoMethod(obj, KELM_Group_Parent, r);
            ml = r[0] - l;
            mt = r[1] - t;
            mr = r[2] - (l + w - 1);
            mb = r[3] - (t + h - 1);
        }
        // With the box at columns 0 to 49 and dx = 12, this is 38 to 49 on the right; for a move
        // of -12 the next case gives 0 to 11 on the left. The rows work the same way.
        if (dx > 0) strips[count++] = {WORD(l + w + mr - dx), WORD(t), WORD(l + w - 1 + mr), WORD(t + h - 1)};
        if (dx < 0) strips[count++] = {WORD(l + ml), WORD(t), WORD(l + ml - dx - 1), WORD(t + h - 1)};
        if (dy > 0) strips[count++] = {WORD(l), WORD(t + h + mb - dy), WORD(l + w - 1), WORD(t + h - 1 + mb)};
        if (dy < 0) strips[count++] = {WORD(l), WORD(t + mt), WORD(l + w - 1), WORD(t + mt - dy - 1)};
        for (int k = 0; k < count; k++)
            if (strips[k].MinX < l || strips[k].MaxX > l + w - 1 || strips[k].MinY < t || strips[k].MaxY > t + h - 1)
                count = 0;
    }
    // Also reached when a strip fell outside the box above, which resets the count; drawing
    // everything is slower but complete.
    if (!count) strips[count++] = {WORD(l), WORD(t), WORD(l + w - 1), WORD(t + h - 1)};
    Region *region = IGraphics->NewRegion();
    if (region)
        for (int k = 0; k < count; k++) IGraphics->OrRectRegion(region, &strips[k]);
    // The handle is the region installed before, often none (0); only the refusal value
    // means nothing was installed, and then the region stays ours.
    d->clip = region ? KEL_AddClipRegion(Data(obj)->mad_RenderInfo, region) : kClipRefused;
    // Once installed, the region belongs to the render info's clipping and must not be disposed
    // here.
    if (d->clip == kClipRefused && region) IGraphics->DisposeRegion(region);
    return 1;
}

ULONG RemoveClip(KELP_Class *cl, Object *obj) {
    VirtgroupData *d = Vd(cl, obj);
    if (d->clip != kClipRefused) KEL_RemoveClipRegion(Data(obj)->mad_RenderInfo, d->clip);
    d->clip = kClipRefused;
    return 0;
}

// Takes over a finished layout: words 1 and 2 give the basic size, 3 and 4 the excess, 5 and 6 a
// correction to the position. A basic height of 60 with an excess of 140 makes a virtual height of
// 200. Excess in a direction that is not virtual answers 0, before any child has been moved.
ULONG Correct(KELP_Class *cl, Object *obj, Msg msg) {
    VirtgroupData *d = Vd(cl, obj);
    const LONG cw = LONG(Word(msg, 1)), ch = LONG(Word(msg, 2)), ew = LONG(Word(msg, 3)), eh = LONG(Word(msg, 4));
    const kel::gadgets::Box in = Inner(obj);
    d->width = cw;
    if (ew > 0) {
        if (!d->horizVirtual) return 0;
        d->width += ew;
    }
    d->left = Clamp(d->drawnLeft + LONG(Word(msg, 5)), 0, d->width - in.width > 0 ? d->width - in.width : 0);
    d->height = ch;
    if (eh > 0) {
        if (!d->vertVirtual) return 0;
        d->height += eh;
    }
    d->top = Clamp(d->drawnTop + LONG(Word(msg, 6)), 0, d->height - in.height > 0 ? d->height - in.height : 0);
    if (Object *target = d->pendingVisible) {
        // Cleared before use, so a request is tried once even if the object is no longer found in
        // the group. Its data is read only after the search has found it.
        d->pendingVisible = nullptr;
        // The children still stand where the layout put them, at the unscrolled origin.
        if (kel::DoMethod(obj, KELM_Notify_FindObject, target)) {
            const KEL_AreaData *o = Data(target);
            const LONG vx = o->mad_Left - in.left, vy = o->mad_Top32 - in.top;
            if (vx < d->left) d->left = vx;
            else if (vx + o->mad_Width > d->left + in.width) d->left = vx + o->mad_Width - in.width;
            // With the band at 160, 20 high, a box of 60 and top at 0, the bottom edge 180 lies
            // past 60, so top becomes 120. If the object starts above the view, its top edge is
            // used instead.
            if (vy < d->top) d->top = vy;
            else if (vy + o->mad_Height > d->top + in.height) d->top = vy + o->mad_Height - in.height;
        }
    }
    // Absolute form, because the layout has just placed the children without any offset. The
    // report that follows then carries the final position.
    kel::DoMethod(obj, KELM_Virtgroup_Update, 1);
    if (d->report)
        kel::DoMethod(d->report, KELM_Scrollgroup_Inform, d->left, d->top, cw, ch, d->width, d->height);
    // The target follows the corrected position, so a smooth move still queued finds nothing left
    // to do and ends.
    d->targetLeft = d->left;
    d->targetTop = d->top;
    return 1;
}

// ---- scrolling by input ----

bool InInner(Object *obj, LONG x, LONG y) {
    const kel::gadgets::Box in = Inner(obj);
    return x >= in.left && x < in.left + in.width && y >= in.top && y < in.top + in.height;
}

// Signed distance to the nearest edge pixel, 0 inside. With low = 10 and size = 60 the last inside
// pixel is 69, so 73 gives 4 and 7 gives -3.
LONG EdgeDistance(LONG v, LONG low, LONG size) {
    if (v < low) return v - low;
    if (v > low + size - 1) return v - (low + size - 1);
    return 0;
}

// Whether the application lets the middle button drag virtual groups.
bool MiddleDragPermitted(Object *obj) { return ApplicationMiddleButtonWord(kel::ApplicationOf(obj)) != 0; }

void TrackingEvent(Object *obj, VirtgroupData *d, const IntuiMessage *im) {
    const LONG x = im->MouseX, y = im->MouseY;
    if (im->Class == IDCMP_INACTIVEWINDOW) {
        StopAll(obj, d);
        return;
    }
    if (d->tracking == EdgeScrolling && im->Class == kTimerTicks) {
        // The button state is checked on each tick, so scrolling also stops when the release
        // itself was not received.
        if (im->Qualifier & kLeftHeld) {
            const kel::gadgets::Box in = Inner(obj);
            const LONG dx = EdgeDistance(x, in.left, in.width), dy = EdgeDistance(y, in.top, in.height);
            if (dx || dy) SetPosition(obj, d->left + dx, d->top + dy);
        } else {
            StopAll(obj, d);
        }
        return;
    }
    if (d->tracking == Dragging && im->Class == IDCMP_MOUSEMOVE) {
        // Shift triples the pointer's move, control adds 4 and alt 8 to the factor: none gives 1,
        // control alone 5, shift with control 7.
        LONG m = (im->Qualifier & kShift) ? 3 : 1;
        if (im->Qualifier & kControl) m += 4;
        if (im->Qualifier & kAlt) m += 8;
        SetPosition(obj, d->left + m * (x - d->pressX), d->top + m * (y - d->pressY));
        // The next event measures from here, so each one adds only its own move. Otherwise the
        // distance since the press would be added again and again.
        d->pressX = x;
        d->pressY = y;
        return;
    }
    if (im->Class != IDCMP_MOUSEBUTTONS) return;
    // The release that follows the starting double click must not end auto-move; the next button
    // press does, and it starts nothing new because HandleEvent does not pass it to Press.
    if (d->tracking == AutoMove && (im->Code == kLeftUp || im->Code == kMiddleUp)) return;
    StopAll(obj, d);
}

void Press(Object *obj, VirtgroupData *d, const IntuiMessage *im) {
    const LONG x = im->MouseX, y = im->MouseY;
    d->pressX = x;
    d->pressY = y;
    // Compared with the time of the last press of any button, stored at the end of this method. It
    // must be read before that store, or each press would count as its own double click.
    const bool doubleClick = IIntuition->DoubleClick(d->clickSeconds, d->clickMicros, im->Seconds, im->Micros);
    if (im->Code == kLeftDown) {
        if ((im->Qualifier & kControl) && doubleClick) {
            StartAutoMove(obj, d);
        } else {
            d->tracking = EdgeScrolling;
            kel::gadgets::ChangeEvents(obj, &d->node, kTimerTicks, 0);
        }
    } else if (im->Code == kMiddleDown && MiddleDragPermitted(obj)) {
        if (doubleClick) {
            StartAutoMove(obj, d);
        } else {
            d->tracking = Dragging;
            kel::gadgets::ChangeEvents(obj, &d->node, kPointerMoves, 0);
        }
    }
    // Releases are left out, so the interval is measured from press to press.
    if (!(im->Code & IECODE_UP_PREFIX)) {
        d->clickSeconds = im->Seconds;
        d->clickMicros = im->Micros;
    }
}

ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    VirtgroupData *d = Vd(cl, obj);
    const auto *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    if (!d->mouseScroll || !im) return 0;
    if (d->tracking != Idle) TrackingEvent(obj, d, im);
    else if (im->Class == IDCMP_MOUSEBUTTONS && InInner(obj, im->MouseX, im->MouseY)) Press(obj, d, im);
    if (const IntuiWheelData *wheel = kel::gadgets::WheelOf(im);
        wheel && kel::gadgets::Inside(obj, im->MouseX, im->MouseY)) {
        const kel::gadgets::Box in = Inner(obj);
        // A sixth of the box per wheel unit, rounded, and at least 1 so that a tiny box still
        // scrolls. A side of 60 gives 63 / 6 = 10.
        const LONG sx = (in.width + 3) / 6 > 1 ? (in.width + 3) / 6 : 1;
        const LONG sy = (in.height + 3) / 6 > 1 ? (in.height + 3) / 6 : 1;
        if (wheel->WheelY) SetPosition(obj, d->left, d->top + sy * wheel->WheelY);
        if (wheel->WheelX) SetPosition(obj, d->left + sx * wheel->WheelX, d->top);
    }
    return 0;
}

// One timer call of auto-move: the further the pointer is from the press point, the larger or more
// frequent the steps. It stops itself once the group is hidden or another state has taken over.
ULONG AutoMoveStep(KELP_Class *cl, Object *obj) {
    VirtgroupData *d = Vd(cl, obj);
    if (d->tracking != AutoMove || !IsShown(obj)) {
        StopAll(obj, d);
        return 0;
    }
    Window *win = SystemWindowOf(obj);
    const kel::gadgets::Box in = Inner(obj);
    // A direction in which the contents fit counts as no distance, so neither the step nor the
    // pointer picture suggests movement there.
    LONG dx = win && d->width > in.width ? win->MouseX - d->pressX : 0;
    LONG dy = win && d->height > in.height ? win->MouseY - d->pressY : 0;
    if (Abs(dx) <= 2) dx = 0;
    SetPointer(obj, d, dx, dy, false);
    static const UWORD kIntervalByDistance[] = {500, 500, 400, 300, 200, 100};
    LONG stepX = 0, stepY = 0;
    UWORD interval;
    // Purely vertical movement gets fine control. Up to 5 pixels away it moves one pixel at a
    // time, 500 milliseconds apart at distance 1 and 100 at distance 5; beyond that it moves every
    // 50 by the distance less 5, so 12 away gives 7.
    if (dx == 0 && dy != 0) {
        if (Abs(dy) > 5) {
            interval = 50;
            stepY = dy - 5 * Sign(dy);
        } else {
            interval = kIntervalByDistance[Abs(dy)];
            stepY = Sign(dy);
        }
    } else {
        interval = dx || dy ? 50 : 500;
        // The two pixels of the dead zone are taken off, so horizontal movement starts slowly: dx
        // = 12 moves by 10. With both distances 0 the timer just idles at 500.
        stepX = dx ? dx - 2 * Sign(dx) : 0;
        stepY = dy;
    }
    // Written straight into the node the application already holds, so the handler need not be
    // removed and added again.
    d->timer.ihn_Millis = interval;
    if (stepX || stepY) SetPosition(obj, d->left + stepX, d->top + stepY);
    return 0;
}

// One step of size s/6 of the way (s: the box's side), a jump to s/6 short of a far target.
LONG SmoothStep(LONG distance, LONG side) {
    // For 600 pixels in a box of 120 this gives 580, leaving 20 to be animated.
    if (distance > side) return distance - side / 6;
    if (distance < -side) return distance + side / 6;
    // Adding 5 rounds the sixth up, so the step is never 0 while distance remains: 20 gives 4, and
    // 2 gives 1.
    if (distance > 1) return (distance + 5) / 6;
    if (distance < -1) return (distance - 5) / 6;
    return distance;
}

ULONG Smoothie(KELP_Class *cl, Object *obj) {
    VirtgroupData *d = Vd(cl, obj);
    Object *app = kel::ApplicationOf(obj);
    // Removes a step still waiting in the queue, so a new target set during an animation does not
    // leave two chains of steps running side by side.
    if (app) kel::DoMethod(app, KELM_Application_UnpushMethod, obj, 0, KELM_Virtgroup_Smoothie);
    d->drawnLeft = d->left;
    d->drawnTop = d->top;
    const LONG dx = d->targetLeft - d->left, dy = d->targetTop - d->top;
    // Normally the target has been reached: the budget is cleared and no further step is queued.
    // If the group was hidden on the way, the rest of the move is given up and the target is set
    // to where the view stands.
    if ((!dx && !dy) || !IsShown(obj)) {
        if (d->smoothSteps == 0) {
            d->left = d->targetLeft;
            d->top = d->targetTop;
            kel::DoMethod(obj, KELM_Virtgroup_Update, 0);
        } else {
            d->smoothSteps = 0;
            d->targetLeft = d->left;
            d->targetTop = d->top;
        }
        return 0;
    }
    // The budget is used up, so the remaining distance is covered in one move.
    if (d->smoothSteps == 0) {
        d->left = d->targetLeft;
        d->top = d->targetTop;
        kel::DoMethod(obj, KELM_Virtgroup_Update, 0);
        return 0;
    }
    const kel::gadgets::Box in = Inner(obj);
    d->left += SmoothStep(dx, in.width);
    d->top += SmoothStep(dy, in.height);
    kel::DoMethod(obj, KELM_Virtgroup_Update, 0);
    if (app) kel::DoMethod(app, KELM_Application_PushMethod, obj, 1, KELM_Virtgroup_Smoothie);
    d->smoothSteps--;
    return 0;
}

ULONG MakeVisible(KELP_Class *cl, Object *obj, Msg msg) {
    VirtgroupData *d = Vd(cl, obj);
    Object *target = reinterpret_cast<Object *>(Word(msg, 1));
    const ULONG flags = Word(msg, 2);
    if (!target) return 0;
    // While hidden or during an open change the coordinates are not final, so the object is only
    // remembered and Correct places it after the layout.
    if (!IsShown(obj) || kel::group::Data(obj)->gd_ChangeCount) {
        d->pendingVisible = target;
        return 0;
    }
    const kel::gadgets::Box in = Inner(obj);
    const KEL_AreaData *o = Data(target);
    LONG dx = 0, dy = 0;
    // Flag 2 puts the object's top left corner at that of the box, even if it is already visible;
    // StorePosition still limits the result.
    if (flags & 2) {
        dx = o->mad_Left - in.left;
        dy = o->mad_Top32 - in.top;
    } else {
        // Without flag 1 one extra pixel is scrolled past the object's edge. For a band at rows 60
        // to 79 in a box of rows 0 to 59, the move is 79 - 59 + 1 = 21, with flag 1 it is 20 and
        // with flag 2 it is 60.
        const LONG m = (flags & 1) ? 0 : 1;
        if (o->mad_Left < in.left) dx = o->mad_Left - in.left - m;
        else if (o->mad_Left + o->mad_Width - 1 > in.left + in.width - 1)
            dx = (o->mad_Left + o->mad_Width - 1) - (in.left + in.width - 1) + m;
        if (o->mad_Top32 < in.top) dy = o->mad_Top32 - in.top - m;
        else if (o->mad_Top32 + o->mad_Height - 1 > in.top + in.height - 1)
            dy = (o->mad_Top32 + o->mad_Height - 1) - (in.top + in.height - 1) + m;
    }
    SetPosition(obj, d->left + dx, d->top + dy);
    return 0;
}

} // namespace

ULONG VirtgroupGetSize() { return sizeof(VirtgroupData); }

// Answers a pointer to left with top directly behind it, or null for a group that is not virtual.
// It points into the live instance data, so the two fields must stay adjacent and in this order.
const LONG *VirtgroupScrollOffsets(Object *group) {
    if (!(KEL_AREADATA(group)->mad_Flags & KELADF_VIRTUALGROUP)) return nullptr;
    return VirtgroupClass ? &Vd(VirtgroupClass, group)->left : nullptr;
}

ULONG VirtgroupDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return Cleanup(cl, obj, msg);
    case KELM_Area_Show: return Show(cl, obj, msg);
    case KELM_Area_Hide: return Hide(cl, obj, msg);
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    case KELM_Virtgroup_InstallClip: return InstallClip(cl, obj);
    case KELM_Virtgroup_RemoveClip: return RemoveClip(cl, obj);
    // Not passed to the superclass: GetClip sends the request on to the parent object itself.
    case KELM_Group_Parent: return GetClip(obj, msg);
    case KELM_Virtgroup_Update: return Update(cl, obj, msg);
    case KELM_Virtgroup_Correct: return Correct(cl, obj, msg);
    case KELM_Area_MakeVisible: return MakeVisible(cl, obj, msg);
    case KELM_Virtgroup_Smoothie: return Smoothie(cl, obj);
    case KELM_Virtgroup_AutoMove: return AutoMoveStep(cl, obj);
    case KELM_Area_HandleEvent: return HandleEvent(cl, obj, msg);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
