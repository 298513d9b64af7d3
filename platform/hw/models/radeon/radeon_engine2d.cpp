// The 2D engine's rectangle operations and mono expansion, pixel by pixel in the walk
// order the direction bits give (an overlapping copy in the wrong direction smears as
// the chip's would).
#include "radeon_engine2d.h"
#include "radeon_regs.h"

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

} // namespace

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
    bool outside = false;
    for (ULONG j = 0; j < height; j++) {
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
