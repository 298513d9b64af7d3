// Flood fills by vidcore into bitmaps in main memory of three formats, a scene of walls,
// an island, a closed pocket and squares meeting at a corner written straight into the
// pixels; what changes is checked against the region a 4-connected search over those
// pixels finds here. Also a pocket inside a U-shaped wall, at the bitmap's edges, on a
// bitmap wider than 1024 pixels, with the seed on a boundary, and beside the padding at the
// ends of a displayable bitmap's rows on the model board and the Radeon.
#include "../../tests/board_fixture.h"
#include <graphics/rastport.h>
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <vidcore/pixel_format.h>
#include <cstring>
#include <interfaces/intuition.h>
#include <intuition/screens.h>
#include <graphics/view.h>
#include <vidcore/records.h>
#include <vector>

namespace vidcore_test {
namespace {

constexpr ULONG kOutline = 4, kFill = 7, kSquare = 5;

class FloodFill : public BoardTest {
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

    struct Target {
        BitMap *bm;
        ULONG format, bytes;
        LONG width, height;
        ULONG Value(ULONG pen) const {
            if (format == PIXFMT_CLUT8) return pen;
            const ULONG v = reinterpret_cast<const ULONG *>(bm->Planes[7])[2 + pen];
            return bytes == 2 ? v & 0xFFFF : v;
        }
        UBYTE *At(LONG x, LONG y) const {
            return static_cast<UBYTE *>(static_cast<void *>(bm->Planes[1])) + y * bm->BytesPerRow + x * LONG(bytes);
        }
        ULONG Get(LONG x, LONG y) const {
            const UBYTE *p = At(x, y);
            ULONG v = 0;
            for (ULONG k = 0; k < bytes; k++) v = v << 8 | p[k];
            return v;
        }
        // A scene drawn past the bitmap would write over whatever the heap holds beyond it.
        void Put(LONG x, LONG y, ULONG v) const {
            if (x < 0 || y < 0 || x >= width || y >= height) {
                ADD_FAILURE() << "the scene reaches (" << x << ", " << y << "), outside the " << width << " x "
                              << height << " bitmap";
                return;
            }
            UBYTE *p = At(x, y);
            for (ULONG k = bytes; k-- > 0; v >>= 8) p[k] = UBYTE(v);
        }
    };

    Target Make(ULONG format, LONG width, LONG height) {
        const TagItem tags[] = {{0x80000002, format}, {0x80000001, 8},
                                {0x80000003, 1},      {0x80000011, 1},
                                {TAG_DONE, 0}};
        BitMap *bm = vc_->AllocBitMapTagList(board_, ULONG(width), ULONG(height), tags);
        EXPECT_NE(bm, nullptr);
        Target t{bm, format, format == PIXFMT_CLUT8 ? 1u : format == PIXFMT_ARGB32 ? 4u : 2u, width, height};
        if (bm && format != PIXFMT_CLUT8) {
            // Pen values of their own, opaque, so that no two pens look alike.
            auto *pens = reinterpret_cast<ULONG *>(bm->Planes[7]);
            for (ULONG pen = 0; pen < 8; pen++) {
                const ULONG v = t.bytes == 2 ? 0x1111 * (pen + 1) : 0xFF000000 | 0x10203 * (pen * 20 + 7);
                pens[2 + pen] = t.bytes == 2 ? v * 0x10001 : v;
            }
        }
        return t;
    }

    // Ground of pen 0 with: a wall from the top edge with a gap at the bottom, an island,
    // a closed ring with a pocket of ground inside, all in the outline pen; two squares of
    // pen 5 meeting only at a corner; the right end of a wide bitmap cut off by a wall.
    static void Scene(const Target &t) {
        for (LONG y = 0; y < t.height; y++)
            for (LONG x = 0; x < t.width; x++) t.Put(x, y, t.Value(0));
        auto rect = [&](LONG x0, LONG y0, LONG x1, LONG y1, ULONG pen) {
            for (LONG y = y0; y <= y1; y++)
                for (LONG x = x0; x <= x1; x++) t.Put(x, y, t.Value(pen));
        };
        rect(30, 0, 31, t.height - 8, kOutline);
        rect(45, 10, 55, 20, kOutline);
        rect(62, 4, 74, 16, kOutline);
        rect(65, 7, 71, 13, 0);
        rect(6, 30, 12, 36, kSquare);
        rect(13, 37, 19, 42, kSquare);
        if (t.width > 1024) rect(1060, 0, 1060, t.height - 1, kOutline);
    }

    // The pixels 4-connected to the seed through pixels that are not the outline's value
    // (mode 0) or that have the seed's value (mode 1).
    static std::vector<bool> Region(const Target &t, ULONG mode, LONG sx, LONG sy) {
        std::vector<bool> in(size_t(t.width * t.height));
        const ULONG seed = t.Get(sx, sy), outline = t.Value(kOutline);
        auto fits = [&](LONG x, LONG y) { return mode == FLOOD_OUTLINE ? t.Get(x, y) != outline : t.Get(x, y) == seed; };
        if (!fits(sx, sy)) return in;
        std::vector<std::pair<LONG, LONG>> todo{{sx, sy}};
        in[size_t(sy * t.width + sx)] = true;
        while (!todo.empty()) {
            const auto [x, y] = todo.back();
            todo.pop_back();
            const LONG steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto &s : steps) {
                const LONG nx = x + s[0], ny = y + s[1];
                if (nx < 0 || ny < 0 || nx >= t.width || ny >= t.height || in[size_t(ny * t.width + nx)] || !fits(nx, ny))
                    continue;
                in[size_t(ny * t.width + nx)] = true;
                todo.push_back({nx, ny});
            }
        }
        return in;
    }

    // A U-shaped wall (bar, two legs) in the outline pen on ground of pen 0, opening
    // downwards or (mirrored) upwards; its left leg has a foot that narrows the opening,
    // so the row inside between the foot and the bar is a pocket reached only along that
    // row, from the part of it over the opening.
    static void UScene(const Target &t, bool upwards) {
        for (LONG y = 0; y < t.height; y++)
            for (LONG x = 0; x < t.width; x++) t.Put(x, y, t.Value(0));
        auto rect = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
            for (LONG y = y0; y <= y1; y++)
                for (LONG x = x0; x <= x1; x++) t.Put(x, upwards ? t.height - 1 - y : y, t.Value(kOutline));
        };
        rect(20, 19, 40, 19);
        rect(20, 19, 20, 21);
        rect(40, 19, 40, 20);
        rect(20, 21, 29, 21);
    }

    // Floods and checks every pixel: the region in the fill pen, the rest as it was.
    void Check(const Target &t, ULONG mode, LONG sx, LONG sy, BOOL answer) {
        Check(t, mode, sx, sy, answer, [&] { Scene(t); });
    }
    template <typename Draw> void Check(const Target &t, ULONG mode, LONG sx, LONG sy, BOOL answer, Draw scene) {
        scene();
        std::vector<ULONG> before;
        for (LONG y = 0; y < t.height; y++)
            for (LONG x = 0; x < t.width; x++) before.push_back(t.Get(x, y));
        const std::vector<bool> region = Region(t, mode, sx, sy);
        RastPort rp;
        gfx_->InitRastPort(&rp);
        rp.BitMap = t.bm;
        gfx_->SetAPen(&rp, kFill);
        gfx_->SetDrMd(&rp, JAM1);
        gfx_->SetOutlinePen(&rp, kOutline);
        EXPECT_EQ(gfx_->FloodRegion(&rp, mode, WORD(sx), WORD(sy)), answer);
        ULONG wrong = 0, filled = 0;
        for (LONG y = 0; y < t.height; y++)
            for (LONG x = 0; x < t.width; x++) {
                const size_t k = size_t(y * t.width + x);
                const ULONG want = region[k] ? t.Value(kFill) : before[k];
                filled += region[k];
                if (t.Get(x, y) != want && !wrong++)
                    ADD_FAILURE() << "first wrong pixel at " << x << "," << y << ": " << std::hex << t.Get(x, y)
                                  << " for " << want;
            }
        EXPECT_EQ(wrong, 0u);
        if (answer && t.Get(sx, sy) != before[size_t(sy * t.width + sx)]) {
            EXPECT_GT(filled, 0u);
        }
    }

    tavro::LibraryInterface<GfxIFace> gfx_;
    BoardContext *board_ = nullptr;
};

TEST_F(FloodFill, RegionsOfTheScenesInEachFormat) {
    for (ULONG format : {ULONG(PIXFMT_CLUT8), ULONG(PIXFMT_RGB16), ULONG(PIXFMT_ARGB32)}) {
        SCOPED_TRACE(format);
        const Target t = Make(format, 96, 48);
        ASSERT_NE(t.bm, nullptr);
        // Around the wall, the island and the ring, to every edge; the pocket stays.
        Check(t, FLOOD_OUTLINE, 2, 2, TRUE);
        // Inside the pocket only.
        Check(t, FLOOD_OUTLINE, 68, 10, TRUE);
        // One of the two squares: the other touches it only at a corner.
        Check(t, FLOOD_COLOR, 8, 32, TRUE);
        // The ground in mode 1, from the bottom right corner.
        Check(t, FLOOD_COLOR, 95, 47, TRUE);
        // On a boundary: nothing to fill, and no failure.
        Check(t, FLOOD_OUTLINE, 30, 5, TRUE);
        // Outside the bitmap.
        RastPort rp;
        gfx_->InitRastPort(&rp);
        rp.BitMap = t.bm;
        EXPECT_FALSE(gfx_->FloodRegion(&rp, FLOOD_COLOR, 96, 0));
        EXPECT_FALSE(gfx_->FloodRegion(&rp, FLOOD_COLOR, 0, -1));
        vc_->FreeBitMapTagList(board_, t.bm, nullptr);
    }
}

// Around the ends of a span the fill also looks back from the row it steps into: the pocket
// inside a U-shaped wall, whether the fill comes to it going down or going up.
TEST_F(FloodFill, APocketInsideAUShapedWallOpeningDownwardsOrUpwards) {
    const struct {
        const char *what;
        bool upwards;
        ULONG mode;
        LONG x, y;
    } cases[] = {
        {"opening downwards, from the bottom right corner", false, FLOOD_OUTLINE, 95, 47},
        {"opening downwards, from the left of the wall", false, FLOOD_OUTLINE, 3, 20},
        {"opening downwards, by colour, from under the opening", false, FLOOD_COLOR, 30, 26},
        {"opening upwards, from the top left corner", true, FLOOD_OUTLINE, 0, 0},
        {"opening upwards, from within its opening", true, FLOOD_OUTLINE, 30, 26},
        {"opening upwards, by colour, from over the opening", true, FLOOD_COLOR, 30, 20},
    };
    for (ULONG format : {ULONG(PIXFMT_CLUT8), ULONG(PIXFMT_RGB16), ULONG(PIXFMT_ARGB32)}) {
        const Target t = Make(format, 96, 48);
        ASSERT_NE(t.bm, nullptr);
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", format " << format);
            Check(t, c.mode, c.x, c.y, TRUE, [&] { UScene(t, c.upwards); });
        }
        vc_->FreeBitMapTagList(board_, t.bm, nullptr);
    }
}

TEST_F(FloodFill, ABitmapWiderThan1024Pixels) {
    const Target t = Make(PIXFMT_CLUT8, 1100, 48);
    ASSERT_NE(t.bm, nullptr);
    Check(t, FLOOD_OUTLINE, 1000, 20, TRUE);
    Check(t, FLOOD_COLOR, 1099, 0, TRUE);
    vc_->FreeBitMapTagList(board_, t.bm, nullptr);
}


// An 8-bit screen opened in the board's mode has a planar bitmap in chip memory that the
// board shows through an 8-bit copy in card memory, where its drawing goes while it is
// shown. A flood fill there finds its region in that copy, up to the walls drawn into it,
// and fills it there, with or without a TmpRas in the rastport.
TEST_F(FloodFill, OnAShownEightBitBoardScreenTheRegionIsFoundInTheCardCopy) {
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 0);
    ASSERT_TRUE(intuition);
    ASSERT_EQ(vc_->CreateScreenModes(board_), 1u);
    const DisplayRecord *mode = nullptr;
    for (const MinNode *n = board_->Resolutions.mlh_Head; n->mln_Succ && !mode; n = n->mln_Succ) {
        const auto *m = reinterpret_cast<const DisplayRecord *>(n);
        if ((m->displayId >> 20) != 0xFFF && m->width == 640 && m->height == 480) mode = m;
    }
    ASSERT_NE(mode, nullptr);
    Screen *screen = intuition->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId, SA_Depth, 8, SA_Quiet, TRUE, TAG_END);
    ASSERT_NE(screen, nullptr);
    View view{};
    screen->ViewPort.Next = nullptr;
    view.ViewPort = &screen->ViewPort;
    gfx_->ShowView(&view);
    RastPort *rp = &screen->RastPort;
    const auto *rec = static_cast<const BoardBitMap *>(board_->DisplayedRecord);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->bitMap, rp->BitMap);
    ASSERT_FALSE(IsVidcoreBitMap(rp->BitMap));
    ASSERT_EQ(rec->surface.pixelFormat, ULONG(PIXFMT_CLUT8));
    constexpr LONG kW = 640, kH = 480;
    const auto *card = static_cast<const UBYTE *>(rec->surface.address);
    auto shown = [&](LONG x, LONG y) { return ULONG(card[y * rec->surface.bytesPerRow + x]); };
    std::vector<UBYTE> mask(size_t(kW / 8) * kH);
    TmpRas tmp{};
    gfx_->InitTmpRas(&tmp, mask.data(), LONG(mask.size()));

    // Ground of pen 0, a ring in the outline pen with a pocket of ground inside, a wall
    // from the top edge.
    auto rect = [&](LONG x0, LONG y0, LONG x1, LONG y1, ULONG p) {
        gfx_->SetAPen(rp, p);
        gfx_->FillRastRect(rp, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
    };
    rect(0, 0, kW - 1, kH - 1, 0);
    rect(100, 50, 160, 110, kOutline);
    rect(111, 61, 149, 99, 0);
    rect(300, 0, 303, 200, kOutline);
    ASSERT_EQ(shown(120, 55), kOutline);
    gfx_->SetDrMd(rp, JAM1);
    gfx_->SetOutlinePen(rp, kOutline);
    const struct {
        const char *what;
        ULONG mode, fill;
        LONG x, y;
        bool tmpRas;
    } fills[] = {{"the pocket, up to the outline", FLOOD_OUTLINE, kFill, 130, 80, true},
                 {"the ground around, by its colour, without a TmpRas", FLOOD_COLOR, 3, 639, 479, false}};
    for (const auto &f : fills) {
        SCOPED_TRACE(f.what);
        std::vector<ULONG> want(size_t(kW * kH));
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++) want[size_t(y * kW + x)] = shown(x, y);
        const std::vector<ULONG> before = want;
        const ULONG seed = before[size_t(f.y * kW + f.x)];
        auto inside = [&](LONG x, LONG y) {
            const ULONG v = before[size_t(y * kW + x)];
            return f.mode == FLOOD_OUTLINE ? v != kOutline : v == seed;
        };
        std::vector<std::pair<LONG, LONG>> todo{{f.x, f.y}};
        std::vector<bool> seen(size_t(kW * kH));
        seen[size_t(f.y * kW + f.x)] = true;
        LONG filled = 0;
        while (!todo.empty()) {
            const auto [x, y] = todo.back();
            todo.pop_back();
            want[size_t(y * kW + x)] = f.fill;
            filled++;
            const LONG steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto &d : steps) {
                const LONG nx = x + d[0], ny = y + d[1];
                if (nx < 0 || ny < 0 || nx >= kW || ny >= kH || seen[size_t(ny * kW + nx)] || !inside(nx, ny)) continue;
                seen[size_t(ny * kW + nx)] = true;
                todo.push_back({nx, ny});
            }
        }
        ASSERT_LT(filled, kW * kH);
        rp->TmpRas = f.tmpRas ? &tmp : nullptr;
        gfx_->SetAPen(rp, f.fill);
        EXPECT_TRUE(gfx_->FloodRegion(rp, f.mode, WORD(f.x), WORD(f.y)));
        LONG wrong = 0;
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++) wrong += shown(x, y) != want[size_t(y * kW + x)];
        EXPECT_EQ(wrong, 0);
    }
    rp->TmpRas = nullptr;
    gfx_->ShowView(nullptr);
    intuition->CloseScreen(screen);
}

// A displayable bitmap on an accelerated board has the board's row length: 96 pixels wide,
// its rows hold 128. The columns past its own width are nobody's pixels, so a fill does not
// go round a wall through them: a pocket at the right edge, open only to the padding, stays.
class PaddedFloodFill : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(gfx_.open("graphics.library", 0));
        board_ = InitModelBoard({"MODELFLAGS=0x8000"});
        ASSERT_NE(board_, nullptr);
    }
    void TearDown() override {
        gfx_.close();
        BoardTest::TearDown();
    }
    void PocketBehindThePaddingStays();

    tavro::LibraryInterface<GfxIFace> gfx_;
    BoardContext *board_ = nullptr;
};
class RadeonPaddedFloodFill : public PaddedFloodFill {
protected:
    void SetUp() override {
        onRadeon_ = true;
        PaddedFloodFill::SetUp();
    }
};

TEST_F(PaddedFloodFill, APocketReachedOnlyThroughThePaddingColumnsStays) { PocketBehindThePaddingStays(); }
TEST_F(RadeonPaddedFloodFill, APocketReachedOnlyThroughThePaddingColumnsStays) { PocketBehindThePaddingStays(); }

void PaddedFloodFill::PocketBehindThePaddingStays() {
    constexpr LONG kW = 96, kH = 40;
    for (ULONG format : {ULONG(PIXFMT_CLUT8), ULONG(PIXFMT_RGB16)}) {
        for (ULONG mode : {ULONG(FLOOD_OUTLINE), ULONG(FLOOD_COLOR)}) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", mode " << mode);
            const TagItem tags[] = {{0x80000002, format}, {0x80000001, 8}, {0x80000004, 1}, {0x80000005, 1},
                                    {TAG_DONE, 0}};
            BitMap *bm = vc_->AllocBitMapTagList(board_, kW, kH, tags);
            ASSERT_NE(bm, nullptr);
            const LONG bpp = format == PIXFMT_CLUT8 ? 1 : 2;
            ASSERT_NE(vc_->FindBitMapRecord(bm), nullptr) << "in card memory";
            ASSERT_GT(LONG(bm->BytesPerRow), kW * bpp) << "rows longer than the bitmap is wide";
            if (bpp == 2) {
                // Pen values of their own, so that no two pens look alike.
                auto *pens = reinterpret_cast<ULONG *>(bm->Planes[7]);
                for (ULONG pen = 0; pen < 8; pen++) pens[2 + pen] = 0x1111 * (pen + 1) * 0x10001;
            }
            auto pixel = [&](LONG x, LONG y) {
                const UBYTE *p = static_cast<const UBYTE *>(static_cast<const void *>(bm->Planes[0])) +
                                 y * bm->BytesPerRow + x * bpp;
                return bpp == 1 ? ULONG(p[0]) : ULONG(p[0] << 8 | p[1]);
            };
            // Ground of pen 0; a wall down from row 10 at column 80 and along row 10 to the
            // right edge closes the pocket below it on the left and above.
            RastPort rp;
            gfx_->InitRastPort(&rp);
            rp.BitMap = bm;
            gfx_->SetDrMd(&rp, JAM1);
            gfx_->SetAPen(&rp, 0);
            gfx_->FillRastRect(&rp, 0, 0, kW - 1, kH - 1);
            gfx_->SetAPen(&rp, kOutline);
            gfx_->FillRastRect(&rp, 80, 10, 80, kH - 1);
            gfx_->FillRastRect(&rp, 80, 10, kW - 1, 10);
            CallSlot(board_, BOARD_WAIT_BLITTER_IDLE);
            std::vector<ULONG> before(size_t(kW * kH));
            for (LONG y = 0; y < kH; y++)
                for (LONG x = 0; x < kW; x++) before[size_t(y * kW + x)] = pixel(x, y);
            ASSERT_NE(before[size_t(20 * kW + 80)], before[0]) << "the wall is drawn";

            // The reference: 4-connected over the 96 visible columns.
            const ULONG outline = before[size_t(20 * kW + 80)], seed = before[size_t(2 * kW + 2)];
            auto inside = [&](LONG x, LONG y) {
                const ULONG v = before[size_t(y * kW + x)];
                return mode == FLOOD_OUTLINE ? v != outline : v == seed;
            };
            std::vector<bool> region(size_t(kW * kH));
            std::vector<std::pair<LONG, LONG>> todo{{2, 2}};
            region[size_t(2 * kW + 2)] = true;
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                const LONG steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto &d : steps) {
                    const LONG nx = x + d[0], ny = y + d[1];
                    if (nx < 0 || ny < 0 || nx >= kW || ny >= kH || region[size_t(ny * kW + nx)] || !inside(nx, ny))
                        continue;
                    region[size_t(ny * kW + nx)] = true;
                    todo.push_back({nx, ny});
                }
            }
            ASSERT_FALSE(region[size_t(30 * kW + 90)]) << "the reference leaves the pocket";

            gfx_->SetAPen(&rp, kFill);
            gfx_->SetOutlinePen(&rp, kOutline);
            EXPECT_TRUE(gfx_->FloodRegion(&rp, mode, 2, 2));
            CallSlot(board_, BOARD_WAIT_BLITTER_IDLE);
            // The fill pen as stored: the pen itself, or its colour table entry.
            const ULONG filled =
                bpp == 1 ? kFill : reinterpret_cast<const ULONG *>(bm->Planes[7])[2 + kFill] & 0xFFFF;
            ASSERT_NE(filled, before[0]);
            LONG wrong = 0, pocketFilled = 0;
            for (LONG y = 0; y < kH; y++)
                for (LONG x = 0; x < kW; x++) {
                    const size_t k = size_t(y * kW + x);
                    const ULONG want = region[k] ? filled : before[k];
                    if (pixel(x, y) != want && !wrong++)
                        ADD_FAILURE() << "first wrong pixel at " << x << "," << y << ": " << std::hex << pixel(x, y)
                                      << " for " << want;
                    pocketFilled += x > 80 && y > 10 && pixel(x, y) == filled;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(pocketFilled, 0) << "pixels of the pocket filled";
            vc_->FreeBitMapTagList(board_, bm, nullptr);
        }
    }
}

} // namespace
} // namespace vidcore_test
