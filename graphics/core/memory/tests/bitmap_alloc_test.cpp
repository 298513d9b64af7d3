// vidcore bitmaps on the model board: the layout in main memory, placement and padding
// in card memory (also on a Radeon board), the fall back to main memory, and the moves out
// of card memory and back that the allocator makes when it needs room.
#include "../../tests/board_fixture.h"
#include <vidcore/pixel_format.h>
#include <vidcore/records.h>
#include <interfaces/graphics.h>
#include <interfaces/ombraapi.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <cstring>
#include <vector>

namespace vidcore_test {
namespace {

constexpr ULONG kFriend = BMT_Friend, kDepth = BMT_Depth, kFormat = BMT_PixelFormat, kClear = BMT_Clear,
                kDisplayable = BMT_Displayable, kForceCard = BMT_ForceCard, kNoMemory = BMT_NoMemory,
                kColors32 = BMT_Colors32, kAlignment = BMT_Alignment, kCardOnly = BMT_CardOnly;

// The allocation's tags as callers name them, at the IDs its table gives.
constexpr struct {
    ULONG name, id;
} kTagIds[] = {{BMT_Friend, 0x80000000},        {BMT_Depth, 0x80000001},       {BMT_PixelFormat, 0x80000002},
               {BMT_Clear, 0x80000003},         {BMT_Displayable, 0x80000004}, {BMT_ForceCard, 0x80000005},
               {BMT_NoMemory, 0x80000006},      {BMT_NoPointer, 0x80000007},   {BMT_Colors4, 0x80000008},
               {BMT_Colors32, 0x80000009},      {BMT_ModeWidth, 0x8000000A},   {BMT_ModeHeight, 0x8000000B},
               {BMT_LoaderHook, 0x8000000C},    {BMT_SaverHook, 0x8000000D},   {BMT_HookData, 0x8000000E},
               {BMT_Alignment, 0x8000000F},     {BMT_ModeRowLength, 0x80000010}, {BMT_NeverOnBoard, 0x80000011},
               {BMT_Memory, 0x80000013},        {BMT_RectHook, 0x80000014},    {BMT_CardOnly, 0x80000015},
               {BMT_DisplayID, 0x80000032},     {BMT_NotForced, 0x80000037}};
constexpr bool TagIdsHold() {
    for (const auto &t : kTagIds)
        if (t.name != t.id) return false;
    return true;
}
static_assert(TagIdsHold(), "a BMT_ name stands for another ID than the allocation takes");

BitMapExtension *Ext(BitMap *bm) { return reinterpret_cast<BitMapExtension *>(bm->Planes[6]); }
bool IsEmptyList(BoardContext *board) {
    return board->BoardBitMaps.mlh_TailPred == reinterpret_cast<MinNode *>(&board->BoardBitMaps);
}
bool InCard(BoardContext *board, const void *p) {
    const ULONG a = ULONG(p);
    return a >= board->MemoryBase && a < board->MemoryBase + board->MemorySize;
}

class BitMapAllocTest : public BoardTest {
protected:
    BitMap *Alloc(BoardContext *board, ULONG w, ULONG h, std::vector<TagItem> tags) {
        tags.push_back({TAG_DONE, 0});
        return vc_->AllocBitMapTagList(board, w, h, tags.data());
    }
    ULONG Attr(BitMap *bm, ULONG n) { return vc_->GetBitMapAttr(nullptr, bm, 0x80000000 + n); }
    // The bitmap pool gives its empty batches back after every so many frees, counted over
    // the whole run, so what earlier cases freed decides where the next collection falls.
    // Collected here, its count starts afresh, and an item taken and given back leaves a
    // batch ready: a case's own frees neither give a batch back nor need a new one before
    // the next collection, and counts of live blocks start after that.
    void WarmUpPool() {
        IExec->ItemPoolGC(base()->itemPool);
        vc_->FreeBitMapTagList(nullptr, Alloc(nullptr, 16, 1, {}), nullptr);
    }
    // Cases run on either board.
    void CardMemoryWithPaddingCleared();
    void CardOnlyOnAFullCard();
};
class RadeonBitMapAllocTest : public BitMapAllocTest {
protected:
    void SetUp() override {
        onRadeon_ = true;
        BitMapAllocTest::SetUp();
    }
};

// Whatever number of frees earlier cases left in the pool's count, a warmed-up pool keeps
// the count of live blocks steady through as many bitmaps as a case here frees.
TEST_F(BitMapAllocTest, LiveCountsHoldWhateverEarlierCasesFreed) {
    for (int earlier = 0; earlier < 60; earlier++) {
        SCOPED_TRACE(testing::Message() << earlier << " frees before the case");
        for (int k = 0; k < earlier; k++) vc_->FreeBitMapTagList(nullptr, Alloc(nullptr, 16, 1, {}), nullptr);
        WarmUpPool();
        const long live = tavro::LiveAllocations();
        for (int k = 0; k < 20; k++) {
            BitMap *bm = Alloc(nullptr, 16, 2, {});
            ASSERT_NE(bm, nullptr);
            vc_->FreeBitMapTagList(nullptr, bm, nullptr);
            ASSERT_EQ(tavro::LiveAllocations(), live) << "after bitmap " << k;
        }
    }
}

TEST_F(BitMapAllocTest, MainMemoryLayoutsAndTheirAttributes) {
    const struct {
        const char *what;
        ULONG width, height;
        std::vector<TagItem> tags;
        bool made;
        ULONG bytesPerRow, format, depth, flags;
    } kCases[] = {
        {"1 x 1 CLUT8 takes whole 16-pixel groups", 1, 1, {}, true, 16, PIXFMT_CLUT8, 8, 0},
        {"depth above 8 is 8, 0 is 1", 17, 2, {{kDepth, 12}}, true, 32, PIXFMT_CLUT8, 8, 0},
        {"depth 0", 16, 2, {{kDepth, 0}}, true, 16, PIXFMT_CLUT8, 1, 0},
        {"ALPHA8 is CLUT8 of depth 8 with the alpha flag", 20, 2, {{kDepth, 3}, {kFormat, PIXFMT_ALPHA8}}, true, 32,
         PIXFMT_CLUT8, 8, BMEF_ALPHA},
        {"2048 ARGB32 pixels are 8192 bytes a row", 2048, 4, {{kFormat, PIXFMT_ARGB32}}, true, 8192, PIXFMT_ARGB32,
         24, 0},
        {"8192 ARGB32 pixels are too many", 8192, 4, {{kFormat, PIXFMT_ARGB32}}, false, 0, 0, 0, 0},
        {"a height of 32767", 16, 32767, {{kNoMemory, 1}}, true, 16, PIXFMT_CLUT8, 8, 0},
        {"a height of 32768", 16, 32768, {{kNoMemory, 1}}, false, 0, 0, 0, 0},
        {"no format above 21", 16, 2, {{kFormat, 22}}, false, 0, 0, 0, 0},
        {"card only needs a board", 16, 2, {{kCardOnly, 1}}, false, 0, 0, 0, 0},
        {"an alignment that is no power of two", 16, 2, {{kAlignment, 48}}, false, 0, 0, 0, 0},
        {"RGB16 keeps its depth", 10, 3, {{kFormat, PIXFMT_RGB16}}, true, 32, PIXFMT_RGB16, 16, 0},
    };
    WarmUpPool();
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        const long live = tavro::LiveAllocations();
        BitMap *bm = Alloc(nullptr, c.width, c.height, c.tags);
        ASSERT_EQ(bm != nullptr, c.made);
        if (!bm) {
            EXPECT_EQ(tavro::LiveAllocations(), live) << "a refused bitmap leaves nothing behind";
            continue;
        }
        EXPECT_EQ(bm->pad & 0xFCC0, 0xF8C0);
        EXPECT_EQ(Attr(bm, 2), c.bytesPerRow);
        EXPECT_EQ(Attr(bm, 6), c.format);
        EXPECT_EQ(Attr(bm, 9), c.depth);
        EXPECT_EQ(Attr(bm, 7), c.bytesPerRow / PixelFormatBytes[c.format]);
        EXPECT_EQ(Attr(bm, 8), c.height);
        EXPECT_EQ(Attr(bm, 3), PixelFormatBytes[c.format]);
        EXPECT_EQ(Attr(bm, 4), PixelFormatBits[c.format]);
        EXPECT_EQ(Attr(bm, 5), 0u);
        EXPECT_EQ(Attr(bm, 10), 0u);
        EXPECT_EQ(Ext(bm)->flags & BMEF_ALPHA, c.flags & BMEF_ALPHA);
        EXPECT_EQ(Attr(bm, 0), ULONG(bm->Planes[0]));
        EXPECT_EQ(vc_->FreeBitMapTagList(nullptr, bm, nullptr), 1u);
        EXPECT_EQ(tavro::LiveAllocations(), live) << "freeing gives back every block";
    }
    EXPECT_EQ(vc_->FreeBitMapTagList(nullptr, nullptr, nullptr), 1u);
}

TEST_F(BitMapAllocTest, ClearingFillsEveryPixelWithColourZero) {
    // Colour 0 = 0x12, 0x34, 0x56: as ARGB32 with full alpha, and in 5-6-5 bits.
    const ULONG colours[] = {(1 << 16) | 0, 0x12000000, 0x34000000, 0x56000000, 0};
    const struct {
        ULONG format;
        std::vector<UBYTE> pixel;
    } kCases[] = {
        {PIXFMT_ARGB32, {0xFF, 0x12, 0x34, 0x56}},
        {PIXFMT_RGB16, {(2 << 3) | (13 >> 3), UBYTE((13 & 7) << 5 | 10)}},
        {PIXFMT_RGB24, {0x12, 0x34, 0x56}},
        {PIXFMT_CLUT8, {0}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.format);
        BitMap *bm = Alloc(nullptr, 7, 3, {{kFormat, c.format}, {kColors32, ULONG(colours)}, {kClear, 1}});
        ASSERT_NE(bm, nullptr);
        const UBYTE *p = bm->Planes[0];
        const ULONG bpp = c.pixel.size();
        for (ULONG y = 0; y < 3; y++)
            for (ULONG x = 0; x < 16; x++)
                ASSERT_EQ(memcmp(p + y * bm->BytesPerRow + x * bpp, c.pixel.data(), bpp), 0) << x << "," << y;
        vc_->FreeBitMapTagList(nullptr, bm, nullptr);
    }
    // A CLUT8 bitmap below depth 8 is cleared without being asked to.
    BitMap *bm = Alloc(nullptr, 16, 4, {{kDepth, 7}});
    ASSERT_NE(bm, nullptr);
    for (ULONG k = 0; k < 64; k++) ASSERT_EQ(bm->Planes[0][k], 0);
    vc_->FreeBitMapTagList(nullptr, bm, nullptr);
}

TEST_F(BitMapAllocTest, ABitMapOnTheBoardGetsCardMemoryWithItsPaddingCleared) { CardMemoryWithPaddingCleared(); }
TEST_F(RadeonBitMapAllocTest, ABitMapOnTheBoardGetsCardMemoryWithItsPaddingCleared) {
    CardMemoryWithPaddingCleared();
}

void BitMapAllocTest::CardMemoryWithPaddingCleared() {
    BoardContext *board = InitModelBoard({"MODELFLAGS=0x8000"});
    ASSERT_NE(board, nullptr);
    memset(CardMemory(board), 0xEE, board->MemorySize);
    const ULONG freeBefore = board->VideoMemoryFree;
    // 600 pixels: a layout of 608, one extra row, rows of (608 + 127) & ~127 = 640 bytes.
    BitMap *bm = Alloc(board, 600, 20, {});
    ASSERT_NE(bm, nullptr);
    BoardBitMap *rec = vc_->FindBitMapRecord(bm);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(bm->BytesPerRow, 608);
    EXPECT_EQ(rec->surface.bytesPerRow, 640);
    EXPECT_EQ(rec->widthPixels, 640);
    EXPECT_EQ(ULONG(rec->surface.address), rec->cardAddress + 640) << "behind the extra row";
    EXPECT_EQ(bm->Planes[0], rec->surface.address);
    EXPECT_EQ(freeBefore - board->VideoMemoryFree, (640 * 21 + 1 + 31) & ~31UL);
    const UBYTE *card = reinterpret_cast<const UBYTE *>(rec->cardAddress);
    for (ULONG x = 0; x < 640; x++) ASSERT_EQ(card[x], 0) << "the extra row, column " << x;
    for (ULONG y = 0; y < 20; y++)
        for (ULONG x = 0; x < 640; x++)
            ASSERT_EQ(card[640 + y * 640 + x], x < 608 ? 0xEE : 0) << x << "," << y;
    // Freeing gives the block back.
    EXPECT_EQ(vc_->FreeBitMapTagList(board, bm, nullptr), 1u);
    EXPECT_EQ(board->VideoMemoryFree, freeBefore);
    EXPECT_TRUE(IsEmptyList(board));
}

TEST_F(BitMapAllocTest, TheBoardsFormatsAndFlagsDecideWhetherTheCardIsTried) {
    BoardContext *accel = InitModelBoard({"MODELFLAGS=0x8000"}); // formats 0, 1 and 10
    BoardContext *plain = InitModelBoard({});
    ASSERT_NE(accel, nullptr);
    ASSERT_NE(plain, nullptr);
    const struct {
        const char *what;
        BoardContext *board;
        std::vector<TagItem> tags;
        bool onCard;
    } kCases[] = {
        {"a format of the board's list", accel, {{kFormat, PIXFMT_RGB16}}, true},
        {"a format the board lacks", accel, {{kFormat, PIXFMT_BGRA32}}, false},
        {"the lacking format forced on", accel, {{kFormat, PIXFMT_BGRA32}, {kDisplayable, 1}, {kForceCard, 1}}, true},
        {"no accelerator", plain, {}, false},
        {"no accelerator, forced on", plain, {{kDisplayable, 1}, {kForceCard, 1}}, true},
        {"forced without displayable", plain, {{kForceCard, 1}}, false},
        {"never on the board", accel, {{BMT_NeverOnBoard, 1}}, false},
        {"a loader hook", accel, {{BMT_LoaderHook, 1}}, false},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        BitMap *bm = Alloc(c.board, 64, 8, c.tags);
        ASSERT_NE(bm, nullptr);
        EXPECT_EQ(InCard(c.board, bm->Planes[0]), c.onCard);
        EXPECT_EQ(vc_->FindBitMapRecord(bm) != nullptr, c.onCard);
        if (!c.onCard) {
            EXPECT_EQ(bm->Planes[0], bm->Planes[1]);
        }
        vc_->FreeBitMapTagList(nullptr, bm, nullptr);
    }
}

TEST_F(BitMapAllocTest, CardOnlyOnAFullCardFailsAndLeaksNothing) { CardOnlyOnAFullCard(); }
TEST_F(RadeonBitMapAllocTest, CardOnlyOnAFullCardFailsAndLeaksNothing) { CardOnlyOnAFullCard(); }

void BitMapAllocTest::CardOnlyOnAFullCard() {
    BoardContext *board = InitModelBoard({"MODELFLAGS=0x8000"});
    ASSERT_NE(board, nullptr);
    const ULONG all = vc_->AllocVideoMemory(board, board->LargestChunk, 0, 0);
    ASSERT_NE(all, 0u);
    WarmUpPool();
    const long live = tavro::LiveAllocations();
    EXPECT_EQ(Alloc(board, 64, 8, {{kCardOnly, 1}}), nullptr);
    EXPECT_EQ(tavro::LiveAllocations(), live);
    EXPECT_TRUE(IsEmptyList(board));
    // An ordinary bitmap stays in main memory instead.
    BitMap *bm = Alloc(board, 64, 8, {});
    ASSERT_NE(bm, nullptr);
    EXPECT_FALSE(InCard(board, bm->Planes[0]));
    vc_->FreeBitMapTagList(nullptr, bm, nullptr);
    EXPECT_EQ(vc_->FreeVideoMemory(board, all), 1u);
}

struct Graphics : tavro::LibraryInterface<GfxIFace> {
    Graphics() : LibraryInterface("graphics.library", 0) {}
};

// The platform's own bitmap calls, as a program makes them.
TEST_F(BitMapAllocTest, ThePlatformsBitMapCallsGiveVidcoreBitMapsForPixelFormats) {
    Graphics gfx;
    ASSERT_TRUE(gfx);
    WarmUpPool();
    const long live = tavro::LiveAllocations();
    const ULONG rgb16[] = {kFormat, PIXFMT_RGB16, TAG_DONE};
    const struct {
        const char *what;
        ULONG width, depth, flags;
        const void *last; // friend or tag list
        bool vidcore;
        ULONG format, attrWidth, attrDepth;
    } kCases[] = {
        {"format code 11 is ARGB32", 100, 24, 0x81 | (11UL << 24), nullptr, true, PIXFMT_ARGB32, 112, 24},
        {"format code 0 is CLUT8", 20, 8, 0x80, nullptr, true, PIXFMT_CLUT8, 32, 8},
        {"format code 5 is RGB16", 16, 16, 0x80 | (5UL << 24), nullptr, true, PIXFMT_RGB16, 16, 16},
        {"format code 13 is RGBA32", 16, 24, 0x80 | (13UL << 24), nullptr, true, PIXFMT_RGBA32, 16, 24},
        {"a tag list", 16, 8, 0x700, rgb16, true, PIXFMT_RGB16, 16, 16},
        {"flags above 0xFF", 16, 8, 0x200, nullptr, false, 0, 0, 0},
        {"a plain planar bitmap", 64, 2, 0, nullptr, false, 0, 64, 2},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        BitMap *bm = gfx->AllocBitMap(c.width, 10, c.depth, c.flags, static_cast<const BitMap *>(c.last));
        if (!c.attrWidth) {
            EXPECT_EQ(bm, nullptr);
            continue;
        }
        ASSERT_NE(bm, nullptr);
        EXPECT_EQ((bm->pad & 0xFCC0) == 0xF8C0, c.vidcore);
        if (c.vidcore) {
            EXPECT_EQ(Attr(bm, 6), c.format);
        }
        EXPECT_EQ(gfx->GetBitMapAttr(bm, BMA_WIDTH), c.attrWidth);
        EXPECT_EQ(gfx->GetBitMapAttr(bm, BMA_HEIGHT), 10u);
        EXPECT_EQ(gfx->GetBitMapAttr(bm, BMA_DEPTH), c.attrDepth);
        // A vidcore friend of 8 planes gives its format to a plain request.
        if (c.vidcore) {
            BitMap *child = gfx->AllocBitMap(16, 4, 8, 0, bm);
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(Attr(child, 6), c.format);
            gfx->FreeBitMap(child);
        }
        gfx->FreeBitMap(bm);
    }
    EXPECT_EQ(gfx->AllocBitMap(0, 10, 8, 0x80, nullptr), nullptr);
    EXPECT_EQ(gfx->GetBitMapAttr(nullptr, BMA_WIDTH), 0u);
    EXPECT_EQ(tavro::LiveAllocations(), live);
}

// The platform's OmbraAPI.library (no graphics-system library in LIBS:) hands the whole
// request to vidcore once it runs: an alpha bitmap (8-bit pixels flagged as alpha) keeps
// its friend, flag bits 15 and 12 keep a bitmap off the boards or on one.
TEST_F(BitMapAllocTest, ThePlatformsOmbraApiAllocatesThroughVidcore) {
    BoardContext *board = InitModelBoard({"MODELFLAGS=0x8000"}); // formats 0, 1 and 10
    ASSERT_NE(board, nullptr);
    tavro::LibraryInterface<OmbraAPIIFace> api("OmbraAPI.library", 0);
    ASSERT_TRUE(api);
    BitMap *onBoard = Alloc(board, 16, 8, {{kFormat, PIXFMT_RGB16}});
    ASSERT_NE(onBoard, nullptr);
    ASSERT_NE(vc_->FindBitMapRecord(onBoard), nullptr);
    enum Place { Anywhere, Main, Card };
    const struct {
        const char *what;
        ULONG flags;
        BitMap *friendBm;
        ULONG format;
        ULONG wantFormat, wantFlags;
        Place place;
    } kCases[] = {
        {"ARGB32", 0, nullptr, PIXFMT_ARGB32, PIXFMT_ARGB32, 0, Main},
        {"ALPHA8 keeps its friend", 0, onBoard, PIXFMT_ALPHA8, PIXFMT_CLUT8, BMEF_ALPHA, Anywhere},
        {"a friend's format wins", 0, onBoard, PIXFMT_ARGB32, PIXFMT_RGB16, 0, Card},
        {"bit 15: never on a board", OMBBMF_OPTION15, onBoard, PIXFMT_ARGB32, PIXFMT_RGB16, BMEF_NEVERBOARD, Main},
        {"bit 12: only on a board", OMBBMF_OPTION12, onBoard, PIXFMT_ARGB32, PIXFMT_RGB16, BMEF_MUSTBOARD, Card},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        BitMap *bm = api->ApiAllocBitMap(16, 8, 32, c.flags, c.friendBm, c.format);
        ASSERT_NE(bm, nullptr);
        ASSERT_TRUE((bm->pad & 0xFCC0) == 0xF8C0) << "a vidcore bitmap";
        EXPECT_EQ(Attr(bm, 6), c.wantFormat);
        EXPECT_EQ(Ext(bm)->friendRoot, c.friendBm);
        EXPECT_EQ(Ext(bm)->flags & (BMEF_NEVERBOARD | BMEF_MUSTBOARD | BMEF_ALPHA), c.wantFlags);
        if (c.place != Anywhere) {
            BoardBitMap *rec = vc_->FindBitMapRecord(bm);
            EXPECT_EQ(rec && rec->board == board, c.place == Card);
        }
        api->ApiFreeBitMap(bm);
    }
    vc_->FreeBitMapTagList(nullptr, onBoard, nullptr);
}

TEST_F(BitMapAllocTest, FreeingAPlainBitMapGivesBackItsCardBlock) {
    BoardContext *board = InitModelBoard({});
    ASSERT_NE(board, nullptr);
    Graphics gfx;
    ASSERT_TRUE(gfx);
    BitMap *bm = gfx->AllocBitMap(64, 8, 8, 0, nullptr);
    ASSERT_NE(bm, nullptr);
    BoardBitMap *rec = vc_->AllocBitMapRecord();
    ASSERT_NE(rec, nullptr);
    memset(rec, 0, sizeof *rec);
    rec->bitMap = bm;
    rec->board = board;
    rec->cardAddress = vc_->AllocVideoMemory(board, 512, 0, 0);
    ASSERT_NE(rec->cardAddress, 0u);
    rec->widthPixels = 64;
    rec->heightRows = 8;
    vc_->AddBitMapRecord(rec);
    *DisplayedRecordOf(board) = rec;
    gfx->FreeBitMap(bm);
    EXPECT_EQ(board->VideoMemoryFree, board->MemorySize);
    EXPECT_EQ(*DisplayedRecordOf(board), nullptr);
    EXPECT_TRUE(IsEmptyList(board));
}

// Five 128 x 100 CLUT8 bitmaps fill a 64 KiB region to 1376 bytes, 12832 bytes each,
// every one with a pattern of its own.
class CardMovesTest : public BitMapAllocTest {
protected:
    static constexpr ULONG kBlock = 12832, kCount = 5;
    void Fill(BoardContext *board, std::vector<TagItem> tags) {
        board_ = board;
        ASSERT_NE(board_, nullptr);
        for (ULONG k = 0; k < kCount; k++) {
            bms_[k] = Alloc(board_, 128, 100, tags);
            ASSERT_NE(bms_[k], nullptr);
            ASSERT_EQ(Ext(bms_[k])->record->cardAddress, board_->MemoryBase + k * kBlock);
            for (ULONG i = 0; i < 12800; i++) bms_[k]->Planes[0][i] = Pattern(k, i);
        }
        ASSERT_EQ(board_->VideoMemoryFree, 65536 - kCount * kBlock);
    }
    static UBYTE Pattern(ULONG k, ULONG i) { return UBYTE(k * 37 + i * 7 + (i >> 8)); }
    // Where the pixels are now, and that they are all there.
    void ExpectPixels(ULONG k, bool inCard, ULONG cardOffset = ~0UL) {
        SCOPED_TRACE(k);
        BitMap *bm = bms_[k];
        EXPECT_EQ(InCard(board_, bm->Planes[0]), inCard);
        EXPECT_EQ(Ext(bm)->record != nullptr, inCard);
        if (inCard && cardOffset != ~0UL) {
            EXPECT_EQ(ULONG(bm->Planes[0]), board_->MemoryBase + cardOffset);
        }
        if (!inCard) {
            EXPECT_EQ(bm->Planes[0], bm->Planes[1]);
        }
        for (ULONG i = 0; i < 12800; i++) ASSERT_EQ(bm->Planes[0][i], Pattern(k, i)) << i;
    }
    void TearDown() override {
        for (BitMap *bm : bms_) vc_->FreeBitMapTagList(nullptr, bm, nullptr);
        BitMapAllocTest::TearDown();
    }
    BoardContext *board_ = nullptr;
    BitMap *bms_[kCount] = {};
};

TEST_F(CardMovesTest, EvictionTakesTheLeastRecentlyUsedAndSparesPinnedAndShownBitMaps) {
    Fill(InitModelBoard({"MODELREGIONS=65536"}), {{kDisplayable, 1}, {kForceCard, 1}});
    Ext(bms_[1])->flags |= BMEF_MUSTBOARD;
    *DisplayedRecordOf(board_) = Ext(bms_[2])->record;
    EXPECT_EQ(vc_->AllocVideoMemory(board_, 25000, 0, 0), 0u) << "no room and nothing may leave";
    for (ULONG k = 0; k < kCount; k++) ExpectPixels(k, true, k * kBlock);
    // 0, 3 and 4 leave in that order; 3 and 4 with the free tail make room.
    const ULONG a = vc_->AllocVideoMemory(board_, 25000, 1, 0);
    EXPECT_EQ(a, board_->MemoryBase + 3 * kBlock);
    for (ULONG k : {0, 3, 4}) ExpectPixels(k, false);
    for (ULONG k : {1, 2}) ExpectPixels(k, true, k * kBlock);
    EXPECT_EQ(vc_->FreeVideoMemory(board_, a), 1u);
    // The shown bitmap leaves only when forced; the pinned one never.
    EXPECT_EQ(vc_->AllocVideoMemory(board_, 39000, 1, 0), 0u);
    ExpectPixels(2, true, 2 * kBlock);
    EXPECT_EQ(vc_->AllocVideoMemory(board_, 39000, 1, 1), board_->MemoryBase + 2 * kBlock);
    ExpectPixels(2, false);
    EXPECT_EQ(*DisplayedRecordOf(board_), nullptr);
    ExpectPixels(1, true, kBlock);
}

TEST_F(CardMovesTest, CompactionSlidesBitMapsDownAndKeepsTheirPixels) {
    Fill(InitModelBoard({"MODELREGIONS=65536", "MODELFLAGS=0x8000"}), {});
    vc_->FreeBitMapTagList(nullptr, bms_[1], nullptr);
    vc_->FreeBitMapTagList(nullptr, bms_[3], nullptr);
    bms_[1] = bms_[3] = nullptr;
    // Bitmap 2 slides into 1's place; its old block and 3's then make room.
    EXPECT_EQ(vc_->AllocVideoMemory(board_, 25000, 0, 0), board_->MemoryBase + 2 * kBlock);
    ExpectPixels(0, true, 0);
    ExpectPixels(2, true, kBlock);
    ExpectPixels(4, true, 4 * kBlock);
}

TEST_F(CardMovesTest, CompactionLeavesTheShownBitMapWhereItIs) {
    Fill(InitModelBoard({"MODELREGIONS=65536", "MODELFLAGS=0x8000"}), {});
    vc_->FreeBitMapTagList(nullptr, bms_[1], nullptr);
    vc_->FreeBitMapTagList(nullptr, bms_[3], nullptr);
    bms_[1] = bms_[3] = nullptr;
    board_->DisplayedBitMap = bms_[2];
    // 4 slides into 3's place, but the room behind it is still too small.
    EXPECT_EQ(vc_->AllocVideoMemory(board_, 25000, 0, 0), 0u);
    ExpectPixels(2, true, 2 * kBlock);
    ExpectPixels(4, true, 3 * kBlock);
    board_->DisplayedBitMap = nullptr;
}

// A masked copy from bitmap 1 into bitmap 2 with 0 and 3 gone: its work buffer (twice the
// rectangle) fits only once 1 and 2 have slid down into 0's place, so the copy must draw
// where they are then. The rectangle gets the source where the mask is set and keeps the
// destination elsewhere; no other pixel of any bitmap changes.
TEST_F(CardMovesTest, AMaskedCopyWhoseWorkBufferCompactsCardMemoryDrawsWhereItsBitMapsWent) {
    Fill(InitModelBoard({"MODELREGIONS=65536", "MODELFLAGS=0x8000"}), {});
    for (ULONG k : {0, 3}) {
        vc_->FreeBitMapTagList(nullptr, bms_[k], nullptr);
        bms_[k] = nullptr;
    }
    Graphics gfx;
    ASSERT_TRUE(gfx);
    constexpr LONG kSx = 3, kSy = 2, kDx = 5, kDy = 1, kW = 100, kH = 90, kMaskRow = 128 / 8;
    std::vector<UBYTE> mask(size_t(kMaskRow) * 100);
    for (size_t i = 0; i < mask.size(); i++) mask[i] = UBYTE(0xF0 ^ (i * 29) ^ (i >> 4));
    auto masked = [&](LONG x, LONG y) { return (mask[size_t(y * kMaskRow + (x >> 3))] >> (7 - (x & 7))) & 1; };
    std::vector<UBYTE> want(12800);
    for (ULONG i = 0; i < 12800; i++) want[i] = Pattern(2, i);
    for (LONG y = 0; y < kH; y++)
        for (LONG x = 0; x < kW; x++)
            if (masked(kSx + x, kSy + y)) want[size_t((kDy + y) * 128 + kDx + x)] = Pattern(1, ULONG((kSy + y) * 128 + kSx + x));
    RastPort rp;
    gfx->InitRastPort(&rp);
    rp.BitMap = bms_[2];
    gfx->BlitMaskedToRastPort(bms_[1], kSx, kSy, &rp, kDx, kDy, kW, kH, 0xE0, mask.data());
    ExpectPixels(1, true, 0);
    ExpectPixels(4, true, 4 * kBlock);
    EXPECT_EQ(ULONG(bms_[2]->Planes[0]), board_->MemoryBase + kBlock) << "bitmap 2 slid down";
    LONG wrong = 0;
    for (ULONG i = 0; i < 12800; i++) wrong += bms_[2]->Planes[0][i] != want[i];
    EXPECT_EQ(wrong, 0) << "pixels of the destination";
}

} // namespace
} // namespace vidcore_test
