// Chip state: the context's states, blending, alpha test, logic operation, colour mask,
// fog, the drawing region and its clip, and the clears.
#include "r100_driver.h"
#include <proto/exec.h>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace r100 {

// Group bits of the R100 block.
constexpr ULONG kGSolid = 0x2, kGStencil = 0x4, kGCntl = 0x8, kGTex0 = 0x10, kGTex1 = 0x20, kGMask = 0x80,
                kGTopLeft = 0x100, kGTex2 = 0x800, kGMisc = 0x1000, kGDepth = 0x2000, kGFog = 0x4000,
                kGLine = 0x8000;

// The second register takes the inclusive bottom-right corner, not a size. For x 10, y 20, width
// 100, height 50 it gets 69 << 16 | 109. Width and height must be at least 1, as the subtraction
// is unsigned. The two registers belong to different groups, so both are marked.
void SetClipRegisters(RadeonDrvContext *d, ULONG x, ULONG y, ULONG width, ULONG height) {
    Word(d, R100_RE_TOP_LEFT) = y << 16 | x;
    Word(d, R100_RE_WIDTH_HEIGHT) = (y + height - 1) << 16 | (x + width - 1);
    Mark(d, kGTopLeft | kGCntl);
}

namespace {

// Follows the scissor bit in ctx->state, so that state must be current when this is called;
// without it the clip is the whole drawing region.
void Clip(Z3D_Context *ctx) {
    RadeonDrvContext *d = Drv(ctx);
    if (ctx->state & Z3DST_Scissor)
        SetClipRegisters(d, ctx->scissor.x, ctx->scissor.y, ctx->scissor.width, ctx->scissor.height);
    else
        SetClipRegisters(d, 0, 0, ctx->width, ctx->height);
}

// The codes lie within the 0x3C00 field that RefreshDrawRegion clears first. Both byte orders of a
// depth share a code, since the order goes into the pitch register instead. An unlisted format
// gives 0.
ULONG DestColorFormat(ULONG destFormat) {
    switch (destFormat) {
    case Z3DDF_RGB15: case Z3DDF_RGB15PC: return 0xC00;
    case Z3DDF_RGB16: case Z3DDF_RGB16PC: return 0x1000;
    case Z3DDF_ARGB32: case Z3DDF_BGRA32: return 0x1800;
    default: return 0;
    }
}

// 8-bit fog colour channels, truncated.
ULONG FogColour(float r, float g, float b) {
    // Channels are expected in 0..1: 0.5 becomes 127, while a larger value wraps at the mask
    // instead of stopping at 255.
    auto c = [](float v) { return ULONG(v * 255.0f) & 0xFF; };
    return 0x06000000 | c(r) << 16 | c(g) << 8 | c(b);
}

} // namespace

// Points the colour buffer at the context's region. The vertical offset is folded into the base
// address, which is why the unscissored clip starts at row 0. Only the shadow changes here.
void RefreshDrawRegion(Z3D_Context *ctx) {
    RadeonDrvContext *d = Drv(ctx);
    Word(d, R100_RB3D_COLOROFFSET) = ctx->yOffset * ctx->bytesPerRow + ULONG(uintptr_t(ctx->bitmapMemory));
    Word(d, R100_RB3D_COLORPITCH) = ctx->width | radeon3d::ColorPitchByteOrder(ctx->destFormat);
    Word(d, R100_RB3D_CNTL) = (Word(d, R100_RB3D_CNTL) & ~0x3C00u) | DestColorFormat(ctx->destFormat);
    Mark(d, kGCntl);
    Clip(ctx);
}

// Despite the name the ramp is a sixth-power curve. With start 0 and end 1, entry 0 is 0, entry 51
// is 1 - 0.8^6, about 0.74, and entry 255 is 1. The division is reached only when s < fi < e, so
// equal or reversed limits give a plain step and no division by zero.
void BuildLinearFogTable(RadeonDrvContext *d, float end, float start) {
    const float s = start * 255.0f, e = end * 255.0f;
    for (int i = 0; i < 256; i++) {
        const float fi = float(i);
        if (s >= fi) d->fogTable[i] = 0.0f;
        else if (e <= fi) d->fogTable[i] = 1.0f;
        else d->fogTable[i] = 1.0f - std::pow(1.0f - (fi - s) / (e - s), 6.0f);
    }
}

// Edits the register shadow and marks the groups concerned; nothing is sent from here. Both vertex
// formats are declared stale first, whatever the state, so they are worked out again before use.
LONG SetState(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG bit, ULONG action) {
    RadeonDrvContext *d = Drv(ctx);
    d->formatStale = d->arrayStale = 1;
    const bool on = action == Z3D_ENABLE;
    // References into the shadow: the cases below change the state block directly.
    ULONG &pp = Word(d, R100_PP_CNTL), &rb = Word(d, R100_RB3D_CNTL), &se = Word(d, R100_SE_CNTL);
    auto set = [](ULONG &w, ULONG bits, bool yes) { w = yes ? w | bits : w & ~bits; };
    switch (bit) {
    // Read at draw time; the fog-coordinate array is chosen at the next array draw.
    case Z3DST_ContextTexEnv: case Z3DST_ChromaTest: case Z3DST_MultiStageBlend: case Z3DST_FogCoordArray: return 0;
    case Z3DST_Texturing:
        pp = (pp & ~0xF0F0u) | (on ? 0x1010u : 0);
        Mark(d, kGCntl);
        return 0;
    case Z3DST_Perspective:
        for (ULONG w : {R100_PP_TXFORMAT_0, R100_PP_TXFORMAT_1, R100_PP_TXFORMAT_2}) set(Word(d, w), 0x80000000, on);
        Mark(d, kGTex0 | kGTex1 | kGTex2);
        return 0;
    case Z3DST_Gouraud:
        se = (se & ~0xF00u) | (on ? 0xA00u : 0);
        Mark(d, kGCntl);
        return 0;
    // Enabling the test without a z-buffer leaves the bit clear and still returns 0; the same goes
    // for depth writes below.
    case Z3DST_ZTest:
        set(rb, 0x100, on && ctx->zBuffer);
        Mark(d, kGCntl);
        return 0;
    case Z3DST_ZWrite:
        set(Word(d, R100_RB3D_ZSTENCILCNTL), 0x40000000, on && ctx->zBuffer);
        Mark(d, kGDepth);
        return 0;
    case Z3DST_Blending: set(rb, 0x1, on); Mark(d, kGCntl); return 0;
    case Z3DST_Fog: set(pp, 0x00400000, on); Mark(d, kGCntl); return 0;
    // Line and polygon smoothing share one two-bit field, so each case rebuilds it from its own
    // action and the other's bit in ctx->state. Turning lines off while polygons stay on leaves
    // 0x02000000.
    case Z3DST_AntiAliasLine: {
        const bool poly = ctx->state & Z3DST_AntiAliasPolygon;
        pp = (pp & ~0x03000000u) | (on ? (poly ? 0x03000000u : 0x01000000u) : (poly ? 0x02000000u : 0));
        Mark(d, kGCntl);
        return 0;
    }
    case Z3DST_AntiAliasPolygon: {
        const bool line = ctx->state & Z3DST_AntiAliasLine;
        pp = (pp & ~0x03000000u) | (on ? (line ? 0x03000000u : 0x02000000u) : (line ? 0x01000000u : 0));
        Mark(d, kGCntl);
        return 0;
    }
    case Z3DST_Dithering: set(rb, 0x4, on); Mark(d, kGCntl); return 0;
    case Z3DST_LogicOp: set(rb, 0x40, on); return 0;
    // Chip code 6 is refused for disabling as well as enabling, before any register changes.
    case Z3DST_StencilTest:
        if (d->chipCode == 6) return Z3DERR_NoStencilBuffer;
        set(rb, 0x80, on && ctx->stencilBuffer);
        Mark(d, kGCntl);
        return 0;
    case Z3DST_AlphaTest: set(pp, 0x00800000, on); Mark(d, kGCntl); return 0;
    case Z3DST_Specular: set(pp, 0x00200000, on); Mark(d, kGCntl); return 0;
    // Goes by the action rather than by ctx->state, unlike Clip, so it does not depend on whether
    // the caller has already updated that bit.
    case Z3DST_Scissor:
        if (on) SetClipRegisters(d, ctx->scissor.x, ctx->scissor.y, ctx->scissor.width, ctx->scissor.height);
        else SetClipRegisters(d, 0, 0, ctx->width, ctx->height);
        return 0;
    case Z3DST_Culling: se |= on ? 0x18 : 0x1E; Mark(d, kGCntl); return 0;
    default: return Z3DERR_StateUnsupported;
    }
}

// Packs the function code above an 8-bit reference: function 5 with reference 0.5 gives 5 << 8 |
// 127, or 0x57F. A NULL reference counts as 0 and a function above 8 gets code 0.
LONG SetAlphaTest(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG function, float *reference) {
    static const UBYTE kChip[9] = {0, 0, 1, 4, 2, 5, 6, 3, 7};
    RadeonDrvContext *d = Drv(ctx);
    const ULONG ref = reference ? ULONG(*reference * 255.0f) & 0xFF : 0;
    const ULONG chip = function <= 8 ? kChip[function] : 0;
    Word(d, R100_PP_MISC) = (Word(d, R100_PP_MISC) & ~0x7FFu) | chip << 8 | ref;
    Mark(d, kGMisc);
    return 0;
}

// Both factors are checked before the register is touched, so a refused pair leaves the old
// blending in force. Source 1 with destination 2 gives 0x21200000, the word ClearBuffers uses.
LONG SetBlendMode(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG src, ULONG dst) {
    // 0xFF: refused; 0: the field stays 0.
    static const UBYTE kSource[12] = {0xFF, 0x20, 0x21, 0xFF, 0x24, 0xFF, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A};
    static const UBYTE kDest[16] = {0, 0x20, 0x21, 0x22, 0, 0x23, 0, 0x26, 0x27, 0x28, 0x29, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    if (src >= 12 || kSource[src] == 0xFF) return Z3DERR_BlendUnsupported;
    // Destinations 12 to 15 are refused, but 16 and above fall back to code 0 and are accepted.
    const ULONG dcode = dst < 16 ? kDest[dst] : 0;
    if (dcode == 0xFF) return Z3DERR_BlendUnsupported;
    RadeonDrvContext *d = Drv(ctx);
    Word(d, R100_RB3D_BLENDCNTL) = ULONG(kSource[src]) << 16 | dcode << 24;
    Mark(d, kGSolid);
    return 0;
}

LONG SetLogicOp(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG op) {
    if (op < 1 || op > 16) return Z3DERR_LogicOpUnsupported;
    const ULONG v = op - 1;
    // Reverses the four bits of the operation: op 2 gives v = 1 and r = 8, op 4 gives v = 3 and r
    // = 12.
    const ULONG r = (v & 1) << 3 | (v & 2) << 1 | (v & 4) >> 1 | (v & 8) >> 3;
    RadeonDrvContext *d = Drv(ctx);
    Word(d, R100_RB3D_ROPCNTL) = r << 8;
    Mark(d, kGStencil);
    return 0;
}

LONG SetColorMask(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG r, ULONG g, ULONG b, ULONG a) {
    RadeonDrvContext *d = Drv(ctx);
    Word(d, R100_RB3D_PLANEMASK) = (r ? 0x00FF0000u : 0) | (g ? 0x0000FF00u : 0) | (b ? 0xFFu : 0) | (a ? 0xFF000000u : 0);
    ULONG &rb = Word(d, R100_RB3D_CNTL);
    // Bit 0x2 is set as soon as one channel is masked and cleared only when all four are written.
    rb = (r && g && b && a) ? rb & ~0x2u : rb | 0x2u;
    Mark(d, kGMask | kGCntl);
    return 0;
}

// A NULL colour succeeds and keeps the current one. The word is packed A, R, G, B from the top,
// unlike PackedColour, which has blue and red the other way round.
LONG SetCurrentColor(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Color *c) {
    if (!c) return 0;
    RadeonDrvContext *d = Drv(ctx);
    Word(d, R100_RE_SOLID_COLOR) = ColourByte(c->alpha) << 24 | ColourByte(c->red) << 16 | ColourByte(c->green) << 8 |
                                   ColourByte(c->blue);
    Mark(d, kGSolid);
    return 0;
}

// The meaning of value depends on the number: one float for 4, three floats for 9.
LONG SetParameter(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG number, APTR value) {
    RadeonDrvContext *d = Drv(ctx);
    if (!value) return Z3DERR_BadArgs;
    const float *f = static_cast<const float *>(value);
    switch (number) {
    case 4:
        // Width in sixteenths: 1.5 becomes 24. Zero and negative widths give 0, which also keeps a
        // negative float out of the unsigned conversion.
        Word(d, R100_SE_LINE_WIDTH) = f[0] > 0 ? ULONG(f[0] * 16.0f) : 0;
        Mark(d, kGLine);
        return 0;
    case 9:
        Word(d, R100_PP_FOG_COLOR) = FogColour(f[0], f[1], f[2]);
        Mark(d, kGFog);
        return 0;
    default: return Z3DERR_OldDriver;
    }
}

// The fog colour is stored before the mode is looked at, so an unknown mode still changes the
// colour but keeps the previous table.
LONG SetFogParams(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_FogParams *fog, ULONG mode) {
    if (!fog) return Z3DERR_BadArgs;
    RadeonDrvContext *d = Drv(ctx);
    Word(d, R100_PP_FOG_COLOR) = FogColour(fog->red, fog->green, fog->blue);
    Mark(d, kGFog);
    switch (mode) {
    case 1: case 4: BuildLinearFogTable(d, fog->end, fog->start); break;
    case 2:
        // Entry 0 is set apart to avoid dividing by zero. With density 1, entry 100 is exp(-0.1),
        // about 0.90.
        for (int i = 0; i < 256; i++) d->fogTable[i] = i ? std::exp(-fog->density * 1000.0f / float(i * i)) : 0.0f;
        break;
    case 3:
        // Entry 0 is 0 and entries rise with a positive density: at 0.01, entry 50 is 1 - exp(-1),
        // about 0.63.
        for (int i = 0; i < 256; i++) d->fogTable[i] = 1.0f - std::exp(-2.0f * fog->density * float(i));
        break;
    default: break;
    }
    return 0;
}

LONG SetHint(Z3D_DriverInterface *, Z3D_Context *, ULONG, ULONG) { return Z3DERR_BadArgs; }
LONG SetPenMask(Z3D_DriverInterface *, Z3D_Context *, ULONG) { return Z3DERR_NoPenMask; }
LONG SetCurrentPen(Z3D_DriverInterface *, Z3D_Context *, ULONG) { return 0; }
LONG Reserved58(Z3D_DriverInterface *, Z3D_Context *) { return 0; }

// The rectangle passed in is ignored; Clip reads ctx->scissor, and only while the scissor state is
// on.
LONG SetScissor(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Scissor *) {
    Clip(ctx);
    return 0;
}

LONG SetDrawRegion(Z3D_DriverInterface *, Z3D_Context *ctx) {
    // Runs before the lock test, so even an unlocked context waits here; the region registers are
    // then left alone.
    WaitIdle(BoardOf(ctx));
    if (!ctx->hwLocked) return 0;
    RefreshDrawRegion(ctx);
    if (ctx->zBuffer) UpdateDepthRegisters(ctx);
    return 0;
}

// Clears by drawing one quad over the whole region with temporary state. The clip registers and
// plane mask are not altered, so scissor and colour mask still limit a clear.
LONG ClearBuffers(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Color *colour, double *depth, ULONG *stencil) {
    RadeonDrvContext *d = Drv(ctx);
    // Each shadow word changed below must be listed here, or the clear would leave its value in
    // the context's state.
    static const ULONG kSaved[6] = {R100_RB3D_CNTL, R100_RB3D_ZSTENCILCNTL, R100_PP_CNTL, R100_SE_CNTL,
                                    R100_RB3D_BLENDCNTL, R100_RB3D_STENCILREFMASK};
    ULONG saved[6];
    for (int i = 0; i < 6; i++) saved[i] = Word(d, kSaved[i]);
    ULONG &rb = Word(d, R100_RB3D_CNTL), &zs = Word(d, R100_RB3D_ZSTENCILCNTL);
    // Drops the depth test, stencil, logic operation, dithering and blending bits that SetState
    // manages.
    rb &= ~0x1C5u;
    zs &= ~0x47777070u;
    ULONG colourWord = 0, depthWord = 0;
    if (colour) colourWord = PackedColour(colour->red, colour->green, colour->blue, colour->alpha);
    else rb |= 0x1;
    if (depth && ctx->zBuffer) {
        // The depth is narrowed to float and its bit pattern goes into every vertex; writing needs
        // both the write bit in zs and the test bit in rb.
        const float z = float(*depth);
        memcpy(&depthWord, &z, sizeof z);
        zs |= 0x40000070;
        rb |= 0x100;
    } else {
        zs |= 0x70;
    }
    if (stencil && HasStencil(ctx)) {
        zs |= 0x02227000;
        rb |= 0x80;
        Word(d, R100_RB3D_STENCILREFMASK) = 0xFFFF0000 | (*stencil & 0xFF);
    } else {
        Word(d, R100_RB3D_STENCILREFMASK) = 0;
    }
    Word(d, R100_SE_CNTL) = (Word(d, R100_SE_CNTL) & 0xFFFF30E1) | 0x0A3E;
    // Removes texturing, alpha test, fog and specular, so that the quad's plain colour arrives
    // unchanged.
    Word(d, R100_PP_CNTL) &= 0xFF1F0F0F;
    Word(d, R100_RB3D_BLENDCNTL) = 0x21200000;
    Mark(d, 0x200E);
    // Must come before the packet, as the quad has to be drawn with the temporary registers.
    EmitState(d);
    auto bits = [](float f) {
        ULONG w;
        memcpy(&w, &f, sizeof w);
        return w;
    };
    const ULONG w = bits(float(ctx->width)), h = bits(float(ctx->height)), zero = bits(0.0f);
    // A fan of four vertices, each x, y, depth and colour. The header's count is the words after
    // it less one: 19 words give 17, or 0x11.
    const ULONG packet[19] = {0xC0112900, 0x80000008, 0x000401F5,
                              zero, zero, depthWord, colourWord,
                              zero, h, depthWord, colourWord,
                              w, h, depthWord, colourWord,
                              w, zero, depthWord, colourWord};
    EmitPacket(BoardOf(ctx), packet, 19);
    // Puts back the shadow only; the groups are marked again so that the next EmitState restores
    // the chip.
    for (int i = 0; i < 6; i++) Word(d, kSaved[i]) = saved[i];
    Mark(d, 0x200E);
    return 0;
}

// With kOptNoFBClear set this reports success without drawing. Otherwise the bytes become floats
// in 0..1, and the NULL depth and stencil leave those buffers as they are.
LONG ClearDrawRegion(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG argb) {
    if (Drv(ctx)->options.optionFlags & kOptNoFBClear) return 0;
    Z3D_Color c;
    c.alpha = float(argb >> 24) / 255.0f;
    c.red = float((argb >> 16) & 0xFF) / 255.0f;
    c.green = float((argb >> 8) & 0xFF) / 255.0f;
    c.blue = float(argb & 0xFF) / 255.0f;
    return self->Z3DDrv_ClearBuffers(ctx, &c, nullptr, nullptr);
}

} // namespace r100
