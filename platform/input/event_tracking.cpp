// What the input task keeps from the events it passes: the qualifier word (the keyboard
// owns the low bits, the mouse the top four) and the two key presses before the
// current one, which raw key events carry for dead keys.
#include "input_private.h"

namespace tavro::input {
namespace {

constexpr UWORD kKeyboardBits = 0x07FF, kKeyboardKeep = 0xF800;
constexpr UWORD kMouseBits = 0xF000, kMouseKeep = 0x0FFF;
constexpr UBYTE kSecondMouseClass = 23; // moves of a second pointing device

bool IsMouseClass(UBYTE cls) { return cls == IECLASS_RAWMOUSE || cls == kSecondMouseClass; }

// Qualifier keys, the mouse buttons and a few special keys do not repeat; they leave
// the history alone.
bool Repeatable(UWORD code) { return code <= 0x5F || (code >= 0x6B && code <= 0x71 && code != 0x6E); }

} // namespace

void TrackKeyEvent(InputEvent &event) {
    InputState &s = State();
    s.qualifier = UWORD((s.qualifier & kKeyboardKeep) | (event.ie_Qualifier & kKeyboardBits));
    event.ie_Qualifier = s.qualifier;
    UWORD code = event.ie_Code;
    if (code & IECODE_UP_PREFIX || !Repeatable(code)) return;
    event.ie_Prev1DownCode = UBYTE(s.prev1Code);
    event.ie_Prev1DownQual = UBYTE(s.prev1Qual);
    event.ie_Prev2DownCode = UBYTE(s.prev2Code);
    event.ie_Prev2DownQual = UBYTE(s.prev2Qual);
    s.prev2Code = s.prev1Code;
    s.prev2Qual = s.prev1Qual;
    s.prev1Code = code;
    s.prev1Qual = s.qualifier;
}

void TrackMouseEvent(InputEvent &event) {
    InputState &s = State();
    s.qualifier = UWORD((event.ie_Qualifier & kMouseBits) | (s.qualifier & kMouseKeep));
    event.ie_Qualifier = s.qualifier;
}

ULONG AddEvents(InputEvent *events, ULONG length) {
    InputState &s = State();
    ULONG count = length / sizeof(InputEvent); // a trailing part event is left alone
    ULONG processed = 0;
    for (ULONG i = 0; i < count;) {
        InputEvent *e = &events[i];
        if (e->ie_Class == IECLASS_RAWKEY) {
            TrackKeyEvent(*e);
            DispatchEvent(e);
            processed++;
            i++;
            continue;
        }
        if (!IsMouseClass(e->ie_Class)) {
            i++; // not an event the keyboard or the mouse could have sent
            continue;
        }
        ULONG last = i;
        UWORD buttons = UWORD(e->ie_Qualifier & kMouseBits);
        if (buttons == (s.qualifier & kMouseBits)) {
            // A run of moves with the same buttons comes out as one move by the sum.
            UWORD code = e->ie_Code, qualifier = e->ie_Qualifier;
            while (last + 1 < count && events[last + 1].ie_Class == e->ie_Class &&
                   (events[last + 1].ie_Qualifier & kMouseBits) == buttons) {
                InputEvent &next = events[last + 1];
                next.ie_X = WORD(next.ie_X + events[last].ie_X);
                next.ie_Y = WORD(next.ie_Y + events[last].ie_Y);
                next.ie_Code = code;
                next.ie_Qualifier = qualifier;
                last++;
            }
        }
        processed += last - i + 1;
        TrackMouseEvent(events[last]);
        DispatchEvent(&events[last]);
        i = last + 1;
    }
    return processed * sizeof(InputEvent);
}

} // namespace tavro::input
