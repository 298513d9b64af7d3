// A running menu's input: the event loop over the window the menu opened on, the handling
// of one message by the open levels, keyboard and wheel navigation, sub-menus, choosing,
// and the commodity function that hands button presses anywhere on the screen to the menu.
#include "flymenu_private.h"
#include <kel/frame.h>
#include <kel/ids/application.h>
#include <kel/ids/widgets.h>
#include <devices/inputevent.h>
#include <interfaces/commodities.h>

namespace flymenu {
namespace {

// Operations of the key maps.
enum Operation { kNone = 0, kPrevious = 1, kNext = 2, kChoose = 3, kOpenSub = 4, kCloseLevel = 5, kLeave = 6, kHelp = 7 };

struct KeyOperation {
    UWORD code;
    UBYTE vertical, bar;
};
// The same key code may act differently by the level's form: 0x4F is kLeave in a vertical level
// but kPrevious in the bar, and 0x4D steps down a list but opens the sub-menu below a bar entry.
constexpr KeyOperation kKeys[] = {
    {0x5F, kHelp, kHelp},     {0x45, kCloseLevel, kCloseLevel}, {0x4F, kLeave, kPrevious}, {0x4E, kLeave, kNext},
    {0x44, kChoose, kChoose}, {0x4C, kPrevious, kNone},         {0x4D, kNext, kOpenSub},
};

// Create copies this flag as its caller passed it, but picks the bar's layout and drawing from the
// menu's mode, so the two must agree for the root level.
bool IsBar(const FlymenuWindow *level) { return level->flags & kLevelBar; }

// Key releases carry the up prefix, match no row of the table and end as kNone, which Operate
// ignores.
int KeyOperationOf(const FlymenuWindow *level, UWORD code) {
    for (const KeyOperation &k : kKeys)
        if (k.code == code) return IsBar(level) ? k.bar : k.vertical;
    return kNone;
}

// An index of -1, meaning no active entry, is skipped. The drawing compares the index with
// level->active, so callers set the new active entry before they redraw the old one, or it would
// stay highlighted.
void Redraw(FlymenuWindow *level, LONG index) {
    if (index >= 0 && index < level->count) level->drawEntry(level, index, true);
}

// Callers take a non-zero result as the wish to end the menu and return nullptr as the new current
// level.
ULONG Unhandled(FlymenuData *d, IntuiMessage *m) { return kel::DoMethod(d->self, KELM_Flymenu_Unhandled, m); }

void CheckRefresh(FlymenuData *d) {
    if (d->application) kel::DoMethod(d->application, KELM_Application_CheckRefresh);
}

// Dispose frees the child with all levels below it but does not touch the parent's pointer, so it
// is cleared here.
void CloseChild(FlymenuWindow *level) {
    if (!level->child) return;
    Dispose(level->child);
    level->child = nullptr;
}

// Returns the level that is to take input from now on: the new child, or the given level if there
// is nothing to open or Create fails. The index goes to Create as the entry to activate: -3 for
// the first selectable one, used by the keyboard, or -1 for none, used by the pointer.
FlymenuWindow *OpenSubMenu(FlymenuWindow *level, FlymenuEntry *e, LONG index) {
    FlymenuData *d = level->data;
    // The list is asked for once and kept in the entry, so opening the same sub-menu again reuses
    // it.
    if ((e->flags & kBuildOnDemand) && !e->subMenu)
        e->subMenu = reinterpret_cast<FlymenuEntry *>(kel::DoMethod(d->self, KELM_Flymenu_BuildSubmenu, e));
    if (!e->subMenu || level->active < 0) return level;
    // The child is anchored at the active entry's rectangle, which is why a level without an
    // active entry was turned away above.
    const WORD *r = Rect(level, level->active);
    const LONG wx = level->window->LeftEdge, wy = level->window->TopEdge;
    LONG x, y;
    if (IsBar(level)) {
        x = wx + r[0];
        y = wy + r[1] + r[3] + IKELMaster->KELP_GetFrameAttr(d->renderInfo, reinterpret_cast<ULONG>(d->frameSpec), KELFA_ADDBOTTOM);
    } else {
        // A vertical parent is overlapped from two thirds of the entry's width: with an entry 90
        // wide the child starts 60 to the right of the entry's left edge and 4 rows above its top.
        // Create may still move it further right.
        x = wx + r[0] + (2 * r[2]) / 3;
        y = wy + r[1] - 4;
    }
    // A disabled sub-menu can be opened and looked at, but its whole level is disabled, and so is
    // each level opened from it.
    const UWORD flags = ((e->flags & kDisabled) || (level->flags & kLevelDisabled)) ? kLevelDisabled : 0;
    // Each deeper level asks for a shadow 2 pixels larger than its parent's; Shadow relies on this
    // difference when it finds the parent's edge.
    FlymenuWindow *child = Create(d, x, y, level->shadowSize + 2, e->subMenu, index, flags, level);
    if (!child) return level;
    level->child = child;
    return child;
}

// Marks entry i as chosen, updates its check mark, unchecks the entries it excludes and reports it
// through KELM_Flymenu_AddResult. The index must be valid; callers pass the active entry after
// checking that it is not negative.
void Select(FlymenuWindow *level, LONG i) {
    FlymenuData *d = level->data;
    FlymenuEntry *e = Entry(level, i);
    // Bits above the low 16 are dropped here. A radio entry stays checked when chosen again, while
    // a toggle flips; if both flags are set, radio wins.
    ULONG flags = e->flags & 0xFFFF;
    if (flags & kRadio) flags |= kChecked;
    else if (flags & kToggle) flags ^= kChecked;
    e->flags = flags | kChosen;
    // Redrawing matters only when the menu stays open for further choices.
    if (d->multiSelect) {
        PointAt(level);
        Redraw(level, level->active);
    }
    ULONG mask = e->exclude;
    // Bit n of the mask stands for entry n, or with kRelative for entry active - 16 + n. With
    // entry 20 active, bit 0 is entry 4 and bit 16 is entry 20 itself; negative positions are
    // stepped over.
    LONG k = (e->flags & kRelative) ? level->active - 16 : 0;
    for (; mask; mask >>= 1, k++) {
        if (k >= 0 && k >= level->count) break; // the end record
        if ((mask & 1) && k >= 0 && (Entry(level, k)->flags & kChecked)) {
            Entry(level, k)->flags &= ~kChecked;
            if (d->multiSelect) Redraw(level, k);
        }
    }
    kel::DoMethod(d->self, KELM_Flymenu_AddResult, e);
}

// Carries out one operation on a level and returns the level that is current afterwards; nullptr
// ends the menu. The level may be an ancestor of current, because kLeave hands the message
// upwards.
FlymenuWindow *Operate(FlymenuWindow *level, IntuiMessage *m, FlymenuWindow *current, int op) {
    FlymenuData *d = level->data;
    switch (op) {
    case kPrevious:
    case kNext: {
        const LONG old = level->active;
        LONG next = -1;
        // The search runs from the active entry to the end of the list and then wraps round. With
        // nothing active, old is -1, so kNext starts at entry 0 and kPrevious finds its entry in
        // the second loop.
        if (op == kPrevious) {
            for (LONG i = old - 1; i >= 0 && next < 0; i--)
                if (Selectable(level, i)) next = i;
            for (LONG i = level->count - 1; i >= 0 && next < 0; i--)
                if (Selectable(level, i)) next = i;
        } else {
            for (LONG i = old + 1; i < level->count && next < 0; i++)
                if (Selectable(level, i)) next = i;
            for (LONG i = 0; i < level->count && next < 0; i++)
                if (Selectable(level, i)) next = i;
        }
        if (!Selectable(level, next) || next == old) return current;
        // A child is open here when the step was passed up from it. It is closed, and if the new
        // entry has a sub-menu too, that one opens in its place, so one can walk along the bar
        // with menus open.
        const bool hadChild = level->child != nullptr;
        CloseChild(level);
        // All levels share one render info, which the child had pointed at its own window, so it
        // must be set back before drawing.
        PointAt(level);
        level->active = WORD(next);
        level->flags &= ~kLevelWaiting;
        Redraw(level, old);
        Redraw(level, next);
        if (hadChild && Entry(level, next)->type == kSubMenu) return OpenSubMenu(level, Entry(level, next), -3);
        // If a child was closed, current may have been that child and is freed by now, so this
        // level has to be returned instead.
        return hadChild ? level : current;
    }
    case kChoose: {
        if (level->active < 0) return current;
        FlymenuEntry *e = Entry(level, level->active);
        if (e->type == kSubMenu) return OpenSubMenu(level, e, -3);
        // Choosing by key ends the menu, so multiple selection is switched off first and Select
        // does not redraw.
        d->multiSelect = 0;
        Select(level, level->active);
        return nullptr;
    }
    case kOpenSub:
        if (level->active >= 0 && Entry(level, level->active)->type == kSubMenu)
            return OpenSubMenu(level, Entry(level, level->active), -3);
        return current;
    case kHelp:
        if (!d->owner) d->helpRequested = 1;
        [[fallthrough]];
    case kCloseLevel:
        // The parent's pointer is cleared after the disposal; otherwise disposing of the parent
        // would free this level a second time.
        if (FlymenuWindow *parent = level->parent) {
            Dispose(level);
            parent->child = nullptr;
            return parent;
        }
        return nullptr;
    case kLeave:
        // The parent reads the same message with its own key or wheel map, so a kLeave from a
        // vertical child turns into a step when the parent is the bar.
        if (level->parent) return HandleIMsg(level->parent, m, current);
        return Unhandled(d, m) ? nullptr : current;
    default: return current;
    }
}

// Walks from the given level up through its parents until one contains the pointer, given in
// screen coordinates. Child levels are tried first because they lie over their parents.
FlymenuWindow *PointerMove(FlymenuWindow *level, IntuiMessage *m, FlymenuWindow *current) {
    FlymenuData *d = level->data;
    for (; level; level = level->parent) {
        const LONG x = m->MouseX - level->window->LeftEdge, y = m->MouseY - level->window->TopEdge;
        // The level's own size is used, not the window's, so the shadow does not count as part of
        // the menu.
        if (x >= 0 && y >= 0 && x < LONG(level->width) && y < LONG(level->height)) {
            LONG now = -1;
            for (LONG i = 0; i < level->count; i++) {
                const WORD *r = Rect(level, i);
                if (x >= r[0] && x < r[0] + r[2] && y >= r[1] && y < r[1] + r[3]) {
                    const FlymenuEntry *e = Entry(level, i);
                    // A disabled sub-menu entry may become active so that it can be opened; Select
                    // is never reached through it by kChoose, which opens the child.
                    if (e->type == kSubMenu || Selectable(level, i)) now = i;
                    break;
                }
            }
            const LONG old = level->active;
            // Crossing a title or a gap keeps an open child. Staying on the same entry restarts a
            // pending delay, so the sub-menu opens once the pointer rests.
            if ((now == -1 && level->child) || now == old) {
                if (level->flags & kLevelWaiting) level->delay = WORD(d->subMenuDelay);
                return current;
            }
            PointAt(level);
            if (old >= 0) {
                if (level->child) {
                    CloseChild(level);
                    current = level;
                }
                level->active = WORD(now);
                Redraw(level, old);
                level->flags &= ~kLevelWaiting;
            }
            level->active = WORD(now);
            if (now < 0) return current;
            Redraw(level, now);
            FlymenuEntry *e = Entry(level, now);
            if (e->type != kSubMenu) return current;
            // The bar opens its sub-menus at once; elsewhere the delay is counted down by
            // HandleIMsg on tick messages.
            if (d->subMenuDelay && !IsBar(level)) {
                level->delay = WORD(d->subMenuDelay);
                level->flags |= kLevelWaiting;
                return current;
            }
            return OpenSubMenu(level, e, -1);
        }
        // A level with an open child keeps its highlight, which shows the path to the child; one
        // without loses it when the pointer leaves.
        if (!level->child) {
            const LONG old = level->active;
            level->active = -1;
            level->flags &= ~kLevelWaiting;
            if (old >= 0) {
                PointAt(level);
                Redraw(level, old);
            }
        }
        if (!level->parent) return Unhandled(d, m) ? nullptr : current;
    }
    return current;
}

FlymenuWindow *Buttons(FlymenuWindow *level, IntuiMessage *m, FlymenuWindow *current) {
    FlymenuData *d = level->data;
    const UWORD code = m->Code, qual = m->Qualifier;
    // A press of the left or middle button chooses, and so does a release of the left or right
    // one, unless the other of these two is still held.
    const bool choose = code == IECODE_LBUTTON || code == IECODE_MBUTTON ||
                        (code == (IECODE_RBUTTON | IECODE_UP_PREFIX) && !(qual & IEQUALIFIER_LEFTBUTTON)) ||
                        (code == (IECODE_LBUTTON | IECODE_UP_PREFIX) && !(qual & IEQUALIFIER_RBUTTON));
    if (level->active >= 0 && choose) Select(level, level->active);
    if (!d->multiSelect) return nullptr;
    // With multiple selection the menu stays open while the right button is held, so left clicks
    // can collect several entries.
    return (qual & IEQUALIFIER_RBUTTON) && code != IECODE_RBUTTON ? current : nullptr;
}

FlymenuWindow *Wheel(FlymenuWindow *level, IntuiMessage *m, FlymenuWindow *current) {
    if (!(m->Code & 0x8000) || !m->IAddress) return current;
    const WORD *wheel = static_cast<const WORD *>(m->IAddress);
    const WORD dx = wheel[2], dy = wheel[3];
    const bool bar = IsBar(level);
    int op = dy > 0 ? (bar ? kOpenSub : kNext) : dy < 0 ? (bar ? kNone : kPrevious) : kNone;
    // Sideways movement takes precedence over vertical movement in the same message.
    if (dx > 0) op = bar ? kNext : kLeave;
    else if (dx < 0) op = bar ? kPrevious : kLeave;
    return Operate(level, m, current, op);
}

} // namespace

// The level handles the message; current is what is returned when nothing changes. They differ
// when a child passes a message up to its parent.
FlymenuWindow *HandleIMsg(FlymenuWindow *level, IntuiMessage *m, FlymenuWindow *current) {
    switch (m->Class) {
    case IDCMP_RAWKEY: return Operate(level, m, current, KeyOperationOf(level, m->Code));
    case IDCMP_EXTENDEDMOUSE: return Wheel(level, m, current);
    case IDCMP_INTUITICKS:
        // A delay of 3 opens the sub-menu on the third tick. The flag is cleared first so that it
        // opens once.
        if ((level->flags & kLevelWaiting) && --level->delay <= 0) {
            level->flags &= ~kLevelWaiting;
            if (level->active >= 0) return OpenSubMenu(level, Entry(level, level->active), -1);
        }
        return current;
    case IDCMP_MOUSEBUTTONS: return Buttons(level, m, current);
    case IDCMP_MOUSEMOVE: return PointerMove(level, m, current);
    default: return current;
    }
}

// Closes the deepest level first. The refresh check follows the closing of the window, when the
// area below is uncovered, and precedes freeing the level, whose data pointer it needs. The caller
// clears its own pointer to the level.
void Dispose(FlymenuWindow *level) {
    if (level->child) Dispose(level->child);
    level->child = nullptr;
    if (level->window) IIntuition->CloseWindow(level->window);
    IKELMaster->KELP_FreeVec(level->rects);
    CheckRefresh(level->data);
    IKELMaster->KELP_FreeVec(level);
}

void RunEventLoop(FlymenuData *d, FlymenuWindow *current) {
    // Input is read from this window's port alone; Create opens the level windows without asking
    // for messages.
    Window *w = d->window;
    MsgPort *port = w->UserPort;
    // Until armed, a button release is swallowed, so that letting go of the click which opened the
    // menu does not choose. Mode 2 starts armed, mode 0 is armed by the second tick or a pointer
    // move, mode 1 by the first release.
    bool armed = d->releaseMode == 2, ended = false;
    int ticks = 2;
    while (!ended) {
        IExec->WaitPort(port);
        while (auto *im = reinterpret_cast<IntuiMessage *>(IExec->GetMsg(port))) {
            if (im->Class == IDCMP_INACTIVEWINDOW && im->IDCMPWindow == w) {
                // Left for the application, which sees the window go inactive.
                IExec->AddHead(&port->mp_MsgList, &im->ExecMessage.mn_Node);
                ended = true;
                break;
            }
            IntuiMessage copy = *im;
            // The wheel's data go with the message; the copy keeps its own.
            WORD wheel[4] = {};
            if (copy.Class == IDCMP_EXTENDEDMOUSE && copy.IAddress) {
                const WORD *from = static_cast<const WORD *>(copy.IAddress);
                for (int k = 0; k < 4; k++) wheel[k] = from[k];
                copy.IAddress = wheel;
            }
            // The message belongs to its sender again after the reply, so everything below works
            // on the copy. Replying before the handling also keeps CxAction from waiting for
            // redraws.
            IExec->ReplyMsg(&im->ExecMessage);
            // Once the menu has ended, the messages still queued are taken and replied to without
            // being handled.
            if (!current) {
                if (copy.Class == IDCMP_REFRESHWINDOW) CheckRefresh(d);
                continue;
            }
            bool pass = false;
            switch (copy.Class) {
            case IDCMP_REFRESHWINDOW: CheckRefresh(d); break;
            case IDCMP_INTUITICKS:
                if (d->releaseMode == 0 && !armed && --ticks <= 0) armed = true;
                pass = true;
                break;
            case IDCMP_MOUSEMOVE:
                if (d->releaseMode != 1) armed = true;
                pass = true;
                break;
            case IDCMP_MOUSEBUTTONS:
                if (!armed && (copy.Code & IECODE_UP_PREFIX)) armed = true;
                else pass = true;
                break;
            case IDCMP_RAWKEY:
            case IDCMP_EXTENDEDMOUSE: pass = true; break;
            default: break;
            }
            if (!pass) continue;
            // Forwarded button messages carry no window; their position is not used.
            if (copy.IDCMPWindow == w) {
                // Window coordinates become screen coordinates, which PointerMove needs to compare
                // with levels in different windows.
                copy.MouseX = WORD(copy.MouseX + w->LeftEdge);
                copy.MouseY = WORD(copy.MouseY + w->TopEdge);
            }
            current = HandleIMsg(current, &copy, current);
        }
        if (!current) ended = true;
    }
}

// Runs on the input task for every input event while the broker is active.
void CxAction(CxMsg *msg, CxObj *object) {
    FlymenuData *d = CustomOwner(object);
    auto *ie = static_cast<InputEvent *>(ICommodities->CxMsgData(msg));
    if (!d || !ie) return;
    if (ie->ie_Class == IECLASS_RAWKEY) {
        // These key events are removed for the rest of the system when the given qualifiers are
        // held; other keys pass through.
        if ((ie->ie_Code == 0x64 && (ie->ie_Qualifier & 0xC0)) || (ie->ie_Code == 0x66 && (ie->ie_Qualifier & 0x10)))
            ICommodities->DisposeCxMsg(msg);
        return;
    }
    if (ie->ie_Class != IECLASS_RAWMOUSE || (ie->ie_Code & IECODE_UP_PREFIX) || ie->ie_Code == IECODE_NOBUTTON) return;
    // The semaphore guards running and forwarded, which are shared between the input task and the
    // menu's side.
    IExec->ObtainSemaphore(&d->semaphore);
    if (d->running) {
        MsgPort *reply = IExec->CreateMsgPort();
        if (reply) {
            // The message lives on this function's stack, so the function must not return before
            // the reply has come.
            IntuiMessage m{};
            m.ExecMessage.mn_ReplyPort = reply;
            m.ExecMessage.mn_Length = sizeof m;
            m.Class = IDCMP_MOUSEBUTTONS;
            m.Code = ie->ie_Code;
            m.Qualifier = ie->ie_Qualifier;
            ICommodities->DisposeCxMsg(msg);
            // The count shows that a message is under way while the semaphore is released during
            // the wait.
            d->forwarded++;
            IExec->ReleaseSemaphore(&d->semaphore);
            IExec->PutMsg(d->window->UserPort, &m.ExecMessage);
            IExec->WaitPort(reply);
            IExec->GetMsg(reply);
            IExec->ObtainSemaphore(&d->semaphore);
            d->forwarded--;
            IExec->DeleteMsgPort(reply);
        }
    }
    IExec->ReleaseSemaphore(&d->semaphore);
}

} // namespace flymenu
