// Vertex arrays: adopting the context's array descriptions, the array vertex format and
// the fetch routine of each attribute, the interleaved emitters, and the draw methods that
// hand a run of elements or an index list to its drawer.
#include "r100_driver.h"
#include "r100_words.h"
#include <proto/exec.h>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace r100 {
namespace {

// Turns the context's vertex arrays into the word stream the chip reads. The setters keep what
// SyncArrayState and the drawers need, either as separate arrays with one fetch routine per
// attribute or as one interleaved array with a single emitter, and mark the format stale. A
// non-null interleavedEmitter selects the second mode, and setting a separate array leaves it.
// Before each draw PrepareDraw checks pointers, rebuilds a stale format, readies textures and
// sends state, after which a selected drawer walks the elements. The words written per vertex must
// agree in order and number with the format bits and size RebuildArrayVertexFormat stores.
constexpr ULONG kGCntl = 0x8;
// Value of a colour format's top two bits that means float components; SelectColorFetch reads any
// other value there as bytes.
constexpr ULONG kFloatComponents = 0x40000000;

// Moves the lowest byte to the top: 0x112233FF becomes 0xFF112233, that is alpha 0xFF, blue 0x11,
// green 0x22, red 0x33 in the 0xAABBGGRR layout.
ULONG Rotr8(ULONG w) { return w >> 8 | w << 24; }

// The fog table's entry of a coordinate: x 255 truncated, 255 outside 0..255.
ULONG FogWord(const RadeonDrvContext *d, double c) {
    const double v = c * 255.0; // truncated toward zero: -0.5 x 255 is below 0, -0.001 x 255 is 0
    // Both bounds are exclusive because of the truncation: 0.5 gives 127.5 and entry 127, and
    // 1.002 gives 255.51 and entry 255. A NaN fails both comparisons and also takes entry 255, so
    // the index never leaves the table. The cast goes through LONG because a negative fraction has
    // to truncate to 0 as a signed value first.
    const ULONG i = v > -1.0 && v < 256.0 ? ULONG(LONG(v)) : 255;
    return Bits(d->fogTable[i]);
}
// A packed colour 0xAABBGGRR as the three specular floats of the vertex format.
void PutSpecular(ULONG **at, ULONG packed) {
    // Red is in the low byte, so the shifts give red, green, blue in that order. Alpha is dropped,
    // which keeps this at the three words the format counts for specular.
    for (ULONG shift : {0u, 8u, 16u}) Put(at, Bits(float((packed >> shift) & 0xFF) / 255.0f));
}

// ---- fetch routines

void FetchPosition3f(const UBYTE *e, RadeonDrvContext *, ULONG **at) {
    // The float bits are copied as integers, with no conversion on the way.
    for (int i = 0; i < 3; i++) Put(at, U32(e + 4 * i));
}
// Reads an element with float x and y followed by a double z at offset 8. Only z needs narrowing
// to float.
void FetchPositionVertex(const UBYTE *e, RadeonDrvContext *, ULONG **at) {
    Put(at, U32(e));
    Put(at, U32(e + 4));
    Put(at, Bits(float(F64(e + 8))));
}
// Three doubles, 24 bytes, each narrowed to the float the chip takes.
void FetchPosition3d(const UBYTE *e, RadeonDrvContext *, ULONG **at) {
    for (int i = 0; i < 3; i++) Put(at, Bits(float(F64(e + 8 * i))));
}

// Builds the 0xAABBGGRR word that the packed colour of the vertex format uses.
ULONG Pack(ULONG r, ULONG g, ULONG b, ULONG a) { return a << 24 | b << 16 | g << 8 | r; }
ULONG B(float c) { return ColourByte(c); }
// Reads one colour element in any supported order and returns it as 0xAABBGGRR. The orders are 1
// for RGB, 2 for BGR, 4 for RGBA, 8 for ARGB and 16, the default branch, for BGRA. Three-component
// orders get an opaque alpha and never touch a fourth component, which may lie past the end of the
// element.
template <int Order, bool Float> ULONG ColourOf(const UBYTE *e) {
    if constexpr (Float) {
        const float c0 = F32(e), c1 = F32(e + 4), c2 = F32(e + 8);
        switch (Order) {
        case 1: return Pack(B(c0), B(c1), B(c2), 0xFF);
        case 2: return Pack(B(c2), B(c1), B(c0), 0xFF);
        case 4: return Pack(B(c0), B(c1), B(c2), B(F32(e + 12)));
        case 8: return Pack(B(c1), B(c2), B(F32(e + 12)), B(c0));
        default: return Pack(B(c2), B(c1), B(c0), B(F32(e + 12)));
        }
    } else {
        switch (Order) {
        case 1: return Pack(e[0], e[1], e[2], 0xFF);
        case 2: return Pack(e[2], e[1], e[0], 0xFF);
        // Whole-word shortcuts for four bytes loaded with the first as the highest. RGBA bytes 11
        // 22 33 44 load as 0x11223344 and swap to 0x44332211. For ARGB the swap leaves alpha
        // lowest, so a rotation lifts it to the top; BGRA needs the rotation alone.
        case 4: return __builtin_bswap32(U32(e));
        case 8: return Rotr8(__builtin_bswap32(U32(e)));
        default: return Rotr8(U32(e));
        }
    }
}
template <int Order, bool Float> void FetchColour(const UBYTE *e, RadeonDrvContext *, ULONG **at) {
    Put(at, ColourOf<Order, Float>(e));
}
// Same reading as FetchColour, but sent as three floats, so a specular alpha is lost and float
// input is also rounded to bytes on the way.
template <int Order, bool Float> void FetchSpecular(const UBYTE *e, RadeonDrvContext *, ULONG **at) {
    PutSpecular(at, ColourOf<Order, Float>(e));
}

void FetchFogFloat(const UBYTE *e, RadeonDrvContext *d, ULONG **at) { Put(at, FogWord(d, F32(e))); }
void FetchFogDouble(const UBYTE *e, RadeonDrvContext *d, ULONG **at) { Put(at, FogWord(d, F64(e))); }
// Handed the unit-0 coordinate element (or NULL when there is none).
void FetchFogFromW(const UBYTE *e, RadeonDrvContext *d, ULONG **at) {
    // With no coordinate element the fog word is the table's last entry, so the vertex still gets
    // the one word its format promises.
    Put(at, e ? FogWord(d, F32(e + d->texWOffset[0])) : Bits(d->fogTable[255]));
}

// An unknown position format gives null, which PrepareDraw turns into Z3DERR_BadArgs.
FetchRoutine SelectVertexFetch(ULONG format) {
    switch (format) {
    case 0: return FetchPosition3f;
    case 1: return FetchPositionVertex;
    case 2: return FetchPosition3d;
    default: return nullptr;
    }
}
// Splits the format word into component type (top two bits) and order (the rest): 0x40000004 is
// float RGBA. An unknown order gives null, and RebuildArrayVertexFormat then leaves the attribute
// out of the vertex instead of failing the draw.
FetchRoutine SelectColorFetch(ULONG word, bool specular) {
    const bool f = (word & 0xC0000000) == kFloatComponents;
    const ULONG order = word & 0x3FFFFFFF;
// The order is a template argument, so each run-time value needs its own case; the macro picks
// among the four instances for one order.
#define R100_PICK(o) \
    return specular ? (f ? FetchSpecular<o, true> : FetchSpecular<o, false>) : (f ? FetchColour<o, true> : FetchColour<o, false>)
    switch (order) {
    case 1: R100_PICK(1);
    case 2: R100_PICK(2);
    case 4: R100_PICK(4);
    case 8: R100_PICK(8);
    case 16: R100_PICK(16);
    default: return nullptr;
    }
#undef R100_PICK
}
// Without a fog array the coordinate comes from unit 0's w. With one, format 0 means float and any
// other value double.
FetchRoutine SelectFogFetch(ULONG format, bool fromArray) {
    if (!fromArray) return FetchFogFromW;
    return format == 0 ? FetchFogFloat : FetchFogDouble;
}

// ---- interleaved emitters, one per supported format code

constexpr bool Supported(ULONG code) {
    // Bits 0x6 choose float or packed colour, 0x18 the same for specular, and 0xE0 the texture
    // sets. Asking for both forms of a colour is refused, and sets must be a run from the first:
    // 0x20, 0x60 or 0xE0, so 0x40 alone is not supported.
    const ULONG colour = code & 0x6, specular = code & 0x18, sets = code & 0xE0;
    return colour != 0x6 && specular != 0x18 && (sets == 0 || sets == 0x20 || sets == 0x60 || sets == 0xE0);
}
constexpr ULONG SetCount(ULONG code) { return (code & 0xE0) == 0xE0 ? 3 : (code & 0xE0) == 0x60 ? 2 : (code & 0x20) ? 1 : 0; }
// Position takes 12 bytes, fog 4, and each colour 16 as floats or 4 packed. Code 0x25 (fog, packed
// colour, one set) puts the sets at 12 + 4 + 4 = 20. Emit relies on the same layout for its own
// offsets.
constexpr ULONG ElementOffsetOfSets(ULONG code) {
    return 12 + (code & 1 ? 4 : 0) + (code & 2 ? 16 : code & 4 ? 4 : 0) + (code & 8 ? 16 : code & 0x10 ? 4 : 0);
}

// Writes one interleaved element as chip words. The code fixes at compile time what the element
// holds; the flags decide at run time which parts are sent. The element stores fog before the
// colours, but the output follows the rising bits of the vertex format: position, unit 0's w,
// colour, specular, fog, then texture coordinates. Reordering these steps would make the chip read
// one attribute as another.
template <ULONG Code> void Emit(RadeonDrvContext *d, const float *, const UBYTE *e, ULONG flags, ULONG **at) {
    constexpr ULONG kFog = 12, kColour = kFog + (Code & 1 ? 4 : 0);
    constexpr ULONG kSpecular = kColour + (Code & 2 ? 16 : Code & 4 ? 4 : 0);
    constexpr ULONG kSets = ElementOffsetOfSets(Code);
    for (int i = 0; i < 3; i++) Put(at, U32(e + 4 * i));
    if constexpr (SetCount(Code) >= 1)
        if (flags & kEUnit0) Put(at, U32(e + kSets + 8));
    if constexpr ((Code & 2) != 0) {
        if (flags & kEColour)
            Put(at, Pack(B(F32(e + kColour)), B(F32(e + kColour + 4)), B(F32(e + kColour + 8)), B(F32(e + kColour + 12))));
    } else if constexpr ((Code & 4) != 0) {
        if (flags & kEColour) Put(at, Rotr8(U32(e + kColour)));
    }
    if constexpr ((Code & 8) != 0) {
        if (flags & kESpecular)
            for (int i = 0; i < 3; i++) Put(at, U32(e + kSpecular + 4 * i));
    } else if constexpr ((Code & 0x10) != 0) {
        if (flags & kESpecular) PutSpecular(at, Rotr8(U32(e + kSpecular)));
    }
    if constexpr ((Code & 1) != 0)
        if (flags & kEFog) Put(at, FogWord(d, F32(e + kFog)));
    if constexpr (SetCount(Code) >= 1)
        if (flags & kEUnit0) {
            Put(at, Bits(F32(e + kSets) * d->sScale[0]));
            Put(at, Bits(F32(e + kSets + 4) * d->tScale[0]));
        }
    // Units 1 and 2 send s and t multiplied by w, then w itself: s 0.5, w 0.25 and scale 64 give 8
    // as the first word. Unit 0 differs, sending its w right after the position and its s and t
    // without that factor.
    auto unit = [&](ULONG u) {
        const UBYTE *set = e + kSets + 12 * u;
        const float w = F32(set + 8);
        Put(at, Bits(F32(set) * w * d->sScale[u]));
        Put(at, Bits(F32(set + 4) * w * d->tScale[u]));
        Put(at, Bits(w));
    };
    if constexpr (SetCount(Code) >= 2)
        if (flags & kEUnit1) unit(1);
    if constexpr (SetCount(Code) >= 3)
        if (flags & kEUnit2) unit(2);
}

// The discarded branch keeps Emit from being instantiated for unsupported codes, which get a null
// entry.
template <ULONG Code> constexpr InterleavedEmitter EmitterFor() {
    if constexpr (Supported(Code)) return Emit<Code>;
    else return nullptr;
}
// Expands to one entry per code, so the format code itself is the index into the table.
template <size_t... I> constexpr std::array<InterleavedEmitter, 256> EmitterTable(std::index_sequence<I...>) {
    return {EmitterFor<I>()...};
}
constexpr std::array<InterleavedEmitter, 256> kEmitters = EmitterTable(std::make_index_sequence<256>());

// Bit 8 of the code is ignored.
InterleavedEmitter LookupInterleavedEmitter(ULONG code) { return kEmitters[code & 0xFF]; }

// ---- the vertex format

bool Separate(const RadeonDrvContext *d) { return !d->interleavedEmitter; }

// Works out what a vertex consists of from the context's state and the current array mode, and
// stores the format bits, the size in words and the emit flags. Gouraud colour plus one texture in
// separate arrays gives 0x80000089 and 3 + 1 + 3 = 7 words. Under multi-stage blending it reads
// the unit enable bits of R100_PP_CNTL, so CompileBlendStages has to run first.
void RebuildArrayVertexFormat(Z3D_Context *ctx) {
    RadeonDrvContext *d = Drv(ctx);
    d->arrayStale = 0;
    d->immediateUsed = 0;
    const ULONG s = ctx->state;
    const bool separate = Separate(d);
    const ULONG code = d->interleavedFormat;
    d->vertexFetch = SelectVertexFetch(ctx->vertexArray.format);
    d->colorFetch = s & Z3DST_Gouraud ? SelectColorFetch(ctx->colorArray.format, false) : nullptr;
    d->specularFetch = s & Z3DST_Specular ? SelectColorFetch(ctx->secondaryColorArray.format, true) : nullptr;
    d->fogFetch = s & Z3DST_Fog ? SelectFogFetch(ctx->fogCoordArray[1], s & Z3DST_FogCoordArray) : nullptr;
    // Each attribute goes into the format only when its words are really written: from a
    // fetch routine, or from the interleaved element's own part.
    const bool colour = separate ? d->colorFetch != nullptr : (s & Z3DST_Gouraud) && (code & 0x6);
    const bool specular = separate ? d->specularFetch != nullptr : (s & Z3DST_Specular) && (code & 0x18);
    const bool fog = separate ? d->fogFetch != nullptr : (s & Z3DST_Fog) && (code & 0x1);
    // Starts from x, y and z alone, three words; each attribute below adds its format bit and its
    // word count together.
    ULONG format = 0x80000000, size = 3, flags = 0;
    if (colour) format |= 0x8, size += 1, flags |= kEColour;
    if (specular) format |= 0x10, size += 3, flags |= kESpecular;
    if (fog) format |= 0x20, size += 1, flags |= kEFog;
    bool units[3] = {false, false, false};
    if (s & Z3DST_Texturing) {
        // Plain texturing uses unit 0 only; multi-stage blending takes every unit whose enable bit
        // is set.
        if (!(s & Z3DST_MultiStageBlend)) units[0] = true;
        else
            for (ULONG u = 0; u < 3; u++) units[u] = Word(d, R100_PP_CNTL) & (0x10u << u);
    }
    // Interleaved elements carry their sets as a prefix: a unit is sent only after the
    // one before it.
    if (!separate)
        for (ULONG u = 0; u < 3; u++) units[u] = units[u] && u < SetCount(code) && (u == 0 || units[u - 1]);
    // Every unit costs three words: w, s and t for unit 0 (bits 0x1 and 0x80), and s, t and w for
    // the other two.
    constexpr ULONG kUnitFormat[3] = {0x81, 0x300, 0xC00}, kUnitFlag[3] = {kEUnit0, kEUnit1, kEUnit2};
    for (ULONG u = 0; u < 3; u++) {
        d->unitInArrays[u] = units[u];
        if (!units[u]) continue;
        format |= kUnitFormat[u];
        size += 3;
        flags |= kUnitFlag[u];
    }
    d->arrayVertexFormat = format;
    d->arrayVertexSize = size;
    d->emitFlags = flags;
}

// ---- adopting arrays

void LeaveInterleaved(RadeonDrvContext *d) {
    // The format is only made stale when the mode really changes; the setters that need a rebuild
    // anyway set the flag themselves.
    if (d->interleavedEmitter) d->arrayStale = 1;
    d->interleavedEmitter = nullptr;
}

void SyncArrayState(Z3D_DriverInterface *self, Z3D_Context *ctx);

// The preparation both draw methods share; 0 when the draw may go on.
LONG PrepareDraw(Z3D_DriverInterface *self, Z3D_Context *ctx) {
    RadeonDrvContext *d = Drv(ctx);
    const ULONG s = ctx->state;
    // The face order is compared with the last one seen, so the register is marked for sending
    // only on a change.
    if (ctx->frontFace != d->lastFrontFace) {
        d->lastFrontFace = ctx->frontFace;
        ULONG &se = Word(d, R100_SE_CNTL);
        se = (se & ~1u) | (ctx->frontFace == 1 ? 1u : 0);
        Mark(d, kGCntl);
    }
    // Separate arrays need a pointer for each attribute the state turns on. This is checked before
    // any fetch routine could read through a null pointer, and before the sync copies the values.
    if (Separate(d)) {
        if (!ctx->vertexArray.pointer) return Z3DERR_BadArgs;
        if ((s & Z3DST_Texturing) && !ctx->texCoordPointer[0]) return Z3DERR_BadArgs;
        if ((s & Z3DST_Gouraud) && !ctx->colorArray.pointer) return Z3DERR_BadArgs;
        if ((s & Z3DST_FogCoordArray) && !ctx->fogCoordArray[0]) return Z3DERR_BadArgs;
        if ((s & Z3DST_Specular) && !ctx->secondaryColorArray.pointer) return Z3DERR_BadArgs;
        SyncArrayState(self, ctx);
    } else if (!d->interleavedPointer) {
        return Z3DERR_BadArgs;
    }
    // Must come before the rebuild, which reads the unit enables of the compiled stages.
    if (s & Z3DST_MultiStageBlend) CompileBlendStages(ctx);
    // Under multi-stage blending the units taking part follow the compiled stages.
    if (d->arrayStale || (s & Z3DST_MultiStageBlend)) RebuildArrayVertexFormat(ctx);
    // These checks have to wait for the rebuild, which sets both vertexFetch and unitInArrays.
    // Unit 0's pointer was already checked above, so the loop starts at 1.
    if (Separate(d)) {
        if (!d->vertexFetch) return Z3DERR_BadArgs; // a position format the chip cannot be sent
        for (ULONG u = 1; u < 3; u++)
            if (d->unitInArrays[u] && !ctx->texCoordPointer[u]) return Z3DERR_BadArgs;
    }
    if (s & Z3DST_Texturing) {
        if (LONG e = PrepareTextureUnits(ctx)) return e;
    } else if (!(s & Z3DST_MultiStageBlend) && (Word(d, R100_PP_CNTL) & 0xF0F0)) {
        // No texturing: no unit or stage may colour the vertices.
        Word(d, R100_PP_CNTL) &= ~0xF0F0u;
        Mark(d, kGCntl);
        // Unit 0 is now switched off, so it no longer counts as holding a texture;
        // SetTexCoordArray also takes no scales from it.
        d->loadedTexture[0] = nullptr;
    }
    // Comes last, so that every register changed above goes out before the drawer's vertices.
    EmitState(d);
    return 0;
}

} // namespace

// The arguments are ignored: the values come from the context, which the caller must have updated
// first. The copies are what SyncArrayState later compares with.
LONG SetVertexArray(Z3D_DriverInterface *, Z3D_Context *ctx, APTR, ULONG, ULONG, ULONG) {
    RadeonDrvContext *d = Drv(ctx);
    LeaveInterleaved(d);
    d->vertexFetch = SelectVertexFetch(ctx->vertexArray.format);
    d->vertexPointer = ctx->vertexArray.pointer;
    d->vertexStride = ctx->vertexArray.stride;
    d->vertexFlags = ctx->vertexArray.flags;
    d->arrayStale = 1;
    return 0;
}

// Adopts one unit's coordinates and decides their scale. With flag bit 0 set they are sent as they
// are, scale 1. Otherwise the loaded texture's record supplies the scales, and with no texture or
// record the previous ones stay.
LONG SetTexCoordArray(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG unit) {
    RadeonDrvContext *d = Drv(ctx);
    LeaveInterleaved(d);
    if (unit > 2) return Z3DERR_BadArgs;
    if (ctx->texCoordFlags[unit] & 1) {
        d->normalised[unit] = 1;
        d->sScale[unit] = d->tScale[unit] = 1.0f;
    } else {
        d->normalised[unit] = 0;
        if (const Z3D_Texture *t = d->loadedTexture[unit])
            if (const auto *r = static_cast<const RadeonTexRecord *>(t->driverData))
                d->sScale[unit] = r->sScale, d->tScale[unit] = r->tScale;
    }
    d->texPointer[unit] = ctx->texCoordPointer[unit];
    d->texStride[unit] = ctx->texCoordStride[unit];
    d->texVOffset[unit] = ctx->texCoordVOffset[unit];
    d->texWOffset[unit] = ctx->texCoordWOffset[unit];
    d->texFlags[unit] = ctx->texCoordFlags[unit];
    d->arrayStale = 1;
    return 0;
}

LONG SetColorArray(Z3D_DriverInterface *, Z3D_Context *ctx, APTR, ULONG, ULONG, ULONG) {
    RadeonDrvContext *d = Drv(ctx);
    LeaveInterleaved(d);
    // Chosen here only while Gouraud is on; the rebuild selects it again from the state at that
    // time.
    if (ctx->state & Z3DST_Gouraud) d->colorFetch = SelectColorFetch(ctx->colorArray.format, false);
    d->colourPointer = ctx->colorArray.pointer;
    d->colourStride = ctx->colorArray.stride;
    d->colourFormat = ctx->colorArray.format;
    d->colourFlags = ctx->colorArray.flags;
    d->arrayStale = 1;
    return 0;
}

// Copies neither pointer nor stride, so SyncArrayState has nothing to compare for this array.
LONG SetSecondaryColorArray(Z3D_DriverInterface *, Z3D_Context *ctx, APTR, ULONG, ULONG, ULONG) {
    RadeonDrvContext *d = Drv(ctx);
    LeaveInterleaved(d);
    if (ctx->state & Z3DST_Specular) d->specularFetch = SelectColorFetch(ctx->secondaryColorArray.format, true);
    d->arrayStale = 1;
    return 0;
}

LONG SetFogCoordArray(Z3D_DriverInterface *, Z3D_Context *ctx, APTR, ULONG, ULONG, ULONG) {
    RadeonDrvContext *d = Drv(ctx);
    LeaveInterleaved(d);
    if (ctx->state & Z3DST_Fog)
        d->fogFetch = SelectFogFetch(ctx->fogCoordArray[1], ctx->state & Z3DST_FogCoordArray);
    d->arrayStale = 1;
    return 0;
}

// Unlike the other setters this one uses its arguments. A refused format leaves the emitter null,
// which means the driver is back on separate arrays, with the format stale. A null pointer is
// accepted here and refused by PrepareDraw at the draw.
LONG SetInterleavedArray(Z3D_DriverInterface *, Z3D_Context *ctx, APTR pointer, ULONG stride, ULONG format,
                         ULONG flags) {
    RadeonDrvContext *d = Drv(ctx);
    d->arrayStale = 1;
    d->interleavedEmitter = LookupInterleavedEmitter(format);
    if (!d->interleavedEmitter) return Z3DERR_BadArgs;
    d->interleavedPointer = static_cast<const UBYTE *>(pointer);
    d->interleavedStride = stride;
    d->interleavedFormat = format & 0xFF;
    for (ULONG u = 0; u < 3; u++) {
        d->normalised[u] = 1;
        if (flags & 1) d->sScale[u] = d->tScale[u] = 1.0f;
    }
    return 0;
}

namespace {

// Catches arrays changed in the context without a call to the driver's setter, by comparing them
// with the copies. A difference runs the setter, which marks the format stale so that PrepareDraw
// rebuilds it. PrepareDraw calls this only for separate arrays, so the setters do not end an
// interleaved mode here.
void SyncArrayState(Z3D_DriverInterface *self, Z3D_Context *ctx) {
    RadeonDrvContext *d = Drv(ctx);
    const Z3D_ArrayDesc &v = ctx->vertexArray, &c = ctx->colorArray;
    if (v.pointer != d->vertexPointer || v.stride != d->vertexStride || v.flags != d->vertexFlags)
        SetVertexArray(self, ctx, v.pointer, v.stride, v.format, v.flags);
    if (c.pointer != d->colourPointer || c.stride != d->colourStride || c.format != d->colourFormat ||
        c.flags != d->colourFlags)
        SetColorArray(self, ctx, c.pointer, c.stride, c.format & 0xC0000000, c.format & 0x3FFFFFFF);
    for (ULONG u = 0; u < 2; u++)
        if (ctx->texCoordPointer[u] != d->texPointer[u] || ctx->texCoordStride[u] != d->texStride[u] ||
            ctx->texCoordVOffset[u] != d->texVOffset[u] || ctx->texCoordWOffset[u] != d->texWOffset[u] ||
            ctx->texCoordFlags[u] != d->texFlags[u])
            SetTexCoordArray(self, ctx, u);
    for (ULONG u = 0; u < 2; u++)
        if (ctx->boundTexture[u] != d->boundTexture[u]) d->boundTexture[u] = static_cast<Z3D_Texture *>(ctx->boundTexture[u]);
}

} // namespace

// The drawer is selected after the preparation, which may just have changed the array format it
// works from. A primitive with no drawer gives Z3DERR_OldDriver.
LONG DrawArray(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG primitive, ULONG first, ULONG count) {
    if (LONG e = PrepareDraw(self, ctx)) return e;
    const ArrayDrawer draw = SelectArrayDrawer(Drv(ctx), primitive);
    return draw ? draw(ctx, first, count) : Z3DERR_OldDriver;
}

LONG DrawElements(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG primitive, ULONG type, ULONG count,
                  APTR indices) {
    if (LONG e = PrepareDraw(self, ctx)) return e;
    const ElementDrawer draw = SelectElementDrawer(Drv(ctx), primitive);
    // Here a primitive without a drawer returns 0 with nothing drawn, unlike in DrawArray, and the
    // index arguments are not looked at.
    if (!draw) return 0;
    // An index list of a width not known here cannot be read, nor a missing one.
    if (type > 2 || !indices) return Z3DERR_BadArgs;
    return draw(ctx, type, count, indices);
}

} // namespace r100
