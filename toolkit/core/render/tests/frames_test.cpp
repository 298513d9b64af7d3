// Frame designs: the FrameSpec text, the measurements, and every design drawn in a small
// box into a real rastport, compared with pictures drawn from the design table.
#include "../../tests/drawing_fixture.h"
#include <kel/frame.h>
#include <fstream>

namespace kel::testing {
namespace {

// The pictures of tests/fixtures/frame_goldens.txt by "design n state s".
std::map<std::pair<int, int>, std::vector<std::string>> Goldens() {
    std::map<std::pair<int, int>, std::vector<std::string>> pictures;
    std::ifstream in(KEL_FIXTURE_DIR "/frame_goldens.txt");
    std::string line;
    // Points at the picture being filled. Entries of a std::map stay where they are when others
    // are added, so the pointer holds until the next heading; lines before the first heading are
    // dropped.
    std::vector<std::string> *current = nullptr;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        int design, state;
        if (sscanf(line.c_str(), "design %d state %d", &design, &state) == 2) current = &pictures[{design, state}];
        else if (current) current->push_back(line);
    }
    return pictures;
}

class FramesTest : public ScreenDrawingTest {
protected:
    void SetUp() override {
        ScreenDrawingTest::SetUp();
        // Without a render info there is nothing to prepare; canvas_ then stays null, which
        // TearDown allows for.
        if (!ri_) return;
        // Pens 1-5 for shine, half-shine, background, half-shadow and shadow.
        for (UWORD k = 0; k < KELPEN_COUNT; k++) ri_->PenTable[k] = UWORD(k + 1);
        // Four planes give pens 0 to 15, so kBlank is the highest one and stays apart from the
        // frame pens set above.
        canvas_ = IGraphics->AllocBitMap(kWidth, kHeight, 4, BMF_CLEAR, nullptr);
        IGraphics->InitRastPort(&rp_);
        rp_.BitMap = canvas_;
        ri_->RastPort = &rp_;
    }
    void TearDown() override {
        // The rastport is a member of this fixture, so the render info must let go of it before
        // the base class tears down.
        if (ri_) ri_->RastPort = nullptr;
        if (canvas_) IGraphics->FreeBitMap(canvas_);
        ScreenDrawingTest::TearDown();
    }
    // The frame drawn in a 12 x 9 box at (1, 1) of a blank canvas, as text.
    std::vector<std::string> Draw(ULONG frame, ULONG state) {
        IGraphics->SetAPen(&rp_, kBlank);
        IGraphics->FillRastRect(&rp_, 0, 0, kWidth - 1, kHeight - 1);
        // The box spans x 1 to 12 and y 1 to 9, which leaves a margin of one pixel on every side
        // of the canvas to show up stray drawing.
        kel_->KELP_DrawFrame(ri_, frame, 1, 1, 12, 9, state);
        std::vector<std::string> rows;
        for (const auto &row : Pixels(&rp_, 0, 0, kWidth, kHeight)) {
            std::string text;
            for (LONG pen : row) text += pen == kBlank ? '.' : char('0' + pen);
            rows.push_back(text);
        }
        return rows;
    }
    // A frame argument is either a small design number or the address of a description text, both
    // passed as a ULONG.
    static ULONG Spec(const char *text) { return reinterpret_cast<ULONG>(text); }
    static constexpr LONG kWidth = 14, kHeight = 11, kBlank = 15;
    BitMap *canvas_ = nullptr;
    RastPort rp_;
};

TEST_F(FramesTest, SpecCharactersSelectDesigns) {
    // Turns a design record into its number by its distance from the record of design 0; -1 stands
    // for no record.
    auto design = [&](ULONG frame) -> int {
        const UBYTE *record = kel_->KELP_GetFrame(frame);
        const UBYTE *first = kel_->KELP_GetFrame(0);
        return record ? int((record - first) / sizeof(KEL_FrameDesign)) : -1;
    };
    // Besides hex digits in either case, characters count by their distance from '0': ';' is 11
    // and '?' is 15. Beyond the ends the value is held, so '/' gives 0 and '@', at distance 16,
    // gives 15. Only ':' selects no design at all, and an empty text means design 0.
    struct Case {
        const char *spec;
        int design;
    } cases[] = {{"200000", 2}, {"F00000", 15}, {"f00000", 15}, {"A00000", 10}, {"E00000", 14}, {";00000", 11},
                 {">00000", 14}, {"?00000", 15}, {"@00000", 15}, {"900000", 9}, {"/00000", 0}, {"", 0},
                 {"B", 11},      {":00000", -1}};
    for (const Case &c : cases) EXPECT_EQ(design(Spec(c.spec)), c.design) << '"' << c.spec << '"';
    for (ULONG n = 0; n < KEL_FRAME_DESIGNS; n++) EXPECT_EQ(design(n), int(n));
    EXPECT_EQ(kel_->KELP_GetFrame(2), kel_->KELP_GetFrame(Spec("200000")));
    auto *oval = reinterpret_cast<const KEL_FrameDesign *>(kel_->KELP_GetFrame(5));
    EXPECT_EQ((std::vector<int>{oval->LeftWidth, oval->RightWidth, oval->TopWidth, oval->BottomWidth}),
              (std::vector<int>{4, 4, 1, 1}));
    EXPECT_EQ(reinterpret_cast<const KEL_FrameDesign *>(kel_->KELP_GetFrame(6))->Flags, 1u);
    EXPECT_EQ(reinterpret_cast<const KEL_FrameDesign *>(kel_->KELP_GetFrame(7))->Flags, 0u);
}

TEST_F(FramesTest, Measurements) {
    auto attrs = [&](ULONG frame) {
        std::vector<LONG> values;
        // Runs one past the valid attributes at both ends; 0 and 16 must answer -1.
        for (ULONG a = 0; a <= 16; a++) values.push_back(kel_->KELP_GetFrameAttr(nullptr, frame, a));
        return values;
    };
    //                                  0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16
    EXPECT_EQ(attrs(Spec("211122")), (std::vector<LONG>{-1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 1, 4, 6, -1}));
    // A bare design number has no inner spacing, so 9 to 12 repeat the border widths of 1 to 4,
    // and 14 and 15 are their sums across and down: 4 + 4 = 8 and 1 + 1 = 2.
    EXPECT_EQ(attrs(5), (std::vector<LONG>{-1, 4, 4, 1, 1, 0, 0, 0, 0, 4, 4, 1, 1, 0, 8, 2, -1}));
    // No design means no borders, leaving just the spacings: K is 20, 3 is 3, Z is held at 20 and
    // '/' is 0. The totals are 20 + 3 = 23 and 20 + 0 = 20.
    EXPECT_EQ(attrs(Spec(":0K3Z/")), (std::vector<LONG>{-1, 0, 0, 0, 0, 20, 3, 20, 0, 20, 3, 20, 0, 0, 23, 20, -1}));
    EXPECT_EQ(attrs(Spec("3")), (std::vector<LONG>{-1, 2, 2, 2, 2, 0, 0, 0, 0, 2, 2, 2, 2, 0, 4, 4, -1}));
    // Letters go on from 9, so A is 10 and J is 19, with 20 as the ceiling. Other characters count
    // from '0', which makes '@' 16, and a space, lying below '0', gives 0.
    struct Spacing {
        const char *spec;
        LONG left;
    } spacings[] = {{"20K000", 20}, {"20Z000", 20}, {"20J000", 19}, {"20A000", 10}, {"20@000", 16},
                    {"20:000", 10}, {"209000", 9},  {"20 000", 0}};
    for (const Spacing &s : spacings)
        EXPECT_EQ(kel_->KELP_GetFrameAttr(nullptr, Spec(s.spec), KELFA_INNERLEFT), s.left) << s.spec;
}

TEST_F(FramesTest, EveryDesignDrawsItsPictureInASmallBox) {
    auto goldens = Goldens();
    // Stops here when the picture file is missing or cut short; the loop below would otherwise
    // pass without comparing anything.
    ASSERT_EQ(goldens.size(), 31u);
    for (const auto &[key, picture] : goldens) {
        auto [design, state] = key;
        EXPECT_EQ(Draw(ULONG(design), ULONG(state)), picture) << "design " << design << " state " << state;
        // The recessed flag of a description turns the states round.
        char spec[] = "000000";
        spec[0] = "0123456789ABCDEF"[design];
        spec[1] = '1';
        // The flag in the text and the opposite state cancel out, so the same picture has to
        // appear.
        EXPECT_EQ(Draw(Spec(spec), ULONG(!state)), picture) << spec << " state " << !state;
    }
}

TEST_F(FramesTest, DrawingStaysInsideTheBordersAndChangesOnlyTheAPen) {
    for (ULONG design = 0; design < KEL_FRAME_DESIGNS; design++)
        for (ULONG state : {0u, 1u}) {
            // Draw sets only the A pen, so these two values must still be there afterwards.
            IGraphics->SetBPen(&rp_, 7);
            IGraphics->SetDrMd(&rp_, JAM2);
            auto rows = Draw(design, state);
            EXPECT_EQ(rp_.BgPen, 7);
            EXPECT_EQ(rp_.DrawMode, JAM2);
            const LONG l = kel_->KELP_GetFrameAttr(nullptr, design, KELFA_LEFT),
                       r = kel_->KELP_GetFrameAttr(nullptr, design, KELFA_RIGHT),
                       t = kel_->KELP_GetFrameAttr(nullptr, design, KELFA_TOP),
                       b = kel_->KELP_GetFrameAttr(nullptr, design, KELFA_BOTTOM);
            int inside = 0;
            for (LONG y = 0; y < kHeight; y++)
                for (LONG x = 0; x < kWidth; x++) {
                    // What lies within the borders. Design 5, with widths 4, 4, 1 and 1, leaves x
                    // 5 to 8 and y 2 to 8.
                    bool contents = x >= 1 + l && x <= 12 - r && y >= 1 + t && y <= 9 - b;
                    bool outside = x < 1 || x > 12 || y < 1 || y > 9;
                    // Counted rather than checked pixel by pixel, so that a faulty design reports
                    // once.
                    if ((contents || outside) && rows[size_t(y)][size_t(x)] != '.') inside++;
                }
            EXPECT_EQ(inside, 0) << "design " << design << " state " << state;
        }
}

TEST_F(FramesTest, ProgramsMoveAndDrawRelativeToTheCorners) {
    std::vector<std::string> calls;
    {
        GfxSpy<void(GfxIFace *, RastPort *, ULONG)> pens(offsetof(GfxIFace, SetAPen),
                                                         [&](RastPort *, ULONG p) { calls.push_back("pen " + std::to_string(p)); });
        GfxSpy<void(GfxIFace *, RastPort *, WORD, WORD)> moves(offsetof(GfxIFace, Move), [&](RastPort *, WORD x, WORD y) {
            calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        });
        GfxSpy<void(GfxIFace *, RastPort *, WORD, WORD), 1> draws(offsetof(GfxIFace, Draw), [&](RastPort *, WORD x, WORD y) {
            calls.push_back("draw " + std::to_string(x) + "," + std::to_string(y));
        });
        kel_->KELP_DrawFrame(ri_, 2, 10, 20, 30, 40, 0); // right 39, bottom 59
        kel_->KELP_DrawFrame(ri_, 0, 10, 20, 30, 40, 0);
        kel_->KELP_DrawFrame(ri_, Spec(":20000"), 10, 20, 30, 40, 0);
    }
    // One frame's worth of calls: design 0 and the ':' description are expected to add none. Left
    // and top come in the shine pen, right and bottom in the shadow pen, and the two corners where
    // they meet are single points in the background pen.
    EXPECT_EQ(calls, (std::vector<std::string>{"pen 1", "move 10,58", "draw 10,20", "move 11,20", "draw 38,20", "pen 5",
                                               "move 39,21", "draw 39,58", "move 39,59", "draw 11,59", "pen 3",
                                               "move 39,20", "draw 39,20", "move 10,59", "draw 10,59"}));
}

TEST_F(FramesTest, SelectionsOfSpecAndStateCancelOut) {
    EXPECT_EQ(Draw(Spec("B10000"), 1), Draw(11, 0));
    EXPECT_EQ(Draw(Spec("B10000"), 0), Draw(11, 1));
    auto selected = Draw(2, 1);
    // Row 1 is the top row of the box. The 11 characters cover x 1 to 11 and leave out the corner
    // at x 12, which has a pen of its own.
    EXPECT_EQ(selected[1].substr(1, 11), "55555555555") << "the top edge comes out dark";
    EXPECT_EQ(selected[5][1], '5') << "so does the left";
}

} // namespace
} // namespace kel::testing
