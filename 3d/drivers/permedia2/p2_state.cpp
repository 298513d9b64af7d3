// Chip state: the state methods keep chip-ready words in the record and mark the state
// stale; the translation writes the registers whose shadows differ; the hardware lock
// saves and restores the 2D driver's registers; idle tests and the input-FIFO rule.
#include "p2_driver.h"
#include <tavro/hw.h>
#include <permedia2/permedia2_regs.h>

namespace p2 {
namespace {

// Upper limit of the credit ReserveFifo hands out, whatever larger count the chip reports. No
// single reservation may exceed it, or the unsigned subtraction there would wrap.
constexpr ULONG kFifoCap = 252;
constexpr ULONG kUnknown = 0xFFFFFFFF;

// The shadowed registers, in the shadow's order.
constexpr ULONG kShadowRegs[kShadowWords] = {
    0x9300, 0x8180, 0x8188, 0x8190, 0x8880, 0x88C0, 0x89A0, 0x8380, 0x8588, 0x8590, 0x8F10, 0x8F08, 0x8670, 0x8A80,
    0x8AD0, 0x8AB0, 0x87E0, 0x87E8, 0x8680, 0x8690, 0x8698, 0x8810, 0x8818, 0x8828, 0x8F00, 0x80C8, 0x80A8,
};
int ShadowIndex(ULONG reg) {
    for (int i = 0; i < kShadowWords; i++)
        if (kShadowRegs[i] == reg) return i;
    // Put takes -1 as "write without a shadow". Forget uses the result as an index directly, so it
    // may be given shadowed registers only.
    return -1;
}

// Saved at lock, in this order.
constexpr ULONG kSavedRegs[kShadowWords] = {
    0x80A0, 0x8180, 0x8198, 0x8880, 0x88C0, 0x89A0, 0x8988, 0x8380, 0x8670, 0x8F00, 0x8A80, 0x8AD0, 0x8AC0, 0x8820,
    0x8AB8, 0x87E0, 0x8680, 0x8690, 0x8810, 0x8818, 0x8828, 0x8C00, 0x8C08, 0x81A0, 0x8980, 0x80C8, 0x80A8,
};

// Restored at unlock, in this order.
constexpr ULONG kRestoreOrder[kShadowWords] = {
    0x80A8, 0x80C8, 0x8AD0, 0x8980, 0x8988, 0x81A0, 0x8C08, 0x8C00, 0x8828, 0x8818, 0x8810, 0x8690, 0x8680, 0x87E0,
    0x8AB8, 0x8820, 0x8AC0, 0x8A80, 0x8F00, 0x8670, 0x8380, 0x89A0, 0x88C0, 0x8880, 0x8198, 0x8180, 0x80A0,
};
int SavedIndex(ULONG reg) {
    for (int i = 0; i < kShadowWords; i++)
        if (kSavedRegs[i] == reg) return i;
    return 0;
}

// Write masks that clear red, green, blue and alpha, by destination format bit.
constexpr ULONG kChannelMasks[14][4] = {
    {0x83FF83FF, 0xFC1FFC1F, 0xFFE0FFE0, 0xFFFFFFFF}, {0xFFE0FFE0, 0xFC1FFC1F, 0x83FF83FF, 0xFFFFFFFF},
    {0xFF83FF83, 0x1FFC1FFC, 0xE0FFE0FF, 0xFFFFFFFF}, {0xE0FFE0FF, 0x1FFC1FFC, 0xFF83FF83, 0xFFFFFFFF},
    {0x07FF07FF, 0xF81FF81F, 0xFFE0FFE0, 0xFFFFFFFF}, {0xFFE0FFE0, 0xF81FF81F, 0x07FF07FF, 0xFFFFFFFF},
    {0xFF07FF07, 0x1FF81FF8, 0xE0FFE0FF, 0xFFFFFFFF}, {0xE0FFE0FF, 0x1FF81FF8, 0xFF07FF07, 0xFFFFFFFF},
    {0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF}, {0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF},
    {0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00, 0x00FFFFFF}, {0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF, 0x00FFFFFF},
    {0x00FFFFFF, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00}, {0xFFFF00FF, 0xFF00FFFF, 0x00FFFFFF, 0xFFFFFF00},
};
// Matches exactly one format bit: 0x2 is row 0, 0x20 row 4 and 0x4000 row 13. Anything else, the
// pen format 0x1 included, falls back to row 0; UpdateChipState uses the pen mask for indexed
// destinations instead.
const ULONG *ChannelMasks(ULONG destFormat) {
    for (int row = 0; row < 14; row++)
        if (destFormat == (0x2u << row)) return kChannelMasks[row];
    return kChannelMasks[0];
}

void Stale(P2Context *p) { p->flags |= kStateStale; }

// One register through a shadow: skipped while the shadows are valid and it holds value.
void Put(Z3D_Context *ctx, ULONG reg, ULONG value) {
    // The shadow is updated even while the shadows are invalid, so one full pass of writes
    // rebuilds it. The caller must already have reserved FIFO room for the write.
    P2Context *p = Data(ctx);
    int i = ShadowIndex(reg);
    if (i >= 0) {
        if ((p->flags & kShadowsValid) && p->shadow[i] == value) return;
        p->shadow[i] = value;
    }
    Store(ctx, reg, value);
}
void Forget(P2Context *p, ULONG reg) { p->shadow[ShadowIndex(reg)] = kUnknown; }

ULONG FrameBase(Z3D_Context *ctx) {
    const P2Context *p = Data(ctx);
    // The start of the drawing area as a pixel offset from the start of video memory. With 2048
    // bytes per row, yOffset 10, a bitmap 0x100000 bytes in and pixelShift 1, it is (20480 +
    // 1048576) >> 1 = 534528.
    ULONG bytes = ctx->bytesPerRow * ctx->yOffset + ULONG(static_cast<UBYTE *>(ctx->bitmapMemory) -
                                                          static_cast<UBYTE *>(ctx->vramBase));
    return bytes >> p->pixelShift;
}

} // namespace

// Writes at once, with no shadow and no FIFO check: callers reserve room first. A shadowed
// register written this way leaves its shadow behind, which LockHardware can afford because it has
// just invalidated them all.
void Store(Z3D_Context *ctx, ULONG reg, ULONG value) {
    HwWrite32(static_cast<UBYTE *>(ctx->regWindow) + reg, value, HWB_NONE);
}
ULONG Load(Z3D_Context *ctx, ULONG reg) { return HwRead32(static_cast<UBYTE *>(ctx->regWindow) + reg, HWB_EIEIO); }
// The seam attaches barriers to accesses: a read of a plain register (not the FIFO count,
// whose reading the chip takes as a fresh budget) carries the full barrier.
void Barrier(Z3D_Context *ctx) { HwRead32(static_cast<UBYTE *>(ctx->regWindow) + P2_DELTA_MODE, HWB_SYNC); }

// Spends a locally kept credit, so the slow register read happens only when the credit runs short.
// With credit 10 and n 20 it polls until at least 20 entries are free; if the chip then reports
// 200, 180 remain. The credit counts reservations and not the chip's progress, so it errs on the
// low side as long as nobody else writes to the FIFO.
void ReserveFifo(Z3D_Context *ctx, ULONG n) {
    P2Context *p = Data(ctx);
    if (p->fifoCredit < n) {
        ULONG free;
        do free = Load(ctx, P2_IN_FIFO_SPACE);
        while (free < n);
        p->fifoCredit = free > kFifoCap ? kFifoCap : free;
    }
    p->fifoCredit -= n;
}

// Only says whether the bit is supported. Nothing is stored, since UpdateChipState reads
// ctx->state itself.
LONG SetState(Z3D_DriverInterface *, Z3D_Context *, ULONG bit, ULONG) {
    switch (bit) {
    case 0x10: case 0x100: case 0x200: case 0x400: case 0x800: case 0x1000: case 0x2000: case 0x4000:
    case 0x80000: case 0x400000: case 0x2000000: case 0x4000000: case 0x8000000: case 0x20000000: return 0;
    default: return Z3DQ_NOTSUPPORTED;
    }
}

LONG SetHint(Z3D_DriverInterface *, Z3D_Context *, ULONG, ULONG) { return 0; }
LONG SetScissor(Z3D_DriverInterface *, Z3D_Context *, Z3D_Scissor *) { return 0; }
LONG Reserved58(Z3D_DriverInterface *, Z3D_Context *) { return 0; }

LONG SetAlphaTest(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG function, float *reference) {
    P2Context *p = Data(ctx);
    // A null reference keeps the previous one, so the function can be changed alone. The bounds
    // below carry the reference in the top byte: 0.5 becomes 127, ref24 0x7F000000, and function 2
    // gets the range 0 to 0x7FFFFFFF.
    if (reference) p->alphaRef = ULONG(*reference * 255.0f) & 0xFF;
    Stale(p);
    ULONG ref24 = p->alphaRef << 24;
    switch (function) {
    case 1: p->alphaMode = 2, p->alphaLow = 0, p->alphaHigh = 0xFFFFFFFF; break;
    case 2: case 4: p->alphaMode = 1, p->alphaLow = 0, p->alphaHigh = ref24 | 0x00FFFFFF; break;
    case 3: case 5: p->alphaMode = 1, p->alphaLow = ref24, p->alphaHigh = 0xFFFFFFFF; break;
    case 6: case 8: p->alphaMode = 1, p->alphaLow = 0, p->alphaHigh = 0xFFFFFFFF; break;
    case 7: p->alphaMode = 1, p->alphaLow = ref24, p->alphaHigh = ref24 | 0x00FFFFFF; break;
    default: break;
    }
    return 0;
}

// Additive mode is a flag that both UpdateChipState and SelectFetchSet read, so the fetch
// selection goes stale only when the flag really changes. Any pair other than 2/2 turns additive
// off, even one that is then reported as unsupported.
LONG SetBlendMode(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG source, ULONG dest) {
    P2Context *p = Data(ctx);
    Stale(p);
    ULONG before = p->flags & kAdditive;
    LONG result = 0;
    if (source == 2 && dest == 2) {
        if (p->options & kOptNoAdditive) return Z3DERR_BlendUnsupported; // additive mode unchanged
        p->flags |= kAdditive;
    } else {
        p->flags &= ~kAdditive;
        if (!(source == 7 && dest == 8)) result = Z3DERR_BlendUnsupported;
    }
    if ((p->flags & kAdditive) != before) p->flags |= kFetchStale;
    return result;
}

LONG SetFogParams(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_FogParams *fog, ULONG mode) {
    P2Context *p = Data(ctx);
    Stale(p);
    // Red goes in the low byte and blue in bits 16 to 23, the reverse of SetCurrentColor.
    p->fogColor = 0xFF000000u | ULONG(fog->blue * 255.0f) << 16 | ULONG(fog->green * 255.0f) << 8 |
                  ULONG(fog->red * 255.0f);
    p->fogInvStart = 1.0f / fog->start;
    // FogValue computes (fogInvStart - 1/d) * fogScale, which runs from 0 at start to 1 at end.
    // For start 0.5 and end 1.0 the terms are 2 and 1, so d = 0.75 gives about 0.67.
    p->fogScale = float(1.0 / (double(p->fogInvStart) - 1.0 / double(fog->end)));
    if (mode == 4) return 0;
    // The parameters are stored before this test, so an unsupported result still leaves them in
    // effect. Option value 1 accepts every mode, 2 only mode 1, and mode 4 has already passed.
    switch (p->options & kOptFogMask) {
    case 1: return 0;
    case 2: return mode == 1 ? 0 : Z3DERR_FogUnsupported;
    default: return Z3DERR_FogUnsupported;
    }
}

LONG SetLogicOp(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG op) {
    P2Context *p = Data(ctx);
    ULONG word = (op - 1) << 1 | 1;
    if (word != p->logicOp) p->logicOp = word, Stale(p);
    return 0;
}

LONG SetColorMask(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG r, ULONG g, ULONG b, ULONG a) {
    P2Context *p = Data(ctx);
    // Bit order follows the columns of kChannelMasks: red, green, blue, alpha.
    ULONG mask = (r ? 1 : 0) | (g ? 2 : 0) | (b ? 4 : 0) | (a ? 8 : 0);
    if (mask != p->colorMask) p->colorMask = mask, Stale(p);
    return 0;
}

LONG SetPenMask(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG mask) {
    P2Context *p = Data(ctx);
    if ((mask & 0xFF) != p->penMask) p->penMask = mask & 0xFF, Stale(p);
    return 0;
}

LONG SetZCompare(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG function) {
    static const UBYTE kCodes[9] = {0, 0, 1, 6, 3, 4, 5, 2, 7};
    P2Context *p = Data(ctx);
    // Functions past the table get code 0. Function 3, for example, becomes code 6.
    ULONG code = function < 9 ? kCodes[function] : 0;
    if (code != p->zCompare) p->zCompare = code, Stale(p);
    return 0;
}

LONG SetCurrentColor(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Color *c) {
    P2Context *p = Data(ctx);
    // The record may sit at a 2-byte boundary: copy it out first.
    float f[4];
    __builtin_memcpy(f, c, sizeof f);
    // Alpha, red, green, blue from the top byte down, as the colour fetch packs them; fractions
    // are cut off. Red 1.0, green 0.5, blue 0 and alpha 1.0 give 0xFFFF7F00.
    ULONG word = ULONG(f[3] * 255.0f) << 24 | ULONG(f[0] * 255.0f) << 16 | ULONG(f[1] * 255.0f) << 8 |
                 ULONG(f[2] * 255.0f);
    if (word != p->currentColor) p->currentColor = word, Stale(p);
    return 0;
}

LONG SetCurrentPen(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG pen) {
    P2Context *p = Data(ctx);
    // Pen and colour share one field, so the later of the two calls wins.
    if (pen != p->currentColor) p->currentColor = pen, Stale(p);
    return 0;
}

LONG SetDrawRegion(Z3D_DriverInterface *, Z3D_Context *ctx) {
    P2Context *p = Data(ctx);
    SetupDestination(ctx);
    p->lastState = 0xFFFFFFFF;
    p->lastTexture = nullptr;
    // The destination words have changed, so the next translation must write every register again
    // instead of trusting the shadows.
    p->flags = (p->flags & ~kShadowsValid) | kStateStale;
    return 0;
}

LONG LockHardware(Z3D_DriverInterface *, Z3D_Context *ctx) {
    P2Context *p = Data(ctx);
    // The previous owner may have used the FIFO and changed registers, so the credit is read
    // afresh and shadows, last state and last texture are dropped.
    ULONG free = Load(ctx, P2_IN_FIFO_SPACE);
    p->fifoCredit = free > kFifoCap ? kFifoCap : free;
    p->flags = (p->flags & ~kShadowsValid) | kStateStale;
    p->lastState = 0xFFFFFFFF;
    p->lastTexture = nullptr;
    // Must come before the writes below, several of which hit the same registers; UnlockHardware
    // puts these values back.
    for (int i = 0; i < kShadowWords; i++) p->savedRegs[i] = Load(ctx, kSavedRegs[i]);
    ReserveFifo(ctx, 20);
    // The Z base is counted in 16-bit units, hence the shift by one.
    const ULONG zBase = ULONG(static_cast<UBYTE *>(ctx->zBufferMemory) - static_cast<UBYTE *>(ctx->vramBase)) >> 1;
    const ULONG writes[][2] = {
        {0x80A0, 0},          {0x8198, ctx->height << 16 | ctx->width}, {0x81C8, 0}, {0x8888, 0}, {0x88C8, 0},
        {0x88C0, 1},          {0x88B8, zBase}, {0x8988, 0}, {0x8678, 0}, {0x8F00, 0}, {0x8A90, 0},
        {0x8AD0, ULONG(p->pixelSize)}, {0x8D88, 0}, {0x8AB0, FrameBase(ctx)}, {0x8AB8, 1}, {0x8AC0, 0xFFFFFFFF},
        {0x8820, 0xFFFFFFFF}, {0x81A0, 0}, {0x8980, 0},
    };
    for (const auto &w : writes) Store(ctx, w[0], w[1]);
    return 0;
}

LONG UnlockHardware(Z3D_DriverInterface *, Z3D_Context *ctx) {
    P2Context *p = Data(ctx);
    ReserveFifo(ctx, 28);
    // The restore order is not simply the save order reversed, so each value is found by its
    // register: 0x8AD0 is restored third but was saved at index 11. The 27 writes fit the 28
    // entries reserved.
    for (ULONG reg : kRestoreOrder) Store(ctx, reg, p->savedRegs[SavedIndex(reg)]);
    return 0;
}

LONG WaitIdle(Z3D_DriverInterface *, Z3D_Context *ctx) {
    if (!ctx->regWindow) return 0;
    while (Load(ctx, P2_DMA_CONTROL_BUSY) & P2_BUSY_BIT) {
    }
    return 0;
}

LONG CheckIdle(Z3D_DriverInterface *, Z3D_Context *ctx) {
    if (!ctx->regWindow) return 0;
    // A single read that never waits: -1 while busy, 0 when idle or without a register window.
    return Load(ctx, P2_DMA_CONTROL_BUSY) & P2_BUSY_BIT ? -1 : 0;
}

LONG PrepareTexture(Z3D_Context *ctx, Z3D_Texture *texture) {
    const ULONG s = ctx->state;
    if ((s & Z3DST_Texturing) && !texture) return Z3DERR_NoTexture;
    // Applies to any texture passed in, even with texturing off.
    if (!(s & Z3DST_AutoTexResidency) && texture && !texture->resident) return Z3DERR_NotResident;
    if (s & Z3DST_Texturing)
        if (LONG r = ReadyTexture(ctx, texture)) return r;
    // Tested last, so a draw refused for want of a Z buffer may already have made its texture
    // ready.
    if (!ctx->zBuffer && (s & Z3DST_ZTest)) return Z3DERR_NoZBuffer;
    return 0;
}

// Translates ctx->state and the record into register writes, collecting the delta word on the way.
// It also sets colorReplace and colorAndMask, which the fetch code reads: a selection made before
// this call would see the previous state's colorReplace.
LONG UpdateChipState(Z3D_Context *ctx, Z3D_Texture *texture, bool pointsOrLines) {
    P2Context *p = Data(ctx);
    const ULONG s = ctx->state;
    p->colorReplace = 0;
    p->colorAndMask = 0xFFFFFFFF;
    bool additive = false;
    if ((s & Z3DST_Blending) && (p->flags & kAdditive)) {
        additive = true;
        p->colorAndMask = 0x00FFFFFF;
        if ((s & Z3DST_ContextTexEnv) && p->envCode == 3) p->colorReplace = 0x00FFFFFF;
    }
    ULONG delta = p->options & kOptClampDelta ? 0x42400 : 0x40400;
    // One reservation covers the whole pass. The longest path makes 31 writes, so added registers
    // must be counted against the 34. Writes that Put skips are still charged, which only lowers
    // the credit.
    ReserveFifo(ctx, 34);
    const Z3D_Scissor &sc = ctx->scissor;
    if (sc.x == 0 && sc.y == 0 && sc.width == ctx->width && sc.height == ctx->height) {
        Put(ctx, 0x8180, 2);
        Forget(p, 0x8188);
        Forget(p, 0x8190);
    } else {
        // Corners have y in the high half, and the second corner is exclusive: x 10, y 20, width
        // 100 and height 50 give 0x0014000A and 0x0046006E.
        Put(ctx, 0x8188, sc.y << 16 | sc.x);
        Put(ctx, 0x8190, (sc.y + sc.height) << 16 | (sc.x + sc.width));
        Put(ctx, 0x8180, 3);
    }
    // Unlike the corners, a limit word holds the end in the high half and the start in the low
    // half: 0x006E000A for the same x range.
    if (p->options & kOptXLimit) Put(ctx, 0x80C8, (sc.x + sc.width) << 16 | sc.x);
    if (p->options & kOptYLimit) Put(ctx, 0x80A8, (sc.y + sc.height) << 16 | sc.y);
    if (s & Z3DST_ZTest) {
        delta |= 0x80;
        Put(ctx, 0x8880, p->zPitchPP | 0x400 | (p->options & kOptPatchedZ ? 0x80000 : 0));
        bool write = s & Z3DST_ZWrite;
        Put(ctx, 0x88C0, write ? 1 : 0);
        // The compare code sits above the low bits: code 6 gives 0x63 with Z writes and 0x61
        // without.
        Put(ctx, 0x89A0, p->zCompare << 4 | (write ? 3 : 1));
    } else {
        Put(ctx, 0x8880, 0);
        Put(ctx, 0x88C0, 0);
        Put(ctx, 0x89A0, 0);
    }
    const P2TexData *td = texture ? TexData(texture) : nullptr;
    if (s & Z3DST_Texturing) {
        if (!td) return Z3DERR_NoTexture;
        p->renderMode |= 0x2000;
        bool forced = false;
        if ((s & Z3DST_ContextTexEnv) && additive && p->envCode == 3) forced = true;
        // The texture's own environment counts only when the context's is not in use. Additive
        // blending with code 3 then sends 1 to 0x8680 instead of 3 << 1 | 1 = 7, and colorReplace
        // makes SelectFetchSet leave out the vertex colours.
        if (additive && !(s & Z3DST_ContextTexEnv) && td->envCode == 3) {
            forced = true;
            p->colorReplace = 0x00FFFFFF;
        }
        delta |= 0x20;
        if (s & Z3DST_Perspective) {
            delta |= 0x8000;
            Put(ctx, 0x8380, 3);
        } else {
            Put(ctx, 0x8380, 1);
        }
        const ULONG offset = texture->videoMemory - ULONG(reinterpret_cast<uintptr_t>(ctx->vramBase));
        // This register has no shadow, so the base, counted in texels, is sent on every pass.
        Store(ctx, 0x8580, offset >> td->texelShift);
        Put(ctx, 0x8588, ULONG(td->sizeCode) << 19 | td->widthPP | td->layout);
        // Chroma test and alpha test use the same three registers, so a texture with a chroma mode
        // takes precedence over the alpha test.
        if (td->chromaMode) {
            Put(ctx, 0x8F08, td->chromaHigh);
            Put(ctx, 0x8F10, td->chromaLow);
            Put(ctx, 0x8F00, td->chromaMode << 1);
        } else if (s & Z3DST_AlphaTest) {
            Put(ctx, 0x8F08, p->alphaHigh);
            Put(ctx, 0x8F10, p->alphaLow);
            Put(ctx, 0x8F00, p->alphaMode << 1);
        } else {
            Put(ctx, 0x8F00, 0);
            Forget(p, 0x8F10);
            Forget(p, 0x8F08);
        }
        Put(ctx, 0x8590, td->dataFormat);
        Put(ctx, 0x8670, td->readMode);
        const ULONG code = s & Z3DST_ContextTexEnv ? p->envCode : td->envCode;
        Put(ctx, 0x8680, forced ? 1 : code << 1 | 1);
    } else {
        p->renderMode &= ~0x2000u;
        Put(ctx, 0x8380, 0);
        Put(ctx, 0x8670, 0);
        Put(ctx, 0x8680, 0);
        Put(ctx, 0x8F00, 0);
        Forget(p, 0x8F10);
        Forget(p, 0x8588);
        Forget(p, 0x8590);
    }
    // Any of these cases adds 0x400 to the pitch word; a partial colour or pen mask is enough
    // without blending.
    if ((s & (Z3DST_LogicOp | Z3DST_Blending | Z3DST_AlphaTest)) || p->colorMask != 0xF || p->penMask != 0xFF) {
        Put(ctx, 0x8A80, p->pitchPP | 0x400);
        ULONG mask = 0xFFFFFFFF;
        if (ctx->destIndexed) mask = p->penMask;
        else
            for (int ch = 0; ch < 4; ch++)
                if (!(p->colorMask & (1u << ch))) mask &= ChannelMasks(ctx->destFormat)[ch];
        Store(ctx, 0x8AC0, mask);
    } else {
        Put(ctx, 0x8A80, p->pitchPP);
        Store(ctx, 0x8AC0, 0xFFFFFFFF);
    }
    Put(ctx, 0x8AD0, ULONG(p->pixelSize));
    Put(ctx, 0x8AB0, FrameBase(ctx));
    if (s & Z3DST_Gouraud) {
        delta |= 0x40;
        Put(ctx, 0x87E0, 3);
    } else {
        Put(ctx, 0x87E0, 1);
        Put(ctx, 0x87E8, additive ? p->currentColor & p->colorAndMask : p->currentColor);
    }
    if (s & Z3DST_Fog) {
        delta |= 0x10;
        p->renderMode |= 0x4000;
        Put(ctx, 0x8690, 1);
        Put(ctx, 0x8698, p->fogColor);
    } else {
        p->renderMode &= ~0x4000u;
        Put(ctx, 0x8690, 0);
    }
    if (s & Z3DST_Blending) {
        ULONG word = p->blendFormat | 0xA8;
        if (p->flags & kAdditive) {
            word = p->blendFormat | 0x40A2;
            // Gouraud colours lose their alpha in the fetch code through colorAndMask; a flat
            // colour has it removed here.
            if (!(s & Z3DST_Gouraud)) {
                Put(ctx, 0x87E0, 1);
                Put(ctx, 0x87E8, p->currentColor & 0x00FFFFFF);
            }
        }
        if (!ctx->destAlphaFlag) word |= 0x1000;
        Put(ctx, 0x8810, word);
    } else {
        Put(ctx, 0x8810, 0);
    }
    Put(ctx, 0x8818, p->ditherFormat | (pointsOrLines ? 0x800 : 0) |
                         ((s & Z3DST_Dithering) || (p->options & kOptDither) ? 0x2 : 0));
    Put(ctx, 0x8828, s & Z3DST_LogicOp ? p->logicOp : 0);
    // Has to follow all the branches above, since each adds its bits to delta. Z test, perspective
    // texture, Gouraud and fog without the clamp option add up to 0x484F0.
    Put(ctx, 0x9300, delta);
    return 0;
}

} // namespace p2
