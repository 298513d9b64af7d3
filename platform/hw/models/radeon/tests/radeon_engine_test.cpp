// The 2D engine drawing into video memory: fills, inversion, copies in both directions,
// minterm blits and mono host data, each compared with the same operation done by hand on
// a copy of video memory; and with execution off only the registers change.
#include "radeon_fixture.h"
#include <cstring>
#include <functional>
#include <string>

using tavro::testing::RadeonTest;
using namespace tavro::hw;

namespace {

constexpr ULONG kPitch = 1024;
constexpr ULONG kSurfaceA = 0x10000, kSurfaceB = 0x30000;
constexpr ULONG kSpan = 0x40000; // the part of video memory the cases use

class RadeonEngine : public RadeonTest {
protected:
    void SetUp() override {
        RadeonTest::SetUp();
        Start(RadeonChip::Config{}.deviceId);
    }
    // A chip of that device ID, drawing, over video memory of known bytes.
    void Start(UWORD deviceId) {
        RadeonChip::Config config;
        config.deviceId = deviceId;
        config.execute2D = true;
        Plug(config);
        memory_ = chip_->VideoMemory();
        for (ULONG i = 0; i < kSpan; i++) memory_[i] = UBYTE(i * 7 + 3 + (i >> 10));
        reference_.assign(memory_, memory_ + kSpan);
        QueueOn();
    }
    // The chip address of a video-memory offset: the firmware put the memory at the aperture.
    ULONG PitchOffset(ULONG offset) const { return (kPitch >> 6) << 22 | (chip_->Pci()->BarAddress(0) + offset) >> 10; }
    // A register pair, stored directly or sent as a one-register packet.
    void Set(ULONG reg, ULONG value, bool queued) {
        if (queued) Push({reg >> 2, value});
        else Write(reg, value);
    }
    // Pixel x, y of the reference copy, in the processor's byte order.
    ULONG RefPixel(ULONG surface, LONG x, LONG y, unsigned bytes) const {
        ULONG v = 0;
        for (unsigned i = 0; i < bytes; i++) v = v << 8 | reference_[surface + ULONG(y) * kPitch + ULONG(x) * bytes + i];
        return v;
    }
    void SetRefPixel(ULONG surface, LONG x, LONG y, unsigned bytes, ULONG v) {
        for (unsigned i = 0; i < bytes; i++)
            reference_[surface + ULONG(y) * kPitch + ULONG(x) * bytes + i] = UBYTE(v >> (8 * (bytes - 1 - i)));
    }
    bool MemoryMatchesReference() const { return memcmp(memory_, reference_.data(), kSpan) == 0; }
    UBYTE *memory_ = nullptr;
    std::vector<UBYTE> reference_;
};

struct RectCase {
    const char *name;
    ULONG type;     // destination data type
    unsigned bytes; // its pixel size
    bool invert;    // raster operation 0x55, else a solid fill (0xF0)
    ULONG pen, mask;
    LONG x, y, w, h;
    bool queued;
};

TEST_F(RadeonEngine, FillsAndInversionEqualTheSameDoneByHand) {
    const RectCase cases[] = {
        {"32-bit fill, stores", 6, 4, false, 0x11223344, 0xFFFFFFFF, 10, 5, 20, 7, false},
        {"16-bit fill with a write mask, queued", 3, 2, false, 0x0000F81F, 0xFFFF0FF0, 3, 1, 33, 9, true},
        {"8-bit inversion with a write mask, queued", 2, 1, true, 0, 0xFFFFFF3C, 0, 0, 100, 3, true},
    };
    for (const RectCase &c : cases) {
        SCOPED_TRACE(c.name);
        Set(RADEON_DST_PITCH_OFFSET, PitchOffset(kSurfaceA), c.queued);
        Set(RADEON_DP_MIX, c.invert ? 0x00550000 : 0x00F00200, c.queued);
        Set(RADEON_DP_BRUSH_FRGD_CLR, c.pen, c.queued);
        Set(RADEON_DP_WRITE_MASK, c.mask, c.queued);
        Set(RADEON_DP_DATATYPE, c.type | (c.invert ? 0x0D00 : 0x40030F00), c.queued);
        Set(RADEON_DP_CNTL, 3, c.queued);
        Set(RADEON_DST_X_Y, ULONG(c.x) << 16 | ULONG(c.y), c.queued);
        Set(RADEON_DST_WIDTH_HEIGHT, ULONG(c.w) << 16 | ULONG(c.h), c.queued);
        ULONG pixelMask = c.bytes == 4 ? 0xFFFFFFFF : (1UL << (8 * c.bytes)) - 1;
        for (LONG y = c.y; y < c.y + c.h; y++)
            for (LONG x = c.x; x < c.x + c.w; x++) {
                ULONG d = RefPixel(kSurfaceA, x, y, c.bytes);
                ULONG r = c.invert ? ~d : c.pen;
                SetRefPixel(kSurfaceA, x, y, c.bytes, ((r & c.mask) | (d & ~c.mask)) & pixelMask);
            }
        EXPECT_TRUE(MemoryMatchesReference());
    }
}

TEST_F(RadeonEngine, CopiesWalkTheWayTheirDirectionSaysAndMintermsMixTwoSurfaces) {
    const unsigned bytes = 2;
    const LONG sx = 4, sy = 3, dx = 9, dy = 6, w = 30, h = 12; // down and right, overlapping
    auto copy = [&](bool backwards) {
        Set(RADEON_SRC_PITCH_OFFSET, PitchOffset(kSurfaceA), true);
        Set(RADEON_DST_PITCH_OFFSET, PitchOffset(kSurfaceA), true);
        LONG x0 = backwards ? sx + w - 1 : sx, y0 = backwards ? sy + h - 1 : sy;
        LONG x1 = backwards ? dx + w - 1 : dx, y1 = backwards ? dy + h - 1 : dy;
        Set(RADEON_SRC_Y_X, ULONG(y0) << 16 | ULONG(x0), true);
        Set(RADEON_DST_Y_X, ULONG(y1) << 16 | ULONG(x1), true);
        Set(RADEON_DP_MIX, 0x00CC0200, true);
        Set(RADEON_DP_WRITE_MASK, 0xFFFFFFFF, true);
        Set(RADEON_DP_DATATYPE, 3 | 0x40030F00, true);
        Set(RADEON_DP_CNTL, backwards ? 0 : 3, true);
        Set(RADEON_DST_WIDTH_HEIGHT, ULONG(w) << 16 | ULONG(h), true);
    };
    // Backwards from the last row and column: the source as it was lands whole.
    copy(true);
    std::vector<UBYTE> before = reference_;
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) {
            ULONG v = 0;
            for (unsigned i = 0; i < bytes; i++) v = v << 8 | before[kSurfaceA + ULONG(sy + y) * kPitch + ULONG(sx + x) * bytes + i];
            SetRefPixel(kSurfaceA, dx + x, dy + y, bytes, v);
        }
    EXPECT_TRUE(MemoryMatchesReference());
    // Forwards over the same overlap: pixels already copied are copied again, as the walk
    // reaches them.
    std::vector<UBYTE> whole = reference_;
    copy(false);
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) SetRefPixel(kSurfaceA, dx + x, dy + y, bytes, RefPixel(kSurfaceA, sx + x, sy + y, bytes));
    EXPECT_TRUE(MemoryMatchesReference());
    std::vector<UBYTE> snapshot = whole;
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++)
            for (unsigned i = 0; i < bytes; i++)
                snapshot[kSurfaceA + ULONG(dy + y) * kPitch + ULONG(dx + x) * bytes + i] =
                    whole[kSurfaceA + ULONG(sy + y) * kPitch + ULONG(sx + x) * bytes + i];
    EXPECT_NE(memcmp(memory_, snapshot.data(), kSpan), 0) << "the wrong direction smears the overlap";

    // Minterms between two surfaces, 32-bit: exclusive or (0x6) and and (0x8).
    for (ULONG minterm : {0x6UL, 0x8UL}) {
        SCOPED_TRACE(minterm);
        Write(RADEON_SRC_PITCH_OFFSET, PitchOffset(kSurfaceB));
        Write(RADEON_DST_PITCH_OFFSET, PitchOffset(kSurfaceA));
        Write(RADEON_SRC_X_Y, 2UL << 16 | 1);
        Write(RADEON_DST_X_Y, 40UL << 16 | 20);
        Write(RADEON_DP_MIX, (minterm * 0x11) << 16 | 0x200);
        Write(RADEON_DP_WRITE_MASK, 0xFFFFFFFF);
        Write(RADEON_DP_DATATYPE, 6 | 0x40030000);
        Write(RADEON_DP_CNTL, 3);
        Write(RADEON_DST_WIDTH_HEIGHT, 25UL << 16 | 10);
        for (LONG y = 0; y < 10; y++)
            for (LONG x = 0; x < 25; x++) {
                ULONG s = RefPixel(kSurfaceB, 2 + x, 1 + y, 4), d = RefPixel(kSurfaceA, 40 + x, 20 + y, 4);
                SetRefPixel(kSurfaceA, 40 + x, 20 + y, 4, minterm == 6 ? s ^ d : s & d);
            }
        EXPECT_TRUE(MemoryMatchesReference());
    }
}

TEST_F(RadeonEngine, MonoHostDataExpandsInTwoColoursOrOverATransparentBackground) {
    // Two rows of three bytes: 24 pixels wide, sent as two words after the bytes in order.
    const UBYTE bits[6] = {0xF0, 0x0F, 0xA5, 0x81, 0x3C, 0xFF};
    std::vector<ULONG> words = {ULONG(bits[0] | bits[1] << 8 | bits[2] << 16 | ULONG(bits[3]) << 24),
                                ULONG(bits[4] | bits[5] << 8)};
    const ULONG fg = 0x00FF00FF, bg = 0x12345678;
    const LONG x0 = 6, y0 = 2, width = 24, height = 2, clipLeft = 9, clipRight = 28;
    struct Case {
        const char *name;
        bool transparent, packet;
    };
    for (const Case &c : {Case{"two colours, packet", false, true}, Case{"transparent, packet", true, true},
                          Case{"two colours, host-data register", false, false}}) {
        SCOPED_TRACE(c.name);
        Set(RADEON_DST_PITCH_OFFSET, PitchOffset(kSurfaceA), true);
        Set(RADEON_DP_MIX, 0x00CC0400, true);
        Set(RADEON_DP_WRITE_MASK, 0xFFFFFFFF, true);
        Set(RADEON_DP_DATATYPE, 6 | 0x0F00 | (c.transparent ? 0x00010000 : 0), true);
        Set(RADEON_DP_CNTL, 3, true);
        Set(RADEON_SC_TOP_LEFT, ULONG(clipLeft), true);
        Set(RADEON_SC_BOTTOM_RIGHT, 0x1FFF0000 | ULONG(clipRight), true);
        if (c.packet) {
            Push({0xC0001400 | (ULONG(words.size()) + 4) << 16, fg, bg, ULONG(y0) << 16 | ULONG(x0),
                  ULONG(height) << 16 | ULONG(width), ULONG(words.size()), words[0], words[1]});
        } else {
            Write(RADEON_DP_SRC_FRGD_CLR, fg);
            Write(RADEON_DP_SRC_BKGD_CLR, bg);
            Write(RADEON_DST_X_Y, ULONG(x0) << 16 | ULONG(y0));
            Write(RADEON_DST_WIDTH_HEIGHT, ULONG(height) | 3UL << 19);
            for (ULONG w : words) Write(RADEON_HOST_DATA0, w);
        }
        Set(RADEON_SC_TOP_LEFT, 0, true);
        Set(RADEON_SC_BOTTOM_RIGHT, 0x1FFF1FFF, true);
        for (LONG y = 0; y < height; y++)
            for (LONG x = 0; x < width; x++) {
                bool set = (bits[y * 3 + x / 8] >> (7 - x % 8)) & 1;
                if ((!set && c.transparent) || x0 + x < clipLeft || x0 + x >= clipRight) continue;
                SetRefPixel(kSurfaceA, x0 + x, y0 + y, 4, set ? fg : bg);
            }
        EXPECT_TRUE(MemoryMatchesReference());
    }
}

TEST_F(RadeonEngine, WithExecutionOffOnlyTheRegistersChangeAndLinesAreRecorded) {
    chip_->Engine().execute = false;
    Write(RADEON_DST_PITCH_OFFSET, PitchOffset(kSurfaceA));
    Write(RADEON_DP_MIX, 0x00F00200);
    Write(RADEON_DP_DATATYPE, 6 | 0x40030F00);
    Write(RADEON_DST_X_Y, 0);
    Write(RADEON_DST_WIDTH_HEIGHT, 64UL << 16 | 64);
    EXPECT_EQ(chip_->Engine().Operations(), 1u);
    EXPECT_TRUE(MemoryMatchesReference());

    Write(RADEON_BRUSH_DATA0, 0xF0F0F0F0);
    Write(RADEON_DST_LINE_START, 5UL << 16 | 3);
    Write(RADEON_DST_LINE_END, 40UL << 16 | 30);
    ASSERT_EQ(chip_->Engine().Lines().size(), 1u);
    EXPECT_EQ(chip_->Engine().Lines()[0].start, 5UL << 16 | 3);
    EXPECT_EQ(chip_->Engine().Lines()[0].end, 40UL << 16 | 30);
    EXPECT_EQ(chip_->Engine().Lines()[0].brush, 0xF0F0F0F0u);
    EXPECT_TRUE(MemoryMatchesReference());
}

// Lines: the engine's pixels against a line stepped by hand, whose pixel after i steps
// along the longer axis lies (2 * minor * i + major) / (2 * major) off it; the end point is
// not drawn; the 32 x 1 brush gives pixel i bit 31 - i (foreground where set, background
// or nothing where clear); the clip holds.
struct LineCase {
    const char *name;
    LONG x0, y0, x1, y1;
    ULONG brush;
    bool transparent;
    LONG clip[4]; // left, top, right, bottom (exclusive)
};

class RadeonLines : public RadeonEngine {
protected:
    static constexpr ULONG kFg = 0xF81F, kBg = 0x07E0;
    void Draw(const LineCase &c) {
        Set(RADEON_DST_PITCH_OFFSET, PitchOffset(kSurfaceA), true);
        Set(RADEON_SC_TOP_LEFT, ULONG(c.clip[1]) << 16 | ULONG(c.clip[0]), true);
        Set(RADEON_SC_BOTTOM_RIGHT, ULONG(c.clip[3]) << 16 | ULONG(c.clip[2]), true);
        Set(RADEON_DP_MIX, 0x00F00000, true);
        Set(RADEON_DP_BRUSH_FRGD_CLR, kFg, true);
        Set(RADEON_DP_BRUSH_BKGD_CLR, kBg, true);
        Set(RADEON_DP_WRITE_MASK, 0xFFFFFFFF, true);
        Set(RADEON_DP_DATATYPE, 3 | (c.transparent ? 0x0700 : 0x0600), true);
        Set(RADEON_BRUSH_DATA0, c.brush, true);
        Set(RADEON_DST_LINE_START, ULONG(c.y0) << 16 | ULONG(c.x0), true);
        Set(RADEON_DST_LINE_END, ULONG(c.y1) << 16 | ULONG(c.x1), true);
        Set(RADEON_SC_TOP_LEFT, 0, true);
        Set(RADEON_SC_BOTTOM_RIGHT, 0x1FFF1FFF, true);
    }
    void Reference(const LineCase &c, bool lowBitFirst) {
        const LONG dx = c.x1 - c.x0, dy = c.y1 - c.y0, ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
        const LONG major = ax >= ay ? ax : ay, minor = ax >= ay ? ay : ax;
        for (LONG i = 0; i < major; i++) {
            const LONG m = (2 * minor * i + major) / (2 * major);
            const LONG x = c.x0 + (dx < 0 ? -1 : 1) * (ax >= ay ? i : m);
            const LONG y = c.y0 + (dy < 0 ? -1 : 1) * (ax >= ay ? m : i);
            const bool set = (c.brush >> (lowBitFirst ? i % 32 : 31 - i % 32)) & 1;
            if (x < c.clip[0] || y < c.clip[1] || x >= c.clip[2] || y >= c.clip[3] || (!set && c.transparent)) continue;
            SetRefPixel(kSurfaceA, x, y, 2, set ? kFg : kBg);
        }
    }
};

TEST_F(RadeonLines, LinesStepFromStartToEndInTheirBrushAndClip) {
    const LineCase cases[] = {
        {"shallow, right and down, two colours", 3, 4, 70, 15, 0xF0F0A5C3, false, {0, 0, 0x1FFF, 0x1FFF}},
        {"steep, left and up, background left alone", 50, 60, 41, 2, 0x12345678, true, {0, 0, 0x1FFF, 0x1FFF}},
        {"horizontal leftwards", 60, 30, 5, 30, 0xFFFF0000, false, {0, 0, 0x1FFF, 0x1FFF}},
        {"vertical", 7, 2, 7, 50, 0xAAAAAAAA, false, {0, 0, 0x1FFF, 0x1FFF}},
        {"diagonal, right and up", 10, 60, 50, 20, 0xFFFFFFFF, true, {0, 0, 0x1FFF, 0x1FFF}},
        {"start and end the same", 20, 20, 20, 20, 0xFFFFFFFF, false, {0, 0, 0x1FFF, 0x1FFF}},
        {"clipped", 3, 4, 70, 15, 0xF0F0A5C3, false, {15, 6, 35, 40}},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        Draw(c);
        Reference(c, false);
        EXPECT_TRUE(MemoryMatchesReference());
    }
}

TEST_F(RadeonLines, TheFirstR100PartsReadTheLineBrushFromItsLowBit) {
    Start(0x5144);
    const LineCase c = {"R100", 2, 3, 60, 9, 0x0000FFF1, false, {0, 0, 0x1FFF, 0x1FFF}};
    Draw(c);
    Reference(c, true);
    EXPECT_TRUE(MemoryMatchesReference());
}

// Fills through each kind of brush, placed against the destination's pixel (0, 0).
TEST_F(RadeonEngine, FillsRepeatTheirBrushFromTheSurfacesFirstPixel) {
    const ULONG fg = 0x001F, bg = 0xFFE0;
    const UBYTE rows[8] = {0x81, 0x42, 0x24, 0x18, 0xF0, 0x0F, 0xCC, 0x33};
    const ULONG mono[2] = {ULONG(rows[0] | rows[1] << 8 | rows[2] << 16 | ULONG(rows[3]) << 24),
                           ULONG(rows[4] | rows[5] << 8 | rows[6] << 16 | ULONG(rows[7]) << 24)};
    struct Case {
        const char *name;
        ULONG type;
        std::function<bool(LONG x, LONG y, ULONG &colour)> brush; // false: pixel left alone
    };
    auto pick = [&](bool set, bool transparent, ULONG &colour) {
        colour = set ? fg : bg;
        return set || !transparent;
    };
    const Case cases[] = {
        {"8 x 8 mono", 0, [&](LONG x, LONG y, ULONG &c) { return pick((rows[y & 7] >> (7 - (x & 7))) & 1, false, c); }},
        {"8 x 8 mono, background left alone", 1,
         [&](LONG x, LONG y, ULONG &c) { return pick((rows[y & 7] >> (7 - (x & 7))) & 1, true, c); }},
        {"8 x 1 mono", 2, [&](LONG x, LONG, ULONG &c) { return pick((rows[0] >> (7 - (x & 7))) & 1, false, c); }},
        {"1 x 8 mono", 4, [&](LONG, LONG y, ULONG &c) { return pick((rows[0] >> (7 - (y & 7))) & 1, false, c); }},
        {"8 x 8 colour", 10, [&](LONG x, LONG y, ULONG &c) { c = ULONG(0x1000 + (y & 7) * 8 + (x & 7)); return true; }},
    };
    const LONG x0 = 5, y0 = 3, w = 21, h = 13;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (ULONG k = 0; k < 64; k++) Write(RADEON_BRUSH_DATA0 + 4 * k, 0);
        if (c.type == 10) {
            for (ULONG k = 0; k < 32; k++) Write(RADEON_BRUSH_DATA0 + 4 * k, (0x1000 + 2 * k) | (0x1000 + 2 * k + 1) << 16);
        } else {
            Write(RADEON_BRUSH_DATA0, mono[0]);
            Write(RADEON_BRUSH_DATA0 + 4, mono[1]);
        }
        Set(RADEON_DST_PITCH_OFFSET, PitchOffset(kSurfaceA), true);
        Set(RADEON_DP_MIX, 0x00F00200, true);
        Set(RADEON_DP_BRUSH_FRGD_CLR, fg, true);
        Set(RADEON_DP_BRUSH_BKGD_CLR, bg, true);
        Set(RADEON_DP_WRITE_MASK, 0xFFFFFFFF, true);
        Set(RADEON_DP_DATATYPE, 3 | c.type << 8, true);
        Set(RADEON_DP_CNTL, 3, true);
        Set(RADEON_DST_X_Y, ULONG(x0) << 16 | ULONG(y0), true);
        Set(RADEON_DST_WIDTH_HEIGHT, ULONG(w) << 16 | ULONG(h), true);
        for (LONG y = y0; y < y0 + h; y++)
            for (LONG x = x0; x < x0 + w; x++) {
                ULONG colour = 0;
                if (c.brush(x, y, colour)) SetRefPixel(kSurfaceA, x, y, 2, colour);
            }
        EXPECT_TRUE(MemoryMatchesReference());
    }
}

// Every brush at every pixel size, from first pixels at each place within the brush's
// period and a word, over widths shorter than a word to longer than the period: each
// pixel the brush's colour at (x, y) by the brush's own rule, the pixels around the
// rectangle left alone.
TEST_F(RadeonEngine, BrushFillsAtAnyPlaceAndWidthGiveTheBrushsPixels) {
    const ULONG fg = 0xA1B2C3D4, bg = 0x15263748;
    const ULONG mono[2] = {0x18244281, 0x33CC0FF0}; // rows 0x81, 0x42, ... low byte first
    const ULONG stripe = 0x8F00F00F;                // the 32 x 1 brush
    auto monoRow = [&](ULONG row) { return (mono[row / 4] >> (8 * (row % 4))) & 0xFF; };
    auto colourWord = [](ULONG k) { return 0x9E3779B9u * (k + 1) ^ 0x5A5A5A5Au; };
    // The brush's colour at (x, y) for a pixel of the given size, false where it leaves the
    // pixel.
    auto brush = [&](ULONG type, unsigned bytes, LONG x, LONG y, ULONG &colour) {
        const ULONG bx = ULONG(x) & 7, by = ULONG(y) & 7;
        bool set = true;
        switch (type & ~1u) {
        case 0: set = (monoRow(by) >> (7 - bx)) & 1; break;
        case 2: set = (monoRow(0) >> (7 - bx)) & 1; break;
        case 4: set = (monoRow(0) >> (7 - by)) & 1; break;
        case 6: set = (stripe >> (31 - (ULONG(x) & 31))) & 1; break;
        case 10: {
            const ULONG index = by * 8 + bx, perWord = bytes == 3 ? 1 : 4 / bytes;
            colour = colourWord(index / perWord) >> (8 * bytes * (index % perWord));
            return true;
        }
        default: colour = fg; return true;
        }
        colour = set ? fg : bg;
        return set || !(type & 1);
    };
    const ULONG types[] = {0, 1, 2, 4, 6, 7, 10, 15};
    const LONG starts[] = {0, 1, 2, 3, 5, 7, 13, 30, 37};
    const LONG widths[] = {1, 2, 3, 4, 7, 9, 33, 67};
    for (unsigned bytes = 1; bytes <= 4; bytes++)
        for (ULONG type : types) {
            for (ULONG k = 0; k < 64; k++) Write(RADEON_BRUSH_DATA0 + 4 * k, type == 10 ? colourWord(k) : 0);
            if (type == 6 || type == 7) Write(RADEON_BRUSH_DATA0, stripe);
            else if (type != 10) Write(RADEON_BRUSH_DATA0, mono[0]), Write(RADEON_BRUSH_DATA0 + 4, mono[1]);
            Write(RADEON_DST_PITCH_OFFSET, PitchOffset(kSurfaceA));
            Write(RADEON_DP_MIX, 0x00F00200);
            Write(RADEON_DP_BRUSH_FRGD_CLR, fg);
            Write(RADEON_DP_BRUSH_BKGD_CLR, bg);
            Write(RADEON_DP_WRITE_MASK, 0xFFFFFFFF);
            Write(RADEON_DP_DATATYPE, (bytes == 1 ? 2 : bytes == 2 ? 3 : bytes == 3 ? 5 : 6) | type << 8);
            Write(RADEON_DP_CNTL, 3);
            const ULONG pixelMask = bytes == 4 ? 0xFFFFFFFF : (1UL << (8 * bytes)) - 1;
            for (LONG x0 : starts)
                for (LONG w : widths) {
                    SCOPED_TRACE(std::to_string(bytes) + " bytes, brush " + std::to_string(type) + ", x " +
                                 std::to_string(x0) + ", width " + std::to_string(w));
                    const LONG y0 = 9 + LONG(x0 % 3);
                    Write(RADEON_DST_X_Y, ULONG(x0) << 16 | ULONG(y0));
                    Write(RADEON_DST_WIDTH_HEIGHT, ULONG(w) << 16 | 3);
                    for (LONG y = y0; y < y0 + 3; y++)
                        for (LONG x = x0; x < x0 + w; x++) {
                            ULONG colour = 0;
                            if (brush(type, bytes, x, y, colour)) SetRefPixel(kSurfaceA, x, y, bytes, colour & pixelMask);
                        }
                    ASSERT_EQ(memcmp(memory_ + kSurfaceA, reference_.data() + kSurfaceA, 16 * kPitch), 0);
                }
        }
    EXPECT_TRUE(MemoryMatchesReference());
}

// The source clip's bottom right (exclusive) keeps a copy from reading past it: those
// destination pixels are left as they were.
TEST_F(RadeonEngine, TheSourceClipLeavesPixelsWhoseSourceLiesBeyondIt) {
    const LONG sx = 10, sy = 4, dx = 30, dy = 20, w = 40, h = 20, right = 35, bottom = 15;
    Set(RADEON_SRC_PITCH_OFFSET, PitchOffset(kSurfaceB), true);
    Set(RADEON_DST_PITCH_OFFSET, PitchOffset(kSurfaceA), true);
    Set(RADEON_SRC_SC_BOTTOM_RIGHT, ULONG(bottom) << 16 | ULONG(right), true);
    Set(RADEON_SRC_X_Y, ULONG(sx) << 16 | ULONG(sy), true);
    Set(RADEON_DST_X_Y, ULONG(dx) << 16 | ULONG(dy), true);
    Set(RADEON_DP_MIX, 0x00CC0200, true);
    Set(RADEON_DP_WRITE_MASK, 0xFFFFFFFF, true);
    Set(RADEON_DP_DATATYPE, 6 | 0x40030000, true);
    Set(RADEON_DP_CNTL, 3, true);
    Set(RADEON_DST_WIDTH_HEIGHT, ULONG(w) << 16 | ULONG(h), true);
    Set(RADEON_SRC_SC_BOTTOM_RIGHT, 0x1FFF1FFF, true);
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++)
            if (sx + x < right && sy + y < bottom) SetRefPixel(kSurfaceA, dx + x, dy + y, 4, RefPixel(kSurfaceB, sx + x, sy + y, 4));
    EXPECT_TRUE(MemoryMatchesReference());
}

// The engine's rule walked by hand on the reference copy: pixel by pixel in the order the
// direction bits give, each result bit the raster operation's bit at pattern << 2 |
// source << 1 | destination, through the write mask; the 8 x 8 mono brush's clear bits
// give the background, or leave the pixel alone when the brush is transparent. Each case
// is drawn by the engine and walked here.
struct Blit {
    const char *name;
    unsigned bytes;
    UBYTE rop;
    ULONG brush; // brush type: 0 mono, 1 mono transparent, 15 solid
    ULONG mask;
    ULONG dst, src; // offsets of the two surfaces in video memory
    LONG dx, dy, sx, sy, w, h; // the first pixel walked
    bool right, down;
    LONG clip[4]; // left, top, right, bottom (exclusive)
};

class RadeonBlits : public RadeonEngine {
protected:
    static constexpr ULONG kFg = 0x5A3C96E1, kBg = 0x0F1E2D3C;
    static constexpr UBYTE kRows[8] = {0x81, 0x42, 0x24, 0x18, 0xF0, 0x0F, 0xCC, 0x33};
    static ULONG Type(unsigned bytes) { return bytes == 1 ? 2 : bytes == 2 ? 3 : bytes == 3 ? 5 : 6; }
    static ULONG Rop(UBYTE rop, ULONG p, ULONG s, ULONG d) {
        ULONG r = 0;
        for (unsigned b = 0; b < 32; b++) {
            const unsigned index = ((p >> b) & 1) << 2 | ((s >> b) & 1) << 1 | ((d >> b) & 1);
            r |= ULONG((rop >> index) & 1) << b;
        }
        return r;
    }
    void Draw(const Blit &c) {
        Write(RADEON_BRUSH_DATA0, ULONG(kRows[0] | kRows[1] << 8 | kRows[2] << 16 | ULONG(kRows[3]) << 24));
        Write(RADEON_BRUSH_DATA0 + 4, ULONG(kRows[4] | kRows[5] << 8 | kRows[6] << 16 | ULONG(kRows[7]) << 24));
        Write(RADEON_DP_BRUSH_FRGD_CLR, kFg);
        Write(RADEON_DP_BRUSH_BKGD_CLR, kBg);
        Write(RADEON_SC_TOP_LEFT, ULONG(c.clip[1]) << 16 | ULONG(c.clip[0]));
        Write(RADEON_SC_BOTTOM_RIGHT, ULONG(c.clip[3]) << 16 | ULONG(c.clip[2]));
        Write(RADEON_SRC_PITCH_OFFSET, PitchOffset(c.src));
        Write(RADEON_DST_PITCH_OFFSET, PitchOffset(c.dst));
        Write(RADEON_SRC_Y_X, ULONG(c.sy) << 16 | ULONG(c.sx));
        Write(RADEON_DST_Y_X, ULONG(c.dy) << 16 | ULONG(c.dx));
        Write(RADEON_DP_MIX, ULONG(c.rop) << 16 | 0x200);
        Write(RADEON_DP_WRITE_MASK, c.mask);
        Write(RADEON_DP_DATATYPE, Type(c.bytes) | c.brush << 8);
        Write(RADEON_DP_CNTL, (c.right ? 1 : 0) | (c.down ? 2 : 0));
        Write(RADEON_DST_WIDTH_HEIGHT, ULONG(c.w) << 16 | ULONG(c.h));
        Write(RADEON_SC_TOP_LEFT, 0);
        Write(RADEON_SC_BOTTOM_RIGHT, 0x1FFF1FFF);
    }
    void Walk(const Blit &c) {
        for (LONG j = 0; j < c.h; j++)
            for (LONG i = 0; i < c.w; i++) {
                const LONG x = c.dx + (c.right ? i : -i), y = c.dy + (c.down ? j : -j);
                const LONG sx = c.sx + (c.right ? i : -i), sy = c.sy + (c.down ? j : -j);
                if (x < c.clip[0] || y < c.clip[1] || x >= c.clip[2] || y >= c.clip[3]) continue;
                const bool set = (kRows[y & 7] >> (7 - (x & 7))) & 1;
                if (c.brush == 1 && !set) continue;
                const ULONG p = c.brush == 15 || set ? kFg : kBg;
                const ULONG d = RefPixel(c.dst, x, y, c.bytes);
                const ULONG r = Rop(c.rop, p, RefPixel(c.src, sx, sy, c.bytes), d);
                SetRefPixel(c.dst, x, y, c.bytes, (r & c.mask) | (d & ~c.mask));
            }
    }
};

TEST_F(RadeonBlits, EveryRasterOperationMixesBrushSourceAndDestinationThroughTheWriteMask) {
    for (unsigned bytes = 1; bytes <= 4; bytes++)
        for (unsigned rop = 0; rop < 256; rop++) {
            // Whole rows of every kind (fills uniform and in the brush's pattern, copies,
            // other operations), then a transparent brush through a write mask, walked up and
            // to the left and clipped on every side.
            const Blit cases[] = {
                {"open", bytes, UBYTE(rop), rop & 1 ? 0u : 15u, 0xFFFFFFFF, kSurfaceA, kSurfaceB, 3, 2, 7, 1, 45, 5,
                 true, true, {0, 0, 0x1FFF, 0x1FFF}},
                {"masked", bytes, UBYTE(rop), 1, 0xA5C3F00F, kSurfaceA, kSurfaceB, 60, 12, 50, 9, 45, 6, false, false,
                 {18, 8, 58, 12}},
            };
            for (const Blit &c : cases) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(bytes) + " bytes, operation " + std::to_string(rop));
                Draw(c);
                Walk(c);
                ASSERT_EQ(memcmp(memory_ + kSurfaceA, reference_.data() + kSurfaceA, 16 * kPitch), 0);
            }
        }
    EXPECT_TRUE(MemoryMatchesReference());
}

// Source and destination rows over each other: a copy or raster operation walked away
// from the overlap reads the source as it was; walked towards it, each pixel reads what
// the walk has just written (3-byte pixels of surfaces a kilobyte apart overlap by a third
// of a pixel).
TEST_F(RadeonBlits, RowsOverTheirOwnSourceGiveWhatTheWalkGives) {
    const LONG open[4] = {0, 0, 0x1FFF, 0x1FFF};
    auto blit = [&](const char *name, unsigned bytes, UBYTE rop, ULONG mask, ULONG dst, ULONG src, LONG dx, LONG sx,
                    LONG w, LONG h, bool right) {
        return Blit{name, bytes, rop, 15, mask, dst, src, right ? dx : dx + w - 1, 1, right ? sx : sx + w - 1, 1, w, h,
                    right, true, {open[0], open[1], open[2], open[3]}};
    };
    const Blit cases[] = {
        blit("16-bit copy to the right, walked to the left", 2, 0xCC, 0xFFFFFFFF, kSurfaceA, kSurfaceA, 15, 10, 300, 3, false),
        blit("16-bit copy to the right, walked to the right", 2, 0xCC, 0xFFFFFFFF, kSurfaceA, kSurfaceA, 15, 10, 300, 3, true),
        blit("16-bit copy to the left, walked to the right", 2, 0xCC, 0xFFFFFFFF, kSurfaceA, kSurfaceA, 10, 15, 300, 3, true),
        blit("16-bit copy to the left, walked to the left", 2, 0xCC, 0xFFFFFFFF, kSurfaceA, kSurfaceA, 10, 15, 300, 3, false),
        blit("16-bit exclusive or to the right, walked to the left", 2, 0x66, 0xFFFFF0F0, kSurfaceA, kSurfaceA, 15, 10, 300, 3, false),
        blit("16-bit exclusive or to the right, walked to the right", 2, 0x66, 0xFFFFF0F0, kSurfaceA, kSurfaceA, 15, 10, 300, 3, true),
        blit("24-bit copy from a kilobyte on, walked to the right", 3, 0xCC, 0xFFFFFFFF, kSurfaceA, kSurfaceA + 1024, 0, 0, 400, 2, true),
        blit("24-bit copy from a kilobyte on, walked to the left", 3, 0xCC, 0xFFFFFFFF, kSurfaceA, kSurfaceA + 1024, 0, 0, 400, 2, false),
        blit("24-bit copy to a kilobyte on, walked to the right", 3, 0xCC, 0xFFFFFFFF, kSurfaceA + 1024, kSurfaceA, 0, 0, 400, 2, true),
        blit("24-bit copy to a kilobyte on, walked to the left", 3, 0xCC, 0xFFFFFFFF, kSurfaceA + 1024, kSurfaceA, 0, 0, 400, 2, false),
    };
    for (const Blit &c : cases) {
        SCOPED_TRACE(c.name);
        Draw(c);
        Walk(c);
        EXPECT_TRUE(MemoryMatchesReference());
    }
}

// A fill whose first row runs past the end of video memory draws that row's pixels inside
// it and leaves the rest (and the row beyond) out, which the aperture's repeat of the
// memory would otherwise show at its start; so does one whose last row ends a pixel past
// it, the rows before drawn whole.
TEST_F(RadeonBlits, ARowRunningPastVideoMemoryDrawsOnlyItsPixelsInside) {
    struct Case {
        const char *name;
        ULONG fromEnd; // where the surface starts, before the end of video memory
        LONG x, w, h;
    };
    const Case cases[] = {
        {"the first row runs past", 1024, 256, 400, 2},
        {"the last row runs a pixel past", 3 * 1024, 256, 257, 3},
    };
    const ULONG bytes = chip_->VideoBytes();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ULONG last = bytes - c.fromEnd;
        std::vector<UBYTE> tail(memory_ + last, memory_ + bytes);
        Write(RADEON_DST_PITCH_OFFSET, PitchOffset(last));
        Write(RADEON_DP_MIX, 0x00F00200);
        Write(RADEON_DP_BRUSH_FRGD_CLR, 0x1234);
        Write(RADEON_DP_WRITE_MASK, 0xFFFFFFFF);
        Write(RADEON_DP_DATATYPE, 3 | 0x0F00);
        Write(RADEON_DP_CNTL, 3);
        Write(RADEON_DST_X_Y, ULONG(c.x) << 16 | 0);
        Write(RADEON_DST_WIDTH_HEIGHT, ULONG(c.w) << 16 | ULONG(c.h));
        for (LONG y = 0; y < c.h; y++)
            for (LONG x = c.x; x < c.x + c.w; x++) {
                const ULONG at = ULONG(y) * kPitch + ULONG(x) * 2;
                if (at + 2 <= c.fromEnd) tail[at] = 0x12, tail[at + 1] = 0x34;
            }
        EXPECT_EQ(memcmp(memory_ + last, tail.data(), c.fromEnd), 0);
        EXPECT_TRUE(MemoryMatchesReference());
        bool noted = false;
        for (const LogEntry &e : TakeLog()) noted |= e.text.find("reaches outside video memory") != std::string::npos;
        EXPECT_TRUE(noted);
    }
}

} // namespace
