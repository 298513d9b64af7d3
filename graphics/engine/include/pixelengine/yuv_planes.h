#ifndef PIXELENGINE_YUV_PLANES_H
#define PIXELENGINE_YUV_PLANES_H
// The three planes of the planar YUV formats 19 and 20 in a surface description, and the
// reset handler's blanking of every board.
#include <pixelengine/surface.h>

struct BitMap;

namespace pixelengine {

// The board's default surface description: 1 with the plane fields set for formats 19 and 20
// (behind rows x bytes per row of the first plane), else 0 with them cleared.
ULONG DescribeYuvPlanes(APTR board, SurfaceInfo *, const BitMap *);

// How the reset blanker reaches a board: the core knows the board record and calls each
// function natively or through the 68k emulation (board in A0, value in D0).
struct BoardBlankCalls {
    void (*switchDisplay)(APTR board, ULONG state);
    void (*setDisplayLevel)(APTR board, ULONG level);
    void (*setBoardInterrupt)(APTR board, ULONG state);
    ULONG (*boardFlags)(APTR board);
};
constexpr ULONG kBoardFlagInterrupt = 0x10; // the board runs a vertical-blank interrupt

// Switches off the display of each board of the table (at most ten, up to the first empty
// entry), and its interrupt where it has one. Returns 0.
ULONG BlankAllBoards(APTR const *boards, const BoardBlankCalls &calls);

} // namespace pixelengine

#endif
