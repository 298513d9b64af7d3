// Immediate drawing: the vertex writer chosen for the state, the common road of the
// drawing methods (culling, selection, translation, slots and commands) and the region
// clear.
#include "p2_driver.h"
#include <permedia2/permedia2_regs.h>
#include <string.h>

namespace p2 {
namespace {

// State bits whose change makes PrepareDraw select the fetch functions and the vertex writer
// again.
constexpr ULONG kSelectionBits = 0x30006F00;
// Compared as a group in PrepareDraw: the stale bit must be clear and the points-or-lines bit must
// match the new primitive, or the chip state is translated again.
constexpr ULONG kRestartAll = kStateStale | kPointsOrLines;

// Stores one vertex into a slot through the writer of the last selection.
void WriteVertex(Z3D_Context *ctx, const Z3D_Vertex *v, ULONG slot) {
    P2Setup &s = Data(ctx)->setup;
    s.writer(ctx, v, s.slotRegs[slot]);
}

float Area(float x0, float y0, float x1, float y1, float x2, float y2) {
    return __builtin_fmaf(x1 - x0, y2 - y0, -((y1 - y0) * (x2 - x0)));
}
float Area(const Z3D_Vertex *const v[3]) {
    float x[3], y[3];
    // Copied bytewise, so the vertex records need no particular alignment.
    for (int i = 0; i < 3; i++) memcpy(&x[i], &v[i]->x, 4), memcpy(&y[i], &v[i]->y, 4);
    return Area(x[0], y[0], x[1], y[1], x[2], y[2]);
}

ULONG Command(const P2Context *p, ULONG type) { return p->renderMode | P2_CMD_ALWAYS | type; }

void Issue(Z3D_Context *ctx, ULONG reg, ULONG word) {
    Barrier(ctx);
    Store(ctx, reg, word);
}

LONG Finish(Z3D_Context *ctx) {
    Data(ctx)->flags |= kShadowsValid;
    if (ctx->state & Z3DST_Synchronous) WaitIdle(nullptr, ctx);
    return 0;
}

// The culling test comes first, so a rejected triangle costs neither selection nor translation;
// whatever is stale stays marked for the next draw. A triangle of zero area is not rejected.
LONG DrawOne(Z3D_Context *ctx, const Z3D_Vertex *const v[3], Z3D_Texture *texture) {
    if (ctx->state & Z3DST_Culling) {
        const float a = Area(v);
        if (ctx->frontFace == 0 ? a < 0 : a > 0) return 0;
    }
    if (LONG r = PrepareDraw(ctx, texture, false)) return r;
    const P2Context *p = Data(ctx);
    // writerWords belongs to the selected writer, so it may only be read after PrepareDraw.
    ReserveFifo(ctx, 3 * p->setup.writerWords + 1);
    for (ULONG i = 0; i < 3; i++) WriteVertex(ctx, v[i], i);
    Issue(ctx, P2_DRAW_TRIANGLE, Command(p, P2_CMD_TRIANGLE));
    return Finish(ctx);
}

// Vertex i of a list of records or of pointers.
const Z3D_Vertex *ListVertex(const Z3D_TriangleList *l, LONG i, bool pointers) {
    if (pointers) {
        const Z3D_Vertex *v;
        // The table is stepped by 4 bytes an entry, the size of a 32-bit pointer.
        memcpy(&v, static_cast<const UBYTE *>(l->vertices) + 4 * i, sizeof v);
        return v;
    }
    return static_cast<const Z3D_Vertex *>(l->vertices) + i;
}

LONG DrawFanOrStrip(Z3D_Context *ctx, const Z3D_TriangleList *l, bool strip, bool pointers) {
    if (!l || l->count < 3) return Z3DERR_BadArgs;
    if (LONG r = PrepareDraw(ctx, l->texture, false)) return r;
    const P2Context *p = Data(ctx);
    const ULONG w = p->setup.writerWords;
    const bool culling = ctx->state & Z3DST_Culling;
    ReserveFifo(ctx, 2 * w);
    // Mirrors the chip's three slots, so that Area sees the vertices in the order in which the
    // chip holds them.
    const Z3D_Vertex *held[3] = {ListVertex(l, 0, pointers), ListVertex(l, 1, pointers), nullptr};
    WriteVertex(ctx, held[0], 0);
    WriteVertex(ctx, held[1], 1);
    // The area sign to be drawn, true for positive. It flips after every triangle, culled or not,
    // because replacing one slot at a time reverses the winding of every second triangle.
    bool sense = ctx->frontFace == 0;
    for (LONG i = 2; i < l->count; i++, sense = !sense) {
        // A strip replaces its oldest vertex. A fan of 5 vertices keeps vertex 0 in slot 0 and
        // puts vertices 2, 3, 4 into slots 2, 1, 2.
        const ULONG slot = strip ? ULONG(i % 3) : (i % 2 == 0 ? 2 : 1);
        ReserveFifo(ctx, w + 1);
        held[slot] = ListVertex(l, i, pointers);
        // Written before the culling test, since the next triangle needs this vertex even if the
        // present one is dropped.
        WriteVertex(ctx, held[slot], slot);
        if (culling) {
            const float a = Area(held);
            if (!(sense ? a > 0 : a < 0)) continue;
        }
        Issue(ctx, P2_DRAW_TRIANGLE, Command(p, P2_CMD_TRIANGLE));
    }
    return Finish(ctx);
}

LONG DrawLines(Z3D_Context *ctx, const Z3D_LineList *l, bool loop) {
    if (!l || l->count < 2) return Z3DERR_BadArgs;
    if (LONG r = PrepareDraw(ctx, l->texture, true)) return r;
    const P2Context *p = Data(ctx);
    const ULONG w = p->setup.writerWords;
    const Z3D_Vertex *v = static_cast<const Z3D_Vertex *>(l->vertices);
    ReserveFifo(ctx, w + 1);
    WriteVertex(ctx, &v[0], 0);
    auto step = [&](const Z3D_Vertex *vertex, ULONG slot) {
        ReserveFifo(ctx, w + 1);
        WriteVertex(ctx, vertex, slot);
        Issue(ctx, slot == 1 ? P2_DRAW_LINE01 : P2_DRAW_LINE10, Command(p, 0));
    };
    for (LONG i = 1; i < l->count; i++) step(&v[i], ULONG(i % 2));
    // The first vertex goes to the slot that the last one does not occupy: with 4 vertices the
    // last is in slot 1, so the loop closes through slot 0.
    if (loop) step(&v[0], ULONG(l->count % 2));
    return Finish(ctx);
}

// A clear colour (alpha<<24 | red<<16 | green<<8 | blue) as the destination stores it.
ULONG SwapRedBlue(ULONG c) { return (c & 0xFF00FF00) | (c >> 16 & 0xFF) | (c & 0xFF) << 16; }
UWORD Swap16(ULONG v) { return UWORD((v >> 8 & 0xFF) | (v & 0xFF) << 8); }
// Keeps the top bit of alpha and the top five bits of each colour, cutting the rest off without
// rounding: 0xFFFF0000 becomes 0xFC00.
ULONG To1555(ULONG c) { return (c >> 16 & 0x8000) | (c >> 9 & 0x7C00) | (c >> 6 & 0x3E0) | (c >> 3 & 0x1F); }
ULONG To565(ULONG c) { return (c >> 8 & 0xF800) | (c >> 5 & 0x7E0) | (c >> 3 & 0x1F); }

// The caller's colour has red in bits 16 to 23. Formats with the opposite channel order swap red
// and blue before packing, and byte-swapped 16-bit formats swap after it; the two steps cannot
// trade places.
ULONG ClearValue(ULONG format, ULONG c) {
    switch (format) {
    case 0x2: return To1555(c);
    case 0x4: return To1555(SwapRedBlue(c));
    case 0x8: return Swap16(To1555(c));
    case 0x10: return Swap16(To1555(SwapRedBlue(c)));
    case 0x20: return To565(c);
    case 0x40: return To565(SwapRedBlue(c));
    case 0x80: return Swap16(To565(c));
    case 0x100: return Swap16(To565(SwapRedBlue(c)));
    case 0x400: case 0x1000: case 0x4000: return SwapRedBlue(c);
    default: return c;
    }
}

} // namespace

// Steps 2 and 3 of every draw: the selection and the translation when stale.
LONG PrepareDraw(Z3D_Context *ctx, Z3D_Texture *texture, bool pointsOrLines) {
    P2Context *p = Data(ctx);
    // This test needs the old lastState, so it must stay ahead of the block below, which
    // overwrites it.
    if ((p->flags & kFetchStale) || ((p->lastState ^ ctx->state) & kSelectionBits)) {
        SelectFetchSet(&p->setup, ctx);
        p->flags &= ~kFetchStale;
    }
    const ULONG want = pointsOrLines ? kPointsOrLines : 0;
    // After a line, a triangle finds kPointsOrLines set while `want` is 0 and translates again. If
    // either step fails, the recorded state and flags stay as they were, so the next draw tries
    // again.
    if ((p->flags & kRestartAll) != want || p->lastState != ctx->state || p->lastTexture != texture) {
        if (LONG r = PrepareTexture(ctx, texture)) return r;
        if (LONG r = UpdateChipState(ctx, texture, pointsOrLines)) return r;
        p->lastState = ctx->state;
        p->lastTexture = texture;
        p->flags = (p->flags & ~kRestartAll) | want;
    }
    return 0;
}

// At 32768 a float's lowest mantissa bit is worth 1/256, so the addition leaves the channel in the
// low byte: 0 gives 0, 0.5 gives 128 and 1 gives 255. Inputs must lie in 0..1, because larger ones
// wrap: 2 gives 510 & 0xFF = 254.
ULONG Channel(float x) { return FloatBits(__builtin_fmaf(x, 0.99609375f, 32768.0f)) & 0xFF; }

LONG DrawTriangle(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Triangle *t) {
    const Z3D_Vertex *v[3] = {&t->v[0], &t->v[1], &t->v[2]};
    Z3D_Texture *texture;
    memcpy(&texture, &t->texture, sizeof texture);
    return DrawOne(ctx, v, texture);
}

LONG DrawTriangleV(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleV *t) {
    const Z3D_Vertex *v[3];
    Z3D_Texture *texture;
    // Copies the three vertex pointers, not the vertices; from here on the road is the same as for
    // DrawTriangle.
    memcpy(v, t->v, sizeof v);
    memcpy(&texture, &t->texture, sizeof texture);
    return DrawOne(ctx, v, texture);
}

LONG DrawLine(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Line *l) {
    Z3D_Texture *texture;
    memcpy(&texture, &l->texture, sizeof texture);
    if (LONG r = PrepareDraw(ctx, texture, true)) return r;
    const P2Context *p = Data(ctx);
    ReserveFifo(ctx, 2 * p->setup.writerWords + 1);
    WriteVertex(ctx, &l->v[0], 0);
    WriteVertex(ctx, &l->v[1], 1);
    Issue(ctx, P2_DRAW_LINE01, Command(p, 0));
    return Finish(ctx);
}

LONG DrawPoint(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Point *pt) {
    Z3D_Texture *texture;
    memcpy(&texture, &pt->texture, sizeof texture);
    if (LONG r = PrepareDraw(ctx, texture, true)) return r;
    const P2Context *p = Data(ctx);
    ReserveFifo(ctx, p->setup.writerWords + 1);
    WriteVertex(ctx, &pt->v, 0);
    Issue(ctx, P2_DRAW_LINE01, Command(p, P2_CMD_POINT));
    return Finish(ctx);
}

LONG DrawTriangleFan(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleList *l) {
    return DrawFanOrStrip(ctx, l, false, false);
}
LONG DrawTriangleStrip(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleList *l) {
    return DrawFanOrStrip(ctx, l, true, false);
}
LONG DrawTriangleFanV(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleList *l) {
    return DrawFanOrStrip(ctx, l, false, true);
}
LONG DrawTriangleStripV(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleList *l) {
    return DrawFanOrStrip(ctx, l, true, true);
}
LONG DrawLineStrip(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_LineList *l) { return DrawLines(ctx, l, false); }
LONG DrawLineLoop(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_LineList *l) { return DrawLines(ctx, l, true); }

// Fills the scissor rectangle, by 32-bit blocks where pitch and rectangle allow it and by pixels
// otherwise. With kOptNoFBClear set it reports success without drawing.
LONG ClearDrawRegion(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG color) {
    P2Context *p = Data(ctx);
    if (p->options & kOptNoFBClear) return 0;
    const ULONG value = ClearValue(ctx->destFormat, color);
    const Z3D_Scissor &sc = ctx->scissor;
    const ULONG bytes = ctx->bytesPerRow * ctx->yOffset +
                        ULONG(static_cast<UBYTE *>(ctx->bitmapMemory) - static_cast<UBYTE *>(ctx->vramBase));
    if ((p->flags & kBlockFillPitch) && sc.width % 4 == 0 && sc.x % 4 == 0 && p->pitch % 4 == 0) {
        const ULONG s = ULONG(2 - p->pixelShift);
        // Repeats the pixel until it fills 32 bits: a 16-bit 0xFC00 becomes 0xFC00FC00.
        const ULONG wide = p->pixelShift == 0 ? (value & 0xFF) * 0x01010101u
                           : p->pixelShift == 1 ? (value & 0xFFFF) * 0x00010001u
                                                : value;
        ReserveFifo(ctx, 7);
        Store(ctx, P2_FB_READ_MODE, p->pitchWordsPP);
        Store(ctx, P2_FB_PIXEL_OFFSET, 2);
        Store(ctx, P2_FB_BLOCK_COLOR, wide);
        Store(ctx, P2_FB_WINDOW_BASE, bytes >> 2);
        // Horizontal values are converted from pixels to words, while rows stay as they are. At 16
        // bits, x = 8 and width 640 become 4 and 320.
        Store(ctx, P2_RECT_ORIGIN, sc.y << 16 | (sc.x >> s));
        Store(ctx, P2_RECT_SIZE, sc.height << 16 | (sc.width >> s));
        Issue(ctx, P2_RENDER, P2_RENDER_BLOCK_FILL);
    } else {
        ReserveFifo(ctx, 9);
        Store(ctx, P2_COLOR_DDA_MODE, 1);
        Store(ctx, P2_CONSTANT_COLOR, value);
        Store(ctx, P2_FB_READ_MODE, p->pitchPP);
        Store(ctx, P2_FB_PIXEL_OFFSET, ULONG(p->pixelSize));
        Barrier(ctx);
        Store(ctx, P2_FB_WINDOW_BASE, bytes >> p->pixelShift);
        Store(ctx, P2_RECT_ORIGIN, sc.y << 16 | sc.x);
        Store(ctx, P2_RECT_SIZE, sc.height << 16 | sc.width);
        Issue(ctx, P2_RENDER, P2_RENDER_FILL);
    }
    // The clear has changed registers that drawing also uses, such as the read mode and the window
    // base. Marking the shadows invalid and the state stale makes the next PrepareDraw set the
    // chip up again.
    p->flags = (p->flags & ~kShadowsValid) | kStateStale;
    return 0;
}

// Colour goes first, and an error there leaves the depth buffer untouched. A stencil request is
// answered with an error only after the other clears were done.
LONG ClearBuffers(Z3D_DriverInterface *self, Z3D_Context *ctx, Z3D_Color *color, double *depth, ULONG *stencil) {
    if (color) {
        float c[4];
        memcpy(c, color, sizeof c); // may sit at a 2-byte boundary
        // Times 255, truncated; components outside 0..1 saturate rather than spill into
        // the next channel.
        auto byte = [](float f) -> ULONG {
            const float v = f * 255.0f;
            // The negated comparison also sends NaN to 0. A component of 0.5 gives 127.5, cut to
            // 127.
            return !(v > 0.0f) ? 0 : v >= 255.0f ? 255 : ULONG(v);
        };
        const ULONG packed = byte(c[3]) << 24 | byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
        if (LONG r = ClearDrawRegion(self, ctx, packed)) return r;
    }
    if (depth && ctx->zBuffer)
        if (LONG r = ClearZBuffer(self, ctx, depth)) return r;
    return stencil ? Z3DERR_NoStencilBuffer : 0;
}

} // namespace p2
