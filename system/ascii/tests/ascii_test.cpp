// ascii.datatype loaded by datatypes.library for text files: the records its layout makes
// of tabs, line ends, long lines, Latin-1 and control bytes, word wrap and escape
// sequences; the screens Debian's pyte builds from the same bytes, cell by cell, in two
// fonts; damaged and huge texts.
#include <intuition_fixture.h>
#include <opened_library.h>
#include <proto/datatypes.h>
#include <proto/diskfont.h>
#include <proto/dos.h>
#include <datatypes/textclass.h>
#include <dos/dos.h>
#include <graphics/text.h>
#include <intuition/gadgetclass.h>
#include <interfaces/dtclass.h>
#include <intuition/icclass.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace std::string_literals;

// Opens texts through datatypes.library and checks the line records that drawing them produces.
// Shown writes a file, makes the object and draws it once, since the records exist only after a
// layout. RecordsOf copies them out, and Described or ScreenOf turns them into strings that are
// compared with the expected ones. SetUp fills these pointers before each test and TearDown closes
// the libraries behind them.
struct DOSIFace *IDOS = nullptr;
struct DataTypesIFace *IDataTypes = nullptr;
struct DiskfontIFace *IDiskfont = nullptr;

namespace {

using tavro::testing::OpenedLibrary;

// A copy of one Line that stays valid after the object and its buffer are disposed of.
struct Record {
    std::string text;
    LONG x;
    bool rowEnd;
    int fg, bg;
    ULONG style;
};

// "\x1b[1m..." as the case file writes bytes.
std::string Unescape(const std::string &s) {
    // A backslash before any other character stands for that character, so two of them give one.
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        // A single backslash at the very end is kept as it is.
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        if (c == 'n') out += '\n';
        else if (c == 't') out += '\t';
        else if (c == 'r') out += '\r';
        else if (c == 'x') {
            // Takes exactly two hexadecimal digits: for "\x1b" it reads "1b" and adds the byte 27.
            // Anything that is not a number makes stoi throw.
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else out += c;
    }
    return out;
}

// A file that cannot be opened gives an empty list, not an error, so the caller has to check.
std::vector<std::string> HostLines(const char *path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The fixture installs the modules once for the suite and opens the libraries anew for every test.
class AsciiTest : public tavro::testing::IntuitionTest {
protected:
    static void SetUpTestSuite() {
        IntuitionTest::SetUpTestSuite();
        tavro::testing::InstallModule(DATATYPES_LIBRARY_FILE, "Libs/datatypes.library");
        tavro::testing::InstallModule(TEXT_DATATYPE_FILE, "Libs/datatypes/text.datatype");
        tavro::testing::InstallModule(ASCII_DATATYPE_FILE, "Libs/datatypes/ascii.datatype");
        tavro::testing::InstallModule(WIDE_FONT_FILE, "Fonts/wide.font");
        // Opens and closes each one once, so that the first load happens before any test runs.
        for (const char *name : {"dos.library", "datatypes.library", "datatypes/text.datatype", "datatypes/ascii.datatype"})
            IExec->CloseLibrary(IExec->OpenLibrary(name, 36));
    }
    void SetUp() override {
        IntuitionTest::SetUp();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
        dt_ = new OpenedLibrary<DataTypesIFace>("datatypes.library", 39);
        // Ends the setup here when the library did not open; the next line reads its interface.
        ASSERT_TRUE(*dt_);
        IDataTypes = dt_->iface;
        diskfont_ = new OpenedLibrary<DiskfontIFace>("diskfont.library", 54);
        ASSERT_TRUE(*diskfont_);
        IDiskfont = diskfont_->iface;
    }
    void TearDown() override {
        // Closed in the reverse order of opening.
        delete diskfont_;
        delete dt_;
        delete dos_;
        IntuitionTest::TearDown();
    }

    void WriteFile(const std::string &name, const std::string &bytes) {
        // MODE_NEWFILE replaces an existing file, so the tests can use the same name again and
        // again.
        BPTR fh = IDOS->Open(name.c_str(), MODE_NEWFILE);
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_NE(fh, 0);
        ASSERT_EQ(IDOS->Write(fh, bytes.data(), LONG(bytes.size())), LONG(bytes.size()));
        IDOS->Close(fh);
    }

    // The text as a file, opened by datatypes.library (in the font given, else the system's)
    // and drawn into a box `width` wide, which lays it out.
    Object *Shown(const std::string &bytes, bool wrap, LONG width, TextFont *font = nullptr) {
        WriteFile("RAM:shown.txt", bytes);
        // TAG_IGNORE makes the call pass over the font pair when no font is given.
        Object *o = IDataTypes->NewDTObject("RAM:shown.txt", DTA_GroupID, GID_TEXT, TDTA_WordWrap, wrap,
                                            font ? DTA_TextFont : TAG_IGNORE, reinterpret_cast<ULONG>(font), TAG_DONE);
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. Callers
        // check for null themselves and dispose of the object.
        EXPECT_NE(o, nullptr);
        if (o) Draw(o, width);
        return o;
    }
    void Draw(Object *o, LONG width) {
        // The bitmap just gives the drawing a target. It can be freed right away, since the tests
        // look at the records and not at its pixels.
        BitMap *bm = IGraphics->AllocBitMap(ULONG(std::max<LONG>(width, 1)), 64, 3, BMF_CLEAR, nullptr);
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = bm;
        IDataTypes->DrawDTObject(&rp, o, 0, 0, width, 64, 0, 0, TAG_DONE);
        IGraphics->FreeBitMap(bm);
    }
    // Must follow a layout; an object that was not drawn yet has no records to show.
    static std::vector<Record> RecordsOf(Object *o) {
        MinList *lines = nullptr;
        IDataTypes->GetDTAttrs(o, TDTA_LineList, &lines, TAG_DONE);
        std::vector<Record> out;
        for (MinNode *n = lines ? lines->mlh_Head : nullptr; n && n->mln_Succ; n = n->mln_Succ) {
            const Line *l = reinterpret_cast<const Line *>(n);
            // Built with the length, as ln_Text points into the middle of the buffer and is not
            // terminated there.
            out.push_back({std::string(l->ln_Text, l->ln_TextLen), l->ln_XOffset, (l->ln_Flags & LNF_LF) != 0,
                           l->ln_FgPen, l->ln_BgPen, l->ln_Style});
        }
        return out;
    }
    // Records as "text@x" with "/f", "/b", "/s" for pens and style other than 1, 0, 0 and
    // "|" at a row's end; empty records inside a row show nothing and are left out.
    static std::vector<std::string> Described(Object *o) {
        // With 8 pixel characters, "b" after one tab at the end of a row becomes "b@64|"; "x" in
        // pen 0 on pen 2 at the left edge becomes "x@0/f0/b2|".
        std::vector<std::string> out;
        for (const Record &r : RecordsOf(o)) {
            if (r.text.empty() && !r.rowEnd) continue;
            std::string s = r.text + "@" + std::to_string(r.x);
            if (r.fg != 1) s += "/f" + std::to_string(r.fg);
            if (r.bg != 0) s += "/b" + std::to_string(r.bg);
            if (r.style) s += "/s" + std::to_string(r.style);
            out.push_back(s + (r.rowEnd ? "|" : ""));
        }
        return out;
    }
    // Asks an object for its font, so that the expected positions hold whatever the system font
    // is.
    LONG CharWidth() {
        Object *o = Shown("x", false, 100);
        TextFont *font = nullptr;
        IDataTypes->GetDTAttrs(o, DTA_TextFont, &font, TAG_DONE);
        // Read before the object is disposed of, as the font is the object's.
        const LONG w = font ? font->tf_XSize : 0;
        IDataTypes->DisposeDTObject(o);
        return w;
    }

    OpenedLibrary<DOSIFace> *dos_ = nullptr;
    OpenedLibrary<DataTypesIFace> *dt_ = nullptr;
    OpenedLibrary<DiskfontIFace> *diskfont_ = nullptr;
};

TEST_F(AsciiTest, TextFilesAreShownByTheAsciiClass) {
    Object *o = Shown("hello\n", false, 200);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(OCLASS(o)->cl_ID, "ascii.datatype");
    OpenedLibrary<DTClassIFace> lib("datatypes/ascii.datatype", 53);
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib.library()->lib_Version, 53);
    EXPECT_EQ(lib.library()->lib_Revision, 3);
    // The pointer the library hands out is the very class the object was made of.
    EXPECT_EQ(lib->ObtainClassPointer(), OCLASS(o));
    IDataTypes->DisposeDTObject(o);
}

TEST_F(AsciiTest, LinesTabsAndLineEndsMakeTheirRecords) {
    const LONG X = CharWidth();
    ASSERT_GT(X, 0);
    // Turns a column into the pixel position Described prints.
    auto at = [&](LONG col) { return std::to_string(col * X); };
    const std::string prefix(600, 'x'); // control bytes past the part the kind is told by
    // As many characters as fit in 16000 pixels, 2000 for a font 8 wide. The rest of the 3000 in
    // the long line case must not appear.
    const std::string fit(size_t(16000 / X), 'w');
    // In the case with 30 ones the sequence grows too long and is abandoned: 20 digits are kept
    // after the "[", the 21st is lost with them, and the other nine are shown as text with "mZ".
    struct Case {
        std::string text;
        bool wrap;
        LONG width;
        // A line feed straight after a carriage return leaves an empty record at the current
        // position, hence the "@" entry between "cd" and "ef". A row of tabs alone gets its empty
        // record at 0 instead.
        std::vector<std::string> records;
    } cases[] = {
        {"a\nb", false, 640, {"a@0|", "b@0|"}},
        {"a\n\nb", false, 640, {"a@0|", "@0|", "b@0|"}},
        {"a\tb", false, 640, {"a@0", "b@" + at(8) + "|"}},
        {"\t\tb", false, 640, {"b@" + at(16) + "|"}},
        {"abc\td\te", false, 640, {"abc@0", "d@" + at(8), "e@" + at(16) + "|"}},
        {"ab\rcd\r\nef\n", false, 640, {"ab@0", "cd@" + at(2), "@" + at(4) + "|", "ef@0|"}},
        {"x\n\t\ny", false, 640, {"x@0|", "@0|", "y@0|"}},
        {"a\t\nb", false, 640, {"a@0|", "b@0|"}},
        {prefix + "\np\fq\0r"s, false, 16000, {prefix + "@0|", "p@0|", "q@0|", "r@0|"}},
        {prefix + "\ncaf\xe9\x01\x7f!", false, 16000, {prefix + "@0|", "caf\xe9\x01\x7f!@0|"}},
        {std::string(3000, 'w') + "\nz", false, 640, {fit + "@0|", "z@0|"}},
        {"a\x1bQb", false, 640, {"a@0", "b@" + at(1) + "|"}},
        {"a\x9b" "1mb", false, 640, {"a@0", "b@" + at(1) + "/s2|"}},
        {"\x1b[1;31mW\x1b[mP", false, 640, {"W@0/s2", "P@" + at(1) + "|"}},
        {"\x1b[7m\x1b[32mx", false, 640, {"x@0/f0/b2|"}},
        {"\x1b[" + std::string(30, '1') + "mZ", false, 640, {"111111111mZ@0|"}},
        {"aaa bbb ccc", true, 10 * X, {"aaa bbb@0|", "ccc@0|"}},
        {"abcdefghij", true, 4 * X, {"abcd@0|", "efgh@0|", "ij@0|"}},
        {"ab\tcd", true, 5 * X, {"ab@0|", "cd@0|"}},
    };
    for (const Case &c : cases) {
        // Names the case in a failure message, cut to 40 characters because some texts are very
        // long.
        SCOPED_TRACE(testing::PrintToString(c.text.substr(0, 40)));
        Object *o = Shown(c.text, c.wrap, c.width);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(Described(o), c.records);
        ULONG total = 0;
        IDataTypes->GetDTAttrs(o, DTA_TotalVert, &total, TAG_DONE);
        size_t rows = 0;
        // Every expected string contains "@", so back() has a character to read. The rows are the
        // strings that end in "|".
        for (const std::string &r : c.records) rows += r.back() == '|';
        EXPECT_EQ(total, rows);
        IDataTypes->DisposeDTObject(o);
    }
}

// Cells of one row as pyte writes them: character, foreground, background, style.
std::string Cell(UBYTE c, int fg, int bg, ULONG style) {
    char s[8];
    // "A" in pen 1 on 0 without style is "41100". Masking with 7 keeps pens and style to one digit
    // each, so a cell has a fixed width.
    snprintf(s, sizeof s, "%02x%d%d%lu", c, fg & 7, bg & 7, static_cast<unsigned long>(style & 7));
    return s;
}

// The rows of cells the records make in a font X pixels wide. A run in italics starts
// X / 3 pixels (rounded down) further right than its cell, and the rest of its row moves
// with it; every record must start exactly where its cell and the shifts before put it.
std::vector<std::string> ScreenOf(const std::vector<Record> &records, LONG X) {
    std::vector<std::string> rows;
    std::vector<std::string> cells;
    // The sum of the italic shifts in the current row, taken off each position before it is turned
    // into a column.
    LONG shift = 0;
    for (const Record &r : records) {
        // Added before the check, since the position of an italic record already includes its own
        // shift. In a font 12 wide, "ab" in italics is at 4, and the record after it at 28 gives
        // (28 - 4) / 12 = column 2.
        if (!r.text.empty() && (r.style & FSF_ITALIC)) shift += X / 3;
        EXPECT_EQ((r.x - shift) % X, 0) << "record \"" << r.text << "\" at " << r.x << ", shifted by " << shift;
        const size_t col = size_t((r.x - shift) / X);
        // Columns a tab skipped have no record and are filled with plain blanks, as the screen has
        // them.
        if (cells.size() < col) cells.resize(col, Cell(' ', 1, 0, 0));
        cells.resize(col);
        for (char c : r.text) cells.push_back(Cell(UBYTE(c), r.fg, r.bg, r.style));
        // Cells are turned into a row at a row's end only; records after the last one would be
        // left out.
        if (!r.rowEnd) continue;
        while (!cells.empty() && cells.back() == "20100") cells.pop_back();
        std::string row;
        for (const std::string &c : cells) row += (row.empty() ? "" : " ") + c;
        rows.push_back(row);
        cells.clear();
        // The next row starts without a shift.
        shift = 0;
    }
    return rows;
}

// Each case in the system font and in the tests' wider one.
TEST_F(AsciiTest, EscapeSequencesShowAsPyteShowsThem) {
    const std::vector<std::string> cases = HostLines(ESCAPE_CASES), screens = HostLines(PYTE_SCREENS);
    ASSERT_FALSE(screens.empty());
    // The screens file holds this marker in its first line when pyte was not there to make them.
    ASSERT_NE(screens[0], "MISSING python3-pyte") << "install python3-pyte (scripts/setup)";
    TextAttr wideAttr{const_cast<STRPTR>("wide.font"), 14, 0, 0};
    TextFont *wide = IDiskfont->OpenDiskFont(&wideAttr);
    ASSERT_NE(wide, nullptr);
    // The width makes an italic shift of 4 pixels and differs from the system font, so positions
    // tied to one width would show up.
    ASSERT_EQ(wide->tf_XSize, 12);
    // A null font stands for the system's own.
    for (TextFont *font : {static_cast<TextFont *>(nullptr), wide}) {
        const LONG X = font ? font->tf_XSize : CharWidth();
        SCOPED_TRACE(testing::Message() << "characters " << X << " wide");
        ASSERT_GT(X, 0);
        // Runs through the screens in step with the cases: a line "case" opens each one, and its
        // rows follow up to the next such line.
        size_t at = 0;
        for (const std::string &line : cases) {
            SCOPED_TRACE(line);
            // Stops when there are fewer screens than cases, before reading past the end.
            ASSERT_LT(at, screens.size());
            ASSERT_EQ(screens[at++], "case");
            std::vector<std::string> expected;
            while (at < screens.size() && screens[at] != "case") expected.push_back(screens[at++]);
            // Without word wrap the width does not break rows, which is what the screens expect.
            Object *o = Shown(Unescape(line), false, 1600, font);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(ScreenOf(RecordsOf(o), X), expected);
            IDataTypes->DisposeDTObject(o);
        }
        // Screens left over would mean that the two files do not belong together.
        EXPECT_EQ(at, screens.size());
    }
    // Closed last, after the objects that used the font are gone.
    IGraphics->CloseFont(wide);
}

// Records of any text lie inside its buffer and at most 16383 pixels in, and the rows
// counted are the records that end one.
void ExpectSoundRecords(Object *o) {
    STRPTR buffer = nullptr;
    ULONG length = 0, total = 0;
    IDataTypes->GetDTAttrs(o, TDTA_Buffer, &buffer, TDTA_BufferLen, &length, DTA_TotalVert, &total, TAG_DONE);
    MinList *lines = nullptr;
    IDataTypes->GetDTAttrs(o, TDTA_LineList, &lines, TAG_DONE);
    // The loop below reads the list without another check.
    ASSERT_NE(lines, nullptr);
    ULONG rows = 0;
    for (MinNode *n = lines->mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        const Line *l = reinterpret_cast<const Line *>(n);
        ASSERT_GE(l->ln_Text, buffer);
        // Equal is allowed: a record may end exactly at the end of the buffer, and an empty one
        // may lie there.
        ASSERT_LE(l->ln_Text + l->ln_TextLen, buffer + length);
        ASSERT_LE(l->ln_XOffset, 16383);
        rows += (l->ln_Flags & LNF_LF) != 0;
    }
    // The total the object reports must agree with the records it lists.
    EXPECT_EQ(rows, total);
}

TEST_F(AsciiTest, DamagedTextsAreLaidOutWithinTheirBuffer) {
    // The fixed seed gives the same text on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Escapes, introducers, parameters and line controls in plenty among any bytes.
    const std::string likely = "\x1b\x9b[;0123456789m?=\t\r\n \f";
    std::string text;
    // About half the characters come from the likely ones, so that many sequences start, break off
    // and run into line controls.
    for (int i = 0; i < 60000; i++)
        text += (random() % 2) ? likely[random() % likely.size()] : char(random() % 256);
    for (bool wrap : {false, true})
        for (LONG width : {1L, 40L, 640L}) {
            SCOPED_TRACE(testing::Message() << "wrap " << wrap << " width " << width);
            // The text is given in memory instead of a file. The object refers to this buffer, so
            // the string must live until the object is disposed of.
            Object *o = IDataTypes->NewDTObject(nullptr, DTA_SourceType, DTST_RAM, DTA_GroupID, GID_TEXT, TDTA_Buffer,
                                                reinterpret_cast<ULONG>(text.data()), TDTA_BufferLen, text.size(),
                                                TDTA_WordWrap, wrap, TAG_DONE);
            ASSERT_NE(o, nullptr);
            EXPECT_STREQ(OCLASS(o)->cl_ID, "ascii.datatype");
            // A width of 1 with word wrap has no room for a single character, so this also shows
            // that the walk still comes to an end.
            Draw(o, width);
            ExpectSoundRecords(o);
            IDataTypes->DisposeDTObject(o);
        }
}

TEST_F(AsciiTest, HugeTextsAndTextsWithoutLineEnds) {
    const LONG X = CharWidth();
    ASSERT_GT(X, 0);
    // 50 MB of lines, written in pieces.
    std::string piece;
    // Each line is 516 bytes: 500 of words and 16 for the two sequences, "bold", the tab, "end"
    // and the line feed.
    for (int i = 0; i < 1000; i++) {
        for (int w = 0; w < 100; w++) piece += "word ";
        piece += "\x1b[1mbold\x1b[m\tend\n";
    }
    // Rounds up past 50 MB: 52428800 / 516000 is 101, plus 1 makes 102 pieces and 102000 rows.
    const size_t pieces = (50u << 20) / piece.size() + 1;
    BPTR fh = IDOS->Open("RAM:huge.txt", MODE_NEWFILE);
    ASSERT_NE(fh, 0);
    for (size_t i = 0; i < pieces; i++) ASSERT_EQ(IDOS->Write(fh, piece.data(), LONG(piece.size())), LONG(piece.size()));
    IDOS->Close(fh);
    Object *o = IDataTypes->NewDTObject("RAM:huge.txt", DTA_GroupID, GID_TEXT, TAG_DONE);
    ASSERT_NE(o, nullptr);
    Draw(o, 640);
    ULONG total = 0;
    IDataTypes->GetDTAttrs(o, DTA_TotalVert, &total, TAG_DONE);
    // One row for each line feed; the tab and the sequences end runs but no rows.
    EXPECT_EQ(total, ULONG(pieces * 1000));
    IDataTypes->DisposeDTObject(o);
    IDOS->DeleteFile("RAM:huge.txt");

    // One line of 2 MB: cut at 16000 pixels, one row; with word wrap, full rows.
    const std::string endless(2u << 20, 'e');
    for (bool wrap : {false, true}) {
        Object *e = Shown(endless, wrap, 80 * X);
        ASSERT_NE(e, nullptr);
        ExpectSoundRecords(e);
        const std::vector<Record> r = RecordsOf(e);
        ASSERT_FALSE(r.empty());
        if (!wrap) {
            // What lies past 16000 pixels is dropped and makes no further records.
            ASSERT_EQ(r.size(), 1u);
            EXPECT_EQ(r[0].text.size(), size_t(16000 / X));
        } else {
            // 2097152 characters in rows of 80 make 26214 full rows and one of 32, so 26215
            // records.
            EXPECT_EQ(r.size(), endless.size() / 80 + (endless.size() % 80 ? 1 : 0));
            EXPECT_EQ(r[0].text.size(), 80u);
        }
        IDataTypes->DisposeDTObject(e);
    }
}

// In a window: laid out in the layout process when it is added, then drawn; the pens of
// its escape sequences read back from the window.
TEST_F(AsciiTest, ColoursShowInAWindow) {
    const LONG X = CharWidth();
    ASSERT_GT(X, 0);
    // The first row has two letters in pen 2 and two in the default pens. In the second, reverse
    // video comes first, so code 33 sets the background to pen 3.
    WriteFile("RAM:colours.txt", "\x1b[32mGG\x1b[mWW\n\x1b[7m\x1b[33mRR\n");
    // Three planes give pens 0 to 7, which the counting below relies on.
    Screen *screen = IIntuition->OpenScreenTags(nullptr, SA_Width, 200, SA_Height, 100, SA_Depth, 3, TAG_END);
    ASSERT_NE(screen, nullptr);
    // Without a border the object's position is also its position in the window.
    Window *win = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, reinterpret_cast<ULONG>(screen), WA_Left, 0,
                                             WA_Top, 0, WA_Width, 200, WA_Height, 100, WA_Borderless, TRUE, WA_IDCMP,
                                             IDCMP_IDCMPUPDATE, TAG_END);
    ASSERT_NE(win, nullptr);
    // Notifications go to the window's message port, where the loop below waits for them.
    Object *o = IDataTypes->NewDTObject("RAM:colours.txt", GA_Left, 10, GA_Top, 10, GA_Width, 150, GA_Height, 60,
                                        ICA_TARGET, ICTARGET_IDCMP, TAG_DONE);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(IDataTypes->AddDTObject(win, nullptr, o, -1), 0);
    // Waits for a nonzero DTA_Sync, which tells that the layout done in the other process is ready
    // to be drawn.
    for (bool synced = false; !synced;) {
        IExec->WaitPort(win->UserPort);
        while (auto *m = reinterpret_cast<IntuiMessage *>(IExec->GetMsg(win->UserPort))) {
            if (m->Class == IDCMP_IDCMPUPDATE)
                synced = synced || tavro::GetTag(DTA_Sync, FALSE, static_cast<const TagItem *>(m->IAddress)) != 0;
            // The tags belong to the message, so they are read before the reply gives it back.
            IExec->ReplyMsg(&m->ExecMessage);
        }
    }
    IDataTypes->RefreshDTObject(o, win, nullptr, TAG_DONE);
    ULONG unit = 0;
    IDataTypes->GetDTAttrs(o, DTA_VertUnit, &unit, TAG_DONE);
    // With a height of 0 the loops would count nothing.
    ASSERT_GT(unit, 0u);
    // Pens counted in the character cells [from, to) of a row.
    auto pens = [&](LONG row, LONG from, LONG to) {
        // Starts at 10, 10 because the object was placed there.
        std::vector<int> n(8);
        for (LONG y = 10 + row * LONG(unit); y < 10 + (row + 1) * LONG(unit); y++)
            for (LONG x = 10 + from * X; x < 10 + to * X; x++) n[IGraphics->GetPixel(win->RPort, WORD(x), WORD(y)) & 7]++;
        return n;
    };
    // Two cells each: the green letters, the ones after the reset, and the reversed ones in the
    // second row.
    const std::vector<int> green = pens(0, 0, 2), plain = pens(0, 2, 4), reversed = pens(1, 0, 2);
    EXPECT_GT(green[2], 0);
    // Neither the default text pen nor the pen of the second row may show up here.
    EXPECT_EQ(green[1] + green[3], 0);
    EXPECT_GT(plain[1], 0);
    // The reset has to stop the green.
    EXPECT_EQ(plain[2], 0);
    // Reverse video: text in pen 0 on the background pen 3.
    EXPECT_GT(reversed[3], 0);
    EXPECT_GT(reversed[0], 0);
    // Pen 1 would mean that the colour went to the text pen and not to the background.
    EXPECT_EQ(reversed[1] + reversed[2], 0);
    // Taken out of the window before it is disposed of; window and screen close after it in that
    // order.
    EXPECT_EQ(IDataTypes->RemoveDTObject(win, o), 0);
    IDataTypes->DisposeDTObject(o);
    IIntuition->CloseWindow(win);
    EXPECT_TRUE(IIntuition->CloseScreen(screen));
}

} // namespace
