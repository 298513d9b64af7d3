#ifndef KNOB_PICTURES_H
#define KNOB_PICTURES_H
// The pictures and the read-out font built into Knob.kel (knob_pictures.cpp, written by
// knob_pictures.py).
#include <exec/types.h>

namespace knob {

constexpr LONG kKnobWidth = 31, kKnobHeight = 36, kDotSize = 3;
extern const UBYTE kDisplayKnob32[];    // at rest, bzip2
extern const ULONG kDisplayKnob32Size;
extern const UBYTE kDisplayKnobSel32[]; // while turned, bzip2
extern const ULONG kDisplayKnobSel32Size;
extern const UBYTE kIndicator32[];      // the position dot, raw
extern const ULONG kIndicator32Size;

// "kelknob.font": glyphs '+' to '9' and one for any other character, 5 x 6 each.
constexpr UBYTE kFontLow = 0x2B, kFontHigh = 0x39;
constexpr UWORD kFontHeight = 6, kFontWidth = 5, kFontModulo = 10;
extern const UBYTE kDisplayFontData[];
extern const ULONG kDisplayFontDataSize;

} // namespace knob

#endif
