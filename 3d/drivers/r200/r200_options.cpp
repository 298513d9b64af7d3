// The "RadeonR200" option table and how its values fold into an R200Options record.
#include "r200_driver.h"
#include <radeon3d_options.h>
#include <string.h>

namespace r200 {
namespace {

using namespace radeon3d;

// Reads the driver's options and folds the valid ones into an R200Options record. ApplyOptions
// copies the table, has LookupOptions fill the copy, then sends each value to its bit, field or
// plain member. The enumerators double as indexes into kTable, so both must keep the same order,
// with kOptionCount last.
enum Option { Dither, Rounding, ChromaABGR, ChromaUpper, NoFBClear, Anisotropic, PixelCenter, RoundMode,
              RoundPrecision, MaxAnisotropic, Antialias, ForceChroma, kOptionCount };
constexpr Z3DOptionDesc kTable[kOptionCount] = {
    {"Dither", 0, nullptr, kOptBoolean, 0, 0},
    {"Rounding", 0, nullptr, kOptBoolean, 0, 0},
    {"UseChromaTestABGR", 0, nullptr, kOptBoolean, 0, 0},
    {"UseChromaTestUpper", 0, nullptr, kOptBoolean, 0, 0},
    {"DisableFBClear", 0, nullptr, kOptBoolean, 0, 0},
    {"Anisotropic", 0, ParseAnisotropic, kOptCustom, 0, 0},
    {"PixelCenter", 0, ParsePixelCenter, kOptCustom, 0, 0},
    {"RoundMode", 0, ParseRoundMode, kOptCustom, 0, 0},
    {"RoundPrecision", 0, ParseRoundPrecision, kOptCustom, 0, 0},
    {"MaxAnisotropic", 0, ParseMaxAnisotropic, kOptCustom, 0, 0},
    {"Antialias", 0, ParseAntialias, kOptCustom, 0, 0},
    {"ForceChromaTest", 0, nullptr, kOptBoolean, 0, 0},
};

void SetBit(ULONG &word, ULONG bit, bool on) { word = on ? word | bit : word & ~bit; }
// The value must already sit at the mask's position, since nothing is shifted: mask 0x30000000 and
// value 0x10000000 turn 0x08000000 into 0x18000000.
void SetField(ULONG &word, ULONG mask, ULONG value) { word = (word & ~mask) | (value & mask); }

} // namespace

void ApplyOptions(R200Options *o, bool globalOnly) {
    Z3DOptionDesc table[kOptionCount];
    // The lookup writes its results into the descriptions, so it works on a copy and the constant
    // table stays as it is.
    memcpy(table, kTable, sizeof table);
    LookupOptions("RadeonR200", table, kOptionCount, globalOnly);
    for (ULONG i = 0; i < kOptionCount; i++) {
        // An option without a valid value leaves its field alone, which lets a call build on what
        // the record already holds.
        if (!table[i].Valid()) continue;
        const ULONG v = table[i].value;
        switch (Option(i)) {
        // Bit 0x4 is the one Z3DST_Dithering switches later; InitContext uses renderBits as the
        // first value of R200_RB3D_CNTL.
        case Dither: SetBit(o->renderBits, 0x4, v); break;
        case Rounding: SetBit(o->renderBits, 0x8, v); break;
        case ChromaABGR: SetBit(o->flags, kOptChromaABGR, v); break;
        case ChromaUpper: SetBit(o->flags, kOptChromaUpper, v); break;
        case NoFBClear: SetBit(o->flags, kOptNoFBClear, v); break;
        case ForceChroma: SetBit(o->flags, kOptForceChroma, v); break;
        case Anisotropic: SetField(o->flags, kOptAnisoMask, v); break;
        case PixelCenter: SetField(o->setupBits, 0x08000000, v); break;
        case RoundMode: SetField(o->setupBits, 0x30000000, v); break;
        case RoundPrecision: SetField(o->setupBits, 0xC0000000, v); break;
        case MaxAnisotropic: o->maxAniso = v; break;
        case Antialias: o->antialias = v; break;
        default: break;
        }
    }
}

} // namespace r200
