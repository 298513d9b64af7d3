// Drawing, rendering state, the drawing region, depth and stencil buffers and vertex
// arrays: each slot checks its arguments and forwards to the context's driver; a few
// keep state in the context first or stand in for a method an older driver lacks.
#include "zelt3d_private.h"
#include <tavro/tagwalk.h>
#include <stdarg.h>

namespace zelt3d::slots {

namespace {

// Validates the arguments of the drawing and state calls and passes them to the driver stored in
// the context. Vertex array and texture binding calls record their settings in the context first,
// then tell the driver if its version has the method. Methods from version 4 or 5 are guarded by
// that version: the call either succeeds on the recorded state alone, answers that the driver is
// too old, or is built from older methods, as the combined clear is. Changing the drawing region
// can also rebuild the depth and stencil buffers, since they must match its size.
constexpr ULONG kUnits = 16;

// Both ends are included.
bool InRange(ULONG value, ULONG low, ULONG high) { return value >= low && value <= high; }
// Depth, stencil and alpha tests share this numbering of compare functions.
bool Compare(ULONG function) { return InRange(function, 1, 8); }

// A list with fewer vertices than the primitive needs (the count is signed).
bool ShortList(const void *list, LONG least) {
    // Line lists are read through this type too, so both list types must keep their count in the
    // same place. Because the count is signed, -1 is rejected as too short.
    return !list || static_cast<const Z3D_TriangleList *>(list)->count < least;
}

// The blend factors 0x8001..0x8004 stand for 12..15.
ULONG MapFactor(ULONG f) { return InRange(f, 0x8001, 0x8004) ? f - 0x8001 + 12 : f; }

// Whether count vertices make whole primitives of this kind.
bool CountFits(ULONG primitive, ULONG count) {
    // Strips, fans and loops need only a minimum, since each further vertex extends them: 5
    // vertices suit a triangle strip but not separate triangles. Zero passes for separate
    // triangles, points and lines, so callers reject it beforehand.
    switch (primitive) {
    case Z3DPRIM_Triangles: return count % 3 == 0;
    case Z3DPRIM_TriangleFan:
    case Z3DPRIM_TriangleStrip: return count >= 3;
    case Z3DPRIM_Points: return true;
    case Z3DPRIM_Lines: return count % 2 == 0;
    case Z3DPRIM_LineLoop:
    case Z3DPRIM_LineStrip: return count >= 2;
    default: return false;
    }
}

void DefaultScissor(Z3D_Context *ctx, const Z3D_Scissor *given) {
    // Without a rectangle the scissor covers the whole region, so the width and height must be
    // current when this runs.
    ctx->scissor = given ? *given : Z3D_Scissor{0, 0, ctx->width, ctx->height};
}

} // namespace

LONG Z3D_DrawLine(Zelt3DIFace *, Z3D_Context *ctx, Z3D_Line *line) {
    if (!ctx || !line) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_DrawLine(ctx, line);
}

LONG Z3D_DrawPoint(Zelt3DIFace *, Z3D_Context *ctx, Z3D_Point *point) {
    if (!ctx || !point) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_DrawPoint(ctx, point);
}

LONG Z3D_DrawTriangle(Zelt3DIFace *, Z3D_Context *ctx, Z3D_Triangle *tri) {
    if (!ctx || !tri) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_DrawTriangle(ctx, tri);
}

LONG Z3D_DrawTriangleFan(Zelt3DIFace *, Z3D_Context *ctx, Z3D_TriangleList *list) {
    // Three vertices make the first triangle of a fan; a null list fails the same test.
    if (!ctx || ShortList(list, 3)) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_DrawTriangleFan(ctx, list);
}

LONG Z3D_DrawTriangleStrip(Zelt3DIFace *, Z3D_Context *ctx, Z3D_TriangleList *list) {
    if (!ctx || ShortList(list, 3)) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_DrawTriangleStrip(ctx, list);
}

LONG Z3D_DrawLineStrip(Zelt3DIFace *, Z3D_Context *ctx, Z3D_LineList *list) {
    // Two vertices make one segment.
    if (!ctx || ShortList(list, 2)) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_DrawLineStrip(ctx, list);
}

LONG Z3D_DrawLineLoop(Zelt3DIFace *, Z3D_Context *ctx, Z3D_LineList *list) {
    if (!ctx || ShortList(list, 2)) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_DrawLineLoop(ctx, list);
}

LONG Z3D_DrawTriangleV(Zelt3DIFace *, Z3D_Context *ctx, Z3D_TriangleV *tri) {
    if (!ctx || !tri) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_DrawTriangleV(ctx, tri);
}

LONG Z3D_DrawTriangleFanV(Zelt3DIFace *, Z3D_Context *ctx, Z3D_TriangleList *list) {
    if (!ctx || ShortList(list, 3)) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_DrawTriangleFanV(ctx, list);
}

LONG Z3D_DrawTriangleStripV(Zelt3DIFace *, Z3D_Context *ctx, Z3D_TriangleList *list) {
    if (!ctx || ShortList(list, 3)) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_DrawTriangleStripV(ctx, list);
}

LONG Z3D_ClearDrawRegion(Zelt3DIFace *, Z3D_Context *ctx, ULONG color) {
    if (!ctx) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_ClearDrawRegion(ctx, color);
}

LONG Z3D_SetAlphaTest(Zelt3DIFace *, Z3D_Context *ctx, ULONG function, float *reference) {
    if (!ctx || !Compare(function)) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_SetAlphaTest(ctx, function, reference);
}

LONG Z3D_SetBlendMode(Zelt3DIFace *, Z3D_Context *ctx, ULONG source, ULONG dest) {
    if (!ctx) return Z3DERR_BadArgs;
    // Mapped before the range tests, because the raw values 0x8001 to 0x8004 would fail them. For
    // example, 0x8003 becomes 14. The driver sees only the mapped numbers.
    const ULONG s = MapFactor(source), d = MapFactor(dest);
    // Source and destination exclude different factors: 3 is valid only as a destination and 4
    // only as a source.
    if (!InRange(s, 1, 15) || s == 3 || s == 5) return Z3DERR_BadArgs;
    if (!InRange(d, 1, 15) || d == 4 || d == 6 || d == 11) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_SetBlendMode(ctx, s, d);
}

LONG Z3D_SetLogicOp(Zelt3DIFace *, Z3D_Context *ctx, ULONG op) {
    if (!ctx || !InRange(op, 1, 16)) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_SetLogicOp(ctx, op);
}

LONG Z3D_SetColorMask(Zelt3DIFace *, Z3D_Context *ctx, ULONG r, ULONG g, ULONG b, ULONG a) {
    if (!ctx) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_SetColorMask(ctx, r, g, b, a);
}

LONG Z3D_SetPenMask(Zelt3DIFace *, Z3D_Context *ctx, ULONG mask) {
    if (!ctx) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_SetPenMask(ctx, mask);
}

LONG Z3D_SetCurrentColor(Zelt3DIFace *, Z3D_Context *ctx, Z3D_Color *color) {
    if (!ctx) return Z3DERR_BadArgs;
    ctx->driver->Z3DDrv_SetCurrentColor(ctx, color);
    // The driver call's result is not passed on, so a valid context always answers OK.
    return Z3D_OK;
}

LONG Z3D_SetCurrentPen(Zelt3DIFace *, Z3D_Context *ctx, ULONG pen) {
    if (!ctx) return Z3DERR_BadArgs;
    // Pens are 8-bit numbers, 0 to 255.
    if (pen > 255) return Z3DERR_BadPen;
    ctx->driver->Z3DDrv_SetCurrentPen(ctx, pen);
    return Z3D_OK;
}

LONG Z3D_SetHint(Zelt3DIFace *, Z3D_Context *ctx, ULONG hint, ULONG level) {
    // The same ten hints are preset when a context is created.
    if (!ctx || !InRange(hint, 1, 10) || !InRange(level, 1, 3)) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_SetHint(ctx, hint, level);
}

LONG Z3D_SetFogParams(Zelt3DIFace *, Z3D_Context *ctx, Z3D_FogParams *fog, ULONG mode) {
    if (!ctx || !fog) return Z3DERR_BadArgs;
    // Written so that a NaN fails each test too.
    if (!(fog->end > fog->start) || !(fog->density >= 0.0f)) return Z3DERR_BadArgs;
    // The context keeps its own copy, so the caller's structure is not needed for it afterwards.
    ctx->fog = *fog;
    return ctx->driver->Z3DDrv_SetFogParams(ctx, fog, mode);
}

LONG Z3D_SetScissor(Zelt3DIFace *, Z3D_Context *ctx, Z3D_Scissor *scissor) {
    if (!ctx) return Z3DERR_BadArgs;
    DefaultScissor(ctx, scissor);
    // The driver gets the caller's pointer, which may be null, while the context already holds the
    // full rectangle in that case.
    return ctx->driver->Z3DDrv_SetScissor(ctx, scissor);
}

void Z3D_SetFrontFace(Zelt3DIFace *, Z3D_Context *ctx, ULONG winding) {
    // Only recorded in the context; no driver call is made here.
    if (ctx) ctx->frontFace = winding;
}

LONG Z3D_SetParameter(Zelt3DIFace *, Z3D_Context *ctx, ULONG number, APTR value) {
    if (!ctx) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_SetParameter(ctx, number, value);
}

LONG Z3D_SetTextureBlend(Zelt3DIFace *, Z3D_Context *ctx, const TagItem *tags) {
    if (!ctx) return Z3DERR_BadArgs;
    // The method exists from version 5 on; calling it on an older driver would reach past what
    // that driver provides.
    if (ctx->driverVersion < 5) return Z3DERR_OldDriver;
    return ctx->driver->Z3DDrv_SetTextureBlend(ctx, tags);
}

LONG Z3D_SetTextureBlendTags(Zelt3DIFace *self, Z3D_Context *ctx, ULONG first, ...) {
    tavro::VarTags<> tags;
    va_list ap;
    va_start(ap, first);
    // The arguments must be gathered before va_end. The collector is a local that lives until the
    // call below has returned, and a null result is reported as lack of memory.
    const TagItem *items = tags.collect(first, ap);
    va_end(ap);
    return items ? Z3D_SetTextureBlend(self, ctx, items) : Z3DERR_NoMemory;
}

LONG Z3D_Reserved49(Zelt3DIFace *) { return Z3D_OK; }

LONG Z3D_Reserved70(Zelt3DIFace *self, Z3D_Context *ctx) {
    // Called through the interface and before the null check, so it runs even without a context.
    self->Z3D_Reserved49();
    if (!ctx) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_Reserved58(ctx);
}

ULONG Z3D_GfxControl(Zelt3DIFace *, Z3D_Context *ctx, ULONG command, APTR data) {
    // The context is passed on unchecked, and without a graphics driver the answer is 0.
    return gDrivers.gfx ? gDrivers.gfx->Control(ctx, command, data) : 0;
}

// ---- depth and stencil buffers ----

LONG Z3D_AllocZBuffer(Zelt3DIFace *, Z3D_Context *ctx) {
    if (!ctx) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_AllocZBuffer(ctx);
}

LONG Z3D_FreeZBuffer(Zelt3DIFace *, Z3D_Context *ctx) {
    if (!ctx) return Z3DERR_BadArgs;
    // A context without a depth buffer gets its own error code, distinct from bad arguments, so
    // callers can tell the two apart.
    if (!ctx->zBuffer) return Z3DERR_NoZBuffer;
    return ctx->driver->Z3DDrv_FreeZBuffer(ctx);
}

LONG Z3D_ClearZBuffer(Zelt3DIFace *, Z3D_Context *ctx, double *depth) {
    if (!ctx) return Z3DERR_BadArgs;
    // The depth calls that return a code share this guard, which keeps the driver from working on
    // a buffer that is not there.
    if (!ctx->zBuffer) return Z3DERR_NoZBuffer;
    return ctx->driver->Z3DDrv_ClearZBuffer(ctx, depth);
}

LONG Z3D_ReadZPixel(Zelt3DIFace *, Z3D_Context *ctx, ULONG x, ULONG y, double *result) {
    if (!ctx) return Z3DERR_BadArgs;
    if (!ctx->zBuffer) return Z3DERR_NoZBuffer;
    return ctx->driver->Z3DDrv_ReadZPixel(ctx, x, y, result);
}

LONG Z3D_ReadZSpan(Zelt3DIFace *, Z3D_Context *ctx, ULONG x, ULONG y, ULONG n, double *results) {
    if (!ctx) return Z3DERR_BadArgs;
    if (!ctx->zBuffer) return Z3DERR_NoZBuffer;
    return ctx->driver->Z3DDrv_ReadZSpan(ctx, x, y, n, results);
}

LONG Z3D_SetZCompare(Zelt3DIFace *, Z3D_Context *ctx, ULONG function) {
    if (!ctx || !Compare(function)) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_SetZCompare(ctx, function);
}

void Z3D_WriteZPixel(Zelt3DIFace *, Z3D_Context *ctx, ULONG x, ULONG y, double *depth) {
    // There is no return value, so a missing context or depth buffer makes the write do nothing,
    // silently.
    if (ctx && ctx->zBuffer) ctx->driver->Z3DDrv_WriteZPixel(ctx, x, y, depth);
}

void Z3D_WriteZSpan(Zelt3DIFace *, Z3D_Context *ctx, ULONG x, ULONG y, ULONG n, double *depths, UBYTE *mask) {
    if (ctx && ctx->zBuffer) ctx->driver->Z3DDrv_WriteZSpan(ctx, x, y, n, depths, mask);
}

LONG Z3D_AllocStencilBuffer(Zelt3DIFace *, Z3D_Context *ctx) {
    if (!ctx) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_AllocStencilBuffer(ctx);
}

LONG Z3D_ClearStencilBuffer(Zelt3DIFace *, Z3D_Context *ctx, ULONG *value) {
    if (!ctx) return Z3DERR_BadArgs;
    // The stencil calls that touch pixels follow the same pattern as the depth calls, with their
    // own error code.
    if (!ctx->stencilBuffer) return Z3DERR_NoStencilBuffer;
    return ctx->driver->Z3DDrv_ClearStencilBuffer(ctx, value);
}

LONG Z3D_FillStencilBuffer(Zelt3DIFace *, Z3D_Context *ctx, ULONG x, ULONG y, ULONG w, ULONG h, ULONG depth,
                           APTR source) {
    if (!ctx) return Z3DERR_BadArgs;
    if (!ctx->stencilBuffer) return Z3DERR_NoStencilBuffer;
    // Source values may be 8, 16 or 32 bits wide. The buffer is checked first, so a context
    // without one reports that even when the depth is wrong too.
    if (depth != 8 && depth != 16 && depth != 32) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_FillStencilBuffer(ctx, x, y, w, h, depth, source);
}

LONG Z3D_FreeStencilBuffer(Zelt3DIFace *, Z3D_Context *ctx) {
    if (!ctx) return Z3DERR_BadArgs;
    if (!ctx->stencilBuffer) return Z3DERR_NoStencilBuffer;
    return ctx->driver->Z3DDrv_FreeStencilBuffer(ctx);
}

LONG Z3D_ReadStencilPixel(Zelt3DIFace *, Z3D_Context *ctx, ULONG x, ULONG y, ULONG *result) {
    if (!ctx) return Z3DERR_BadArgs;
    if (!ctx->stencilBuffer) return Z3DERR_NoStencilBuffer;
    return ctx->driver->Z3DDrv_ReadStencilPixel(ctx, x, y, result);
}

LONG Z3D_ReadStencilSpan(Zelt3DIFace *, Z3D_Context *ctx, ULONG x, ULONG y, ULONG n, ULONG *results) {
    if (!ctx) return Z3DERR_BadArgs;
    if (!ctx->stencilBuffer) return Z3DERR_NoStencilBuffer;
    return ctx->driver->Z3DDrv_ReadStencilSpan(ctx, x, y, n, results);
}

LONG Z3D_SetStencilFunc(Zelt3DIFace *, Z3D_Context *ctx, ULONG function, ULONG reference, ULONG mask) {
    // Needs no stencil buffer: the function can be set before one is allocated.
    if (!ctx || !Compare(function)) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_SetStencilFunc(ctx, function, reference, mask);
}

LONG Z3D_SetStencilOp(Zelt3DIFace *, Z3D_Context *ctx, ULONG sfail, ULONG zfail, ULONG zpass) {
    if (!ctx || !InRange(zpass, 1, 6)) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_SetStencilOp(ctx, sfail, zfail, zpass);
}

LONG Z3D_SetStencilWriteMask(Zelt3DIFace *, Z3D_Context *ctx, ULONG mask) {
    if (!ctx) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_SetStencilWriteMask(ctx, mask);
}

LONG Z3D_WriteStencilPixel(Zelt3DIFace *, Z3D_Context *ctx, ULONG x, ULONG y, ULONG value) {
    // Unlike the depth writes, the stencil writes report a missing buffer.
    if (!ctx) return Z3DERR_BadArgs;
    if (!ctx->stencilBuffer) return Z3DERR_NoStencilBuffer;
    return ctx->driver->Z3DDrv_WriteStencilPixel(ctx, x, y, value);
}

LONG Z3D_WriteStencilSpan(Zelt3DIFace *, Z3D_Context *ctx, ULONG x, ULONG y, ULONG n, ULONG *values, UBYTE *mask) {
    if (!ctx) return Z3DERR_BadArgs;
    if (!ctx->stencilBuffer) return Z3DERR_NoStencilBuffer;
    return ctx->driver->Z3DDrv_WriteStencilSpan(ctx, x, y, n, values, mask);
}

// ---- drawing region ----

LONG Z3D_SetDrawRegion(Zelt3DIFace *self, Z3D_Context *ctx, BitMap *bitmap, ULONG yOffset, Z3D_Scissor *scissor) {
    if (!ctx) return Z3DERR_BadArgs;
    // A null bitmap keeps the one the context already has.
    if (bitmap) ctx->bitMap = bitmap;
    ctx->yOffset = yOffset;
    // Saved before the bind changes them, since the comparison below needs the size the current
    // buffers were made for.
    const ULONG oldWidth = ctx->width, oldHeight = ctx->height;
    if (LONG r = gDrivers.gfx->BindBitMap(ctx, bitmap, yOffset, scissor)) return r;
    // Comes before the size comparison, so the halved height is the one that decides whether
    // buffers are rebuilt. A bound height of 481 becomes 240.
    if (ctx->state & Z3DST_HalfHeight) ctx->height = ULONG(LONG(ctx->height) / 2);
    if ((ctx->destFormat & ctx->driverFormats) == 0) return Z3DERR_DestFormat;
    // A new bitmap or offset of the same size keeps textures and buffers as they are.
    if (ctx->width != oldWidth || ctx->height != oldHeight) {
        // Through the library's own slots, so that a replaced slot is the one used.
        self->Z3D_FlushTextures(ctx);
        if (ctx->zBuffer) {
            self->Z3D_FreeZBuffer(ctx);
            // Remembers that the context had a depth buffer which could not be made in the new
            // size. The next change of size then tries again through the branch below, and success
            // clears the mark.
            if (self->Z3D_AllocZBuffer(ctx) != Z3D_OK) ctx->zLost = 1;
        } else if (ctx->zLost) {
            if (self->Z3D_AllocZBuffer(ctx) == Z3D_OK) ctx->zLost = 0;
        }
        if (ctx->stencilBuffer) {
            // Freed before the new one is allocated, so the old stencil contents are lost.
            self->Z3D_FreeStencilBuffer(ctx);
            self->Z3D_AllocStencilBuffer(ctx);
        }
    }
    // Set after the bind and the halving, so the default rectangle matches the final size.
    DefaultScissor(ctx, scissor);
    // The driver gets only the context, so its fields must be final by now.
    ctx->driver->Z3DDrv_SetDrawRegion(ctx);
    return Z3D_OK;
}

LONG Z3D_SetDrawBitMap(Zelt3DIFace *, Z3D_Context *ctx, BitMap *bitmap, Z3D_Scissor *scissor) {
    if (!ctx) return Z3DERR_BadArgs;
    if (bitmap) ctx->bitMap = bitmap;
    // This call takes no offset, so one set earlier by Z3D_SetDrawRegion is reset.
    ctx->yOffset = 0;
    if (LONG r = gDrivers.gfx->BindBitMap(ctx, bitmap, 0, scissor)) return r;
    if ((ctx->destFormat & ctx->driverFormats) == 0) return Z3DERR_DestFormat;
    DefaultScissor(ctx, scissor);
    return Z3D_OK;
}

// ---- the combined clear ----

// A colour channel 0..1 as a byte: times 255, truncated (out of range values saturate).
static ULONG ChannelByte(float c) {
    const float v = c * 255.0f;
    // Written as a negated test so that a NaN gives 0 too. For other values, 0.5 becomes 127.5 and
    // then 127, while 1.0 gives 255.
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : ULONG(v);
}

LONG Z3D_ClearBuffers(Zelt3DIFace *, Z3D_Context *ctx, Z3D_Color *color, double *depth, ULONG *stencil) {
    if (!ctx) return Z3DERR_BadArgs;
    Z3D_DriverInterface *drv = ctx->driver;
    // Newer drivers do the clear in one call. For older ones the steps below stand in for it, each
    // skipped when its value is null.
    if (ctx->driverVersion >= 5) return drv->Z3DDrv_ClearBuffers(ctx, color, depth, stencil);
    if (color) {
        // Packed as alpha, red, green, blue from the top byte down: alpha 1, red 0.5, green 0 and
        // blue 1 give 0xFF7F00FF.
        const ULONG packed = ChannelByte(color->alpha) << 24 | ChannelByte(color->red) << 16 |
                             ChannelByte(color->green) << 8 | ChannelByte(color->blue);
        if (LONG r = drv->Z3DDrv_ClearDrawRegion(ctx, packed)) return r;
    }
    // A missing buffer is passed over without an error, unlike in Z3D_ClearZBuffer. A failure
    // stops the sequence, and what was cleared before it stays cleared.
    if (depth && ctx->zBuffer)
        if (LONG r = drv->Z3DDrv_ClearZBuffer(ctx, depth)) return r;
    if (stencil && ctx->stencilBuffer) return drv->Z3DDrv_ClearStencilBuffer(ctx, stencil);
    return Z3D_OK;
}

// ---- vertex arrays ----

LONG Z3D_SetVertexArray(Zelt3DIFace *, Z3D_Context *ctx, APTR pointer, ULONG stride, ULONG format, ULONG flags) {
    if (!ctx) return Z3DERR_BadArgs;
    ctx->vertexArray = {pointer, stride, format, flags};
    // Below version 4 the array is only recorded, and that counts as success.
    if (ctx->driverVersion < 4) return Z3D_OK;
    return ctx->driver->Z3DDrv_SetVertexArray(ctx, pointer, stride, format, flags);
}

LONG Z3D_SetTexCoordArray(Zelt3DIFace *, Z3D_Context *ctx, APTR pointer, ULONG stride, ULONG unit, LONG vOffset,
                          LONG wOffset, ULONG flags) {
    // The arrays in the context are indexed by unit, so a unit of 16 or more must be stopped
    // before anything is written.
    if (!ctx || unit >= kUnits) return Z3DERR_BadArgs;
    ctx->texCoordPointer[unit] = pointer;
    ctx->texCoordStride[unit] = stride;
    ctx->texCoordVOffset[unit] = vOffset;
    ctx->texCoordWOffset[unit] = wOffset;
    ctx->texCoordFlags[unit] = flags;
    if (ctx->driverVersion < 4) return Z3D_OK;
    // The driver gets only the unit number and has to read the rest from the context, so the
    // fields above must be stored first.
    return ctx->driver->Z3DDrv_SetTexCoordArray(ctx, unit);
}

LONG Z3D_SetColorArray(Zelt3DIFace *, Z3D_Context *ctx, APTR pointer, ULONG stride, ULONG type, ULONG order,
                       ULONG flags) {
    if (!ctx) return Z3DERR_BadArgs;
    // Type and order share one field in the context, while the driver gets them as separate
    // arguments.
    ctx->colorArray = {pointer, stride, type | order, flags};
    if (ctx->driverVersion < 4) return Z3D_OK;
    return ctx->driver->Z3DDrv_SetColorArray(ctx, pointer, stride, type, order);
}

LONG Z3D_SetSecondaryColorArray(Zelt3DIFace *, Z3D_Context *ctx, APTR pointer, ULONG stride, ULONG type, ULONG order,
                                ULONG flags) {
    if (!ctx) return Z3DERR_BadArgs;
    ctx->secondaryColorArray = {pointer, stride, type | order, flags};
    // The values are recorded by now, so the context holds them even when this answers that the
    // driver is too old.
    if (ctx->driverVersion < 5) return Z3DERR_OldDriver;
    return ctx->driver->Z3DDrv_SetSecondaryColorArray(ctx, pointer, stride, type, order);
}

LONG Z3D_SetFogCoordArray(Zelt3DIFace *, Z3D_Context *ctx, APTR pointer, ULONG stride, ULONG format, ULONG flags) {
    if (!ctx) return Z3DERR_BadArgs;
    // The order here differs from the parameters: pointer, format, stride, flags. Code that reads
    // the array must follow it.
    ctx->fogCoordArray[0] = reinterpret_cast<ULONG>(pointer);
    ctx->fogCoordArray[1] = format;
    ctx->fogCoordArray[2] = stride;
    ctx->fogCoordArray[3] = flags;
    if (ctx->driverVersion < 5) return Z3DERR_OldDriver;
    return ctx->driver->Z3DDrv_SetFogCoordArray(ctx, pointer, stride, format, flags);
}

LONG Z3D_SetInterleavedArray(Zelt3DIFace *, Z3D_Context *ctx, APTR pointer, ULONG stride, ULONG format, ULONG flags) {
    if (!ctx) return Z3DERR_BadArgs;
    // Nothing is recorded for interleaved arrays, so an older driver leaves the context unchanged.
    if (ctx->driverVersion < 5) return Z3DERR_OldDriver;
    return ctx->driver->Z3DDrv_SetInterleavedArray(ctx, pointer, stride, format, flags);
}

LONG Z3D_BindTexture(Zelt3DIFace *, Z3D_Context *ctx, ULONG unit, Z3D_Texture *tex) {
    if (!ctx || unit >= kUnits) return Z3DERR_BadArgs;
    // Recorded for every version; below 5 the binding exists only in the context. A null texture
    // is stored as it is.
    ctx->boundTexture[unit] = tex;
    if (ctx->driverVersion < 5) return Z3D_OK;
    return ctx->driver->Z3DDrv_BindTexture(ctx, unit, tex);
}

LONG Z3D_DrawArray(Zelt3DIFace *, Z3D_Context *ctx, ULONG primitive, ULONG first, ULONG count) {
    // Zero is refused here because CountFits would let it through for some primitives.
    if (!ctx || count == 0) return Z3DERR_BadArgs;
    if (ctx->driverVersion < 4) return Z3DERR_OldDriver;
    if (!CountFits(primitive, count)) return Z3DERR_BadArgs;
    // The run must lie within 32 bits of element numbers.
    if (UQUAD(first) + count > 0xFFFFFFFFull) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_DrawArray(ctx, primitive, first, count);
}

LONG Z3D_DrawElements(Zelt3DIFace *, Z3D_Context *ctx, ULONG primitive, ULONG indexType, ULONG count, APTR indices) {
    if (!ctx || count == 0 || !indices) return Z3DERR_BadArgs;
    if (ctx->driverVersion < 4) return Z3DERR_OldDriver;
    // Drivers pick their index readers by this type: only the three known ones pass.
    if (!CountFits(primitive, count) || indexType > Z3DINDEX_32) return Z3DERR_BadArgs;
    return ctx->driver->Z3DDrv_DrawElements(ctx, primitive, indexType, count, indices);
}

} // namespace zelt3d::slots
