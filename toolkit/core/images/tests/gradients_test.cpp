// Gradient texts through the library: every representation filled in whatever the text
// gives, in the compact and the keyword form.
#include "../../tests/kel_fixture.h"
#include <kel/gradient.h>

namespace kel::testing {
namespace {

class GradientsTest : public KelmasterTest {
protected:
    void SetUp() override {
        KelmasterTest::SetUp();
        kel_ = Open();
        ASSERT_NE(kel_, nullptr);
    }
    KEL_GradientParams Parse(const char *text) {
        KEL_GradientParams g;
        memset(&g, 0x5a, sizeof g);
        EXPECT_EQ(kel_->KELP_ParseGradientParams(text, &g), 0u);
        return g;
    }
    static std::vector<LONG> Start(const KEL_GradientParams &g) { return {LONG(g.StartRGB[0]), LONG(g.StartRGB[1]), LONG(g.StartRGB[2])}; }
    static std::vector<LONG> End(const KEL_GradientParams &g) { return {LONG(g.EndRGB[0]), LONG(g.EndRGB[1]), LONG(g.EndRGB[2])}; }
    static std::vector<LONG> Relative(const KEL_GradientParams &g) { return {g.Relative[0], g.Relative[1], g.Relative[2]}; }
    static std::vector<LONG> Shift(const KEL_GradientParams &g) { return {g.HueShift, g.SaturationShift, g.ValueShift}; }
    KelmasterIFace *kel_ = nullptr;
};

TEST_F(GradientsTest, TheDefaultBackgroundGradient) {
    KEL_GradientParams g = Parse("7:1|rd0d0d0d0,d0d0d0d0,d0d0d0d0|rf8f8f8f8,fcfcfcfc,f8f8f8f8");
    EXPECT_EQ(g.Type, 1u);
    EXPECT_EQ(Start(g), (std::vector<LONG>{208, 208, 208}));
    EXPECT_EQ(End(g), (std::vector<LONG>{248, 252, 248}));
    EXPECT_EQ(g.StartColour, 0xd0d0d0u);
    EXPECT_EQ(g.EndColour, 0xf8fcf8u);
    EXPECT_EQ(g.RelativeGiven, 0u);
    EXPECT_EQ(Relative(g), (std::vector<LONG>{85, 93, 85}));
    EXPECT_EQ(g.ShiftGiven, 0u);
    EXPECT_EQ(Shift(g), (std::vector<LONG>{119, 1, 93}));
    EXPECT_EQ(g.HFlag, 0u);
}

TEST_F(GradientsTest, CompactTexts) {
    // A hue field alone turns the start colour; saturation and value stay.
    KEL_GradientParams g = Parse("1|r404080|h180");
    EXPECT_EQ(g.ShiftGiven, 1u);
    EXPECT_EQ(Shift(g), (std::vector<LONG>{180, 0, 0}));
    EXPECT_EQ(End(g), (std::vector<LONG>{128, 127, 64}));
    EXPECT_EQ(Relative(g), (std::vector<LONG>{33, 32, -50}));

    // Of three colours the first starts and the last ends.
    g = Parse("2|r101010|r202020|r303030");
    EXPECT_EQ(g.Type, 2u);
    EXPECT_EQ(Start(g), (std::vector<LONG>{16, 16, 16}));
    EXPECT_EQ(End(g), (std::vector<LONG>{48, 48, 48}));

    // With an end colour the shift fields are not used, and "|H" is noted.
    g = Parse("0|000000|ffffff|h90|s50|H");
    EXPECT_EQ(g.ShiftGiven, 0u);
    EXPECT_EQ(g.HFlag, 1u);
    EXPECT_EQ(Shift(g), (std::vector<LONG>{0, 0, 100}));
    EXPECT_EQ(Parse("0|000000|h90|H").HFlag, 0u);

    // Empty fields are passed over, wherever they stand; an "h" beyond a full turn is clamped.
    for (const char *text : {"3||r101010|r202020", "3|r101010||r202020|", "3|r101010|||r202020||"}) {
        SCOPED_TRACE(text);
        g = Parse(text);
        EXPECT_EQ(g.Type, 3u);
        EXPECT_EQ(Start(g), (std::vector<LONG>{16, 16, 16}));
        EXPECT_EQ(End(g), (std::vector<LONG>{32, 32, 32}));
    }
    EXPECT_EQ(Parse("1|r800000|h999|s-300").HueShift, 360);
    EXPECT_EQ(Parse("1|r800000|h999|s-300").SaturationShift, -100);
    EXPECT_EQ(Parse("13|r800000").Type, 3u);
}

TEST_F(GradientsTest, KeywordTexts) {
    // The relative change of red alone: halfway from 64 to 255.
    KEL_GradientParams g = Parse("RGB1=404040 RR=50");
    EXPECT_EQ(g.RelativeGiven, 1u);
    EXPECT_EQ(Start(g), (std::vector<LONG>{64, 64, 64}));
    EXPECT_EQ(End(g), (std::vector<LONG>{159, 64, 64}));
    EXPECT_EQ(Relative(g), (std::vector<LONG>{50, 0, 0}));
    EXPECT_EQ(g.ShiftGiven, 0u);
    EXPECT_EQ(Shift(g), (std::vector<LONG>{0, 59, 49}));

    // A shift makes the end colour even with relative changes given; those then follow from
    // the two colours: red 128 to 1 is 99 percent of the way down, green 0 to 128 half way up.
    // (Start hue 0 turned by 120 degrees, 85 steps: sector 1 of the HSV conversion.)
    g = Parse("T=0 RGB1=800000 RR=50 RH=120");
    EXPECT_EQ(g.RelativeGiven, 1u);
    EXPECT_EQ(g.ShiftGiven, 1u);
    EXPECT_EQ(End(g), (std::vector<LONG>{1, 128, 0}));
    EXPECT_EQ(Relative(g), (std::vector<LONG>{-99, 50, 0}));
    EXPECT_EQ(Shift(g), (std::vector<LONG>{120, 0, 0}));

    // A shift without colours: black to black.
    g = Parse("RH=90");
    EXPECT_EQ(g.ShiftGiven, 1u);
    EXPECT_EQ(g.HueShift, 90);
    EXPECT_EQ(Start(g), (std::vector<LONG>{0, 0, 0}));
    EXPECT_EQ(End(g), (std::vector<LONG>{0, 0, 0}));
    EXPECT_EQ(Relative(g), (std::vector<LONG>{0, 0, 0}));

    g = Parse("T=7 RGB1=102030 RGB2=405060 RV=-250");
    EXPECT_EQ(g.Type, 3u);
    EXPECT_EQ(g.StartColour, 0x102030u);
    EXPECT_EQ(g.ShiftGiven, 1u);
    EXPECT_EQ(g.ValueShift, -100);
    EXPECT_EQ(End(g), (std::vector<LONG>{0, 0, 0})) << "the shift makes the end colour";

    // A text the template refuses leaves black to black.
    g = Parse("T=many");
    EXPECT_EQ(g.Type, 0u);
    EXPECT_EQ(g.StartColour | g.EndColour | g.ShiftGiven | g.RelativeGiven, 0u);
    EXPECT_EQ(kel_->KELP_ParseGradientParams("1|r101010", nullptr), 0u);
}

} // namespace
} // namespace kel::testing
