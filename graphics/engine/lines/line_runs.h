#ifndef PIXELENGINE_LINE_RUNS_H
#define PIXELENGINE_LINE_RUNS_H
// Solid x-major lines as horizontal runs of one pen: the run stores and the slicing of a
// line into runs by the stepping rule.
#include <pixelengine/records.h>
#include "../memory/pixel_ops.h"
#include <algorithm>

namespace pixelengine::line_runs {

// n pixels of one pen from q upwards: 1- and 2-byte pixels as whole words of the pen
// between the pixels up to and after the word boundaries, 3-byte ones as runs of three
// words (four pixels) from the first word boundary, 4-byte ones one by one.
template <unsigned Size> inline void StoreRun(UBYTE *q, LONG n, ULONG pen) {
    if constexpr (Size == 1 || Size == 2) {
        // The ends by one byte and one halfword at most, no loop: the short runs of sloped
        // lines are mostly ends.
        const ULONG word = Size == 1 ? (pen & 0xFF) * 0x01010101u : (pen & 0xFFFF) * 0x10001u;
        LONG bytes = n * LONG(Size);
        if (bytes >= 4) {
            if (Size == 1 && (uintptr_t(q) & 1)) *q++ = UBYTE(word), bytes--;
            if (uintptr_t(q) & 2) mem::StoreBE16(q, UWORD(word)), q += 2, bytes -= 2;
            for (; bytes >= 4; bytes -= 4, q += 4) mem::StoreBE32(q, word);
        }
        if (bytes & 2) mem::StoreBE16(q, UWORD(word)), q += 2;
        if (Size == 1 && (bytes & 1)) *q = UBYTE(word);
    } else if constexpr (Size == 3) {
        // A pixel starts on a word boundary within four pixels; from there the bytes
        // repeat every three words.
        const ULONG v = pen & 0xFFFFFF;
        const ULONG w0 = v << 8 | v >> 16, w1 = v << 16 | v >> 8, w2 = v << 24 | v;
        for (; n && (uintptr_t(q) & 3); n--, q += 3) mem::Store24(q, v);
        for (; n >= 4; n -= 4, q += 12) {
            mem::StoreBE32(q, w0);
            mem::StoreBE32(q + 4, w1);
            mem::StoreBE32(q + 8, w2);
        }
        for (; n; n--, q += 3) mem::Store24(q, v);
    } else {
        for (; n; n--, q += Size) ops::Store<Size>(q, pen);
    }
}

// A short run of n >= 1 pixels of one pen from q up by overlapping stores: words from q
// up to the last one, which ends on the run's last byte and may overlap the one before, so
// no byte past the run is written and runs of up to eight bytes take no loop. 3-byte
// pixels: the words of each byte phase in turn.
template <unsigned Size> inline void StoreShortRun(UBYTE *q, LONG n, ULONG pen) {
    if constexpr (Size == 4) {
        // Two to four pixels as the first two and the last two, which may coincide.
        if (n >= 2 && n <= 4) {
            UBYTE *const end = q + 4 * n - 4;
            mem::StoreBE32(q, pen), mem::StoreBE32(q + 4, pen);
            mem::StoreBE32(end - 4, pen), mem::StoreBE32(end, pen);
            return;
        }
#pragma GCC unroll 1
        for (; n; n--, q += 4) mem::StoreBE32(q, pen);
    } else if constexpr (Size == 3) {
        const ULONG v = pen & 0xFFFFFF;
        if (n == 1) return mem::Store24(q, v);
        ULONG a = v << 8 | v >> 16, b = v << 16 | v >> 8, c = v << 24 | v;
        const ULONG last = c; // the last word starts on a pixel's third byte
        UBYTE *const end = q + 3 * n - 4;
#pragma GCC unroll 1
        for (; q + 4 < end; q += 4) {
            mem::StoreBE32(q, a);
            const ULONG t = a;
            a = b, b = c, c = t;
        }
        mem::StoreBE32(q, a);
        mem::StoreBE32(end, last);
    } else {
        const ULONG word = Size == 1 ? (pen & 0xFF) * 0x01010101u : (pen & 0xFFFF) * 0x10001u;
        const LONG bytes = n * LONG(Size);
        if (bytes >= 4) {
            UBYTE *const end = q + bytes - 4;
#pragma GCC unroll 1
            for (; q + 4 < end; q += 4) mem::StoreBE32(q, word);
            mem::StoreBE32(q, word);
            mem::StoreBE32(end, word);
        } else if (bytes >= 2) {
            mem::StoreBE16(q, UWORD(word));
            mem::StoreBE16(q + bytes - 2, UWORD(word));
        } else {
            *q = UBYTE(word);
        }
    }
}

// A pen as the words and halves that start at each byte of a pixel (all alike but for
// 3-byte pixels, whose bytes repeat every three).
template <unsigned Size> struct RunPen {
    ULONG word[3];
    UWORD half[3];
    explicit RunPen(ULONG pen) {
        if constexpr (Size == 3) {
            const ULONG v = pen & 0xFFFFFF;
            word[0] = v << 8 | v >> 16, word[1] = v << 16 | v >> 8, word[2] = v << 24 | v;
        } else {
            const ULONG w = Size == 1 ? mem::ByteWord(pen) : Size == 2 ? (pen & 0xFFFF) * 0x10001u : pen;
            word[0] = word[1] = word[2] = w;
        }
        for (unsigned k = 0; k < 3; k++) half[k] = UWORD(word[k] >> 16);
    }
    // The word or half at Offset bytes from the run's first byte (negative: back from its
    // end; runs are whole pixels, so both give the byte's place within its pixel).
    template <LONG Offset> void Word(UBYTE *at) const { mem::StoreBE32(at + Offset, word[Phase(Offset)]); }
    template <LONG Offset> void Half(UBYTE *at) const { mem::StoreBE16(at + Offset, half[Phase(Offset)]); }
    static constexpr unsigned Phase(LONG offset) { return Size == 3 ? unsigned((offset % 3 + 3) % 3) : 0; }
};

// How the runs of a line are stored once every run is `shortest` or one pixel longer: by
// a fixed set of overlapping stores from the first byte and back from the end that covers
// any length between the two, where one exists; otherwise through StoreShortRun.
enum class RunStores { Bytes1To2, Halves2To4, Pixel3Bytes3To6, Pixel3Bytes6To9, Words4To8, Words8To16, Words16To32, Loop };
template <unsigned Size> constexpr RunStores StoresFor(LONG shortest) {
    const LONG lo = shortest * LONG(Size), hi = lo + LONG(Size);
    if (Size == 3 && lo == 3) return RunStores::Pixel3Bytes3To6;
    if (Size == 3 && lo == 6) return RunStores::Pixel3Bytes6To9;
    if (hi <= 2) return RunStores::Bytes1To2;
    if (lo >= 2 && hi <= 4) return RunStores::Halves2To4;
    if (lo >= 4 && hi <= 8) return RunStores::Words4To8;
    if (lo >= 8 && hi <= 16) return RunStores::Words8To16;
    if (lo >= 16 && hi <= 32) return RunStores::Words16To32;
    return RunStores::Loop;
}

// The bytes [q, end) of one run by the stores of S.
template <unsigned Size, RunStores S> inline void StoreRunBytes(UBYTE *q, UBYTE *end, const RunPen<Size> &pen) {
    if constexpr (S == RunStores::Bytes1To2) {
        *q = UBYTE(pen.word[0]), end[-1] = UBYTE(pen.word[0]);
    } else if constexpr (S == RunStores::Halves2To4) {
        pen.template Half<0>(q), pen.template Half<-2>(end);
    } else if constexpr (S == RunStores::Pixel3Bytes3To6) {
        pen.template Half<0>(q), q[2] = UBYTE(pen.word[2]);
        pen.template Half<-3>(end), pen.template Half<-2>(end);
    } else if constexpr (S == RunStores::Pixel3Bytes6To9) {
        pen.template Word<0>(q), pen.template Half<-6>(end), pen.template Word<-4>(end);
    } else if constexpr (S == RunStores::Words4To8) {
        pen.template Word<0>(q), pen.template Word<-4>(end);
    } else if constexpr (S == RunStores::Words8To16) {
        pen.template Word<0>(q), pen.template Word<4>(q);
        pen.template Word<-8>(end), pen.template Word<-4>(end);
    } else if constexpr (S == RunStores::Words16To32) {
        pen.template Word<0>(q), pen.template Word<4>(q), pen.template Word<8>(q), pen.template Word<12>(q);
        pen.template Word<-16>(end), pen.template Word<-12>(end), pen.template Word<-8>(end);
        pen.template Word<-4>(end);
    } else {
        StoreShortRun<Size>(q, (end - q) / LONG(Size), pen.word[0] >> (Size == 3 ? 8 : 0));
    }
}

// The runs of a line in its settled state: `f` is the error plus up * (shortest - 1),
// whose sign tells the longer runs; `step` what every run adds to it (up more for the
// longer ones). Stores runs while `left` pixels hold one of each length for sure, counted
// off in batches that cannot pass the end, so the loop tests no length. p is the first
// pixel of the next run (the rightmost for leftward lines); minor is the minor step in
// bytes.
template <unsigned Size, bool Rightward, RunStores S>
void SettledRuns(UBYTE *&at, LONG &pixels, LONG &error, const RunPen<Size> &pen, LONG shortest, LONG up, LONG step,
                 LONG minor) {
    // Locals: the stores may alias the references.
    UBYTE *p = at;
    LONG left = pixels, f = error;
    auto one = [&] {
        // 1: one pixel more. The product, not a mask from an arithmetic shift, which
        // sets the carry, costly to emulate.
        const LONG longer = LONG(ULONG(f) >> 31);
        f += step + up * longer;
        const LONG run = shortest + longer;
        if constexpr (Rightward) {
            UBYTE *const end = p + run * LONG(Size);
            StoreRunBytes<Size, S>(p, end, pen);
            p = end + minor;
        } else {
            UBYTE *const q = p + LONG(Size) - run * LONG(Size);
            StoreRunBytes<Size, S>(q, p + Size, pen);
            p = q - LONG(Size) + minor;
        }
        left -= run;
    };
    // Two runs a turn: under emulation a turn of the loop costs about as much as a run.
    while (left > shortest) {
        LONG n = left / (shortest + 1);
        for (; n >= 2; n -= 2) one(), one();
        for (; n; n--) one();
    }
    at = p, pixels = left, error = f;
}

template <unsigned Size, bool Rightward>
void SettledRunsFor(UBYTE *&p, LONG &left, LONG &f, ULONG pen, LONG shortest, LONG up, LONG step, LONG minor) {
    const RunPen<Size> words(pen);
    switch (StoresFor<Size>(shortest)) {
#define PIXELENGINE_RUNS(S)                                                                                            \
    case RunStores::S: return SettledRuns<Size, Rightward, RunStores::S>(p, left, f, words, shortest, up, step, minor);
        PIXELENGINE_RUNS(Bytes1To2)
        PIXELENGINE_RUNS(Halves2To4)
        PIXELENGINE_RUNS(Pixel3Bytes3To6)
        PIXELENGINE_RUNS(Pixel3Bytes6To9)
        PIXELENGINE_RUNS(Words4To8)
        PIXELENGINE_RUNS(Words8To16)
        PIXELENGINE_RUNS(Words16To32)
        PIXELENGINE_RUNS(Loop)
#undef PIXELENGINE_RUNS
    }
}

// The pixels of the stepping rule, stored as runs along the row; runs leftwards are stored
// from their lowest address. major and minor are steps in bytes. While the deltas keep the
// 16-bit error from wrapping (0 < minor delta <= major delta < 2^14) the runs are sliced
// whole: a run is the pixels before the error turns non-negative, then the one that takes
// the minor step. Once the error is within [down, down + up) (after the first run at the
// latest) it stays there, and every run has one of two lengths, told apart by the sign of
// the error; before that a run's length comes from a division. Other deltas step the error
// pixel by pixel.
template <unsigned Size> void SolidRuns(UBYTE *p, const LineRecord *l, ULONG pen, LONG major, LONG minor) {
    const LONG pixels = l->Count < 0 ? 1 : LONG(l->Count) + 1;
    const WORD a = l->MinorDelta, b = l->MajorDelta;
    if (a == 0 && l->Error < 0) // the error never changes: one run
        return StoreRun<Size>(major > 0 ? p : p - LONG(Size) * (pixels - 1), pixels, pen);
    if (a > 0 && a <= b && b < 0x4000) {
        const LONG up = 2 * LONG(a), down = 2 * (LONG(a) - b);
        // Pixels before the error turns non-negative from err.
        auto before = [up](LONG err) { return err >= 0 ? 0 : (up - 1 - err) / up; };
        const LONG shortest = before(down + up - 1) + 1, upShortest = up * (shortest - 1);
        // Leftward runs start run - 1 pixels below p.
        const LONG back = major > 0 ? 0 : LONG(Size);
        auto store = [&](LONG run) {
            StoreShortRun<Size>(p - back * (run - 1), run, pen);
            p += major * run + minor;
        };
        LONG e = l->Error, left = pixels;
        while (left > 0 && ULONG(e - down) >= ULONG(up)) {
            const LONG m = before(e), run = std::min(m + 1, left);
            e += up * m + down;
            store(run);
            left -= run;
        }
        auto next = [&] {
            const LONG t = e + upShortest, longer = t >> 31; // -1: one pixel more
            e = t + (up & longer) + down;
            return shortest - longer;
        };
        // Runs that cannot pass the line's end, then the last ones cut to it.
        LONG f = e + upShortest;
        if (major > 0) SettledRunsFor<Size, true>(p, left, f, pen, shortest, up, upShortest + down, minor);
        else SettledRunsFor<Size, false>(p, left, f, pen, shortest, up, upShortest + down, minor);
        e = f - upShortest;
        while (left > 0) {
            const LONG run = std::min(next(), left);
            store(run);
            left -= run;
        }
        return;
    }
    WORD e = l->Error;
    for (LONG j = 0; j < pixels;) {
        LONG run = 0;
        bool minorStep = false;
        while (j < pixels && !minorStep) {
            run++, j++;
            minorStep = e >= 0;
            e = minorStep ? WORD(e + 2 * (a - b)) : WORD(e + 2 * a);
        }
        StoreRun<Size>(major > 0 ? p : p - LONG(Size) * (run - 1), run, pen);
        p += major * run;
        if (minorStep) p += minor;
    }
}

} // namespace pixelengine::line_runs

#endif
