// The test driver: the keyboard and the mouse of the running system, worked from the
// host. Keys and mouse events go in as IND_ADDEVENT (so the input task tracks qualifiers
// and key history as for real devices); other events as IND_WRITEEVENT.
#include "../intuition_private.h"
#include "../../exec/kernel.h"
#include "../../input/input_client.h"
#include "../../keymap/key_mapping.h"
#include "../../keymap/us_keymap.h"
#include <devices/input.h>
#include <intuition/screens.h>
#include <tavro/host.h>
#include <tavro/input_driver.h>
#include <cstring>
#include <vector>

namespace tavro::driver {
namespace {

// What the driver has pressed and not yet released. Event qualifiers are built from it, and
// ResetInput uses it to let go of what is still down.
struct DriverState {
    UWORD heldKeys = 0;   // qualifier keys held down
    bool capsLock = false;
    UWORD buttons = 0;    // IEQUALIFIER_LEFTBUTTON ... held
    // Read only while intuition::Base() is null; with a window system running, PointerX and
    // PointerY take its position instead.
    WORD x = 0, y = 0;    // where the pointer is when no window system follows it
};

DriverState &Driver() {
    static DriverState state;
    return state;
}

// A drag goes through points in between, as with a real mouse, so code that follows moves sees
// several of them.
constexpr int kDragSteps = 4;

// Caps Lock gives 0 like an ordinary key: it toggles instead of being held, so DriverState keeps
// it apart from heldKeys.
UWORD QualifierOfKey(UWORD code) {
    switch (code) {
    case RAWKEY_LSHIFT: return IEQUALIFIER_LSHIFT;
    case RAWKEY_RSHIFT: return IEQUALIFIER_RSHIFT;
    case RAWKEY_CONTROL: return IEQUALIFIER_CONTROL;
    case RAWKEY_LALT: return IEQUALIFIER_LALT;
    case RAWKEY_RALT: return IEQUALIFIER_RALT;
    case RAWKEY_LCOMMAND: return IEQUALIFIER_LCOMMAND;
    case RAWKEY_RCOMMAND: return IEQUALIFIER_RCOMMAND;
    default: return 0;
    }
}

// The up prefix is masked off, so press and release codes of a button give the same bit.
UWORD QualifierOfButton(UWORD button) {
    switch (button & ~IECODE_UP_PREFIX) {
    case IECODE_LBUTTON: return IEQUALIFIER_LEFTBUTTON;
    case IECODE_RBUTTON: return IEQUALIFIER_RBUTTON;
    case IECODE_MBUTTON: return IEQUALIFIER_MIDBUTTON;
    default: return 0;
    }
}

UWORD KeyboardQualifier() {
    const DriverState &d = Driver();
    return UWORD(d.heldKeys | (d.capsLock ? IEQUALIFIER_CAPSLOCK : 0));
}

// The driver stands for the keyboard and the mouse, outside the input path: it cannot
// wait for the system to settle from inside the input task.
bool OnInputTask() { return gIExec->FindTask(nullptr) == gIExec->FindTask(INPUTNAME); }

// The other sending functions end up here. The event is taken by value so its link can be cleared,
// which sends exactly one event whatever chain the caller's was part of.
void Send(InputEvent e) {
    e.ie_NextEvent = nullptr;
    bool fromDevices = e.ie_Class == IECLASS_RAWKEY || e.ie_Class == IECLASS_RAWMOUSE;
    if (OnInputTask()) {
        KernelLog("input driver: called on the input task\n");
        return;
    }
    DoInputRequest(fromDevices ? IND_ADDEVENT : IND_WRITEEVENT, &e, sizeof e);
    // With no window system to follow the pointer, the driver adds up the moves itself so that
    // MovePointer can still work out distances.
    if (e.ie_Class == IECLASS_RAWMOUSE && !intuition::Base()) {
        Driver().x = WORD(Driver().x + e.ie_X);
        Driver().y = WORD(Driver().y + e.ie_Y);
    }
    // Lets the tasks woken by the event run before the caller goes on, so a test can look at the
    // result straight after the call.
    Settle();
}

// The coordinates are distances, as IEQUALIFIER_RELATIVEMOUSE says. The button bits come from the
// driver's state, so callers update that state before building the event.
InputEvent MouseEvent(UWORD code, WORD dx, WORD dy) {
    InputEvent e{};
    e.ie_Class = IECLASS_RAWMOUSE;
    e.ie_Code = code;
    e.ie_Qualifier = UWORD(Driver().buttons | IEQUALIFIER_RELATIVEMOUSE);
    e.ie_X = dx;
    e.ie_Y = dy;
    return e;
}

// The extra qualifiers go into this one event and are not remembered as held; keys that are down
// and Caps Lock are added from the driver's state.
void SendKey(UWORD code, UWORD qualifiers) {
    InputEvent e{};
    e.ie_Class = IECLASS_RAWKEY;
    e.ie_Code = code;
    e.ie_Qualifier = UWORD(KeyboardQualifier() | qualifiers);
    // Looked up without the up prefix, so the release of a numeric pad key is marked like its
    // press.
    const keymap::KeyDef *k = keymap::KeyAt(UBYTE(code & ~IECODE_UP_PREFIX));
    if (k && k->numericPad) e.ie_Qualifier |= IEQUALIFIER_NUMERICPAD;
    Send(e);
}

WORD ScreenLeft(const Window *w) { return w && w->WScreen ? w->WScreen->LeftEdge : 0; }
WORD ScreenTop(const Window *w) { return w && w->WScreen ? w->WScreen->TopEdge : 0; }

// Where a click activates the window without hitting a gadget: the middle of its drag
// bar, or just inside its top-left corner.
void ActivationPoint(const Window *w, WORD &x, WORD &y) {
    if (w->BorderTop > 2 && (w->Flags & WFLG_DRAGBAR)) {
        x = WORD(w->Width / 2);
        y = WORD(w->BorderTop / 2);
    } else {
        x = w->BorderLeft;
        y = w->BorderTop;
    }
}

const MenuItem *ItemOf(const Window *w, UWORD number, const Menu **menuOut, const MenuItem **parentOut) {
    // A menu number packs 5 bits of menu, 6 of item and 5 of sub-item. 0xF841 is menu 1, item 2
    // and sub-item 0x1F, which stands for no sub-item.
    UWORD menu = number & 0x1F, item = (number >> 5) & 0x3F, sub = (number >> 11) & 0x1F;
    const Menu *m = w->MenuStrip;
    for (UWORD i = 0; m && i < menu; i++) m = m->NextMenu;
    // Item 0x3F means no item, so a number that names just a menu finds nothing.
    if (!m || item == 0x3F) return nullptr;
    const MenuItem *it = m->FirstItem;
    for (UWORD i = 0; it && i < item; i++) it = it->NextItem;
    if (!it) return nullptr;
    *menuOut = m;
    *parentOut = nullptr;
    if (sub == 0x1F) return it;
    const MenuItem *s = it->SubItem;
    for (UWORD i = 0; s && i < sub; i++) s = s->NextItem;
    // The parent is given back only when a sub-item was found; PickMenuItems takes a parent as the
    // sign that it must pass through a submenu.
    if (s) *parentOut = it;
    return s;
}

} // namespace

WORD PointerX() { return intuition::Base() ? intuition::Base()->MouseX : Driver().x; }
WORD PointerY() { return intuition::Base() ? intuition::Base()->MouseY : Driver().y; }

// Sent as a distance from the present position, since the mouse events are relative. If the
// pointer is already there, MovePointerBy sends nothing.
void MovePointer(WORD x, WORD y) { MovePointerBy(WORD(x - PointerX()), WORD(y - PointerY())); }

void MovePointerBy(WORD dx, WORD dy) {
    if (!dx && !dy) return;
    Send(MouseEvent(IECODE_NOBUTTON, dx, dy));
}

// Takes a position inside the window and adds the window's place on its screen and the screen's
// own offset.
void PointAt(const Window *w, WORD x, WORD y) {
    if (!w) return;
    MovePointer(WORD(ScreenLeft(w) + w->LeftEdge + x), WORD(ScreenTop(w) + w->TopEdge + y));
}

void PressButton(UWORD button) {
    // Changed before the event is built, so the press already carries its own button bit;
    // ReleaseButton clears the bit first in the same way.
    Driver().buttons |= QualifierOfButton(button);
    Send(MouseEvent(UWORD(button & ~IECODE_UP_PREFIX), 0, 0));
}

void ReleaseButton(UWORD button) {
    Driver().buttons &= UWORD(~QualifierOfButton(button));
    Send(MouseEvent(UWORD(button | IECODE_UP_PREFIX), 0, 0));
}

void Click(UWORD button) {
    PressButton(button);
    ReleaseButton(button);
}

void ClickAt(const Window *w, WORD x, WORD y, UWORD button) {
    PointAt(w, x, y);
    Click(button);
}

void Drag(WORD fromX, WORD fromY, WORD toX, WORD toY, UWORD button) {
    MovePointer(fromX, fromY);
    PressButton(button);
    // From x 10 to 30 the pointer stops at 15, 20, 25 and 30. Multiplying before dividing makes
    // the last step land exactly on the target.
    for (int step = 1; step <= kDragSteps; step++)
        MovePointer(WORD(fromX + (toX - fromX) * step / kDragSteps), WORD(fromY + (toY - fromY) * step / kDragSteps));
    ReleaseButton(button);
}

// Qualifier keys stay held for later events until ReleaseKey. The state changes before sending, so
// the press of a shift key carries the shift bit.
void PressKey(UWORD code, UWORD qualifiers) {
    code &= UWORD(~IECODE_UP_PREFIX);
    DriverState &d = Driver();
    d.heldKeys |= QualifierOfKey(code);
    // Caps Lock changes on the press alone; ReleaseKey leaves it, so one TypeKey toggles it once.
    if (code == RAWKEY_CAPSLOCK) d.capsLock = !d.capsLock;
    SendKey(code, qualifiers);
}

void ReleaseKey(UWORD code, UWORD qualifiers) {
    code &= UWORD(~IECODE_UP_PREFIX);
    Driver().heldKeys &= UWORD(~QualifierOfKey(code));
    SendKey(UWORD(code | IECODE_UP_PREFIX), qualifiers);
}

void TypeKey(UWORD code, UWORD qualifiers) {
    PressKey(code, qualifiers);
    ReleaseKey(code, qualifiers);
}

// Gives false, with no key sent, for a null text or one the keymap cannot turn into strokes.
bool TypeText(const char *text) {
    if (!text) return false;
    std::string chars(text);
    // The Return key produces a carriage return, so a newline has to become one before the keymap
    // can find its key.
    for (char &c : chars)
        if (c == '\n') c = '\r';
    std::vector<char> strokes(chars.size() * 4 + 4);
    LONG pairs = keymap::MapText(chars.c_str(), LONG(chars.size()), strokes.data(), LONG(strokes.size()));
    if (pairs < 0) return false;
    const std::pair<UWORD, UWORD> qualifierKeys[] = {
        {IEQUALIFIER_LSHIFT, RAWKEY_LSHIFT}, {IEQUALIFIER_LALT, RAWKEY_LALT}, {IEQUALIFIER_CONTROL, RAWKEY_CONTROL}};
    for (LONG i = 0; i < pairs; i++) {
        // MapText fills the buffer with pairs of key code and qualifier byte, hence the step of
        // two.
        UWORD code = UBYTE(strokes[2 * i]), needs = UBYTE(strokes[2 * i + 1]);
        std::vector<UWORD> pressed;
        // For a stroke that needs left shift, the shift key itself goes down, the key is typed,
        // and shift comes up again. One the caller already holds is not pressed, so it is not
        // released afterwards either.
        for (auto [bit, key] : qualifierKeys)
            if ((needs & bit) && !(Driver().heldKeys & bit)) {
                PressKey(key);
                pressed.push_back(key);
            }
        TypeKey(code);
        // Let go in the reverse order of pressing, as nested keys would be.
        for (auto it = pressed.rbegin(); it != pressed.rend(); ++it) ReleaseKey(*it);
    }
    return true;
}

void TurnWheel(WORD dx, WORD dy) {
    InputEvent e{};
    e.ie_Class = IECLASS_MOUSEWHEEL;
    // This class goes in as IND_WRITEEVENT and not by the device route, so the present qualifiers
    // are filled in here.
    e.ie_Qualifier = InputQualifier();
    e.ie_X = dx;
    e.ie_Y = dy;
    Send(e);
}

// On a virtual clock the time is simply moved on and no real time passes; otherwise the task waits
// on the timer device. If the port, request or device cannot be had, the wait is left out.
void Pause(ULONG micros) {
    if (VirtualClock()) {
        AdvanceClock(micros);
    } else {
        MsgPort *port = gIExec->CreateMsgPort();
        auto *tr = port ? reinterpret_cast<TimeRequest *>(gIExec->CreateIORequest(port, sizeof(TimeRequest))) : nullptr;
        if (tr && gIExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &tr->Request, 0) == 0) {
            tr->Request.io_Command = TR_ADDREQUEST;
            // The timer takes seconds and microseconds apart: 2500000 becomes 2 and 500000.
            tr->Time = {micros / 1000000, micros % 1000000};
            gIExec->DoIO(&tr->Request);
            gIExec->CloseDevice(&tr->Request);
        }
        gIExec->DeleteIORequest(reinterpret_cast<IORequest *>(tr));
        gIExec->DeleteMsgPort(port);
    }
    Settle();
}

// Clicks like a user and then checks the outcome, so it gives false when another window lies over
// the point and takes the click.
bool ActivateWindow(Window *w) {
    if (!w) return false;
    WORD x, y;
    ActivationPoint(w, x, y);
    ClickAt(w, x, y);
    return intuition::Base() && intuition::Base()->ActiveWindow == w;
}

// True means the window moved, not that it went the full distance. The old position is kept
// because the drag changes the window's own fields.
bool MoveWindow(Window *w, WORD dx, WORD dy) {
    if (!w || !(w->Flags & WFLG_DRAGBAR) || w->BorderTop <= 2) return false;
    WORD left = w->LeftEdge, top = w->TopEdge;
    WORD x = WORD(ScreenLeft(w) + left + w->Width / 2), y = WORD(ScreenTop(w) + top + w->BorderTop / 2);
    Drag(x, y, WORD(x + dx), WORD(y + dy));
    return w->LeftEdge != left || w->TopEdge != top;
}

bool ResizeWindow(Window *w, WORD dw, WORD dh) {
    if (!w || !(w->Flags & WFLG_SIZEGADGET)) return false;
    WORD width = w->Width, height = w->Height;
    // Just inside the bottom-right corner, where the size gadget sits.
    WORD x = WORD(ScreenLeft(w) + w->LeftEdge + w->Width - 3), y = WORD(ScreenTop(w) + w->TopEdge + w->Height - 3);
    Drag(x, y, WORD(x + dw), WORD(y + dh));
    return w->Width != width || w->Height != height;
}

void DamageWindow(Window *w, const Rectangle &area) {
    if (!w || !w->WLayer || !intuition::Layers() || !intuition::Gfx()) return;
    Layer *l = w->WLayer;
    intuition::Layers()->LockLayer(0, l);
    // The layer is marked for refresh only if the area really got into its damage list.
    if (l->DamageList && intuition::Gfx()->OrRectRegion(l->DamageList, &area)) l->Flags |= LAYERREFRESH;
    // Released before the event goes out: Send waits for the input path, which would be stuck if
    // it needed this layer.
    intuition::Layers()->UnlockLayer(l);
    InputEvent e{};
    e.ie_Class = IECLASS_REFRESHWINDOW;
    e.ie_EventAddress = w;
    Send(e);
}

// Menu items sit below the screen's title bar, at their menu's left edge plus their own
// offsets; sub-items are offset from their item.
bool PickMenuItems(Window *w, std::initializer_list<UWORD> menuNumbers) {
    if (!w || !w->MenuStrip || menuNumbers.size() == 0) return false;
    const Screen *s = w->WScreen;
    if (!s) return false;
    std::vector<std::pair<WORD, WORD>> titles, points, parents;
    // Every position is worked out before anything is pressed, so one bad number gives false
    // without leaving a menu open or a choice half made.
    for (UWORD number : menuNumbers) {
        const Menu *m = nullptr;
        const MenuItem *parent = nullptr;
        const MenuItem *it = ItemOf(w, number, &m, &parent);
        if (!it) return false;
        // With the screen at 0,0, a bar 10 high and a menu at 40, an item at 0,12 of size 60 by 10
        // has its middle at 40 + 0 + 30 = 70 across and 11 + 12 + 5 = 28 down.
        WORD left = WORD(s->LeftEdge + m->LeftEdge), top = WORD(s->TopEdge + s->BarHeight + 1);
        titles.emplace_back(WORD(left + m->Width / 2), WORD(s->TopEdge + m->TopEdge + s->BarHeight / 2));
        WORD x = left, y = top;
        if (parent) {
            x = WORD(x + parent->LeftEdge);
            y = WORD(y + parent->TopEdge);
            parents.emplace_back(WORD(x + parent->Width / 2), WORD(y + parent->Height / 2));
        } else {
            // Marks an item that is not in a submenu, so the second loop goes straight from the
            // title to it. Keeps the three lists the same length.
            parents.emplace_back(WORD(-1), WORD(-1));
        }
        points.emplace_back(WORD(x + it->LeftEdge + it->Width / 2), WORD(y + it->TopEdge + it->Height / 2));
    }
    // The menus belong to the active window, so this one has to be active before the right button
    // goes down.
    if (intuition::Base() && intuition::Base()->ActiveWindow != w && !ActivateWindow(w)) return false;
    PressButton(IECODE_RBUTTON);
    for (size_t i = 0; i < points.size(); i++) {
        MovePointer(titles[i].first, titles[i].second);
        if (parents[i].first >= 0) MovePointer(parents[i].first, parents[i].second);
        MovePointer(points[i].first, points[i].second);
        // With the right button held, a left click picks an item and keeps the menus open. The
        // last item is picked by letting the right button go.
        if (i + 1 < points.size()) Click(IECODE_LBUTTON);
    }
    ReleaseButton(IECODE_RBUTTON);
    return true;
}

void SendEvent(const InputEvent &event) { Send(event); }

void Settle() {
    Task *self = gIExec->FindTask(nullptr);
    // At the lowest priority, Reschedule lets the other ready tasks run first; this one gets the
    // processor back when they wait. The old priority is then restored.
    BYTE old = gIExec->SetTaskPri(self, -128);
    gIExec->Reschedule();
    gIExec->SetTaskPri(self, old);
}

// Releases go out as ordinary events, so the input task's view of the keys and buttons is cleared
// along with the driver's.
void ResetInput() {
    DriverState &d = Driver();
    const UWORD keys[] = {RAWKEY_LSHIFT, RAWKEY_RSHIFT, RAWKEY_CONTROL, RAWKEY_LALT,
                          RAWKEY_RALT,   RAWKEY_LCOMMAND, RAWKEY_RCOMMAND};
    for (UWORD k : keys)
        if (d.heldKeys & QualifierOfKey(k)) ReleaseKey(k);
    // Typed only when on, because the key toggles: typing it otherwise would switch Caps Lock on.
    if (d.capsLock) TypeKey(RAWKEY_CAPSLOCK);
    for (UWORD b : {UWORD(IECODE_LBUTTON), UWORD(IECODE_RBUTTON), UWORD(IECODE_MBUTTON)})
        if (d.buttons & QualifierOfButton(b)) ReleaseButton(b);
}

} // namespace tavro::driver
