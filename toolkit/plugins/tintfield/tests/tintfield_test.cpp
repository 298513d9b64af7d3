// Tintfield.kel loaded by name and shown in real windows: the colour read back from the
// screen at either depth, the palette entry of its own or a given pen, the hatch without a
// pen, and which sets notify.
#include "played_input.h"
#include <kel/ids/looks.h>
#include <kel/ids/services.h>
#include <kel/renderinfo.h>

namespace kel::testing {
namespace {

class TintfieldTest : public InstalledPluginsTest {
protected:
    static void SetUpTestSuite() {
        InstalledPluginsTest::SetUpTestSuite();
        InstallPlugins({{KEL_TINTFIELD_FILE, "Tintfield.kel"}});
    }
    static Object *Field(std::vector<TagItem> tags) {
        tags.push_back({KELA_Area_FixWidth, 24});
        tags.push_back({KELA_Area_FixHeight, 12});
        return New("Tintfield.kel", tags);
    }
    // Every pixel of the inner box shows that colour.
    static bool Filled(Object *win, Object *o, ULONG rgb) {
        const Box b = Inner(o);
        for (LONG y = b.top; y < b.top + b.height; y++)
            for (LONG x = b.left; x < b.left + b.width; x++)
                if (ColourAt(win, x, y) != rgb) return false;
        return b.width > 0 && b.height > 0;
    }
};

// A changed colour shows at once: through the palette on 8 bits, redrawn on 24.
TEST_F(TintfieldTest, ShowsItsColourAtEitherDepth) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *field = Field({{KELA_Tintfield_Red, 0x20202020}, {KELA_Tintfield_Green, 0x80808080}, {KELA_Tintfield_Blue, 0xc0c0c0c0}});
        Object *win = ShowOn(field, depth);
        EXPECT_TRUE(Filled(win, field, 0x2080c0));
        const LONG pen = LONG(Get(field, KELA_Tintfield_Pen));
        EXPECT_NE(pen, -1) << "an exclusive pen while shown";
        ULONG guns[3] = {0xffffffff, 0x10101010, 0};
        Set(field, {{KELA_Tintfield_RGB, Addr(guns)}});
        EXPECT_TRUE(Filled(win, field, 0xff1000));
        const ULONG *back = reinterpret_cast<const ULONG *>(Get(field, KELA_Tintfield_RGB));
        EXPECT_EQ(back[1], 0x10101010u);
        DisposeWindow(win);
    }
}

// A gun set to its value, and the gun array ever, notify nobody; a new gun value does.
TEST_F(TintfieldTest, OnlyChangedGunsNotify) {
    Object *field = Field({{KELA_Tintfield_Red, 0x11111111}});
    Object *win = ShowOn(field, 8);
    std::vector<ULONG> *red = Watch(field, KELA_Tintfield_Red);
    std::vector<ULONG> *rgb = Watch(field, KELA_Tintfield_RGB);
    Set(field, {{KELA_Tintfield_Red, 0x11111111}});
    EXPECT_TRUE(red->empty());
    ULONG guns[3] = {0x22222222, 0, 0};
    Set(field, {{KELA_Tintfield_RGB, Addr(guns)}});
    EXPECT_TRUE(rgb->empty());
    EXPECT_TRUE(red->empty());
    Set(field, {{KELA_Tintfield_Red, 0x33333333}});
    EXPECT_EQ(*red, (std::vector<ULONG>{0x33333333}));
    EXPECT_TRUE(Filled(win, field, 0x330000));
    DisposeWindow(win);
}

// A given pen is the one drawn with and its palette entry is set, so whatever else shows
// that pen changes too; no own pen is taken.
TEST_F(TintfieldTest, GivenPenTakesTheColour) {
    Object *field = Field({{KELA_Tintfield_Pen, 6}, {KELA_Tintfield_Blue, 0xffffffff}});
    EXPECT_EQ(Get(field, KELA_Tintfield_Pen), 6u) << "the given pen before setup";
    Object *plain = New("Tintfield.kel", {});
    EXPECT_EQ(LONG(Get(plain, KELA_Tintfield_Pen)), -1) << "none given, none held";
    Dispose(plain);
    Object *win = ShowOn(field, 8);
    Set(field, {{KELA_Tintfield_Green, 0x80808080}});
    EXPECT_EQ(ColourOf(win, 6), 0x0080ffu);
    const Box b = Inner(field);
    EXPECT_EQ(At(win, b.left, b.top), 6u);
    EXPECT_EQ(Get(field, KELA_Tintfield_Pen), 6u);
    DisposeWindow(win);
}

// Without a pen (a pen source that answers none) the box is a diagonal hatch of the
// text pen over the background pen.
TEST_F(TintfieldTest, NoPenGivesTheHatch) {
    Object *source = New("Tintfield.kel", {});
    Object *field = Field({{KELA_Tintfield_PenSource, Addr(source)}, {KELA_Tintfield_Red, 0xffffffff}});
    Object *win = ShowOn(field, 8);
    const UWORD *pens = KEL_AREADATA(field)->mad_RenderInfo->Pens;
    const ULONG ink = PenShows(win, pens[KELPEN_TEXT]), paper = PenShows(win, pens[KELPEN_BACKGROUND]);
    const Box b = Inner(field);
    LONG phase = -1;
    for (LONG x = b.left; x < b.left + 4; x++)
        if (At(win, x, b.top) == ink) phase = (x + b.top) & 3;
    ASSERT_NE(phase, -1);
    LONG wrong = 0;
    for (LONG y = b.top; y < b.top + b.height; y++)
        for (LONG x = b.left; x < b.left + b.width; x++)
            wrong += At(win, x, y) != (((x + y) & 3) == phase ? ink : paper);
    EXPECT_EQ(wrong, 0);
    DisposeWindow(win);
    Dispose(source);
}

} // namespace
} // namespace kel::testing
