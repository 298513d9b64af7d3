// The older library's drawing on an 8-bit screen of the booted Radeon machine: alpha
// templates blended in the screen's colours and stored as the nearest pens, and the
// direct drawing calls under a pointer drawn in software. Pens are read back from the
// board's memory.
#include "hexagraph_fixture.h"
#include "../../../core/tests/four_row_sprite.h"
#include <graphics/sprite.h>
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace ombraapi_test {
namespace {

constexpr LONG kScreenW = 640, kScreenH = 480;

// The screen's colours: every pen its own colour, but pen 200 shares pen 5's and pen 7
// pen 3's, so that a pen stored where a colour would do is seen.
ULONG PaletteColour(ULONG pen) {
    if (pen == 200) pen = 5;
    if (pen == 7) pen = 3;
    return ((pen * 37 + 11) & 0xFF) << 16 | ((pen * 91 + 13) & 0xFF) << 8 | ((pen * 53 + 101) & 0xFF);
}

class EightBitDrawingTest : public HexaGraphTest {
protected:
    void TearDown() override {
        if (screen_) Api()->ApiCloseScreen(screen_);
        HexaGraphTest::TearDown();
    }

    // An 8-bit screen with the colours above and a picture of pens in the rectangle
    // (x0, y0, w, h): pen (x * 7 + y * 13) & 0xFF, pen 7 in its first row.
    void OpenScreen(LONG x0, LONG y0, LONG w, LONG h) {
        screen_ = Api()->ApiOpenScreenTags(OMBSA_Width, kScreenW, OMBSA_Height, kScreenH, OMBSA_Depth, 8, OMBSA_Quiet,
                                           TRUE, TAG_END);
        ASSERT_NE(screen_, nullptr);
        ASSERT_EQ(IGraphics->GetBitMapAttr(screen_->RastPort.BitMap, BMA_DEPTH), 8u);
        std::vector<ULONG> load(2 + 3 * 256);
        load[0] = 256 << 16;
        for (ULONG p = 0; p < 256; p++) {
            const ULONG c = PaletteColour(p);
            load[1 + 3 * p] = ((c >> 16) & 0xFF) * 0x01010101;
            load[2 + 3 * p] = ((c >> 8) & 0xFF) * 0x01010101;
            load[3 + 3 * p] = (c & 0xFF) * 0x01010101;
        }
        IGraphics->LoadRGB32(&screen_->ViewPort, load.data());
        std::vector<UBYTE> pens(size_t(w * h));
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++) pens[size_t(y * w + x)] = y == 0 ? 7 : UBYTE(x * 7 + y * 13);
        IGraphics->WriteChunkyBlock(&screen_->RastPort, UWORD(x0), UWORD(y0), UWORD(x0 + w - 1), UWORD(y0 + h - 1),
                                    pens.data(), w);
    }
    // The pens of the screen (or of another bitmap of its width), copied out of its
    // memory under the public lock.
    std::vector<UBYTE> Pens(BitMap *bm = nullptr, LONG rows = kScreenH) {
        if (!bm) bm = screen_->RastPort.BitMap;
        std::vector<UBYTE> out(size_t(kScreenW * rows));
        ApiRenderInfo info = {};
        if (Api()->ApiLockBitMap(bm, &info, sizeof info) == 1) {
            const auto *p = static_cast<const UBYTE *>(info.Memory);
            for (LONG y = 0; y < rows; y++) memcpy(&out[size_t(y * kScreenW)], p + y * info.BytesPerRow, kScreenW);
        }
        Api()->ApiUnlockBitMap(bm, 0);
        return out;
    }

    Screen *screen_ = nullptr;
};

// ---- alpha templates ----

ULONG Blend(ULONG a, ULONG b, ULONG c) {
    const ULONG rb = ((((b & 0x00FF00FF) - (a & 0x00FF00FF)) * c >> 8) + (a & 0x00FF00FF)) & 0x00FF00FF;
    const ULONG g = ((((b & 0x0000FF00) - (a & 0x0000FF00)) * c >> 8) + (a & 0x0000FF00)) & 0x0000FF00;
    return rb | g;
}
// The pen of the least squared distance in red, green and blue; the lowest on a tie.
UBYTE NearestPen(ULONG colour) {
    ULONG best = ~0UL;
    UBYTE pen = 0;
    for (ULONG p = 0; p < 256; p++) {
        const ULONG q = PaletteColour(p);
        ULONG d = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const LONG diff = LONG((q >> shift) & 0xFF) - LONG((colour >> shift) & 0xFF);
            d += ULONG(diff * diff);
        }
        if (d < best) best = d, pen = UBYTE(p);
    }
    return pen;
}

// Templates in each kind of draw mode on the screen's own rastport: the pens drawn are
// those worked out here from the colours, pens the template leaves alone keep their
// pen, and pens the template stores whole are the rastport's pens themselves.
TEST_F(EightBitDrawingTest, AlphaTemplatesBlendInTheScreensColours) {
    constexpr LONG kX = 40, kY = 30, kW = 24, kH = 4;
    OpenScreen(kX - 4, kY - 2, kW + 8, kH + 4);
    if (HasFatalFailure()) return;
    RastPort *rp = &screen_->RastPort;
    UBYTE tmpl[kH][kW];
    for (LONG y = 0; y < kH; y++)
        for (LONG x = 0; x < kW; x++) tmpl[y][x] = UBYTE((x * 11 + y * 67) & 0xFF);
    tmpl[0][0] = 0, tmpl[0][1] = 255, tmpl[1][2] = 0, tmpl[1][3] = 255, tmpl[2][4] = 128;

    const struct {
        ULONG mode;
        const char *name;
    } modes[] = {{JAM1, "foreground"},
                 {JAM2, "two colours"},
                 {COMPLEMENT, "complement"},
                 {JAM2 | HGXDRMD_FIXEDCOLOURS, "fixed colours"},
                 {JAM1 | INVERSVID, "inverse"}};
    for (const auto &m : modes) {
        SCOPED_TRACE(m.name);
        const std::vector<UBYTE> before = Pens();
        rp->FgPen = 200;
        rp->BgPen = 9;
        rp->DrawMode = m.mode;
        Hgx()->BlitAlphaTemplateHgx(&tmpl[0][0], 0, kW, rp, kX, kY, kW, kH);
        const std::vector<UBYTE> after = Pens();
        const bool fixed = m.mode & HGXDRMD_FIXEDCOLOURS, complement = m.mode & COMPLEMENT,
                   twoColour = m.mode & JAM2;
        const ULONG fg = fixed ? 0xFFFFFF : PaletteColour(200), bg = fixed ? 0 : PaletteColour(9);
        const UBYTE fgPen = fixed ? NearestPen(fg) : 200, bgPen = fixed ? NearestPen(bg) : 9;
        int wrong = 0;
        for (LONG y = kY - 2; y < kY + kH + 2; y++)
            for (LONG x = kX - 4; x < kX + kW + 4; x++) {
                const UBYTE was = before[size_t(y * kScreenW + x)];
                UBYTE want = was;
                if (x >= kX && x < kX + kW && y >= kY && y < kY + kH) {
                    ULONG c = tmpl[y - kY][x - kX];
                    if (m.mode & INVERSVID) c ^= 0xFF;
                    const ULONG d = PaletteColour(was);
                    if (twoColour) want = c == 0 ? bgPen : c == 255 ? fgPen : NearestPen(Blend(bg, fg, c));
                    else if (complement) want = c == 0 ? was : NearestPen(c == 255 ? ~d : Blend(d, ~d, c));
                    else want = c == 0 ? was : c == 255 ? fgPen : NearestPen(Blend(d, fg, c));
                }
                const UBYTE got = after[size_t(y * kScreenW + x)];
                if (got != want && wrong++ < 6)
                    ADD_FAILURE() << "pen at " << x << ", " << y << " is " << int(got) << ", not " << int(want);
            }
    }
}

// Through a window's layer: only the visible part is drawn, in the same pens.
TEST_F(EightBitDrawingTest, AlphaTemplatesThroughAWindowOnTheScreen) {
    OpenScreen(0, 0, 200, 100);
    if (HasFatalFailure()) return;
    Window *win = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, screen_, WA_Left, 20, WA_Top, 10, WA_Width, 100,
                                             WA_Height, 60, WA_Borderless, TRUE, WA_SimpleRefresh, TRUE, TAG_END);
    Window *over = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, screen_, WA_Left, 60, WA_Top, 10, WA_Width, 60,
                                              WA_Height, 60, WA_Borderless, TRUE, WA_SimpleRefresh, TRUE, TAG_END);
    ASSERT_NE(win, nullptr);
    ASSERT_NE(over, nullptr);
    const std::vector<UBYTE> before = Pens();
    RastPort *rp = win->RPort;
    rp->FgPen = 200;
    rp->DrawMode = JAM1;
    UBYTE row[60];
    for (LONG i = 0; i < 60; i++) row[i] = i % 3 == 0 ? 255 : i % 3 == 1 ? 0 : 90;
    Hgx()->BlitAlphaTemplateHgx(row, 0, 60, rp, 10, 20, 60, 1); // screen x 30 to 89, the upper window from 60
    const std::vector<UBYTE> after = Pens();
    for (LONG x = 25; x < 95; x++) {
        const UBYTE was = before[size_t(30 * kScreenW + x)];
        UBYTE want = was;
        if (x >= 30 && x < 60) {
            const ULONG c = row[x - 30];
            want = c == 0 ? was : c == 255 ? 200 : NearestPen(Blend(PaletteColour(was), PaletteColour(200), c));
        }
        EXPECT_EQ(int(after[size_t(30 * kScreenW + x)]), int(want)) << "screen x " << x;
    }
    // The background from the layer's backfill, the erase to pen 0.
    rp->DrawMode = JAM2 | HGXDRMD_LAYERBACKGROUND;
    const UBYTE three[3] = {0, 255, 90};
    Hgx()->BlitAlphaTemplateHgx(three, 0, 3, rp, 10, 30, 3, 1);
    const std::vector<UBYTE> painted = Pens();
    EXPECT_EQ(painted[size_t(40 * kScreenW + 30)], 0);
    EXPECT_EQ(painted[size_t(40 * kScreenW + 31)], 200);
    EXPECT_EQ(painted[size_t(40 * kScreenW + 32)], NearestPen(Blend(PaletteColour(0), PaletteColour(200), 90)));
    IIntuition->CloseWindow(over);
    IIntuition->CloseWindow(win);
}

// An 8-bit bitmap that is no screen's, on the board: the colours are those the board
// shows, here the 8-bit screen's.
TEST_F(EightBitDrawingTest, AlphaTemplatesOnAnotherBitMapUseTheShownColours) {
    OpenScreen(0, 0, 8, 8);
    if (HasFatalFailure()) return;
    View view{};
    screen_->ViewPort.Next = nullptr;
    view.ViewPort = &screen_->ViewPort;
    IGraphics->ShowView(&view);
    BitMap *bm = Alloc(kScreenW, 4, OMBPF_CLUT8, OMBBMF_CLEAR | OMBBMF_DISPLAYABLE, screen_->RastPort.BitMap);
    ASSERT_NE(bm, nullptr);
    RastPort rp = RastPortOn(bm);
    rp.FgPen = 200;
    rp.BgPen = 9;
    rp.DrawMode = JAM2;
    const UBYTE row[4] = {0, 255, 60, 190};
    Hgx()->BlitAlphaTemplateHgx(row, 0, 4, &rp, 3, 1, 4, 1);
    const std::vector<UBYTE> pens = Pens(bm, 4);
    EXPECT_EQ(pens[size_t(kScreenW + 3)], 9);
    EXPECT_EQ(pens[size_t(kScreenW + 4)], 200);
    EXPECT_EQ(pens[size_t(kScreenW + 5)], NearestPen(Blend(PaletteColour(9), PaletteColour(200), 60)));
    EXPECT_EQ(pens[size_t(kScreenW + 6)], NearestPen(Blend(PaletteColour(9), PaletteColour(200), 190)));
    IGraphics->ShowView(nullptr);
}

// ---- under the software pointer ----

using namespace pointer_test;

// Invert, fill, a pixel written and one read under a pointer the board draws in
// software (with its save buffer, and with the save memory alone): the pointer stays on
// top while it is there, reads see the picture under it, and once it moves away the
// picture is the one worked out here.
TEST_F(EightBitDrawingTest, DrawingUnderTheSoftwarePointerLeavesTheRightPicture) {
    // The board draws the pointer itself, as with SOFTSPRITE=Yes in its settings.
    board_->SoftSpriteFormats = 0xFFFF;
    if (!board_->PointerSave) board_->PointerSave = IExec->AllocVec(6144, MEMF_SHARED | MEMF_CLEAR);
    if (!board_->PointerBuffer) board_->PointerBuffer = IExec->AllocVec(32768, MEMF_SHARED | MEMF_CLEAR);
    ASSERT_TRUE(board_->PointerSave && board_->PointerBuffer);
    APTR const buffer = board_->PointerBuffer;
    constexpr LONG kPx = 100, kPy = 100;
    SimpleSprite pointer{};
    ASSERT_EQ(IGraphics->GetSprite(&pointer, 0), 0);
    pointer.height = kSpriteRows;
    SpriteData data;

    for (const bool withBuffer : {true, false}) {
        SCOPED_TRACE(withBuffer ? "save buffer" : "save memory");
        board_->PointerBuffer = withBuffer ? buffer : nullptr;
        OpenScreen(80, 90, 60, 30);
        if (HasFatalFailure()) break;
        ViewPort *vp = &screen_->ViewPort;
        RastPort *rp = &screen_->RastPort;
        View view{};
        vp->Next = nullptr;
        view.ViewPort = vp;
        IGraphics->ShowView(&view); // the window system leaves showing views to the program
        std::vector<UBYTE> want = Pens();
        IGraphics->MoveSprite(vp, &pointer, kPx, kPy);
        IGraphics->ChangeSprite(vp, &pointer, data.words);
        auto *rec = static_cast<BoardBitMap *>(board_->DisplayedRecord);
        ASSERT_NE(rec, nullptr);
        ASSERT_TRUE(rec->flags & BBMF_POINTER_DRAWN) << "the pointer is drawn into the picture";

        auto at = [&](LONG x, LONG y) -> UBYTE & { return want[size_t(y * kScreenW + x)]; };
        // The pointer on top of the picture while it is there, seen in the card's
        // memory (the public lock would take it out).
        auto pointerOnTop = [&](const char *when) {
            const auto *card = static_cast<const UBYTE *>(rec->surface.address);
            const LONG bpr = rec->surface.bytesPerRow;
            int wrong = 0;
            for (LONG j = 0; j < kSpriteRows; j++)
                for (LONG i = 0; i < 16; i++) {
                    const UBYTE pen = SpritePen(i, j);
                    const UBYTE expect = pen ? UBYTE(16 + pen) : at(kPx + i, kPy + j);
                    const UBYTE got = card[(kPy + j) * bpr + kPx + i];
                    if (got != expect && wrong++ < 6)
                        ADD_FAILURE() << when << ": pen at " << kPx + i << ", " << kPy + j << " is " << int(got)
                                      << ", not " << int(expect);
                }
        };
        pointerOnTop("drawn");
        // A read under an opaque pixel of the pointer sees the picture.
        EXPECT_EQ(Hgx()->ReadRGBPixelHgx(rp, kPx, kPy), at(kPx, kPy));
        EXPECT_EQ(Hgx()->ReadRGBPixelHgx(rp, kPx + 1, kPy + 2), at(kPx + 1, kPy + 2));
        // Inverted across the pointer's left edge and its rows.
        Hgx()->InvertRectHgx(rp, kPx - 3, kPy - 1, 8, 4);
        for (LONG y = kPy - 1; y < kPy + 3; y++)
            for (LONG x = kPx - 3; x < kPx + 5; x++) at(x, y) ^= 0xFF;
        // Filled over the pointer's last row, right across it.
        EXPECT_EQ(Hgx()->FillRectRGBHgx(rp, kPx - 2, kPy + 3, 20, 2, 42), 40u);
        for (LONG y = kPy + 3; y < kPy + 5; y++)
            for (LONG x = kPx - 2; x < kPx + 18; x++) at(x, y) = 42;
        // Pixels written under an opaque and a clear pixel of the pointer.
        EXPECT_EQ(Hgx()->WriteRGBPixelHgx(rp, kPx + 1, kPy + 1, 0x33), 0);
        EXPECT_EQ(Hgx()->WriteRGBPixelHgx(rp, kPx + 5, kPy + 1, 0x34), 0);
        at(kPx + 1, kPy + 1) = 0x33;
        at(kPx + 5, kPy + 1) = 0x34;
        EXPECT_EQ(Hgx()->ReadRGBPixelHgx(rp, kPx + 1, kPy + 1), 0x33u) << "the written pixel reads back";
        pointerOnTop("after the pixels were written");
        // A drawing hook writes under an opaque pixel of the pointer through the memory
        // it is given.
        Hook hook = {};
        hook.h_Entry = [](Hook *, APTR, APTR message) -> ULONG {
            const auto *m = static_cast<const HgxDrawHookMessage *>(message);
            static_cast<UBYTE *>(m->Memory)[(kPy + 2) * m->BytesPerRow + kPx] = 0x66;
            return 1;
        };
        EXPECT_EQ(Hgx()->DrawWithHookTagListHgx(&hook, rp, nullptr), 1u);
        at(kPx, kPy + 2) = 0x66;
        // The pixels of one colour marked under the pointer: the picture's, not the
        // pointer's.
        UBYTE plane[2 * 4] = {};
        BitMap mask = {};
        mask.BytesPerRow = 2;
        mask.Rows = 4;
        mask.Depth = 1;
        mask.Planes[0] = plane;
        const UBYTE marked = at(kPx + 1, kPy + 2);
        EXPECT_EQ(Hgx()->ExtractColorHgx(rp, &mask, marked, kPx, kPy, 16, 4), 64u);
        for (LONG j = 0; j < 4; j++)
            for (LONG i = 0; i < 16; i++)
                EXPECT_EQ((plane[j * 2 + i / 8] >> (7 - i % 8)) & 1, at(kPx + i, kPy + j) == marked ? 1 : 0)
                    << "mask bit " << i << ", " << j;

        pointerOnTop("after drawing");
        IGraphics->MoveSprite(vp, &pointer, 400, 300);
        const std::vector<UBYTE> left = Pens();
        int wrong = 0;
        for (LONG y = kPy - 8; y < kPy + 12; y++)
            for (LONG x = kPx - 8; x < kPx + 24; x++)
                if (left[size_t(y * kScreenW + x)] != at(x, y) && wrong++ < 6)
                    ADD_FAILURE() << "once the pointer left, pen at " << x << ", " << y << " is "
                                  << int(left[size_t(y * kScreenW + x)]) << ", not " << int(at(x, y));
        IGraphics->ShowView(nullptr);
        Api()->ApiCloseScreen(screen_);
        screen_ = nullptr;
    }
    board_->PointerBuffer = buffer;
    IGraphics->FreeSprite(0);
}

} // namespace
} // namespace ombraapi_test
