// System alerts while the window system's view shows a board screen: drawn into the
// board's card memory (read back while the alert waits, from the board's vertical-sync
// function, which the test takes over), ended by the mouse buttons pressed through the
// input path or by the frame budget, and everything put back afterwards. Without
// AlertSupport, the window system's own alert.
#include "../../tests/board_fixture.h"
#include <graphics/gfxbase.h>
#include <graphics/view.h>
#include <intuition/intuitionbase.h>
#include <intuition/screens.h>
#include <interfaces/intuition.h>
#include <interfaces/graphics.h>
#include <tavro/host.h>
#include <tavro/input_driver.h>
#include <tavro/library_interface.h>
#include <vidcore/board_offsets.h>
#include <vidcore/pixel_format.h>
#include <vidcore/records.h>
#include <vector>

namespace vidcore_test {
namespace {

// What the board's vertical-sync function sees during an alert: the frames, the picture
// and the colours at the first one, and the buttons pressed and released at given frames.
struct AlertWatch {
    const UBYTE *card = nullptr;
    ULONG bytesPerRow = 0, rows = 0;
    const ColorMap *colours = nullptr;
    GfxIFace *gfx = nullptr;
    ULONG frames = 0;
    std::vector<UBYTE> picture;
    ULONG rgb[6] = {};
    ULONG pressAt = 0; // 0: never
    std::vector<UWORD> buttons;
    bool pressed = false;
};
AlertWatch *gWatch = nullptr;

void WatchVSync(BoardContext *, LONG which) {
    AlertWatch &w = *gWatch;
    if (which != 1) return;
    if (w.frames++ == 0) {
        w.picture.assign(w.card, w.card + w.bytesPerRow * w.rows);
        w.gfx->GetRGB32(w.colours, 0, 2, w.rgb);
    }
    if (w.pressAt && w.frames == w.pressAt) {
        for (UWORD b : w.buttons) tavro::driver::PressButton(b);
        w.pressed = true;
    } else if (w.pressed && w.frames == w.pressAt + 2) {
        for (UWORD b : w.buttons) tavro::driver::ReleaseButton(b);
        w.pressed = false;
    }
}

class BoardAlertTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        if (HasFatalFailure()) return;
        // A model board with 4 MB, room for a 1024 x 768 screen in 16 bits.
        tavro::hw::ModelBoardChip::Placement where;
        where.memoryBytes = 4UL << 20;
        chips_.push_back(std::make_unique<tavro::hw::ModelBoardChip>("modelboard", where));
        chip_ = chips_.back().get();
        CONST_STRPTR tools[] = {"HSYNCMAX=70000", "MODE=1024x768@60", nullptr};
        board_ = vc_->InitBoardTags("modelcard", VCBT_ToolTypes, tools, TAG_DONE);
        ASSERT_NE(board_, nullptr);
        ASSERT_EQ(vc_->CreateScreenModes(board_), 1u);
        for (const MinNode *n = board_->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
            if (rec->width == 1024 && (rec->displayId >> 20) != 0xFFF) mode_ = rec->displayId;
        }
        ASSERT_NE(mode_, 0u);
        // The desktop's kind of screen: 16 bits, a vidcore bitmap in card memory.
        screen_ = intuition_->OpenScreenTags(nullptr, SA_DisplayID, mode_ | 0x102, SA_Depth, 16, SA_Quiet, TRUE, TAG_END);
        ASSERT_NE(screen_, nullptr);
        // The picture under the alert: pen 5, with a box of pen 9 across the alert's edge.
        gfx_->SetAPen(&screen_->RastPort, 5);
        gfx_->FillRastRect(&screen_->RastPort, 0, 0, 1023, 767);
        gfx_->SetAPen(&screen_->RastPort, 9);
        gfx_->FillRastRect(&screen_->RastPort, 100, 30, 300, 90);
        for (ULONG pen : {0u, 1u}) gfx_->SetRGB32(&screen_->ViewPort, pen, 0x10000000 * (pen + 3), 0x20000000, 0x30000000);
        gfx_->GetRGB32(screen_->ViewPort.ColorMap, 0, 2, colours_);
        // The window system's view with the screen in front, as the window system loads it.
        ib_ = reinterpret_cast<IntuitionBase *>(intuition_.library());
        savedView_ = ib_->ViewLord.ViewPort;
        screen_->ViewPort.Next = nullptr;
        ib_->ViewLord.ViewPort = &screen_->ViewPort;
        gfx_->ShowView(&ib_->ViewLord);
        rec_ = static_cast<BoardBitMap *>(board_->DisplayedRecord);
        ASSERT_NE(rec_, nullptr);
        base()->optionFlags |= OPTF_ALERTS;
        watch_.card = static_cast<const UBYTE *>(rec_->surface.address);
        watch_.bytesPerRow = ULONG(rec_->surface.bytesPerRow);
        watch_.rows = 768;
        watch_.colours = screen_->ViewPort.ColorMap;
        watch_.gfx = gfx_.get();
        gWatch = &watch_;
        board_->WaitVSync = reinterpret_cast<APTR>(WatchVSync);
        before_ = Card();
    }
    void TearDown() override {
        if (ib_) {
            gfx_->ShowView(nullptr);
            ib_->ViewLord.ViewPort = savedView_;
        }
        if (screen_) intuition_->CloseScreen(screen_);
        gWatch = nullptr;
        BoardTest::TearDown();
    }
    std::vector<UBYTE> Card() const { return std::vector<UBYTE>(watch_.card, watch_.card + watch_.bytesPerRow * 768); }
    // An RGB16 pixel, high byte first.
    UWORD At(const std::vector<UBYTE> &picture, LONG x, LONG y) const {
        const UBYTE *p = &picture[y * watch_.bytesPerRow + 2 * x];
        return UWORD(p[0] << 8 | p[1]);
    }
    // The pixels of a row between two columns that differ from a colour.
    LONG Off(const std::vector<UBYTE> &picture, LONG y, LONG x0, LONG x1, UWORD colour) const {
        LONG n = 0;
        for (LONG x = x0; x < x1; x++) n += At(picture, x, y) != colour;
        return n;
    }
    // Everything the alert changed is back: picture, colours 0 and 1.
    void ExpectRestored() {
        EXPECT_TRUE(Card() == before_) << "the picture in card memory";
        ULONG rgb[6];
        gfx_->GetRGB32(screen_->ViewPort.ColorMap, 0, 2, rgb);
        for (int k = 0; k < 6; k++) EXPECT_EQ(rgb[k], colours_[k]) << "colour component " << k;
    }

    BoardContext *board_ = nullptr;
    ULONG mode_ = 0;
    Screen *screen_ = nullptr;
    IntuitionBase *ib_ = nullptr;
    ViewPort *savedView_ = nullptr;
    BoardBitMap *rec_ = nullptr;
    AlertWatch watch_;
    std::vector<UBYTE> before_;
    ULONG colours_[6] = {};
    tavro::LibraryInterface<IntuitionIFace> intuition_{"intuition.library", 0};
    tavro::LibraryInterface<GfxIFace> gfx_{"graphics.library", 0};
};

// 4-bit colour components as the RGB16 pixel the board shows.
constexpr UWORD Rgb16(UWORD r4, UWORD g4, UWORD b4) {
    return UWORD(((r4 * 17) >> 3) << 11 | ((g4 * 17) >> 2) << 5 | ((b4 * 17) >> 3));
}
constexpr UWORD kBackdrop = Rgb16(1, 1, 1), kAmber = Rgb16(15, 10, 2), kRed = Rgb16(15, 2, 0);

// One line "MEMORY" at (10, 20).
const UBYTE kAlertText[] = {0, 10, 20, 'M', 'E', 'M', 'O', 'R', 'Y', 0, 0};

TEST_F(BoardAlertTest, TheAlertIsDrawnOnTheBoardCentredAndEverythingComesBack) {
    ASSERT_NE(rec_, nullptr);
    EXPECT_EQ(intuition_->ShowTimedAlert(0x01000005, reinterpret_cast<CONST_STRPTR>(kAlertText), 40, 100), 0)
        << "the time ran out";
    EXPECT_EQ(watch_.frames, 100u) << "100 fiftieths of a second on a 60 Hz mode: 100 x (60 / 50) frames";
    const std::vector<UBYTE> &shown = watch_.picture;
    ASSERT_FALSE(shown.empty());
    // The frame: rows 0-5 and 34-39 and columns 0-5 and 1018-1023 of the 1024 x 40 area in
    // pen 1; inside pen 0 but for the text; below the area the picture.
    for (LONG y : {0, 5, 34, 39}) EXPECT_EQ(Off(shown, y, 0, 1024, kAmber), 0) << "frame row " << y;
    for (LONG y : {6, 25, 33}) {
        EXPECT_EQ(Off(shown, y, 0, 6, kAmber) + Off(shown, y, 1018, 1024, kAmber), 0) << "frame sides, row " << y;
        EXPECT_EQ(Off(shown, y, 6, 1018, kBackdrop), 0) << "cleared, row " << y;
    }
    for (LONG x : {50, 150, 1000}) EXPECT_EQ(At(shown, x, 40), At(before_, x, 40)) << "the picture below, at " << x;
    // The text, 192 pixels right of its place on the 1024-pixel mode, in rows above its
    // baseline at 20.
    LONG first = 1024, last = -1;
    for (LONG y = 7; y <= 22; y++)
        for (LONG x = 6; x < 1018; x++)
            if (At(shown, x, y) == kAmber) first = std::min(first, x), last = std::max(last, x);
    EXPECT_GE(first, 10 + 192);
    EXPECT_LE(first, 10 + 192 + 2);
    EXPECT_LT(last, 10 + 192 + 6 * 16) << "six glyphs";
    EXPECT_EQ(watch_.rgb[0], 0x11111111u) << "colour 0 is (1, 1, 1)";
    EXPECT_EQ(watch_.rgb[3], 0xFFFFFFFFu) << "colour 1 is (15, 10, 2)";
    EXPECT_EQ(watch_.rgb[4], 0xAAAAAAAAu);
    EXPECT_EQ(watch_.rgb[5], 0x22222222u);
    ExpectRestored();
}

TEST_F(BoardAlertTest, ButtonsEndTheAlertAndADeadEndAlertFillsTheDisplay) {
    ASSERT_NE(rec_, nullptr);
    const struct {
        const char *what;
        ULONG number, time;
        ULONG pressAt;
        std::vector<UWORD> buttons;
        LONG result;
    } cases[] = {
        {"left button", 0x01000005, 100, 3, {IECODE_LBUTTON}, 1},
        {"right button", 0x01000005, 100, 3, {IECODE_RBUTTON}, 0},
        {"both buttons", 0x01000005, 100, 4, {IECODE_LBUTTON, IECODE_RBUTTON}, 2},
        {"a dead end, without a time limit", 0x81000005, 0xFFFFFFFF, 250, {IECODE_LBUTTON}, 1},
    };
    for (const auto &c : cases) {
        watch_.frames = 0;
        watch_.pressAt = c.pressAt;
        watch_.buttons = c.buttons;
        const LONG result = c.time == 0xFFFFFFFF
                                ? intuition_->ShowAlert(c.number, reinterpret_cast<CONST_STRPTR>(kAlertText), 40)
                                : intuition_->ShowTimedAlert(c.number, reinterpret_cast<CONST_STRPTR>(kAlertText), 40,
                                                             c.time);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_GE(watch_.frames, c.pressAt) << c.what << ": waited for the button, past any budget";
        EXPECT_LE(watch_.frames, c.pressAt + 3) << c.what << ": and until its release";
        ExpectRestored();
        if (c.number & 0x80000000) {
            // The whole display: the frame at its bottom, cleared to pen 0 in between.
            const std::vector<UBYTE> &shown = watch_.picture;
            EXPECT_EQ(Off(shown, 767, 0, 1024, kRed), 0) << c.what;
            EXPECT_EQ(Off(shown, 400, 6, 1018, kBackdrop), 0) << c.what;
            EXPECT_EQ(watch_.rgb[3], 0xFFFFFFFFu) << "colour 1 is (15, 2, 0)";
            EXPECT_EQ(watch_.rgb[4], 0x22222222u);
            EXPECT_EQ(watch_.rgb[5], 0u);
        }
    }
}

TEST_F(BoardAlertTest, WithoutAlertSupportOrTheBoardInFrontTheWindowSystemShowsIt) {
    ASSERT_NE(rec_, nullptr);
    const struct {
        const char *what;
        bool support, boardInFront;
    } cases[] = {{"AlertSupport off", false, true}, {"the planar display in front", true, false}};
    for (const auto &c : cases) {
        if (!c.support) base()->optionFlags &= ~OPTF_ALERTS;
        Screen *planar = nullptr;
        if (!c.boardInFront) {
            planar = intuition_->OpenScreenTags(nullptr, SA_DisplayID, 0x8000, SA_Depth, 2, SA_Quiet, TRUE, TAG_END);
            ASSERT_NE(planar, nullptr);
            planar->ViewPort.Next = nullptr;
            ib_->ViewLord.ViewPort = &planar->ViewPort;
            gfx_->ShowView(&ib_->ViewLord);
        }
        tavro::TakeRequesterLog();
        tavro::QueueRequesterAnswers({1});
        watch_.frames = 0;
        EXPECT_EQ(intuition_->ShowTimedAlert(0x01000005, reinterpret_cast<CONST_STRPTR>(kAlertText), 40, 100), 1)
            << c.what;
        const std::vector<tavro::RequesterRecord> log = tavro::TakeRequesterLog();
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_EQ(log[0].kind, "alert") << c.what;
        EXPECT_EQ(watch_.frames, 0u) << c.what << ": nothing on the board";
        EXPECT_TRUE(Card() == before_) << c.what;
        base()->optionFlags |= OPTF_ALERTS;
        if (planar) {
            ib_->ViewLord.ViewPort = &screen_->ViewPort;
            gfx_->ShowView(&ib_->ViewLord);
            intuition_->CloseScreen(planar);
        }
    }
}

// An 8-bit screen of bit planes that the board shows through a chunky copy in card memory:
// the alert is drawn where the board shows it, and the planes, the copy and the bitmap's
// plane pointers are as before once it is over.
TEST_F(BoardAlertTest, AnAlertOnAPlanarScreenShowsOnTheBoardAndLeavesItsPlanesAlone) {
    ASSERT_NE(rec_, nullptr);
    BitMap planes{};
    gfx_->SetUpBitMap(&planes, 8, 1024, 768);
    const ULONG planeBytes = ULONG(planes.BytesPerRow) * 768;
    std::vector<std::vector<UBYTE>> memory(8, std::vector<UBYTE>(planeBytes));
    for (ULONG p = 0; p < 8; p++) {
        for (ULONG i = 0; i < planeBytes; i++) memory[p][i] = UBYTE(i * 29 + p * 71 + 3);
        planes.Planes[p] = memory[p].data();
    }
    const std::vector<std::vector<UBYTE>> picture = memory;
    const BitMap header = planes;
    Screen *planar = intuition_->OpenScreenTags(nullptr, SA_DisplayID, mode_ & ~0x303u, SA_Depth, 8, SA_BitMap,
                                                &planes, SA_Quiet, TRUE, TAG_END);
    ASSERT_NE(planar, nullptr);
    planar->ViewPort.Next = nullptr;
    ib_->ViewLord.ViewPort = &planar->ViewPort;
    gfx_->ShowView(&ib_->ViewLord);
    const auto *rec = static_cast<const BoardBitMap *>(board_->DisplayedRecord);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->bitMap, &planes);
    ASSERT_EQ(rec->surface.pixelFormat, ULONG(PIXFMT_CLUT8));
    watch_.card = static_cast<const UBYTE *>(rec->surface.address);
    watch_.bytesPerRow = ULONG(rec->surface.bytesPerRow);
    watch_.colours = planar->ViewPort.ColorMap;
    const std::vector<UBYTE> card = Card();
    watch_.frames = 0;

    EXPECT_EQ(intuition_->ShowTimedAlert(0x01000005, reinterpret_cast<CONST_STRPTR>(kAlertText), 40, 5), 0);
    ASSERT_FALSE(watch_.picture.empty());
    auto pens = [&](LONG y, LONG x0, LONG x1, UBYTE pen) {
        LONG off = 0;
        for (LONG x = x0; x < x1; x++) off += watch_.picture[y * watch_.bytesPerRow + x] != pen;
        return off;
    };
    EXPECT_EQ(pens(0, 0, 1024, 1), 0) << "the frame's top row on the board";
    EXPECT_EQ(pens(33, 6, 1018, 0), 0) << "cleared inside the frame";
    EXPECT_EQ(pens(25, 0, 6, 1) + pens(25, 1018, 1024, 1), 0) << "the frame's sides";
    EXPECT_TRUE(Card() == card) << "the picture on the board is back";
    for (ULONG p = 0; p < 8; p++) {
        EXPECT_EQ(planes.Planes[p], header.Planes[p]) << "plane pointer " << p;
        EXPECT_TRUE(memory[p] == picture[p]) << "plane " << p;
    }
    ib_->ViewLord.ViewPort = &screen_->ViewPort;
    gfx_->ShowView(&ib_->ViewLord);
    intuition_->CloseScreen(planar);
}

} // namespace
} // namespace vidcore_test
