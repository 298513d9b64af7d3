// The 2D calls through the chip driver, drawn by the Radeon model's engine into video
// memory, against vidcore's software twins on a copy of the same pixels.
#include "radeon_board_fixture.h"
#include <vidcore/pixel_format.h>
#include <cstring>
#include <functional>
#include <vector>

using namespace radeon2d_test;
using tavro::hw::RadeonChip;

namespace {

constexpr ULONG kPitch = 2048; // bytes per row of both surfaces, unless a case needs more
constexpr ULONG kRows = 96;

class AccelTest : public RadeonBoardTest {
protected:
    // A board of the given chip; two surfaces in its card memory with the same pixels: the
    // driver draws into the first, the software twin into the second. `skew` moves the
    // surfaces off a 1 KB boundary.
    BoardContext *Up(RadeonChip::Config config = R100()) {
        Plug(config);
        board_ = InitBoard();
        return board_;
    }
    void Surfaces(ULONG format, ULONG skew, ULONG pitch = kPitch, ULONG rows = kRows) {
        pitch_ = pitch, rows_ = rows;
        const ULONG base = (board_->MemoryBase + 0x100000) & ~0x3FFu;
        const ULONG apart = (pitch * rows + 0x7FFFF) & ~0x7FFFFu;
        for (int k = 0; k < 2; k++) {
            s_[k] = {};
            s_[k].Memory = base + k * apart + skew;
            s_[k].BytesPerRow = WORD(pitch);
            s_[k].Format = format;
        }
        ULONG seed = 12345;
        for (ULONG i = 0; i < pitch * rows; i++) {
            seed = seed * 1103515245 + 12345;
            Pixels(0)[i] = Pixels(1)[i] = UBYTE(seed >> 16);
        }
        original_.assign(Pixels(0), Pixels(0) + pitch * rows);
    }
    UBYTE *Pixels(int k) const { return reinterpret_cast<UBYTE *>(s_[k].Memory); }
    void Idle() { Call(board_, BOARD_WAIT_BLITTER_IDLE); }
    // Where the two surfaces differ, as "row,column" of the first byte; "nothing drawn"
    // when the driver left its surface as it was.
    std::string Differences() {
        Idle();
        if (!memcmp(Pixels(0), original_.data(), original_.size())) return "nothing drawn";
        for (ULONG i = 0; i < pitch_ * rows_; i++)
            if (Pixels(0)[i] != Pixels(1)[i])
                return std::to_string(i / pitch_) + "," + std::to_string(i % pitch_) + ": " +
                       std::to_string(Pixels(0)[i]) + " drawn, " + std::to_string(Pixels(1)[i]) + " in software";
        return "";
    }

    BoardContext *board_ = nullptr;
    SurfaceInfo s_[2];
    ULONG pitch_ = kPitch, rows_ = kRows;
    std::vector<UBYTE> original_;
};

struct Format {
    ULONG format, pen, mask;
};
const Format kFormats[] = {{PIXFMT_CLUT8, 0x5A, 0xFF},
                           {PIXFMT_CLUT8, 0xA5, 0x0F},
                           {PIXFMT_RGB16, 0xF81F, 0xFF},
                           {PIXFMT_ARGB32, 0x80FF2040, 0xFF}};
constexpr ULONG kSkews[] = {0, 0x100};

} // namespace

TEST_F(AccelTest, FillsEqualTheSoftwareFill) {
    ASSERT_NE(Up(), nullptr);
    EXPECT_TRUE(board_->BoardFlags & BOARDF_ACCELERATOR);
    for (const Format &f : kFormats)
        for (ULONG skew : kSkews) {
            SCOPED_TRACE(std::to_string(f.format) + " mask " + std::to_string(f.mask) + " skew " + std::to_string(skew));
            Surfaces(f.format, skew);
            for (int k = 0; k < 2; k++)
                Call(board_, k ? BOARD_FILL_RECT_FALLBACK : BOARD_FILL_RECT, &s_[k], LONG(3), LONG(5), LONG(61),
                     LONG(40), f.pen, f.mask, f.format);
            EXPECT_EQ(Differences(), "");
        }
}

TEST_F(AccelTest, CopiesEqualTheSoftwareCopyInEveryOverlap) {
    ASSERT_NE(Up(), nullptr);
    struct Copy {
        LONG sx, sy, dx, dy, w, h;
    };
    const Copy kCopies[] = {{0, 0, 100, 50, 80, 30},  // apart
                            {10, 10, 14, 13, 50, 40}, // right of and below its source: backwards
                            {14, 13, 10, 10, 50, 40}, // left of and above: forwards
                            {20, 10, 10, 30, 60, 20}, // left of and below
                            {10, 30, 20, 10, 60, 20}};
    for (const Format &f : kFormats)
        for (const Copy &c : kCopies) {
            SCOPED_TRACE(std::to_string(f.format) + " from " + std::to_string(c.sx) + "," + std::to_string(c.sy));
            Surfaces(f.format, 0x100);
            for (int k = 0; k < 2; k++)
                Call(board_, k ? BOARD_COPY_RECT_FALLBACK : BOARD_COPY_RECT, &s_[k], c.sx, c.sy, c.dx, c.dy, c.w, c.h,
                     f.mask, f.format);
            EXPECT_EQ(Differences(), "");
        }
}

TEST_F(AccelTest, MintermBlitsBetweenSurfacesEqualTheSoftwareBlit) {
    ASSERT_NE(Up(), nullptr);
    for (const Format &f : {kFormats[0], kFormats[2], kFormats[3]})
        for (ULONG minterm : {12u, 3u, 6u, 8u, 14u, 0u, 15u}) {
            SCOPED_TRACE(std::to_string(f.format) + " minterm " + std::to_string(minterm));
            Surfaces(f.format, 0);
            // Each blit reads a third surface and writes one of the two.
            SurfaceInfo from = s_[0];
            from.Memory = s_[0].Memory + 0x100000 + 0x40;
            UBYTE *src = reinterpret_cast<UBYTE *>(from.Memory);
            for (ULONG i = 0; i < kPitch * kRows; i++) src[i] = UBYTE(i * 7 + i / kPitch);
            for (int k = 0; k < 2; k++)
                Call(board_, k ? BOARD_BLIT_RECT_MINTERM_FALLBACK : BOARD_BLIT_RECT_MINTERM,
                     static_cast<const SurfaceInfo *>(&from), static_cast<const SurfaceInfo *>(&s_[k]), LONG(5), LONG(7),
                     LONG(9), LONG(2), LONG(70), LONG(50), minterm, f.format);
            EXPECT_EQ(Differences(), "");
        }
}

TEST_F(AccelTest, InvertOnTheEngineFromChipCodeFiveAndInSoftwareBelow) {
    RadeonChip::Config config = R100();
    config.family = tavro::hw::RadeonFamily::R200;
    config.deviceId = 0x4966; // "Radeon 9000", the card table's code 5
    ASSERT_NE(Up(config), nullptr);
    RadeonChip &chip = *chips_.back();
    for (const Format &f : kFormats) {
        SCOPED_TRACE(f.format);
        Surfaces(f.format, 0x100);
        const ULONG before = chip.Engine().Operations();
        for (int k = 0; k < 2; k++)
            Call(board_, k ? BOARD_INVERT_RECT_FALLBACK : BOARD_INVERT_RECT, &s_[k], LONG(7), LONG(3), LONG(33), LONG(21),
                 f.mask, f.format);
        EXPECT_EQ(Differences(), "");
        EXPECT_EQ(chip.Engine().Operations(), before + 1) << "the engine inverted";
    }
    // Code 2 (the R100 board, "Radeon 7200"): the software twin inverts.
    board_->CardData[2] = 2;
    Surfaces(PIXFMT_RGB16, 0);
    const ULONG before = chip.Engine().Operations();
    Call(board_, BOARD_INVERT_RECT, &s_[0], LONG(7), LONG(3), LONG(33), LONG(21), ULONG(0xFF), ULONG(PIXFMT_RGB16));
    Call(board_, BOARD_INVERT_RECT_FALLBACK, &s_[1], LONG(7), LONG(3), LONG(33), LONG(21), ULONG(0xFF), ULONG(PIXFMT_RGB16));
    EXPECT_EQ(Differences(), "");
    EXPECT_EQ(chip.Engine().Operations(), before);
}

// A board the command-processor table lacks (the card table's Fire MV 2200) gets the
// direct writer: each pair of an operation is one store of its register, in order,
// nothing more. The fill's pairs as its registers give them.
TEST_F(AccelTest, WithoutACommandProcessorEachPairIsOneRegisterStore) {
    RadeonChip::Config config = R100();
    config.family = tavro::hw::RadeonFamily::R200;
    config.deviceId = 0x5965;
    ASSERT_NE(Up(config), nullptr);
    EXPECT_EQ(board_->ChipData[14], 0u) << "no command-processor board";
    RadeonChip &chip = *chips_.back();
    Surfaces(PIXFMT_RGB16, 0x100);
    const size_t mark = chip.Writes().size();
    Call(board_, BOARD_FILL_RECT, &s_[0], LONG(3), LONG(5), LONG(61), LONG(40), ULONG(0xF81F), ULONG(0xFF),
         ULONG(PIXFMT_RGB16));
    Idle();
    // Alignment moves the point by the 0x100 bytes below the surface's kilobyte: 128 pixels.
    const ULONG pitchOffset = (kPitch >> 6) << 22 | s_[0].Memory >> 10;
    const std::vector<std::pair<ULONG, ULONG>> expected = {
        {RADEON_DST_PITCH_OFFSET, pitchOffset},  {RADEON_DP_MIX, 0x00F00200},
        {RADEON_DP_BRUSH_FRGD_CLR, 0xF81F},      {RADEON_DP_WRITE_MASK, 0xFFFFFFFF},
        {RADEON_DP_DATATYPE, 3 | 0x40030F00},    {RADEON_DP_CNTL, 3},
        {RADEON_DST_X_Y, (3u + 128) << 16 | 5},  {RADEON_DST_WIDTH_HEIGHT, 61u << 16 | 40}};
    std::vector<std::pair<ULONG, ULONG>> stored;
    for (size_t i = mark; i < chip.Writes().size(); i++) {
        EXPECT_FALSE(chip.Writes()[i].queued);
        stored.push_back({chip.Writes()[i].reg, chip.Writes()[i].value});
    }
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(Pixels(0)[5 * kPitch + 2 * 3], 0xF8) << "drawn";
    EXPECT_EQ(Pixels(0)[5 * kPitch + 2 * 3 + 1], 0x1F);
}

// One-bit templates: rows of 6 bytes, the first bit at an offset, in two colours, with
// the background left alone, inverse and complemented; one whose first bit lies left of
// the surface's first byte; templates of more bits than one command-writer buffer holds
// (a 1024 x 300 one, long rows whose bands start inside a data word, and a band of rows of
// three data words that fills a packet to what its 14-bit count and the writer's buffer
// hold: 5459 rows, 16377 words); rows of 0 bytes
// (every row the first) and rows walking upwards (a negative row length), which the
// engine's host data cannot take and the software twin draws. On a board
// with a command processor (host-data packets through its queue) and on one without
// (the card table's Fire MV 2200, which the command-processor table lacks: register
// stores).
TEST_F(AccelTest, TemplatesEqualTheSoftwareExpansion) {
    PlugAnR100AndAnR200(0x5144, 0x5965);
    BoardContext *boards[2] = {InitBoard(), InitBoard()};
    struct Case {
        LONG x, y, w, h;
        UBYTE offset, mode;
        WORD row;      // bytes per template row
        UWORD pitch = kPitch, rows = kRows; // the surfaces'
    };
    const Case kCases[] = {
        {10, 4, 37, 20, 3, pixelengine::DrawModeTwoColour, 6},
        {10, 4, 40, 30, 0, 0, 6},
        {21, 9, 30, 11, 5, pixelengine::DrawModeInverse | pixelengine::DrawModeTwoColour, 6},
        {21, 9, 30, 11, 5, pixelengine::DrawModeInverse, 6},
        {2, 3, 20, 10, 9, pixelengine::DrawModeTwoColour, 6}, // starts left of the surface's first byte
        {0, 2, 1024, 300, 0, pixelengine::DrawModeTwoColour, 128, 4096, 310},
        {3, 5, 1000, 300, 7, pixelengine::DrawModeInverse, 130, 4096, 310},
        {3, 5, 400, 70, 13, 0, 1022},
        {3, 5, 60, 5600, 9, pixelengine::DrawModeTwoColour, 12, 256, 5610},
        {10, 4, 64, 50, 0, pixelengine::DrawModeTwoColour, 0},
        {7, 6, 60, 40, 2, 0, -8},
        {7, 6, 60, 40, 2, pixelengine::DrawModeInverse | pixelengine::DrawModeTwoColour, -8},
    };
    for (BoardContext *board : boards) {
        ASSERT_NE(board, nullptr);
        board_ = board;
        const bool queued = board->ChipData[14] != 0;
        EXPECT_EQ(queued, board->PciDeviceId == 0x5144) << "which board has the command processor";
        RadeonChip &chip = *chips_[board->PciDeviceId == 0x5144 ? 0 : 1];
        for (const Format &f : kFormats)
            for (const Case &c : kCases) {
                SCOPED_TRACE(std::to_string(board->PciDeviceId) + " " + std::to_string(f.format) + " at " +
                             std::to_string(c.x) + " size " + std::to_string(c.w) + "x" + std::to_string(c.h) +
                             " mode " + std::to_string(c.mode));
                Surfaces(f.format, 0, c.pitch, c.rows);
                // Row 0 is at the start, or at the end for rows walking upwards.
                const size_t rowBytes = c.row ? size_t(c.row < 0 ? -c.row : c.row) : 16;
                std::vector<UBYTE> bits(rowBytes * size_t(c.row ? c.h : 1));
                for (size_t i = 0; i < bits.size(); i++) bits[i] = UBYTE(i * 37 + (i >> 3) + (i >> 11));
                Template t = {};
                t.Memory = reinterpret_cast<ULONG>(bits.data() + (c.row < 0 ? bits.size() - rowBytes : 0));
                t.BytesPerRow = WORD(c.row);
                t.Offset = c.offset;
                t.DrawMode = c.mode;
                t.Foreground = f.pen;
                t.Background = f.pen ^ 0x0F0F0F0F;
                chip.Queue().ClearPackets();
                for (int k = 0; k < 2; k++)
                    Call(board_, k ? BOARD_DRAW_TEMPLATE_FALLBACK : BOARD_DRAW_TEMPLATE, &s_[k],
                         static_cast<const Template *>(&t), c.x, c.y, c.w, c.h, f.mask, f.format);
                EXPECT_EQ(Differences(), "");
                size_t packets = 0;
                for (const tavro::hw::QueuePacket &p : chip.Queue().Packets())
                    packets += p.type == 3 && p.opcode == RADEON_OP_HOSTDATA_BLT;
                EXPECT_EQ(packets > 0, queued && c.row > 0) << "host-data packets exactly where the queue takes them";
                // The clip is open again for the next call.
                EXPECT_EQ(chip.Register(RADEON_SC_TOP_LEFT), 0u);
                EXPECT_EQ(chip.Register(RADEON_SC_BOTTOM_RIGHT), 0x1FFF1FFFu);
                EXPECT_EQ(chip.Register(RADEON_SRC_SC_BOTTOM_RIGHT), 0x1FFF1FFFu);
            }
    }
}

// Rectangles the engine's 14-bit sizes cannot hold, or that hold nothing, are not started;
// an engine that never goes idle is given up on instead of holding the caller for ever.
TEST_F(AccelTest, EmptyAndOversizedRectanglesAreRefusedAndAStuckEngineIsNotWaitedForEver) {
    ASSERT_NE(Up(), nullptr);
    RadeonChip &chip = *chips_.back();
    Surfaces(PIXFMT_RGB16, 0);
    const ULONG before = chip.Engine().Operations();
    struct Size {
        LONG w, h;
    };
    for (const Size &s : {Size{0, 10}, Size{10, 0}, Size{-5, 10}, Size{10, -1}, Size{0x4000, 1}}) {
        Call(board_, BOARD_FILL_RECT, &s_[0], LONG(0), LONG(0), s.w, s.h, ULONG(0xFFFF), ULONG(0xFF),
             ULONG(PIXFMT_RGB16));
        Call(board_, BOARD_COPY_RECT, &s_[0], LONG(0), LONG(0), LONG(5), LONG(5), s.w, s.h, ULONG(0xFF),
             ULONG(PIXFMT_RGB16));
    }
    Idle();
    EXPECT_EQ(chip.Engine().Operations(), before);
    EXPECT_EQ(memcmp(Pixels(0), original_.data(), original_.size()), 0);
    chip.faults.stuckBusy = true;
    Idle();
    EXPECT_TRUE(HwRead32(Regs(board_) + RADEON_RBBM_STATUS, HWB_SYNC) & RADEON_RBBM_BUSY) << "still busy, and returned";
    chip.faults.stuckBusy = false;
}

namespace {

// A line record as vidcore hands it over: the piece of the line from (x0, y0) to (x1, y1)
// that starts `from` steps in and takes `steps` steps (the rest of the line when
// negative), its error and pattern position stepped there by the pixel engine's rule.
struct LineCase {
    const char *name;
    LONG x0, y0, x1, y1, from, steps;
    UWORD pattern, position;
    UBYTE mode;
};

LineInfo PieceOf(const LineCase &c, ULONG fg, ULONG bg) {
    const LONG dx = c.x1 - c.x0, dy = c.y1 - c.y0, ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    const bool xMajor = ax >= ay;
    const LONG a = xMajor ? ay : ax, b = xMajor ? ax : ay, sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    LONG x = c.x0, y = c.y0, e = 2 * a - b;
    for (LONG i = 0; i < c.from; i++) {
        (xMajor ? x : y) += xMajor ? sx : sy;
        if (e >= 0) (xMajor ? y : x) += xMajor ? sy : sx, e += 2 * (a - b);
        else e += 2 * a;
    }
    LineInfo info = {};
    pixelengine::LineRecord &l = info.line;
    l.X = WORD(x), l.Y = WORD(y);
    l.Count = WORD(c.steps < 0 ? b - c.from : c.steps);
    l.DeltaX = WORD(dx), l.DeltaY = WORD(dy);
    l.MinorDelta = WORD(a), l.MajorDelta = WORD(b), l.Error = WORD(e);
    l.LinePattern = c.pattern;
    l.PatternPosition = UWORD((c.position - c.from) & 15);
    l.Foreground = fg, l.Background = bg;
    l.XMajor = xMajor;
    l.DrawMode = c.mode;
    info.startX = WORD(c.x0), info.startY = WORD(c.y0);
    return info;
}

constexpr UBYTE kTwo = pixelengine::DrawModeTwoColour, kInverse = pixelengine::DrawModeInverse;

} // namespace

// Lines through the engine against the software twin on the same record: every direction,
// patterns at any position, two colours, inverse, pieces of longer lines, lines that
// start left of and above the surface, single pixels; on the first R100 part, which reads
// the line brush from its low bit, and on a later one.
TEST_F(AccelTest, LinesEqualTheSoftwareLine) {
    const LineCase kLines[] = {
        {"shallow, right and down", 3, 4, 200, 40, 0, -1, 0xF0F3, 15, kTwo},
        {"steep, left and up", 120, 90, 101, 2, 0, -1, 0x1234, 9, 0},
        {"horizontal leftwards, solid", 300, 30, 5, 30, 0, -1, 0xFFFF, 15, 0},
        {"vertical down, all background", 7, 2, 7, 80, 0, -1, 0x0000, 15, kTwo},
        {"diagonal, right and up, inverse", 10, 90, 90, 10, 0, -1, 0x3C5A, 4, kInverse | kTwo},
        {"a piece in the middle", 2, 1, 400, 77, 37, 150, 0xE4D1, 11, kTwo},
        {"a piece to the end", 400, 1, 2, 77, 210, -1, 0xC003, 0, 0},
        {"from left of and above the surface", -60, -20, 140, 60, 70, -1, 0xF00F, 6, kTwo},
        {"from far above the surface", 10, -8000, 60, 90, 8003, -1, 0x0FF0, 3, kTwo},
        {"one pixel", 50, 50, 50, 50, 0, -1, 0x8000, 15, 0},
        {"one pixel, clear bit, two colours", 50, 50, 50, 50, 0, -1, 0x7FFF, 15, kTwo},
    };
    // Both boards on the bus at once: vidcore hands them out one after the other.
    PlugAnR100AndAnR200(0x5144, 0x4966);
    BoardContext *boards[2] = {InitBoard(), InitBoard()};
    for (BoardContext *board : boards) {
        ASSERT_NE(board, nullptr);
        board_ = board;
        ASSERT_TRUE(board_->DrawLine);
        RadeonChip &model = *chips_[board->PciDeviceId == 0x5144 ? 0 : 1];
        for (const Format &f : kFormats)
            for (const LineCase &c : kLines) {
                SCOPED_TRACE(std::to_string(board->PciDeviceId) + " " + std::to_string(f.format) + " mask " +
                             std::to_string(f.mask) + ": " + c.name);
                Surfaces(f.format, 0x100);
                const LineInfo info = PieceOf(c, f.pen, f.pen ^ 0x0F0F0F0F);
                const ULONG before = model.Engine().Operations();
                for (int k = 0; k < 2; k++)
                    Call(board_, k ? BOARD_DRAW_LINE_FALLBACK : BOARD_DRAW_LINE, &s_[k], &info, f.mask, f.format);
                EXPECT_EQ(Differences(), "");
                EXPECT_GT(model.Engine().Operations(), before) << "the engine drew";
            }
    }
}

// What the engine cannot draw as the record says goes to the software twin: complement
// lines, a record whose error the engine's stepping does not reach, and a line whose move
// of the surface would take it below address 0 or past the engine's coordinates.
TEST_F(AccelTest, LinesTheEngineCannotDrawAreDrawnInSoftware) {
    ASSERT_NE(Up(), nullptr);
    RadeonChip &model = *chips_.back();
    const LineCase line = {"", 3, 4, 200, 40, 0, -1, 0xF0F3, 15, kTwo};
    struct Case {
        const char *name;
        std::function<void(LineInfo &)> change;
    };
    const Case kCases[] = {
        {"complement", [](LineInfo &i) { i.line.DrawMode = pixelengine::DrawModeComplement | pixelengine::DrawModeFirstDot; }},
        {"an error of another rounding", [](LineInfo &i) { i.line.Error = WORD(i.line.Error - 1); }},
        {"a start the piece does not lie on", [](LineInfo &i) { i.startY = WORD(i.startY + 1); }},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        Surfaces(PIXFMT_RGB16, 0);
        LineInfo info = PieceOf(line, 0xF81F, 0x07E0);
        c.change(info);
        const ULONG before = model.Engine().Operations();
        for (int k = 0; k < 2; k++)
            Call(board_, k ? BOARD_DRAW_LINE_FALLBACK : BOARD_DRAW_LINE, &s_[k], &info, ULONG(0xFF), ULONG(PIXFMT_RGB16));
        EXPECT_EQ(Differences(), "");
        EXPECT_EQ(model.Engine().Operations(), before) << "the engine drew nothing";
    }
    // A line longer than the engine's coordinates reach, its piece on the surface.
    Surfaces(PIXFMT_RGB16, 0);
    const LineInfo longLine = PieceOf({"", 10, -8200, 60, 90, 8203, -1, 0x0FF0, 3, kTwo}, 0xF81F, 0x07E0);
    const ULONG before = model.Engine().Operations();
    for (int k = 0; k < 2; k++)
        Call(board_, k ? BOARD_DRAW_LINE_FALLBACK : BOARD_DRAW_LINE, &s_[k], &longLine, ULONG(0xFF), ULONG(PIXFMT_RGB16));
    EXPECT_EQ(Differences(), "");
    EXPECT_EQ(model.Engine().Operations(), before);
}
