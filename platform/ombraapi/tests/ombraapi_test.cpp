// OmbraAPI.library's bitmap calls opened by name: the pixel format asked for (or the
// friend's), cleared and displayable bitmaps, and the formats and sizes it refuses.
#include "../../graphics/tests/graphics_harness.h"
#include <interfaces/ombraapi.h>
#include <tavro/ombraapi_host.h>
#include <tavro/library_interface.h>

namespace {

// Runs the bitmap and board calls through api_, the interface the fixture opens on top of the
// graphics harness, and checks the results with IGraphics or straight from the bitmap's memory.
// SetUp brings graphics up before it opens the library, and TearDown closes the library before
// graphics goes, so a test body can use both.
class OmbraAPI : public Graphics {
protected:
    void SetUp() override {
        Graphics::SetUp();
        api_.open("OmbraAPI.library", 2);
        // A fatal failure here keeps the test body from running, so no test calls through an
        // interface that did not open.
        ASSERT_NE(api_.library(), nullptr);
    }
    void TearDown() override {
        api_.close();
        Graphics::TearDown();
    }
    tavro::LibraryInterface<OmbraAPIIFace> api_;
};

TEST_F(OmbraAPI, BitmapsComeInTheFormatAskedForOrTheFriends) {
    BitMap *friend16 = IGraphics->AllocBitMap(8, 8, 16, 0, nullptr);
    ASSERT_NE(friend16, nullptr);
    constexpr ULONG kNone = 0xFFFFFFFF;
    struct Case {
        const char *what;
        ULONG w, h, depth, flags;
        // A friend overrides the format asked for: ARGB32 at depth 32 beside friend16 must come
        // out as PIXF_R5G6B5.
        BitMap *friendBm;
        ULONG format;
        ULONG pixfmt; // kNone: refused
        ULONG planes; // of planar results
    } cases[] = {
        {"ARGB32 as the table asks", 33, 7, 32, 0x8000, nullptr, OMBPF_ARGB32, PIXF_A8R8G8B8, 0},
        {"RGB24", 5, 5, 24, 0, nullptr, OMBPF_RGB24, PIXF_R8G8B8, 0},
        {"BGRA32", 5, 5, 32, 0, nullptr, OMBPF_BGRA32, PIXF_B8G8R8A8, 0},
        {"RGB16PC", 5, 5, 16, 0, nullptr, OMBPF_RGB16PC, PIXF_R5G6B5PC, 0},
        {"CLUT8", 5, 5, 8, 0, nullptr, OMBPF_CLUT8, PIXF_CLUT, 8},
        {"planar, 4 planes", 5, 5, 4, 0, nullptr, OMBPF_PLNR4, PIXF_CLUT, 4},
        {"a friend's format wins", 5, 5, 32, 0, friend16, OMBPF_ARGB32, PIXF_R5G6B5, 0},
        {"ABGR32", 5, 5, 32, 0, nullptr, OMBPF_ABGR32, PIXF_A8B8G8R8, 0},
        {"ALPHA8, even with a friend", 5, 5, 8, 0, friend16, OMBPF_ALPHA8, kNone, 0},
        {"no such format", 5, 5, 32, 0, nullptr, 22, kNone, 0},
        {"pens deeper than 8", 5, 5, 9, 0, nullptr, OMBPF_CLUT8, kNone, 0},
        {"zero width", 0, 5, 32, 0, nullptr, OMBPF_ARGB32, kNone, 0},
        {"zero height", 5, 0, 32, 0, nullptr, OMBPF_ARGB32, kNone, 0},
        {"too wide for a row", 0x10000, 1, 32, 0, nullptr, OMBPF_ARGB32, kNone, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BitMap *bm = api_->ApiAllocBitMap(c.w, c.h, c.depth, c.flags, c.friendBm, c.format);
        // A refusal leaves nothing to measure or free. In the widest row, 0x10000 pixels of 4
        // bytes would make 262144 bytes, more than the 16-bit BytesPerRow of a BitMap can hold.
        if (c.pixfmt == kNone) {
            EXPECT_EQ(bm, nullptr);
            continue;
        }
        ASSERT_NE(bm, nullptr);
        EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_PIXFMT), c.pixfmt);
        // The allocation may round the width up, so 33 may come back larger, while the height must
        // match exactly.
        EXPECT_GE(IGraphics->GetBitMapAttr(bm, BMA_WIDTH), c.w);
        EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_HEIGHT), c.h);
        // CLUT8 and PLNR4 both report PIXF_CLUT, so only the depth, 8 or 4, tells them apart.
        if (c.planes) {
            EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_DEPTH), c.planes);
        }
        api_->ApiFreeBitMap(bm);
    }
    IGraphics->FreeBitMap(friend16);
}

// The 32-bit formats keep their components in memory in the order of their names.
TEST_F(OmbraAPI, ThirtyTwoBitFormatsHoldTheirBytesInTheirNamesOrder) {
    const struct {
        ULONG format;
        UBYTE bytes[4]; // of the colour 0xFF112233 (A, R, G, B)
    } cases[] = {
        {OMBPF_ARGB32, {0xFF, 0x11, 0x22, 0x33}},
        {OMBPF_ABGR32, {0xFF, 0x33, 0x22, 0x11}},
        {OMBPF_RGBA32, {0x11, 0x22, 0x33, 0xFF}},
        {OMBPF_BGRA32, {0x33, 0x22, 0x11, 0xFF}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        BitMap *bm = api_->ApiAllocBitMap(4, 2, 32, OMBBMF_CLEAR, nullptr, c.format);
        ASSERT_NE(bm, nullptr);
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = bm;
        // The pen is given as 0xAARRGGBB whatever the bitmap's format, so the fill has to reorder
        // it.
        IGraphics->SetRastPortAttrsTags(&rp, RPTAG_APenColor, 0xFF112233, TAG_END);
        IGraphics->FillRastRect(&rp, 1, 1, 1, 1);
        // Pixel (1,1) lies one whole row down and one 4-byte pixel along. BytesPerRow is used
        // because a row may be longer than the 16 bytes its 4 pixels take.
        const UBYTE *p = bm->Planes[0] + bm->BytesPerRow + 4;
        for (int k = 0; k < 4; k++) EXPECT_EQ(p[k], c.bytes[k]) << "byte " << k;
        EXPECT_EQ(bm->Planes[0][bm->BytesPerRow], 0) << "the pixel beside it stays clear";
        api_->ApiFreeBitMap(bm);
    }
}

TEST_F(OmbraAPI, TheClearFlagClearsAndFreeingNothingIsHarmless) {
    BitMap *bm = api_->ApiAllocBitMap(16, 4, 32, OMBBMF_CLEAR | OMBBMF_DISPLAYABLE, nullptr, OMBPF_ARGB32);
    ASSERT_NE(bm, nullptr);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = bm;
    // The mask drops the top 8 bits, so only the colour components have to be zero.
    for (WORD y = 0; y < 4; y++)
        for (WORD x = 0; x < 16; x++) EXPECT_EQ(IGraphics->GetPixel(&rp, x, y) & 0xFFFFFF, 0) << x << "," << y;
    EXPECT_TRUE(IGraphics->GetBitMapAttr(bm, BMA_FLAGS) & BMF_DISPLAYABLE);
    api_->ApiFreeBitMap(bm);
    api_->ApiFreeBitMap(nullptr);
}

} // namespace

namespace {

// One board: its chip driver name for the one tag known, the other tags skipped, and -1
// for a board that is not there.
TEST_F(OmbraAPI, TheBoardQueryAnswersTheChipDriverOfBoardZero) {
    tavro::SetGraphicsBoardChipName("radhd2d.chip");
    CONST_STRPTR name = nullptr;
    ULONG unknown = 7;
    TagItem more[] = {{OMBBQ_ChipDriverName, ULONG(&name)}, {TAG_DONE, 0}};
    // The unknown first tag must leave its variable at 7. TAG_SKIP with 1 passes over the next
    // item, whose zero data is no place to store a name, and TAG_MORE goes on in the other list,
    // which holds the one answer counted.
    TagItem tags[] = {{0x80050001, ULONG(&unknown)}, {TAG_SKIP, 1}, {OMBBQ_ChipDriverName, 0}, {TAG_MORE, ULONG(more)}};
    EXPECT_EQ(api_->ApiQueryBoardTagList(0, tags), 1);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(name), "radhd2d.chip");
    EXPECT_EQ(unknown, 7u);
    // Cleared again so that a name written for the absent board would show.
    name = nullptr;
    EXPECT_EQ(api_->ApiQueryBoardTagList(1, more), -1);
    EXPECT_EQ(name, nullptr);
    // A second name shows that the query follows the current setting.
    tavro::SetGraphicsBoardChipName("display.chip");
    EXPECT_EQ(api_->ApiQueryBoardTagList(0, more), 1);
    EXPECT_STREQ(reinterpret_cast<const char *>(name), "display.chip");
}

} // namespace
