// The pixel readers between the direct-colour formats, the YUV tables, the fast 16-bit
// converters and the 32-bit repeater.
#include <pixelengine/readers.h>
#include <pixelengine/minterm.h>
#include "memory_access.h"
#include "pixel_layout.h"
#include "pixel_read.h"
#include <utility>

namespace pixelengine {

using namespace layout;
using read::Place;
using read::Read;

namespace {

constexpr LONG Truncate(double v) { return LONG(v); }

// Chroma entries are zero at 128, so a grey pixel depends on luma alone.
constexpr YuvTables MakeYuvTables() {
    YuvTables t{};
    for (int i = 0; i < 256; i++) {
        // The added 65535, just under one in 16.16, lifts fractions before the readers shift them
        // away. Luma 16 gives 0, and luma 235 gives 255 where 254.9 would have been cut to 254.
        t.y[i] = Truncate(65536.0 * 1.164 * (i - 16) + 65535);
        t.vToRed[i] = Truncate(65536.0 * 1.596 * (i - 128));
        t.vToGreen[i] = Truncate(65536.0 * 0.813 * (i - 128));
        t.uToGreen[i] = Truncate(65536.0 * 0.392 * (i - 128));
        t.uToBlue[i] = Truncate(65536.0 * 2.017 * (i - 128));
    }
    return t;
}

using ReaderTable = PixelReader[kPixelFormats * kPixelFormats];

// Fills the row of source S for destinations 2 to 13; the index sequence counts from 0, hence the
// 2 + D.
template <ULONG S, size_t... D> void ReadersFrom(ReaderTable &t, std::index_sequence<D...>) {
    ((t[S * kPixelFormats + 2 + D] = Read<S, 2 + D>), ...);
}
template <size_t... S> void DirectReaders(ReaderTable &t, std::index_sequence<S...>) {
    (ReadersFrom<2 + S>(t, std::make_index_sequence<12>{}), ...);
}

// The fast converters: a pixel is the OR of a value for its high byte and one for its low
// byte (every channel's bits, widened, come from one byte or split without overlap).
struct ByteTables {
    // Indexed by the high and the low byte of the 565 value, after any byte swap.
    ULONG high[256], low[256];
};

template <ULONG D> constexpr ByteTables MakeByteTables() {
    ByteTables t{};
    constexpr auto place = Place<D>;
    for (ULONG i = 0; i < 256; i++) {
        // Green straddles the two bytes, three bits in each. Its widened form still splits
        // cleanly: 0x07E0 gives 0xE3 from the high table and 0x1C from the low one, together 0xFF.
        const ULONG r5 = i >> 3, gHigh = i & 7, gLow = i >> 5, b5 = i & 31;
        // Alpha is put in the high table only; Place drops it for 24-bit destinations.
        t.high[i] = place(0xFF, Widen5(r5), gHigh << 5 | gHigh >> 1, 0);
        t.low[i] = place(0, 0, gLow << 2, Widen5(b5));
    }
    return t;
}

// Both byte orders of the source share one table per destination, since Convert16 swaps before the
// lookup.
template <ULONG D> constexpr ByteTables kByteTables = MakeByteTables<D>();

template <ULONG D> void StorePixel(UBYTE *d, ULONG v) {
    if constexpr (kLayouts[D].kind == Kind::Rgb24) mem::Store24(d, v);
    else mem::StoreBE32(d, v);
}

// Converts a rectangle of 565 pixels row by row. LittleEndian describes the source pixels.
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
        // The width must not be negative, as it would turn into a huge count here.
        ULONG n = ULONG(width);
        if constexpr (out == 3) {
            // Four 3-byte pixels as three words once the destination is on a word boundary.
            for (; n && (uintptr_t(d) & 3); n--, s += 2, d += 3) StorePixel<D>(d, pixel(logical(mem::LoadBE16(s))));
            // At most three single pixels precede this, because steps of three bytes reach a word
            // boundary by then.
            for (; n >= 4; n -= 4, s += 8, d += 12) {
                const ULONG w0 = mem::LoadBE32(s), w1 = mem::LoadBE32(s + 4);
                const ULONG p0 = pixel(logical(w0 >> 16)), p1 = pixel(logical(w0 & 0xFFFF));
                const ULONG p2 = pixel(logical(w1 >> 16)), p3 = pixel(logical(w1 & 0xFFFF));
                // The words hold R0 G0 B0 R1, G1 B1 R2 G2 and B2 R3 G3 B3, shown for a red-first
                // destination. The shifts push out the bytes that belong to a neighbouring word.
                mem::StoreBE32(d, p0 << 8 | ((p1 >> 16) & 0xFF));
                mem::StoreBE32(d + 4, p1 << 16 | ((p2 >> 8) & 0xFFFF));
                mem::StoreBE32(d + 8, p2 << 24 | (p3 & 0xFFFFFF));
            }
            for (; n; n--, s += 2, d += 3) StorePixel<D>(d, pixel(logical(mem::LoadBE16(s))));
            continue;
        }
        // One pixel brings a source lying two bytes past a word boundary onto it, so that the loop
        // can load two pixels per word.
        if (n && (uintptr_t(s) & 3)) {
            StorePixel<D>(d, pixel(logical(mem::LoadBE16(s))));
            s += 2, d += out, n--;
        }
        for (; n >= 2; n -= 2, s += 4, d += 2 * out) {
            const ULONG w = mem::LoadBE32(s);
            StorePixel<D>(d, pixel(logical(w >> 16)));
            StorePixel<D>(d + out, pixel(logical(w & 0xFFFF)));
        }
        // An odd pixel left at the end of the row.
        if (n) StorePixel<D>(d, pixel(logical(mem::LoadBE16(s))));
    }
}

} // namespace

const YuvTables YuvToRgbTables = MakeYuvTables();

ULONG ReadNoPixel(const UBYTE *) { return 0; }

void MakePixelReaderTable(ReaderTable &t) {
    // This must come first: it makes every pair callable, and the later steps overwrite those that
    // have a real reader.
    for (PixelReader &r : t) r = ReadNoPixel;
    DirectReaders(t, std::make_index_sequence<12>{});
    ReadersFrom<14>(t, std::make_index_sequence<12>{});
    // YUV to YUV passes the halfword through, luma and its chroma byte together, without decoding.
    t[14 * kPixelFormats + 14] = [](const UBYTE *p) -> ULONG { return mem::LoadBE16(p); };
}

// Neither format is checked; both must be below kPixelFormats.
PixelReader PixelReaderFor(ULONG sourceFormat, ULONG destinationFormat) {
    return MintermFunctionTable.pixelReaders[sourceFormat * kPixelFormats + destinationFormat];
}

// The null converter in the last record ends the search, so new pairs go before it.
const FastConverterRecord FastConverterTable[13] = {
    {10, 2, Convert16<false, 2>}, {4, 2, Convert16<true, 2>}, {10, 3, Convert16<false, 3>},
    {4, 3, Convert16<true, 3>},   {10, 6, Convert16<false, 6>}, {4, 6, Convert16<true, 6>},
    {10, 7, Convert16<false, 7>}, {4, 7, Convert16<true, 7>},   {10, 8, Convert16<false, 8>},
    {4, 8, Convert16<true, 8>},   {10, 9, Convert16<false, 9>}, {4, 9, Convert16<true, 9>},
    {0, 0, nullptr},
};

// Null means that the pair has no fast converter, which callers must allow for.
FastConverter FindFastConverter(ULONG sourceFormat, ULONG destinationFormat) {
    for (const FastConverterRecord *r = FastConverterTable; r->convert; r++)
        if (r->sourceFormat == sourceFormat && r->destinationFormat == destinationFormat) return r->convert;
    return nullptr;
}

// The value is read once before the first store, so it may lie inside the destination. Only the
// low 16 bits of count are used: 65536 stores nothing. The result points just past the last pixel
// written.
ULONG *RepeatPixel32(ULONG *destination, const ULONG *value, ULONG count) {
    const ULONG v = mem::Load32(value);
    for (ULONG n = UWORD(count); n; n--) mem::Store32(destination++, v);
    return destination;
}

} // namespace pixelengine
