// Planar and interpolating scalers.
#include <pixelengine/smooth_scale.h>
#include <pixelengine/engine.h>
#include <pixelengine/planar.h>
#include <pixelengine/tagged_blend.h>
#include <graphics/gfx.h>
#include <interfaces/exec.h>
#include "../memory/memory_access.h"
#include "../memory/scratch.h"
#include <array>

namespace pixelengine {

namespace {

// No range check here: callers clamp x and y to the picture first. The row step is in bytes, so it
// is applied to a byte pointer before the cast back to pixels.
inline ULONG Pixel(const ULONG *pixels, LONG bytesPerRow, LONG x, LONG y) {
    return *reinterpret_cast<const ULONG *>(reinterpret_cast<const UBYTE *>(pixels) + y * bytesPerRow + x * 4);
}

// x and y are 16.16 fixed point: 0x18000 is one and a half pixels. The whole parts pick a 2 x 2
// block and the fractions weight it. Width and height must be at least 1, or the clamp yields -1.
template <bool Alpha>
ULONG Bilinear(const ULONG *pixels, LONG bytesPerRow, LONG width, LONG height, ULONG x, ULONG y) {
    LONG xi = LONG(x >> 16), yi = LONG(y >> 16);
    const ULONG fx = x & 0xFFFF, fy = y & 0xFFFF;
    // The clamp moves the whole part and leaves the fraction. That is harmless at the border,
    // because x1 and y1 then fall back to the same pixel and the weights blend it with itself.
    if (xi > width - 1) xi = width - 1;
    if (yi > height - 1) yi = height - 1;
    const LONG x1 = xi + 1 < width ? xi + 1 : xi, y1 = yi + 1 < height ? yi + 1 : yi;
    // Weights are 16-bit fractions of one. With both fractions 0 the product is 2^32, hence the
    // 64-bit arithmetic. Each weight is truncated, so the four can sum to slightly under 0x10000:
    // with fx = fy = 1 they sum to 0xFFFE, and four channels of 255 give 254.
    const UQUAD w00 = (UQUAD(0x10000 - fx) * (0x10000 - fy)) >> 16, w01 = (UQUAD(fx) * (0x10000 - fy)) >> 16;
    const UQUAD w10 = (UQUAD(0x10000 - fx) * fy) >> 16, w11 = (UQUAD(fx) * fy) >> 16;
    const ULONG c00 = Pixel(pixels, bytesPerRow, xi, yi), c01 = Pixel(pixels, bytesPerRow, x1, yi);
    const ULONG c10 = Pixel(pixels, bytesPerRow, xi, y1), c11 = Pixel(pixels, bytesPerRow, x1, y1);
    ULONG out = 0;
    // Without Alpha the loop starts at red, so the top byte of the result stays 0.
    for (int shift = Alpha ? 24 : 16; shift >= 0; shift -= 8) {
        auto c = [shift](ULONG p) { return UQUAD((p >> shift) & 0xFF); };
        out |= ULONG(((c(c00) * w00 + c(c01) * w01 + c(c10) * w10 + c(c11) * w11) >> 16) & 0xFF) << shift;
    }
    return out;
}

// Entry i: bit k of i at bit 3k.
constexpr std::array<ULONG, 256> MakeColourCodes() {
    // The zero fill is needed because the loop ORs bits in. Entry 5 has bits 0 and 2 set and
    // becomes 1 | 1 << 6 = 65.
    std::array<ULONG, 256> t{};
    for (ULONG i = 0; i < 256; i++)
        for (ULONG k = 0; k < 8; k++) t[i] |= ((i >> k) & 1) << (3 * k);
    return t;
}
constexpr std::array<ULONG, 256> kColourCodes = MakeColourCodes();

// Green, red and blue bits interleaved, most significant first.
inline LONG ColourCode(ULONG p) {
    // Alpha takes no part. The highest code bit is 3 * 7 + 2 = 23, so a code is a non-negative
    // LONG and differences of two codes cannot overflow. The lowest bits of green, red and blue
    // count 4, 2 and 1.
    return LONG(kColourCodes[(p >> 8) & 0xFF] << 2 | kColourCodes[(p >> 16) & 0xFF] << 1 | kColourCodes[p & 0xFF]);
}
inline LONG Distance(LONG a, LONG b) { return a > b ? a - b : b - a; }

} // namespace

ULONG SampleBilinear(const ULONG *pixels, LONG bytesPerRow, LONG width, LONG height, ULONG x, ULONG y) {
    return Bilinear<false>(pixels, bytesPerRow, width, height, x, y);
}
ULONG SampleBilinearAlpha(const ULONG *pixels, LONG bytesPerRow, LONG width, LONG height, ULONG x, ULONG y) {
    return Bilinear<true>(pixels, bytesPerRow, width, height, x, y);
}

// Works on the pixel containing the position; the fractions of x and y are dropped. That pixel c
// is blended with its upper, left or upper-left neighbour, chosen by distance between colour
// codes.
ULONG SampleEdgeDirected(const ULONG *pixels, LONG bytesPerRow, LONG width, LONG height, ULONG x, ULONG y) {
    LONG xi = LONG(x >> 16), yi = LONG(y >> 16);
    if (xi > width - 1) xi = width - 1;
    if (yi > height - 1) yi = height - 1;
    // In row 0 or column 0 the missing neighbour is replaced by c's own row or column. One
    // distance is then 0, so m is 0 and c is blended with a pixel of its own colour.
    const LONG xl = xi > 0 ? xi - 1 : xi, yu = yi > 0 ? yi - 1 : yi;
    const ULONG c = Pixel(pixels, bytesPerRow, xi, yi), up = Pixel(pixels, bytesPerRow, xi, yu);
    const ULONG left = Pixel(pixels, bytesPerRow, xl, yi), diagonal = Pixel(pixels, bytesPerRow, xl, yu);
    const LONG k = ColourCode(c), ku = ColourCode(up), kl = ColourCode(left);
    const LONG du = Distance(k, ku), dl = Distance(k, kl), dd = Distance(k, ColourCode(diagonal));
    const LONG m = dd < (du < dl ? du : dl) ? dd : (du < dl ? du : dl);
    // Up and left at least m apart: c is averaged with the nearest neighbour, ties going to up,
    // then left, then diagonal. With c = 8, up = 9, left = 7 and a distant diagonal, m is 1, up
    // and left are 2 apart, and up is taken.
    if (Distance(ku, kl) >= m) return AveragePixels(c, du == m ? up : dl == m ? left : diagonal);
    // Up and left are closer to each other than c is to its nearest neighbour, so both count: half
    // c, a quarter each of up and left.
    return AveragePixels(c, AveragePixels(up, left));
}

void ScaleSmoothSurface(const SurfaceInfo *source, const SurfaceInfo *destination, ScaleArgs *args) {
    const ULONG sf = source->Format, df = destination->Format;
    // Tested before anything indexes PixelBytes with the source format; an unreadable pair gets
    // size 0 and is refused below.
    const bool readable = sf >= 2 && sf <= 13 && df >= 2 && df <= 13;
    const ULONG dw = readable ? ScaleDivision(args->SrcWidth, args->XDestFactor, args->XSrcFactor) : 0;
    const ULONG dh = readable ? ScaleDivision(args->SrcHeight, args->YDestFactor, args->YSrcFactor) : 0;
    args->DestWidth = UWORD(dw), args->DestHeight = UWORD(dh);
    const LONG sw = args->SrcWidth, sh = args->SrcHeight;
    // Nothing drawn is reported as nothing drawn, whatever the reason.
    auto refuse = [args] { args->DestWidth = args->DestHeight = 0; };
    // No rows or columns to draw: the step divisions would divide by zero.
    if (!readable || !DrawableRect(sw, sh) || !DrawableRect(LONG(dw), LONG(dh))) return refuse();
    // The edge-directed flag wins over the format. Otherwise alpha is interpolated for four-byte
    // sources and left 0 for smaller ones.
    auto sample = (args->Flags & kScaleEdgeDirected) ? SampleEdgeDirected
                  : PixelBytes[sf] == 4             ? SampleBilinearAlpha
                                                    : SampleBilinear;
    // The source rectangle, one destination row and the column positions.
    const UQUAD bytes = (UQUAD(sw) * sh + 2 * UQUAD(dw)) * 4;
    // The sum is formed in 64 bits so that a large rectangle is refused here instead of wrapping
    // to a small allocation.
    if (bytes > 0x7FFFFFFF) return refuse();
    ExecIFace *exec = Engine().Exec;
    ULONG *buffer = static_cast<ULONG *>(exec->AllocVec(ULONG(bytes), 0));
    if (!buffer) return refuse();
    // The buffer holds sw * sh source pixels, then dw output pixels, then dw column positions, all
    // four bytes wide.
    ULONG *rowOut = buffer + size_t(sw) * sh, *columns = rowOut + dw;
    // The step is source over destination size, scaled by 2^15; multiplying by i << 17 and
    // shifting down 16 gives a 16.16 position. For 5 to 10 pixels the step is 16384, and column 1
    // lands at 0x8000, half a pixel. Rounding down keeps positions below the source size.
    const QUAD xstep = (QUAD(sw) << 32) / (QUAD(dw) << 17), ystep = (QUAD(sh) << 32) / (QUAD(dh) << 17);
    for (ULONG i = 0; i < dw; i++) columns[i] = ULONG((QUAD(i) << 17) * xstep >> 16);
    // The whole rectangle is read before the first row is written, so output cannot disturb pixels
    // still to be sampled, even if both surfaces share memory.
    for (LONG r = 0; r < sh; r++) ReadRowToArgb(source, args->SrcX, args->SrcY + r, sw, buffer + size_t(r) * sw);
    for (ULONG j = 0; j < dh; j++) {
        const ULONG y = ULONG((QUAD(j) << 17) * ystep >> 16);
        for (ULONG i = 0; i < dw; i++) rowOut[i] = sample(buffer, sw * 4, sw, sh, columns[i], y);
        WriteRowFromArgb(rowOut, destination, args->DestX, args->DestY + LONG(j), LONG(dw));
    }
    exec->FreeVec(buffer);
}

void ScalePlanarBitMap(ScaleArgs *args) {
    args->DestWidth = UWORD(ScaleDivision(args->SrcWidth, args->XDestFactor, args->XSrcFactor));
    args->DestHeight = UWORD(ScaleDivision(args->SrcHeight, args->YDestFactor, args->YSrcFactor));
    const LONG sw = args->SrcWidth, sh = args->SrcHeight, dw = args->DestWidth, dh = args->DestHeight;
    const BitMap *src = args->SrcBitMap, *dst = args->DestBitMap;
    if (!src || !dst || !DrawableRect(sw, sh) || !DrawableRect(dw, dh)) return;
    // Two bytes for each source column and each source row: their repeat counts.
    Scratch scratch(2 * (ULONG(sw) + ULONG(sh)));
    if (!scratch.get()) return;
    UWORD *xSteps = reinterpret_cast<UWORD *>(scratch.get()), *ySteps = xSteps + sw;
    if (!BuildScaleSteps(xSteps, sw, dw) || !BuildScaleSteps(ySteps, sh, dh)) return;
    // Destination planes beyond the source depth are left as they are.
    ULONG planes = src->Depth < dst->Depth ? src->Depth : dst->Depth;
    if (planes > 8) planes = 8;
    const LONG sRow = src->BytesPerRow, dRow = dst->BytesPerRow;
    for (ULONG p = 0; p < planes; p++) {
        const UBYTE *sPlane = src->Planes[p];
        UBYTE *dPlane = dst->Planes[p];
        // Constant planes have no memory of their own.
        if (!sPlane || !dPlane || sPlane == reinterpret_cast<const UBYTE *>(kOnesPlane) ||
            dPlane == reinterpret_cast<UBYTE *>(kOnesPlane))
            continue;
        // Starts at the 16-bit word holding SrcX; sourceBit selects the pixel inside it. SrcX = 21
        // gives byte offset 2 and bit 10.
        const UBYTE *sp = sPlane + args->SrcY * sRow + (args->SrcX >> 4) * 2;
        LONG destRow = args->DestY;
        SurfaceInfo plane{};
        plane.Memory = ULONG(uintptr_t(dPlane));
        plane.BytesPerRow = WORD(dRow);
        for (LONG r = 0; r < sh; r++, sp += sRow) {
            const LONG n = ySteps[r];
            // A count of 0 drops this source row; sp still advances in the loop header.
            if (!n) continue;
            UBYTE *dp = dPlane + destRow * dRow + (args->DestX >> 4) * 2;
            // The row's bits into 16-bit words; the bits left of DestX and right of the last
            // pixel keep their value.
            ULONG bitsFree = 16 - (args->DestX & 15);
            // For DestX = 21, bitsFree is 11 and the top five bits are kept. On a word boundary
            // bitsFree is 16 and nothing is kept.
            ULONG word = mem::LoadBE16(dp) & ~((1u << bitsFree) - 1) & 0xFFFF;
            const UBYTE *s = sp;
            ULONG sourceBit = 15 - (args->SrcX & 15);
            ULONG sourceWord = mem::LoadBE16(s);
            for (LONG i = 0; i < sw; i++) {
                const ULONG bit = (sourceWord >> sourceBit) & 1;
                for (ULONG k = xSteps[i]; k; k--) {
                    bitsFree--;
                    word |= bit << bitsFree;
                    if (!bitsFree) {
                        mem::StoreBE16(dp, word);
                        dp += 2, word = 0, bitsFree = 16;
                    }
                }
                // The test sees the value before the decrement, so the wrap below 0 is overwritten
                // by 15 at once.
                if (sourceBit-- == 0) {
                    s += 2, sourceBit = 15;
                    // Loads the next word only while pixels remain, so a row ending on a word
                    // boundary does not read past it.
                    if (i + 1 < sw) sourceWord = mem::LoadBE16(s);
                }
            }
            // With bitsFree at 16 no bits are pending and dp already points past the last word
            // written, so it must not be touched.
            if (bitsFree < 16) {
                const ULONG keep = (1u << bitsFree) - 1;
                mem::StoreBE16(dp, word | (mem::LoadBE16(dp) & keep));
            }
            // The finished row onto the rest of its group, doubling.
            for (LONG done = 1; done < n;) {
                // For n = 7 the copies are 1, 2 and 3 rows high. The height never exceeds the rows
                // already done, so source and target rows do not overlap.
                const LONG h = done < n - done ? done : n - done;
                BlitPlaneMinterm(&plane, args->DestX, destRow, &plane, args->DestX, destRow + done, dw, h, 12);
                done += h;
            }
            destRow += n;
        }
    }
}

} // namespace pixelengine
