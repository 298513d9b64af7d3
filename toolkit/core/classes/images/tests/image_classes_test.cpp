// Image.kel, Bitmap.kel and Bodychunk.kel in real windows on 8-bit and 24-bit screens,
// read back from the screens: image states of every image-text form, netpbm's ILBM pictures
// shown as ilbmtoppm reads them, transparency, and damaged bodies refused.
#include "gadget_window_fixture.h"
#include "ilbm_fixture.h"
#include <filesystem>
#include <graphics/view.h>
#include <opened_library.h>
#include <proto/dos.h>
#include <intuition/intuition.h>
#include <kel/renderinfo.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/image.h>
#include <kel/ids/services.h>

struct DOSIFace *IDOS = nullptr;

using namespace kel::testing;

namespace {

constexpr LONG kSide = 24;

class ImageClassesTest : public GadgetWindowTest {
protected:
    // The radio button's brushes: a pair made by netpbm, the selected one mirrored.
    static void SetUpTestSuite() {
        GadgetWindowTest::SetUpTestSuite();
        const std::filesystem::path dir = std::filesystem::path(tavro::testing::TreeRoot()) / "kel/Images/default_TV4";
        std::filesystem::create_directories(dir);
        for (const char *end : {".mf0", ".mf1"})
            std::filesystem::copy_file(std::string(KEL_BRUSH_DIR) + "/ArrowUp" + end, dir / (std::string("RadioButton") + end),
                                       std::filesystem::copy_options::overwrite_existing);
        tavro::testing::OpenedLibrary<DOSIFace> dos("dos.library", 36);
        IDOS = dos.iface;
        IDOS->AssignLock("KEL", IDOS->Lock("SYS:kel", SHARED_LOCK));
        IDOS = nullptr;
    }
    // A frameless object of a fixed size, alone in a window.
    Object *Make(const char *cls, std::vector<TagItem> tags, LONG w = kSide, LONG h = kSide) {
        tags.insert(tags.end(), {{KELA_Area_Frame, 0}, {KELA_Area_FixedWidth, ULONG(w)}, {KELA_Area_FixedHeight, ULONG(h)}});
        Object *o = New(cls, tags);
        EXPECT_NE(o, nullptr) << cls;
        return o;
    }
    // A window pixel as 0xRRGGBB, whatever the screen's depth.
    static ULONG Colour(Object *win, LONG x, LONG y) {
        const LONG px = Pixel(win, x, y);
        Screen *s = SystemWindow(win)->WScreen;
        if (IGraphics->GetBitMapAttr(s->RastPort.BitMap, BMA_DEPTH) > 8) return ULONG(px) & 0xffffff;
        ULONG rgb[3];
        IGraphics->GetRGB32(s->ViewPort.ColorMap, ULONG(px), 1, rgb);
        return (rgb[0] >> 24) << 16 | (rgb[1] >> 24) << 8 | rgb[2] >> 24;
    }
    static ULONG PenColour(Object *win, ULONG pen) {
        ULONG rgb[3];
        IGraphics->GetRGB32(SystemWindow(win)->WScreen->ViewPort.ColorMap, pen, 1, rgb);
        return (rgb[0] >> 24) << 16 | (rgb[1] >> 24) << 8 | rgb[2] >> 24;
    }
    // The colours of the object's inner box, row by row.
    static std::vector<ULONG> Inner(Object *win, Object *o) {
        const KEL_AreaData *a = AreaOf(o);
        std::vector<ULONG> out;
        for (LONG y = a->mad_Top + a->mad_AddTop; y < a->mad_Top + a->mad_Height - a->mad_SubHeight + a->mad_AddTop; y++)
            for (LONG x = a->mad_Left + a->mad_AddLeft; x < a->mad_Left + a->mad_AddLeft + a->mad_Width - a->mad_SubWidth; x++)
                out.push_back(Colour(win, x, y));
        return out;
    }
    static ULONG ToolkitPen(Object *o, int n) { return AreaOf(o)->mad_RenderInfo->Pens[n]; }
};

bool AllAre(const std::vector<ULONG> &pixels, ULONG colour) {
    for (ULONG p : pixels)
        if (p != colour) return false;
    return !pixels.empty();
}

// What each image-text form draws in the normal and the selected state, on both depths; a
// disabled object gets the ghosting pattern in the shadow pen over what it showed.
TEST_F(ImageClassesTest, ImageStatesOfEverySpecForm) {
    enum Expect { Fill, NothingThenMark, StatesDiffer, Gradient, Planar };
    struct Case {
        const char *spec; // null: a platform image structure filled by its PlaneOnOff
        ULONG number;     // a standard image number given instead of a text
        Expect expect;
        ULONG rgb; // Fill: the colour, 0x1000000 + n for toolkit pen n
    } cases[] = {
        {"2:rffffffff,00000000,00000000", 0, Fill, 0xff0000},
        {"0:128", 0, Fill, 0x1000002},
        {"1:4", 0, NothingThenMark, 0},
        {"7:1|rffffffff,00000000,00000000|r00000000,00000000,ffffffff", 0, Gradient, 0},
        {nullptr, 16, StatesDiffer, 0},
        {"6:16", 0, StatesDiffer, 0},
        {"3:default_TV4/RadioButton.mf0", 0, StatesDiffer, 0},
        {nullptr, 0, Planar, 0},
    };
    // Plane 0 from the data, a full row every other row; plane 1 set by PlaneOnOff: pens
    // 3 and 2 in turn.
    std::vector<UWORD> plane(2 * kSide);
    for (LONG y = 0; y < kSide; y += 2) plane[size_t(2 * y)] = plane[size_t(2 * y + 1)] = 0xffff;
    struct Image platform{};
    platform.Width = kSide;
    platform.Height = kSide;
    platform.Depth = 1;
    platform.ImageData = plane.data();
    platform.PlanePick = 1;
    platform.PlaneOnOff = 2;
    for (bool deep : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.spec ? c.spec : c.number ? "standard image" : "platform image") +
                         (deep ? " deep" : " 8-bit"));
            std::vector<TagItem> tags;
            if (c.spec) tags.push_back({KELA_Image_Spec, Addr(c.spec)});
            else if (c.number) tags.push_back({KELA_Image_Spec, c.number});
            else tags.push_back({KELA_Image_PlatformImage, Addr(&platform)});
            tags.push_back({KELA_Image_Grow, TRUE});
            Object *img = Make("Image.kel", tags);
            Object *blank = Make("Image.kel", {{KELA_Image_Spec, Addr("")}, {KELA_Image_Grow, TRUE}});
            Object *win = Show(Group({img, blank}), deep);
            const auto normal = Inner(win, img);
            Set(img, {{KELA_Image_State, 1}});
            RunLoopUntilIdle(app_);
            const auto selected = Inner(win, img);
            switch (c.expect) {
            case Fill: {
                const ULONG want = c.rgb >= 0x2000000   ? PenColour(win, c.rgb & 0xff)
                                   : c.rgb >= 0x1000000 ? PenColour(win, ToolkitPen(img, c.rgb & 0xff))
                                                        : c.rgb;
                EXPECT_TRUE(AllAre(normal, want));
                EXPECT_TRUE(AllAre(selected, want));
                break;
            }
            case NothingThenMark:
                EXPECT_EQ(normal, Inner(win, blank)) << "state 0 draws no mark";
                EXPECT_NE(selected, normal);
                break;
            case StatesDiffer: EXPECT_NE(selected, normal); break;
            case Gradient:
                EXPECT_EQ(selected, normal);
                EXPECT_GT(normal.front() >> 16, normal.back() >> 16) << "red at the top, blue at the bottom";
                EXPECT_LT(normal.front() & 0xff, normal.back() & 0xff);
                break;
            case Planar:
                for (LONG y = 0; y < kSide; y++)
                    EXPECT_EQ(normal[size_t(y * kSide + 5)], PenColour(win, y % 2 ? 2 : 3)) << y;
                break;
            }
            Set(img, {{KELA_Area_Disabled, TRUE}});
            RunLoopUntilIdle(app_);
            const auto disabled = Inner(win, img);
            const ULONG shadow = PenColour(win, ToolkitPen(img, KELPEN_SHADOW));
            size_t ghosted = 0;
            for (size_t k = 0; k < disabled.size(); k++)
                if (disabled[k] != selected[k]) {
                    EXPECT_EQ(disabled[k], shadow) << k;
                    ghosted++;
                }
            EXPECT_GT(ghosted, disabled.size() / 16) << "the ghosting pattern covers the image";
            DisposeWindow(win);
        }
}

TEST_F(ImageClassesTest, ImageStateChangesNotifyOnlyRealChangesAndSelectedSetsTheState) {
    Object *img = Make("Image.kel", {{KELA_Image_Spec, Addr("1:4")}, {KELA_Image_Grow, TRUE}});
    Object *win = Show(Group({img}));
    const auto plain = Inner(win, img);
    auto *states = Watch(img, KELA_Image_State);
    Set(img, {{KELA_Image_State, 0}});
    Set(img, {{KELA_Image_State, 1}});
    Set(img, {{KELA_Image_State, 1}});
    EXPECT_EQ(*states, (std::vector<ULONG>{1}));
    RunLoopUntilIdle(app_);
    const auto marked = Inner(win, img);
    ASSERT_NE(marked, plain);
    // Selected FALSE makes any state 0; TRUE makes 0 into 1.
    Set(img, {{KELA_Image_State, 3}});
    Set(img, {{KELA_Area_Selected, FALSE}});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Inner(win, img), plain);
    Set(img, {{KELA_Area_Selected, TRUE}});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Inner(win, img), marked);
    DisposeWindow(win);
}

// A radio button's image shows its state: the chosen row's brush differs from the others
// and follows the choice.
TEST_F(ImageClassesTest, RadioImagesShowWhichEntryIsChosen) {
    const char *two[] = {"Left", "Right", nullptr};
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "deep" : "8-bit");
        Object *r = New("Radio.kel", {{KELA_Radio_Entries, Addr(two)}, {KELA_Radio_Active, 0}});
        ASSERT_NE(r, nullptr);
        auto image = [&](LONG i) {
            Object *row = reinterpret_cast<Object *>(Do(r, {KELM_Family_GetChild, ULONG(i)}));
            return reinterpret_cast<Object *>(Do(row, {KELM_Family_GetChild, 0}));
        };
        Object *win = Show(Group({r}), deep);
        const auto chosen = Inner(win, image(0)), other = Inner(win, image(1));
        ASSERT_FALSE(chosen.empty());
        EXPECT_NE(chosen, other);
        Set(r, {{KELA_Radio_Active, 1}});
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Inner(win, image(0)), other);
        EXPECT_EQ(Inner(win, image(1)), chosen);
        DisposeWindow(win);
    }
}

// Sizes: the image text's limits, widened by grow, the font's "n" scaling the default, and a
// centred image drawn at its minimum in the middle of a larger box.
TEST_F(ImageClassesTest, ImageSizesFollowGrowScaleAndCentring) {
    auto minmax = [&](std::vector<TagItem> tags) {
        tags.push_back({KELA_Area_Frame, 0});
        Object *img = New("Image.kel", tags);
        Object *win = Show(Group({img}));
        KEL_MinMax mm = AreaOf(img)->mad_MinMax;
        DisposeWindow(win);
        return std::vector<LONG>{mm.MinWidth, mm.MinHeight, mm.MaxWidth, mm.MaxHeight};
    };
    // A colour fill: minimum 0 (as the cache gives it), maximum 10000, default 8.
    EXPECT_EQ(minmax({{KELA_Image_Spec, Addr("2:rffffffff,00000000,00000000")}}), (std::vector<LONG>{0, 0, 0, 0}));
    EXPECT_EQ(minmax({{KELA_Image_Spec, Addr("2:rffffffff,00000000,00000000")}, {KELA_Image_Grow, TRUE}}),
              (std::vector<LONG>{0, 0, 10000, 10000}));
    EXPECT_EQ(minmax({{KELA_Image_Spec, Addr("2:rffffffff,00000000,00000000")}, {KELA_Image_CentreAtMinimum, TRUE}}),
              (std::vector<LONG>{0, 0, 10000, 10000}));
    // Scaled by the font: the default 8 times an eighth of the "n" width (screen font).
    Object *probe = New("Image.kel", {{KELA_Image_Spec, Addr("0:128")}, {KELA_Area_Frame, 0}});
    Object *win = Show(Group({probe}));
    KEL_RenderInfo *ri = AreaOf(probe)->mad_RenderInfo;
    const ULONG n = kel_->KELP_TextDimA(ri, AreaOf(probe)->mad_Font, "n", 1, nullptr, nullptr);
    DisposeWindow(win);
    const LONG w = LONG(n & 0xffff) * 8 * 32 >> 8, h = LONG(n >> 16) * 8 * 32 >> 8;
    EXPECT_EQ(minmax({{KELA_Image_Spec, Addr("0:128")}, {KELA_Image_ScaleToFont, TRUE}}),
              (std::vector<LONG>{w, h, w, h}));
}

// The pictures netpbm made, shown by Bodychunk objects with their colour maps: every
// pixel as ilbmtoppm reads the file, on both screens, compressed and not, 3 to 8 planes.
TEST_F(ImageClassesTest, BodychunkShowsNetpbmPicturesAsIlbmtoppmReadsThem) {
    for (bool deep : {false, true})
        for (const char *name : {"packed", "plain", "wide", "deep"}) {
            SCOPED_TRACE(std::string(name) + (deep ? " deep" : " 8-bit"));
            const std::string base = std::string(KEL_ILBM_DIR) + "/" + name;
            const Ilbm ilbm = ReadIlbm(base + ".ilbm");
            const auto expected = ReadPpm(base + ".ppm");
            ASSERT_EQ(expected.size(), ilbm.bmhd.height);
            std::vector<ULONG> colours(3u << ilbm.bmhd.depth, 0);
            for (size_t i = 0; i < ilbm.palette.size() && 3 * i < colours.size(); i++)
                for (int g = 0; g < 3; g++) colours[3 * i + g] = ((ilbm.palette[i] >> (16 - 8 * g)) & 0xff) * 0x01010101u;
            Object *body = Make("Bodychunk.kel",
                                {{KELA_Bodychunk_Body, Addr(ilbm.body.data())},
                                 {KELA_Bodychunk_BodySize, ULONG(ilbm.body.size())},
                                 {KELA_Bodychunk_Depth, ilbm.bmhd.depth},
                                 {KELA_Bodychunk_Compression, ilbm.bmhd.compression},
                                 {KELA_Bodychunk_Masking, ilbm.bmhd.masking},
                                 {KELA_Bitmap_Width, ilbm.bmhd.width},
                                 {KELA_Bitmap_Height, ilbm.bmhd.height},
                                 {KELA_Bitmap_Colours, Addr(colours.data())},
                                 {KELA_Bitmap_PenPrecision, ULONG(PRECISION_EXACT)}},
                                ilbm.bmhd.width, ilbm.bmhd.height);
            Object *win = Show(Group({body}), deep);
            ASSERT_NE(Get(body, KELA_Bitmap_RemappedBitmap), 0u);
            const KEL_AreaData *a = AreaOf(body);
            for (LONG y = 0; y < LONG(ilbm.bmhd.height); y++)
                for (LONG x = 0; x < LONG(ilbm.bmhd.width); x++)
                    ASSERT_EQ(Colour(win, a->mad_Left + x, a->mad_Top + y), expected[size_t(y)][size_t(x)])
                        << x << "," << y;
            DisposeWindow(win);
        }
}

// Colour 0 shows what lies behind the object once any transparent value is set; -1
// keeps it. A part larger than the box is cut to it, and the source offsets move it.
TEST_F(ImageClassesTest, BitmapTransparencySourceOffsetsAndTheEmptyPattern) {
    const Ilbm ilbm = ReadIlbm(std::string(KEL_ILBM_DIR) + "/plain.ilbm");
    const auto expected = ReadPpm(std::string(KEL_ILBM_DIR) + "/plain.ppm");
    std::vector<ULONG> colours(3u << ilbm.bmhd.depth, 0);
    for (size_t i = 0; i < ilbm.palette.size() && 3 * i < colours.size(); i++)
        for (int g = 0; g < 3; g++) colours[3 * i + g] = ((ilbm.palette[i] >> (16 - 8 * g)) & 0xff) * 0x01010101u;
    const ULONG black = ilbm.palette[0];
    for (LONG transparent : {-1, 0, 5}) {
        SCOPED_TRACE(transparent);
        Object *body = Make("Bodychunk.kel",
                            {{KELA_Bodychunk_Body, Addr(ilbm.body.data())},
                             {KELA_Bodychunk_BodySize, ULONG(ilbm.body.size())},
                             {KELA_Bodychunk_Depth, ilbm.bmhd.depth},
                             {KELA_Bodychunk_Compression, ilbm.bmhd.compression},
                             {KELA_Bitmap_Width, ilbm.bmhd.width},
                             {KELA_Bitmap_Height, ilbm.bmhd.height},
                             {KELA_Bitmap_Colours, Addr(colours.data())},
                             {KELA_Bitmap_PenPrecision, ULONG(PRECISION_EXACT)},
                             {KELA_Bitmap_Transparent, ULONG(transparent)},
                             {KELA_Bitmap_SourceLeft, 2},
                             {KELA_Bitmap_SourceTop, 1}},
                            10, 6);
        Object *win = Show(Group({body}), true);
        const KEL_AreaData *a = AreaOf(body);
        const ULONG behind = Colour(win, a->mad_Left - 1, a->mad_Top);
        ASSERT_NE(behind, black) << "the window's background must differ from colour 0 for this test";
        for (LONG y = 0; y < 6; y++)
            for (LONG x = 0; x < 10; x++) {
                const ULONG want = expected[size_t(y + 1)][size_t(x + 2)];
                const ULONG got = Colour(win, a->mad_Left + x, a->mad_Top + y);
                if (want == black && transparent != -1) EXPECT_EQ(got, Colour(win, a->mad_Left - 1, a->mad_Top + y));
                else EXPECT_EQ(got, want) << x << "," << y;
            }
        // Nothing of the picture lies right of or below the box.
        EXPECT_EQ(Colour(win, a->mad_Left + a->mad_Width, a->mad_Top), behind);
        DisposeWindow(win);
    }
    // No bitmap at all: the fill of toolkit pen 2; the size range is 1 x 1 to 10000.
    Object *empty = New("Bitmap.kel", {{KELA_Area_Frame, 0}});
    Object *win = Show(Group({empty}));
    EXPECT_TRUE(AllAre(Inner(win, empty), PenColour(win, ToolkitPen(empty, 2))));
    const KEL_MinMax mm = AreaOf(empty)->mad_MinMax;
    EXPECT_EQ((std::vector<LONG>{mm.MinWidth, mm.MinHeight, mm.MaxWidth, mm.MaxHeight}),
              (std::vector<LONG>{1, 1, 10000, 10000}));
    DisposeWindow(win);
}

// A body that does not hold the picture it claims fails the object's setup, and with it
// the window's, whatever is wrong with it.
TEST_F(ImageClassesTest, DamagedBodiesFailTheSetup) {
    const Ilbm packed = ReadIlbm(std::string(KEL_ILBM_DIR) + "/packed.ilbm");
    const Ilbm plain = ReadIlbm(std::string(KEL_ILBM_DIR) + "/plain.ilbm");
    // One 16-pixel row of one plane is 2 bytes: a literal run of 3 overruns it, a
    // repeat of 3 too.
    static const UBYTE kLiteralOverrun[] = {0x02, 1, 2, 3};
    static const UBYTE kRepeatOverrun[] = {0xfe, 0xff};
    struct Case {
        const char *what;
        const void *body;
        ULONG size;
        LONG width, height, depth;
        UBYTE compression;
    } cases[] = {
        {"truncated plain", plain.body.data(), ULONG(plain.body.size() - 1), plain.bmhd.width, plain.bmhd.height, 3, 0},
        {"truncated packed", packed.body.data(), ULONG(packed.body.size() / 2), packed.bmhd.width, packed.bmhd.height, 3, 1},
        {"literal overrun", kLiteralOverrun, sizeof kLiteralOverrun, 16, 1, 1, 1},
        {"repeat overrun", kRepeatOverrun, sizeof kRepeatOverrun, 16, 1, 1, 1},
        {"zero width", plain.body.data(), ULONG(plain.body.size()), 0, 11, 3, 0},
        {"negative height", plain.body.data(), ULONG(plain.body.size()), 37, -11, 3, 0},
        {"width past 16 bits", plain.body.data(), ULONG(plain.body.size()), 70000, 11, 3, 0},
        {"huge picture, small body", packed.body.data(), ULONG(packed.body.size()), 65535, 65535, 8, 1},
        {"nine planes", plain.body.data(), ULONG(plain.body.size()), 37, 11, 9, 0},
        {"no planes", plain.body.data(), ULONG(plain.body.size()), 37, 11, 0, 0},
        {"unknown compression", plain.body.data(), ULONG(plain.body.size()), 37, 11, 3, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Object *body = New("Bodychunk.kel", {{KELA_Bodychunk_Body, Addr(c.body)},
                                             {KELA_Bodychunk_BodySize, c.size},
                                             {KELA_Bodychunk_Depth, ULONG(c.depth)},
                                             {KELA_Bodychunk_Compression, c.compression},
                                             {KELA_Bitmap_Width, ULONG(c.width)},
                                             {KELA_Bitmap_Height, ULONG(c.height)}});
        ASSERT_NE(body, nullptr);
        Object *win = Win(Group({body}));
        EXPECT_FALSE(Open(win));
        Do(app_, {OM_REMMEMBER, Addr(win)});
        Dispose(win);
    }
    // The whole body given decodes: the refusals above are the damage's.
    Object *body = New("Bodychunk.kel", {{KELA_Bodychunk_Body, Addr(packed.body.data())},
                                         {KELA_Bodychunk_BodySize, ULONG(packed.body.size())},
                                         {KELA_Bodychunk_Depth, 3},
                                         {KELA_Bodychunk_Compression, 1},
                                         {KELA_Bitmap_Width, packed.bmhd.width},
                                         {KELA_Bitmap_Height, packed.bmhd.height}});
    Object *win = Show(Group({body}));
    EXPECT_NE(Get(body, KELA_Bitmap_Bitmap), 0u);
    DisposeWindow(win);
}

} // namespace
