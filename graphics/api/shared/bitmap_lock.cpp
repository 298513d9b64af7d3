// Locking a bitmap's pixels for the processor, for the public and the older library.
#include "direct_access.h"
#include "../../core/boards/board_calls.h"
#include <interfaces/exec.h>

// Gives the processor access to a bitmap's pixels and takes it back again. Each lock raises a
// count in the bitmap's extension, then looks for a board record; with one it holds the board's
// semaphore and prepares the hardware, without one it uses the planes in main memory. The unlock
// undoes these steps in reverse and reports the change on the last one.
extern struct ExecIFace *IExec;

namespace graphicsapi {
namespace {

void TakeCount(const CoreCalls &calls, BitMapExtension *ext) {
    IExec->ObtainSemaphore(&ext->lock);
    // Only the step from 0 to 1 takes the render lock; nested locks just count. The semaphore
    // keeps two tasks from both seeing the first step.
    if (++ext->lockCount == 1) calls.vidcore->ObtainRenderLock(&ext->lockNode, 0);
    IExec->ReleaseSemaphore(&ext->lock);
}

// The change hook over the whole bitmap.
void ReportWholeChange(const CoreCalls &calls, BitMap *bm) {
    ReportChange(calls, bm, 0, 0, LONG(calls.graphics->GetBitMapAttr(bm, BMA_WIDTH)),
                 LONG(calls.graphics->GetBitMapAttr(bm, BMA_HEIGHT)));
}

} // namespace

bool LockBitMapPixels(const CoreCalls &calls, BitMap *bm, LockedPixels *out, WithoutPixels without) {
    *out = LockedPixels{};
    if (!bm || !IsVidcoreBitMap(bm)) return false;
    BitMapExtension *ext = ExtensionOf(bm);
    TakeCount(calls, ext);
    if (BoardBitMap *rec = calls.vidcore->FindBitMapRecord(bm)) {
        BoardContext *board = rec->board;
        IExec->ObtainSemaphore(&board->BoardSemaphore); // held until the unlock
        // The wait and the aperture setting come after the semaphore, so tasks that honour it
        // cannot disturb either before the unlock.
        vidcore::SlotWaitBlitterIdle::Call(board);
        vidcore::SlotSetApertureFormat::Call(board, rec->surface.pixelFormat);
        if (rec->flags & BBMF_POINTER_SHOWN)
            calls.vidcore->CopyRectIn(board, rec, board->PointerRect, board->PointerX, board->PointerY);
        *out = {rec->surface.address, LONG(rec->surface.bytesPerRow), ULONG(rec->surface.pixelFormat)};
        return true;
    }
    // The low five bits of pad hold the format: a pad of 0x2B gives 11.
    if (bm->Planes[2]) { // in main memory
        *out = {bm->Planes[1], LONG(bm->BytesPerRow), ULONG(bm->pad & 0x1F)};
        return true;
    }
    if (without == WithoutPixels::GiveBack) {
        IExec->ObtainSemaphore(&ext->lock);
        if (--ext->lockCount == 0) calls.vidcore->ReleaseRenderLock(&ext->lockNode);
        IExec->ReleaseSemaphore(&ext->lock);
    }
    return false;
}

void UnlockBitMapPixels(const CoreCalls &calls, BitMap *bm, ChangeReport report) {
    if (!bm || !IsVidcoreBitMap(bm)) return;
    BitMapExtension *ext = ExtensionOf(bm);
    // The count, the render lock and the board's semaphore belong to whoever holds them.
    if (ext->lockCount == 0) return;
    if (BoardBitMap *rec = calls.vidcore->FindBitMapRecord(bm)) {
        BoardContext *board = rec->board;
        // Corners are inclusive, so a 640 x 480 record is marked from 0,0 to 639,479.
        calls.vidcore->AddDirtyRect(rec, 0, 0, WORD(rec->widthPixels - 1), WORD(rec->heightRows - 1));
        if (rec->flags & BBMF_POINTER_SHOWN) {
            calls.vidcore->CopyRectOut(board, rec, board->PointerRect, board->PointerX, board->PointerY);
            calls.vidcore->DrawSoftPointer(board, rec);
        }
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
    }
    IExec->ObtainSemaphore(&ext->lock);
    // Kept in a local because the count may change once the semaphore is released.
    const bool last = --ext->lockCount == 0;
    if (last && report == ChangeReport::BeforeRelease) ReportWholeChange(calls, bm);
    if (last) calls.vidcore->ReleaseRenderLock(&ext->lockNode);
    IExec->ReleaseSemaphore(&ext->lock);
    if (last && report == ChangeReport::AfterRelease) ReportWholeChange(calls, bm);
}

} // namespace graphicsapi
