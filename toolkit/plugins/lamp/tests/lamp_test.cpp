// Lamp.kcc opened by name: its sizes, its colours (predefined, configured, guns and pen
// spec texts) read back from 8-bit and 24-bit screens, the colour texts parsed, a size
// change laying the window out again.
#include "widget_screens.h"
#include <kel/object.h>
#include <kel/ids/application.h>
#include <kel/ids/widgets.h>
#include <string>

namespace kel::testing {
namespace {

class LampTest : public WidgetScreenTest {
protected:
    static void SetUpTestSuite() {
        WidgetScreenTest::SetUpTestSuite();
        tavro::testing::InstallModule(KEL_LAMP_FILE, "Libs/kel/Lamp.kcc");
    }
    void TearDown() override {
        tavro::FlushModules();
        WidgetScreenTest::TearDown();
    }
    // The colour every pixel of the lamp's inner box shows as (0xRRGGBB), or ~0 when they differ.
    static ULONG Shows(Object *win, Object *lamp) {
        const Box b = Inner(lamp);
        ULONG seen = ~0UL;
        for (LONG y = b.top; y < b.top + b.height; y++)
            for (LONG x = b.left; x < b.left + b.width; x++) {
                const ULONG v = ColourAt(win, x, y);
                if (seen == ~0UL) seen = v;
                else if (seen != v) return ~0UL - 1;
            }
        return seen;
    }
    static std::vector<ULONG> Guns(Object *lamp) {
        ULONG g[3] = {1, 1, 1};
        Do(lamp, {OM_GET, KELA_Lamp_Color, Addr(g)});
        return {g[0], g[1], g[2]};
    }
};

TEST_F(LampTest, SizeTypesGiveSquares) {
    const std::pair<LONG, LONG> kSizes[] = {{-1, 5}, {0, 3}, {1, 4}, {3, 6}, {4, 7}, {6, 9}, {7, 7}, {9, 7}};
    for (auto [type, pixels] : kSizes) {
        SCOPED_TRACE(type);
        Object *lamp = type < 0 ? New("Lamp.kcc", {}) : New("Lamp.kcc", {{KELA_Lamp_Type, ULONG(type)}});
        ASSERT_NE(lamp, nullptr);
        Object *win = ShowOn(lamp, 8);
        const Box b = Inner(lamp);
        EXPECT_EQ(b.width, pixels);
        EXPECT_EQ(b.height, pixels);
        const KEL_MinMax &mm = KEL_AREADATA(lamp)->mad_MinMax;
        EXPECT_EQ(mm.MinWidth, mm.MaxWidth);
        EXPECT_EQ(mm.MinHeight, mm.MaxHeight);
        if (type < 0) {
            EXPECT_EQ(Shows(win, lamp), 0x000000u); // colour 0, black
        }
        DisposeWindow(win);
    }
}

// Deep screens show the exact colour; 8-bit screens a pen of that colour.
TEST_F(LampTest, ColoursShowOnBothDepths) {
    struct Case {
        std::vector<TagItem> tags;
        ULONG rgb;
    };
    static const ULONG purple[3] = {0x80000000, 0x10000000, 0xC0C0C0C0};
    const Case kCases[] = {
        {{{KELA_Lamp_Color, 1}}, 0x00FF00},
        {{{KELA_Lamp_Color, 7}}, 0xFF7A00},
        {{{KELA_Lamp_Color, 9}}, 0x006EBB},
        {{{KELA_Lamp_Color, Addr(purple)}}, 0x8010C0},
        {{{KELA_Lamp_Red, 0x12345678}, {KELA_Lamp_Blue, 0xEE000000}}, 0x1200EE},
        {{{KELA_Lamp_PenSpec, Addr("r00ff00")}}, 0x00FF00},
        {{{KELA_Lamp_PenSpec, Addr("r40000000,50000000,60000000")}}, 0x405060},
    };
    for (ULONG depth : {8u, 24u})
        for (const Case &c : kCases) {
            SCOPED_TRACE(std::to_string(depth) + " bits, colour " + std::to_string(c.rgb));
            Object *lamp = New("Lamp.kcc", c.tags);
            ASSERT_NE(lamp, nullptr);
            Object *win = ShowOn(lamp, depth);
            EXPECT_EQ(Shows(win, lamp), c.rgb);
            DisposeWindow(win);
        }
}

// The twelve colours come from the settings at every setup; changing the colour of an
// open lamp redraws it, changing its size lays the window out again.
TEST_F(LampTest, ConfiguredColoursAndChangesWhileOpen) {
    static const char kBlue[] = "r0000ff";
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *lamp = New("Lamp.kcc", {{KELA_Lamp_Color, 3}});
        ASSERT_NE(lamp, nullptr);
        Object *win = ShowOn(lamp, depth);
        // The application keeps the configured colour once it is added (second pass).
        EXPECT_EQ(Shows(win, lamp), depth == 8 ? 0xB40000u : 0x0000FFu);
        Object *config = KEL_NOTIFYDATA(lamp)->nd_GlobalInfo->gi_ConfigObject;
        ASSERT_NE(config, nullptr);
        Do(config, {KELM_Dataspace_Add, Addr(kBlue), sizeof kBlue, KELC_Lamp_Color3});
        Set(win, {{KELA_Window_Open, FALSE}});
        ASSERT_TRUE(Open(win));
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Shows(win, lamp), 0x0000FFu);
        EXPECT_EQ(Guns(lamp), (std::vector<ULONG>{0, 0, 0xFF000000}));
        Do(lamp, {KELM_Lamp_SetRGB, 0xFF000000, 0xFF000000, 0});
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Shows(win, lamp), 0xFFFF00u);
        EXPECT_EQ(Get(lamp, KELA_Lamp_ColorType), 1u);
        Set(lamp, {{KELA_Lamp_Type, 6}});
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Inner(lamp).width, 9);
        EXPECT_EQ(Shows(win, lamp), 0xFFFF00u);
        DisposeWindow(win);
    }
}

// The colour texts: six digits give the top bytes, the long form whole guns, a text that
// is neither is black; texts are cut to 31 characters; every colour change notifies its type.
TEST_F(LampTest, ColourTextsAndTypes) {
    Object *lamp = New("Lamp.kcc", {});
    ASSERT_NE(lamp, nullptr);
    std::vector<ULONG> *types = Watch(lamp, KELA_Lamp_ColorType);
    struct Case {
        const char *text;
        std::vector<ULONG> guns;
    };
    const Case kCases[] = {
        {"r00ff00", {0, 0xFF000000, 0}},
        {"rFFFFFFFF,80000000,00000000", {0xFFFFFFFF, 0x80000000, 0}},
        {"12345678", {0x12345678, 0, 0}},
        {"r12zz5678,9", {0x12, 0, 0}},
        {"r1234", {0, 0, 0}},
        {"r0000000a,0000000b,0000000c", {0xA, 0xB, 0xC}},
        {"r11111111,22222222,33333333444444", {0x11111111, 0x22222222, 0x33333333}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.text);
        Set(lamp, {{KELA_Lamp_PenSpec, Addr(c.text)}});
        EXPECT_EQ(Guns(lamp), c.guns);
    }
    const std::string tooLong(40, 'f');
    Set(lamp, {{KELA_Lamp_PenSpec, Addr(tooLong.c_str())}});
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(Get(lamp, KELA_Lamp_PenSpec))), std::string(31, 'f'));
    EXPECT_EQ(Get(lamp, KELA_Lamp_ColorType), 2u);
    Set(lamp, {{KELA_Lamp_Color, 4}});
    EXPECT_EQ(Guns(lamp), (std::vector<ULONG>{0xFFFFFFFF, 0, 0}));
    EXPECT_EQ(Get(lamp, KELA_Lamp_ColorType), 0u);
    Set(lamp, {{KELA_Lamp_Green, 5}});
    EXPECT_EQ(Get(lamp, KELA_Lamp_ColorType), 1u);
    std::vector<ULONG> expected(std::size(kCases) + 1, 2);
    expected.push_back(0);
    expected.push_back(1);
    EXPECT_EQ(*types, expected);
    Dispose(lamp);
}

} // namespace
} // namespace kel::testing
