// Option variables: "Zelt3D/Radeon/<program>/<option>" wins over "Zelt3D/Radeon/<option>",
// each only when its text is valid for the option. Each lookup keeps its values and
// results in a table of its own, so lookups on two tasks never mix.
#include "r100_driver.h"
#include "../shared/program_name.h"
#include <interfaces/dos.h>
#include <proto/exec.h>
#include <errno.h>
#include <float.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

extern struct DOSIFace *IDOS;

namespace r100 {
namespace {

constexpr UBYTE kValid = 1, kNotValid = 3, kUnknownType = 4;
enum OptionType : UBYTE { kBoolean, kSigned, kUnsigned, kHex, kFloat, kCustom };

struct Z3DOptionDesc;
using Parser = UBYTE (*)(Z3DOptionDesc *, const char *);
struct Z3DOptionDesc {
    const char *name;
    ULONG value;
    Parser parser;
    UBYTE type;
    UBYTE globalResult;
    UBYTE programResult;
};

struct Choice {
    const char *text;
    ULONG value;
};
template <size_t N> UBYTE Choose(Z3DOptionDesc *d, const char *text, const Choice (&choices)[N]) {
    for (const Choice &c : choices)
        if (!strcasecmp(text, c.text)) return d->value = c.value, kValid;
    return kNotValid;
}
// The leading unsigned decimal number of the text; 0 when there is none.
ULONG Number(const char *text) { return ULONG(strtoul(text, nullptr, 10)); }

UBYTE ParseAnisotropic(Z3DOptionDesc *d, const char *text) {
    static const Choice c[] = {{"on", 1}, {"force", 3}};
    return Choose(d, text, c);
}
UBYTE ParsePixelCenter(Z3DOptionDesc *d, const char *text) {
    d->value = strcasecmp(text, "d3d") ? 0x08000000 : 0;
    return kValid;
}
UBYTE ParseRoundMode(Z3DOptionDesc *d, const char *text) {
    static const Choice c[] = {{"truncate", 0}, {"round", 0x10000000}, {"roundeven", 0x20000000}, {"roundodd", 0x30000000}};
    return Choose(d, text, c);
}
UBYTE ParseRoundPrecision(Z3DOptionDesc *d, const char *text) {
    switch (Number(text)) {
    case 2: d->value = 0xC0000000; return kValid;
    case 4: d->value = 0x80000000; return kValid;
    case 8: d->value = 0x40000000; return kValid;
    case 16: d->value = 0; return kValid;
    default: return kNotValid;
    }
}
UBYTE ParseMaxAnisotropic(Z3DOptionDesc *d, const char *text) {
    switch (Number(text)) {
    case 2: d->value = 0x20; break;
    case 4: d->value = 0x40; break;
    case 8: d->value = 0x60; break;
    case 16: d->value = 0x80; break;
    default: d->value = 0; break;
    }
    return kValid;
}
UBYTE ParseAntialias(Z3DOptionDesc *d, const char *text) {
    static const Choice c[] = {{"line", 0x01000000}, {"poly", 0x02000000}, {"all", 0x03000000}};
    return Choose(d, text, c);
}

// The table, in lookup order; its index names the option in Apply below.
enum Option { Dither, Rounding, ChromaABGR, ChromaUpper, NoFBClear, Anisotropic, PixelCenter, RoundMode,
              RoundPrecision, MaxAnisotropic, Antialias, ForceChroma, Use16BitZ, MaxPacketSize, kOptionCount };
constexpr Z3DOptionDesc kTable[kOptionCount] = {
    {"Dither", 0, nullptr, kBoolean, 0, 0},
    {"Rounding", 0, nullptr, kBoolean, 0, 0},
    {"UseChromaTestABGR", 0, nullptr, kBoolean, 0, 0},
    {"UseChromaTestUpper", 0, nullptr, kBoolean, 0, 0},
    {"DisableFBClear", 0, nullptr, kBoolean, 0, 0},
    {"Anisotropic", 0, ParseAnisotropic, kCustom, 0, 0},
    {"PixelCenter", 0, ParsePixelCenter, kCustom, 0, 0},
    {"RoundMode", 0, ParseRoundMode, kCustom, 0, 0},
    {"RoundPrecision", 0, ParseRoundPrecision, kCustom, 0, 0},
    {"MaxAnisotropic", 0, ParseMaxAnisotropic, kCustom, 0, 0},
    {"Antialias", 0, ParseAntialias, kCustom, 0, 0},
    {"ForceChromaTest", 0, nullptr, kBoolean, 0, 0},
    {"Use16BitZBuffer", 0, nullptr, kBoolean, 0, 0},
    {"MaxPacketSize", 0, nullptr, kUnsigned, 0, 0},
};

UBYTE ParseOptionValue(Z3DOptionDesc *d, const char *text) {
    if (d->parser) return d->parser(d, text);
    char *end = nullptr;
    errno = 0;
    switch (d->type) {
    case kBoolean:
        if (!strcasecmp(text, "on") || !strcasecmp(text, "true")) return d->value = 1, kValid;
        if (!strcasecmp(text, "off") || !strcasecmp(text, "false")) return d->value = 0, kValid;
        return kNotValid;
    case kSigned: {
        const long long v = strtoll(text, &end, 10);
        if (errno == ERANGE || v < LONG_MIN || v > LONG_MAX) return kNotValid;
        return d->value = ULONG(LONG(v)), kValid;
    }
    case kUnsigned:
    case kHex: {
        const unsigned long long v = strtoull(text, &end, d->type == kHex ? 16 : 10);
        if (errno == ERANGE || v > 0xFFFFFFFFull) return kNotValid;
        return d->value = ULONG(v), kValid;
    }
    case kFloat: {
        const double v = strtod(text, &end);
        if (errno == ERANGE || v > FLT_MAX || v < -FLT_MAX) return kNotValid;
        const float f = float(v);
        memcpy(&d->value, &f, sizeof f);
        return kValid;
    }
    default: return kUnknownType;
    }
}

constexpr ULONG kNameBytes = 768, kValueBytes = 256;

void Lookup(Z3DOptionDesc *table, bool globalOnly) {
    Task *me = IExec->FindTask(nullptr);
    if (me->tc_Node.ln_Type != NT_PROCESS) return;
    char *work = static_cast<char *>(IExec->AllocVec(1024, MEMF_CLEAR));
    if (!work) return;
    char *value = work + kNameBytes;
    const char *program = globalOnly ? nullptr : zelt3d_drivers::ProgramName(me);
    for (ULONG i = 0; i < kOptionCount; i++) {
        Z3DOptionDesc &d = table[i];
        d.globalResult = d.programResult = 0;
        if (program && *program) {
            snprintf(work, kNameBytes, "Zelt3D/%s/%s/%s", "Radeon", program, d.name);
            if (IDOS->GetVar(work, value, kValueBytes, 0) > 0) d.programResult = ParseOptionValue(&d, value);
        }
        if (d.programResult != kValid) {
            snprintf(work, kNameBytes, "Zelt3D/%s/%s", "Radeon", d.name);
            if (IDOS->GetVar(work, value, kValueBytes, 0) > 0) d.globalResult = ParseOptionValue(&d, value);
        }
    }
    IExec->FreeVec(work);
}

void SetBit(ULONG &word, ULONG bit, bool on) { word = on ? word | bit : word & ~bit; }

} // namespace

void ApplyOptions(RadeonOptions *o, bool globalOnly) {
    // A program's valid variable is parsed last when it is there, so the value is its own.
    Z3DOptionDesc table[kOptionCount];
    memcpy(table, kTable, sizeof table);
    Lookup(table, globalOnly);
    for (ULONG i = 0; i < kOptionCount; i++) {
        const Z3DOptionDesc &d = table[i];
        if (d.programResult != kValid && d.globalResult != kValid) continue;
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
