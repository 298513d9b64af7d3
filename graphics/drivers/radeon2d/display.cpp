// The display engine: CRT controller timing, row length and display start, the DAC with
// its palette and pixel width, the pixel clock and its PLL, the aperture's byte swapping,
// blanking and power levels.
#include "radeon2d.h"
#include <boarddriver/support.h>
#include <expansion/machine.h>
#include <proto/exec.h>

namespace radeon2d {
namespace {

// Programs the display side of the chip through functions that InstallDisplay places in the board
// record. Frequencies are handled in units of 10 kHz, and the PLL limits live in the chip's data
// words, where ReadPllLimits must store them before a clock is resolved or programmed. A mode set
// goes through the timing first, which records the mode in the board, and then the clock, which is
// taken from that recorded mode. ResetDisplay runs the same functions directly to bring up a plain
// 640 by 480 screen.
constexpr ULONG kAtomicUpdatePolls = 10001;

// Post dividers in the order they are tried, with their code for the PLL's field.
struct PostDivider {
    ULONG divider, code;
};
// ProgramPll takes the first divider that fits, so the order is a preference and not a sorted
// list: 8 is tried before 3, and 16 before 6.
constexpr PostDivider kPostDividers[] = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {3, 4}, {16, 5}, {6, 6}, {12, 7}};

ULONG MonitorSwitch(BoardContext *, LONG) { return 0; }

void SetPalette(BoardContext *board, ULONG first, ULONG count) {
    for (UWORD i = UWORD(first), n = 0; n < UWORD(count); i++, n++) {
        const UBYTE *rgb = board->Palette[i & 0xFF];
        // The index is written anew for each entry, so nothing depends on the chip advancing it by
        // itself.
        SetReg(board, RADEON_PALETTE_INDEX, ULONG(i) << 16 | i);
        SetReg(board, RADEON_PALETTE_DATA, ULONG(rgb[0]) << 16 | ULONG(rgb[1]) << 8 | rgb[2]);
        Reg(board, RADEON_PALETTE_DATA);
    }
}

// Pixel width and flat-panel bit by format; formats the board does not show get the
// 8-bit width.
struct DacFormat {
    UBYTE width, panel;
};
DacFormat DacFormatOf(ULONG format) {
    switch (format) {
    case 2: case 3: return {5, 0x8};
    case 4: case 5: case 10: case 12: case 13: return {4, 0};
    case 6: case 7: case 8: case 9: return {6, 0x8};
    default: return {2, 0x8};
    }
}

void SetDac(BoardContext *board, ULONG format) {
    // Direct-colour formats get a straight ramp, entry i giving i for red, green and blue, so
    // their colours pass through unchanged. This overwrites the palette, so after a return to
    // CLUT8 the colours must be loaded again with SetPalette.
    if (format != PIXFMT_CLUT8)
        for (ULONG i = 0; i < 256; i++) {
            SetReg(board, RADEON_PALETTE_INDEX, i | i << 16);
            SetReg(board, RADEON_PALETTE_DATA, i | i << 8 | i << 16);
            Reg(board, RADEON_PALETTE_DATA);
        }
    const DacFormat f = DacFormatOf(format);
    MaskReg(board, 0x0058, 0xFF000000, 0);
    MaskReg(board, 0x0284, 0x8, f.panel);
    const ULONG old = Reg(board, RADEON_CRTC_GEN_CNTL);
    const ULONG value = (old & ~0x0F00u) | ULONG(f.width) << 8;
    if (value != old) SetReg(board, RADEON_CRTC_GEN_CNTL, value);
}

void SetCrtc(BoardContext *board, ModeTiming *mode, ULONG) {
    const bool doubleScan = mode->flags & MTF_DOUBLESCAN;
    MaskReg(board, RADEON_CRTC_GEN_CNTL, 0x3, (doubleScan ? 1 : 0) | (mode->flags & MTF_INTERLACED ? 2 : 0));
    // Horizontal sizes count in units of 8 pixels and are stored less one. For 640 visible of 800
    // total, 79 and 99 give 0x004F0063. A width that is no multiple of 8 is rounded down.
    const ULONG total = mode->hTotal / 8, display = mode->width / 8;
    const ULONG h = ((display - 1) << 16 & 0x01FF0000) | ((total - 1) & 0x3FF);
    SetReg(board, RADEON_CRTC_H_TOTAL_DISP, h);
    SetReg(board, 0x0250, h);
    // The pulse width is held to 1 to 63 units, so a pulse shorter than 8 pixels does not become
    // zero. The start, unlike the width, stays in pixels and counts from the end of the visible
    // row: 640 + 16 = 656.
    ULONG syncWidth = mode->hSyncWidth / 8;
    if (syncWidth > 63) syncWidth = 63;
    if (!syncWidth) syncWidth = 1;
    const ULONG hSync = syncWidth << 16 | ULONG(mode->width + mode->hSyncStart) |
                        (mode->flags & MTF_HSYNC_NEGATIVE ? 0x00800000 : 0);
    SetReg(board, 0x0204, hSync);
    SetReg(board, 0x02C4, hSync);
    // Double scan sends each row twice, so height and total are doubled, while the sync start and
    // width are used as they stand. For 480 of 528 lines the word is 479 << 16 | 527.
    const ULONG height = doubleScan ? 2 * mode->height : mode->height;
    const ULONG vTotal = doubleScan ? 2 * mode->vTotal : mode->vTotal;
    const ULONG v = (height - 1) << 16 | ((vTotal - 1) & 0xFFFF);
    SetReg(board, 0x0208, v);
    SetReg(board, 0x0254, v);
    const ULONG start = height + mode->vSyncStart;
    const ULONG vSync = (start & 0xFFF) | ULONG(mode->vSyncWidth) << 16 |
                        (mode->flags & MTF_VSYNC_NEGATIVE ? 0x00800000 : 0);
    SetReg(board, 0x020C, vSync);
    SetReg(board, 0x02C8, vSync);
    SetReg(board, 0x028C, (ULONG(mode->width) / 8 - 1) << 16);
    SetReg(board, 0x0290, (ULONG(mode->height) - 1) << 12);
    // Only the pointer is kept, and SetClock reads the pixel clock through it later, so the mode
    // must outlive its time as the current one.
    board->CurrentMode = mode;
    board->AppliedBorderFlag = 1;
}

// Rounds up to a multiple of any non-zero unit, not just powers of two: Up(650, 8) is 656.
ULONG Up(ULONG v, ULONG unit) { return (v + unit - 1) / unit * unit; }

ULONG PassAddress(BoardContext *, ULONG address, ULONG) { return address; }
LONG NoCoexistStep(BoardContext *, ULONG) { return -2; }

ULONG SetDisplay(BoardContext *board, ULONG state) {
    // The whole register is written, so its other bits are cleared in both states.
    SetReg(board, 0x0280, state ? 0 : 0x20);
    return state;
}

ULONG ResolvePixelClock(BoardContext *board, ModeTiming *mode, ULONG clock, ULONG) {
    const ULONG minimum = ChipWordOf(board, kMinPixelClock), count = board->ClockCounts[1];
    const ULONG f = clock / 10000;
    // Clocks lie on a grid of 200 kHz steps above the minimum, and a request is rounded down to
    // it. With a minimum of 750, 25.18 MHz gives (2518 - 750) / 20 = 88, and the mode receives
    // 25.10 MHz. Requests below the minimum take index 0.
    ULONG index = f > minimum ? (f - minimum) / 20 : 0;
    if (count && index >= count) index = count - 1; // the fastest clock the PLL makes
    mode->pixelClock = (index * 20 + minimum) * 10000;
    return index;
}

ULONG ClockForIndex(BoardContext *board, ModeTiming *, ULONG index, ULONG) {
    // The inverse of ResolvePixelClock on the same grid; the index is not checked against the
    // clock count.
    return (index * 20 + ChipWordOf(board, kMinPixelClock)) * 10000;
}

void SetClock(BoardContext *board) {
    // Without a current mode the PLL is left as it is.
    if (board->CurrentMode) ProgramPll(board, board->CurrentMode->pixelClock);
}

void SetMemoryMode(BoardContext *board, ULONG format) {
    ULONG value = 0;
    // The setting covers the whole register, so each call replaces the last one; formats not named
    // here get 0.
    if (format == 6 || format == 8 || format == 17) value = 0x00A00000;
    else if (format == 10 || format == 11) value = 0x00500000;
    SetReg(board, RADEON_SURFACE_CNTL, value);
}

WORD QueryVSyncState(BoardContext *, LONG) { return 0; }

void SetPowerLevel(BoardContext *board, ULONG level) {
    MaskReg(board, 0x0D08, 0x300, (level & 3) << 8);
    // Level 0 alone sets these two bits. SetDac keeps its panel bit in the same register, so the
    // write must be masked.
    MaskReg(board, 0x0284, 0x5, level == 0 ? 0x5 : 0);
}

} // namespace

void ProgramPll(BoardContext *board, ULONG clockHz) {
    const ULONG f = clockHz / 10000;
    const ULONG minF = ChipWordOf(board, kPllMinFreq), maxF = ChipWordOf(board, kPllMaxFreq);
    const ULONG refFreq = ChipWordOf(board, kPllRefFreq), refDiv = ChipWordOf(board, kPllRefDiv);
    // A clock no divider brings into range takes the largest one that stays below the top
    // (too slow a clock) or divider 1 (too fast): the nearest the PLL can make.
    const PostDivider *pick = nullptr;
    // For 25.18 MHz and a range of 12000 to 35000, dividers 1, 2 and 4 give 2518, 5036 and 10072,
    // all too low; 8 gives 20144 and is taken.
    for (const PostDivider &d : kPostDividers)
        if (minF <= d.divider * f && d.divider * f <= maxF) {
            pick = &d;
            break;
        }
    if (!pick) {
        pick = &kPostDividers[0];
        for (const PostDivider &d : kPostDividers)
            if (d.divider * f <= maxF && d.divider > pick->divider) pick = &d;
    }
    // Leaves before any register is touched, and avoids dividing by zero below.
    if (!refFreq) return;
    // Half the reference is added to round to the nearest multiplier: (20144 * 60 + 1350) / 2700 =
    // 448, which makes 25.20 MHz after the divider of 8.
    const ULONG n = (pick->divider * f * refDiv + refFreq / 2) / refFreq;
    // These low bits are cleared before the dividers change and set to 3 again only as the last
    // step, once the new values have been taken over.
    WritePll(board, 0x08, ReadPll(board, 0x08) & ~0x3u);
    WritePll(board, 0x02, ReadPll(board, 0x02) | 0x00030001);
    MaskReg(board, RADEON_PLL_INDEX, 0x300, 0x300);
    WritePll(board, RADEON_PLL_PPLL_REF_DIV, (ReadPll(board, RADEON_PLL_PPLL_REF_DIV) & ~0x3FFu) | (refDiv & 0x3FF));
    WritePll(board, 0x07, (ReadPll(board, 0x07) & ~0x000707FFu) | (n & 0x7FF) | pick->code << 16);
    // The update bit reads as set while a change is pending. The first wait lets an earlier change
    // finish, the write then requests this one, and the second wait follows it through. Both give
    // up after a fixed number of polls, so a stuck bit cannot hang the machine.
    for (ULONG k = 0; k < kAtomicUpdatePolls && (ReadPll(board, RADEON_PLL_PPLL_REF_DIV) & RADEON_PLL_ATOMIC_UPDATE); k++) {
    }
    WritePll(board, RADEON_PLL_PPLL_REF_DIV, ReadPll(board, RADEON_PLL_PPLL_REF_DIV) | RADEON_PLL_ATOMIC_UPDATE);
    for (ULONG k = 0; k < kAtomicUpdatePolls && (ReadPll(board, RADEON_PLL_PPLL_REF_DIV) & RADEON_PLL_ATOMIC_UPDATE); k++) {
    }
    WritePll(board, 0x09, 0);
    WritePll(board, 0x02, ReadPll(board, 0x02) & ~0x00030003u);
    WritePll(board, 0x08, (ReadPll(board, 0x08) & ~0x3u) | 0x3);
}

ULONG BytesPerRow(BoardContext *, ULONG width, ULONG format) {
    const ULONG b = FormatBytes(format);
    ULONG bytes;
    // Format 14 only needs an even width; other rows are padded to 128 bytes. At 2 bytes a pixel,
    // 800 pixels make 1600 bytes, padded to 1664. The result is cut to 16 bits, so a row must stay
    // below 65536 bytes.
    if (format == 14) bytes = b * ((width + 1) & ~1u);
    else if (format == 19) bytes = Up(b * Up(width / 2, 8) * 2, 128);
    else if (format == 20) bytes = Up(b * Up(width / 4, 8) * 4, 128);
    else bytes = Up(b * Up(width, 8), 128);
    return bytes & 0xFFFF;
}

void SetDisplayStart(BoardContext *board, ULONG memory, ULONG width, LONG x, LONG y, ULONG format) {
    board->ViewX = WORD(x);
    board->ViewY = WORD(y);
    const ULONG b = FormatBytes(format);
    if (b) {
        const ULONG row = BytesPerRow(board, width, format);
        // The pitch counts units of 8 pixels, taken from the padded row: 1664 / 8 / 2 = 104. The
        // offset is relative to the aperture, and at x 10, y 3 adds 1664 * 3 + 20 = 5012 bytes. A
        // format without a pixel size leaves both registers alone, though the view position is
        // still stored.
        SetReg(board, RADEON_CRTC_PITCH, row / 8 / b);
        SetReg(board, RADEON_CRTC_OFFSET, memory - board->ApertureBase + row * ULONG(y) + b * ULONG(x));
    }
    FollowPanning(board);
}

ULONG ReadPllLimits(BoardContext *board) {
    const auto *rom = reinterpret_cast<const UBYTE *>(CardWordOf(board, kRomCopy));
    const ULONG size = rom ? CardWordOf(board, kRomSize) : 0;
    // Reads outside the copy give 0, as does a board with no copy, so a bad pointer in the image
    // fails the checks below instead of reading stray memory. Words are built from single bytes
    // because the image is little-endian.
    auto word = [&](ULONG o) -> ULONG { return o + 2 <= size ? ULONG(rom[o] | rom[o + 1] << 8) : 0; };
    auto dword = [&](ULONG o) -> ULONG { return word(o) | word(o + 2) << 16; };
    bool fromBios = false;
    if (size >= 2 && word(0) == 0xAA55) {
        const ULONG block = word(word(0x48) + 0x30);
        // A block that lies inside the copy and gives a usable range; otherwise the defaults.
        if (block && block + 42 <= size && word(block + 14) && word(block + 16) && dword(block + 18) &&
            dword(block + 22) > dword(block + 18)) {
            ChipWordOf(board, kPllRefFreq) = word(block + 14);
            ChipWordOf(board, kPllRefDiv) = word(block + 16);
            ChipWordOf(board, kPllMinFreq) = dword(block + 18);
            ChipWordOf(board, kPllMaxFreq) = dword(block + 22);
            ChipWordOf(board, kPllExtraA) = word(block + 38);
            ChipWordOf(board, kPllExtraB) = word(block + 40);
            fromBios = true;
        }
    }
    if (!fromBios) {
        const bool typeB = MachineType() == MACHINETYPE_PCI_BOARD_B;
        ChipWordOf(board, kPllRefFreq) = 2700;
        ChipWordOf(board, kPllRefDiv) = typeB ? 12 : 60;
        ChipWordOf(board, kPllMinFreq) = typeB ? 20000 : 12000;
        ChipWordOf(board, kPllMaxFreq) = typeB ? 40000 : 35000;
        ChipWordOf(board, kPllExtraA) = 2700;
        ChipWordOf(board, kPllExtraB) = 12;
    }
    // The slowest pixel clock is the PLL's lowest frequency over 16, the largest post divider:
    // 12000 gives 750, or 7.5 MHz. The result counts the steps up to the top, (35000 - 750) / 20 =
    // 1712; the 20 must match ResolvePixelClock and ClockForIndex.
    const ULONG minimum = ChipWordOf(board, kPllMinFreq) >> 4;
    ChipWordOf(board, kMinPixelClock) = minimum;
    return (ChipWordOf(board, kPllMaxFreq) - minimum) / 20;
}

void InstallDisplay(BoardContext *board) {
    board->MonitorSwitch = Fn(MonitorSwitch);
    board->SetPalette = Fn(SetPalette);
    board->SetDacFormat = Fn(SetDac);
    board->SetDisplayTiming = Fn(SetCrtc);
    board->SetDisplayStart = Fn(SetDisplayStart);
    board->RowBytesForWidth = Fn(BytesPerRow);
    board->PixelAddressForFormat = Fn(PassAddress);
    board->CoexistFormatMask = Fn(NoCoexistStep);
    board->SetDisplayEnable = Fn(SetDisplay);
    board->ResolvePixelClock = Fn(ResolvePixelClock);
    board->ClockForIndex = Fn(ClockForIndex);
    board->SetPixelClock = Fn(SetClock);
    board->SetApertureFormat = Fn(SetMemoryMode);
    board->QueryVSyncState = Fn(QueryVSyncState);
    board->SetDisplayPower = Fn(SetPowerLevel);
}

void ResetDisplay(BoardContext *board) {
    for (ULONG reg : {0x0230u, 0x0234u, 0x0238u, 0x0420u, 0x01C0u, 0x01C8u, 0x00F0u, 0x0540u, 0x0C40u, 0x0094u,
                      0x0040u, 0x0950u, 0x09C0u, 0x0224u, 0x0228u})
        SetReg(board, reg, 0);
    SetReg(board, RADEON_CRTC_GEN_CNTL, 0x03000000);
    SetReg(board, 0x0054, (Reg(board, 0x0054) & 0x700) | 0x8048);
    SetReg(board, 0x0058, (Reg(board, 0x0058) & 0x7) | 0xFF000100);
    ModeTiming mode = {};
    mode.width = 640;
    mode.height = 480;
    mode.bitsPerPixel = 8;
    mode.flags = 0x18;
    mode.hTotal = 800;
    mode.hSyncStart = 16;
    mode.hSyncWidth = 64;
    mode.vTotal = 528;
    mode.vSyncStart = 2;
    mode.vSyncWidth = 8;
    mode.pixelClock = 25180000;
    board->CurrentFormat = PIXFMT_CLUT8;
    // SetCrtc must come before SetClock, which does nothing until a current mode is recorded.
    SetDisplayStart(board, board->MemoryBase, 640, 0, 0, PIXFMT_CLUT8);
    SetCrtc(board, &mode, 0);
    SetDac(board, PIXFMT_CLUT8);
    SetClock(board);
    // The mode is a local variable, so the pointer SetCrtc stored must not survive the return.
    board->CurrentMode = nullptr;
}

} // namespace radeon2d
