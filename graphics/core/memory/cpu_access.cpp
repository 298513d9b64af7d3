// Processor access to a vidcore bitmap's pixels: a lock that nests per bitmap, holds the
// render lock from the first lock to the last unlock, and for a bitmap in card memory holds
// the board's semaphore with the accelerator idle and the aperture in the bitmap's format,
// the software pointer taken off the picture while the processor works on it.
#include "cpu_access.h"
#include "../boards/board_calls.h"
#include <pixelengine/pen_table.h>
#include <graphics/board_access.h>
#include <proto/exec.h>

namespace vidcore {

ULONG LockBitMapForCpu(BitMap *bm, BitMapAccess *access) {
    *access = {};
    if (!bm || !IsVidcoreBitMap(bm)) return 0;
    BitMapExtension *ext = ExtensionOf(bm);
    const ULONG format = pixelengine::BitMapPixelFormat(bm);
    auto ownMemory = [&] {
        if (!bm->Planes[2]) return; // no pixel memory: all fields 0
        access->memory = ULONG(uintptr_t(bm->Planes[1]));
        access->bytesPerRow = WORD(bm->BytesPerRow);
        access->format = format;
    };
    if (!ext || (ext->flags & BMEF_NEVERBOARD)) {
        // Memory-resident (arrays wrapped as bitmaps among them): plane 1 is the memory.
        access->memory = ULONG(uintptr_t(bm->Planes[1]));
        access->bytesPerRow = WORD(bm->BytesPerRow);
        access->format = format;
        return 1;
    }
    IExec->ObtainSemaphore(&ext->lock);
    const bool outermost = ext->lockCount++ == 0;
    if (outermost) ObtainRenderLock(ISelf, &ext->lockNode, 0);
    IExec->ReleaseSemaphore(&ext->lock);
    BoardBitMap *rec = FindBitMapRecord(ISelf, bm);
    if (!rec) {
        ownMemory();
        return 1;
    }
    BoardContext *board = rec->board;
    IExec->ObtainSemaphore(&board->BoardSemaphore);
    SlotWaitBlitterIdle::Call(board);
    SlotSetApertureFormat::Call(board, rec->surface.pixelFormat);
    // The pointer comes off for the outermost lock only: a nested lock must not put the
    // saved background back over what the outer one drew.
    if (outermost && (rec->flags & BBMF_POINTER_SHOWN))
        ISelf->CopyRectIn(board, rec, board->PointerRect, board->PointerX, board->PointerY);
    access->memory = ULONG(uintptr_t(rec->surface.address));
    access->bytesPerRow = WORD(rec->surface.bytesPerRow);
    access->format = rec->surface.pixelFormat;
    return 1;
}

void UnlockBitMapForCpu(BitMap *bm) {
    if (!bm || !IsVidcoreBitMap(bm)) return;
    BitMapExtension *ext = ExtensionOf(bm);
    if (!ext || (ext->flags & BMEF_NEVERBOARD)) return;
    IExec->ObtainSemaphore(&ext->lock);
    const bool last = ext->lockCount == 1;
    IExec->ReleaseSemaphore(&ext->lock);
    if (BoardBitMap *rec = FindBitMapRecord(ISelf, bm)) {
        BoardContext *board = rec->board;
        AddDirtyRect(ISelf, rec, 0, 0, WORD(rec->widthPixels - 1), WORD(rec->heightRows - 1));
        if (last && (rec->flags & BBMF_POINTER_SHOWN)) {
            // The picture under the pointer is saved anew and the pointer drawn over it.
            ISelf->CopyRectOut(board, rec, board->PointerRect, board->PointerX, board->PointerY);
            ISelf->DrawSoftPointer(board, rec);
        }
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
    }
    IExec->ObtainSemaphore(&ext->lock);
    if (ext->lockCount && --ext->lockCount == 0) ReleaseRenderLock(ISelf, &ext->lockNode);
    IExec->ReleaseSemaphore(&ext->lock);
}

namespace {

ULONG LockForGraphicsLibrary(BitMap *bm) {
    BitMapAccess unused;
    return LockBitMapForCpu(bm, &unused);
}

} // namespace

const BoardPixelAccess kGraphicsLibraryAccess = {1, LockForGraphicsLibrary, UnlockBitMapForCpu};

namespace {

// A vidcore bitmap's board number for the lock order (-1: not on a board).
LONG BoardNumberOf(BitMap *bm) {
    BoardBitMap *r = bm && IsVidcoreBitMap(bm) ? FindBitMapRecord(ISelf, bm) : nullptr;
    return r ? LONG(r->board->BoardNumber) : -1;
}

} // namespace

BitMapPairAccess::BitMapPairAccess(BitMap *source, BitMap *destination) {
    const bool sourceFirst = BoardNumberOf(source) < BoardNumberOf(destination);
    first_ = sourceFirst ? source : destination;
    second_ = source == destination ? nullptr : sourceFirst ? destination : source;
    BitMapAccess &a = sourceFirst ? this->source : this->destination;
    BitMapAccess &b = sourceFirst ? this->destination : this->source;
    ok = LockBitMapForCpu(first_, &a);
    if (second_) ok = LockBitMapForCpu(second_, &b) && ok;
    else b = a;
    ok = ok && this->source.memory && this->destination.memory;
}

BitMapPairAccess::~BitMapPairAccess() {
    if (second_) UnlockBitMapForCpu(second_);
    UnlockBitMapForCpu(first_);
}

pixelengine::SurfaceInfo BitMapPairAccess::Surface(const BitMapAccess &a) {
    pixelengine::SurfaceInfo s{};
    s.Memory = a.memory;
    s.BytesPerRow = a.bytesPerRow;
    s.Format = a.format;
    return s;
}

} // namespace vidcore
