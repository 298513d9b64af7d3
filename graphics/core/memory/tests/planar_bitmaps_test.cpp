// Planar bitmaps through the platform's own calls with vidcore installed: with
// PlanesToFast the planes come from shared memory in vidcore's layouts (one interleaved
// block, or a block a plane), the platform draws into them as into its own, and freeing
// them gives every block back; the single-plane calls follow the same setting.
#include "../../tests/board_fixture.h"
#include <vidcore/pixel_format.h>
#include <graphics/rastport.h>
#include <interfaces/graphics.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <cstring>

namespace vidcore_test {
namespace {

// These tests allocate planar bitmaps and single planes through the graphics library while vidcore
// is installed, and tell from the memory type, row length and plane pointers whose layout they
// got. Each table case sets the option flags first, then allocates, inspects and frees through the
// platform's own calls. Allocation counts taken before and after show whether a block was left
// behind, and a memory error count is checked at the end of each test. The drawing test goes
// further and reads back, bit by bit, what the platform's fill left in both layouts.
struct Graphics : tavro::LibraryInterface<GfxIFace> {
    Graphics() : LibraryInterface("graphics.library", 0) {}
};

// Chip memory is how the tests recognise a plane of the platform's own; vidcore's planes are
// expected outside it.
bool InChipMemory(const void *p) { return IExec->TypeOfMem(p) & MEMF_CHIP; }
// Bytes in one row of one plane, rounded up to whole 16-bit words: width 100 gives 115 >> 3 = 14,
// and width 20 gives 35 >> 3 = 4.
ULONG PlaneRow(ULONG width) { return ((width + 15) >> 3) & ~1UL; }
// The leftmost pixel is the top bit of its byte, so x = 9 is bit 6 of byte 1. Stepping by
// BytesPerRow suits both layouts, because in an interleaved bitmap that value already spans the
// rows of all planes.
bool PixelSet(const BitMap *bm, ULONG plane, ULONG x, ULONG y) {
    return (bm->Planes[plane][y * bm->BytesPerRow + x / 8] >> (7 - x % 8)) & 1;
}

class PlanarBitMapTest : public BoardTest {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use gfx_ without
    // checking it again.
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(gfx_);
    }
    // Changes this one bit and keeps the other options as they are.
    void PlanesToFast(bool on) {
        base()->optionFlags = on ? base()->optionFlags | OPTF_PLANESTOFAST : base()->optionFlags & ~OPTF_PLANESTOFAST;
    }
    Graphics gfx_;
};

TEST_F(PlanarBitMapTest, PlanesToFastGivesPlanesInSharedMemoryInVidcoresLayouts) {
    BitMap *vidcoreFriend = vc_->AllocBitMapTags(nullptr, 16, 2, 0x80000001, 1, TAG_DONE);
    ASSERT_NE(vidcoreFriend, nullptr);
    // Who is expected to supply the planes and in which layout; Refused means that the allocation
    // returns null.
    enum Kind { Platform, Separate, Interleaved, Refused };
    const struct {
        const char *what;
        bool planesToFast;
        ULONG width, height, depth, flags;
        const BitMap *friendBitMap;
        Kind kind;
    } kCases[] = {
        {"three planes, one block each", true, 100, 7, 3, 0, nullptr, Separate},
        {"interleaved asked for", true, 100, 7, 3, BMF_INTERLEAVED, nullptr, Interleaved},
        {"cleared", true, 40, 5, 2, BMF_CLEAR, nullptr, Separate},
        {"twelve planes carry twelve plane pointers", true, 16, 3, 12, 0, nullptr, Separate},
        {"interleaved rows past 32767 bytes are plane by plane", true, 32768, 2, 8, BMF_INTERLEAVED, nullptr,
         Separate},
        {"planes of 32768 bytes a row", true, 262144, 1, 1, 0, nullptr, Refused},
        {"a height above 32767", true, 16, 32768, 1, 0, nullptr, Refused},
        {"displayable goes to the platform", true, 64, 4, 3, BMF_DISPLAYABLE, nullptr, Platform},
        {"standard goes to the platform", true, 64, 4, 3, BMF_STANDARD, nullptr, Platform},
        {"without PlanesToFast the platform's", false, 64, 4, 3, 0, nullptr, Platform},
        {"a vidcore friend of one plane gives vidcore's planes whatever the setting", false, 64, 4, 1, 0,
         vidcoreFriend, Separate},
    };
    // Once, so that the pools hold their first blocks before counting.
    vc_->FreeBitMapTagList(nullptr, vc_->AllocBitMapTags(nullptr, 16, 1, TAG_DONE), nullptr);
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        PlanesToFast(c.planesToFast);
        // Counted anew for each case, after vidcoreFriend exists, so the friend is part of the
        // baseline and must stay allocated until the loop ends.
        const long live = tavro::LiveAllocations();
        BitMap *bm = gfx_->AllocBitMap(c.width, c.height, c.depth, c.flags, c.friendBitMap);
        if (c.kind == Refused) {
            EXPECT_EQ(bm, nullptr);
            EXPECT_EQ(tavro::LiveAllocations(), live);
            continue;
        }
        ASSERT_NE(bm, nullptr);
        // The pad word tells the two kinds of bitmap apart, so it is checked before the planes are
        // treated as planar.
        EXPECT_NE(bm->pad & 0xFCC0, 0xF8C0) << "a planar bitmap, not a vidcore one";
        EXPECT_EQ(bm->Rows, c.height);
        EXPECT_EQ(bm->Depth, c.depth);
        EXPECT_EQ(gfx_->GetBitMapAttr(bm, BMA_DEPTH), c.depth);
        EXPECT_EQ(gfx_->GetBitMapAttr(bm, BMA_HEIGHT), c.height);
        const ULONG row = PlaneRow(c.width);
        if (c.kind == Platform) {
            EXPECT_TRUE(InChipMemory(bm->Planes[0]));
        } else {
            for (ULONG i = 0; i < c.depth; i++) EXPECT_FALSE(InChipMemory(bm->Planes[i])) << "plane " << i;
        }
        if (c.kind == Interleaved) {
            // For width 100 and depth 3 a row is 3 * 14 = 42 bytes, with the planes starting at
            // offsets 0, 14 and 28.
            EXPECT_EQ(bm->BytesPerRow, c.depth * row);
            EXPECT_EQ(bm->pad, 0x805C);
            for (ULONG i = 0; i < c.depth; i++) EXPECT_EQ(bm->Planes[i], bm->Planes[0] + i * row);
        }
        if (c.kind == Separate) {
            EXPECT_EQ(bm->BytesPerRow, row);
            for (ULONG i = 0; i < c.depth; i++) {
                ASSERT_NE(bm->Planes[i], nullptr) << "plane " << i;
                // Compares each plane with those before it, so two planes sharing a block would
                // fail.
                for (ULONG j = 0; j < i; j++) EXPECT_NE(bm->Planes[i], bm->Planes[j]);
            }
        }
        if (c.flags & BMF_CLEAR) {
            // Reads each plane as one contiguous run, which holds because the cleared case is a
            // separate one; an interleaved plane would need steps of BytesPerRow.
            for (ULONG i = 0; i < c.depth; i++)
                for (ULONG b = 0; b < row * c.height; b++) ASSERT_EQ(bm->Planes[i][b], 0) << "plane " << i << " byte " << b;
        }
        // Freed by the platform's call even when the planes are vidcore's, so the count below
        // covers that route too.
        gfx_->FreeBitMap(bm);
        EXPECT_EQ(tavro::LiveAllocations(), live) << "every plane and the bitmap given back";
    }
    vc_->FreeBitMapTagList(nullptr, vidcoreFriend, nullptr);
    EXPECT_EQ(tavro::MemoryErrors(), 0u);
}

// Pen 5 filled into vidcore's planes by the platform's own fill: planes 0 and 2 set inside
// the rectangle, nothing anywhere else, in either layout; a friend that is interleaved
// makes its child interleaved too.
TEST_F(PlanarBitMapTest, ThePlatformDrawsIntoVidcoresPlanesAsIntoItsOwn) {
    PlanesToFast(true);
    BitMap *separate = gfx_->AllocBitMap(70, 9, 3, BMF_CLEAR, nullptr);
    BitMap *interleaved = gfx_->AllocBitMap(70, 9, 3, BMF_CLEAR | BMF_INTERLEAVED, nullptr);
    ASSERT_NE(separate, nullptr);
    ASSERT_NE(interleaved, nullptr);
    // No BMF_INTERLEAVED is passed here: the layout can only come from the friend. Its rows are 3
    // * 4 = 12 bytes.
    BitMap *child = gfx_->AllocBitMap(20, 2, 3, 0, interleaved);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->pad, 0x805C);
    EXPECT_EQ(child->BytesPerRow, 3 * PlaneRow(20));
    for (BitMap *bm : {separate, interleaved}) {
        SCOPED_TRACE(bm == separate ? "separate" : "interleaved");
        RastPort rp;
        gfx_->InitRastPort(&rp);
        rp.BitMap = bm;
        // Pen 5 is binary 101, which is why plane 1 must stay empty inside the rectangle as well.
        gfx_->SetAPen(&rp, 5);
        gfx_->FillRastRect(&rp, 9, 2, 40, 6);
        // Both layouts give 10 bytes for one plane's row: 10 directly, or 30 / 3. The x loop
        // therefore runs to 79 and also checks the padding bits beyond the 70 visible pixels.
        const ULONG planeRow = bm == separate ? bm->BytesPerRow : bm->BytesPerRow / 3;
        for (ULONG y = 0; y < 9; y++)
            for (ULONG x = 0; x < planeRow * 8; x++) {
                // The fill's corners are inclusive, so columns 9 and 40 and rows 2 and 6 belong to
                // it.
                const bool inside = x >= 9 && x <= 40 && y >= 2 && y <= 6;
                for (ULONG p = 0; p < 3; p++)
                    ASSERT_EQ(PixelSet(bm, p, x, y), inside && p != 1) << "plane " << p << " at " << x << "," << y;
            }
        // Reads through the platform as well, which has to gather the pen from all three planes.
        EXPECT_EQ(gfx_->GetPixel(&rp, 20, 4), 5);
    }
    gfx_->FreeBitMap(child);
    gfx_->FreeBitMap(separate);
    gfx_->FreeBitMap(interleaved);
    EXPECT_EQ(tavro::MemoryErrors(), 0u);
}

TEST_F(PlanarBitMapTest, SinglePlanesFollowTheSetting) {
    const long live = tavro::LiveAllocations();
    const struct {
        const char *what;
        ULONG options, width, height;
        bool made, chip;
    } kCases[] = {
        {"the platform's without either setting", 0, 20, 3, true, true},
        {"shared memory with PlanesToFast", OPTF_PLANESTOFAST, 20, 3, true, false},
        {"shared memory with the native blitter off", OPTF_NONATIVEBLIT, 20, 3, true, false},
        {"the widest plane", OPTF_PLANESTOFAST, 65520, 1, true, false},
        // A row of 8196 bytes would be cut to 2 by the 13-bit row count: a short block.
        {"a plane too wide for its row count", OPTF_PLANESTOFAST, 65552, 2, false, false},
        {"no width", OPTF_PLANESTOFAST, 0, 3, false, false},
        {"no height", OPTF_PLANESTOFAST, 20, 0, false, false},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        // Both bits are cleared first, so that no case inherits the setting of the one before.
        base()->optionFlags = (base()->optionFlags & ~(OPTF_PLANESTOFAST | OPTF_NONATIVEBLIT)) | c.options;
        PLANEPTR plane = gfx_->AllocPlane(c.width, c.height);
        ASSERT_EQ(plane != nullptr, c.made);
        // A refused plane leaves nothing to fill or free; the final count still shows whether the
        // refusal kept a block.
        if (!plane) continue;
        EXPECT_EQ(InChipMemory(plane), c.chip);
        // The whole plane is the caller's: its last byte too.
        const ULONG bytes = PlaneRow(c.width) * c.height;
        memset(plane, 0x5A, bytes);
        // The size is passed again because the plane is a bare pointer that carries no dimensions.
        gfx_->FreePlane(plane, c.width, c.height);
    }
    EXPECT_EQ(tavro::LiveAllocations(), live);
    EXPECT_EQ(tavro::MemoryErrors(), 0u);
}

} // namespace
} // namespace vidcore_test
