// The texture-blend compiler: the application's description of up to six stages (from
// a tag list) becomes the chip's blend-stage words, its stage and unit enables, and the
// mask of units the stages read. Texture unit 0's texel is copied to a spare register
// first when a later stage reads it, since stage 0 overwrites register 0.
#include "r200_driver.h"
#include <interfaces/utility.h>
#include <proto/exec.h>

extern struct UtilityIFace *IUtility;

namespace r200 {
namespace {

enum : ULONG {
    kTagStage = 0x80204001, kTagColorArg0, kTagColorArg1, kTagColorArg2, kTagAlphaArg0, kTagAlphaArg1,
    kTagAlphaArg2, kTagColorOp, kTagAlphaOp, kTagReserved10, kTagColorScale, kTagAlphaScale, kTagPreset,
};
constexpr ULONG kComplement = 0x80000000;
constexpr ULONG kMaxOp = 11;

// What feeds inputs A, B and C of an operation: an argument's index, or -1 for none (the
// fixed bits then give that input its constant: the complement bit makes select 0 one).
struct Operation {
    signed char feed[3];
    ULONG fixed;
};
constexpr Operation kOps[kMaxOp + 1] = {
    {{-1, -1, -1}, 0},
    {{0, -1, -1}, 0x00100000}, // arg0
    {{-1, 1, -1}, 0x00010000}, // arg1
    {{-1, -1, 2}, 0},          // arg2
    {{0, 1, -1}, 0},           // arg0 x arg1
    {{-1, 0, 1}, 0x00010000},  // arg0 + arg1
    {{-1, 0, 1}, 0x08010000},  // arg0 - arg1 (C negated)
    {{-1, 0, 1}, 0x02010000},  // arg0 + arg1 - 1/2 (C biased)
    {{1, 0, 2}, 0x30000000},   // from arg1 to arg0 by arg2
    {{0, 1, 2}, 0},            // arg0 x arg1 + arg2
    {{0, 1, -1}, 0x40660000},  // dot product, A and B expanded to -1..1
    {{0, 1, -1}, 0x40660000},
};
constexpr ULONG kShift[3] = {0, 5, 10};
constexpr ULONG kComplementBit[3] = {0x10000, 0x100000, 0x1000000};

bool IsTexture(ULONG code) { return code >= 6 && code <= 26; }
bool IsSecondary(ULONG code) { return code >= 57 && code <= 59; }
// The unit a texture code names (stage s's own for 6-8).
ULONG UnitOf(ULONG code, ULONG s) {
    if (code <= 8) return s;
    if (code <= 11) return 0;
    return (code - 12) / 3 + 1;
}

// The select of an argument code: every source has one base select, its colour in the
// colour word; the second code of a triple reads the alpha (base + 1 in the colour
// word), and the alpha word reads base for the second and third and zero for the first.
ULONG Select(ULONG code, ULONG s, ULONG k, bool alphaWord) {
    ULONG base;
    if (code <= 2) base = s == 0 ? 4 : 10;                    // previous result
    else if (code <= 5) base = 4;                             // vertex colour
    else if (code <= 8) base = 10 + 2 * (s == 0 ? k : s);     // the stage's own unit
    else if (code <= 11) base = 10 + 2 * k;                   // unit 0, wherever it is kept
    else if (code <= 26) base = 10 + 2 * UnitOf(code, s);     // units 1-5
    else if (code >= 57 && code <= 59) base = 6;              // secondary colour
    else if (code >= 60 && code <= 62) base = 8;              // constant colour
    else return 0;
    const ULONG which = code < 27 ? code % 3 : (code - 57) % 3;
    if (alphaWord) return which == 0 ? 0 : base;
    return which == 1 ? base + 1 : base;
}

// One word (colour or alpha) of description stage s.
ULONG Word(const R200Context *d, ULONG op, const ULONG args[3], ULONG s, bool alphaWord) {
    const Operation &o = kOps[op];
    ULONG word = o.fixed;
    for (ULONG input = 0; input < 3; input++) {
        if (o.feed[input] < 0) continue;
        const ULONG arg = args[o.feed[input]], code = arg & ~kComplement;
        if (!d->texturingActive && (IsTexture(code) || IsSecondary(code))) {
            word |= kComplementBit[input]; // the constant one; the argument's own complement is dropped
            continue;
        }
        word |= Select(code, s, d->tex0Register, alphaWord) << kShift[input];
        if (arg & kComplement) word |= kComplementBit[input];
    }
    return word;
}

ULONG ControlWord(ULONG s, ULONG scale) { return s | 0x00011000 | (scale == 2 ? 0x100 : scale == 4 ? 0x200 : 0); }

// 0: the list ended at s; 1: one chip stage added; -1: a dot product asked of the alpha word.
LONG CompileBlendStage(R200Context *d, ULONG s) {
    const BlendStageDesc &st = d->blendStages[s];
    ULONG *out = d->compiledStages[d->stageCount];
    if (st.colorOp == 0) return 0;
    if (st.colorOp <= kMaxOp) {
        out[0] = Word(d, st.colorOp, st.colorArg, s, false);
        out[1] = ControlWord(s, st.colorScale);
    }
    if (st.alphaOp == 0) return 0;
    if (st.alphaOp == 10 || st.alphaOp == 11) return -1;
    if (st.alphaOp <= kMaxOp) {
        out[2] = Word(d, st.alphaOp, st.alphaArg, s, true);
        out[3] = ControlWord(s, st.alphaScale);
    }
    d->stageCount++;
    return 1;
}

// The arguments an operation reads, bit i for argument i.
UBYTE Reads(ULONG op) {
    UBYTE r = 0;
    if (op <= kMaxOp)
        for (signed char f : kOps[op].feed)
            if (f >= 0) r |= UBYTE(1u << f);
    return r;
}

struct Preset {
    ULONG colorOp, colorArg[3], alphaOp, alphaArg[2];
    UBYTE colourArgs; // how many colour arguments the row writes
};
constexpr Preset kPresets[8] = {
    {},
    {1, {6, 0, 0}, 1, {7, 1}, 2}, {8, {0, 6, 7}, 2, {7, 1}, 3}, {4, {6, 0, 0}, 4, {7, 1}, 2},
    {8, {60, 0, 6}, 4, {7, 1}, 3}, {5, {6, 0, 0}, 4, {7, 1}, 2}, {6, {6, 0, 0}, 4, {7, 1}, 2},
    {0, {0, 0, 0}, 0, {0, 0}, 0},
};

} // namespace

void SetDefaultBlendStages(R200Context *d) {
    for (BlendStageDesc &s : d->blendStages) s = BlendStageDesc{};
    d->blendStages[0] = {1, 1, {3, 9, 0}, {10, 0, 0}, 0, 0};
    d->blendStages[1] = {0, 0, {0, 12, 0}, {1, 13, 0}, 0, 0};
    d->blendStages[2] = {0, 0, {0, 15, 0}, {1, 16, 0}, 0, 0};
}

LONG CompileBlendStages(Z3D_Context *ctx) {
    R200Context *d = Drv(ctx);
    if (d->blendCompiled) return 0;
    const bool blendState = ctx->state & Z3DST_MultiStageBlend, texturing = ctx->state & Z3DST_Texturing;
    d->texturingActive = texturing || blendState;
    const BlendStageDesc &first = d->blendStages[0];
    if (!first.colorOp || !first.alphaOp) {
        static const ULONG kPass[4] = {0x00001000, 0x00011000, 0x00001000, 0x00011000};
        for (ULONG k = 0; k < 4; k++) d->compiledStages[0][k] = kPass[k];
        d->stageCount = 1;
        d->tex0Register = 0;
    } else {
        // Which units the leading stages read, and whether a later one reads unit 0.
        ULONG used = 0;
        bool laterReadsUnit0 = false;
        for (ULONG s = 0; s < kDescStages; s++) {
            const BlendStageDesc &st = d->blendStages[s];
            if (!st.colorOp || !st.alphaOp) break;
            for (int half = 0; half < 2; half++) {
                const ULONG *args = half ? st.alphaArg : st.colorArg;
                const UBYTE reads = Reads(half ? st.alphaOp : st.colorOp);
                for (ULONG i = 0; i < 3; i++) {
                    const ULONG code = args[i] & ~kComplement;
                    if (!(reads & (1u << i)) || !IsTexture(code)) continue;
                    const ULONG unit = UnitOf(code, s);
                    used |= 1u << unit;
                    if (s >= 1 && unit == 0) laterReadsUnit0 = true;
                }
            }
        }
        ULONG mask = 0;
        if (blendState || texturing)
            for (ULONG u = 0; u < kUnits; u++)
                if ((used & (1u << u)) && ctx->boundTexture[u]) mask |= 0x10u << u;
        ULONG k = 1;
        if (laterReadsUnit0) {
            while (k < kUnits && (used & (1u << k))) k++;
            if (k == kUnits) return Z3DERR_BadArgs;
        }
        // Compile over a copy of the last good stages, put back when the compile fails.
        const ULONG keptCount = d->stageCount, keptK = d->tex0Register;
        ULONG kept[kChipStages][4];
        for (ULONG i = 0; i < kChipStages; i++)
            for (ULONG w = 0; w < 4; w++) kept[i][w] = d->compiledStages[i][w];
        ULONG count = 0;
        if (laterReadsUnit0) {
            // Register 0's colour and alpha, unscaled and clamped, into register k.
            const ULONG control = (k + 1) << 16 | 0x1000;
            const ULONG copy[4] = {0x0010000A, control, 0x0010000A, control};
            for (ULONG i = 0; i < 4; i++) d->compiledStages[0][i] = copy[i];
            count = 1;
        } else {
            k = 0;
        }
        d->stageCount = count;
        d->tex0Register = k;
        for (ULONG s = 0; s < kDescStages; s++) {
            const LONG r = CompileBlendStage(d, s);
            if (r < 0) {
                for (ULONG i = 0; i < kChipStages; i++)
                    for (ULONG w = 0; w < 4; w++) d->compiledStages[i][w] = kept[i][w];
                d->stageCount = keptCount, d->tex0Register = keptK;
                return Z3DERR_BadArgs;
            }
            if (r == 0) break;
        }
        d->unitEnableMask = mask;
    }
    static const ULONG kEnable[kChipStages + 1] = {0, 0x1000, 0x3000, 0x7000, 0xF000, 0x1F000, 0x3F000, 0x7F000};
    const ULONG n = d->stageCount;
    ULONG &pp = Word(d, R200_PP_CNTL);
    pp = (pp & 0xFFF8040F) | kEnable[n] | d->unitEnableMask;
    Mark(d, group::PpCntl);
    for (ULONG i = 0; i < n; i++) SetBlendStage(d, i, d->compiledStages[i]);
    SetBlendStageCount(d, n);
    d->blendCompiled = 1;
    return 0;
}

LONG SetTextureBlend(Z3D_DriverInterface *, Z3D_Context *ctx, const TagItem *tags) {
    R200Context *d = Drv(ctx);
    d->formatStale = 1;
    if (!tags || tags->ti_Tag == TAG_DONE) return d->blendCompiled ? 0 : CompileBlendStages(ctx);
    BlendStageDesc *st = nullptr;
    const TagItem *walk = tags;
    while (TagItem *t = IUtility->NextTagItem(&walk)) {
        const ULONG v = t->ti_Data;
        if (t->ti_Tag == kTagStage) {
            if (v >= kDescStages) return Z3DERR_BadArgs;
            st = &d->blendStages[v];
            continue;
        }
        if (t->ti_Tag < kTagColorArg0 || t->ti_Tag > kTagPreset) continue; // not ours
        if (!st) return Z3DERR_BadArgs;
        switch (t->ti_Tag) {
        case kTagColorArg0: case kTagColorArg1: case kTagColorArg2:
        case kTagAlphaArg0: case kTagAlphaArg1: case kTagAlphaArg2: {
            const ULONG code = v & ~kComplement;
            if (code >= 27 && code <= 56) return Z3DERR_BadArgs;
            const ULONG i = (t->ti_Tag - kTagColorArg0) % 3;
            (t->ti_Tag <= kTagColorArg2 ? st->colorArg : st->alphaArg)[i] = v;
            break;
        }
        // An operation the compiler has no words for would count a stage of stale words.
        case kTagColorOp:
            if (v > kMaxOp) return Z3DERR_BadArgs;
            st->colorOp = v;
            break;
        case kTagAlphaOp:
            if (v > kMaxOp) return Z3DERR_BadArgs;
            st->alphaOp = v;
            break;
        case kTagReserved10: break;
        case kTagColorScale: case kTagAlphaScale:
            if (v != 1 && v != 2 && v != 4) return Z3DERR_BadArgs;
            (t->ti_Tag == kTagColorScale ? st->colorScale : st->alphaScale) = v;
            break;
        case kTagPreset: {
            if (v < 1 || v > 7) continue; // changes nothing, and so leaves the compile as it is
            const Preset &p = kPresets[v];
            st->colorOp = p.colorOp, st->alphaOp = p.alphaOp;
            for (ULONG i = 0; i < p.colourArgs; i++) st->colorArg[i] = p.colorArg[i];
            if (v != 7) st->alphaArg[0] = p.alphaArg[0], st->alphaArg[1] = p.alphaArg[1];
            break;
        }
        default: break;
        }
        d->blendCompiled = 0;
    }
    return 0;
}

} // namespace r200
