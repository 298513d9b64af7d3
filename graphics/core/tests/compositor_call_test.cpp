// The compositing call through the graphics library: the rectangle arithmetic at every
// edge (expected pixels from the source position each destination pixel maps back to),
// its argument checks and result codes, operator 0, solid and raw-array sources, and the
// choice between a board's own compositing and the software engine.
#include "board_fixture.h"
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <vidcore/pixel_format.h>
#include <cstring>

namespace vidcore_test {
namespace {

struct Graphics : tavro::LibraryInterface<GfxIFace> {
    Graphics() : LibraryInterface("graphics.library", 0) {}
};

// A tag for AllocBitMapTags only; in the compositing tag list the same number is SourceWidth.
constexpr ULONG kFormatTag = 0x80000002;
// Names without a value count up from the one before, so DestAlphaMap is 0x8000000D and DestTop
// 0x80000015. A name put in the middle would shift those after it, up to the next explicit value.
enum : ULONG {
    SourceLeft = 0x80000000, SourceTop, SourceWidth, SourceHeight, ClipLeft, ClipTop, ClipWidth, ClipHeight,
    SourceOpacity, DestOpacity, HorizontalScale, VerticalScale, SourceAlphaMap, DestAlphaMap,
    Flags = 0x80000012, DestLeft = 0x80000014, DestTop, HookGeometry = 0x8000001E, SourcePixelFormat = 0x80000022,
    SolidColour = 0x80000028,
};
constexpr ULONG kOpaque = 0x1; // the source's alpha replaced by the opacity: every pixel exact

// The source column of destination column i of a row: nearest-pixel stepping by
// 2^32 / scale, the accumulator advancing only when it passes 1.0.
LONG StepColumn(LONG i, ULONG scale) {
    if (scale == 0x10000) return i;
    // A 16.16 fixed-point source step for one destination column: scale 0x20000 gives 0x8000, half
    // a source pixel. The scale must not be 0 here.
    const int64_t step = (int64_t(1) << 32) / scale;
    int64_t acc = 0, k = 0;
    for (LONG n = 0; n < i; n++) {
        acc += step;
        // Exactly 1.0 does not advance yet. At scale 2.0 the columns 0 to 7 therefore read source
        // columns 0, 0, 0, 1, 1, 2, 2, 3, not the even pairs a plain division would give.
        if (acc > 0x10000) {
            // Takes as many whole pixels as bring the accumulator back to 1.0 or less, so
            // shrinking can skip several at once: 0x30000 advances by 2 and leaves 0x10000.
            const int64_t m = ((acc - 0x10001) >> 16) + 1;
            k += m, acc -= m << 16;
        }
    }
    return LONG(k);
}

// Puts the bytes together with the first one highest, so an ARGB32 pixel reads as 0xAARRGGBB.
ULONG Word(const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }

class CompositeCallTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(gfx_);
    }
    // Only bitmaps without a board are filled. The pattern repeats after 256 bytes, and different
    // seeds make every byte differ between two bitmaps of the same layout, so a pixel left
    // uncopied shows up. A failed allocation comes back as null for the test to check.
    BitMap *Alloc(ULONG w, ULONG h, ULONG format, BoardContext *board = nullptr, UBYTE seed = 11) {
        BitMap *bm = vc_->AllocBitMapTags(board, w, h, kFormatTag, format, TAG_DONE);
        if (bm && !board)
            for (ULONG i = 0; i < ULONG(bm->BytesPerRow) * h; i++) bm->Planes[1][i] = UBYTE(i * 37 + seed);
        return bm;
    }
    // Assumes four bytes a pixel, so it suits the ARGB32 bitmaps only.
    ULONG At(BitMap *bm, LONG x, LONG y) { return Word(bm->Planes[1] + y * bm->BytesPerRow + x * 4); }
    // Copies whole rows with their padding, so a stray write beyond the visible width also counts
    // as a change.
    std::vector<UBYTE> Bytes(BitMap *bm) {
        return std::vector<UBYTE>(bm->Planes[1], bm->Planes[1] + bm->BytesPerRow * bm->Rows);
    }
    Graphics gfx_;
};

TEST_F(CompositeCallTest, RectanglesAtEveryEdge) {
    struct Case {
        const char *what;
        std::vector<TagItem> tags;
        // Both corners are inclusive.
        LONG x0, y0, x1, y1; // the destination pixels written
        LONG sx, sy;         // the source pixel at (x0, y0)
        ULONG scaleX = 0x10000, scaleY = 0x10000;
    };
    // In the scaled case six source columns remain from column 10, which makes 12 destination
    // columns from -4 to 7. The four cut off at the left are worth two source columns, so x 0
    // reads column 12. A source left of -2 with width 5 leaves columns 0 to 2, still drawn from
    // the destination left of 1.
    const Case cases[] = {
        {"no tags: the whole source at (0, 0), cut to the destination", {}, 0, 0, 11, 7, 0, 0},
        {"negative left moves the source start right", {{DestLeft, ULONG(-3)}}, 0, 0, 11, 7, 3, 0},
        {"past the right and bottom edges", {{DestLeft, 9}, {DestTop, 6}}, 9, 6, 11, 7, 0, 0},
        {"source rectangle with a negative left", {{SourceLeft, ULONG(-2)}, {SourceWidth, 5}, {DestLeft, 1}},
         1, 0, 3, 7, 0, 0},
        {"clip rectangle inside", {{ClipLeft, 2}, {ClipTop, 3}, {ClipWidth, 4}, {ClipHeight, 2}}, 2, 3, 5, 4, 2, 3},
        {"clip with a negative top", {{ClipTop, ULONG(-5)}, {ClipHeight, 7}}, 0, 0, 11, 1, 0, 0},
        {"source part at an offset", {{SourceLeft, 4}, {SourceTop, 2}, {SourceWidth, 3}, {SourceHeight, 2},
                                      {DestLeft, 7}, {DestTop, 5}}, 7, 5, 9, 6, 4, 2},
        {"scale 2.0, source left 10, dest left -4", {{HorizontalScale, 0x20000}, {SourceLeft, 10}, {DestLeft, ULONG(-4)}},
         0, 0, 7, 7, 12, 0, 0x20000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BitMap *src = Alloc(16, 10, PIXFMT_ARGB32, nullptr, 3), *dst = Alloc(12, 8, PIXFMT_ARGB32, nullptr, 5);
        ASSERT_TRUE(src && dst);
        const std::vector<UBYTE> before = Bytes(dst);
        std::vector<TagItem> tags = c.tags;
        // The scaled case already carries this tag with the same value, so it makes no difference
        // which of the two is used.
        tags.push_back({HorizontalScale, c.scaleX});
        tags.push_back({VerticalScale, c.scaleY});
        tags.push_back({Flags, kOpaque});
        tags.push_back({TAG_DONE, 0});
        ASSERT_EQ(gfx_->CompositeTagList(1, src, dst, tags.data()), 0u);
        for (LONG y = 0; y < 8; y++)
            for (LONG x = 0; x < 12; x++) {
                const bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                const LONG sx = c.sx + StepColumn(x - c.x0, c.scaleX);
                // Rows are expected from a plain division, unlike the columns; every case here
                // keeps the vertical scale at 1.0, where it gives y - y0.
                const LONG sy = c.sy + LONG((ULONG(y - c.y0) << 16) / c.scaleY);
                // Inside, the source colour with full alpha; outside, the pixel must be just as it
                // was.
                const ULONG want = inside ? (At(src, sx, sy) | 0xFF000000) : Word(&before[y * dst->BytesPerRow + x * 4]);
                ASSERT_EQ(At(dst, x, y), want) << x << "," << y;
            }
        vc_->FreeBitMapTags(nullptr, src, TAG_DONE);
        vc_->FreeBitMapTags(nullptr, dst, TAG_DONE);
    }
}

TEST_F(CompositeCallTest, ResultCodesAndRefusals) {
    BitMap *src = Alloc(8, 4, PIXFMT_ARGB32), *dst = Alloc(8, 4, PIXFMT_ARGB32);
    BitMap *rgbMap = Alloc(8, 4, PIXFMT_RGB24), *clutMap = Alloc(8, 4, PIXFMT_CLUT8), *smallMap = Alloc(8, 2, PIXFMT_CLUT8);
    ASSERT_TRUE(src && dst && rgbMap && clutMap && smallMap);
    const std::vector<UBYTE> before = Bytes(dst);
    // Room for one ARGB32 row of 8192 pixels, the widest raw array tried.
    std::vector<UBYTE> raw(8192 * 4);
    BitMap planar{};
    struct Case {
        const char *what;
        ULONG op;
        BitMap *source;
        std::vector<TagItem> tags;
        ULONG result;
        // Kept apart from the result, since an empty area returns 0 and yet must leave the
        // destination alone.
        bool draws;
    };
    // Bad sources and alpha maps give 1, an unknown operator 6, and work only a board could do
    // gives 3. A clip that leaves nothing, or a scale of 0, still counts as success. For raw
    // arrays 8191 is the widest accepted, and a width of 0 is an error, not an empty area.
    const Case cases[] = {
        {"operator 15", 15, src, {}, 6, false},
        {"source 0", 3, nullptr, {}, 1, false},
        {"small source value 2", 3, reinterpret_cast<BitMap *>(2), {}, 1, false},
        {"planar source", 3, &planar, {}, 1, false},
        {"RGB24 alpha map", 3, src, {{SourceAlphaMap, ULONG(uintptr_t(rgbMap))}}, 1, false},
        {"alpha map with fewer rows than the source", 3, src, {{SourceAlphaMap, ULONG(uintptr_t(smallMap))}}, 1, false},
        {"CLUT8 alpha map", 3, src, {{SourceAlphaMap, ULONG(uintptr_t(clutMap))}}, 0, true},
        {"raw array 8192 wide", 1, reinterpret_cast<BitMap *>(raw.data()),
         {{SourcePixelFormat, PIXFMT_ARGB32}, {SourceWidth, 8192}, {SourceHeight, 1}}, 1, false},
        {"raw array 8191 wide", 1, reinterpret_cast<BitMap *>(raw.data()),
         {{SourcePixelFormat, PIXFMT_ARGB32}, {SourceWidth, 8191}, {SourceHeight, 1}}, 0, true},
        {"raw array of width 0", 1, reinterpret_cast<BitMap *>(raw.data()),
         {{SourcePixelFormat, PIXFMT_ARGB32}, {SourceWidth, 0}, {SourceHeight, 1}}, 1, false},
        {"raw array of negative height", 1, reinterpret_cast<BitMap *>(raw.data()),
         {{SourcePixelFormat, PIXFMT_ARGB32}, {SourceWidth, 4}, {SourceHeight, ULONG(-1)}}, 1, false},
        {"raw array format 22", 1, reinterpret_cast<BitMap *>(raw.data()),
         {{SourcePixelFormat, 22}, {SourceWidth, 4}, {SourceHeight, 1}}, 1, false},
        {"clip outside the destination rectangle", 3, src, {{ClipLeft, 100}}, 0, false},
        {"clip far right (edges past 32767)", 3, src, {{ClipLeft, 30000}}, 0, false},
        {"scale 0", 3, src, {{HorizontalScale, 0}}, 0, false},
        {"operator 13 without a board", 13, src, {}, 3, false},
        {"hardware only without a board", 3, src, {{Flags, 0x8}}, 3, false},
        {"geometry without a board", 3, src, {{HookGeometry, 1}}, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have drawn, so the destination is put back before each call.
        memcpy(dst->Planes[1], before.data(), before.size());
        std::vector<TagItem> tags = c.tags;
        tags.push_back({TAG_DONE, 0});
        EXPECT_EQ(gfx_->CompositeTagList(c.op, c.source, dst, tags.data()), c.result);
        EXPECT_EQ(Bytes(dst) != before, c.draws);
    }
    // A null destination is refused even for a good operator and source; the tag list may be null.
    EXPECT_EQ(gfx_->CompositeTagList(3, src, nullptr, nullptr), 1u);
}

TEST_F(CompositeCallTest, ClearAndSolidSources) {
    BitMap *dst = Alloc(8, 6, PIXFMT_ARGB32);
    ASSERT_NE(dst, nullptr);
    const std::vector<UBYTE> before = Bytes(dst);
    // Operator 0 clears the clipped destination rectangle only.
    const TagItem clear[] = {{DestLeft, 2}, {DestTop, 1}, {ClipWidth, 6}, {ClipHeight, 3}, {TAG_DONE, 0}};
    BitMap *src = Alloc(8, 6, PIXFMT_ARGB32);
    ASSERT_EQ(gfx_->CompositeTagList(0, src, dst, clear), 0u);
    // The clip starts at 0, 0 when no left or top is given, so it ends before column 6 and row 3.
    // With the destination at 2, 1 this leaves columns 2 to 5 of rows 1 and 2 to become 0.
    for (LONG y = 0; y < 6; y++)
        for (LONG x = 0; x < 8; x++)
            ASSERT_EQ(At(dst, x, y), (x >= 2 && x < 6 && y >= 1 && y < 3) ? 0 : Word(&before[y * dst->BytesPerRow + x * 4]))
                << x << "," << y;
    // A solid source is limited only by the destination and the clip rectangle.
    const TagItem solid[] = {{SolidColour, 0x80123456}, {Flags, kOpaque}, {DestLeft, 5}, {DestTop, 4}, {TAG_DONE, 0}};
    // With a solid colour the source argument is the small value 1 and not a bitmap. The opaque
    // flag turns the colour's alpha of 0x80 into 0xFF.
    ASSERT_EQ(gfx_->CompositeTagList(1, reinterpret_cast<BitMap *>(1), dst, solid), 0u);
    for (LONG y = 0; y < 6; y++)
        for (LONG x = 0; x < 8; x++) {
            if (x >= 5 && y >= 4) {
                ASSERT_EQ(At(dst, x, y), 0xFF123456u) << x << "," << y;
            } else if (!(x >= 2 && x < 6 && y >= 1 && y < 3)) {
                // The snapshot is older than the clear, so the cleared rectangle is left out of
                // this comparison.
                ASSERT_EQ(At(dst, x, y), Word(&before[y * dst->BytesPerRow + x * 4])) << x << "," << y;
            }
        }
}

TEST_F(CompositeCallTest, CallersWaitForTheRenderLock) {
    // A caller waits while another task holds the render lock exclusively, then composites.
    BitMap *src = Alloc(8, 4, PIXFMT_ARGB32, nullptr, 3), *dst = Alloc(8, 4, PIXFMT_ARGB32, nullptr, 5);
    ASSERT_TRUE(src && dst);
    const std::vector<UBYTE> before = Bytes(dst);
    tavro::testing::TaskGroup group;
    tavro::testing::Worker holder(group, "holder"), caller(group, "caller");
    // Must outlive the lock: the holder obtains with this node and releases with the same one.
    PriLockNode node{};
    VidcoreIFace *vc = vc_;
    holder.Run([&] { vc->ObtainRenderLock(&node, 1); });
    tavro::testing::RunReadyTasks();
    // Shows that the holder has the lock before the caller starts; otherwise the caller might not
    // have to wait.
    ASSERT_TRUE(holder.Idle());
    // A value the call is not expected to return, so a result that was never stored shows.
    ULONG result = 99;
    GfxIFace *gfx = gfx_.get();
    const TagItem tags[] = {{Flags, kOpaque}, {TAG_DONE, 0}};
    caller.Run([&] { result = gfx->CompositeTagList(1, src, dst, tags); });
    // Several passes give the caller every chance to finish, so that still being busy means it is
    // blocked.
    for (int k = 0; k < 5; k++) tavro::testing::RunReadyTasks();
    EXPECT_FALSE(caller.Idle()) << "the call waits for the lock";
    EXPECT_EQ(Bytes(dst), before);
    holder.Run([&] { vc->ReleaseRenderLock(&node); });
    for (int k = 0; k < 5; k++) tavro::testing::RunReadyTasks();
    EXPECT_TRUE(caller.Idle());
    EXPECT_EQ(result, 0u);
    // The last pixel of the last row shows that the drawing reached its end.
    EXPECT_EQ(At(dst, 7, 3), At(src, 7, 3) | 0xFF000000);
}

// A board's own compositing: counts its calls and answers what the test sets.
struct HookLog {
    int calls = 0;
    ULONG answer = 0;
    // Describes the latest call only: whether both bitmaps came with a record.
    bool records = false;
} gHook;
ULONG CountingHook(BoardContext *, ULONG, BitMap *, BitMap *, APTR sourceRecord, APTR destinationRecord, APTR, APTR,
                   const TagItem *) {
    gHook.calls++;
    gHook.records = sourceRecord && destinationRecord;
    return gHook.answer;
}

TEST_F(CompositeCallTest, BoardHookFirstThenSoftware) {
    BoardContext *board = InitModelBoard({});
    ASSERT_NE(board, nullptr);
    board->CompositeHook = reinterpret_cast<APTR>(CountingHook);
    // The hook is asked only while this bit is set, as the end of the test checks.
    board->BoardFlags |= BOARDF_ACCELERATOR;
    BitMap *src = Alloc(16, 8, PIXFMT_ARGB32, board), *dst = Alloc(16, 8, PIXFMT_ARGB32, board);
    ASSERT_TRUE(src && dst);
    struct Case {
        const char *what;
        ULONG answer, flags;
        bool geometry, swComposite;
        int calls;
        ULONG result;
    };
    // An answer of 3 means the hook declines: software takes over and the result is 0, unless flag
    // 0x8 asks for hardware only, when 3 is returned. Other answers, such as 9, go straight back
    // to the caller. Flag 0x80 keeps the hook from being called and wins over 0x8, but geometry
    // then has no way to be drawn and gives 3.
    const Case cases[] = {
        {"the hook does it", 0, 0, false, false, 1, 0},
        {"the hook's own result", 9, 0, false, false, 1, 9},
        {"hook declines: software", 3, 0, false, false, 1, 0},
        {"hook declines, hardware only", 3, 0x8, false, false, 1, 3},
        {"hook declines, geometry", 3, 0x80, true, false, 0, 3},
        {"software only: no hook", 0, 0x80 | 0x8, false, false, 0, 0},
        {"SWComposite on: hardware only composites in software", 0, 0x8, false, true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gHook = {0, c.answer, false};
        // The options belong to the shared library base, so they are put back right after the
        // call, before any check.
        const ULONG saved = base()->optionFlags;
        if (c.swComposite) base()->optionFlags |= OPTF_SWCOMPOSITE;
        // TAG_IGNORE takes the geometry tag's place when it is not wanted, so the list keeps one
        // length.
        const TagItem tags[] = {{Flags, c.flags}, {c.geometry ? ULONG(HookGeometry) : ULONG(TAG_IGNORE), 1}, {TAG_DONE, 0}};
        EXPECT_EQ(gfx_->CompositeTagList(3, src, dst, tags), c.result);
        base()->optionFlags = saved;
        EXPECT_EQ(gHook.calls, c.calls);
        if (c.calls) {
            EXPECT_TRUE(gHook.records);
        }
    }
    // Bitmaps in main memory are moved into the board's card memory for its hook, once.
    BitMap *mainSource = Alloc(16, 8, PIXFMT_ARGB32), *mainDest = Alloc(16, 8, PIXFMT_ARGB32);
    ASSERT_TRUE(mainSource && mainDest);
    // The hook's answer of 0 equals the software result, so only the call count tells which of the
    // two did the work.
    gHook = {0, 0, false};
    EXPECT_EQ(gfx_->CompositeTagList(3, mainSource, mainDest, nullptr), 0u);
    EXPECT_EQ(gHook.calls, 1);
    EXPECT_TRUE(gHook.records);
    // Both bitmaps began without a board; a record found for each afterwards shows that the move
    // outlasts the call.
    EXPECT_NE(vc_->FindBitMapRecord(mainSource), nullptr);
    EXPECT_NE(vc_->FindBitMapRecord(mainDest), nullptr);
    // A board without its accelerator bit is never asked.
    board->BoardFlags &= ~BOARDF_ACCELERATOR;
    gHook = {0, 0, false};
    EXPECT_EQ(gfx_->CompositeTagList(3, src, dst, nullptr), 0u);
    EXPECT_EQ(gHook.calls, 0);
}

} // namespace
} // namespace vidcore_test
