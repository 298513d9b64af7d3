// Pictureview.kel, Inkview.kel and Borderview.kel loaded by name in real windows: every
// form of look text stored and answered back unchanged (or cut and replaced as the holders
// say), the pen methods' texts, what each display draws read back from the screen against
// the same text drawn by the core directly, and looks moved between displays by dragging
// them with the pointer.
#include "played_input.h"
#include <kel/ids/looks.h>
#include <kel/ids/services.h>
#include <graphics/rastport.h>
#include <cstring>
#include <string>

namespace kel::testing {
namespace {

class SpecviewsTest : public PlayedInputTest {
protected:
    static void SetUpTestSuite() {
        PlayedInputTest::SetUpTestSuite();
        tavro::testing::InstallModule(KEL_PICTUREVIEW_FILE, "Libs/kel/Pictureview.kel");
        tavro::testing::InstallModule(KEL_INKVIEW_FILE, "Libs/kel/Inkview.kel");
        tavro::testing::InstallModule(KEL_BORDERVIEW_FILE, "Libs/kel/Borderview.kel");
    }
    void TearDown() override {
        tavro::FlushModules();
        PlayedInputTest::TearDown();
    }
    static std::string SpecOf(Object *o, ULONG attr) { return Text(o, attr); }
    static std::vector<ULONG> Colours(Object *win, Box b) {
        std::vector<ULONG> out;
        for (LONG y = b.top; y < b.top + b.height; y++)
            for (LONG x = b.left; x < b.left + b.width; x++) out.push_back(ColourAt(win, x, y));
        return out;
    }
    static Box BoxOf(Object *o) {
        const KEL_AreaData *a = KEL_AREADATA(o);
        return {a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height};
    }
    static std::vector<TagItem> Fixed(LONG w, LONG h, std::vector<TagItem> more = {}) {
        more.push_back({KELA_Area_FixWidth, ULONG(w)});
        more.push_back({KELA_Area_FixHeight, ULONG(h)});
        return more;
    }
    // A press on the source, the pointer moved in steps onto the target, the release.
    void DragOnto(Object *win, Object *source, Object *target) {
        Play([&] {
            tavro::driver::PointAt(SystemWindow(win), WORD(MidX(source)), WORD(MidY(source)));
            tavro::driver::PressButton();
            for (int k = 1; k <= 6; k++)
                tavro::driver::PointAt(SystemWindow(win), WORD(MidX(source) + (MidX(target) - MidX(source)) * k / 6),
                                       WORD(MidY(source) + (MidY(target) - MidY(source)) * k / 6));
            tavro::driver::ReleaseButton();
        });
    }
};

const std::string kLong40 = "r0123456789abcdef0123456789abcdef01234567";

// Every form of the four grammars goes in and comes back as it was; the holders cut at
// their capacity and the frame display keeps only six-character texts.
TEST_F(SpecviewsTest, TextsComeBackAsTheyWentIn) {
    const std::string sect = "\xa7";
    struct Case {
        const char *cls;
        ULONG attr;
        const char *in; // NULL: set to NULL
        std::string out;
    } cases[] = {
        {"Pictureview.kel", KELA_Pictureview_Spec, "5:KEL:Images/default_TV4/smallerw.png", "5:KEL:Images/default_TV4/smallerw.png"},
        {"Pictureview.kel", KELA_Pictureview_Spec, "2:reeeeeeee,eeeeeeee,eeeeeeee", "2:reeeeeeee,eeeeeeee,eeeeeeee"},
        {"Pictureview.kel", KELA_Pictureview_Spec, "7:1|rb0b0b0b0,b0b0b0b0,b0b0b0b0|rd0d0d0d0,d4d4d4d4,d0d0d0d0",
         "7:1|rb0b0b0b0,b0b0b0b0,b0b0b0b0|rd0d0d0d0,d4d4d4d4,d0d0d0d0"},
        {"Pictureview.kel", KELA_Pictureview_Spec, "7:0|r97a5e4|r626b94|H", "7:0|r97a5e4|r626b94|H"},
        {"Pictureview.kel", KELA_Pictureview_Spec, "0:128", "0:128"},
        {"Pictureview.kel", KELA_Pictureview_Spec, "m2", "m2"},
        {"Pictureview.kel", KELA_Pictureview_Spec, "3:default_TV4/ArrowUp.mf0", "3:default_TV4/ArrowUp.mf0"},
        {"Pictureview.kel", KELA_Pictureview_Spec, "6:16", "6:16"},
        {"Pictureview.kel", KELA_Pictureview_Spec, "\xa7" "BR=20", sect + "BR=20"},
        {"Pictureview.kel", KELA_Pictureview_Spec, nullptr, ""},
        {"Pictureview.kel", KELA_Pictureview_Spec, "", ""},
        {"Inkview.kel", KELA_Inkview_Spec, "rffffffff,00000000,80000000", "rffffffff,00000000,80000000"},
        {"Inkview.kel", KELA_Inkview_Spec, "raa00aa", "raa00aa"},
        {"Inkview.kel", KELA_Inkview_Spec, "m7", "m7"},
        {"Inkview.kel", KELA_Inkview_Spec, "s2", "s2"},
        {"Inkview.kel", KELA_Inkview_Spec, "p-1", "p-1"},
        {"Inkview.kel", KELA_Inkview_Spec, "c5", "c5"},
        {"Inkview.kel", KELA_Inkview_Spec, kLong40.c_str(), kLong40.substr(0, 31)},
        {"Inkview.kel", KELA_Inkview_Spec, nullptr, ""},
        {"Borderview.kel", KELA_Borderview_Spec, "602222", "602222"},
        {"Borderview.kel", KELA_Borderview_Spec, "B12345", "B12345"},
        {"Borderview.kel", KELA_Borderview_Spec, "60::::", "60::::"},
        {"Borderview.kel", KELA_Borderview_Spec, "60222", "000000"},
        {"Borderview.kel", KELA_Borderview_Spec, "6022221", "000000"},
        {"Borderview.kel", KELA_Borderview_Spec, "B02222:\xa7VIS=50", "000000"},
        {"Borderview.kel", KELA_Borderview_Spec, nullptr, "000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + (c.in ? c.in : "NULL"));
        // At creation and by a later set alike.
        Object *made = New(c.cls, {{c.attr, Addr(c.in)}});
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(SpecOf(made, c.attr), c.out);
        Object *later = New(c.cls, {{c.attr, Addr("m1")}});
        Set(later, {{c.attr, Addr(c.in)}});
        EXPECT_EQ(SpecOf(later, c.attr), c.out);
        EXPECT_EQ(Get(made, KELA_Notify_Version), 20u);
        Dispose(made);
        Dispose(later);
    }
    // A long image text is cut at 127 characters; a fresh frame display holds "000000".
    const std::string path = "4:" + std::string(200, 'x');
    Object *pic = New("Pictureview.kel", {{KELA_Pictureview_Spec, Addr(path.c_str())}});
    EXPECT_EQ(SpecOf(pic, KELA_Pictureview_Spec), path.substr(0, 127));
    Dispose(pic);
    Object *frame = New("Borderview.kel", {});
    EXPECT_EQ(SpecOf(frame, KELA_Borderview_Spec), "000000");
    Dispose(frame);
}

// The pen display's methods write their texts; its colour reads back from any of them.
TEST_F(SpecviewsTest, PenMethodsWriteTheirTextsAndColoursReadBack) {
    Object *ink = New("Inkview.kel", {});
    ASSERT_NE(ink, nullptr);
    struct Case {
        std::vector<ULONG> method;
        const char *text;
        ULONG guns[3];
    } cases[] = {
        {{KELM_Inkview_SetRGB, 0xFFFFFFFF, 0, 0x80000000}, "rffffffff,00000000,80000000", {0xFFFFFFFF, 0, 0x80000000}},
        {{KELM_Inkview_SetToolkitPen, 2}, "m2", {0, 0, 0}},
        {{KELM_Inkview_SetSystemPen, ULONG(-3)}, "s-3", {0, 0, 0}},
        {{KELM_Inkview_SetColormapPen, 5}, "c5", {0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Do(ink, c.method), 0u);
        EXPECT_EQ(SpecOf(ink, KELA_Inkview_Spec), c.text);
        const ULONG *g = reinterpret_cast<const ULONG *>(Get(ink, KELA_Inkview_RGB));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g[0], c.guns[0]);
        EXPECT_EQ(g[1], c.guns[1]);
        EXPECT_EQ(g[2], c.guns[2]);
    }
    // Setting the guns writes the long form; the short form reads back into the top bytes.
    static const ULONG guns[3] = {0x12345678, 0x9abcdef0, 0x0fedcba9};
    Set(ink, {{KELA_Inkview_RGB, Addr(guns)}});
    EXPECT_EQ(SpecOf(ink, KELA_Inkview_Spec), "r12345678,9abcdef0,0fedcba9");
    Set(ink, {{KELA_Inkview_Spec, Addr("rff8000")}});
    const ULONG *g = reinterpret_cast<const ULONG *>(Get(ink, KELA_Inkview_RGB));
    EXPECT_EQ(g[0], 0xFF000000u);
    EXPECT_EQ(g[1], 0x80000000u);
    EXPECT_EQ(g[2], 0u);
    Dispose(ink);
}

// A picture display shows exactly what the core draws for the same text as an object's
// background: fills, patterns and gradients, on both depths.
TEST_F(SpecviewsTest, PictureShowsWhatTheCoreDrawsForTheText) {
    const char *specs[] = {"2:raa00aa", "2:m5", "0:135", "7:2|r102030|r405060|H", "7:0|r97a5e4|r626b94|H", "m7"};
    for (ULONG depth : {8u, 24u})
        for (const char *spec : specs) {
            SCOPED_TRACE(std::to_string(depth) + " bits, " + spec);
            Object *pic = New("Pictureview.kel", Fixed(40, 24, {{KELA_Pictureview_Spec, Addr(spec)}}));
            Object *ref = New("Rectangle.kel", Fixed(40, 24, {{KELA_Area_Background, Addr(spec)}}));
            ASSERT_NE(pic, nullptr);
            Object *win = Show(Group({pic, ref}), depth > 8);
            const std::vector<ULONG> shown = Colours(win, Inner(pic)), drawn = Colours(win, Inner(ref));
            EXPECT_EQ(shown, drawn);
            if (std::string(spec) == "2:raa00aa" && depth > 8) {
                EXPECT_EQ(shown.front(), 0xAA00AAu);
            }
            DisposeWindow(win);
        }
}

// At its default size a fill is an 8 x 8 square in the middle over the background; a
// transparent text draws a dotted edge in the shadow pen.
TEST_F(SpecviewsTest, DefaultSizeFillAndTransparentEdge) {
    Object *small = New("Pictureview.kel", Fixed(40, 30, {{KELA_Pictureview_Spec, Addr("2:raa00aa")},
                                                        {KELA_Pictureview_UseDefaultSize, TRUE}}));
    Object *none = New("Pictureview.kel", Fixed(40, 30, {{KELA_Pictureview_Spec, Addr("\xa7" "BR=20")}}));
    Object *empty = New("Pictureview.kel", Fixed(40, 30, {}));
    Object *win = Show(Group({small, none, empty}), true);
    const Box b = Inner(small);
    LONG count = 0, minX = 9999, minY = 9999;
    for (LONG y = b.top; y < b.top + b.height; y++)
        for (LONG x = b.left; x < b.left + b.width; x++)
            if (ColourAt(win, x, y) == 0xAA00AA) count++, minX = std::min(minX, x), minY = std::min(minY, y);
    EXPECT_EQ(count, 64);
    EXPECT_EQ(minX, b.left + (b.width - 8) / 2);
    EXPECT_EQ(minY, b.top + (b.height - 8) / 2);
    const ULONG shadow = PenShows(win, KEL_AREADATA(none)->mad_RenderInfo->Pens[KELPEN_SHADOW] & 0xff);
    for (Object *o : {none, empty}) {
        const Box e = Inner(o);
        std::vector<bool> dots;
        for (LONG x = e.left; x < e.left + 8; x++) dots.push_back(ULONG(At(win, x, e.top)) == shadow);
        EXPECT_EQ(dots, (std::vector<bool>{false, true, false, true, false, true, false, true}))
            << "every other pixel of the top edge";
        EXPECT_NE(ULONG(At(win, e.left + 5, e.top + 5)), shadow) << "the inside is left as the core draws it";
    }
    DisposeWindow(win);
}

// The pen display fills its box with its pen: a palette pen as it stands on 8 bits, a
// colour exactly on the deep screen, and another display's pen when it shows a reference.
TEST_F(SpecviewsTest, PenFillsItsBox) {
    {
        Object *ink = New("Inkview.kel", Fixed(20, 20, {{KELA_Inkview_Spec, Addr("p3")}}));
        Object *win = ShowOn(ink, 8);
        for (ULONG v : Colours(win, Inner(ink))) ASSERT_EQ(v, ColourOf(win, 3));
        EXPECT_EQ(Get(ink, KELA_Inkview_Pen), 3u);
        Set(ink, {{KELA_Inkview_Spec, Addr("p-1")}});
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Get(ink, KELA_Inkview_Pen), 255u) << "p-1 counts back from 256 pens";
        DisposeWindow(win);
    }
    Object *own = New("Inkview.kel", Fixed(20, 20, {{KELA_Inkview_Spec, Addr("rff8000")}}));
    Object *shows = New("Inkview.kel", Fixed(20, 20, {{KELA_Inkview_Spec, Addr("m1")}, {KELA_Inkview_Reference, Addr(own)}}));
    Object *win = Show(Group({own, shows}), true);
    for (Object *o : {own, shows})
        for (ULONG v : Colours(win, Inner(o))) ASSERT_EQ(v, 0xFF8000u);
    Set(own, {{KELA_Inkview_Spec, Addr("r0040c0")}});
    RunLoopUntilIdle(app_);
    for (ULONG v : Colours(win, Inner(shows))) ASSERT_EQ(v, 0x0040C0u) << "the dependent is redrawn";
    DisposeWindow(win);
}

// The frame display draws the frame of its text where the core draws the same text as an
// object's frame, and hatches what is left inside unless the box is too small.
TEST_F(SpecviewsTest, FrameMatchesTheCoreAndHatchesTheInside) {
    for (const char *spec : {"602222", "B12345", "412222", "000000"}) {
        SCOPED_TRACE(spec);
        Object *view = New("Borderview.kel", Fixed(40, 30, {{KELA_Borderview_Spec, Addr(spec)}}));
        Object *plain = New("Borderview.kel", Fixed(40, 30, {{KELA_Borderview_Spec, Addr(spec)},
                                                            {KELA_Borderview_ShowInner, FALSE}}));
        // The same design and state as an object's own frame, without spacing: the fixed
        // size of an object is what its frame leaves inside.
        const LONG border = spec[0] == '4' ? 3 : spec[0] == '0' ? 0 : 2;
        static std::string design;
        design = std::string(spec, 2) + "0000";
        Object *ref = New("Rectangle.kel", Fixed(40 - 2 * border, 30 - 2 * border, {{KELA_Area_Frame, Addr(design.c_str())}}));
        Object *win = Show(Group({view, plain, ref}), false);
        const Box v = BoxOf(view), r = BoxOf(ref), p = BoxOf(plain);
        ASSERT_EQ(v.width, r.width);
        ASSERT_EQ(v.height, r.height);
        // The frame's own pixels, the outer `border` rings, are the core's.
        for (LONG y = 0; y < v.height; y++)
            for (LONG x = 0; x < v.width; x++) {
                const bool ring = x < border || y < border || x >= v.width - border || y >= v.height - border;
                if (ring) {
                    ASSERT_EQ(At(win, v.left + x, v.top + y), At(win, r.left + x, r.top + y)) << x << "," << y;
                }
            }
        // The hatch: the four-row diagonal pattern (rows 0x1111, 0x2222, 0x4444, 0x8888) in
        // the shadow pen over exactly what the frame and the spacing leave inside.
        const ULONG shadow = ULONG(KEL_AREADATA(view)->mad_RenderInfo->Pens[KELPEN_SHADOW] & 0xff);
        const LONG l = border + (spec[2] - '0'), rr = border + (spec[3] - '0');
        const LONG t = border + (spec[4] - '0'), b = border + (spec[5] - '0');
        LONG wrong = 0, hatched = 0;
        for (LONG y = border; y < v.height - border; y++)
            for (LONG x = border; x < v.width - border; x++) {
                const LONG wx = v.left + x, wy = v.top + y;
                const bool in = x >= l && x < v.width - rr && y >= t && y < v.height - b;
                const bool expect = in && (wx & 3) == 3 - (wy & 3);
                const ULONG plainPen = ULONG(At(win, p.left + x, p.top + y));
                const ULONG seen = ULONG(At(win, wx, wy));
                hatched += expect;
                wrong += seen != (expect ? shadow : plainPen);
            }
        EXPECT_EQ(wrong, 0);
        if (spec[0] != '0') {
            EXPECT_GT(hatched, 0);
        }
        DisposeWindow(win);
    }
    // Borders and spacings of 2 + 9 on each side leave nothing of a 20-pixel box.
    Object *tight = New("Borderview.kel", Fixed(20, 20, {{KELA_Borderview_Spec, Addr("609999")}}));
    Object *bare = New("Borderview.kel", Fixed(20, 20, {{KELA_Borderview_Spec, Addr("609999")}, {KELA_Borderview_ShowInner, FALSE}}));
    Object *win = Show(Group({tight, bare}), false);
    const Box a = BoxOf(tight), c = BoxOf(bare);
    for (LONG y = 0; y < a.height; y++)
        for (LONG x = 0; x < a.width; x++) ASSERT_EQ(At(win, a.left + x, a.top + y), At(win, c.left + x, c.top + y));
    DisposeWindow(win);
}

// Looks dragged with the pointer from one display onto another.
TEST_F(SpecviewsTest, DraggingLooksBetweenDisplays) {
    struct Case {
        const char *fromClass;
        ULONG fromAttr;
        const char *from;
        const char *toClass;
        ULONG toAttr;
        const char *to;
        const char *after;
    } cases[] = {
        {"Inkview.kel", KELA_Inkview_Spec, "m5", "Pictureview.kel", KELA_Pictureview_Spec, "0:128", "2:m5"},
        {"Pictureview.kel", KELA_Pictureview_Spec, "7:1|r111111|r222222", "Pictureview.kel", KELA_Pictureview_Spec,
         "0:128", "7:1|r111111|r222222"},
        {"Pictureview.kel", KELA_Pictureview_Spec, "2:raa00aa", "Inkview.kel", KELA_Inkview_Spec, "m1", "raa00aa"},
        {"Pictureview.kel", KELA_Pictureview_Spec, "5:KEL:Images/default_TV4/smallerw.png", "Inkview.kel",
         KELA_Inkview_Spec, "m1", "m1"},
        {"Inkview.kel", KELA_Inkview_Spec, "s3", "Inkview.kel", KELA_Inkview_Spec, "m1", "s3"},
        {"Borderview.kel", KELA_Borderview_Spec, "300000", "Borderview.kel", KELA_Borderview_Spec, "602222", "300000"},
        {"Inkview.kel", KELA_Inkview_Spec, "m5", "Borderview.kel", KELA_Borderview_Spec, "602222", "602222"},
        {"Borderview.kel", KELA_Borderview_Spec, "300000", "Pictureview.kel", KELA_Pictureview_Spec, "0:128", "0:128"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fromClass) + " " + c.from + " onto " + c.toClass);
        Object *source = New(c.fromClass, Fixed(30, 20, {{c.fromAttr, Addr(c.from)}, {KELA_Area_Draggable, TRUE}}));
        Object *target = New(c.toClass, Fixed(30, 20, {{c.toAttr, Addr(c.to)}}));
        Object *gap = New("Rectangle.kel", Fixed(30, 20));
        Object *win = Show(Group({source, gap, target}), false);
        DragOnto(win, source, target);
        EXPECT_EQ(SpecOf(target, c.toAttr), c.after);
        EXPECT_EQ(SpecOf(source, c.fromAttr), c.from);
        DisposeWindow(win);
    }
}

// A display is never a drop target for itself, and a stored state carries its text.
TEST_F(SpecviewsTest, RefusesItselfAndExportsItsText) {
    Object *pic = New("Pictureview.kel", {{KELA_Pictureview_Spec, Addr("2:m3")}, {KELA_Notify_ObjectID, 7}});
    Object *ink = New("Inkview.kel", {{KELA_Inkview_Spec, Addr("m4")}, {KELA_Notify_ObjectID, 8}});
    Object *frame = New("Borderview.kel", {{KELA_Borderview_Spec, Addr("612211")}, {KELA_Notify_ObjectID, 9}});
    for (Object *o : {pic, ink, frame}) EXPECT_EQ(Do(o, {KELM_Area_DragQuery, Addr(o)}), 0u);
    Object *space = New("Dataspace.kel", {});
    ASSERT_NE(space, nullptr);
    for (Object *o : {pic, ink, frame}) Do(o, {KELM_Area_Export, Addr(space)});
    Set(pic, {{KELA_Pictureview_Spec, Addr("0:130")}});
    Set(ink, {{KELA_Inkview_Spec, Addr("m0")}});
    Set(frame, {{KELA_Borderview_Spec, Addr("000000")}});
    for (Object *o : {pic, ink, frame}) Do(o, {KELM_Area_Import, Addr(space)});
    EXPECT_EQ(SpecOf(pic, KELA_Pictureview_Spec), "2:m3");
    EXPECT_EQ(SpecOf(ink, KELA_Inkview_Spec), "m4");
    EXPECT_EQ(SpecOf(frame, KELA_Borderview_Spec), "612211");
    for (Object *o : {pic, ink, frame, space}) Dispose(o);
}

} // namespace
} // namespace kel::testing
