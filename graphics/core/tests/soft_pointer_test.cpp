// The software pointer on a board bitmap of the model board: the pixels under it saved
// and put back, and the pointer drawn with its pens or blended with its alpha at its
// place, cut at the bitmap's edges. Pixels are read back from card memory.
#include "board_fixture.h"
#include <vidcore/pixel_format.h>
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

class SoftPointerTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        board_ = InitModelBoard({"MODELFLAGS=0x1", "SOFTSPRITE=Yes", "MODELREGIONS=65536"});
        ASSERT_NE(board_, nullptr);
        ASSERT_NE(board_->PointerBuffer, nullptr);
        buffer_ = board_->PointerBuffer;
    }
    void TearDown() override {
        if (board_) {
            board_->PointerBuffer = buffer_;
            board_->PointerImage = nullptr;
        }
        if (bm_) vc_->FreeBitMapTagList(nullptr, bm_, nullptr);
        BoardTest::TearDown();
    }
    // A patterned kW x kH bitmap of the format in the board's card memory.
    BoardBitMap *CardBitMap(ULONG format) {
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

    BoardContext *board_ = nullptr;
    APTR buffer_ = nullptr;
    BitMap *bm_ = nullptr;
    UBYTE *pixels_ = nullptr;
    LONG bpr_ = 0, bpp_ = 0;
};

TEST_F(SoftPointerTest, TheBackgroundIsSavedAndPutBackByteForByte) {
    const struct {
        ULONG format;
        bool mainBuffer; // the 256-byte-row work buffer, else the 128-byte-row save area
        LONG x, y, w, h;
    } kCases[] = {
        {PIXFMT_CLUT8, true, 10, 5, 16, 16},  {PIXFMT_RGB16, true, -4, 50, 32, 20},
        {PIXFMT_ARGB32, true, 40, -7, 48, 48}, {PIXFMT_CLUT8, false, 60, 60, 32, 48},
        {PIXFMT_RGB24, false, 3, 3, 32, 32},  {PIXFMT_ARGB32, false, -10, -10, 32, 48},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " at " << c.x << "," << c.y);
        ASSERT_NE(CardBitMap(c.format), nullptr);
        BoardBitMap *rec = Ext(bm_)->record;
        board_->PointerBuffer = c.mainBuffer ? buffer_ : nullptr;
        const LONG row = c.mainBuffer ? 256 : 128;
        auto *save = static_cast<UBYTE *>(c.mainBuffer ? buffer_ : board_->PointerSave);
        memset(save, 0xEE, c.mainBuffer ? 16384 : 6144);
        PlacePointer(c.x, c.y, c.w, c.h);
        const std::vector<UBYTE> before = Snapshot();
        vc_->CopyRectOut(board_, rec, board_->PointerRect, c.x, c.y);
        const WORD *r = board_->PointerRect;
        for (LONG y = r[1]; y <= r[3]; y++)
            for (LONG b = 0; b < (r[2] - r[0] + 1) * bpp_; b++)
                ASSERT_EQ(save[(y - c.y) * row + (r[0] - c.x) * bpp_ + b], before[y * bpr_ + r[0] * bpp_ + b])
                    << "saved at row " << y << " byte " << b;
        EXPECT_EQ(Snapshot(), before) << "saving leaves the bitmap alone";
        for (LONG y = r[1]; y <= r[3]; y++) memset(pixels_ + y * bpr_ + r[0] * bpp_, 0x33, (r[2] - r[0] + 1) * bpp_);
        vc_->CopyRectIn(board_, rec, board_->PointerRect, c.x, c.y);
        EXPECT_EQ(Snapshot(), before) << "the background is back";
        vc_->FreeBitMapTagList(nullptr, bm_, nullptr);
        bm_ = nullptr;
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

// The small pointer: colour numbers in the chunky image, drawn with the pointer pens on a
// CLUT bitmap and with the pixels of the scratch image on a direct-colour one, over the
// saved background, at every edge of the bitmap.
TEST_F(SoftPointerTest, TheSmallPointerIsDrawnWithItsPensOverItsBackground) {
    const struct {
        ULONG format;
        LONG x, y;
    } kCases[] = {{PIXFMT_CLUT8, 20, 9}, {PIXFMT_CLUT8, -5, -3}, {PIXFMT_CLUT8, 55, 50},
                  {PIXFMT_RGB16, -9, 40}, {PIXFMT_ARGB32, 50, -6}};
    constexpr LONG kImgW = 16, kImgH = 24;
    auto *chunky = static_cast<UBYTE *>(board_->PointerChunky);
    auto *scratch = static_cast<UBYTE *>(board_->PointerScratch);
    for (LONG y = 0; y < 48; y++)
        for (LONG x = 0; x < 32; x++) chunky[y * 32 + x] = x < kImgW && y < kImgH ? UBYTE((x + 2 * y) % 4) : 0;
    for (LONG i = 0; i < 128 * 48; i++) scratch[i] = UBYTE(0x80 | (i * 7));
    const UBYTE pens[4] = {0, 0xA1, 0xB2, 0xC3};
    memcpy(board_->PointerPens, pens, 4);
    board_->PointerBuffer = nullptr;
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " at " << c.x << "," << c.y);
        ASSERT_NE(CardBitMap(c.format), nullptr);
        BoardBitMap *rec = Ext(bm_)->record;
        PlacePointer(c.x, c.y, kImgW, kImgH);
        const std::vector<UBYTE> before = Snapshot();
        vc_->CopyRectOut(board_, rec, board_->PointerRect, c.x, c.y);
        // Something drawn under the pointer since is covered by the saved background again.
        pixels_[board_->PointerRect[1] * bpr_ + board_->PointerRect[0] * bpp_] ^= 0xFF;
        vc_->DrawSoftPointer(board_, rec);
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++) {
                const LONG ix = x - c.x, iy = y - c.y;
                const UBYTE colour = Inside(x, y) ? chunky[iy * 32 + ix] : 0;
                for (LONG b = 0; b < bpp_; b++) {
                    const UBYTE want = !colour ? before[y * bpr_ + x * bpp_ + b]
                                       : c.format == PIXFMT_CLUT8 ? pens[colour]
                                                                  : scratch[iy * 128 + ix * bpp_ + b];
                    ASSERT_EQ(pixels_[y * bpr_ + x * bpp_ + b], want) << "pixel " << x << "," << y << " byte " << b;
                }
            }
        vc_->CopyRectIn(board_, rec, board_->PointerRect, c.x, c.y);
        EXPECT_EQ(Snapshot(), before) << "the pointer leaves its background behind";
        vc_->FreeBitMapTagList(nullptr, bm_, nullptr);
        bm_ = nullptr;
    }
}

// The large pointer: an ARGB image with its size in the word in front of it, blended
// with its alpha over the saved background, c = (bg x (256 - a) + src x a) / 256.
TEST_F(SoftPointerTest, TheLargePointerIsBlendedOverItsBackgroundAtItsPlace) {
    constexpr LONG kImgW = 40, kImgH = 36;
    std::vector<ULONG> image(1 + 2 + kImgW * kImgH);
    image[0] = (ULONG(kImgW) << 16) | ULONG(kImgH);
    ULONG *pixels = image.data() + 3;
    for (LONG i = 0; i < kImgW * kImgH; i++) {
        const ULONG a = (i % 5) * 64 - ((i % 5) == 4); // 0, 64, 128, 192, 255
        pixels[i] = (a << 24) | ((ULONG(i) * 0x0B0703) & 0x00FFFFFF);
    }
    const struct {
        LONG x, y;
    } kCases[] = {{12, 14}, {-7, -5}, {40, 45}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        ASSERT_NE(CardBitMap(PIXFMT_ARGB32), nullptr);
        BoardBitMap *rec = Ext(bm_)->record;
        board_->PointerImage = image.data() + 1;
        PlacePointer(c.x, c.y, kImgW, kImgH);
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
                const ULONG s = pixels[(y - c.y) * kImgW + (x - c.x)], a = s >> 24;
                const UBYTE want[4] = {0, UBYTE((bg[1] * (256 - a) + ((s >> 16) & 255) * a) / 256),
                                       UBYTE((bg[2] * (256 - a) + ((s >> 8) & 255) * a) / 256),
                                       UBYTE((bg[3] * (256 - a) + (s & 255) * a) / 256)};
                ASSERT_EQ(memcmp(got, want, 4), 0) << "pixel " << x << "," << y << " alpha " << a;
            }
        vc_->CopyRectIn(board_, rec, board_->PointerRect, c.x, c.y);
        EXPECT_EQ(Snapshot(), before);
        board_->PointerImage = nullptr;
        vc_->FreeBitMapTagList(nullptr, bm_, nullptr);
        bm_ = nullptr;
    }
}

} // namespace
} // namespace vidcore_test
