// The set-up unit and fragment path of the Permedia2 model.
#include "permedia2_raster.h"
#include "permedia2_regs.h"
#include <algorithm>
#include <cmath>

namespace tavro::hw {
namespace {

// Turns primitives into pixels. Triangle, Line and Point find the pixels they cover, have
// Attributes mix the vertex values for each, and hand the result to Shade, which runs the tests
// and colour stages in a fixed order and writes at most one pixel. Shade relies on Sample for
// texels, DepthPasses for the depth buffer, and Unpack and Pack for the destination layout. Fill
// bypasses that path and writes raw pixel values under the write mask. Settings are read from the
// host's registers at the moment of use, so they must be loaded before a draw call.
constexpr int kMaxCoordinate = 2048; // the set-up unit's window

double Clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
// Rounds to the nearest step, so 0.5 gives floor(127.5 + 0.5) = 128. The clamp comes first, so
// callers may pass sums above 1.
int Byte(double v) { return int(std::floor(Clamp01(v) * 255.0 + 0.5)); }
// Repeating the top bits in the low ones reaches the full range: 31 becomes 248 | 7 = 255, where a
// bare shift would stop at 248. The input must fit in five bits.
UBYTE Expand5(ULONG v) { return UBYTE((v << 3) | (v >> 2)); }
UBYTE Expand6(ULONG v) { return UBYTE((v << 2) | (v >> 4)); }

// Destination layouts as the dither register names them.
enum class Layout { Argb8888, Abgr8888, Rgb565, Bgr565, Argb1555, Abgr1555, Pen8 };

// Formats 0xE and 1 are settled first, so bit 16 matters just for the other codes. 0x10400 is
// format 0 with both flags and gives Rgb565; 0x404 is format 1 and gives Argb1555.
Layout DestLayout(ULONG dither) {
    ULONG format = (dither >> 2) & 0xF;
    bool redHigh = dither & 0x400, extended = dither & 0x10000;
    if (format == 0xE) return Layout::Pen8;
    if (format == 1) return redHigh ? Layout::Argb1555 : Layout::Abgr1555;
    if (extended) return redHigh ? Layout::Rgb565 : Layout::Bgr565;
    return redHigh ? Layout::Argb8888 : Layout::Abgr8888;
}

// One channel of the blend: factor code as the blend register holds it.
double Factor(ULONG code, bool source, const double s[4], const double d[4], int ch) {
    // A source factor looks at the destination colour and a destination factor at the source
    // colour, so codes 2 and 3 depend on the side they are used for.
    const double *other = source ? d : s;
    switch (code) {
    case 0: return 0;
    case 1: return 1;
    case 2: return other[ch];
    case 3: return 1 - other[ch];
    case 4: return s[3];
    case 5: return 1 - s[3];
    case 6: return d[3];
    case 7: return 1 - d[3];
    // Shade passes three bits for the destination code, so 8 can arise on the source side alone.
    // With s[3] = 0.75 and d[3] = 0.5 the colour factor is 0.5.
    case 8: return ch == 3 ? 1 : std::min(s[3], 1 - d[3]);
    default: return 0;
    }
}

// Works on packed pixels. The inverting ops also set bits above an 8- or 16-bit pixel; Shade
// strips those before the write.
ULONG LogicOp(ULONG op, ULONG s, ULONG d) {
    switch (op & 0xF) {
    case 0: return 0;
    case 1: return s & d;
    case 2: return s & ~d;
    case 3: return s;
    case 4: return ~s & d;
    case 5: return d;
    case 6: return s ^ d;
    case 7: return s | d;
    case 8: return ~(s | d);
    case 9: return ~(s ^ d);
    case 10: return ~d;
    case 11: return s | ~d;
    case 12: return ~s;
    case 13: return ~s | d;
    case 14: return ~(s & d);
    default: return 0xFFFFFFFF;
    }
}

// Masks the code itself, so DepthPasses can hand over its mode register shifted but otherwise
// uncut. The incoming value is the left operand: code 1 passes smaller depths.
bool Compare(ULONG code, ULONG incoming, ULONG stored) {
    switch (code & 7) {
    case 0: return false;
    case 1: return incoming < stored;
    case 2: return incoming == stored;
    case 3: return incoming <= stored;
    case 4: return incoming > stored;
    case 5: return incoming != stored;
    case 6: return incoming >= stored;
    default: return true;
    }
}

// The first byte is the most significant, whatever the host's own byte order.
ULONG ReadBig(const UBYTE *p, ULONG bytes) {
    ULONG v = 0;
    for (ULONG i = 0; i < bytes; i++) v = v << 8 | p[i];
    return v;
}
// Runs from the last byte to the first; bits of v that do not fit are dropped, so 0x12345678 in
// two bytes stores 0x56, 0x78.
void WriteBig(UBYTE *p, ULONG bytes, ULONG v) {
    for (ULONG i = bytes; i-- > 0; v >>= 8) p[i] = UBYTE(v);
}

// Byte offset of a texel's 32-bit word in the subpatched layout: tiles 16 words wide
// (texels of one or two bytes) or 32 words wide (four bytes), 32 rows high.
ULONG SubpatchOffset(ULONG wx, ULONG y, ULONG pitchBytes, bool wide) {
    ULONG tileWords = wide ? 32 : 16, tileBytes = wide ? 4096 : 2048;
    // Tiles lie row by row, and the pitch gives the tiles per row. With 16-word tiles, a pitch of
    // 256 bytes, wx = 17 and y = 33, there are 4 tiles per row, so this is tile 1 * 4 + 1 = 5, at
    // byte 10240.
    ULONG tile = ((y >> 5) * (pitchBytes / (tileWords * 4)) + wx / tileWords) * tileBytes;
    ULONG off = 0;
    for (int bit = 0; bit < 5; bit++) {
        // Column and row bits alternate from bit 2 up, bits 0 and 1 being the byte within the
        // word. In the example above, the low bits of wx and y add 8 and 4, for 10252 in all.
        ULONG xb = (wx >> bit) & 1, yb = (y >> bit) & 1;
        if (wide) {
            off |= xb << (2 + 2 * bit);
            off |= yb << (3 + 2 * bit);
        } else {
            off |= yb << (2 + 2 * bit);
            // A narrow tile has four column bits; bit 4 of wx is already counted in the tile
            // number.
            if (bit < 4) off |= xb << (3 + 2 * bit);
        }
    }
    return tile + off;
}

} // namespace

// A zero field adds nothing, so code 0 means a pitch of 0. Code 0x1D holds fields 5 and 3 and
// gives 512 + 128 = 640.
ULONG P2DecodePitch(ULONG code) {
    ULONG width = 0;
    for (int field = 0; field < 3; field++) {
        ULONG k = (code >> (3 * field)) & 7;
        if (k) width += 32u << (k - 1);
    }
    return width;
}

// Codes 2 and 3 both mean four bytes.
ULONG Raster::PixelBytes() const { return 1u << std::min<ULONG>(host_.RasterRegister(P2_FB_PIXEL_OFFSET) & 3, 2); }

// Base and pitch count pixels and are scaled to bytes last: with base 0, pitch 640 and two-byte
// pixels, (10, 2) is pixel 1290 at byte 2580. Coordinates must not be negative, since x is
// converted to unsigned.
UBYTE *Raster::Pixel(int x, int y) {
    ULONG pitch = P2DecodePitch(host_.RasterRegister(P2_FB_READ_MODE) & 0x1FF);
    UQUAD index = UQUAD(host_.RasterRegister(P2_FB_WINDOW_BASE)) + UQUAD(y) * pitch + ULONG(x);
    // The sum is kept in 64 bits so that a large base or pitch is refused below instead of
    // wrapping round to a low address.
    UQUAD offset = index * PixelBytes();
    if (offset >= 0xFFFFFFFFull) return nullptr;
    return host_.RasterMemory(ULONG(offset), PixelBytes());
}

// Channels come in as red, green, blue, alpha. Narrow layouts keep the top bits of each byte, so
// one-bit alpha is set from 128 up.
ULONG Raster::Pack(const double c[4]) const {
    int r = Byte(c[0]), g = Byte(c[1]), b = Byte(c[2]), a = Byte(c[3]);
    switch (DestLayout(host_.RasterRegister(P2_DITHER_MODE))) {
    case Layout::Argb8888: return ULONG(a) << 24 | r << 16 | g << 8 | b;
    case Layout::Abgr8888: return ULONG(a) << 24 | b << 16 | g << 8 | r;
    case Layout::Rgb565: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case Layout::Bgr565: return (b >> 3) << 11 | (g >> 2) << 5 | r >> 3;
    case Layout::Argb1555: return (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case Layout::Abgr1555: return (a >> 7) << 15 | (b >> 3) << 10 | (g >> 3) << 5 | r >> 3;
    case Layout::Pen8: return ULONG(b);
    }
    return 0;
}

// Inverse of Pack: the expanded channels keep their top bits, so a stored pixel that is unpacked
// and packed again comes back unchanged. Layouts without alpha read as opaque.
void Raster::Unpack(ULONG p, double c[4]) const {
    ULONG r = 0, g = 0, b = 0, a = 255;
    switch (DestLayout(host_.RasterRegister(P2_DITHER_MODE))) {
    case Layout::Argb8888: a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF; break;
    case Layout::Abgr8888: a = p >> 24, b = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, r = p & 0xFF; break;
    case Layout::Rgb565: r = Expand5(p >> 11 & 31), g = Expand6(p >> 5 & 63), b = Expand5(p & 31); break;
    case Layout::Bgr565: b = Expand5(p >> 11 & 31), g = Expand6(p >> 5 & 63), r = Expand5(p & 31); break;
    case Layout::Argb1555:
        a = p & 0x8000 ? 255 : 0, r = Expand5(p >> 10 & 31), g = Expand5(p >> 5 & 31), b = Expand5(p & 31);
        break;
    case Layout::Abgr1555:
        a = p & 0x8000 ? 255 : 0, b = Expand5(p >> 10 & 31), g = Expand5(p >> 5 & 31), r = Expand5(p & 31);
        break;
    case Layout::Pen8: b = p & 0xFF; break;
    }
    c[0] = r / 255.0, c[1] = g / 255.0, c[2] = b / 255.0, c[3] = a / 255.0;
}

// Finds the one texel under the fragment, without filtering, and returns it as alpha, red, green,
// blue from the top byte down. On false the fragment is dropped by Shade, not drawn untextured.
bool Raster::Sample(const Fragment &f, ULONG &argb) {
    ULONG readMode = host_.RasterRegister(P2_TEXTURE_READ_MODE);
    ULONG map = host_.RasterRegister(P2_TEXTURE_MAP_FORMAT);
    ULONG bytes = 1u << std::min<ULONG>((map >> 19) & 3, 2);
    ULONG width = 1u << ((readMode >> 9) & 0xF), height = 1u << ((readMode >> 13) & 0xF);
    double s = f.s, t = f.t;
    // s and t were mixed linearly together with q; dividing here, per pixel, is what makes the
    // mapping perspective-correct.
    if (host_.RasterRegister(P2_TEXTURE_ADDRESS_MODE) & 2) {
        if (f.q == 0) return false;
        s /= f.q, t /= f.q;
    }
    // Coordinates reach the chip in units of 2048 texels.
    double us = std::floor(s * 2048.0), vt = std::floor(t * 2048.0);
    // Must come before wrap, whose conversion to ULONG has no defined result for infinities or
    // NaN.
    if (!std::isfinite(us) || !std::isfinite(vt)) return false;
    // fmod keeps the sign of its argument, hence the correction: for size 64, coordinate -1
    // repeats to 63 and clamps to 0, while 64 repeats to 0 and clamps to 63.
    auto wrap = [](double c, ULONG size, bool repeat) {
        if (repeat) {
            double m = std::fmod(c, double(size));
            return ULONG(m < 0 ? m + size : m);
        }
        return ULONG(c < 0 ? 0 : c >= size ? size - 1 : c);
    };
    ULONG x = wrap(us, width, readMode & 0x2), y = wrap(vt, height, readMode & 0x8);
    ULONG pitchBytes = P2DecodePitch(map & 0x1FF) * bytes;
    // A texel past the pitch would belong to the next row or tile. The test also stops a pitch of
    // 0.
    if (x * bytes >= pitchBytes) return false;
    UQUAD base = UQUAD(host_.RasterRegister(P2_TEXTURE_BASE)) * bytes;
    ULONG byteInRow = x * bytes;
    // SubpatchOffset finds the 32-bit word; the low two bits of byteInRow then pick the byte
    // inside it, which matters for one- and two-byte texels.
    UQUAD offset = (map & P2_TEX_SUBPATCH)
                       ? base + SubpatchOffset(byteInRow >> 2, y, pitchBytes, bytes == 4) + (byteInRow & 3)
                       : base + UQUAD(y) * pitchBytes + byteInRow;
    if (offset >= 0xFFFFFFFFull) return false;
    const UBYTE *p = host_.RasterMemory(ULONG(offset), bytes);
    if (!p) return false;
    ULONG texel = ReadBig(p, bytes);
    // With a 16-bit frame buffer the memory interface hands 32-bit texels over in two
    // halves, the second first.
    if (bytes == 4 && PixelBytes() == 2) texel = texel << 16 | texel >> 16;
    switch (host_.RasterRegister(P2_TEXTURE_DATA_FORMAT) & 0x7F) {
    case 0x20: argb = texel; break;
    case 0x21:
        argb = (texel & 0x8000 ? 0xFF000000u : 0) | ULONG(Expand5(texel >> 10 & 31)) << 16 |
               ULONG(Expand5(texel >> 5 & 31)) << 8 | Expand5(texel & 31);
        break;
    case 0x22:
        argb = 0;
        // Multiplying by 0x11 doubles the nibble, so 0x8 becomes 0x88 and 0xF becomes 0xFF; nibble
        // n lands in byte n.
        for (int n = 0; n < 4; n++) argb |= ((texel >> (4 * n)) & 0xF) * 0x11u << (8 * n);
        break;
    case 0x70:
        argb = 0xFF000000u | ULONG(Expand5(texel >> 11 & 31)) << 16 | ULONG(Expand6(texel >> 5 & 63)) << 8 |
               Expand5(texel & 31);
        break;
    // The byte goes into blue, the channel that Pack stores for Pen8, so it can pass through to
    // such a destination as it is.
    case 0x3E: argb = 0xFF000000u | (texel & 0xFF); break;
    default: host_.RasterNote("texture data format unknown"); return false;
    }
    return true;
}

// Tests the fragment and, if it passes, may store its depth at once. Shade therefore calls this
// after the scissor and texel range tests, so that fragments dropped there leave the depth buffer
// alone.
bool Raster::DepthPasses(int x, int y, double z) {
    ULONG mode = host_.RasterRegister(P2_DEPTH_MODE);
    if (!(mode & 1)) return true;
    ULONG read = host_.RasterRegister(P2_LB_READ_MODE);
    ULONG pitch = P2DecodePitch(read & 0x1FF);
    UQUAD offset = (UQUAD(host_.RasterRegister(P2_LB_WINDOW_BASE)) + UQUAD(y) * pitch + ULONG(x)) * 2;
    UBYTE *p = offset < 0xFFFFFFFFull ? host_.RasterMemory(ULONG(offset), 2) : nullptr;
    if (!p) return false;
    // Depth has 15 bits in the 16-bit word: 1.0 is 0x7FFF, as the driver clears and reads it.
    ULONG incoming = ULONG(Clamp01(z) * 32767.0);
    // With reads disabled the comparison still takes place, against 0.
    ULONG stored = read & 0x400 ? ReadBig(p, 2) : 0; // reads need the read enable
    if (!Compare(mode >> 4, incoming, stored)) return false;
    // Both the depth mode's write bit and the buffer's own write enable must be set.
    if ((mode & 2) && (host_.RasterRegister(P2_LB_WRITE_MODE) & 1)) WriteBig(p, 2, incoming);
    return true;
}

// Order matters here: scissor, base colour, texture, fog, depth, blend, logic op, write mask. Each
// early return drops the fragment with its pixel unwritten.
void Raster::Shade(ULONG command, int x, int y, const Fragment &f) {
    // Negative values would turn into huge unsigned ones in the comparisons below, and with both
    // scissor tests off nothing else would catch them.
    if (x < 0 || y < 0) return;
    ULONG scissor = host_.RasterRegister(P2_SCISSOR_MODE);
    if (scissor & 2) {
        ULONG screen = host_.RasterRegister(P2_SCREEN_SIZE);
        if (ULONG(x) >= (screen & 0xFFFF) || ULONG(y) >= screen >> 16) return;
    }
    if (scissor & 1) {
        ULONG lo = host_.RasterRegister(P2_SCISSOR_MIN), hi = host_.RasterRegister(P2_SCISSOR_MAX);
        // The minimum is inside the rectangle and the maximum outside it: 10 to 20 keeps columns
        // 10 to 19.
        if (ULONG(x) < (lo & 0xFFFF) || ULONG(y) < lo >> 16 || ULONG(x) >= (hi & 0xFFFF) || ULONG(y) >= hi >> 16) return;
    }
    double c[4];
    ULONG ddaMode = host_.RasterRegister(P2_COLOR_DDA_MODE);
    // Interpolated colour needs both low bits. Bit 0 alone selects the constant colour, and
    // without bit 0 all four channels start at 0.
    if ((ddaMode & 3) == 3) {
        c[0] = f.r, c[1] = f.g, c[2] = f.b, c[3] = f.a;
    } else {
        ULONG k = ddaMode & 1 ? host_.RasterRegister(P2_CONSTANT_COLOR) : 0;
        c[0] = (k >> 16 & 0xFF) / 255.0, c[1] = (k >> 8 & 0xFF) / 255.0, c[2] = (k & 0xFF) / 255.0;
        c[3] = (k >> 24) / 255.0;
    }
    // The command word and the texture unit's enable must agree; otherwise the base colour goes on
    // unchanged.
    if ((command & P2_CMD_TEXTURE) && (host_.RasterRegister(P2_TEXTURE_READ_MODE) & 1)) {
        ULONG texel;
        if (!Sample(f, texel)) return;
        // Range test on the texel, channel by channel, bounds inclusive.
        ULONG range = host_.RasterRegister(P2_CHROMA_TEST_MODE) >> 1 & 3;
        if (range) {
            ULONG lo = host_.RasterRegister(P2_CHROMA_LOWER), hi = host_.RasterRegister(P2_CHROMA_UPPER);
            bool inside = true;
            for (int n = 0; n < 4; n++) {
                ULONG v = texel >> (8 * n) & 0xFF;
                inside = inside && v >= (lo >> (8 * n) & 0xFF) && v <= (hi >> (8 * n) & 0xFF);
            }
            // Mode 1 keeps texels inside the range, mode 2 those outside; 3 rejects nothing.
            if ((range == 1 && !inside) || (range == 2 && inside)) return;
        }
        double t[4] = {(texel >> 16 & 0xFF) / 255.0, (texel >> 8 & 0xFF) / 255.0, (texel & 0xFF) / 255.0,
                       (texel >> 24) / 255.0};
        ULONG texMode = host_.RasterRegister(P2_TEXTURE_COLOR_MODE);
        if (texMode & 1) {
            switch (texMode >> 1 & 3) {
            case 0: // modulate
                for (int n = 0; n < 4; n++) c[n] *= t[n];
                break;
            case 1: // decal: the texel over the colour by its alpha
                // The loop stops at 3, so the fragment keeps its own alpha.
                for (int n = 0; n < 3; n++) c[n] = c[n] * (1 - t[3]) + t[n] * t[3];
                break;
            default: // copy
                for (int n = 0; n < 4; n++) c[n] = t[n];
                break;
            }
        }
    }
    if ((command & P2_CMD_FOG) && (host_.RasterRegister(P2_FOG_MODE) & 1)) {
        ULONG fc = host_.RasterRegister(P2_FOG_COLOR); // blue<<16 | green<<8 | red
        // The factor is the share of fog: 0.25 leaves three quarters of the colour, and alpha is
        // not fogged.
        double k = Clamp01(f.fog), fog[3] = {(fc & 0xFF) / 255.0, (fc >> 8 & 0xFF) / 255.0, (fc >> 16 & 0xFF) / 255.0};
        for (int n = 0; n < 3; n++) c[n] = c[n] * (1 - k) + fog[n] * k;
    }
    if (!DepthPasses(x, y, f.z)) return;
    UBYTE *p = Pixel(x, y);
    if (!p) return;
    ULONG bytes = PixelBytes();
    // Read whatever the read enable says, because the write mask below must put back the bits it
    // protects.
    ULONG stored = ReadBig(p, bytes);
    ULONG dest = host_.RasterRegister(P2_FB_READ_MODE) & 0x400 ? stored : 0; // reads need the read enable
    ULONG blend = host_.RasterRegister(P2_ALPHA_BLEND_MODE);
    if (blend & 1) {
        double d[4];
        Unpack(dest, d);
        if (blend & 0x1000) d[3] = 1; // no destination alpha
        // Inputs are clamped before the factors apply; the sum may exceed 1 and is clamped in
        // Pack. Source code 4 with destination code 5 at alpha 0.5 puts red 1 over red 0 as 0.5.
        double s[4] = {Clamp01(c[0]), Clamp01(c[1]), Clamp01(c[2]), Clamp01(c[3])}, out[4];
        for (int n = 0; n < 4; n++)
            out[n] = s[n] * Factor(blend >> 1 & 0xF, true, s, d, n) + d[n] * Factor(blend >> 5 & 7, false, s, d, n);
        for (int n = 0; n < 4; n++) c[n] = out[n];
    }
    ULONG pixel = Pack(c);
    ULONG logic = host_.RasterRegister(P2_LOGICAL_OP_MODE);
    // Acts on the packed bits after blending, so op 6 drawn twice with the same pixel restores the
    // destination.
    if (logic & 1) pixel = LogicOp(logic >> 1, pixel, dest);
    ULONG mask = host_.RasterRegister(P2_FB_HARD_WRITE_MASK);
    // The mask register spans 32 bits of memory, so smaller pixels take the part for their column:
    // with 0xFFFF0000 and two-byte pixels, even columns are written and odd ones kept.
    if (bytes == 2) mask = x & 1 ? mask & 0xFFFF : mask >> 16;
    if (bytes == 1) mask = mask >> (8 * (3 - (x & 3))) & 0xFF;
    // Four bytes need their own case, as shifting a 32-bit value by 32 is undefined.
    ULONG full = bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
    WriteBig(p, bytes, ((stored & ~mask) | (pixel & mask)) & full);
}

// The weights should sum to 1. Attributes whose delta bit is clear are not mixed and stay 0, apart
// from colour and q.
Raster::Fragment Raster::Attributes(const RasterVertex *v[3], const double w[3]) const {
    ULONG delta = host_.RasterRegister(P2_DELTA_MODE);
    Fragment f{};
    auto mix = [&](auto get) { return w[0] * get(*v[0]) + w[1] * get(*v[1]) + w[2] * get(*v[2]); };
    if (delta & P2_DELTA_SMOOTH) {
        f.r = mix([](const RasterVertex &x) { return (x.color >> 16 & 0xFF) / 255.0; });
        f.g = mix([](const RasterVertex &x) { return (x.color >> 8 & 0xFF) / 255.0; });
        f.b = mix([](const RasterVertex &x) { return (x.color & 0xFF) / 255.0; });
        f.a = mix([](const RasterVertex &x) { return (x.color >> 24) / 255.0; });
    } else {
        // Flat colour comes from the first vertex, which makes the order of the vertices visible
        // in the picture.
        ULONG k = v[0]->color;
        f.r = (k >> 16 & 0xFF) / 255.0, f.g = (k >> 8 & 0xFF) / 255.0, f.b = (k & 0xFF) / 255.0, f.a = (k >> 24) / 255.0;
    }
    if (delta & P2_DELTA_DEPTH) f.z = mix([](const RasterVertex &x) { return double(x.z); });
    // Keeps the division in Sample harmless when texture coordinates are not interpolated.
    f.q = 1;
    if (delta & P2_DELTA_TEXTURE) {
        f.s = mix([](const RasterVertex &x) { return double(x.s); });
        f.t = mix([](const RasterVertex &x) { return double(x.t); });
        f.q = mix([](const RasterVertex &x) { return double(x.q); });
    }
    if (delta & P2_DELTA_FOG) f.fog = mix([](const RasterVertex &x) { return double(x.fog); });
    return f;
}

void Raster::Triangle(ULONG command, const RasterVertex &a, const RasterVertex &b, const RasterVertex &c) {
    const RasterVertex *v[3] = {&a, &b, &c};
    // Twice the signed area of p, q and (x, y): zero on the line through p and q, with opposite
    // signs on its two sides.
    auto edge = [](const RasterVertex &p, const RasterVertex &q, double x, double y) {
        return (double(q.x) - p.x) * (y - p.y) - (double(q.y) - p.y) * (x - p.x);
    };
    double area = edge(a, b, c.x, c.y);
    // Drops triangles without area, which would divide by zero below, and those with NaN or
    // infinite corners.
    if (!(area != 0) || !std::isfinite(area)) return;
    double sign = area > 0 ? 1 : -1;
    // A centre exactly on an edge belongs to the triangle whose inside lies to its right,
    // or below it for a horizontal edge, so that neighbours share no pixel.
    bool owns[3];
    for (int e = 0; e < 3; e++) {
        const RasterVertex &p = *v[(e + 1) % 3], &q = *v[(e + 2) % 3];
        // The gradient of the edge value, turned by sign to point into the triangle: gx > 0 means
        // that the inside lies to the right.
        double gx = -sign * (double(q.y) - p.y), gy = sign * (double(q.x) - p.x);
        owns[e] = gx > 0 || (gx == 0 && gy > 0);
    }
    double lo[2] = {std::min({a.x, b.x, c.x}) * 1.0, std::min({a.y, b.y, c.y}) * 1.0};
    double hi[2] = {std::max({a.x, b.x, c.x}) * 1.0, std::max({a.y, b.y, c.y}) * 1.0};
    // Clamping to the window before the conversion bounds the loops, however far the corners lie
    // outside.
    int x0 = int(std::max(0.0, std::floor(lo[0]))), y0 = int(std::max(0.0, std::floor(lo[1])));
    int x1 = int(std::min<double>(kMaxCoordinate - 1, std::ceil(hi[0])));
    int y1 = int(std::min<double>(kMaxCoordinate - 1, std::ceil(hi[1])));
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            double cx = x + 0.5, cy = y + 0.5, w[3];
            bool inside = true;
            for (int e = 0; e < 3 && inside; e++) {
                // Edge e lies opposite vertex e, so its value is also that vertex's weight. For
                // (0,0), (2,0), (0,2) the centre (0.5, 0.5) gives 2, 1, 1 of 4; the centre (1.5,
                // 0.5) gives 0 on the slanted edge, which is not owned, and is left out.
                w[e] = sign * edge(*v[(e + 1) % 3], *v[(e + 2) % 3], cx, cy);
                inside = w[e] > 0 || (w[e] == 0 && owns[e]);
            }
            if (!inside) continue;
            for (double &k : w) k /= sign * area;
            Shade(command, x, y, Attributes(v, w));
        }
}

// Takes one step per pixel along the longer axis and leaves out the end, so joined lines do not
// draw their common point twice. From (0.5, 0.5) to (4.5, 2.5) it takes 4 steps: columns 0 to 3,
// rows 0, 1, 1, 2.
void Raster::Line(ULONG command, const RasterVertex &from, const RasterVertex &to) {
    double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
    double length = std::max(std::fabs(dx), std::fabs(dy));
    if (!std::isfinite(length)) return;
    // A length below 0.5 gives no steps and draws nothing; the loop, with its division by steps,
    // is then not entered.
    int steps = int(std::floor(std::min(length, double(2 * kMaxCoordinate)) + 0.5));
    // Attributes wants three vertices; the third repeats the end point and has weight 0.
    const RasterVertex *v[3] = {&from, &to, &to};
    for (int i = 0; i < steps; i++) {
        double t = double(i) / steps, w[3] = {1 - t, t, 0};
        // Positions as from + d x i / steps, so that whole steps land on whole pixels.
        Shade(command, int(std::floor(from.x + dx * i / steps)), int(std::floor(from.y + dy * i / steps)),
              Attributes(v, w));
    }
}

void Raster::Point(ULONG command, const RasterVertex &p) {
    // Checked before the conversion to int, which has no defined result for values out of its
    // range.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < 0 || p.y < 0 || p.x >= kMaxCoordinate ||
        p.y >= kMaxCoordinate)
        return;
    const RasterVertex *v[3] = {&p, &p, &p};
    double w[3] = {1, 0, 0};
    Shade(command, int(std::floor(p.x)), int(std::floor(p.y)), Attributes(v, w));
}

// Scissor, depth, blending and logic op do not apply here. The value is already in the
// destination's pixel format; its low bits are used when pixels are narrower than 32 bits.
void Raster::Fill(bool block) {
    ULONG origin = host_.RasterRegister(P2_RECT_ORIGIN), size = host_.RasterRegister(P2_RECT_SIZE);
    ULONG value = host_.RasterRegister(block ? P2_FB_BLOCK_COLOR : fillSource);
    ULONG bytes = PixelBytes(), full = bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
    ULONG x0 = origin & 0xFFFF, y0 = origin >> 16, w = size & 0xFFFF, h = size >> 16;
    // A fill that sticks out is refused whole, not clipped; one ending exactly at 2048 is
    // accepted. The sums cannot overflow, as each part has 16 bits.
    if (x0 + w > kMaxCoordinate || y0 + h > kMaxCoordinate) {
        host_.RasterNote("fill outside the set-up window");
        return;
    }
    ULONG maskWord = host_.RasterRegister(P2_FB_HARD_WRITE_MASK);
    for (ULONG y = y0; y < y0 + h; y++)
        for (ULONG x = x0; x < x0 + w; x++) {
            UBYTE *p = Pixel(int(x), int(y));
            if (!p) continue;
            // Picks the mask part by column, as Shade does.
            ULONG mask = bytes == 2 ? (x & 1 ? maskWord & 0xFFFF : maskWord >> 16)
                         : bytes == 1 ? maskWord >> (8 * (3 - (x & 3))) & 0xFF
                                      : maskWord;
            WriteBig(p, bytes, ((ReadBig(p, bytes) & ~mask) | (value & mask)) & full);
        }
}

} // namespace tavro::hw
