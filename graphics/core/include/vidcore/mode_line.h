#ifndef VIDCORE_MODE_LINE_H
#define VIDCORE_MODE_LINE_H
// A complete monitor timing as the mode builders use it, and the three ways vidcore makes
// one: the built-in standard table, CVT (normal or reduced blanking) and GTF.
#include <exec/types.h>

namespace vidcore {

struct ModeLine {
    ULONG pixelClock; // Hz
    WORD refresh;     // Hz, as requested (formulas) or as listed (table)
    WORD width;
    WORD hSyncStart;  // absolute pixel positions
    WORD hSyncEnd;
    WORD hTotal;
    WORD height;
    WORD vSyncStart;  // absolute lines
    WORD vSyncEnd;
    WORD vTotal;
    UWORD flags;      // ML_*
};
static_assert(sizeof(ModeLine) == 24, "ModeLine is a 24-byte record");

enum : UWORD {
    ML_INTERLACED = 0x02,
    ML_HSYNC_NEGATIVE = 0x08,
    ML_VSYNC_NEGATIVE = 0x10,
    ML_PREFERRED = 0x100,
    ML_STANDARD_TABLE = 0x200,
    ML_DETAILED = 0x400,
};

// Copies the first table row with exactly this size and refresh into out and adds
// ML_STANDARD_TABLE; returns 0 (out untouched) when there is none.
int FindStandardTiming(LONG width, LONG height, LONG refresh, ModeLine *out);
void CalcCvtTiming(LONG width, LONG height, LONG refresh, bool interlaced, bool reducedBlanking, ModeLine *out);
void CalcGtfTiming(LONG width, LONG height, LONG refresh, bool interlaced, ModeLine *out);

} // namespace vidcore

#endif
