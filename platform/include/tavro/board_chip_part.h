#ifndef TAVRO_BOARD_CHIP_PART_H
#define TAVRO_BOARD_CHIP_PART_H
// What a chip driver of the graphics core's boards sees, for the platform's stand-in chip
// drivers (the chip drivers of boards the system ships no driver for): the byte offsets
// of the board record's fields it reads and fills, of a display timing's pixel clock and
// of a DDC bus record, and its "main" interface (InitChip in slot 4). vidcore checks its
// records against these at compile time.
#include <exec/interfaces.h>
#include <exec/types.h>

namespace tavro::board_chip_part {

// Board record.
constexpr ULONG kRegisterBase = 0;   // ULONG, processor address of the register window
constexpr ULONG kMemoryBase = 4;     // ULONG, card memory handed out for bitmaps
constexpr ULONG kMemorySize = 12;    // ULONG
constexpr ULONG kDacBits = 184;      // UWORD
constexpr ULONG kBoardFlags = 186;   // ULONG
constexpr ULONG kFormatMask = 200;   // UWORD, one bit per pixel format
constexpr ULONG kMaxHTotal = 202;    // UWORD[5] by depth class
constexpr ULONG kMaxVTotal = 212;    // UWORD[5]
constexpr ULONG kMaxWidth = 222;     // UWORD[5]
constexpr ULONG kMaxHeight = 232;    // UWORD[5]
constexpr ULONG kClockCounts = 254;  // ULONG[5]
constexpr ULONG kCurrentMode = 558;  // APTR, the timing shown
constexpr ULONG kViewX = 566;        // WORD
constexpr ULONG kViewY = 568;        // WORD
constexpr ULONG kAppliedBorderFlag = 572; // UWORD
constexpr ULONG kApertureBase = 1546; // ULONG
constexpr ULONG kApertureSize = 1550; // ULONG
constexpr ULONG kDdcBuses = 1714;    // MinList of DDC bus records

// The display functions every chip driver fills (the graphics core has no defaults for
// them), each called natively with the record first.
constexpr ULONG kSetPalette = 286;         // void (board, first, count)
constexpr ULONG kSetDacFormat = 290;       // void (board, format)
constexpr ULONG kSetDisplayTiming = 294;   // void (board, timing, border)
constexpr ULONG kSetDisplayStart = 298;    // void (board, memory, width, x, y, format)
constexpr ULONG kRowBytesForWidth = 302;   // ULONG (board, width, format)
constexpr ULONG kPixelAddressForFormat = 306; // ULONG (board, address, format)
constexpr ULONG kSetDisplayEnable = 314;   // ULONG (board, on)
constexpr ULONG kResolvePixelClock = 318;  // ULONG (board, timing, clock, format)
constexpr ULONG kSetPixelClock = 326;      // void (board)
constexpr ULONG kSetApertureFormat = 330;  // void (board, format)
constexpr ULONG kWaitVSync = 346;          // void (board, which)

// Display timing: the pixel clock (Hz) a driver's clock resolution writes back.
constexpr ULONG kTimingPixelClock = 44; // ULONG

// DDC bus record: a Node first (its name the bus's), then the line hooks.
constexpr ULONG kDdcSetSda = 16, kDdcGetSda = 20, kDdcSetScl = 24, kDdcGetScl = 28; // hooks
constexpr ULONG kDdcDelay = 32, kDdcTimeout = 36; // ULONG, microseconds
constexpr ULONG kDdcDriver = 40;                  // ULONG[4], the driver's own
constexpr ULONG kDdcRecordSize = 60;

// Pixel formats by number, as the format mask and the display functions give them.
constexpr ULONG kFormatClut8 = 1, kFormatArgb32 = 6, kFormatRgb16 = 10;

} // namespace tavro::board_chip_part

// A chip driver's "main" interface.
TAVRO_PACK_BEGIN
struct BoardChipPartIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct BoardChipPartIFace *);
    ULONG (*Release)(struct BoardChipPartIFace *);
    void (*Expunge)(struct BoardChipPartIFace *);
    struct Interface *(*Clone)(struct BoardChipPartIFace *);
    tavro::Method<4, struct BoardChipPartIFace, ULONG(APTR, CONST_STRPTR *)> InitChip;
};
TAVRO_PACK_END
TAVRO_OFFSET(BoardChipPartIFace, InitChip, IFACE_SLOT_OFFSET(4));
TAVRO_LAYOUT(BoardChipPartIFace, IFACE_SLOT_OFFSET(5));

#endif
