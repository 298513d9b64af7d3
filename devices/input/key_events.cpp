// What the input task keeps from the events it passes on: the qualifier word (the keyboard
// owns the low eleven bits, the mouse the top four), the two keys pressed before, key
// repeat, and the merging of mouse moves.
#include "input_base.h"
#include <proto/exec.h>

namespace input {
namespace {

bool IsMouseClass(UBYTE cls) { return cls == IECLASS_RAWMOUSE || cls == kSecondMouseClass; }
bool IsKeyClass(UBYTE cls) { return cls == IECLASS_RAWKEY || cls == IECLASS_EXTENDEDRAWKEY; }
UWORD SetOf(ULONG key) { return UWORD(key >> 24); }
UWORD CodeOf(ULONG key) { return UWORD(key); }

void SendRepeat(InputBase *ib, const TimeVal &delay) {
    ib->repeat->Request.io_Command = TR_ADDREQUEST;
    ib->repeat->Time = delay;
    IExec->SendIO(&ib->repeat->Request);
    ib->repeatSent = 1;
}

} // namespace

void TrackKeyQualifier(InputBase *ib, InputEvent &e) {
    ib->qualifier = UWORD((ib->qualifier & ~kKeyboardBits) | (e.ie_Qualifier & kKeyboardBits));
    e.ie_Qualifier = ib->qualifier;
}

void TrackMouseQualifier(InputBase *ib, InputEvent &e) {
    ib->qualifier = UWORD((e.ie_Qualifier & kMouseBits) | (ib->qualifier & ~kMouseBits));
    e.ie_Qualifier = ib->qualifier;
}

ULONG KeyValue(const InputEvent &e) {
    ULONG key = e.ie_Code;
    if (e.ie_Class == IECLASS_EXTENDEDRAWKEY) key |= ULONG(e.ie_SubClass) << 24;
    return key;
}

// Qualifier keys, the mouse buttons and a few special keys never repeat.
bool Repeatable(ULONG key) {
    UWORD code = CodeOf(key);
    return SetOf(key) != 0 || code <= 0x5F || (code >= 0x6B && code <= 0x71 && code != 0x6E);
}

void FillHistory(InputBase *ib, InputEvent &e, ULONG key, bool temporary) {
    if (SetOf(key)) {
        static ExtKeyHistory scratch; // for injected events: valid while the chain is walked
        ExtKeyHistory *h = &scratch;
        if (!temporary) {
            h = &ib->history[ib->nextHistory];
            ib->nextHistory ^= 1;
        }
        *h = ExtKeyHistory{0, SetOf(ib->previous.key), CodeOf(ib->previous.key), ib->previous.qualifier,
                           SetOf(ib->beforePrevious.key), CodeOf(ib->beforePrevious.key),
                           ib->beforePrevious.qualifier};
        e.ie_EventAddress = h;
        return;
    }
    auto code = [](ULONG k) { return UBYTE(SetOf(k) ? 0x80 : CodeOf(k)); };
    e.ie_Prev1DownCode = code(ib->previous.key);
    e.ie_Prev1DownQual = UBYTE(ib->previous.qualifier);
    e.ie_Prev2DownCode = code(ib->beforePrevious.key);
    e.ie_Prev2DownQual = UBYTE(ib->beforePrevious.qualifier);
}

void ShiftHistory(InputBase *ib, ULONG key) {
    ib->beforePrevious = ib->previous;
    ib->previous = {key, ib->qualifier};
}

void StopRepeatTimer(InputBase *ib) {
    if (!ib->repeatSent) return;
    if (!IExec->CheckIO(&ib->repeat->Request)) IExec->AbortIO(&ib->repeat->Request);
    IExec->WaitIO(&ib->repeat->Request);
    ib->repeatSent = 0;
}

void StartRepeat(InputBase *ib, ULONG key, UWORD qualifier) {
    StopRepeatTimer(ib);
    ib->repeatQualifier = UWORD((qualifier & IEQUALIFIER_NUMERICPAD) | IEQUALIFIER_REPEAT);
    ib->repeatKey = key;
    IExec->Forbid();
    TimeVal threshold = ib->threshold;
    IExec->Permit();
    SendRepeat(ib, threshold);
}

namespace {
// A key event on its way to the handlers: the qualifiers follow it, a key let go ends its
// repeat, a repeatable key pressed goes into the history. A typed key starts repeating; an
// injected one holds the repeat, keeping its key.
void PassKeyEvent(InputBase *ib, InputEvent *e, bool injected) {
    TrackKeyQualifier(ib, *e);
    ULONG key = KeyValue(*e);
    if (key & IECODE_UP_PREFIX) {
        if ((ib->repeatKey | IECODE_UP_PREFIX) == key) {
            ib->repeatKey = kNoKey;
            StopRepeatTimer(ib);
        }
    } else if (Repeatable(key)) {
        FillHistory(ib, *e, key, injected);
        ShiftHistory(ib, key);
        if (injected) StopRepeatTimer(ib);
        else StartRepeat(ib, key, e->ie_Qualifier);
    }
    Dispatch(ib, e);
}
} // namespace

void KeyboardEvent(InputBase *ib, InputEvent *e) { PassKeyEvent(ib, e, false); }

// The repeat timer came back: the repeating key's event, then the next one a period on.
void RepeatEvent(InputBase *ib) {
    ib->repeatSent = 0;
    if (ib->repeatKey == kNoKey) return;
    InputEvent &e = ib->repeatEvent;
    e = InputEvent{};
    ULONG key = ib->repeatKey;
    e.ie_Class = SetOf(key) ? IECLASS_EXTENDEDRAWKEY : IECLASS_RAWKEY;
    e.ie_SubClass = UBYTE(SetOf(key));
    e.ie_Code = CodeOf(key);
    FillHistory(ib, e, key, false);
    e.ie_Qualifier = UWORD((ib->qualifier & ~IEQUALIFIER_NUMERICPAD) | ib->repeatQualifier);
    Dispatch(ib, &e);
    IExec->Forbid();
    TimeVal period = ib->period;
    IExec->Permit();
    SendRepeat(ib, period);
}

ULONG MergeMouseRun(InputBase *ib, InputEvent *events, ULONG i, ULONG count) {
    ULONG last = i;
    UWORD buttons = UWORD(events[i].ie_Qualifier & kMouseBits);
    if (buttons == (ib->qualifier & kMouseBits)) {
        UWORD code = events[i].ie_Code, qualifier = events[i].ie_Qualifier;
        while (last + 1 < count && events[last + 1].ie_Class == events[i].ie_Class &&
               (events[last + 1].ie_Qualifier & kMouseBits) == buttons) {
            InputEvent &next = events[last + 1];
            next.ie_X = WORD(next.ie_X + events[last].ie_X);
            next.ie_Y = WORD(next.ie_Y + events[last].ie_Y);
            next.ie_Code = code;
            next.ie_Qualifier = qualifier;
            last++;
        }
    }
    return last;
}

ULONG AddEvents(InputBase *ib, InputEvent *events, ULONG length) {
    ULONG count = length / sizeof(InputEvent); // a part of an event at the end is left alone
    ULONG processed = 0;
    for (ULONG i = 0; i < count;) {
        InputEvent *e = &events[i];
        if (IsKeyClass(e->ie_Class)) {
            PassKeyEvent(ib, e, true);
            processed++;
            i++;
            continue;
        }
        if (!IsMouseClass(e->ie_Class)) {
            i++;
            continue;
        }
        ULONG last = MergeMouseRun(ib, events, i, count);
        processed += last - i + 1;
        TrackMouseQualifier(ib, events[last]);
        Dispatch(ib, &events[last]);
        i = last + 1;
    }
    return processed * sizeof(InputEvent);
}

} // namespace input
