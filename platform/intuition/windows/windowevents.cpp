// The window system's answer to input: the pointer moves over the input screen, a click
// activates the window under it (a pop-up window leaves the activation where it is, so the
// window it opened over keeps getting the input), goes to a gadget or a frame gadget, or is
// reported to the active window; keys go to the active gadget or the active window; the
// menu button shows the menus. RAWMOUSE motion is relative; POINTERPOS and NEWPOINTERPOS
// place the pointer.
#include "window_system.h"
#include "../../exec/kernel.h"
#include <interfaces/keymap.h>

namespace tavro::intuition {
namespace {

// Turns one input event at a time into pointer moves, window activation, gadget input, frame
// actions and messages. HandleInputEvent takes the lock, notes the event's time and qualifier, and
// hands the event on by class, mainly to Moved, Button and Key. What must last between events is
// in gIn: the active gadget and the pending frame action. A press starts one of them through
// ClickGadgets; later events reach the gadget through FeedGadget, and the release of the select
// button carries the action out in FinishAction. EndGadget closes an activation the gadget ended
// itself, while the abort functions cut it short without a GADGETUP.
enum Action { ACT_NONE, ACT_SYS, ACT_MOVE, ACT_SIZE };

// A null gadget means none is active, and ACT_NONE that no action is pending; gi, actionKind and
// the start position may then hold old values.
struct InputState {
    WORD x = 0, y = 0;       // on the input screen
    UWORD qualifier = 0;
    UWORD buttons = 0;       // IEQUALIFIER_*BUTTON held
    // the active gadget
    Window *gadgetWindow = nullptr;
    Requester *gadgetRequester = nullptr;
    Gadget *gadget = nullptr;
    // A copy, since the activation outlasts the function that prepared it.
    GadgetInfo gi{};
    // a frame gadget being pressed, or a drag or size
    Action action = ACT_NONE;
    Window *actionWindow = nullptr;
    int actionKind = SYSG_COUNT;
    // The pointer position at the press; FinishAction takes the move or size from the difference.
    WORD startX = 0, startY = 0;
};
InputState gIn;

KeymapIFace *gKeymap = nullptr;
// Set at the first attempt, so a keymap that could not be opened is not tried again at each key
// stroke.
bool gKeymapTried = false;

constexpr UWORD kButtonBits = IEQUALIFIER_LEFTBUTTON | IEQUALIFIER_RBUTTON | IEQUALIFIER_MIDBUTTON;

// The button bits come from the button events seen here, not from the event's own qualifier, so
// the two cannot disagree in a message.
UWORD Qualifier() { return UWORD((gIn.qualifier & ~kButtonBits) | gIn.buttons); }

bool Inside(const IBox &b, LONG x, LONG y) { return x >= b.Left && y >= b.Top && x < b.Left + b.Width && y < b.Top + b.Height; }

// The text a key stroke gives, through the keymap; 0 characters without one.
LONG MapKey(const InputEvent *ie, char *buffer, LONG size) {
    if (!gKeymapTried) {
        gKeymapTried = true;
        if (Library *lib = gIExec->OpenLibrary("keymap.library", 0)) {
            gKeymap = reinterpret_cast<KeymapIFace *>(gIExec->GetInterface(lib, "main", 1, nullptr));
            if (!gKeymap) gIExec->CloseLibrary(lib);
        }
    }
    if (!gKeymap) return 0;
    // The copy is cut off from the event's chain so that this one stroke is mapped alone.
    InputEvent copy = *ie;
    copy.ie_NextEvent = nullptr;
    return gKeymap->MapRawKey(&copy, reinterpret_cast<STRPTR>(buffer), size, nullptr);
}

// Copies the pointer into the public fields. Windows of the input screen get it relative to
// themselves: x = 100 with LeftEdge 30 and BorderLeft 4 gives MouseX 70 and GZZMouseX 66. It can
// be negative or past the window's size when the pointer is outside.
void UpdatePointerFields() {
    IntuitionBase *base = Base();
    base->MouseX = gIn.x;
    base->MouseY = gIn.y;
    Screen *s = InputScreen();
    if (!s) return;
    s->MouseX = gIn.x;
    s->MouseY = gIn.y;
    for (Window *w = s->FirstWindow; w; w = w->NextWindow) {
        w->MouseX = WORD(gIn.x - w->LeftEdge);
        w->MouseY = WORD(gIn.y - w->TopEdge);
        w->GZZMouseX = WORD(w->MouseX - w->BorderLeft);
        w->GZZMouseY = WORD(w->MouseY - w->BorderTop);
    }
}

// Keeps the pointer on the input screen: a width of 640 allows 0 to 639. With no screen it goes to
// 0, 0.
void MoveTo(LONG x, LONG y) {
    Screen *s = InputScreen();
    const LONG maxX = s ? s->Width - 1 : 0, maxY = s ? s->Height - 1 : 0;
    gIn.x = WORD(x < 0 ? 0 : x > maxX ? maxX : x);
    gIn.y = WORD(y < 0 ? 0 : y > maxY ? maxY : y);
    UpdatePointerFields();
}

// Where a gadget's box is, and the pointer relative to it.
void GadgetPointer(IBox *box, WORD *rx, WORD *ry) {
    // Needs an active gadget, as gadget and gadgetWindow are used unchecked.
    GadgetBox(gIn.gadget, &gIn.gi, box);
    LONG ox = gIn.gadgetWindow->LeftEdge, oy = gIn.gadgetWindow->TopEdge;
    // A requester's gadgets are placed relative to the requester, and that relative to the window.
    // Pointer 100, window 20, requester 10 and box 5 give 65.
    if (Requester *r = gIn.gadgetRequester) {
        ox += r->LeftEdge;
        oy += r->TopEdge;
    }
    *rx = WORD(gIn.x - ox - box->Left);
    *ry = WORD(gIn.y - oy - box->Top);
}

// Called before GadgetGoInactive, so that code reached from there finds no active gadget and
// cannot end the same one twice. It leaves gi alone.
void ClearGadget() {
    gIn.gadget = nullptr;
    gIn.gadgetWindow = nullptr;
    gIn.gadgetRequester = nullptr;
}

// One pass finds the nearest candidates on both sides of from, and the first and last for wrapping
// round. In a list A, B, C, going forward from C gives A. Disabled gadgets and those without
// GFLG_TABCYCLE are passed over. The result is null when from is the only candidate.
Gadget *TabNeighbour(Window *w, Requester *req, Gadget *from, bool forward) {
    Gadget *list = req ? req->ReqGadget : w->FirstGadget;
    Gadget *prev = nullptr, *first = nullptr, *last = nullptr, *after = nullptr;
    bool seen = false;
    for (Gadget *g = list; g; g = g->NextGadget) {
        if (!(g->Flags & GFLG_TABCYCLE) || (g->Flags & GFLG_DISABLED)) continue;
        if (!first) first = g;
        last = g;
        if (g == from) {
            seen = true;
            continue;
        }
        if (!seen) prev = g;
        else if (!after) after = g;
    }
    if (forward) return after ? after : first != from ? first : nullptr;
    return prev ? prev : last != from ? last : nullptr;
}

// A gadget's activation ended with result r; true when the event goes on to the window.
bool EndGadget(ULONG r, LONG termination) {
    // Everything is copied out first, because ClearGadget empties gIn and activating the next
    // gadget fills it anew.
    Gadget *g = gIn.gadget;
    Window *w = gIn.gadgetWindow;
    Requester *req = gIn.gadgetRequester;
    GadgetInfo gi = gIn.gi;
    ClearGadget();
    // FALSE marks an end the gadget chose itself; the abort paths pass TRUE.
    GadgetGoInactive(g, &gi, FALSE);
    // Both are needed: the gadget's result must confirm the action and the gadget must ask for
    // release reports. The message's code is the low 16 bits of the termination value.
    if ((r & GMR_VERIFY) && (g->Activation & GACT_RELVERIFY))
        SendIDCMP(w, IDCMP_GADGETUP, UWORD(termination), Qualifier(), g);
    // Comes after GADGETUP, so the program hears of the old gadget before the next one is
    // activated.
    if (r & (GMR_NEXTACTIVE | GMR_PREVACTIVE)) {
        if (Gadget *next = TabNeighbour(w, req, g, (r & GMR_NEXTACTIVE) != 0)) ActivateGadgetForKeys(w, req, next);
    }
    return (r & GMR_REUSE) != 0;
}

// Gives the event to the active gadget; true when the gadget used it.
bool FeedGadget(InputEvent *ie) {
    if (!gIn.gadget) return false;
    IBox box;
    WORD rx, ry;
    GadgetPointer(&box, &rx, &ry);
    // Changes below must not reach the caller's event, which may still go on to the window after
    // GMR_REUSE.
    InputEvent ev = *ie;
    ev.ie_NextEvent = nullptr;
    if (ev.ie_Class == IECLASS_POINTERPOS || ev.ie_Class == IECLASS_NEWPOINTERPOS) {
        // Gadgets follow the pointer through mouse events.
        ev.ie_Class = IECLASS_RAWMOUSE;
        ev.ie_SubClass = IESUBCLASS_COMPATIBLE;
        ev.ie_Code = IECODE_NOBUTTON;
        // The event held an absolute place, which would read as a huge relative move. The movement
        // is zeroed, and the gadget learns the position from rx and ry.
        ev.ie_X = 0;
        ev.ie_Y = 0;
        ev.ie_Qualifier = UWORD(ev.ie_Qualifier | IEQUALIFIER_RELATIVEMOUSE);
    }
    LONG termination = 0;
    const ULONG r = GadgetHandleInput(gIn.gadget, &gIn.gi, &ev, &termination, rx, ry);
    // Compared as a whole value, not as a bit: other results mean that the activation is over.
    if (r == GMR_MEACTIVE) return true;
    return !EndGadget(r, termination);
}

// Makes g the active gadget and ends another one first. False means that the gadget finished at
// once and handed the event back, so the caller may still report it to the window.
bool StartGadget(Window *w, Requester *req, Gadget *g, const GadgetInfo &gi, InputEvent *ie) {
    if (gIn.gadget) {
        GadgetInfo old = gIn.gi;
        Gadget *og = gIn.gadget;
        ClearGadget();
        GadgetGoInactive(og, &old, TRUE);
    }
    gIn.gadgetWindow = w;
    gIn.gadgetRequester = req;
    gIn.gadget = g;
    gIn.gi = gi;
    IBox box;
    WORD rx, ry;
    GadgetPointer(&box, &rx, &ry);
    // Sent before the activation, so that GADGETDOWN precedes the GADGETUP of a gadget that ends
    // at once.
    if (g->Activation & GACT_IMMEDIATE) SendIDCMP(w, IDCMP_GADGETDOWN, 0, Qualifier(), g);
    LONG termination = 0;
    const ULONG r = GadgetGoActive(g, &gIn.gi, ie, &termination, rx, ry);
    if (r == GMR_MEACTIVE) return true;
    return !EndGadget(r, termination);
}

// Notes what the press began; the effect waits for the release. Dragging and sizing change nothing
// on screen meanwhile, while the other kinds are drawn selected.
void StartAction(Window *w, int kind) {
    WindowExtra *we = ExtraOf(w);
    gIn.actionWindow = w;
    gIn.actionKind = kind;
    gIn.startX = gIn.x;
    gIn.startY = gIn.y;
    if (kind == SYSG_DRAG) {
        gIn.action = ACT_MOVE;
    } else if (kind == SYSG_SIZE) {
        gIn.action = ACT_SIZE;
    } else {
        gIn.action = ACT_SYS;
        we->sys[kind].Flags |= GFLG_SELECTED;
        RenderWindowFrame(we);
    }
}

// A window is in front when no other window's layer in front of it overlaps it.
bool InFront(Window *w) {
    const Rectangle &b = w->WLayer->bounds;
    for (Layer *l = w->WLayer->front; l; l = l->front) {
        // Layers that belong to no window do not count as covering it.
        if (!l->Window) continue;
        const Rectangle &o = l->bounds;
        // The bounds are inclusive: 0 to 9 and 10 to 19 touch but do not overlap.
        if (o.MinX <= b.MaxX && o.MaxX >= b.MinX && o.MinY <= b.MaxY && o.MaxY >= b.MinY) return false;
    }
    return true;
}

void FinishAction() {
    const Action action = gIn.action;
    Window *w = gIn.actionWindow;
    const int kind = gIn.actionKind;
    // Cleared before acting, so that calls made from the window functions below find no action
    // pending.
    gIn.action = ACT_NONE;
    gIn.actionWindow = nullptr;
    // The window may have closed since the press, so the pointer is looked up before it is used.
    WindowExtra *we = OpenWindowRecord(w);
    if (!we) return;
    const LONG dx = gIn.x - gIn.startX, dy = gIn.y - gIn.startY;
    if (action == ACT_MOVE) {
        // The whole drag becomes one move: pressed at 50 and released at 80 gives dx = 30. A
        // release on the same spot does nothing.
        if (dx || dy) Self()->MoveWindow(w, dx, dy);
        return;
    }
    if (action == ACT_SIZE) {
        if (dx || dy) Self()->SizeWindow(w, dx, dy);
        return;
    }
    we->sys[kind].Flags &= ~GFLG_SELECTED;
    RenderWindowFrame(we);
    IBox box;
    FrameGadgetBox(we, &we->sys[kind], &box);
    // Letting go outside the gadget cancels it; the selected look has already been taken off
    // above.
    if (!Inside(box, gIn.x - w->LeftEdge, gIn.y - w->TopEdge)) return;
    switch (kind) {
    // The program is asked to close; the window stays open here.
    case SYSG_CLOSE: SendIDCMP(w, IDCMP_CLOSEWINDOW, 0, Qualifier(), nullptr); break;
    case SYSG_DEPTH:
        // The depth gadget works both ways: a window that nothing covers goes to the back, a
        // covered one comes to the front.
        if (InFront(w)) Self()->WindowToBack(w);
        else Self()->WindowToFront(w);
        break;
    case SYSG_ZOOM: Self()->ZipWindow(w); break;
    default: break;
    }
}

// A click in a requester of a blocked window: its gadgets, or nothing.
bool ClickRequesters(Window *w, InputEvent *ie) {
    const LONG x = gIn.x - w->LeftEdge, y = gIn.y - w->TopEdge;
    // Starts at FirstRequest and goes on to older ones, so where requesters overlap the first
    // match takes the click.
    for (Requester *r = w->FirstRequest; r; r = r->OlderRequest) {
        const IBox rb{r->LeftEdge, r->TopEdge, r->Width, r->Height};
        if (!Inside(rb, x, y)) continue;
        for (Gadget *g = r->ReqGadget; g; g = g->NextGadget) {
            if (g->Flags & GFLG_DISABLED) continue;
            GadgetInfo gi{};
            PrepareGadgetInfo(&gi, w, r, g);
            IBox b;
            GadgetBox(g, &gi, &b);
            const LONG gx = x - r->LeftEdge, gy = y - r->TopEdge;
            if (!Inside(b, gx, gy)) continue;
            if (GadgetHitTest(g, &gi, WORD(gx - b.Left), WORD(gy - b.Top)) != GMR_GADGETHIT) continue;
            // The result is not used: even a press that the gadget hands back stays within the
            // requester.
            StartGadget(w, r, g, gi, ie);
            return true;
        }
        // The requester itself was hit but none of its gadgets, so the click ends here and does
        // not reach an older requester beneath.
        return true;
    }
    // A click beside the requesters counts as used too, which keeps a blocked window from
    // receiving SELECTDOWN.
    return true;
}

// A select-button press on the window: frame gadgets and gadgets first.
bool ClickGadgets(Window *w, InputEvent *ie) {
    WindowExtra *we = ExtraOf(w);
    if (WindowBlocked(w)) return ClickRequesters(w, ie);
    const LONG x = gIn.x - w->LeftEdge, y = gIn.y - w->TopEdge;
    // The first match in list order wins. A disabled gadget is passed over, so the click can reach
    // one behind it or the window.
    for (Gadget *g = w->FirstGadget; g; g = g->NextGadget) {
        if (g->Flags & GFLG_DISABLED) continue;
        const int kind = FrameGadgetKind(we, g);
        if (kind != SYSG_COUNT) {
            IBox b;
            FrameGadgetBox(we, g, &b);
            if (!Inside(b, x, y)) continue;
            StartAction(w, kind);
            return true;
        }
        GadgetInfo gi{};
        PrepareGadgetInfo(&gi, w, nullptr, g);
        IBox b;
        GadgetBox(g, &gi, &b);
        if (!Inside(b, x, y)) continue;
        // A point in the box may still miss, since the gadget's own hit test decides.
        if (GadgetHitTest(g, &gi, WORD(x - b.Left), WORD(y - b.Top)) != GMR_GADGETHIT) continue;
        return StartGadget(w, nullptr, g, gi, ie);
    }
    return false;
}

// Offers a move to one taker in order: shown menus, a pending frame action (which reports
// nothing), the active gadget, then the active window if it has WFLG_REPORTMOUSE.
void Moved(InputEvent *ie, LONG dx, LONG dy) {
    Window *a = ActiveWindow();
    if (MenusShown()) {
        MenuInput(ie, a, gIn.x, gIn.y);
        return;
    }
    if (gIn.action != ACT_NONE) return;
    if (gIn.gadget) {
        // A gadget that follows the pointer reports the moves, with itself as the address.
        Window *gw = gIn.gadgetWindow;
        Gadget *g = gIn.gadget;
        // Read before FeedGadget, which may end the activation and clear gIn; the last move is
        // then still reported.
        const bool follow = (g->Activation & GACT_FOLLOWMOUSE) != 0;
        FeedGadget(ie);
        if (follow && gw == a) SendIDCMP(a, IDCMP_MOUSEMOVE, IECODE_NOBUTTON, Qualifier(), g);
        return;
    }
    if (!a || !(a->Flags & WFLG_REPORTMOUSE)) return;
    MessageDetails d;
    // The message carries the movement in place of the position. These are the event's deltas
    // before clamping, so they go on at the screen's edge where the pointer itself stops.
    if (a->IDCMPFlags & IDCMP_DELTAMOVE) {
        d.positioned = true;
        d.mouseX = WORD(dx);
        d.mouseY = WORD(dy);
    }
    SendIDCMP(a, IDCMP_MOUSEMOVE, IECODE_NOBUTTON, Qualifier(), nullptr, d);
}

void Button(InputEvent *ie) {
    const UWORD code = ie->ie_Code;
    // A release is the press code with the up bit added: 0xE8 is the release of 0x68.
    const bool up = (code & IECODE_UP_PREFIX) != 0;
    const UWORD button = UWORD(code & ~IECODE_UP_PREFIX);
    const UWORD bit = button == IECODE_LBUTTON ? IEQUALIFIER_LEFTBUTTON
                      : button == IECODE_RBUTTON ? IEQUALIFIER_RBUTTON
                      : button == IECODE_MBUTTON ? IEQUALIFIER_MIDBUTTON
                                                 : 0;
    if (!bit) return;
    // Updated before any message goes out, so a press is reported with its own button bit set and
    // a release without it.
    if (up) gIn.buttons &= UWORD(~bit);
    else gIn.buttons |= bit;
    Window *a = ActiveWindow();
    if (MenusShown()) {
        MenuInput(ie, a, gIn.x, gIn.y);
        return;
    }
    // A gadget that ends with GMR_REUSE hands the event on, as if it had not been active.
    if (gIn.gadget && FeedGadget(ie)) return;
    if (button == IECODE_LBUTTON) {
        if (up) {
            // Wherever the pointer is, this release belongs to the frame action, and the window
            // gets no SELECTUP for it.
            if (gIn.action != ACT_NONE) FinishAction();
            else if (a) SendIDCMP(a, IDCMP_MOUSEBUTTONS, SELECTUP, Qualifier(), nullptr);
            return;
        }
        // No window under the pointer gives null: the active window is then deactivated below and
        // the click goes nowhere.
        Window *hit = WindowAt(InputScreen(), gIn.x, gIn.y);
        Window *target = hit;
        if (hit && ExtraOf(hit)->popUp) {
            // The window the pop-up opened over keeps the input.
            target = a;
        } else if (hit != a) {
            SetActiveWindow(hit);
        }
        if (!target) return;
        // Gadgets are tried only when the click landed on the target itself. A click on a pop-up
        // while another window is active becomes a plain SELECTDOWN for that window.
        if (target == hit && ClickGadgets(target, ie)) return;
        SendIDCMP(target, IDCMP_MOUSEBUTTONS, SELECTDOWN, Qualifier(), nullptr);
        return;
    }
    if (button == IECODE_RBUTTON) {
        // The press opens the menus only for a window that has a strip, does not trap the button,
        // is not blocked by a requester and has no frame action going on. Otherwise it is reported
        // as MENUDOWN.
        if (!up && a && a->MenuStrip && !(a->Flags & WFLG_RMBTRAP) && !WindowBlocked(a) && gIn.action == ACT_NONE) {
            MenuInput(ie, a, gIn.x, gIn.y);
            return;
        }
        if (a) SendIDCMP(a, IDCMP_MOUSEBUTTONS, up ? MENUUP : MENUDOWN, Qualifier(), nullptr);
        return;
    }
    if (a) SendIDCMP(a, IDCMP_MOUSEBUTTONS, up ? MIDDLEUP : MIDDLEDOWN, Qualifier(), nullptr);
}

void Key(InputEvent *ie) {
    // A gadget that ends with GMR_REUSE hands the event on, as if it had not been active.
    if (gIn.gadget && FeedGadget(ie)) return;
    Window *a = ActiveWindow();
    if (!a) return;
    const UWORD code = ie->ie_Code;
    const bool up = (code & IECODE_UP_PREFIX) != 0;
    const UWORD qual = Qualifier();
    if (!up && (qual & (IEQUALIFIER_LCOMMAND | IEQUALIFIER_RCOMMAND)) && a->MenuStrip && !WindowBlocked(a)) {
        // The command key with a letter: the menu item with that shortcut.
        InputEvent plain = *ie;
        // Without the command bits the keymap gives the plain character. The full qualifier still
        // goes to MenuCommandKey.
        plain.ie_Qualifier = UWORD(plain.ie_Qualifier & ~(IEQUALIFIER_LCOMMAND | IEQUALIFIER_RCOMMAND));
        char text[4];
        if (MapKey(&plain, text, sizeof text) == 1 && MenuCommandKey(a, UBYTE(text[0]), qual)) return;
    }
    if (!up && (a->IDCMPFlags & IDCMP_VANILLAKEY)) {
        char text[4];
        // Only a press that maps to exactly one character is sent as VANILLAKEY. Keys that give
        // none or several, and releases, go on as RAWKEY.
        if (MapKey(ie, text, sizeof text) == 1) {
            SendIDCMP(a, IDCMP_VANILLAKEY, UBYTE(text[0]), qual, nullptr);
            return;
        }
    }
    // This array lives until the function returns, which is enough because SendIDCMP copies the
    // data.
    const UBYTE prev[4] = {ie->ie_Prev1DownCode, ie->ie_Prev1DownQual, ie->ie_Prev2DownCode, ie->ie_Prev2DownQual};
    MessageDetails d;
    d.prevKeys = prev;
    d.repeat = (qual & IEQUALIFIER_REPEAT) != 0;
    SendIDCMP(a, IDCMP_RAWKEY, code, qual, nullptr, d);
}

// The wheel goes to the active window, not to the one under the pointer.
void Wheel(InputEvent *ie) {
    Window *a = ActiveWindow();
    if (!a) return;
    IntuiWheelData wheel{};
    wheel.Version = INTUIWHEELDATA_VERSION;
    wheel.WheelX = ie->ie_X;
    wheel.WheelY = ie->ie_Y;
    MessageDetails d;
    d.wheel = &wheel;
    SendIDCMP(a, IDCMP_EXTENDEDMOUSE, IMSGCODE_INTUIWHEELDATA, Qualifier(), nullptr, d);
}

// Offers the class to the windows of all screens; SendIDCMP drops it where IDCMPFlags do not ask
// for it.
void Broadcast(ULONG cls) {
    for (Screen *s = FirstScreen(); s; s = s->NextScreen)
        for (Window *w = s->FirstWindow; w; w = w->NextWindow) SendIDCMP(w, cls, 0, Qualifier(), nullptr);
}

// Part of the window was damaged (the sender may have put the rectangles in its layer's
// damage list already; else the whole inside is): a simple-refresh window loses those
// pixels, as it would under another window, and the program is asked to refresh.
void DamageWindow(Window *w) {
    // The event brings just an address, so it is checked against the open windows before use.
    WindowExtra *we = OpenWindowRecord(w);
    if (!we) return;
    Layer *l = w->WLayer;
    // Held while the damage list is read and extended, and released before ReportDamage runs.
    Layers()->LockLayer(0, l);
    // The flag alone is not enough: without a rectangle in the list there would be nothing to
    // repair, so the whole inside is added.
    const bool marked = (l->Flags & LAYERREFRESH) && l->DamageList && l->DamageList->RegionRectangle;
    if (!marked) {
        // Bounds are inclusive, hence the - 1: Width 100 with BorderRight 4 ends at 95. Borders
        // that leave no inside add no rectangle.
        const Rectangle inner{w->BorderLeft, w->BorderTop, WORD(w->Width - w->BorderRight - 1),
                              WORD(w->Height - w->BorderBottom - 1)};
        if (l->DamageList && inner.MaxX >= inner.MinX && inner.MaxY >= inner.MinY) Gfx()->OrRectRegion(l->DamageList, &inner);
        l->Flags |= LAYERREFRESH;
    }
    if ((l->Flags & LAYERSIMPLE) && l->DamageList) {
        const Region *r = l->DamageList;
        // A region's rectangles are relative to its bounds: bounds.MinX 10 and a rectangle from 5
        // to 8 erase 15 to 18.
        for (const RegionRectangle *rr = r->RegionRectangle; rr; rr = rr->Next)
            Gfx()->EraseRect(w->RPort, WORD(r->bounds.MinX + rr->bounds.MinX), WORD(r->bounds.MinY + rr->bounds.MinY),
                             WORD(r->bounds.MinX + rr->bounds.MaxX), WORD(r->bounds.MinY + rr->bounds.MaxY));
    }
    Layers()->UnlockLayer(l);
    ReportDamage(we->screen);
}

} // namespace

void PointerPosition(WORD *x, WORD *y) {
    *x = gIn.x;
    *y = gIn.y;
}

UWORD CurrentQualifier() { return Qualifier(); }

bool GadgetActive() { return gIn.gadget != nullptr; }

// Builds a timer event for the active gadget and feeds it like other input, so a tick can also end
// the activation. A tick handed back goes to no window.
void GadgetTimerTick(const TimeVal *stamp) {
    if (!gIn.gadget) return;
    InputEvent ev{};
    ev.ie_Class = IECLASS_TIMER;
    ev.ie_Code = IECODE_NOBUTTON;
    ev.ie_Qualifier = Qualifier();
    if (stamp) ev.ie_TimeStamp = *stamp;
    FeedGadget(&ev);
}

// Must run while the window's record still exists, since ExtraOf(w) is written to. An aborted
// gadget sends no GADGETUP, and a drag or size is dropped without effect.
void AbortWindowInput(Window *w) {
    if (gIn.gadget && gIn.gadgetWindow == w) {
        Gadget *g = gIn.gadget;
        GadgetInfo gi = gIn.gi;
        ClearGadget();
        GadgetGoInactive(g, &gi, TRUE);
    }
    if (gIn.action != ACT_NONE && gIn.actionWindow == w) {
        // Only ACT_SYS set the selected flag. It is cleared without a redraw.
        if (gIn.action == ACT_SYS) ExtraOf(w)->sys[gIn.actionKind].Flags &= ~GFLG_SELECTED;
        gIn.action = ACT_NONE;
        gIn.actionWindow = nullptr;
    }
}

void AbortGadget(Gadget *g) {
    // This also drops a frame action pending in the same window.
    if (g && gIn.gadget == g) AbortWindowInput(gIn.gadgetWindow);
}

bool ActivateGadgetForKeys(Window *w, Requester *req, Gadget *g) {
    if (!OpenWindowRecord(w) || !g || (g->Flags & GFLG_DISABLED)) return false;
    const UWORD type = g->GadgetType & GTYP_GTYPEMASK;
    // Other gadget types have no use for keys and are refused.
    if (type != GTYP_STRGADGET && type != GTYP_CUSTOMGADGET) return false;
    if (gIn.gadget == g) return true;
    GadgetInfo gi{};
    PrepareGadgetInfo(&gi, w, req, g);
    if (gIn.gadget) {
        Gadget *og = gIn.gadget;
        GadgetInfo old = gIn.gi;
        ClearGadget();
        // The gadget that loses the keys is aborted, with its GadgetInfo saved before gIn is
        // filled anew.
        GadgetGoInactive(og, &old, TRUE);
    }
    gIn.gadgetWindow = w;
    gIn.gadgetRequester = req;
    gIn.gadget = g;
    gIn.gi = gi;
    LONG termination = 0;
    // No click lies behind this activation, so there is no event, the pointer is given as 0, 0 and
    // no GADGETDOWN is sent.
    const ULONG r = GadgetGoActive(g, &gIn.gi, nullptr, &termination, 0, 0);
    if (r == GMR_MEACTIVE) return true;
    EndGadget(r, termination);
    return false;
}

bool HandleInputEvent(InputEvent *ie) {
    if (!ie) return false;
    // The lock is recursive, so the window calls made further down may take it again.
    WindowSystemLock lock;
    // A stamp of zero counts as none, and the current time is used.
    const bool stamped = ie->ie_TimeStamp.Seconds || ie->ie_TimeStamp.Microseconds;
    SetEventTime(stamped ? &ie->ie_TimeStamp : nullptr);
    // Stored before the dispatch, because the messages sent below take their qualifier from it.
    gIn.qualifier = ie->ie_Qualifier;
    bool used = true;
    switch (ie->ie_Class) {
    case IECLASS_RAWMOUSE: {
        const LONG dx = ie->ie_X, dy = ie->ie_Y;
        // An event can carry both a move and a button. The move comes first, so the click lands at
        // the new position.
        if (dx || dy) {
            MoveTo(gIn.x + dx, gIn.y + dy);
            Moved(ie, dx, dy);
        }
        if (ie->ie_Code != IECODE_NOBUTTON) Button(ie);
        break;
    }
    case IECLASS_POINTERPOS:
    case IECLASS_NEWPOINTERPOS: {
        LONG x = ie->ie_X, y = ie->ie_Y;
        if (ie->ie_Class == IECLASS_NEWPOINTERPOS && ie->ie_SubClass == IESUBCLASS_PIXEL) {
            const auto *pp = static_cast<const IEPointerPixel *>(ie->ie_EventAddress);
            // Without a position record the pointer stays where it is, but the event still counts
            // as used.
            if (!pp) break;
            x = pp->iepp_Position.X;
            y = pp->iepp_Position.Y;
        }
        // Taken before MoveTo overwrites the old position.
        const LONG dx = x - gIn.x, dy = y - gIn.y;
        MoveTo(x, y);
        if (dx || dy) Moved(ie, dx, dy);
        break;
    }
    case IECLASS_RAWKEY: Key(ie); break;
    case IECLASS_TIMER: DeliverTick(stamped ? &ie->ie_TimeStamp : nullptr); break;
    case IECLASS_MOUSEWHEEL: Wheel(ie); break;
    case IECLASS_DISKINSERTED: Broadcast(IDCMP_DISKINSERTED); break;
    case IECLASS_DISKREMOVED: Broadcast(IDCMP_DISKREMOVED); break;
    case IECLASS_NEWPREFS: Broadcast(IDCMP_NEWPREFS); break;
    case IECLASS_ACTIVEWINDOW: {
        auto *w = static_cast<Window *>(ie->ie_EventAddress);
        // The address is checked against the open windows, and a pop-up window is not activated
        // this way either.
        if (WindowExtra *we = OpenWindowRecord(w); we && !we->popUp) SetActiveWindow(w);
        break;
    }
    case IECLASS_REFRESHWINDOW: DamageWindow(static_cast<Window *>(ie->ie_EventAddress)); break;
    default: used = false; break;
    }
    // The cases leave by break, not return, so that this is reached; the stamp points into the
    // caller's event and must not stay set.
    SetEventTime(nullptr);
    return used;
}

} // namespace tavro::intuition
