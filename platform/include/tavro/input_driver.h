#ifndef TAVRO_INPUT_DRIVER_H
#define TAVRO_INPUT_DRIVER_H
// The host side of the input path: a test drives the running system as a user would.
// Every call puts its events into input.device as the keyboard and the mouse would (so
// they pass the whole handler chain: commodities, the window system ...), returns once
// the input task has handled them, and then lets every other task run until all of them
// wait, so the program's answers are there to be read. Not part of any module's
// interface.
//
// Events carry the system time. Pause moves the clock on (the virtual clock of tests
// jumps, and the input task's tenth-second ticks fall due on the way), which is how a
// test spaces its clicks.
//
// Positions are on the display (the screens' LeftEdge/TopEdge origin) unless a window
// is given; then they are relative to the window's top-left corner.
#include <devices/inputevent.h>
#include <devices/rawkeycodes.h>
#include <graphics/gfx.h>
#include <initializer_list>

struct Window;

namespace tavro::driver {

// The pointer
void MovePointer(WORD x, WORD y);
void MovePointerBy(WORD dx, WORD dy);
void PointAt(const Window *w, WORD x, WORD y);
WORD PointerX();
WORD PointerY();

// Mouse buttons: IECODE_LBUTTON, IECODE_RBUTTON or IECODE_MBUTTON.
void PressButton(UWORD button = IECODE_LBUTTON);
void ReleaseButton(UWORD button = IECODE_LBUTTON);
void Click(UWORD button = IECODE_LBUTTON);
void ClickAt(const Window *w, WORD x, WORD y, UWORD button = IECODE_LBUTTON);
// Press at the first point, move to the second in a few steps, release.
void Drag(WORD fromX, WORD fromY, WORD toX, WORD toY, UWORD button = IECODE_LBUTTON);

// Keys, by raw key code. A qualifier key (RAWKEY_LSHIFT ... RAWKEY_RCOMMAND) pressed
// here stays held until it is released; caps lock toggles on each press. Qualifiers
// given with a key are added to the held ones for that key alone. Keys of the numeric
// pad carry IEQUALIFIER_NUMERICPAD, as the keyboard sends them.
void PressKey(UWORD code, UWORD qualifiers = 0);
void ReleaseKey(UWORD code, UWORD qualifiers = 0);
void TypeKey(UWORD code, UWORD qualifiers = 0);
// Types the text through the keymap, with the shift, alt and dead keys it needs ('\n'
// is the return key). False, and nothing typed, when a character cannot be typed.
bool TypeText(const char *text);

// The wheel: steps right and down (negative: left and up).
void TurnWheel(WORD dx, WORD dy);

// Lets micros of system time pass.
void Pause(ULONG micros);

// Windows, done with the pointer as a user does them. False when the window has no such
// part (no drag bar, no size gadget, no menu) or the window system did not follow.
bool ActivateWindow(Window *w);                     // clicks its drag bar or its inner corner
bool MoveWindow(Window *w, WORD dx, WORD dy);       // drags its drag bar
bool ResizeWindow(Window *w, WORD dw, WORD dh);     // drags its size gadget
// Damages a rectangle of the window (window coordinates, as if something had covered
// it) and tells the window system, which asks the program to refresh.
void DamageWindow(Window *w, const Rectangle &area);
// Picks the items (menu numbers: menu | item << 5 | sub-item << 11) of the active
// window's menu strip in one go: right button held, the left button on each item but
// the last, released over the last. The program receives one MENUPICK whose chain
// holds them in order.
bool PickMenuItems(Window *w, std::initializer_list<UWORD> menuNumbers);

// Any other event, as the keyboard or mouse would send it (RAWKEY, RAWMOUSE) or as
// written straight into the chain (everything else).
void SendEvent(const InputEvent &event);

// Lets every other task run until all of them wait.
void Settle();

// Releases every key and button the driver holds (qualifier keys, caps lock, buttons).
void ResetInput();

} // namespace tavro::driver

#endif
