// Drawing through a rastport: lines with their pattern and phase, pixels, pattern fills in
// every draw mode, the write mask, templates, ellipses, erasing and scrolling, and the
// pieces a layer's clip rectangles send drawing to.
#include "graphics_harness.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

class Drawing : public Graphics {};

TEST_F(Drawing, LinePatternRunsOnFromLineToLine) {
    RastPort *rp = NewRastPort(32, 2, 2);
    IGraphics->SetAPen(rp, 1);
    IGraphics->SetDrMd(rp, JAM1);
    rp->LinePtrn = 0xF0F0;
    IGraphics->Move(rp, 0, 0);
    IGraphics->Draw(rp, 9, 0);
    EXPECT_EQ(Row(rp, 0, 0, 19), "1111....11..........");
    EXPECT_EQ(rp->linpatcnt, 6);
    // The next line starts where the pattern stopped, so the dashes do not break.
    IGraphics->Draw(rp, 19, 0);
    EXPECT_EQ(Row(rp, 0, 0, 19), "1111....1111....1111");
    EXPECT_EQ(rp->cp_x, 19);
    EXPECT_EQ(rp->linpatcnt & 15, 12);
    // Move starts the pattern afresh; JAM2 paints the gaps in the background pen.
    IGraphics->SetDrMd(rp, JAM2);
    IGraphics->SetBPen(rp, 2);
    IGraphics->Move(rp, 2, 1);
    IGraphics->Draw(rp, 13, 1);
    EXPECT_EQ(Row(rp, 1, 0, 15), "..111122221111..");
}

TEST_F(Drawing, LinesStepLikeBresenhamAndADrawToThePenIsOneDot) {
    RastPort *rp = NewRastPort(16, 8, 1);
    IGraphics->SetAPen(rp, 1);
    IGraphics->Move(rp, 0, 0);
    IGraphics->Draw(rp, 6, 2);
    EXPECT_EQ(Picture(rp, 0, 0, 7, 2), (std::vector<std::string>{"11......", "..111...", ".....11."}));
    IGraphics->Move(rp, 10, 5);
    IGraphics->Draw(rp, 10, 5);
    EXPECT_EQ(Row(rp, 5, 9, 11), ".1.");
    EXPECT_EQ(rp->linpatcnt, 15);
    EXPECT_EQ(rp->Flags & RPF_FRST_DOT, 0);
    // Lines leaving the bitmap are cut to it.
    IGraphics->Move(rp, -5, 7);
    IGraphics->Draw(rp, 40, 7);
    EXPECT_EQ(Row(rp, 7, 0, 15), "1111111111111111");
}

TEST_F(Drawing, ComplementInvertsTheSharedPixelOfJoinedLinesOnce) {
    RastPort *rp = NewRastPort(16, 6, 1);
    IGraphics->SetAPen(rp, 1);
    IGraphics->SetDrMd(rp, COMPLEMENT);
    IGraphics->Move(rp, 1, 1);
    IGraphics->Draw(rp, 5, 1);
    IGraphics->Draw(rp, 5, 4);
    IGraphics->Draw(rp, 1, 1);
    // The closing line ends on the first line's first pixel, which it inverts back.
    EXPECT_EQ(Picture(rp, 0, 0, 6, 4),
              (std::vector<std::string>{".......", "..1111.", "..11.1.", "....11.", ".....1."}));
}

TEST_F(Drawing, PatternFillsInEveryDrawMode) {
    UWORD checker[2] = {0x5555, 0xAAAA};
    struct Case {
        BYTE mode;
        const char *row0, *row1;
    } cases[] = {
        {JAM1, "1313", "3131"},
        {JAM2, "2323", "3232"},
        {COMPLEMENT, "1112", "2211"}, // both planes inverted where the pattern is set
        {JAM2 | INVERSVID, "3232", "2323"},
        {JAM1 | INVERSVID, "3131", "1313"},
    };
    for (const Case &c : cases) {
        RastPort *rp = NewRastPort(16, 2, 2);
        IGraphics->SetAPen(rp, 1);
        IGraphics->FillRastRect(rp, 0, 0, 15, 1);
        if (c.mode == COMPLEMENT) {
            IGraphics->SetAPen(rp, 2);
            IGraphics->FillRastRect(rp, 1, 0, 1, 1);
            IGraphics->FillRastRect(rp, 2, 1, 2, 1);
        }
        rp->AreaPtrn = checker;
        rp->AreaPtSz = 1;
        IGraphics->SetPensAndMode(rp, 3, 2, ULONG(c.mode));
        IGraphics->FillRastRect(rp, 0, 0, 3, 1);
        EXPECT_EQ(Row(rp, 0, 0, 3), c.row0) << int(c.mode);
        EXPECT_EQ(Row(rp, 1, 0, 3), c.row1) << int(c.mode);
    }
}

TEST_F(Drawing, WriteMaskKeepsTheOtherPlanes) {
    RastPort *rp = NewRastPort(16, 1, 3);
    IGraphics->SetAPen(rp, 4);
    IGraphics->FillRastRect(rp, 0, 0, 15, 0);
    IGraphics->SetPlaneMask(rp, 0x03);
    IGraphics->SetAPen(rp, 3);
    IGraphics->FillRastRect(rp, 0, 0, 3, 0);
    EXPECT_EQ(Row(rp, 0, 0, 5), "777744");
    EXPECT_EQ(IGraphics->LimitPens(rp, 5), 0x07u);
    EXPECT_EQ(rp->Mask, 0x07);
}

TEST_F(Drawing, PixelsAndRgbPensOnDirectColour) {
    RastPort *rp = NewRastPort(8, 2, 32);
    TagItem tags[] = {{RPTAG_APenColor, 0x00123456}, {RPTAG_DrMd, JAM1}, {TAG_DONE, 0}};
    IGraphics->SetRastPortAttrs(rp, tags);
    EXPECT_EQ(IGraphics->PutPixel(rp, 2, 1), 0);
    EXPECT_EQ(IGraphics->GetPixel(rp, 2, 1), 0x123456);
    EXPECT_EQ(IGraphics->PutPixel(rp, 16, 0), -1); // rows hold 16 pixels
    EXPECT_EQ(IGraphics->GetPixel(rp, -1, 0), -1);
    ULONG color = 0, mode = 9;
    TagItem query[] = {{RPTAG_APenColor, ULONG(&color)}, {RPTAG_DrMd, ULONG(&mode)}, {TAG_DONE, 0}};
    IGraphics->GetRastPortAttrs(rp, query);
    EXPECT_EQ(color, 0x00123456u);
    EXPECT_EQ(mode, ULONG(JAM1));
    // A plain pen takes its colour from the bitmap's pen colours.
    IGraphics->SetAPen(rp, 1);
    IGraphics->PutPixel(rp, 3, 1);
    EXPECT_EQ(IGraphics->GetPixel(rp, 3, 1), 0xFFFFFF);
    ULONG table[256] = {};
    table[1] = 0xFF00FF00;
    rp->BitMap->Planes[7] = reinterpret_cast<PLANEPTR>(table);
    IGraphics->PutPixel(rp, 4, 1);
    EXPECT_EQ(IGraphics->GetPixel(rp, 4, 1), 0x00FF00);
    rp->BitMap->Planes[7] = nullptr;
    // COMPLEMENT inverts the colour bits.
    IGraphics->SetDrMd(rp, COMPLEMENT);
    IGraphics->PutPixel(rp, 2, 1);
    EXPECT_EQ(IGraphics->GetPixel(rp, 2, 1), 0xEDCBA9);
}

TEST_F(Drawing, TemplatesInEveryDrawMode) {
    const UBYTE glyph[2] = {0x0A, 0x05}; // bits from bit 4: 1010 / 0101
    struct Case {
        BYTE mode;
        const char *row0;
    } cases[] = {{JAM1, "1.1."}, {JAM2, "1212"}, {JAM1 | INVERSVID, ".1.1"}, {COMPLEMENT, "3.3."}};
    for (const Case &c : cases) {
        RastPort *rp = NewRastPort(16, 2, 2);
        IGraphics->SetPensAndMode(rp, 1, 2, ULONG(c.mode));
        IGraphics->BlitTemplate(glyph, 4, 1, rp, 3, 0, 4, 2);
        EXPECT_EQ(Row(rp, 0, 3, 6), c.row0) << int(c.mode);
    }
}

// Templates of several rows at every bit phase of source and destination, wide and narrow,
// with and without a write mask, against the same template painted dot by dot.
TEST_F(Drawing, TemplatesMatchTheirBitsDotByDot) {
    constexpr LONG W = 96, H = 7, Rows = 5, Mod = 12;
    UBYTE bits[Rows * Mod];
    for (LONG k = 0; k < Rows * Mod; k++) bits[k] = UBYTE(k * 73 + 41);
    const struct {
        BYTE mode;
        UBYTE mask;
    } modes[] = {{JAM1, 0xFF}, {JAM1, 0x05}, {JAM2, 0x06}, {COMPLEMENT, 0x03}, {JAM1 | INVERSVID, 0xFF}};
    for (const auto &m : modes)
        for (WORD srcX : {0, 3, 8, 13})
            for (WORD dx : {0, 5, 8, 11, 16})
                for (WORD w : {1, 6, 19, 30, 75}) {
                    RastPort *rp = NewRastPort(W, H, 3);
                    ScatterPens(rp, W, H, ULONG(srcX * 97 + dx * 7 + w));
                    std::vector<LONG> want(size_t(W * H));
                    for (LONG y = 0; y < H; y++)
                        for (LONG x = 0; x < W; x++) want[size_t(y * W + x)] = IGraphics->GetPixel(rp, WORD(x), WORD(y));
                    for (LONG r = 0; r < Rows; r++)
                        for (LONG i = 0; i < w; i++) {
                            const LONG bit = srcX + i;
                            bool on = (bits[r * Mod + bit / 8] >> (7 - bit % 8)) & 1;
                            if (m.mode & INVERSVID) on = !on;
                            LONG &pen = want[size_t((r + 1) * W + dx + i)];
                            if (m.mode & COMPLEMENT) pen ^= on ? m.mask & 7 : 0;
                            else if (on) pen = (pen & ~m.mask) | (6 & m.mask);
                            else if (m.mode & JAM2) pen = (pen & ~m.mask) | (1 & m.mask);
                        }
                    IGraphics->SetPensAndMode(rp, 6, 1, ULONG(m.mode));
                    rp->Mask = m.mask;
                    IGraphics->BlitTemplate(bits, srcX, Mod, rp, dx, 1, w, Rows);
                    for (LONG y = 0; y < H; y++)
                        for (LONG x = 0; x < W; x++)
                            ASSERT_EQ(IGraphics->GetPixel(rp, WORD(x), WORD(y)), want[size_t(y * W + x)])
                                << "mode " << int(m.mode) << " mask " << int(m.mask) << " srcX " << srcX << " at " << dx
                                << " width " << w << ": pixel " << x << "," << y;
                }
}

TEST_F(Drawing, EllipseOutlines) {
    RastPort *rp = NewRastPort(16, 8, 1);
    IGraphics->SetAPen(rp, 1);
    IGraphics->StrokeEllipse(rp, 5, 3, 4, 2);
    EXPECT_EQ(Picture(rp, 0, 0, 10, 6), (std::vector<std::string>{
                                             "...........",
                                             "...11111...",
                                             "..1.....1..",
                                             ".1.......1.",
                                             "..1.....1..",
                                             "...11111...",
                                             "...........",
                                         }));
    // Each outline pixel is inverted once, so a second stroke undoes the first.
    IGraphics->SetDrMd(rp, COMPLEMENT);
    IGraphics->StrokeEllipse(rp, 5, 3, 4, 2);
    for (LONG y = 0; y < 8; y++) EXPECT_EQ(Row(rp, y, 0, 15), "................");
}

TEST_F(Drawing, ScrollRasterMovesAndClearsToTheBackgroundPen) {
    RastPort *rp = NewRastPort(16, 1, 3);
    for (WORD x = 0; x < 8; x++) {
        IGraphics->SetAPen(rp, ULONG(x % 7 + 1));
        IGraphics->PutPixel(rp, x, 0);
    }
    IGraphics->SetBPen(rp, 7);
    IGraphics->ScrollRaster(rp, 2, 0, 0, 0, 7, 0);
    EXPECT_EQ(Row(rp, 0, 0, 9), "34567177..");
    IGraphics->ScrollRaster(rp, -3, 0, 0, 0, 7, 0);
    EXPECT_EQ(Row(rp, 0, 0, 9), "77734567..");
    // With a write mask of 0 nothing changes.
    IGraphics->SetPlaneMask(rp, 0);
    IGraphics->ScrollRaster(rp, 1, 0, 0, 0, 7, 0);
    EXPECT_EQ(Row(rp, 0, 0, 9), "77734567..");
}

// A layer built by hand: its left half visible, its right half obscured with backing
// store, and a strip below hidden without any (simple refresh).
struct HandLayer {
    Layer_Info info{};
    Layer layer{};
    ClipRect visible{}, backed{}, hidden{};
    RastPort rp{};
    ULONG backfills = 0;
    BackFillMessage last{};
    Hook hook{};
};

ULONG RecordBackFill(Hook *hook, APTR, APTR message) {
    auto *h = static_cast<HandLayer *>(hook->h_Data);
    h->backfills++;
    h->last = *static_cast<BackFillMessage *>(message);
    return 0;
}

TEST_F(Drawing, LayeredRastPortsDrawIntoTheirClipRectangles) {
    RastPort *screen = NewRastPort(32, 16, 2);
    BitMap *backing = IGraphics->AllocBitMap(16, 4, 2, BMF_CLEAR, nullptr);
    ASSERT_NE(backing, nullptr);
    HandLayer h;
    h.info.BitMap = screen->BitMap;
    h.layer.LayerInfo = &h.info;
    h.layer.bounds = {4, 2, 11, 6};
    h.layer.Flags = LAYERSMART;
    IExec->InitSemaphore(&h.layer.Lock);
    h.visible.bounds = {4, 2, 7, 5};
    h.backed.bounds = {8, 2, 11, 5};
    h.backed.lobs = &h.layer; // any obscuring layer
    h.backed.BitMap = backing;
    h.hidden.bounds = {4, 6, 11, 6};
    h.hidden.lobs = &h.layer;
    h.visible.Next = &h.backed;
    h.backed.Next = &h.hidden;
    h.layer.ClipRect = &h.visible;
    IGraphics->InitRastPort(&h.rp);
    h.rp.BitMap = screen->BitMap;
    h.rp.Layer = &h.layer;
    h.layer.rp = &h.rp;

    IGraphics->SetAPen(&h.rp, 3);
    IGraphics->FillRastRect(&h.rp, -2, -2, 20, 20); // layer coordinates, cut to the layer
    EXPECT_EQ(Row(screen, 1, 0, 15), "................");
    for (LONG y = 2; y <= 5; y++) EXPECT_EQ(Row(screen, y, 0, 15), "....3333........") << y;
    EXPECT_EQ(Row(screen, 6, 0, 15), "................");
    // The obscured part went to its backing store, at its place within a 16-pixel word.
    RastPort brp;
    IGraphics->InitRastPort(&brp);
    brp.BitMap = backing;
    for (LONG y = 0; y < 4; y++) EXPECT_EQ(Row(&brp, y, 0, 15), "........3333....") << y;
    // Pixels read back through the same pieces; the hidden strip has none.
    EXPECT_EQ(IGraphics->GetPixel(&h.rp, 5, 1), 3);
    EXPECT_EQ(IGraphics->GetPixel(&h.rp, 2, 4), -1);
    // A scrolled layer shifts its rastport coordinates.
    h.layer.Scroll_X = 2;
    IGraphics->SetAPen(&h.rp, 1);
    IGraphics->PutPixel(&h.rp, 2, 0);
    EXPECT_EQ(Row(screen, 2, 0, 15), "....1333........");
    h.layer.Scroll_X = 0;

    // EraseRect lets the backfill hook paint each piece, with its bitmap bounds and
    // its position in layer coordinates.
    h.hook.h_Entry = RecordBackFill;
    h.hook.h_Data = &h;
    h.layer.BackFill = &h.hook;
    IGraphics->EraseRect(&h.rp, 1, 1, 5, 1);
    EXPECT_EQ(h.backfills, 2u);
    EXPECT_EQ(h.last.Layer, &h.layer);
    EXPECT_EQ(h.last.Bounds.MinX, 8);
    EXPECT_EQ(h.last.Bounds.MaxX, 9);
    EXPECT_EQ(h.last.Bounds.MinY, 1);
    EXPECT_EQ(h.last.OffsetX, 4);
    EXPECT_EQ(h.last.OffsetY, 1);
    // Without a hook the rectangle is cleared to pen 0.
    h.layer.BackFill = LAYERS_BACKFILL;
    IGraphics->EraseRect(&h.rp, 0, 0, 1, 0);
    EXPECT_EQ(Row(screen, 2, 0, 15), "......33........");
    IGraphics->FreeBitMap(backing);
}

// The pattern follows the layer's coordinates, not the bitmap's, at any layer position.
TEST_F(Drawing, PatternsInALayerFollowItsCoordinates) {
    UWORD pattern[1] = {0xC001};
    for (WORD left : {0, 5, 8, 13}) {
        RastPort *screen = NewRastPort(64, 1, 2);
        HandLayer h;
        h.info.BitMap = screen->BitMap;
        h.layer.LayerInfo = &h.info;
        h.layer.bounds = {left, 0, WORD(left + 40), 0};
        h.layer.Flags = LAYERSIMPLE;
        IExec->InitSemaphore(&h.layer.Lock);
        h.visible.bounds = h.layer.bounds;
        h.layer.ClipRect = &h.visible;
        IGraphics->InitRastPort(&h.rp);
        h.rp.BitMap = screen->BitMap;
        h.rp.Layer = &h.layer;
        h.layer.rp = &h.rp;
        h.rp.AreaPtrn = pattern;
        h.rp.AreaPtSz = 0;
        IGraphics->SetPensAndMode(&h.rp, 3, 1, JAM2);
        IGraphics->FillRastRect(&h.rp, 2, 0, 37, 0);
        std::string expected(64, '.');
        for (LONG x = 2; x <= 37; x++) expected[size_t(left + x)] = (pattern[0] >> (15 - (x & 15))) & 1 ? '3' : '1';
        EXPECT_EQ(Row(screen, 0, 0, 63), expected) << "layer at " << left;
    }
}

// A line along a row or a column, dot by dot: dot i (from the start) is set when bit
// (count - i) & 15 of the line pattern is; the first dot is left out in COMPLEMENT unless
// the first-dot flag is set. Pens of a 3-plane bitmap, the write mask applied.
struct AxisLine {
    UBYTE mode, mask;
    UWORD pattern;
    UBYTE count;
    bool firstDot;
    WORD x0, y0, x1, y1;
};
void PaintModelLine(std::vector<LONG> &pens, LONG w, LONG h, const AxisLine &c, LONG fg, LONG bg) {
    const LONG steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
    const LONG sx = c.x1 > c.x0 ? 1 : c.x1 < c.x0 ? -1 : 0, sy = c.y1 > c.y0 ? 1 : c.y1 < c.y0 ? -1 : 0;
    for (LONG i = 0; i <= steps; i++) {
        const LONG x = c.x0 + sx * i, y = c.y0 + sy * i;
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        LONG &pen = pens[size_t(y * w + x)];
        bool on = (c.pattern >> ((c.count - i) & 15)) & 1;
        if (c.mode & INVERSVID) on = !on;
        if (c.mode & COMPLEMENT) {
            if (on && (i > 0 || c.firstDot)) pen ^= c.mask & 7;
        } else if (on) {
            pen = (pen & ~c.mask) | (fg & c.mask);
        } else if (c.mode & JAM2) {
            pen = (pen & ~c.mask) | (bg & c.mask);
        }
    }
}

TEST_F(Drawing, RowAndColumnLinesPaintEachDotAsThePatternAndModeSay) {
    const AxisLine cases[] = {
        {JAM1, 0xFF, 0xFFFF, 15, false, 3, 2, 29, 2},             // rightwards across bytes
        {JAM1, 0xFF, 0xF0F0, 15, false, 30, 3, 2, 3},             // leftwards, dashed
        {JAM2, 0xFF, 0xC3A5, 6, false, 5, 4, 36, 4},              // the pattern starting mid-word
        {JAM2, 0x05, 0xC3A5, 11, false, 36, 5, 1, 5},             // write mask
        {JAM2 | INVERSVID, 0xFF, 0xF00F, 15, false, 0, 6, 39, 6}, // the whole row
        {JAM1 | INVERSVID, 0xFF, 0xF00F, 3, false, 8, 7, 15, 7},  // one byte exactly
        {COMPLEMENT, 0xFF, 0xFFFF, 15, false, 4, 8, 20, 8},       // the first dot left out
        {COMPLEMENT, 0x03, 0xAAAA, 15, true, 20, 9, 4, 9},        // ... and kept
        {JAM1, 0xFF, 0xFFFF, 15, false, -6, 10, 50, 10},          // cut to the bitmap
        {JAM2, 0xFF, 0xCCCC, 9, false, 9, 0, 9, 11},              // downwards
        {COMPLEMENT, 0x06, 0xF0F0, 15, false, 17, 11, 17, 1},     // upwards
        {JAM2, 0xFF, 0x7FFF, 15, false, 22, 5, 22, 5},            // one dot
        {JAM1, 0xFF, 0xFFFF, 15, false, -20000, 10, 20000, 10},   // ends more than 32767 apart
        {JAM2, 0xFF, 0xF0F0, 7, false, 32767, 3, -32768, 3},      // ... leftwards, dashed
        {JAM2, 0xFF, 0xCCCC, 15, false, 30, -20000, 30, 20000},   // ... downwards
        {JAM1, 0xFF, 0xFFFF, 15, false, 12, 32767, 12, -32768},   // ... upwards
    };
    constexpr LONG W = 40, H = 12;
    for (const AxisLine &c : cases) {
        RastPort *rp = NewRastPort(W, H, 3);
        ScatterPens(rp, W, H, ULONG(c.x0 * 31 + c.y0));
        std::vector<LONG> pens(size_t(W * H));
        for (LONG y = 0; y < H; y++)
            for (LONG x = 0; x < W; x++) pens[size_t(y * W + x)] = IGraphics->GetPixel(rp, WORD(x), WORD(y));
        PaintModelLine(pens, W, H, c, 6, 3);
        IGraphics->SetAPen(rp, 6);
        IGraphics->SetBPen(rp, 3);
        IGraphics->SetDrMd(rp, c.mode);
        rp->Mask = c.mask;
        IGraphics->Move(rp, c.x0, c.y0);
        rp->LinePtrn = c.pattern;
        rp->linpatcnt = BYTE(c.count);
        if (!c.firstDot) rp->Flags &= ~RPF_FRST_DOT; // as on a line joined to the last
        IGraphics->Draw(rp, c.x1, c.y1);
        for (LONG y = 0; y < H; y++)
            for (LONG x = 0; x < W; x++)
                ASSERT_EQ(IGraphics->GetPixel(rp, WORD(x), WORD(y)), pens[size_t(y * W + x)])
                    << "line " << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1 << ": pixel " << x << "," << y;
        EXPECT_EQ(rp->cp_x, c.x1);
        EXPECT_EQ(rp->cp_y, c.y1);
    }
}

// Any other line, dot by dot from a plain Bresenham of the whole line (the minor step
// taken where the error, started at 2 minor - major, is not negative), with its pattern in
// JAM2, whatever part of it lands on the bitmap.
TEST_F(Drawing, SlopedLinesStepLikeBresenhamHoweverFarApartTheirEnds) {
    struct Case {
        LONG x0, y0, x1, y1;
    } cases[] = {
        {2, 3, 60, 21},                // shallow
        {50, 60, 41, 1},               // steep, up and left
        {-20000, -20000, 20000, 20000}, // diagonal, ends more than 32767 apart
        {20000, -20000, -20000, 20000}, // ... the other diagonal, leftwards
        {-30000, -9980, 30000, 10020},  // slope 1/3
        {-9980, 30000, 10020, -30000},  // slope 3, upwards
        {-20000, 30, 20000, 32},        // 20000:1
        {32767, 40, -32768, 45},        // the ends of the range
    };
    constexpr LONG W = 64, H = 64;
    const UWORD pattern = 0xF38C;
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "line " << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
        std::vector<std::string> expect(size_t(H), std::string(size_t(W), '.'));
        const long long dx = c.x1 - c.x0, dy = c.y1 - c.y0;
        const long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        const long long major = std::max(adx, ady), minor = std::min(adx, ady);
        long long x = c.x0, y = c.y0, err = 2 * minor - major;
        for (long long i = 0; i <= major; i++) {
            if (x >= 0 && y >= 0 && x < W && y < H)
                expect[size_t(y)][size_t(x)] = (pattern >> ((15 - i) & 15)) & 1 ? '1' : '2';
            const bool stepMinor = err >= 0;
            err += stepMinor ? 2 * (minor - major) : 2 * minor;
            if (adx >= ady) {
                x += dx < 0 ? -1 : 1;
                if (stepMinor) y += dy < 0 ? -1 : 1;
            } else {
                y += dy < 0 ? -1 : 1;
                if (stepMinor) x += dx < 0 ? -1 : 1;
            }
        }
        RastPort *rp = NewRastPort(W, H, 2);
        IGraphics->SetAPen(rp, 1);
        IGraphics->SetBPen(rp, 2);
        IGraphics->SetDrMd(rp, JAM2);
        IGraphics->Move(rp, WORD(c.x0), WORD(c.y0));
        rp->LinePtrn = pattern;
        IGraphics->Draw(rp, WORD(c.x1), WORD(c.y1));
        EXPECT_EQ(Picture(rp, 0, 0, W - 1, H - 1), expect);
        EXPECT_EQ(int(UBYTE(rp->linpatcnt)), int(UBYTE(15 - major))) << "the pattern runs on by the whole line";
    }
}

// On direct colour the dots take the rastport's colours, and COMPLEMENT inverts them.
TEST_F(Drawing, RowAndColumnLinesOnDirectColour) {
    RastPort *rp = NewRastPort(24, 6, 32);
    TagItem colours[] = {{RPTAG_APenColor, 0x00A01020}, {RPTAG_BPenColor, 0x00304050}, {RPTAG_DrMd, JAM2}, {TAG_DONE, 0}};
    IGraphics->SetRastPortAttrs(rp, colours);
    rp->LinePtrn = 0xF0F0;
    IGraphics->Move(rp, 21, 2);
    IGraphics->Draw(rp, 2, 2);
    for (LONG x = 0; x < 24; x++) {
        const LONG i = 21 - x;
        const LONG want = x < 2 || x > 21 ? 0 : ((0xF0F0 >> ((15 - i) & 15)) & 1) ? 0xA01020 : 0x304050;
        EXPECT_EQ(IGraphics->GetPixel(rp, WORD(x), 2), want) << x;
    }
    IGraphics->SetDrMd(rp, COMPLEMENT);
    rp->LinePtrn = 0xFFFF;
    IGraphics->Move(rp, 5, 0);
    rp->Flags &= ~RPF_FRST_DOT; // the first dot is left out
    IGraphics->Draw(rp, 5, 5);
    const LONG crossed = ((0xF0F0 >> ((15 - (21 - 5)) & 15)) & 1) ? 0xA01020 : 0x304050;
    for (LONG y = 0; y < 6; y++)
        EXPECT_EQ(IGraphics->GetPixel(rp, 5, WORD(y)), y == 0 ? 0 : 0xFFFFFF ^ (y == 2 ? crossed : 0)) << y;
}

// Through a layer the dots land in each clip rectangle's own bitmap, the pattern running
// on across them; the hidden strip takes none.
TEST_F(Drawing, RowAndColumnLinesCrossALayersClipRectangles) {
    RastPort *screen = NewRastPort(32, 16, 3);
    BitMap *backing = IGraphics->AllocBitMap(16, 5, 3, BMF_CLEAR, nullptr);
    ASSERT_NE(backing, nullptr);
    HandLayer h;
    h.info.BitMap = screen->BitMap;
    h.layer.LayerInfo = &h.info;
    h.layer.bounds = {4, 2, 11, 7};
    h.layer.Flags = LAYERSMART;
    IExec->InitSemaphore(&h.layer.Lock);
    h.visible.bounds = {4, 2, 7, 6};
    h.backed.bounds = {8, 2, 11, 6};
    h.backed.lobs = &h.layer;
    h.backed.BitMap = backing;
    h.hidden.bounds = {4, 7, 11, 7};
    h.hidden.lobs = &h.layer;
    h.visible.Next = &h.backed;
    h.backed.Next = &h.hidden;
    h.layer.ClipRect = &h.visible;
    IGraphics->InitRastPort(&h.rp);
    h.rp.BitMap = screen->BitMap;
    h.rp.Layer = &h.layer;
    h.layer.rp = &h.rp;
    constexpr LONG W = 8, H = 6; // the layer, in its own coordinates
    std::vector<LONG> pens(size_t(W * H), 0);
    const AxisLine lines[] = {
        {JAM2, 0xFF, 0xE38F, 15, false, 0, 1, 7, 1},
        {JAM1, 0xFF, 0xFFFF, 15, false, 9, 3, -2, 3},
        {JAM2, 0xFF, 0xA5A5, 4, false, 5, -1, 5, 7}, // down across the hidden strip
        {COMPLEMENT, 0x05, 0xFFFF, 15, false, 1, 4, 6, 4},
    };
    for (const AxisLine &c : lines) {
        PaintModelLine(pens, W, H, c, 5, 2);
        IGraphics->SetAPen(&h.rp, 5);
        IGraphics->SetBPen(&h.rp, 2);
        IGraphics->SetDrMd(&h.rp, c.mode);
        h.rp.Mask = c.mask;
        IGraphics->Move(&h.rp, c.x0, c.y0);
        h.rp.LinePtrn = c.pattern;
        h.rp.linpatcnt = BYTE(c.count);
        if (!c.firstDot) h.rp.Flags &= ~RPF_FRST_DOT;
        IGraphics->Draw(&h.rp, c.x1, c.y1);
    }
    for (LONG y = 0; y < H; y++)
        for (LONG x = 0; x < W; x++)
            EXPECT_EQ(IGraphics->GetPixel(&h.rp, WORD(x), WORD(y)), y == 5 ? -1 : pens[size_t(y * W + x)])
                << "pixel " << x << "," << y;
    // The obscured half went to the backing store, at its place in a 16-pixel word.
    RastPort brp;
    IGraphics->InitRastPort(&brp);
    brp.BitMap = backing;
    for (LONG y = 0; y < 5; y++)
        for (LONG x = 4; x < 8; x++) EXPECT_EQ(IGraphics->GetPixel(&brp, WORD(x + 4), WORD(y)), pens[size_t(y * W + x)]);
    IGraphics->FreeBitMap(backing);
}

} // namespace

namespace {

// A super-bitmap layer: hidden parts are drawn into the super bitmap, and the visible
// part is synced out to it and copied back in.
TEST_F(Drawing, SuperBitMapLayers) {
    RastPort *screen = NewRastPort(16, 4, 1);
    BitMap *super = IGraphics->AllocBitMap(32, 4, 1, BMF_CLEAR, nullptr);
    ASSERT_NE(super, nullptr);
    Layer_Info info{};
    info.BitMap = screen->BitMap;
    Layer layer{};
    ClipRect visible{}, hidden{};
    visible.bounds = {0, 0, 7, 3};
    hidden.bounds = {8, 0, 15, 3};
    hidden.lobs = &layer;
    visible.Next = &hidden;
    layer.ClipRect = &visible;
    layer.LayerInfo = &info;
    layer.bounds = {0, 0, 15, 3};
    layer.Flags = LAYERSUPER | LAYERSMART;
    layer.SuperBitMap = super;
    IExec->InitSemaphore(&layer.Lock);
    RastPort rp = *screen;
    rp.Layer = &layer;
    layer.rp = &rp;
    IGraphics->SetAPen(&rp, 1);
    IGraphics->FillRastRect(&rp, 6, 1, 9, 1);
    EXPECT_EQ(Row(screen, 1, 0, 15), "......11........");
    RastPort srp;
    IGraphics->InitRastPort(&srp);
    srp.BitMap = super;
    EXPECT_EQ(Row(&srp, 1, 0, 15), "........11......");
    IGraphics->SyncSBitMap(&layer);
    EXPECT_EQ(Row(&srp, 1, 0, 15), "......1111......");
    IGraphics->SetAPen(&srp, 1);
    IGraphics->PutPixel(&srp, 0, 2);
    IGraphics->CopySBitMap(&layer);
    EXPECT_EQ(Row(screen, 2, 0, 15), "1...............");
    IGraphics->FreeBitMap(super);
}

} // namespace
