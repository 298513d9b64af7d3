// Pen descriptions in every form, colour texts, image-file descriptions and font descriptions, through the
// library's interface.
#include "drawing_fixture.h"
#include <graphics/view.h>

namespace kel::testing {
namespace {

class PensTest : public DrawingTest {};

// The same texts go to an 8-bit and a 2-bit screen, because the range of a p number follows the
// depth: p3 is the last pen of the 2-bit screen and p4 falls to 0, just as p300 does on the deep
// one. Numbers outside the s table give entry 7, and numbers outside the m table give entry 2.
TEST_F(PensTest, PenSpecsByForm) {
    Screen *deep = OpenScreen(8), *four = OpenScreen(2);
    KEL_RenderInfo *ri8 = kel_->KELP_GetRenderInfo(deep, nullptr);
    KEL_RenderInfo *ri2 = kel_->KELP_GetRenderInfo(four, nullptr);
    ASSERT_TRUE(ri8 && ri2);
    ASSERT_EQ(ri8->DrawInfo->dri_NumPens, NUMDRIPENS);
    // The expected values are read through this pointer into ri8's DrawInfo, so ri8 has to stay
    // alive while the table is built. The s cases index this array: 41 is the last index taken,
    // and 42, 99 and -1 all end at dri[7].
    const UWORD *dri = ri8->DrawInfo->dri_Pens;
    struct Case {
        KEL_RenderInfo *ri;
        const char *spec;
        LONG pen;
    } cases[] = {
        {ri8, "p-1", 255}, {ri2, "p-1", 0},     {ri8, "p300", 0},      {ri8, "p3", 3},   {ri8, "p-300", 0},
        {ri2, "p3", 3},    {ri2, "p4", 0},      {ri8, "s99", dri[7]},  {ri8, "s-1", dri[7]},
        {ri8, "s2", dri[2]}, {ri8, "s41", dri[41]}, {ri8, "s42", dri[7]},
        {ri8, "m9", ri8->PenTable[2]}, {ri8, "m-1", ri8->PenTable[2]}, {ri8, "m5", ri8->PenTable[5]},
        {ri8, "2:p7", 7}, // the pen form of an image description
    };
    for (const Case &c : cases) EXPECT_EQ(kel_->KEL_ObtainPen(c.ri, c.spec, 0), c.pen) << c.spec;
    // Without a render info or a text the answer is -1, which is distinct from pen 0, the result
    // for a p number out of range.
    EXPECT_EQ(kel_->KEL_ObtainPen(nullptr, "p1", 0), -1);
    EXPECT_EQ(kel_->KEL_ObtainPen(ri8, nullptr, 0), -1);
    kel_->KELP_FreeRenderInfo(ri2);
    kel_->KELP_FreeRenderInfo(ri8);
}

TEST_F(PensTest, ColourSpecsObtainSharedPensOfExactlyThatColour) {
    Screen *s = OpenScreen(8);
    KEL_RenderInfo *ri = kel_->KELP_GetRenderInfo(s, nullptr);
    ASSERT_NE(ri, nullptr);
    // The colour map asked for the guns the text gives, matched exactly; the pen has them.
    struct Case {
        const char *spec;
        // Red, green and blue as 32-bit guns. Two digits fill the top byte, so a9 becomes
        // 0xa9000000, while eight digits give the whole gun.
        std::vector<ULONG> asked;
    } cases[] = {
        {"rffa997", {0xff000000, 0xa9000000, 0x97000000}},
        {"ffa997", {0xff000000, 0xa9000000, 0x97000000}},
        {"2:rffa997", {0xff000000, 0xa9000000, 0x97000000}},
        {"rd0d0d0d0,12345678,d0d0d0d0", {0xd0d0d0d0, 0x12345678, 0xd0d0d0d0}},
        {"r1234567", {0, 0, 0}},
    };
    for (const Case &c : cases) {
        std::vector<ULONG> asked;
        // PRECISION_EXACT is -1, so starting from 0 makes the check below fail when the call
        // carries no OBP_Precision tag.
        LONG precision = 0;
        LONG pen;
        {
            // The spy lives only for this block, so it records the one KEL_ObtainPen call and is
            // gone before the colour is read back.
            GfxSpy<LONG(GfxIFace *, ColorMap *, ULONG, ULONG, ULONG, const TagItem *)> spy(
                offsetof(GfxIFace, FindBestPen), [&](ColorMap *, ULONG r, ULONG g, ULONG b, const TagItem *tags) {
                    asked = {r, g, b};
                    for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; t++)
                        if (t->ti_Tag == OBP_Precision) precision = LONG(t->ti_Data);
                });
            pen = kel_->KEL_ObtainPen(ri, c.spec, 0);
        }
        EXPECT_EQ(asked, c.asked) << c.spec;
        EXPECT_EQ(precision, PRECISION_EXACT) << c.spec;
        ASSERT_NE(pen, -1) << c.spec;
        // An obtained pen carries 0xffff in its upper word and the pen number in the lower one, so
        // pen 12 would be 0xffff000c. As -1 has the same upper word, failure must be ruled out
        // first.
        EXPECT_EQ(ULONG(pen) >> 16, 0xffffu) << c.spec;
        std::vector<ULONG> rgb = Colour(s, ULONG(pen) & 0xffff);
        // Only the top eight bits of each gun are compared: 0x12345678 has to come back with 0x12
        // on top.
        for (int gun = 0; gun < 3; gun++) EXPECT_EQ(rgb[size_t(gun)] >> 24, c.asked[size_t(gun)] >> 24) << c.spec;
        GfxSpy<void(GfxIFace *, ColorMap *, ULONG)> releases(offsetof(GfxIFace, ReleasePen));
        kel_->KEL_ReleasePen(ri, pen);
        EXPECT_EQ(releases.calls, 1);
    }
    {
        // Plain pens and "none" have nothing to give back.
        GfxSpy<void(GfxIFace *, ColorMap *, ULONG)> releases(offsetof(GfxIFace, ReleasePen));
        // These forms name pens that already exist, so their values lack the 0xffff upper word and
        // KEL_ReleasePen must not reach ReleasePen.
        for (const char *spec : {"p3", "s2", "m1"}) kel_->KEL_ReleasePen(ri, kel_->KEL_ObtainPen(ri, spec, 0));
        kel_->KEL_ReleasePen(ri, -1);
        EXPECT_EQ(releases.calls, 0);
    }
    kel_->KELP_FreeRenderInfo(ri);
}

// Six digits with no digit in seventh place are the short form. Otherwise guns start at characters
// 0, 9 and 18, whatever the separators are, and a gun counts only when the text is long enough: 17
// characters give a green, 16 do not. In "ab-cdef123456789abcdef" red stops at the dash, green is
// 3456789a, and the 22 characters are too few for a blue.
TEST_F(PensTest, ColourTexts) {
    struct Case {
        const char *text;
        std::vector<ULONG> rgb;
    } cases[] = {
        {"ffa997", {0xff000000, 0xa9000000, 0x97000000}},
        {"ffa997zz", {0xff000000, 0xa9000000, 0x97000000}}, // seventh not a digit: short form
        {"d0d0d0d0,d0d0d0d0,d0d0d0d0", {0xd0d0d0d0, 0xd0d0d0d0, 0xd0d0d0d0}},
        {"1234567", {0, 0, 0}},             // seven digits: black
        {"12345", {0, 0, 0}},
        {"", {0, 0, 0}},
        {"1aZ45678", {0x1a, 0, 0}},         // a gun stops at the first non-digit
        {"g1234567", {0, 0, 0}},            // a gun without a first digit is 0
        {"11111111;22222222", {0x11111111, 0x22222222, 0}},
        {"11111111x2222222", {0x11111111, 0, 0}}, // 16 characters: no green yet
        {"ab-cdef123456789abcdef", {0xab, 0x3456789a, 0}},
        {"01234567:89abcdef:fedcba98", {0x01234567, 0x89abcdef, 0xfedcba98}},
    };
    for (const Case &c : cases) {
        // The sevens show up any gun the call leaves unwritten, since a black result must be
        // stored as zeros.
        std::vector<ULONG> rgb = {7, 7, 7};
        // Malformed and empty texts still succeed and give black or partial colours; the calls
        // after the loop show that a null text or a null result is what fails.
        EXPECT_TRUE(kel_->KELP_StringToRGB(c.text, rgb.data())) << c.text;
        EXPECT_EQ(rgb, c.rgb) << c.text;
    }
    std::vector<ULONG> untouched = {7, 7, 7};
    EXPECT_FALSE(kel_->KELP_StringToRGB(nullptr, untouched.data()));
    EXPECT_EQ(untouched, (std::vector<ULONG>{7, 7, 7}));
    EXPECT_FALSE(kel_->KELP_StringToRGB("ffffff", nullptr));
}

TEST_F(PensTest, ImageFileSpecs) {
    struct Record {
        ULONG head[7];
        char name[128];
        ULONG middle[4];
        LONG minus1, hundred;
        ULONG tail[2];
    };
    // The fields add up to 28 + 128 + 16 + 8 + 8 bytes. Padding or a resized field would shift
    // what the parser writes against what is read here.
    static_assert(sizeof(Record) == 188);
    Record r;
    // The filler makes each zero checked below one that the parser itself wrote.
    memset(&r, 0x5a, sizeof r);
    const char spec[] = "5:images/back.png\xa7x";
    // The result points at the 0xa7 byte, not past it: two characters of prefix and fifteen of
    // file name put it at 17. The name is stored without the "5:".
    EXPECT_EQ(kel_->KELP_ParseImageParams(spec, &r), spec + 17);
    EXPECT_STREQ(r.name, "images/back.png");
    EXPECT_EQ(r.minus1, -1);
    EXPECT_EQ(r.hundred, 100);
    for (ULONG w : r.head) EXPECT_EQ(w, 0u);
    for (ULONG w : r.middle) EXPECT_EQ(w, 0u);
    EXPECT_EQ(r.tail[0] | r.tail[1], 0u);

    std::string longName(200, 'a');
    EXPECT_EQ(kel_->KELP_ParseImageParams(longName.c_str(), &r), nullptr) << "no parameters";
    // The name is cut to 127 characters so that its terminator still fits the 128-byte field, and
    // it is stored even though the call returns null.
    EXPECT_EQ(strlen(r.name), 127u);
    // The record is optional; the position of the parameters is found without it.
    EXPECT_EQ(kel_->KELP_ParseImageParams(spec, nullptr), spec + 17);
    EXPECT_EQ(kel_->KELP_ParseImageParams(nullptr, &r), nullptr);
}

class FontsTest : public DrawingTest {
protected:
    struct Asked {
        // The name is held as a string of its own, so it stays valid after the TextAttr of the
        // call is gone.
        std::string name;
        UWORD height;
        UBYTE style;
    };
    // The text attributes graphics is asked for while `work` runs.
    std::vector<Asked> AskedFor(const std::function<void()> &work) {
        std::vector<Asked> asked;
        GfxSpy<TextFont *(GfxIFace *, const TextAttr *)> spy(offsetof(GfxIFace, OpenFont), [&](const TextAttr *ta) {
            asked.push_back({ta->ta_Name, ta->ta_YSize, ta->ta_Style});
        });
        work();
        return asked;
    }
    static std::string Name(const TextFont *f) { return f ? f->tf_Message.mn_Node.ln_Name : "(none)"; }
};

TEST_F(FontsTest, SpecsGiveNameSizeStyleAndColour) {
    // Parts missing from a text come from here: "garnet//b/i" has an empty size and asks for
    // height 8.
    TextAttr fallback = {const_cast<STRPTR>("garnet.font"), 8, 0, 0};
    struct Case {
        const char *spec;
        std::string name;
        UWORD height;
        UBYTE style;
    } cases[] = {
        {"sans/13", "sans.font", 13, 0},
        {"garnet//b/i", "garnet.font", 8, FSF_BOLD | FSF_ITALIC},
        {"sans.font/8/u", "sans.font", 8, FSF_UNDERLINED},
        {"sans", "sans.font", 8, 0},
        {"sans/13/cff/b", "sans.font", 13, FSF_BOLD},
    };
    for (const Case &c : cases) {
        TextFont *font = nullptr;
        std::vector<Asked> asked = AskedFor([&] { font = kel_->KELP_OpenFont(c.spec, &fallback, nullptr); });
        ASSERT_FALSE(asked.empty()) << c.spec;
        // Only the first request is compared, as it holds what the text was parsed into. The name
        // gains ".font" only when it lacks it, and a colour word such as cff leaves the style
        // alone.
        EXPECT_EQ(asked[0].name, c.name) << c.spec;
        EXPECT_EQ(asked[0].height, c.height) << c.spec;
        EXPECT_EQ(asked[0].style, c.style) << c.spec;
        ASSERT_NE(font, nullptr) << c.spec;
        EXPECT_EQ(Name(font), c.name);
        EXPECT_EQ(font->tf_YSize, c.height);
        kel_->KELP_CloseFont(font);
    }
    // A name longer than 106 characters is cut before ".font" goes on.
    std::string longSpec = std::string(150, 'x') + "/9";
    std::vector<Asked> asked = AskedFor([&] { EXPECT_EQ(kel_->KELP_OpenFont(longSpec.c_str(), nullptr, nullptr), nullptr); });
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].name, std::string(106, 'x') + ".font");
}

TEST_F(FontsTest, ColourWordsAndFallbacks) {
    TextAttr fallback = {const_cast<STRPTR>("sans.font"), 13, 0, 0};
    ULONG colour = 0x77;
    // Name and size are both left out, so the fallback supplies sans.font at 13 while the colour
    // still comes from the text.
    TextFont *font = kel_->KELP_OpenFont("/c00ff00", &fallback, &colour);
    EXPECT_EQ(colour, 0xff00u);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Name(font), "sans.font");
    EXPECT_EQ(font->tf_YSize, 13);
    kel_->KELP_CloseFont(font);

    colour = 0x77;
    font = kel_->KELP_OpenFont("garnet/8", &fallback, &colour);
    EXPECT_EQ(colour, 0x77u) << "no /c: unchanged";
    kel_->KELP_CloseFont(font);
    font = kel_->KELP_OpenFont("garnet/8/cx", &fallback, &colour);
    EXPECT_EQ(colour, 0u) << "/c without a digit";
    kel_->KELP_CloseFont(font);

    // A font that cannot be opened is replaced by the fallback; without a fallback the same text
    // gives null.
    font = kel_->KELP_OpenFont("nosuch/8", &fallback, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Name(font), "sans.font");
    kel_->KELP_CloseFont(font);
    EXPECT_EQ(kel_->KELP_OpenFont("nosuch/8", nullptr, nullptr), nullptr);
    EXPECT_EQ(kel_->KELP_OpenFont(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(kel_->KELP_OpenFont("", nullptr, nullptr), nullptr);
    kel_->KELP_CloseFont(nullptr);
}

TEST_F(FontsTest, AFontInMemoryOfAnotherHeightIsLoadedFromDiskInTheAskedOne) {
    // The font of height 8 stays open while 13 is asked for, because OpenFont in graphics may
    // answer with a loaded font of the same name in another size. The height of the result
    // therefore has to be checked.
    TextFont *eight = kel_->KELP_OpenFont("sans/8", nullptr, nullptr);
    ASSERT_NE(eight, nullptr);
    ASSERT_EQ(eight->tf_YSize, 8);
    TextFont *thirteen = kel_->KELP_OpenFont("sans/13", nullptr, nullptr);
    ASSERT_NE(thirteen, nullptr);
    EXPECT_EQ(thirteen->tf_YSize, 13);
    EXPECT_NE(thirteen, eight);

    RastPort rp;
    IGraphics->InitRastPort(&rp);
    kel_->KELP_SetFont(&rp, thirteen);
    EXPECT_EQ(rp.Font, thirteen);
    kel_->KELP_SetFont(&rp, nullptr);
    EXPECT_EQ(rp.Font, thirteen) << "no font leaves the rastport's";
    // The rastport still points at this font, so it must not be drawn with from here on.
    kel_->KELP_CloseFont(thirteen);
    kel_->KELP_CloseFont(eight);
}

} // namespace
} // namespace kel::testing
