// Immediate vertices: the vertex format of the immediate drawing methods and the
// emitters that write one Z3D_Vertex into a packet (x, y, z, then the packed colour,
// then s, t, q), chosen once per format.
#include "r200_driver.h"
#include <cstring>

namespace r200 {
namespace {

// Z3D_Vertex records may sit on 2-byte boundaries: fields are copied, never loaded whole.
template <typename T> T Field(const Z3D_Vertex *v, size_t offset) {
    T value;
    memcpy(&value, reinterpret_cast<const UBYTE *>(v) + offset, sizeof value);
    return value;
}
ULONG Bits(float f) {
    ULONG w;
    memcpy(&w, &f, sizeof w);
    return w;
}

// The texture's scale source: 1/width and 1/height as two floats.
template <bool Colour, bool Texture> void Emit(const Z3D_Vertex *v, const void *scale, ULONG **at) {
    ULONG *p = *at;
    *p++ = Bits(Field<float>(v, offsetof(Z3D_Vertex, x)));
    *p++ = Bits(Field<float>(v, offsetof(Z3D_Vertex, y)));
    *p++ = Bits(float(Field<double>(v, offsetof(Z3D_Vertex, z))));
    if (Colour) {
        const size_t c = offsetof(Z3D_Vertex, color);
        *p++ = radeon3d::PackedColour(Field<float>(v, c), Field<float>(v, c + 4), Field<float>(v, c + 8),
                                      Field<float>(v, c + 12));
    }
    if (Texture) {
        float u = Field<float>(v, offsetof(Z3D_Vertex, u)), t = Field<float>(v, offsetof(Z3D_Vertex, v));
        const float w = Field<float>(v, offsetof(Z3D_Vertex, w));
        if (scale) {
            float s[2];
            memcpy(s, scale, sizeof s);
            u *= s[0], t *= s[1];
        }
        *p++ = Bits(u * w);
        *p++ = Bits(t * w);
        *p++ = Bits(w);
    }
    *at = p;
}

// Index 2 x colour + texture.
constexpr ImmediateEmitter kImmediateEmitTable[4] = {Emit<false, false>, Emit<false, true>, Emit<true, false>,
                                                     Emit<true, true>};

} // namespace

void SelectImmediateEmitter(R200Context *d, bool colour, bool texture) {
    d->immediateEmit = kImmediateEmitTable[(colour ? 2 : 0) + (texture ? 1 : 0)];
}

void SetupImmediateVertexFormat(Z3D_Context *ctx) {
    R200Context *d = Drv(ctx);
    ULONG words = 3, format0 = 0x1;
    if (ctx->state & Z3DST_Gouraud) words = 4, format0 = 0x801;
    const bool texture = ctx->state & Z3DST_Texturing;
    if (texture) words += 3;
    Word(d, R200_SE_VTX_FMT_0) = format0;
    Word(d, R200_SE_VTX_FMT_1) = texture ? 0x3 : 0;
    Mark(d, group::VtxFmt);
    d->immediateVertexWords = words;
    d->formatStale = 0;
    d->immediateFormatLoaded = 1;
}

} // namespace r200
