// Outline fonts opened by name through diskfont.library and rendered by fontengine.library:
// every pixel of lines of DejaVu fonts drawn with Text is what the host's FreeType renders
// of the same font, height and text (its coverage blended in on direct-colour bitmaps, its
// monochrome rendering on bitmaps of pens); damaged descriptions, outline files and sizes
// open no font.
#include "../../graphics/tests/graphics_harness.h"
#include "freetype_reference.h"
#include <interfaces/diskfont.h>
#include <interfaces/fontengine.h>
#include <graphics/rastport.h>
#include <tavro/library_interface.h>
#include <fstream>
#include <iterator>

using tavro::testing::BlendChannel;
using tavro::testing::FreeTypeLine;
using tavro::testing::InstallModule;

namespace {

// Both halves of a font come from here: the .font description directly, the outline file it names
// under _outline, the same layout the tree has below Fonts/.
const std::string kFonts = DEJAVU_FONT_DIR;

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are in place before the next open reads them. An existing file is replaced.
void WriteTreeFile(const std::string &treePath, const std::string &bytes) {
    std::ofstream(tavro::testing::TreeRoot() + "/" + treePath, std::ios::binary) << bytes;
}

// The library handle is static: it is opened once for the suite and shared by its tests, so a test
// must close the fonts it opens and leave the handle alone.
class OutlineFonts : public Graphics {
protected:
    // The engine, the descriptions and the outlines are all in the tree before diskfont.library is
    // opened, so no test can ask for a font whose files are still to come.
    static void SetUpTestSuite() {
        Graphics::SetUpTestSuite();
        InstallModule(FONTENGINE_LIBRARY_FILE, "Libs/fontengine.library");
        InstallModule(kFonts + "/DejaVu Sans.font", "Fonts/DejaVu Sans.font");
        InstallModule(kFonts + "/_outline/DejaVuSans.ttf", "Fonts/_outline/DejaVuSans.ttf");
        InstallModule(kFonts + "/DejaVu Sans Oblique.font", "Fonts/DejaVu Sans Oblique.font");
        InstallModule(kFonts + "/_outline/DejaVuSans-Oblique.ttf", "Fonts/_outline/DejaVuSans-Oblique.ttf");
        diskfont_.open("diskfont.library", 53);
        ASSERT_NE(diskfont_.library(), nullptr);
    }
    // Reverse order of the set-up: the library is closed while the environment of the base class
    // still stands.
    static void TearDownTestSuite() {
        diskfont_.close();
        Graphics::TearDownTestSuite();
    }
    // Returns null when the font is refused; otherwise the caller owns one opening and ends it
    // with CloseFont. Style and flags are 0, so only name and height select the font.
    static TextFont *Open(const char *name, UWORD height) {
        TextAttr ta = {const_cast<STRPTR>(name), height, 0, 0};
        return diskfont_->OpenDiskFont(&ta);
    }
    inline static tavro::LibraryInterface<DiskfontIFace> diskfont_;
};

// A channel of 8 bits as a pixel of 5 or 6 bits keeps it: its top bits, read back with
// them repeated below.
unsigned Through(unsigned v, int bits) {
    // With v = 200 and 5 bits, 200 >> 3 is 25, and 25 << 3 | 25 >> 2 gives 206; with 6 bits, 50 <<
    // 2 | 50 >> 4 gives 203. Repeating the top bits keeps 0 at 0 and 255 at 255.
    v >>= 8 - bits;
    return (v << (8 - bits)) | (v >> (2 * bits - 8));
}

// On bitmaps of pens the monochrome rendering is drawn (coverage cut at half loses a stem
// that falls between two columns); on direct-colour bitmaps, from 15 bits on, the coverage
// is blended.
TEST_F(OutlineFonts, LinesMatchTheHostFreeTypePixelForPixel) {
    // A missing reference gives an empty list, so the loops below do nothing, but the reader has
    // already recorded a failure and the test cannot pass by being empty.
    const auto lines = tavro::testing::ReadFreeTypeLines(FREETYPE_GLYPHS);
    for (const ULONG depth : {8u, 16u, 24u})
        for (const FreeTypeLine &ref : lines) {
            SCOPED_TRACE(ref.font + " height " + std::to_string(ref.height) + " \"" + ref.text + "\" on " +
                         std::to_string(depth) + " bits");
            TextFont *font = Open(ref.font.c_str(), UWORD(ref.height));
            // Fatal, because the following lines read through the pointer.
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(font->tf_YSize, ref.height);
            EXPECT_EQ(font->tf_Baseline, ref.baseline);
            EXPECT_TRUE(font->tf_Style & FSF_ALPHA);
            // Leaves ten blank columns on each side of the ink, so stray pixels there are found
            // too. With left = -1 and width = 50, the pen starts at 11, the bitmap is 70 wide and
            // the ink takes columns 10 to 59.
            const LONG pen0 = 10 - ref.left, w = pen0 + ref.left + ref.width + 10;
            RastPort *rp = NewRastPort(ULONG(w), ULONG(ref.height), depth);
            const bool pens = depth <= 8;
            if (pens) IGraphics->SetAPen(rp, 0);
            else IGraphics->SetRastPortAttrsTags(rp, RPTAG_APenColor, 0xFFFFFF, TAG_END);
            // The whole bitmap gets a known background first, since every pixel is compared later.
            // The corners are inclusive, hence the - 1.
            IGraphics->FillRastRect(rp, 0, 0, WORD(w - 1), WORD(ref.height - 1));
            IGraphics->SetFont(rp, font);
            if (pens) IGraphics->SetAPen(rp, 1);
            else IGraphics->SetRastPortAttrsTags(rp, RPTAG_APenColor, 0x000000, TAG_END);
            // JAM1 draws the foreground only, so the background just filled stays around and
            // inside the letters.
            IGraphics->SetDrMd(rp, JAM1);
            EXPECT_EQ(IGraphics->TextLength(rp, ref.text.c_str(), UWORD(ref.text.size())), ref.advance);
            // Text takes the pen's y as the baseline; starting at tf_Baseline puts the line's
            // first row on row 0, where the reference rows begin.
            IGraphics->Move(rp, WORD(pen0), WORD(font->tf_Baseline));
            IGraphics->Text(rp, ref.text.c_str(), UWORD(ref.text.size()));
            int wrong = 0;
            std::string first;
            for (LONG y = 0; y < ref.height; y++)
                for (LONG x = 0; x < w; x++) {
                    ULONG want;
                    if (pens) {
                        // Reference columns count from the pen's start, so pen0 is taken off.
                        // Columns in the margins fall outside the reference and are expected to be
                        // clear.
                        want = ref.Set(int(x - pen0), int(y)) ? 1 : 0;
                    } else {
                        // Black text on white: coverage 0 gives 255, coverage 255 gives 0, and
                        // coverage 128 gives (255 * 127 + 127) / 255 = 127.
                        const unsigned v = BlendChannel(0, 255, unsigned(ref.At(int(x - pen0), int(y))));
                        // A 16-bit pixel keeps 5, 6 and 5 bits, so a blended 127 is expected back
                        // as 123 in red and blue and 125 in green.
                        want = depth == 16 ? (Through(v, 5) << 16) | (Through(v, 6) << 8) | Through(v, 5)
                                           : (v << 16) | (v << 8) | v;
                    }
                    const ULONG got = ULONG(IGraphics->GetPixel(rp, WORD(x), WORD(y))) & (pens ? 0xFF : 0xFFFFFF);
                    // The counter rises on each mismatch, but the text is built for the first one
                    // only, so a badly wrong line gives one short message.
                    if (got != want && wrong++ == 0)
                        first = "(" + std::to_string(x) + "," + std::to_string(y) + "): " + std::to_string(got) + " not " +
                                std::to_string(want);
                }
            EXPECT_EQ(wrong, 0) << "first at " << first;
            IGraphics->CloseFont(font);
        }
}

TEST_F(OutlineFonts, DamagedDescriptionsOutlinesAndSizesOpenNoFont) {
    WriteTreeFile("Fonts/_outline/Garbage.ttf", std::string(4000, '\x5a'));
    WriteTreeFile("Fonts/_outline/Empty.ttf", "");
    // A case without text writes no description and uses the installed one, so only its height can
    // be the reason for the refusal.
    struct Case {
        const char *name, *text;
        UWORD height;
    } cases[] = {
        {"NoFile.font", "tavrooutline 1\n", 14},
        {"Version2.font", "tavrooutline 2\nfile _outline/DejaVuSans.ttf\n", 14},
        {"Keyword.font", "tavrooutline 1\nfile _outline/DejaVuSans.ttf\nweight bold\n", 14},
        {"BadIndex.font", "tavrooutline 1\nfile _outline/DejaVuSans.ttf\nindex x\n", 14},
        {"NoFace.font", "tavrooutline 1\nfile _outline/DejaVuSans.ttf\nindex 3\n", 14},
        {"Garbage.font", "tavrooutline 1\nfile _outline/Garbage.ttf\n", 14},
        {"Empty.font", "tavrooutline 1\nfile _outline/Empty.ttf\n", 14},
        {"Missing.font", "tavrooutline 1\nfile _outline/Missing.ttf\n", 14},
        {"Outside.font", "tavrooutline 1\nfile /Libs/fontengine.library\n", 14},
        {"DejaVu Sans.font", nullptr, 0},
        {"DejaVu Sans.font", nullptr, FONTENGINE_MAX_HEIGHT + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.height));
        if (c.text) WriteTreeFile(std::string("Fonts/") + c.name, c.text);
        EXPECT_EQ(Open(c.name, c.height), nullptr);
    }
    // The good description still opens, at the largest height too.
    TextFont *big = Open("DejaVu Sans.font", FONTENGINE_MAX_HEIGHT);
    // Shows that the refusals above did not come from a broken set-up, and that the height limit
    // itself is still allowed.
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->tf_YSize, FONTENGINE_MAX_HEIGHT);
    IGraphics->CloseFont(big);
}

TEST_F(OutlineFonts, TheEngineRefusesBadArguments) {
    // Calls the engine directly, so the refusals are its own and not those of diskfont.library.
    tavro::LibraryInterface<FontEngineIFace> engine("fontengine.library", 53);
    ASSERT_NE(engine.library(), nullptr);
    std::ifstream in(kFonts + "/_outline/DejaVuSans.ttf", std::ios::binary);
    // Stream buffer iterators copy the raw bytes without skipping white space. The extra
    // parentheses keep the line from being read as a function declaration.
    const std::vector<UBYTE> ttf((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(ttf.empty());
    // The cases reach different checks: null data, zero size, the heights just outside the range
    // and index 0x10000 are refused before FreeType starts, while face 1 and the first 100 bytes
    // are left for FreeType to reject.
    struct Case {
        const UBYTE *data;
        ULONG size, index, height;
    } cases[] = {
        {nullptr, ULONG(ttf.size()), 0, 14},        {ttf.data(), 0, 0, 14},
        {ttf.data(), ULONG(ttf.size()), 0, 0},      {ttf.data(), ULONG(ttf.size()), 0, FONTENGINE_MAX_HEIGHT + 1},
        {ttf.data(), ULONG(ttf.size()), 1, 14},     {ttf.data(), 100, 0, 14},
        {ttf.data(), ULONG(ttf.size()), 0x10000, 14},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + " index " + std::to_string(c.index) + " height " +
                     std::to_string(c.height));
        EXPECT_EQ(engine->OpenOutlineFace(c.data, c.size, c.index, c.height), nullptr);
    }
    // The same bytes with good arguments open, so each refusal above is due to the one argument
    // changed there.
    OutlineFace *face = engine->OpenOutlineFace(ttf.data(), ULONG(ttf.size()), 0, 14);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->height, 14);
    EXPECT_TRUE(face->glyphs['A'].present);
    // 0x85 lies in the range 0x7F to 0x9F, which the engine skips, so its entry keeps the zeros it
    // was allocated with.
    EXPECT_FALSE(face->glyphs[0x85].present) << "control codes have no glyphs";
    engine->CloseOutlineFace(face);
}

} // namespace
