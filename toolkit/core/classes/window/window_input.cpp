// Every message the window system sends a toolkit window: the event handlers objects
// register (sorted by the active and default object and by depth, safe against adding
// and removing during a dispatch), tracking the object under the pointer, the window's
// control keys, help-bubble timing, relayout after a size change, menu picks and menu
// shortcuts, double-click zones, border gadgets and the input-event attribute.
#include "classes/window/window.h"
#include "classes/menu/menus.h"
#include "classes/application/application.h"
#include <graphics/clip.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <proto/keymap.h>
#include <proto/layers.h>
#include <string.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::window;

namespace {

constexpr UWORD kCalled = 0x4000, kInside = KELEHF_ACTIVEINSIDE, kIsActive = KELEHF_ACTIVE,
                kRegistered = KELEHF_INLIST;
// Changes of the window's own state reach handlers even while their object is hidden or disabled,
// see StateSkips.
constexpr ULONG kStateEvents = IDCMP_ACTIVEWINDOW | IDCMP_INACTIVEWINDOW | IDCMP_CHANGEWINDOW;
constexpr ULONG kBubbleResetEvents = 0x022D856A;
constexpr ULONG kBubbleKeepEvents = IDCMP_MOUSEMOVE | IDCMP_DELTAMOVE | IDCMP_INTUITICKS;
constexpr ULONG kTimedCloseEvents = IDCMP_MOUSEMOVE | IDCMP_RAWKEY | IDCMP_MOUSEBUTTONS;
constexpr int kMaxPicks = 32;
constexpr UWORD kButtonQualifiers = 0x7000, kCommandKeys = 0x00c0, kRepeat = 0x0200;
// The same bit marks a release in the code of a key and of a mouse button, so it serves both.
constexpr UWORD kKeyUp = 0x80;
// Item numbers for Config, not event bits.
constexpr ULONG kHelpKeyBubbleItem = 159, kBubbleItem = 160, kFirstBubbleItem = 161, kBubbleStaysItem = 162,
                kEraseOnSizeItem = 29;

// The values double as bit positions in disabledKeys, and Input tests the range from kNextGadget
// to kPopupKey, so a new key outside that range would not be seen.
enum ControlKey : LONG { kNextGadget = 14, kPreviousGadget = 15, kGadgetOff = 16, kCloseWindow = 17,
                         kHelpKey = 20, kPopupKey = 21 };
// By the bits of the button mask, as the buttons draw their symbols.
enum BorderButton : LONG { kIconifyButton, kScreenButton, kSnapshotButton, kSettingsButton, kMenuButton };

// The head of an empty Exec list points at the tail marker, whose successor is null; that case
// becomes a null result.
KEL_EventHandlerNode *First(MinList *l) {
    MinNode *n = l->mlh_Head;
    return n->mln_Succ ? reinterpret_cast<KEL_EventHandlerNode *>(n) : nullptr;
}

// Exec sorts by descending priority and puts a node behind others of equal priority. The cast
// relies on the handler node keeping its priority where a plain Node does.
void Enqueue(MinList *l, KEL_EventHandlerNode *n) {
    IExec->Enqueue(reinterpret_cast<List *>(l), reinterpret_cast<Node *>(n));
}

// Counts ancestors, not the object itself: an object with three parents above it has depth 3.
int Depth(Object *obj) {
    int depth = 0;
    for (Object *o = KEL_NOTIFYDATA(obj)->nd_Parent; o; o = KEL_NOTIFYDATA(o)->nd_Parent) depth++;
    return depth;
}

// The test is strict, as an object is not inside itself. Resort therefore compares for equality
// separately.
bool Inside(Object *obj, Object *ancestor) {
    for (Object *o = KEL_NOTIFYDATA(obj)->nd_Parent; o; o = KEL_NOTIFYDATA(o)->nd_Parent)
        if (o == ancestor) return true;
    return false;
}

bool ShownAndEnabled(Object *obj) {
    const ULONG f = KEL_AREADATA(obj)->mad_Flags;
    return (f & KELADF_SHOWN) && !(f & KELADF_DISABLED);
}

// Whether a node obeying its object's state sits this message out.
bool StateSkips(KEL_EventHandlerNode *n, const IntuiMessage *im) {
    if (!(n->ehn_Flags & KEL_EHF_OBJECTSTATE) || (im->Class & kStateEvents)) return false;
    if (!ShownAndEnabled(n->ehn_Object)) return true;
    // In a virtual group an enabled object may be partly scrolled out of sight. Only a press is
    // checked against the visible rectangle, so releases and moves still arrive after the pointer
    // has left it. The rectangle's edges are inclusive.
    const bool press = im->Class == IDCMP_MOUSEBUTTONS && !(im->Code & kKeyUp);
    if (!(KEL_AREADATA(n->ehn_Object)->mad_Flags & KELADF_INVIRTUALGROUP) || !press) return false;
    LONG rect[4];
    KELP_GetVirtualRect(n->ehn_Object, rect);
    return im->MouseX < rect[0] || im->MouseX > rect[2] || im->MouseY < rect[1] || im->MouseY > rect[3];
}

// Calls the dispatcher of the class that registered the node, or of the object's own class if none
// is named. The key is passed to handlers of the active or default object, to those inside it and
// to those asking for all keys; the others get -1.
ULONG CallHandler(KEL_EventHandlerNode *n, IntuiMessage *im, LONG key) {
    KELP_Class *cl = n->ehn_Class ? n->ehn_Class : OCLASS(n->ehn_Object);
    const LONG given = (n->ehn_Flags & (kIsActive | kInside | KEL_EHF_ALLKEYS)) ? key : -1;
    ULONG msg[] = {KELM_Area_HandleEvent, reinterpret_cast<ULONG>(im), ULONG(given), reinterpret_cast<ULONG>(n)};
    return cl->cl_Dispatcher.h_Entry(&cl->cl_Dispatcher, n->ehn_Object, msg);
}

// Offers the message to the handlers, then as plain input; true when a handler ate it.
bool Dispatch(WindowData *d, IntuiMessage *im, LONG key) {
    struct Window *w = d->ri ? d->ri->Window : nullptr;
    // Ticks are dropped while the layer waits for a refresh. Answering true makes Input treat them
    // as eaten.
    if (im->Class == IDCMP_INTUITICKS && w && (w->WLayer->Flags & LAYERREFRESH)) return true;
    if (im->Class & d->handlerEvents) {
        bool eaten = false;
        // The position lives in the window data rather than in a local variable, so that
        // RemEventHandler can correct it and AddEventHandler can tell that a walk is running.
        d->cursor = First(&d->handlers);
        while (d->cursor && d->cursor->ehn_Node.mln_Succ) {
            // A handler may remove its own node while it is called. The cursor then stands on the
            // predecessor, so the step at the end of the loop reaches the right neighbour. For the
            // first node the predecessor is the list header, whose successor is the new head.
            KEL_EventHandlerNode *n = d->cursor;
            if ((n->ehn_Events & im->Class) && !StateSkips(n, im)) {
                const ULONG before = n->ehn_Events;
                n->ehn_Flags |= kCalled;
                const ULONG answer = CallHandler(n, im, key);
                n->ehn_Flags &= ~kCalled;
                // A handler may change the events it wants while it runs; the union is then
                // rebuilt at the next Input.
                if (n->ehn_Events != before) d->recompute = true;
                if (answer & KEL_EHR_EAT) eaten = true;
            }
            if (eaten) break;
            d->cursor = reinterpret_cast<KEL_EventHandlerNode *>(d->cursor->ehn_Node.mln_Succ);
        }
        // The cursor must be null before the waiting nodes are merged, since that is what marks
        // the walk as over. Nodes added during the walk are first called for a later message.
        d->cursor = nullptr;
        while (auto *n = reinterpret_cast<KEL_EventHandlerNode *>(IExec->RemHead(reinterpret_cast<List *>(&d->pending)))) {
            Enqueue(&d->handlers, n);
            d->handlerEvents |= n->ehn_Events;
            d->recompute = true;
        }
        if (eaten) return true;
    }
    Object *target = d->inputObject;
    // Without an explicit input object, raw keys go to the active object if bit 0 of keysToActive
    // is set. Everything else goes to the root group.
    if (!target) target = im->Class == IDCMP_RAWKEY && d->activeObject && (d->keysToActive & 1) ? d->activeObject : d->rootGroup;
    if (target && (KEL_AREADATA(target)->mad_InputClasses & im->Class) && ShownAndEnabled(target))
        kel::DoMethod(target, KELM_Group_HandleInput, im, ULONG(-1));
    // The control key is delivered separately, without a message. The active object comes before
    // the default one, and each is used only while it is still in the window's tree.
    if (key != -1) {
        Object *keyed = d->activeObject && InTree(d, d->activeObject)    ? d->activeObject
                        : d->defaultObject && InTree(d, d->defaultObject) ? d->defaultObject
                                                                           : nullptr;
        if (keyed) kel::DoMethod(keyed, KELM_Group_HandleInput, 0, ULONG(key));
    }
    return false;
}

// Offers a message of the toolkit's own class (the object under the pointer changed).
void OfferPointerChange(WindowData *d, IntuiMessage *im, LONG key) {
    // The caller goes on working with the same message, so its real class is put back after the
    // dispatch.
    const ULONG cls = im->Class;
    im->Class = KEL_IDCMP_MOUSEOBJECT;
    Dispatch(d, im, key);
    im->Class = cls;
}

// The nearest object with help text counts, starting with the object itself, so children without
// help share their group's.
Object *HelpObjectFor(Object *obj) {
    for (Object *o = obj; o; o = KEL_NOTIFYDATA(o)->nd_Parent)
        if (KEL_AREADATA(o)->mad_ShortHelp) return o;
    return nullptr;
}

// Step 7: the object under the pointer; answers whether the help object changed.
bool TrackPointer(Object *win, WindowData *d, IntuiMessage *im, LONG key) {
    // Resting at the same coordinates costs nothing unless CalcMinMax has asked for a new look.
    if (!d->forceRetrack && im->MouseX == d->trackedX && im->MouseY == d->trackedY) return false;
    d->trackedX = im->MouseX, d->trackedY = im->MouseY;
    d->forceRetrack = false;
    if (!d->rootGroup || !(KEL_AREADATA(d->rootGroup)->mad_Flags & KELADF_GROUP)) return false;
    // The coordinates are signed words. Going through LONG extends the sign, so -5 arrives as -5
    // and not as 65531.
    ULONG which[] = {KELM_Area_WhichObject, ULONG(LONG(im->MouseX)), ULONG(LONG(im->MouseY))};
    // This enters GroupClass directly, whatever subclass the root group belongs to.
    auto *under = reinterpret_cast<Object *>(GroupClass->cl_Dispatcher.h_Entry(&GroupClass->cl_Dispatcher, d->rootGroup, which));
    if (under != d->mouseObject) {
        SetAttr(win, KELA_Window_MouseObject, reinterpret_cast<ULONG>(under));
        OfferPointerChange(d, im, key);
        Object *help = HelpObjectFor(under);
        // Moving between two objects that share one help parent is no change. On a real change the
        // last bubble's object is forgotten, so that its help may be shown again later.
        if (help != d->helpObject) {
            d->helpObject = help;
            d->lastBubbleObject = nullptr;
            return true;
        }
    }
    // One object may have different help at different places, so the owner is asked whether the
    // open bubble still fits this point. If not, the answer true makes BubbleTiming close it.
    if (WindowBubble *b = d->openBubble) {
        if (!kel::DoMethod(b->owner, KELM_Area_CheckShortHelp, b->helpValue, ULONG(LONG(im->MouseX)), ULONG(LONG(im->MouseY)))) {
            d->lastBubbleObject = nullptr;
            return true;
        }
    }
    return false;
}

void ControlKey(Object *win, WindowData *d, IntuiMessage *im, LONG key) {
    switch (key) {
    case kNextGadget: SetAttr(win, KELA_Window_ActiveObject, ULONG(-1)); break;
    case kPreviousGadget: SetAttr(win, KELA_Window_ActiveObject, ULONG(-2)); break;
    case kGadgetOff: SetAttr(win, KELA_Window_ActiveObject, 0); break;
    case kCloseWindow:
        // While a bubble is open, the close key takes away the bubble and not the window; a
        // further press asks for the close.
        if (d->openBubble) HideBubble(win);
        else SetAttr(win, KELA_Window_CloseRequest, TRUE);
        break;
    case kHelpKey:
        // The bubble is preferred when the setting allows it, an object with help lies under the
        // pointer and no bubble is open. Otherwise the help file is asked for.
        if (!d->openBubble && Config(win, kHelpKeyBubbleItem) && d->helpObject)
            Push(win, win, 4, {KELM_Window_ShowBubble, reinterpret_cast<ULONG>(d->helpObject), ULONG(LONG(im->MouseX)),
                               ULONG(LONG(im->MouseY))});
        else
            Push(win, win, 1, {KELM_Window_ShowHelp});
        break;
    case kPopupKey: kel::DoMethod(win, KELM_Window_HandleRMB, im); break;
    }
}

// Step 12: the bubble countdown.
void BubbleTiming(Object *win, WindowData *d, IntuiMessage *im, bool helpChanged) {
    const bool moved = im->MouseX != d->bubbleX || im->MouseY != d->bubbleY;
    if (d->openBubble) {
        const bool keyRelease = im->Class == IDCMP_RAWKEY && (im->Code & kKeyUp);
        // An open bubble closes when the help changed, when the pointer moved and the setting does
        // not keep it, or on an event other than moves, ticks and key releases. The key release is
        // spared because letting go of the help key would otherwise close the bubble it has just
        // opened.
        if (helpChanged || (!Config(win, kBubbleStaysItem) && moved) || (!(im->Class & kBubbleKeepEvents) && !keyRelease))
            HideBubble(win);
        if (d->openBubble) return;
    }
    // The delay has three states: 0 switches the countdown off, a negative value means that the
    // first delay has yet to be read from the settings, and a positive one is the number of ticks
    // to reload.
    if (!d->bubbleDelay) return;
    if (im->Class == IDCMP_INTUITICKS) {
        struct Window *w = d->ri->Window;
        struct Screen *s = w->WScreen;
        // WhichLayer takes screen coordinates, so the window's position is added. Another layer at
        // that point means that something covers the window there.
        const bool elsewhere = ILayers->WhichLayer(&s->LayerInfo, w->LeftEdge + im->MouseX, w->TopEdge + im->MouseY) != w->WLayer;
        if (moved || (im->Qualifier & kButtonQualifiers) || elsewhere) {
            d->bubbleX = im->MouseX, d->bubbleY = im->MouseY;
            if (d->bubbleDelay < 0) d->bubbleDelay = LONG(Config(win, kFirstBubbleItem));
            // The countdown restarts on each disturbed tick. From 5, the fifth quiet tick in a row
            // reaches 0 and pushes the bubble; later quiet ticks go below zero, so it is pushed
            // once.
            d->bubbleCountdown = d->bubbleDelay;
        } else if (--d->bubbleCountdown == 0 && d->helpObject && d->helpObject != d->lastBubbleObject) {
            Push(win, win, 4, {KELM_Window_ShowBubble, reinterpret_cast<ULONG>(d->helpObject), ULONG(LONG(im->MouseX)),
                               ULONG(LONG(im->MouseY))});
        }
    } else if (im->Class & kBubbleResetEvents) {
        // Such events throw away a shortened delay too, and the next bubble waits the full first
        // delay again.
        d->bubbleCountdown = d->bubbleDelay = -1;
    }
}

// Menus and menu items answer to different attributes, so the class decides which one is read. An
// object that does not know the attribute counts as disabled.
bool Enabled(Object *obj) {
    ULONG v = 0;
    ULONG attr = KELA_Menuitem_Enabled;
    if (kel::menus::IsOfBuiltinClass(obj, "Menu.kel")) attr = KELA_Menu_Enabled;
    return IIntuition->GetAttr(attr, obj, &v) && v;
}

// Step 13: a command key that names an enabled menu item triggers it.
bool MenuShortcut(Object *win, WindowData *d, IntuiMessage *im) {
    if (!d->menustrip || !(im->Qualifier & kCommandKeys) || (im->Qualifier & kRepeat) || (im->Code & kKeyUp) ||
        im->Code == 0x66 || im->Code == 0x67)
        return false;
    InputEvent ie{};
    ie.ie_Class = IECLASS_RAWKEY;
    ie.ie_Code = im->Code;
    ie.ie_Qualifier = im->Qualifier;
    // For raw keys IAddress points to the record of the preceding keys, which the keymap needs to
    // resolve dead keys.
    if (im->IAddress) ie.ie_position.ie_addr = *static_cast<APTR *>(im->IAddress);
    char buffer[4];
    // A shortcut is a single character. Keys that produce nothing, a longer sequence or an
    // overflow of the buffer are left to the other handling.
    if (IKeymap->MapRawKey(&ie, buffer, sizeof buffer, nullptr) != 1) return false;
    // The character is looked up in upper case, so q and Q find the same item.
    const char shortcut[2] = {char(IUtility->ToUpper(UBYTE(buffer[0]))), 0};
    auto *item = reinterpret_cast<Object *>(kel::DoMethod(d->menustrip, KELM_Menu_FindShortcut, shortcut));
    if (!item || !Enabled(item)) return false;
    // Built-in classes carry no name of their own: they are told apart by their class.
    for (Object *o = KEL_NOTIFYDATA(item)->nd_Parent; o; o = KEL_NOTIFYDATA(o)->nd_Parent) {
        // The strip is the last level that matters, so the climb stops there. A disabled menu or
        // item on the way, or a disabled strip, blocks the shortcut although the item itself is
        // enabled.
        if (kel::menus::IsOfBuiltinClass(o, "Menustrip.kel")) {
            ULONG v = 0;
            if (!IIntuition->GetAttr(KELA_Menustrip_Enabled, o, &v) || !v) return false;
            break;
        }
        bool menuOrItem = kel::menus::IsOfBuiltinClass(o, "Menuitem.kel") || kel::menus::IsOfBuiltinClass(o, "Menu.kel");
        if (menuOrItem && !Enabled(o)) return false;
    }
    kel::DoMethod(d->menustrip, KELM_Menustrip_TriggerFlymenu, item, 0, win);
    return true;
}

// Lays the contents out for a new window size. The answer 1 ends the message in Input, so
// registered handlers do not get it.
ULONG NewSize(Object *win, WindowData *d) {
    struct Window *w = d->ri->Window;
    // A report of a size already laid out causes no redraw.
    if (w->Width == d->laidOutWidth && w->Height == d->laidOutHeight) return 1;
    d->laidOutWidth = w->Width, d->laidOutHeight = w->Height;
    // The pending damage is discarded without drawing, since the frame and the contents are
    // redrawn in full below.
    IIntuition->BeginRefresh(w);
    IIntuition->EndRefresh(w, TRUE);
    // The tree is hidden while its positions change and shown again once the layout is done;
    // drawing comes last.
    KEL_Hide(d->rootGroup);
    IIntuition->RefreshWindowFrame(w);
    LONG l, t, iw, ih;
    InnerBox(w, &l, &t, &iw, &ih);
    KEL_LayoutObj(d->rootGroup, l, t, iw, ih, 0);
    KEL_Show(d->rootGroup);
    if (Config(win, kEraseOnSizeItem) == 1) {
        IGraphics->EraseRect(d->ri->RastPort, WORD(l), WORD(t), WORD(w->Width - 1 - w->BorderRight),
                             WORD(w->Height - 1 - w->BorderBottom));
        d->ri->BackgroundDrawn = d->ri->StdImage0;
    }
    KEL_Redraw(d->rootGroup, 0x805);
    d->ri->BackgroundDrawn = KEL_ImageHandle(-1);
    return 1;
}

// Every item of the pick chain before any is acted on: acting may change the menus.
ULONG MenuPick(Object *win, WindowData *d, IntuiMessage *im) {
    d->rightButtonCounter = 0;
    struct Window *w = d->ri->Window;
    if (!w->MenuStrip) return 1;
    struct Pick {
        Object *item;
        MenuItem *system;
    } picks[kMaxPicks];
    int count = 0;
    // The chain ends at an item without a successor, at one naming itself or after kMaxPicks
    // entries, so a looping chain cannot run on.
    for (UWORD number = im->Code; count < kMaxPicks;) {
        MenuItem *item = IIntuition->ItemAddress(w->MenuStrip, number);
        if (!item) break;
        // The menu object is stored directly behind the system's MenuItem structure. Items with a
        // null there are passed over.
        if (auto *obj = *reinterpret_cast<Object **>(item + 1)) picks[count++] = {obj, item};
        const UWORD next = item->NextSelect;
        if (next == number || next == 0 || next == MENUNULL) break;
        number = next;
    }
    Object *app = kel::ApplicationOf(win);
    for (int k = 0; k < count; k++) {
        // The user data is read before the item is told of the pick, because notifications on it
        // may already change the menus.
        const ULONG udata = KEL_NOTIFYDATA(picks[k].item)->nd_UserData;
        for (KELP_Class *c = app ? OCLASS(app) : nullptr; c; c = c->cl_Super)
            if (c == ApplicationClass) AppData(app)->menuWindow = win;
        SetAttr(picks[k].item, KELA_Menuitem_Picked, reinterpret_cast<ULONG>(picks[k].system));
        ToApplication(win, KELM_Application_ReturnID, udata);
        if (app) SetAttr(app, KELA_Application_MenuAction, udata);
        SetAttr(win, KELA_Window_MenuAction, udata);
    }
    return 1;
}

// The right and bottom edges are exclusive: left 10 and width 20 cover 10 to 29.
bool InBox(Object *obj, LONG x, LONG y) {
    const KEL_AreaData *a = KEL_AREADATA(obj);
    return x >= a->mad_Left && x < a->mad_Left + a->mad_Width && y >= a->mad_Top && y < a->mad_Top + a->mad_Height;
}

// The double-click zones around the contents: the menu display, then the four edges.
LONG DoubleClickZone(WindowData *d, LONG x, LONG y) {
    if (d->menuDisplay && InBox(d->menuDisplay, x, y)) return 0;
    if (!d->contents || !d->rootGroup) return -1;
    const KEL_AreaData *r = KEL_AREADATA(d->rootGroup), *c = KEL_AREADATA(d->contents);
    // The inner box is the contents without their frame. The right part of the frame is SubWidth
    // less AddLeft: with left 10, width 100, AddLeft 4 and SubWidth 10, the inner box runs from 14
    // to 103.
    const LONG innerLeft = c->mad_Left + c->mad_AddLeft, innerTop = c->mad_Top + c->mad_AddTop;
    const LONG innerRight = c->mad_Left + c->mad_Width - 1 - (c->mad_SubWidth - c->mad_AddLeft);
    const LONG innerBottom = c->mad_Top + c->mad_Height - 1 - (c->mad_SubHeight - c->mad_AddTop);
    const LONG rootRight = r->mad_Left + r->mad_Width - 1, rootBottom = r->mad_Top + r->mad_Height - 1;
    // Top and bottom are tested before the sides, so the corners belong to zones 1 and 2. A point
    // in none of the zones gives -1.
    if (y >= r->mad_Top && y < innerTop) return 1;
    if (y <= rootBottom && y > innerBottom) return 2;
    if (x >= r->mad_Left && x < innerLeft) return 3;
    if (x <= rootRight && x > innerRight) return 4;
    return -1;
}

// MOUSEBUTTONS of step 14; answers whether the message ends here.
bool MouseButtons(Object *win, WindowData *d, IntuiMessage *im) {
    d->doubleClicked = 0;
    if (im->Code & kKeyUp) return false;
    // Each press is compared with the one before it, whose time is then replaced. Releases return
    // earlier and leave the times alone.
    const bool twice = IIntuition->DoubleClick(d->lastClickSeconds, d->lastClickMicros, im->Seconds, im->Micros);
    d->doubleClicked = twice;
    d->lastClickSeconds = im->Seconds, d->lastClickMicros = im->Micros;
    if (twice && d->mouseObject) SetAttr(win, KELA_Window_DoubleClick, TRUE);
    // The second click of another button still counts as a double click for the attribute, but the
    // zones answer to the select button alone.
    if (!twice || im->Code != SELECTDOWN) return false;
    const LONG zone = DoubleClickZone(d, im->MouseX, im->MouseY);
    if (zone < 0) return false;
    Push(win, win, 3, {KELM_Notify_Set, KELA_Window_Menustrip, ULONG(zone)});
    // The stored time is cleared so that a third quick click does not form another pair with the
    // second.
    d->lastClickSeconds = d->lastClickMicros = 0;
    return true;
}

// Step 14; answers 1 when the message ends here, 0 to go on.
ULONG PerClass(Object *win, WindowData *d, IntuiMessage *im) {
    // Close requests, size changes and menu picks end here and do not reach the registered
    // handlers. Activation and box changes answer 0 and go on to them.
    struct Window *w = d->ri->Window;
    switch (im->Class) {
    case IDCMP_CLOSEWINDOW: SetAttr(win, KELA_Window_CloseRequest, TRUE); return 1;
    case IDCMP_NEWSIZE: return NewSize(win, d);
    case IDCMP_MENUPICK: return MenuPick(win, d, im);
    case IDCMP_MOUSEBUTTONS: return MouseButtons(win, d, im) ? 1 : 0;
    case IDCMP_INACTIVEWINDOW:
        // The active object is noted before it is cleared, so that the next activation can restore
        // it.
        if (d->activeObject) {
            d->rememberedActive = d->activeObject;
            SetAttr(win, KELA_Window_ActiveObject, 0);
        }
        // Messages arrive late, and the window may have become active again by now, so its present
        // state decides.
        if (!(w->Flags & WFLG_WINDOWACTIVE)) SetAttr(win, KELA_Window_Activate, FALSE);
        return 0;
    case IDCMP_ACTIVEWINDOW:
        // The object is restored only if it is still in the tree. String objects are left out, and
        // the memory is cleared in either case.
        if (Object *r = d->rememberedActive; r && InTree(d, r) && !IsStringObject(r))
            SetAttr(win, KELA_Window_ActiveObject, reinterpret_cast<ULONG>(r));
        d->rememberedActive = nullptr;
        if (w->Flags & WFLG_WINDOWACTIVE) SetAttr(win, KELA_Window_Activate, TRUE);
        return 0;
    case IDCMP_CHANGEWINDOW:
        SaveWindowInfo(win);
        ResyncBubbles(win);
        return 0;
    }
    return 0;
}

// Step 15: the border pop-up gadget and the border buttons; true when it was one.
bool BorderGadget(Object *win, WindowData *d, IntuiMessage *im) {
    // The pop-up gadget acts when pressed, the border buttons below when released.
    if (im->Class == IDCMP_GADGETDOWN && d->popupGadget && im->IAddress == d->popupGadget) {
        kel::DoMethod(win, KELM_Window_HandleWinborderMenu);
        return true;
    }
    if (im->Class != IDCMP_GADGETUP || !d->winborder) return false;
    // With a border object present, a released gadget answers true even if no case matches, and
    // Input then skips the input-event attribute.
    switch (LONG(kel::DoMethod(d->winborder, KELM_Winborder_WhichButton, im))) {
    case kSettingsButton:
        if (Object *app = kel::ApplicationOf(win)) Push(win, app, 2, {KELM_Application_OpenConfigWindow, 0});
        break;
    case kScreenButton: WindowJumpToNextScreen(win); break;
    case kSnapshotButton:
        // A first click calls Snapshot with 1, and a second one within the double-click time calls
        // it with 0. Clearing the time makes a third click start afresh.
        if (IIntuition->DoubleClick(d->snapshotSeconds, d->snapshotMicros, im->Seconds, im->Micros)) {
            d->snapshotSeconds = d->snapshotMicros = 0;
            Snapshot(win, 0);
        } else {
            d->snapshotSeconds = im->Seconds, d->snapshotMicros = im->Micros;
            Snapshot(win, 1);
        }
        break;
    case kIconifyButton: Push(win, win, 2, {KELM_Window_ActionIconify, 1}); break;
    case kMenuButton: kel::DoMethod(win, KELM_Window_HandleWinborderMenu); break;
    }
    return true;
}

// Step 16: keys and disk changes reach notifications on the input-event attribute.
void InputEventAttribute(Object *win, WindowData *d, IntuiMessage *im) {
    UBYTE cls = 0;
    if (im->Class == IDCMP_RAWKEY) cls = IECLASS_RAWKEY;
    else if (im->Class == IDCMP_DISKINSERTED) cls = IECLASS_DISKINSERTED;
    else if (im->Class == IDCMP_DISKREMOVED) cls = IECLASS_DISKREMOVED;
    // The event is emptied first, so other message classes leave no stale key behind. It lives in
    // the window data because the attribute hands out its address.
    d->inputEvent = InputEvent{};
    d->inputEvent.ie_Class = cls;
    if (!cls) return;
    d->inputEvent.ie_Code = im->Code;
    d->inputEvent.ie_Qualifier = im->Qualifier;
    d->inputEvent.ie_TimeStamp.Seconds = im->Seconds;
    d->inputEvent.ie_TimeStamp.Microseconds = im->Micros;
    SetAttr(win, KELA_Window_InputEvent, reinterpret_cast<ULONG>(&d->inputEvent));
}

} // namespace

namespace kel::window {

// Rebuilds the handler order: first the active object's nodes, then the default object's, then the
// rest, each group by descending priority. It also renews the flags that decide who is given the
// control key.
void Resort(WindowData *d) {
    MinList groups[3];
    for (MinList &g : groups) IExec->NewList(reinterpret_cast<List *>(&g));
    while (auto *n = reinterpret_cast<KEL_EventHandlerNode *>(IExec->RemTail(reinterpret_cast<List *>(&d->handlers)))) {
        // Depth is added to the priority given at registration, so with equal priorities a child
        // comes before its parent: 0 at depth 3 becomes 3. Starting from the saved value keeps
        // repeated sorting from adding the depth twice.
        n->ehn_Priority = BYTE(BYTE(n->ehn_Reserved) + Depth(n->ehn_Object));
        n->ehn_Flags &= ~UWORD(kIsActive | kInside);
        Object *o = n->ehn_Object;
        int group = 2;
        if (d->activeObject && o == d->activeObject) group = 0;
        else if (d->defaultObject && o == d->defaultObject) group = 1;
        Enqueue(&groups[group], n);
        // Objects inside the active one get a flag but stay in the third group; only the object
        // itself moves to the front. The default object's flags are given where the active object
        // has no claim.
        if (d->activeObject && (o == d->activeObject || Inside(o, d->activeObject)))
            n->ehn_Flags |= o == d->activeObject ? kIsActive : kInside;
        else if (d->defaultObject && (o == d->defaultObject || Inside(o, d->defaultObject)))
            n->ehn_Flags |= o == d->defaultObject ? kIsActive : kInside;
    }
    for (MinList &g : groups)
        while (Node *n = IExec->RemHead(reinterpret_cast<List *>(&g))) IExec->AddTail(reinterpret_cast<List *>(&d->handlers), n);
}

void RecalcSignals(WindowData *d) {
    // While locked, the masks stay as they are. LockMode calls this again when it unlocks.
    if (d->locked) return;
    ULONG handlers = 0;
    for (MinNode *n = d->handlers.mlh_Head; n->mln_Succ; n = n->mln_Succ)
        handlers |= reinterpret_cast<KEL_EventHandlerNode *>(n)->ehn_Events;
    d->handlerEvents = handlers;
    // Besides the handlers, the window needs its base events and the classes the root group asks
    // for as plain input.
    ULONG classes = handlers | d->baseEvents;
    if (d->rootGroup) classes |= KEL_AREADATA(d->rootGroup)->mad_InputClasses;
    // The toolkit's own class stays in the handlers' union; the window system never sends it.
    if (d->ri && d->ri->Window) IIntuition->ModifyIDCMP(d->ri->Window, classes & ~ULONG(KEL_IDCMP_MOUSEOBJECT));
}

// Runs one message through the steps in a fixed order. It answers 0 if the message was not taken,
// 1 if it was dealt with and 2 if the window went away meanwhile.
ULONG Input(Object *win, Msg msg) {
    WindowData *d = WinData(win);
    auto *im = reinterpret_cast<IntuiMessage *>(Word(msg, 1));
    const LONG key = LONG(Word(msg, 2));
    // Additions and removals only set these marks, so many changes cost one sort and one mask
    // update. Both come before the message is checked and therefore happen without a message too.
    if (d->resort) {
        Resort(d);
        d->resort = false;
    }
    if (d->recompute) {
        RecalcSignals(d);
        d->recompute = false;
    }
    if (!im || !d->ri || !d->ri->Window || im->IDCMPWindow != d->ri->Window) return 0;
    struct Window *w = d->ri->Window;
    // User activity restarts the delay of the timed close. If the application no longer accepts
    // the handle, it is forgotten.
    if (d->closeHandle && (im->Class & kTimedCloseEvents) &&
        !ToApplication(win, KELM_Application_SetPushMethodDelay, d->closeHandle, ULONG(d->closeDelay)))
        d->closeHandle = 0;
    // The flag keeps the window system from opening its own menu on the right button, so that the
    // press arrives here as a message.
    if (im->Class != IDCMP_INTUITICKS) w->Flags |= WFLG_RMBTRAP;
    const bool rightPress = im->Class == IDCMP_MOUSEBUTTONS && im->Code == MENUDOWN;
    if (d->rightButtonCounter > 10 && rightPress) {
        d->rightButtonCounter = 0;
        return 1;
    }
    // A sleeping window still handles its deactivation and, if asked to, pointer tracking; the
    // second test of the sleep count stops it from going further.
    if (d->sleepCount && !d->sleepKeepTracking && im->Class != IDCMP_INACTIVEWINDOW) return 0;
    // Ticks are ignored while a system menu is open and shortly after. The last tick under the
    // menu sets 3 and counts it down to 2, so two more are dropped once it has closed.
    if (w->Flags & WFLG_MENUSTATE) d->menuTickSkip = 3;
    if (im->Class == IDCMP_INTUITICKS && d->menuTickSkip) {
        d->menuTickSkip--;
        return 1;
    }
    bool helpChanged = false;
    if (im->Class == IDCMP_INTUITICKS || im->Class == IDCMP_MOUSEBUTTONS) helpChanged = TrackPointer(win, d, im, key);
    // Handlers are told that the pointer has left, with coordinates of -1 standing for a point
    // outside. The real coordinates come back for the rest of the steps, and the tracked ones are
    // reset so that the next look is not skipped when the pointer has not moved.
    if (im->Class == IDCMP_INACTIVEWINDOW && d->mouseObject) {
        SetAttr(win, KELA_Window_MouseObject, 0);
        const WORD x = im->MouseX, y = im->MouseY;
        im->MouseX = im->MouseY = -1;
        OfferPointerChange(d, im, key);
        im->MouseX = x, im->MouseY = y;
        d->trackedX = d->trackedY = -1;
    }
    if (d->sleepCount) return 0;
    // The range test comes first, as it keeps the shift from being done with the -1 that means no
    // key.
    if (key >= kNextGadget && key <= kPopupKey && !(d->disabledKeys & (1UL << key))) ControlKey(win, d, im, key);
    // Closing may have been carried out during the call, and the steps below use the render info
    // without testing it.
    if (!d->ri) return 2;
    BubbleTiming(win, d, im, helpChanged);
    if (im->Class == IDCMP_RAWKEY && MenuShortcut(win, d, im)) return 1;
    if (PerClass(win, d, im)) return 1;
    if (!d->ri) return 2;
    if (BorderGadget(win, d, im)) d->inputEvent.ie_Class = 0;
    else InputEventAttribute(win, d, im);
    // The cleared class tells the caller that the message was eaten. A right press that no handler
    // wanted goes to the window's own menu handling.
    if (Dispatch(d, im, key)) im->Class = 0;
    else if (rightPress) kel::DoMethod(win, KELM_Window_HandleRMB, im);
    return d->ri ? 1 : 2;
}

// A null node just recomputes the signals. For a node, 1 means that it was added and 0 that it was
// registered already.
ULONG AddEventHandler(Object *win, KEL_EventHandlerNode *node) {
    WindowData *d = WinData(win);
    if (!node) {
        RecalcSignals(d);
        return 0;
    }
    if (node->ehn_Flags & kRegistered) return 0;
    // Resort overwrites the priority, so the given one is saved here; RemEventHandler puts it
    // back.
    node->ehn_Reserved = UBYTE(node->ehn_Priority);
    node->ehn_Flags |= kRegistered;
    // Inserting into a list being walked would upset the order, so the node waits until Dispatch
    // has finished its walk.
    if (d->cursor) {
        IExec->AddTail(reinterpret_cast<List *>(&d->pending), reinterpret_cast<Node *>(node));
    } else {
        Enqueue(&d->handlers, node);
        // The walk is skipped for classes no handler asked for: a node of the base
        // classes, which asks for no recomputation, must count at once.
        d->handlerEvents |= node->ehn_Events;
        if (node->ehn_Events & ~d->baseEvents) d->recompute = true;
    }
    d->resort = true;
    return 1;
}

ULONG RemEventHandler(Object *win, KEL_EventHandlerNode *node) {
    WindowData *d = WinData(win);
    if (!node || !(node->ehn_Flags & kRegistered)) return 0;
    node->ehn_Flags &= ~kRegistered;
    // Stepping the cursor back has to precede the unlinking, because the predecessor is read from
    // the node itself.
    if (node == d->cursor) d->cursor = reinterpret_cast<KEL_EventHandlerNode *>(node->ehn_Node.mln_Pred);
    // Remove needs no list, so a node still waiting among the pending ones is taken out in the
    // same way.
    IExec->Remove(reinterpret_cast<Node *>(node));
    if (node->ehn_Events & ~d->baseEvents) d->recompute = true;
    node->ehn_Priority = BYTE(node->ehn_Reserved);
    return 1;
}

// Locking lets many handlers come and go without touching the window's event mask; unlocking
// brings it up to date once.
ULONG LockMode(Object *win, ULONG flag) {
    WindowData *d = WinData(win);
    d->locked = flag != 0;
    if (!flag) RecalcSignals(d);
    return 0;
}

ULONG ShowBubble(Object *win, Object *obj, LONG x, LONG y) {
    WindowData *d = WinData(win);
    // The object was named when the bubble was pushed; it may have left the window since.
    if (!d->ri || d->openBubble || !InTree(d, obj)) return 0;
    d->openBubble = reinterpret_cast<WindowBubble *>(kel::DoMethod(obj, KELM_Area_CreateBubble, x, y, 0, 0));
    if (!d->openBubble) return 0;
    // BubbleTiming compares against this, so the same help does not come up again while the
    // pointer stays on its object.
    d->lastBubbleObject = obj;
    // After a first bubble the delay drops to one tick if the setting allows it, so moving on to
    // another object shows its help almost at once.
    d->bubbleDelay = Config(win, kBubbleItem) ? 1 : 0;
    return 1;
}

ULONG HideBubble(Object *win) {
    WindowData *d = WinData(win);
    if (!d->openBubble) return 0;
    KELP_DeleteBubble(d->openBubble);
    d->openBubble = nullptr;
    // The bubble may have covered parts of the window, so it is asked to see to its refresh.
    kel::DoMethod(win, KELM_Window_CheckRefresh);
    return 0;
}

} // namespace kel::window

bool WindowBubbleBelongsTo(Object *win, Object *obj) {
    // A render info may name an object standing in for a window.
    KELP_Class *cl = KEL_OBJCLASS(win);
    while (cl && cl != WindowClass) cl = cl->cl_Super;
    // The instance data of a foreign object must not be read as a window's, so such an object
    // simply owns no bubble.
    if (!cl) return false;
    const WindowBubble *b = WinData(win)->openBubble;
    return b && b->owner == obj;
}

namespace kel::window {

ULONG ResyncBubbles(Object *win) {
    WindowData *d = WinData(win);
    struct Window *w = d->ri ? d->ri->Window : nullptr;
    if (!w) return 0;
    for (MinNode *n = d->bubbles.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        auto *b = reinterpret_cast<WindowBubble *>(n);
        // Bubbles keep their distance to the window: with an offset of 20 and a window moved to
        // 100, the bubble goes to 120. Its size stays as it is, and it is put back in front of the
        // window.
        IIntuition->ChangeWindowBox(b->window, w->LeftEdge + b->xOffset, w->TopEdge + b->yOffset, b->window->Width,
                                    b->window->Height);
        IIntuition->MoveWindowInFrontOf(b->window, w);
    }
    return 0;
}

ULONG ShowHelp(Object *win) {
    WindowData *d = WinData(win);
    Object *app = kel::ApplicationOf(win);
    ULONG file = 0;
    // Without an application or a help file there is nothing to open.
    if (!app || !IIntuition->GetAttr(KELA_Application_HelpFile, app, &file) || !file) return 0;
    CONST_STRPTR node = nullptr;
    LONG line = 0;
    // Node and line are searched independently, and the first one found wins. They may therefore
    // come from different objects: the node from a group, say, and the line from the gadget inside
    // it.
    auto look = [&](Object *o) {
        if (!node) node = KEL_NOTIFYDATA(o)->nd_HelpNode;
        if (!line) line = KEL_NOTIFYDATA(o)->nd_HelpLine;
    };
    // The search goes from the object under the pointer outwards, then to the window and the
    // application, so the most specific help comes first.
    for (Object *o = d->mouseObject; o; o = KEL_NOTIFYDATA(o)->nd_Parent) look(o);
    look(win);
    look(app);
    kel::DoMethod(app, KELM_Application_ShowHelp, win, file, node, line);
    return 0;
}

} // namespace kel::window
