// table.image opened by name: tables measured from their tags, drawn into windows of
// 24-bit and 8-bit screens and read back pixel by pixel, with the text of each cell
// checked against the host FreeType's rendering of DejaVu Sans; refused tags and sizes,
// the images a table owns, its cache and its library's expunge.
#include <intuition_fixture.h>
#include "../../../platform/fontengine/tests/freetype_reference.h"
#include <images/table.h>
#include <interfaces/dtclass.h>
#include <interfaces/ombraapi.h>
#include <graphics/rastport.h>
#include <intuition/imageclass.h>
#include <tavro/library_interface.h>
#include <map>
#include <vector>

using tavro::testing::BlendChannel;
using tavro::testing::FreeTypeLine;
using tavro::testing::InstallModule;

namespace {

// Builds table objects from tag lists and checks their measured size, the pixels they draw, the
// images they dispose and the allocations they ask for. Two observers record what happens: a
// private image class counts OM_DISPOSE per object, and a replacement for one OmbraAPI method
// counts bitmap allocations and can make them fail. Drawing tests open a screen, draw the table
// into its window and compare the pixels with a Picture computed independently from the FreeType
// reference lines. The libraries and the image class are shared by the whole suite, while
// counters, the method patch, window and screen are renewed for each test.
const std::string kSys = TAVRO_SYS_DIR;
constexpr ULONG kWindowColor = 0x204060, kWhite = 0xFFFFFFFF, kGreen = 0xFF00FF00, kRed = 0xFFFF0000;
// Both must be at least 2, because ExpectPicture starts comparing 2 pixels left of and above the
// table to catch drawing outside its box.
constexpr LONG kX = 12, kY = 9; // where the tables are drawn in the window

// ---- images that count their disposals ------------------------------------------------

std::map<APTR, int> gDisposed;

// Differs from the window colour and from the colours the tables use, so a pixel of it can come
// only from a CountingDispatch draw.
constexpr ULONG kImageColor = 0xFFFF00FF;

// Images that count their disposals and draw as a box of kImageColor.
ULONG CountingDispatch(Hook *h, APTR o, APTR m) {
    if (static_cast<Msg>(m)->MethodID == OM_DISPOSE) gDisposed[o]++;
    if (static_cast<Msg>(m)->MethodID == IM_DRAW) {
        const auto *d = static_cast<impDraw *>(m);
        const Image *im = static_cast<const Image *>(o);
        const LONG x = im->LeftEdge + d->imp_Offset.X, y = im->TopEdge + d->imp_Offset.Y;
        IGraphics->SetRastPortAttrsTags(d->imp_RPort, RPTAG_APenColor, kImageColor, TAG_DONE);
        // FillRastRect takes inclusive corners, hence the - 1: an image 6 wide at x = 10 fills
        // columns 10 to 15.
        IGraphics->FillRastRect(d->imp_RPort, WORD(x), WORD(y), WORD(x + im->Width - 1), WORD(y + im->Height - 1));
        return 1;
    }
    return IIntuition->DoSuperMethodA(reinterpret_cast<IClass *>(h), static_cast<Object *>(o), static_cast<Msg>(m));
}

// ---- ApiAllocBitMap watched ---------------------------------------------------------------

using AllocFn = BitMap *(*)(OmbraAPIIFace *, ULONG, ULONG, ULONG, ULONG, BitMap *, ULONG);
// The method that SetMethod returned when the patch went in. WatchedAlloc forwards to it and
// TearDown puts it back, so it must be set before any patched call is made.
AllocFn gRealAlloc = nullptr;
// gAllocs counts attempts, refused ones included. gAllocFailures is how many of the coming calls
// return NULL; it counts down to 0, after which calls reach the real method again.
int gAllocs = 0, gAllocFailures = 0;
BitMap *WatchedAlloc(OmbraAPIIFace *self, ULONG w, ULONG h, ULONG depth, ULONG flags, BitMap *friendBm, ULONG format) {
    gAllocs++;
    if (gAllocFailures > 0) {
        gAllocFailures--;
        return nullptr;
    }
    return gRealAlloc(self, w, h, depth, flags, friendBm, format);
}

// Fixture of the table tests. Its static members live from SetUpTestSuite to TearDownTestSuite, so
// a test that closes one of the libraries has to open it again for the tests that follow.
class TableImage : public tavro::testing::IntuitionTest {
protected:
    static void SetUpTestSuite() {
        IntuitionTest::SetUpTestSuite();
        // The modules and the font have to be in place before table_.open and before the first
        // text is measured, since they are found there by name.
        InstallModule(TABLE_IMAGE_FILE, "Libs/images/table.image");
        InstallModule(FONTENGINE_LIBRARY_FILE, "Libs/fontengine.library");
        InstallModule(kSys + "/Fonts/DejaVu Sans.font", "Fonts/DejaVu Sans.font");
        InstallModule(kSys + "/Fonts/_outline/DejaVuSans.ttf", "Fonts/_outline/DejaVuSans.ttf");
        // Only the 14-pixel references are kept, keyed by their text; this is the height of the
        // class font that the size and picture tests count on.
        for (const FreeTypeLine &l : tavro::testing::ReadFreeTypeLines(FREETYPE_GLYPHS))
            if (l.height == 14) lines_[l.text] = l;
        ASSERT_TRUE(lines_.count("Table") && lines_.count("bb")) << "the references hold the texts of the tables";
        table_.open(TABLEIMAGENAME, 53);
        ASSERT_NE(table_.library(), nullptr);
        ombra_.open("OmbraAPI.library", 2);
        ASSERT_NE(ombra_.library(), nullptr);
        // A private class without a name or instance data of its own. The dispatcher has to be set
        // before the first object is made, as OM_NEW already passes through it.
        counting_ = IIntuition->MakeClass(nullptr, IMAGECLASS, nullptr, 0, 0);
        ASSERT_NE(counting_, nullptr);
        counting_->cl_Dispatcher.h_Entry = CountingDispatch;
    }
    static void TearDownTestSuite() {
        // The class can be freed only when no object of it is left, so each test must see that its
        // counting images are gone, either through the table that owns them or by disposing them
        // itself.
        IIntuition->FreeClass(counting_);
        ombra_.close();
        table_.close();
        IntuitionTest::TearDownTestSuite();
    }
    void SetUp() override {
        IntuitionTest::SetUp();
        gDisposed.clear();
        gAllocs = gAllocFailures = 0;
        // Replaces slot 4 of the OmbraAPI interface for the length of one test. The counts work
        // because the table's own allocations go through this same interface.
        gRealAlloc = reinterpret_cast<AllocFn>(IExec->SetMethod(reinterpret_cast<Interface *>(ombra_.get()),
                                                                IFACE_SLOT_OFFSET(4), reinterpret_cast<APTR>(WatchedAlloc)));
    }
    void TearDown() override {
        // The original method goes back first, so nothing done during the rest of the teardown is
        // counted or refused.
        IExec->SetMethod(reinterpret_cast<Interface *>(ombra_.get()), IFACE_SLOT_OFFSET(4), reinterpret_cast<APTR>(gRealAlloc));
        // The window goes before the screen it stands on. Tests that only measure open neither, so
        // both pointers may be NULL here.
        if (window_) IIntuition->CloseWindow(window_);
        if (screen_) IIntuition->CloseScreen(screen_);
        window_ = nullptr;
        screen_ = nullptr;
        IntuitionTest::TearDown();
    }

    // Works on a copy of the tags so that it can add the TAG_DONE terminator; callers leave it
    // out. The class is found by its public name, not through table_, and the result is NULL when
    // the table is refused.
    static Object *NewTable(const std::vector<TagItem> &tags) {
        std::vector<TagItem> list = tags;
        list.push_back({TAG_DONE, 0});
        return static_cast<Object *>(IIntuition->NewObjectA(nullptr, TABLEIMAGECLASS, list.data()));
    }
    static Object *CountingImage(WORD w, WORD h) {
        return static_cast<Object *>(IIntuition->NewObject(counting_, nullptr, IA_Width, ULONG(w), IA_Height, ULONG(h), TAG_DONE));
    }
    static const Image *Im(Object *o) { return reinterpret_cast<const Image *>(o); }
    // Tag data is a ULONG, so the pointer travels as a number. The string has to stay valid during
    // the call; string literals do.
    static ULONG Text(const char *s) { return reinterpret_cast<ULONG>(s); }

    // A borderless window over the whole of a screen of the depth, filled with kWindowColor.
    void OpenWindow(ULONG depth) {
        screen_ = IIntuition->OpenScreenTags(nullptr, SA_Width, 200, SA_Height, 80, SA_Depth, depth, SA_Quiet, TRUE, TAG_END);
        ASSERT_NE(screen_, nullptr);
        if (depth <= 8) {
            // Pens of the colours the tables use, so each has a pen of exactly its colour.
            const ULONG colors[] = {kWindowColor, 0x000000, 0xFFFFFF, 0x00FF00, 0xFF0000};
            for (ULONG pen = 0; pen < 5; pen++) {
                // SetRGB32 wants 32-bit guns, so the 8-bit value is repeated in all four bytes:
                // the green gun 0x40 of kWindowColor becomes 0x40404040.
                auto gun = [&](int shift) { return ((colors[pen] >> shift) & 0xFF) * 0x01010101u; };
                IGraphics->SetRGB32(&screen_->ViewPort, pen, gun(16), gun(8), gun(0));
            }
        }
        window_ = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, reinterpret_cast<ULONG>(screen_), WA_Left, 0, WA_Top, 0,
                                             WA_Width, 200, WA_Height, 80, WA_Borderless, TRUE, TAG_END);
        ASSERT_NE(window_, nullptr);
        RastPort *rp = window_->RPort;
        // On a screen with pens, pen 0 was given kWindowColor above, so clearing with it gives the
        // same colour as the direct fill on deeper screens.
        if (depth <= 8) IGraphics->SetAPen(rp, 0);
        else IGraphics->SetRastPortAttrsTags(rp, RPTAG_APenColor, kWindowColor, TAG_DONE);
        IGraphics->FillRastRect(rp, 0, 0, 199, 79);
    }
    void Draw(Object *table) {
        DrawInfo *dri = IIntuition->GetScreenDrawInfo(screen_);
        IIntuition->DrawImageState(window_->RPort, reinterpret_cast<Image *>(table), kX, kY, IDS_NORMAL, dri);
        IIntuition->FreeScreenDrawInfo(screen_, dri);
    }
    // The colour of a window pixel (a pen's colour on a screen with pens).
    ULONG ColorAt(LONG x, LONG y) {
        const LONG v = IGraphics->GetPixel(window_->RPort, WORD(x), WORD(y));
        if (IGraphics->GetBitMapAttr(screen_->RastPort.BitMap, BMA_DEPTH) > 8)
            return ULONG(v) & 0xFFFFFF;
        ULONG rgb[3];
        IGraphics->GetRGB32(screen_->ViewPort.ColorMap, ULONG(v), 1, rgb);
        return ((rgb[0] >> 24) << 16) | ((rgb[1] >> 24) << 8) | (rgb[2] >> 24);
    }

    // What a table should look like: the window's colour, cell backgrounds and text laid
    // over it as the formula blends coverage.
    struct Picture {
        LONG w, h;
        std::vector<ULONG> px;
        std::vector<bool> partial; // a blend of two colours (not compared on pen screens)
        Picture(LONG w_, LONG h_) : w(w_), h(h_), px(size_t(w_ * h_), kWindowColor), partial(size_t(w_ * h_), false) {}
        void Fill(LONG x0, LONG y0, LONG x1, LONG y1, ULONG argb) {
            for (LONG y = y0; y <= y1; y++)
                for (LONG x = x0; x <= x1; x++) px[size_t(y * w + x)] = argb & 0xFFFFFF;
        }
        // Here pen is the x where the line starts and top is its first pixel row; l.left shifts
        // the glyph box from the pen. Coverage runs from 0, which leaves the pixel alone, to 255,
        // which gives the text colour; values between are blended channel by channel and marked
        // partial.
        void Text(const FreeTypeLine &l, LONG pen, LONG top, ULONG argb) {
            for (LONG r = 0; r < l.height; r++)
                for (LONG i = l.left; i < l.left + l.width; i++) {
                    const unsigned a = unsigned(l.At(int(i), int(r)));
                    if (!a) continue;
                    ULONG &p = px[size_t((top + r) * w + pen + i)];
                    ULONG out = 0;
                    for (int s = 0; s <= 16; s += 8) out |= BlendChannel((argb >> s) & 0xFF, (p >> s) & 0xFF, a) << s;
                    p = out;
                    if (a != 255) partial[size_t((top + r) * w + pen + i)] = true;
                }
        }
    };
    // Every pixel of the picture, placed at (kX - 2, kY - 2) in the window; on screens with
    // pens only the pixels of one colour.
    void ExpectPicture(const Picture &want, bool pens) {
        // All differences are counted but only the first is described, with its position relative
        // to the table's top left corner, so negative coordinates mean something was drawn outside
        // the table.
        int wrong = 0;
        std::string first;
        for (LONG y = 0; y < want.h; y++)
            for (LONG x = 0; x < want.w; x++) {
                if (pens && want.partial[size_t(y * want.w + x)]) continue;
                const ULONG got = ColorAt(kX - 2 + x, kY - 2 + y), exp = want.px[size_t(y * want.w + x)];
                if (got != exp && wrong++ == 0) {
                    char buf[96];
                    snprintf(buf, sizeof buf, "(%ld,%ld): %06lx, not %06lx", long(x - 2), long(y - 2), (unsigned long)got,
                             (unsigned long)exp);
                    first = buf;
                }
            }
        EXPECT_EQ(wrong, 0) << "first at " << first;
    }

    // The two-row table the drawing tests show, and its picture: column 1's defaults (a
    // white background, right alignment) set before the first row; row 2 gives column 1 a
    // green background and red text of its own; values the class ignores on the way.
    Object *SampleTable() {
        // TABLE_NewRow also returns to column 0, which is why "Table" lands there although column
        // 1 was current. Column 0 has no default background and gets its white in each row. The
        // first text of row 2 starts with ESC c, which centres the line, so the picture expects
        // "bb" in the middle of that cell.
        return NewTable({{TABLE_Columns, 2},
                         {TABLE_ColumnSpacing, 3},
                         {TABLE_RowSpacing, 2},
                         {TABLE_Column, 1},
                         {TABLE_CellBackground, kWhite},
                         {TABLE_CellAlign, TABLE_ALIGN_RIGHT},
                         {TABLE_NewRow, 0},
                         {TABLE_CellText, Text("Table")},
                         {TABLE_CellBackground, kWhite},
                         {TABLE_NextColumn, 0},
                         {TABLE_CellText, Text("bb")},
                         {TABLE_CellAlign, 7},
                         {TABLE_CellFont, 0},
                         {TABLE_CellImage, 0},
                         {TABLE_NewRow, 0},
                         {TABLE_CellText, Text(TABLE_ESC "cb" TABLE_ESC "b")}, // ESC b: the ESC is dropped
                         {TABLE_CellBackground, kWhite},
                         {TABLE_NextColumn, 0},
                         {TABLE_CellBackground, kGreen},
                         {TABLE_CellTextColor, kRed},
                         {TABLE_CellText, Text("Table")}});
    }
    Picture SamplePicture() {
        const FreeTypeLine &table = lines_.at("Table"), &bb = lines_.at("bb");
        // Text cells are the advance plus 2 pixels on each side wide, and the lines plus 1 high.
        // "Table" stands once in each column and is wider than "bb", so both columns get the same
        // width. Rows are 14 + 1 = 15 high, which puts the second row at y1 = 2 + 15 + 2 = 19 and
        // makes the picture 36 high, 32 of them the table.
        const LONG colW = table.advance + 4, rowH = 14 + 1;
        Picture p(2 + colW + 3 + colW + 2, 2 + rowH + 2 + rowH + 2);
        const LONG x0 = 2, x1 = 2 + colW + 3, y0 = 2, y1 = 2 + rowH + 2;
        p.Fill(x0, y0, x0 + colW - 1, y0 + rowH - 1, kWhite);
        p.Text(table, x0 + 2, y0, 0);
        p.Fill(x1, y0, x1 + colW - 1, y0 + rowH - 1, kWhite);
        // Right alignment keeps the 2-pixel margin: the pen stands at the cell's right edge less
        // the advance less 2. For "Table", the widest text, that is the same place as left
        // alignment.
        p.Text(bb, x1 + colW - bb.advance - 2, y0, 0);
        p.Fill(x0, y1, x0 + colW - 1, y1 + rowH - 1, kWhite);
        p.Text(bb, x0 + (colW - bb.advance) / 2, y1, 0);
        p.Fill(x1, y1, x1 + colW - 1, y1 + rowH - 1, kGreen);
        p.Text(table, x1 + colW - table.advance - 2, y1, kRed);
        return p;
    }

    Screen *screen_ = nullptr;
    Window *window_ = nullptr;
    inline static std::map<std::string, FreeTypeLine> lines_;
    inline static tavro::LibraryInterface<DTClassIFace> table_;
    inline static tavro::LibraryInterface<OmbraAPIIFace> ombra_;
    inline static IClass *counting_ = nullptr;
};

TEST_F(TableImage, TheLibraryHandsOutItsPublicClass) {
    IClass *cl = table_->ObtainClassPointer();
    ASSERT_NE(cl, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(cl->cl_ID), TABLEIMAGECLASS);
    EXPECT_STREQ(reinterpret_cast<const char *>(cl->cl_Super->cl_ID), IMAGECLASS);
    EXPECT_EQ(table_.library()->lib_Version, 53);
    EXPECT_EQ(table_.library()->lib_Revision, 6);
}

TEST_F(TableImage, SizesComeFromColumnWidthsRowHeightsAndSpacings) {
    const FreeTypeLine &bb = lines_.at("bb");
    // Two image cells 10 and 20 pixels wide, 4 pixels apart.
    Object *a = CountingImage(10, 5), *b = CountingImage(20, 7);
    Object *t = NewTable({{TABLE_Columns, 2}, {TABLE_ColumnSpacing, 4}, {TABLE_NewRow, 0}, {TABLE_CellImage, reinterpret_cast<ULONG>(a)},
                          {TABLE_NextColumn, 0}, {TABLE_CellImage, reinterpret_cast<ULONG>(b)}});
    ASSERT_NE(t, nullptr);
    // 10 + 4 + 20 = 34 wide, and the row is as high as its taller image. Image cells get no
    // margin, unlike text cells.
    EXPECT_EQ(Im(t)->Width, 34);
    EXPECT_EQ(Im(t)->Height, 7);
    // The table owns images not marked as shared, so this also disposes a and b; disposing them
    // here again would free them twice.
    IIntuition->DisposeObject(t);

    // Two lines of text in the 14-pixel class font: 2 x 14 + 1 high, the wider line + 4 wide.
    t = NewTable({{TABLE_Columns, 1}, {TABLE_NewRow, 0}, {TABLE_CellText, Text("a\nbb")}});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Im(t)->Width, bb.advance + 4);
    EXPECT_EQ(Im(t)->Height, 29);
    IIntuition->DisposeObject(t);

    // A font that does not open: the text is measured by its attributes' height.
    TextAttr missing = {const_cast<STRPTR>("Missing.font"), 20, 0, 0};
    t = NewTable({{TABLE_Columns, 1}, {TABLE_NewRow, 0}, {TABLE_CellFont, reinterpret_cast<ULONG>(&missing)},
                  {TABLE_CellText, Text("x\ny\nz")}});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Im(t)->Height, 3 * 20 + 1);
    IIntuition->DisposeObject(t);

    // Column 7 of three is the last; the next column after the last is the first.
    Object *wide = CountingImage(30, 3), *narrow = CountingImage(11, 3), *mid = CountingImage(6, 3);
    // Column 7 is brought down to index 2, which gets the 30-pixel image; the next column wraps to
    // 0 for the 11-pixel one, then 1 for the 6-pixel one. This needs the column count before the
    // tags are walked, although TABLE_Columns comes last.
    t = NewTable({{TABLE_NewRow, 0}, {TABLE_Column, 7}, {TABLE_CellImage, reinterpret_cast<ULONG>(wide)},
                  {TABLE_NextColumn, 0}, {TABLE_CellImage, reinterpret_cast<ULONG>(narrow)}, {TABLE_NextColumn, 0},
                  {TABLE_CellImage, reinterpret_cast<ULONG>(mid)}, {TABLE_RowSpacing, 5}, {TABLE_NewRow, 0},
                  {TABLE_Columns, 3}});
    ASSERT_NE(t, nullptr) << "TABLE_Columns counts wherever it stands";
    // Second row: empty text cells, 4 x 1 each.
    EXPECT_EQ(Im(t)->Width, 11 + 6 + 30);
    // Row spacing counts between rows only: 3 for the images, 5 between, 1 for the empty text row.
    EXPECT_EQ(Im(t)->Height, 3 + 5 + 1);
    IIntuition->DisposeObject(t);

    // No rows: nothing to show.
    t = NewTable({{TABLE_Columns, 65535}, {TABLE_RowSpacing, 9}});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Im(t)->Width, 0);
    EXPECT_EQ(Im(t)->Height, 0);
    IIntuition->DisposeObject(t);
}

TEST_F(TableImage, BadColumnCountsAndSizesAreRefused) {
    // An Image stores its size in signed 16-bit fields, so 32767 is the limit: two empty text
    // cells 40000 apart need 4 + 40000 + 4 = 40008. In the last case two gaps of 0x80000000 add up
    // to 0x100000000, which is 0 in 32 bits; a sum kept in a ULONG would come to 3 x 4 = 12 and
    // pass as a small table.
    struct Case {
        const char *what;
        std::vector<TagItem> tags;
    } cases[] = {
        {"no TABLE_Columns", {{TABLE_NewRow, 0}, {TABLE_CellText, Text("x")}}},
        {"0 columns", {{TABLE_Columns, 0}, {TABLE_NewRow, 0}}},
        {"65536 columns", {{TABLE_Columns, 65536}, {TABLE_NewRow, 0}}},
        {"wider than an image", {{TABLE_Columns, 2}, {TABLE_ColumnSpacing, 40000}, {TABLE_NewRow, 0}}},
        {"taller than an image", {{TABLE_Columns, 1}, {TABLE_RowSpacing, 0x7FFFFFFF}, {TABLE_NewRow, 0}, {TABLE_NewRow, 0}}},
        {"spacing that wraps in 32 bits", {{TABLE_Columns, 3}, {TABLE_ColumnSpacing, 0x80000000}, {TABLE_NewRow, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NewTable(c.tags), nullptr);
    }
    // A refused table disposes the images it was given as its own, once.
    Object *owned = CountingImage(8, 8);
    // The caller gets no object back and so has nothing to dispose; the failing creation itself
    // has to release what it took over. The image pointer serves afterwards only as a key into the
    // counts.
    EXPECT_EQ(NewTable({{TABLE_Columns, 2}, {TABLE_ColumnSpacing, 40000}, {TABLE_NewRow, 0},
                        {TABLE_CellImage, reinterpret_cast<ULONG>(owned)}}),
              nullptr);
    EXPECT_EQ(gDisposed[owned], 1);
}

TEST_F(TableImage, ImagesTheTableOwnsAreDisposedOnceAndSharedOnesNever) {
    // All five images exist before the first disposal, so their addresses differ and each has a
    // count of its own.
    Object *column = CountingImage(5, 5), *shared = CountingImage(5, 5), *first = CountingImage(5, 5),
           *second = CountingImage(5, 5), *replacing = CountingImage(5, 5);
    Object *t = NewTable({{TABLE_Columns, 3},
                          {TABLE_CellImage, reinterpret_cast<ULONG>(column)}, // column 0's default
                          {TABLE_NextColumn, 0},
                          {TABLE_CellImageShared, TRUE},
                          {TABLE_CellImage, reinterpret_cast<ULONG>(shared)}, // column 1's default, not the table's
                          {TABLE_NewRow, 0},
                          {TABLE_Column, 2},
                          {TABLE_CellImage, reinterpret_cast<ULONG>(first)},
                          {TABLE_CellImage, reinterpret_cast<ULONG>(second)}, // replaces the row's own image
                          {TABLE_CellText, Text("one")},
                          {TABLE_CellText, Text("two")},
                          {TABLE_NewRow, 0},
                          {TABLE_CellImage, reinterpret_cast<ULONG>(replacing)}, // over column 0's default
                          {TABLE_NewRow, 0},
                          {TABLE_NewRow, 0}});
    ASSERT_NE(t, nullptr);
    // Of the images in the row's cell, first is checked at once, but second only after the table
    // is gone: the test leaves open whether the change to text or the table's disposal frees it.
    EXPECT_EQ(gDisposed[first], 1) << "a replaced image of the row's own goes at once";
    // Row 2 put its own image over the default, yet rows 1, 3 and 4 still show the default, so
    // replacing it in one row must not dispose it.
    EXPECT_EQ(gDisposed[column], 0) << "the default image other rows show stays";
    IIntuition->DisposeObject(t);
    EXPECT_EQ(gDisposed[column], 1);
    EXPECT_EQ(gDisposed[second], 1);
    EXPECT_EQ(gDisposed[replacing], 1);
    EXPECT_EQ(gDisposed[first], 1);
    EXPECT_EQ(gDisposed[shared], 0);
    // The table left the shared image alone, so the test still owns it and must dispose it before
    // the suite frees the class.
    IIntuition->DisposeObject(shared);
}

TEST_F(TableImage, TablesDrawnOnA24BitScreenShowCellsAndFreeTypeText) {
    OpenWindow(24);
    Object *t = SampleTable();
    ASSERT_NE(t, nullptr);
    const Picture want = SamplePicture();
    // The picture has a margin of 2 pixels on each side that is not part of the table, 4 in each
    // direction.
    EXPECT_EQ(Im(t)->Width, want.w - 4);
    EXPECT_EQ(Im(t)->Height, want.h - 4);
    Draw(t);
    ExpectPicture(want, false);
    IIntuition->DisposeObject(t);
}

TEST_F(TableImage, TablesDrawnOnAnEightBitScreenUseThePensOfTheirColours) {
    OpenWindow(8);
    Object *t = SampleTable();
    ASSERT_NE(t, nullptr);
    Draw(t);
    // Blended edge pixels have no pen of exactly their colour and are skipped; backgrounds and
    // fully covered text pixels are still compared.
    ExpectPicture(SamplePicture(), true);
    IIntuition->DisposeObject(t);
}

TEST_F(TableImage, ImageCellsAreDrawnAtTheirCellsTopMovedByTheirAlignment) {
    OpenWindow(24);
    const FreeTypeLine &table = lines_.at("Table");
    Object *centred = CountingImage(6, 4), *right = CountingImage(5, 3);
    // The alignment is given before the image in the first row and after it in the third; both
    // orders must work. The text row makes the column wider than either image, so there is room to
    // move them.
    Object *t = NewTable({{TABLE_Columns, 1},
                          {TABLE_NewRow, 0},
                          {TABLE_CellAlign, TABLE_ALIGN_CENTER},
                          {TABLE_CellImage, reinterpret_cast<ULONG>(centred)},
                          {TABLE_NewRow, 0},
                          {TABLE_CellText, Text("Table")},
                          {TABLE_CellBackground, kWhite},
                          {TABLE_NewRow, 0},
                          {TABLE_CellImage, reinterpret_cast<ULONG>(right)},
                          {TABLE_CellAlign, TABLE_ALIGN_RIGHT}});
    ASSERT_NE(t, nullptr);
    Draw(t);
    const LONG colW = table.advance + 4;
    // The rows are 4, 15 and 3 high with no spacing, so inside the margin they cover y = 2 to 5, 6
    // to 20 and 21 to 23. The right-aligned image ends flush with the column's edge, without the
    // margin that text keeps.
    Picture want(2 + colW + 2, 2 + 4 + 15 + 3 + 2);
    want.Fill(2 + (colW - 6) / 2, 2, 2 + (colW - 6) / 2 + 5, 5, kImageColor);
    want.Fill(2, 6, 2 + colW - 1, 20, kWhite);
    want.Text(table, 4, 6, 0);
    want.Fill(2 + colW - 5, 21, 2 + colW - 1, 23, kImageColor);
    ExpectPicture(want, false);
    IIntuition->DisposeObject(t);
}

TEST_F(TableImage, TheCacheIsRenderedOnceBlittedOnEveryDrawAndRenderedAgainForANewSize) {
    OpenWindow(24);
    Object *t = SampleTable();
    ASSERT_NE(t, nullptr);
    Draw(t);
    // Wipes the first drawing from the window, so the picture found afterwards must come from the
    // second Draw, while the count of 1 shows it came from the existing cache.
    IGraphics->SetRastPortAttrsTags(window_->RPort, RPTAG_APenColor, kWindowColor, TAG_DONE);
    IGraphics->FillRastRect(window_->RPort, 0, 0, 199, 79);
    Draw(t);
    EXPECT_EQ(gAllocs, 1);
    ExpectPicture(SamplePicture(), false);
    // A new size makes a cache of that size: the part beyond the cells is clear.
    IIntuition->SetAttrs(t, IA_Width, ULONG(Im(t)->Width + 20), TAG_DONE);
    Draw(t);
    EXPECT_EQ(gAllocs, 2);
    // Im(t)->Width is already the new width here, so this pixel lies 15 columns right of the old
    // edge, within the first row's height. The window colour there shows that the blit leaves
    // clear parts of the cache transparent.
    EXPECT_EQ(ColorAt(kX + Im(t)->Width - 5, kY + 3), kWindowColor);
    IIntuition->DisposeObject(t);
}

TEST_F(TableImage, ACacheThatCannotBeMadeDrawsNothingAndTheNextDrawTriesAgain) {
    OpenWindow(24);
    Object *t = SampleTable();
    ASSERT_NE(t, nullptr);
    gAllocFailures = 1;
    Draw(t);
    // This pixel lies in the white background of the first cell, left of where its text starts, so
    // any drawing would have changed it.
    EXPECT_EQ(ColorAt(kX + 1, kY + 1), kWindowColor);
    Draw(t);
    // The refused attempt is counted too: one failure and one success. The failure must not be
    // remembered, or the second Draw would stay empty.
    EXPECT_EQ(gAllocs, 2);
    ExpectPicture(SamplePicture(), false);
    IIntuition->DisposeObject(t);
}

TEST_F(TableImage, TheLibraryStaysWhileObjectsOfItsClassLive) {
    Object *t = NewTable({{TABLE_Columns, 1}, {TABLE_NewRow, 0}, {TABLE_CellText, Text("kept")}});
    ASSERT_NE(t, nullptr);
    // Gives up the suite's own opening, so that only the living object t holds the library when
    // the modules are flushed.
    table_.close();
    tavro::FlushModules();
    // The class is still there to dispose the object and make others.
    Object *another = NewTable({{TABLE_Columns, 1}});
    EXPECT_NE(another, nullptr);
    IIntuition->DisposeObject(another);
    IIntuition->DisposeObject(t);
    tavro::FlushModules();
    // Creating an object by name does not load the library by itself, so NULL here means the class
    // went away with it.
    EXPECT_EQ(NewTable({{TABLE_Columns, 1}}), nullptr) << "with its last object the library could go";
    // Other tests and TearDownTestSuite expect table_ to be open.
    table_.open(TABLEIMAGENAME, 53);
    ASSERT_NE(table_.library(), nullptr);
}

} // namespace
