// The minterm word functions and the 8-bit minterm blit with its row routines.
#include <pixelengine/minterm.h>
#include <pixelengine/families.h>
#include <pixelengine/engine.h>
#include <pixelengine/vector_rect.h>
#include "../memory/memory_access.h"
#include <utility>

namespace pixelengine {

namespace {

// Bit 3 of M covers source and destination both set, bit 2 source only, bit 1 destination only,
// bit 0 neither. M 10 (bits 3 and 1) therefore gives back the destination, so its functions
// compile to nothing and skip the load and store.
template <unsigned M> void Word32(ULONG s, ULONG *d) {
    if constexpr (M != 10) mem::Store32(d, ApplyMinterm(M, s, mem::Load32(d)));
}
template <unsigned M> void Word16(UWORD s, UWORD *d) {
    if constexpr (M != 10) mem::Store16(d, UWORD(ApplyMinterm(M, s, mem::Load16(d))));
}
template <unsigned M> void Masked16(UWORD s, UWORD *d, UWORD keep) {
    if constexpr (M != 10) {
        UWORD old = mem::Load16(d);
        // Bits set in keep come from the old destination and the others from the minterm result.
        mem::Store16(d, UWORD((ApplyMinterm(M, s, old) & ~ULONG(keep)) | (old & keep)));
    }
}
template <unsigned M> void Masked32(ULONG s, ULONG *d, ULONG keep) {
    if constexpr (M != 10) {
        ULONG old = mem::Load32(d);
        mem::Store32(d, (ApplyMinterm(M, s, old) & ~keep) | (old & keep));
    }
}

template <size_t... M> MintermFunctions MakeTable(std::index_sequence<M...>) {
    MintermFunctions t{{Word32<M>...}, {Word16<M>...}, {Masked16<M>...}, {Masked32<M>...}, {}, {}};
    // The two tables left empty above are filled here. GenericBlit indexes pixelMinterms by bytes
    // per pixel times 16 plus the minterm: 3 bytes with minterm 6 gives entry 54, Pixel24<6>.
    MakePixelReaderTable(t.pixelReaders);
    MakePixelMintermTable(t.pixelMinterms);
    return t;
}

// One byte through a 16-bit function: the byte is the low byte of a 16-bit temporary.
template <typename Apply> void Byte(UBYTE *d, Apply apply) {
    // The upper half starts as zero and may come back set: a NOT of source 0x0F yields 0xFFF0. The
    // final cast drops it, leaving 0xF0.
    UWORD t = *d;
    apply(&t);
    *d = UBYTE(t);
}

// The walk shared by the four row routines: single bytes until the aligning address (the
// source, or the destination without one) is a multiple of 4, words, then single bytes;
// backward from the row ends.
template <bool Backward, typename OnByte, typename OnWord>
void WalkRow(const UBYTE *s, UBYTE *d, LONG width, OnByte onByte, OnWord onWord) {
    // A negative width must leave before the conversion to ULONG, which would turn it into a huge
    // count.
    if (width <= 0) return;
    ULONG n = ULONG(width);
    if constexpr (Backward) {
        // Backward walks start one past the last byte, and step moves the pointers down before
        // each access. A null source stays null throughout, since it tells the callbacks that
        // there is no source.
        if (s) s += n;
        d += n;
    }
    // Only one address gets aligned, so with a source the destination words may be unaligned.
    // Backward, the test applies to the end address: a source ending at an address 6 past a
    // multiple of 4 takes two single bytes first.
    auto aligned = [&] { return ((s ? uintptr_t(s) : uintptr_t(d)) & 3) == 0; };
    auto step = [&](unsigned w) {
        if constexpr (Backward) {
            if (s) s -= w;
            d -= w;
        }
        if (w == 1) onByte(s, d);
        else onWord(s, d);
        if constexpr (!Backward) {
            if (s) s += w;
            d += w;
        }
        n -= w;
    };
    while (n && !aligned()) step(1);
    while (n >= 4) step(4);
    while (n) step(1);
}

} // namespace

const MintermFunctions MintermFunctionTable = MakeTable(std::make_index_sequence<16>{});

namespace {

// F16 and F32 are the word functions, or callables that the compiler can inline.
template <bool Backward, typename F16, typename F32>
void PlainRow(const UBYTE *s, UBYTE *d, LONG width, F16 f16, F32 f32) {
    // A null source reads as zero, which does not matter for minterms that ignore it.
    WalkRow<Backward>(
        s, d, width, [&](const UBYTE *sp, UBYTE *dp) { Byte(dp, [&](UWORD *t) { f16(sp ? *sp : 0, t); }); },
        [&](const UBYTE *sp, UBYTE *dp) { f32(sp ? mem::Load32(sp) : 0, reinterpret_cast<ULONG *>(dp)); });
}

// The source's bytes and words are cut to the plane mask before the masked function.
template <bool Backward, typename F16, typename F32>
void MaskedRow(const UBYTE *s, UBYTE *d, LONG width, F16 f16, F32 f32, ULONG keep, ULONG planeMask) {
    // With planeMask 0x0F, keep 0xF0 and minterm 12, source 0xAB over destination 0xCD is cut to
    // 0x0B, then joined with the kept 0xC0 to give 0xCB.
    WalkRow<Backward>(
        s, d, width,
        [&](const UBYTE *sp, UBYTE *dp) {
            Byte(dp, [&](UWORD *t) { f16(UWORD(sp ? *sp & planeMask : 0), t, UWORD(keep)); });
        },
        [&](const UBYTE *sp, UBYTE *dp) {
            f32(sp ? mem::Load32(sp) & planeMask : 0, reinterpret_cast<ULONG *>(dp), keep);
        });
}

// The blit's own rows: one kernel per minterm, direction and masking, with the minterm's
// word functions inlined (the same bytes as the row routines with the table's functions).
using RowKernel = void (*)(const UBYTE *s, UBYTE *d, LONG width, ULONG keep, ULONG planeMask);

// Masked and plain kernels share one signature so that they fit one table; the plain ones ignore
// keep and planeMask.
template <unsigned M, bool Backward, bool Masked> void Kernel(const UBYTE *s, UBYTE *d, LONG width, ULONG keep,
                                                            ULONG planeMask) {
    if constexpr (Masked)
        MaskedRow<Backward>(
            s, d, width, [](UWORD a, UWORD *b, UWORD k) { Masked16<M>(a, b, k); },
            [](ULONG a, ULONG *b, ULONG k) { Masked32<M>(a, b, k); }, keep, planeMask);
    else
        PlainRow<Backward>(
            s, d, width, [](UWORD a, UWORD *b) { Word16<M>(a, b); }, [](ULONG a, ULONG *b) { Word32<M>(a, b); });
}

struct RowKernels {
    RowKernel rows[2][2][16]; // [masked][backward][minterm]
};

// The nesting must follow the index order masked, backward, minterm, while Kernel takes its
// arguments as minterm, backward, masked.
template <size_t... M> constexpr RowKernels MakeKernels(std::index_sequence<M...>) {
    return RowKernels{{{{Kernel<M, false, false>...}, {Kernel<M, true, false>...}},
                       {{Kernel<M, false, true>...}, {Kernel<M, true, true>...}}}};
}

constexpr RowKernels kRowKernels = MakeKernels(std::make_index_sequence<16>{});

} // namespace

void BlitClutRowForward(const UBYTE *s, UBYTE *d, LONG width, Word16Function f16, Word32Function f32) {
    PlainRow<false>(s, d, width, f16, f32);
}

void BlitClutRowBackward(const UBYTE *s, UBYTE *d, LONG width, Word16Function f16, Word32Function f32) {
    PlainRow<true>(s, d, width, f16, f32);
}

// The word steps use all four bytes of keep and planeMask, so both need the mask repeated in each
// byte; single bytes use just the lowest.
void BlitClutRowMaskedForward(const UBYTE *s, UBYTE *d, LONG width, Masked16Function f16, Masked32Function f32,
                              ULONG keep, ULONG planeMask) {
    MaskedRow<false>(s, d, width, f16, f32, keep, planeMask);
}

void BlitClutRowMaskedBackward(const UBYTE *s, UBYTE *d, LONG width, Masked16Function f16, Masked32Function f32,
                               ULONG keep, ULONG planeMask) {
    MaskedRow<true>(s, d, width, f16, f32, keep, planeMask);
}

// Picks a row order that survives overlap, then runs one row routine over the rectangle: a masked
// kernel for a partial plane mask, a vector or memory copy for minterm 12, and a plain kernel for
// the rest.
void BlitClutMinterm(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                     LONG width, LONG height, WORD minterm, WORD planeMask) {
    if (!DrawableRect(width, height)) return;
    const PixelEngineBase &e = Engine();
    const UBYTE *srcRow = PixelAddress(source, sx, sy, 1);
    UBYTE *dstRow = PixelAddress(destination, dx, dy, 1);
    LONG srcStep = source->BytesPerRow, dstStep = destination->BytesPerRow;
    // When the destination starts lower, rows go bottom up so that each source row is read before
    // it is overwritten. With sy 0, dy 2 and height 5, row 4 goes to 6 first and row 0 to 2 last.
    // Only coordinates are compared, so separate surfaces may be reversed too, without changing
    // the result.
    if (sy < dy && dy <= sy + height) {
        srcRow += (height - 1) * srcStep;
        dstRow += (height - 1) * dstStep;
        srcStep = -srcStep;
        dstStep = -dstStep;
    }
    const unsigned m = unsigned(minterm) & 15;
    if (SourceIndependent(m)) srcRow = nullptr;
    // Going through UWORD prevents sign extension of a negative plane mask.
    const ULONG mask = ULONG(UWORD(planeMask));
    auto rows = [&](auto row) {
        for (LONG r = 0; r < height; r++) {
            row(srcRow, dstRow);
            dstRow += dstStep;
            if (srcRow) srcRow += srcStep;
        }
    };
    // Exactly 255 selects the unmasked paths; 0xFFFF arrives as -1 and is handled as masked.
    if (planeMask != 255) {
        const ULONG planes = mem::ByteWord(mask), keep = mem::ByteWord(~mask);
        // A move to the right runs each row backward, or it would overwrite source pixels not yet
        // read when a row overlaps itself.
        RowKernel row = kRowKernels.rows[1][sx < dx][m];
        rows([&](const UBYTE *s, UBYTE *d) { row(s, d, width, keep, planes); });
        return;
    }
    if (m == 12) {
        // Minterm 12 depends on the source, so srcRow is not null here.
        const bool srcBoard = InBoardMemory(srcRow), dstBoard = InBoardMemory(dstRow);
        if ((e.Flags & VectorUnitEnabled) && width > 63 && (e.VectorBoardAccess || (!srcBoard && !dstBoard)) &&
            VectorRowsTogether(source, sx, destination, dx, 1)) {
            // This call gets the original coordinates, so the bottom-up start and negated steps
            // set up above do not reach it.
            VectorCopyRect(source, sx, sy, destination, dx, dy, width, height);
            return;
        }
        CopyRoutine copy;
        // Rows moving right take a Move routine because source and destination may overlap. Rows
        // moving left within one line can overlap as well, and those go to the Copy routines.
        if (sx < dx) copy = (srcBoard || dstBoard) ? e.Mem.MoveWithBoard : e.Mem.MoveInMain;
        else if (dstBoard) copy = srcBoard ? e.Mem.CopyBoardToBoard : e.Mem.CopyToBoard;
        else copy = srcBoard ? e.Mem.CopyFromBoard : e.Mem.CopyMainToMain;
        rows([&](const UBYTE *s, UBYTE *d) { copy(s, d, ULONG(width)); });
        return;
    }
    RowKernel row = kRowKernels.rows[0][sx < dx][m];
    rows([&](const UBYTE *s, UBYTE *d) { row(s, d, width, 0, 0); });
}

ULONG BlitClutMember(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                     LONG width, LONG height, ULONG minterm) {
    // Plane mask 255 keeps this entry on the unmasked paths.
    BlitClutMinterm(source, destination, sx, sy, dx, dy, width, height, WORD(minterm & 0xFF), 255);
    return 0;
}

ULONG CopySurfaceRectClut(const SurfaceInfo *s, LONG sx, LONG sy, LONG dx, LONG dy, LONG width, LONG height,
                          ULONG planeMask) {
    // Source and destination are the same surface, so the row and pixel order chosen in
    // BlitClutMinterm matters here.
    BlitClutMinterm(s, s, sx, sy, dx, dy, width, height, 12, WORD(planeMask));
    return 0;
}

} // namespace pixelengine
