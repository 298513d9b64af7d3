// The video overlay: the chip's one overlay scaler. An overlay keeps its attributes; every
// change recomputes the scaler registers it affects (position and clip, colour key,
// increments and filters, buffer addresses) into a shadow block that goes to the chip in
// one locked load. Buffers live in card memory, allocated through the graphics core.
#include "radeon2d.h"
#include <proto/exec.h>
#include <cmath>

namespace radeon2d {

// Drives one overlay at a time through a block of shadow registers kept in the board's chip data,
// where a filled slot also marks the scaler as taken. Creation checks the request, allocates
// buffers and shadow, then hands over to UpdateOverlay, which later attribute changes and panning
// also go through. That function turns tags into change bits, reallocates buffers when source size
// or format changes, and recomputes just the groups of registers those bits select. Clipping comes
// first because the cut it finds decides the buffer addresses, and the commit comes last.
struct Overlay {
    Overlay *next;
    UWORD count;
    // Indexes into buffers, both kept below count: shown is what the scaler reads, work is the one
    // handed to callers through kBufferBitMap.
    UBYTE shown, work;
    UWORD left, top, width, height;
    // Screen columns and rows cut off at the left and top by the last clip. They are in output
    // pixels, so ComputeBufferAddresses scales them back to source pixels.
    UWORD cutCols, cutRows;
    ULONG format;
    // The view position the registers were last computed for; a difference from the board's is how
    // UpdateOverlay notices panning.
    WORD viewX, viewY;
    ULONG state; // bit 0 visible, bit 1 enabled: shown while both are set
    // Change bits of the update in progress. UpdateOverlay clears them on entry, so they carry
    // nothing from one call to the next.
    ULONG changes;
    BitMap *buffers[3];
    ULONG modeInfo, keyFormat, stored08, stored1F;
    WORD keying;
    UWORD srcWidth, srcHeight;
};

namespace {

constexpr ULONG kOverlayType = 4;
constexpr ULONG kShadowWords = 34;
constexpr ULONG kLoadPolls = 100000;

enum Tag : ULONG {
    kEnable = 0x80000001, kVisible = 0x80000002, kLeft = 0x80000003, kTop = 0x80000004, kWidth = 0x80000005,
    kHeight = 0x80000006, kFormat = 0x80000007, kStored08 = 0x80000008, kKeying = 0x80000009,
    kSrcWidth = 0x8000000A, kSrcHeight = 0x8000000B, kWidthDiv8 = 0x8000000C, kHeightDiv8 = 0x8000000D,
    kWidthX16 = 0x8000000E, kHeightX16 = 0x8000000F, kBufferBitMap = 0x80000012, kModeInfo = 0x80000014,
    kKeyFormat = 0x80000015, kBitMap18 = 0x80000018, kBitMap19 = 0x80000019, kBitMap1A = 0x8000001A,
    kBitMap1B = 0x8000001B, kExtraRows = 0x8000001C, kBitMap1D = 0x8000001D, kStored1F = 0x8000001F,
    kExtraBytes = 0x80000020, kBufferCount = 0x80000026, kShownBuffer = 0x80000027, kWorkBuffer = 0x80000028,
};
// UpdateOverlay tests these as literal masks: 0x840F is new, panned, left, top, width and height;
// 0x8580 is new, panned, keying and stored; 0x847C is new, panned, both sizes and format; 0xA470
// is new, addresses, panned, source size and format. A new bit has to be added to each mask whose
// registers depend on it.
enum Change : ULONG {
    kChLeft = 0x1, kChTop = 0x2, kChWidth = 0x4, kChHeight = 0x8, kChSrcWidth = 0x10, kChSrcHeight = 0x20,
    kChFormat = 0x40, kChStored = 0x80, kChKeying = 0x100, kChPanned = 0x400, kChAddresses = 0x2000, kChNew = 0x8000,
};
// The registers of each run of shadow words, in the order they are loaded.
struct Run {
    ULONG first, count, reg;
};
// Together the runs cover shadow words 0 to 33 once each, so a commit loads the whole block even
// when one word changed. Adding a word means extending both this table and kShadowWords.
constexpr Run kRuns[] = {{0, 2, 0x0400}, {2, 6, 0x0420}, {8, 4, 0x0480}, {12, 3, 0x0494}, {28, 1, 0x04A0},
                         {15, 5, 0x04E4}, {20, 6, 0x0440}, {26, 2, 0x0460}, {29, 5, 0x04B0}};

// Walks a tag list: TAG_IGNORE and TAG_SKIP pass items over, TAG_MORE continues elsewhere.
template <typename F> void EachTag(const TagItem *t, F f) {
    // The guard ends the walk after 4096 steps, so a TAG_MORE chain that loops back on itself
    // cannot hang the caller. A null list, or a null TAG_MORE target, simply ends it.
    for (int guard = 0; t && guard < 4096; guard++) {
        switch (t->ti_Tag) {
        case TAG_DONE: return;
        case TAG_IGNORE: t++; break;
        case TAG_MORE: t = reinterpret_cast<const TagItem *>(t->ti_Data); break;
        // Passes over this item and the ti_Data items after it.
        case TAG_SKIP: t += 1 + t->ti_Data; break;
        default: f(t->ti_Tag, t->ti_Data); t++; break;
        }
    }
}
ULONG TagValue(const TagItem *tags, ULONG tag, ULONG fallback = 0) {
    ULONG v = fallback;
    EachTag(tags, [&](ULONG t, ULONG d) {
        // There is no early exit, so the last of several equal tags wins.
        if (t == tag) v = d;
    });
    return v;
}

// The code chosen here selects the step table in ScalerSteps and the plane layout in
// ComputeBufferAddresses, and goes into the control word from bit 8 up. Formats not listed share
// code 6.
ULONG FormatCode(ULONG format) {
    switch (format) {
    case 4: case 10: return 4;
    case 5: case 11: return 3;
    case 14: case 17: case 18: return 11;
    case 19: return 10;
    case 20: return 9;
    default: return 6;
    }
}
// Bytes per pixel for the memory estimate in CreateOverlayHook; formats outside the table give 0
// and are refused there separately.
ULONG CheckBytes(ULONG format) {
    static const UBYTE kBytes[22] = {0, 1, 3, 3, 2, 2, 4, 4, 4, 4, 2, 2, 2, 2, 2, 1, 1, 2, 2, 2, 2, 0};
    return format < 22 ? kBytes[format] : 0;
}

// Filter coefficients for the scales 0.25, 0.26 ... 1.00: four taps summing to 32 for each
// of five phases. The table's ends are fixed; the entries between go linearly from the
// softest filter to the sharp one, the second tap taking up the rounding.
struct FilterTable {
    signed char taps[76][5][4];
    FilterTable() {
        static const signed char kSoft[5][4] = {{7, 16, 9, 0}, {7, 16, 9, 0}, {5, 15, 11, 1}, {4, 15, 12, 1}, {3, 13, 13, 3}};
        static const signed char kSharp[5][4] = {{0, 32, 0, 0}, {-2, 29, 5, 0}, {-3, 27, 9, -1}, {-4, 24, 14, -2}, {-3, 19, 19, -3}};
        for (int e = 0; e < 76; e++)
            for (int g = 0; g < 5; g++) {
                // Entry e stands for scale 0.25 + e/100, so scales up to 0.50 use the soft filter
                // unchanged and the blend reaches the sharp one at 1.00.
                const double f = e <= 25 ? 0 : (e - 25) / 50.0;
                int sum = 0;
                for (int k = 0; k < 4; k++) {
                    taps[e][g][k] = static_cast<signed char>(std::lround(kSoft[g][k] + f * (kSharp[g][k] - kSoft[g][k])));
                    sum += taps[e][g][k];
                }
                // Rounding can move the sum off 32, which would change the brightness. At e = 50,
                // phase 0, the blend 3.5, 24, 4.5, 0 rounds to 4, 24, 5, 0, a sum of 33, so the
                // second tap becomes 23.
                taps[e][g][1] = static_cast<signed char>(taps[e][g][1] + 32 - sum);
            }
    }
};
const FilterTable &Filters() {
    // Built on the first call and shared from then on.
    static const FilterTable table;
    return table;
}
// Packs one phase: the outer taps as 4-bit and the inner ones as 7-bit two's complement, one per
// byte. The taps -3, 19, 19, -3 become 0x0D13130D. Outer taps must stay within -8 to 7, as those
// of the table do.
ULONG GroupWord(const signed char *b) {
    return ULONG(b[0] & 0xF) | ULONG(b[1] & 0x7F) << 8 | ULONG(b[2] & 0x7F) << 16 | ULONG(b[3] & 0xF) << 24;
}

// Horizontal stepping for luma (Y) and chroma (C): the increment i, the divisor d by which the
// source is reduced beforehand, and its register code c. The code is one more than the base-2
// logarithm of the divisor, so 1, 2, 4, 8, 16 give 1 to 5.
struct Steps {
    ULONG iY, iC, cY, cC, dY, dC;
};
struct StepRow {
    double threshold;
    ULONG dY, dC, cY, cC;
};
ULONG Increment(double s, double divisor) { return ULONG(std::lround(4096.0 / (s * divisor))); }

// Takes the smallest reduction whose threshold the scale s (output width over source width) still
// meets. Below the last threshold the increments stay at that row's limit, so the picture is not
// reduced any further.
Steps ScalerSteps(ULONG c, double s) {
    if (c == 3 || c == 4) {
        ULONG d = 1, code = 1;
        // Each halving of the threshold doubles the divisor, which keeps the increment at or below
        // 8192. For s = 0.3 the threshold 0.25 matches with d = 2, code 2 and increment 6827.
        for (double t = 0.5; t >= 0.03125; t /= 2, d *= 2, code++)
            if (s >= t) return {Increment(s, d), Increment(s, d), code, code, d, d};
        return {8192, 8192, 5, 5, 16, 16};
    }
    if (c == 6) {
        static const StepRow kRows[] = {{0.75, 1, 1, 1, 1},  {0.375, 2, 2, 2, 2},   {0.25, 2, 4, 2, 3},
                                        {0.1875, 4, 4, 3, 3}, {0.125, 4, 8, 3, 4},  {0.09375, 8, 8, 4, 4},
                                        {0.0625, 16, 16, 5, 5}};
        // Luma and chroma may be reduced differently here: s = 0.3 meets the 0.25 row, giving
        // divisors 2 and 4 and increments 6827 and 3413.
        for (const StepRow &r : kRows)
            if (s >= r.threshold) return {Increment(s, r.dY), Increment(s, r.dC), r.cY, r.cC, r.dY, r.dC};
        return {4096, 4096, 5, 5, 16, 16};
    }
    if (c == 9) {
        static const StepRow kRows[] = {{0.375, 1, 1, 1, 1},     {0.3125, 1, 2, 1, 2},    {0.1875, 2, 2, 2, 2},
                                        {0.15625, 2, 4, 2, 3},   {0.09375, 4, 4, 3, 3},   {0.046875, 8, 8, 4, 4},
                                        {0.0390625, 8, 16, 4, 5}, {0.0234375, 16, 16, 5, 5}};
        for (const StepRow &r : kRows) {
            if (s < r.threshold) continue;
            // Chroma has a quarter of the luma columns in this format, hence the factor 4.
            const ULONG iY = Increment(s, r.dY), iC = Increment(s, 4.0 * r.dC);
            const ULONG lumaTest = r.threshold == 0.15625 ? Increment(s, 1) : iY;
            // A row that meets its threshold must also keep luma within three source pixels per
            // step (12288) and chroma within two (8192); otherwise the next row is tried. At s =
            // 0.32 the 0.3125 row would need 12800, so the 0.1875 row is taken with divisor 2 and
            // increment 6400.
            if (lumaTest < 12289 && iC < 8193) return {iY, iC, r.cY, r.cC, r.dY, r.dC};
        }
        return {10923, 2731, 5, 5, 16, 16};
    }
    // 10 and 11
    struct Row10 {
        StepRow row;
        bool only10;
    };
    static const Row10 kRows[] = {{{0.5, 1, 1, 1, 1}, false},      {{0.375, 1, 2, 1, 2}, false},
                                  {{0.25, 2, 2, 2, 2}, false},     {{0.1875, 2, 4, 2, 3}, false},
                                  {{0.125, 4, 4, 3, 3}, false},    {{0.09375, 4, 8, 3, 4}, true},
                                  {{0.0625, 8, 8, 4, 4}, false},   {{0.046875, 8, 16, 4, 5}, true},
                                  {{0.03125, 16, 16, 5, 5}, true}};
    for (const Row10 &r : kRows) {
        // Code 11 stops at divisor 8. At s = 0.05, code 10 takes the 0.046875 row with divisors 8
        // and 16, while code 11 skips it and ends at the fixed values below.
        if (r.only10 && c != 10) continue;
        if (s >= r.row.threshold)
            return {Increment(s, r.row.dY), Increment(s, 2.0 * r.row.dC), r.row.cY, r.row.cC, r.row.dY, r.row.dC};
    }
    return c == 10 ? Steps{8192, 4096, 5, 5, 16, 16} : Steps{8192, 4096, 4, 4, 8, 8};
}

ULONG *Shadow(BoardContext *board) { return reinterpret_cast<ULONG *>(board->ChipData[kOverlayRegs]); }

// Clears the enable bit in the chip alone. The shadow's control word keeps its bit, so the next
// commit turns the picture on again.
void HideOverlay(BoardContext *board) { MaskReg(board, RADEON_OV0_SCALE_CNTL, 0x40000000, 0); }

void CommitOverlayRegs(BoardContext *board) {
    const ULONG *w = Shadow(board);
    SetReg(board, RADEON_OV0_REG_LOAD_CNTL, 1);
    // Waits for the chip to grant the lock, but for a bounded number of polls; after that the load
    // goes ahead anyway rather than hanging the system.
    for (ULONG n = 0; n < kLoadPolls && !(Reg(board, RADEON_OV0_REG_LOAD_CNTL) & 0x8); n++) {
    }
    // Registers within a run are 4 bytes apart: the run at 0x0494 puts words 12, 13 and 14 into
    // 0x0494, 0x0498 and 0x049C.
    for (const Run &r : kRuns)
        for (ULONG k = 0; k < r.count; k++) SetReg(board, r.reg + 4 * k, w[r.first + k]);
    SetReg(board, RADEON_OV0_REG_LOAD_CNTL, 0);
}

using AllocHook = BitMap *(*)(BoardContext *, ULONG, ULONG, const TagItem *);
using FreeHook = ULONG (*)(BoardContext *, BitMap *, const TagItem *);
using AttrHook = ULONG (*)(BoardContext *, BitMap *, ULONG);

// Clears each slot it frees, so it may be called again or on a partly filled set.
void FreeBuffers(BoardContext *board, Overlay *ov) {
    const TagItem none[] = {{TAG_DONE, 0}};
    for (BitMap *&b : ov->buffers)
        if (b) {
            reinterpret_cast<FreeHook>(board->FreeBitMapHook)(board, b, none);
            b = nullptr;
        }
}

// Every buffer, or none.
bool AllocBuffers(BoardContext *board, Overlay *ov, const TagItem *tags) {
    // Overwrites the slots without looking at them, so they must be empty on entry; UpdateOverlay
    // frees the old buffers first.
    for (ULONG k = 0; k < ov->count; k++) {
        ov->buffers[k] = reinterpret_cast<AllocHook>(board->AllocBitMapHook)(board, ov->srcWidth, ov->srcHeight, tags);
        if (!ov->buffers[k]) {
            FreeBuffers(board, ov);
            return false;
        }
    }
    return true;
}

ULONG BitMapAttr(BoardContext *board, BitMap *bm, ULONG attr) {
    return reinterpret_cast<AttrHook>(board->GetBitMapAttrHook)(board, bm, attr);
}

template <typename T> void Set(Overlay *ov, T &field, ULONG value, ULONG change) {
    // Compares after conversion to the field's own type, and an unchanged value sets no bit, so
    // repeating an attribute causes no register load.
    if (field != T(value)) {
        field = T(value);
        ov->changes |= change;
    }
}

// Changes attributes and change bits only; no register is touched here. Formats, source sizes and
// buffer indexes out of range are ignored and the old value stays.
void ApplyTags(Overlay *ov, const TagItem *tags) {
    EachTag(tags, [&](ULONG tag, ULONG data) {
        switch (tag) {
        // The state bits set no change bit, because UpdateOverlay compares the state before and
        // after the tags instead.
        case kEnable: ov->state = data ? ov->state | 2 : ov->state & ~2u; break;
        case kVisible: ov->state = data ? ov->state | 1 : ov->state & ~1u; break;
        case kLeft: Set(ov, ov->left, data, kChLeft); break;
        case kTop: Set(ov, ov->top, data, kChTop); break;
        case kWidth: Set(ov, ov->width, data, kChWidth); break;
        case kHeight: Set(ov, ov->height, data, kChHeight); break;
        case kFormat:
            if (data < 22) Set(ov, ov->format, data, kChFormat);
            break;
        case kStored08: Set(ov, ov->stored08, data, kChStored); break;
        case kStored1F: Set(ov, ov->stored1F, data, kChStored); break;
        case kKeying: Set(ov, ov->keying, data, kChKeying); break;
        case kSrcWidth:
            if (data >= 1 && data <= 2048) Set(ov, ov->srcWidth, data, kChSrcWidth);
            break;
        case kSrcHeight:
            if (data >= 1 && data <= 2048) Set(ov, ov->srcHeight, data, kChSrcHeight);
            break;
        case kShownBuffer:
            if (data < ov->count) Set(ov, ov->shown, data, kChAddresses);
            break;
        case kWorkBuffer:
            // No register depends on the work buffer, so no change is recorded.
            if (data < ov->count) ov->work = UBYTE(data);
            break;
        default: break;
        }
    });
}

// The part on the screen; false when nothing of it is.
bool Clip(BoardContext *board, Overlay *ov, ULONG *w, UWORD &cutCols, UWORD &cutRows) {
    LONG left = LONG(ov->left) - board->ViewX, top = LONG(ov->top) - board->ViewY;
    // The far edges are inclusive and must be derived before the near ones are clipped. With left
    // 100, view 150 and width 320, left is -50 and right 269; then 50 columns are cut and left
    // becomes 0.
    LONG right = left + ov->width - 1, bottom = top + ov->height - 1;
    const ModeTiming *mode = board->CurrentMode;
    const LONG maxX = mode ? mode->width - 1 : 2047, maxY = mode ? mode->height - 1 : 2047;
    if (right > maxX) right = maxX;
    if (bottom > maxY) bottom = maxY;
    cutCols = left < 0 ? UWORD(-left) : 0;
    cutRows = top < 0 ? UWORD(-top) : 0;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    // A picture wholly past the left or top edge has a negative far edge and is caught here as
    // well. Refusing a zero size also keeps ComputeScaler, which runs only after a successful
    // clip, from dividing by zero.
    if (left > right || top > bottom || !ov->width || !ov->height) return false;
    w[0] = ULONG(top) << 16 | ULONG(left);
    w[1] = ULONG(bottom) << 16 | ULONG(right);
    return true;
}

// With k zero only the control word changes; the two key words keep their earlier contents.
void ColourKey(Overlay *ov, ULONG k, ULONG *w) {
    if (!k) {
        w[19] = 0x111;
        return;
    }
    w[19] = 0x121;
    const bool sixteen = ov->keyFormat == 4 || ov->keyFormat == 10 || ov->keyFormat == 12;
    w[17] = sixteen ? 0x00100010 : 0x00110011;
    w[18] = sixteen ? 0xFF100010 : 0xFF110011;
}

ULONG PhaseWord(ULONG increment) {
    // Start phase of half a step plus 2.5 pixels, in 1/32 units: the whole part goes to bit 28 and
    // the fraction to bit 15. An increment of 8192 gives 3.5, or 112 units, packed as 0x30080000.
    const ULONG a = ULONG(std::lround((increment / 8192.0 + 2.5) * 32));
    return (a / 32) << 28 | (a % 32) << 15;
}

void ComputeScaler(Overlay *ov, ULONG *w) {
    const ULONG c = FormatCode(ov->format);
    const double s = double(ov->width) / ov->srcWidth;
    w[6] = ULONG(ov->srcHeight - 1) << 16 | 0xFFF;
    w[7] = ULONG(ov->srcHeight - 1) << 16 | 0x7FF;
    // Vertical step in 1/4096 source rows per screen row, rounded down; 480 rows shown on 960 give
    // 2048. Unlike the horizontal step, it has no reduction beforehand.
    const ULONG v = ULONG(ov->srcHeight) * 4096 / ov->height;
    w[3] = v << 8;
    const Steps st = ScalerSteps(c, s);
    w[8] = st.iC << 16 | (st.iY & 0xFFFF);
    w[9] = st.cC << 8 | st.cY;
    w[10] = PhaseWord(st.iY);
    w[11] = PhaseWord(st.iC);
    // The last source column, rounded down to a multiple of the divisor. For a width of 720 and
    // divisors of 4 this gives 716, and 356 for the half-width words below. Widths under 4 leave
    // nothing there and give 0.
    w[12] = ULONG((ov->srcWidth - 1) / st.dY * st.dY);
    const LONG half = LONG(ov->srcWidth / 2) - 1;
    w[13] = w[14] = half > 0 ? ULONG(half / LONG(st.dC) * LONG(st.dC)) : 0;
    // The vertical start phase adds half a vertical step and is capped. For chroma the step is
    // halved for code 10 and quartered for code 9, hence the larger divisors; the other codes
    // leave it at 0.
    const double pY = std::fmin(4.5, (st.cY ? 1.5 : 2.5) + v / 8192.0);
    double pC = 0;
    if (c == 10) pC = std::fmin(st.cC ? 2.5 : 4.5, (st.cC ? 1.5 : 2.5) + v / 16384.0);
    else if (c == 9) pC = std::fmin(st.cC ? 2.5 : 4.5, (st.cC ? 1.5 : 2.5) + v / 32768.0);
    w[4] = (ULONG(std::lround(32 * pY)) << 15 & 0x03FF8000) | 1;
    w[5] = (ULONG(std::lround(32 * pC)) << 15 & 0x01FF8000) | 1;
    // The scale that remains after the reduction, which is what the filter has to handle. With s =
    // 0.3 reduced by 2, the increment 6827 gives about 0.6 and entry 34; enlargement always takes
    // the sharpest entry.
    const double t = 4096.0 / st.iY;
    const int entry = t < 0.25 ? 0 : t > 1.0 ? 75 : int((t - 0.25) * 100);
    for (int g = 0; g < 5; g++) w[29 + g] = GroupWord(Filters().taps[entry][g]);
    w[28] = c <= 6 ? 15 : 0;
    // Includes the enable bit that HideOverlay clears, so committing this word shows the picture.
    w[2] = 0x407F0000 | c << 8;
}

void ComputeBufferAddresses(BoardContext *board, Overlay *ov, ULONG *w) {
    BitMap *bm = ov->buffers[ov->shown];
    const ULONG c = FormatCode(ov->format);
    const ULONG b = BitMapAttr(board, bm, 0x80000003), p = BitMapAttr(board, bm, 0x80000002);
    // The scaler wants an offset into card memory. ApertureBase is the start of that memory before
    // the cursor reserve was taken off, so a buffer's offset includes the reserve.
    const ULONG o = BitMapAttr(board, bm, 0x80000000) - board->ApertureBase;
    // Turns the cut from screen pixels into source pixels: 50 columns cut from a 320-pixel source
    // shown 640 wide skip 25 source columns.
    const ULONG x0 = ULONG(ov->srcWidth) * ov->cutCols / ov->width, y0 = ULONG(ov->srcHeight) * ov->cutRows / ov->height;
    const ULONG luma = b * x0 + o + p * y0;
    if (c == 9) {
        w[26] = p;
        w[27] = p / 2;
        w[20] = w[23] = luma & ~31u;
        // The chroma data follows srcHeight rows of luma, and its column offset is a quarter of
        // the luma one. The second chroma plane starts a quarter row after the first.
        const ULONG q = p * ov->srcHeight + o + (b * x0) / 4;
        w[21] = w[24] = (q & ~15u) + 1;
        w[22] = w[25] = ((q + p / 4) & ~15u) | 1;
    } else if (c == 10) {
        w[26] = w[27] = p;
        w[20] = w[23] = luma & ~31u;
        // Same arrangement as for code 9, but with half the columns and the second plane half a
        // row further on.
        const ULONG q = p * ov->srcHeight + o + (b * x0) / 2;
        w[21] = w[24] = q & ~15u;
        w[22] = w[25] = (q + p / 2) & ~15u;
    } else {
        w[26] = w[27] = p;
        // One plane holds everything, so all six address registers point to the same pixel.
        for (int k = 20; k <= 25; k++) w[k] = luma;
    }
}

void UpdateOverlay(BoardContext *board, Overlay *ov, const TagItem *tags) {
    // Has to be read before the tags are applied, since they may change the state.
    const bool wasShown = (ov->state & 3) == 3;
    ov->changes = 0;
    ApplyTags(ov, tags);
    if (ov->viewX != board->ViewX || ov->viewY != board->ViewY) {
        ov->viewX = board->ViewX;
        ov->viewY = board->ViewY;
        ov->changes |= kChPanned;
    }
    if (ov->changes & (kChSrcWidth | kChSrcHeight | kChFormat)) {
        // The scaler must stop reading the buffers before their memory goes back to the allocator.
        if (wasShown) HideOverlay(board);
        FreeBuffers(board, ov);
        const TagItem bufferTags[] = {{0x80000002, ov->format}, {0x80000003, 1}, {0x80000004, 1}, {0x80000005, 1},
                                      {TAG_DONE, 0}};
        // If this fails all slots are null, and the buffer test below returns before anything is
        // loaded, so the overlay stays hidden.
        AllocBuffers(board, ov, bufferTags);
        ov->changes |= kChNew;
    }
    // Attributes changed while hidden are only stored. They are not lost: becoming visible sets
    // kChNew, which recomputes every group.
    if ((ov->state & 3) != 3) {
        if (wasShown) HideOverlay(board);
        return;
    }
    if (!wasShown) ov->changes |= kChNew;
    if (!ov->changes || !ov->buffers[ov->shown]) return;
    ULONG *w = Shadow(board);
    const ULONG format = board->CurrentFormat;
    // Keying is forced on when the display format's bit is set in SoftSpriteFormats; otherwise the
    // attribute decides. The range test keeps the shift within the mask.
    const ULONG k = format < 16 && (board->SoftSpriteFormats >> format & 1) ? 1 : ov->keying != 0;
    if (ov->changes & 0x840F) {
        UWORD cutCols = 0, cutRows = 0;
        if (!Clip(board, ov, w, cutCols, cutRows)) {
            HideOverlay(board);
            ov->changes = 0;
            return;
        }
        // The buffer start depends on the cut, so moving past the left or top edge needs new
        // addresses, while a move within the screen leaves them alone.
        if (cutCols != ov->cutCols || cutRows != ov->cutRows || (ov->changes & kChNew)) {
            ov->cutCols = cutCols;
            ov->cutRows = cutRows;
            ov->changes |= kChAddresses;
        }
    }
    if (ov->changes & 0x8580) ColourKey(ov, k, w);
    if (ov->changes & 0x847C) ComputeScaler(ov, w);
    if (ov->changes & 0xA470) ComputeBufferAddresses(board, ov, w);
    if (ov->changes) CommitOverlayRegs(board);
}

APTR CreateOverlayHook(BoardContext *board, ULONG type, const TagItem *tags) {
    if (type != kOverlayType || !(board->BoardFlags & 0x4000)) return nullptr;
    if (board->ChipData[kOverlayRegs]) return nullptr; // the one scaler is taken
    auto *ov = static_cast<Overlay *>(IExec->AllocVec(sizeof(Overlay), MEMF_SHARED | MEMF_CLEAR));
    if (!ov) return nullptr;
    auto *regs = static_cast<ULONG *>(IExec->AllocVec(kShadowWords * 4, MEMF_PRIVATE | MEMF_CLEAR));
    if (!regs) {
        IExec->FreeVec(ov);
        return nullptr;
    }
    // Source size and format are stored before UpdateOverlay sees the same tags, so that it finds
    // them unchanged and keeps the buffers allocated here.
    ov->format = TagValue(tags, kFormat, PIXFMT_YUV16A);
    ov->srcWidth = UWORD(TagValue(tags, kSrcWidth));
    ov->srcHeight = UWORD(TagValue(tags, kSrcHeight));
    ov->modeInfo = TagValue(tags, kModeInfo);
    ov->keyFormat = TagValue(tags, kKeyFormat);
    const ULONG extraRows = TagValue(tags, kExtraRows), extraBytes = TagValue(tags, kExtraBytes);
    ULONG count = TagValue(tags, kBufferCount);
    count = count == 0 ? 1 : count > 3 ? 3 : count;
    ov->count = UWORD(count);
    const ULONG srcW = TagValue(tags, kSrcWidth), srcH = TagValue(tags, kSrcHeight);
    // Computed in 64 bits so that large tag values cannot wrap around and pass the memory check.
    // Widths are rounded up to 16 pixels: 321 counts as 336.
    const UQUAD need = UQUAD(extraBytes) + UQUAD(count) * srcH * CheckBytes(ov->format) * ((UQUAD(srcW) + 15) & ~15ull) +
                       (extraRows ? 2 * UQUAD(extraRows) - 1 : 0);
    // Usable at any point before the shadow is stored in the chip data, so a failed creation
    // leaves the scaler free for the next one.
    const auto fail = [&] {
        FreeBuffers(board, ov);
        IExec->FreeVec(regs);
        IExec->FreeVec(ov);
        return nullptr;
    };
    // Tests the full tag values and not the 16-bit fields, in which a width of 65856 would look
    // like 320.
    if (ov->format >= 22 || !srcW || !srcH || srcW > 2048 || srcH > 2048 || need > board->MemorySize) return fail();
    const TagItem bufferTags[] = {{0x80000002, ov->format},
                                  {0x80000003, 1},
                                  {0x80000004, 1},
                                  {0x80000005, 1},
                                  {0x80000010, TagValue(tags, kBitMap1D)},
                                  {0x80000006, TagValue(tags, kBitMap18)},
                                  {0x8000000C, TagValue(tags, kBitMap19)},
                                  {0x8000000D, TagValue(tags, kBitMap1A)},
                                  {0x8000000E, TagValue(tags, kBitMap1B)},
                                  {0x8000000F, extraRows},
                                  {TAG_DONE, 0}};
    if (!AllocBuffers(board, ov, bufferTags)) return fail();
    // Must come before UpdateOverlay, which writes its results through this slot.
    board->ChipData[kOverlayRegs] = reinterpret_cast<ULONG>(regs);
    ov->shown = 0;
    // With more than one buffer the caller starts drawing into one that is not being shown.
    ov->work = count > 1 ? 1 : 0;
    ov->viewX = board->ViewX;
    ov->viewY = board->ViewY;
    UpdateOverlay(board, ov, tags);
    ov->next = PrivateOf(board)->overlays;
    PrivateOf(board)->overlays = ov;
    return ov;
}

ULONG SetOverlayAttrsHook(BoardContext *board, APTR handle, ULONG type, const TagItem *tags) {
    if (type == kOverlayType && handle) UpdateOverlay(board, static_cast<Overlay *>(handle), tags);
    return 0;
}

ULONG GetOverlayAttrsHook(BoardContext *, APTR handle, ULONG type, const TagItem *tags) {
    if (type != kOverlayType || !handle) return 0;
    const auto *ov = static_cast<const Overlay *>(handle);
    EachTag(tags, [&](ULONG tag, ULONG data) {
        // Each tag's data is the address of a ULONG for the answer. Null addresses are skipped,
        // and unknown tags leave their target as it was.
        auto *answer = reinterpret_cast<ULONG *>(data);
        if (!answer) return;
        switch (tag) {
        case kBufferCount: *answer = ov->count; break;
        case kShownBuffer: *answer = ov->shown; break;
        case kWorkBuffer: *answer = ov->work; break;
        case kLeft: *answer = ov->left; break;
        case kTop: *answer = ov->top; break;
        case kWidth: *answer = ov->width; break;
        case kHeight: *answer = ov->height; break;
        case kFormat: *answer = ov->format; break;
        case kVisible: *answer = ov->state & 1; break;
        case kBufferBitMap: *answer = reinterpret_cast<ULONG>(ov->buffers[ov->work]); break;
        case kSrcWidth: *answer = ov->srcWidth; break;
        case kSrcHeight: *answer = ov->srcHeight; break;
        case kWidthDiv8: *answer = ov->srcWidth >> 3; break;
        case kHeightDiv8: *answer = ov->srcHeight >> 3; break;
        case kWidthX16: *answer = ULONG(ov->srcWidth) << 4; break;
        case kHeightX16: *answer = ULONG(ov->srcHeight) << 4; break;
        default: break;
        }
    });
    return 0;
}

ULONG DeleteOverlayHook(BoardContext *board, APTR handle, ULONG type) {
    if (type != kOverlayType || !handle) return 0;
    auto *ov = static_cast<Overlay *>(handle);
    FreeBuffers(board, ov);
    IExec->FreeVec(reinterpret_cast<APTR>(board->ChipData[kOverlayRegs]));
    // An empty slot lets CreateOverlayHook hand out the scaler again.
    board->ChipData[kOverlayRegs] = 0;
    // Walks the links rather than the nodes, so removing the head needs no special case. It must
    // be done before the overlay's memory is freed.
    for (Overlay **p = &PrivateOf(board)->overlays; *p; p = &(*p)->next)
        if (*p == ov) {
            *p = ov->next;
            break;
        }
    IExec->FreeVec(ov);
    return 1;
}

} // namespace

void InitOverlayEngine(BoardContext *board) {
    HideOverlay(board);
    SetReg(board, 0x04F8, 0);
    SetReg(board, 0x04E0, 0);
    struct RegValue {
        ULONG reg, value;
    };
    // None of these registers is in kRuns, so commits never overwrite them and setting them once
    // at chip start is enough.
    static const RegValue kFixed[] = {
        {0x0D20, 0x12A00000}, {0x0D24, 0x1990190E}, {0x0D28, 0x12A0F9C0}, {0x0D2C, 0xF3000442},
        {0x0D30, 0x12A02040}, {0x0D34, 0x0000175F}, {0x0D40, 0x01000000}, {0x0D44, 0x01000020},
        {0x0D48, 0x01000040}, {0x0D4C, 0x01000080}, {0x0E00, 0x01000100}, {0x0E04, 0x01000100},
        {0x0E08, 0x01000200}, {0x0E0C, 0x01000200}, {0x0E10, 0x01000300}, {0x0E14, 0x01000300},
        {0x0E18, 0x01000400}, {0x0E1C, 0x01000400}, {0x0E20, 0x01000500}, {0x0E24, 0x01000500},
        {0x0E28, 0x01000600}, {0x0E2C, 0x01000600}, {0x0D50, 0x01000700}, {0x0D54, 0x01000700},
    };
    for (const RegValue &r : kFixed) SetReg(board, r.reg, r.value);
}

void InstallOverlayHooks(BoardContext *board) {
    board->CreateOverlayHook = Fn(CreateOverlayHook);
    board->SetOverlayAttrsHook = Fn(SetOverlayAttrsHook);
    board->GetOverlayAttrsHook = Fn(GetOverlayAttrsHook);
    board->DeleteOverlayHook = Fn(DeleteOverlayHook);
}

// Every open overlay follows the panned display.
void FollowPanning(BoardContext *board) {
    ChipPrivate *priv = PrivateOf(board);
    if (!priv) return;
    // An empty tag list leaves the view comparison as the only source of changes. Hidden overlays
    // just record the new view.
    for (Overlay *ov = priv->overlays; ov; ov = ov->next) UpdateOverlay(board, ov, nullptr);
}

} // namespace radeon2d
