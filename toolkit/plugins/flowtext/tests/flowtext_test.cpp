// Flowtext.kel loaded by name and laid out in a real window: its lines come from the
// wrapping rules, checked with the graphics library's own text widths in the list's font.
#include "window_fixture.h"
#include <kel/list.h>
#include <graphics/rastport.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/list.h>
#include <kel/ids/window.h>

namespace {

class FlowtextTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        tavro::testing::InstallModule(std::string(getenv("TAVRO_SYS")) + "/Libs/kel/Flowtext.kel", "Libs/kel/Flowtext.kel");
    }
    Object *Shown(std::vector<TagItem> tags, LONG width = 200) {
        Object *text = New("Flowtext.kel", tags);
        EXPECT_NE(text, nullptr);
        if (!text) return nullptr;
        Object *view = New("Listview.kel", {{KELA_List_Self, Addr(text)}, {KELA_Area_FixedWidth, ULONG(width)}, {KELA_Area_FixedHeight, 150}});
        Object *win = Win(Group({view}));
        EXPECT_TRUE(Open(win));
        RunLoopUntilIdle(app_);
        return text;
    }
    static std::vector<std::string> Lines(Object *text) {
        std::vector<std::string> out;
        const LONG n = LONG(Get(text, KELA_List_Entries));
        for (LONG i = 0; i < n; i++) {
            const char *s = nullptr;
            Do(text, {KELM_List_GetEntry, ULONG(i), Addr(&s)});
            out.push_back(s ? s : "<none>");
        }
        return out;
    }
    // The width the graphics library gives the text in the list's font.
    static LONG Width(Object *text, const std::string &s) {
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        IGraphics->SetFont(&rp, KEL_AREADATA(text)->mad_Font);
        return IGraphics->TextLength(&rp, s.c_str(), UWORD(s.size()));
    }
};

TEST_F(FlowtextTest, LineBreaksTabsAndSkippedCharacters) {
    Object *text = Shown({{KELA_Flowtext_Text, Addr("x")}}, 400);
    ASSERT_NE(text, nullptr);
    struct Case {
        const char *text;
        LONG tabSize;
        const char *skip;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb", 8, nullptr, {"a", "b"}},
        {"a\n\rb", 8, nullptr, {"a", "b"}},
        {"a\n\nb", 8, nullptr, {"a", "", "b"}},
        {"a\r\rb", 8, nullptr, {"a", "", "b"}},
        {"a\n", 8, nullptr, {"a"}},
        {"ab\tc", 4, nullptr, {"ab\xa0\xa0" "c"}},
        {"ab\tc", 0, nullptr, {"abc"}},
        {"one\ntwo\nthree", 8, "\n", {"onetwothree"}},
        {"trailing   \nx", 8, nullptr, {"trailing", "x"}},
    };
    for (const Case &c : cases) {
        Set(text, {{KELA_Flowtext_TabSize, ULONG(c.tabSize)}, {KELA_Flowtext_SkipChars, Addr(c.skip)}, {KELA_Flowtext_Text, Addr(c.text)}});
        EXPECT_EQ(Lines(text), c.lines) << c.text;
    }
    // The object keeps a copy; NULL empties the list.
    char mine[] = "copied";
    Set(text, {{KELA_Flowtext_Text, Addr(mine)}});
    const char *held = Text(text, KELA_Flowtext_Text);
    EXPECT_NE(held, mine);
    EXPECT_STREQ(held, "copied");
    Set(text, {{KELA_Flowtext_Text, 0}});
    EXPECT_EQ(Get(text, KELA_List_Entries), 0u);
}

// Words wrap at the last blank before the first character that does not fit; a word
// wider than the list is cut after the last character that fits.
TEST_F(FlowtextTest, WrapsToTheListWidth) {
    const std::string words = "the quick brown fox jumps over the lazy dog and runs far away into the woods";
    const std::string longWord(80, 'w');
    Object *text = Shown({{KELA_Flowtext_Text, Addr((words + " " + longWord).c_str())}}, 160);
    ASSERT_NE(text, nullptr);
    const LONG wrap = LONG(Get(text, KELA_List_InnerWidth));
    ASSERT_GT(wrap, 40);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GT(lines.size(), 3u);
    std::string joined;
    bool inLongWord = false;
    for (size_t i = 0; i < lines.size(); i++) {
        EXPECT_LE(Width(text, lines[i]), wrap) << lines[i];
        const std::string &l = lines[i];
        if (l.find_first_not_of('w') != std::string::npos) {
            // A line of words: the next line's first word, with the blank that follows it,
            // would not have fitted behind it.
            if (i + 1 < lines.size() && lines[i + 1].find(' ') != std::string::npos) {
                const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
                EXPECT_GT(Width(text, l + " " + next + " "), wrap) << l;
            }
            joined += (joined.empty() ? "" : " ") + l;
            inLongWord = false;
        } else {
            // A piece of the long word: as many letters as fit, unless it is the last piece.
            if (i + 1 < lines.size()) {
                EXPECT_GT(Width(text, l + "w"), wrap);
            }
            joined += (inLongWord ? "" : " ") + l;
            inLongWord = true;
        }
    }
    EXPECT_EQ(joined, words + " " + longWord);
}

// Justified lines reach the full width with the extra blanks spread from the first gap
// on; the last line of a paragraph stays as it is.
TEST_F(FlowtextTest, Justify) {
    const std::string para = "aa bb cc dd ee ff gg hh ii jj kk ll mm nn oo pp";
    Object *text = Shown({{KELA_Flowtext_Text, Addr((para + "\nend of it").c_str())}, {KELA_Flowtext_Justify, TRUE}}, 150);
    ASSERT_NE(text, nullptr);
    const LONG wrap = LONG(Get(text, KELA_List_InnerWidth)), space = Width(text, " ");
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "end of it");
    for (size_t i = 0; i + 2 < lines.size(); i++) {
        const std::string &l = lines[i];
        EXPECT_LE(Width(text, l), wrap) << l;
        EXPECT_GT(Width(text, l), wrap - space) << l;
        // Gaps differ by one blank at most, the wider ones first.
        std::vector<size_t> gaps;
        for (size_t p = 0; p < l.size();) {
            size_t s = l.find(' ', p);
            if (s == std::string::npos) break;
            size_t e = l.find_first_not_of(' ', s);
            gaps.push_back(e - s);
            p = e;
        }
        ASSERT_FALSE(gaps.empty());
        for (size_t g = 1; g < gaps.size(); g++) EXPECT_TRUE(gaps[g] == gaps[g - 1] || gaps[g] + 1 == gaps[g - 1]) << l;
    }
    // The paragraph's last line is not padded.
    const std::string &last = lines[lines.size() - 2];
    EXPECT_EQ(last.find("  "), std::string::npos) << last;
    Set(text, {{KELA_Flowtext_Justify, FALSE}});
    for (const std::string &l : Lines(text)) EXPECT_EQ(l.find("  "), std::string::npos) << l;
}

} // namespace
