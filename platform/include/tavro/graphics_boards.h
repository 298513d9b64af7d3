#ifndef TAVRO_GRAPHICS_BOARDS_H
#define TAVRO_GRAPHICS_BOARDS_H
// Where the graphics core (vidcore.library) keeps its board table and the board fields
// that the programming library's board query hands out and the 3D graphics driver reads:
// fixed byte offsets into its library base, its board records and their display records.
// vidcore (and the Radeon chip driver, for its words) checks its records against these at
// compile time, so the platform reads them without vidcore's headers.
#include <exec/types.h>

namespace tavro::graphics_boards {

constexpr char kCoreName[] = "vidcore.library";
// The core the programming library accepts: 53.6 or newer.
constexpr UWORD kCoreVersion = 53, kCoreOldestRevision = 6;
constexpr ULONG kMaxBoards = 10;

// Library base.
constexpr ULONG kBoardCount = 88; // UBYTE: boards set up
constexpr ULONG kBoards = 118;    // BoardContext *[kMaxBoards], in board order

// Board record.
constexpr ULONG kMemorySize = 12;      // ULONG
constexpr ULONG kBoardName = 16;       // STRPTR: the card driver name the board was set up by
constexpr ULONG kCardLibrary = 52;     // struct Library *
constexpr ULONG kChipLibrary = 56;     // struct Library *
constexpr ULONG kBoardType = 170;      // ULONG
constexpr ULONG kFormatMask = 200;     // UWORD: one bit per pixel format
constexpr ULONG kWindowOffset = 1558;  // ULONG: the processor's window onto card memory
constexpr ULONG kWindowSize = 1562;    // ULONG
constexpr ULONG kResolutions = 158;    // MinList of the board's display records
constexpr ULONG kChipData = 1418;      // ULONG[16]: the chip driver's words

// Display record: a MinNode first, then at this offset its id, whose upper 16 bits are
// the key of every mode of the record.
constexpr ULONG kRecordDisplayId = 42; // ULONG

// The Radeon chip driver: its chip word 14 holds the board's command-processor record,
// whose word at +92 is the chip's family (1 R100, 2 R200, 3 R300 class).
constexpr char kRadeonChipDriver[] = "radeon2d.chip";
constexpr ULONG kRadeonCPBoardWord = 14;
constexpr ULONG kRadeonCPFamily = 92;

} // namespace tavro::graphics_boards

#endif
