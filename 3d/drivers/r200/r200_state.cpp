// State-setting methods: API codes become chip codes through fixed tables and land in
// the context's state block; the chip sees them with the next drawing or clear.
#include "r200_driver.h"
#include <proto/exec.h>
#include <cstring>
#include <initializer_list>

namespace r200 {

namespace {

// Compare codes 1-8 of the API, as the alpha and depth tests and as the stencil test take them.
constexpr UBYTE kTestCode[9] = {0, 0, 1, 4, 2, 5, 6, 3, 7};
// The API numbers the stencil functions in another order: 2 becomes 7 here but 1 in kTestCode, so
// the tables are not interchangeable.
constexpr UBYTE kStencilCode[9] = {0, 0, 7, 1, 2, 3, 4, 5, 6};
constexpr UBYTE kNo = 0xFF;
// Source and destination accept different factors: 3 is refused as a source but taken as a
// destination, and 4 the other way round.
constexpr UBYTE kBlendSource[16] = {kNo, 0x20, 0x21, kNo, 0x24, kNo, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E};
constexpr UBYTE kBlendDest[16] = {kNo, 0x20, 0x21, 0x22, kNo, 0x23, kNo, 0x26, 0x27, 0x28, 0x29, kNo, 0x2B, 0x2C, 0x2D, kNo};

void SetBit(ULONG &w, ULONG bits, bool on) { w = on ? w | bits : w & ~bits; }

// Bytes of a colour channel as the fog colour takes them: x 255 truncated, held to 0-255.
ULONG Channel255(float c) {
    const float v = c * 255.0f;
    // The range is tested before the conversion, because a float that does not fit has no defined
    // integer value. 0.5 gives 127, and a NaN fails the first test and gives 0.
    return v > 0 ? (v < 255.0f ? ULONG(v) : 255) : 0;
}

// The fog coordinate of an array element: a float as it is, or a double made single.
void FetchFogFloat(const void *e, ULONG **at) {
    ULONG w;
    // Copying bytes lets the element sit at any alignment.
    memcpy(&w, e, 4);
    *(*at)++ = w;
}
void FetchFogDouble(const void *e, ULONG **at) {
    double v;
    memcpy(&v, e, sizeof v);
    const float f = float(v);
    ULONG w;
    memcpy(&w, &f, 4);
    *(*at)++ = w;
}

AttributeEmitter SelectFogFetch(ULONG format) { return format == 0 ? FetchFogFloat : FetchFogDouble; }

AttributeEmitter ColourFetch(const Z3D_ArrayDesc &a) {
    // The top two bits of the format are passed apart from the rest.
    return reinterpret_cast<AttributeEmitter>(radeon3d::SelectColorConverter(a.format & 0xC0000000, a.format & 0x3FFFFFFF));
}

} // namespace

LONG SetState(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG bit, ULONG action) {
    using namespace group;
    R200Context *d = Drv(ctx);
    // Raised before the state is even recognised, so each call costs the next immediate drawing a
    // format setup. Gouraud and texturing depend on it, as they change the words of a vertex.
    d->formatStale = 1;
    // Any action other than Z3D_ENABLE switches the state off.
    const bool on = action == Z3D_ENABLE;
    ULONG &pp = Word(d, R200_PP_CNTL), &rb = Word(d, R200_RB3D_CNTL), &se = Word(d, R200_SE_CNTL),
          &re = Word(d, R200_RE_CNTL), &zs = Word(d, R200_RB3D_ZSTENCILCNTL);
    // Bits that switch one register bit.
    struct Simple {
        ULONG state;
        ULONG *word;
        ULONG bits, dirty;
    };
    const Simple simple[] = {
        {Z3DST_Perspective, &re, 0x8, Cntl},          {Z3DST_Blending, &rb, 0x1, Cntl},
        {Z3DST_AntiAliasPoint, &re, 0x20, Cntl},      {Z3DST_AntiAliasLine, &pp, 0x01000000, PpCntl},
        {Z3DST_AntiAliasPolygon, &pp, 0x02000000, PpCntl}, {Z3DST_Dithering, &rb, 0x4, Cntl},
        {Z3DST_LogicOp, &rb, 0x40, 0},                {Z3DST_AlphaTest, &pp, 0x00800000, PpCntl},
        {0x40000000, &re, 0x4, Cntl},                 {0x80000000, &re, 0x1, Cntl},
    };
    for (const Simple &s : simple)
        if (s.state == bit) {
            SetBit(*s.word, s.bits, on);
            Mark(d, s.dirty);
            return 0;
        }
    switch (bit) {
    case Z3DST_ContextTexEnv: case Z3DST_MultiStageBlend: return 0;
    case Z3DST_ChromaTest:
        // The chroma bits go with a unit's words: the units load again at the next draw.
        for (Z3D_Texture *&t : d->hwTexture) t = nullptr;
        return 0;
    case Z3DST_Texturing:
        // The field is cleared whole and only its lowest bit set again, so switching texturing on
        // leaves unit 0 alone enabled.
        pp = (pp & ~0x3F0u) | (on ? 0x10u : 0);
        Mark(d, PpCntl);
        return 0;
    case Z3DST_Gouraud:
        se = (se & ~0xF00u) | (on ? 0xA00u : 0);
        // The converter is picked from the colour array's format at this moment.
        d->emitColor = on ? ColourFetch(ctx->colorArray) : nullptr;
        Mark(d, Cntl);
        return 0;
    // Depth and stencil bits need their buffer: enabling one without it leaves the bit clear and
    // still returns 0.
    case Z3DST_ZTest: SetBit(rb, 0x100, on && ctx->zBuffer); Mark(d, Cntl); return 0;
    case Z3DST_ZWrite: SetBit(zs, 0x40000000, on && ctx->zBuffer); Mark(d, ZStencil); return 0;
    case Z3DST_StencilTest: SetBit(rb, 0x80, on && ctx->stencilBuffer); Mark(d, Cntl); return 0;
    case Z3DST_Fog:
        SetBit(pp, 0x00400000, on);
        d->emitFog = on ? SelectFogFetch(ctx->fogCoordArray[1]) : nullptr;
        Mark(d, PpCntl);
        return 0;
    case Z3DST_Specular:
        SetBit(pp, 0x00200000, on);
        d->emitSecondary = on ? ColourFetch(ctx->secondaryColorArray) : nullptr;
        Mark(d, PpCntl);
        return 0;
    case Z3DST_Scissor:
        if (on) SetScissorRect(d, ctx->scissor.x, ctx->scissor.y, ctx->scissor.width, ctx->scissor.height);
        else SetScissorRect(d, 0, 0, ctx->width, ctx->height);
        return 0;
    // With culling off all four bits are set and both facings are drawn; with it on, the lower
    // pair is cleared. Bit 0, the winding, belongs to FrontFace and is left alone.
    case Z3DST_Culling: se = (se & ~0x1Eu) | (on ? 0x18u : 0x1Eu); Mark(d, Cntl); return 0;
    default: return Z3DERR_StateUnsupported;
    }
}

LONG SetAlphaTest(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG function, float *reference) {
    R200Context *d = Drv(ctx);
    ULONG &misc = Word(d, R200_PP_MISC);
    const ULONG code = function <= 8 ? kTestCode[function] : 0;
    // The compare code sits in bits 8-10 above the reference byte: function 8 with 0.5 gives
    // 0x77F. Without a reference the old byte stays.
    if (reference) misc = (misc & ~0x7FFu) | code << 8 | Channel255(*reference);
    else misc = (misc & ~0x700u) | code << 8;
    Mark(d, group::Misc);
    return 0;
}

LONG SetBlendMode(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG src, ULONG dst) {
    // Both factors are checked before anything is written, so a refused pair leaves the previous
    // mode in force.
    if (src >= 16 || kBlendSource[src] == kNo) return Z3DERR_BlendUnsupported;
    if (dst >= 16 || kBlendDest[dst] == kNo) return Z3DERR_BlendUnsupported;
    R200Context *d = Drv(ctx);
    // Source 2 with destination 1 gives 0x20210000, the word ClearBuffers uses to replace pixels.
    Word(d, R200_RB3D_BLENDCNTL) = ULONG(kBlendDest[dst]) << 24 | ULONG(kBlendSource[src]) << 16;
    d->blendSrcCode = kBlendSource[src], d->blendSrc = src;
    d->blendDstCode = kBlendDest[dst], d->blendDst = dst;
    Mark(d, group::Misc);
    return 0;
}

LONG SetFogParams(Z3D_DriverInterface *, Z3D_Context *, Z3D_FogParams *, ULONG) { return Z3DERR_OldDriver; }

LONG SetLogicOp(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG op) {
    if (op < 1 || op > 16) return Z3DERR_LogicOpUnsupported;
    const ULONG v = op - 1;
    // The chip takes the four bits in the opposite order: op 4 gives v = 3, binary 0011, which
    // becomes 1100 and the word 0xC00.
    const ULONG reversed = (v & 1) << 3 | (v & 2) << 1 | (v & 4) >> 1 | (v & 8) >> 3;
    R200Context *d = Drv(ctx);
    Word(d, R200_RB3D_ROPCNTL) = reversed << 8;
    Mark(d, group::StencilRop);
    return 0;
}

LONG SetColorMask(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG r, ULONG g, ULONG b, ULONG a) {
    R200Context *d = Drv(ctx);
    Word(d, R200_RB3D_PLANEMASK) = (r ? 0x00FF0000u : 0) | (g ? 0x0000FF00u : 0) | (b ? 0xFFu : 0) | (a ? 0xFF000000u : 0);
    // The bit is set only when some channel is held back; with all four on, the mask has nothing
    // to do.
    SetBit(Word(d, R200_RB3D_CNTL), 0x2, !(r && g && b && a));
    Mark(d, group::PlaneMask | group::Cntl);
    return 0;
}

LONG SetPenMask(Z3D_DriverInterface *, Z3D_Context *, ULONG) { return Z3DERR_NoPenMask; }
LONG SetHint(Z3D_DriverInterface *, Z3D_Context *, ULONG, ULONG) { return 0; }
LONG SetCurrentPen(Z3D_DriverInterface *, Z3D_Context *, ULONG) { return 0; }
LONG Reserved58(Z3D_DriverInterface *, Z3D_Context *) { return 0; }

LONG SetCurrentColor(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Color *c) {
    // A null colour counts as success and keeps the current one.
    if (!c) return 0;
    using radeon3d::ColourByte;
    R200Context *d = Drv(ctx);
    Word(d, R200_RE_SOLID_COLOR) = ColourByte(c->alpha) << 24 | ColourByte(c->red) << 16 |
                                   ColourByte(c->green) << 8 | ColourByte(c->blue);
    Mark(d, group::Misc);
    return 0;
}

LONG SetScissor(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Scissor *) {
    // The rectangle comes from the context, the same one SetState applies when the scissor is
    // switched on.
    SetScissorRect(Drv(ctx), ctx->scissor.x, ctx->scissor.y, ctx->scissor.width, ctx->scissor.height);
    return 0;
}

LONG SetDrawRegion(Z3D_DriverInterface *, Z3D_Context *ctx) {
    // Without the lock nothing is lost, because LockHardware applies the region itself.
    if (ctx->hwLocked) ApplyDrawRegion(ctx);
    return 0;
}

LONG SetZCompare(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG function) {
    if (function < 1 || function > 8) return Z3DERR_CompareUnsupported;
    R200Context *d = Drv(ctx);
    ULONG &zs = Word(d, R200_RB3D_ZSTENCILCNTL);
    // Function 4 has code 2 and so puts 0x20 into the field.
    zs = (zs & ~0x70u) | ULONG(kTestCode[function]) << 4;
    Mark(d, group::ZStencil);
    return 0;
}

LONG SetStencilFunc(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG function, ULONG reference, ULONG mask) {
    if (!ctx->stencilBuffer) return Z3DERR_NoStencilBuffer;
    if (function < 1 || function > 8) return Z3DERR_BadArgs;
    R200Context *d = Drv(ctx);
    ULONG &zs = Word(d, R200_RB3D_ZSTENCILCNTL);
    zs = (zs & ~0x7000u) | ULONG(kStencilCode[function]) << 12;
    ULONG &rm = Word(d, R200_RB3D_STENCILREFMASK);
    // The write mask in the top byte belongs to SetStencilWriteMask and is kept. From 0xFFFF0000,
    // reference 1 with mask 0xFF gives 0xFFFF0001.
    rm = (rm & 0xFF00FF00) | (mask & 0xFF) << 16 | (reference & 0xFF);
    Mark(d, group::ZStencil | group::StencilRop);
    return 0;
}

LONG SetStencilOp(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG fail, ULONG zfail, ULONG zpass) {
    if (!ctx->stencilBuffer) return Z3DERR_NoStencilBuffer;
    // All three are checked first, so a bad one changes nothing.
    for (ULONG op : {fail, zfail, zpass})
        if (op < 1 || op > 6) return Z3DERR_BadArgs;
    R200Context *d = Drv(ctx);
    ULONG &zs = Word(d, R200_RB3D_ZSTENCILCNTL);
    // The fields do not follow the argument order: zpass comes before zfail. Fail 1, zfail 1 and
    // zpass 3 give 0x00200000.
    zs = (zs & ~0x07770000u) | (fail - 1) << 16 | (zpass - 1) << 20 | (zfail - 1) << 24;
    Mark(d, group::ZStencil);
    return 0;
}

LONG SetStencilWriteMask(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG mask) {
    if (!ctx->stencilBuffer) return Z3DERR_NoStencilBuffer;
    R200Context *d = Drv(ctx);
    ULONG &rm = Word(d, R200_RB3D_STENCILREFMASK);
    rm = (mask & 0xFF) << 24 | (rm & 0x00FFFFFF);
    Mark(d, group::StencilRop);
    return 0;
}

LONG SetParameter(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG number, APTR value) {
    R200Context *d = Drv(ctx);
    if (!value) return Z3DERR_BadArgs;
    // The type behind value depends on the number, so it is copied as bytes, here as one word and
    // below as the i-th float.
    auto word = [&] {
        ULONG w;
        memcpy(&w, value, 4);
        return w;
    };
    auto single = [&](int i) {
        float f;
        memcpy(&f, static_cast<const UBYTE *>(value) + 4 * i, 4);
        return f;
    };
    ULONG &pattern = Word(d, R200_RE_LINE_PATTERN);
    switch (number) {
    case 0:
        // Pattern and repeat share a word, so each case replaces its own bits and keeps the
        // other's.
        pattern = (pattern & 0xFFFF0000) | 0x30000000 | (word() & 0xFFFF);
        Mark(d, group::LinePattern);
        return 0;
    case 1:
        pattern = (pattern & ~0x00FF0000u) | (word() & 0xFF) << 16;
        Mark(d, group::LinePattern);
        return 0;
    case 2: {
        // Here value points to a pointer to the 32 rows, one step further than in the other cases.
        const ULONG *rows = *static_cast<const ULONG *const *>(value);
        if (!rows) return Z3DERR_BadArgs;
        // Rows are stored in reverse, so the caller's row 0 lands in slot 31. The copy also serves
        // the upload at the next lock.
        for (ULONG i = 0; i < 32; i++) d->stipplePattern[i] = rows[31 - i];
        if (ctx->hwLocked) UploadStipple(d);
        return 0;
    }
    // The size is only kept in the record; no state word changes.
    case 3: d->pointSize = single(0); return 0;
    case 4: SetLineWidth(d, single(0)); return 0;
    case 9:
        // Red 1, green 0.5 and blue 0 pack to 0xFF7F00, and the chip's word becomes 0x08FF7F00.
        d->fogColor = Channel255(single(0)) << 16 | Channel255(single(1)) << 8 | Channel255(single(2));
        Word(d, R200_PP_FOG_COLOR) = (d->fogColor & 0x00FFFFFF) | 0x08000000;
        Mark(d, group::Misc);
        return 0;
    default: return Z3DERR_OldDriver;
    }
}

} // namespace r200
