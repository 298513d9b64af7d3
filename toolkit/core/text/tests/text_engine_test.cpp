// The text engine's parser: the events and the state every code gives, run directly on a
// render info the library built (no slot reaches the engine itself).
#include "../../tests/drawing_fixture.h"
#include "../text_engine.h"
#include <kel/ids/services.h>

namespace kel::testing {
namespace {

// Feeds coded strings to the text engine and compares what the ParseTextEngine loop gives. Events
// sets an engine up with InitTextEngine, parses until TE_END, turns each event into a readable
// string and, when asked, hands back the final engine, so a test can check either the sequence or
// the state left by the last code. Alignment at a given line is read by driving the engine by
// hand, because it must be seen between two events. The last test draws with TextUL and reads the
// pixels back.
class TextEngineTest : public ScreenDrawingTest {
protected:
    // The events of a text: "line N[+mixed]", "text <bytes>", "image <arg>", ...
    std::vector<std::string> Events(const std::string &text, const char *prefix = nullptr, TextEngine *out = nullptr) {
        TextEngine te;
        InitTextEngine(&te, text.data(), LONG(text.size()), prefix, ri_);
        std::vector<std::string> events;
        // The limit turns a parser that never reaches its end into a failed comparison instead of
        // a hanging test.
        for (int guard = 0; guard < 100; guard++) {
            LONG e = ParseTextEngine(&te);
            // The item is built from pointer and length because it is a slice of the text with no
            // NUL of its own, and may hold NUL bytes.
            std::string item(te.Item ? te.Item : "", te.Item ? size_t(te.ItemLength) : 0);
            switch (e) {
            case TE_END: events.push_back("end"); break;
            case TE_LINE: events.push_back("line " + std::to_string(te.ItemLength) + (te.MixedLine ? "+mixed" : "")); break;
            case TE_TEXT: events.push_back("text " + item); break;
            case TE_IMAGE: events.push_back(std::string("image ") + te.Arg); break;
            case TE_OBJECT: events.push_back(std::string("object ") + te.Arg); break;
            case TE_COLOR: events.push_back(std::string("colour ") + te.Arg); break;
            case TE_ARGB: events.push_back(std::string("argb ") + te.Arg); break;
            default: events.push_back("?"); break;
            }
            if (e == TE_END) break;
        }
        EXPECT_EQ(ParseTextEngine(&te), TE_END) << "end stays end";
        // The copy is for its pens, style and other plain values: a pointer into the text is good
        // only while the caller's string lives.
        if (out) *out = te;
        return events;
    }
};

using Ev = std::vector<std::string>;

// A line event counts the bytes up to the line break, codes included: "ab", ESC b and "cd" make 6.
// Style codes that open a line are used up before it is counted, but an opening image code is not:
// its 8 bytes and the "x" make 9. A bracket argument may have 511 bytes; with 512 the image is
// dropped, and so is the rest of the line.
TEST_F(TextEngineTest, LinesRunsAndBrackets) {
    struct Case {
        std::string text;
        Ev events;
    } cases[] = {
        {"", {"line 0", "end"}},
        {"abc\n", {"line 3", "text abc", "line 0", "end"}},
        {"a\n\nb", {"line 1", "text a", "line 0", "line 1", "text b", "end"}},
        {"ab\33bcd", {"line 6", "text ab", "text cd", "end"}},
        {"\33I[6:16]x", {"line 9", "image 6:16", "text x", "end"}},
        {"x\33I[6:16]", {"line 9+mixed", "text x", "image 6:16", "end"}},
        {"\33O[1234,20 LT]\33A[$40]", {"line 21", "object 1234,20 LT", "argb $40", "end"}},
        {"a\33P[ff0000]b", {"line 12", "text a", "colour ff0000", "text b", "end"}},
        {"a\33Iabc", {"line 6+mixed", "text a", "end"}},    // no bracket
        {"a\33I[abc", {"line 7+mixed", "text a", "end"}},   // no closing bracket
        {"a\33I[" + std::string(512, 'q') + "]b", {"line 518+mixed", "text a", "end"}}, // too long
        {"a\33I[" + std::string(511, 'q') + "]", {"line 516+mixed", "text a", "image " + std::string(511, 'q'), "end"}},
        {"a\33xb", {"line 4", "text a", "text b", "end"}},  // unknown code
        {"a\33\nb", {"line 2", "text a", "text b", "end"}}, // ESC and line break: no new line
        {"\33-\33b\nX", {"line 2", "text \33b\nX", "end"}}, // raw after ESC -
        {"a\33", {"line 2", "text a", "end"}},
        {std::string("ab\0cd", 5), {"line 5", "text " + std::string("ab\0cd", 5), "end"}}, // NUL first: raw path
    };
    for (const Case &c : cases) EXPECT_EQ(Events(c.text), c.events) << c.text;
}

TEST_F(TextEngineTest, CodesSetTheState) {
    TextEngine te;
    Events("x", nullptr, &te);
    // Expected pens come from the render info, not from fixed numbers, so the test holds whatever
    // pens the screen was given. Only the low 16 bits of the setting are the pen.
    EXPECT_EQ(te.FrontPen, ri_->SettingPen222 & 0xffff);
    EXPECT_EQ(te.BackPen, ri_->PenTable[KELPEN_BACKGROUND]);
    EXPECT_EQ(te.Alpha, -1);
    EXPECT_EQ(te.Raw, 1u) << "a text without codes takes the raw path";

    const UWORD *dri = ri_->DrawInfo->dri_Pens;
    // An octal escape takes at most three digits, so "\0330" is ESC followed by the character 0,
    // whereas "\330" would be one single byte.
    struct Pen {
        const char *code;
        ULONG pen;
    } pens[] = {{"\0330", dri[BARDETAILPEN]}, {"\0339", dri[BARDETAILPEN]}, {"\0331", dri[BARBLOCKPEN]},
                {"\0332", ri_->SettingPen222 & 0xffff}, {"\0333", ri_->PenTable[KELPEN_SHINE]},
                {"\0334", ri_->PenTable[KELPEN_SHADOW]}, {"\0335", ri_->PenTable[KELPEN_FILL]},
                {"\0336", dri[FILLTEXTPEN]}, {"\0337", ri_->PenTable[KELPEN_BACKGROUND]},
                {"\0338", dri[HIGHLIGHTTEXTPEN]}, {"\33M", ri_->PenTable[KELPEN_MARK]}, {"\33P[12]", 12}};
    for (const Pen &p : pens) {
        // The colour code in front sets Alpha to 255, so finding -1 afterwards proves that the pen
        // code itself switched back from RGB to pens.
        Events(std::string("\33P[ff0000]") + p.code + "x", nullptr, &te);
        EXPECT_EQ(te.FrontPen, p.pen) << p.code + 1;
        EXPECT_EQ(te.Alpha, -1) << p.code + 1;
    }
    // The columns are the state after the last code. Capitals U, G and T undo their small letters,
    // so the second case keeps only bold, and n clears the styles. B is not the opposite of b: it
    // sets the draw mode to 1, and F puts it back to 0.
    struct StyleCase {
        const char *text;
        ULONG style, align, mode, hide;
    } styles[] = {
        {"\33u\33b\33i\33g\33tx", TES_UNDERLINE | TES_BOLD | TES_ITALIC | TES_GHOSTED | TES_OUTLINE, 0, 0, 0},
        {"\33u\33b\33g\33t\33U\33G\33Tx", TES_BOLD, 0, 0, 0},
        {"\33b\33i\33nx", 0, 0, 0, 0},
        {"\33r\33B\33hx", 0, 1, 1, 1},
        {"\33c\33B\33F\33h\33Hx", 0, 2, 0, 0},
        {"\33r\33lx", 0, 0, 0, 0},
    };
    for (const StyleCase &s : styles) {
        Events(s.text, nullptr, &te);
        EXPECT_EQ(te.Style, s.style) << s.text + 1;
        EXPECT_EQ(te.Align, s.align) << s.text + 1;
        EXPECT_EQ(te.DrawMode, s.mode) << s.text + 1;
        EXPECT_EQ(ULONG(te.Hide), s.hide) << s.text + 1;
    }
}

// Six digits are a colour, opaque unless an alpha is already set; eight put the alpha first, so
// 40123456 gives 0x40 and 0x123456. Dashes in place of the colour change the alpha alone.
TEST_F(TextEngineTest, ColoursAndAlpha) {
    TextEngine te;
    Events("\33P[ff0000]x", nullptr, &te);
    EXPECT_EQ(te.Alpha, 255);
    EXPECT_EQ(te.FrontRGB, 0xff0000u);
    Events("\33P[ff0000]\33P[2]x", nullptr, &te);
    EXPECT_EQ(te.Alpha, -1);
    EXPECT_EQ(te.FrontPen, 2u);
    Events("\33P[ff0000]\33P[80------]x", nullptr, &te);
    EXPECT_EQ(te.Alpha, 0x80);
    EXPECT_EQ(te.FrontRGB, 0xff0000u);
    Events("\33P[40123456]x", nullptr, &te);
    EXPECT_EQ(te.Alpha, 0x40);
    EXPECT_EQ(te.FrontRGB, 0x123456u);
    // Front and back share one Alpha: the back colour keeps the 0x40 set before it, and further
    // down a back pen resets Alpha to -1 although the front had a colour.
    Events("\33P[40------]\33p[00ff00]x", nullptr, &te);
    EXPECT_EQ(te.Alpha, 0x40);
    EXPECT_EQ(te.BackRGB, 0x00ff00u);
    Events("\33p[00ff00]x", nullptr, &te);
    EXPECT_EQ(te.Alpha, 255);
    Events("\33P[ff0000]\33p[7]x", nullptr, &te);
    EXPECT_EQ(te.Alpha, -1);
    EXPECT_EQ(te.BackPen, 7u);
    Events("\33P[zz]x", nullptr, &te);
    EXPECT_EQ(te.FrontPen, 0u) << "a number that does not parse reads as 0";
}

TEST_F(TextEngineTest, AlignmentAndPrefixes) {
    // Codes at a line's start govern it; later ones the lines after.
    TextEngine te;
    InitTextEngine(&te, "\33cHello", -1, nullptr, ri_);
    // The code is applied before the line event is returned, so a caller can place the line from
    // Align at once.
    EXPECT_EQ(ParseTextEngine(&te), TE_LINE);
    EXPECT_EQ(te.Align, 2u);
    const char *later = "Hello\33c\nWorld";
    InitTextEngine(&te, later, -1, nullptr, ri_);
    std::vector<ULONG> alignAtLines;
    for (LONG e; (e = ParseTextEngine(&te)) != TE_END;)
        if (e == TE_LINE) alignAtLines.push_back(te.Align);
    EXPECT_EQ(alignAtLines, (std::vector<ULONG>{0, 2}));

    // A prefix sets the starting state of every line.
    InitTextEngine(&te, "a\nb", -1, "\33r\33b", ri_);
    // Nothing has been parsed yet: InitTextEngine alone has already applied the prefix.
    EXPECT_EQ(te.Align, 1u);
    EXPECT_EQ(te.Style, ULONG(TES_BOLD));
    EXPECT_EQ(Events("a\nb\33lc", "\33r"), (Ev{"line 1", "text a", "line 4", "text b", "text c", "end"}));
    // A prefix without codes does not turn the text's codes into literal text.
    EXPECT_EQ(Events("\33ba", "plain"), (Ev{"line 1", "text a", "end"}));
    // ESC - in the prefix makes the whole text literal, so ESC, b and a count as three bytes of
    // text.
    EXPECT_EQ(Events("\33ba", "\33-"), (Ev{"line 3", "text \33ba", "end"}));
}

TEST_F(TextEngineTest, ShortcutUnderlineRowFollowsTheFontsDescent) {
    BitMap *bm = IGraphics->AllocBitMap(80, 30, 4, BMF_CLEAR, nullptr);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = bm;
    TextFont *font = kel_->KELP_OpenFont("sans/13", nullptr, nullptr);
    ASSERT_NE(font, nullptr);
    IGraphics->SetFont(&rp, font);
    IGraphics->SetAPen(&rp, 3);
    IGraphics->SetDrMd(&rp, JAM1);
    const LONG below = font->tf_YSize - font->tf_Baseline;
    // The expected row depends on the rows from the baseline down. With one, the mark lies on the
    // baseline, row 12; with two it is on row 13, and with three or more on row 14, leaving a
    // blank row between.
    const LONG row = 12 + (below == 1 ? 0 : below == 2 ? 1 : 2);
    EXPECT_EQ(TextUL(&rp, 2, 12, "Save as", 7, 'a'), 1);
    EXPECT_EQ(rp.cp_x, 2 + IGraphics->TextLength(&rp, "Save as", 7)) << "the pen stays after the text";
    const LONG left = 2 + IGraphics->TextLength(&rp, "S", 1);
    // The mark is checked for one pixel less than the letter's advance, which leaves out the gap
    // before the next letter.
    const LONG width = IGraphics->TextLength(&rp, "a", 1) - 1;
    auto px = Pixels(&rp, 0, 0, 80, 30);
    for (LONG x = left; x < left + width; x++) EXPECT_EQ(px[size_t(row)][size_t(x)], 3) << x;
    // Only the first "a" is marked: the row below the second is as the glyph left it.
    const LONG second = 2 + IGraphics->TextLength(&rp, "Save ", 5);
    // The glyph may have ink of its own in this row, so the test asks for less than a full line
    // rather than for none.
    int marked = 0;
    for (LONG x = second; x < second + width; x++) marked += px[size_t(row)][size_t(x)] == 3;
    EXPECT_LT(marked, width);
    // TextUL returns 1 only when it marked a letter; an absent character, a zero shortcut and the
    // wrong case give 0.
    EXPECT_EQ(TextUL(&rp, 2, 12, "Save", 4, 'x'), 0);
    EXPECT_EQ(TextUL(&rp, 2, 12, "Save", 4, 0), 0);
    EXPECT_EQ(TextUL(&rp, 2, 12, "Save", 4, 's'), 0) << "case matters";
    kel_->KELP_CloseFont(font);
    IGraphics->FreeBitMap(bm);
}

} // namespace
} // namespace kel::testing
