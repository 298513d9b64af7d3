#include "key_mapping.h"
#include "us_keymap.h"
#include <cstring>
#include <initializer_list>

namespace tavro::keymap {
namespace {

// The accent a previous key press leaves pending, if it was a dead key.
UBYTE PendingAccent(UBYTE code, UBYTE qualifier) {
    if (code & IECODE_UP_PREFIX) return kNoAccent;
    KeyOutput out = Resolve(code, qualifier);
    return out.kind == OutputKind::Dead ? out.value : UBYTE(kNoAccent);
}

struct Keystroke {
    UBYTE code, qualifier;
};

constexpr UBYTE kStrokeQualifiers[] = {0, IEQUALIFIER_LSHIFT, IEQUALIFIER_LALT, IEQUALIFIER_LSHIFT | IEQUALIFIER_LALT};

// The first key that gives c as a plain character: without qualifiers first, then with
// shift, alt, both, and last with control. Keys of the numeric pad are left out: their
// qualifier does not fit the pair's byte.
bool FindStroke(UBYTE c, Keystroke &stroke) {
    for (UBYTE q : kStrokeQualifiers)
        for (int code = 0; code <= IECODE_KEY_CODE_LAST; code++) {
            const KeyDef *k = KeyAt(UBYTE(code));
            if (!k || k->numericPad) continue;
            KeyOutput out = Resolve(UBYTE(code), q);
            if (out.kind == OutputKind::Char && out.value == c) {
                stroke = {UBYTE(code), q};
                return true;
            }
        }
    for (UBYTE q : {UBYTE(0), UBYTE(IEQUALIFIER_LSHIFT)})
        for (int code = 0; code <= IECODE_KEY_CODE_LAST; code++) {
            const KeyDef *k = KeyAt(UBYTE(code));
            if (!k || k->numericPad) continue;
            KeyOutput out = Resolve(UBYTE(code), q);
            if (out.kind == OutputKind::Char && ApplyControl(out.value) == c) {
                stroke = {UBYTE(code), UBYTE(q | IEQUALIFIER_CONTROL)};
                return true;
            }
        }
    return false;
}

bool FindDeadKey(UBYTE accent, Keystroke &stroke) {
    for (int code = 0; code <= IECODE_KEY_CODE_LAST; code++) {
        KeyOutput out = Resolve(UBYTE(code), IEQUALIFIER_LALT);
        if (out.kind == OutputKind::Dead && out.value == accent) {
            stroke = {UBYTE(code), UBYTE(IEQUALIFIER_LALT)};
            return true;
        }
    }
    return false;
}

// One or two keystrokes for c; 0 when it cannot be typed.
int StrokesFor(UBYTE c, Keystroke strokes[2]) {
    if (FindStroke(c, strokes[0])) return 1;
    for (UBYTE base = 0x20; base < 0x7F; base++)
        for (UBYTE accent = kAcute; accent < kAccents; accent++)
            if (Compose(accent, base) == c && FindDeadKey(accent, strokes[0]) && FindStroke(base, strokes[1]))
                return 2;
    return 0;
}

} // namespace

LONG MapEvent(const InputEvent *event, STRPTR buffer, LONG length) {
    if (!event || event->ie_Class != IECLASS_RAWKEY) return 0;
    UWORD code = event->ie_Code;
    if (code & IECODE_UP_PREFIX || code > IECODE_KEY_CODE_LAST) return 0;
    UWORD qualifier = event->ie_Qualifier;
    KeyOutput out = Resolve(UBYTE(code), qualifier);
    UBYTE single;
    const char *bytes = nullptr;
    LONG count = 0;
    switch (out.kind) {
    case OutputKind::None:
    case OutputKind::Dead: return 0;
    case OutputKind::Text:
        bytes = out.text;
        count = LONG(strlen(out.text));
        break;
    case OutputKind::Char: {
        single = out.value;
        UBYTE accent = PendingAccent(event->ie_Prev1DownCode, event->ie_Prev1DownQual);
        if (UBYTE composed = Compose(accent, single)) single = composed;
        if (qualifier & kControlBit) single = ApplyControl(single);
        bytes = reinterpret_cast<const char *>(&single);
        count = 1;
        break;
    }
    }
    if (!buffer || length < count) return -1;
    memcpy(buffer, bytes, size_t(count));
    return count;
}

LONG MapText(CONST_STRPTR text, LONG count, STRPTR buffer, LONG length) {
    if (count <= 0) return 0;
    if (!text) return -2;
    LONG pairs = 0;
    for (LONG i = 0; i < count; i++) {
        Keystroke strokes[2];
        int n = StrokesFor(UBYTE(text[i]), strokes);
        if (n == 0) return -2;
        if (!buffer || (pairs + n) * 2 > length) return -1;
        for (int k = 0; k < n; k++) {
            buffer[2 * pairs] = char(strokes[k].code);
            buffer[2 * pairs + 1] = char(strokes[k].qualifier);
            pairs++;
        }
    }
    return pairs;
}

} // namespace tavro::keymap
