// Area.kel input: the input modes with their selected and pressed states, keyboard
// repeat, the control-character shortcut, drag start, clicks on title tabs, pointer
// tracking, activation, enable and disable nesting and the context-menu choice.
#include "classes/area/area.h"
#include <devices/inputevent.h>
#include <intuition/intuition.h>
#include <proto/commodities.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include "../../frame/utility_helpers.h"
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::area;

namespace {

// A release code is the press code with bit 0x80 set: 0x68 | 0x80 = 0xE8. Raw keys use the same
// bit, which is why HandleEvent masks with 0x7F before comparing key codes.
constexpr UWORD kLeftDown = 0x68, kMenuDown = 0x6A, kLeftUp = 0xE8;
constexpr UWORD kLeftQualifier = 0x4000, kMenuQualifier = 0x1000, kRepeatQualifier = 0x200;
// Values of the second argument of the HandleEvent method. A control character is turned into
// kActivationDown or kActivationUp and fed back through HandleEvent.
constexpr LONG kActivationDown = 0, kToggleKey = 1, kActivationUp = -2;
// Ticks to let pass before a held press starts to repeat. With 3, ticks one to three only count
// down and the fourth raises KELA_Area_RepeatCount to 1.
constexpr BYTE kRepeatDelay = 3;
constexpr ULONG kLeftDragItem = 137, kMenuDragItem = 138, kLeftDragDescItem = 139, kMenuDragDescItem = 140,
                kDragStartItem = 141, kDragDistanceItem = 142;

// Word 0 of a message is the method ID, so the arguments start at index 1.
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

// Sets several attributes in one call, so a class sees them together in a single tag list. The
// list is copied because an initializer_list cannot be extended with the closing TAG_DONE.
void SetTags(Object *obj, std::initializer_list<TagItem> tags) {
    std::vector<TagItem> list(tags);
    list.push_back({TAG_DONE, 0});
    IIntuition->SetAttrsA(obj, list.data());
}

// The right and bottom edges are exclusive: with left 10 and width 20, x from 10 to 29 is inside
// and 30 is not.
bool Inside(const KEL_AreaData *a, LONG x, LONG y) {
    return x >= a->mad_Left && x < a->mad_Left + a->mad_Width && y >= a->mad_Top && y < a->mad_Top + a->mad_Height;
}
// The cheap box test runs first, so KELM_Area_Hittest is sent only for points in the box and can
// then narrow the sensitive area further.
bool Hit(Object *obj, const IntuiMessage *m) {
    return Inside(Data(obj), m->MouseX, m->MouseY) && kel::DoMethod(obj, KELM_Area_Hittest, m->MouseX, m->MouseY);
}
bool Selected(Object *obj) { return Data(obj)->mad_Flags & KELADF_SELECTED; }
bool Pressed(Object *obj) { return Data(obj)->mad_Flags & KELADF_PRESSED; }

// Both states follow from Selected alone, so they are equal afterwards even if they differed
// before.
void Toggle(Object *obj) {
    const ULONG next = Selected(obj) ? 0 : 1;
    SetTags(obj, {{KELA_Area_Selected, next}, {KELA_Area_Pressed, next}});
}

// Starts a mode 1 press. The delay and the count are both reset, so every press begins its own
// repeat sequence from zero.
void PressReleaseVerify(Object *obj) {
    Data(obj)->mad_RepeatDelay = kRepeatDelay;
    SetTags(obj, {{KELA_Area_Selected, 1}, {KELA_Area_Pressed, 1}, {KELA_Area_RepeatCount, 0}});
}

// Passes the grab point relative to the box: pointer x 57 on an object at left 40 gives 17. A
// pointer already left of or above the box gives a negative offset, carried in the unsigned
// argument.
void StartDrag(Object *obj, const IntuiMessage *m) {
    KEL_AreaData *a = Data(obj);
    kel::DoMethod(obj, KELM_Area_DoDrag, ULONG(m->MouseX - a->mad_Left), ULONG(m->MouseY - a->mad_Top));
}

// Whether a press matches the drag description of its button: an empty description
// matches every press; one that cannot be parsed matches none.
bool PressMatchesDescription(Object *obj, const IntuiMessage *m, bool left) {
    auto *desc = reinterpret_cast<CONST_STRPTR>(kel::area::ConfigItem(obj, left ? kLeftDragDescItem : kMenuDragDescItem));
    if (!desc || !*desc) return true;
    IX ix{};
    if (!ICommodities || ICommodities->ParseIX(desc, &ix) != 0) return false;
    // The class and code from the description are overridden. A zero code mask leaves the code out
    // of the comparison, because the caller has already identified the button; what remains to
    // compare is the qualifiers.
    ix.ix_Class = IECLASS_RAWMOUSE;
    ix.ix_Code = 0xFFFF;
    ix.ix_CodeMask = 0;
    // The button's own qualifier bit joins both mask and value, since a press arrives with that
    // bit set and the description need not mention it.
    ix.ix_QualMask |= left ? kLeftQualifier : kMenuQualifier;
    ix.ix_Qualifier |= left ? kLeftQualifier : kMenuQualifier;
    InputEvent event{};
    event.ie_Class = IECLASS_RAWMOUSE;
    event.ie_Code = m->Code;
    event.ie_Qualifier = m->Qualifier;
    return KELP_MatchIX(&event, &ix);
}

// The drag part of the input pass; true when it ended the pass.
bool HandleDragInput(Object *obj, const IntuiMessage *m, ULONG *result) {
    // A drag starts in one of two ways: by moving far enough after an ordinary press, or directly
    // on a button press. Returning false leaves the event to the normal handling in HandleEvent.
    KEL_AreaData *a = Data(obj);
    if (m->Class == IDCMP_MOUSEMOVE && Pressed(obj)) {
        const LONG distance = LONG(kel::area::ConfigItem(obj, kDragDistanceItem));
        const LONG dx = m->MouseX - a->mad_PressX, dy = m->MouseY - a->mad_PressY;
        // Each axis is tested by itself. With a distance of 4 and a press at x 100, moving to 97
        // is not enough, but 96 gives -dx = 4 and starts the drag. A distance of 0 accepts the
        // first move.
        if (kel::area::ConfigItem(obj, kDragStartItem) && (dx >= distance || -dx >= distance || dy >= distance || -dy >= distance)) {
            // The press is called off before the drag begins. TogglePressed clears the flag
            // without setting KELA_Area_Pressed, so this does not look like the release of a
            // button inside the box.
            SetOne(obj, KELA_Area_Selected, 0);
            TogglePressed(obj, false);
            StartDrag(obj, m);
            *result = TRUE;
            return true;
        }
        return false;
    }
    if (m->Class != IDCMP_MOUSEBUTTONS || (m->Code != kLeftDown && m->Code != kMenuDown) || !Hit(obj, m)) return false;
    const bool left = m->Code == kLeftDown;
    // In mode 0 a press has no other meaning, so a left press drags at once, without asking the
    // configuration.
    if (left && a->mad_InputMode == 0) {
        StartDrag(obj, m);
        *result = TRUE;
        return true;
    }
    if (kel::area::ConfigItem(obj, left ? kLeftDragItem : kMenuDragItem) && PressMatchesDescription(obj, m, left)) {
        StartDrag(obj, m);
        *result = TRUE;
        return true;
    }
    return false;
}

// A left press on a title tab makes its page the active one.
bool HandleTabClick(Object *obj, const IntuiMessage *m) {
    KEL_AreaData *a = Data(obj);
    if (m->Class != IDCMP_MOUSEBUTTONS || m->Code != kLeftDown) return false;
    // Only the title strip counts. With top 20 and a title rise of 14 these are rows 20 to 32.
    if (m->MouseY < a->mad_Top || m->MouseY > a->mad_Top + a->mad_TitleRise - 2) return false;
    const LONG n = LONG(TabLabels(obj).size());
    if (!n) return false;
    // The tabs share the width with gaps of 4 pixels between them, and leftover pixels go to the
    // last tabs. Width 202 with 3 tabs leaves 194 pixels: w is 64 and rem is 2, so the tabs are
    // 64, 65 and 65 wide, and 194 + 8 = 202.
    const LONG w = (a->mad_Width + 4 - 4 * n) / n, rem = (a->mad_Width + 4 - 4 * n) - w * n;
    if (w <= 6) return false;
    LONG x = a->mad_Left;
    for (LONG i = 0; i < n; i++) {
        const LONG wi = w + (i >= n - rem ? 1 : 0);
        // A click in a gap matches no tab. With left 10 in the example above, the tabs cover 10 to
        // 73, 78 to 142 and 147 to 211.
        if (m->MouseX >= x && m->MouseX <= x + wi - 1) {
            SetOne(obj, KELA_Group_ActivePage, ULONG(i));
            return true;
        }
        x += wi + 4;
    }
    return false;
}

// The caller must have checked that there is a window. A group also counts as pointed at when the
// object under the pointer is found inside it; pointed stays 0 if the window gives no answer.
void TrackPointer(Object *obj) {
    Object *window = WindowOf(obj);
    ULONG pointed = 0;
    IIntuition->GetAttr(KELA_Window_MouseObject, window, &pointed);
    bool inside = pointed == reinterpret_cast<ULONG>(obj);
    if (!inside && pointed && IsGroup(obj)) inside = kel::DoMethod(obj, KELM_Notify_FindObject, pointed) != 0;
    SetOne(obj, KELA_Area_PointerInside, inside);
}

// Message words are the IntuiMessage, which may be null, and the key value. Tab clicks and
// dragging come first, then the key, then the IntuiMessage drives the state of modes 1 to 3. A
// handled tab click sets the result but does not end the pass, whereas a started drag does.
ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_AreaData *a = Data(obj);
    const auto *m = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    const LONG key = LONG(Word(msg, 2));
    ULONG result = 0;
    if (a->mad_Flags & KELADF_DISABLED) return 0;
    if (m && (a->mad_Flags & KELADF_TABBEDTITLE) && HandleTabClick(obj, m)) result = TRUE;
    if (m && (a->mad_Flags & KELADF_DRAGGABLE) && HandleDragInput(obj, m, &result)) return result;
    if (m && m->Class == KELIDCMP_POINTEROBJECT && a->mad_TrackPointer && WindowOf(obj)) TrackPointer(obj);
    const BYTE mode = a->mad_InputMode;
    if (mode == 0) return result;

    if (key == kActivationDown) {
        if (mode == 1) PressReleaseVerify(obj);
        else if (mode == 2) SetTags(obj, {{KELA_Area_Selected, 1}, {KELA_Area_Pressed, 1}});
        else if (mode == 3) Toggle(obj);
    } else if (key == kToggleKey && mode == 3) {
        Toggle(obj);
    } else if (key == kActivationUp && mode == 1) {
        SetTags(obj, {{KELA_Area_Selected, 0}, {KELA_Area_Pressed, 0}});
    }
    // A call that carries only a key ends here; everything below reads the IntuiMessage.
    if (!m) return 0;

    switch (m->Class) {
    case IDCMP_RAWKEY: {
        const UWORD code = m->Code & 0x7F;
        // Codes 0x60 to 0x67 are the qualifier keys. Pressing one while a mode 1 object is
        // selected abandons the press, clearing the flag without setting the Pressed attribute.
        if (code >= 0x60 && code <= 0x67 && !(m->Code & 0x80) && mode == 1 && Selected(obj)) {
            SetOne(obj, KELA_Area_Selected, 0);
            TogglePressed(obj, false);
        }
        // A held key sends repeats, which would otherwise count as new activations and flip a mode
        // 3 object back and forth.
        if (m->Qualifier & kRepeatQualifier) break;
        if (a->mad_ControlChar && KELP_IMsgToChar(m, 0x80, 4) == LONG(a->mad_ControlChar)) {
            // The null IntuiMessage makes the nested call handle the key and return at the null
            // check, so it cannot recurse again. A key release becomes kActivationUp, which only
            // mode 1 reacts to.
            ULONG again[] = {KELM_Area_HandleEvent, 0, ULONG((m->Code & 0x80) ? kActivationUp : kActivationDown),
                             Word(msg, 3)};
            HandleEvent(cl, obj, reinterpret_cast<Msg>(again));
        }
        break;
    }
    case IDCMP_INACTIVEWINDOW:
        if (mode == 1 && Pressed(obj)) {
            if (Selected(obj)) SetOne(obj, KELA_Area_Selected, 0);
            SetOne(obj, KELA_Area_Pressed, 0);
        }
        break;
    case IDCMP_INTUITICKS:
        // Repeating depends on Selected, not Pressed, so it pauses while a held pointer is outside
        // the box and resumes with the remaining delay when it returns.
        if (Selected(obj)) {
            if (a->mad_RepeatDelay > 0) a->mad_RepeatDelay--;
            else SetOne(obj, KELA_Area_RepeatCount, ULONG(LONG(a->mad_RepeatCount) + 1));
        }
        break;
    case IDCMP_MOUSEBUTTONS: {
        const bool hit = Hit(obj, m);
        const bool leftPress = m->Code == kLeftDown && hit;
        if (leftPress) {
            // Remembered as the origin from which HandleDragInput measures the distance of later
            // moves.
            a->mad_PressX = m->MouseX;
            a->mad_PressY = m->MouseY;
            result = TRUE;
        }
        if (mode == 2 && leftPress) SetTags(obj, {{KELA_Area_Selected, 1}, {KELA_Area_Pressed, 1}});
        else if (mode == 3 && leftPress) Toggle(obj);
        else if (mode == 1 && !Pressed(obj) && leftPress) PressReleaseVerify(obj);
        else if (mode == 1 && Pressed(obj) && m->Code == kLeftUp) {
            // Selected is cleared before Pressed, so whoever reacts to the Pressed change finds
            // the object already unselected. A release outside goes through TogglePressed, which
            // changes the flag without setting the attribute.
            if (Selected(obj)) SetOne(obj, KELA_Area_Selected, 0);
            if (hit) SetOne(obj, KELA_Area_Pressed, 0);
            else TogglePressed(obj, false);
        }
        break;
    }
    case IDCMP_MOUSEMOVE:
        if (Pressed(obj)) {
            const bool inside = Inside(a, m->MouseX, m->MouseY);
            if (inside && !Selected(obj)) SetOne(obj, KELA_Area_Selected, 1);
            else if (!inside && Selected(obj)) SetOne(obj, KELA_Area_Selected, 0);
            // The button is no longer held although no release was seen, so the press ends here
            // quietly. A press made by key has no button held either and ends at the first move.
            if (!(m->Qualifier & kLeftQualifier)) {
                if (Selected(obj)) SetOne(obj, KELA_Area_Selected, 0);
                TogglePressed(obj, false);
            }
            result = TRUE;
        }
        break;
    }
    return result;
}

// The one-pixel ring around the box, as a region.
Region *RingAround(const KEL_AreaData *a) {
    Region *region = IGraphics->NewRegion();
    if (!region) return nullptr;
    // The ring lies just outside the box. Rectangle edges are inclusive, so left 10 and width 20
    // give l = 9 and r = 30.
    const WORD l = WORD(a->mad_Left - 1), t = WORD(a->mad_Top - 1);
    const WORD r = WORD(a->mad_Left + a->mad_Width), b = WORD(a->mad_Top + a->mad_Height);
    const Rectangle lines[] = {{l, t, r, t}, {l, b, r, b}, {l, t, l, b}, {r, t, r, b}};
    for (const Rectangle &line : lines)
        if (!IGraphics->OrRectRegion(region, &line)) {
            IGraphics->DisposeRegion(region);
            return nullptr;
        }
    return region;
}

// The nearest ancestor whose box holds the box grown by a pixel; the outermost when none does.
Object *RingOwner(Object *obj) {
    // The ring is outside the object's own box, so an ancestor has to repaint it. Without a parent
    // the object itself is returned.
    const KEL_AreaData *a = Data(obj);
    Object *last = obj;
    for (Object *p = Parent(obj); p; p = Parent(p)) {
        const KEL_AreaData *pa = Data(p);
        last = p;
        if (pa->mad_Left <= a->mad_Left - 1 && pa->mad_Top <= a->mad_Top - 1 &&
            pa->mad_Left + pa->mad_Width >= a->mad_Left + a->mad_Width + 1 &&
            pa->mad_Top + pa->mad_Height >= a->mad_Top + a->mad_Height + 1)
            return p;
    }
    return last;
}

} // namespace

ULONG m_Area_HandleEvent(KELP_Class *cl, Object *obj, Msg msg) { return HandleEvent(cl, obj, msg); }

// Refuses activation with 0 while the object is hidden or disabled; otherwise only the activity
// mark is redrawn.
ULONG m_Area_GoActive(KELP_Class *, Object *obj, Msg) {
    if (!IsShown(obj) || (Data(obj)->mad_Flags & KELADF_DISABLED)) return 0;
    KEL_Redraw(obj, KELADF_DRAWACTIVITY);
    return TRUE;
}

ULONG m_Area_GoInactive(KELP_Class *, Object *obj, Msg) {
    KEL_AreaData *a = Data(obj);
    if (a->mad_InputMode == 1 && Pressed(obj)) {
        SetOne(obj, KELA_Area_Selected, 0);
        TogglePressed(obj, false);
    }
    // An object that draws its own active state erases it itself. Otherwise the ring is erased by
    // redrawing the owner through a clip region that covers just the ring.
    if (a->mad_Flags & KELADF_OWNACTIVESTATE) {
        KEL_Redraw(obj, KELADF_DRAWACTIVITY);
    } else if (IsShown(obj) && a->mad_RenderInfo) {
        Object *owner = RingOwner(obj);
        KEL_RenderInfo *ri = Data(owner)->mad_RenderInfo;
        Region *region = ri ? RingAround(a) : nullptr;
        // The clip stack owns an installed region; one it refused stays ours.
        const APTR refused = reinterpret_cast<APTR>(0xffffffff);
        APTR clip = region ? KEL_AddClipRegion(ri, region) : refused;
        if (clip == refused && region) IGraphics->DisposeRegion(region);
        // The redraw happens even when no clip could be installed; it then covers the owner
        // without the restriction to the ring.
        KEL_Redraw(owner, KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE | KELADF_DRAWACTIVITY);
        if (clip != refused) KEL_RemoveClipRegion(ri, clip);
    }
    return TRUE;
}

// Calls nest: only the step from 0 to 1 sets the attribute and returns TRUE; deeper calls just
// count.
ULONG m_Area_Disable(KELP_Class *, Object *obj, Msg) {
    KEL_AreaData *a = Data(obj);
    if (++a->mad_DisableCount != 1) return 0;
    SetOne(obj, KELA_Area_Disabled, 1);
    return TRUE;
}

// Only the call that brings the count back to 0 enables the object: after two Disable calls the
// first Enable returns 0 and the second takes effect. Calls must be paired, as a surplus Enable
// moves the count off zero.
ULONG m_Area_Enable(KELP_Class *, Object *obj, Msg) {
    KEL_AreaData *a = Data(obj);
    if (--a->mad_DisableCount != 0) return 0;
    SetOne(obj, KELA_Area_Disabled, 0);
    return TRUE;
}

ULONG m_Area_ContextMenuChoice(KELP_Class *, Object *obj, Msg msg) {
    SetOne(obj, KELA_Area_ContextMenuTrigger, Word(msg, 1));
    Object *parent = Parent(obj);
    // The same message climbs from parent to parent until an object with KELADF2_KEEPCONTEXTCHOICE
    // stops it or the tree ends.
    if (parent && !(Data(obj)->mad_Flags2 & KELADF2_KEEPCONTEXTCHOICE)) kel::DoMethodA(parent, msg);
    return 0;
}

namespace kel::area {

// The flag changes in any case; the event handler is touched only for a shown mode 1 object in a
// window. Mouse moves are requested just for the duration of a press, so idle objects are not
// woken by each move.
void TogglePressed(Object *obj, bool pressed) {
    KEL_AreaData *a = Data(obj);
    if (pressed) a->mad_Flags |= KELADF_PRESSED;
    else a->mad_Flags &= ~ULONG(KELADF_PRESSED);
    Object *window = WindowOf(obj);
    if (!IsShown(obj) || a->mad_InputMode != 1 || !window) return;
    KEL_EventHandlerNode *node = &a->mad_EventHandler;
    const bool inList = node->ehn_Flags & KELEHF_INLIST;
    if (pressed) {
        node->ehn_Events |= IDCMP_MOUSEMOVE;
        // A node already in the list must not be added twice, so the method is then sent with 0 in
        // place of a node, and not at all if bit 0x4000 is set.
        if (!inList) kel::DoMethod(window, KELM_Window_AddEventHandler, reinterpret_cast<ULONG>(node));
        else if (!(node->ehn_Flags & 0x4000)) kel::DoMethod(window, KELM_Window_AddEventHandler, 0);
    } else {
        node->ehn_Events &= ~ULONG(IDCMP_MOUSEMOVE);
        if (!inList) return;
        // The node leaves the list only when no other event class is wanted; otherwise it stays
        // for the remaining ones.
        if (!node->ehn_Events) kel::DoMethod(window, KELM_Window_RemEventHandler, reinterpret_cast<ULONG>(node));
        else if (!(node->ehn_Flags & 0x4000)) kel::DoMethod(window, KELM_Window_AddEventHandler, 0);
    }
}

} // namespace kel::area
