// Picshow.kel opened by name, showing pictures netpbm made (PNG, with and without alpha)
// in windows on 8-bit and 24-bit screens, compared with netpbm's own reading and with the
// datatypes' remapping: the natural size, the alpha blend over the object's background,
// the opacity and its fade, the lightened and darkened looks under the pointer and the
// button (through the platform's input path), the placement offsets and name changes.
#include "widget_screens.h"
#include <pnm_file.h>
#include <datatypes/datatypes.h>
#include <datatypes/pictureclass.h>
#include <graphics/view.h>
#include <intuition/gadgetclass.h>
#include <interfaces/datatypes.h>
#include <kel/ids/services.h>
#include <kel/ids/widgets.h>
#include <tavro/library_interface.h>
#include <cstdlib>
#include <set>
#include <string>

namespace kel::testing {
namespace {

using tavro::testing::PnmPicture;
using tavro::testing::ReadPnm;

constexpr LONG kWidth = 37, kHeight = 23;
const char kBackground[] = "2:r30303030,60606060,90909090";
constexpr ULONG kBackgroundRgb = 0x306090;

std::string Fixture(const std::string &name) { return std::string(PICTURE_DIR) + "/" + name; }

// over on under by a (0..255), rounded as the graphics library blends.
ULONG Blend(ULONG over, ULONG under, ULONG a) {
    ULONG out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const ULONG s = (over >> shift) & 0xFF, d = (under >> shift) & 0xFF;
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}
ULONG Shifted(ULONG rgb, LONG amount) {
    ULONG out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const LONG v = LONG((rgb >> shift) & 0xFF) + amount;
        out |= ULONG(v > 255 ? 255 : v < 0 ? 0 : v) << shift;
    }
    return out;
}
bool Near(ULONG a, ULONG b, LONG tolerance) {
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(LONG((a >> shift) & 0xFF) - LONG((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

class PicshowTest : public WidgetScreenTest {
protected:
    static void SetUpTestSuite() {
        WidgetScreenTest::SetUpTestSuite();
        tavro::testing::InstallModule(KEL_PICSHOW_FILE, "Libs/kel/Picshow.kel");
        tavro::testing::InstallModule(DATATYPES_LIBRARY_FILE, "Libs/datatypes.library");
        tavro::testing::InstallModule(PICTURE_DATATYPE_FILE, "Libs/datatypes/picture.datatype");
        for (const char *name : {"datatypes.library", "datatypes/picture.datatype"})
            IExec->CloseLibrary(IExec->OpenLibrary(name, 0));
    }
    void SetUp() override {
        WidgetScreenTest::SetUp();
        for (const char *f : {"rgb.png", "alpha.png", "wide.png"}) tavro::testing::InstallModule(Fixture(f), std::string("pictures/") + f);
    }
    void TearDown() override {
        tavro::driver::ReleaseButton();
        tavro::FlushModules();
        WidgetScreenTest::TearDown();
    }
    static constexpr const char *kRgb = "SYS:pictures/rgb.png";
    static constexpr const char *kAlpha = "SYS:pictures/alpha.png";

    Object *Picture(const char *name, std::vector<TagItem> more = {}) {
        more.insert(more.begin(), {{KELA_Picshow_Name, Addr(name)}, {KELA_Area_Background, Addr(kBackground)}});
        return New("Picshow.kel", more);
    }
    // The picture's pixels on the screen, 0xRRGGBB.
    static std::vector<ULONG> Shown(Object *win, Object *p) {
        const Box b = Inner(p);
        std::vector<ULONG> out;
        for (LONG y = 0; y < kHeight; y++)
            for (LONG x = 0; x < kWidth; x++) out.push_back(ColourAt(win, b.left + x, b.top + y));
        return out;
    }
    // What the pixels should be: netpbm's colours (and alpha), blended by opacity over
    // the background, each colour run through f first.
    static std::vector<ULONG> Expected(const char *file, ULONG opacity, LONG shift = 0) {
        const std::string base = std::string(file).substr(0, std::string(file).find('.'));
        const PnmPicture ref = ReadPnm(Fixture(base + ".ref.pnm"));
        std::optional<PnmPicture> alpha;
        if (base == "alpha") alpha = ReadPnm(Fixture("alpha.alpha.pnm"));
        std::vector<ULONG> out;
        for (size_t k = 0; k < size_t(kWidth * kHeight); k++) {
            const ULONG a = alpha ? alpha->samples[k] : 255;
            const ULONG colour = a ? Shifted(ref.Rgb(k), shift) : ref.Rgb(k);
            out.push_back(Blend(colour, kBackgroundRgb, (a * opacity + 127) / 255));
        }
        return out;
    }
    static void ExpectNear(const std::vector<ULONG> &seen, const std::vector<ULONG> &want, LONG tolerance) {
        ASSERT_EQ(seen.size(), want.size());
        for (size_t k = 0; k < seen.size(); k++)
            ASSERT_TRUE(Near(seen[k], want[k], tolerance))
                << "pixel " << k % kWidth << ", " << k / kWidth << ": " << std::hex << seen[k] << " for " << want[k];
    }
    // The pens of the picture as the datatypes remap it for the screen, with its mask.
    struct Remapped {
        std::vector<LONG> pens;
        std::vector<bool> shown;
    };
    static Remapped RemappedFor(Screen *screen, const char *name) {
        tavro::LibraryInterface<DataTypesIFace> dt("datatypes.library", 39);
        Remapped out;
        Object *o = dt->NewDTObject(name, DTA_GroupID, GID_PICTURE, OBP_Precision, PRECISION_IMAGE, PDTA_Screen, screen,
                                    TAG_DONE);
        EXPECT_NE(o, nullptr);
        if (!o) return out;
        gpLayout layout{DTM_PROCLAYOUT, nullptr, TRUE};
        dt->DoDTMethodA(o, nullptr, nullptr, reinterpret_cast<Msg>(&layout));
        BitMap *bm = nullptr;
        UBYTE *mask = nullptr;
        dt->GetDTAttrs(o, PDTA_DestBitMap, &bm, PDTA_MaskPlane, &mask, TAG_DONE);
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = bm;
        for (LONG y = 0; y < kHeight; y++)
            for (LONG x = 0; x < kWidth; x++) {
                out.pens.push_back(IGraphics->GetPixel(&rp, WORD(x), WORD(y)));
                out.shown.push_back(!mask || ((mask[y * bm->BytesPerRow + x / 8] >> (7 - x % 8)) & 1));
            }
        dt->DisposeDTObject(o);
        return out;
    }
    // Paints the picture's box in the shadow pen, to see whether it is drawn again.
    static void Paint(Object *win, Object *p) {
        const Box b = Inner(p);
        RastPort *rp = SystemWindow(win)->RPort;
        IGraphics->SetAPen(rp, KEL_AREADATA(p)->mad_RenderInfo->Pens[KELPEN_SHADOW]);
        IGraphics->FillRastRect(rp, WORD(b.left), WORD(b.top), WORD(b.left + b.width - 1), WORD(b.top + b.height - 1));
    }
    static bool Painted(Object *win, Object *p) {
        const ULONG shadow = PenShows(win, KEL_AREADATA(p)->mad_RenderInfo->Pens[KELPEN_SHADOW]);
        for (LONG y = 0; y < kHeight; y++)
            for (LONG x = 0; x < kWidth; x++)
                if (At(win, Inner(p).left + x, Inner(p).top + y) != shadow) return false;
        return true;
    }
    void Tick(Object *p, int times = 1) {
        for (int i = 0; i < times; i++) Do(p, {KELM_Picshow_FadeTick});
        RunLoopUntilIdle(app_);
    }
};

// At its natural size; on 24 bits as netpbm reads it (with alpha: blended over the
// object's background), on 8 bits in the pens the datatypes remap it to, an alpha picture
// through its mask over the background instead of blended.
TEST_F(PicshowTest, PicturesShowAsTheyAreRead) {
    for (const char *name : {kRgb, kAlpha}) {
        SCOPED_TRACE(name);
        Object *p = Picture(name);
        ASSERT_NE(p, nullptr);
        Object *win = ShowOn(p, 24);
        EXPECT_EQ(Inner(p).width, kWidth);
        EXPECT_EQ(Inner(p).height, kHeight);
        ExpectNear(Shown(win, p), Expected(name + 13, 255), 1);
        DisposeWindow(win);

        p = Picture(name);
        win = ShowOn(p, 8);
        const Remapped ref = RemappedFor(ScreenOfWin(win), name);
        ASSERT_EQ(ref.pens.size(), size_t(kWidth * kHeight));
        const Box b = Inner(p);
        std::set<ULONG> under;
        for (LONG y = 0; y < kHeight; y++)
            for (LONG x = 0; x < kWidth; x++) {
                const size_t k = size_t(y * kWidth + x);
                if (ref.shown[k]) ASSERT_EQ(LONG(At(win, b.left + x, b.top + y)), ref.pens[k]) << x << ", " << y;
                else under.insert(At(win, b.left + x, b.top + y));
            }
        if (std::string(name) == kAlpha) {
            ASSERT_EQ(under.size(), 1u);
            EXPECT_TRUE(Near(ColourOf(win, *under.begin()), kBackgroundRgb, 0x30));
        }
        DisposeWindow(win);
    }
}

// The opacity: 0 invisible, 255 opaque, more than 255 opaque too; a fade of 10 a tick from
// 0 reaches 255 in 26 ticks, redrawing each time, and a tick at the target draws nothing.
TEST_F(PicshowTest, OpacityAndFading) {
    struct Case {
        ULONG alpha;
        ULONG shows;
    };
    for (const Case c : {Case{0, 0}, Case{128, 128}, Case{255, 255}, Case{300, 255}}) {
        SCOPED_TRACE(c.alpha);
        Object *p = Picture(kAlpha, {{KELA_Picshow_Alpha, c.alpha}});
        Object *win = ShowOn(p, 24);
        ExpectNear(Shown(win, p), Expected("alpha.png", c.shows), 2);
        DisposeWindow(win);
    }

    // An opaque picture made see-through after it was drawn shows the background through
    // it, not its own earlier drawing.
    Object *opaque = Picture(kRgb);
    Object *shown = ShowOn(opaque, 24);
    ExpectNear(Shown(shown, opaque), Expected("rgb.png", 255), 0);
    Set(opaque, {{KELA_Picshow_Alpha, 128}});
    RunLoopUntilIdle(app_);
    ExpectNear(Shown(shown, opaque), Expected("rgb.png", 128), 2);
    DisposeWindow(shown);

    Object *p = Picture(kAlpha, {{KELA_Picshow_FadeStep, 10}});
    Object *win = ShowOn(p, 24);
    ExpectNear(Shown(win, p), Expected("alpha.png", 0), 1);
    Tick(p, 13);
    ExpectNear(Shown(win, p), Expected("alpha.png", 130), 2);
    Tick(p, 12);
    ExpectNear(Shown(win, p), Expected("alpha.png", 250), 2);
    Paint(win, p);
    Tick(p);
    ExpectNear(Shown(win, p), Expected("alpha.png", 255), 1);
    Paint(win, p);
    Tick(p);
    EXPECT_TRUE(Painted(win, p)) << "a tick at the target redrew";
    // A new target fades from where the fade stands; a negative step jumps to it.
    Set(p, {{KELA_Picshow_Alpha, 100}});
    RunLoopUntilIdle(app_);
    ExpectNear(Shown(win, p), Expected("alpha.png", 255), 1);
    Set(p, {{KELA_Picshow_FadeStep, ULONG(-1)}});
    RunLoopUntilIdle(app_);
    ExpectNear(Shown(win, p), Expected("alpha.png", 100), 2);
    DisposeWindow(win);

    // A negative step given at creation is kept; the tick it makes steps below 0, which
    // draws as invisible, not as the low byte of a negative opacity.
    p = Picture(kAlpha, {{KELA_Picshow_FadeStep, ULONG(-5)}});
    win = ShowOn(p, 24);
    Tick(p);
    kel_->KEL_Redraw(p, 1);
    RunLoopUntilIdle(app_);
    ExpectNear(Shown(win, p), Expected("alpha.png", 0), 1);
    DisposeWindow(win);
}

// With both looks on: the pointer over the picture lightens it by 51, a press darkens it
// by 127, moving out (pressed or not) shows it as it is and so does a release outside.
TEST_F(PicshowTest, TheLooksFollowThePointerAndTheButton) {
    Object *p = Picture(kRgb, {{KELA_Picshow_LightenOnHover, TRUE}, {KELA_Picshow_DarkenOnPress, TRUE}});
    Object *win = ShowOn(p, 24);
    EXPECT_EQ(Get(p, KELA_Picshow_LightenOnHover), 1u);
    EXPECT_EQ(Get(p, KELA_Picshow_DarkenOnPress), 1u);
    const Box b = Inner(p);
    ExpectNear(Shown(win, p), Expected("rgb.png", 255), 0);
    PointAt(win, b.left + 3, b.top + 3);
    ExpectNear(Shown(win, p), Expected("rgb.png", 255, 51), 0);
    Paint(win, p);
    PointAt(win, b.left + 10, b.top + 10);
    EXPECT_TRUE(Painted(win, p)) << "a move inside redrew";
    tavro::driver::PressButton();
    RunLoopUntilIdle(app_);
    ExpectNear(Shown(win, p), Expected("rgb.png", 255, -127), 0);
    PointAt(win, b.left + kWidth + 4, b.top + 3);
    ExpectNear(Shown(win, p), Expected("rgb.png", 255), 0);
    tavro::driver::ReleaseButton();
    RunLoopUntilIdle(app_);
    ExpectNear(Shown(win, p), Expected("rgb.png", 255), 0);
    DisposeWindow(win);

    // On 8 bits the looks are the remapped picture's pens made lighter and darker.
    p = Picture(kRgb, {{KELA_Picshow_LightenOnHover, TRUE}, {KELA_Picshow_DarkenOnPress, TRUE}});
    win = ShowOn(p, 8);
    auto brightness = [&] {
        ULONG sum = 0;
        for (ULONG rgb : Shown(win, p)) sum += (rgb >> 16) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
        return sum / ULONG(kWidth * kHeight);
    };
    const ULONG normal = brightness();
    PointAt(win, Inner(p).left + 3, Inner(p).top + 3);
    const ULONG lighter = brightness();
    tavro::driver::PressButton();
    RunLoopUntilIdle(app_);
    const ULONG darker = brightness();
    tavro::driver::ReleaseButton();
    RunLoopUntilIdle(app_);
    EXPECT_GT(lighter, normal + 60);
    EXPECT_LT(darker + 200, normal);
    EXPECT_EQ(brightness(), lighter);
    DisposeWindow(win);

    // Only darkening: the release always brings the picture back.
    p = Picture(kRgb, {{KELA_Picshow_DarkenOnPress, TRUE}});
    win = ShowOn(p, 24);
    PointAt(win, Inner(p).left + 3, Inner(p).top + 3);
    ExpectNear(Shown(win, p), Expected("rgb.png", 255), 0);
    tavro::driver::PressButton();
    RunLoopUntilIdle(app_);
    ExpectNear(Shown(win, p), Expected("rgb.png", 255, -127), 0);
    tavro::driver::ReleaseButton();
    RunLoopUntilIdle(app_);
    ExpectNear(Shown(win, p), Expected("rgb.png", 255), 0);
    DisposeWindow(win);
}

// Disabled, the shadow pen's dither covers the whole box over the picture, on both depths.
TEST_F(PicshowTest, DisabledTheDitherCoversThePicture) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *p = Picture(kAlpha, {{KELA_Area_Disabled, TRUE}});
        Object *win = ShowOn(p, depth);
        const KEL_AreaData *a = KEL_AREADATA(p);
        EXPECT_TRUE(Dithered(win, {a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height},
                             PenShows(win, a->mad_RenderInfo->Pens[KELPEN_SHADOW])));
        DisposeWindow(win);
    }
}

// Placed by its owner (a picture kept out of its group's layout): a left offset of 5 moves
// it right of where it is laid out, -1 puts its right edge on its parent's; the top offset
// does the same downwards.
TEST_F(PicshowTest, PlacementOffsets) {
    struct Case {
        LONG left, top;
    };
    for (const Case c : {Case{0, 0}, Case{5, 2}, Case{-1, -1}, Case{-4, 3}}) {
        SCOPED_TRACE(std::to_string(c.left) + ", " + std::to_string(c.top));
        Object *p = Picture(kRgb, {{KELA_Area_LeftEdge, ULONG(c.left)}, {KELA_Area_TopEdge, ULONG(c.top)},
                                   {KELA_Area_KeepFill, TRUE}});
        Object *group = Group({p}, true, {{KELA_Area_FixWidth, 120}, {KELA_Area_FixHeight, 60}});
        Object *win = Show(group, false);
        ASSERT_TRUE(kel_->KEL_LayoutObj(p, 10, 5, kWidth, kHeight, 0));
        const KEL_AreaData *a = KEL_AREADATA(p), *g = KEL_AREADATA(group);
        const LONG left = c.left >= 0 ? 10 + c.left : g->mad_Left + g->mad_Width + 1 + c.left - kWidth;
        const LONG top = c.top >= 0 ? 5 + c.top : g->mad_Top + g->mad_Height + 1 + c.top - kHeight;
        EXPECT_EQ(a->mad_Left, left);
        EXPECT_EQ(a->mad_Top, top);
        if (c.left == -1) {
            EXPECT_EQ(a->mad_Left + a->mad_Width, g->mad_Left + g->mad_Width);
        }
        DisposeWindow(win);
    }
}

// The same name set again does nothing and is hidden from the notifications; a new name
// while the object is not set up loads at the next setup; a missing file leaves an object
// of its frame's size that draws nothing, and the window still opens.
TEST_F(PicshowTest, NamesAndMissingPictures) {
    Object *p = Picture(kRgb);
    EXPECT_EQ(Get(p, KELA_Notify_Version), 20u);
    EXPECT_EQ(Get(p, KELA_Notify_Revision), 214u);
    EXPECT_EQ(Get(p, KELA_Picshow_Name), Addr(kRgb));
    EXPECT_EQ(Get(p, KELA_Picshow_Alpha), 255u);
    TagItem same[] = {{KELA_Picshow_Name, Addr(kRgb)}, {KELA_Picshow_Alpha, 255}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(p, same);
    EXPECT_EQ(same[0].ti_Tag, ULONG(TAG_IGNORE));
    EXPECT_EQ(same[1].ti_Tag, ULONG(TAG_IGNORE));
    // Neither a missing file nor a picture wider than a box can be (40000 pixels) shows.
    static const char kMissing[] = "SYS:pictures/none.png", kWide[] = "SYS:pictures/wide.png";
    Set(p, {{KELA_Picshow_Name, Addr(kMissing)}});
    Object *win = ShowOn(p, 24);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(Inner(p).width, 0);
    EXPECT_EQ(Inner(p).height, 0);
    Set(win, {{KELA_Window_Open, FALSE}});
    Set(p, {{KELA_Picshow_Name, Addr(kWide)}});
    EXPECT_TRUE(Open(win));
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Inner(p).width, 0);
    EXPECT_EQ(Inner(p).height, 0);
    Set(win, {{KELA_Window_Open, FALSE}});
    Set(p, {{KELA_Picshow_Name, Addr(kAlpha)}});
    EXPECT_TRUE(Open(win));
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Inner(p).width, kWidth);
    ExpectNear(Shown(win, p), Expected("alpha.png", 255), 1);
    DisposeWindow(win);
}

} // namespace
} // namespace kel::testing
