// The z-buffer: 16-bit depth in a block of video memory, 1.0 stored as 0x7FFF, cleared by
// the chip's fills and read and written by the processor.
#include "p2_driver.h"
#include <permedia2/permedia2_regs.h>
#include <string.h>

namespace p2 {
namespace {

constexpr double kDepthScale = 32767.0;

// Depth as the buffer holds it; depths outside 0..1 are taken at the nearer end.
UWORD DepthWord(double d) {
    if (!(d > 0)) return 0; // also not a number
    if (d >= 1) return UWORD(kDepthScale);
    return UWORD(d * kDepthScale);
}

UBYTE *DepthAt(Z3D_Context *ctx, ULONG x, ULONG y) {
    return static_cast<UBYTE *>(ctx->zBufferMemory) + 2 * (UQUAD(y) * ULONG(Data(ctx)->zPitch) + x);
}

// A span of n depths from (x, y) inside the region; n of 0 is refused like any size.
bool InRegion(const Z3D_Context *ctx, ULONG x, ULONG y, ULONG n) {
    return ctx->zBuffer && ctx->zBufferMemory && n > 0 && y < ctx->height && x < ctx->width &&
           UQUAD(x) + n <= ctx->width;
}

} // namespace

LONG AllocZBuffer(Z3D_DriverInterface *, Z3D_Context *ctx) {
    P2Context *p = Data(ctx);
    if (ctx->zBuffer) return 0;
    // Half the width rounded up to a table width, doubled again; at least one table width
    // so that a region one pixel wide still gets rows of its own.
    const ULONG half = ULONG(LONG(ctx->width) >> 1);
    const WidthEntry &w1 = FindWidth(half ? half : 1);
    const WidthEntry &w2 = FindWidth(2 * ULONG(w1.width));
    const UQUAD bytes = 2 * UQUAD(ctx->height) * w2.width;
    if (!gGfx || w1.width == 0 || w2.width == 0 || ctx->height == 0 || bytes > 0xFFFFFFFFull)
        return Z3DERR_NoVideoMemory;
    APTR block = gGfx->AllocVideoMemory(ctx, ULONG(bytes), Z3DGFX_MEM_ZBUFFER);
    if (!block) return Z3DERR_NoVideoMemory;
    p->zHalfPitchPP = w1.code;
    p->zPitch = WORD(w2.width);
    p->zPitchPP = w2.code;
    p->zBytes = ULONG(bytes);
    ctx->zBufferMemory = block;
    ctx->zBuffer = 1;
    return 0;
}

LONG FreeZBuffer(Z3D_DriverInterface *, Z3D_Context *ctx) {
    P2Context *p = Data(ctx);
    if (!ctx->zBuffer) return Z3DERR_NoZBuffer;
    // The block goes back with the size it was allocated with: the region may have changed
    // since, and the graphics driver frees only blocks of the size it handed out.
    if (gGfx) gGfx->FreeVideoMemory(ctx, ctx->zBufferMemory, p->zBytes, Z3DGFX_MEM_ZBUFFER);
    ctx->zBufferMemory = nullptr;
    ctx->zBuffer = 0;
    p->zBytes = 0;
    return 0;
}

LONG ClearZBuffer(Z3D_DriverInterface *, Z3D_Context *ctx, double *depth) {
    P2Context *p = Data(ctx);
    if (!ctx->zBuffer || !depth) return Z3DERR_BadArgs;
    double d;
    memcpy(&d, depth, sizeof d);
    const ULONG z = DepthWord(d);
    const Z3D_Scissor &sc = ctx->scissor;
    const ULONG offset = ULONG(static_cast<UBYTE *>(ctx->zBufferMemory) - static_cast<UBYTE *>(ctx->vramBase));
    // The write mask of the last translation may hold colour channels back: depth is
    // cleared whole.
    ReserveFifo(ctx, 8);
    Store(ctx, P2_FB_HARD_WRITE_MASK, 0xFFFFFFFF);
    if ((sc.width | sc.x | ULONG(p->zPitch)) & 1) {
        Store(ctx, P2_FB_READ_MODE, p->zPitchPP);
        Store(ctx, P2_FB_PIXEL_OFFSET, 1);
        Store(ctx, P2_FB_WRITE_DATA, z);
        Store(ctx, P2_FB_WINDOW_BASE, offset >> 1);
        Store(ctx, P2_RECT_ORIGIN, sc.y << 16 | sc.x);
        Store(ctx, P2_RECT_SIZE, sc.height << 16 | sc.width);
        Barrier(ctx);
        Store(ctx, P2_RENDER, P2_RENDER_FILL);
    } else {
        Store(ctx, P2_FB_READ_MODE, p->zHalfPitchPP);
        Store(ctx, P2_FB_PIXEL_OFFSET, 2);
        Store(ctx, P2_FB_BLOCK_COLOR, z << 16 | z);
        Store(ctx, P2_FB_WINDOW_BASE, offset >> 2);
        Store(ctx, P2_RECT_ORIGIN, sc.y << 16 | (sc.x >> 1));
        Store(ctx, P2_RECT_SIZE, sc.height << 16 | (sc.width >> 1));
        Barrier(ctx);
        Store(ctx, P2_RENDER, P2_RENDER_BLOCK_FILL);
    }
    p->flags = (p->flags & ~kShadowsValid) | kStateStale;
    return 0;
}

LONG ReadZPixel(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG x, ULONG y, double *result) {
    return ReadZSpan(nullptr, ctx, x, y, 1, result);
}

LONG ReadZSpan(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG x, ULONG y, ULONG n, double *results) {
    if (!results || !InRegion(ctx, x, y, n)) return Z3DERR_OutOfRegion;
    const UBYTE *at = DepthAt(ctx, x, y);
    for (ULONG i = 0; i < n; i++) {
        const double d = (ULONG(at[2 * i]) << 8 | at[2 * i + 1]) / kDepthScale;
        memcpy(reinterpret_cast<UBYTE *>(results) + 8 * i, &d, sizeof d); // any alignment
    }
    return 0;
}

void WriteZPixel(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG x, ULONG y, double *depth) {
    WriteZSpan(nullptr, ctx, x, y, 1, depth, nullptr);
}

void WriteZSpan(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG x, ULONG y, ULONG n, double *depths, UBYTE *mask) {
    if (!depths || !InRegion(ctx, x, y, n)) return;
    UBYTE *at = DepthAt(ctx, x, y);
    for (ULONG i = 0; i < n; i++) {
        if (mask && !mask[i]) continue;
        double d;
        memcpy(&d, reinterpret_cast<const UBYTE *>(depths) + 8 * i, sizeof d);
        const UWORD w = DepthWord(d);
        at[2 * i] = UBYTE(w >> 8), at[2 * i + 1] = UBYTE(w);
    }
}

} // namespace p2
