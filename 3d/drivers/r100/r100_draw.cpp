// Immediate drawing: one packet of vertices in the packet per call, each vertex written
// by the emitter the context's state selected.
#include "r100_driver.h"
#include <proto/exec.h>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace r100 {
namespace {

// Turns each drawing call into one packet built on the stack and sent at once. The public methods
// check their arguments, wrap the vertices in a Vertices and call Draw, directly or through List.
// Draw rebuilds the vertex format if it is stale, settles the texture and state, then lets the
// emitter chosen for that format write each vertex. The format word, the word count and the
// emitter must agree, so BuildImmediateVertexFormat derives all three from the same flags.
constexpr ULONG kMaxImmediateWords = 1024;
constexpr ULONG kFmtZ = 0x80000000, kFmtColour = 0x8, kFmtSpecular = 0x10, kFmtFog = 0x20, kFmtTexture = 0x81;

ULONG FloatBits(float f) {
    ULONG w;
    memcpy(&w, &f, sizeof w);
    return w;
}
// w x 255 truncated toward zero; 255 when that is negative or above 255 (or not a number).
ULONG FogIndex(float w) {
    const float v = w * 255.0f;
    // A product between -1 and 0 truncates to 0. A NaN fails the first test and gives 255.
    if (!(v > -1.0f) || v >= 256.0f) return 255;
    return ULONG(LONG(v));
}

// Emitter i: z = bit 4, texture = bit 3, colour = bit 2, specular = bit 1, fog = bit 0.
template <ULONG I> void Emit(RadeonDrvContext *d, const Z3D_Vertex *v, const float *st, ULONG **at) {
    ULONG *p = *at;
    *p++ = FloatBits(v->x);
    *p++ = FloatBits(v->y);
    if (I & 16) *p++ = FloatBits(float(v->z));
    if (I & 8) *p++ = FloatBits(v->w);
    if (I & 4) *p++ = PackedColour(v->color.red, v->color.green, v->color.blue, v->color.alpha);
    if (I & 2)
        for (float s : v->specular) *p++ = FloatBits(s);
    if (I & 1) *p++ = FloatBits(d->fogTable[FogIndex(v->w)]);
    if (I & 8) {
        *p++ = FloatBits(v->u * st[0]);
        *p++ = FloatBits(v->v * st[1]);
    }
    *at = p;
}
// The position in the array is the emitter's number, so the list below has to run from 0 to 31
// without gaps.
template <ULONG... I> constexpr Emitter kTable[] = {Emit<I>...};
constexpr const Emitter *kImmediateEmitters =
    kTable<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31>;

void BuildImmediateVertexFormat(Z3D_Context *ctx) {
    RadeonDrvContext *d = Drv(ctx);
    // Draw calls this only while the flag is set, so a change to the state bits read here does not
    // reach the format until the flag is raised again.
    d->formatStale = 0;
    const ULONG s = ctx->state;
    const bool colour = s & Z3DST_Gouraud, specular = s & Z3DST_Specular, fog = s & Z3DST_Fog;
    const bool z = ctx->zBuffer && (s & (Z3DST_ZTest | Z3DST_ZWrite));
    ULONG format = 0, words = 2;
    if (colour) format |= kFmtColour, words += 1;
    if (specular) format |= kFmtSpecular, words += 3;
    if (z) format |= kFmtZ, words += 1;
    if (fog) format |= kFmtFog, words += 1;
    d->immFormat = format;
    d->immWords = words;
    d->immFormatTextured = format | kFmtTexture;
    d->immWordsTextured = words + 3;
    // Uses the bit values of Emit. Colour and Z give index 20, format 0x80000008 and 4 words; with
    // a texture that becomes index 28, format 0x80000089 and 7 words.
    const ULONG index = (z ? 16 : 0) + (colour ? 4 : 0) + (specular ? 2 : 0) + (fog ? 1 : 0);
    d->immEmitter = kImmediateEmitters[index];
    d->immEmitterTextured = kImmediateEmitters[index + 8];
}

// Unit 0 for this call, under the residency rules of array drawing.
LONG LoadImmediateTexture(Z3D_Context *ctx, Z3D_Texture *texture) {
    RadeonDrvContext *d = Drv(ctx);
    d->loadedTexture[0] = texture;
    d->immediateUsed = 1;
    if (!texture) {
        // The mask covers the texture and stage enable bits that CompileBlendStages sets, so an
        // untextured call runs with them off.
        Word(d, R100_PP_CNTL) &= ~0xF0F0u;
        Mark(d, 0x8);
        return 0;
    }
    if (!(ctx->state & Z3DST_Texturing)) return 0;
    return LoadSingleTexture(ctx, texture);
}

bool Culled(Z3D_Context *ctx, const Z3D_Vertex *const v[3]) {
    if (!(ctx->state & Z3DST_Culling)) return false;
    // Twice the signed area. The corners (0,0), (1,0), (0,1) give 1, which is kept when frontFace
    // is 0 and culled otherwise. An area of zero is always kept.
    const float c = (v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - (v[1]->y - v[0]->y) * (v[2]->x - v[0]->x);
    return ctx->frontFace == 0 ? c < 0 : c > 0;
}

void FrontFace(Z3D_Context *ctx) {
    RadeonDrvContext *d = Drv(ctx);
    if (ctx->frontFace == d->lastFrontFace) return;
    d->lastFrontFace = ctx->frontFace;
    ULONG &se = Word(d, R100_SE_CNTL);
    se = (se & ~1u) | (ctx->frontFace == 1 ? 1u : 0);
    Mark(d, 0x8);
}

// Vertex i of a call: by index into an array of vertices or of pointers.
struct Vertices {
    const Z3D_Vertex *array = nullptr;
    const Z3D_Vertex *const *pointers = nullptr;
    const Z3D_Vertex *operator[](ULONG i) const { return pointers ? pointers[i] : &array[i]; }
};

enum Primitive : ULONG { kPoints = 1, kLines = 2, kLineStrip = 3, kTriangles = 4, kFan = 5, kStrip = 6 };

// Steps 5 to 12 of every drawing method; sent = vertices in the packet (count, or count
// + 1 for a loop, whose last vertex is the first again).
LONG Draw(Z3D_Context *ctx, Primitive prim, const Vertices &v, ULONG count, bool loop, Z3D_Texture *texture,
          const float *lineWidth) {
    RadeonDrvContext *d = Drv(ctx);
    if (d->formatStale) BuildImmediateVertexFormat(ctx);
    const ULONG format = texture ? d->immFormatTextured : d->immFormat;
    const ULONG words = texture ? d->immWordsTextured : d->immWords;
    const Emitter emit = texture ? d->immEmitterTextured : d->immEmitter;
    if (!emit) return 0;
    if (lineWidth) {
        // The register counts in sixteenths: a width of 1.5 becomes 24. Zero, negative and NaN
        // widths become 0.
        Word(d, R100_SE_LINE_WIDTH) = *lineWidth > 0 ? ULONG(*lineWidth * 16.0f) : 0;
        Mark(d, 0x8000);
    }
    // Comes before EmitState because it can still change register words.
    const LONG loaded = LoadImmediateTexture(ctx, texture);
    if (loaded) return loaded;
    EmitState(d);
    const ULONG sent = count + (loop ? 1 : 0);
    // Three leading words plus the vertices, in 64 bits so that a huge count cannot wrap below the
    // limit. At 7 words per vertex 145 vertices fit, since 3 + 145 x 7 = 1018.
    const UQUAD total = 3 + UQUAD(sent) * words;
    if (total > kMaxImmediateWords) return Z3DERR_BadArgs;
    alignas(16) ULONG packet[kMaxImmediateWords];
    // The count field is one less than the number of words after the header: a triangle at 4 words
    // per vertex has 15 words in all and gives 0xC00D2900.
    packet[0] = 0xC0002900 | ULONG(total - 2) << 16;
    packet[1] = format;
    packet[2] = sent << 16 | 0x1F0 | prim;
    ULONG *at = packet + 3;
    const auto *record = texture ? static_cast<const RadeonTexRecord *>(texture->driverData) : nullptr;
    const float st[2] = {record ? record->sScale : 1.0f, record ? record->tScale : 1.0f};
    // In a loop the extra index falls back to vertex 0, so 4 points send 5 vertices and the strip
    // closes.
    for (ULONG i = 0; i < sent; i++) emit(d, v[i < count ? i : 0], st, &at);
    EmitDrawPacket(BoardOf(ctx), packet, ULONG(total));
    return 0;
}

bool ListOk(const void *vertices, LONG count, LONG minimum) { return vertices && count >= minimum; }

} // namespace

LONG DrawPoint(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Point *p) {
    if (!p) return Z3DERR_BadArgs;
    Vertices v;
    v.array = &p->v;
    return Draw(ctx, kPoints, v, 1, false, p->texture, nullptr);
}

LONG DrawLine(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Line *l) {
    if (!l) return Z3DERR_BadArgs;
    Vertices v;
    v.array = l->v;
    return Draw(ctx, kLines, v, 2, false, l->texture, &l->width);
}

LONG DrawLineStrip(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_LineList *l) {
    if (!l || !ListOk(l->vertices, l->count, 2)) return Z3DERR_BadArgs;
    Vertices v;
    v.array = static_cast<const Z3D_Vertex *>(l->vertices);
    return Draw(ctx, kLineStrip, v, ULONG(l->count), false, l->texture, &l->width);
}

LONG DrawLineLoop(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_LineList *l) {
    if (!l || !ListOk(l->vertices, l->count, 2)) return Z3DERR_BadArgs;
    Vertices v;
    v.array = static_cast<const Z3D_Vertex *>(l->vertices);
    return Draw(ctx, kLineStrip, v, ULONG(l->count), true, l->texture, &l->width);
}

LONG DrawTriangle(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_Triangle *t) {
    if (!t) return Z3DERR_BadArgs;
    const Z3D_Vertex *const p[3] = {&t->v[0], &t->v[1], &t->v[2]};
    // Single triangles are culled here on the processor, and a culled one counts as success.
    if (Culled(ctx, p)) return 0;
    Vertices v;
    v.array = t->v;
    return Draw(ctx, kTriangles, v, 3, false, t->texture, nullptr);
}

LONG DrawTriangleV(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleV *t) {
    // The corner pointers are tested first because Culled reads through all three.
    if (!t || !t->v[0] || !t->v[1] || !t->v[2]) return Z3DERR_BadArgs;
    if (Culled(ctx, t->v)) return 0;
    Vertices v;
    v.pointers = t->v;
    return Draw(ctx, kTriangles, v, 3, false, t->texture, nullptr);
}

namespace {
LONG List(Z3D_Context *ctx, Z3D_TriangleList *l, Primitive prim, bool pointers) {
    if (!l) return Z3DERR_BadArgs;
    // Lists do not go through Culled; the winding is put into the register word instead. This
    // happens even if the list is then refused.
    FrontFace(ctx);
    if (!ListOk(l->vertices, l->count, 3)) return Z3DERR_BadArgs;
    Vertices v;
    if (pointers) {
        v.pointers = static_cast<const Z3D_Vertex *const *>(l->vertices);
        // Every pointer is tested before anything is sent, as the emitter reads through them
        // unchecked.
        for (LONG i = 0; i < l->count; i++)
            if (!v.pointers[i]) return Z3DERR_BadArgs;
    } else {
        v.array = static_cast<const Z3D_Vertex *>(l->vertices);
    }
    return Draw(ctx, prim, v, ULONG(l->count), false, l->texture, nullptr);
}
} // namespace

LONG DrawTriangleFan(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleList *l) { return List(ctx, l, kFan, false); }
LONG DrawTriangleFanV(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleList *l) { return List(ctx, l, kFan, true); }
LONG DrawTriangleStrip(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleList *l) {
    return List(ctx, l, kStrip, false);
}
LONG DrawTriangleStripV(Z3D_DriverInterface *, Z3D_Context *ctx, Z3D_TriangleList *l) {
    const LONG result = List(ctx, l, kStrip, true);
    // Runs also when List refused the call, which is why the result is kept first.
    WaitIdle(BoardOf(ctx));
    return result;
}

} // namespace r100
