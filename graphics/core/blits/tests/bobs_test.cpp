// Bobs on vidcore bitmaps in main memory (CLUT8 and RGB16), drawn frame by frame through
// graphics.library's animation calls: after every DrawGelList the bitmap must be the
// background written here with each bob painted over it in list order, from its image
// planes, plane pick and on-off planes (and through its shadow for an overlay bob);
// moved, overlapping, partly and wholly outside, removed (a double-buffered one in two
// frames), and a hardware sprite in the list left alone.
#include "../../tests/board_fixture.h"
#include <graphics/gels.h>
#include <graphics/rastport.h>
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <vidcore/pixel_format.h>
#include <cstring>
#include <vector>

namespace vidcore_test {
namespace {

constexpr LONG kW = 64, kH = 32, kRows = 6;

// A bob of one word by six rows with two image planes; plane 2 comes from the shadow.
struct TestBob {
    VSprite vs{};
    Bob bob{};
    DBufPacket packet{};
    UWORD image[2 * kRows];
    UWORD shadow[kRows];
    UWORD save[2][8 * kRows]; // room for eight planes, one per buffer
    TestBob(UWORD seed, LONG x, LONG y, bool overlay, bool doubleBuffered = false) {
        for (LONG r = 0; r < kRows; r++) {
            image[r] = UWORD(0xF0F0 ^ (seed << r));
            image[kRows + r] = UWORD(0x3C3C + seed * 3 * r);
            shadow[r] = UWORD(image[r] | image[kRows + r]);
        }
        vs.X = WORD(x), vs.Y = WORD(y);
        vs.Width = 1, vs.Height = kRows, vs.Depth = 2;
        vs.ImageData = reinterpret_cast<WORD *>(image);
        vs.PlanePick = 0x03, vs.PlaneOnOff = 0x04;
        vs.Flags = WORD(VS_SAVEBACK | (overlay ? VS_OVERLAY : 0));
        vs.VSBob = &bob;
        bob.BobVSprite = &vs;
        bob.ImageShadow = reinterpret_cast<WORD *>(shadow);
        bob.SaveBuffer = reinterpret_cast<WORD *>(save[0]);
        if (doubleBuffered) {
            packet.BufBuffer = reinterpret_cast<WORD *>(save[1]);
            bob.DBuffer = &packet;
        }
    }
    // The pen of image pixel (i, j), or -1 where an overlay bob leaves the ground.
    LONG Pen(LONG i, LONG j) const {
        const UWORD bit = UWORD(0x8000 >> i);
        if ((vs.Flags & VS_OVERLAY) && !(shadow[j] & bit)) return -1;
        return ((image[j] & bit) ? 1 : 0) | ((image[kRows + j] & bit) ? 2 : 0) | ((shadow[j] & bit) ? 4 : 0);
    }
};

class Bobs : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(gfx_.open("graphics.library", 0));
        board_ = InitModelBoard({"MODE=640x480@60"});
        ASSERT_NE(board_, nullptr);
    }
    void TearDown() override {
        gfx_.close();
        BoardTest::TearDown();
    }

    // Runs the frames on a main-memory bitmap of the format.
    void Frames(ULONG format) {
        const TagItem tags[] = {{0x80000002, format}, {0x80000001, 8}, {0x80000003, 1}, {0x80000011, 1}, {TAG_DONE, 0}};
        bm_ = vc_->AllocBitMapTagList(board_, kW, kH, tags);
        ASSERT_NE(bm_, nullptr);
        bytes_ = format == PIXFMT_CLUT8 ? 1 : 2;
        if (bytes_ == 2) {
            auto *pens = reinterpret_cast<ULONG *>(bm_->Planes[7]);
            for (ULONG pen = 0; pen < 256; pen++) pens[2 + pen] = (0x0841 * (pen + 3) & 0xFFFF) * 0x10001;
        }
        RastPort rp;
        gfx_->InitRastPort(&rp);
        rp.BitMap = bm_;
        VSprite head{}, tail{};
        GelsInfo gi{};
        gfx_->InitGels(&head, &tail, &gi);
        rp.GelsInfo = &gi;
        // The ground: every pixel its own pen of 8-15 (no bob pen), so any wrong restore shows.
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++) Put(x, y, ULONG(8 + ((x + 3 * y) & 7)));
        ground_.assign(size_t(kW * kH), 0);
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++) ground_[size_t(y * kW + x)] = ULONG(8 + ((x + 3 * y) & 7));

        TestBob a(0x1234, 10, 5, false), b(0x0F0F, 18, 8, true);
        // A hardware sprite among them: skipped.
        VSprite hardware{};
        hardware.X = 30, hardware.Y = 2, hardware.Width = 1, hardware.Height = 4, hardware.Flags = VS_VSPRITE;
        gfx_->InsertBob(&a.bob, &rp);
        gfx_->InsertBob(&b.bob, &rp);
        gfx_->InsertVSprite(&hardware, &rp);
        auto frame = [&](const char *what, std::vector<const TestBob *> shown) {
            SCOPED_TRACE(what);
            gfx_->SortGelList(&rp);
            gfx_->DrawGelList(&rp, nullptr);
            Expect(shown);
            EXPECT_EQ(hardware.Flags, VS_VSPRITE);
        };
        frame("first frame", {&a, &b});
        a.vs.X = 11, b.vs.Y = 9;
        frame("each moved by a pixel", {&a, &b});
        a.vs.X = 16, a.vs.Y = 10;
        frame("the first now below the second", {&b, &a});
        a.vs.X = -8, a.vs.Y = 20;
        frame("partly left of the bitmap", {&b, &a});
        EXPECT_FALSE(a.vs.Flags & VS_GELGONE);
        a.vs.X = 100;
        frame("wholly right of it", {&b});
        EXPECT_TRUE(a.vs.Flags & VS_GELGONE);
        a.bob.Flags |= BF_BOBSAWAY;
        frame("the first removed", {&b});
        EXPECT_TRUE(a.bob.Flags & BF_BOBNIX);
        EXPECT_EQ(a.vs.SprColors, nullptr) << "its save bitmap freed";
        gfx_->RemoveBobNow(&b.bob, &rp, nullptr);
        Expect({});
        EXPECT_EQ(gi.gelHead->NextVSprite, &hardware) << "only the hardware sprite left";

        // A double-buffered bob takes two frames to go; the second restores the background
        // its buffer saved.
        TestBob c(0x5555, 40, 12, false, true);
        gfx_->InsertBob(&c.bob, &rp);
        frame("double-buffered", {&c});
        c.bob.Flags |= BF_BOBSAWAY;
        gfx_->DrawGelList(&rp, nullptr);
        EXPECT_FALSE(c.bob.Flags & BF_BOBNIX) << "still on the list after one frame";
        EXPECT_EQ(gi.gelHead->NextVSprite->NextVSprite, &c.vs);
        gfx_->DrawGelList(&rp, nullptr);
        EXPECT_TRUE(c.bob.Flags & BF_BOBNIX);
        EXPECT_EQ(gi.gelHead->NextVSprite->NextVSprite, &tail);
        Expect({});
        vc_->FreeBitMapTagList(board_, bm_, nullptr);
    }

    ULONG Value(ULONG pen) const {
        if (bytes_ == 1) return pen;
        return reinterpret_cast<const ULONG *>(bm_->Planes[7])[2 + pen] & 0xFFFF;
    }
    UBYTE *At(LONG x, LONG y) const {
        return static_cast<UBYTE *>(static_cast<void *>(bm_->Planes[1])) + y * bm_->BytesPerRow + x * LONG(bytes_);
    }
    void Put(LONG x, LONG y, ULONG pen) const {
        const ULONG v = Value(pen);
        if (bytes_ == 1) *At(x, y) = UBYTE(v);
        else At(x, y)[0] = UBYTE(v >> 8), At(x, y)[1] = UBYTE(v);
    }
    ULONG Get(LONG x, LONG y) const { return bytes_ == 1 ? *At(x, y) : ULONG(At(x, y)[0] << 8 | At(x, y)[1]); }

    // The ground with each bob painted over it in turn.
    void Expect(const std::vector<const TestBob *> &shown) {
        std::vector<ULONG> want = ground_;
        for (const TestBob *t : shown)
            for (LONG j = 0; j < kRows; j++)
                for (LONG i = 0; i < 16; i++) {
                    const LONG x = t->vs.X + i, y = t->vs.Y + j, pen = t->Pen(i, j);
                    if (x >= 0 && y >= 0 && x < kW && y < kH && pen >= 0) want[size_t(y * kW + x)] = ULONG(pen);
                }
        ULONG wrong = 0;
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++)
                if (Get(x, y) != Value(want[size_t(y * kW + x)]) && !wrong++)
                    ADD_FAILURE() << "first wrong pixel at " << x << "," << y << ": " << Get(x, y) << " for pen "
                                  << want[size_t(y * kW + x)];
        EXPECT_EQ(wrong, 0u);
    }

    tavro::LibraryInterface<GfxIFace> gfx_;
    BoardContext *board_ = nullptr;
    BitMap *bm_ = nullptr;
    ULONG bytes_ = 1;
    std::vector<ULONG> ground_;
};

TEST_F(Bobs, FramesOnACLUT8Bitmap) { Frames(PIXFMT_CLUT8); }

TEST_F(Bobs, FramesOnAnRGB16Bitmap) { Frames(PIXFMT_RGB16); }

} // namespace
} // namespace vidcore_test
