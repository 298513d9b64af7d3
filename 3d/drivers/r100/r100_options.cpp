// Option variables: "Zelt3D/Radeon/<program>/<option>" wins over "Zelt3D/Radeon/<option>",
// each only when its text is valid for the option (looked up and parsed as for every
// Radeon 3D driver, radeon3d_options.h).
#include "r100_driver.h"
#include <radeon3d_options.h>
#include <string.h>

namespace r100 {
namespace {

using namespace radeon3d;

// The table, in lookup order; its index names the option in Apply below.
enum Option { Dither, Rounding, ChromaABGR, ChromaUpper, NoFBClear, Anisotropic, PixelCenter, RoundMode,
              RoundPrecision, MaxAnisotropic, Antialias, ForceChroma, Use16BitZ, MaxPacketSize, kOptionCount };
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
    {"Use16BitZBuffer", 0, nullptr, kOptBoolean, 0, 0},
    {"MaxPacketSize", 0, nullptr, kOptUnsigned, 0, 0},
};

void SetBit(ULONG &word, ULONG bit, bool on) { word = on ? word | bit : word & ~bit; }

} // namespace

void ApplyOptions(RadeonOptions *o, bool globalOnly) {
    // A program's valid variable is parsed last when it is there, so the value is its own.
    Z3DOptionDesc table[kOptionCount];
    memcpy(table, kTable, sizeof table);
    LookupOptions("Radeon", table, kOptionCount, globalOnly);
    for (ULONG i = 0; i < kOptionCount; i++) {
        const Z3DOptionDesc &d = table[i];
        if (!d.Valid()) continue;
        const ULONG v = d.value;
        switch (Option(i)) {
        case Dither: SetBit(o->rb3dCntlBits, 0x4, v); break;
        case Rounding: SetBit(o->rb3dCntlBits, 0x8, v); break;
        case ChromaABGR: SetBit(o->optionFlags, kOptChromaABGR, v); break;
        case ChromaUpper: SetBit(o->optionFlags, kOptChromaUpper, v); break;
        case NoFBClear: SetBit(o->optionFlags, kOptNoFBClear, v); break;
        case Anisotropic: o->optionFlags = (o->optionFlags & ~kOptAnisoMask) | v; break;
        case PixelCenter: o->seCntlBits = (o->seCntlBits & ~0x08000000u) | v; break;
        case RoundMode: o->seCntlBits = (o->seCntlBits & ~0x30000000u) | v; break;
        case RoundPrecision: o->seCntlBits = (o->seCntlBits & ~0xC0000000u) | v; break;
        case MaxAnisotropic: o->maxAnisoBits = v; break;
        case Antialias: o->antialiasBits = v; break;
        case ForceChroma: if (v) o->optionFlags |= kOptForceChroma; break;
        case Use16BitZ: if (v) o->optionFlags |= kOpt16BitZ; break;
        case MaxPacketSize: o->maxPacketSize = v < 1024 ? 1024 : v > 7800 ? 7800 : v; break;
        default: break;
        }
    }
}

} // namespace r100
