// Array drawing: the array descriptions, the interleaved layout, and the primitive loops
// that push the vertices of a Z3DDrv_DrawArray or Z3DDrv_DrawElements call through the
// fetch functions of the last selection into the chip's three vertex slots.
#include "p2_driver.h"
#include <permedia2/permedia2_regs.h>
#include <tavro/hw.h>
#include <string.h>
#include <array>
#include <utility>

namespace p2 {
namespace {

constexpr ULONG kCulling = Z3DST_Culling;

void PutF(UBYTE *regs, ULONG offset, float f) { HwWrite32(regs + offset, FloatBits(f), HWB_NONE); }

// Twice the signed area of the triangle now held in the three slots of s; the sign gives its
// winding. For (0,0), (4,0), (0,4) it is 4 * 4 - 0 * 0 = 16, and swapping any two vertices gives
// -16. The fused multiply-add rounds the last product and the subtraction once.
float Area(const P2Setup *s) {
    return __builtin_fmaf(s->x[1] - s->x[0], s->y[2] - s->y[0], -((s->y[1] - s->y[0]) * (s->x[2] - s->x[0])));
}

// One loop per input form, primitive kind and attribute variant.
template <ULONG Kind, ULONG Variant, bool Indexed> struct Loop {
    // Input-FIFO words reserved for one vertex: three for the coordinates, one for a colour, four
    // for texture and fog. Variant 3 therefore reserves 3 + 1 + 4 = 8. It is an upper bound, as
    // StoreCoordinates leaves z out when the depth test is off.
    static constexpr ULONG r = 3 + (Variant & 1) + ((Variant & 2) ? 4 : 0);

    Z3D_Context *ctx;
    P2Setup *s;

    // Moves the shared index position and does nothing for plain arrays. It must run after the
    // coordinates and the attributes of a vertex were fetched, since both read the same index.
    void Advance(ULONG n) {
        if constexpr (Indexed) s->indexPosition += n;
    }
    // One whole vertex into a slot.
    void Vertex(ULONG slot) {
        (Indexed ? s->indexedPosition : s->position)(ctx, s, slot);
        Attributes(slot);
        Advance(1);
    }
    void Attributes(ULONG slot) {
        if constexpr (Variant & 1) (Indexed ? s->indexedColor : s->color)(ctx, s, slot);
        if constexpr (Variant & 2) (Indexed ? s->indexedTexFog : s->texFog)(ctx, s, slot);
    }
    // Fetches coordinates into s->x, s->y and s->z without drawing, so that Area can judge the
    // triangle first. StoreCoordinates then sends them to the chip.
    void Load(ULONG slot) { (Indexed ? s->indexedLoad : s->load)(ctx, s, slot); }
    void StoreCoordinates(ULONG slot) {
        UBYTE *regs = s->slotRegs[slot];
        PutF(regs, P2_SLOT_X, s->x[slot]), PutF(regs, P2_SLOT_Y, s->y[slot]);
        if (ctx->state & Z3DST_ZTest) PutF(regs, P2_SLOT_Z, s->z[slot]);
    }
    // The barrier stands between the vertex writes and the store that starts the primitive,
    // because PutF writes its registers without one.
    void Command(ULONG reg, ULONG word) {
        Barrier(ctx);
        Store(ctx, reg, word);
    }
    // Returns to element 0 of the call. Run uses it to start a plain array call, and a line loop
    // uses it to fetch its first vertex again for the closing line.
    void Rewind() {
        if constexpr (Indexed) {
            s->indexPosition = 0;
        } else {
            s->vertexCursor = s->vertexArray, s->colorCursor = s->colorArray;
            s->uCursor = s->uArray, s->vCursor = s->vArray, s->wCursor = s->wArray, s->fogCursor = s->fogArray;
        }
    }
    // Skips the attributes of a culled list triangle whose coordinates were loaded.
    void SkipAttributes() {
        if constexpr (Indexed) {
            s->indexPosition += 3;
        } else {
            // One stride serves u, v and w, as all three cursors walk the same element. The vertex
            // cursor is not moved here, since loading the coordinates has already dealt with it.
            const ULONG tex = 3 * ctx->texCoordStride[0];
            s->colorCursor += 3 * ctx->colorArray.stride;
            s->uCursor += tex, s->vCursor += tex, s->wCursor += tex;
            s->fogCursor += 3 * ctx->fogCoordArray[2];
        }
    }

    // Independent triangles, three fresh vertices each. With culling on, coordinates are loaded
    // and tested before any FIFO room is taken, so a rejected triangle sends nothing to the chip.
    // With culling off, the fetch function writes the coordinates straight to the slots.
    void Triangles(ULONG word) {
        const bool culling = ctx->state & kCulling;
        for (ULONG t = 0; t < s->count / 3; t++) {
            if (culling) {
                (Indexed ? s->indexedLoad3 : s->load3)(ctx, s);
                const float a = Area(s);
                // frontFace 0 rejects negative areas, any other value positive ones. An area of
                // exactly zero passes both tests and is drawn, unlike in FanOrStrip.
                if (ctx->frontFace == 0 ? a < 0 : a > 0) {
                    SkipAttributes();
                    continue;
                }
                // Room for three vertices and the draw command: with variant 3 that is 3 * 8 + 1 =
                // 25 words.
                ReserveFifo(ctx, 3 * r + 1);
                for (ULONG i = 0; i < 3; i++) StoreCoordinates(i);
            } else {
                ReserveFifo(ctx, 3 * r + 1);
                (Indexed ? s->indexedPosition3 : s->position3)(ctx, s);
            }
            if constexpr (Variant & 1) (Indexed ? s->indexedColor3 : s->color3)(ctx, s);
            if constexpr (Variant & 2) (Indexed ? s->indexedTexFog3 : s->texFog3)(ctx, s);
            Advance(3);
            Command(P2_DRAW_TRIANGLE, word);
        }
    }

    // Each vertex after the first two replaces one slot and completes a triangle with the two that
    // stay. A culled triangle therefore still has its vertex stored, because the following
    // triangles use it; only the draw command is left out.
    void FanOrStrip(ULONG word) {
        const bool culling = ctx->state & kCulling;
        ReserveFifo(ctx, 2 * r);
        if (culling) {
            for (ULONG slot = 0; slot < 2; slot++) {
                Load(slot);
                Attributes(slot);
                Advance(1);
            }
            StoreCoordinates(0), StoreCoordinates(1);
        } else {
            Vertex(0), Vertex(1);
        }
        for (ULONG i = 2, k = 0; i < s->count; i++, k++) {
            // A strip (kind 2) overwrites its oldest vertex: slots 2, 0, 1, 2 and so on. A fan
            // keeps its hub in slot 0 and alternates slots 2 and 1, so the previous rim vertex
            // stays in the other one.
            const ULONG slot = Kind == 2 ? i % 3 : (k % 2 == 0 ? 2 : 1);
            if (culling) {
                Load(slot);
                ReserveFifo(ctx, r + 1);
                StoreCoordinates(slot);
                Attributes(slot);
                Advance(1);
                const float a = Area(s);
                // Slot replacement reverses the winding of every second triangle, so the wanted
                // sign flips with k. In a fan, the triangle k = 1 holds hub, vertex 3, vertex 2,
                // the opposite order of hub, vertex 1, vertex 2. The test asks for the wanted sign
                // strictly, so zero area is dropped.
                const bool positive = (ctx->frontFace == 0) == (k % 2 == 0);
                if (!(positive ? a > 0 : a < 0)) continue;
            } else {
                ReserveFifo(ctx, r + 1);
                Vertex(slot);
            }
            Command(P2_DRAW_TRIANGLE, word);
        }
    }

    // Kind 3 draws points, 4 separate lines, 5 a closed loop and 6 an open strip. A point takes
    // slot 0 alone and goes out through the line command, with the point type that Run put into
    // word.
    void Lines(ULONG word) {
        if constexpr (Kind == 3) {
            for (ULONG i = 0; i < s->count; i++) {
                ReserveFifo(ctx, r + 1);
                Vertex(0);
                Command(P2_DRAW_LINE01, word);
            }
        } else if constexpr (Kind == 4) {
            for (ULONG i = 0; i < s->count / 2; i++) {
                ReserveFifo(ctx, 2 * r + 1);
                Vertex(0), Vertex(1);
                Command(P2_DRAW_LINE01, word);
            }
        } else {
            ReserveFifo(ctx, r);
            Vertex(0);
            // Connected lines send one new vertex per line and alternate slots 1 and 0. The
            // command is chosen by the slot just filled, so each line runs from the older vertex
            // to the newer one.
            auto step = [&](ULONG slot) {
                ReserveFifo(ctx, r + 1);
                Vertex(slot);
                Command(slot == 1 ? P2_DRAW_LINE01 : P2_DRAW_LINE10, word);
            };
            for (ULONG i = 1; i < s->count; i++) step(i % 2);
            if constexpr (Kind == 5) {
                Rewind();
                // The last vertex sits in slot (count - 1) % 2, so the first one must return in
                // the other slot. With count 3 the vertices used slots 0, 1, 0 and the closing
                // vertex goes to slot 1.
                step(s->count % 2);
            }
        }
    }

    // The entry that the loop tables point to. It relies on PrepareDraw having brought renderMode
    // up to date, as the command word is built once for the whole call. Plain arrays are rewound
    // here, while an indexed call starts from the indexPosition that DrawElements has reset.
    static LONG Run(Z3D_Context *ctx, P2Setup *s) {
        Loop loop{ctx, s};
        constexpr ULONG kType = Kind <= 2 ? P2_CMD_TRIANGLE : Kind == 3 ? P2_CMD_POINT : 0;
        const ULONG word = Data(ctx)->renderMode | P2_CMD_ALWAYS | kType;
        if constexpr (!Indexed) loop.Rewind();
        if constexpr (Kind == 0) loop.Triangles(word);
        else if constexpr (Kind <= 2) loop.FanOrStrip(word);
        else loop.Lines(word);
        Data(ctx)->flags |= kShadowsValid;
        return 0;
    }
};

template <bool Indexed, size_t... E> constexpr std::array<PrimitiveLoop, 28> LoopsOf(std::index_sequence<E...>) {
    // Table entry E serves primitive E / 4 and variant E % 4, so entry 9 is the strip (2) with
    // colours (1). The callers must index it the same way.
    return {Loop<E / 4, E % 4, Indexed>::Run...};
}
// Entry primitive x 4 + variant.
constexpr auto kArrayLoops = LoopsOf<false>(std::make_index_sequence<28>());
constexpr auto kElementLoops = LoopsOf<true>(std::make_index_sequence<28>());

// The least count of each primitive and the multiple its count must be.
constexpr UBYTE kMinCount[7] = {3, 3, 3, 1, 2, 2, 2};
// A triangle list needs threes and separate lines need pairs: 7 vertices are refused for primitive
// 0, as 7 % 3 is 1, but accepted for a fan.
constexpr UBYTE kCountStep[7] = {3, 1, 1, 1, 2, 1, 1};

const UBYTE *Offset(APTR base, ULONG first, ULONG stride) {
    return static_cast<const UBYTE *>(base) + ULONG(first * stride);
}

// Steps common to both array calls: the arrays the state reads (at element first), the
// selection and the translation.
LONG PrepareArrays(Z3D_Context *ctx, ULONG primitive, ULONG count, ULONG first) {
    P2Context *p = Data(ctx);
    // A format that differs from the recorded one raises kFetchStale, which PrepareDraw answers
    // with a new selection, so this function has to run before Translate. Arrays that the state
    // does not read are neither checked nor recorded.
    P2Setup &s = p->setup;
    // Table rows exist for these only; the API's own checks may be older than the driver.
    if (primitive > 6 || count < kMinCount[primitive] || count % kCountStep[primitive] ||
        ctx->vertexArray.format > 2)
        return Z3DERR_BadArgs;
    const ULONG st = ctx->state;
    if (!ctx->vertexArray.pointer) return Z3DERR_BadArgs;
    if ((st & Z3DST_Gouraud) && !ctx->colorArray.pointer) return Z3DERR_BadArgs;
    if ((st & Z3DST_Texturing) && !ctx->texCoordPointer[0]) return Z3DERR_BadArgs;
    if ((st & Z3DST_FogCoordArray) && !ctx->fogCoordArray[0]) return Z3DERR_BadArgs;
    s.vertexArray = Offset(ctx->vertexArray.pointer, first, ctx->vertexArray.stride);
    if (ctx->vertexArray.format != s.vertexFormat) p->flags |= kFetchStale, s.vertexFormat = ctx->vertexArray.format;
    if (st & Z3DST_Gouraud) {
        s.colorArray = Offset(ctx->colorArray.pointer, first, ctx->colorArray.stride);
        if (ctx->colorArray.format != s.colorFormat) p->flags |= kFetchStale, s.colorFormat = ctx->colorArray.format;
    }
    if (st & Z3DST_Texturing) {
        s.uArray = Offset(ctx->texCoordPointer[0], first, ctx->texCoordStride[0]);
        // The v and w offsets are bytes counted from the u of the same element, so `first` is
        // already included.
        s.vArray = s.uArray + ctx->texCoordVOffset[0];
        s.wArray = s.uArray + ctx->texCoordWOffset[0];
    }
    if (st & Z3DST_FogCoordArray) {
        s.fogArray = Offset(reinterpret_cast<APTR>(ctx->fogCoordArray[0]), first, ctx->fogCoordArray[2]);
        if (ctx->fogCoordArray[1] != s.fogFormat) p->flags |= kFetchStale, s.fogFormat = ctx->fogCoordArray[1];
    }
    return 0;
}

// Runs the common PrepareDraw, with primitives 3 and up counted as points or lines, then sets the
// texture scales. These are set on every call, since they follow the texture size and the
// coordinate flag.
LONG Translate(Z3D_Context *ctx, ULONG primitive) {
    P2Context *p = Data(ctx);
    Z3D_Texture *texture = static_cast<Z3D_Texture *>(ctx->boundTexture[0]);
    if (LONG r = PrepareDraw(ctx, texture, primitive >= 3)) return r;
    const bool normalised = texture && (ctx->texCoordFlags[0] & 1);
    // Both forms lead to texels / 2048. At width 256, a normalised 0.5 gives 0.5 * 256 / 2048 =
    // 0.0625, the same as texel 128 times 1 / 2048.
    p->setup.sScale = normalised ? float(texture->width) / 2048.0f : 1.0f / 2048.0f;
    p->setup.tScale = normalised ? float(texture->height) / 2048.0f : 1.0f / 2048.0f;
    return 0;
}

} // namespace

LONG DrawArray(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG primitive, ULONG first, ULONG count) {
    if (LONG r = PrepareArrays(ctx, primitive, count, first)) return r;
    if (LONG r = Translate(ctx, primitive)) return r;
    P2Setup &s = Data(ctx)->setup;
    s.primitive = primitive, s.count = count;
    // The variant is read only now, because Translate may have run a new selection that changed
    // it.
    return kArrayLoops[primitive * 4 + s.variant](ctx, &s);
}

LONG DrawElements(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG primitive, ULONG indexType, ULONG count,
                  APTR indices) {
    if (!indices || indexType > 2) return Z3DERR_BadArgs;
    // Elements count from the start of the arrays, so `first` is 0 and the indices alone pick the
    // vertices.
    if (LONG r = PrepareArrays(ctx, primitive, count, 0)) return r;
    P2Setup &s = Data(ctx)->setup;
    s.indexArray = static_cast<const UBYTE *>(indices);
    if (LONG r = Translate(ctx, primitive)) return r;
    // This must follow Translate: a new selection can leave indexType at -1, and the indexed
    // functions then have to be picked again even for the same type.
    if (s.indexType != LONG(indexType)) PickIndexed(&s, indexType);
    s.indexPosition = 0;
    s.primitive = primitive, s.count = count;
    return kElementLoops[primitive * 4 + s.variant](ctx, &s);
}

// Nothing is recorded in this and the next two methods, because PrepareArrays reads the array
// descriptions from the context at each draw and notices a changed format there.
LONG SetVertexArray(Z3D_DriverInterface *, Z3D_Context *, APTR, ULONG, ULONG, ULONG) { return 0; }
LONG SetColorArray(Z3D_DriverInterface *, Z3D_Context *, APTR, ULONG, ULONG, ULONG) { return 0; }
LONG SetFogCoordArray(Z3D_DriverInterface *, Z3D_Context *, APTR, ULONG, ULONG, ULONG) { return 0; }
LONG SetTexCoordArray(Z3D_DriverInterface *, Z3D_Context *, ULONG unit) { return unit == 0 ? 0 : Z3DERR_BadArgs; }

// Turns one packed record into separate array descriptions. The order is fixed: x, y, z, then the
// optional fog value, colour, secondary colour and texture coordinates, with `offset` moving past
// each part present. Format 0x23 asks for fog, colour kind 1 and texture: fog at byte 12, colour
// at 16, u at 32, v at 36, w at 40.
LONG SetInterleavedArray(Z3D_DriverInterface *, Z3D_Context *ctx, APTR pointer, ULONG stride, ULONG format,
                         ULONG flags) {
    // Indexed by colour kind. Only entries 1 and 2 are reached, as kind 0 means no colour and kind
    // 3 is refused.
    static const ULONG kColorWords[4] = {0, 0x40000004, 0x80000004, 0};
    const ULONG colour = format >> 1 & 3, secondary = format >> 3 & 3;
    if (colour == 3 || secondary == 3) return Z3DERR_BadArgs;
    P2Context *p = Data(ctx);
    UBYTE *at = static_cast<UBYTE *>(pointer);
    // The flag is raised here because the recorded format is overwritten next, and PrepareArrays
    // would then find no difference.
    if (p->setup.vertexFormat != 0) p->flags |= kFetchStale;
    p->setup.vertexFormat = 0;
    ctx->vertexArray = {pointer, stride, 0, 0};
    ULONG offset = 12;
    if (format & 1) {
        ctx->fogCoordArray[0] = ULONG(reinterpret_cast<uintptr_t>(at + offset));
        ctx->fogCoordArray[1] = 0, ctx->fogCoordArray[2] = stride, ctx->fogCoordArray[3] = 0;
        offset += 4;
    } else {
        ctx->fogCoordArray[0] = 0;
    }
    auto colourArray = [&](Z3D_ArrayDesc &d, ULONG kind) {
        const ULONG word = kColorWords[kind];
        if (d.format != word) p->flags |= kFetchStale;
        d = {at + offset, stride, word, 0};
        // Kind 1 takes 16 bytes in the record, kind 2 takes 4.
        offset += kind == 1 ? 16 : 4;
    };
    if (colour) colourArray(ctx->colorArray, colour);
    if (secondary) colourArray(ctx->secondaryColorArray, secondary);
    if (format & 0x20) {
        ctx->texCoordPointer[0] = at + offset;
        ctx->texCoordVOffset[0] = 4, ctx->texCoordWOffset[0] = 8;
        ctx->texCoordStride[0] = stride;
        ctx->texCoordFlags[0] = flags & 1;
    } else {
        // A null pointer makes PrepareArrays refuse a textured draw instead of reading coordinates
        // the record does not have.
        ctx->texCoordPointer[0] = nullptr;
    }
    return 0;
}

LONG BindTexture(Z3D_DriverInterface *, Z3D_Context *, ULONG unit, Z3D_Texture *) {
    return unit == 0 ? 0 : Z3DERR_OldDriver; // one texture unit: unit 0's comes from the context
}
LONG SetTextureBlend(Z3D_DriverInterface *, Z3D_Context *, const TagItem *) { return Z3DERR_OldDriver; }
LONG SetSecondaryColorArray(Z3D_DriverInterface *, Z3D_Context *, APTR, ULONG, ULONG, ULONG) {
    return Z3DERR_OldDriver;
}
LONG SetParameter(Z3D_DriverInterface *, Z3D_Context *, ULONG, APTR) { return Z3DERR_OldDriver; }

} // namespace p2
