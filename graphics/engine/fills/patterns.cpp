// The pattern fill family: one row kernel per pixel size, plane-mask kind and draw mode,
// chosen once per rectangle.
#include <pixelengine/patterns.h>
#include <pixelengine/families.h>
#include "../memory/pixel_ops.h"
#include <cstring>
#include <array>
#include <utility>

namespace pixelengine {

namespace {

// Modes 2 and 6 are one kernel where the complement does not depend on a pen.
template <unsigned Size, unsigned Mode> constexpr unsigned Effective() {
    return (Size == 1 || Size == 3) && Mode == 6 ? 2 : Mode;
}

template <unsigned Size, bool Masked> ULONG ComplementValue(unsigned mode, ULONG fg, ULONG bg, ULONG maskValue) {
    if constexpr (Size == 1) return Masked ? maskValue & 0xFF : 0xFF;
    else if constexpr (Size == 3) return 0xFFFFFF;
    else if constexpr (Size == 2) return (mode == 6 ? bg : fg) & 0xFFFF;
    else return mode == 6 ? bg : fg;
}

// What a kernel does to the bytes of a row: paints them, merges (old AND keep) OR put into
// them, flips the bytes of put in them, or flips all of them whatever the pattern.
enum class Kind { Paint, Merge, Flip, FlipAll };

template <unsigned Size, unsigned Mode, bool Masked> constexpr Kind KindOf() {
    constexpr unsigned m = Effective<Size, Mode>();
    if constexpr (m == 3 || m == 7) return Kind::FlipAll;
    else if constexpr (m == 2 || m == 6) return Kind::Flip;
    else if constexpr ((m == 1 || m == 5) && !Masked) return Kind::Paint;
    else return Kind::Merge;
}

template <Kind K> inline ULONG Apply(ULONG old, ULONG keep, ULONG put) {
    if constexpr (K == Kind::Paint) return put;
    else if constexpr (K == Kind::Flip) return old ^ put;
    else return (old & keep) | put;
}

// The keep and put bytes of 16 pixels as whole words, starting lead bytes into the pattern
// row so that the words fall on 4-byte boundaries of the row: word j holds the row's bytes
// lead + 4j to lead + 4j + 3, counted modulo the 16 pixels.
template <unsigned Size> struct PreparedRow {
    ULONG keep[4 * Size], put[4 * Size];
};

// For each 4-pixel group of pattern bits, its pixels' bytes all ones where the bit is set.
template <unsigned Size> struct SelectTable {
    UBYTE bytes[16][4 * Size];
};
template <unsigned Size> constexpr SelectTable<Size> MakeSelectTable() {
    SelectTable<Size> t{};
    for (unsigned n = 0; n < 16; n++)
        for (unsigned i = 0; i < 4; i++)
            for (unsigned k = 0; k < Size; k++) t.bytes[n][i * Size + k] = (n >> (3 - i)) & 1 ? 0xFF : 0;
    return t;
}
template <unsigned Size> constexpr SelectTable<Size> kSelect = MakeSelectTable<Size>();

// Four pixels of one value as Size words in memory order.
template <unsigned Size> void FourPixels(ULONG value, ULONG (&words)[Size]) {
    UBYTE bytes[4 * Size];
    for (unsigned i = 0; i < 4; i++) ops::Store<Size>(bytes + i * Size, value);
    memcpy(words, bytes, sizeof words);
}

// A row's keep and put words for the pattern bits, from the select table: bytes of set
// pixels take the set pen (or the XOR value), bytes of clear pixels the clear pen or are
// kept; masked 8-bit rows keep the bits outside the plane mask.
template <unsigned Size, unsigned Mode, bool Masked>
void Prepare(UWORD bits, ULONG fg, ULONG bg, ULONG maskValue, ULONG lead, PreparedRow<Size> &out) {
    constexpr Kind kind = KindOf<Size, Mode, Masked>();
    if constexpr (kind == Kind::FlipAll) return;
    constexpr unsigned m = Effective<Size, Mode>();
    ULONG set[Size], clear[Size];
    FourPixels<Size>(kind == Kind::Flip ? ComplementValue<Size, Masked>(m, fg, bg, maskValue) : m >= 4 ? bg : fg, set);
    FourPixels<Size>(m >= 4 ? fg : bg, clear);
    const ULONG mask = Masked ? mem::ByteWord(maskValue) : 0;
    // Two periods of the 16 pixels, so that the words from any lead are one copy.
    ULONG keep[8 * Size], put[8 * Size];
    for (unsigned q = 0; q < 4; q++) {
        const UBYTE *select = kSelect<Size>.bytes[(bits >> (12 - 4 * q)) & 15];
        for (unsigned w = 0; w < Size; w++) {
            const ULONG s = mem::Load32(select + 4 * w);
            ULONG k = 0xFFFFFFFF, p;
            if constexpr (kind == Kind::Flip) p = s & set[w];
            else if constexpr (m == 1 || m == 5) k = mask, p = (s & set[w]) | (~s & clear[w]);
            else k = ~s | (s & mask), p = s & set[w];
            keep[q * Size + w] = keep[(q + 4) * Size + w] = k;
            put[q * Size + w] = put[(q + 4) * Size + w] = p;
        }
    }
    memcpy(out.keep, reinterpret_cast<const UBYTE *>(keep) + lead, sizeof out.keep);
    memcpy(out.put, reinterpret_cast<const UBYTE *>(put) + lead, sizeof out.put);
}

// Words First to First + Count - 1 of every whole period of the row, those words held in
// registers all along (Count at most 16 where only the put words are needed, 8 otherwise,
// so that nothing spills).
template <unsigned Size, Kind K, unsigned First, unsigned Count>
void Pass(UBYTE *a, ULONG periods, const PreparedRow<Size> &pr) {
    ULONG keep[Count], put[Count];
    for (unsigned j = 0; j < Count; j++) keep[j] = pr.keep[First + j], put[j] = pr.put[First + j];
    for (a += 4 * First; periods; periods--, a += 16 * Size) {
        // Kept as word stores: the compiler would turn painting into a library call, which
        // costs more than the 16 pixels.
        __asm__("" : "+r"(a));
#pragma GCC unroll 16
        for (unsigned j = 0; j < Count; j++)
            mem::Store32(a + 4 * j, Apply<K>(K == Kind::Paint ? 0 : mem::Load32(a + 4 * j), keep[j], put[j]));
    }
}

// The row: the bytes before its first 4-byte boundary, whole periods of 16 pixels in
// passes, the rest of the words, then the last bytes.
template <unsigned Size, Kind K> void ApplyRow(UBYTE *row, ULONG width, ULONG lead, const PreparedRow<Size> &pr) {
    constexpr ULONG period = 16 * Size, words = 4 * Size;
    const UBYTE *keep = reinterpret_cast<const UBYTE *>(pr.keep), *put = reinterpret_cast<const UBYTE *>(pr.put);
    ULONG left = width * Size;
    const ULONG first = lead < left ? lead : left;
    for (ULONG i = 0; i < first; i++) row[i] = UBYTE(Apply<K>(row[i], keep[period - lead + i], put[period - lead + i]));
    row += first, left -= first;
    const ULONG periods = left / period;
    if (periods) {
        constexpr unsigned split = K != Kind::Merge || words <= 8 ? words : words / 2;
        Pass<Size, K, 0, split>(row, periods, pr);
        if constexpr (split < words) Pass<Size, K, split, words - split>(row, periods, pr);
        row += periods * period, left -= periods * period;
    }
    ULONG j = 0;
    for (; left >= 4; j++, left -= 4, row += 4)
        mem::Store32(row, Apply<K>(K == Kind::Paint ? 0 : mem::Load32(row), pr.keep[j], pr.put[j]));
    for (ULONG i = 0; i < left; i++) row[i] = UBYTE(Apply<K>(row[i], keep[4 * j + i], put[4 * j + i]));
}

template <unsigned Size> void ApplyFlipAll(UBYTE *row, ULONG width, ULONG fg) {
    // The whole row by words from its start: the XOR value repeats every word.
    const ULONG flip = Size == 1 ? fg * 0x01010101 : Size == 2 ? fg * 0x10001 : Size == 3 ? 0xFFFFFFFF : fg;
    ULONG bytes = width * Size;
    // Eight words a step: the loop's own count and branch cost as much as a word's work.
    for (; bytes >= 32; bytes -= 32, row += 32) {
#pragma GCC unroll 8
        for (unsigned j = 0; j < 32; j += 4) mem::StoreBE32(row + j, mem::LoadBE32(row + j) ^ flip);
    }
    for (; bytes >= 4; bytes -= 4, row += 4) mem::StoreBE32(row, mem::LoadBE32(row) ^ flip);
    for (unsigned k = 0; k < bytes; k++) row[k] ^= UBYTE(flip >> (24 - 8 * k));
}

// One row drawn from its prepared words; modes 3 and 7 need none.
template <unsigned Size, unsigned Mode, bool Masked>
void Draw(UBYTE *row, ULONG width, ULONG lead, const PreparedRow<Size> &pr, ULONG fg, ULONG bg, ULONG maskValue) {
    constexpr Kind kind = KindOf<Size, Mode, Masked>();
    if constexpr (kind == Kind::FlipAll)
        ApplyFlipAll<Size>(row, width, ComplementValue<Size, Masked>(Effective<Size, Mode>(), fg, bg, maskValue));
    else ApplyRow<Size, kind>(row, width, lead, pr);
}

inline ULONG LeadOf(const UBYTE *row) { return (0 - ULONG(uintptr_t(row))) & 3; }

// The table's row kernel: the words prepared for this row alone.
template <unsigned Size, unsigned Mode, bool Masked>
void PatternRow(UBYTE *row, UWORD bits, ULONG width, ULONG fg, ULONG bg, ULONG maskValue) {
    PreparedRow<Size> pr;
    const ULONG lead = LeadOf(row);
    Prepare<Size, Mode, Masked>(bits, fg, bg, maskValue, lead, pr);
    Draw<Size, Mode, Masked>(row, width, lead, pr, fg, bg, maskValue);
}

template <unsigned Size, bool Masked, size_t... M> constexpr void Group(PatternKernel *at, std::index_sequence<M...>) {
    ((at[M] = PatternRow<Size, M, Masked>), ...);
}

struct Kernels {
    PatternKernel k[40];
};
constexpr Kernels MakeKernels() {
    Kernels t{};
    Group<1, true>(t.k, std::make_index_sequence<8>{});
    Group<1, false>(t.k + 8, std::make_index_sequence<8>{});
    Group<2, false>(t.k + 16, std::make_index_sequence<8>{});
    Group<3, false>(t.k + 24, std::make_index_sequence<8>{});
    Group<4, false>(t.k + 32, std::make_index_sequence<8>{});
    return t;
}
constexpr Kernels kKernels = MakeKernels();

// The members' form of a kernel: preparing a row's words apart from drawing with them, so
// that a rectangle prepares each pattern row once and draws every pixel row from those.
template <unsigned Size> struct RowKernel {
    void (*prepare)(UWORD bits, ULONG fg, ULONG bg, ULONG maskValue, ULONG lead, PreparedRow<Size> &);
    void (*draw)(UBYTE *row, ULONG width, ULONG lead, const PreparedRow<Size> &, ULONG fg, ULONG bg, ULONG maskValue);
};
template <unsigned Size, bool Masked, size_t... M>
constexpr std::array<RowKernel<Size>, 8> RowGroup(std::index_sequence<M...>) {
    return {RowKernel<Size>{Prepare<Size, M, Masked>, Draw<Size, M, Masked>}...};
}
constexpr auto kMasked8 = RowGroup<1, true>(std::make_index_sequence<8>{});
constexpr auto kRows8 = RowGroup<1, false>(std::make_index_sequence<8>{});
constexpr auto kRows16 = RowGroup<2, false>(std::make_index_sequence<8>{});
constexpr auto kRows24 = RowGroup<3, false>(std::make_index_sequence<8>{});
constexpr auto kRows32 = RowGroup<4, false>(std::make_index_sequence<8>{});

// The shared member: pattern rows by the row counter, rotated, each drawn from its prepared
// words. Eight rows are held at once, by pattern row number; a row is prepared again only
// when its bits or its rows' alignment differ from what its place holds.
template <unsigned Size>
void Fill(const SurfaceInfo *s, const PatternRecord *p, LONG x, LONG y, LONG width, LONG height,
          const RowKernel<Size> &kernel, ULONG fg, ULONG bg, ULONG maskValue) {
    if (!DrawableRect(width, height)) return;
    const UWORD *rows = reinterpret_cast<const UWORD *>(uintptr_t(p->Pattern));
    const unsigned n = p->Height % 64;
    const ULONG rowMask = ((n >= 32 ? 0 : 1u << n) - 1) & 0xFFFF;
    const unsigned shift = p->XShift & 15;
    constexpr unsigned kHeld = 8;
    PreparedRow<Size> held[kHeld];
    ULONG key[kHeld];
    for (ULONG &k : key) k = ~0u;
    UBYTE *row = PixelAddress(s, x, y, Size);
    UWORD r = p->FirstRow;
    for (LONG i = 0; i < height; i++, r++, row += s->BytesPerRow) {
        ULONG bits = mem::LoadBE16(rows + (r & rowMask));
        if (shift) bits = ((bits << shift) | (bits >> (16 - shift))) & 0xFFFF;
        const ULONG lead = LeadOf(row), place = (r & rowMask) % kHeld;
        if (key[place] != (bits | lead << 16)) {
            kernel.prepare(UWORD(bits), fg, bg, maskValue, lead, held[place]);
            key[place] = bits | lead << 16;
        }
        kernel.draw(row, UWORD(width), lead, held[place], fg, bg, maskValue);
    }
}

} // namespace

const PatternKernel PatternKernelTable[40] = {
#define K(i) kKernels.k[i]
    K(0),  K(1),  K(2),  K(3),  K(4),  K(5),  K(6),  K(7),  K(8),  K(9),  K(10), K(11), K(12), K(13),
    K(14), K(15), K(16), K(17), K(18), K(19), K(20), K(21), K(22), K(23), K(24), K(25), K(26), K(27),
    K(28), K(29), K(30), K(31), K(32), K(33), K(34), K(35), K(36), K(37), K(38), K(39),
#undef K
};

ULONG DrawSurfacePattern8(const SurfaceInfo *s, const PatternRecord *p, LONG x, LONG y, LONG width, LONG height,
                          ULONG planeMask, ULONG) {
    const unsigned mode = p->DrawMode & 7;
    const ULONG maskValue = (mode & 2) ? planeMask : ~planeMask & 0xFF;
    const RowKernel<1> &k = (planeMask == 255 ? kRows8 : kMasked8)[mode];
    Fill<1>(s, p, x, y, width, height, k, p->Foreground & 0xFF, p->Background & 0xFF, maskValue);
    return 0;
}

ULONG DrawSurfacePattern16(const SurfaceInfo *s, const PatternRecord *p, LONG x, LONG y, LONG width, LONG height,
                           ULONG, ULONG) {
    Fill<2>(s, p, x, y, width, height, kRows16[p->DrawMode & 7], p->Foreground & 0xFFFF, p->Background & 0xFFFF, 0);
    return 0;
}

ULONG DrawSurfacePattern24(const SurfaceInfo *s, const PatternRecord *p, LONG x, LONG y, LONG width, LONG height,
                           ULONG, ULONG) {
    Fill<3>(s, p, x, y, width, height, kRows24[p->DrawMode & 7], ops::Swap24(p->Foreground),
            ops::Swap24(p->Background), 0);
    return 0;
}

ULONG DrawSurfacePattern32(const SurfaceInfo *s, const PatternRecord *p, LONG x, LONG y, LONG width, LONG height,
                           ULONG, ULONG) {
    Fill<4>(s, p, x, y, width, height, kRows32[p->DrawMode & 7], p->Foreground, p->Background, 0);
    return 0;
}

} // namespace pixelengine
