// The board functions the library calls (through the graphics core's slot descriptors,
// which pick native code or the 68k emulation each time), and the surfaces of bitmaps.
#include "board_access.h"
#include "../../core/boards/board_calls.h"
#include <graphics/clip.h>

namespace ombraapi {

void BoardWaitIdle(BoardContext *board) { vidcore::SlotWaitBlitterIdle::Call(board); }
void BoardSetMemoryFormat(BoardContext *board, ULONG format) { vidcore::SlotSetApertureFormat::Call(board, format); }
void BoardFillRect(BoardContext *board, const SurfaceInfo *s, LONG x, LONG y, LONG w, LONG h, ULONG value, ULONG format) {
    vidcore::SlotFillRect<BOARD_FILL_RECT>::Call(board, s, x, y, w, h, value, 0xFF, format);
}
ULONG BoardBytesPerRow(BoardContext *board, ULONG width, ULONG format) {
    return vidcore::SlotRowBytesForWidth::Call(board, width, format);
}
ULONG BoardFormatMemory(BoardContext *board, ULONG address, ULONG format) {
    return vidcore::SlotPixelAddressForFormat::Call(board, address, format);
}
ULONG BoardCompatibleFormats(BoardContext *board, ULONG format) {
    return ULONG(vidcore::SlotCoexistFormatMask::Call(board, format));
}

BoardHold::BoardHold(BoardBitMap *rec, bool waitIdle) : board_(rec->board) {
    IExec->ObtainSemaphore(&board_->BoardSemaphore);
    if (waitIdle) BoardWaitIdle(board_);
    BoardSetMemoryFormat(board_, rec->surface.pixelFormat);
}
BoardHold::~BoardHold() { IExec->ReleaseSemaphore(&board_->BoardSemaphore); }
void BoardHold::WaitIdle() { BoardWaitIdle(board_); }

} // namespace ombraapi
