// The older library's direct drawing calls on board bitmaps of 8 bits and of direct
// colour: each call's pixels read back from the board and compared with the public
// library's call for the same thing, or with a reference worked out here.
#include "hexagraph_fixture.h"
#include <interfaces/utility.h>
#include <utility/hooks.h>
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace ombraapi_test {
namespace {

class HexaGraphDrawingTest : public HexaGraphTest {
protected:
    // The bitmap's memory, copied out under the public lock.
    struct Pixels {
        std::vector<UBYTE> bytes;
        LONG bytesPerRow = 0;
        const UBYTE *at(LONG x, LONG y, LONG bpp) const { return &bytes[size_t(y * bytesPerRow + x * bpp)]; }
    };
    Pixels Read(BitMap *bm) {
        Pixels out;
        ApiRenderInfo info = {};
        if (Api()->ApiLockBitMap(bm, &info, sizeof info) == 1) {
            out.bytesPerRow = info.BytesPerRow;
            const auto *p = static_cast<const UBYTE *>(info.Memory);
            out.bytes.assign(p, p + size_t(info.BytesPerRow) * bm->Rows);
        }
        Api()->ApiUnlockBitMap(bm, 0);
        return out;
    }
    // Writes raw bytes at a pixel under the public lock.
    void Poke(BitMap *bm, LONG x, LONG y, const std::vector<UBYTE> &value) {
        ApiRenderInfo info = {};
        ASSERT_EQ(Api()->ApiLockBitMap(bm, &info, sizeof info), 1u);
        memcpy(static_cast<UBYTE *>(info.Memory) + y * info.BytesPerRow + x * LONG(value.size()), value.data(),
               value.size());
        Api()->ApiUnlockBitMap(bm, 0);
    }

};

// Offsets of the 68k entries in emulation.library's own table.
constexpr LONG kRead68k = -198, kWrite68k = -204, kInvert68k = -234, kFill68k = -240, kHook68k = -246,
               kExtract68k = -324, kTemplate68k = -342;

struct Format {
    ULONG format;
    LONG bpp;
    LONG code;
};
constexpr Format kFormats[] = {{OMBPF_CLUT8, 1, 0}, {OMBPF_RGB16, 2, 5}, {OMBPF_RGB24, 3, 9}, {OMBPF_ARGB32, 4, 11}};
// A colour each format keeps exactly (a pen on CLUT8).
ULONG ColourFor(ULONG format) { return format == OMBPF_CLUT8 ? 0x5A : format == OMBPF_RGB16 ? 0x00F88010 : 0x00A1B2C3; }

TEST_F(HexaGraphDrawingTest, PixelsMatchThePublicCalls) {
    for (const Format &f : kFormats) {
        SCOPED_TRACE(f.format);
        BitMap *mine = Alloc(40, 20, f.format), *theirs = Alloc(40, 20, f.format);
        ASSERT_TRUE(mine && theirs);
        const LONG width = LONG(IGraphics->GetBitMapAttr(mine, BMA_WIDTH));
        RastPort rp = RastPortOn(mine), ref = RastPortOn(theirs);
        EXPECT_EQ(Hgx()->WriteRGBPixelHgx(&rp, 7, 3, ColourFor(f.format)), 0);
        Api()->ApiWritePixel(&ref, 7, 3, ColourFor(f.format));
        EXPECT_EQ(Read(mine).bytes, Read(theirs).bytes) << "the same pixel as the public write";
        EXPECT_EQ(Hgx()->ReadRGBPixelHgx(&rp, 7, 3), Api()->ApiReadPixel(&ref, 7, 3));
        EXPECT_EQ(Hgx()->ReadRGBPixelHgx(&rp, 6, 3), Api()->ApiReadPixel(&ref, 6, 3));

        // Outside the bitmap: refused, nothing changes.
        const Pixels before = Read(mine);
        for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {width, 0}, {0, 20}}) {
            EXPECT_EQ(Hgx()->WriteRGBPixelHgx(&rp, x, y, ColourFor(f.format)), -1) << x << ", " << y;
            EXPECT_EQ(Hgx()->ReadRGBPixelHgx(&rp, x, y), 0u) << x << ", " << y;
        }
        EXPECT_EQ(Read(mine).bytes, before.bytes);

        // The 68k entries: the coordinates are the signed low halves of d0 and d1.
        Regs68k regs{};
        regs.a[1] = ULONG(&rp);
        regs.d[0] = 0x12340009;
        regs.d[1] = 0xFFFF0004;
        regs.d[2] = ColourFor(f.format);
        EXPECT_EQ(Call68k(kWrite68k, regs), 0u);
        EXPECT_EQ(Hgx()->ReadRGBPixelHgx(&rp, 9, 4), Hgx()->ReadRGBPixelHgx(&rp, 7, 3));
        EXPECT_EQ(Call68k(kRead68k, regs), Hgx()->ReadRGBPixelHgx(&rp, 9, 4));
        regs.d[0] = 0x0000FFFF; // x = -1
        EXPECT_EQ(Call68k(kWrite68k, regs), ~0u);
        EXPECT_EQ(Call68k(kRead68k, regs), 0u);
    }
    // A pixel of RGB16 0xF800 is pure red, full alpha.
    BitMap *bm = Alloc(8, 8, OMBPF_RGB16);
    ASSERT_NE(bm, nullptr);
    Poke(bm, 2, 2, {0xF8, 0x00});
    RastPort rp = RastPortOn(bm);
    EXPECT_EQ(Hgx()->ReadRGBPixelHgx(&rp, 2, 2), 0xFFFF0000u);
    EXPECT_EQ(Hgx()->ReadRGBPixelHgx(nullptr, 2, 2), 0u);
    EXPECT_EQ(Hgx()->WriteRGBPixelHgx(nullptr, 2, 2, 0), -1);
}

TEST_F(HexaGraphDrawingTest, FillsMatchThePublicFillAndClipToTheBitMap) {
    for (const Format &f : kFormats) {
        SCOPED_TRACE(f.format);
        BitMap *mine = Alloc(48, 16, f.format), *theirs = Alloc(48, 16, f.format);
        ASSERT_TRUE(mine && theirs);
        const LONG width = LONG(IGraphics->GetBitMapAttr(mine, BMA_WIDTH));
        RastPort rp = RastPortOn(mine), ref = RastPortOn(theirs);
        const ULONG c = ColourFor(f.format);
        EXPECT_EQ(Hgx()->FillRectRGBHgx(&rp, 5, 2, 11, 4, c), 44u);
        Api()->ApiRectFill(&ref, 5, 2, 15, 5, c);
        // A negative start shortens the rectangle; the far side is cut at the bitmap.
        EXPECT_EQ(Hgx()->FillRectRGBHgx(&rp, -10, 8, 30, 3, c), 60u) << "20 columns from x = 0";
        Api()->ApiRectFill(&ref, 0, 8, 19, 10, c);
        EXPECT_EQ(Hgx()->FillRectRGBHgx(&rp, width - 4, 12, 100, 100, c), ULONG(4 * 4));
        Api()->ApiRectFill(&ref, width - 4, 12, width - 1, 15, c);
        EXPECT_EQ(Read(mine).bytes, Read(theirs).bytes);

        // Nothing left after the cut: nothing drawn, 0.
        const Pixels before = Read(mine);
        EXPECT_EQ(Hgx()->FillRectRGBHgx(&rp, -30, 0, 30, 4, c), 0u);
        EXPECT_EQ(Hgx()->FillRectRGBHgx(&rp, width, 0, 5, 4, c), 0u);
        EXPECT_EQ(Hgx()->FillRectRGBHgx(&rp, 0, 0, 0, 4, c), 0u);
        EXPECT_EQ(Hgx()->FillRectRGBHgx(&rp, 0, 16, 5, 4, c), 0u);
        EXPECT_EQ(Hgx()->FillRectRGBHgx(nullptr, 0, 0, 5, 4, c), 0u);
        EXPECT_EQ(Read(mine).bytes, before.bytes);

        // The 68k entry takes x and y as unsigned 16-bit: 0xFFF6 is -10 again.
        Regs68k regs{};
        regs.a[1] = ULONG(&rp);
        regs.d[0] = 0xFFF6;
        regs.d[1] = 0x00010000; // y 0
        regs.d[2] = 30;
        regs.d[3] = 1;
        regs.d[4] = c;
        EXPECT_EQ(Call68k(kFill68k, regs), 20u);
        Api()->ApiRectFill(&ref, 0, 0, 19, 0, c);
        EXPECT_EQ(Read(mine).bytes, Read(theirs).bytes);
    }
    // The colour is encoded for the format: red on RGB16 is 0xF800.
    BitMap *bm = Alloc(8, 8, OMBPF_RGB16);
    ASSERT_NE(bm, nullptr);
    RastPort rp = RastPortOn(bm);
    Hgx()->FillRectRGBHgx(&rp, 1, 1, 2, 2, 0x00FF0000);
    const Pixels p = Read(bm);
    EXPECT_EQ(p.at(1, 1, 2)[0], 0xF8);
    EXPECT_EQ(p.at(1, 1, 2)[1], 0x00);
    EXPECT_EQ(p.at(2, 2, 2)[0], 0xF8);
    EXPECT_EQ(p.at(3, 2, 2)[0], 0x00);
}

TEST_F(HexaGraphDrawingTest, InvertComplementsEveryBit) {
    for (const Format &f : kFormats) {
        SCOPED_TRACE(f.format);
        BitMap *bm = Alloc(32, 12, f.format);
        ASSERT_NE(bm, nullptr);
        const LONG width = LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH));
        RastPort rp = RastPortOn(bm);
        Hgx()->FillRectRGBHgx(&rp, 0, 0, 32, 12, ColourFor(f.format));
        const Pixels before = Read(bm);
        Hgx()->InvertRectHgx(&rp, -3, 2, 10, 4); // columns 0-6
        Hgx()->InvertRectHgx(&rp, width - 2, 8, 50, 50);
        const Pixels after = Read(bm);
        for (LONG y = 0; y < 12; y++)
            for (LONG x = 0; x < width; x++) {
                const bool inverted = (x < 7 && y >= 2 && y < 6) || (x >= width - 2 && y >= 8);
                for (LONG i = 0; i < f.bpp; i++)
                    ASSERT_EQ(after.at(x, y, f.bpp)[i], UBYTE(before.at(x, y, f.bpp)[i] ^ (inverted ? 0xFF : 0)))
                        << x << ", " << y;
            }
        // Twice is the picture again; the 68k entry reads the same registers as a fill.
        Regs68k regs{};
        regs.a[1] = ULONG(&rp);
        regs.d[0] = 0xFFFD;
        regs.d[1] = 2;
        regs.d[2] = 10;
        regs.d[3] = 4;
        Call68k(kInvert68k, regs);
        Hgx()->InvertRectHgx(&rp, width - 2, 8, 50, 50);
        Hgx()->InvertRectHgx(&rp, 0, 0, 0, 5);
        Hgx()->InvertRectHgx(nullptr, 0, 0, 5, 5);
        EXPECT_EQ(Read(bm).bytes, before.bytes);
    }
}

// The mask bit of a pixel, leftmost pixel in the most significant bit of a big-endian word.
bool MaskBit(const UBYTE *plane, LONG bytesPerRow, LONG x, LONG y) {
    return (plane[y * bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
}

TEST_F(HexaGraphDrawingTest, ExtractColorMarksOneColourInTheMask) {
    for (const Format &f : kFormats) {
        SCOPED_TRACE(f.format);
        BitMap *bm = Alloc(32, 8, f.format);
        ASSERT_NE(bm, nullptr);
        RastPort rp = RastPortOn(bm);
        const ULONG c = ColourFor(f.format);
        Hgx()->FillRectRGBHgx(&rp, 3, 1, 5, 3, c);
        Hgx()->WriteRGBPixelHgx(&rp, 10, 6, c);

        UBYTE plane[8 * 8];
        memset(plane, 0xA5, sizeof plane);
        BitMap mask = {};
        mask.BytesPerRow = 8;
        mask.Rows = 8;
        mask.Depth = 1;
        mask.Planes[0] = plane;
        // From x = -4 the bitmap's column 0 is the mask's column 4.
        EXPECT_EQ(Hgx()->ExtractColorHgx(&rp, &mask, c, -4, 0, 20, 8), 16u * 8);
        for (LONG y = 0; y < 8; y++)
            for (LONG mx = 0; mx < 64; mx++) {
                const LONG x = mx - 4;
                const bool wanted = mx < 4 || mx >= 20 ? bool((0xA5 >> (7 - mx % 8)) & 1)
                                                       : (x >= 3 && x < 8 && y >= 1 && y < 4) || (x == 10 && y == 6);
                ASSERT_EQ(MaskBit(plane, 8, mx, y), wanted) << mx << ", " << y;
            }
        // The 68k entry, all arguments 32-bit: the same marks from (0, 0).
        UBYTE second[8 * 8] = {};
        mask.Planes[0] = second;
        Regs68k regs{};
        regs.a[0] = ULONG(&rp);
        regs.a[1] = ULONG(&mask);
        regs.d[0] = c;
        regs.d[3] = 32;
        regs.d[4] = 8;
        EXPECT_EQ(Call68k(kExtract68k, regs), 32u * 8);
        for (LONG y = 0; y < 8; y++)
            for (LONG x = 0; x < 16; x++) ASSERT_EQ(MaskBit(second, 8, x, y), MaskBit(plane, 8, x + 4, y)) << x << ", " << y;
        // A mask too small for the rectangle is refused and left alone.
        UBYTE small[2 * 8];
        memset(small, 0x3C, sizeof small);
        mask.BytesPerRow = 2;
        mask.Planes[0] = small;
        EXPECT_EQ(Hgx()->ExtractColorHgx(&rp, &mask, c, 0, 0, 32, 8), 0u);
        mask.Rows = 7;
        EXPECT_EQ(Hgx()->ExtractColorHgx(&rp, &mask, c, 0, 0, 16, 8), 0u) << "more rows than the mask has";
        EXPECT_EQ(Hgx()->ExtractColorHgx(&rp, &mask, c, 0, 0, 0, 8), 0u);
        EXPECT_EQ(Hgx()->ExtractColorHgx(&rp, nullptr, c, 0, 0, 16, 8), 0u);
        for (UBYTE b : small) EXPECT_EQ(b, 0x3C);
    }
}

// What the drawing hook was given, and a pixel it draws through it.
struct HookSeen {
    HgxDrawHookMessage msg;
    RastPort *rp;
    int calls;
};
ULONG DrawThroughHook(Hook *hook, APTR object, APTR message) {
    auto *seen = static_cast<HookSeen *>(hook->h_Data);
    seen->msg = *static_cast<HgxDrawHookMessage *>(message);
    seen->rp = static_cast<RastPort *>(object);
    seen->calls++;
    const HgxDrawHookMessage &m = seen->msg;
    UBYTE *p = static_cast<UBYTE *>(m.Memory) + 3 * m.BytesPerRow + 4 * m.BytesPerPixel;
    memset(p, 0x42, m.BytesPerPixel);
    return 0x1234;
}

TEST_F(HexaGraphDrawingTest, DrawingHookGetsTheBitMapsMemory) {
    for (const Format &f : kFormats) {
        SCOPED_TRACE(f.format);
        BitMap *bm = Alloc(24, 10, f.format);
        ASSERT_NE(bm, nullptr);
        ApiRenderInfo info = {};
        ASSERT_EQ(Api()->ApiLockBitMap(bm, &info, sizeof info), 1u);
        Api()->ApiUnlockBitMap(bm, 0);
        RastPort rp = RastPortOn(bm);
        HookSeen seen = {};
        Hook hook = {};
        hook.h_Entry = DrawThroughHook;
        hook.h_Data = &seen;
        const WORD freeCount = vidcore_->renderLock.queueCount;
        EXPECT_EQ(Hgx()->DrawWithHookTagsHgx(&hook, &rp, TAG_DONE), 0x1234u);
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.rp, &rp);
        EXPECT_EQ(seen.msg.Memory, info.Memory);
        EXPECT_EQ(seen.msg.X, 0u);
        EXPECT_EQ(seen.msg.Y, 0u);
        EXPECT_EQ(seen.msg.Width, IGraphics->GetBitMapAttr(bm, BMA_WIDTH));
        EXPECT_EQ(seen.msg.Height, 10u);
        EXPECT_EQ(seen.msg.BytesPerRow, UWORD(info.BytesPerRow));
        EXPECT_EQ(seen.msg.BytesPerPixel, UWORD(f.bpp));
        EXPECT_EQ(seen.msg.PixelFormat, WORD(f.code));
        const Pixels p = Read(bm);
        for (LONG i = 0; i < f.bpp; i++) EXPECT_EQ(p.at(4, 3, f.bpp)[i], 0x42);
        EXPECT_EQ(vidcore_->renderLock.queueCount, freeCount) << "the locks are given back";
        EXPECT_EQ(board_->BoardSemaphore.ss_NestCount, 0);

        Regs68k regs{};
        regs.a[0] = ULONG(&hook);
        regs.a[1] = ULONG(&rp);
        EXPECT_EQ(Call68k(kHook68k, regs), 0x1234u);
        EXPECT_EQ(seen.calls, 2);
    }
    Hook hook = {};
    EXPECT_EQ(Hgx()->DrawWithHookTagListHgx(&hook, nullptr, nullptr), 0u);
    EXPECT_EQ(Hgx()->DrawWithHookTagListHgx(nullptr, nullptr, nullptr), 0u);
}

// What a bitmap's change hook was told.
struct ChangeSeen {
    int calls;
    WORD rect[4];
};
ULONG RecordChange(Hook *hook, APTR, APTR message) {
    auto *seen = static_cast<ChangeSeen *>(hook->h_Data);
    seen->calls++;
    memcpy(seen->rect, static_cast<UBYTE *>(message) + 4, sizeof seen->rect);
    return 0;
}

// A graphics-system bitmap over a program's memory, on no board: the calls work on the
// memory itself, and the bitmap's change hook hears of each drawing.
TEST_F(HexaGraphDrawingTest, MainMemoryBitMapsAreDrawnInPlace) {
    std::vector<UBYTE> memory(64 * 8, 0x11);
    struct {
        BitMap bm;
        BitMapExtension ext;
    } own;
    memset(&own, 0, sizeof own);
    own.bm.BytesPerRow = 64;
    own.bm.Rows = 8;
    own.bm.Depth = 8;
    own.bm.pad = UWORD(VIDCORE_PAD_MARK | OMBPF_ARGB32);
    for (int i = 0; i < 3; i++) own.bm.Planes[i] = memory.data();
    own.bm.Planes[VIDCORE_PLANE_EXTENSION] = reinterpret_cast<PLANEPTR>(&own.ext);
    own.ext.flags = BMEF_NEVERBOARD | BMEF_RECTHOOK;
    IExec->InitSemaphore(&own.ext.lock);
    ChangeSeen seen = {};
    Hook hook = {};
    hook.h_Entry = RecordChange;
    hook.h_Data = &seen;
    own.ext.rectHook = &hook;
    RastPort rp = RastPortOn(&own.bm);
    auto pixel = [&](LONG x, LONG y) {
        const UBYTE *p = &memory[size_t(y * 64 + x * 4)];
        return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
    };

    EXPECT_EQ(Hgx()->FillRectRGBHgx(&rp, 2, 1, 3, 2, 0x00A0B0C0), 6u);
    EXPECT_EQ(pixel(2, 1) & 0x00FFFFFF, 0x00A0B0C0u);
    EXPECT_EQ(pixel(4, 2) & 0x00FFFFFF, 0x00A0B0C0u);
    EXPECT_EQ(pixel(5, 2), 0x11111111u);
    EXPECT_EQ(seen.calls, 1);
    const WORD filled[4] = {2, 1, 4, 2};
    EXPECT_EQ(memcmp(seen.rect, filled, sizeof filled), 0) << "the change hook gets the rectangle";

    Hgx()->InvertRectHgx(&rp, 0, 0, 1, 1);
    EXPECT_EQ(pixel(0, 0), 0xEEEEEEEEu);
    EXPECT_EQ(Hgx()->WriteRGBPixelHgx(&rp, 15, 7, 0x00010203), 0);
    EXPECT_EQ(pixel(15, 7) & 0x00FFFFFF, 0x00010203u);
    EXPECT_EQ(Hgx()->ReadRGBPixelHgx(&rp, 15, 7) & 0x00FFFFFF, 0x00010203u);
    EXPECT_EQ(seen.calls, 3);
    const WORD one[4] = {15, 7, 15, 7};
    EXPECT_EQ(memcmp(seen.rect, one, sizeof one), 0);

    UBYTE plane[2 * 8] = {};
    BitMap mask = {};
    mask.BytesPerRow = 2;
    mask.Rows = 8;
    mask.Depth = 1;
    mask.Planes[0] = plane;
    EXPECT_EQ(Hgx()->ExtractColorHgx(&rp, &mask, 0x00A0B0C0, 0, 0, 16, 8), 16u * 8);
    EXPECT_EQ(plane[1 * 2], 0x38) << "columns 2-4 of row 1";
    EXPECT_EQ(plane[0], 0x00);
    EXPECT_EQ(seen.calls, 3) << "marking colours changes nothing";
    EXPECT_EQ(own.ext.lockCount, 0);
}

// ---- alpha templates ----

// The blend of the template drawing, written out from its rule: red and blue together,
// green alone, each difference times the coverage, shifted down and added back.
ULONG Blend(ULONG a, ULONG b, ULONG c) {
    const ULONG rb = ((((b & 0x00FF00FF) - (a & 0x00FF00FF)) * c >> 8) + (a & 0x00FF00FF)) & 0x00FF00FF;
    const ULONG g = ((((b & 0x0000FF00) - (a & 0x0000FF00)) * c >> 8) + (a & 0x0000FF00)) & 0x0000FF00;
    return rb | g;
}

class AlphaTemplateTest : public HexaGraphDrawingTest {
protected:
    void SetUp() override {
        HexaGraphDrawingTest::SetUp();
        if (HasFatalFailure()) return;
        bm_ = Alloc(48, 8, OMBPF_ARGB32);
        ASSERT_NE(bm_, nullptr);
        ASSERT_NE(bm_->Planes[7], nullptr) << "the bitmap has its pens' colours";
        rp_ = RastPortOn(bm_);
        // A picture to draw over: each pixel different.
        for (LONG y = 0; y < 8; y++)
            for (LONG x = 0; x < 48; x++) Api()->ApiWritePixel(&rp_, x, y, ULONG(0x00102030 + x * 0x030201 + y * 0x10));
        for (LONG x = 0; x < 64; x++) coverage_[x] = UBYTE(x * 4 + (x & 3)); // 0 ... 255 and between
        coverage_[1] = 255;
    }
    ULONG At(LONG x, LONG y) { return Api()->ApiReadPixel(&rp_, x, y) & 0x00FFFFFF; }
    ULONG Pen(int pen) {
        const auto *table = reinterpret_cast<const ULONG *>(bm_->Planes[7]);
        return table[2 + pen] & 0x00FFFFFF;
    }

    BitMap *bm_ = nullptr;
    RastPort rp_;
    UBYTE coverage_[64];
};

TEST_F(AlphaTemplateTest, TwoColourFixedColoursBlendWhiteOnBlack) {
    rp_.DrawMode = JAM2 | HGXDRMD_FIXEDCOLOURS;
    const UBYTE row[4] = {0, 255, 128, 64};
    Hgx()->BlitAlphaTemplateHgx(row, 0, 4, &rp_, 2, 3, 4, 1);
    EXPECT_EQ(At(2, 3), 0u);
    EXPECT_EQ(At(3, 3), 0xFFFFFFu);
    EXPECT_EQ(At(4, 3), 0x7F7F7Fu);
    EXPECT_EQ(At(5, 3), Blend(0, 0xFFFFFF, 64));
    EXPECT_EQ(At(6, 3), ULONG(0x00102030 + 6 * 0x030201 + 3 * 0x10)) << "nothing past the width";
}

TEST_F(AlphaTemplateTest, ForegroundOnlyBlendsOverThePicture) {
    std::vector<ULONG> before;
    for (LONG y = 0; y < 8; y++)
        for (LONG x = 0; x < 48; x++) before.push_back(At(x, y));
    rp_.FgPen = 1;
    rp_.DrawMode = JAM1;
    // Width 40 but rows of 32 bytes: 32 columns; the template starts 8 bytes in.
    std::vector<UBYTE> tmpl(32 * 3);
    for (size_t i = 0; i < tmpl.size(); i++) tmpl[i] = coverage_[i % 64];
    Hgx()->BlitAlphaTemplateHgx(tmpl.data(), 8, 32, &rp_, 4, 2, 40, 2);
    const ULONG fg = Pen(1);
    for (LONG y = 0; y < 8; y++)
        for (LONG x = 0; x < 48; x++) {
            const ULONG d = before[size_t(y * 48 + x)];
            ULONG want = d;
            if (y >= 2 && y < 4 && x >= 4 && x < 4 + 32) {
                const ULONG c = tmpl[size_t((y - 2) * 32 + 8 + (x - 4))];
                want = c == 0 ? d : c == 255 ? fg : Blend(d, fg, c);
            }
            ASSERT_EQ(At(x, y), want) << x << ", " << y;
        }

    // Inverse: coverage 0 is full coverage, 255 none.
    rp_.DrawMode = JAM1 | INVERSVID;
    const UBYTE row[2] = {0, 255};
    Hgx()->BlitAlphaTemplateHgx(row, 0, 2, &rp_, 0, 7, 2, 1);
    EXPECT_EQ(At(0, 7), fg);
    EXPECT_EQ(At(1, 7), before[7 * 48 + 1]);
}

TEST_F(AlphaTemplateTest, ComplementInvertsWhereCovered) {
    const ULONG d0 = Api()->ApiReadPixel(&rp_, 10, 1), d1 = At(11, 1), d2 = At(12, 1);
    rp_.DrawMode = COMPLEMENT | HGXDRMD_BACKGROUND; // the background bit counts for nothing here
    const UBYTE row[3] = {255, 0, 100};
    Hgx()->BlitAlphaTemplateHgx(row, 0, 3, &rp_, 10, 1, 3, 1);
    EXPECT_EQ(At(10, 1), ~d0 & 0x00FFFFFF);
    EXPECT_EQ(At(11, 1), d1);
    EXPECT_EQ(At(12, 1), Blend(d2, ~d2, 100));
}

TEST_F(AlphaTemplateTest, BothLowBitsFillWithoutReadingTheTemplate) {
    rp_.FgPen = 1;
    rp_.BgPen = 0;
    rp_.DrawMode = JAM2 | COMPLEMENT;
    RastPort ref = RastPortOn(Alloc(48, 8, OMBPF_ARGB32));
    for (LONG y = 0; y < 8; y++)
        for (LONG x = 0; x < 48; x++) Api()->ApiWritePixel(&ref, x, y, Api()->ApiReadPixel(&rp_, x, y));
    ref.FgPen = 1;
    ref.DrawMode = JAM2 | COMPLEMENT;
    IGraphics->FillRastRect(&ref, 3, 2, 12, 5);
    Hgx()->BlitAlphaTemplateHgx(nullptr, 0, 10, &rp_, 3, 2, 10, 4); // no template at all
    for (LONG y = 0; y < 8; y++)
        for (LONG x = 0; x < 48; x++) ASSERT_EQ(At(x, y), Api()->ApiReadPixel(&ref, x, y) & 0xFFFFFF) << x << ", " << y;
}

TEST_F(AlphaTemplateTest, TwoColourPensAnd68kEntry) {
    rp_.FgPen = 1;
    rp_.BgPen = 2;
    rp_.DrawMode = JAM2;
    const ULONG fg = Pen(1), bg = Pen(2);
    const UBYTE row[4] = {0, 255, 77, 200};
    Regs68k regs{};
    regs.a[0] = ULONG(row);
    regs.d[0] = 0;
    regs.d[1] = 4;
    regs.a[1] = ULONG(&rp_);
    regs.d[2] = 20;
    regs.d[3] = 5;
    regs.d[4] = 4;
    regs.d[5] = 1;
    Call68k(kTemplate68k, regs);
    EXPECT_EQ(At(20, 5), bg);
    EXPECT_EQ(At(21, 5), fg);
    EXPECT_EQ(At(22, 5), Blend(bg, fg, 77));
    EXPECT_EQ(At(23, 5), Blend(bg, fg, 200));

    // Nothing for sizes of 0 or below, or a width too large for the work buffer's rows.
    const ULONG kept = At(0, 0);
    Hgx()->BlitAlphaTemplateHgx(row, 0, 4, &rp_, 0, 0, 0, 1);
    Hgx()->BlitAlphaTemplateHgx(row, 0, 4, &rp_, 0, 0, 4, -1);
    Hgx()->BlitAlphaTemplateHgx(row, 0, -4, &rp_, 0, 0, 4, 1);
    Hgx()->BlitAlphaTemplateHgx(row, 0, 0x10000, &rp_, 0, 0, 0x10000, 1);
    Hgx()->BlitAlphaTemplateHgx(row, 0, 4, nullptr, 0, 0, 4, 1);
    EXPECT_EQ(At(0, 0), kept);
}

// Through windows' layers: only what shows of a window is drawn or read.
TEST_F(HexaGraphDrawingTest, LayersClipEveryCall) {
    const OverlappingWindows windows = OpenOverlappingWindows();
    ASSERT_NE(windows.screen, nullptr);
    ASSERT_NE(windows.under, nullptr);
    ASSERT_NE(windows.over, nullptr);
    Screen *screen = windows.screen;
    Window *under = windows.under, *over = windows.over;
    RastPort whole = RastPortOn(screen->RastPort.BitMap);
    EXPECT_EQ(Hgx()->FillRectRGBHgx(over->RPort, 0, 0, 200, 150, 0x0000FF00), 200u * 150);
    EXPECT_EQ(Hgx()->FillRectRGBHgx(under->RPort, 0, 0, 200, 150, 0x00FF0000), 200u * 150);
    const ULONG red = Api()->ApiReadPixel(&whole, 60, 60), green = Api()->ApiReadPixel(&whole, 160, 110);
    EXPECT_EQ(red & 0x00FFFFFF, 0x00FF0000u);
    EXPECT_EQ(green & 0x00FFFFFF, 0x0000FF00u) << "the covered part of the lower window was not filled";
    // (120, 70) of the lower window is screen (170, 120), under the upper window.
    EXPECT_EQ(Hgx()->ReadRGBPixelHgx(under->RPort, 120, 70), 0u);
    EXPECT_EQ(Hgx()->ReadRGBPixelHgx(under->RPort, 10, 10), red);
    EXPECT_EQ(Hgx()->WriteRGBPixelHgx(under->RPort, 120, 70, 0x000000FF), -1) << "no clip rectangle holds it";
    EXPECT_EQ(Api()->ApiReadPixel(&whole, 170, 120), green);
    EXPECT_EQ(Hgx()->WriteRGBPixelHgx(over->RPort, 20, 20, 0x000000FF), 0);
    EXPECT_EQ(Api()->ApiReadPixel(&whole, 170, 120) & 0x00FFFFFF, 0x000000FFu) << "window coordinates";

    // Invert across both windows: the upper one keeps its pixels.
    Hgx()->InvertRectHgx(under->RPort, 90, 40, 40, 40);
    EXPECT_EQ(Api()->ApiReadPixel(&whole, 145, 95) & 0x00FFFFFF, 0x0000FFFFu) << "inverted red";
    EXPECT_EQ(Api()->ApiReadPixel(&whole, 160, 110), green) << "the upper window was not inverted";

    // Colour marks of the lower window: its hidden part is not read, its mask bits there
    // keep their values.
    UBYTE plane[26 * 150];
    memset(plane, 0, sizeof plane);
    BitMap mask = {};
    mask.BytesPerRow = 26;
    mask.Rows = 150;
    mask.Depth = 1;
    mask.Planes[0] = plane;
    EXPECT_EQ(Hgx()->ExtractColorHgx(under->RPort, &mask, 0x00FF0000, 0, 0, 200, 150), 200u * 150);
    EXPECT_TRUE(MaskBit(plane, 26, 10, 10)) << "red and showing";
    EXPECT_FALSE(MaskBit(plane, 26, 100, 45)) << "inverted";
    EXPECT_FALSE(MaskBit(plane, 26, 120, 70)) << "hidden";
    EXPECT_TRUE(MaskBit(plane, 26, 99, 149)) << "the lower left of the visible part";

    // The drawing hook runs once per visible part, each with its own rectangle.
    HookSeen seen = {};
    Hook hook = {};
    hook.h_Entry = [](Hook *h, APTR, APTR message) -> ULONG {
        auto *s = static_cast<HookSeen *>(h->h_Data);
        s->msg = *static_cast<HgxDrawHookMessage *>(message);
        s->calls++;
        return ULONG(s->calls);
    };
    hook.h_Data = &seen;
    EXPECT_GE(Hgx()->DrawWithHookTagListHgx(&hook, under->RPort, nullptr), 2u);
    EXPECT_GE(seen.calls, 2);

    // Alpha templates through the layer: the picture under the template comes from the
    // visible parts only, and the hidden part of the window is not drawn.
    RastPort *rp = under->RPort;
    rp->FgPen = 1;
    rp->DrawMode = JAM1;
    IGraphics->FillRastRect(rp, 32, 10, 32, 10);
    const ULONG fg = Hgx()->ReadRGBPixelHgx(rp, 32, 10);
    IGraphics->EraseRect(rp, 33, 10, 33, 10);
    const ULONG erased = Hgx()->ReadRGBPixelHgx(rp, 33, 10);
    ASSERT_NE(fg, red);
    std::vector<UBYTE> full(30, 255);
    full[1] = 0;
    Hgx()->BlitAlphaTemplateHgx(full.data(), 0, 30, rp, 95, 100, 30, 1);
    EXPECT_EQ(Hgx()->ReadRGBPixelHgx(rp, 95, 100), fg);
    EXPECT_EQ(Hgx()->ReadRGBPixelHgx(rp, 96, 100), red) << "coverage 0 keeps the picture";
    EXPECT_EQ(Hgx()->ReadRGBPixelHgx(rp, 99, 100), fg);
    EXPECT_EQ(Api()->ApiReadPixel(&whole, 160, 150), green) << "the upper window was not drawn";
    // The background from the layer's backfill: here the erase to pen 0.
    rp->DrawMode = JAM2 | HGXDRMD_LAYERBACKGROUND;
    const UBYTE pair[2] = {0, 255};
    Hgx()->BlitAlphaTemplateHgx(pair, 0, 2, rp, 10, 20, 2, 1);
    EXPECT_EQ(Hgx()->ReadRGBPixelHgx(rp, 10, 20), erased);
    EXPECT_EQ(Hgx()->ReadRGBPixelHgx(rp, 11, 20), fg);

    IIntuition->CloseWindow(over);
    IIntuition->CloseWindow(under);
    EXPECT_EQ(Api()->ApiCloseScreen(screen), 1);
}

} // namespace
} // namespace ombraapi_test
