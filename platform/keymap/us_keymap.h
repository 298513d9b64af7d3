#ifndef TAVRO_KEYMAP_US_KEYMAP_H
#define TAVRO_KEYMAP_US_KEYMAP_H
// The one keymap of the platform: the US layout with a Latin-1 Alt layer and five dead
// accents on Alt-F, G, H, J and K. Raw key codes are positions; this says what each
// position gives under the qualifier keys.
#include <exec/types.h>

namespace tavro::keymap {

enum class OutputKind : UBYTE { None, Char, Dead, Text };
enum Accent : UBYTE { kNoAccent = 0, kAcute, kGrave, kCircumflex, kTilde, kDiaeresis, kAccents };

struct KeyOutput {
    OutputKind kind = OutputKind::None;
    UBYTE value = 0;              // the character, or the Accent of a dead key
    const char *text = nullptr;   // OutputKind::Text: the bytes (CSI sequences)
};

// The four layers a key has, by shift (bit 0) and alt (bit 1).
constexpr int kLayers = 4;
constexpr UWORD kShiftBits = 0x0003, kCapsBit = 0x0004, kControlBit = 0x0008, kAltBits = 0x0030;

struct KeyDef {
    KeyOutput layer[kLayers];
    bool capsable = false;   // Caps Lock acts as shift (the letters)
    bool numericPad = false; // a key of the numeric pad
};

// The key at a raw code (0x00-0x7F, releases excluded), or nullptr when it gives nothing.
const KeyDef *KeyAt(UBYTE code);

// What the key gives with these qualifiers, before dead-key composition and control.
KeyOutput Resolve(UBYTE code, UWORD qualifier);

// The character an accent makes of c, or 0 when c takes no such accent.
UBYTE Compose(UBYTE accent, UBYTE c);

// Control applied to a character: letters and @[\]^_ become 0x00-0x1F, space 0x00.
UBYTE ApplyControl(UBYTE c);

// PS/2 set-1 make code (0x00-0x7F, or 0xE0xx after the extension prefix) to raw key code;
// 0xFF when the key has no raw code.
UBYTE RawKeyForScanCode(ULONG scanCode);

} // namespace tavro::keymap

#endif
