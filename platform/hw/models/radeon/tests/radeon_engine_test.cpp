// The 2D engine drawing into video memory: fills, inversion, copies in both directions,
// minterm blits and mono host data, each compared with the same operation done by hand on
// a copy of video memory; and with execution off only the registers change.
#include "radeon_fixture.h"
#include <cstring>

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
        RadeonChip::Config config;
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

} // namespace
