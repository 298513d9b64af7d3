#ifndef PIXELENGINE_TESTS_REFERENCE_PIXELS_H
#define PIXELENGINE_TESTS_REFERENCE_PIXELS_H
// What a pixel reader must return, written here from the pixel layouts of the formats and
// the narrowing, widening, alpha and YUV rules, independently of the engine's readers: the
// oracle of every test of readers and converters. Results are held as the readers hold
// them: 16-bit values as a big-endian store writes them, 24-bit values with the first byte
// in bits 23-16, 32-bit words in memory order.
#include <exec/types.h>
#include <cmath>

namespace pixelengine::testing {

enum class Packing { None, Bytes24, Bytes32, Packed16, Yuv };

// Bytes24/Bytes32: the byte index of red, green, blue and alpha. Packed16: the shifts of
// red and blue (5 bits each), the bits of green (shift 5), and the byte order.
struct FormatLayout {
    Packing packing;
    int red, green, blue, alpha;
    bool littleEndian;
};

inline constexpr FormatLayout kFormatLayouts[22] = {
    {Packing::None, 0, 0, 0, 0, false},      // 0 planar
    {Packing::None, 0, 0, 0, 0, false},      // 1 CLUT8
    {Packing::Bytes24, 0, 1, 2, -1, false},  // 2 RGB24
    {Packing::Bytes24, 2, 1, 0, -1, false},  // 3 BGR24
    {Packing::Packed16, 11, 6, 0, -1, true}, // 4 RGB16PC
    {Packing::Packed16, 10, 5, 0, -1, true}, // 5 RGB15PC
    {Packing::Bytes32, 1, 2, 3, 0, false},   // 6 ARGB32
    {Packing::Bytes32, 3, 2, 1, 0, false},   // 7 ABGR32
    {Packing::Bytes32, 0, 1, 2, 3, false},   // 8 RGBA32
    {Packing::Bytes32, 2, 1, 0, 3, false},   // 9 BGRA32
    {Packing::Packed16, 11, 6, 0, -1, false}, // 10 RGB16
    {Packing::Packed16, 10, 5, 0, -1, false}, // 11 RGB15
    {Packing::Packed16, 0, 6, 11, -1, true},  // 12 BGR16PC
    {Packing::Packed16, 0, 5, 10, -1, true},  // 13 BGR15PC
    {Packing::Yuv, 0, 0, 0, 0, false},        // 14 YUV 4:2:2
    {Packing::None, 0, 0, 0, 0, false},       {Packing::None, 0, 0, 0, 0, false}, {Packing::None, 0, 0, 0, 0, false},
    {Packing::None, 0, 0, 0, 0, false},       {Packing::None, 0, 0, 0, 0, false}, {Packing::None, 0, 0, 0, 0, false},
    {Packing::None, 0, 0, 0, 0, false},
};

// A channel's value and its number of bits.
struct Channel {
    ULONG value, bits;
};

// Narrowing keeps the top bits, widening to 8 bits repeats them, and green moves between
// 5 and 6 bits by one shift.
inline ULONG ChannelIn(Channel c, ULONG bits) {
    if (c.bits == bits) return c.value;
    if (bits == 8) return c.bits == 5 ? (c.value << 3 | c.value >> 2) : (c.value << 2 | c.value >> 4);
    if (c.bits == 8) return c.value >> (8 - bits);
    return bits > c.bits ? c.value << 1 : c.value >> 1;
}

struct ReferenceColour {
    Channel red, green, blue;
    ULONG alpha;
};

// The YUV to RGB rule in 16.16 fixed point, the tables computed from their formulas.
inline ReferenceColour DecodeYuv(const UBYTE *pixel) {
    const UBYTE *word = reinterpret_cast<const UBYTE *>(uintptr_t(pixel) & ~uintptr_t(3));
    const int y = (uintptr_t(pixel) & 2) ? word[2] : word[0], u = word[1], v = word[3];
    auto fixed = [](double x) { return long(std::trunc(x)); };
    const long luma = fixed(65536.0 * 1.164 * (y - 16) + 65535);
    auto clamp = [](long x) { return ULONG(x < 0 ? 0 : x > 255 ? 255 : x); };
    // >> on negative values: toward minus infinity.
    auto shift = [](long x) { return x >= 0 ? x / 65536 : -((-x + 65535) / 65536); };
    const ULONG r = clamp(shift(luma + fixed(65536.0 * 1.596 * (v - 128))));
    const ULONG g = clamp(shift(luma - fixed(65536.0 * 0.813 * (v - 128)) - fixed(65536.0 * 0.392 * (u - 128))));
    const ULONG b = clamp(shift(luma + fixed(65536.0 * 2.017 * (u - 128))));
    return {{r, 8}, {g, 8}, {b, 8}, 0};
}

inline ReferenceColour DecodePixel(ULONG format, const UBYTE *p) {
    const FormatLayout &l = kFormatLayouts[format];
    switch (l.packing) {
    case Packing::Bytes24: return {{p[l.red], 8}, {p[l.green], 8}, {p[l.blue], 8}, 0xFF};
    case Packing::Bytes32: return {{p[l.red], 8}, {p[l.green], 8}, {p[l.blue], 8}, p[l.alpha]};
    case Packing::Packed16: {
        const ULONG v = l.littleEndian ? ULONG(p[1] << 8 | p[0]) : ULONG(p[0] << 8 | p[1]);
        return {{(v >> l.red) & 31, 5}, {(v >> 5) & ((1u << l.green) - 1), ULONG(l.green)}, {(v >> l.blue) & 31, 5},
                0xFF};
    }
    case Packing::Yuv: return DecodeYuv(p);
    case Packing::None: break;
    }
    return {};
}

inline ULONG EncodePixel(ULONG format, const ReferenceColour &c) {
    const FormatLayout &l = kFormatLayouts[format];
    const ULONG r = ChannelIn(c.red, 8), g = ChannelIn(c.green, 8), b = ChannelIn(c.blue, 8);
    switch (l.packing) {
    case Packing::Bytes24: {
        UBYTE bytes[3];
        bytes[l.red] = UBYTE(r), bytes[l.green] = UBYTE(g), bytes[l.blue] = UBYTE(b);
        return ULONG(bytes[0]) << 16 | ULONG(bytes[1]) << 8 | bytes[2];
    }
    case Packing::Bytes32: {
        UBYTE bytes[4];
        bytes[l.red] = UBYTE(r), bytes[l.green] = UBYTE(g), bytes[l.blue] = UBYTE(b), bytes[l.alpha] = UBYTE(c.alpha);
        return ULONG(bytes[0]) << 24 | ULONG(bytes[1]) << 16 | ULONG(bytes[2]) << 8 | bytes[3];
    }
    case Packing::Packed16: {
        const ULONG v = ChannelIn(c.red, 5) << l.red | ChannelIn(c.green, ULONG(l.green)) << 5 | ChannelIn(c.blue, 5)
                                                                                                << l.blue;
        return l.littleEndian ? ((v & 0xFF) << 8 | v >> 8) : v;
    }
    case Packing::Yuv:
    case Packing::None: break;
    }
    return 0;
}

// The reader's result for a source pixel of one format read towards another.
inline ULONG ReferenceRead(ULONG source, ULONG destination, const UBYTE *p) {
    if (source >= 22 || destination >= 22) return 0;
    const Packing s = kFormatLayouts[source].packing, d = kFormatLayouts[destination].packing;
    if (s == Packing::None || d == Packing::None) return 0;
    if (s != Packing::Yuv && d == Packing::Yuv) return 0;
    if (source == destination) {
        // The raw value; spare bits stay.
        if (s == Packing::Bytes24) return 0xFF000000 | ULONG(p[0]) << 16 | ULONG(p[1]) << 8 | p[2];
        if (s == Packing::Bytes32) return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
        return ULONG(p[0]) << 8 | p[1];
    }
    const bool byteOrderOnly = (source == 4 && destination == 10) || (source == 10 && destination == 4) ||
                               (source == 5 && destination == 11) || (source == 11 && destination == 5);
    if (byteOrderOnly) return ULONG(p[1]) << 8 | p[0];
    ReferenceColour c = DecodePixel(source, p);
    // Alpha passes between 32-bit formats, is 0xFF from 16- and 24-bit ones, 0 from YUV.
    if (s != Packing::Bytes32 && s != Packing::Yuv) c.alpha = 0xFF;
    ULONG v = EncodePixel(destination, c);
    if (s == Packing::Bytes24 && d == Packing::Bytes24) v |= 0xFF000000;
    return v;
}

} // namespace pixelengine::testing

#endif
