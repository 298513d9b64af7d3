// The vertex fetch family: one small function per source format, state and access form
// that moves one attribute group of one vertex (position; colour; texture coordinates and
// fog) from the application's arrays, or a whole Z3D_Vertex, into a vertex slot of the
// chip. The selection picks one row of each table per state change, so that the loops
// make one indirect call per attribute group with no tests of their own.
#include "p2_driver.h"
#include <permedia2/permedia2_regs.h>
#include <tavro/hw.h>
#include <string.h>
#include <array>
#include <utility>

namespace p2 {
namespace {

void Put(UBYTE *slot, ULONG offset, ULONG value) { HwWrite32(slot + offset, value, HWB_NONE); }
void PutF(UBYTE *slot, ULONG offset, float f) { Put(slot, offset, FloatBits(f)); }
template <typename T> T Read(const UBYTE *p) {
    T v;
    memcpy(&v, p, sizeof v); // elements may sit at any alignment
    return v;
}

// The arrays one vertex reads.
enum Source { kVertex, kColor, kU, kV, kW, kFog };

ULONG Stride(const Z3D_Context *ctx, Source s) {
    switch (s) {
    case kVertex: return ctx->vertexArray.stride;
    case kColor: return ctx->colorArray.stride;
    case kFog: return ctx->fogCoordArray[2];
    default: return ctx->texCoordStride[0];
    }
}
const UBYTE *&Cursor(P2Setup *s, Source src) {
    switch (src) {
    case kVertex: return s->vertexCursor;
    case kColor: return s->colorCursor;
    case kU: return s->uCursor;
    case kV: return s->vCursor;
    case kW: return s->wCursor;
    default: return s->fogCursor;
    }
}
const UBYTE *Base(const P2Setup *s, Source src) {
    switch (src) {
    case kVertex: return s->vertexArray;
    case kColor: return s->colorArray;
    case kU: return s->uArray;
    case kV: return s->vArray;
    case kW: return s->wArray;
    default: return s->fogArray;
    }
}

// Where vertex k of a step keeps an attribute. IT -1: at the cursor, which moves on by one
// stride; IT 0, 1, 2: element index[position + k] of 8-, 16- or 32-bit indices, at base +
// element x stride (32-bit arithmetic), nothing moves.
template <int IT> const UBYTE *At(Z3D_Context *ctx, P2Setup *s, Source src, ULONG k) {
    if constexpr (IT < 0) {
        const UBYTE *&cursor = Cursor(s, src);
        const UBYTE *at = cursor;
        cursor += Stride(ctx, src);
        return at;
    } else {
        const ULONG i = s->indexPosition + k;
        ULONG e;
        if constexpr (IT == 0) e = s->indexArray[i];
        else if constexpr (IT == 1) e = Read<UWORD>(s->indexArray + 2 * i);
        else e = Read<ULONG>(s->indexArray + 4 * i);
        return Base(s, src) + ULONG(e * Stride(ctx, src));
    }
}

// Positions: format 0 three f32, 1 f32 x, y and f64 z, 2 three f64; rows 3..5 also send Z.
// A coordinate load keeps x, y, z for the culling test and writes no register.
template <int Row, bool LoadOnly> struct PositionRow {
    template <int IT> static void f(Z3D_Context *ctx, P2Setup *s, ULONG slot, ULONG k) {
        constexpr int kFormat = Row % 3;
        const UBYTE *e = At<IT>(ctx, s, kVertex, k);
        float x, y, z;
        if constexpr (kFormat == 2) {
            x = float(Read<double>(e)), y = float(Read<double>(e + 8)), z = float(Read<double>(e + 16));
        } else {
            x = Read<float>(e), y = Read<float>(e + 4);
            z = kFormat == 0 ? Read<float>(e + 8) : float(Read<double>(e + 8));
        }
        s->z[slot] = z;
        if constexpr (LoadOnly) {
            s->x[slot] = x, s->y[slot] = y;
        } else {
            UBYTE *regs = s->slotRegs[slot];
            if constexpr (kFormat == 2) {
                PutF(regs, P2_SLOT_X, x), PutF(regs, P2_SLOT_Y, y);
            } else { // bit for bit, whatever the pattern
                Put(regs, P2_SLOT_X, Read<ULONG>(e)), Put(regs, P2_SLOT_Y, Read<ULONG>(e + 4));
            }
            if constexpr (Row >= 3) PutF(regs, P2_SLOT_Z, z);
        }
    }
};

// Colours: the components in memory order (0 red, 1 green, 2 blue, 3 alpha), f32 ones
// through the channel conversion, bytes as they are; three-component rows send alpha 0xFF.
struct ColorLayout {
    bool bytes;
    UBYTE count;
    UBYTE channel[4];
};
constexpr ColorLayout kColorRows[11] = {
    {false, 0, {}},          {false, 3, {0, 1, 2}},    {false, 3, {2, 1, 0}},    {false, 4, {0, 1, 2, 3}},
    {false, 4, {3, 0, 1, 2}}, {false, 4, {2, 1, 0, 3}}, {true, 3, {0, 1, 2}},     {true, 3, {2, 1, 0}},
    {true, 4, {0, 1, 2, 3}}, {true, 4, {3, 0, 1, 2}},  {true, 4, {2, 1, 0, 3}},
};
constexpr ULONG kColorCodes[11] = {0,          0x40000001, 0x40000002, 0x40000004, 0x40000008, 0x40000010,
                                   0x80000001, 0x80000002, 0x80000004, 0x80000008, 0x80000010};

template <int Row> struct ColorRow {
    template <int IT> static void f(Z3D_Context *ctx, P2Setup *s, ULONG slot, ULONG k) {
        constexpr ColorLayout kRow = kColorRows[Row];
        const UBYTE *e = At<IT>(ctx, s, kColor, k);
        ULONG c[4] = {0, 0, 0, 0xFF};
        for (int n = 0; n < kRow.count; n++)
            c[kRow.channel[n]] = kRow.bytes ? e[n] : Channel(Read<float>(e + 4 * n));
        const ULONG packed = c[3] << 24 | c[0] << 16 | c[1] << 8 | c[2];
        Put(s->slotRegs[slot], P2_SLOT_COLOR, packed & Data(ctx)->colorAndMask);
    }
};

// Texture coordinates and fog. Texture: none, plain (Q 1.0) or perspective (times w,
// Q = w); fog distance: none, 1 - z, w, or the f32 or f64 fog coordinate.
enum TexKind { kNoTex, kPlain, kPerspective };
enum FogKind { kNoFog, kFogZ, kFogW, kFog32, kFog64 };
constexpr TexKind kTexOf[12] = {kNoTex, kPlain, kPerspective, kNoTex, kPlain, kPerspective,
                                kNoTex, kPlain, kPerspective, kNoTex, kPlain, kPerspective};
constexpr FogKind kFogOf[12] = {kNoFog, kNoFog, kNoFog, kFogZ,  kFogW,  kFogW,
                                kFog32, kFog32, kFog32, kFog64, kFog64, kFog64};

template <int Row> struct TexFogRow {
    template <int IT> static void f(Z3D_Context *ctx, P2Setup *s, ULONG slot, ULONG k) {
        constexpr TexKind kTex = kTexOf[Row];
        constexpr FogKind kFogK = kFogOf[Row];
        UBYTE *regs = s->slotRegs[slot];
        float w = 1.0f;
        if constexpr (kTex == kPerspective || kFogK == kFogW) w = Read<float>(At<IT>(ctx, s, kW, k));
        if constexpr (kTex != kNoTex) {
            const float u = Read<float>(At<IT>(ctx, s, kU, k)), v = Read<float>(At<IT>(ctx, s, kV, k));
            if constexpr (kTex == kPerspective) {
                const float uw = u * w, vw = v * w;
                PutF(regs, P2_SLOT_S, uw * s->sScale), PutF(regs, P2_SLOT_T, vw * s->tScale);
                PutF(regs, P2_SLOT_Q, w);
            } else {
                PutF(regs, P2_SLOT_S, u * s->sScale), PutF(regs, P2_SLOT_T, v * s->tScale);
                PutF(regs, P2_SLOT_Q, 1.0f);
            }
        }
        if constexpr (kFogK != kNoFog) {
            float d;
            if constexpr (kFogK == kFogZ) d = 1.0f - s->z[slot];
            else if constexpr (kFogK == kFogW) d = w;
            else if constexpr (kFogK == kFog32) d = Read<float>(At<IT>(ctx, s, kFog, k));
            else d = float(Read<double>(At<IT>(ctx, s, kFog, k)));
            PutF(regs, P2_SLOT_FOG, FogValue(ctx, d));
        }
    }
};

// The one empty function of each signature, row 0 of the colour and texture/fog tables.
void NothingOne(Z3D_Context *, P2Setup *, ULONG) {}
void NothingThree(Z3D_Context *, P2Setup *) {}
struct Nothing {};

template <void (*F)(Z3D_Context *, P2Setup *, ULONG, ULONG)> void One(Z3D_Context *c, P2Setup *s, ULONG slot) {
    F(c, s, slot, 0);
}
template <void (*F)(Z3D_Context *, P2Setup *, ULONG, ULONG)> void Three(Z3D_Context *c, P2Setup *s) {
    for (ULONG k = 0; k < 3; k++) F(c, s, k, k);
}

// The sequential, triple and per-index-type forms of one row.
template <typename Row> struct Forms {
    static constexpr FetchOne seq = One<Row::template f<-1>>;
    static constexpr FetchThree seq3 = Three<Row::template f<-1>>;
    static constexpr FetchOne idx[3] = {One<Row::template f<0>>, One<Row::template f<1>>, One<Row::template f<2>>};
    static constexpr FetchThree idx3[3] = {Three<Row::template f<0>>, Three<Row::template f<1>>,
                                           Three<Row::template f<2>>};
};
template <> struct Forms<Nothing> {
    static constexpr FetchOne seq = NothingOne;
    static constexpr FetchThree seq3 = NothingThree;
    static constexpr FetchOne idx[3] = {NothingOne, NothingOne, NothingOne};
    static constexpr FetchThree idx3[3] = {NothingThree, NothingThree, NothingThree};
};

template <typename... Rows> struct Table {
    static constexpr FetchOne seq[] = {Forms<Rows>::seq...};
    static constexpr FetchThree seq3[] = {Forms<Rows>::seq3...};
    static constexpr const FetchOne *idx[] = {Forms<Rows>::idx...};
    static constexpr const FetchThree *idx3[] = {Forms<Rows>::idx3...};
};

template <bool Load, int... P> Table<PositionRow<P, Load>...> PositionTableOf(std::integer_sequence<int, P...>);
template <int... C> Table<Nothing, ColorRow<C + 1>...> ColorTableOf(std::integer_sequence<int, C...>);
template <int... T> Table<Nothing, TexFogRow<T + 1>...> TexFogTableOf(std::integer_sequence<int, T...>);
using Positions = decltype(PositionTableOf<false>(std::make_integer_sequence<int, 6>()));
using Loads = decltype(PositionTableOf<true>(std::make_integer_sequence<int, 6>()));
using Colors = decltype(ColorTableOf(std::make_integer_sequence<int, 10>()));
using TexFogs = decltype(TexFogTableOf(std::make_integer_sequence<int, 11>()));

// Immediate writers: X and Y always; 1 adds Z, 2 the packed colour, 4 S, T and Q, 8 fog.
constexpr ULONG kWriterWords[16] = {2, 3, 3, 4, 5, 6, 6, 7, 3, 4, 4, 5, 6, 7, 7, 8};

template <int N> void Writer(Z3D_Context *ctx, const Z3D_Vertex *vp, UBYTE *regs) {
    Z3D_Vertex v;
    memcpy(&v, vp, sizeof v); // records may sit at 2-byte boundaries
    const UBYTE *raw = reinterpret_cast<const UBYTE *>(vp);
    Put(regs, P2_SLOT_X, Read<ULONG>(raw)), Put(regs, P2_SLOT_Y, Read<ULONG>(raw + 4)); // bit for bit
    if constexpr (N & 1) PutF(regs, P2_SLOT_Z, float(v.z));
    if constexpr (N & 2) {
        const ULONG c = Channel(v.color.alpha) << 24 | Channel(v.color.red) << 16 | Channel(v.color.green) << 8 |
                        Channel(v.color.blue);
        Put(regs, P2_SLOT_COLOR, c & Data(ctx)->colorAndMask);
    }
    if constexpr (N & 4) {
        const bool perspective = ctx->state & Z3DST_Perspective;
        const float k = perspective ? (1.0f / 2048.0f) * v.w : 1.0f / 2048.0f;
        PutF(regs, P2_SLOT_S, v.u * k), PutF(regs, P2_SLOT_T, v.v * k);
        PutF(regs, P2_SLOT_Q, perspective ? v.w : 1.0f);
    }
    if constexpr (N & 8) PutF(regs, P2_SLOT_FOG, FogValue(ctx, v.w));
}
template <int... N> constexpr std::array<VertexWriter, 16> WritersOf(std::integer_sequence<int, N...>) {
    return {Writer<N>...};
}
constexpr std::array<VertexWriter, 16> kWriters = WritersOf(std::make_integer_sequence<int, 16>());

ULONG ColorIndex(ULONG code) {
    for (ULONG c = 1; c < 11; c++)
        if (kColorCodes[c] == code) return c;
    return 0;
}

} // namespace

ULONG FloatBits(float f) {
    ULONG w;
    memcpy(&w, &f, sizeof w);
    return w;
}

float FogValue(const Z3D_Context *ctx, float d) {
    const P2Context *p = Data(ctx);
    if (d < ctx->fog.start) return 0.0f;
    if (d > ctx->fog.end) return 1.0f;
    const float inv = -1.0f / d;
    const float sum = inv + p->fogInvStart;
    const float f = sum * p->fogScale;
    // A fog start of 0 makes the coefficients infinite and 0, and the formula has no value:
    // the chip gets the formula's limit, full fog past the start (none for a d that is not
    // a number).
    if (f != f) return d > ctx->fog.start ? 1.0f : 0.0f;
    return f;
}

void SelectFetchSet(P2Setup *setup, Z3D_Context *ctx) {
    const P2Context *p = Data(ctx);
    const ULONG s = ctx->state;
    ULONG variant = 2;
    // Formats past the tables are refused by the array calls; the selection keeps to row 0.
    const ULONG format = ctx->vertexArray.format <= 2 ? ctx->vertexArray.format : 0;
    const ULONG pos = format + (s & Z3DST_ZTest ? 3 : 0);
    ULONG w = s & Z3DST_ZTest ? 1 : 0;
    setup->position = Positions::seq[pos], setup->position3 = Positions::seq3[pos];
    setup->load = Loads::seq[pos], setup->load3 = Loads::seq3[pos];
    setup->indexedPositionTypes = Positions::idx[pos], setup->indexedPosition3Types = Positions::idx3[pos];
    setup->indexedLoadTypes = Loads::idx[pos], setup->indexedLoad3Types = Loads::idx3[pos];
    ULONG c = 0;
    if (s & Z3DST_Gouraud) {
        if (!((s & Z3DST_Blending) && (p->flags & kAdditive) && p->colorReplace)) {
            w += 2;
            variant |= 1;
            c = ColorIndex(ctx->colorArray.format);
        }
    }
    setup->color = Colors::seq[c], setup->color3 = Colors::seq3[c];
    setup->indexedColorTypes = Colors::idx[c], setup->indexedColor3Types = Colors::idx3[c];
    ULONG base = 0;
    if (s & Z3DST_FogCoordArray) base = ctx->fogCoordArray[1] == 0 ? 3 : ctx->fogCoordArray[1] == 1 ? 6 : 0;
    ULONG t = 0;
    switch (s & 0x4300) {
    case 0x0100: t = 1, w += 4; break;
    case 0x0300: t = 2, w += 4; break;
    case 0x4000: t = base + 3, w += 8; break;
    case 0x4100: t = base + 4, w += 12; break;
    case 0x4300: t = base + 5, w += 12; break;
    default: variant &= ~2u; break; // no texture and no fog values, also for fog with perspective alone
    }
    setup->texFog = TexFogs::seq[t], setup->texFog3 = TexFogs::seq3[t];
    setup->indexedTexFogTypes = TexFogs::idx[t], setup->indexedTexFog3Types = TexFogs::idx3[t];
    setup->variant = variant;
    setup->writer = kWriters[w];
    setup->writerWords = kWriterWords[w];
    if (!setup->slotRegs[0] && ctx->regWindow)
        for (ULONG i = 0; i < 3; i++)
            setup->slotRegs[i] = static_cast<UBYTE *>(ctx->regWindow) + P2_VERTEX_SLOT0 + i * P2_VERTEX_SLOT_STRIDE;
    setup->indexType = -1;
}

void InitFetchSet(P2Setup *setup, Z3D_Context *ctx) {
    setup->vertexFormat = ctx->vertexArray.format;
    setup->colorFormat = ctx->colorArray.format;
    setup->fogFormat = ctx->fogCoordArray[1];
    SelectFetchSet(setup, ctx);
    setup->indexedPosition = setup->indexedPositionTypes[0];
    setup->indexedPosition3 = setup->indexedPosition3Types[0];
    setup->indexedColor = setup->indexedColorTypes[0];
    setup->indexedColor3 = setup->indexedColor3Types[0];
    setup->indexedTexFog = setup->indexedTexFogTypes[0];
    setup->indexedTexFog3 = setup->indexedTexFog3Types[0];
    setup->indexType = -1;
    setup->sScale = setup->tScale = 1.0f / 2048.0f;
}

void PickIndexed(P2Setup *setup, ULONG type) {
    setup->indexedPosition = setup->indexedPositionTypes[type];
    setup->indexedPosition3 = setup->indexedPosition3Types[type];
    setup->indexedColor = setup->indexedColorTypes[type];
    setup->indexedColor3 = setup->indexedColor3Types[type];
    setup->indexedTexFog = setup->indexedTexFogTypes[type];
    setup->indexedTexFog3 = setup->indexedTexFog3Types[type];
    setup->indexedLoad = setup->indexedLoadTypes[type];
    setup->indexedLoad3 = setup->indexedLoad3Types[type];
    setup->indexType = LONG(type);
}

} // namespace p2
