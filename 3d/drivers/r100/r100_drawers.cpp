// The array drawers: four families by the way a vertex is fetched (separate arrays or one
// interleaved array, each from a run of elements or an index list), one drawer per
// primitive in each. A drawer turns its vertices into immediate draw packets of at most
// the configured packet size.
#include "r100_driver.h"
#include "r100_words.h"
#include <array>
#include <utility>

namespace r100 {
namespace {

// How a primitive is cut into packets.
struct PrimitiveRule {
    ULONG control; // vertex-control bits of the chip's primitive
    ULONG group;   // a packet holds a multiple of this many vertices
    ULONG least;   // fewer vertices than this draw nothing
    ULONG carried; // vertices a further packet repeats before its new ones
    bool fan;      // the repeated vertices are the centre and the previous packet's last
    bool closes;   // the first vertex follows the last
    bool even;     // packets advance by an even count, so that triangles keep their facing
};
constexpr PrimitiveRule kRules[7] = {
    {0x1F4, 3, 3, 0, false, false, false}, // triangles
    {0x1F5, 1, 3, 2, true, false, false},  // triangle fan
    {0x1F6, 1, 3, 2, false, false, true},  // triangle strip
    {0x1F1, 1, 1, 0, false, false, false}, // points
    {0x1F2, 2, 2, 0, false, false, false}, // lines
    {0x1F3, 1, 2, 1, false, true, false},  // line loop, as a closed line strip
    {0x1F3, 1, 2, 1, false, false, false}, // line strip
};

// ---- vertex sources

// The separate arrays of the context, with the fetch routines the vertex format chose.
class SeparateArrays {
public:
    explicit SeparateArrays(Z3D_Context *ctx) : d_(Drv(ctx)) {
        vertex_ = static_cast<const UBYTE *>(ctx->vertexArray.pointer), vertexStride_ = ctx->vertexArray.stride;
        colour_ = static_cast<const UBYTE *>(ctx->colorArray.pointer), colourStride_ = ctx->colorArray.stride;
        specular_ = static_cast<const UBYTE *>(ctx->secondaryColorArray.pointer);
        specularStride_ = ctx->secondaryColorArray.stride;
        fog_ = reinterpret_cast<const UBYTE *>(uintptr_t(ctx->fogCoordArray[0])), fogStride_ = ctx->fogCoordArray[2];
        fogFromUnit0_ = !(ctx->state & Z3DST_FogCoordArray);
        for (ULONG u = 0; u < 3; u++)
            tex_[u] = static_cast<const UBYTE *>(ctx->texCoordPointer[u]), texStride_[u] = ctx->texCoordStride[u];
    }
    void Emit(ULONG i, ULONG **at) const {
        const RadeonDrvContext *d = d_;
        const ULONG flags = d->emitFlags;
        // Fog without its own array reads unit 0's w, present or not (NULL: no coordinates).
        const UBYTE *t0 = tex_[0] ? tex_[0] + i * texStride_[0] : nullptr;
        d->vertexFetch(vertex_ + i * vertexStride_, d_, at);
        if (flags & kEUnit0) Put(at, U32(t0 + d->texWOffset[0]));
        if ((flags & kEColour) && d->colorFetch) d->colorFetch(colour_ + i * colourStride_, d_, at);
        if ((flags & kESpecular) && d->specularFetch) d->specularFetch(specular_ + i * specularStride_, d_, at);
        if ((flags & kEFog) && d->fogFetch) d->fogFetch(fogFromUnit0_ ? t0 : fog_ + i * fogStride_, d_, at);
        if (flags & kEUnit0) {
            Put(at, Bits(F32(t0) * d->sScale[0]));
            Put(at, Bits(F32(t0 + d->texVOffset[0]) * d->tScale[0]));
        }
        for (ULONG u = 1; u < 3; u++) {
            if (!(flags & (kEUnit0 << u))) continue;
            const UBYTE *e = tex_[u] + i * texStride_[u];
            const float w = F32(e + d->texWOffset[u]);
            Put(at, Bits(F32(e) * w * d->sScale[u]));
            Put(at, Bits(F32(e + d->texVOffset[u]) * w * d->tScale[u]));
            Put(at, Bits(w));
        }
    }

private:
    RadeonDrvContext *d_;
    const UBYTE *vertex_, *colour_, *specular_, *fog_, *tex_[3];
    ULONG vertexStride_, colourStride_, specularStride_, fogStride_, texStride_[3];
    bool fogFromUnit0_;
};

// One interleaved array: each record goes through the format's emitter.
class InterleavedArray {
public:
    explicit InterleavedArray(Z3D_Context *ctx) : d_(Drv(ctx)) {}
    void Emit(ULONG i, ULONG **at) const {
        d_->interleavedEmitter(d_, d_->fogTable, d_->interleavedPointer + UQUAD(i) * d_->interleavedStride,
                               d_->emitFlags, at);
    }

private:
    RadeonDrvContext *d_;
};

// ---- vertex orders

struct Run {
    ULONG first;
    ULONG operator()(ULONG k) const { return first + k; }
};
// An index list of 8, 16 or 32-bit entries; a width it does not know names element 0
// throughout.
struct IndexList {
    ULONG type;
    const UBYTE *list;
    ULONG operator()(ULONG k) const {
        switch (type) {
        case 0: return list[k];
        case 1: return ULONG(list[2 * k]) << 8 | list[2 * k + 1];
        case 2: return U32(list + 4 * k);
        default: return 0;
        }
    }
};

// Sends count vertices of the primitive in packets. Each packet holds at most the vertices
// that fit the packet size, repeats included: a strip continues from its last two
// vertices, a fan from its centre and its last vertex, a line strip from its last vertex,
// so that nothing is lost at a joint; a loop ends with its first vertex. A tail too short
// for a whole primitive is not sent.
template <ULONG Primitive, class Source, class Order> LONG DrawPackets(Z3D_Context *ctx, const Order &order, ULONG count) {
    constexpr PrimitiveRule r = kRules[Primitive];
    RadeonDrvContext *d = Drv(ctx);
    ULONG capacity = 0;
    ULONG *buffer = TakePacketBuffer(&capacity);
    if (!buffer) return Z3DERR_Busy;
    count -= count % r.group;
    const ULONG size = d->arrayVertexSize, maxWords = d->options.maxPacketSize;
    // The option is clamped to 1024..7800 words and a vertex is at most 17: this holds
    // unless the records were damaged.
    if (count < r.least || !size || maxWords > capacity || maxWords < 3 + 3 * size) {
        GivePacketBuffer();
        return 0;
    }
    ULONG n = (maxWords - 3) / size;
    n -= n % r.group;
    if (r.even && n % 2) n--;
    const Source source(ctx);
    const ULONG total = count + (r.closes ? 1 : 0);
    auto element = [&](ULONG k) { return order(k < count ? k : 0); };
    ULONG done = 0;
    do {
        ULONG *at = buffer + 3, sent = 0;
        if (done) {
            if (r.fan) {
                source.Emit(element(0), &at);
                source.Emit(element(done - 1), &at);
            } else {
                for (ULONG k = done - r.carried; k < done; k++) source.Emit(element(k), &at);
            }
            sent = r.carried;
        }
        while (sent < n && done < total) source.Emit(element(done++), &at), sent++;
        buffer[0] = 0xC0002900 | (sent * size + 1) << 16;
        buffer[1] = d->arrayVertexFormat;
        buffer[2] = sent << 16 | r.control;
        EmitDrawPacket(BoardOf(ctx), buffer, 3 + sent * size);
    } while (done < total);
    GivePacketBuffer();
    return 0;
}

template <class Source, ULONG Primitive> LONG DrawRun(Z3D_Context *ctx, ULONG first, ULONG count) {
    return DrawPackets<Primitive, Source>(ctx, Run{first}, count);
}
template <class Source, ULONG Primitive> LONG DrawList(Z3D_Context *ctx, ULONG type, ULONG count, const void *indices) {
    return DrawPackets<Primitive, Source>(ctx, IndexList{type, static_cast<const UBYTE *>(indices)}, count);
}

template <class Source, size_t... P> constexpr std::array<ArrayDrawer, 7> RunFamily(std::index_sequence<P...>) {
    return {DrawRun<Source, P>...};
}
template <class Source, size_t... P> constexpr std::array<ElementDrawer, 7> ListFamily(std::index_sequence<P...>) {
    return {DrawList<Source, P>...};
}
constexpr auto kPrimitives = std::make_index_sequence<7>();
// [0] separate arrays, [1] interleaved array; each by primitive.
constexpr std::array<ArrayDrawer, 7> kArrayDrawers[2] = {RunFamily<SeparateArrays>(kPrimitives),
                                                         RunFamily<InterleavedArray>(kPrimitives)};
constexpr std::array<ElementDrawer, 7> kElementDrawers[2] = {ListFamily<SeparateArrays>(kPrimitives),
                                                             ListFamily<InterleavedArray>(kPrimitives)};

} // namespace

ArrayDrawer SelectArrayDrawer(const RadeonDrvContext *d, ULONG primitive) {
    return primitive < 7 ? kArrayDrawers[d->interleavedEmitter ? 1 : 0][primitive] : nullptr;
}
ElementDrawer SelectElementDrawer(const RadeonDrvContext *d, ULONG primitive) {
    return primitive < 7 ? kElementDrawers[d->interleavedEmitter ? 1 : 0][primitive] : nullptr;
}

} // namespace r100
