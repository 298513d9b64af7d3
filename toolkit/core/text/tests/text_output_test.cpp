// Measuring and printing texts through the library: plain and coded texts, several lines,
// alignment, fitting, the shortcut mark, vertical centring, embedded objects and ARGB
// images, read back from a real rastport; and the hit test over the same layout.
#include "../../tests/drawing_fixture.h"
#include "../../render/render.h"
#include <graphics/text.h>
#include <kel/ids/area.h>
#include <kel/ids/image.h>

// The hit test has no slot: this test compiles the measuring and printing source in, and
// that source takes the image cache, fonts and the Area class from the library opened by
// name.
namespace {
KelmasterIFace *OpenedLibrary = nullptr;
}
KELP_Class *AreaClass = nullptr;
KEL_ImageHandle KELP_GetImage(KEL_RenderInfo *ri, CONST_STRPTR spec, ULONG flags) {
    return OpenedLibrary->KELP_GetImage(ri, spec, flags);
}
void KELP_ReleaseImage(KEL_ImageHandle image) { OpenedLibrary->KELP_ReleaseImage(image); }
ULONG KELP_GetImageAttr(ULONG image, ULONG attr, KEL_RenderInfo *ri) {
    return OpenedLibrary->KELP_GetImageAttr(image, attr, ri);
}
ULONG KELP_DrawImage(KEL_RenderInfo *ri, KEL_ImageHandle image, LONG left, LONG top, LONG width, LONG height,
                     ULONG state, LONG x0, LONG y0, LONG w0, LONG h0) {
    return OpenedLibrary->KELP_DrawImage(ri, image, left, top, width, height, state, x0, y0, w0, h0);
}
void KELP_SetFont(RastPort *rp, TextFont *font) { OpenedLibrary->KELP_SetFont(rp, font); }

namespace kel::testing {
namespace {

class TextOutputTest : public ScreenDrawingTest {
protected:
    void SetUp() override {
        ScreenDrawingTest::SetUp();
        if (!ri_) return;
        canvas_ = IGraphics->AllocBitMap(kWidth, kHeight, 4, BMF_CLEAR, nullptr);
        IGraphics->InitRastPort(&rp_);
        rp_.BitMap = canvas_;
        font_ = kel_->KELP_OpenFont("garnet/8", nullptr, nullptr); // fixed width 8
        ASSERT_NE(font_, nullptr);
        IGraphics->SetFont(&rp_, font_);
        IGraphics->SetDrMd(&rp_, JAM1);
        ri_->RastPort = &rp_;
        ri_->SettingPen222 = 2;
        OpenedLibrary = kel_;
        AreaClass = kel_->KEL_GetClass("Area.kel");
    }
    void TearDown() override {
        if (ri_) ri_->RastPort = nullptr;
        kel_->KELP_CloseFont(font_);
        IGraphics->FreeBitMap(canvas_);
        ScreenDrawingTest::TearDown();
    }
    ULONG Dim(const char *text, const char *prefix = nullptr, LONG length = -1) {
        return kel_->KELP_TextDimA(ri_, nullptr, text, length, prefix, nullptr);
    }
    void Clear() {
        IGraphics->SetAPen(&rp_, 0);
        IGraphics->FillRastRect(&rp_, 0, 0, kWidth - 1, kHeight - 1);
    }
    std::vector<std::vector<LONG>> Canvas() { return Pixels(&rp_, 0, 0, kWidth, kHeight); }
    // The columns (or rows) of the canvas holding ink of a pen.
    static std::pair<LONG, LONG> InkColumns(const std::vector<std::vector<LONG>> &px, LONG pen = -1) {
        LONG first = 1 << 30, last = -1;
        for (const auto &row : px)
            for (size_t x = 0; x < row.size(); x++)
                if (row[x] && (pen < 0 || row[x] == pen)) first = Min(first, LONG(x)), last = Max(last, LONG(x));
        return {first, last};
    }
    static std::pair<LONG, LONG> InkRows(const std::vector<std::vector<LONG>> &px) {
        LONG first = 1 << 30, last = -1;
        for (size_t y = 0; y < px.size(); y++)
            for (LONG v : px[y])
                if (v) first = Min(first, LONG(y)), last = Max(last, LONG(y));
        return {first, last};
    }
    static LONG Min(LONG a, LONG b) { return a < b ? a : b; }
    static LONG Max(LONG a, LONG b) { return a > b ? a : b; }
    static constexpr LONG kWidth = 120, kHeight = 40;
    BitMap *canvas_ = nullptr;
    RastPort rp_;
    TextFont *font_ = nullptr;
};

ULONG Size(LONG height, LONG width) { return ULONG(height) << 16 | ULONG(width); }

// The image cache stands in while it lives: the library's cache object answers with one
// image of 40 x 40 pixels named "img40" (handle 77) and records what it is asked.
class ImageCacheStandIn {
public:
    struct Drawn {
        ULONG handle;
        LONG left, top, width, height;
        ULONG state;
    };
    explicit ImageCacheStandIn(KelmasterIFace *kel) : class_(kel->KEL_GetClass("Imagespace.kel")) {
        active_ = this;
        old_ = class_->cl_Dispatcher.h_Entry;
        class_->cl_Dispatcher.h_Entry = Dispatch;
    }
    ~ImageCacheStandIn() {
        class_->cl_Dispatcher.h_Entry = old_;
        active_ = nullptr;
    }
    std::vector<Drawn> drawn;
    int obtained = 0, released = 0;

private:
    static ULONG Dispatch(Hook *, APTR, APTR message) {
        const ULONG *w = static_cast<const ULONG *>(message);
        ImageCacheStandIn *self = active_;
        switch (w[0]) {
        case KELM_Imagespace_GetImage:
            if (strcmp(reinterpret_cast<const char *>(w[2]), "img40") != 0) return 0;
            self->obtained++;
            return 77;
        case KELM_Imagespace_ReleaseImage: self->released++; return 0;
        case KELM_Imagespace_GetImageAttr: return w[1] == 77 && (w[2] == 5 || w[2] == 6) ? 40 : 0;
        case KELM_Imagespace_DrawImage:
            self->drawn.push_back({w[2], LONG(w[3]), LONG(w[4]), LONG(w[5]), LONG(w[6]), w[7]});
            return 0;
        default: return 0;
        }
    }
    static inline ImageCacheStandIn *active_ = nullptr;
    KELP_Class *class_;
    ULONG (*old_)(Hook *, APTR, APTR) = nullptr;
};

TEST_F(TextOutputTest, Measuring) {
    const LONG h = rp_.TxHeight;
    EXPECT_EQ(kel_->KELP_TextDimA(nullptr, nullptr, "x", -1, nullptr, nullptr), 0u);
    {
        GfxSpy<WORD(GfxIFace *, RastPort *, CONST_STRPTR, UWORD)> lengths(offsetof(GfxIFace, TextLength));
        GfxSpy<void(GfxIFace *, RastPort *, CONST_STRPTR, UWORD, TextExtent *)> extents(offsetof(GfxIFace, TextExtent));
        EXPECT_EQ(Dim("Hello"), Size(h, 40));
        EXPECT_EQ(Dim("Hello", "\33c"), Size(h, 40));
        EXPECT_EQ(lengths.calls, 2) << "plain texts cost one measurement";
        EXPECT_EQ(extents.calls, 0);
        Dim("Hello", "\33b");
        EXPECT_EQ(extents.calls, 1) << "a prefix with a style takes the engine";
    }
    // Bold adds the font's smear and the last run's overhang.
    IGraphics->SetSoftStyle(&rp_, FSF_BOLD, 0xff);
    TextExtent bold;
    IGraphics->TextExtent(&rp_, "Hello", 5, &bold);
    IGraphics->SetSoftStyle(&rp_, 0, 0xff);
    const LONG overhang = (bold.te_Extent.MaxX + 1 - bold.te_Extent.MinX) - bold.te_Width;
    EXPECT_EQ(Dim("Hello", "\33b"), Size(h, bold.te_Width + overhang + LONG(font_->tf_BoldSmear)));
    EXPECT_EQ(rp_.AlgoStyle, 0) << "the style is reset";
    EXPECT_EQ(Dim("ab\nabcd"), Size(2 * h, 32));
    EXPECT_EQ(Dim("abc\n"), Size(2 * h, 24));
    EXPECT_EQ(Dim("a\n\nb"), Size(3 * h, 8));
    EXPECT_EQ(Dim("Hello", nullptr, 3), Size(h, 24));
    EXPECT_EQ(Dim("ab\33P[3]cd"), Size(h, 32));
    EXPECT_EQ(Dim("ab\33O[,17 LT]cd"), Size(h, 32 + 17)) << "a blank of a given width";
    EXPECT_EQ(Dim("\33O[deadbeef]x"), Size(h, 8)) << "an address that is no object takes no room";
    // With a font the text is measured on the record's own rastport.
    TextFont *sans = kel_->KELP_OpenFont("sans/13", nullptr, nullptr);
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(kel_->KELP_TextDimA(ri_, sans, "Hi", -1, nullptr, nullptr) >> 16, 13u);
    EXPECT_EQ(rp_.Font, font_);
    kel_->KELP_CloseFont(sans);
}

TEST_F(TextOutputTest, PrintingPlainTextsAligned) {
    struct Case {
        const char *prefix;
        LONG firstInk;
    } cases[] = {{nullptr, 10}, {"\33l", 10}, {"\33c", 10 + (100 - 24) / 2}, {"\33r", 10 + 100 - 24}};
    for (const Case &c : cases) {
        Clear();
        kel_->KELP_TextPrint(ri_, 10, 5, 100, -1, "III", -1, c.prefix, 0);
        auto px = Canvas();
        auto [first, last] = InkColumns(px);
        // Each "I" of the fixed font sits inside its eight-pixel cell.
        EXPECT_GE(first, c.firstInk) << (c.prefix ? c.prefix + 1 : "none");
        EXPECT_LT(first, c.firstInk + 8);
        EXPECT_LT(last, c.firstInk + 24);
        EXPECT_EQ(InkColumns(px, 2).first, first) << "drawn in the text pen";
    }
    // A centred line wider than the box starts at the left.
    Clear();
    kel_->KELP_TextPrint(ri_, 10, 5, 20, -1, "\33cIIIIII", -1, nullptr, 0);
    EXPECT_LT(InkColumns(Canvas()).first, 18);
}

TEST_F(TextOutputTest, RunsAreCutToWhatFits) {
    // A run keeps the cells whose width is at most right edge + 2 - x, one pixel more than
    // the box: 8-pixel cells, a box from x = 10.
    struct Case {
        LONG box, cells;
    } cases[] = {{40, 5}, {39, 5}, {38, 4}, {7, 1}, {6, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE("a box of " + std::to_string(c.box));
        Clear();
        kel_->KELP_TextPrint(ri_, 10, 5, c.box, -1, "\33bMMMMMMMMMM", -1, nullptr, 0);
        auto [first, last] = InkColumns(Canvas());
        if (c.cells == 0) {
            EXPECT_LT(last, 0) << "nothing fits";
            continue;
        }
        EXPECT_GE(first, 10);
        EXPECT_LE(last, 10 + c.cells * 8 + LONG(font_->tf_BoldSmear));
        EXPECT_GT(last, 10 + (c.cells - 1) * 8) << "the last cell that fits is drawn";
    }
}

TEST_F(TextOutputTest, OnlyTheFirstShortcutIsUnderlined) {
    const LONG below = font_->tf_YSize - font_->tf_Baseline;
    const LONG row = 5 + rp_.TxBaseline + (below == 1 ? 0 : below == 2 ? 1 : 2);
    for (const char *prefix : {static_cast<const char *>(nullptr), "\33b"}) {
        Clear();
        kel_->KELP_TextPrint(ri_, 0, 5, 120, -1, "Save as\nmore a", -1, prefix, 'a');
        auto px = Canvas();
        auto marked = [&](LONG cell) {
            int n = 0;
            for (LONG x = cell * 8; x < cell * 8 + 6; x++) n += px[size_t(row)][size_t(x)] != 0;
            return n;
        };
        EXPECT_EQ(marked(1), 6) << "the a of Save";
        EXPECT_LT(marked(5), 6) << "not the a of as";
        const LONG row2 = row + rp_.TxHeight;
        int secondLine = 0;
        for (LONG x = 40; x < 46; x++) secondLine += px[size_t(row2)][size_t(x)] != 0;
        EXPECT_LT(secondLine, 6) << "nor one on a later line";
    }
}

TEST_F(TextOutputTest, VerticalCentring) {
    const LONG h = rp_.TxHeight;
    struct Case {
        LONG length, boxHeight, top;
    } cases[] = {
        {-1, 30, 5},                     // no centring
        {-2, 30, 5 + (30 + 1 - h) / 2},  // taller box: centred
        {-2, 4, 5},                      // shorter box: not with -2
        {-3, 4, 5 + (4 + 1 - h) / 2},    // -3 centres anyway, above the box top
    };
    for (const Case &c : cases) {
        Clear();
        kel_->KELP_TextPrint(ri_, 0, 5, 100, c.boxHeight, "\33bI", c.length, nullptr, 0);
        auto px = Canvas();
        Clear();
        // The same line printed without centring at the expected top.
        kel_->KELP_TextPrint(ri_, 0, c.top, 100, 30, "\33bI", -1, nullptr, 0);
        EXPECT_EQ(px, Canvas()) << "length " << c.length << " box " << c.boxHeight;
    }
}

TEST_F(TextOutputTest, ImagesAreCappedAndMayHaveAGivenWidth) {
    ImageCacheStandIn cache(kel_);
    EXPECT_EQ(Dim("a\33I[img40]b"), Size(32, 16 + 32)) << "40 x 40 counts as 32 x 32";
    EXPECT_EQ(Dim("a\33I[img40,10]b"), Size(32, 16 + 10));
    EXPECT_EQ(Dim("a\33I[nothing]b"), Size(rp_.TxHeight, 16)) << "no image, no room";
    EXPECT_EQ(Dim("a\33I[$4d]b"), Size(32, 16 + 32)) << "a handle of the caller's";
    EXPECT_EQ(cache.obtained, cache.released);

    kel_->KELP_TextPrint(ri_, 10, 5, 100, 40, "a\33I[img40,10,STATE=1]b\33I[img40]", -1, nullptr, 0);
    ASSERT_EQ(cache.drawn.size(), 2u);
    EXPECT_EQ(cache.drawn[0].left, 18);
    EXPECT_EQ(cache.drawn[0].width, 10) << "drawn as wide as given";
    EXPECT_EQ(cache.drawn[0].height, 32);
    EXPECT_EQ(cache.drawn[0].state, 1u);
    EXPECT_EQ(cache.drawn[1].left, 18 + 10 + 8);
    EXPECT_EQ(cache.drawn[1].width, 32);
    EXPECT_EQ(cache.drawn[1].state, 0u);
    // Hidden images keep their room: the text after them moves on all the same.
    cache.drawn.clear();
    kel_->KELP_TextPrint(ri_, 10, 5, 100, 40, "\33h\33I[img40]\33H\33I[img40]", -1, nullptr, 0);
    ASSERT_EQ(cache.drawn.size(), 1u);
    EXPECT_EQ(cache.drawn[0].left, 10 + 32);
    // An image past the right edge is not drawn.
    cache.drawn.clear();
    kel_->KELP_TextPrint(ri_, 10, 5, 40, 40, "III\33I[img40]", -1, nullptr, 0);
    EXPECT_TRUE(cache.drawn.empty());
    EXPECT_EQ(cache.obtained, cache.released);
}

TEST_F(TextOutputTest, EmbeddedObjectsAreLaidOutAndDrawnInPlace) {
    Object *o = NewVisible();
    KEL_AreaData *area = KEL_AREADATA(o);
    area->mad_MinMax.DefWidth = 20;
    area->mad_MinMax.DefHeight = 30;
    area->mad_Width = 20;
    area->mad_Height = 12;
    KEL_RenderInfo *own = reinterpret_cast<KEL_RenderInfo *>(0x1000);
    area->mad_RenderInfo = own;
    char text[64];
    snprintf(text, sizeof text, "ab\33O[%08lx]cd", static_cast<unsigned long>(Addr(o)));
    EXPECT_EQ(Dim(text), Size(30, 32 + 20));
    snprintf(text, sizeof text, "ab\33O[%08lx,25 LT]cd", static_cast<unsigned long>(Addr(o)));
    EXPECT_EQ(Dim(text), Size(30, 32 + 25)) << "the measured height counts the object even with LT";

    KEL_RenderInfo *seenRenderInfo = nullptr;
    ULONG seenFlags = 0;
    std::vector<ULONG> layout;
    Recorder().onMethod = [&](const Received &r) -> ULONG {
        if (r.method == KELM_Area_Draw) {
            seenRenderInfo = area->mad_RenderInfo;
            seenFlags = r.drawRequests;
        }
        if (r.method == KELM_Area_Layout) layout = {r.args[0], r.args[1], r.args[2]};
        return 0;
    };
    Taken();
    Clear();
    kel_->KELP_TextPrint(ri_, 10, 5, 100, 20, text, -1, nullptr, 0);
    EXPECT_EQ(MethodsTo(Taken(), o), (std::vector<ULONG>{KELM_Area_AdjustLayout2, KELM_Area_Layout, KELM_Area_Draw}));
    EXPECT_EQ(layout, (std::vector<ULONG>{10 + 16, ULONG(5 + (20 + 1 - 12) / 2), 25}));
    EXPECT_EQ(seenRenderInfo, ri_);
    EXPECT_EQ(seenFlags, 0x805u);
    EXPECT_EQ(area->mad_RenderInfo, own) << "its own render info is back";

    // Hidden objects keep their room; forged addresses are never sent anything.
    snprintf(text, sizeof text, "\33h\33O[%08lx]x\33O[deadbeef]\33O[00001000]", static_cast<unsigned long>(Addr(o)));
    kel_->KELP_TextPrint(ri_, 10, 5, 100, 20, text, -1, nullptr, 0);
    EXPECT_TRUE(MethodsTo(Taken(), o).empty());
    area->mad_RenderInfo = nullptr;
}

TEST_F(TextOutputTest, ArgbImagesAreBlendedInAndBadRecordsIgnored) {
    const ULONG w = 3, h = 2;
    auto *record = static_cast<ULONG *>(IExec->AllocVec(16 + w * h * 4, MEMF_SHARED | MEMF_CLEAR));
    ASSERT_NE(record, nullptr);
    record[0] = w;
    record[1] = h;
    for (ULONG k = 0; k < w * h; k++) record[4 + k] = 0xffffffff; // opaque white
    char text[64];
    snprintf(text, sizeof text, "I\33A[$%lx]I", static_cast<unsigned long>(Addr(record)));
    EXPECT_EQ(Dim(text), Size(rp_.TxHeight, 16 + 3));
    Clear();
    const std::string hidden = "\33h" + std::string(text);
    kel_->KELP_TextPrint(ri_, 0, 0, 100, -1, hidden.c_str(), -1, nullptr, 0);
    auto px = Canvas();
    const LONG top = 1 + (rp_.TxHeight + 1 - LONG(h)) / 2;
    for (LONG y = top; y < top + LONG(h); y++)
        for (LONG x = 8; x < 11; x++) EXPECT_NE(px[size_t(y)][size_t(x)], 0) << x << "," << y << ": drawn, hidden or not";
    EXPECT_EQ(px[size_t(top - 1)][9], 0);

    record[0] = 1024;
    EXPECT_EQ(Dim(text), Size(rp_.TxHeight, 16)) << "too wide: ignored";
    snprintf(text, sizeof text, "I\33A[%lx]I", static_cast<unsigned long>(Addr(record) + 2));
    EXPECT_EQ(Dim(text), Size(rp_.TxHeight, 16)) << "misaligned: ignored";
    EXPECT_EQ(Dim("I\33A[0]I"), Size(rp_.TxHeight, 16));
    IExec->FreeVec(record);
}

// The byte under a point of a box 100 pixels wide; the fixed font's cells are 8 x 8.
TEST_F(TextOutputTest, TextOffsetFindsTheByteUnderThePoint) {
    ASSERT_EQ(rp_.TxHeight, 8);
    struct Case {
        const char *text;
        LONG x, y, expected;
        LONG width = 100, height = 8, length = -1;
        const char *prefix = nullptr;
    } cases[] = {
        // one line: cells, its end, above and below it, a given length
        {"Hello", 0, 0, 0}, {"Hello", 7, 0, 0}, {"Hello", 8, 0, 1}, {"Hello", 39, 0, 4},
        {"Hello", 40, 0, 5}, {"Hello", 99, 0, 5}, {"Hello", 10, -1, 0}, {"Hello", 10, 8, 5},
        {"Hello", 99, 0, 3, 100, 8, 3},
        // two lines: right of the first line's end is the second line's first item
        {"abc\ndefg", 99, 0, 4}, {"abc\ndefg", 9, 0, 1}, {"abc\ndefg", 0, 8, 4}, {"abc\ndefg", 9, 8, 5},
        {"abc\ndefg", 99, 8, 8}, {"abc\ndefg", 9, 30, 8},
        // aligned lines start where the printer starts them; wider ones at the left
        {"\33cab", 0, 0, 2}, {"\33cab", 42 + 9, 0, 3}, {"\33rab", 84 + 8, 0, 3}, {"\33cabcdef", 9, 0, 3, 20},
        {"ab", 43, 0, 0, 100, 8, -1, "\33c"}, {"ab", 51, 0, 1, 100, 8, -1, "\33c"},
        // a run starting two or more pixels beyond the box takes no part
        {"abc\33bde", 30, 0, 5}, {"abc\33bde", 30, 0, 7, 16},
        // -2 centres the line in a taller box; other negative lengths do not
        {"abc", 9, 4, 1, 100, 24, -1}, {"abc", 9, 4, 0, 100, 24, -2}, {"abc", 9, 10, 1, 100, 24, -2},
        {"abc", 9, 4, 1, 100, 24, -3},
        // ARGB images take no room; blanks of a given width do
        {"ab\33A[0]cd", 17, 0, 7}, {"ab\33A[0]cd", 25, 0, 8}, {"\33O[,20]ab", 19, 0, 7}, {"\33O[,20]ab", 29, 0, 8},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KELP_TextOffset(ri_, c.x, c.y, c.width, c.height, c.text, c.length, c.prefix), c.expected)
            << c.text << " at " << c.x << "," << c.y << " in " << c.width << "x" << c.height << " length "
            << c.length;
    EXPECT_EQ(KELP_TextOffset(nullptr, 0, 0, 100, 8, "ab", -1, nullptr), 0);
    EXPECT_EQ(KELP_TextOffset(ri_, 12, 0, 100, 8, "\33bab", -1, nullptr), 3);
    EXPECT_EQ(rp_.AlgoStyle, 0) << "the style is reset";
}

TEST_F(TextOutputTest, TextOffsetStepsOverImagesAndObjects) {
    ImageCacheStandIn cache(kel_);
    struct Case {
        const char *text;
        LONG x, expected;
        LONG width = 100;
    } cases[] = {
        {"\33I[img40]ab", 33, 9},         // capped at 32
        {"\33I[img40,10]ab", 19, 13},     // the given width
        {"\33I[nothing,10]ab", 9, 15},    // no image, no room
        {"\33I[img40]ab", 9, 10, 20},     // wider than the box: no room either
    };
    for (const Case &c : cases)
        EXPECT_EQ(KELP_TextOffset(ri_, c.x, 0, c.width, 8, c.text, -1, nullptr), c.expected) << c.text;
    EXPECT_EQ(cache.obtained, cache.released);

    // An embedded object takes its current width, not its default one.
    Object *o = NewVisible();
    KEL_AREADATA(o)->mad_Width = 24;
    KEL_AREADATA(o)->mad_MinMax.DefWidth = 5;
    char text[32];
    snprintf(text, sizeof text, "\33O[%08lx]ab", static_cast<unsigned long>(Addr(o)));
    EXPECT_EQ(KELP_TextOffset(ri_, 33, 0, 100, 8, text, -1, nullptr), 13);
}

} // namespace
} // namespace kel::testing
