// The pixel readers between the direct-colour formats, the YUV tables, the fast 16-bit
// converters and the 32-bit repeater.
#include <pixelengine/readers.h>
#include <pixelengine/minterm.h>
#include "memory_access.h"
#include "pixel_layout.h"
#include <utility>

namespace pixelengine {

using namespace layout;

namespace {

// Converts single pixels between colour formats, and rectangles of 16-bit pixels to 24 or 32 bits.
// Most readers decode the source bytes into a Colour and encode that for the destination, with the
// format pair fixed at compile time; MakePixelReaderTable lays them out by source and destination,
// and PixelReaderFor looks one up in MintermFunctionTable. The rectangle converters skip Colour:
// two 256-entry tables per destination give a pixel as the OR of two lookups, and
// FindFastConverter finds the converter for a pair.
constexpr LONG Truncate(double v) { return LONG(v); }

constexpr YuvTables MakeYuvTables() {
    YuvTables t{};
    for (int i = 0; i < 256; i++) {
        // Fixed point with 16 fraction bits. The added 65535 is just under one, so the shift in
        // Decode rounds up: with neutral chroma y = 235 gives 254.916 + 0.99998, which becomes
        // 255, and y = 16 gives 0.
        t.y[i] = Truncate(65536.0 * 1.164 * (i - 16) + 65535);
        t.vToRed[i] = Truncate(65536.0 * 1.596 * (i - 128));
        t.vToGreen[i] = Truncate(65536.0 * 0.813 * (i - 128));
        t.uToGreen[i] = Truncate(65536.0 * 0.392 * (i - 128));
        t.uToBlue[i] = Truncate(65536.0 * 2.017 * (i - 128));
    }
    return t;
}

// One colour in the forms the encoders need: 8-bit channels and the 5/6/5 bits.
struct Colour {
    ULONG a, r, g, b;
    ULONG r5, g6, b5;
};

ULONG ClampByte(LONG v) { return v < 0 ? 0 : v > 255 ? 255 : ULONG(v); }

template <ULONG F> ULONG Raw(const UBYTE *p) {
    if constexpr (kLayouts[F].kind == Kind::Rgb24) return mem::Load24(p);
    else if constexpr (kLayouts[F].kind == Kind::Argb32) return mem::LoadBE32(p);
    else return mem::LoadBE16(p);
}

template <ULONG F> Colour Decode(const UBYTE *p) {
    constexpr Layout l = kLayouts[F];
    Colour c{};
    if constexpr (l.kind == Kind::Rgb24 || l.kind == Kind::Argb32) {
        c.a = l.kind == Kind::Argb32 ? p[l.a] : 0xFF;
        c.r = p[l.r], c.g = p[l.g], c.b = p[l.b];
        c.r5 = c.r >> 3, c.g6 = c.g >> 2, c.b5 = c.b >> 3;
    } else if constexpr (l.kind == Kind::Yuv) {
        // Two pixels share four bytes: luma at 0 and 2, u at 1, v at 3. Rounding the address down
        // finds the group and bit 1 picks the luma, so groups have to start at multiples of four.
        const UBYTE *word = reinterpret_cast<const UBYTE *>(uintptr_t(p) & ~uintptr_t(3));
        const UBYTE y = (uintptr_t(p) & 2) ? word[2] : word[0], u = word[1], v = word[3];
        const YuvTables &t = YuvToRgbTables;
        const LONG luma = t.y[y];
        c.a = 0;
        // The sums can leave the byte range: with neutral chroma y = 0 gives -18, clamped to 0,
        // and y = 255 gives 279, clamped to 255.
        c.r = ClampByte((luma + t.vToRed[v]) >> 16);
        c.g = ClampByte((luma - t.vToGreen[v] - t.uToGreen[u]) >> 16);
        c.b = ClampByte((luma + t.uToBlue[u]) >> 16);
        c.r5 = c.r >> 3, c.g6 = c.g >> 2, c.b5 = c.b >> 3;
    } else {
        const ULONG v = l.littleEndian ? ULONG(p[1] << 8 | p[0]) : ULONG(p[0] << 8 | p[1]);
        ULONG top, bottom;
        if constexpr (l.kind == Kind::Rgb565) {
            top = v >> 11, c.g6 = (v >> 5) & 63, bottom = v & 31;
            c.g = Widen6(c.g6);
        } else {
            top = (v >> 10) & 31, bottom = v & 31;
            const ULONG g5 = (v >> 5) & 31;
            // Six-bit green gets a zero at the bottom, so 31 becomes 62. The 8-bit value is
            // widened from g5 itself and does not inherit that zero.
            c.g6 = g5 << 1, c.g = Widen5(g5);
        }
        c.r5 = l.blueTop ? bottom : top;
        c.b5 = l.blueTop ? top : bottom;
        c.a = 0xFF, c.r = Widen5(c.r5), c.b = Widen5(c.b5);
    }
    return c;
}

// Channels placed as a 24- or 32-bit destination value.
template <ULONG D> constexpr ULONG Place(ULONG a, ULONG r, ULONG g, ULONG b) {
    // The layout holds byte offsets in memory, and offset 0 becomes the top byte of the value: a
    // 24-bit red offset of 2 means a shift of 0. The 24-bit form drops alpha.
    constexpr Layout l = kLayouts[D];
    if constexpr (l.kind == Kind::Rgb24) return r << (8 * (2 - l.r)) | g << (8 * (2 - l.g)) | b << (8 * (2 - l.b));
    else return a << (8 * (3 - l.a)) | r << (8 * (3 - l.r)) | g << (8 * (3 - l.g)) | b << (8 * (3 - l.b));
}

template <ULONG D> ULONG Encode(const Colour &c) {
    if constexpr (kLayouts[D].kind == Kind::Rgb24 || kLayouts[D].kind == Kind::Argb32) {
        return Place<D>(c.a, c.r, c.g, c.b);
    } else {
        return InMemoryOrder16(D, Pack16(D, c.r5, c.g6, c.b5));
    }
}

template <ULONG S, ULONG D> ULONG Read(const UBYTE *p) {
    constexpr Kind s = kLayouts[S].kind, d = kLayouts[D].kind;
    if constexpr (S == D) {
        return s == Kind::Rgb24 ? 0xFF000000 | Raw<S>(p) : Raw<S>(p);
    } else if constexpr ((S == 4 && D == 10) || (S == 10 && D == 4) || (S == 5 && D == 11) || (S == 11 && D == 5)) {
        // These pairs hold the same bits with the two bytes exchanged, so no channel needs
        // unpacking.
        return mem::Swap16(Raw<S>(p));
    } else {
        ULONG v = Encode<D>(Decode<S>(p));
        if constexpr (s == Kind::Rgb24 && d == Kind::Rgb24) v |= 0xFF000000;
        return v;
    }
}

using ReaderTable = PixelReader[kPixelFormats * kPixelFormats];

template <ULONG S, size_t... D> void ReadersFrom(ReaderTable &t, std::index_sequence<D...>) {
    ((t[S * kPixelFormats + 2 + D] = Read<S, 2 + D>), ...);
}
template <size_t... S> void DirectReaders(ReaderTable &t, std::index_sequence<S...>) {
    (ReadersFrom<2 + S>(t, std::make_index_sequence<12>{}), ...);
}

// The fast converters: a pixel is the OR of a value for its high byte and one for its low
// byte (every channel's bits, widened, come from one byte or split without overlap).
struct ByteTables {
    ULONG high[256], low[256];
};

template <ULONG D> constexpr ByteTables MakeByteTables() {
    ByteTables t{};
    constexpr auto place = Place<D>;
    for (ULONG i = 0; i < 256; i++) {
        const ULONG r5 = i >> 3, gHigh = i & 7, gLow = i >> 5, b5 = i & 31;
        // The byte boundary falls inside green. Six-bit g widens as g << 2 | g >> 4, and g >> 4
        // needs bits of the high byte alone, so no result bit depends on both bytes. For 0xFFE0
        // green is 0xE3 here and 0x1C from the low table, together 0xFF.
        t.high[i] = place(0xFF, Widen5(r5), gHigh << 5 | gHigh >> 1, 0);
        t.low[i] = place(0, 0, gLow << 2, Widen5(b5));
    }
    return t;
}

template <ULONG D> constexpr ByteTables kByteTables = MakeByteTables<D>();

template <ULONG D> void StorePixel(UBYTE *d, ULONG v) {
    if constexpr (kLayouts[D].kind == Kind::Rgb24) mem::Store24(d, v);
    else mem::StoreBE32(d, v);
}

template <bool LittleEndian, ULONG D>
void Convert16(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
               LONG width, LONG height) {
    constexpr ULONG out = kLayouts[D].kind == Kind::Rgb24 ? 3 : 4;
    const ByteTables &t = kByteTables<D>;
    const UBYTE *srcRow = PixelAddress(source, sx, sy, 2);
    UBYTE *dstRow = PixelAddress(destination, dx, dy, out);
    auto pixel = [&t](ULONG v) { return t.high[v >> 8] | t.low[v & 0xFF]; };
    auto logical = [](ULONG half) { return LittleEndian ? mem::Swap16(half) : half; };
    for (LONG r = 0; r < height; r++, srcRow += source->BytesPerRow, dstRow += destination->BytesPerRow) {
        const UBYTE *s = srcRow;
        UBYTE *d = dstRow;
        ULONG n = ULONG(width);
        // A source row that starts off a four-byte boundary gives up one pixel first, so the loop
        // below loads aligned words. The test is made per row because the pitch may change the
        // alignment.
        if (n && (uintptr_t(s) & 3)) {
            StorePixel<D>(d, pixel(logical(mem::LoadBE16(s))));
            s += 2, d += out, n--;
        }
        for (; n >= 2; n -= 2, s += 4, d += 2 * out) {
            const ULONG w = mem::LoadBE32(s);
            StorePixel<D>(d, pixel(logical(w >> 16)));
            StorePixel<D>(d + out, pixel(logical(w & 0xFFFF)));
        }
        if (n) StorePixel<D>(d, pixel(logical(mem::LoadBE16(s))));
    }
}

} // namespace

const YuvTables YuvToRgbTables = MakeYuvTables();

ULONG ReadNoPixel(const UBYTE *) { return 0; }

void MakePixelReaderTable(ReaderTable &t) {
    // The default goes in first, so pairs not filled below, such as those with format 0 or 1, read
    // as 0 and can be recognised by comparing with ReadNoPixel.
    for (PixelReader &r : t) r = ReadNoPixel;
    DirectReaders(t, std::make_index_sequence<12>{});
    ReadersFrom<14>(t, std::make_index_sequence<12>{});
    t[14 * kPixelFormats + 14] = [](const UBYTE *p) -> ULONG { return mem::LoadBE16(p); };
}

PixelReader PixelReaderFor(ULONG sourceFormat, ULONG destinationFormat) {
    // There is no range check: both formats must be below kPixelFormats, or the index lands in
    // another source's row or past the table.
    return MintermFunctionTable.pixelReaders[sourceFormat * kPixelFormats + destinationFormat];
}

// The record with the null convert ends the search in FindFastConverter, so it has to stay last.
const FastConverterRecord FastConverterTable[13] = {
    {10, 2, Convert16<false, 2>}, {4, 2, Convert16<true, 2>}, {10, 3, Convert16<false, 3>},
    {4, 3, Convert16<true, 3>},   {10, 6, Convert16<false, 6>}, {4, 6, Convert16<true, 6>},
    {10, 7, Convert16<false, 7>}, {4, 7, Convert16<true, 7>},   {10, 8, Convert16<false, 8>},
    {4, 8, Convert16<true, 8>},   {10, 9, Convert16<false, 9>}, {4, 9, Convert16<true, 9>},
    {0, 0, nullptr},
};

FastConverter FindFastConverter(ULONG sourceFormat, ULONG destinationFormat) {
    for (const FastConverterRecord *r = FastConverterTable; r->convert; r++)
        if (r->sourceFormat == sourceFormat && r->destinationFormat == destinationFormat) return r->convert;
    return nullptr;
}

// The count is cut to 16 bits, so 65536 writes nothing. The value is loaded before the first store
// and may therefore lie inside the run. Returns the address after the last pixel.
ULONG *RepeatPixel32(ULONG *destination, const ULONG *value, ULONG count) {
    const ULONG v = mem::Load32(value);
    for (ULONG n = UWORD(count); n; n--) mem::Store32(destination++, v);
    return destination;
}

} // namespace pixelengine
