#ifndef TAVRO_TESTS_GRAPHICS_HARNESS_H
#define TAVRO_TESTS_GRAPHICS_HARNESS_H
// graphics.library opened once per test binary, and small helpers to set up bitmaps and
// rastports and to read their pixels back.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/graphics.h>
#include <deque>
#include <string>
#include <vector>

struct GfxIFace *IGraphics = nullptr;
struct GfxBase *GfxBase = nullptr;

class Graphics : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        graphics_.open("graphics.library", 54);
        GfxBase = graphics_.libraryAs<struct GfxBase>();
        IGraphics = graphics_.get();
        ASSERT_TRUE(tavro::testing::IsOpen(graphics_, "graphics.library"));
    }
    static void TearDownTestSuite() {
        graphics_.close();
        IGraphics = nullptr;
    }

    // A rastport on a fresh cleared bitmap; freed after the test.
    RastPort *NewRastPort(ULONG w, ULONG h, ULONG depth, ULONG flags = 0) {
        BitMap *bm = IGraphics->AllocBitMap(w, h, depth, flags | BMF_CLEAR, nullptr);
        EXPECT_NE(bm, nullptr);
        bitmaps_.push_back(bm);
        rastports_.emplace_back();
        RastPort *rp = &rastports_.back();
        IGraphics->InitRastPort(rp);
        rp->BitMap = bm;
        return rp;
    }
    void TearDown() override {
        for (BitMap *bm : bitmaps_) IGraphics->FreeBitMap(bm);
        bitmaps_.clear();
        tavro::testing::SystemTest::TearDown();
    }

    // Pseudo-random pens 0..7 over w x h pixels, different for each seed.
    static void ScatterPens(RastPort *rp, LONG w, LONG h, ULONG seed) {
        for (WORD y = 0; y < h; y++)
            for (WORD x = 0; x < w; x++) {
                seed = seed * 1103515245u + 12345u;
                IGraphics->SetAPen(rp, (seed >> 16) & 7);
                IGraphics->PutPixel(rp, x, y);
            }
    }

    // The pens of a row segment as characters: '.' for pen 0, '1'..'9' and 'a'.. above.
    static std::string Row(RastPort *rp, LONG y, LONG x0, LONG x1) {
        std::string s;
        for (LONG x = x0; x <= x1; x++) {
            LONG pen = IGraphics->GetPixel(rp, WORD(x), WORD(y));
            s += pen < 0 ? '?' : pen == 0 ? '.' : pen < 10 ? char('0' + pen) : char('a' + pen - 10);
        }
        return s;
    }
    static std::vector<std::string> Picture(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1) {
        std::vector<std::string> rows;
        for (LONG y = y0; y <= y1; y++) rows.push_back(Row(rp, y, x0, x1));
        return rows;
    }

    std::vector<BitMap *> bitmaps_;
    std::deque<RastPort> rastports_;
    inline static tavro::LibraryInterface<GfxIFace> graphics_;
};

#endif
