// The List's input: toolkit keys, presses with their double clicks and multi-selection,
// selecting by dragging over entries (with timer ticks scrolling while the pointer is held
// above or below), wheel turns, and dragging the selected entries out of the list. Every
// change goes through the List's own attributes and methods, so it is painted by them.
#include "classes/list/list.h"
#include "../../dragdrop/drag_drop.h"
#include "../../frame/utility_helpers.h"
#include <intuition/intuition.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/list.h>
#include <kel/ids/window.h>

using namespace kel::list;

namespace {

constexpr UWORD kSelectDown = 0x68, kMenuDown = 0x69;
constexpr ULONG kTicks = 0x00400000, kMoves = IDCMP_MOUSEMOVE, kWheel = 0x08000000;
constexpr UWORD kLeftButton = 0x4000, kShift = 0x0003;

// A message is read as an array of ULONGs whose word 0 is the method ID, so a method's own
// arguments begin at k = 1.
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

// Negative values are codes passed on unchanged for the Active attribute to resolve. Tick uses -4
// while the pointer is above the entries and -5 while it is below.
void SetActive(Object *obj, LONG value) { IIntuition->SetAttrs(obj, KELA_List_Active, ULONG(value), TAG_DONE); }

// Types are 0 clear, 1 set, 2 toggle and 3 ask. For a single entry the result is nonzero only when
// its selection really changed. If the position is outside the list or the multi-test hook
// refuses, state is left as it was, so the caller must preset it.
ULONG Select(Object *obj, LONG position, ULONG type, ULONG *state = nullptr) {
    return kel::DoMethod(obj, KELM_List_Select, ULONG(position), type, ULONG(state));
}

void RefreshHandlers(Object *obj) {
    if (Object *window = kel::area::WindowOf(obj)) kel::DoMethod(window, KELM_Window_AddEventHandler, 0);
}

// Ends the held state begun by Press. The event bits must be cleared before RefreshHandlers runs,
// since that call is what makes the window look at the handlers again.
void EndDragSelection(Object *obj) {
    KEL_ListData *d = Data(obj);
    d->ld_ButtonHeld = 0;
    d->ld_EventHandler.ehn_Events &= ~(kTicks | kMoves);
    RefreshHandlers(obj);
}

// The drag selection state from the anchor to the entry; announced when anything changed.
void ApplyRange(Object *obj, LONG entry) {
    KEL_ListData *d = Data(obj);
    // The pointer may be on either side of the anchor, so the ends are put in order first: anchor
    // 5 and entry 2 give 2 to 5, both included. Entries an earlier, longer range reached are not
    // visited again and keep the state they got then.
    const LONG lo = d->ld_AnchorEntry < entry ? d->ld_AnchorEntry : entry,
               hi = d->ld_AnchorEntry < entry ? entry : d->ld_AnchorEntry;
    bool changed = false;
    for (LONG i = lo; i <= hi; i++) changed |= Select(obj, i, ULONG(d->ld_DragState)) != 0;
    if (changed) NotifyClick(obj, KELA_List_SelectChange, 1);
}

void DragOut(Object *obj, LONG x, LONG y) {
    KEL_ListData *d = Data(obj);
    // The map is made and deleted through the List's own pair of methods, around the drag that
    // uses it. Without a map no drag takes place, but the held state still ends below.
    if (auto *map = reinterpret_cast<APTR>(kel::DoMethod(obj, KELM_List_CreateDragMap, ULONG(x), ULONG(y)))) {
        KELP_HandleDrag(obj, map, reinterpret_cast<Object *>(d->ld_DragData), 0, 0);
        kel::DoMethod(obj, KELM_List_DeleteDragMap, ULONG(map));
    }
    EndDragSelection(obj);
}

KEL_ListTestPos Hit(Object *obj, LONG x, LONG y) {
    KEL_ListTestPos r{};
    kel::DoMethod(obj, KELM_List_TestPos, ULONG(x), ULONG(y), ULONG(&r));
    return r;
}

// Returns 1 when the key is used up, even if there is no active entry to act on. Code 1 returns 0
// in a List without multi-selection, so there the key counts as unused.
ULONG Keys(Object *obj, LONG key) {
    KEL_ListData *d = Data(obj);
    switch (key) {
    case 0:
        if (d->ld_Active < 0) return 1;
        // The return key acts as a double click with no pointer behind it: offset -1 and the
        // column set for it. Both go out before DoubleClick, so whoever reacts to that finds them
        // up to date.
        NotifyClick(obj, KELA_List_ClickOffset, ULONG(-1));
        NotifyClick(obj, KELA_List_ClickColumn, ULONG(d->ld_ReturnColumn));
        NotifyClick(obj, KELA_List_DoubleClick, 1);
        return 1;
    case 1:
        if (!d->ld_MultiSelect) return 0;
        if (d->ld_Active < 0) return 1;
        // The toggle comes before the cursor moves on; the other way round it would hit the next
        // entry.
        if (Select(obj, d->ld_Active, 2)) NotifyClick(obj, KELA_List_SelectChange, 1);
        SetActive(obj, -5);
        return 1;
    case 2: SetActive(obj, -4); return 1;
    case 3: SetActive(obj, -5); return 1;
    case 4: SetActive(obj, -6); return 1;
    case 5: SetActive(obj, -7); return 1;
    case 6: SetActive(obj, -2); return 1;
    case 7: SetActive(obj, -3); return 1;
    }
    return 0;
}

ULONG Press(Object *obj, const IntuiMessage *im, ULONG result) {
    KEL_ListData *d = Data(obj);
    if (!(im->Code & 0x80)) {
        d->ld_PointerX = im->MouseX;
        d->ld_PointerY = im->MouseY;
    }
    const bool select = im->Code == kSelectDown, right = im->Code == kMenuDown && d->ld_RightButton;
    if (!select && !right) {
        // Any button event other than the accepted presses, a release among them, ends a running
        // drag selection.
        if (d->ld_ButtonHeld) EndDragSelection(obj);
        return result;
    }
    const KEL_ListTestPos r = Hit(obj, im->MouseX, im->MouseY);
    if ((r.tp_Flags & (KELLTPF_ABOVE | KELLTPF_BELOW | KELLTPF_LEFT | KELLTPF_RIGHT)) || r.tp_Entry < 0) return result;
    if (select) result = 1;
    NotifyClick(obj, KELA_List_ClickOffset, ULONG(LONG(r.tp_XOffset)));
    NotifyClick(obj, KELA_List_ClickColumn, ULONG(LONG(r.tp_Column)));
    SetActive(obj, r.tp_Entry);
    // A right press goes no further than moving the active entry: it starts no drag, counts for no
    // double click and leaves result unchanged.
    if (!select) return result;
    d->ld_ButtonHeld = 1;
    // Ticks and pointer moves are asked for only while the button is held.
    d->ld_EventHandler.ehn_Events |= kTicks | kMoves;
    RefreshHandlers(obj);
    if (r.tp_Entry == d->ld_ClickedEntry &&
        IIntuition->DoubleClick(d->ld_ClickTime[0], d->ld_ClickTime[1], im->Seconds, im->Micros)) {
        // Clearing the time keeps a quick third press from pairing with the second. It then takes
        // the other branch and is announced as ClickAgain.
        d->ld_ClickTime[0] = d->ld_ClickTime[1] = 0;
        NotifyClick(obj, KELA_List_DoubleClick, 1);
    } else {
        if (r.tp_Entry == d->ld_ClickedEntry) NotifyClick(obj, KELA_List_ClickAgain, 1);
        d->ld_ClickedEntry = r.tp_Entry;
        d->ld_ClickTime[0] = im->Seconds;
        d->ld_ClickTime[1] = im->Micros;
    }
    if (!d->ld_MultiSelect) return result;
    d->ld_AnchorEntry = r.tp_Entry;
    const bool shifted = im->Qualifier & kShift;
    // Mode 3 turns the meaning of Shift round: a plain press toggles and a shifted one starts a
    // new selection. In the other modes Shift toggles.
    const bool toggle = d->ld_MultiSelect == 3 ? !shifted : shifted;
    if (toggle) {
        if (Select(obj, r.tp_Entry, 2)) NotifyClick(obj, KELA_List_SelectChange, 1);
        // The state is asked for after the toggle, so a drag spreads what the pressed entry now
        // has. If the hook refuses the entry, state stays 0 and the drag deselects.
        ULONG state = 0;
        Select(obj, r.tp_Entry, 3, &state);
        d->ld_DragState = LONG(state);
    } else {
        bool changed = false;
        // Only the old selection is cleared here. The pressed entry becomes active but is not
        // selected until the drag reaches another entry and ApplyRange works from the anchor.
        for (LONG i = 0; i < d->ld_Store->ls_Count; i++) changed |= Select(obj, i, 0) != 0;
        if (changed) NotifyClick(obj, KELA_List_SelectChange, 1);
        d->ld_DragState = 1;
    }
    return result;
}

void Move(Object *obj, const IntuiMessage *im) {
    KEL_ListData *d = Data(obj);
    // The qualifier is checked as well as ld_ButtonHeld, so the drag also ends when the release
    // itself was not heard.
    if (!(im->Qualifier & kLeftButton)) {
        EndDragSelection(obj);
        return;
    }
    // Without multi-selection a move with the button held has no range to mark, so it starts the
    // drag at once. With it, the pointer must leave the entries sideways first.
    if (d->ld_DragType && !d->ld_MultiSelect) {
        DragOut(obj, im->MouseX, im->MouseY);
        return;
    }
    const KEL_ListTestPos r = Hit(obj, im->MouseX, im->MouseY);
    if (d->ld_DragType && (r.tp_Flags & (KELLTPF_LEFT | KELLTPF_RIGHT))) {
        DragOut(obj, im->MouseX, im->MouseY);
        return;
    }
    if (r.tp_Entry < 0 || r.tp_Entry == d->ld_Active) return;
    SetActive(obj, r.tp_Entry);
    if (d->ld_MultiSelect) ApplyRange(obj, r.tp_Entry);
}

void Tick(Object *obj, const IntuiMessage *im) {
    KEL_ListData *d = Data(obj);
    if (!(im->Qualifier & kLeftButton)) {
        EndDragSelection(obj);
        return;
    }
    const KEL_ListTestPos r = Hit(obj, im->MouseX, im->MouseY);
    if (r.tp_Flags & KELLTPF_ABOVE) SetActive(obj, -4);
    else if (r.tp_Flags & KELLTPF_BELOW) SetActive(obj, -5);
    else return;
    // The codes do not tell which entry they lead to, so ld_Active is read back after SetActive
    // and used as the end of the range.
    if (d->ld_MultiSelect && d->ld_Active >= 0) ApplyRange(obj, d->ld_Active);
}

bool InBox(Object *o, LONG x, LONG y) {
    // The right and bottom edges are outside: left 10 and width 5 accept x from 10 to 14.
    const KEL_AreaData *a = KEL_AREADATA(o);
    return x >= a->mad_Left && x < a->mad_Left + a->mad_Width && y >= a->mad_Top && y < a->mad_Top + a->mad_Height;
}

void ScrollBar(Object *bar, LONG step, LONG dx, LONG dy) {
    // A negative turn on either axis wins over a positive one: step 3 with dx 0 and dy -2
    // decreases by 6.
    if (dx < 0 || dy < 0) {
        const LONG m = dx < dy ? dx : dy;
        kel::DoMethod(bar, KELM_Prop_Decrease, ULONG(step * -m));
    } else if (dx || dy) {
        kel::DoMethod(bar, KELM_Prop_Increase, ULONG(step * (dx > dy ? dx : dy)));
    }
}

ULONG Wheel(Object *obj, const IntuiMessage *im) {
    KEL_ListData *d = Data(obj);
    if (!d->ld_VertScroller || !InBox(obj, im->MouseX, im->MouseY) || !(im->Code & 0x8000) || !im->IAddress) return 0;
    const auto *wheel = static_cast<const IntuiWheelData *>(im->IAddress);
    const LONG dx = wheel->WheelX, dy = wheel->WheelY;
    Object *hbar = d->ld_HorizScroller, *titles = d->ld_TitleGroup;
    const LONG titleInner = titles ? KEL_AREADATA(titles)->mad_Width - KEL_AREADATA(titles)->mad_SubWidth : 0;
    LONG columns = 0;
    ForEachColumn(obj, [&](KEL_ListColumn *, Object *b) { columns += KEL_AREADATA(b)->mad_Width; });
    const bool horizontal = hbar && kel::area::Parent(hbar) && titleInner > 0 && columns > titleInner;
    // A sixth of the width, rounded, and at least 1: a width of 100 gives 103 / 6 = 17.
    LONG hstep = (KEL_AREADATA(d->ld_EntryArea)->mad_Width + 3) / 6;
    if (hstep < 1) hstep = 1;
    // A sideways turn, or any turn with the pointer over the horizontal bar, scrolls the columns
    // as long as they are wider than the title group.
    if (horizontal && (InBox(hbar, im->MouseX, im->MouseY) || dx != 0)) {
        ScrollBar(hbar, hstep, dx, dy);
        return 1;
    }
    ULONG visible = 0, total = 0, lines = 0;
    IIntuition->GetAttr(KELA_List_VisibleHeight, obj, &visible);
    IIntuition->GetAttr(KELA_List_TotalHeight, obj, &total);
    if (LONG(visible) > 0 && visible < total) {
        IIntuition->GetAttr(KELA_List_VisibleLines, obj, &lines);
        // A sixth of the visible lines: 20 lines give a step of 3, while 2 lines give 0, which is
        // raised to 1.
        LONG step = (LONG(lines) + 3) / 6;
        if (step < 1) step = 1;
        ScrollBar(d->ld_VertScroller, step, dx, dy);
    } else if (horizontal) {
        ScrollBar(hbar, hstep, dx, dy);
    }
    return 1;
}

} // namespace

ULONG m_List_HandleEvent(KELP_Class *, Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    const auto *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    const LONG key = LONG(Word(msg, 2));
    if (!d->ld_Input) {
        // The key is used up when the scroller takes it: the scroller, inside the active
        // list, would otherwise hear it again through its own handler.
        if (d->ld_VertScroller && key != -1) return kel::DoMethodA(d->ld_VertScroller, msg);
        return 0;
    }
    // The key is handled before the event. Its result is kept and returned below, so a key already
    // used stays used whatever the event does.
    ULONG result = key >= 0 && key <= 7 ? Keys(obj, key) : 0;
    if (!im) return result;
    switch (im->Class) {
    case IDCMP_RAWKEY: {
        const UBYTE control = KEL_AREADATA(obj)->mad_ControlChar;
        if (control && KELP_IMsgToChar(im, 0, 3) == control) SetActive(obj, (im->Qualifier & kShift) ? -4 : -5);
        return result;
    }
    case IDCMP_MOUSEBUTTONS: return Press(obj, im, result);
    case IDCMP_MOUSEMOVE:
        if (d->ld_ButtonHeld) Move(obj, im);
        return result;
    case kTicks:
        if (d->ld_ButtonHeld) Tick(obj, im);
        return result;
    case kWheel: return Wheel(obj, im) ? 1 : result;
    default:
        // Events of other classes also end a drag, so the button does not count as held after,
        // say, the window has gone inactive.
        if (d->ld_ButtonHeld) EndDragSelection(obj);
        return result;
    }
}
