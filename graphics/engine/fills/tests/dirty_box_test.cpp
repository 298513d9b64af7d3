// Dirty boxes, word-image clipping, and the processor's copy of a board bitmap brought up
// to date from board memory.
#include "../../tests/engine_fixture.h"
#include <pixelengine/dirty_box.h>
#include <cstring>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

class DirtyBoxTest : public EngineTest {};

TEST_F(DirtyBoxTest, BoxesGrowWithCornersInAnyOrder) {
    DirtyBox box{};
    // The corners come bottom right first, so each axis has to be ordered before it is stored.
    AddDirtyRectangle(&box, 10, 20, 5, 2);
    EXPECT_EQ(box.flags, kDirtyBoxValid);
    EXPECT_EQ((std::vector<WORD>{box.x0, box.y0, box.x1, box.y1}), (std::vector<WORD>{5, 2, 10, 20}));
    // This rectangle widens the box on two sides only: the right edge goes to 30 and the top to 1,
    // while 5 and 20 stay from the first call.
    AddDirtyRectangle(&box, 30, 1, 12, 3);
    EXPECT_EQ((std::vector<WORD>{box.x0, box.y0, box.x1, box.y1}), (std::vector<WORD>{5, 1, 30, 20}));
    DirtyBox stale{0x0001, -100, -100, 100, 100}; // corners of an old box count only while valid
    AddDirtyRectangle(&stale, 1, 2, 3, 4);
    // The valid bit is ORed in, so other flag bits survive the call.
    EXPECT_EQ(stale.flags, 0x0001 | kDirtyBoxValid);
    EXPECT_EQ((std::vector<WORD>{stale.x0, stale.y0, stale.x1, stale.y1}), (std::vector<WORD>{1, 2, 3, 4}));
}

TEST_F(DirtyBoxTest, WordImagesClippedToTheLimit) {
    struct Case {
        LONG x, y, words, height, limitW, limitH;
        ULONG result;
        WordImageClip offsets, position;
    };
    // The value -1 marks fields the clipper must leave alone, which shows how far it wrote before
    // it returned.
    const WordImageClip untouched = {-1, -1, -1, -1};
    // Widths are given in 16-pixel words. In the first case 2 words are 32 pixels; x = -8 cuts 8
    // of them, leaving source offset 8, position 0 and width 24. In the second, 10 pixels fit
    // between 90 and the limit 100, and y = -3 leaves 7 of 10 rows.
    const Case cases[] = {
        {-8, 0, 2, 10, 100, 50, 1, {8, 0, -1, -1}, {0, 0, 24, 10}},
        {90, -3, 2, 10, 100, 50, 1, {0, 3, -1, -1}, {90, 0, 10, 7}},
        {100, 0, 1, 5, 100, 50, 1, {0, 0, -1, -1}, {100, 0, 0, 5}},  // zero width is not negative
        {-40, 0, 2, 5, 100, 50, 0, untouched, untouched},            // wholly left: nothing written
        {0, 60, 1, 5, 100, 50, 0, {0, -1, -1, -1}, {0, -1, 16, -1}}, // the x results stay
    };
    for (const Case &c : cases) {
        WordImageClip offsets = untouched, position = untouched;
        EXPECT_EQ(ClipWordImage(&offsets, &position, c.x, c.y, c.words, c.height, c.limitW, c.limitH), c.result);
        EXPECT_EQ((std::vector<WORD>{offsets.x, offsets.y, position.x, position.y, position.width, position.height}),
                  (std::vector<WORD>{c.offsets.x, c.offsets.y, c.position.x, c.position.y, c.position.width,
                                     c.position.height}))
            << c.x << "," << c.y;
    }
}

// Stands in for the board: its address is handed over as the context pointer, and the static
// callbacks cast it back to count waits and record each format requested.
struct FakeBoard {
    std::vector<ULONG> formats;
    int waits = 0;
    static void Wait(APTR b) { static_cast<FakeBoard *>(b)->waits++; }
    static void Format(APTR b, ULONG f) { static_cast<FakeBoard *>(b)->formats.push_back(f); }
};

TEST_F(DirtyBoxTest, TheMainMemoryCopyCatchesUp) {
    // Each row has 4 bytes of padding after its 8 four-byte pixels, so comparing whole buffers
    // also shows a copy that runs past the bitmap's width.
    constexpr LONG kW = 8, kH = 6, kRow = kW * 4 + 4;
    struct Case {
        const char *what;
        bool smart, valid;
        DirtyBox box;
        WORD rect[4];
        WORD copied[4]; // inclusive; x1 < x0 copies nothing
        bool boardCalled;
    };
    // In the first case columns -2 to 20 are cut to 0 to 7 and rows 1 to 3 stay. The third box
    // starts at column 9 of an 8-pixel bitmap: nothing is copied, yet the board is still called.
    // The last case ignores its valid box and takes the passed rectangle.
    const Case cases[] = {
        {"dirty box clipped to the bitmap", true, true, {kDirtyBoxValid, -2, 1, 20, 3}, {0, 0, 0, 0}, {0, 1, 7, 3}, true},
        {"no valid box: nothing to do", true, false, {0, 0, 0, 7, 5}, {0, 0, 7, 5}, {1, 0, 0, 0}, false},
        {"a box beyond the bitmap copies nothing", true, true, {kDirtyBoxValid, 9, 0, 12, 2}, {0, 0, 0, 0}, {1, 0, 0, 0}, true},
        {"without smart copy the rectangle as given", false, true, {kDirtyBoxValid, 0, 0, 7, 5}, {2, 2, 4, 3}, {2, 2, 4, 3}, true},
    };
    for (const Case &c : cases) {
        // Different noise seeds keep the two buffers apart, so copied pixels can be told from
        // untouched ones.
        std::vector<UBYTE> board = Noise(size_t(kRow) * kH, 5), mirror = Noise(size_t(kRow) * kH, 6);
        const std::vector<UBYTE> before = mirror;
        FakeBoard fake;
        // A working copy is needed because the call clears the valid flag and the case table is
        // const.
        DirtyBox box = c.box;
        CpuSurfaceSource src{&box, ULONG(uintptr_t(mirror.data())), kRow, kW, kH, c.smart, &fake, FakeBoard::Wait,
                             FakeBoard::Format};
        SurfaceInfo s = Surface(board.data(), kRow, 6);
        // Success means a main-memory copy exists, not that pixels moved: the cases that copy
        // nothing also expect true, with the surface redirected to the mirror.
        ASSERT_TRUE(PrepareCpuSurface(src, &s, c.rect[0], c.rect[1], c.rect[2], c.rect[3])) << c.what;
        EXPECT_EQ(s.Memory, ULONG(uintptr_t(mirror.data())));
        EXPECT_EQ(s.BytesPerRow, kRow);
        EXPECT_EQ(s.Format, 6u);
        // The expected image is the old mirror with only the inclusive rectangle taken from the
        // board; columns 2 to 4 are 3 pixels, 12 bytes a row.
        std::vector<UBYTE> want = before;
        for (LONG y = c.copied[1]; y <= c.copied[3] && c.copied[2] >= c.copied[0]; y++)
            memcpy(want.data() + y * kRow + c.copied[0] * 4, board.data() + y * kRow + c.copied[0] * 4,
                   size_t(c.copied[2] - c.copied[0] + 1) * 4);
        EXPECT_EQ(mirror, want) << c.what;
        EXPECT_EQ(fake.waits, c.boardCalled ? 1 : 0) << c.what;
        EXPECT_EQ(fake.formats, c.boardCalled ? std::vector<ULONG>{6} : std::vector<ULONG>{}) << c.what;
        if (c.smart) {
            EXPECT_FALSE(box.flags & kDirtyBoxValid) << c.what << ": the box is used up";
        }
    }
    // No main-memory copy: false, surface unchanged.
    DirtyBox box{kDirtyBoxValid, 0, 0, 1, 1};
    FakeBoard fake;
    // The zero address means there is no copy to update. Even with a valid box and smart copying
    // on, the call has to return before it waits for the board.
    CpuSurfaceSource none{&box, 0, 0, 8, 8, true, &fake, FakeBoard::Wait, FakeBoard::Format};
    std::vector<UBYTE> board(64);
    SurfaceInfo s = Surface(board.data(), 32, 6);
    EXPECT_FALSE(PrepareCpuSurface(none, &s, 0, 0, 1, 1));
    EXPECT_EQ(s.Memory, ULONG(uintptr_t(board.data())));
    EXPECT_EQ(fake.waits, 0);
}

} // namespace
