// Balance.kel: the thin bar between two children of a group that the user drags, or moves
// with the cursor keys, to share the group's space between them. The bar only asks its
// parent group to move the boundary; the group's balance drag does the rest.
#include "classes/area/area.h"
#include <kel/frame.h>
#include <kel/group.h>
#include <kel/attribute_table.h>
#include <intuition/intuition.h>
#include <tavro/tagwalk.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/window.h>

using namespace kel::area;

namespace {

// Keeps a bar's press state and turns pointer and key input into requests to the parent group.
// Setup links the event handler node, which lives in the instance data, into the window's list,
// and Cleanup takes it out again. A left press inside the bar stores its position and starts
// listening for mouse moves; the first move then passes the drag to the group through AskGroup and
// ends the press. Cursor keys make the same request with a one-pixel step. Draw reads the pressed
// field, so a change to it comes before the redraw that shows it.
struct BalanceData {
    LONG hover;
    LONG pressed;
    // Whether Shift was down at the press; later changes of the key do not alter the drag's mode.
    LONG shift;
    LONG pressX, pressY;
    ULONG quiet;
    KEL_EventHandlerNode handler;
};
static_assert(sizeof(BalanceData) == 48);

constexpr ULONG kBarFrame = 2;
constexpr LONG kNoLimit = 10000;
constexpr ULONG kRedrawAll = KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE | KELADF_DRAWACTIVITY;
constexpr ULONG kBaseClasses = IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | KELIDCMP_POINTEROBJECT;
constexpr UWORD kLeftButtonDown = SELECTDOWN;
constexpr ULONG kModeDrag = 0, kModeShiftDrag = 1, kModeKeyboard = 2;
constexpr UWORD kShiftQualifiers = IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT;
constexpr ULONG kCentreLinePen = 6;

BalanceData *Bal(KELP_Class *cl, Object *obj) { return static_cast<BalanceData *>(INST_DATA(cl, obj)); }
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

// The wanted classes changed: a handler in the window's list has the window recount them.
void ChangeWanted(Object *obj, BalanceData *d, ULONG add, ULONG remove) {
    // Bits in remove win over bits in add because the mask is applied last. The window is asked to
    // recount only when the classes really changed and the node is in its list.
    const ULONG before = d->handler.ehn_Events;
    d->handler.ehn_Events = (before | add) & ~remove;
    Object *window = WindowOf(obj);
    if (window && d->handler.ehn_Events != before && (d->handler.ehn_Flags & KELEHF_INLIST))
        kel::DoMethod(window, KELM_Window_AddEventHandler, 0);
}

void AskGroup(Object *obj, LONG startX, LONG startY, ULONG mode, LONG x, LONG y) {
    if (Object *parent = Parent(obj))
        kel::DoMethod(parent, KELM_Group_Balance, obj, startX, startY, mode, x, y);
}

constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Balance_Quiet, BalanceData, quiet, Long, I),
};

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG made = kel::DoSuper(cl, obj, msg);
    if (!made) return 0;
    Object *o = reinterpret_cast<Object *>(made);
    BalanceData *d = Bal(cl, o);
    kel::attr::Apply(kAttributes, o, d, reinterpret_cast<opSet *>(msg)->ops_AttrList, kel::attr::I);
    // Without this flag Area leaves the inner rectangle unfilled on a plain update; a bar that is
    // not quiet draws its frame and line there itself.
    if (!d->quiet) Data(o)->mad_Flags &= ~ULONG(KELADF_FILLONUPDATE);
    return made;
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) { return kel::attr::Get(kAttributes, cl, obj, msg); }

ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_RenderInfo *ri = Data(obj)->mad_RenderInfo;
    const LONG horizontal = KELP_GetFrameAttr(ri, kBarFrame, KELFA_LEFT) + KELP_GetFrameAttr(ri, kBarFrame, KELFA_RIGHT);
    const LONG vertical = KELP_GetFrameAttr(ri, kBarFrame, KELFA_TOP) + KELP_GetFrameAttr(ri, kBarFrame, KELFA_BOTTOM);
    // The same thickness serves both directions, so the larger pair of frame sides counts: 1 + 1
    // across and 2 + 2 down give s = 4, and t = 5 for a bar that is not quiet. The extra pixel is
    // the gap for the centre line.
    const LONG s = horizontal > vertical ? horizontal : vertical;
    const LONG t = Bal(cl, obj)->quiet ? s : s + 1;
    const ULONG result = kel::DoSuper(cl, obj, msg);
    // Without a group above it (or a parent that does not answer) the bar is sized as in
    // a grid: fixed in both directions.
    ULONG mode = KELGROUP_COLUMNS;
    if (Object *parent = Parent(obj)) {
        ULONG answer = 0;
        if (IIntuition->GetAttr(KELA_Group_Mode, parent, &answer)) mode = answer;
    }
    KEL_MinMax &mm = *reinterpret_cast<KEL_MinMax *>(Word(msg, 1));
    mm.MinWidth = WORD(mm.MinWidth + t);
    mm.MinHeight = WORD(mm.MinHeight + t);
    // In a vertical group the bar lies across, so its width may grow by 10000 while its height
    // stays at t; a horizontal group has it the other way round.
    mm.MaxWidth = WORD(mm.MaxWidth + (mode == KELGROUP_VERTICAL ? kNoLimit : t));
    mm.MaxHeight = WORD(mm.MaxHeight + (mode == KELGROUP_HORIZONTAL ? kNoLimit : t));
    return result;
}

ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    if (!kel::DoSuper(cl, obj, msg)) return FALSE;
    BalanceData *d = Bal(cl, obj);
    // Clears whatever an earlier setup left, the in-list flag included. The fields must be filled
    // before the window gets the node's address.
    d->handler = KEL_EventHandlerNode{};
    d->handler.ehn_Priority = -1;
    d->handler.ehn_Flags = KELEHF_ONLYWHENSHOWN;
    d->handler.ehn_Object = obj;
    d->handler.ehn_Class = cl;
    d->handler.ehn_Events = kBaseClasses;
    d->pressed = 0;
    if (Object *window = WindowOf(obj)) kel::DoMethod(window, KELM_Window_AddEventHandler, &d->handler);
    return TRUE;
}

ULONG Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    if (Object *window = WindowOf(obj)) kel::DoMethod(window, KELM_Window_RemEventHandler, &Bal(cl, obj)->handler);
    return kel::DoSuper(cl, obj, msg);
}

void HandleMessage(KELP_Class *cl, Object *obj, const IntuiMessage *im) {
    BalanceData *d = Bal(cl, obj);
    const KEL_AreaData *a = Data(obj);
    switch (im->Class) {
    case IDCMP_MOUSEMOVE:
        // The bar takes one move per press. Dropping the class before AskGroup keeps further moves
        // from this handler while the group works.
        ChangeWanted(obj, d, 0, IDCMP_MOUSEMOVE);
        if (!d->pressed) break;
        AskGroup(obj, d->pressX, d->pressY, d->shift ? kModeShiftDrag : kModeDrag, im->MouseX, im->MouseY);
        // Cleared after the request, so if the bar is drawn while the group works it still shows
        // its pressed frame.
        d->pressed = 0;
        KEL_Redraw(obj, kRedrawAll);
        break;
    case KELIDCMP_POINTEROBJECT: {
        ULONG under = 0;
        if (Object *window = WindowOf(obj)) IIntuition->GetAttr(KELA_Area_PointerObject, window, &under);
        const bool over = reinterpret_cast<Object *>(under) == obj;
        // A message that leaves the state as it was costs no redraw. Without a window, under stays
        // 0 and the bar counts as not hovered.
        if (over != (d->hover != 0)) {
            d->hover = over ? 1 : 0;
            KEL_Redraw(obj, kRedrawAll);
        }
        break;
    }
    case IDCMP_MOUSEBUTTONS: {
        const bool inside = im->MouseX >= a->mad_Left && im->MouseX <= a->mad_Left + a->mad_Width - 1 &&
                            im->MouseY >= a->mad_Top && im->MouseY <= a->mad_Top + a->mad_Height - 1;
        if (im->Code == kLeftButtonDown && inside) {
            d->pressed = 1;
            KEL_Redraw(obj, kRedrawAll);
            d->shift = (im->Qualifier & kShiftQualifiers) ? 1 : 0;
            ChangeWanted(obj, d, IDCMP_MOUSEMOVE, 0);
            d->pressX = im->MouseX;
            d->pressY = im->MouseY;
        } else if (im->Code != kLeftButtonDown && d->pressed) {
            // Any button message but a left press ends the press, wherever the pointer is, so a
            // click without a move asks the group for nothing.
            d->pressed = 0;
            KEL_Redraw(obj, kRedrawAll);
            ChangeWanted(obj, d, 0, IDCMP_MOUSEMOVE);
        }
        break;
    }
    }
}

// The one-pixel step of a cursor key; false for keys that move nothing.
bool KeyStep(LONG key, LONG *dx, LONG *dy) {
    *dx = *dy = 0;
    switch (key) {
    case 2: case 4: case 6: *dy = -1; return true;   // up, page up, top
    case 3: case 5: case 7: *dy = 1; return true;    // down, page down, bottom
    case 8: case 10: case 12: *dx = -1; return true; // left, word left, line start
    case 9: case 11: case 13: *dx = 1; return true;  // right, word right, line end
    default: return false;
    }
}

ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    // A call can carry a window message, a key, or both; the message may be null, and the key is
    // looked at in either case.
    if (const auto *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1))) HandleMessage(cl, obj, im);
    const LONG key = LONG(Word(msg, 2));
    if (key == -1) return 0;
    LONG dx, dy;
    if (!KeyStep(key, &dx, &dy)) return 1;
    BalanceData *d = Bal(cl, obj);
    const KEL_AreaData *a = Data(obj);
    // A key has no press point, so the bar's centre takes its place: left 100 and width 5 give cx
    // = 102, and cursor right asks for a move from 102 to 103.
    const LONG cx = a->mad_Left + a->mad_Width / 2, cy = a->mad_Top + a->mad_Height / 2;
    d->pressed = 1;
    AskGroup(obj, cx, cy, kModeKeyboard, cx + dx, cy + dy);
    d->pressed = 0;
    KEL_Redraw(obj, kRedrawAll);
    return 1;
}

ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    if (!(Word(msg, 1) & KELADF_DRAWUPDATE)) return 0;
    const BalanceData *d = Bal(cl, obj);
    if (d->quiet && !d->pressed) return 0;
    const KEL_AreaData *a = Data(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    const LONG l = a->mad_Left + a->mad_AddLeft, t = a->mad_Top + a->mad_AddTop;
    const LONG w = a->mad_Width - a->mad_SubWidth, h = a->mad_Height - a->mad_SubHeight;
    KELP_DrawFrame(ri, kBarFrame, l, t, w, h, d->pressed ? FALSE : TRUE);
    RastPort *rp = ri->RastPort;
    IGraphics->SetAPen(rp, ri->Pens[kCentreLinePen]);
    IGraphics->Move(rp, WORD(l + 1), WORD(t + 1));
    // At an inner width of 3 both ends fall on l + 1, which makes a straight line down the middle
    // column; a bar lying across gets the same from a height of 3.
    IGraphics->Draw(rp, WORD(l + w - 2), WORD(t + h - 2));
    if (a->mad_Flags & KELADF_DISABLED) KELP_DrawDisablePattern(ri, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height);
    return 0;
}

} // namespace

ULONG BalanceGetSize() { return sizeof(BalanceData); }

ULONG BalanceDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    // OM_SET has no case of its own, so Quiet cannot change once the bar exists.
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return Cleanup(cl, obj, msg);
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    case KELM_Area_HandleEvent: return HandleEvent(cl, obj, msg);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
