// Colour maps and pen sharing.
#include "graphics_harness.h"
#include "png_reader.h"
#include <tavro/png.h>
#include <string>
#include <vector>

namespace {

// Replaces one slot of the graphics interface for the life of the object.
class ReplacedMethod {
public:
    ReplacedMethod(LONG offset, APTR fn) : offset_(offset) {
        old_ = IExec->SetMethod(reinterpret_cast<Interface *>(IGraphics), offset, fn);
    }
    ~ReplacedMethod() { IExec->SetMethod(reinterpret_cast<Interface *>(IGraphics), offset_, old_); }

private:
    LONG offset_;
    APTR old_;
};

class Colors : public Graphics {};

ULONG Gun(UBYTE v) { return ULONG(v) * 0x01010101u; }

std::vector<ULONG> RGB(const ColorMap *cm, ULONG pen) {
    std::vector<ULONG> c(3);
    IGraphics->GetRGB32(cm, pen, 1, c.data());
    return c;
}

TEST_F(Colors, MapsKeepEightBitsPerGun) {
    EXPECT_EQ(IGraphics->GetColorMap(0), nullptr);
    EXPECT_EQ(IGraphics->GetColorMap(257), nullptr);
    ColorMap *cm = IGraphics->GetColorMap(32);
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->Count, 32);
    ASSERT_NE(cm->PalExtra, nullptr);

    // 32-bit guns keep their top byte, read back repeated in all four bytes.
    IGraphics->SetRGB32CM(cm, 7, 0x12345678, 0xFEDCBA98, 0x0F0F0F0F);
    EXPECT_EQ(RGB(cm, 7), (std::vector<ULONG>{0x12121212, 0xFEFEFEFE, 0x0F0F0F0F}));
    EXPECT_EQ(IGraphics->GetRGB4(cm, 7), 0x1F0u);
    // Entries beyond the map are not written.
    IGraphics->SetRGB32CM(cm, 32, 0xFFFFFFFF, 0, 0);
    EXPECT_EQ(IGraphics->GetRGB4(cm, 32), 0xFFFFFFFFu);

    ViewPort vp{};
    vp.ColorMap = cm;
    // A run table: {count << 16 | first, guns...}, ended by a zero count.
    const ULONG table[] = {2u << 16 | 3, Gun(0x11), Gun(0x22), Gun(0x33), Gun(0x44), Gun(0x55), Gun(0x66), 0};
    IGraphics->LoadRGB32(&vp, table);
    EXPECT_EQ(RGB(cm, 3), (std::vector<ULONG>{Gun(0x11), Gun(0x22), Gun(0x33)}));
    EXPECT_EQ(RGB(cm, 4), (std::vector<ULONG>{Gun(0x44), Gun(0x55), Gun(0x66)}));

    // 4-bit guns widen by repeating the nibble.
    const UWORD four[] = {0x0F00, 0x00A5};
    IGraphics->LoadRGB4(&vp, four, 2);
    EXPECT_EQ(RGB(cm, 0), (std::vector<ULONG>{Gun(0xFF), 0, 0}));
    EXPECT_EQ(RGB(cm, 1), (std::vector<ULONG>{0, Gun(0xAA), Gun(0x55)}));
    IGraphics->SetRGB4(&vp, 2, 1, 2, 3);
    EXPECT_EQ(IGraphics->GetRGB4(cm, 2), 0x123u);
    IGraphics->FreeColorMap(cm);
}

TEST_F(Colors, ExclusiveAndSharedPensCountTheirUsers) {
    ColorMap *cm = IGraphics->GetColorMap(16);
    PaletteExtra *pe = cm->PalExtra;
    EXPECT_EQ(pe->pe_NFree, 16);
    EXPECT_EQ(pe->pe_NShared, 0);

    // Any free pen comes from the top, leaving the low pens a screen uses alone.
    LONG mine = IGraphics->ObtainPen(cm, ULONG(-1), Gun(0x80), 0, 0, PEN_EXCLUSIVE);
    EXPECT_EQ(mine, 15);
    EXPECT_EQ(RGB(cm, 15)[0], Gun(0x80));
    EXPECT_EQ(IGraphics->ObtainPen(cm, 15, 0, 0, 0, 0), -1) << "an exclusive pen is nobody else's";
    EXPECT_EQ(pe->pe_NFree, 15);

    // A specific pen, shared, keeping its colour.
    const std::vector<ULONG> before = RGB(cm, 5);
    EXPECT_EQ(IGraphics->ObtainPen(cm, 5, 0, 0, 0, PEN_NO_SETCOLOR), 5);
    EXPECT_EQ(RGB(cm, 5), before);
    EXPECT_EQ(IGraphics->ObtainPen(cm, 5, Gun(1), Gun(2), Gun(3), 0), 5) << "shared again";
    EXPECT_EQ(RGB(cm, 5), before) << "sharing does not change the colour others see";
    EXPECT_EQ(pe->pe_RefCnt[5], 2);
    EXPECT_EQ(IGraphics->ObtainPen(cm, 5, 0, 0, 0, PEN_EXCLUSIVE), -1);

    IGraphics->ReleasePen(cm, 5);
    EXPECT_EQ(pe->pe_RefCnt[5], 1);
    EXPECT_EQ(IGraphics->ObtainPen(cm, 5, 0, 0, 0, PEN_EXCLUSIVE), -1) << "still one user";
    IGraphics->ReleasePen(cm, 5);
    EXPECT_EQ(pe->pe_NShared, 0);
    IGraphics->ReleasePen(cm, 5); // a second release of a free pen changes nothing
    IGraphics->ReleasePen(cm, ULONG(-1));
    EXPECT_EQ(pe->pe_NFree, 15);
    EXPECT_EQ(IGraphics->ObtainPen(cm, 5, 0, 0, 0, PEN_EXCLUSIVE), 5) << "free again";

    IGraphics->ReleasePen(cm, 15);
    IGraphics->ReleasePen(cm, 5);
    EXPECT_EQ(pe->pe_NFree, 16);
    EXPECT_EQ(IGraphics->ObtainPen(cm, 16, 0, 0, 0, 0), -1) << "no such pen";
    IGraphics->FreeColorMap(cm);
}

TEST_F(Colors, BestPenSharesCloseColoursAndAllocatesOthers) {
    ColorMap *cm = IGraphics->GetColorMap(4);
    PaletteExtra *pe = cm->PalExtra;
    const TagItem exact[] = {{OBP_Precision, ULONG(PRECISION_EXACT)}, {OBP_FailIfBad, TRUE}, {TAG_DONE, 0}};

    // No shared pen yet: a free one is taken and given the colour.
    LONG red = IGraphics->FindBestPen(cm, 0xFF000000, 0, 0, nullptr);
    ASSERT_EQ(red, 3);
    EXPECT_EQ(RGB(cm, 3), (std::vector<ULONG>{Gun(0xFF), 0, 0}));
    EXPECT_EQ(pe->pe_NShared, 1);
    // The same colour again shares it; only the top byte of each gun counts.
    EXPECT_EQ(IGraphics->FindBestPenTags(cm, 0xFF123456, 0x00FFFFFF, 0, OBP_Precision, PRECISION_EXACT, TAG_DONE), red);
    EXPECT_EQ(pe->pe_RefCnt[3], 2);

    // An exact request for another colour allocates while free pens last ...
    LONG green = IGraphics->FindBestPen(cm, 0, 0xFF000000, 0, exact);
    LONG blue = IGraphics->FindBestPen(cm, 0, 0, 0xFF000000, exact);
    LONG grey = IGraphics->FindBestPen(cm, 0x80000000, 0x80000000, 0x80000000, exact);
    EXPECT_EQ(green, 2);
    EXPECT_EQ(blue, 1);
    EXPECT_EQ(grey, 0);
    EXPECT_EQ(pe->pe_NFree, 0);
    // ... then fails when it must be exact, or takes the closest shared pen otherwise.
    EXPECT_EQ(IGraphics->FindBestPen(cm, 0xF0000000, 0x10000000, 0, exact), -1);
    EXPECT_EQ(IGraphics->FindBestPen(cm, 0xF0000000, 0x10000000, 0, nullptr), red);
    EXPECT_EQ(pe->pe_RefCnt[3], 3);

    // Each successful call counts one user; releasing them all frees the pen.
    for (int i = 0; i < 3; i++) IGraphics->ReleasePen(cm, ULONG(red));
    EXPECT_EQ(pe->pe_NFree, 1);
    EXPECT_EQ(pe->pe_FirstFree, 3);

    // FindColor only looks: the nearest entry, within the pens asked about.
    EXPECT_EQ(IGraphics->FindColor(cm, 0, 0x10000000, 0xF0000000, -1), blue);
    EXPECT_EQ(IGraphics->FindColor(cm, 0, 0x10000000, 0xF0000000, 0), 0);
    for (LONG pen : {green, blue, grey}) IGraphics->ReleasePen(cm, ULONG(pen));
    IGraphics->FreeColorMap(cm);
}

ViewPort *gSeenViewPort;
ULONG gSeenPen;
int gSetRGB32Calls;
void CountingSetRGB32(GfxIFace *, ViewPort *vp, ULONG pen, ULONG, ULONG, ULONG) {
    gSeenViewPort = vp;
    gSeenPen = pen;
    gSetRGB32Calls++;
}

// Pen allocation sets colours through the interface, so a replaced SetRGB32 sees them.
TEST_F(Colors, PenColoursGoThroughTheReplaceableSetRGB32) {
    ColorMap *cm = IGraphics->GetColorMap(8);
    ViewPort vp{};
    vp.ColorMap = cm;
    ASSERT_EQ(IGraphics->AttachPalExtra(cm, &vp), 0);
    gSetRGB32Calls = 0;
    {
        ReplacedMethod replaced(IFACE_SLOT_OFFSET(145), reinterpret_cast<APTR>(CountingSetRGB32));
        LONG pen = IGraphics->FindBestPen(cm, 0x12000000, 0x34000000, 0x56000000, nullptr);
        EXPECT_EQ(gSetRGB32Calls, 1);
        EXPECT_EQ(gSeenViewPort, &vp);
        EXPECT_EQ(gSeenPen, ULONG(pen));
        LONG other = IGraphics->ObtainPen(cm, ULONG(-1), 0, 0, 0, 0);
        EXPECT_EQ(gSetRGB32Calls, 2);
        IGraphics->ObtainPen(cm, ULONG(-1), 0, 0, 0, PEN_NO_SETCOLOR | PEN_EXCLUSIVE);
        EXPECT_EQ(gSetRGB32Calls, 2);
        IGraphics->ReleasePen(cm, ULONG(pen));
        IGraphics->ReleasePen(cm, ULONG(other));
    }
    IGraphics->FreeColorMap(cm);
}

// The colour of pixel (x, 0) in a picture, as libpng reads the file.
ULONG PictureColour(const std::string &path, ULONG x) {
    tavro::testing::PngPicture picture;
    if (!tavro::testing::ReadPng(path, &picture) || x >= picture.width) return 0xFFFFFFFF;
    return picture.At(x, 0);
}

// Pixels of a pen bitmap hold pens: a new colour for a pen shows in the next picture of
// the bitmap without anything drawn again.
TEST_F(Colors, APaletteChangeShowsWithoutARedraw) {
    ColorMap *cm = IGraphics->GetColorMap(8);
    ViewPort vp{};
    vp.ColorMap = cm;
    RastPort *rp = NewRastPort(2, 1, 3);
    IGraphics->SetAPen(rp, 5);
    IGraphics->PutPixel(rp, 1, 0);
    IGraphics->SetRGB32(&vp, 5, Gun(0x12), Gun(0x34), Gun(0x56));
    const std::string path = tavro::testing::TreeRoot() + "/palette.png";
    ASSERT_TRUE(tavro::WriteBitMapPNG(path.c_str(), rp->BitMap, cm));
    EXPECT_EQ(PictureColour(path, 1), 0x123456u);

    IGraphics->SetRGB32(&vp, 5, Gun(0xAB), Gun(0xCD), Gun(0xEF));
    EXPECT_EQ(IGraphics->GetPixel(rp, 1, 0), 5) << "the pixel still holds its pen";
    ASSERT_TRUE(tavro::WriteBitMapPNG(path.c_str(), rp->BitMap, cm));
    EXPECT_EQ(PictureColour(path, 1), 0xABCDEFu);
    IGraphics->FreeColorMap(cm);
}

} // namespace
