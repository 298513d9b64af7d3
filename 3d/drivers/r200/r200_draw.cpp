// Immediate drawing, the clears and the hardware lock. Every drawing call checks the
// lock, brings the vertex format and texture unit 0 up to date, sends the state that
// differs from the chip and then one packet of its vertices.
#include "r200_driver.h"
#include <proto/exec.h>
#include <cstring>
#include <initializer_list>

namespace r200 {
namespace {

// Turns points, lines and triangles into one packet per call, and clears the buffers by drawing a
// rectangle. A drawing method checks the lock and its arguments, lets BringFormat settle the
// vertex format, wraps the caller's vertices in a Vertices view and hands that to Draw. The order
// matters because Draw sizes its packet from immediateVertexWords, which BringFormat keeps
// current. ClearBuffers goes its own way: it swaps state words, sends a fixed packet and puts the
// words back. LockHardware and UnlockHardware prepare and settle the chip around the drawing.
constexpr ULONG kMaxVertices = 1024;
enum Primitive : ULONG { kPoints = 1, kLines = 2, kLineStrip = 3, kTriangles = 4, kFan = 5, kStrip = 6, kRects = 8 };

// Copies the bit pattern, not the value: Bits(1.0f) is 0x3F800000, the form in which packet words
// carry floats.
ULONG Bits(float f) {
    ULONG w;
    memcpy(&w, &f, sizeof w);
    return w;
}

// Vertex i of a call: by index into an array of vertices or of pointers; a loop sends
// the first vertex once more at the end.
struct Vertices {
    const Z3D_Vertex *array = nullptr;
    const Z3D_Vertex *const *pointers = nullptr;
    ULONG count = 0;
    bool loop = false;
    const Z3D_Vertex *operator[](ULONG i) const {
        // In Draw only the closing vertex of a loop lies past the end: with count 3 and loop set,
        // Sent is 4 and i = 3 comes back to vertex 0.
        if (i >= count) i = 0;
        return pointers ? pointers[i] : &array[i];
    }
    ULONG Sent() const { return count + (loop ? 1 : 0); }
};

// Bit 0 of R200_SE_CNTL follows the context's winding. The last value is remembered, so an
// unchanged winding marks no group.
void FrontFace(Z3D_Context *ctx) {
    R200Context *d = Drv(ctx);
    if (ctx->frontFace == d->frontFace) return;
    d->frontFace = ctx->frontFace;
    ULONG &se = Word(d, R200_SE_CNTL);
    se = (se & ~1u) | (ctx->frontFace == 1 ? 1u : 0);
    Mark(d, group::Cntl);
}

void BringFormat(Z3D_Context *ctx) {
    R200Context *d = Drv(ctx);
    // SetState raises formatStale, so a switch of Gouraud or texturing is picked up here. Word
    // count and emitter must change together: Draw allocates by the one and writes by the other.
    if (!d->formatStale && d->immediateFormatLoaded) return;
    SetupImmediateVertexFormat(ctx);
    SelectImmediateEmitter(d, ctx->state & Z3DST_Gouraud, ctx->state & Z3DST_Texturing);
}

// Steps from the packet buffer on; the caller has done the checks of its primitive.
LONG Draw(Z3D_Context *ctx, Primitive prim, const Vertices &v, Z3D_Texture *texture, bool line) {
    R200Context *d = Drv(ctx);
    const ULONG n = v.Sent(), words = d->immediateVertexWords;
    // Two words precede the vertices. A Gouraud triangle without texture takes 3 * 4 + 2 = 14
    // words.
    const ULONG total = n * words + 2;
    ULONG *packet = static_cast<ULONG *>(IExec->AllocVec(total * 4, MEMF_PRIVATE));
    if (!packet) return Z3DERR_NoMemory;
    const LONG prepared = PrepareDrawTexture(ctx, texture);
    // The packet is already allocated at this point, so a texture that cannot be prepared must
    // give it back.
    if (prepared) {
        IExec->FreeVec(packet);
        return prepared;
    }
    const ULONG lineWidth = Word(d, R200_SE_LINE_WIDTH);
    // The hold lasts to the end of the function, so it is taken only after the last early return.
    BoardHold hold(BoardOf(ctx));
    SendState(d);
    // A type-3 header counts the words after it less one, hence total - 2: the 14-word triangle
    // gives 12 and the header 0xC00C3500.
    packet[0] = 0xC0003500 | (total - 2) << 16;
    packet[1] = n << 16 | 0x70 | prim;
    ULONG *at = packet + 2;
    // Coordinates in texels become 0..1 of the texture's size.
    const void *scale = texture && texture->driverData ? &TexData(texture)->invWidth : nullptr;
    // Each call moves the cursor on by immediateVertexWords, so the loop ends exactly at packet +
    // total. With a texture 256 texels wide, u = 64 is scaled to 0.25.
    for (ULONG i = 0; i < n; i++) d->immediateEmit(v[i], scale, &at);
    SendDraw(d, packet, total);
    IExec->FreeVec(packet);
    if (line) {
        Word(d, R200_SE_LINE_WIDTH) = lineWidth;
        Mark(d, group::LineWidth);
    }
    return 0;
}

LONG DrawLines(Z3D_Context *ctx, Z3D_LineList *l, bool loop) {
    if (!ctx->hwLocked) return Z3DERR_OutOfRegion;
    if (!l || !l->vertices) return Z3DERR_BadArgs;
    // A loop sends one vertex more than it is given, so it may bring 1023 at most. It may also
    // consist of a single vertex, which then goes out twice.
    const LONG most = loop ? LONG(kMaxVertices) - 1 : LONG(kMaxVertices), least = loop ? 1 : 2;
    if (l->count < least || l->count > most) return Z3DERR_BadArgs;
    BringFormat(ctx);
    Vertices v;
    v.array = static_cast<const Z3D_Vertex *>(l->vertices);
    v.count = ULONG(l->count);
    v.loop = loop;
    return Draw(ctx, kLineStrip, v, l->texture, true);
}

LONG DrawList(Z3D_Context *ctx, Z3D_TriangleList *l, Primitive prim, bool pointers) {
    if (!ctx->hwLocked) return Z3DERR_OutOfRegion;
    if (!l) return Z3DERR_BadArgs;
    // Winding and format are updated before the count is checked, so a rejected list may already
    // have changed the state block.
    FrontFace(ctx);
    BringFormat(ctx);
    if (!l->vertices || l->count < 3 || l->count > LONG(kMaxVertices)) return Z3DERR_BadArgs;
    Vertices v;
    v.count = ULONG(l->count);
    if (pointers) {
        v.pointers = static_cast<const Z3D_Vertex *const *>(l->vertices);
        // All pointers are tested before Draw, because the emitters read through them without a
        // test of their own.
        for (ULONG i = 0; i < v.count; i++)
            if (!v.pointers[i]) return Z3DERR_BadArgs;
    } else {
        v.array = static_cast<const Z3D_Vertex *>(l->vertices);
    }
    return Draw(ctx, prim, v, l->texture, false);
}

} // namespace

LONG DrawPoint(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Point *p) {
    if (!ctx->hwLocked) return Z3DERR_OutOfRegion;
    if (!p) return Z3DERR_BadArgs;
    BringFormat(ctx);
    Vertices v;
    v.array = &p->v, v.count = 1;
    return Draw(ctx, kPoints, v, p->texture, false);
}

LONG DrawLine(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Line *l) {
    if (!ctx->hwLocked) return Z3DERR_OutOfRegion;
    if (!l) return Z3DERR_BadArgs;
    BringFormat(ctx);
    Vertices v;
    v.array = l->v, v.count = 2;
    return Draw(ctx, kLines, v, l->texture, true);
}

LONG DrawLineStrip(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_LineList *l) { return DrawLines(ctx, l, false); }
LONG DrawLineLoop(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_LineList *l) { return DrawLines(ctx, l, true); }

LONG DrawTriangle(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Triangle *t) {
    if (!ctx->hwLocked) return Z3DERR_OutOfRegion;
    if (!t) return Z3DERR_BadArgs;
    FrontFace(ctx);
    BringFormat(ctx);
    Vertices v;
    v.array = t->v, v.count = 3;
    return Draw(ctx, kTriangles, v, t->texture, false);
}

LONG DrawTriangleV(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleV *t) {
    if (!ctx->hwLocked) return Z3DERR_OutOfRegion;
    if (!t || !t->v[0] || !t->v[1] || !t->v[2]) return Z3DERR_BadArgs;
    FrontFace(ctx);
    BringFormat(ctx);
    Vertices v;
    v.pointers = t->v, v.count = 3;
    return Draw(ctx, kTriangles, v, t->texture, false);
}

LONG DrawTriangleFan(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleList *l) { return DrawList(ctx, l, kFan, false); }
LONG DrawTriangleFanV(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleList *l) { return DrawList(ctx, l, kFan, true); }
LONG DrawTriangleStrip(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleList *l) {
    return DrawList(ctx, l, kStrip, false);
}
LONG DrawTriangleStripV(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleList *l) {
    return DrawList(ctx, l, kStrip, true);
}

// A null argument leaves its buffer alone, and so does a depth or stencil value when the context
// has no such buffer.
LONG ClearBuffers(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Color *colour, double *depth, ULONG *stencil) {
    if (!ctx->hwLocked) return Z3DERR_OutOfRegion;
    R200Context *d = Drv(ctx);
    ULONG stage0[4];
    for (ULONG k = 0; k < 4; k++) stage0[k] = Word(d, R200_BLEND_STAGE_0 + k);
    const ULONG stageCount = Word(d, RSB_BlendStages);

    // The clear's own values.
    ULONG colourWord = 0, blend, pp, rb = Word(d, R200_RB3D_CNTL) & ~0x1C6u;
    if (colour) {
        colourWord = radeon3d::PackedColour(colour->red, colour->green, colour->blue, colour->alpha);
        SetBlendStage(d, 0, gEnvPresets[0]);
        d->blendCompiled = 0;
        // Source one and destination zero replace the pixel outright. This holds with blending on
        // or off, since rb keeps bit 0x1 as the application left it.
        blend = 0x20210000, pp = 0x1000;
    } else {
        blend = 0x21200000, pp = 0; // zero x source + one x destination: the colour stays
        rb |= 0x1;
    }
    // The mask drops the depth write bit, the depth compare and the stencil function and
    // operations, so the application's tests cannot hold pixels back. Compare code 7, which
    // kTestCode gives for function 8, takes their place.
    ULONG zs = Word(d, R200_RB3D_ZSTENCILCNTL) & 0xB8888F8F;
    float z = 0.0f;
    if (depth && ctx->zBuffer) {
        z = float(*depth);
        zs |= 0x40000070;
        rb |= 0x100;
    } else {
        zs |= 0x70;
    }
    ULONG refMask = 0;
    if (stencil && ctx->stencilBuffer) {
        // Write mask and compare mask are both 0xFF and the low byte is the new value, so 0x1FF
        // clears to 0xFF.
        refMask = 0xFFFF0000 | (*stencil & 0xFF);
        zs |= 0x00227000;
        rb |= 0x80;
    }

    struct Kept {
        ULONG word, clear, group, was;
    } kept[] = {
        {R200_SE_CNTL, 0x00000A3E, group::Cntl, 0},      {R200_RB3D_CNTL, rb, group::Cntl, 0},
        {R200_PP_CNTL, pp, group::PpCntl, 0},            {R200_RB3D_ZSTENCILCNTL, zs, group::ZStencil, 0},
        {R200_RB3D_BLENDCNTL, blend, group::Misc, 0},    {R200_RB3D_STENCILREFMASK, refMask, group::StencilRop, 0},
        {R200_SE_VTX_FMT_0, 0x801, group::VtxFmt, 0},    {R200_SE_VTX_FMT_1, 0, group::VtxFmt, 0},
    };
    for (Kept &k : kept) k.was = Word(d, k.word), Word(d, k.word) = k.clear, Mark(d, k.group);
    BoardHold hold(BoardOf(ctx));
    gCP->WaitIdle(BoardOf(ctx));
    SendState(d);

    const ULONG w = Bits(float(ctx->width)), h = Bits(float(ctx->height)), zero = Bits(0.0f), zb = Bits(z);
    // Three corners, (0, h), (0, 0) and (w, 0), define the rectangle. Each has x, y, z and colour,
    // which is what format word 0x801 describes.
    const ULONG packet[14] = {0xC00C3500, 0x00030078, zero, h, zb, colourWord, zero, zero, zb, colourWord,
                              w, zero, zb, colourWord};
    SendWords(BoardOf(ctx), packet, 14);

    // Only the state block is put back; the chip gets the old words with the next SendState. The
    // vertex format words return too, so BringFormat's flags stay true.
    for (const Kept &k : kept) Word(d, k.word) = k.was, Mark(d, k.group);
    SetBlendStage(d, 0, stage0);
    SetBlendStageCount(d, stageCount);
    return 0;
}

LONG ClearDrawRegion(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG argb) {
    const float k = 1.0f / 255.0f;
    Z3D_Color c;
    c.alpha = float(argb >> 24) * k;
    c.red = float((argb >> 16) & 0xFF) * k;
    c.green = float((argb >> 8) & 0xFF) * k;
    c.blue = float(argb & 0xFF) * k;
    // The lock check is left to ClearBuffers, and the two null pointers keep depth and stencil as
    // they are.
    return self->Z3DDrv_ClearBuffers(ctx, &c, nullptr, nullptr);
}

LONG LockHardware(Z3D_DriverInterface *, Z3D_Context *ctx) {
    RadeonCPBoard *board = BoardOf(ctx);
    // The chip is drained first because the writes below go straight to its registers and do not
    // queue behind earlier commands.
    WaitIdleAndFlush(board);
    WriteRegister(board, 0x2140, ReadRegister(board, 0x2140) | 0x100);
    WriteRegister(board, 0x2080, 0x00240000);
    WriteRegister(board, 0x1D60, 0);
    WriteRegister(board, 0x2090, 0);
    WriteRegister(board, 0x2094, 0);
    ApplyDrawRegion(ctx);
    if (ctx->zBuffer || ctx->stencilBuffer) DeriveDepthRegisters(ctx);
    R200Context *d = Drv(ctx);
    // A stipple set without the lock was only stored in the record, so it is uploaded here.
    UploadStipple(d);
    UploadFogTable(d);
    return 0;
}

LONG UnlockHardware(Z3D_DriverInterface *, Z3D_Context *ctx) {
    RadeonCPBoard *board = BoardOf(ctx);
    // Flushing before the wait lets the wait cover the flush as well.
    FlushDestCache(board);
    WaitIdleAndFlush(board);
    for (ULONG reg : {0x0B08u, 0x0B04u, 0x0B0Cu}) WriteRegister(board, reg, 0);
    return 0;
}

LONG WaitIdleMethod(Z3D_DriverInterface *, Z3D_Context *ctx) {
    WaitIdleAndFlush(BoardOf(ctx));
    return 0;
}

LONG CheckIdle(Z3D_DriverInterface *, Z3D_Context *ctx) {
    // A single read without waiting: the low seven bits must reach 64 for the answer 0, and 63
    // still gives -1.
    return (ReadRegister(BoardOf(ctx), 0x0E40) & 0x7F) > 63 ? 0 : -1;
}

} // namespace r200
