// Vertex arrays: adopting the context's array descriptions (separate arrays or one
// interleaved array), the array vertex format, and drawing consecutive or indexed
// vertices as immediate packets built in the driver's command buffer, split where a
// packet is full so that every primitive is drawn whole.
#include "r200_driver.h"
#include <proto/exec.h>
#include <algorithm>
#include <cstring>

namespace r200 {
namespace {

// Limit on vertex data in one packet, in 32-bit words, with the two leading words not counted.
// Draw divides it by the words per vertex: at 8 words a vertex, 975 vertices fit.
constexpr ULONG kPacketWords = 7800;
constexpr ULONG kComponentFloats = 0x40000000;

// Copies the float's bit pattern unchanged. memcpy does this without breaking the language's
// aliasing rules, as a pointer cast would.
ULONG Bits(float f) {
    ULONG w;
    memcpy(&w, &f, 4);
    return w;
}
// Reads through memcpy because a caller's stride may leave the float unaligned. The bytes are
// taken in the host's order.
float FloatAt(const UBYTE *p) {
    float f;
    memcpy(&f, p, 4);
    return f;
}
// Builds the word with the first byte on top, whatever the host's byte order, and needs no
// alignment.
ULONG WordAt(const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }

// Position: three floats as they are, or three doubles made single.
void PositionFloats(const void *e, ULONG **at) {
    memcpy(*at, e, 12);
    *at += 3;
}
void PositionDoubles(const void *e, ULONG **at) {
    for (int i = 0; i < 3; i++) {
        double v;
        memcpy(&v, static_cast<const UBYTE *>(e) + 8 * i, 8);
        *(*at)++ = Bits(float(v));
    }
}
// Formats 0 and 1 are both read as floats and 2 as doubles. NULL means the format cannot be drawn,
// and Prologue turns that into Z3DERR_BadArgs before anything calls the emitter.
AttributeEmitter SelectPositionEmitter(ULONG format) {
    return format <= 1 ? PositionFloats : format == 2 ? PositionDoubles : nullptr;
}

// The secondary colour goes as the three float words the vertex format declares.
void PutSecondary(ULONG packedABGR, ULONG **at) {
    // Red is the low byte, and the top byte is not sent. 0xFF0080FF becomes 1.0, about 0.502 and
    // 0.0.
    for (int i = 0; i < 3; i++) *(*at)++ = Bits(float((packedABGR >> (8 * i)) & 0xFF) / 255.0f);
}
// The top two bits of the format and the remaining thirty go to the converter lookup as separate
// arguments. The result is called through AttributeEmitter, so a converter must take an element
// pointer and a cursor that it advances.
AttributeEmitter ColourEmitter(const Z3D_ArrayDesc &a) {
    return reinterpret_cast<AttributeEmitter>(radeon3d::SelectColorConverter(a.format & 0xC0000000, a.format & 0x3FFFFFFF));
}

void FogFloat(const void *e, ULONG **at) {
    memcpy(*at, e, 4);
    *at += 1;
}
void FogDouble(const void *e, ULONG **at) {
    double v;
    memcpy(&v, e, 8);
    *(*at)++ = Bits(float(v));
}

// What the interleaved record holds, in the order it holds it.
struct Record {
    bool fog, floatColour, packedColour, floatSecondary, packedSecondary;
    ULONG sets; // coordinate sets the record carries
};
// Bits 0 to 4 name the optional parts and bits 5 to 10 are counted as coordinate sets. Format 0x65
// gives fog, a packed colour and two sets, so its record is 12 + 4 + 4 + 24 = 44 bytes long. Only
// the number of set bits counts, not which ones: bits 5 and 7 also give two sets, stored one after
// the other.
Record Decode(ULONG format) {
    Record r;
    r.fog = format & 0x1, r.floatColour = format & 0x2, r.packedColour = format & 0x4;
    r.floatSecondary = format & 0x8, r.packedSecondary = format & 0x10;
    r.sets = 0;
    for (ULONG bit = 5; bit <= 10; bit++) r.sets += (format >> bit) & 1;
    return r;
}
// Refuses a record that claims both a float and a packed form of the same colour, since EmitRecord
// steps over one form per colour.
bool Interleavable(ULONG format) { return !((format & 0x6) == 0x6) && !((format & 0x18) == 0x18); }

struct Geometry {
    const R200Context *d;
    float dx, dy;
    bool offset; // the wide-point form: x and y offset, coordinates not multiplied by w
};

// One interleaved record: x, y, z; the parts attribMask asks for (a default where the
// record has none, so every vertex has the words the format declares); the sets.
void EmitRecord(const Geometry &g, const UBYTE *rec, const Record &r, ULONG **at) {
    const R200Context *d = g.d;
    ULONG *p = *at;
    // The floats are needed for the offset form only. Otherwise the position words are passed on
    // without arithmetic.
    const float x = FloatAt(rec), y = FloatAt(rec + 4);
    *p++ = g.offset ? Bits(x + g.dx) : WordAt(rec);
    *p++ = g.offset ? Bits(y + g.dy) : WordAt(rec + 4);
    *p++ = WordAt(rec + 8);
    // q walks the record and p walks the packet, and they advance independently. q must step over
    // each part the record holds even when attribMask does not ask for it, or the parts behind it
    // would be read from the wrong place.
    const UBYTE *q = rec + 12;
    if (d->attribMask & 1) *p++ = r.fog ? WordAt(q) : 0;
    if (r.fog) q += 4;
    // A missing colour goes out as opaque white. As an example of the packed case, 0x11223344 is
    // sent as 0x44332211.
    if (d->attribMask & 2) {
        if (r.floatColour)
            *p++ = radeon3d::PackedColour(FloatAt(q), FloatAt(q + 4), FloatAt(q + 8), FloatAt(q + 12));
        else if (r.packedColour) {
            // 0xRRGGBBAA into the chip's A B G R order, as the float colour goes; a plain
            // rotation would send red as blue.
            const ULONG w = WordAt(q);
            *p++ = (w & 0xFF) << 24 | ((w >> 8) & 0xFF) << 16 | ((w >> 16) & 0xFF) << 8 | (w >> 24);
        } else {
            *p++ = 0xFFFFFFFF;
        }
    }
    q += r.floatColour ? 16 : r.packedColour ? 4 : 0;
    // Three words are written in each case, matching the three that SetupArrayVertexFormat counts.
    // The float form takes 16 bytes in the record although the fourth float is not sent, hence the
    // step of 16 below.
    if (d->attribMask & 4) {
        if (r.floatSecondary) {
            for (int i = 0; i < 3; i++) *p++ = WordAt(q + 4 * i);
        } else if (r.packedSecondary) {
            const ULONG w = WordAt(q); // 0xRRGGBBAA
            for (int i = 0; i < 3; i++) *p++ = Bits(float((w >> (24 - 8 * i)) & 0xFF) / 255.0f);
        } else {
            for (int i = 0; i < 3; i++) *p++ = 0;
        }
    }
    q += r.floatSecondary ? 16 : r.packedSecondary ? 4 : 0;
    // Runs over the units of the vertex format, not the sets of the record: surplus sets are
    // ignored and missing ones are filled in.
    for (ULONG k = 0; k < d->texUnitCount; k++) {
        if (k >= r.sets) { // no set in the record: the unit reads its first texel
            *p++ = 0, *p++ = 0, *p++ = Bits(1.0f);
            continue;
        }
        // A set is 12 bytes: u, v, w. u and v are scaled by the unit's factors and multiplied by
        // w, which follows them as the third word. The wide-point form leaves the multiplication
        // out but still sends w.
        const float u = FloatAt(q + 12 * k), v = FloatAt(q + 12 * k + 4), w = FloatAt(q + 12 * k + 8);
        const float f = g.offset ? 1.0f : w;
        *p++ = Bits(u * d->texScaleS[k] * f);
        *p++ = Bits(v * d->texScaleT[k] * f);
        *p++ = Bits(w);
    }
    *at = p;
}

// A vertex of separate arrays, each attribute from its own array.
void EmitSeparate(const Z3D_Context *ctx, const R200Context *d, ULONG i, ULONG **at) {
    const auto *v = static_cast<const UBYTE *>(ctx->vertexArray.pointer);
    // The index is widened to 64 bits before the multiplication, so a large index times the stride
    // does not wrap at 32 bits.
    d->emitPosition(v + UQUAD(i) * ctx->vertexArray.stride, at);
    if (d->attribMask & 1) {
        // The fog array is held as plain numbers: element 0 is the address, 1 the type and 2 the
        // stride.
        const auto *f = reinterpret_cast<const UBYTE *>(uintptr_t(ctx->fogCoordArray[0]));
        d->emitFog(f + UQUAD(i) * ctx->fogCoordArray[2], at);
    }
    if (d->attribMask & 2) {
        const auto *c = static_cast<const UBYTE *>(ctx->colorArray.pointer);
        d->emitColor(c + UQUAD(i) * ctx->colorArray.stride, at);
    }
    if (d->attribMask & 4) {
        const auto *c = static_cast<const UBYTE *>(ctx->secondaryColorArray.pointer);
        // The converter writes one packed word through a cursor of its own into this local.
        // PutSecondary then expands it to three floats in the packet.
        ULONG packed, *cursor = &packed;
        d->emitSecondary(c + UQUAD(i) * ctx->secondaryColorArray.stride, &cursor);
        PutSecondary(packed, at);
    }
    for (ULONG k = 0; k < d->texUnitCount; k++) {
        const auto *e = static_cast<const UBYTE *>(ctx->texCoordPointer[k]) + UQUAD(i) * ctx->texCoordStride[k];
        // The v and w offsets are in bytes, counted from the address of u.
        const float u = FloatAt(e), vv = FloatAt(e + ctx->texCoordVOffset[k]), w = FloatAt(e + ctx->texCoordWOffset[k]);
        *(*at)++ = Bits(u * d->texScaleS[k] * w);
        *(*at)++ = Bits(vv * d->texScaleT[k] * w);
        *(*at)++ = Bits(w);
    }
}

// Derives the vertex layout from the context's state alone, for separate and interleaved arrays
// alike. It sets attribMask and texUnitCount, which steer both emitters, and arrayVertexWords,
// which sizes the packets. Gouraud, fog and one texture give 3 + 1 + 1 + 3 = 8 words, with 0x901
// and 0x3 in the two format words.
void SetupArrayVertexFormat(Z3D_Context *ctx) {
    R200Context *d = Drv(ctx);
    const ULONG s = ctx->state;
    d->formatStale = 0;
    d->immediateFormatLoaded = 0;
    ULONG words = 3, fmt0 = 0x1, fmt1 = 0;
    d->attribMask = 0;
    d->texUnitCount = 0;
    // This assigns words and fmt0 where the later cases add to them, so it has to come first.
    if (s & Z3DST_Gouraud) words = 4, fmt0 = 0x801, d->emitColor = ColourEmitter(ctx->colorArray), d->attribMask |= 2;
    if (s & Z3DST_Specular) {
        words += 3, fmt0 |= 0x4000, d->attribMask |= 4;
        d->emitSecondary = ColourEmitter(ctx->secondaryColorArray);
    }
    if (s & Z3DST_Fog) {
        words += 1, fmt0 |= 0x100, d->attribMask |= 1;
        d->emitFog = ctx->fogCoordArray[1] == 0 ? FogFloat : FogDouble;
    }
    // The count runs up to the highest enabled unit, so gaps are included: with units 0 and 2
    // enabled, three sets are sent and fmt1 becomes 0xDB.
    if ((s & Z3DST_Texturing) && (s & Z3DST_MultiStageBlend)) {
        for (ULONG u = 0; u < kUnits; u++)
            if (d->unitEnableMask & (0x10u << u)) d->texUnitCount = u + 1;
    } else if (s & Z3DST_Texturing) {
        d->texUnitCount = 1;
    } else {
        // With no coordinates in the vertex, bits 4 to 9 are cleared. These are the positions 0x10
        // << u has for units 0 to 5.
        Word(d, R200_PP_CNTL) &= ~0x3F0u;
        Mark(d, group::PpCntl);
    }
    for (ULONG k = 0; k < d->texUnitCount; k++) fmt1 |= 3u << (3 * k);
    words += 3 * d->texUnitCount;
    d->arrayVertexWords = words;
    Word(d, R200_SE_VTX_FMT_0) = fmt0;
    Word(d, R200_SE_VTX_FMT_1) = fmt1;
    Mark(d, group::VtxFmt);
}

bool Differs(const Z3D_ArrayDesc &a, const Z3D_ArrayDesc &b) {
    return a.pointer != b.pointer || a.stride != b.stride || a.format != b.format || a.flags != b.flags;
}

// Compares the context's fields with the copies the setters took and runs the setter again for
// whatever differs, so changes written straight into the context are picked up at the next draw.
// The setters renew the copies, which ends the difference. They also switch interleaved drawing
// off, so Prologue calls this on the separate-array path only.
void ReadoptArrays(Z3D_DriverInterface *self, Z3D_Context *ctx) {
    R200Context *d = Drv(ctx);
    const Z3D_ArrayDesc &va = ctx->vertexArray;
    if (Differs(va, d->vertexCopy)) self->Z3DDrv_SetVertexArray(ctx, va.pointer, va.stride, va.format, va.flags);
    const Z3D_ArrayDesc &ca = ctx->colorArray;
    if (Differs(ca, d->colourCopy)) self->Z3DDrv_SetColorArray(ctx, ca.pointer, ca.stride, ca.format, ca.flags);
    for (ULONG u = 0; u < kUnits; u++) {
        if (ctx->texCoordPointer[u] != d->texPointerCopy[u] || ctx->texCoordStride[u] != d->texStrideCopy[u] ||
            ctx->texCoordVOffset[u] != d->texVCopy[u] || ctx->texCoordWOffset[u] != d->texWCopy[u] ||
            ctx->texCoordFlags[u] != d->texFlagsCopy[u])
            self->Z3DDrv_SetTexCoordArray(ctx, u);
        if (ctx->boundTexture[u] != d->boundTexture[u]) self->Z3DDrv_BindTexture(ctx, u, nullptr);
    }
}

// The vertices of one call: index k of the call to the array's vertex.
struct Source {
    ULONG first = 0;
    const void *indices = nullptr;
    ULONG indexType = 0;
    // Without indices the vertices are consecutive from first. With them, type 0 reads bytes, 1
    // reads 16-bit and 2 reads 32-bit values; memcpy allows an index list that is not aligned.
    ULONG operator()(ULONG k) const {
        if (!indices) return first + k;
        switch (indexType) {
        case 0: return static_cast<const UBYTE *>(indices)[k];
        case 1: {
            UWORD v;
            memcpy(&v, static_cast<const UBYTE *>(indices) + 2 * k, 2);
            return v;
        }
        default: {
            ULONG v;
            memcpy(&v, static_cast<const UBYTE *>(indices) + 4 * k, 4);
            return v;
        }
        }
    }
};

// What stays the same over all packets of one draw call. The record layout has a meaning only when
// interleaved is set.
struct Drawer {
    Z3D_Context *ctx;
    R200Context *d;
    radeon3d::PacketBuffer *buffer;
    Source source;
    Record record{};
    bool interleaved;

    void Vertex(ULONG k, ULONG **at, const Geometry &g) const {
        // Turns the call index into the array index; splitting code works with call indices and
        // need not know whether the draw is indexed.
        const ULONG i = source(k);
        if (interleaved)
            EmitRecord(g, static_cast<const UBYTE *>(d->interleavedBase) + UQUAD(i) * d->interleavedStride, record, at);
        else
            EmitSeparate(ctx, d, i, at);
    }
    // One packet of the given call vertices (call index order).
    template <typename Each> void Packet(ULONG primitive, ULONG n, Each each) const {
        // each maps a position in this packet to a call index, which is how repeated vertices get
        // in. The caller keeps n times the vertex size within kPacketWords.
        ULONG *words = reinterpret_cast<ULONG *>(buffer->data);
        // The count in the upper half is one less than the words that follow. Three vertices of 8
        // words put 24 here, with 25 words behind it and 26 sent in all.
        words[0] = 0xC0003500 | (n * d->arrayVertexWords) << 16;
        words[1] = n << 16 | 0x70 | primitive;
        ULONG *at = words + 2;
        const Geometry g{d, 0, 0, false};
        for (ULONG j = 0; j < n; j++) Vertex(each(j), &at, g);
        SendDraw(d, words, n * d->arrayVertexWords + 2);
    }
};

// Checks the call and brings the driver's state up to date before Draw sends it. A nonzero result
// ends the draw before any packet is built.
LONG Prologue(Z3D_DriverInterface *self, Z3D_Context *ctx) {
    R200Context *d = Drv(ctx);
    if (!ctx->hwLocked) return Z3DERR_OutOfRegion;
    // The winding is compared at each draw, so a new value in the context takes effect without a
    // driver call. Bit 0 is set for the value 1 and cleared for others.
    if (ctx->frontFace != d->frontFace) {
        d->frontFace = ctx->frontFace;
        ULONG &se = Word(d, R200_SE_CNTL);
        se = (se & ~1u) | (ctx->frontFace == 1 ? 1u : 0);
        Mark(d, group::Cntl);
    }
    const ULONG s = ctx->state;
    if (d->interleavedEmit) {
        if (!d->interleavedBase) return Z3DERR_BadArgs;
    } else {
        // These tests use the same state bits as SetupArrayVertexFormat, so an attribute that goes
        // into the format has a pointer, and the position and colours also have an emitter.
        if (!ctx->vertexArray.pointer || !SelectPositionEmitter(ctx->vertexArray.format)) return Z3DERR_BadArgs;
        if ((s & Z3DST_Gouraud) && (!ctx->colorArray.pointer || !ColourEmitter(ctx->colorArray))) return Z3DERR_BadArgs;
        if ((s & Z3DST_Specular) && (!ctx->secondaryColorArray.pointer || !ColourEmitter(ctx->secondaryColorArray)))
            return Z3DERR_BadArgs;
        if ((s & Z3DST_Fog) && !ctx->fogCoordArray[0]) return Z3DERR_BadArgs;
        // Only unit 0 can be tested here, because texUnitCount is not settled yet. The further
        // units are tested once the format has been made.
        if ((s & Z3DST_Texturing) && !ctx->texCoordPointer[0]) return Z3DERR_BadArgs;
        ReadoptArrays(self, ctx);
    }
    // Compiled before the format is set up and the textures are bound. With multi-stage blending
    // the format is made anew at each draw.
    if (!d->blendCompiled && (s & Z3DST_MultiStageBlend))
        if (LONG r = CompileBlendStages(ctx)) return r;
    // Immediate drawing loads a format of its own: the array one is made again after it.
    if (d->formatStale || d->immediateFormatLoaded || (s & Z3DST_MultiStageBlend)) SetupArrayVertexFormat(ctx);
    // Every coordinate set the format declares needs its array.
    if (!d->interleavedEmit)
        for (ULONG k = 0; k < d->texUnitCount; k++)
            if (!ctx->texCoordPointer[k]) return Z3DERR_BadArgs;
    if (s & Z3DST_Texturing)
        if (LONG r = BindArrayTextures(ctx)) return r;
    return 0;
}

// Draw rejects values above kLineStrip, so that one has to stay last.
enum Api : ULONG { kTriangles, kFan, kStrip, kPoints, kLines, kLoop, kLineStrip };

// Runs Prologue, sends the state, then fills one packet buffer again and again until all vertices
// are out. The state must go ahead of the packets, since they rely on the vertex format it
// carries.
LONG Draw(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG primitive, ULONG count, const Source &source) {
    if (LONG r = Prologue(self, ctx)) return r;
    R200Context *d = Drv(ctx);
    BoardHold hold(BoardOf(ctx));
    SendState(d);
    if (primitive > kLineStrip) return Z3DERR_OldDriver;
    // From here on each way out must release the buffer. An unknown primitive has already left
    // above, and a count of zero releases it and succeeds with the state sent but nothing drawn.
    radeon3d::PacketBuffer *buffer = radeon3d::ObtainPacketBuffer();
    if (!buffer) return Z3DERR_Busy;
    if (!count) {
        radeon3d::ReleasePacketBuffer(buffer);
        return 0;
    }
    Drawer dr{ctx, d, buffer, source, Decode(d->interleavedFormat), d->interleavedEmit != nullptr};
    // Whole vertices per packet. The remainder of the division stays unused, so no vertex is cut
    // in two.
    const ULONG N = kPacketWords / d->arrayVertexWords;
    // Strips go in packets of an even number of triangles, so each packet's first
    // triangle has the winding it has in the whole strip.
    const ULONG stripN = N & ~1u;
    auto list = [&](ULONG type, ULONG unit) {
        // Rounded down to whole primitives: with N at 975, triangles use all 975 vertices but
        // lines use 974.
        const ULONG most = N / unit * unit;
        for (ULONG done = 0; done < count;) {
            const ULONG n = std::min(most, count - done);
            dr.Packet(type, n, [&](ULONG j) { return done + j; });
            done += n;
        }
    };
    // Continued primitives: each further packet repeats the vertices its first new one
    // needs (two for a strip, the centre and the last for a fan, the last for a line strip).
    auto continued = [&](ULONG type, ULONG repeat, bool centre, bool loop, ULONG N) {
        // A loop is drawn as a line strip with one vertex more. Call index count stands for vertex
        // 0 again, so three vertices go out as 0, 1, 2, 0.
        const ULONG total = count + (loop ? 1 : 0);
        auto at = [&](ULONG k) { return k < count ? k : 0; };
        ULONG done = std::min(N, total);
        dr.Packet(type, done, [&](ULONG j) { return at(j); });
        while (done < total) {
            // Repeated vertices take room from new ones. For a fan of 1000 vertices with N at 975,
            // the first packet holds 0 to 974. The second holds 27: the centre 0, then 974, then
            // the 25 new ones from 975.
            const ULONG n = std::min(N - repeat, total - done);
            dr.Packet(type, repeat + n, [&](ULONG j) {
                if (j < repeat) return centre && j == 0 ? 0 : at(done - repeat + j);
                return at(done + j - repeat);
            });
            done += n;
        }
    };
    const bool points = primitive == kPoints;
    // Interleaved arrays only. Points from separate arrays take the ordinary path below, whatever
    // the point size.
    if (points && dr.interleaved && d->pointSize != 1.0f) {
        // Wide points: each a line of the point size, from (x, y + s/2) to (x, y - s/2).
        ULONG &lw = Word(d, R200_SE_LINE_WIDTH), &re = Word(d, R200_RE_CNTL), &pp = Word(d, R200_PP_CNTL);
        // The three registers are changed for these packets only. Their values are put back
        // afterwards and marked, so the next SendState restores them on the chip.
        const ULONG keptLw = lw, keptRe = re, keptPp = pp;
        const float sixteenths = d->pointSize * 16.0f;
        // The width is in sixteenths: a size of 4 gives 64. The bounds keep the conversion
        // defined, since a float outside the range of ULONG must not be converted; zero, negative
        // and NaN sizes give 0.
        lw = sixteenths > 0 && sixteenths < 4294967040.0f ? ULONG(sixteenths) : 0;
        re &= ~0x4u, pp &= ~0x01000000u;
        Mark(d, group::LineWidth | group::Cntl | group::PpCntl);
        // The state went out before the registers were changed, so it has to be sent a second time
        // ahead of the lines.
        SendState(d);
        // Each point takes two vertices, so half as many fit: 487 points when N is 975.
        const ULONG per = std::max(1u, N / 2);
        for (ULONG done = 0; done < count;) {
            const ULONG n = std::min(per, count - done);
            ULONG *words = reinterpret_cast<ULONG *>(buffer->data);
            words[0] = 0xC0003500 | (2 * n * d->arrayVertexWords) << 16;
            words[1] = 2 * n << 16 | 0x70 | 2;
            ULONG *cursor = words + 2;
            for (ULONG j = 0; j < n; j++) {
                // The same vertex is emitted twice, moved up and down by half the size in y. The
                // two ends differ in nothing else.
                dr.Vertex(done + j, &cursor, Geometry{d, 0, d->pointSize / 2, true});
                dr.Vertex(done + j, &cursor, Geometry{d, 0, -d->pointSize / 2, true});
            }
            SendDraw(d, words, 2 * n * d->arrayVertexWords + 2);
            done += n;
        }
        lw = keptLw, re = keptRe, pp = keptPp;
        Mark(d, group::LineWidth | group::Cntl | group::PpCntl);
    } else {
        // The first argument is the primitive code put into the packet. The second is the vertices
        // per primitive for list, and the vertices repeated in each further packet for continued.
        switch (primitive) {
        case kTriangles: list(4, 3); break;
        case kPoints: list(1, 1); break;
        case kLines: list(2, 2); break;
        case kFan: continued(5, 2, true, false, N); break;
        // stripN is even and two vertices are repeated, so each packet starts at an even place in
        // the strip: with 974 the second packet starts at vertex 972.
        case kStrip: continued(6, 2, false, false, stripN); break;
        case kLineStrip: continued(3, 1, false, false, N); break;
        case kLoop: continued(3, 1, false, true, N); break;
        default: break;
        }
    }
    radeon3d::ReleasePacketBuffer(buffer);
    return 0;
}

} // namespace

// The arguments are ignored and the description is read from the context, which must hold the new
// values before the call. Like the other separate-array setters, this ends interleaved drawing.
LONG SetVertexArray(Z3D_DriverInterface *, Z3D_Context *ctx, APTR, ULONG, ULONG, ULONG) {
    R200Context *d = Drv(ctx);
    d->interleavedEmit = nullptr;
    d->emitPosition = SelectPositionEmitter(ctx->vertexArray.format);
    d->vertexCopy = ctx->vertexArray;
    return 0;
}

LONG SetColorArray(Z3D_DriverInterface *, Z3D_Context *ctx, APTR, ULONG, ULONG, ULONG) {
    R200Context *d = Drv(ctx);
    d->interleavedEmit = nullptr;
    // With Gouraud off the emitter is left as it was; SetupArrayVertexFormat selects one when it
    // builds a format with colour.
    if (ctx->state & Z3DST_Gouraud) d->emitColor = ColourEmitter(ctx->colorArray);
    d->colourCopy = ctx->colorArray;
    return 0;
}

LONG SetSecondaryColorArray(Z3D_DriverInterface *, Z3D_Context *ctx, APTR, ULONG, ULONG, ULONG) {
    R200Context *d = Drv(ctx);
    d->interleavedEmit = nullptr;
    if (ctx->state & Z3DST_Specular) d->emitSecondary = ColourEmitter(ctx->secondaryColorArray);
    return 0;
}

LONG SetFogCoordArray(Z3D_DriverInterface *, Z3D_Context *ctx, APTR, ULONG, ULONG, ULONG) {
    R200Context *d = Drv(ctx);
    d->interleavedEmit = nullptr;
    if (ctx->state & Z3DST_Fog) d->emitFog = ctx->fogCoordArray[1] == 0 ? FogFloat : FogDouble;
    return 0;
}

LONG SetTexCoordArray(Z3D_DriverInterface *, Z3D_Context *ctx, ULONG unit) {
    R200Context *d = Drv(ctx);
    // Interleaved drawing ends even when the unit is then refused.
    d->interleavedEmit = nullptr;
    if (unit >= kUnits) return Z3DERR_BadArgs;
    if (ctx->texCoordFlags[unit] & 1) {
        d->texNormalized[unit] = 1;
        d->texScaleS[unit] = d->texScaleT[unit] = 1.0f;
    } else {
        // Coordinates that are not normalized are scaled by the factors of the unit's texture.
        // With no texture there, the earlier factors stay.
        d->texNormalized[unit] = 0;
        if (Z3D_Texture *t = d->hwTexture[unit])
            if (R200TextureData *td = TexData(t)) d->texScaleS[unit] = td->invWidth, d->texScaleT[unit] = td->invHeight;
    }
    d->texPointerCopy[unit] = ctx->texCoordPointer[unit];
    d->texStrideCopy[unit] = ctx->texCoordStride[unit];
    d->texVCopy[unit] = ctx->texCoordVOffset[unit];
    d->texWCopy[unit] = ctx->texCoordWOffset[unit];
    d->texFlagsCopy[unit] = ctx->texCoordFlags[unit];
    return 0;
}

// Takes its values from the arguments, not from the context. A refused format is still stored, but
// interleavedEmit becomes NULL, so draws go back to the separate arrays. A NULL pointer is
// accepted here and refused by Prologue at the draw.
LONG SetInterleavedArray(Z3D_DriverInterface *, Z3D_Context *ctx, APTR pointer, ULONG stride, ULONG format, ULONG flags) {
    R200Context *d = Drv(ctx);
    const bool ok = Interleavable(format);
    // The emitter is one routine driven by the record's decoded layout; non-NULL = in use.
    d->interleavedEmit = ok ? reinterpret_cast<APTR>(&EmitRecord) : nullptr;
    d->offsetEmit = d->interleavedEmit;
    d->interleavedFormat = format;
    d->interleavedBase = pointer;
    d->interleavedStride = stride;
    // Either bit 0 or bit 21 marks the coordinates as normalized, and the answer applies to all
    // units. Without them the scale factors are left as they are.
    const bool normalized = flags & (1u << 21 | 1u);
    for (ULONG u = 0; u < kUnits; u++) {
        d->texNormalized[u] = normalized;
        if (normalized) d->texScaleS[u] = d->texScaleT[u] = 1.0f;
    }
    return ok ? 0 : Z3DERR_BadArgs;
}

LONG DrawArray(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG primitive, ULONG first, ULONG count) {
    Source s;
    s.first = first;
    return Draw(self, ctx, primitive, count, s);
}

LONG DrawElements(Z3D_DriverInterface *self, Z3D_Context *ctx, ULONG primitive, ULONG type, ULONG count, APTR indices) {
    // An index type the driver cannot read would make every vertex the first: refused.
    if (type > 2 || !indices) return Z3DERR_BadArgs;
    // first stays 0 and is not used, because Source ignores it when there are indices.
    Source s;
    s.indices = indices;
    s.indexType = type;
    return Draw(self, ctx, primitive, count, s);
}

} // namespace r200
