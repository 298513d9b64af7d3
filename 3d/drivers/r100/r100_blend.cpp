// The texture environment (fixed combine words per mode, kept per texture or for the
// whole context) and the blend stages: tables of operation, arguments and scale per stage
// that CompileBlendStages turns into the chip's combine words.
#include "r100_driver.h"
#include <proto/exec.h>
#include <proto/utility.h>

namespace r100 {
namespace {

// Keeps two ways of describing texture combining and turns them into register words. SetTextureEnv
// picks a ready pair of words for a single texture, while SetTextureBlend walks a tag list and
// fills the per-stage tables in the driver context. Filling the tables does not touch the combine
// words: that takes CompileBlendStages, which SetTextureBlend runs for an empty list, so a caller
// sends its tags first and an empty list last.
constexpr ULONG kClamp = 0x800000;
constexpr ULONG kGCntl = 0x8;
constexpr ULONG kStageGroup[3] = {0x10, 0x20, 0x800};
constexpr ULONG kColourWord[3] = {R100_PP_TXCBLEND_0, R100_PP_TXCBLEND_1, R100_PP_TXCBLEND_2};
constexpr ULONG kAlphaWord[3] = {R100_PP_TXABLEND_0, R100_PP_TXABLEND_1, R100_PP_TXABLEND_2};
constexpr ULONG kFactorWord[3] = {R100_PP_TFACTOR_0, R100_PP_TFACTOR_1, R100_PP_TFACTOR_2};

// Environment modes 1..4: colour and alpha combine words.
constexpr ULONG kEnvWords[4][2] = {
    {0x00802800, 0x00800100}, {0x008C2D42, 0x00800100}, {0x00800142, 0x00800051}, {0x008C2902, 0x008C0541}};

// API argument codes to chip arguments. Groups of three codes: 0-2 current, 3-5 diffuse, 6-8 the stage's texture, 9-11, 12-14
// and 15-17 textures 0, 1, 2; 57-59 specular, 60-62 constant.
struct Argument {
    ULONG chip, enable;
};
// The top bit is masked off because BuildWord handles it as the complement flag. The rest splits
// into a group and a form: code 7 is group 2, form 1 (alpha), which at stage 1 gives 11 + 2 = 13
// in a colour word and 5 + 1 = 6 in an alpha word, with enable bit 0x20. A code outside the known
// ranges yields argument 0 and no enable.
Argument MapArgument(ULONG code, ULONG stage, bool alphaWord) {
    const ULONG value = code & 0x7FFFFFFF;
    ULONG group, which;
    if (value <= 17) group = value / 3, which = value % 3;
    else if (value >= 57 && value <= 62) group = value <= 59 ? 6 : 7, which = (value - 57) % 3;
    else return {0, 0};
    // Per group: colour codes (colour, alpha, matching), alpha codes, texture unit or -1.
    static constexpr struct {
        UBYTE colour[3], alpha[3];
        signed char unit;
    } kGroups[8] = {
        {{2, 3, 2}, {0, 1, 1}, -1}, {{4, 5, 4}, {0, 2, 2}, -1},    {{0, 0, 0}, {0, 0, 0}, 3},
        {{10, 11, 10}, {0, 5, 5}, 0}, {{12, 13, 12}, {0, 6, 6}, 1}, {{14, 15, 14}, {0, 7, 7}, 2},
        {{6, 7, 6}, {0, 3, 3}, -1}, {{8, 9, 8}, {0, 4, 4}, -1},
    };
    const auto &g = kGroups[group];
    if (g.unit == 3) { // the stage's own texture
        const ULONG colour[3] = {10 + 2 * stage, 11 + 2 * stage, 10 + 2 * stage}, alpha[3] = {0, 5 + stage, 5 + stage};
        return {alphaWord ? alpha[which] : colour[which], 0x10u << stage};
    }
    return {alphaWord ? g.alpha[which] : g.colour[which], g.unit >= 0 ? 0x10u << g.unit : 0};
}

// Operations: which arguments go to A, B, C (0 zero, 1..3 the stage's argument, 4 zero
// complemented) and the chip operation.
struct Operation {
    UBYTE a, b, c, chip;
};
// The row number is the operation code held in the tables. Row 5 puts zero complemented in A, the
// first argument in B and the second in C. A new row needs the limit of 11 in CompileBlendStages
// raised with it.
constexpr Operation kOperations[12] = {
    {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 3, 0}, {1, 2, 0, 0}, {4, 1, 2, 0},
    {4, 1, 2, 1}, {4, 1, 2, 2}, {1, 2, 3, 3}, {1, 2, 3, 0}, {1, 2, 3, 4}, {1, 2, 3, 4},
};

// One combine word from the stage's operation, arguments and scale.
ULONG BuildWord(ULONG op, const ULONG args[3], ULONG scale, ULONG stage, bool alphaWord, ULONG &enables) {
    const Operation &o = kOperations[op];
    // Arguments are 5 bits apart in a colour word and 4 in an alpha word, but the complement bits
    // begin at bit 15 in both. A colour word with operation 1, scale code 0 and argument code 3 is
    // 0x800000 | 4 << 10 = 0x801000.
    const ULONG shift = alphaWord ? 4 : 5;
    ULONG word = kClamp | scale << 21 | ULONG(o.chip) << 18;
    const UBYTE slots[3] = {o.a, o.b, o.c};
    for (ULONG i = 0; i < 3; i++) {
        if (slots[i] == 4) {
            word |= 0x8000u << i;
            continue;
        }
        if (!slots[i]) continue;
        const ULONG code = args[slots[i] - 1];
        const Argument a = MapArgument(code, stage, alphaWord);
        word |= a.chip << (shift * i);
        if (code & 0x80000000) word |= 0x8000u << i;
        enables |= a.enable;
    }
    return word;
}

bool RefusedArgument(ULONG code) {
    const ULONG value = code & 0x7FFFFFFF;
    return value >= 18 && value <= 56;
}

// The result is the code BuildWord shifts to bit 21: scales 1, 2 and 4 become 0, 1 and 2. A
// refused scale also returns 0, so the caller must look at ok before storing it.
ULONG ScaleCode(ULONG scale, bool &ok) {
    ok = scale == 1 || scale == 2 || scale == 4;
    return scale == 4 ? 2 : scale == 2 ? 1 : 0;
}

// Presets 1..7: entries that change, as (table, value) pairs ending with a null table.
enum Table : UBYTE { kNone, kCOp, kCA1, kCA2, kCA3, kAOp, kAA1, kAA2 };
struct Entry {
    Table table;
    UBYTE value;
};
// Unused entries are zero, which is kNone; TableOf turns that into a null pointer and
// SetTextureBlend skips it, so row 0 changes nothing. Row 3 applies operation 4 to the stage's
// texture (6) and the current colour (0), with codes 7 and 1 for alpha.
constexpr Entry kPresets[8][8] = {
    {},
    {{kCOp, 1}, {kCA1, 6}, {kCA2, 0}, {kAOp, 1}, {kAA1, 7}, {kAA2, 1}},
    {{kCOp, 8}, {kCA1, 0}, {kCA2, 6}, {kCA3, 7}, {kAOp, 2}, {kAA1, 7}, {kAA2, 1}},
    {{kCOp, 4}, {kCA1, 6}, {kCA2, 0}, {kAOp, 4}, {kAA1, 7}, {kAA2, 1}},
    {{kCOp, 8}, {kCA1, 60}, {kCA2, 0}, {kCA3, 6}, {kAOp, 4}, {kAA1, 7}, {kAA2, 1}},
    {{kCOp, 5}, {kCA1, 6}, {kCA2, 0}, {kAOp, 4}, {kAA1, 7}, {kAA2, 1}},
    {{kCOp, 6}, {kCA1, 6}, {kCA2, 0}, {kAOp, 4}, {kAA1, 7}, {kAA2, 1}},
    {{kCOp, 0}, {kAOp, 0}},
};

ULONG *TableOf(RadeonDrvContext *d, Table t) {
    switch (t) {
    case kCOp: return d->colorOp;
    case kCA1: return d->colorArg1;
    case kCA2: return d->colorArg2;
    case kCA3: return d->colorArg3;
    case kAOp: return d->alphaOp;
    case kAA1: return d->alphaArg1;
    case kAA2: return d->alphaArg2;
    default: return nullptr;
    }
}

// c x 255 truncated, for the blend constant.
ULONG TruncatedByte(float c) {
    const float v = c * 255.0f;
    // Written as a negated test so that a NaN also gives 0. An input of 0.5 makes 127.5 and
    // returns 127.
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255u : ULONG(v);
}

} // namespace

void InitBlendStages(RadeonDrvContext *d) {
    d->colorOp[0] = 1, d->alphaOp[0] = 1, d->colorArg1[0] = 3, d->colorArg2[0] = 9, d->alphaArg1[0] = 10;
    d->colorArg2[1] = 12, d->alphaArg1[1] = 1, d->alphaArg2[1] = 13;
    d->colorArg2[2] = 15, d->alphaArg1[2] = 1, d->alphaArg2[2] = 16;
}

LONG CompileBlendStages(Z3D_Context *ctx) {
    RadeonDrvContext *d = Drv(ctx);
    // Drops the texture and stage enable bits of all three stages, so that a stage no longer in
    // use does not stay on.
    ULONG cntl = Word(d, R100_PP_CNTL) & ~0x7070u;
    for (ULONG s = 0; s < 3; s++) {
        // The first stage with colour operation 0 ends the chain, even if a later one is filled
        // in.
        if (d->colorOp[s] == 0) break;
        cntl |= 0x1000u << s;
        ULONG enables = 0;
        if (d->colorOp[s] <= 11) {
            const ULONG args[3] = {d->colorArg1[s], d->colorArg2[s], d->colorArg3[s]};
            Word(d, kColourWord[s]) = BuildWord(d->colorOp[s], args, d->colorScale[s], s, false, enables);
            Mark(d, kStageGroup[s]);
        }
        if (d->alphaOp[s] >= 1 && d->alphaOp[s] <= 11) {
            const ULONG args[3] = {d->alphaArg1[s], d->alphaArg2[s], d->alphaArg3[s]};
            Word(d, kAlphaWord[s]) = BuildWord(d->alphaOp[s], args, d->alphaScale[s], s, true, enables);
            Mark(d, kStageGroup[s]);
        }
        // Has to follow the building of the alpha word, whose assignment would wipe this bit.
        if (d->colorOp[s] == 10) {
            Word(d, kAlphaWord[s]) |= 0x200;
            Mark(d, kStageGroup[s]);
        }
        cntl |= enables;
    }
    Word(d, R100_PP_CNTL) = cntl;
    Mark(d, kGCntl);
    return 0;
}

// Reports success without storing anything while multi-stage blending is on. A context-wide
// environment needs no texture; otherwise the texture must carry a driver record. A null colour
// keeps the one set earlier.
LONG SetTextureEnv(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Texture *t, ULONG mode, Z3D_Color *colour) {
    if (ctx->state & Z3DST_MultiStageBlend) return 0;
    // The API passes 1..4; another mode keeps the words of mode 3.
    const ULONG m = mode >= 1 && mode <= 4 ? mode - 1 : 2;
    ULONG packed = 0;
    if (colour)
        packed = ColourByte(colour->alpha) << 24 | ColourByte(colour->red) << 16 | ColourByte(colour->green) << 8 |
                 ColourByte(colour->blue);
    RadeonDrvContext *d = Drv(ctx);
    if (ctx->state & Z3DST_ContextTexEnv) {
        d->envColorCombine = kEnvWords[m][0];
        d->envAlphaCombine = kEnvWords[m][1];
        if (colour) d->envColor = packed;
        // Holds the caller's mode rather than m: mode 9 uses the words of mode 3 but stores 8.
        d->envModeMinus1 = mode - 1;
        return 0;
    }
    auto *r = t ? static_cast<RadeonTexRecord *>(t->driverData) : nullptr;
    if (!r) return Z3DERR_BadArgs;
    r->colourCombine = kEnvWords[m][0];
    r->alphaCombine = kEnvWords[m][1];
    if (colour) r->envColour = packed;
    r->envModeMinus1 = mode - 1;
    return 0;
}

// Tags are applied one by one, so an error returns with the earlier ones already stored. The stage
// tag must come before the others in the same list, because the stage starts at -1 on each call.
LONG SetTextureBlend(Z3D_DriverInterface *, Z3D_Context *ctx, const TagItem *tags) {
    RadeonDrvContext *d = Drv(ctx);
    d->formatStale = d->arrayStale = 1;
    if (!tags || tags->ti_Tag == TAG_DONE) return CompileBlendStages(ctx);
    LONG stage = -1;
    const TagItem *state = tags;
    while (const TagItem *tag = IUtility->NextTagItem(&state)) {
        const ULONG tagId = tag->ti_Tag, value = tag->ti_Data;
        if (tagId < Z3DBLEND_TagBase || tagId > Z3DBLEND_TagBase + 12) continue; // not a blend tag
        const ULONG which = tagId - Z3DBLEND_TagBase;
        if (which == 0) {
            if (value > 2) return Z3DERR_BadArgs;
            stage = LONG(value);
            continue;
        }
        if (stage < 0) return Z3DERR_BadArgs;
        const ULONG s = ULONG(stage);
        ULONG *args[6] = {d->colorArg1, d->colorArg2, d->colorArg3, d->alphaArg1, d->alphaArg2, d->alphaArg3};
        bool ok = true;
        switch (which) {
        case 1: case 2: case 3: case 4: case 5: case 6:
            if (RefusedArgument(value)) return Z3DERR_BadArgs;
            args[which - 1][s] = value;
            break;
        case 7: d->colorOp[s] = value; break;
        case 8: d->alphaOp[s] = value; break;
        case 9: {
            // The tag value is the address of four floats: red, green, blue, alpha. The packed
            // constant goes straight into the stage's register word, without waiting for a
            // compile.
            const auto *c = reinterpret_cast<const float *>(value);
            if (!c) return Z3DERR_BadArgs;
            Word(d, kFactorWord[s]) =
                TruncatedByte(c[3]) << 24 | TruncatedByte(c[0]) << 16 | TruncatedByte(c[1]) << 8 | TruncatedByte(c[2]);
            Mark(d, kStageGroup[s]);
            break;
        }
        case 10: case 11: {
            const ULONG code = ScaleCode(value, ok);
            if (!ok) return Z3DERR_BadArgs;
            (which == 10 ? d->colorScale : d->alphaScale)[s] = code;
            break;
        }
        case 12:
            if (value <= 7)
                for (const Entry &e : kPresets[value])
                    if (ULONG *table = TableOf(d, e.table)) table[s] = e.value;
            break;
        }
    }
    return 0;
}

} // namespace r100
