// Pens on direct-colour screens draw in the colours of the screen's colour map, as the map
// holds them when the drawing happens; planar screens keep pens in their pixels.
#include "graphics_harness.h"
#include <tavro/library_interface.h>
#include <proto/intuition.h>
#include <functional>
#include <set>

// Opens Intuition screens, sets pens 0, A and B in their colour maps, draws with those pens and
// compares the pixels GetPixel returns with the colours the pens should have. The drawing calls
// are listed as DrawingCase entries, which one test runs in separate boxes on 24-bit and 16-bit
// screens. The other tests follow the link between bitmap and colour map: later colour changes,
// friend bitmaps, custom screen bitmaps and swapped viewport buffers. Graphics must be open before
// Intuition and is closed after it, and the Intuition calls here go through this global pointer.
struct IntuitionIFace *IIntuition = nullptr;

namespace {

constexpr ULONG kPenA = 5, kPenB = 6;
// The colours stay distinct after rounding to 16 bits, where they read back as 0x21C342, 0xFF7908
// and 0x4282C6, so a pixel still tells which pen drew it.
constexpr ULONG kColorA = 0x20C040, kColorB = 0xF87808, kColorZero = 0x4080C0;

// Picks one 8-bit gun and repeats it in all four bytes, since the 32-bit colour calls take guns
// that fill the whole ULONG. Gun(0x20C040, 16) is 0x20202020.
ULONG Gun(ULONG rgb, int shift) { return ((rgb >> shift) & 0xFF) * 0x01010101u; }

class ScreenPens : public Graphics {
protected:
    // This hides the harness's function of the same name, and GoogleTest calls only this one, so
    // graphics.library has to be opened from here explicitly.
    static void SetUpTestSuite() {
        Graphics::SetUpTestSuite();
        intuitionBase_.open("intuition.library", 54);
        ASSERT_NE(intuitionBase_.library(), nullptr);
        IIntuition = intuitionBase_.get();
        ASSERT_NE(IIntuition, nullptr);
    }
    static void TearDownTestSuite() {
        intuitionBase_.close();
        Graphics::TearDownTestSuite();
    }

    static Screen *OpenDeep(ULONG depth, BitMap *custom = nullptr) {
        // Without a custom bitmap the last pair becomes TAG_IGNORE, which the tag list skips, so
        // one call serves both kinds of screen. SA_Quiet keeps Intuition from drawing a title bar
        // into the pixels under test.
        return IIntuition->OpenScreenTags(nullptr, SA_Width, 96, SA_Height, 64, SA_Depth, depth, SA_Quiet, TRUE,
                                          custom ? SA_BitMap : TAG_IGNORE, reinterpret_cast<ULONG>(custom), TAG_END);
    }
    static void SetColor(Screen *s, ULONG pen, ULONG rgb) {
        IGraphics->SetRGB32(&s->ViewPort, pen, Gun(rgb, 16), Gun(rgb, 8), Gun(rgb, 0));
    }
    // The colour GetPixel reads back on a screen of this depth (16 bits keep R5G6B5).
    static ULONG ReadBack(ULONG depth, ULONG rgb) {
        // Other depths in these tests hold eight bits per gun and need no rounding.
        if (depth != 16) return rgb;
        // Keeps 5, 6 and 5 bits, then refills the lost low bits from the top ones so that full
        // intensity stays 0xFF. For 0x20C040 the guns become 4, 48 and 8, which widen to 0x21,
        // 0xC3 and 0x42.
        const ULONG r = (rgb >> 19) & 31, g = (rgb >> 10) & 63, b = (rgb >> 3) & 31;
        return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
    }
    // The colours found in a box.
    static std::set<ULONG> ValuesIn(RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1) {
        // Both corners are inclusive. Comparing the set as a whole catches a missing colour as
        // well as a stray one, but not where in the box a colour lies.
        std::set<ULONG> seen;
        for (LONG y = y0; y <= y1; y++)
            for (LONG x = x0; x <= x1; x++) seen.insert(ULONG(IGraphics->GetPixel(rp, WORD(x), WORD(y))));
        return seen;
    }

    static tavro::LibraryInterface<IntuitionIFace> intuitionBase_;
};
tavro::LibraryInterface<IntuitionIFace> ScreenPens::intuitionBase_;

// One drawing call: it draws in the box with pens A and B (and 0), and the box then holds
// exactly the colours of the pens listed.
struct DrawingCase {
    const char *name;
    // Relies on pen A, pen B and JAM1 being set just before the call; a case that needs other pens
    // or another mode sets them itself.
    std::function<void(RastPort *, LONG x, LONG y)> draw; // box x..x+9, y..y+9
    std::vector<ULONG> pens;
    LONG inset; // pixels of the box's edge left out of the check
};

// The area and flood calls' work space, lent to a rastport while it lives.
class AreaWork {
public:
    // InitArea needs five bytes for each vector, hence 40 for eight of them. The raster is one
    // plane of a 96 x 64 screen, 768 bytes, enough for a shape anywhere on it.
    explicit AreaWork(RastPort *rp) : rp_(rp), vectors_(5 * 8), raster_(96 * 64 / 8) {
        IGraphics->InitArea(&ai_, vectors_.data(), 8);
        IGraphics->InitTmpRas(&tr_, raster_.data(), LONG(raster_.size()));
        // The rastport now points into this object, so the object must stay where it is and
        // outlive the area and flood calls.
        rp->AreaInfo = &ai_;
        rp->TmpRas = &tr_;
    }
    // Takes the pointers back before the structures and buffers they lead to are gone; the
    // screen's rastport lives on into the next case.
    ~AreaWork() {
        rp_->AreaInfo = nullptr;
        rp_->TmpRas = nullptr;
    }

private:
    RastPort *rp_;
    std::vector<UBYTE> vectors_, raster_;
    AreaInfo ai_{};
    TmpRas tr_{};
};

// Ten rows of one word each, half set and half clear. A blit ten pixels wide takes eight bits of
// one kind and two of the other, so JAM2 has to use both pens.
const UWORD kTemplate[10] = {0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00};

std::vector<DrawingCase> DrawingCases() {
    auto rect = [](RastPort *rp, LONG x, LONG y) { IGraphics->FillRastRect(rp, WORD(x), WORD(y), WORD(x + 9), WORD(y + 9)); };
    return {
        {"PutPixel",
         [](RastPort *rp, LONG x, LONG y) {
             for (LONG j = 0; j < 10; j++)
                 for (LONG i = 0; i < 10; i++) IGraphics->PutPixel(rp, WORD(x + i), WORD(y + j));
         },
         {kPenA}, 0},
        {"FillRastRect", rect, {kPenA}, 0},
        {"Draw",
         [](RastPort *rp, LONG x, LONG y) {
             for (LONG j = 0; j < 10; j++) {
                 IGraphics->Move(rp, WORD(x), WORD(y + j));
                 IGraphics->Draw(rp, WORD(x + 9), WORD(y + j));
             }
         },
         {kPenA}, 0},
        {"PolyDraw",
         [](RastPort *rp, LONG x, LONG y) {
             // The path starts from the Move position and stops one pixel short of it, because the
             // first line has already drawn that corner. The outline is pen A and the 8 x 8 inside
             // is then filled with pen B.
             const WORD path[] = {WORD(x + 9), WORD(y), WORD(x + 9), WORD(y + 9), WORD(x), WORD(y + 9), WORD(x), WORD(y + 1)};
             IGraphics->Move(rp, WORD(x), WORD(y));
             IGraphics->PolyDraw(rp, 4, path);
             IGraphics->SetAPen(rp, kPenB);
             IGraphics->FillRastRect(rp, WORD(x + 1), WORD(y + 1), WORD(x + 8), WORD(y + 8));
         },
         {kPenA, kPenB}, 0},
        {"Text in JAM2",
         [](RastPort *rp, LONG x, LONG y) {
             // The box beyond the glyph's cell in the background pen too.
             IGraphics->SetAPen(rp, kPenB);
             IGraphics->FillRastRect(rp, WORD(x), WORD(y), WORD(x + 9), WORD(y + 9));
             IGraphics->SetPensAndMode(rp, kPenA, kPenB, JAM2);
             // Text puts its baseline at the current position, so adding TxBaseline places the top
             // of the glyph's cell at y. With y alone the glyph would reach above the box.
             IGraphics->Move(rp, WORD(x), WORD(y + rp->TxBaseline));
             IGraphics->Text(rp, reinterpret_cast<CONST_STRPTR>("M"), 1);
         },
         {kPenA, kPenB}, 0},
        {"BlitTemplate in JAM2",
         [](RastPort *rp, LONG x, LONG y) {
             IGraphics->SetPensAndMode(rp, kPenA, kPenB, JAM2);
             IGraphics->BlitTemplate(reinterpret_cast<const UBYTE *>(kTemplate), 0, 2, rp, WORD(x), WORD(y), 10, 10);
         },
         {kPenA, kPenB}, 0},
        {"BlitPattern",
         [](RastPort *rp, LONG x, LONG y) {
             IGraphics->SetPensAndMode(rp, kPenA, kPenB, JAM2);
             // With neither a mask nor an area pattern the rectangle is solid, so only pen A is
             // expected even in JAM2.
             IGraphics->BlitPattern(rp, nullptr, WORD(x), WORD(y), WORD(x + 9), WORD(y + 9), 0);
         },
         {kPenA}, 0},
        {"EraseRect",
         [](RastPort *rp, LONG x, LONG y) { IGraphics->EraseRect(rp, WORD(x), WORD(y), WORD(x + 9), WORD(y + 9)); },
         {0}, 0},
        {"area fill",
         [](RastPort *rp, LONG x, LONG y) {
             // Must be declared before the shape begins and live past AreaEnd, which is where the
             // collected corners are filled.
             AreaWork work(rp);
             IGraphics->StartAreaShape(rp, WORD(x), WORD(y));
             IGraphics->AreaDraw(rp, WORD(x + 9), WORD(y));
             IGraphics->AreaDraw(rp, WORD(x + 9), WORD(y + 9));
             IGraphics->AreaDraw(rp, WORD(x), WORD(y + 9));
             IGraphics->AreaEnd(rp);
         },
         {kPenA}, 1},
        {"FloodRegion up to the outline pen",
         [](RastPort *rp, LONG x, LONG y) {
             // The outline has to be closed in pen B before the flood starts, or the fill would
             // run out of the box. The flood spreads from inside until it meets the outline pen,
             // leaving a pen B rim around pen A.
             IGraphics->SetAPen(rp, kPenB);
             const WORD box[] = {WORD(x + 9), WORD(y), WORD(x + 9), WORD(y + 9), WORD(x), WORD(y + 9), WORD(x), WORD(y)};
             IGraphics->Move(rp, WORD(x), WORD(y));
             IGraphics->PolyDraw(rp, 4, box);
             IGraphics->SetOutlinePen(rp, kPenB);
             IGraphics->SetAPen(rp, kPenA);
             AreaWork work(rp);
             EXPECT_TRUE(IGraphics->FloodRegion(rp, FLOOD_OUTLINE, WORD(x + 4), WORD(y + 4)));
         },
         {kPenA, kPenB}, 0},
        {"WriteChunkyBlock",
         [](RastPort *rp, LONG x, LONG y) {
             UBYTE pens[100];
             // Rows are ten entries long, an even number, so the pens form vertical stripes: even
             // columns B, odd columns A.
             for (int i = 0; i < 100; i++) pens[i] = UBYTE(i % 2 ? kPenA : kPenB);
             IGraphics->WriteChunkyBlock(rp, UWORD(x), UWORD(y), UWORD(x + 9), UWORD(y + 9), pens, 10);
         },
         {kPenA, kPenB}, 0},
        {"blit from a planar bitmap",
         [](RastPort *rp, LONG x, LONG y) {
             // With eight planes and no friend this bitmap stores pen numbers. The blit has to
             // turn pen 5 into the colour that the screen's map gives it.
             BitMap *planar = IGraphics->AllocBitMap(16, 10, 8, BMF_CLEAR, nullptr);
             RastPort prp;
             IGraphics->InitRastPort(&prp);
             prp.BitMap = planar;
             IGraphics->SetAPen(&prp, kPenA);
             IGraphics->FillRastRect(&prp, 0, 0, 9, 9);
             IGraphics->BlitBitMapToRastPort(planar, 0, 0, rp, WORD(x), WORD(y), 10, 10, 0xC0);
             IGraphics->FreeBitMap(planar);
         },
         {kPenA}, 0},
    };
}

} // namespace

TEST_F(ScreenPens, EveryDrawingCallUsesTheColourMapOnDeepScreens) {
    for (ULONG depth : {24u, 16u}) {
        SCOPED_TRACE(depth);
        Screen *s = OpenDeep(depth);
        ASSERT_NE(s, nullptr);
        RastPort *rp = &s->RastPort;
        // Colours are set before any drawing, since pixels on these screens keep the colour they
        // were drawn with. Pen 0 gets a colour of its own for the EraseRect case.
        SetColor(s, 0, kColorZero);
        SetColor(s, kPenA, kColorA);
        SetColor(s, kPenB, kColorB);
        const std::vector<DrawingCase> cases = DrawingCases();
        LONG cell = 0;
        for (const DrawingCase &c : cases) {
            SCOPED_TRACE(c.name);
            // Boxes of 10 x 10 sit 14 pixels apart, six to a row, so a call that strays does not
            // easily reach its neighbour. Cell 7 lands at x 16, y 30. The 64-line screen has room
            // for three such rows, 18 cases.
            const LONG x = (cell % 6) * 14 + 2, y = 16 + (cell / 6) * 14;
            cell++;
            // Set anew for each case, because the cases before it may have changed pens and mode.
            IGraphics->SetPensAndMode(rp, kPenA, kPenB, JAM1);
            c.draw(rp, x, y);
            std::set<ULONG> wanted;
            for (ULONG pen : c.pens) wanted.insert(ReadBack(depth, pen == kPenA ? kColorA : pen == kPenB ? kColorB : kColorZero));
            // An inset of 1 checks x + 1 to x + 8 only, leaving out the rim of the box.
            EXPECT_EQ(ValuesIn(rp, x + c.inset, y + c.inset, x + 9 - c.inset, y + 9 - c.inset), wanted);
        }
        EXPECT_TRUE(IIntuition->CloseScreen(s));
    }
}

TEST_F(ScreenPens, PensReadBackAsThePenOfTheirColour) {
    for (ULONG depth : {24u, 16u}) {
        SCOPED_TRACE(depth);
        Screen *s = OpenDeep(depth);
        ASSERT_NE(s, nullptr);
        SetColor(s, kPenA, kColorA);
        SetColor(s, kPenB, kColorB);
        UBYTE pens[16] = {}, back[16] = {};
        // The uneven pattern B A A B A A would show a shifted or swapped read. Since back starts
        // as zeros, an entry left unwritten matches neither pen.
        for (int i = 0; i < 16; i++) pens[i] = UBYTE(i % 3 ? kPenA : kPenB);
        IGraphics->WriteChunkyBlock(&s->RastPort, 0, 20, 15, 20, pens, 16);
        // The pixels hold colours, so reading pens means finding the map entry again. At 16 bits
        // pen A's pixel reads 0x21C342 while the map was given 0x20C040, and pen 5 must still be
        // found.
        EXPECT_EQ(IGraphics->ReadPixelBlock8(&s->RastPort, 0, 20, 15, 20, back, nullptr), 16);
        EXPECT_EQ(std::vector<UBYTE>(back, back + 16), std::vector<UBYTE>(pens, pens + 16));
        EXPECT_TRUE(IIntuition->CloseScreen(s));
    }
}

TEST_F(ScreenPens, TheColourIsTheOneTheMapHoldsWhenDrawing) {
    Screen *s = OpenDeep(24);
    ASSERT_NE(s, nullptr);
    RastPort *rp = &s->RastPort;
    ColorMap *cm = s->ViewPort.ColorMap;
    struct Change {
        const char *how;
        std::function<ULONG()> pen; // sets a pen's colour to 0x123456 and answers the pen
        // True for pens that were obtained from the colour map and so have to be released after
        // use.
        bool obtained;
    };
    // The functions refer to s and cm and run only when the loop calls them, so each one meets the
    // map as the earlier entries left it.
    const Change changes[] = {
        {"SetRGB32", [&] { SetColor(s, 7, 0x123456); return 7u; }, false},
        {"SetRGB32CM", [&] { IGraphics->SetRGB32CM(cm, 8, Gun(0x123456, 16), Gun(0x123456, 8), Gun(0x123456, 0)); return 8u; }, false},
        {"LoadRGB32",
         [&] {
             // The first word holds the count in its upper half and the first pen in its lower
             // half, here one colour from pen 9. Three guns follow, and the zero ends the list.
             const ULONG table[] = {(1u << 16) | 9, Gun(0x123456, 16), Gun(0x123456, 8), Gun(0x123456, 0), 0};
             IGraphics->LoadRGB32(&s->ViewPort, table);
             return 9u;
         },
         false},
        {"ObtainPen of a free pen",
         [&] { return ULONG(IGraphics->ObtainPen(cm, ULONG(-1), Gun(0x123456, 16), Gun(0x123456, 8), Gun(0x123456, 0), 0)); },
         true},
        {"FindBestPenTags, exact",
         [&] {
             return ULONG(IGraphics->FindBestPenTags(cm, Gun(0x123456, 16), Gun(0x123456, 8), Gun(0x123456, 0), OBP_Precision,
                                                     ULONG(PRECISION_EXACT), TAG_END));
         },
         true},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.how);
        const ULONG pen = c.pen();
        // A failed ObtainPen answers -1, which becomes a huge ULONG and stops here before it is
        // used as a pen.
        ASSERT_LT(pen, 256u);
        IGraphics->SetAPen(rp, pen);
        IGraphics->FillRastRect(rp, 2, 20, 11, 29);
        EXPECT_EQ(ValuesIn(rp, 2, 20, 11, 29), std::set<ULONG>{0x123456});
        // A later change shows in later drawing; what was drawn keeps its colour.
        SetColor(s, pen, 0xABCDEF);
        // This box adjoins the first one, so columns 11 and 12 show the old and the new colour
        // side by side.
        IGraphics->FillRastRect(rp, 12, 20, 21, 29);
        EXPECT_EQ(IGraphics->GetPixel(rp, 12, 20), 0xABCDEF);
        EXPECT_EQ(IGraphics->GetPixel(rp, 11, 20), 0x123456);
        if (c.obtained) IGraphics->ReleasePen(cm, pen);
    }
    EXPECT_TRUE(IIntuition->CloseScreen(s));
}

TEST_F(ScreenPens, FriendBitmapsShareTheScreensColoursAndOutliveIt) {
    Screen *s = OpenDeep(24);
    ASSERT_NE(s, nullptr);
    SetColor(s, kPenA, kColorA);
    // The screen's bitmap is passed as friend; that is the buffer's only tie to the screen's
    // colour map.
    BitMap *buffer = IGraphics->AllocBitMap(16, 16, 24, BMF_CLEAR, s->RastPort.BitMap);
    ASSERT_NE(buffer, nullptr);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = buffer;
    IGraphics->SetAPen(&rp, kPenA);
    IGraphics->PutPixel(&rp, 0, 0);
    EXPECT_EQ(IGraphics->GetPixel(&rp, 0, 0), LONG(kColorA));
    SetColor(s, kPenA, kColorB);
    IGraphics->PutPixel(&rp, 1, 0);
    EXPECT_EQ(IGraphics->GetPixel(&rp, 1, 0), LONG(kColorB)) << "the friend follows the screen's map";
    EXPECT_TRUE(IIntuition->CloseScreen(s));
    // The map's last colours stay with the friend until it is freed.
    IGraphics->PutPixel(&rp, 2, 0);
    // Pen A was last set to colour B, and the buffer must still find that after its screen has
    // closed.
    EXPECT_EQ(IGraphics->GetPixel(&rp, 2, 0), LONG(kColorB));
    IGraphics->FreeBitMap(buffer);

    // A bitmap no screen shows keeps the built-in colours.
    RastPort *loose = NewRastPort(16, 4, 24);
    IGraphics->SetAPen(loose, 2);
    IGraphics->PutPixel(loose, 0, 0);
    // Pen 2 was never given a colour here, so this value comes from the defaults.
    EXPECT_EQ(IGraphics->GetPixel(loose, 0, 0), 0x999999);
}

TEST_F(ScreenPens, ACustomBitmapTakesTheColoursOfEachScreenThatShowsIt) {
    BitMap *custom = IGraphics->AllocBitMap(96, 64, 24, BMF_CLEAR | BMF_DISPLAYABLE, nullptr);
    ASSERT_NE(custom, nullptr);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = custom;
    for (ULONG color : {kColorA, kColorB}) {
        Screen *s = OpenDeep(24, custom);
        ASSERT_NE(s, nullptr);
        SetColor(s, kPenA, color);
        IGraphics->SetAPen(&s->RastPort, kPenA);
        IGraphics->PutPixel(&s->RastPort, 3, 30);
        // Read through a separate rastport on the custom bitmap, which proves that the screen
        // draws into that very bitmap. In the second round the pixel must change from colour A to
        // colour B.
        EXPECT_EQ(IGraphics->GetPixel(&rp, 3, 30), LONG(color));
        EXPECT_TRUE(IIntuition->CloseScreen(s));
    }
    // The bitmap belongs to the test, not to the screens, and is freed only after the last of them
    // has closed.
    IGraphics->FreeBitMap(custom);
}

TEST_F(ScreenPens, BitmapsSwappedIntoAViewportTakeItsColours) {
    RastPort *front = NewRastPort(16, 4, 24);
    RastPort *back = NewRastPort(16, 4, 24);
    ViewPort vp;
    IGraphics->InitVPort(&vp);
    RasInfo ri{};
    ri.BitMap = front->BitMap;
    vp.RasInfo = &ri;
    ColorMap *cm = IGraphics->GetColorMap(256);
    ASSERT_NE(cm, nullptr);
    vp.ColorMap = cm;
    // Map and viewport are linked both ways: the viewport points to the map, and this tag tells
    // the map its viewport.
    IGraphics->VideoControlTags(cm, VTAG_ATTACH_CM_SET, reinterpret_cast<ULONG>(&vp), TAG_END);
    IGraphics->SwapViewportBitMap(&vp, back->BitMap, nullptr);
    // The colour is set after the swap, when only the back bitmap is in the viewport, yet the
    // front one must follow it too.
    IGraphics->SetRGB32(&vp, kPenA, Gun(kColorA, 16), Gun(kColorA, 8), Gun(kColorA, 0));
    for (RastPort *rp : {front, back}) {
        IGraphics->SetAPen(rp, kPenA);
        IGraphics->PutPixel(rp, 0, 0);
        EXPECT_EQ(IGraphics->GetPixel(rp, 0, 0), LONG(kColorA)) << "both buffers of the viewport";
    }
    IGraphics->FreeColorMap(cm);
}

TEST_F(ScreenPens, PlanarScreensKeepPensInTheirPixels) {
    Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, 64, SA_Height, 32, SA_Depth, 8, SA_Quiet, TRUE, TAG_END);
    ASSERT_NE(s, nullptr);
    // Pen 0x85 has bit 7 set, so the fill reaches the eighth plane.
    SetColor(s, 0x85, kColorA);
    IGraphics->SetAPen(&s->RastPort, 0x85);
    IGraphics->FillRastRect(&s->RastPort, 0, 16, 9, 25);
    EXPECT_EQ(ValuesIn(&s->RastPort, 0, 16, 9, 25), std::set<ULONG>{0x85}) << "the top plane is a plane, not a pen table";
    // GetRGB4 keeps the top four bits of each gun: 0x20, 0xC0 and 0x40 give 0x2C4. The map holds
    // the colour while the pixels hold the pen.
    EXPECT_EQ(IGraphics->GetRGB4(s->ViewPort.ColorMap, 0x85), 0x2C4u);
    EXPECT_TRUE(IIntuition->CloseScreen(s));
}
