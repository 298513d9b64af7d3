#ifndef RADEON2D_RADEON2D_H
#define RADEON2D_RADEON2D_H
// What the parts of the Radeon chip driver share: register access, the driver's words of
// the board record, the pixel-format tables and the entry points one part gives another.
#include <vidcore/board.h>
#include <tavro/hw.h>
#include <radeon/radeon_regs.h>
#include <tavro/graphics_boards.h>

namespace radeon2d {

// ---- registers: 32-bit host-order words, each store followed by a full barrier
inline UBYTE *Regs(BoardContext *board) { return reinterpret_cast<UBYTE *>(board->RegisterBase); }
inline ULONG Reg(BoardContext *board, ULONG reg) { return HwRead32(Regs(board) + reg, HWB_SYNC); }
inline void SetReg(BoardContext *board, ULONG reg, ULONG value) { HwWrite32(Regs(board) + reg, value, HWB_SYNC); }
inline void MaskReg(BoardContext *board, ULONG reg, ULONG clear, ULONG set) {
    SetReg(board, reg, (Reg(board, reg) & ~clear) | set);
}
ULONG ReadPll(BoardContext *board, ULONG index);
void WritePll(BoardContext *board, ULONG index, ULONG value);

// ---- the driver's words of the board record
// Chip words (ChipData, +1418): the PLL limits, the sprite colours, the overlay's shadow
// registers, the command-processor board and the private record.
enum ChipWord : ULONG {
    kPllRefFreq = 0,   // +1418 10 kHz units
    kPllRefDiv = 1,    // +1422
    kPllMinFreq = 2,   // +1426
    kPllMaxFreq = 3,   // +1430
    kMinPixelClock = 4, // +1434
    kSpriteColors = 5, // +1438, four ARGB words
    kOverlayRegs = 10, // +1458
    kPllExtraA = 12,   // +1466
    kPllExtraB = 13,   // +1470
    kCPBoard = 14,     // +1474
    kChipPrivate = 15, // +1478
};
// Card words (CardData, +1482), written by the card driver.
enum CardWord : ULONG {
    kDebugLevel = 0,    // +1482
    kCardTableRow = 1,  // +1486
    kChipCode = 2,      // +1490 the card table's code (1-13 for these chips)
    kRomSize = 3,       // +1494 bytes of the ROM copy
    kRomCopy = 14,      // +1538
    kTableDeviceId = 15, // +1542
};
// The 3D graphics driver finds the command-processor board in this word.
static_assert(kCPBoard == tavro::graphics_boards::kRadeonCPBoardWord);
inline ULONG &ChipWordOf(BoardContext *board, ChipWord w) { return board->ChipData[w]; }
inline ULONG CardWordOf(const BoardContext *board, CardWord w) { return board->CardData[w]; }

// The private record: the open overlays and the 2D command writer.
struct ChipPrivate {
    struct Overlay *overlays;
    struct CommandWriter *writer;
};
inline ChipPrivate *PrivateOf(BoardContext *board) {
    return reinterpret_cast<ChipPrivate *>(board->ChipData[kChipPrivate]);
}

// The record version from which the graphics core offers the ARGB sprite and DDC buses.
constexpr ULONG kDdcRecordVersion = 1778, kArgbSpriteRecordVersion = 1641;
constexpr ULONG kCursorReserve = 16384;

// ---- pixel formats
inline ULONG FormatBytes(ULONG format) {
    static const UBYTE kBytes[22] = {0, 1, 3, 3, 2, 2, 4, 4, 4, 4, 2, 2, 2, 2, 2, 0, 0, 2, 2, 1, 1, 0};
    return format < 22 ? kBytes[format] : 0;
}

// ---- the platform's machine kind (for the legacy VGA ports and the PLL defaults)
ULONG MachineType();

// ---- display (display.cpp)
ULONG ReadPllLimits(BoardContext *board);
void ResetDisplay(BoardContext *board);
void InstallDisplay(BoardContext *board);
void ProgramPll(BoardContext *board, ULONG clockHz);
void SetDisplayStart(BoardContext *board, ULONG memory, ULONG width, LONG x, LONG y, ULONG format);
ULONG BytesPerRow(BoardContext *board, ULONG width, ULONG format);

// ---- DDC buses (ddc.cpp)
void SetupDdcBuses(BoardContext *board);

// ---- 2D acceleration (accel.cpp)
void Install2D(BoardContext *board);

// ---- compositing through the 3D engine (composite/), on boards with a command processor
namespace composite {
void InstallComposite(BoardContext *board);
}

// ---- sprite and vertical blank (sprite.cpp)
void InstallSprite(BoardContext *board);

// ---- overlay (overlay.cpp)
void InitOverlayEngine(BoardContext *board);
void InstallOverlayHooks(BoardContext *board);
void FollowPanning(BoardContext *board);

template <typename F> APTR Fn(F f) { return reinterpret_cast<APTR>(f); }

} // namespace radeon2d

#endif
