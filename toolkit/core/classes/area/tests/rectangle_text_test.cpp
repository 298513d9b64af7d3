// Rectangle.kel and Text.kel through the library opened by name, in a real window of the
// bench: their sizes, what they paint (read back from the screen), when they redraw or
// have their group lay out again, the shortcut underline and the mouse selection that
// ends on the clipboard.
#include "visible_bench.h"
#include <kel/group.h>
#include <tavro/clipboard_host.h>
#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>

using namespace kel::testing;

namespace {

// What the probe subclasses saw: the draw requests handed down, and the changes
// announced to a group.
struct ProbeLog {
    // The flag words of the draw requests in order of arrival, so a test can compare both how many
    // redraws came and what kind each was.
    std::vector<ULONG> draws;
    int initChanges = 0, exitChanges = 0;
};
// The probes are plain functions without a context of their own, so they write to this one log,
// which outlives a single test. A test that counts something must clear it first, or draws from
// opening the window are counted too.
ProbeLog &Log() {
    static ProbeLog log;
    return log;
}

ULONG DrawProbe(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    // The superclass handles the message before the draw is logged, so a draw caused from inside
    // another one is recorded ahead of it.
    const ULONG result = PassOn(cl, obj, msg);
    // The word after the method ID holds the draw flags, as KEL_Redraw(o, kComplete) and the
    // expected values use them.
    if (msg->MethodID == KELM_Area_Draw) Log().draws.push_back(reinterpret_cast<ULONG *>(msg)[1]);
    return result;
}

// Counts the two ends of a group change separately, so a change that was begun but not ended shows
// up as unequal counts. The messages still go on to the group unchanged.
ULONG GroupProbe(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    if (msg->MethodID == KELM_Group_InitChange) Log().initChanges++;
    if (msg->MethodID == KELM_Group_ExitChange) Log().exitChanges++;
    return PassOn(cl, obj, msg);
}

// What a full redraw carries. The redraw tests compare for equality, so a request with just
// KELADF_DRAWUPDATE counts as a different, smaller redraw.
constexpr ULONG kComplete = KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE | KELADF_DRAWACTIVITY;

// Adds to the bench three subclasses that log messages, a list of the objects to dispose of, and
// helpers that compare sizes and pixels with what the engine and the window report.
class RectangleTextTest : public VisibleBench {
protected:
    void SetUp() override {
        VisibleBench::SetUp();
        // The log is static and still holds what the previous test left.
        Log() = ProbeLog();
        rectProbe_ = MakeBenchClass("Rectangle.kel", 0, reinterpret_cast<APTR>(DrawProbe));
        textProbe_ = MakeBenchClass("Text.kel", 0, reinterpret_cast<APTR>(DrawProbe));
        groupProbe_ = MakeBenchClass("Group.kel", 0, reinterpret_cast<APTR>(GroupProbe));
        // A fatal failure here keeps the test body from running without a window.
        ASSERT_NE(OpenWindow(8), nullptr);
        // The clipboard may hold text from an earlier test. The selection tests take an empty
        // clipboard as the sign that nothing was copied.
        tavro::SetClipboardContents(0, "");
    }
    // The objects go before the base fixture is torn down. Each entry is disposed of once, so an
    // object that a group has taken over must have been removed from the list by then.
    void TearDown() override {
        for (Object *o : made_) Dispose(o);
        VisibleBench::TearDown();
    }
    // Puts the object on the list that TearDown disposes of. A null object fails the test but does
    // not stop it.
    Object *Made(Object *o) {
        EXPECT_NE(o, nullptr);
        return made_.emplace_back(o);
    }
    // Area fills a complete draw with the object's background: pen 7, the colour the tests
    // paint the window with, unless a test gives its own.
    static std::vector<TagItem> OnPen7(std::vector<TagItem> tags) {
        // Placed in front, so that a background among the test's own tags comes later in the list
        // and is the last one applied.
        tags.insert(tags.begin(), {KELA_Area_Background, Addr("2:p7")});
        return tags;
    }
    Object *Rect(std::vector<TagItem> tags = {}) { return Made(New("Rectangle.kel", OnPen7(std::move(tags)))); }
    Object *Text(std::vector<TagItem> tags = {}) { return Made(New("Text.kel", OnPen7(std::move(tags)))); }
    static KEL_AreaData *A(Object *o) { return KEL_AREADATA(o); }
    // Answers the address the object holds, so tests can tell a copy from the caller's own text as
    // well as compare the characters. It is null when there is no text.
    static const char *Contents(Object *o) { return reinterpret_cast<const char *>(Get(o, KELA_Text_Contents)); }

    // The limits after the window's min/max pass, the object set up alone.
    KEL_MinMax Limits(Object *o) {
        // The object needs its set-up before it can be asked, as a text is measured in a font that
        // is known from then on.
        Attach(o);
        EXPECT_TRUE(SetupIn(o));
        kel_->KELP_AskMinMax(o);
        // Taken by value before the cleanup, so the answer does not depend on what the object
        // keeps afterwards.
        const KEL_MinMax mm = A(o)->mad_MinMax;
        kel_->KELP_Cleanup(o);
        return mm;
    }
    // Width and height of a text as the engine measures it in a font.
    LONG Width(TextFont *font, const char *text, LONG length = -1) {
        // The engine packs both sizes into one number, the width in the low 16 bits and the height
        // in the high ones: 0x00080028 is 40 wide and 8 high. A length of -1 measures the whole
        // text, while XOf passes a number of characters.
        return LONG(kel_->KELP_TextDimA(ri_, font, text, length, nullptr, nullptr) & 0xffff);
    }
    LONG Height(TextFont *font, const char *text) {
        return LONG(kel_->KELP_TextDimA(ri_, font, text, -1, nullptr, nullptr) >> 16);
    }
    // Turns a toolkit pen into the screen pen that Pixel reads back. The background 7 is already a
    // screen pen and is compared as it is.
    UWORD Pen(int k) const { return ri_->Pens[k]; }
    // The pixels of one row of the window.
    std::vector<LONG> Row(LONG y, LONG from, LONG to) {
        // Both ends are included: from 17 to 22 gives six pixels.
        std::vector<LONG> out;
        for (LONG x = from; x <= to; x++) out.push_back(Pixel(x, y));
        return out;
    }
    // Whether anything but the colour c lies in the rectangle.
    bool AnyBut(LONG c, LONG left, LONG top, LONG width, LONG height) {
        // The right and bottom edges are excluded, so left 0 and width 100 reads columns 0 to 99.
        // An empty rectangle gives false.
        for (LONG y = top; y < top + height; y++)
            for (LONG x = left; x < left + width; x++)
                if (Pixel(x, y) != c) return true;
        return false;
    }
    // Wipes what the previous object left in the window, so that each non-background pixel found
    // later comes from the object under test. The pen is a screen pen, and the corners of the fill
    // are inclusive.
    void Paint(LONG pen) {
        IGraphics->SetAPen(window_->RPort, ULONG(pen));
        IGraphics->FillRastRect(window_->RPort, 0, 0, 319, 199);
    }

    KEL_CustomClass *rectProbe_ = nullptr, *textProbe_ = nullptr, *groupProbe_ = nullptr;
    std::vector<Object *> made_;
};

// ---- Rectangle ----

TEST_F(RectangleTextTest, RectangleSizes) {
    const struct {
        const char *name;
        std::vector<TagItem> tags;
        bool thinBars; // render info flag 0x4
        WORD minWidth, minHeight;
    } table[] = {
        {"plain", {}, false, 0, 0},
        {"plain with minimum fields", {{KELA_Rectangle_MinWidth, 7}, {KELA_Rectangle_MinHeight, 3}}, false, 7, 3},
        {"horizontal bar", {{KELA_Rectangle_HorizBar, TRUE}}, false, 4, 2},
        {"horizontal bar, thin", {{KELA_Rectangle_HorizBar, TRUE}}, true, 2, 2},
        {"vertical bar", {{KELA_Rectangle_VertBar, TRUE}}, false, 4, 2},
        {"vertical bar, thin", {{KELA_Rectangle_VertBar, TRUE}}, true, 2, 2},
        {"bar below the minimum fields", {{KELA_Rectangle_VertBar, TRUE}, {KELA_Rectangle_MinWidth, 9}}, false, 9, 2},
    };
    // The last row shows that the larger of bar and minimum field wins rather than their sum: 4
    // for the bar against 9 for the field gives 9.
    for (const auto &row : table) {
        // The render info is shared by all rows, so the flag has to be cleared as well as set, or
        // one thin row would make the following ones thin.
        if (row.thinBars) ri_->Flags |= KELRIF_BUILTMARK;
        else ri_->Flags &= ~ULONG(KELRIF_BUILTMARK);
        const KEL_MinMax mm = Limits(Rect(row.tags));
        EXPECT_EQ(mm.MinWidth, row.minWidth) << row.name;
        EXPECT_EQ(mm.MinHeight, row.minHeight) << row.name;
        EXPECT_EQ(mm.MaxWidth, 10000) << row.name;
        EXPECT_EQ(mm.MaxHeight, 10000) << row.name;
    }
    // A title is measured in the title font.
    const KEL_MinMax mm = Limits(Rect({{KELA_Rectangle_HorizBar, TRUE}, {KELA_Rectangle_BarTitle, Addr("Options")}}));
    // The last table row left the thin flag cleared. A title 50 pixels wide must give a minimum
    // width of 62.
    EXPECT_EQ(mm.MinWidth, 12 + Width(ri_->FontTitle, "Options"));
    EXPECT_EQ(mm.MinHeight, Height(ri_->FontTitle, "Options") + 1);
}

TEST_F(RectangleTextTest, VerticalBarIsFourPixelsWideOrTwoOnThinScreens) {
    // With equal pens the two halves of the bar could not be told apart in the rows compared
    // below.
    ASSERT_NE(Pen(0), Pen(4));
    for (bool thin : {false, true}) {
        if (thin) ri_->Flags |= KELRIF_BUILTMARK;
        else ri_->Flags &= ~ULONG(KELRIF_BUILTMARK);
        Paint(7);
        Object *o = Rect({{KELA_Rectangle_VertBar, TRUE}});
        Open(o, 10, 10, 21, 8); // the bar's middle column is 10 + 10
        kel_->KEL_Redraw(o, kComplete);
        const std::vector<LONG> wide = {7, Pen(4), Pen(4), Pen(0), Pen(0), 7};
        const std::vector<LONG> narrow = {7, 7, Pen(4), Pen(0), 7, 7};
        // The columns read are 17 to 22. The wide bar fills 18 to 21, two columns in each pen, and
        // the thin one 19 and 20, so the outer columns also prove that the bar is no wider.
        EXPECT_EQ(Row(13, 17, 22), thin ? narrow : wide) << thin;
        // The box is 8 high from 10, so these are its first and last rows.
        EXPECT_EQ(Row(10, 17, 22), Row(17, 17, 22)) << "the bar runs the whole inner height";
        Close(o);
    }
}

TEST_F(RectangleTextTest, BarPensFollowSwapAndAltPens) {
    const struct {
        std::vector<TagItem> tags;
        int upper, lower; // toolkit pens of the rows y - 1 and y
    } table[] = {
        {{}, 4, 0},
        {{{KELA_Rectangle_SwapPens, TRUE}}, 0, 4},
        {{{KELA_Rectangle_AltPens, TRUE}}, 3, 1},
        {{{KELA_Rectangle_AltPens, TRUE}, {KELA_Rectangle_SwapPens, TRUE}}, 1, 3},
    };
    // Swapping turns the pair round and the alternative pens choose another pair: 4 over 0 becomes
    // 0 over 4, and 3 over 1 becomes 1 over 3.
    for (const auto &row : table) {
        std::vector<TagItem> tags = row.tags;
        tags.push_back({KELA_Rectangle_HorizBar, TRUE});
        Object *o = Rect(tags);
        Open(o, 0, 0, 30, 9); // rows 3 and 4
        kel_->KEL_Redraw(o, kComplete);
        const LONG upper = Pen(row.upper), lower = Pen(row.lower);
        // Equal pens would make the bar flat: the second one is pen 2 then.
        EXPECT_EQ(Pixel(5, 3), upper == lower ? Pen(2) : upper);
        // Column 29 is the last one of the box, so this also checks that the bar reaches the right
        // edge.
        EXPECT_EQ(Pixel(29, 4), lower);
        Close(o);
    }
}

TEST_F(RectangleTextTest, TitledBarCutsATitleThatDoesNotFit) {
    const char *title = "Options";
    const LONG w = Width(ri_->FontTitle, title);
    // Wide enough: the bar stops 4 pixels before the title and starts 2 behind it.
    Paint(7);
    Object *wide = Rect({{KELA_Rectangle_HorizBar, TRUE}, {KELA_Rectangle_BarTitle, Addr(title)}});
    // Leaves 20 free pixels on either side of the title. With a title of 50 the box is 90 wide and
    // the title starts at 20: the bar's last pixel is at 16, 17 is background, and the bar goes on
    // at 72.
    const LONG iw = w + 40;
    Open(wide, 0, 0, iw, 20);
    kel_->KEL_Redraw(wide, kComplete);
    EXPECT_EQ(Pixel((iw - w) / 2 - 4, 10), Pen(0));
    EXPECT_EQ(Pixel((iw - w) / 2 - 3, 10), 7);
    EXPECT_EQ(Pixel(2 + (iw + w) / 2, 10), Pen(0));
    // The bar lies in rows 9 and 10 of this box, so a coloured pixel in the nine rows above can
    // come from the title alone.
    EXPECT_TRUE(AnyBut(7, (iw - w) / 2, 0, w, 9)) << "the title is drawn";
    Close(wide);
    // As wide as the title only: it is cut to 10 pixels less, so the bar shows at both ends.
    Paint(7);
    Object *narrow = Rect({{KELA_Rectangle_HorizBar, TRUE}, {KELA_Rectangle_BarTitle, Addr(title)}});
    // Opened at row 40, which puts the middle of the 20 rows at 50.
    Open(narrow, 0, 40, w, 20);
    kel_->KEL_Redraw(narrow, kComplete);
    EXPECT_EQ(Pixel(0, 50), Pen(0));
    EXPECT_EQ(Pixel(w - 1, 50), Pen(0));
    Close(narrow);
}

TEST_F(RectangleTextTest, TitleColoursFollowTheStyleSetting) {
    ASSERT_NE(ri_->DrawInfo, nullptr);
    const UWORD *dri = ri_->DrawInfo->dri_Pens;
    const struct {
        ULONG style;
        std::vector<LONG> pens; // every colour of the title's pixels
    } table[] = {
        {0, {LONG(dri[TEXTPEN])}},
        {1, {LONG(dri[HIGHLIGHTTEXTPEN])}},
        {2, {0, LONG(Pen(4))}}, // a shadow in pen 4 under the text in pen 0
    };
    for (const auto &row : table) {
        // The setting is changed before the object is made, and every row writes its own value, so
        // none inherits the style of the row before.
        SetNumber(16, row.style);
        Paint(7);
        Object *o = Rect({{KELA_Rectangle_HorizBar, TRUE}, {KELA_Rectangle_BarTitle, Addr("MW")}});
        Open(o, 0, 0, 100, 30);
        kel_->KEL_Redraw(o, kComplete);
        const LONG w = Width(ri_->FontTitle, "MW");
        std::set<LONG> seen;
        // Rows 14 and 15 hold the bar of a box 30 high. They are left out because the bar's pens 4
        // and 0 would otherwise be counted among the title's colours.
        for (LONG y = 0; y < 30; y++)
            for (LONG x = (100 - w) / 2; x < (100 + w) / 2; x++)
                if (y != 14 && y != 15 && Pixel(x, y) != 7) seen.insert(Pixel(x, y));
        // Comparing whole sets catches a colour too many as well as one that is missing.
        EXPECT_EQ(seen, std::set<LONG>(row.pens.begin(), row.pens.end())) << row.style;
        Close(o);
    }
}

TEST_F(RectangleTextTest, RectangleRedraws) {
    // Made from the probe class rather than Rectangle.kel, because the log sees draws of the
    // probe's objects only.
    Object *o = Made(NewOf(rectProbe_));
    Open(o, 0, 0, 30, 10);
    // Drops the draws that opening the window may have caused.
    Log().draws.clear();
    Set(o, {{KELA_Rectangle_SwapPens, TRUE}, {KELA_Rectangle_AltPens, TRUE}});
    EXPECT_EQ(Log().draws, std::vector<ULONG>{kComplete}) << "both pens, one complete redraw";
    Log().draws.clear();
    Set(o, {{KELA_Rectangle_HorizBar, TRUE}});
    EXPECT_EQ(Log().draws, std::vector<ULONG>{KELADF_DRAWUPDATE}) << "a bar redraws the contents only";
    EXPECT_EQ(Get(o, KELA_Rectangle_HorizBar), 1u);
    EXPECT_EQ(Get(o, KELA_Rectangle_SwapPens), 1u);
    Close(o);
}

TEST_F(RectangleTextTest, RectangleGets) {
    Object *o = Rect({{KELA_Rectangle_MinWidth, 0x10005}, {KELA_Rectangle_BarTitle, Addr("T")}});
    ULONG v = 0;
    // GetAttr is called directly because its return value is part of the check, along with what it
    // stores.
    EXPECT_EQ(IIntuition->GetAttr(KELA_Rectangle_MinWidth, o, &v), 0u) << "the get reports failure";
    // The minimum width is kept in 16 bits, so 0x10005 comes back as 5.
    EXPECT_EQ(v, 5u) << "but writes the low half";
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(o, KELA_Rectangle_BarTitle)), "T");
    EXPECT_EQ(Get(o, KELA_Notify_Version), ULONG(KELMASTER_VERSION));
    EXPECT_FALSE(Answers(Made(NewOf(rectProbe_)), KELA_Notify_Version)) << "only for Rectangle.kel itself";
}

// ---- Text ----

TEST_F(RectangleTextTest, ShortcutIsUnderlinedInTheText) {
    // The names in the table count the shown characters without the marker: 36 + 3 is 39 and 37 +
    // 3 is 40. The two rows check that a text of either length is underlined alike.
    const std::string before39(36, 'x'), before40(37, 'x');
    const struct {
        const char *name;
        std::string text;
        // Zero means that the row does not use that way of choosing the shortcut.
        ULONG marker, shortcut;
        // The underline codes stand around a single letter and the marker is gone, except where no
        // letter follows it. String literals are split after \x1b where the next letter is a hex
        // digit, since the compiler would take it into the escape.
        std::string shown;
    } table[] = {
        {"marker", "_Save", '_', 0, "\x1buS\x1bUave"},
        {"marker inside", "Sa_ve", '_', 0, "Sa\x1buv\x1bUe"},
        {"marker at the end", "Save_", '_', 0, "Save_"},
        {"upper case first", "sets Save", 0, 's', "sets \x1buS\x1bUave"},
        {"then as given", "save", 0, 's', "\x1bus\x1bUave"},
        {"not the leading code's letter", "\x1b" "cabc", 0, 'c', "\x1b" "cab\x1buc\x1bU"},
        {"not found", "Save", 0, 'q', "Save"},
        {"39 characters", before39 + "_abc", '_', 0, before39 + "\x1bua\x1bUbc"},
        {"40 characters", before40 + "_abc", '_', 0, before40 + "\x1bua\x1bUbc"},
    };
    for (const auto &row : table) {
        Object *o = Text({{KELA_Text_Contents, Addr(row.text.c_str())}, {KELA_Text_Copy, FALSE},
                          {KELA_Text_ShortcutMarker, row.marker}, {KELA_Text_ShortcutChar, row.shortcut}});
        EXPECT_EQ(std::string(Contents(o)), row.shown) << row.name;
        EXPECT_NE(Contents(o), row.text.c_str()) << row.name << ": a shortcut forces a copy";
    }
}

TEST_F(RectangleTextTest, CopyKeepsTheCallersTextUntouched) {
    // A writable array with an address of its own, so that a write into it would show and the
    // object's pointer can be compared with it.
    char given[] = "given text";
    Object *o = Text({{KELA_Text_Contents, Addr(given)}, {KELA_Text_Copy, FALSE}});
    // Without copying, the object holds the caller's pointer itself.
    EXPECT_EQ(Contents(o), given);
    // Copying is switched on while the object still points at the caller's array. The next change
    // must therefore not treat that array as a buffer of its own.
    Set(o, {{KELA_Text_Copy, TRUE}});
    Set(o, {{KELA_Text_Contents, Addr("new")}});
    EXPECT_STREQ(Contents(o), "new");
    EXPECT_STREQ(given, "given text") << "switching copy on must not write into the caller's text";
    // No copy tag is given here: copying is the default.
    Object *copied = Text({{KELA_Text_Contents, Addr(given)}});
    EXPECT_NE(Contents(copied), given);
    EXPECT_STREQ(Contents(copied), given);
}

TEST_F(RectangleTextTest, TextSizes) {
    // This object serves to find the font, which is read between set-up and cleanup. The expected
    // sizes below are then measured in that same font.
    Object *probe = Text({{KELA_Text_Contents, Addr("Hello")}});
    Attach(probe);
    ASSERT_TRUE(SetupIn(probe));
    TextFont *font = A(probe)->mad_Font;
    kel_->KELP_Cleanup(probe);
    const LONG w = Width(font, "Hello"), h = Height(font, "Hello");
    // Without a text there is nothing to measure, and one line of the font is expected as the
    // height.
    const LONG fh = font->tf_YSize;
    const struct {
        const char *name;
        std::vector<TagItem> tags;
        // A limit of 10000 means that the text does not hold that side down. For a text 40 by 8
        // the defaults are 40 to 10000 in width and exactly 8 in height.
        WORD minW, maxW, minH, maxH;
    } table[] = {
        {"defaults", {{KELA_Text_Contents, Addr("Hello")}}, WORD(w), 10000, WORD(h), WORD(h)},
        {"fit max width", {{KELA_Text_Contents, Addr("Hello")}, {KELA_Text_FitMaxWidth, TRUE}}, WORD(w), WORD(w), WORD(h), WORD(h)},
        {"no fit min width", {{KELA_Text_Contents, Addr("Hello")}, {KELA_Text_FitMinWidth, FALSE}}, 0, 10000, WORD(h), WORD(h)},
        {"no fit max height", {{KELA_Text_Contents, Addr("Hello")}, {KELA_Text_FitMaxHeight, FALSE}}, WORD(w), 10000, WORD(h), 10000},
        {"no text", {}, 0, 10000, WORD(fh), WORD(fh)},
        {"no text, no fit max height", {{KELA_Text_FitMaxHeight, FALSE}}, 0, 10000, WORD(fh), 10000},
    };
    for (const auto &row : table) {
        const KEL_MinMax mm = Limits(Text(row.tags));
        EXPECT_EQ(mm.MinWidth, row.minW) << row.name;
        EXPECT_EQ(mm.MaxWidth, row.maxW) << row.name;
        EXPECT_EQ(mm.MinHeight, row.minH) << row.name;
        EXPECT_EQ(mm.MaxHeight, row.maxH) << row.name;
    }
}

TEST_F(RectangleTextTest, ChoicesSizeToTheWidestWhicheverIsShown) {
    // The null at the end marks the length of the array, which is how index 7 can be known to lie
    // beyond it.
    const char *choices[] = {"a", "much wider", "mid", nullptr};
    std::vector<WORD> widths;
    for (ULONG index : {0u, 1u, 2u}) {
        Object *o = Text({{KELA_Text_Choices, Addr(choices)}, {KELA_Text_ChoiceIndex, index}});
        EXPECT_STREQ(Contents(o), choices[index]);
        const KEL_MinMax mm = Limits(o);
        widths.push_back(mm.MinWidth);
        EXPECT_EQ(mm.MaxWidth, 10000);
    }
    // All three minimum widths must equal that of "much wider", although two of the objects show a
    // shorter choice.
    EXPECT_EQ(widths, std::vector<WORD>(3, WORD(Width(A(made_.back())->mad_Font, "much wider"))));
    // An index past the array shows nothing rather than reading beyond it.
    EXPECT_EQ(Contents(Text({{KELA_Text_Choices, Addr(choices)}, {KELA_Text_ChoiceIndex, 7}})), nullptr);
}

TEST_F(RectangleTextTest, SingleLineChangesRedrawAndMultiLineOnesRelayout) {
    Object *t = Made(NewOf(textProbe_, {{KELA_Text_Contents, Addr("one")}}));
    // Not passed through Made: the text has to come off the disposal list before the group goes on
    // it, or the text would be disposed of twice.
    Object *g = NewOf(groupProbe_, {{KELA_Group_Child, Addr(t)}});
    ASSERT_NE(g, nullptr);
    made_.pop_back(); // the group disposes of it
    made_.push_back(g);
    Open(g, 0, 0, 200, 60);
    // Clears the log, changes the text and answers a copy of the log, so each result holds the
    // effects of that one change.
    const auto step = [&](const char *text) {
        Log() = ProbeLog();
        Set(t, {{KELA_Text_Contents, Addr(text)}});
        return Log();
    };
    ProbeLog log = step("two");
    EXPECT_EQ(log.initChanges, 0);
    EXPECT_EQ(log.draws, std::vector<ULONG>{KELADF_DRAWUPDATE});
    log = step("three\nlines\nnow");
    // The text grows from one line to three, so its height changes and the group has to lay out
    // again, in one matched pair of calls.
    EXPECT_EQ(log.initChanges, 1);
    EXPECT_EQ(log.exitChanges, 1);
    log = step("single again");
    EXPECT_EQ(log.initChanges, 1) << "replacing a multi-line text lays out again too";
    Log() = ProbeLog();
    // Two sets with the same characters: the first redraws, the second finds nothing changed.
    Set(t, {{KELA_Text_PreParse, Addr("\x1b" "c")}});
    Set(t, {{KELA_Text_PreParse, Addr("\x1b" "c")}});
    EXPECT_EQ(Log().draws.size(), 1u) << "an equal preparse text does not redraw";
    Close(g);
}

TEST_F(RectangleTextTest, OverflowModes) {
    // In 10 pixels the text does not fit. Mode 0 draws it and reports no overflow, mode 1 draws
    // and reports it, and mode 2 reports it and draws nothing. In 200 pixels mode 2 draws as
    // usual.
    const struct {
        ULONG mode;
        LONG width;
        bool overflowed, drawn;
    } table[] = {
        {0, 10, false, true}, {1, 10, true, true}, {2, 10, true, false}, {2, 200, false, true},
    };
    for (const auto &row : table) {
        Paint(7);
        Object *o = Text({{KELA_Text_Contents, Addr("A rather long text")}, {KELA_Text_OverflowMode, row.mode}});
        Open(o, 0, 0, row.width, 20);
        kel_->KEL_Redraw(o, kComplete);
        EXPECT_EQ(Get(o, KELA_Text_Overflowed), ULONG(row.overflowed)) << row.mode << " " << row.width;
        EXPECT_EQ(AnyBut(7, 0, 0, row.width, 20), row.drawn) << row.mode << " " << row.width;
        Close(o);
    }
}

TEST_F(RectangleTextTest, PlacementInTheBoxAndTheDisabledLook) {
    // A box 40 pixels high for a text about a quarter of that: without fit max height it
    // is centred unless told otherwise.
    const struct {
        const char *name;
        std::vector<TagItem> tags;
        // The top band is the first font height of rows and the middle is rows 18 to 21. A text 10
        // high fills rows 0 to 9 from the top and rows 15 to 24 when centred.
        bool inTopBand, inMiddle;
    } table[] = {
        {"fitted: from the top", {}, true, false},
        {"centred", {{KELA_Text_FitMaxHeight, FALSE}}, false, true},
        {"not centred", {{KELA_Text_FitMaxHeight, FALSE}, {KELA_Text_CentreVertically, FALSE}}, true, false},
    };
    for (const auto &row : table) {
        Paint(7);
        std::vector<TagItem> tags = row.tags;
        tags.push_back({KELA_Text_Contents, Addr("HHHH")});
        Object *o = Text(tags);
        Open(o, 0, 0, 100, 40);
        kel_->KEL_Redraw(o, kComplete);
        const LONG h = A(o)->mad_Font->tf_YSize;
        // Keeps the top band clear of the middle rows. With a larger font the two regions could
        // overlap and the checks would no longer tell the placements apart.
        ASSERT_LT(2 * h, 36);
        EXPECT_EQ(AnyBut(7, 0, 0, 100, h), row.inTopBand) << row.name;
        EXPECT_EQ(AnyBut(7, 0, 20 - 2, 100, 4), row.inMiddle) << row.name;
        Close(o);
    }
    // Disabled: the ghosting pattern covers the whole box, not just the text.
    Paint(7);
    Object *o = Text({{KELA_Text_Contents, Addr("x")}, {KELA_Area_Disabled, TRUE}});
    Open(o, 0, 0, 100, 40);
    kel_->KEL_Redraw(o, kComplete);
    // The lower right part of the box, away from the single letter, where just the pattern can
    // leave a mark.
    EXPECT_TRUE(AnyBut(7, 60, 20, 40, 20));
    EXPECT_FALSE(AnyBut(7, 100, 0, 20, 40)) << "nothing beyond the box";
    Close(o);
}

// The mouse selection, driven through the window's handler nodes.
class TextSelectionTest : public RectangleTextTest {
protected:
    // The box covers columns 10 to 209 and rows 10 to 29. The mouse helpers use row 15, which lies
    // inside it.
    Object *Shown(const char *text) {
        Object *o = Text({{KELA_Text_Contents, Addr(text)}});
        Open(o, 10, 10, 200, 20);
        return o;
    }
    // The window x of the middle of character k.
    LONG XOf(Object *o, const char *text, LONG k) {
        TextFont *font = A(o)->mad_Font;
        // Measures up to character k and adds half of that character's own width. With characters
        // 8 wide, k = 4 gives 10 + 32 + 4 = 46. The middle keeps the position clear of the border
        // between two characters.
        return 10 + Width(font, text, k) + (Width(font, text, k + 1) - Width(font, text, k)) / 2;
    }
    void Button(UWORD code, LONG x) {
        IntuiMessage m = Message(IDCMP_MOUSEBUTTONS, code, 0, WORD(x), 15);
        Offer(&m, -1);
    }
    void MoveTo(LONG x) {
        IntuiMessage m = Message(IDCMP_MOUSEMOVE, 0, 0, WORD(x), 15);
        Offer(&m, -1);
    }
    // Finds the node that belongs to the selection by passing over the one built into the area
    // data. The answer is 0 if the object has no other node.
    static ULONG Events(Object *o) {
        for (KEL_EventHandlerNode *n : Bench().eventHandlers)
            if (n->ehn_Object == o && n != &A(o)->mad_EventHandler) return n->ehn_Events;
        return 0;
    }
    static bool DoubleBuffered(Object *o) { return A(o)->mad_Flags2 & KELADF2_DOUBLEBUFFER; }
};

TEST_F(TextSelectionTest, DraggingCopiesExactlyTheMarkedCharactersAsText) {
    const char *text = "hello world";
    Object *o = Shown(text);
    EXPECT_EQ(Events(o), ULONG(IDCMP_MOUSEBUTTONS)) << "set-up adds the node for mouse buttons";
    Button(SELECTDOWN, XOf(o, text, 1));
    // While the button is held the node also asks for mouse moves, to follow the drag, and for the
    // window going inactive, to end it.
    EXPECT_EQ(Events(o), ULONG(IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE | IDCMP_INACTIVEWINDOW));
    // The mark runs from the lower position up to, but not including, the higher one: from 1 to 4
    // gives characters 1, 2 and 3, "ell".
    MoveTo(XOf(o, text, 4));
    EXPECT_TRUE(DoubleBuffered(o)) << "a marked selection is drawn off-screen";
    Button(SELECTDOWN | IECODE_UP_PREFIX, XOf(o, text, 4));
    // Three characters: the chunk is padded to an even length, which the form size counts.
    EXPECT_EQ(tavro::ClipboardContents(0), std::string("FORM\0\0\0\x10" "FTXTCHRS\0\0\0\x03" "ell\0", 24));
    // The release ends the extra requests, so an idle text is not sent every mouse move.
    EXPECT_EQ(Events(o), ULONG(IDCMP_MOUSEBUTTONS));
    EXPECT_FALSE(DoubleBuffered(o));
    // Backwards, an even count: no pad.
    Button(SELECTDOWN, XOf(o, text, 10));
    // Dragging from 10 back to 6 marks characters 6 to 9, "worl", in the order of the text and not
    // of the drag.
    MoveTo(XOf(o, text, 6));
    Button(SELECTDOWN | IECODE_UP_PREFIX, XOf(o, text, 6));
    EXPECT_EQ(tavro::ClipboardContents(0), std::string("FORM\0\0\0\x10" "FTXTCHRS\0\0\0\x04" "worl", 24));
    EXPECT_STREQ(Contents(o), text) << "the contents stay as they were";
    Close(o);
}

TEST_F(TextSelectionTest, NothingIsCopiedWithoutMarkedCharacters) {
    const char *text = "hello world";
    Object *o = Shown(text);
    Button(SELECTDOWN, XOf(o, text, 3));
    // A move within the same character marks nothing, so the release has nothing to copy and
    // leaves the clipboard as it was.
    MoveTo(XOf(o, text, 3));
    Button(SELECTDOWN | IECODE_UP_PREFIX, XOf(o, text, 3));
    EXPECT_EQ(tavro::ClipboardContents(0), "");
    // A press outside the box starts nothing.
    Button(SELECTDOWN, 250);
    EXPECT_EQ(Events(o), ULONG(IDCMP_MOUSEBUTTONS));
    Close(o);
}

TEST_F(TextSelectionTest, LeavingTheWindowDropsTheMarkWithoutCopying) {
    const char *text = "hello world";
    Object *o = Shown(text);
    Button(SELECTDOWN, XOf(o, text, 0));
    MoveTo(XOf(o, text, 5));
    // Makes sure that a mark exists, or the checks after the message would pass without testing
    // anything.
    ASSERT_TRUE(DoubleBuffered(o));
    IntuiMessage inactive = Message(IDCMP_INACTIVEWINDOW, 0);
    Offer(&inactive, -1);
    EXPECT_FALSE(DoubleBuffered(o));
    EXPECT_EQ(Events(o), ULONG(IDCMP_MOUSEBUTTONS));
    // The release comes after the selection has ended. Were it still alive, "hello" would now be
    // on the clipboard.
    Button(SELECTDOWN | IECODE_UP_PREFIX, XOf(o, text, 5));
    EXPECT_EQ(tavro::ClipboardContents(0), "");
    Close(o);
}

TEST_F(TextSelectionTest, ANewTextDropsTheSelection) {
    const char *text = "hello world";
    Object *o = Shown(text);
    Button(SELECTDOWN, XOf(o, text, 0));
    MoveTo(XOf(o, text, 5));
    // The text changes in the middle of a drag. The marked positions belong to the old text and
    // mean nothing in the new one, so the selection ends along with its extra events.
    Set(o, {{KELA_Text_Contents, Addr("other")}});
    EXPECT_FALSE(DoubleBuffered(o));
    EXPECT_EQ(Events(o), ULONG(IDCMP_MOUSEBUTTONS));
    // The late release must copy neither the old characters nor those of the new text.
    Button(SELECTDOWN | IECODE_UP_PREFIX, XOf(o, text, 5));
    EXPECT_EQ(tavro::ClipboardContents(0), "");
    Close(o);
}

} // namespace
