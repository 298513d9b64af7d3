#ifndef VUMETER_PICTURES_H
#define VUMETER_PICTURES_H
// The dial and the caption font built into Vumeter.kel (vumeter_pictures.cpp, written by
// vumeter_pictures.py).
#include <exec/types.h>

namespace vumeter {

constexpr LONG kDialWidth = 53, kDialHeight = 43;
extern const UBYTE kVumeter32[];
extern const ULONG kVumeter32Size;

// "xhelvetica.font": 9 rows, base line 6, characters 0 to 255 and the glyph for others.
constexpr UWORD kFontHeight = 9, kFontBaseline = 6, kFontXSize = 5;
constexpr int kFontEntries = 257;
extern const UBYTE kFontData[];
extern const UWORD kFontModulo;
extern const ULONG kFontLoc[kFontEntries];
extern const WORD kFontSpace[kFontEntries];
extern const WORD kFontKern[kFontEntries];

} // namespace vumeter

#endif
