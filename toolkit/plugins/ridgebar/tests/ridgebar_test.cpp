// The Ridge knob images opened by name: each file adds its public class while open, answers
// the toolkit's size query, and draws its bevel, face and grip into a bitmap, read back pen
// by pen against a picture painted here from the look's rules.
#include <intuition_fixture.h>
#include <kel/renderinfo.h>
#include <intuition/imageclass.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <string>
#include <vector>

namespace {

constexpr ULONG kImageMinMax = 0x80427157;
// Pens the test gives: the toolkit's pen array (shine, pen 1, background, -, shadow) and a
// draw info whose shine, background and shadow pens differ from them.
constexpr UWORD kShine = 11, kPen1 = 12, kFace = 13, kShadow = 14;
constexpr UWORD kDriShine = 21, kDriFace = 22, kDriShadow = 23;
constexpr LONG kUntouched = 7;

struct Query {
    ULONG MethodID;
    APTR screen;
    ULONG flags;
    LONG minWidth, minHeight, maxWidth, maxHeight, defWidth, defHeight;
    KEL_RenderInfo *renderInfo;
};

class RidgebarTest : public tavro::testing::IntuitionTest {
protected:
    static void SetUpTestSuite() {
        IntuitionTest::SetUpTestSuite();
        tavro::testing::InstallModule(KEL_RIDGEBAR1_FILE, "Libs/ridgebar.image");
        tavro::testing::InstallModule(KEL_RIDGEBAR2_FILE, "Libs/ridgebar2.image");
        tavro::testing::InstallModule(KEL_RIDGEBAR3_FILE, "Libs/ridgebar3.image");
        // The files stay loaded once opened (their class goes with the last close); that
        // first load is made here, outside every test's memory count.
        for (const char *name : {"ridgebar.image", "ridgebar2.image", "ridgebar3.image"})
            IExec->CloseLibrary(IExec->OpenLibrary(name, 0));
    }
    void SetUp() override {
        IntuitionTest::SetUp();
        bm_ = IGraphics->AllocBitMap(64, 64, 8, BMF_CLEAR, nullptr);
        ASSERT_NE(bm_, nullptr);
        IGraphics->InitRastPort(&rp_);
        rp_.BitMap = bm_;
        Clear();
        driPens_.assign(NUMDRIPENS + 1, 0);
        driPens_[SHINEPEN] = kDriShine;
        driPens_[BACKGROUNDPEN] = kDriFace;
        driPens_[SHADOWPEN] = kDriShadow;
        driPens_.back() = UWORD(~0);
        dri_.dri_NumPens = NUMDRIPENS;
        dri_.dri_Pens = driPens_.data();
        ri_.Pens = ri_.PenTable;
        const UWORD table[KELPEN_COUNT] = {kShine, kPen1, kFace, 0, kShadow, 0, 0, 0};
        std::copy(std::begin(table), std::end(table), ri_.PenTable);
    }
    void TearDown() override {
        IGraphics->FreeBitMap(bm_);
        IntuitionTest::TearDown();
    }
    void Clear() {
        IGraphics->SetAPen(&rp_, kUntouched);
        IGraphics->FillRastRect(&rp_, 0, 0, 63, 63);
    }
    // The pens of a w x h box at (x, y).
    std::vector<std::vector<LONG>> Box(LONG x, LONG y, LONG w, LONG h) {
        std::vector<std::vector<LONG>> rows(h, std::vector<LONG>(w));
        for (LONG r = 0; r < h; r++)
            for (LONG c = 0; c < w; c++) rows[r][c] = PenAt(bm_, x + c, y + r);
        return rows;
    }
    // The look's rules: face inside a one-pixel bevel, the top and left edge in the shine
    // pen (shadow when selected) except the corners the dark edge owns.
    static std::vector<std::vector<LONG>> Bevel(LONG w, LONG h, bool selected, LONG shine, LONG face, LONG shadow) {
        std::vector<std::vector<LONG>> rows(h, std::vector<LONG>(w, face));
        const LONG light = selected ? shadow : shine;
        for (LONG c = 0; c < w; c++) rows[0][c] = light, rows[h - 1][c] = shadow;
        for (LONG r = 0; r < h; r++) rows[r][0] = light, rows[r][w - 1] = shadow;
        rows[h - 1][0] = shadow;
        return rows;
    }
    Object *Make(const char *cls, LONG w, LONG h) {
        return static_cast<Object *>(IIntuition->NewObject(nullptr, cls, IA_Left, 0, IA_Top, 0, IA_Width, w, IA_Height, h, TAG_END));
    }
    void Draw(Object *o, LONG x, LONG y, ULONG state) {
        IIntuition->DrawImageState(&rp_, reinterpret_cast<Image *>(o), x, y, state, &dri_);
    }
    Query Ask(Object *o, ULONG flags) {
        Query q{kImageMinMax, nullptr, flags, 0, 0, 10000, 10000, 1, 1, &ri_};
        EXPECT_EQ(IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&q)), kImageMinMax);
        return q;
    }

    BitMap *bm_ = nullptr;
    RastPort rp_{};
    std::vector<UWORD> driPens_;
    DrawInfo dri_{};
    KEL_RenderInfo ri_{};
};

TEST_F(RidgebarTest, EachFileAddsItsClassWhileOpen) {
    for (const char *name : {"ridgebar", "ridgebar2", "ridgebar3"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Make(name, 8, 8), nullptr) << "no class before the open";
        Library *lib = IExec->OpenLibrary((std::string(name) + ".image").c_str(), 0);
        ASSERT_NE(lib, nullptr);
        EXPECT_EQ(lib->lib_Version, 20);
        Object *o = Make(name, 8, 8);
        EXPECT_NE(o, nullptr);
        IIntuition->DisposeObject(o);
        IExec->CloseLibrary(lib);
        EXPECT_EQ(Make(name, 8, 8), nullptr) << "the class goes with the last close";
    }
}

TEST_F(RidgebarTest, TheSizeQueryAnswersByDirection) {
    Library *lib = IExec->OpenLibrary("ridgebar.image", 0);
    ASSERT_NE(lib, nullptr);
    Object *o = Make("ridgebar", 8, 8);
    ASSERT_NE(o, nullptr);
    const Query h = Ask(o, 1), v = Ask(o, 0);
    EXPECT_EQ((std::vector<LONG>{h.minWidth, h.minHeight, h.maxWidth, h.maxHeight, h.defWidth, h.defHeight}),
              (std::vector<LONG>{4, 8, 10000, 10000, 30, 8}));
    EXPECT_EQ((std::vector<LONG>{v.minWidth, v.minHeight, v.maxWidth, v.maxHeight, v.defWidth, v.defHeight}),
              (std::vector<LONG>{8, 4, 10000, 10000, 8, 30}));
    IIntuition->DisposeObject(o);
    IExec->CloseLibrary(lib);
}

// Before any size query the draw info's pens; after one the render info's, with the face
// of "ridgebar3" in pen 1. Tiny knobs: 3 x 3 has a one-pixel face, 2 x 2 none.
TEST_F(RidgebarTest, BevelAndFaceTakeTheirPens) {
    Library *lib = IExec->OpenLibrary("ridgebar2.image", 0), *lib3 = IExec->OpenLibrary("ridgebar3.image", 0);
    ASSERT_NE(lib, nullptr);
    ASSERT_NE(lib3, nullptr);
    Object *o = Make("ridgebar2", 9, 7);
    Draw(o, 2, 3, IDS_NORMAL);
    EXPECT_EQ(Box(2, 3, 9, 7), Bevel(9, 7, false, kDriShine, kDriFace, kDriShadow));
    EXPECT_EQ(PenAt(bm_, 1, 3), kUntouched);
    EXPECT_EQ(PenAt(bm_, 11, 3), kUntouched);
    Ask(o, 0);
    Draw(o, 20, 3, IDS_SELECTED);
    EXPECT_EQ(Box(20, 3, 9, 7), Bevel(9, 7, true, kShine, kFace, kShadow));
    Object *three = Make("ridgebar3", 9, 7);
    Ask(three, 0);
    Draw(three, 40, 3, IDS_NORMAL);
    EXPECT_EQ(Box(40, 3, 9, 7), Bevel(9, 7, false, kShine, kPen1, kShadow));
    IIntuition->DisposeObject(three);
    IIntuition->DisposeObject(o);

    for (LONG size : {3, 2}) {
        SCOPED_TRACE(size);
        o = Make("ridgebar2", size, size);
        Ask(o, 0);
        Draw(o, 2, 20, IDS_NORMAL);
        auto expected = Bevel(size, size, false, kShine, kFace, kShadow);
        EXPECT_EQ(Box(2, 20, size, size), expected);
        IIntuition->DisposeObject(o);
        Clear();
    }
    IExec->CloseLibrary(lib3);
    IExec->CloseLibrary(lib);
}

// The grip: a 16 x 40 knob centres it at (x0 + 6, y0 + 20), one pixel lower while
// selected; a 40 x 16 knob keeps it when selected; a 6 x 10 knob and "ridgebar2" have none.
TEST_F(RidgebarTest, TheGripSitsInTheMiddle) {
    Library *lib = IExec->OpenLibrary("ridgebar.image", 0), *lib2 = IExec->OpenLibrary("ridgebar2.image", 0);
    ASSERT_NE(lib, nullptr);
    ASSERT_NE(lib2, nullptr);
    struct Case {
        const char *cls;
        LONG w, h;
        ULONG state;
        LONG cx, cy; // -1: no grip
    };
    const Case kCases[] = {
        {"ridgebar", 16, 40, IDS_NORMAL, 6, 20},  {"ridgebar", 16, 40, IDS_SELECTED, 6, 21},
        {"ridgebar", 40, 16, IDS_NORMAL, 18, 8},  {"ridgebar", 40, 16, IDS_SELECTED, 18, 8},
        {"ridgebar", 6, 10, IDS_NORMAL, -1, -1},  {"ridgebar2", 16, 40, IDS_NORMAL, -1, -1},
    };
    const LONG dark[][2] = {{1, -2}, {2, -2}, {0, -1}, {0, 0}, {1, -1}}, light[][2] = {{2, 1}, {1, 1}, {3, 0}, {3, -1}, {2, 0}};
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.w) + "x" + std::to_string(c.h) + " state " +
                     std::to_string(c.state));
        Clear();
        Object *o = Make(c.cls, c.w, c.h);
        ASSERT_NE(o, nullptr);
        Ask(o, c.w > c.h);
        Draw(o, 4, 5, c.state);
        auto expected = Bevel(c.w, c.h, c.state == IDS_SELECTED, kShine, kFace, kShadow);
        if (c.cx >= 0) {
            for (const auto &d : dark) expected[c.cy + d[1]][c.cx + d[0]] = kShadow;
            for (const auto &d : light) expected[c.cy + d[1]][c.cx + d[0]] = kShine;
        }
        EXPECT_EQ(Box(4, 5, c.w, c.h), expected);
        IIntuition->DisposeObject(o);
    }
    IExec->CloseLibrary(lib2);
    IExec->CloseLibrary(lib);
}

// Without a rastport nothing is drawn and nothing breaks.
TEST_F(RidgebarTest, ADrawWithoutARastportDrawsNothing) {
    Library *lib = IExec->OpenLibrary("ridgebar.image", 0);
    ASSERT_NE(lib, nullptr);
    Object *o = Make("ridgebar", 16, 40);
    impDraw m{IM_DRAW, nullptr, {0, 0}, IDS_NORMAL, &dri_, {0, 0}};
    EXPECT_EQ(IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&m)), 0u);
    IIntuition->DisposeObject(o);
    IExec->CloseLibrary(lib);
}

} // namespace
