// Template expansion: one kernel per pixel size and draw mode walks each row's template
// words, skipping clear words and drawing set ones as solid runs.
#include <pixelengine/templates.h>
#include <pixelengine/families.h>
#include "../memory/pixel_runs.h"
#include "../fills/span_kernel.h"
#include <algorithm>
#include <optional>
#include <utility>

namespace pixelengine {

namespace {

// A foreground or background store: 8-bit pixels keep the bits outside the plane mask.
template <unsigned Size> inline void Put(UBYTE *p, ULONG value, ULONG mask) {
    if constexpr (Size == 1) *p = UBYTE(mask == 0xFF ? value : (value & mask) | (*p & ~mask));
    else ops::Store<Size>(p, value);
}

template <unsigned Size> constexpr ULONG ComplementOf(ULONG mask) { return Size == 3 ? 0xFFFFFF : mask; }



// Pixels of one word's bits: n pixels from bit `first` down.
template <unsigned Size, unsigned Column>
void TemplateWord(UBYTE *d, UWORD bits, unsigned first, unsigned n, ULONG fg, ULONG bg, ULONG mask) {
    const UWORD span = UWORD(((1u << (first + 1)) - 1) & ~((1u << (first + 1 - n)) - 1));
    const UWORD set = bits & span;
    if constexpr (Column == 2) {
        if (set == 0) return;
        if (set == span) return runs::Complement<Size>(d, n, ComplementOf<Size>(mask));
    }
    if constexpr (Column == 0) {
        if (set == 0) return;
    }
    unsigned i = 0;
    if constexpr (Size <= 2) {
        // 1- and 2-byte pixels a word at a time: each group of template bits becomes a mask
        // of whole pixels.
        constexpr unsigned per = 4 / Size;
        const ULONG lanes = Size == 1 ? 0x01010101u : 0x00010001u;
        const ULONG keepNone = Size == 1 ? (mask & 0xFF) * lanes : 0xFFFFFFFF;
        const ULONG fgWord = (fg & (Size == 1 ? 0xFF : 0xFFFF)) * lanes;
        const ULONG bgWord = (bg & (Size == 1 ? 0xFF : 0xFFFF)) * lanes;
        const ULONG xorWord = (mask & (Size == 1 ? 0xFF : 0xFFFF)) * lanes;
        for (; i + per <= n; i += per, d += 4) {
            const unsigned group = (bits >> (first + 1 - i - per)) & ((1u << per) - 1);
            const ULONG m = runs::kPixelMasks<Size>[group];
            const ULONG old = mem::LoadBE32(d);
            ULONG v;
            if constexpr (Column == 0) v = (old & ~(m & keepNone)) | (fgWord & m & keepNone);
            else if constexpr (Column == 1) v = (old & ~keepNone) | (((fgWord & m) | (bgWord & ~m)) & keepNone);
            else v = old ^ (xorWord & m);
            mem::StoreBE32(d, v);
        }
    }
    for (; i < n; i++, d += Size) {
        const bool on = (bits >> (first - i)) & 1;
        if constexpr (Column == 1) Put<Size>(d, on ? fg : bg, mask);
        else if (on) {
            if constexpr (Column == 0) Put<Size>(d, fg, mask);
            else ops::Store<Size>(d, ops::Load<Size>(d) ^ ComplementOf<Size>(mask));
        }
    }
}

// The masks of four 3-byte pixels (three words) by their template bits, first pixel in bit 3.
constexpr std::array<ULONG, 48> MakeTriplePixelMasks() {
    std::array<ULONG, 48> t{};
    for (unsigned g = 0; g < 16; g++)
        for (unsigned byte = 0; byte < 12; byte++)
            if ((g >> (3 - byte / 3)) & 1) t[3 * g + byte / 4] |= 0xFFu << (24 - 8 * (byte % 4));
    return t;
}
constexpr std::array<ULONG, 48> kTriplePixelMasks = MakeTriplePixelMasks();

// A whole template word with every pixel bit written. 1- and 2-byte pixels: two-colour
// words are looked up by each group of template bits, plain ones merge the foreground in
// through the pixel masks. 4-byte pixels: each pen chosen by a mask of its bit. 3-byte
// pixels four to three words looked up by their four bits: the two-colour words whole, the
// plain ones the foreground's words merged in under the pixels' masks. No
// branch within a word: under emulation the jumps cost more than the arithmetic.
template <unsigned Size, unsigned Column> struct WholeWords {
    static constexpr unsigned per = Size <= 2 ? 4 / Size : 1, groups = 1u << per;
    static constexpr ULONG lanes = Size == 1 ? 0x01010101u : 0x00010001u, pixel = Size == 1 ? 0xFF : 0xFFFF;
    ULONG fgWord = 0, bgWord = 0, words[groups] = {};
    ULONG triple[Size == 3 && Column == 1 ? 48 : 1] = {}; // 3-byte two-colour words
    ULONG phase[3] = {}; // 3-byte pixels: the foreground's words from each byte of a pixel
    WholeWords(ULONG fg, ULONG bg) {
        if constexpr (Size <= 2) {
            fgWord = (fg & pixel) * lanes, bgWord = (bg & pixel) * lanes;
            for (unsigned g = 0; g < groups; g++)
                words[g] = (fgWord & runs::kPixelMasks<Size>[g]) | (bgWord & ~runs::kPixelMasks<Size>[g]);
        } else {
            fgWord = Size == 3 ? fg & 0xFFFFFF : fg, bgWord = Size == 3 ? bg & 0xFFFFFF : bg;
        }
        if constexpr (Size == 3) {
            const ULONG v = fgWord, w[3] = {v << 8 | v >> 16, v << 16 | v >> 8, v << 24 | v};
            phase[0] = w[0], phase[1] = w[1], phase[2] = w[2];
            if constexpr (Column == 1)
                for (unsigned g = 0; g < 16; g++) {
                    ULONG *t = triple + 3 * g;
                    auto pen = [&](unsigned i) { return (g >> (3 - i)) & 1 ? fgWord : bgWord; };
                    t[0] = pen(0) << 8 | pen(1) >> 16, t[1] = pen(1) << 16 | pen(2) >> 8, t[2] = pen(2) << 24 | pen(3);
                }
        }
    }
    // Pixel K's pen (two-colour) or the merge of the foreground into `old` (plain).
    template <unsigned K> ULONG Pen(ULONG bits) const {
        const ULONG on = 0 - ULONG((bits >> (15 - K)) & 1);
        return bgWord ^ ((fgWord ^ bgWord) & on);
    }
    // 2-byte pixels: the bits spread out, the even pixels' bits moved to the top half, so
    // that word K's two bits are one shift and an and away, multiplied out to the pixels'
    // masks (a shift and a subtraction).
    static ULONG Spread(UWORD b) { return ((ULONG(b) >> 1) & 0x5555) << 16 | (b & 0x5555); }
    template <unsigned K> static ULONG PixelMask(ULONG spread) {
        return ((spread >> (14 - 2 * K)) & 0x00010001) * 0xFFFF;
    }
    template <unsigned K> void Group(UBYTE *d, ULONG bits) const {
        if constexpr (Size <= 2) {
            const unsigned group = (bits >> (16 - per * (K + 1))) & (groups - 1);
            if constexpr (Column == 1) {
                mem::StoreBE32(d + 4 * K, words[group]);
            } else {
                // 2-byte pixels: the masks worked out in registers (a table load costs as
                // much as the store under emulation).
                const ULONG m = Size == 2 ? PixelMask<K>(bits) : runs::kPixelMasks<Size>[group];
                mem::StoreBE32(d + 4 * K, (mem::LoadBE32(d + 4 * K) & ~m) | (fgWord & m));
            }
        } else if constexpr (Size == 4) {
            if constexpr (Column == 1) {
                mem::StoreBE32(d + 4 * K, Pen<K>(bits));
            } else {
                const ULONG old = mem::LoadBE32(d + 4 * K), on = 0 - ULONG((bits >> (15 - K)) & 1);
                mem::StoreBE32(d + 4 * K, old ^ ((fgWord ^ old) & on));
            }
        } else if constexpr (K % 4 == 0) { // 3-byte: pixels K .. K + 3 in three words
            const unsigned g = (bits >> (12 - K)) & 15;
            UBYTE *q = d + 3 * K;
            if constexpr (Column == 1) {
                const ULONG *t = triple + 3 * g;
                mem::StoreBE32(q, t[0]), mem::StoreBE32(q + 4, t[1]), mem::StoreBE32(q + 8, t[2]);
            } else {
                // Written out: a loop of three turns costs more under emulation than the
                // merges.
                const ULONG *m = kTriplePixelMasks.data() + 3 * g;
                auto merge = [&](unsigned i) {
                    const ULONG old = mem::LoadBE32(q + 4 * i);
                    mem::StoreBE32(q + 4 * i, old ^ ((old ^ phase[i]) & m[i]));
                };
                merge(0), merge(1), merge(2);
            }
        }
    }
    template <size_t... K> void Groups(UBYTE *d, ULONG bits, std::index_sequence<K...>) const {
        (Group<K>(d, bits), ...);
    }
    void Draw(UBYTE *d, UWORD bits) const {
        if constexpr (Column == 0) {
            if (bits == 0) return;
        }
        const ULONG v = Size == 2 && Column == 0 ? Spread(bits) : bits;
        Groups(d, v, std::make_index_sequence<Size <= 2 ? 16 / per : 16>{});
    }
};

// Which kernels have the whole-word path: those that neither complement nor keep bits.
template <unsigned Size, unsigned Column> constexpr bool kHasWholeWords = Column < 2;

template <unsigned Size, unsigned Column>
void TemplateRows(UBYTE *d, LONG destinationStep, const TemplateRecord *t, LONG templateStep, ULONG width,
                  ULONG height, ULONG mask) {
    const LONG stepBytes = destinationStep * LONG(Size == 3 ? 1 : Size);
    const unsigned offset = t->Offset & 15;
    const bool inverse = t->DrawMode & DrawModeInverse;
    ULONG fg = t->Foreground, bg = t->Background;
    // Column 1 swaps the pens; the others invert the template bits (same result).
    if (Column == 1 && inverse) std::swap(fg, bg);
    const UWORD flip = Column != 1 && inverse ? 0xFFFF : 0;
    const UBYTE *row = reinterpret_cast<const UBYTE *>(uintptr_t(t->Memory));
    // Whole words take their own path when no plane-mask bits are kept (only 8-bit pixels
    // keep any).
    [[maybe_unused]] std::optional<WholeWords<Size, Column & 1>> wholeWords;
    [[maybe_unused]] const WholeWords<Size, Column & 1> *whole = nullptr;
    if constexpr (kHasWholeWords<Size, Column>) {
        if (Size > 1 || (mask & 0xFF) == 0xFF) whole = &wholeWords.emplace(fg, bg);
    }
    for (UWORD r = 0; r < UWORD(height); r++) {
        if constexpr (Column == 3) {
            runs::Complement<Size>(d, width, ComplementOf<Size>(mask));
            d += width * Size + stepBytes;
            continue;
        }
        // A first word the row starts within or does not fill, the whole words in a loop of
        // their own, then the last word's pixels.
        ULONG left = width;
        const UBYTE *w = row;
        if (offset || left < 16) {
            const unsigned n = unsigned(std::min<ULONG>(16 - offset, left));
            TemplateWord<Size, Column>(d, UWORD(mem::LoadBE16(w) ^ flip), 15 - offset, n, fg, bg, mask);
            w += 2, d += n * Size, left -= n;
        }
        ULONG words = left / 16;
        if constexpr (kHasWholeWords<Size, Column>) {
            if (whole)
                for (; words; words--, w += 2, d += 16 * Size) whole->Draw(d, UWORD(mem::LoadBE16(w) ^ flip));
        }
        for (; words; words--, w += 2, d += 16 * Size)
            TemplateWord<Size, Column>(d, UWORD(mem::LoadBE16(w) ^ flip), 15, 16, fg, bg, mask);
        if (left % 16) {
            TemplateWord<Size, Column>(d, UWORD(mem::LoadBE16(w) ^ flip), 15, unsigned(left % 16), fg, bg, mask);
            w += 2, d += (left % 16) * Size;
        }
        d += stepBytes;
        row = w + 2 * templateStep;
    }
}

template <unsigned Size, size_t... C> constexpr void Row(TemplateKernel *at, std::index_sequence<C...>) {
    ((at[C] = TemplateRows<Size, C & 3>), ...);
}
template <unsigned Size, bool Keep, size_t... C> constexpr void Spans(SpanKernel *at, std::index_sequence<C...>) {
    // Complementing never keeps bits: the full-mask row shares the partial row's kernels.
    ((at[C] = SpanRow<Size, C & 3, Keep || (C & 2)>), ...);
}

constexpr TemplateKernels MakeTable() {
    TemplateKernels t{};
    Row<1>(t.templates[0], std::make_index_sequence<8>{});
    Row<2>(t.templates[1], std::make_index_sequence<8>{});
    Row<3>(t.templates[2], std::make_index_sequence<8>{});
    Row<4>(t.templates[3], std::make_index_sequence<8>{});
    Spans<1, true>(t.spans[0], std::make_index_sequence<8>{});
    Spans<1, false>(t.spans[1], std::make_index_sequence<8>{});
    Spans<2, false>(t.spans[2], std::make_index_sequence<8>{});
    return t;
}

// The shared member: the destination and both row steps, then the kernel.
ULONG Draw(const SurfaceInfo *s, const TemplateRecord *t, LONG x, LONG y, LONG width, LONG height, ULONG bytes,
           unsigned row, ULONG mask) {
    if (!DrawableRect(width, height)) return 0;
    UBYTE *d = PixelAddress(s, x, y, bytes);
    const LONG rowBytes = s->BytesPerRow;
    const LONG destinationStep = bytes == 3 ? rowBytes - width * 3 : rowBytes / LONG(bytes) - width;
    const LONG templateStep = (t->BytesPerRow - 2 * (((t->Offset & 15) + 15 + width) / 16)) / 2;
    TemplateKernelTable.templates[row][t->DrawMode & 7](d, destinationStep, t, templateStep, ULONG(width),
                                                        ULONG(height), mask);
    return 0;
}

} // namespace

constinit const TemplateKernels TemplateKernelTable = MakeTable();

ULONG DrawSurfaceTemplate8(const SurfaceInfo *s, const TemplateRecord *t, LONG x, LONG y, LONG width, LONG height,
                           ULONG planeMask, ULONG) {
    return Draw(s, t, x, y, width, height, 1, 0, planeMask & 0xFF);
}
ULONG DrawSurfaceTemplate16(const SurfaceInfo *s, const TemplateRecord *t, LONG x, LONG y, LONG width, LONG height,
                            ULONG, ULONG format) {
    return Draw(s, t, x, y, width, height, 2, 1, FormatInversionMask[format] & 0xFFFF);
}
ULONG DrawSurfaceTemplate24(const SurfaceInfo *s, const TemplateRecord *t, LONG x, LONG y, LONG width, LONG height,
                            ULONG, ULONG format) {
    // The kernels store bits 16-23 first; the pens hold the first byte in bits 0-7.
    TemplateRecord swapped = *t;
    swapped.Foreground = ops::Swap24(t->Foreground);
    swapped.Background = ops::Swap24(t->Background);
    return Draw(s, &swapped, x, y, width, height, 3, 2, FormatInversionMask[format]);
}
ULONG DrawSurfaceTemplate32(const SurfaceInfo *s, const TemplateRecord *t, LONG x, LONG y, LONG width, LONG height,
                            ULONG, ULONG format) {
    return Draw(s, t, x, y, width, height, 4, 3, FormatInversionMask[format]);
}

} // namespace pixelengine
