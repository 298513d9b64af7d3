// The software pointer on a board bitmap of the model board: the pixels under it saved
// and put back, the small pointer drawn in software or by the accelerator from its row
// masks, the large one blended with its alpha and composed in main memory or in the
// card's save area, cut at the bitmap's edges; its place and its colours as the display
// code sets them. Pixels are read back from card memory.
#include "../../tests/board_fixture.h"
#include <interfaces/graphics.h>
#include <graphics/blit.h>
#include <graphics/rastport.h>
#include <tavro/library_interface.h>
#include <vidcore/pixel_format.h>
#include <vidcore/pointer_state.h>
#include <vidcore/records.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace vidcore_test {
namespace {

constexpr ULONG kFormatTag = 0x80000002;
constexpr LONG kW = 64, kH = 64;
UBYTE Pattern(ULONG i) { return UBYTE(i * 29 + (i >> 8) + 7); }
BitMapExtension *Ext(BitMap *bm) { return reinterpret_cast<BitMapExtension *>(bm->Planes[6]); }
bool CallsHave(const std::vector<ULONG> &calls, ULONG slot) {
    return std::find(calls.begin(), calls.end(), slot) != calls.end();
}

// A board keeping its pointer buffers in main memory, and one keeping the save and
// scratch areas in card memory, side by side or apart.
const std::vector<CONST_STRPTR> kMainBuffers = {"MODELFLAGS=0x1", "SOFTSPRITE=Yes", "MODELREGIONS=65536"};
std::vector<CONST_STRPTR> CardBuffers(CONST_STRPTR where) {
    return {"MODELFLAGS=0x1", "SOFTSPRITE=Yes", "MODELREGIONS=65536", where,
            "MODELSLOTS=DrawTemplate|BlitRectMinterm|WaitBlitterIdle"};
}

class SoftPointerTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        Use(kMainBuffers);
    }
    void TearDown() override {
        Release();
        BoardTest::TearDown();
    }
    // Makes a new board the one the test draws on.
    void Use(std::vector<CONST_STRPTR> toolTypes) {
        Release();
        board_ = InitModelBoard(std::move(toolTypes));
        ASSERT_NE(board_, nullptr);
        ASSERT_NE(board_->PointerBuffer, nullptr);
        buffer_ = board_->PointerBuffer;
    }
    void Release() {
        if (bm_) vc_->FreeBitMapTagList(nullptr, bm_, nullptr);
        bm_ = nullptr;
        if (board_) {
            board_->PointerBuffer = buffer_;
            board_->PointerImage = nullptr;
        }
    }
    // A patterned kW x kH bitmap of the format in the board's card memory.
    BoardBitMap *CardBitMap(ULONG format) {
        if (bm_) vc_->FreeBitMapTagList(nullptr, bm_, nullptr);
        bm_ = vc_->AllocBitMapTags(nullptr, kW, kH, kFormatTag, format, TAG_DONE);
        if (!bm_) return nullptr;
        SurfaceInfo s{};
        if (vc_->LockBitMapSurface(bm_, board_->BoardNumber, &s, sizeof s) != 1) return nullptr;
        vc_->UnlockBitMapSurface(bm_, 0);
        BoardBitMap *rec = Ext(bm_)->record;
        bpr_ = s.BytesPerRow;
        bpp_ = PixelFormatBytes[format];
        pixels_ = reinterpret_cast<UBYTE *>(s.Memory);
        if (ULONG(pixels_) < board_->MemoryBase || ULONG(pixels_) >= board_->MemoryBase + board_->MemorySize)
            return nullptr;
        for (LONG i = 0; i < bpr_ * kH; i++) pixels_[i] = Pattern(i);
        return rec;
    }
    std::vector<UBYTE> Snapshot() const { return {pixels_, pixels_ + bpr_ * kH}; }
    // Pointer at (x, y) with an image of w x h: the rectangle and cut counts as the display
    // code sets them, on the bitmap's bounds.
    void PlacePointer(LONG x, LONG y, LONG w, LONG h) {
        board_->PointerX = WORD(x);
        board_->PointerY = WORD(y);
        board_->PointerWidth = UBYTE(w);
        board_->PointerHeight = UBYTE(h);
        board_->PointerClipX = BYTE(x < 0 ? -x : 0);
        board_->PointerClipY = BYTE(y < 0 ? -y : 0);
        const WORD rect[4] = {WORD(std::max<LONG>(x, 0)), WORD(std::max<LONG>(y, 0)),
                              WORD(std::min<LONG>(x + w - 1, kW - 1)), WORD(std::min<LONG>(y + h - 1, kH - 1))};
        memcpy(board_->PointerRect, rect, sizeof rect);
    }
    bool Inside(LONG x, LONG y) const {
        const WORD *r = board_->PointerRect;
        return x >= r[0] && x <= r[2] && y >= r[1] && y <= r[3];
    }
    // An ARGB32 bitmap shows the small pointer image at (20, 9) over `under`, and the
    // pointer keeps `under` as the picture beneath it.
    template <typename Image>
    void ExpectPointerOver(const Image &image, BoardBitMap *rec, const std::vector<UBYTE> &under, const char *what) {
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++) {
                const UBYTE pen = Inside(x, y) ? image.Pen(x - 20, y - 9) : 0;
                for (LONG b = 0; b < 4; b++) {
                    const UBYTE want = pen ? Image::ScratchByte(PIXFMT_ARGB32, pen, x - 20, y - 9, b)
                                           : under[y * bpr_ + x * 4 + b];
                    ASSERT_EQ(pixels_[y * bpr_ + x * 4 + b], want) << "pixel " << x << "," << y << " byte " << b;
                }
            }
        vc_->CopyRectIn(board_, rec, board_->PointerRect, 20, 9);
        EXPECT_EQ(Snapshot(), under) << what;
    }
    bool CardBuffersOn() const { return board_->BoardFlags & BOARDF_SURFACE_COPY; }
    // The call log keeps its first calls only: emptied before the calls a test looks at.
    void ClearLog() {
        LogOf(board_)->count = 0;
        seen_ = 0;
    }

    BoardContext *board_ = nullptr;
    APTR buffer_ = nullptr;
    BitMap *bm_ = nullptr;
    UBYTE *pixels_ = nullptr;
    LONG bpr_ = 0, bpp_ = 0;
};

TEST_F(SoftPointerTest, TheBackgroundIsSavedAndPutBackByteForByte) {
    enum Area { Buffer256, Save128, CardSave128 };
    const struct {
        ULONG format;
        Area area;
        LONG x, y, w, h;
    } kCases[] = {
        {PIXFMT_CLUT8, Buffer256, 10, 5, 16, 16},   {PIXFMT_RGB16, Buffer256, -4, 50, 32, 20},
        {PIXFMT_ARGB32, Buffer256, 40, -7, 48, 48}, {PIXFMT_CLUT8, Save128, 60, 60, 32, 48},
        {PIXFMT_RGB24, Save128, 3, 3, 32, 32},      {PIXFMT_ARGB32, Save128, -10, -10, 32, 48},
        {PIXFMT_CLUT8, CardSave128, 20, 9, 32, 48}, {PIXFMT_ARGB32, CardSave128, -3, 40, 32, 30},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " at " << c.x << "," << c.y << " area " << c.area);
        if (c.area == CardSave128 && !CardBuffersOn()) Use(CardBuffers("MODELPOINTER=card"));
        ASSERT_NE(CardBitMap(c.format), nullptr);
        BoardBitMap *rec = Ext(bm_)->record;
        board_->PointerBuffer = c.area == Buffer256 ? buffer_ : nullptr;
        const LONG row = c.area == Buffer256 ? 256 : 128;
        auto *save = static_cast<UBYTE *>(c.area == Buffer256 ? buffer_ : board_->PointerSave);
        memset(save, 0xEE, c.area == Buffer256 ? 16384 : 6144);
        PlacePointer(c.x, c.y, c.w, c.h);
        const std::vector<UBYTE> before = Snapshot();
        ClearLog();
        vc_->CopyRectOut(board_, rec, board_->PointerRect, c.x, c.y);
        EXPECT_EQ(CallsHave(TakeCalls(board_), BOARD_BLIT_RECT_MINTERM), c.area == CardSave128)
            << "the accelerator copies into card memory";
        const WORD *r = board_->PointerRect;
        for (LONG y = r[1]; y <= r[3]; y++)
            for (LONG b = 0; b < (r[2] - r[0] + 1) * bpp_; b++)
                ASSERT_EQ(save[(y - c.y) * row + (r[0] - c.x) * bpp_ + b], before[y * bpr_ + r[0] * bpp_ + b])
                    << "saved at row " << y << " byte " << b;
        EXPECT_EQ(Snapshot(), before) << "saving leaves the bitmap alone";
        for (LONG y = r[1]; y <= r[3]; y++) memset(pixels_ + y * bpr_ + r[0] * bpp_, 0x33, (r[2] - r[0] + 1) * bpp_);
        vc_->CopyRectIn(board_, rec, board_->PointerRect, c.x, c.y);
        EXPECT_EQ(Snapshot(), before) << "the background is back";
    }
    EXPECT_EQ(tavro::MemoryErrors(), 0u);
}

TEST_F(SoftPointerTest, ARectangleBeyondTheSaveAreaOrTheBitMapWritesNothingOutside) {
    ASSERT_NE(CardBitMap(PIXFMT_ARGB32), nullptr);
    BoardBitMap *rec = Ext(bm_)->record;
    board_->PointerBuffer = nullptr;
    const std::vector<UBYTE> before = Snapshot();
    auto *save = static_cast<UBYTE *>(board_->PointerSave);
    memset(save, 0xEE, 6144);
    const WORD tooWide[4] = {0, 0, 40, 3}; // 41 pixels of four bytes: more than a 128-byte row
    vc_->CopyRectOut(board_, rec, tooWide, 0, 0);
    for (LONG i = 0; i < 6144; i++) ASSERT_EQ(save[i], 0xEE) << i;
    // Past the right edge: only the bitmap's own columns come back, the next row keeps its pixels.
    const WORD pastEdge[4] = {60, 10, 80, 12};
    vc_->CopyRectOut(board_, rec, pastEdge, 60, 10);
    for (LONG y = 10; y <= 12; y++) memset(pixels_ + y * bpr_ + 60 * 4, 0x33, 4 * 4);
    memset(pixels_ + 13 * bpr_, 0x44, 8 * 4);
    vc_->CopyRectIn(board_, rec, pastEdge, 60, 10);
    std::vector<UBYTE> expected = before;
    memset(expected.data() + 13 * bpr_, 0x44, 8 * 4);
    EXPECT_EQ(Snapshot(), expected);
}

// The small pointer's image as the sprite conversion leaves it, from a two-plane sprite
// of 32-pixel rows: pen = bit of plane 0 + 2 x bit of plane 1; PointerChunky one pen a
// byte in rows of 32; PointerRendered a 96-byte record a row with the mask (plane 0 OR
// plane 1) in bytes 90 to 93; PointerScratch the image in the bitmap's format in rows of
// 128 bytes, 0 where the pen is 0.
struct SmallImage {
    static constexpr LONG kRows = 24;
    ULONG plane0[kRows], plane1[kRows];
    SmallImage() {
        for (LONG y = 0; y < kRows; y++) {
            plane0[y] = 0x9C3A5F17u * ULONG(y + 1) ^ 0x0F0F0F0Fu;
            plane1[y] = 0x35E1B24Du * ULONG(y + 3) ^ (0xF0000000u >> y);
        }
    }
    UBYTE Pen(LONG x, LONG y) const {
        if (y < 0 || y >= kRows || x < 0 || x >= 32) return 0;
        return UBYTE(((plane0[y] >> (31 - x)) & 1) | (((plane1[y] >> (31 - x)) & 1) << 1));
    }
    static UBYTE ScratchByte(ULONG format, UBYTE pen, LONG x, LONG y, LONG b) {
        if (!pen) return 0;
        return format == PIXFMT_CLUT8 ? UBYTE(16 + pen) : UBYTE(0x40 | (pen << 4) | ((x * 3 + y * 5 + b) & 15));
    }
    void Load(BoardContext *board, ULONG format) const {
        auto *chunky = static_cast<UBYTE *>(board->PointerChunky);
        auto *rendered = static_cast<UBYTE *>(board->PointerRendered);
        auto *scratch = static_cast<UBYTE *>(board->PointerScratch);
        const LONG bpp = PixelFormatBytes[format];
        memset(chunky, 0, 32 * 48);
        memset(scratch, 0, 128 * 48);
        for (LONG y = 0; y < 48; y++) {
            const ULONG mask = y < kRows ? plane0[y] | plane1[y] : 0;
            for (int k = 0; k < 4; k++) rendered[y * 96 + 90 + k] = UBYTE(mask >> (24 - 8 * k));
            for (LONG x = 0; x < 32; x++) {
                chunky[y * 32 + x] = Pen(x, y);
                for (LONG b = 0; b < bpp; b++) scratch[y * 128 + x * bpp + b] = ScratchByte(format, Pen(x, y), x, y, b);
            }
        }
    }
};

// Drawn with the pointer pens on a CLUT bitmap in software, from the scratch image on
// every other, and by the accelerator (the masks' template clearing, the image ORed in)
// when the scratch image lies in card memory; over the saved background, at every edge.
TEST_F(SoftPointerTest, TheSmallPointerIsDrawnFromItsMasksOverItsBackground) {
    const struct {
        ULONG format;
        LONG x, y;
        bool onCard;
    } kCases[] = {{PIXFMT_CLUT8, 20, 9, false},   {PIXFMT_CLUT8, -5, -3, false},  {PIXFMT_CLUT8, 55, 50, false},
                  {PIXFMT_RGB16, -9, 40, false},  {PIXFMT_ARGB32, 50, -6, false}, {PIXFMT_CLUT8, 20, 9, true},
                  {PIXFMT_CLUT8, -21, 30, true},  {PIXFMT_RGB16, 40, -4, true},   {PIXFMT_ARGB32, -17, -2, true},
                  {PIXFMT_RGB24, 45, 45, true}};
    const SmallImage image;
    const UBYTE pens[4] = {0, 0xA1, 0xB2, 0xC3};
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " at " << c.x << "," << c.y
                                        << (c.onCard ? " by the accelerator" : " in software"));
        if (c.onCard && !CardBuffersOn()) Use(CardBuffers("MODELPOINTER=card"));
        memcpy(board_->PointerPens, pens, 4);
        board_->PointerBuffer = nullptr;
        ASSERT_NE(CardBitMap(c.format), nullptr);
        BoardBitMap *rec = Ext(bm_)->record;
        image.Load(board_, c.format);
        PlacePointer(c.x, c.y, 32, SmallImage::kRows);
        const std::vector<UBYTE> before = Snapshot();
        vc_->CopyRectOut(board_, rec, board_->PointerRect, c.x, c.y);
        // Something drawn under the pointer since is covered by the saved background again.
        for (LONG x = board_->PointerRect[0]; x <= board_->PointerRect[2]; x++)
            pixels_[board_->PointerRect[1] * bpr_ + x * bpp_] ^= 0xFF;
        ClearLog();
        vc_->DrawSoftPointer(board_, rec);
        const std::vector<ULONG> calls = TakeCalls(board_);
        EXPECT_EQ(CallsHave(calls, BOARD_DRAW_TEMPLATE), c.onCard);
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++) {
                const LONG ix = x - c.x, iy = y - c.y;
                const UBYTE pen = Inside(x, y) ? image.Pen(ix, iy) : 0;
                for (LONG b = 0; b < bpp_; b++) {
                    const UBYTE want = !pen                                      ? before[y * bpr_ + x * bpp_ + b]
                                       : c.format == PIXFMT_CLUT8 && !c.onCard ? pens[pen]
                                                                                : SmallImage::ScratchByte(c.format, pen, ix, iy, b);
                    ASSERT_EQ(pixels_[y * bpr_ + x * bpp_ + b], want) << "pixel " << x << "," << y << " byte " << b;
                }
            }
        vc_->CopyRectIn(board_, rec, board_->PointerRect, c.x, c.y);
        EXPECT_EQ(Snapshot(), before) << "the pointer leaves its background behind";
    }
}

// A tagged blit blending over a bitmap that shows the pointer blends with the picture under
// the pointer, not with the pointer's pixels, and leaves the pointer drawn over the result
// with the blended picture saved beneath it.
TEST_F(SoftPointerTest, BlendingUnderThePointerBlendsThePictureAndRedrawsThePointer) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    ASSERT_TRUE(gfx);
    board_->PointerBuffer = nullptr;
    BoardBitMap *rec = CardBitMap(PIXFMT_ARGB32);
    ASSERT_NE(rec, nullptr);
    const SmallImage image;
    image.Load(board_, PIXFMT_ARGB32);
    PlacePointer(20, 9, 32, SmallImage::kRows);
    const std::vector<UBYTE> picture = Snapshot();
    vc_->CopyRectOut(board_, rec, board_->PointerRect, 20, 9);
    vc_->DrawSoftPointer(board_, rec);
    rec->flags |= BBMF_POINTER_SHOWN;
    std::vector<UBYTE> argb(kW * kH * 4);
    for (size_t i = 0; i < argb.size(); i++) argb[i] = UBYTE(i * 53 + 7);
    const TagItem tags[] = {{BLITA_Source, ULONG(uintptr_t(argb.data()))}, {BLITA_SrcType, BLITT_ARGB32},
                            {BLITA_SrcBytesPerRow, ULONG(kW * 4)},         {BLITA_Dest, ULONG(uintptr_t(bm_))},
                            {BLITA_Width, ULONG(kW)},                      {BLITA_Height, ULONG(kH)},
                            {BLITA_Alpha, 0x80000000},                     {TAG_DONE, 0}};
    ASSERT_EQ(gfx->BlitTagList(tags), -1);
    // The blend rule: each 8-bit channel moves by (c - d) * 128 >> 8, the alpha byte is 128.
    std::vector<UBYTE> blended(picture);
    for (LONG y = 0; y < kH; y++)
        for (LONG x = 0; x < kW; x++) {
            const UBYTE *c = &argb[(y * kW + x) * 4];
            UBYTE *d = &blended[y * bpr_ + x * 4];
            d[0] = 0x80;
            for (int k = 1; k < 4; k++) d[k] = UBYTE(d[k] + ((LONG(c[k]) - LONG(d[k])) * 128 >> 8));
        }
    ExpectPointerOver(image, rec, blended, "the blended picture lies under the pointer");
}

// Compositing onto a bitmap that shows the pointer, or from it, works on the picture under
// the pointer and leaves the pointer drawn over the result with the new picture saved
// beneath it.
TEST_F(SoftPointerTest, CompositingUnderThePointerRedrawsThePointer) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    ASSERT_TRUE(gfx);
    enum : ULONG { SourceWidth = 0x80000002, SourceHeight = 0x80000003, Flags = 0x80000012, RawFormat = 0x80000022 };
    constexpr ULONG kOpaque = 0x1, kNeverOnBoard = 0x80000011;
    const SmallImage image;
    for (bool pointerOnDestination : {true, false}) {
        SCOPED_TRACE(pointerOnDestination ? "onto the bitmap under the pointer" : "from the bitmap under the pointer");
        board_->PointerBuffer = nullptr;
        BoardBitMap *rec = CardBitMap(PIXFMT_ARGB32);
        ASSERT_NE(rec, nullptr);
        image.Load(board_, PIXFMT_ARGB32);
        PlacePointer(20, 9, 32, SmallImage::kRows);
        std::vector<UBYTE> picture = Snapshot();
        vc_->CopyRectOut(board_, rec, board_->PointerRect, 20, 9);
        vc_->DrawSoftPointer(board_, rec);
        rec->flags |= BBMF_POINTER_SHOWN;
        std::vector<UBYTE> argb(kW * kH * 4);
        for (size_t i = 0; i < argb.size(); i++) argb[i] = UBYTE(i * 53 + 7);
        BitMap *other = nullptr;
        if (pointerOnDestination) {
            const TagItem tags[] = {{RawFormat, PIXFMT_ARGB32}, {SourceWidth, ULONG(kW)}, {SourceHeight, ULONG(kH)},
                                    {Flags, kOpaque},          {TAG_DONE, 0}};
            ASSERT_EQ(gfx->CompositeTagList(1, reinterpret_cast<BitMap *>(argb.data()), bm_, tags), 0u);
            // Each pixel the array's, made opaque.
            for (LONG y = 0; y < kH; y++)
                for (LONG x = 0; x < kW; x++) {
                    memcpy(&picture[y * bpr_ + x * 4], &argb[(y * kW + x) * 4], 4);
                    picture[y * bpr_ + x * 4] = 0xFF;
                }
        } else {
            const TagItem inMain[] = {{kFormatTag, PIXFMT_ARGB32}, {kNeverOnBoard, 1}, {TAG_DONE, 0}};
            other = vc_->AllocBitMapTagList(nullptr, kW, kH, inMain);
            ASSERT_NE(other, nullptr);
            // Drawn in card memory since it came there, as the board's drawing marks it.
            vc_->AddDirtyRect(rec, 0, 0, kW - 1, kH - 1);
            const TagItem tags[] = {{Flags, kOpaque}, {TAG_DONE, 0}};
            ASSERT_EQ(gfx->CompositeTagList(1, bm_, other, tags), 0u);
            for (LONG y = 0; y < kH; y++)
                for (LONG x = 0; x < kW; x++) {
                    const UBYTE *got = other->Planes[1] + y * other->BytesPerRow + x * 4;
                    const UBYTE *under = &picture[y * bpr_ + x * 4];
                    ASSERT_EQ(got[0], 0xFF) << "pixel " << x << "," << y;
                    ASSERT_EQ(memcmp(got + 1, under + 1, 3), 0) << "the picture, not the pointer, at " << x << "," << y;
                }
        }
        ExpectPointerOver(image, rec, picture, "the picture lies under the pointer");
        rec->flags &= ~BBMF_POINTER_SHOWN;
        if (other) vc_->FreeBitMapTagList(nullptr, other, nullptr);
    }
}

// The accelerator's two steps: the template of the visible masks (from the first visible
// column's word and bit) and the OR blit of the scratch image from the first visible pixel.
TEST_F(SoftPointerTest, TheAcceleratedSmallPointerStartsAtItsFirstVisiblePixel) {
    Use(CardBuffers("MODELPOINTER=card"));
    board_->PointerBuffer = nullptr;
    ASSERT_NE(CardBitMap(PIXFMT_RGB16), nullptr);
    BoardBitMap *rec = Ext(bm_)->record;
    SmallImage().Load(board_, PIXFMT_RGB16);
    PlacePointer(-19, -5, 32, SmallImage::kRows);
    ClearLog();
    vc_->DrawSoftPointer(board_, rec);
    const ModelCallLog *log = LogOf(board_);
    const ModelCall *templ = nullptr, *blit = nullptr;
    for (ULONG k = 0; k < log->count && k < MODEL_LOG_CALLS; k++) {
        if (log->calls[k].slot == BOARD_DRAW_TEMPLATE) templ = &log->calls[k];
        if (log->calls[k].slot == BOARD_BLIT_RECT_MINTERM) blit = &log->calls[k];
    }
    ASSERT_NE(templ, nullptr);
    ASSERT_NE(blit, nullptr);
    EXPECT_LT(templ, blit) << "the pixels are cleared before the image goes in";
    // 19 columns cut: word 1 of the mask, bit 3 of it; 5 rows cut.
    EXPECT_EQ(templ->args[0], ULONG(pixels_));
    EXPECT_EQ(templ->args[1], ULONG(board_->PointerRendered) + 5 * 96 + 90 + 2);
    EXPECT_EQ(templ->args[8], 3u);
    EXPECT_EQ(templ->args[9], 0u) << "JAM1: only the masked pixels change";
    const ULONG place[4] = {0, 0, 13, 19}; // x, y, width, height
    for (int k = 0; k < 4; k++) EXPECT_EQ(templ->args[2 + k], place[k]) << k;
    EXPECT_EQ(blit->args[0], ULONG(board_->PointerScratch));
    EXPECT_EQ(blit->args[1], ULONG(pixels_));
    const ULONG blitPlace[6] = {19, 5, 0, 0, 13, 19};
    for (int k = 0; k < 6; k++) EXPECT_EQ(blit->args[2 + k], blitPlace[k]) << k;
    EXPECT_EQ(blit->args[8], 0x0Eu) << "source OR destination";
}

// An ARGB image with its size in the word in front of it, blended with its alpha over the
// saved background, c = (bg x (256 - a) + src x a) / 256.
struct LargeImage {
    std::vector<ULONG> words;
    LONG w, h;
    LargeImage(LONG width, LONG height) : words(1 + 2 + width * height), w(width), h(height) {
        words[0] = (ULONG(w) << 16) | ULONG(h);
        for (LONG i = 0; i < w * h; i++) {
            const ULONG a = (i % 5) * 64 - ((i % 5) == 4); // 0, 64, 128, 192, 255
            words[3 + i] = (a << 24) | ((ULONG(i) * 0x0B0703) & 0x00FFFFFF);
        }
    }
    APTR Image() { return words.data() + 1; }
    ULONG Pixel(LONG x, LONG y) const { return words[3 + y * w + x]; }
    void Blend(const UBYTE *bg, LONG x, LONG y, UBYTE *want) const {
        const ULONG s = Pixel(x, y), a = s >> 24;
        want[0] = 0;
        for (int k = 1; k < 4; k++) want[k] = UBYTE((bg[k] * (256 - a) + ((s >> (24 - 8 * k)) & 255) * a) / 256);
    }
};

TEST_F(SoftPointerTest, TheLargePointerIsBlendedOverItsBackgroundAtItsPlace) {
    LargeImage image(40, 36);
    const struct {
        LONG x, y;
    } kCases[] = {{12, 14}, {-7, -5}, {40, 45}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        ASSERT_NE(CardBitMap(PIXFMT_ARGB32), nullptr);
        BoardBitMap *rec = Ext(bm_)->record;
        board_->PointerImage = image.Image();
        PlacePointer(c.x, c.y, image.w, image.h);
        const std::vector<UBYTE> before = Snapshot();
        vc_->CopyRectOut(board_, rec, board_->PointerRect, c.x, c.y);
        vc_->DrawSoftPointer(board_, rec);
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++) {
                const UBYTE *bg = &before[y * bpr_ + x * 4];
                const UBYTE *got = pixels_ + y * bpr_ + x * 4;
                if (!Inside(x, y)) {
                    ASSERT_EQ(memcmp(got, bg, 4), 0) << "outside at " << x << "," << y;
                    continue;
                }
                UBYTE want[4];
                image.Blend(bg, x - c.x, y - c.y, want);
                ASSERT_EQ(memcmp(got, want, 4), 0) << "pixel " << x << "," << y;
            }
        vc_->CopyRectIn(board_, rec, board_->PointerRect, c.x, c.y);
        EXPECT_EQ(Snapshot(), before);
        board_->PointerImage = nullptr;
    }
}

// With the save area in card memory the pointer is composed there when it fits: 32 x 48
// pixels in rows of 128 bytes; with the scratch area right behind it 64 x 48 in rows of
// 256 bytes, or 32 x 96 in rows of 128 for a taller pointer. Anything larger is composed
// in the main-memory buffer's second half.
TEST_F(SoftPointerTest, TheLargePointerIsComposedInTheCardSaveAreaWhenItFits) {
    const struct {
        CONST_STRPTR where;
        LONG w, h, x, y;
        LONG cardRow; // 0: composed in main memory
    } kCases[] = {
        {"MODELPOINTER=card", 40, 36, 12, 14, 256}, {"MODELPOINTER=card", 64, 48, -9, -3, 256},
        {"MODELPOINTER=card", 30, 60, 20, 2, 128},  {"MODELPOINTER=card", 40, 60, 5, 2, 0},
        {"MODELPOINTER=apart", 30, 40, 8, 10, 128}, {"MODELPOINTER=apart", 40, 36, 12, 14, 0},
    };
    CONST_STRPTR current = nullptr;
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.where << " " << c.w << " x " << c.h << " at " << c.x << "," << c.y);
        if (!current || strcmp(current, c.where)) Use(CardBuffers(c.where));
        current = c.where;
        ASSERT_TRUE(CardBuffersOn());
        LargeImage image(c.w, c.h);
        ASSERT_NE(CardBitMap(PIXFMT_ARGB32), nullptr);
        BoardBitMap *rec = Ext(bm_)->record;
        board_->PointerImage = image.Image();
        PlacePointer(c.x, c.y, image.w, image.h);
        auto *area = static_cast<UBYTE *>(board_->PointerSave);
        memset(area, 0xEE, 6144);
        const std::vector<UBYTE> before = Snapshot();
        vc_->CopyRectOut(board_, rec, board_->PointerRect, c.x, c.y);
        ClearLog();
        vc_->DrawSoftPointer(board_, rec);
        // The blit from the card area copies the composed pointer onto the bitmap.
        const ModelCallLog *log = LogOf(board_);
        bool fromCard = false;
        for (ULONG k = 0; k < log->count && k < MODEL_LOG_CALLS; k++)
            fromCard |= log->calls[k].slot == BOARD_BLIT_RECT_MINTERM && log->calls[k].args[0] == ULONG(area);
        EXPECT_EQ(fromCard, c.cardRow != 0);
        const WORD *r = board_->PointerRect;
        const LONG cutX = r[0] - c.x, cutY = r[1] - c.y;
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++) {
                const UBYTE *bg = &before[y * bpr_ + x * 4];
                const UBYTE *got = pixels_ + y * bpr_ + x * 4;
                if (!Inside(x, y)) {
                    ASSERT_EQ(memcmp(got, bg, 4), 0) << "outside at " << x << "," << y;
                    continue;
                }
                UBYTE want[4];
                image.Blend(bg, x - c.x, y - c.y, want);
                ASSERT_EQ(memcmp(got, want, 4), 0) << "pixel " << x << "," << y;
                // The card area holds the visible pointer from its first byte on.
                if (c.cardRow) {
                    ASSERT_EQ(memcmp(area + (y - r[1]) * c.cardRow + (x - r[0]) * 4, want, 4), 0)
                        << "composed at " << x - r[0] << "," << y - r[1] << " (cut " << cutX << "," << cutY << ")";
                }
            }
        if (!c.cardRow) {
            for (LONG i = 0; i < 6144; i++) ASSERT_EQ(area[i], 0xEE) << "the card area is left alone, byte " << i;
        }
        vc_->CopyRectIn(board_, rec, board_->PointerRect, c.x, c.y);
        EXPECT_EQ(Snapshot(), before);
        board_->PointerImage = nullptr;
    }
}

// The pointer's rectangle on the bitmap from its position and image within a clip whose
// right and bottom edges count: small pointers show at most 32 x 48, large ones (ARGB
// images with a main-memory buffer on direct-colour bitmaps) 64 x 64 of their own size.
TEST_F(SoftPointerTest, ThePointerRectangleIsCutToTheClipAndTheLargestPointer) {
    LargeImage large(40, 60), tooLarge(70, 10);
    const struct {
        const char *what;
        ULONG format;
        LargeImage *image;
        bool buffer;
        LONG x, y, w, h;
        WORD clipX1, clipY1;
        ULONG visible;
        WORD rect[4];
        BYTE cutX, cutY;
    } kCases[] = {
        {"inside", PIXFMT_CLUT8, nullptr, true, 10, 5, 16, 24, 63, 63, 1, {10, 5, 25, 28}, 0, 0},
        {"cut at the top left", PIXFMT_CLUT8, nullptr, true, -5, -3, 16, 24, 63, 63, 1, {0, 0, 10, 20}, 5, 3},
        {"cut by the clip", PIXFMT_CLUT8, nullptr, true, 55, 50, 16, 24, 59, 63, 1, {55, 50, 59, 63}, 0, 0},
        {"no wider than 32 nor taller than 48", PIXFMT_RGB16, nullptr, true, 0, 0, 40, 60, 63, 63, 1, {0, 0, 31, 47},
         0, 0},
        {"the large image's own size", PIXFMT_ARGB32, &large, true, 2, 1, 8, 8, 63, 63, 1, {2, 1, 41, 60}, 0, 0},
        {"a large image on a CLUT bitmap is small", PIXFMT_CLUT8, &large, true, 2, 1, 8, 8, 63, 63, 1, {2, 1, 9, 8},
         0, 0},
        {"without the main-memory buffer small", PIXFMT_ARGB32, &large, false, 2, 1, 8, 8, 63, 63, 1, {2, 1, 9, 8}, 0,
         0},
        {"an image wider than 64 is small", PIXFMT_ARGB32, &tooLarge, true, 2, 1, 8, 8, 63, 63, 1, {2, 1, 9, 8}, 0, 0},
        {"wholly left of the bitmap", PIXFMT_CLUT8, nullptr, true, -16, 4, 16, 24, 63, 63, 0, {0, 0, 0, 0}, 0, 0},
        {"wholly below the clip", PIXFMT_CLUT8, nullptr, true, 4, 70, 16, 24, 63, 63, 0, {0, 0, 0, 0}, 0, 0},
    };
    ASSERT_NE(CardBitMap(PIXFMT_CLUT8), nullptr);
    BoardBitMap *rec = Ext(bm_)->record;
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        rec->surface.pixelFormat = c.format; // the record's format is all that is read
        board_->PointerBuffer = c.buffer ? buffer_ : nullptr;
        board_->PointerImage = c.image ? c.image->Image() : nullptr;
        board_->PointerX = WORD(c.x);
        board_->PointerY = WORD(c.y);
        board_->PointerWidth = UBYTE(c.w);
        board_->PointerHeight = UBYTE(c.h);
        board_->PointerClipX = board_->PointerClipY = 99;
        const WORD clip[4] = {0, 0, c.clipX1, c.clipY1};
        EXPECT_EQ(vidcore::ClipPointerRect(rec, clip), c.visible);
        for (int k = 0; k < 4; k++) EXPECT_EQ(board_->PointerRect[k], c.rect[k]) << k;
        EXPECT_EQ(board_->PointerClipX, c.cutX);
        EXPECT_EQ(board_->PointerClipY, c.cutY);
    }
    rec->surface.pixelFormat = PIXFMT_CLUT8;
    board_->PointerImage = nullptr;
    EXPECT_EQ(vidcore::PointerImageHeader(board_), 0u);
    board_->PointerImage = large.Image();
    EXPECT_EQ(vidcore::PointerImageHeader(board_), 0x0028003Cu);
    board_->PointerImage = nullptr;
}

// A software pointer takes the pens 17 to 19; a hardware one gets palette entries 17 to
// 19 as its three sprite colours.
TEST_F(SoftPointerTest, ThePointerColoursArePensOrSpriteColours) {
    Use({"MODELFLAGS=0x1", "SOFTSPRITE=Yes", "MODELREGIONS=65536", "MODELSLOTS=SetSpriteColor"});
    ASSERT_NE(CardBitMap(PIXFMT_RGB16), nullptr);
    BoardBitMap *rec = Ext(bm_)->record;
    const UBYTE colours[3][3] = {{0x10, 0x20, 0x30}, {0xA0, 0xB0, 0xC0}, {0xFF, 0x01, 0x7F}};
    memcpy(board_->Palette[17], colours, sizeof colours);
    memset(board_->PointerPens, 0, 4);
    ClearLog();
    vidcore::LoadPointerColors(rec);
    EXPECT_EQ(board_->PointerPens[1], 17);
    EXPECT_EQ(board_->PointerPens[2], 18);
    EXPECT_EQ(board_->PointerPens[3], 19);
    EXPECT_FALSE(CallsHave(TakeCalls(board_), BOARD_SET_SPRITE_COLOR));

    board_->SoftSpriteFormats = UWORD(1u << PIXFMT_CLUT8); // RGB16 has the hardware pointer
    memset(board_->PointerPens, 0, 4);
    ClearLog();
    vidcore::LoadPointerColors(rec);
    EXPECT_EQ(board_->PointerPens[1], 0) << "the pens stay";
    const ModelCallLog *log = LogOf(board_);
    ULONG index = 0;
    for (ULONG k = 0; k < log->count && k < MODEL_LOG_CALLS; k++) {
        const ModelCall &call = log->calls[k];
        if (call.slot != BOARD_SET_SPRITE_COLOR) continue;
        ASSERT_LT(index, 3u);
        EXPECT_EQ(call.args[0], index);
        for (int c = 0; c < 3; c++) EXPECT_EQ(call.args[1 + c], colours[index][c]) << "colour " << index;
        EXPECT_EQ(call.args[4], ULONG(PIXFMT_RGB16));
        index++;
    }
    EXPECT_EQ(index, 3u);
}

} // namespace
} // namespace vidcore_test

namespace vidcore_test {
namespace {

// Drawing calls that read a bitmap under the software pointer see what lies beneath it: a
// pixel read gives the saved background, and a copy out of the pointer's rectangle takes
// the background, not the pointer's pixels.
TEST_F(SoftPointerTest, ReadsAndCopiesUnderThePointerSeeTheBackground) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    ASSERT_TRUE(gfx);
    BoardContext *board = board_;
    ASSERT_NE(CardBitMap(PIXFMT_RGB16), nullptr);
    BoardBitMap *rec = Ext(bm_)->record;
    RastPort rp;
    gfx->InitRastPort(&rp);
    rp.BitMap = bm_;
    const LONG under = gfx->GetPixel(&rp, 12, 13);
    const std::vector<UBYTE> background = Snapshot();

    PlacePointer(10, 10, 16, 16);
    vc_->CopyRectOut(board, rec, board->PointerRect, board->PointerX, board->PointerY);
    rec->flags |= BBMF_POINTER_SHOWN;
    for (LONG y = 10; y < 26; y++) memset(pixels_ + y * bpr_ + 2 * 10, 0xFF, 2 * 16); // the pointer, white
    EXPECT_EQ(gfx->GetPixel(&rp, 12, 13), under);

    const TagItem inMain[] = {{kFormatTag, PIXFMT_RGB16}, {0x80000011, 1}, {TAG_DONE, 0}};
    BitMap *copy = vc_->AllocBitMapTagList(nullptr, 32, 32, inMain);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(gfx->BltBitMap(bm_, 4, 8, copy, 0, 0, 24, 20, 0xC0, 0xFF, nullptr), LONG(std::min(bm_->Depth, copy->Depth)));
    const auto *got = reinterpret_cast<const UBYTE *>(copy->Planes[1]);
    ULONG wrong = 0;
    for (LONG y = 0; y < 20; y++)
        wrong += memcmp(got + y * copy->BytesPerRow, &background[size_t((8 + y) * bpr_ + 2 * 4)], 2 * 24) != 0;
    EXPECT_EQ(wrong, 0u) << "rows with the pointer's pixels in them";
    rec->flags &= ~BBMF_POINTER_SHOWN;
    vc_->FreeBitMapTagList(nullptr, copy, nullptr);
}

} // namespace
} // namespace vidcore_test
