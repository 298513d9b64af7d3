// Depth and stencil: one buffer per context in video memory, 32 bits a pixel (24 bits of
// depth under 8 bits of stencil), in the chip's tiles of 32 x 16 pixels.
#include "r200_driver.h"
#include "../shared/hardware_access.h"
#include <proto/exec.h>
#include <tavro/hw.h>
#include <algorithm>

namespace r200 {
namespace {

constexpr ULONG kSlack = 0xFFF;
constexpr ULONG kDepthMax = 0xFFFFFF;

ULONG PitchOf(ULONG width) { return (width + 7) & ~7u; }

// Bytes the buffer must hold: the pixels, and every tile the tiled addresses of the
// region's pixels reach (more than the pixels when a side is not a whole tile).
UQUAD BufferBytes(ULONG width, ULONG height) {
    const UQUAD pixels = UQUAD(width) * height * 4;
    const ULONG pitch = PitchOf(width);
    const UQUAD lastRow = std::min<ULONG>((height - 1) >> 4, 0x3F), lastColumn = std::min<ULONG>((width - 1) >> 5, 0x1F);
    const UQUAD tiles = lastRow * ((pitch >> 5) & 0x7F) + lastColumn + 1;
    return std::max(pixels, tiles * 2048);
}

UBYTE *PixelAt(R200Context *d, ULONG x, ULONG y) {
    return reinterpret_cast<UBYTE *>(uintptr_t(d->depthAddress + radeon3d::DepthTileOffset(d->depthPitch, x, y)));
}

ULONG ToStored(double z) {
    if (!(z > 0.0)) return 0; // negative or not a number
    if (z >= 1.0) return kDepthMax;
    return ULONG(z * double(kDepthMax));
}
double Load(R200Context *d, ULONG x, ULONG y) {
    return double(HwRead32(PixelAt(d, x, y), HWB_SYNC) & kDepthMax) / 16777215.0;
}
void Store(R200Context *d, ULONG x, ULONG y, double z) {
    UBYTE *at = PixelAt(d, x, y);
    HwWrite32(at, (HwRead32(at, HWB_SYNC) & 0xFF000000) | ToStored(z), HWB_SYNC);
}

// CPU access: inside the region of a context with a buffer, under the lock for the
// access when the caller holds none.
using Access = zelt3d_drivers::HardwareAccess;
bool Inside(Z3D_Context *ctx, ULONG x, ULONG y, ULONG count = 1) {
    return ctx->zBuffer && Drv(ctx)->depthAddress && x < ctx->width && y < ctx->height &&
           UQUAD(x) + count <= ctx->width;
}

} // namespace

void DeriveDepthRegisters(Z3D_Context *ctx) {
    R200Context *d = Drv(ctx);
    if (!ctx->zBuffer || !ctx->zBufferMemory) return;
    d->depthAddress = (ULONG(uintptr_t(ctx->zBufferMemory)) + kSlack) & ~kSlack;
    d->depthPitch = PitchOf(ctx->width);
    Word(d, R200_RB3D_DEPTHOFFSET) = d->depthAddress;
    Word(d, R200_RB3D_DEPTHPITCH) = (d->depthPitch & 0x1FF8) | 0x00080000;
    Mark(d, group::Depth);
}

LONG FreeZBuffer(Z3D_DriverInterface *, Z3D_Context *ctx) {
    if (!ctx->zBuffer) return Z3DERR_NoZBuffer;
    R200Context *d = Drv(ctx);
    if (gGfx) gGfx->FreeVideoMemory(ctx, ctx->zBufferMemory, d->zAllocSize, Z3DGFX_MEM_ZBUFFER);
    ctx->zBuffer = 0;
    ctx->zBufferMemory = nullptr;
    // Nothing may reach the freed memory: the stencil flag goes with the buffer, and so do
    // the chip's depth address and its depth and stencil switches.
    ctx->stencilBuffer = 0;
    d->zAllocSize = d->depthAddress = d->depthPitch = 0;
    Word(d, R200_RB3D_DEPTHOFFSET) = Word(d, R200_RB3D_DEPTHPITCH) = 0;
    Word(d, R200_RB3D_CNTL) &= ~0x180u;
    Word(d, R200_RB3D_ZSTENCILCNTL) &= ~0x40000000u;
    Mark(d, group::Depth | group::Cntl | group::ZStencil);
    return 0;
}

LONG AllocZBuffer(Z3D_DriverInterface *self, Z3D_Context *ctx) {
    R200Context *d = Drv(ctx);
    if (!ctx->width || !ctx->height) return Z3DERR_NoVideoMemory;
    const UQUAD size = BufferBytes(ctx->width, ctx->height) + kSlack;
    if (size > 0xFFFFFFFFull) return Z3DERR_NoVideoMemory;
    if (ctx->zBuffer) {
        if (d->zAllocSize == size) return 0;
        self->Z3DDrv_FreeZBuffer(ctx);
    }
    APTR memory = gGfx ? gGfx->AllocVideoMemory(ctx, ULONG(size), Z3DGFX_MEM_ZBUFFER) : nullptr;
    if (!memory) return Z3DERR_NoVideoMemory;
    ctx->zBufferMemory = memory;
    d->zAllocSize = ULONG(size);
    ctx->zBuffer = 1;
    DeriveDepthRegisters(ctx);
    Word(d, R200_RB3D_ZSTENCILCNTL) |= 0x40000000;
    Mark(d, group::ZStencil);
    return 0;
}

LONG AllocStencilBuffer(Z3D_DriverInterface *self, Z3D_Context *ctx) {
    if (!ctx->zBuffer)
        if (LONG r = self->Z3DDrv_AllocZBuffer(ctx)) return r;
    ctx->stencilBuffer = 1;
    return 0;
}

LONG FreeStencilBuffer(Z3D_DriverInterface *, Z3D_Context *) { return 0; }

LONG ClearZBuffer(Z3D_DriverInterface *self, Z3D_Context *ctx, double *z) {
    double value = z ? *z : 0.0;
    return self->Z3DDrv_ClearBuffers(ctx, nullptr, &value, nullptr);
}

LONG ClearStencilBuffer(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG *value) {
    ULONG v = value ? *value : 0;
    return self->Z3DDrv_ClearBuffers(ctx, nullptr, nullptr, &v);
}

LONG ReadZPixel(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG x, ULONG y, double *z) {
    if (!z || !Inside(ctx, x, y)) return Z3DERR_OutOfRegion;
    Access lock(self, ctx);
    *z = Load(Drv(ctx), x, y);
    return 0;
}

LONG ReadZSpan(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG x, ULONG y, ULONG n, double *z) {
    if (!n) return 0;
    if (!z || !Inside(ctx, x, y, n)) return Z3DERR_OutOfRegion; // a run stays on its row
    Access lock(self, ctx);
    for (ULONG i = 0; i < n; i++) z[i] = Load(Drv(ctx), x + i, y);
    return 0;
}

void WriteZPixel(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG x, ULONG y, double *z) {
    if (!z || !Inside(ctx, x, y)) return;
    Access lock(self, ctx);
    Store(Drv(ctx), x, y, *z);
}

// The depth array holds one value per pixel written, in order.
void WriteZSpan(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG x, ULONG y, ULONG n, double *z, UBYTE *mask) {
    if (!n || !z || !mask || !Inside(ctx, x, y, n)) return;
    Access lock(self, ctx);
    const double *next = z;
    for (ULONG i = 0; i < n; i++)
        if (mask[i]) Store(Drv(ctx), x + i, y, *next++);
}

} // namespace r200
