// Depth and stencil: one buffer per context in video memory. 24-bit depth shares each
// 32-bit word with the 8-bit stencil value (top byte), in tiles of 32 x 16 pixels; 16-bit
// depth (option Use16BitZBuffer) is a plain row of halfwords per line and has no stencil.
#include "r100_driver.h"
#include "../shared/hardware_access.h"
#include <proto/exec.h>
#include <tavro/hw.h>
#include <radeon3d_chip.h>
#include <initializer_list>

namespace r100 {
namespace {

// Manages the depth buffer and the stencil values held inside it, and gives the processor access
// to single pixels. AllocZBuffer obtains the memory, then UpdateDepthRegisters derives the aligned
// address and the pitch that both the register words and the pixel functions rely on. Those
// functions check their arguments with Inside, take the lock and go through LoadValue or
// StoreDepth. AllocStencilBuffer makes sure of a depth buffer first, and the compare and stencil
// setters only edit register words and mark their groups.
constexpr ULONG kGStencil = 0x4, kGDepth = 0x2000;
// Spare bytes asked for with each buffer, so that its start can be rounded up to a 4096-byte
// boundary; also the mask for that rounding.
constexpr ULONG kSlack = 4095;

bool Depth16(RadeonDrvContext *d) { return d->options.optionFlags & kOpt16BitZ; }

// Byte offset of pixel (x, y) in the buffer.
ULONG PixelOffset(RadeonDrvContext *d, ULONG x, ULONG y) {
    if (Depth16(d)) return (y * d->zPitch + x) * 2;
    return radeon3d::DepthTileOffset(d->zPitch, x, y);
}

ULONG MaxDepth(RadeonDrvContext *d) { return Depth16(d) ? 0xFFFF : 0xFFFFFF; }

// Scales 0 to 1 onto the stored range and drops the fraction: 0.5 becomes 32767 with 16 bits and
// 8388607 with 24. The first test is negated so that a NaN is stored as 0.
ULONG ToStored(RadeonDrvContext *d, double z) {
    if (!(z > 0.0)) return 0;
    if (z >= 1.0) return MaxDepth(d);
    return ULONG(z * double(MaxDepth(d)));
}

// Returns the raw word. With 24-bit depth the stencil is still in the top byte, so callers mask
// with MaxDepth.
ULONG LoadValue(RadeonDrvContext *d, ULONG x, ULONG y) {
    UBYTE *at = reinterpret_cast<UBYTE *>(uintptr_t(d->zBufferOffset + PixelOffset(d, x, y)));
    return Depth16(d) ? HwRead16(at, HWB_SYNC) : HwRead32(at, HWB_SYNC);
}
void StoreDepth(RadeonDrvContext *d, ULONG x, ULONG y, double z) {
    UBYTE *at = reinterpret_cast<UBYTE *>(uintptr_t(d->zBufferOffset + PixelOffset(d, x, y)));
    if (Depth16(d)) {
        HwWrite16(at, UWORD(ToStored(d, z)), HWB_SYNC);
        return;
    }
    // Reads the word first to keep the stencil byte, which a plain write of the depth would clear.
    HwWrite32(at, (HwRead32(at, HWB_SYNC) & 0xFF000000) | ToStored(d, z), HWB_SYNC);
}

// Pixel access: valid starts, and the lock for the access when the caller holds none.
using Access = zelt3d_drivers::HardwareAccess;
bool Inside(Z3D_Context *ctx, ULONG x, ULONG y) { return ctx->zBuffer && x < ctx->width && y < ctx->height; }

} // namespace

bool HasStencil(Z3D_Context *ctx) { return ctx->stencilBuffer && !(Drv(ctx)->options.optionFlags & kOpt16BitZ); }

void UpdateDepthRegisters(Z3D_Context *ctx) {
    if (!ctx->zBuffer && !ctx->stencilBuffer) return;
    RadeonDrvContext *d = Drv(ctx);
    if (!ctx->zBufferMemory) return;
    // Rounds up to the next 4096 bytes: 0x12345 becomes 0x13000. The pointer in the context stays
    // unrounded, since that is the one FreeZBuffer hands back.
    d->zBufferOffset = (ULONG(uintptr_t(ctx->zBufferMemory)) + kSlack) & ~kSlack;
    // Counted in pixels and rounded up to a multiple of 8: a width of 637 gives 640.
    d->zPitch = (ctx->width + 7) & ~7u;
    Word(d, R100_RB3D_DEPTHOFFSET) = d->zBufferOffset;
    Word(d, R100_RB3D_DEPTHPITCH) = (d->zPitch & 0x1FF8) | (Depth16(d) ? 0x40000 : 0x80000);
    Mark(d, kGDepth);
}

LONG FreeZBuffer(Z3D_DriverInterface *, Z3D_Context *ctx) {
    if (!ctx->zBuffer) return Z3DERR_NoZBuffer;
    RadeonDrvContext *d = Drv(ctx);
    if (gGfx) gGfx->FreeVideoMemory(ctx, ctx->zBufferMemory, d->zBufferSize, Z3DGFX_MEM_ZBUFFER);
    ctx->zBuffer = 0;
    ctx->zBufferMemory = nullptr;
    d->zBufferSize = 0;
    return 0;
}

LONG AllocZBuffer(Z3D_DriverInterface *self, Z3D_Context *ctx) {
    RadeonDrvContext *d = Drv(ctx);
    // Computed in 64 bits so that the test below can see a size beyond 32 bits. 640 x 480 with
    // 24-bit depth asks for 1228800 + 4095 bytes.
    const UQUAD size = UQUAD(Depth16(d) ? 2 : 4) * ctx->width * ctx->height + kSlack;
    if (ctx->width == 0 || ctx->height == 0 || size > 0xFFFFFFFFull) return Z3DERR_NoVideoMemory;
    if (ctx->zBuffer) {
        if (d->zBufferSize == size) return 0;
        self->Z3DDrv_FreeZBuffer(ctx);
    }
    APTR memory = gGfx ? gGfx->AllocVideoMemory(ctx, ULONG(size), Z3DGFX_MEM_ZBUFFER) : nullptr;
    if (!memory) {
        ctx->zBufferMemory = nullptr;
        return Z3DERR_NoVideoMemory;
    }
    ctx->zBufferMemory = memory;
    d->zBufferSize = ULONG(size);
    // Set, like the memory pointer, before UpdateDepthRegisters, which returns early without them.
    ctx->zBuffer = 1;
    UpdateDepthRegisters(ctx);
    Word(d, R100_RB3D_ZSTENCILCNTL) |= 0x40000000;
    Mark(d, kGDepth);
    return 0;
}

LONG ClearZBuffer(Z3D_DriverInterface *self, Z3D_Context *ctx, double *z) {
    double value = z ? *z : 0.0;
    return self->Z3DDrv_ClearBuffers(ctx, nullptr, &value, nullptr);
}

LONG ReadZPixel(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG x, ULONG y, double *z) {
    if (!Inside(ctx, x, y) || !z) return Z3DERR_OutOfRegion;
    Access lock(self, ctx);
    RadeonDrvContext *d = Drv(ctx);
    *z = double(LoadValue(d, x, y) & MaxDepth(d)) / double(MaxDepth(d));
    return 0;
}

// The end of the run is added in 64 bits, because in 32 bits x = 10 with n = 0xFFFFFFF8 would wrap
// to 2 and pass. One lock covers the whole run; n = 0 succeeds and reads nothing.
LONG ReadZSpan(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG x, ULONG y, ULONG n, double *z) {
    if (!Inside(ctx, x, y) || !z) return Z3DERR_OutOfRegion;
    // The run stays on its row.
    if (UQUAD(x) + n > ctx->width) return Z3DERR_OutOfRegion;
    Access lock(self, ctx);
    RadeonDrvContext *d = Drv(ctx);
    for (ULONG i = 0; i < n; i++) z[i] = double(LoadValue(d, x + i, y) & MaxDepth(d)) / double(MaxDepth(d));
    return 0;
}

void WriteZPixel(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG x, ULONG y, double *z) {
    if (!Inside(ctx, x, y) || !z) return;
    Access lock(self, ctx);
    StoreDepth(Drv(ctx), x, y, *z);
}

// Has no result to return, so a run that does not fit is dropped whole and silently. A null mask
// writes every pixel; otherwise a zero mask byte leaves its pixel alone.
void WriteZSpan(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG x, ULONG y, ULONG n, double *z, UBYTE *mask) {
    if (!Inside(ctx, x, y) || !z || UQUAD(x) + n > ctx->width) return;
    Access lock(self, ctx);
    for (ULONG i = 0; i < n; i++)
        if (!mask || mask[i]) StoreDepth(Drv(ctx), x + i, y, z[i]);
}

LONG SetZCompare(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG function) {
    // Indexed by the function code, with entry 0 filling the gap below 1. Function 3 gives 4,
    // stored in the word as 0x40.
    static const UBYTE kChip[9] = {0, 0, 1, 4, 2, 5, 6, 3, 7};
    if (function < 1 || function > 8) return Z3DERR_CompareUnsupported;
    RadeonDrvContext *d = Drv(ctx);
    ULONG &zs = Word(d, R100_RB3D_ZSTENCILCNTL);
    zs = (zs & ~0x70u) | ULONG(kChip[function]) << 4;
    Mark(d, kGDepth);
    return 0;
}

LONG AllocStencilBuffer(Z3D_DriverInterface *self, Z3D_Context *ctx) {
    RadeonDrvContext *d = Drv(ctx);
    if (Depth16(d) || d->chipCode == 6) return Z3DERR_NoStencilBuffer;
    if (!ctx->zBuffer) {
        const LONG r = self->Z3DDrv_AllocZBuffer(ctx);
        if (r) return r;
    }
    // Only a flag is needed, as the values share the words of the depth buffer ensured above.
    ctx->stencilBuffer = 1;
    return 0;
}

LONG ClearStencilBuffer(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG *value) {
    if (Depth16(Drv(ctx))) return Z3DERR_NoStencilBuffer;
    ULONG v = value ? *value : 0;
    return self->Z3DDrv_ClearBuffers(ctx, nullptr, nullptr, &v);
}

LONG FreeStencilBuffer(Z3D_DriverInterface *, Z3D_Context *) { return 0; }

LONG SetStencilFunc(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG function, ULONG reference, ULONG mask) {
    static const UBYTE kChip[9] = {0, 0, 7, 1, 2, 3, 4, 5, 6};
    if (function < 1 || function > 8) return Z3DERR_BadArgs;
    if (!HasStencil(ctx)) return Z3DERR_NoStencilBuffer;
    RadeonDrvContext *d = Drv(ctx);
    ULONG &zs = Word(d, R100_RB3D_ZSTENCILCNTL);
    zs = (zs & ~0x7000u) | ULONG(kChip[function]) << 12;
    ULONG &rm = Word(d, R100_RB3D_STENCILREFMASK);
    // The reference takes the low byte and the mask bits 16 to 23. The top byte is kept because
    // SetStencilWriteMask owns it.
    rm = (rm & 0xFF00FF00) | (mask & 0xFF) << 16 | (reference & 0xFF);
    Mark(d, kGDepth | kGStencil);
    return 0;
}

LONG SetStencilOp(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG fail, ULONG zfail, ULONG zpass) {
    for (ULONG op : {fail, zfail, zpass})
        if (op < 1 || op > 6) return Z3DERR_BadArgs;
    if (!HasStencil(ctx)) return Z3DERR_NoStencilBuffer;
    RadeonDrvContext *d = Drv(ctx);
    ULONG &zs = Word(d, R100_RB3D_ZSTENCILCNTL);
    // The zpass field lies below the zfail field, against the order of the parameters. Operations
    // 1, 2 and 3 for fail, zfail and zpass give 0x01200000.
    zs = (zs & ~0x07770000u) | (fail - 1) << 16 | (zpass - 1) << 20 | (zfail - 1) << 24;
    Mark(d, kGDepth);
    return 0;
}

LONG SetStencilWriteMask(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG mask) {
    if (!HasStencil(ctx)) return Z3DERR_NoStencilBuffer;
    RadeonDrvContext *d = Drv(ctx);
    ULONG &rm = Word(d, R100_RB3D_STENCILREFMASK);
    // The shift discards all but the low 8 bits of mask.
    rm = (mask << 24) | (rm & 0x00FFFFFF);
    Mark(d, kGStencil);
    return 0;
}

} // namespace r100
