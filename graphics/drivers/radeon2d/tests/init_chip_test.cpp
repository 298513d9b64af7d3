// The chip driver's set-up and display functions on the Radeon model: the board record
// InitChip fills, the memory it finds, the BIOS it runs, the CRT controller, PLL and
// palette registers its functions write (references from the register formulas here),
// and the monitors vidcore reads over its DDC buses.
#include "radeon_board_fixture.h"
#include <radeon/radeon_bios.h>
#include <vidcore/monitor_record.h>
#include <vidcore/ddc_bus.h>
#include <expansion/machine.h>
#include "../../../core/tests/host_command.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

using namespace radeon2d_test;
using tavro::hw::RadeonChip;

namespace {

// Bytes set aside for the cursor image at the start of the video memory. Drawing memory therefore
// begins 0x4000 above the BAR and is that much smaller, and surface 7 ends at offset 0x3FFF.
constexpr ULONG kReserve = 16384;

// The feedback divider is the low 11 bits of PLL register 0x07.
ULONG PllFeedback(const RadeonChip &chip) { return chip.Pll(0x07) & 0x7FF; }
// The shift binds before the mask, so this is bits 16-18 of the same register. The result is a
// code, not the divider itself: 3 stands for division by 8, as the table in the CVT test shows.
ULONG PllPostCode(const RadeonChip &chip) { return chip.Pll(0x07) >> 16 & 7; }

} // namespace

// One memory layout and its outcome: memoryMB is what the chip carries, apertureMB is the size of
// its BAR, and usableMB is what the driver must settle on, the smaller of the two in the cases
// below.
struct MemoryCase {
    const char *what;
    ULONG memoryMB, apertureMB;
    bool doubled;
    ULONG usableMB;
};

TEST_F(RadeonBoardTest, InitChipFillsTheRecordWithTheUsableMemoryLessTheCursor) {
    const MemoryCase kCases[] = {
        {"memory smaller than the aperture", 32, 64, false, 32},
        {"a 128 MB card behind a 64 MB memory BAR", 128, 64, false, 64},
        {"an aperture that holds twice its size is still cut to the BAR", 128, 64, true, 64},
    };
    // All plugged before the card driver's bus scan; boards the firmware enabled are
    // handed out last found first, so each board is matched to its chip by its BAR.
    for (const MemoryCase &c : kCases) {
        RadeonChip::Config config = R100();
        config.memoryBytes = c.memoryMB << 20;
        config.apertureBytes = c.apertureMB << 20;
        config.apertureDoubled = c.doubled;
        // The offset of c in the array serves as the case number, which needs the loop variable to
        // be a reference. The cases land on devices 5, 6 and 7, and a board's position in chips_
        // equals its case's position in kCases.
        Plug(config, UBYTE(5 + (&c - kCases)));
    }
    for (size_t k = 0; k < std::size(kCases); k++) {
        BoardContext *board = InitBoard();
        ASSERT_NE(board, nullptr);
        // The BAR address identifies the chip, since the order of the boards returned by InitBoard
        // is not the order of plugging. If no BAR matches, the search ends at chips_.size() and
        // the assertion below stops the test before either array is indexed.
        size_t which = 0;
        while (which < chips_.size() && chips_[which]->Pci()->BarAddress(0) != board->ApertureBase) which++;
        ASSERT_LT(which, chips_.size());
        const MemoryCase &c = kCases[which];
        RadeonChip &chip = *chips_[which];
        SCOPED_TRACE(c.what);
        const ULONG bar = chip.Pci()->BarAddress(0);
        EXPECT_STREQ(board->CardName, "Radeon 7200");
        EXPECT_EQ(board->CardKind, 22u);
        EXPECT_EQ(board->ApertureBase, bar) << "the video memory starts at the BAR";
        // ApertureSize keeps the full usable size, 0x02000000 for 32 MB, while MemorySize is that
        // less 0x4000, or 0x01FFC000. Both follow the smaller of memory and BAR.
        EXPECT_EQ(board->ApertureSize, c.usableMB << 20) << "before the cursor reserve";
        EXPECT_EQ(board->MemoryBase, bar + kReserve);
        EXPECT_EQ(board->MemorySize, (c.usableMB << 20) - kReserve);
        EXPECT_EQ(board->FormatMask, 0x0442);
        EXPECT_EQ(board->DacBits, 8);
        // The mask picks the flags this test demands; other flags may be set or clear without
        // failing it.
        EXPECT_EQ(board->BoardFlags & 0xC113, 0xC113u) << std::hex << board->BoardFlags;
        EXPECT_EQ(board->MaxHTotal[1], 8184);
        EXPECT_EQ(board->MaxVTotal[4], 4095);
        EXPECT_EQ(board->MaxWidth[2], 2048);
        EXPECT_EQ(board->MaxHeight[3], 2048);
        EXPECT_EQ(board->MaxWidth[0], 0);
        // The cursor's 16 KB: surface 7 with 32-bit swapping, the cursor image at offset 0.
        EXPECT_EQ(chip.Register(0x0B74), 0u);
        EXPECT_EQ(chip.Register(0x0B78), kReserve - 1);
        EXPECT_EQ(chip.Register(0x0B7C), 0x00A00000u);
        EXPECT_EQ(chip.CursorState().offset, 0u);
        // The memory controller maps the usable memory at the aperture's base.
        const ULONG base = chip.Register(RADEON_CONFIG_APER_0_BASE) & 0xFE000000;
        // The register holds the upper 16 bits of the last address in its high half and those of
        // the first address in its low half. With a base of 0xE0000000 and 32 MB, the last address
        // is 0xE1FFFFFF and the word is 0xE1FFE000.
        EXPECT_EQ(chip.Register(RADEON_MC_FB_LOCATION), ((base + (c.usableMB << 20) - 1) & 0xFFFF0000) | base >> 16);
        EXPECT_EQ(chip.Register(0x023C), base);
    }
}

// Clearing postedByFirmware is what makes the set-up run the BIOS tables. The test then follows
// three things taken from the BIOS image: the register writes, the probed memory size and the PLL
// limits.
TEST_F(RadeonBoardTest, ABoardTheFirmwareLeftDownIsBroughtUpFromItsBios) {
    tavro::hw::RadeonBios bios;
    bios.device = 0x5144;
    bios.registerTable1.Write(0x0B00, 0x00123400).Masked(RADEON_BUS_CNTL, 0xFFFF0000, 0x11);
    bios.memorySizes = {64, 32, 16};
    bios.pll.referenceFrequency = 1432;
    bios.pll.referenceDivider = 6;
    // PLL frequencies in the BIOS block count in units of 10 kHz, so 12500 is 125 MHz and 35000 is
    // 350 MHz.
    bios.pll.minimumFrequency = 12500;
    bios.pll.maximumFrequency = 35000;
    RadeonChip::Config config = R100();
    config.postedByFirmware = false;
    config.rom = tavro::hw::BuildRadeonBios(bios);
    RadeonChip &chip = Plug(config);
    BoardContext *board = InitBoard();
    ASSERT_NE(board, nullptr);
    // Register table 1 ran (the bus control register gets bits 0x000F0000 too); the
    // command processor's first attach changes the register again later.
    ULONG busWrite = 0;
    // Keeps the first nonzero value written to the register. The final register value would not
    // do, because the command processor's attach has changed it by now.
    for (const auto &w : chip.Writes())
        if (w.reg == RADEON_BUS_CNTL && !busWrite) busWrite = w.value;
    EXPECT_EQ(busWrite & 0x000F00FF, 0x000F0011u);
    // The size probe passes over 64 (its test words lie beyond the 64 MB window), finds the
    // end of 64 MB wrapping onto the end of 32 MB, and settles on 16: the memory holds 32 MB.
    EXPECT_EQ(chip.Register(RADEON_CONFIG_MEMSIZE), 32u << 20);
    EXPECT_EQ(board->ApertureSize, 32u << 20);
    // The PLL limits are the BIOS block's: 200 kHz steps from its lowest output / 16.
    EXPECT_EQ(board->ChipData[0], 1432u);
    EXPECT_EQ(board->ChipData[1], 6u);
    EXPECT_EQ(board->ChipData[4], 12500u >> 4);
    // The lowest clock is 12500 >> 4 = 781, or 7.81 MHz, and a step is 20 units. That gives (35000
    // - 781) / 20 = 1710 clocks, the remainder being dropped.
    EXPECT_EQ(board->ClockCounts[1], (35000u - (12500u >> 4)) / 20);
    EXPECT_EQ(board->ClockCounts[0], 0u);
}

// The counterpart of the test above: the ROM again holds a register table, but the configuration
// leaves the board as brought up by the firmware. The value 0x00123400 acts as a marker, so
// finding it in a write to any register shows that the table ran.
TEST_F(RadeonBoardTest, ABoardTheFirmwareBroughtUpRunsNoBiosTable) {
    tavro::hw::RadeonBios bios;
    bios.device = 0x5144;
    bios.registerTable1.Write(0x0B00, 0x00123400);
    RadeonChip::Config config = R100();
    config.rom = tavro::hw::BuildRadeonBios(bios);
    RadeonChip &chip = Plug(config);
    ASSERT_NE(InitBoard(), nullptr);
    for (const RadeonChip::Write &w : chip.Writes()) EXPECT_NE(w.value, 0x00123400u) << "register table 1 ran";
}

// The CRT controller: the registers from the timing by the controller's formulas.
TEST_F(RadeonBoardTest, SetCrtcProgramsTheTimingRegisters) {
    // Timing input in pixels and lines. The sync starts are distances from the end of the visible
    // area, not positions in the whole frame, as the sums with width and lines below show.
    struct Case {
        UWORD width, height;
        UBYTE flags;
        UWORD hTotal, hSyncStart, hSyncWidth, vTotal, vSyncStart, vSyncWidth;
    };
    const Case kCases[] = {
        {640, 480, MTF_HSYNC_NEGATIVE | MTF_VSYNC_NEGATIVE, 800, 16, 96, 525, 10, 2},
        {1024, 768, 0, 1344, 24, 136, 806, 3, 6},
        {320, 240, MTF_DOUBLESCAN, 400, 8, 48, 262, 5, 1},  // double scan: 479 lines shown
        {1280, 1024, MTF_INTERLACED, 1688, 48, 600, 1066, 1, 3}, // sync width 75 cells: 63
        {800, 600, 0, 1056, 40, 4, 628, 1, 4},              // sync width under one cell: 1
    };
    Plug();
    BoardContext *board = InitBoard();
    ASSERT_NE(board, nullptr);
    RadeonChip &chip = *chips_.back();
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.width);
        ModeTiming mode = {};
        mode.width = c.width;
        mode.height = c.height;
        mode.flags = c.flags;
        mode.hTotal = c.hTotal;
        mode.hSyncStart = c.hSyncStart;
        mode.hSyncWidth = c.hSyncWidth;
        mode.vTotal = c.vTotal;
        mode.vSyncStart = c.vSyncStart;
        mode.vSyncWidth = c.vSyncWidth;
        Call(board, BOARD_SET_DISPLAY_TIMING, &mode, ULONG(0));
        const bool ds = c.flags & MTF_DOUBLESCAN;
        // The sync width is counted in cells of 8 pixels and held within 1 to 63. For example, 96
        // pixels give 12 cells, 600 give 75 and are cut to 63, and 4 give 0 and are raised to 1.
        const ULONG cells = c.hSyncWidth / 8 > 63 ? 63 : (c.hSyncWidth / 8 ? c.hSyncWidth / 8 : 1);
        // Totals and visible sizes are stored less one, in cells. For 640 of 800 pixels this is 79
        // << 16 | 99, or 0x004F0063.
        const ULONG h = ULONG(c.width / 8 - 1) << 16 | ULONG(c.hTotal / 8 - 1);
        // Unlike the width, the sync start stays in pixels. For 640x480 it is 640 + 16 = 656 with
        // 12 cells and the negative polarity bit, which makes 0x008C0290.
        const ULONG hs = cells << 16 | ULONG(c.width + c.hSyncStart) | (c.flags & MTF_HSYNC_NEGATIVE ? 0x800000 : 0);
        const ULONG lines = ds ? 2 * c.height : c.height, total = ds ? 2 * c.vTotal : c.vTotal;
        const ULONG v = (lines - 1) << 16 | (total - 1);
        const ULONG vs = (lines + c.vSyncStart) | ULONG(c.vSyncWidth) << 16 | (c.flags & MTF_VSYNC_NEGATIVE ? 0x800000 : 0);
        // The timing goes to two sets of registers, and both must carry the same words: 0x0200
        // with 0x0250, 0x0204 with 0x02C4, 0x0208 with 0x0254, and 0x020C with 0x02C8.
        EXPECT_EQ(chip.Register(0x0200), h);
        EXPECT_EQ(chip.Register(0x0250), h);
        EXPECT_EQ(chip.Register(0x0204), hs);
        EXPECT_EQ(chip.Register(0x02C4), hs);
        EXPECT_EQ(chip.Register(0x0208), v);
        EXPECT_EQ(chip.Register(0x0254), v);
        EXPECT_EQ(chip.Register(0x020C), vs);
        EXPECT_EQ(chip.Register(0x02C8), vs);
        EXPECT_EQ(chip.Register(0x028C), ULONG(c.width / 8 - 1) << 16);
        // This size uses the height of the mode itself, without doubling: the 240-line double-scan
        // mode gives 239 here but 479 in the vertical timing word.
        EXPECT_EQ(chip.Register(0x0290), ULONG(c.height - 1) << 12);
        EXPECT_EQ(chip.Register(RADEON_CRTC_GEN_CNTL) & 3, (ds ? 1u : 0u) | (c.flags & MTF_INTERLACED ? 2u : 0u));
        // The driver keeps the caller's pointer, so a ModeTiming has to outlive its use as the
        // current mode.
        EXPECT_EQ(board->CurrentMode, &mode);
        EXPECT_EQ(board->AppliedBorderFlag, 1);
    }
    // The pointer left by the last call refers to a local of a finished loop pass, so it is
    // cleared before anything can follow it.
    board->CurrentMode = nullptr;
}

TEST_F(RadeonBoardTest, RowLengthAndDisplayStartFollowTheFormat) {
    Plug();
    BoardContext *board = InitBoard();
    ASSERT_NE(board, nullptr);
    RadeonChip &chip = *chips_.back();
    struct Row {
        ULONG width, format, bytes;
    };
    // Most rows here fit rounding up to a multiple of 128 bytes: 640 stays, 641 becomes 768, and
    // 100 pixels of 4 bytes go from 400 to 512. PIXFMT_YUV16A is finer, with 14 bytes becoming 16,
    // and PIXFMT_PLNR4 gives 0.
    const Row kRows[] = {{1000, PIXFMT_RGB16, 2048}, {640, PIXFMT_CLUT8, 640}, {641, PIXFMT_CLUT8, 768},
                         {100, PIXFMT_ARGB32, 512},  {7, PIXFMT_YUV16A, 16},   {720, PIXFMT_YUVP12, 768},
                         {720, PIXFMT_YUVP9, 768},   {64, PIXFMT_PLNR4, 0}};
    for (const Row &r : kRows)
        EXPECT_EQ(Call<ULONG>(board, BOARD_ROW_BYTES_FOR_WIDTH, r.width, r.format), r.bytes) << r.width << " " << r.format;
    Call(board, BOARD_SET_DISPLAY_START, board->ApertureBase + 0x10000, ULONG(1000), LONG(3), LONG(2), ULONG(PIXFMT_RGB16));
    // The pitch register counts in units of 8 pixels: 2048 bytes are 1024 pixels, hence 128.
    EXPECT_EQ(chip.Register(RADEON_CRTC_PITCH), 2048u / 8 / 2);
    // The offset is relative to the aperture base and includes the panning: two rows of 2048 bytes
    // and three pixels of 2 bytes on top of 0x10000 give 0x11006.
    EXPECT_EQ(chip.Register(RADEON_CRTC_OFFSET), 0x10000u + 2048 * 2 + 2 * 3);
    EXPECT_EQ(board->ViewX, 3);
    EXPECT_EQ(board->ViewY, 2);
}

// The PLL on the defaults of machine type 4 (no BIOS): 200 to 400 MHz, reference 27 MHz / 12.
TEST_F(RadeonBoardTest, PixelClocksResolveToStepsAndProgramThePll) {
    // Set before InitBoard, because without a BIOS the set-up takes its PLL limits from the
    // machine type.
    tavro::hw::SetMachine(MACHINETYPE_PCI_BOARD_B, "test");
    Plug();
    BoardContext *board = InitBoard();
    ASSERT_NE(board, nullptr);
    RadeonChip &chip = *chips_.back();
    // Again in units of 10 kHz: 1250, or 12.5 MHz, is the clock of index 0.
    const ULONG minimum = 20000 >> 4;
    EXPECT_EQ(board->ClockCounts[2], (40000 - minimum) / 20);
    ModeTiming mode = {};
    struct Clock {
        ULONG asked, index;
    };
    // For 25.175 MHz the sum is (2517 - 1250) / 20 = 63, which stands for 25.10 MHz. Indices count
    // from 0, so the fastest clock is the count less one. The last request still fits in 32
    // unsigned bits.
    const Clock kClocks[] = {
        {25175000, (2517 - minimum) / 20},  // between two steps: the lower one
        {12500000 + 20 * 10000 * 7, 7},     // on a step
        {1000000, 0},                        // below the slowest clock: the slowest
        {4000000000u, board->ClockCounts[1] - 1}, // above the fastest: the fastest
    };
    for (const Clock &c : kClocks) {
        EXPECT_EQ(Call<ULONG>(board, BOARD_RESOLVE_PIXEL_CLOCK, &mode, c.asked, ULONG(PIXFMT_CLUT8)), c.index) << c.asked;
        // Resolving also rewrites the mode's pixel clock to the clock of the chosen step, and
        // looking that index up must give the same number back.
        EXPECT_EQ(mode.pixelClock, (c.index * 20 + minimum) * 10000);
        EXPECT_EQ(Call<ULONG>(board, BOARD_CLOCK_FOR_INDEX, &mode, c.index, ULONG(PIXFMT_CLUT8)), mode.pixelClock);
    }
    // 25.175 MHz: dividers 1, 2 and 4 leave the range, 8 gives 201.36 MHz; feedback
    // (20136 x 12 + 1350) / 2700 = 89.
    mode.pixelClock = 25175000;
    // The call takes no mode argument, so the clock reaches it through CurrentMode. The pointer is
    // taken back afterwards because mode is a local.
    board->CurrentMode = &mode;
    Call(board, BOARD_SET_PIXEL_CLOCK);
    board->CurrentMode = nullptr;
    EXPECT_EQ(PllFeedback(chip), 89u);
    EXPECT_EQ(PllPostCode(chip), 3u);
    EXPECT_EQ(chip.Pll(0x03) & 0x3FF, 12u);
    EXPECT_EQ(chip.Pll(0x08) & 3, 3u) << "the pixel clock comes from the PLL again";
    EXPECT_EQ(chip.Pll(0x02) & 0x00030003, 0u) << "reset and atomic-update enables cleared";
    EXPECT_EQ(chip.Register(RADEON_PLL_INDEX) & 0x300, 0x300u) << "divider set 3";
    // 135 MHz with divider 2: 270 MHz, feedback (27000 x 12 + 1350) / 2700 = 120.
    mode.pixelClock = 135000000;
    board->CurrentMode = &mode;
    Call(board, BOARD_SET_PIXEL_CLOCK);
    board->CurrentMode = nullptr;
    EXPECT_EQ(PllFeedback(chip), 120u);
    EXPECT_EQ(PllPostCode(chip), 1u);
}

// The pixel clocks of CVT modes (Debian's cvt gives them) through SetPixelClock: the
// clock the PLL makes from the feedback and post divider it was given, 27 MHz x feedback
// / (12 x post divider), is within half a feedback step of the mode's, its VCO (before
// the post divider) within 200-400 MHz.
TEST_F(RadeonBoardTest, CvtModeClocksComeOutOfThePllWithinHalfAStep) {
    tavro::hw::SetMachine(MACHINETYPE_PCI_BOARD_B, "test");
    Plug();
    BoardContext *board = InitBoard();
    ASSERT_NE(board, nullptr);
    RadeonChip &chip = *chips_.back();
    // The codes do not rise with the dividers: code 4 means 3, code 5 means 16. A code has to be
    // looked up here before any arithmetic.
    const ULONG kPostDividers[8] = {1, 2, 4, 8, 3, 16, 6, 12}; // by the chip's post-divider code
    const char *const kModes[] = {"640 480 60",   "640 480 75",   "800 600 75",    "1024 768 60",
                                  "1024 768 75",  "1280 1024 60", "1280 1024 85",  "1600 1200 60",
                                  "-r 1920 1080 60", "-r 1920 1200 60", "-r 1280 800 60"};
    for (const char *m : kModes) {
        SCOPED_TRACE(m);
        int status = 0;
        const std::string out = vidcore_test::HostCommand(std::string("cvt ") + m, &status);
        ASSERT_EQ(status, 0) << "cvt (package xcvt) is needed: " << out;
        const size_t at = out.find("Modeline");
        ASSERT_NE(at, std::string::npos) << out;
        // Starts at the Modeline keyword and steps past the quoted mode name, which itself
        // contains digits. The number after the closing quote is the clock in MHz, and strtod
        // skips the blanks before it.
        const double mhz = strtod(out.c_str() + out.find('"', out.find('"', at) + 1) + 1, nullptr);
        // strtod returns 0 when it finds no number, so this also catches output that could not be
        // read.
        ASSERT_GT(mhz, 10.0) << out;
        ModeTiming mode = {};
        // Adding a half rounds to the nearest hertz; plain truncation could lose one when the
        // product falls just under a whole number.
        mode.pixelClock = ULONG(mhz * 1e6 + 0.5);
        board->CurrentMode = &mode;
        Call(board, BOARD_SET_PIXEL_CLOCK);
        board->CurrentMode = nullptr;
        const double post = kPostDividers[PllPostCode(chip)];
        const double vco = 27e6 * PllFeedback(chip) / 12, made = vco / post;
        // One feedback step moves the VCO by 27 MHz / 12 = 2.25 MHz, and the output by that over
        // the post divider. With divider 2 a step is 1.125 MHz, so the error allowed is 562.5 kHz.
        EXPECT_LE(std::fabs(made - mode.pixelClock), 27e6 / 12 / post / 2) << "made " << made;
        EXPECT_GE(vco, 200e6);
        EXPECT_LE(vco, 400e6);
    }
}

TEST_F(RadeonBoardTest, APllUpdateThatNeverEndsIsGivenUp) {
    Plug();
    BoardContext *board = InitBoard();
    ASSERT_NE(board, nullptr);
    RadeonChip &chip = *chips_.back();
    // Switched on only after InitBoard, so the fault meets just the clock change below. A wait
    // without a limit would never return from that call.
    chip.SetPllUpdateStuck(true);
    ModeTiming mode = {};
    mode.pixelClock = 65000000;
    board->CurrentMode = &mode;
    Call(board, BOARD_SET_PIXEL_CLOCK);
    board->CurrentMode = nullptr;
    EXPECT_EQ(chip.Pll(0x08) & 3, 3u) << "the sequence went on to its end";
}

TEST_F(RadeonBoardTest, PaletteEntriesAndTheDirectColourRampReachTheDac) {
    Plug();
    BoardContext *board = InitBoard();
    ASSERT_NE(board, nullptr);
    RadeonChip &chip = *chips_.back();
    // The three channels get different functions of the index so that swapped channels show up.
    // Entry 250 is 0xFA05D6, its blue being the low byte of 1750. The loop only fills the board's
    // copy; SetPalette carries it to the chip.
    for (ULONG i = 0; i < 256; i++) {
        board->Palette[i][0] = UBYTE(i);
        board->Palette[i][1] = UBYTE(255 - i);
        board->Palette[i][2] = UBYTE(i * 7);
    }
    Call(board, BOARD_SET_DAC_FORMAT, ULONG(PIXFMT_CLUT8));
    Call(board, BOARD_SET_PALETTE, ULONG(250), ULONG(10)); // runs past 255 into 0-3
    // The first and last entry on either side of the wrap from 255 to 0.
    for (ULONG i : {250u, 255u, 0u, 3u})
        EXPECT_EQ(chip.PaletteEntry(UBYTE(i)), i << 16 | (255 - i) << 8 | ((i * 7) & 0xFF)) << i;
    EXPECT_EQ(chip.Register(RADEON_CRTC_GEN_CNTL) >> 8 & 0xF, 2u);
    Call(board, BOARD_SET_DAC_FORMAT, ULONG(PIXFMT_ARGB32));
    // Choosing a direct-colour format replaces the palette in the DAC with a linear ramp, so entry
    // 128 is 0x808080.
    for (ULONG i : {0u, 3u, 128u, 255u}) EXPECT_EQ(chip.PaletteEntry(UBYTE(i)), i * 0x010101u) << i;
    EXPECT_EQ(chip.Register(RADEON_CRTC_GEN_CNTL) >> 8 & 0xF, 6u);
    Call(board, BOARD_SET_DAC_FORMAT, ULONG(PIXFMT_RGB16));
    EXPECT_EQ(chip.Register(RADEON_CRTC_GEN_CNTL) >> 8 & 0xF, 4u);
    Call(board, BOARD_SET_DAC_FORMAT, ULONG(PIXFMT_CLUT8));
    // Returning to CLUT8 does not reload the board's colours; from the palette above, entry 3
    // would read 0x03FC15.
    EXPECT_EQ(chip.PaletteEntry(3), 0x030303u) << "the ramp stays until the palette is set";
}

TEST_F(RadeonBoardTest, ApertureSwappingBlankingAndPower) {
    Plug();
    BoardContext *board = InitBoard();
    ASSERT_NE(board, nullptr);
    RadeonChip &chip = *chips_.back();
    struct Swap {
        ULONG format, value;
    };
    // The expected word follows the pixel size for the swapped formats: one value for 32 bits,
    // another for 16 bits. CLUT8, PIXFMT_ABGR32 and the format number 40 leave swapping off.
    for (const Swap &s : {Swap{PIXFMT_ARGB32, 0x00A00000}, Swap{PIXFMT_RGBA32, 0x00A00000}, Swap{17, 0x00A00000},
                          Swap{PIXFMT_RGB16, 0x00500000}, Swap{PIXFMT_RGB15, 0x00500000}, Swap{PIXFMT_CLUT8, 0},
                          Swap{PIXFMT_ABGR32, 0}, Swap{40, 0}}) {
        Call(board, BOARD_SET_APERTURE_FORMAT, s.format);
        EXPECT_EQ(chip.Register(RADEON_SURFACE_CNTL), s.value) << s.format;
    }
    // The call returns the state it was given, and disabling shows as bit 0x20 in register 0x0280.
    EXPECT_EQ(Call<ULONG>(board, BOARD_SET_DISPLAY_ENABLE, ULONG(0)), 0u);
    EXPECT_EQ(chip.Register(0x0280), 0x20u);
    EXPECT_EQ(Call<ULONG>(board, BOARD_SET_DISPLAY_ENABLE, ULONG(1)), 1u);
    EXPECT_EQ(chip.Register(0x0280), 0u);
    // Levels 3 and 0 are the two ends: 3 sets both 0x300 bits and clears the 0x5 bits of the other
    // register, and 0 reverses both.
    Call(board, BOARD_SET_DISPLAY_POWER, ULONG(3));
    EXPECT_EQ(chip.Register(0x0D08) & 0x300, 0x300u);
    EXPECT_EQ(chip.Register(0x0284) & 0x5, 0u);
    Call(board, BOARD_SET_DISPLAY_POWER, ULONG(0));
    EXPECT_EQ(chip.Register(0x0D08) & 0x300, 0u);
    EXPECT_EQ(chip.Register(0x0284) & 0x5, 0x5u);
}

// vidcore reads the monitor over the driver's buses: the model's EDID, found on "vga".
TEST_F(RadeonBoardTest, DdcBusesCarryTheMonitorsEdid) {
    RadeonChip::Config config = R100();
    // The monitor has to be in the configuration before Plug, since InitBoard already reads the
    // EDID while setting the board up.
    config.vgaMonitor = tavro::hw::BuildEdid([] {
        tavro::hw::EdidDescription d;
        d.preferred = tavro::hw::EdidMode1280x1024();
        d.name = "RADEON TEST";
        return d;
    }());
    Plug(config);
    BoardContext *board = InitBoard();
    ASSERT_NE(board, nullptr);
    std::vector<std::string> names;
    // An Exec list ends at a node whose ln_Succ is null, so the loop stops there without treating
    // it as a bus. A bus record begins with its list node, which is why the cast below works.
    for (Node *n = reinterpret_cast<Node *>(board->DdcBuses.mlh_Head); n->ln_Succ; n = n->ln_Succ) {
        names.push_back(n->ln_Name);
        auto *bus = reinterpret_cast<vidcore::DdcBus *>(n);
        EXPECT_EQ(bus->getSCL(bus), 1u) << n->ln_Name << ": released lines read high";
        EXPECT_EQ(bus->getSDA(bus), 1u) << n->ln_Name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"dvi", "vga", "crt2", "monid"}));
    auto *monitor = static_cast<vidcore::MonitorRecord *>(board->MonitorRecord);
    ASSERT_NE(monitor, nullptr) << "no EDID read";
    EXPECT_STREQ(monitor->name, "RADEON TEST");
    // The dvi bus comes first in the list but has no monitor in this configuration, so the record
    // must show that the EDID came from elsewhere.
    EXPECT_EQ(monitor->onDviBus, 0u);
}

// The three families the machine description offers, each set up and drawing.
TEST_F(RadeonBoardTest, BoardsOfEveryFamilyComeUpAndDraw) {
    struct Family {
        tavro::hw::RadeonFamily family;
        UWORD device;
        const char *name;
        ULONG code;
    };
    const Family kFamilies[] = {{tavro::hw::RadeonFamily::R100, 0x5144, "Radeon 7200", 2},
                                {tavro::hw::RadeonFamily::R200, 0x5148, "Radeon 8500", 4},
                                {tavro::hw::RadeonFamily::R300, 0x4E44, "Radeon 9700 Pro", 8}};
    for (const Family &f : kFamilies) {
        RadeonChip::Config config = R100();
        config.family = f.family;
        config.deviceId = f.device;
        // As in the memory test, the case number sets the device, and the BAR search below pairs
        // each board with its family again.
        Plug(config, UBYTE(5 + (&f - kFamilies)));
    }
    for (size_t n = 0; n < std::size(kFamilies); n++) {
        BoardContext *board = InitBoard();
        ASSERT_NE(board, nullptr);
        size_t which = 0;
        while (which < chips_.size() && chips_[which]->Pci()->BarAddress(0) != board->ApertureBase) which++;
        ASSERT_LT(which, chips_.size());
        const Family &f = kFamilies[which];
        SCOPED_TRACE(f.name);
        EXPECT_STREQ(board->CardName, f.name);
        EXPECT_EQ(board->CardData[2], f.code);
        EXPECT_EQ(board->MemorySize, (32u << 20) - kReserve);
        ASSERT_TRUE(board->BoardFlags & BOARDF_ACCELERATOR);
        SurfaceInfo s = {};
        // MemoryBase lies beyond the cursor reserve, so the fill leaves the cursor image alone. A
        // row of 256 bytes holds 64 pixels of 4 bytes.
        s.Memory = board->MemoryBase;
        s.BytesPerRow = 256;
        s.Format = PIXFMT_ARGB32;
        Call(board, BOARD_FILL_RECT, static_cast<const SurfaceInfo *>(&s), LONG(2), LONG(3), LONG(4), LONG(5),
             ULONG(0x11223344), ULONG(0xFF), ULONG(PIXFMT_ARGB32));
        // The fill is carried out by the engine, so memory may be read back only after it has gone
        // idle.
        Call(board, BOARD_WAIT_BLITTER_IDLE);
        // The first pixel of the rectangle, at x 2 and y 3, is 3 * 256 + 2 * 4 = 776 bytes in.
        const UBYTE *p = reinterpret_cast<const UBYTE *>(s.Memory) + 3 * 256 + 2 * 4;
        // Putting the bytes together by hand, highest first, checks their order in memory whatever
        // the byte order of the host.
        EXPECT_EQ(ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3], 0x11223344u);
    }
}
