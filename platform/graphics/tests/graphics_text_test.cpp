// Text: the system font, measuring, drawing in every mode with soft styles, colour and
// coverage fonts, and fonts opened from FONTS: through diskfont.library.
#include "graphics_harness.h"
#include <tavro/library_interface.h>
#include <proto/diskfont.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

struct DiskfontIFace *IDiskfont = nullptr;

namespace {

using Rows = std::vector<std::string>;

class TextTest : public Graphics {
protected:
    static void SetUpTestSuite() {
        Graphics::SetUpTestSuite();
        diskfont_.open("diskfont.library", 54);
        ASSERT_NE(diskfont_.library(), nullptr);
        IDiskfont = diskfont_.get();
        ASSERT_NE(IDiskfont, nullptr);
        // The fonts the build put into the system tree, in this test's tree.
        const char *sys = getenv("TAVRO_SYS");
        ASSERT_NE(sys, nullptr);
        tavro::testing::InstallModule(std::string(sys) + "/Fonts/sans.font", "Fonts/sans.font");
        tavro::testing::InstallModule(std::string(sys) + "/Fonts/garnet.font", "Fonts/garnet.font");
    }
    static void TearDownTestSuite() {
        diskfont_.close();
        Graphics::TearDownTestSuite();
    }
    static void WriteFontFile(const char *name, const std::string &text) {
        std::ofstream(tavro::testing::TreeRoot() + "/Fonts/" + name) << text;
    }
    // Fills the whole bitmap with one pen.
    static void Fill(RastPort *rp, ULONG pen) {
        IGraphics->FillRaster(rp, pen);
    }
    static inline tavro::LibraryInterface<DiskfontIFace> diskfont_;
};

TEST_F(TextTest, TheSystemFontIsEightPixelsFixed) {
    TextFont *tf = GfxBase->DefaultFont;
    ASSERT_NE(tf, nullptr);
    EXPECT_STREQ(tf->tf_Message.mn_Node.ln_Name, "garnet.font");
    EXPECT_EQ(tf->tf_YSize, 8);
    EXPECT_EQ(tf->tf_XSize, 8);
    EXPECT_EQ(tf->tf_Baseline, 6);
    EXPECT_EQ(tf->tf_CharSpace, nullptr) << "a fixed font needs no spacing table";
    EXPECT_TRUE(tf->tf_Flags & FPF_ROMFONT);

    TextAttr ta{const_cast<STRPTR>("Garnet.font"), 8, 0, 0};
    TextFont *opened = IGraphics->OpenFont(&ta);
    EXPECT_EQ(opened, tf) << "names match without case";
    UWORD users = tf->tf_Accessors;
    IGraphics->CloseFont(opened);
    EXPECT_EQ(tf->tf_Accessors, users - 1);
    EXPECT_EQ(IGraphics->OpenFont(nullptr), nullptr);
    TextAttr none{const_cast<STRPTR>("nothing.font"), 8, 0, 0};
    EXPECT_EQ(IGraphics->OpenFont(&none), nullptr);

    // A new rastport draws in it.
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    EXPECT_EQ(rp.Font, tf);
    EXPECT_EQ(rp.TxHeight, 8);
    EXPECT_EQ(rp.TxBaseline, 6);
    TextAttr asked{};
    IGraphics->AskFont(&rp, &asked);
    EXPECT_STREQ(asked.ta_Name, "garnet.font");
    EXPECT_EQ(asked.ta_YSize, 8);
}

// "Hi" in the system font at pen (2, 7) with soft bold and underline: every glyph row is
// drawn again one pixel to the right (the font's smear), and the underline runs along
// row 8 under the ink box. '#' is ink, '-' the rest of the box, '.' outside it.
const Rows kBoldUnderlinedHi = {
    "....................",
    "..###--###---###---.",
    "..###--###---------.",
    "..###--###--####---.",
    "..########---###---.",
    "..###--###---###---.",
    "..###--###---###---.",
    "..###--###--#####--.",
    "..#################.",
    "....................",
};

// The picture with the characters for ink, box and outside replaced by pens.
Rows Pens(const Rows &picture, char ink, char box, char outside) {
    Rows out = picture;
    for (auto &row : out)
        for (char &c : row) c = c == '#' ? ink : c == '-' ? box : outside;
    return out;
}

RastPort *BoldUnderlined(RastPort *rp) {
    IGraphics->SetSoftStyle(rp, FSF_BOLD | FSF_UNDERLINED, FSF_BOLD | FSF_UNDERLINED | FSF_ITALIC);
    IGraphics->Move(rp, 2, 7);
    return rp;
}

TEST_F(TextTest, Jam1WithBoldAndUnderline) {
    RastPort *rp = NewRastPort(32, 10, 2);
    IGraphics->SetAPen(rp, 3);
    IGraphics->SetDrMd(rp, JAM1);
    EXPECT_EQ(IGraphics->SetSoftStyle(rp, FSF_BOLD | FSF_UNDERLINED, FSF_BOLD | FSF_UNDERLINED | FSF_ITALIC),
              ULONG(FSF_BOLD | FSF_UNDERLINED));
    IGraphics->Move(rp, 2, 7); // baseline at row 7: the font's top row is row 1
    const WORD length = IGraphics->TextLength(rp, "Hi", 2);
    EXPECT_EQ(length, 16) << "soft bold does not widen the advance";
    IGraphics->Text(rp, "Hi", 2);
    EXPECT_EQ(rp->cp_x, 2 + length) << "the pen moves by the text length";
    EXPECT_EQ(rp->cp_y, 7);
    EXPECT_EQ(Picture(rp, 0, 0, 19, 9), Pens(kBoldUnderlinedHi, '3', '.', '.'));
}

TEST_F(TextTest, Jam2FillsTheBoxWithTheBackground) {
    RastPort *rp = NewRastPort(32, 10, 2);
    IGraphics->FillRaster(rp, 2);
    IGraphics->SetPensAndMode(rp, 3, 1, JAM2);
    BoldUnderlined(rp);
    EXPECT_EQ(IGraphics->TextLength(rp, "Hi", 2), 16);
    IGraphics->Text(rp, "Hi", 2);
    EXPECT_EQ(rp->cp_x, 18);
    EXPECT_EQ(Picture(rp, 0, 0, 19, 9), Pens(kBoldUnderlinedHi, '3', '1', '2'));
    EXPECT_EQ(rp->DrawMode, JAM2) << "the rastport is left as it was";
    EXPECT_EQ(rp->FgPen, 3);
}

TEST_F(TextTest, InverseVideoAndComplement) {
    struct Case {
        UBYTE mode;
        char ink, box; // pens after drawing over pen 2 with pens 3 and 1
    } cases[] = {
        {JAM1 | INVERSVID, '2', '3'},
        {JAM2 | INVERSVID, '1', '3'},
        {COMPLEMENT, '1', '2'}, // 2 ^ 3
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        RastPort *rp = NewRastPort(32, 10, 2);
        IGraphics->FillRaster(rp, 2);
        IGraphics->SetPensAndMode(rp, 3, 1, c.mode);
        BoldUnderlined(rp);
        IGraphics->Text(rp, "Hi", 2);
        EXPECT_EQ(Picture(rp, 0, 0, 19, 9), Pens(kBoldUnderlinedHi, c.ink, c.box, '2'));
        if (c.mode == COMPLEMENT) {
            IGraphics->Move(rp, 2, 7);
            IGraphics->Text(rp, "Hi", 2);
            EXPECT_EQ(Picture(rp, 0, 0, 19, 9), Pens(kBoldUnderlinedHi, '2', '2', '2')) << "twice is nothing";
        }
    }
}

TEST_F(TextTest, ItalicLeansEachRowByHalfItsHeightAboveTheBaseline) {
    RastPort *rp = NewRastPort(16, 8, 1);
    IGraphics->SetAPen(rp, 1);
    IGraphics->SetDrMd(rp, JAM1);
    IGraphics->SetSoftStyle(rp, FSF_ITALIC, FSF_ITALIC);
    IGraphics->Move(rp, 4, 6);
    TextExtent te;
    IGraphics->TextExtent(rp, "|", 1, &te);
    EXPECT_EQ(te.te_Width, 8);
    EXPECT_EQ(te.te_Extent.MinX, -1) << "the row under the baseline leans left";
    EXPECT_EQ(te.te_Extent.MaxX, 7 + 3);
    IGraphics->Text(rp, "|", 1);
    // The bar (columns 3-4 of its cell) moves floor((6 - row) / 2) pixels right.
    const Rows expect = {
        "..........11....", // row 0: +3
        ".........11.....", // +2
        ".........11.....",
        "........11......", // +1
        "........11......",
        ".......11.......", // +0
        ".......11.......",
        "................", // the bar has no pixel in the row under the baseline
    };
    EXPECT_EQ(Picture(rp, 0, 0, 15, 7), expect);
}

} // namespace

namespace {

int gTemplateCalls, gFillCalls;
Rectangle gFilled;
void CountingBlitTemplate(GfxIFace *, const UBYTE *, WORD, WORD, RastPort *, WORD, WORD, WORD, WORD) { gTemplateCalls++; }
void CountingFill(GfxIFace *, RastPort *, WORD x0, WORD y0, WORD x1, WORD y1) {
    gFillCalls++;
    gFilled = {x0, y0, x1, y1};
}

// Text reaches replaced methods where the library's own code would call them.
TEST_F(TextTest, TextDrawsThroughTheReplaceableTemplateAndFill) {
    RastPort *rp = NewRastPort(32, 10, 2);
    IGraphics->SetPensAndMode(rp, 3, 1, JAM2);
    IGraphics->Move(rp, 2, 7);
    Interface *iface = reinterpret_cast<Interface *>(IGraphics);
    APTR oldTemplate = IExec->SetMethod(iface, 80, reinterpret_cast<APTR>(CountingBlitTemplate));
    APTR oldFill = IExec->SetMethod(iface, 260, reinterpret_cast<APTR>(CountingFill));
    gTemplateCalls = gFillCalls = 0;
    IGraphics->Text(rp, "Hi", 2);
    IExec->SetMethod(iface, 80, oldTemplate);
    IExec->SetMethod(iface, 260, oldFill);
    EXPECT_EQ(gTemplateCalls, 1) << "one template for the run";
    EXPECT_EQ(gFillCalls, 1) << "one fill for the background";
    EXPECT_EQ(gFilled.MinX, 2);
    EXPECT_EQ(gFilled.MinY, 1);
    EXPECT_EQ(gFilled.MaxX, 17);
    EXPECT_EQ(gFilled.MaxY, 8);
    EXPECT_EQ(rp->cp_x, 18);
    EXPECT_EQ(Row(rp, 4, 0, 19), "....................") << "the replacements drew nothing";
}

TEST_F(TextTest, UnderlineBreaksAroundDescenders) {
    RastPort *rp = NewRastPort(24, 9, 1);
    IGraphics->SetAPen(rp, 1);
    IGraphics->SetDrMd(rp, JAM1);
    IGraphics->SetSoftStyle(rp, FSF_UNDERLINED, FSF_UNDERLINED);
    IGraphics->Move(rp, 0, 6);
    IGraphics->Text(rp, "gy", 2);
    // Row 7 holds the descenders; the underline fills the rest of it but stays a pixel
    // clear of each descender.
    EXPECT_EQ(Row(rp, 7, 0, 16), ".11111.1.11111.1.");
    // Without the underline the same row holds only the descenders.
    RastPort *plain = NewRastPort(24, 9, 1);
    IGraphics->SetAPen(plain, 1);
    IGraphics->SetDrMd(plain, JAM1);
    IGraphics->Move(plain, 0, 6);
    IGraphics->Text(plain, "gy", 2);
    EXPECT_EQ(Row(plain, 7, 0, 16), ".11111...11111...");
}

TEST_F(TextTest, ExtentsAndFitting) {
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    TextExtent te;
    IGraphics->TextExtent(&rp, "", 0, &te);
    EXPECT_EQ(te.te_Width, 0);
    EXPECT_EQ(te.te_Extent.MinX, 0);
    EXPECT_EQ(te.te_Extent.MaxX, -1) << "no ink";
    IGraphics->TextExtent(&rp, "abc", 3, &te);
    EXPECT_EQ(te.te_Width, 24);
    EXPECT_EQ(te.te_Height, 8);
    EXPECT_EQ(te.te_Extent.MinX, 0);
    EXPECT_EQ(te.te_Extent.MaxX, 23);
    EXPECT_EQ(te.te_Extent.MinY, -6);
    EXPECT_EQ(te.te_Extent.MaxY, 1);
    IGraphics->SetSoftStyle(&rp, FSF_BOLD, FSF_BOLD);
    IGraphics->TextExtent(&rp, "abc", 3, &te);
    EXPECT_EQ(te.te_Width, 24);
    EXPECT_EQ(te.te_Extent.MaxX, 24) << "the smear reaches one pixel past the advance";
    IGraphics->SetSoftStyle(&rp, 0, FSF_BOLD);
    rp.TxSpacing = 2;
    EXPECT_EQ(IGraphics->TextLength(&rp, "abc", 3), 30) << "spacing after every character";
    rp.TxSpacing = 0;

    // Fitting: whole characters within the width, and the extent of those.
    const char *text = "abcdefgh";
    EXPECT_EQ(IGraphics->FitText(&rp, text, 8, &te, nullptr, 1, 30, 8), 3u);
    EXPECT_EQ(te.te_Width, 24);
    EXPECT_EQ(IGraphics->FitText(&rp, text, 8, &te, nullptr, 1, 32, 8), 4u);
    EXPECT_EQ(IGraphics->FitText(&rp, text, 8, &te, nullptr, 1, 1000, 8), 8u);
    EXPECT_EQ(IGraphics->FitText(&rp, text, 8, &te, nullptr, 1, 1000, 7), 0u) << "too low for the font";
    EXPECT_EQ(IGraphics->FitText(&rp, text, 8, &te, nullptr, 1, 7, 8), 0u);
    // Backward from the last character.
    EXPECT_EQ(IGraphics->FitText(&rp, text + 7, 8, &te, nullptr, -1, 20, 8), 2u);
    EXPECT_EQ(te.te_Width, 16);
    // A constraining extent: the ink must lie within it.
    TextExtent limit{};
    limit.te_Extent = {0, -6, 39, 1};
    EXPECT_EQ(IGraphics->FitText(&rp, text, 8, &te, &limit, 1, 1000, 100), 5u);
    limit.te_Extent.MinY = -5;
    EXPECT_EQ(IGraphics->FitText(&rp, text, 8, &te, &limit, 1, 1000, 100), 0u);
}

// A font record made by hand, as programs build their own: one glyph for character 0 and
// the glyph after it for every other character.
TEST_F(TextTest, HandBuiltFontRecords) {
    static UWORD glyphs[3] = {0xF00F, 0x9009, 0xF00F}; // two 8-pixel glyphs side by side
    static ULONG locations[2] = {(0u << 16) | 8, (8u << 16) | 8};
    TextFont tf{};
    tf.tf_Message.mn_Node.ln_Type = NT_FONT;
    tf.tf_Message.mn_Node.ln_Name = const_cast<char *>("hand.font");
    tf.tf_YSize = 3;
    tf.tf_XSize = 8;
    tf.tf_Baseline = 2;
    tf.tf_Flags = FPF_DESIGNED;
    tf.tf_BoldSmear = 1;
    tf.tf_LoChar = 0;
    tf.tf_HiChar = 0;
    tf.tf_CharData = glyphs;
    tf.tf_Modulo = 2;
    tf.tf_CharLoc = locations;
    RastPort *rp = NewRastPort(24, 3, 1);
    IGraphics->SetFont(rp, &tf);
    EXPECT_EQ(rp->TxHeight, 3);
    IGraphics->SetPensAndMode(rp, 1, 0, JAM1);
    IGraphics->Move(rp, 0, 2);
    const char text[] = {0, 'x', 'y'};
    IGraphics->Text(rp, text, 3);
    EXPECT_EQ(Picture(rp, 0, 0, 23, 2), (Rows{"1111........1111....1111", "1..1........1..1....1..1", "1111........1111....1111"}));
    EXPECT_EQ(rp->cp_x, 24);
}

TEST_F(TextTest, CharactersTheFontLacksGetItsDefaultGlyph) {
    RastPort *a = NewRastPort(8, 8, 1), *b = NewRastPort(8, 8, 1);
    for (RastPort *rp : {a, b}) {
        IGraphics->SetPensAndMode(rp, 1, 0, JAM1);
        IGraphics->Move(rp, 0, 6);
    }
    IGraphics->Text(a, "\x7F", 1);
    IGraphics->Text(b, "\xC8", 1);
    const Rows box = {"1111111.", "1.....1.", "1.....1.", "1.....1.", "1.....1.", "1.....1.", "1111111.", "........"};
    EXPECT_EQ(Picture(a, 0, 0, 7, 7), box);
    EXPECT_EQ(Picture(b, 0, 0, 7, 7), box);
}

// Wide text is drawn in runs; the pen ends where one run would have left it, and never
// beyond 32767.
TEST_F(TextTest, LongTextAndThePenLimit) {
    RastPort *rp = NewRastPort(2500, 8, 1);
    IGraphics->SetPensAndMode(rp, 1, 0, JAM1);
    std::string many(300, 'H');
    IGraphics->Move(rp, 0, 6);
    IGraphics->Text(rp, many.c_str(), UWORD(many.size()));
    EXPECT_EQ(rp->cp_x, 2400);
    // Row 3 of 'H' is its bar: seven pixels set, one clear, for every character.
    std::string bar;
    for (int i = 0; i < 4; i++) bar += "1111111.";
    EXPECT_EQ(Row(rp, 3, 1984, 2015), bar) << "across the first cut at 2000 pixels";
    EXPECT_EQ(Row(rp, 3, 2392, 2399), "1111111.");
    EXPECT_EQ(Row(rp, 3, 2400, 2407), "........");

    IGraphics->Move(rp, 32760, 6);
    IGraphics->Text(rp, "Hi", 2);
    EXPECT_EQ(rp->cp_x, 32767);
    // Nothing at all for a missing string or length.
    IGraphics->Move(rp, 5, 6);
    IGraphics->Text(rp, nullptr, 3);
    IGraphics->Text(rp, "x", 0);
    EXPECT_EQ(rp->cp_x, 5);
}

TEST_F(TextTest, DiskFontsLoadOnDemandAndGoWithTheirLastUser) {
    TextAttr ta{const_cast<STRPTR>("sans.font"), 13, 0, 0};
    TextFont *sans = IDiskfont->OpenDiskFont(&ta);
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(sans->tf_YSize, 13);
    EXPECT_EQ(sans->tf_Baseline, 10);
    EXPECT_STREQ(sans->tf_Message.mn_Node.ln_Name, "sans.font");
    EXPECT_TRUE(sans->tf_Flags & FPF_DISKFONT);
    EXPECT_TRUE(sans->tf_Flags & FPF_PROPORTIONAL);
    EXPECT_NE(sans->tf_CharSpace, nullptr);
    // It is on the font list now, and opening it again shares it.
    EXPECT_EQ(IGraphics->OpenFont(&ta), sans);
    EXPECT_EQ(IDiskfont->OpenDiskFont(&ta), sans);
    EXPECT_EQ(sans->tf_Accessors, 3);

    RastPort rp;
    IGraphics->InitRastPort(&rp);
    IGraphics->SetFont(&rp, sans);
    EXPECT_LT(IGraphics->TextLength(&rp, "iii", 3), IGraphics->TextLength(&rp, "mmm", 3));
    for (int i = 0; i < 3; i++) IGraphics->CloseFont(sans);
    EXPECT_EQ(IGraphics->OpenFont(&ta), nullptr) << "gone with its last user";

    // The nearest size on disk; a path in front of the name.
    TextAttr twelve{const_cast<STRPTR>("FONTS:Sans.font"), 12, 0, 0};
    TextFont *near = IDiskfont->OpenDiskFont(&twelve);
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->tf_YSize, 13);
    TextAttr eight{const_cast<STRPTR>("sans.font"), 8, 0, 0};
    TextFont *small = IDiskfont->OpenDiskFont(&eight);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->tf_YSize, 8);
    IGraphics->SetFont(&rp, small);
    EXPECT_EQ(IGraphics->TextLength(&rp, "i", 1), 5);
    EXPECT_EQ(IGraphics->TextLength(&rp, "m", 1), 8);
    IGraphics->CloseFont(near);
    IGraphics->CloseFont(small);
}

TEST_F(TextTest, FontsLeaveAndRejoinTheList) {
    TextAttr ta{const_cast<STRPTR>("sans.font"), 8, 0, 0};
    TextFont *sans = IDiskfont->OpenDiskFont(&ta);
    ASSERT_NE(sans, nullptr);
    IGraphics->RemFont(sans);
    EXPECT_TRUE(sans->tf_Flags & FPF_REMOVED);
    EXPECT_EQ(IGraphics->OpenFont(&ta), nullptr) << "off the list";
    IGraphics->AddFont(sans);
    IGraphics->AddFont(sans); // a font is on the list once
    EXPECT_FALSE(sans->tf_Flags & FPF_REMOVED);
    EXPECT_EQ(IGraphics->OpenFont(&ta), sans);
    int listed = 0;
    for (Node *n = GfxBase->TextFonts.lh_Head; n->ln_Succ; n = n->ln_Succ) listed += n == &sans->tf_Message.mn_Node;
    EXPECT_EQ(listed, 1);
    // Removed while in use, it is still freed by its last close.
    IGraphics->RemFont(sans);
    IGraphics->CloseFont(sans);
    IGraphics->CloseFont(sans);
}

TEST_F(TextTest, DiskFontsInMemoryAndMissingOnes) {
    // The system font is in memory: no file is read for it.
    TextAttr garnet{const_cast<STRPTR>("garnet.font"), 8, 0, 0};
    TextFont *tf = IDiskfont->OpenDiskFont(&garnet);
    EXPECT_EQ(tf, GfxBase->DefaultFont);
    IGraphics->CloseFont(tf);
    // A size the file has no nearer face for keeps the one in memory.
    TextAttr nine{const_cast<STRPTR>("garnet.font"), 9, 0, 0};
    tf = IDiskfont->OpenDiskFont(&nine);
    EXPECT_EQ(tf, GfxBase->DefaultFont);
    IGraphics->CloseFont(tf);

    TextAttr missing{const_cast<STRPTR>("missing.font"), 8, 0, 0};
    EXPECT_EQ(IDiskfont->OpenDiskFont(&missing), nullptr);
    EXPECT_EQ(IDiskfont->OpenDiskFont(nullptr), nullptr);
    const char *bad[] = {
        "not a font\n",
        "tavrofont 1\nface 8 baseline 9\nglyph 'a'\n#\n",          // baseline below the face
        "tavrofont 1\nface 2 baseline 1\nglyph 'a'\n##\n#\n",      // rows of different length
        "tavrofont 1\nface 2 baseline 1\nglyph 'a'\n##\n",          // a row missing
        "tavrofont 1\nface 2 baseline 1\nglyph 300\n##\n##\n",     // no such character
        "tavrofont 1\nface 2 baseline 1\nglyph 'a'\n#x\n##\n",     // not a pixel
    };
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        WriteFontFile("bad.font", text);
        TextAttr ta{const_cast<STRPTR>("bad.font"), 8, 0, 0};
        EXPECT_EQ(IDiskfont->OpenDiskFont(&ta), nullptr);
    }
}

TEST_F(TextTest, SoftStylesOnlyAddWhatTheFontLacks) {
    WriteFontFile("heavy.font", "tavrofont 1\nface 2 baseline 1 bold\nglyph 'a'\n##\n##\n");
    TextAttr ta{const_cast<STRPTR>("heavy.font"), 2, 0, 0};
    TextFont *heavy = IDiskfont->OpenDiskFont(&ta);
    ASSERT_NE(heavy, nullptr);
    EXPECT_EQ(heavy->tf_Style & FSF_BOLD, FSF_BOLD);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    IGraphics->SetFont(&rp, heavy);
    EXPECT_EQ(IGraphics->AskSoftStyle(&rp), ULONG(FSF_UNDERLINED | FSF_ITALIC));
    EXPECT_EQ(IGraphics->SetSoftStyle(&rp, FSF_BOLD | FSF_ITALIC, 0xFF), ULONG(FSF_BOLD | FSF_ITALIC));
    EXPECT_EQ(rp.AlgoStyle, FSF_ITALIC) << "bold is the font's own";
    // Only the bits enabled change.
    IGraphics->SetSoftStyle(&rp, FSF_UNDERLINED, FSF_UNDERLINED);
    EXPECT_EQ(rp.AlgoStyle, FSF_ITALIC | FSF_UNDERLINED);
    IGraphics->SetSoftStyle(&rp, 0, FSF_ITALIC);
    EXPECT_EQ(rp.AlgoStyle, FSF_UNDERLINED);
    IGraphics->CloseFont(heavy);
}

const char kColorFont[] =
    "tavrofont 1\n"
    "face 4 baseline 3 xsize 4 kind color depth 2\n"
    "colors 0x000 0xF00 0x0F0 0x00F\n"
    "colorrange 0 3 foreground 1 mapcolor\n"
    "glyph 'A'\n1233\n1..3\n1..3\n2222\n";

TEST_F(TextTest, ColourFontsDrawTheirColours) {
    WriteFontFile("tint.font", kColorFont);
    TextAttr ta{const_cast<STRPTR>("tint.font"), 4, 0, 0};
    TextFont *tint = IDiskfont->OpenDiskFont(&ta);
    ASSERT_NE(tint, nullptr);
    EXPECT_TRUE(tint->tf_Style & FSF_COLORFONT);
    EXPECT_EQ(reinterpret_cast<ColorTextFont *>(tint)->ctf_Depth, 2);

    struct Case {
        ULONG pen, mode;
        Rows expect; // drawn over pen 2
    } cases[] = {
        {1, JAM1, {"1233", "1223", "1223", "2222"}},
        {3, JAM1, {"3233", "3223", "3223", "2222"}}, // the font's foreground colour takes the pen
        {1, JAM2, {"1233", "1..3", "1..3", "2222"}}, // colour 0 is drawn too
        {1, COMPLEMENT, {"3.11", "3221", "3221", "...."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pen * 10 + c.mode);
        RastPort *rp = NewRastPort(4, 4, 2);
        IGraphics->FillRaster(rp, 2);
        IGraphics->SetFont(rp, tint);
        IGraphics->SetPensAndMode(rp, c.pen, 0, c.mode);
        IGraphics->Move(rp, 0, 3);
        IGraphics->Text(rp, "A", 1);
        EXPECT_EQ(Picture(rp, 0, 0, 3, 3), c.expect);
        EXPECT_EQ(rp->cp_x, 4);
    }

    // On a direct-colour bitmap the rastport may ask for the font's own colours.
    RastPort *deep = NewRastPort(4, 4, 0, BMF_FORMAT(PIXF_A8R8G8B8));
    IGraphics->SetFont(deep, tint);
    IGraphics->SetPensAndMode(deep, 1, 0, JAM1);
    deep->Flags |= RPF_FONTCOLORS;
    IGraphics->Move(deep, 0, 3);
    IGraphics->Text(deep, "A", 1);
    EXPECT_EQ(ULONG(IGraphics->GetPixel(deep, 0, 0)) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(ULONG(IGraphics->GetPixel(deep, 1, 0)) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(ULONG(IGraphics->GetPixel(deep, 3, 0)) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(ULONG(IGraphics->GetPixel(deep, 1, 1)) & 0xFFFFFF, 0u) << "colour 0 is left alone in JAM1";
    IGraphics->CloseFont(tint);
}

const char kCoverageFont[] =
    "tavrofont 1\n"
    "face 2 baseline 1 xsize 3 kind alpha\n"
    "glyph 'o'\nf8.\n4#0\n";

TEST_F(TextTest, CoverageFontsBlendOnDirectColour) {
    WriteFontFile("soft.font", kCoverageFont);
    TextAttr ta{const_cast<STRPTR>("soft.font"), 2, 0, 0};
    TextFont *soft = IDiskfont->OpenDiskFont(&ta);
    ASSERT_NE(soft, nullptr);
    EXPECT_TRUE(soft->tf_Style & FSF_ALPHA);
    EXPECT_EQ(reinterpret_cast<AlphaTextFont *>(soft)->atf_Self, reinterpret_cast<AlphaTextFont *>(soft));

    RastPort *deep = NewRastPort(3, 2, 0, BMF_FORMAT(PIXF_A8R8G8B8));
    IGraphics->SetFont(deep, soft);
    IGraphics->SetDrMd(deep, JAM1);
    IGraphics->SetRastPortAttrsTags(deep, RPTAG_APenColor, 0xFFFF8000, TAG_DONE);
    IGraphics->Move(deep, 0, 1);
    IGraphics->Text(deep, "o", 1);
    auto rgb = [&](WORD x, WORD y) { return ULONG(IGraphics->GetPixel(deep, x, y)) & 0xFFFFFF; };
    EXPECT_EQ(rgb(0, 0), 0xFF8000u) << "full coverage";
    EXPECT_EQ(rgb(1, 0), 0x884400u) << "136 of 255 over black";
    EXPECT_EQ(rgb(2, 0), 0u);
    EXPECT_EQ(rgb(0, 1), 0x442200u) << "68 of 255";
    EXPECT_EQ(rgb(1, 1), 0xFF8000u);
    EXPECT_EQ(deep->cp_x, 3);

    // With coverage drawing off, and on pens, the glyph is its pixels at least half covered.
    const ULONG saved = GfxBase->AlphaFonts;
    GfxBase->AlphaFonts = 0;
    RastPort *flat = NewRastPort(3, 2, 0, BMF_FORMAT(PIXF_A8R8G8B8));
    IGraphics->SetFont(flat, soft);
    IGraphics->SetDrMd(flat, JAM1);
    IGraphics->SetRastPortAttrsTags(flat, RPTAG_APenColor, 0xFFFF8000, TAG_DONE);
    IGraphics->Move(flat, 0, 1);
    IGraphics->Text(flat, "o", 1);
    GfxBase->AlphaFonts = saved;
    EXPECT_EQ(ULONG(IGraphics->GetPixel(flat, 1, 0)) & 0xFFFFFF, 0xFF8000u);
    EXPECT_EQ(ULONG(IGraphics->GetPixel(flat, 0, 1)) & 0xFFFFFF, 0u);

    RastPort *pens = NewRastPort(3, 2, 1);
    IGraphics->SetFont(pens, soft);
    IGraphics->SetPensAndMode(pens, 1, 0, JAM1);
    IGraphics->Move(pens, 0, 1);
    IGraphics->Text(pens, "o", 1);
    EXPECT_EQ(Picture(pens, 0, 0, 2, 1), (Rows{"11.", ".1."}));
    IGraphics->CloseFont(soft);
}

} // namespace

namespace {

// A proportional face whose glyphs start at odd bit offsets, reach left of the pen and
// run wider than a 16-bit word.
const char kSkewFont[] =
    "tavrofont 1\n"
    "face 5 baseline 3 smear 2 proportional\n"
    "glyph 'a' kern 1\n#.#\n.#.\n#.#\n.#.\n#.#\n"
    "glyph 'b' kern -3 advance 15\n"
    "###.#.#.##...#.##.#\n#.................#\n#.#.#.#.#.#.#.#.#.#\n#.................#\n##.#.#.###.#.#.#.##\n"
    "glyph 'c' advance 2\n#\n#\n.\n#\n#\n"
    "glyph 'd' kern -1 advance 9\n#########.#\n.#.#.#.#.#.\n#...#...#..\n.#.#.#.#.#.\n##.......##\n";

// Text drawn pixel by pixel from the font's own tables: glyph bit i of row r is set at
// pen + kern + i, rows above the baseline leaning floor((baseline - r) / 2) right for
// italic, and bold drawing each row again `smear` pixels further right. JAM2 first
// fills the ink box (from the glyph widths) with the background.
void ReferenceText(RastPort *rp, const char *s, bool bold, bool italic, bool jam2) {
    const TextFont *tf = rp->Font;
    const auto *data = static_cast<const UBYTE *>(tf->tf_CharData);
    const auto *loc = static_cast<const ULONG *>(tf->tf_CharLoc);
    const auto *kern = static_cast<const WORD *>(tf->tf_CharKern);
    const auto *space = static_cast<const WORD *>(tf->tf_CharSpace);
    const LONG top = rp->cp_y - tf->tf_Baseline, h = tf->tf_YSize, smear = bold ? tf->tf_BoldSmear : 0;
    auto lean = [&](LONG r) {
        const LONG d = LONG(tf->tf_Baseline) - r;
        return italic ? (d >= 0 ? d / 2 : -((1 - d) / 2)) : 0;
    };
    struct Ink {
        LONG x, y;
    };
    std::vector<Ink> ink;
    LONG pen = rp->cp_x, left = 32767, right = -32768;
    for (const char *p = s; *p; p++) {
        const UBYTE c = UBYTE(*p);
        const LONG i = c >= tf->tf_LoChar && c <= tf->tf_HiChar ? c - tf->tf_LoChar : tf->tf_HiChar - tf->tf_LoChar + 1;
        const LONG k = kern ? kern[i] : 0, offset = LONG(loc[i] >> 16), width = LONG(loc[i] & 0xFFFF);
        if (width > 0) {
            left = std::min(left, pen + k + lean(h - 1));
            right = std::max(right, pen + k + width - 1 + lean(0) + smear);
        }
        for (LONG r = 0; r < h; r++)
            for (LONG b = 0; b < width; b++) {
                const LONG bit = offset + b;
                if (!((data[r * tf->tf_Modulo + bit / 8] >> (7 - bit % 8)) & 1)) continue;
                ink.push_back({pen + k + b + lean(r), top + r});
                if (bold) ink.push_back({pen + k + b + lean(r) + smear, top + r});
            }
        pen += k + (space ? space[i] : tf->tf_XSize - k);
    }
    const BYTE fg = rp->FgPen;
    const ULONG fgColor = rp->FgColor;
    if (jam2 && left <= right) {
        IGraphics->SetAPen(rp, UBYTE(rp->BgPen));
        if (rp->Flags & RPF_BGRGB) IGraphics->SetRastPortAttrsTags(rp, RPTAG_APenColor, rp->BgColor, TAG_DONE);
        IGraphics->FillRastRect(rp, WORD(left), WORD(top), WORD(right), WORD(top + h - 1));
        IGraphics->SetAPen(rp, UBYTE(fg));
        if (rp->Flags & RPF_BGRGB) IGraphics->SetRastPortAttrsTags(rp, RPTAG_APenColor, fgColor, TAG_DONE);
    }
    IGraphics->SetDrMd(rp, JAM1);
    for (const Ink &p : ink) IGraphics->PutPixel(rp, WORD(p.x), WORD(p.y));
}

std::vector<LONG> Pixels(RastPort *rp, LONG w, LONG h) {
    std::vector<LONG> out;
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) out.push_back(IGraphics->GetPixel(rp, WORD(x), WORD(y)));
    return out;
}

// Every pixel of text in both fonts, each style and mode, at pens on every bit of a byte,
// on pens and on direct colour, against text drawn from the font tables pixel by pixel.
TEST_F(TextTest, TextPixelsMatchTheGlyphTables) {
    WriteFontFile("skew.font", kSkewFont);
    TextAttr skewAttr{const_cast<STRPTR>("skew.font"), 5, 0, 0}, sansAttr{const_cast<STRPTR>("sans.font"), 8, 0, 0};
    TextFont *skew = IDiskfont->OpenDiskFont(&skewAttr), *sans = IDiskfont->OpenDiskFont(&sansAttr);
    ASSERT_NE(skew, nullptr);
    ASSERT_NE(sans, nullptr);
    struct Case {
        TextFont *font;
        const char *text;
    };
    const Case cases[] = {{sans, "entry number 12345, Wq"}, {skew, "abcdbacdd"}, {skew, "dcba"}};
    const struct {
        ULONG depth, flags;
    } screens[] = {{3, 0}, {0, BMF_FORMAT(PIXF_R8G8B8)}};
    constexpr LONG W = 200, H = 12;
    int compared = 0;
    for (const auto &screen : screens)
        for (const Case &c : cases)
            for (ULONG style = 0; style < 4; style++)
                for (bool jam2 : {false, true})
                    for (LONG x = 5; x < 13; x++) {
                        const bool bold = style & 1, italic = style & 2;
                        RastPort *got = NewRastPort(W, H, screen.depth, screen.flags);
                        RastPort *want = NewRastPort(W, H, screen.depth, screen.flags);
                        for (RastPort *rp : {got, want}) {
                            IGraphics->FillRaster(rp, 4);
                            IGraphics->SetFont(rp, c.font);
                            IGraphics->SetPensAndMode(rp, 5, 2, jam2 ? JAM2 : JAM1);
                            if (!screen.depth)
                                IGraphics->SetRastPortAttrsTags(rp, RPTAG_APenColor, 0xFF2040C0, RPTAG_BPenColor, 0xFF10E030,
                                                                TAG_DONE);
                            IGraphics->SetSoftStyle(rp, (bold ? FSF_BOLD : 0) | (italic ? FSF_ITALIC : 0), 0xFF);
                            IGraphics->Move(rp, WORD(x), 8);
                        }
                        IGraphics->Text(got, c.text, UWORD(strlen(c.text)));
                        ReferenceText(want, c.text, bold, italic, jam2);
                        ASSERT_EQ(Pixels(got, W, H), Pixels(want, W, H))
                            << c.text << " depth " << screen.depth << " style " << style << " jam2 " << jam2 << " x " << x;
                        compared++;
                    }
    EXPECT_EQ(compared, 2 * 3 * 4 * 2 * 8);
    IGraphics->CloseFont(skew);
    IGraphics->CloseFont(sans);
}

} // namespace
