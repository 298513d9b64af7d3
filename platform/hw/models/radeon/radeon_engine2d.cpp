// The 2D engine's rectangle operations and mono expansion, in the walk order the
// direction bits give (an overlapping copy in the wrong direction smears as the chip's
// would).
#include "radeon_engine2d.h"
#include "radeon_regs.h"
#include <algorithm>
#include <cstring>

namespace tavro::hw {
namespace {

constexpr unsigned kBrushMono8x8 = 0, kBrushMono8x1 = 2, kBrushMono1x8 = 4, kBrushMono32x1 = 6;
constexpr unsigned kBrushColour8x8 = 10, kBrushNone = 13, kBrushSolid = 15;

LONG Half(ULONG v) { return LONG(WORD(v & 0xFFFF)); }

ULONG ReadPixel(const UBYTE *p, unsigned bytes) {
    ULONG v = 0;
    for (unsigned i = 0; i < bytes; i++) v = v << 8 | p[i];
    return v;
}

void WritePixel(UBYTE *p, unsigned bytes, ULONG v) {
    for (unsigned i = 0; i < bytes; i++) p[i] = UBYTE(v >> (8 * (bytes - 1 - i)));
}

ULONG PixelMask(unsigned bytes) { return bytes == 4 ? 0xFFFFFFFFu : (1UL << (8 * bytes)) - 1; }

ULONG Load32(const UBYTE *p) {
    ULONG v;
    memcpy(&v, p, 4);
    return v;
}
void Store32(UBYTE *p, ULONG v) { memcpy(p, &v, 4); }

// A raster operation split by its pattern and source bits: for each of their four
// combinations the result is a ^ (b & destination), so packed pixels of any size go
// through it a word at a time.
struct RopWords {
    ULONG a[4], b[4];
    explicit RopWords(UBYTE rop) {
        for (unsigned k = 0; k < 4; k++) { // k = pattern << 1 | source
            const bool zero = (rop >> (2 * k)) & 1, one = (rop >> (2 * k + 1)) & 1;
            a[k] = zero ? 0xFFFFFFFFu : 0;
            b[k] = zero != one ? 0xFFFFFFFFu : 0;
        }
    }
    ULONG operator()(ULONG p, ULONG s, ULONG d) const {
        const ULONG np = ~p, ns = ~s;
        return (np & ns & (a[0] ^ (b[0] & d))) | (np & s & (a[1] ^ (b[1] & d))) | (p & ns & (a[2] ^ (b[2] & d))) |
               (p & s & (a[3] ^ (b[3] & d)));
    }
};

} // namespace

PeriodFill::PeriodFill(const UBYTE *period, unsigned length, unsigned phase, unsigned misalign) {
    if (length < 4 || length > 128 || length % 4) length = 4; // not a pattern the engine makes
    misalign_ = misalign & 3;
    lead_ = (4 - misalign_) & 3;
    phase %= length;
    for (unsigned i = 0, at = phase; i < lead_; i++, at = at + 1 == length ? 0 : at + 1) leadBytes_[i] = period[at];
    const unsigned start = (phase + lead_) % length;
    memcpy(rotated_, period + start, length - start);
    memcpy(rotated_ + length - start, period, start);
    count_ = length / 4;
    for (unsigned i = 0; i < count_; i++) words_[i] = Load32(rotated_ + 4 * i);
    // The shortest repeat among 1, 2, 4 and 8 words, if any.
    repeat_ = count_;
    for (unsigned r = 1; r < count_ && r <= 8; r *= 2) {
        if (count_ % r) break;
        bool same = true;
        for (unsigned i = r; i < count_ && same; i++) same = words_[i] == words_[i - r];
        if (same) {
            repeat_ = r;
            break;
        }
    }
    if (8 % repeat_ == 0)
        for (unsigned i = repeat_; i < 8; i++) words_[i] = words_[i % repeat_];
}

PeriodFill PeriodFill::Pixel(const UBYTE *pixel, unsigned bytes, unsigned misalign) {
    if (bytes < 1 || bytes > 4) bytes = 1;
    UBYTE period[16];
    for (unsigned i = 0; i < 4 * bytes; i++) period[i] = pixel[i % bytes];
    return PeriodFill(period, 4 * bytes, 0, misalign);
}

ULONG RasterOp(UBYTE rop, ULONG pattern, ULONG source, ULONG destination) {
    ULONG result = 0;
    for (unsigned i = 0; i < 8; i++) {
        if (!((rop >> i) & 1)) continue;
        result |= ((i & 4) ? pattern : ~pattern) & ((i & 2) ? source : ~source) & ((i & 1) ? destination : ~destination);
    }
    return result;
}

Engine2D::Surface Engine2D::SurfaceOf(ULONG pitchOffset) {
    return {(pitchOffset & 0x3FFFFF) << 10, (pitchOffset >> 22) << 6};
}

unsigned Engine2D::PixelBytes() const {
    switch (host_.EngineRegister(RADEON_DP_DATATYPE) & 0xF) {
    case 2: return 1;
    case 3:
    case 4: return 2;
    case 5: return 3;
    case 6: return 4;
    default: return 0;
    }
}

bool Engine2D::Clipped(LONG x, LONG y) const {
    ULONG tl = host_.EngineRegister(RADEON_SC_TOP_LEFT), br = host_.EngineRegister(RADEON_SC_BOTTOM_RIGHT);
    LONG left = LONG(tl & 0x3FFF), top = LONG((tl >> 16) & 0x3FFF);
    LONG right = LONG(br & 0x3FFF), bottom = LONG((br >> 16) & 0x3FFF);
    return x < 0 || y < 0 || x < left || y < top || x >= right || y >= bottom;
}

// The source clip holds the bottom-right corner only (exclusive); the top left is 0, 0.
bool Engine2D::SourceClipped(LONG x, LONG y) const {
    ULONG br = host_.EngineRegister(RADEON_SRC_SC_BOTTOM_RIGHT);
    return x < 0 || y < 0 || x >= LONG(br & 0x3FFF) || y >= LONG((br >> 16) & 0x3FFF);
}

bool Engine2D::BrushColour(LONG x, LONG y, unsigned bytes, ULONG &colour, LONG lineIndex) const {
    const unsigned type = (host_.EngineRegister(RADEON_DP_DATATYPE) >> 8) & 0xF;
    auto data = [&](ULONG word) { return host_.EngineRegister(RADEON_BRUSH_DATA0 + 4 * word); };
    auto byteOf = [&](ULONG row) { return (data(row / 4) >> (8 * (row % 4))) & 0xFF; };
    auto mono = [&](bool set) {
        colour = host_.EngineRegister(set ? RADEON_DP_BRUSH_FRGD_CLR : RADEON_DP_BRUSH_BKGD_CLR);
        return set || !(type & 1); // odd mono types leave the background alone
    };
    const ULONG bx = ULONG(x) & 7, by = ULONG(y) & 7;
    switch (type) {
    case kBrushMono8x8:
    case kBrushMono8x8 + 1: return mono((byteOf(by) >> (7 - bx)) & 1);
    case kBrushMono8x1:
    case kBrushMono8x1 + 1: return mono((byteOf(0) >> (7 - bx)) & 1);
    case kBrushMono1x8:
    case kBrushMono1x8 + 1: return mono((byteOf(0) >> (7 - by)) & 1);
    case kBrushMono32x1:
    case kBrushMono32x1 + 1: {
        const ULONG i = ULONG(lineIndex >= 0 ? lineIndex : x) & 31;
        return mono((data(0) >> (host_.BrushLowBitFirst() ? i : 31 - i)) & 1);
    }
    case kBrushColour8x8: {
        const ULONG index = by * 8 + bx, perWord = bytes == 3 ? 1 : 4 / bytes;
        const ULONG shift = 8 * bytes * (index % perWord);
        colour = data(index / perWord) >> shift;
        if (bytes < 4) colour &= (1UL << (8 * bytes)) - 1;
        return true;
    }
    case kBrushNone: colour = 0; return true;
    case kBrushSolid: colour = host_.EngineRegister(RADEON_DP_BRUSH_FRGD_CLR); return true;
    default:
        colour = host_.EngineRegister(RADEON_DP_BRUSH_FRGD_CLR);
        return true;
    }
}

UBYTE *Engine2D::Pixel(const Surface &s, LONG x, LONG y, unsigned bytes) {
    return host_.EngineMemory(s.address + ULONG(y) * s.pitch + ULONG(x) * bytes, bytes);
}

ULONG Engine2D::Mix(ULONG p, ULONG s, ULONG d) const {
    UBYTE rop = UBYTE(host_.EngineRegister(RADEON_DP_MIX) >> 16);
    ULONG mask = host_.EngineRegister(RADEON_DP_WRITE_MASK);
    return (RasterOp(rop, p, s, d) & mask) | (d & ~mask);
}

void Engine2D::Written(ULONG reg, ULONG value) {
    switch (reg) {
    case RADEON_SRC_Y_X: src_ = {Half(value), Half(value >> 16)}; break;
    case RADEON_DST_Y_X: dst_ = {Half(value), Half(value >> 16)}; break;
    case RADEON_SRC_X_Y: src_ = {Half(value >> 16), Half(value)}; break;
    case RADEON_DST_X_Y: dst_ = {Half(value >> 16), Half(value)}; break;
    case RADEON_DST_WIDTH_HEIGHT:
        operations_++;
        if (execute) Rectangle(value);
        break;
    case RADEON_DST_LINE_END: {
        operations_++;
        if (execute) Line(host_.EngineRegister(RADEON_DST_LINE_START), value);
        if (!record) break;
        EngineLine l;
        l.start = host_.EngineRegister(RADEON_DST_LINE_START);
        l.end = value;
        l.clipTopLeft = host_.EngineRegister(RADEON_SC_TOP_LEFT);
        l.clipBottomRight = host_.EngineRegister(RADEON_SC_BOTTOM_RIGHT);
        l.brush = host_.EngineRegister(RADEON_BRUSH_DATA0);
        l.foreground = host_.EngineRegister(RADEON_DP_BRUSH_FRGD_CLR);
        l.background = host_.EngineRegister(RADEON_DP_BRUSH_BKGD_CLR);
        l.mix = host_.EngineRegister(RADEON_DP_MIX);
        l.datatype = host_.EngineRegister(RADEON_DP_DATATYPE);
        l.direction = host_.EngineRegister(RADEON_DST_LINE_DIRECTION);
        l.writeMask = host_.EngineRegister(RADEON_DP_WRITE_MASK);
        l.pitchOffset = host_.EngineRegister(RADEON_DST_PITCH_OFFSET);
        lines_.push_back(l);
        break;
    }
    case RADEON_HOST_DATA0:
        if (!hostPending_) {
            if (execute) host_.EngineNote("host data without an operation waiting for it");
            break;
        }
        hostWords_.push_back(value);
        if (ULONG(hostWords_.size()) * 32 >= hostWidth_ * hostHeight_) {
            hostPending_ = false;
            Expand(hostAt_, hostWidth_, hostHeight_, hostWords_, host_.EngineRegister(RADEON_DP_SRC_FRGD_CLR),
                   host_.EngineRegister(RADEON_DP_SRC_BKGD_CLR));
        }
        break;
    default: break;
    }
}

void Engine2D::HostDataPacket(const std::vector<ULONG> &data) {
    operations_++;
    if (data.size() < 5 || data[4] != data.size() - 5) {
        host_.EngineNote("host-data blit packet whose word count disagrees with its data");
        return;
    }
    if (!execute) return;
    std::vector<ULONG> bits(data.begin() + 5, data.end());
    ULONG width = data[3] & 0xFFFF, height = data[3] >> 16;
    if (ULONG(bits.size()) * 32 < width * height) host_.EngineNote("host-data blit packet with too few data words");
    Expand({Half(data[2]), Half(data[2] >> 16)}, width, height, bits, data[0], data[1]);
}

void Engine2D::RowByPixels(ULONG j, ULONG width, const Surface &to, const Surface &from, unsigned bytes,
                           bool readsSource, LONG dx, LONG dy, bool &outside) {
    for (ULONG i = 0; i < width; i++) {
        LONG x = dst_.x + LONG(i) * dx, y = dst_.y + LONG(j) * dy;
        if (Clipped(x, y)) continue;
        ULONG pattern = 0;
        if (!BrushColour(x, y, bytes, pattern)) continue;
        UBYTE *d = Pixel(to, x, y, bytes);
        ULONG s = 0;
        if (readsSource) {
            LONG sx = src_.x + LONG(i) * dx, sy = src_.y + LONG(j) * dy;
            if (SourceClipped(sx, sy)) continue;
            const UBYTE *sp = sx >= 0 && sy >= 0 ? Pixel(from, sx, sy, bytes) : nullptr;
            if (!sp) {
                outside = true;
                continue;
            }
            s = ReadPixel(sp, bytes);
        }
        if (!d) {
            outside = true;
            continue;
        }
        WritePixel(d, bytes, Mix(pattern, s, ReadPixel(d, bytes)));
    }
}

// Rows at a time. The clip leaves the same columns in every row, and registers cannot
// change while the operation runs, so each row is worked out once: a fill is a memset or
// one pass of word stores (its colour, or its brush row's 32-pixel period), a copy a
// memmove, any other raster operation one pass of whole words over the row's destination,
// source, brush and mask bytes. A row
// that reaches outside video memory, or whose source overlaps its destination so that the
// walk reads pixels it has just written (an overlapping copy in the wrong direction),
// goes pixel by pixel.
void Engine2D::Rectangle(ULONG widthHeight) {
    ULONG width = widthHeight >> 16, height = widthHeight & 0xFFFF;
    ULONG mix = host_.EngineRegister(RADEON_DP_MIX);
    unsigned source = (mix >> 8) & 7;
    if (source == RADEON_SOURCE_HOST) {
        hostPending_ = true;
        hostAt_ = dst_;
        hostWidth_ = width;
        hostHeight_ = height;
        hostWords_.clear();
        return;
    }
    unsigned bytes = PixelBytes();
    if (!bytes) {
        host_.EngineNote("operation with a destination type the engine does not draw");
        return;
    }
    const unsigned brush = (host_.EngineRegister(RADEON_DP_DATATYPE) >> 8) & 0xF;
    if (brush > kBrushColour8x8 && brush != kBrushNone && brush != kBrushSolid)
        host_.EngineNote("brush type the engine does not draw: taken as the solid brush");
    Surface to = SurfaceOf(host_.EngineRegister(RADEON_DST_PITCH_OFFSET));
    Surface from = SurfaceOf(host_.EngineRegister(RADEON_SRC_PITCH_OFFSET));
    // The source is read only when the raster operation depends on it (a fill names the
    // memory source too).
    UBYTE rop = UBYTE(mix >> 16);
    bool readsSource = source == RADEON_SOURCE_MEMORY && (((rop >> 2) ^ rop) & 0x33);
    ULONG cntl = host_.EngineRegister(RADEON_DP_CNTL);
    LONG dx = (cntl & 1) ? 1 : -1, dy = (cntl & 2) ? 1 : -1;

    // The columns i that every row draws: x = dst.x + i * dx inside the clip, and the
    // source's x inside the source clip.
    const ULONG tl = host_.EngineRegister(RADEON_SC_TOP_LEFT), br = host_.EngineRegister(RADEON_SC_BOTTOM_RIGHT);
    const ULONG sbr = host_.EngineRegister(RADEON_SRC_SC_BOTTOM_RIGHT);
    const LONG left = LONG(tl & 0x3FFF), top = LONG((tl >> 16) & 0x3FFF);
    const LONG right = LONG(br & 0x3FFF), bottom = LONG((br >> 16) & 0x3FFF);
    const LONG sourceRight = LONG(sbr & 0x3FFF), sourceBottom = LONG((sbr >> 16) & 0x3FFF);
    LONG i0 = 0, i1 = LONG(width);
    auto keep = [&](LONG base, LONG lo, LONG hi) { // lo <= base + i * dx < hi
        i0 = std::max(i0, dx > 0 ? lo - base : base - hi + 1);
        i1 = std::min(i1, dx > 0 ? hi - base : base - lo + 1);
    };
    keep(dst_.x, std::max<LONG>(left, 0), right);
    if (readsSource) keep(src_.x, 0, sourceRight);
    if (i0 >= i1) return;
    const ULONG n = ULONG(i1 - i0), rowBytes = n * bytes;
    const LONG xLow = dx > 0 ? dst_.x + i0 : dst_.x - (i1 - 1);
    const LONG sxLow = dx > 0 ? src_.x + i0 : src_.x - (i1 - 1);

    // What a row is. Mono brushes of odd types leave background pixels alone; every other
    // brush draws each pixel, one colour where it has no pattern.
    const ULONG mask = host_.EngineRegister(RADEON_DP_WRITE_MASK), pixelMask = PixelMask(bytes);
    const bool drawsAll = !(brush <= kBrushMono32x1 + 1 && (brush & 1));
    const bool fullMask = (mask & pixelMask) == pixelMask;
    const bool readsDestination = ((rop >> 1) ^ rop) & 0x55;
    const bool fill = !readsSource && !readsDestination && fullMask && drawsAll;
    const bool copy = readsSource && rop == 0xCC && fullMask && drawsAll;
    // The brush's rows: one for brushes that are the same in every row.
    const bool rowsDiffer = brush == kBrushMono8x8 || brush == kBrushMono8x8 + 1 || brush == kBrushMono1x8 ||
                            brush == kBrushMono1x8 + 1 || brush == kBrushColour8x8;
    bool built[8] = {};
    PeriodFill fills[8];
    int fillByte[8] = {}; // a memset's byte, or -1
    const RopWords op(rop);
    // Brush row k (the rows y with y mod 8 = k): its 32-pixel period, as every brush repeats
    // within 32 pixels from the surface's pixel 0; for other operations spread over the
    // row's columns.
    auto build = [&](ULONG key, LONG y, unsigned misalign) {
        ULONG colour[32];
        bool draws[32];
        // Only the 32 x 1 brush has more than eight columns.
        const LONG columns = brush == kBrushMono32x1 || brush == kBrushMono32x1 + 1 ? 32 : 8;
        for (LONG r = 0; r < 32; r++)
            draws[r] = r < columns ? BrushColour(r, y, bytes, colour[r]) : (colour[r] = colour[r % columns], draws[r % columns]);
        if (fill) {
            // A fill's raster operation reads neither source nor destination.
            ULONG value[32];
            bool same = true;
            for (unsigned r = 0; r < 32; r++) {
                value[r] = op(colour[r], 0, 0) & mask & pixelMask;
                same = same && value[r] == value[0];
            }
            // One colour: a memset where its bytes are all the same, else its pixel over
            // and over; a pattern: its period from the row's first pixel on.
            UBYTE period[128];
            for (ULONG r = 0; r < 32; r++) WritePixel(&period[r * bytes], bytes, value[same ? 0 : r]);
            bool sameBytes = same;
            for (unsigned i = 1; i < bytes; i++) sameBytes = sameBytes && period[i] == period[0];
            fillByte[key] = sameBytes ? period[0] : -1;
            fills[key] = same ? PeriodFill::Pixel(period, bytes, misalign)
                              : PeriodFill(period, 32 * bytes, (ULONG(xLow) & 31) * bytes, misalign);
        } else {
            std::vector<UBYTE> &pattern = patternRows_[key];
            pattern.resize(rowBytes);
            std::vector<UBYTE> &masks = maskRows_[key];
            masks.resize(rowBytes);
            for (ULONG m = 0; m < n; m++) {
                const ULONG r = ULONG(xLow + LONG(m)) & 31;
                WritePixel(&pattern[m * bytes], bytes, colour[r]);
                WritePixel(&masks[m * bytes], bytes, draws[r] ? mask : 0);
            }
        }
        built[key] = true;
    };
    if (readsSource && !copy) sourceRow_.resize(rowBytes);

    // The rows the clip leaves: where all of them lie inside video memory, one look-up
    // gives every row's address.
    const LONG yLow = std::max({std::min(dst_.y, dst_.y + LONG(height - 1) * dy), top, LONG(0)});
    const LONG yHigh = std::min(std::max(dst_.y, dst_.y + LONG(height - 1) * dy), bottom - 1);
    UBYTE *rows = nullptr;
    if (height && yLow <= yHigh) {
        const UQUAD first = UQUAD(to.address) + UQUAD(yLow) * to.pitch + UQUAD(xLow) * bytes;
        const UQUAD span = UQUAD(yHigh - yLow) * to.pitch + rowBytes;
        if (first + span <= 0x100000000ULL) rows = host_.EngineMemory(ULONG(first), ULONG(span));
    }

    bool outside = false;
    for (ULONG j = 0; j < height; j++) {
        const LONG y = dst_.y + LONG(j) * dy, sy = src_.y + LONG(j) * dy;
        if (y < std::max<LONG>(top, 0) || y >= bottom) continue;
        if (readsSource && (sy < 0 || sy >= sourceBottom)) continue;
        UBYTE *d = rows ? rows + ULONG(y - yLow) * to.pitch
                        : host_.EngineMemory(to.address + ULONG(y) * to.pitch + ULONG(xLow) * bytes, rowBytes);
        const UBYTE *s =
            readsSource ? host_.EngineMemory(from.address + ULONG(sy) * from.pitch + ULONG(sxLow) * bytes, rowBytes)
                        : nullptr;
        // The walk reads source pixel i after writing destination pixels 0 .. i - 1 of the
        // row: where one of those lies over it, the row is left to the walk itself.
        bool overlap = false;
        if (d && s) {
            const QUAD distance = QUAD(s - d);
            overlap = dx > 0 ? distance < 0 && -distance < QUAD(rowBytes) : distance > 0 && distance < QUAD(rowBytes);
        }
        if (!d || (readsSource && !s) || overlap) {
            RowByPixels(j, width, to, from, bytes, readsSource, dx, dy, outside);
            continue;
        }
        if (copy) {
            memmove(d, s, rowBytes);
            continue;
        }
        const ULONG key = rowsDiffer ? ULONG(y) & 7 : 0;
        const unsigned misalign = unsigned(uintptr_t(d) & 3);
        if (!built[key] || (fill && fills[key].Misalign() != misalign)) build(key, y, misalign);
        if (fill) {
            if (fillByte[key] >= 0) memset(d, fillByte[key], rowBytes);
            else fills[key].Row(d, rowBytes);
            continue;
        }
        const UBYTE *p = patternRows_[key].data(), *m = maskRows_[key].data(), *sr = nullptr;
        if (readsSource) {
            memcpy(sourceRow_.data(), s, rowBytes);
            sr = sourceRow_.data();
        }
        auto at = [&](ULONG pw, ULONG sw, ULONG dw, ULONG mw) { return (op(pw, sw, dw) & mw) | (dw & ~mw); };
        ULONG k = 0;
        for (; k < rowBytes && (uintptr_t(d + k) & 3); k++) d[k] = UBYTE(at(p[k], sr ? sr[k] : 0, d[k], m[k]));
        for (; k + 4 <= rowBytes; k += 4)
            Store32(d + k, at(Load32(p + k), sr ? Load32(sr + k) : 0, Load32(d + k), Load32(m + k)));
        for (; k < rowBytes; k++) d[k] = UBYTE(at(p[k], sr ? sr[k] : 0, d[k], m[k]));
    }
    if (outside) host_.EngineNote("operation reaches outside video memory: those pixels are left out");
}

void Engine2D::Expand(Point at, ULONG width, ULONG height, const std::vector<ULONG> &bits, ULONG fg, ULONG bg) {
    unsigned bytes = PixelBytes();
    if (!bytes) {
        host_.EngineNote("host data with a destination type the engine does not draw");
        return;
    }
    bool transparent = ((host_.EngineRegister(RADEON_DP_DATATYPE) >> 16) & 7) == RADEON_SOURCE_MONO_TRANSPARENT;
    Surface to = SurfaceOf(host_.EngineRegister(RADEON_DST_PITCH_OFFSET));
    bool outside = false;
    for (ULONG j = 0; j < height; j++) {
        for (ULONG i = 0; i < width; i++) {
            ULONG index = j * width + i;
            if (index / 32 >= bits.size()) return;
            ULONG byte = (bits[index / 32] >> (8 * ((index / 8) % 4))) & 0xFF;
            bool set = (byte >> (7 - index % 8)) & 1;
            if (!set && transparent) continue;
            LONG x = at.x + LONG(i), y = at.y + LONG(j);
            if (Clipped(x, y) || SourceClipped(LONG(i), LONG(j))) continue;
            ULONG pattern = 0;
            if (!BrushColour(x, y, bytes, pattern)) continue;
            UBYTE *d = Pixel(to, x, y, bytes);
            if (!d) {
                outside = true;
                continue;
            }
            WritePixel(d, bytes, Mix(pattern, set ? fg : bg, ReadPixel(d, bytes)));
        }
    }
    if (outside) host_.EngineNote("host data reaches outside video memory: those pixels are left out");
}

void Engine2D::Line(ULONG startYx, ULONG endYx) {
    const unsigned bytes = PixelBytes();
    if (!bytes) {
        host_.EngineNote("line with a destination type the engine does not draw");
        return;
    }
    LONG x = Half(startYx), y = Half(startYx >> 16);
    const LONG dx = Half(endYx) - x, dy = Half(endYx >> 16) - y;
    const LONG sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const LONG major = xMajor ? dx * sx : dy * sy, minor = xMajor ? dy * sy : dx * sx;
    const Surface to = SurfaceOf(host_.EngineRegister(RADEON_DST_PITCH_OFFSET));
    LONG e = 2 * minor - major;
    bool outside = false;
    for (LONG i = 0; i < major; i++) {
        ULONG pattern = 0;
        if (!Clipped(x, y) && BrushColour(x, y, bytes, pattern, i)) {
            if (UBYTE *d = Pixel(to, x, y, bytes)) WritePixel(d, bytes, Mix(pattern, 0, ReadPixel(d, bytes)));
            else outside = true;
        }
        (xMajor ? x : y) += xMajor ? sx : sy;
        if (e >= 0) {
            (xMajor ? y : x) += xMajor ? sy : sx;
            e += 2 * (minor - major);
        } else {
            e += 2 * minor;
        }
    }
    if (outside) host_.EngineNote("line reaches outside video memory: those pixels are left out");
}

void Engine2D::Reset() {
    hostPending_ = false;
    hostWords_.clear();
}

} // namespace tavro::hw
