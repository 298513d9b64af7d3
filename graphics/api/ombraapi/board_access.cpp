// The board functions the library calls (through the graphics core's slot descriptors,
// which pick native code or the 68k emulation each time), and the surfaces of bitmaps.
#include "board_access.h"
#include "../../core/board_calls.h"
#include <graphics/clip.h>
#include <utility/hooks.h>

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

SurfaceInfo SurfaceOf(const BoardBitMap *rec) {
    SurfaceInfo s{};
    s.Memory = reinterpret_cast<ULONG>(rec->surface.address);
    s.BytesPerRow = WORD(rec->surface.bytesPerRow);
    s.Format = rec->surface.pixelFormat;
    return s;
}

bool MainSurfaceOf(const BitMap *bm, SurfaceInfo *out) {
    *out = SurfaceInfo{};
    if (!IsSystemBitMap(bm) || !bm->Planes[2]) return false;
    out->Memory = reinterpret_cast<ULONG>(bm->Planes[1]);
    out->BytesPerRow = WORD(bm->BytesPerRow);
    out->Format = FlagFormat(bm);
    return true;
}

bool Intersect(const WORD *a, const WORD *b, WORD *out) {
    out[0] = a[0] > b[0] ? a[0] : b[0];
    out[1] = a[1] > b[1] ? a[1] : b[1];
    out[2] = a[2] < b[2] ? a[2] : b[2];
    out[3] = a[3] < b[3] ? a[3] : b[3];
    return out[0] <= out[2] && out[1] <= out[3];
}

namespace {
struct RectMessage {
    ULONG kind;
    WORD left, top, right, bottom;
};
} // namespace

void ReportChange(BitMap *bm, LONG x, LONG y, LONG w, LONG h) {
    if (!IsSystemBitMap(bm)) return;
    BitMapExtension *ext = ExtensionOf(bm);
    auto *hook = static_cast<Hook *>(ext->rectHook);
    if (!(ext->flags & BMEF_RECTHOOK) || !hook || !hook->h_Data) return;
    RectMessage msg{0, WORD(x), WORD(y), WORD(x + w - 1), WORD(y + h - 1)};
    IUtility->CallHookPkt(hook, bm, &msg);
}

} // namespace ombraapi
