#ifndef OMBRAAPI_BOARD_ACCESS_H
#define OMBRAAPI_BOARD_ACCESS_H
// Reaching a bitmap's pixels with the processor: the render lock held for a call, the
// board's semaphore with the accelerator idle and the memory set for the format, and the
// surface of a bitmap on a board or in main memory.
#include "ombraapi_private.h"
#include <pixelengine/surface.h>
#include "../shared/direct_access.h"

namespace ombraapi {

// The render lock, shared, for the life of the object.
class RenderHold {
public:
    RenderHold() { IVidcore->ObtainRenderLock(&node_, 0); }
    ~RenderHold() { IVidcore->ReleaseRenderLock(&node_); }
    RenderHold(const RenderHold &) = delete;
    RenderHold &operator=(const RenderHold &) = delete;

private:
    PriLockNode node_{};
};

// Takes the board's semaphore, optionally waits for the accelerator, and sets the memory
// format of the record; gives the semaphore back when it goes.
class BoardHold {
public:
    BoardHold(BoardBitMap *rec, bool waitIdle);
    ~BoardHold();
    BoardHold(const BoardHold &) = delete;
    BoardHold &operator=(const BoardHold &) = delete;
    void WaitIdle();

private:
    BoardContext *board_;
};

// Calls to the board's functions, natively or through the 68k emulation.
void BoardWaitIdle(BoardContext *board);
void BoardSetMemoryFormat(BoardContext *board, ULONG format);
void BoardFillRect(BoardContext *board, const SurfaceInfo *s, LONG x, LONG y, LONG w, LONG h, ULONG value, ULONG format);
ULONG BoardBytesPerRow(BoardContext *board, ULONG width, ULONG format);
ULONG BoardFormatMemory(BoardContext *board, ULONG address, ULONG format);
ULONG BoardCompatibleFormats(BoardContext *board, ULONG format);

// Surfaces, the pointer's rectangle, the visible parts of a layer: shared with the older
// library.
using graphicsapi::ForEachPart;
using graphicsapi::Intersect;
using graphicsapi::MainSurfaceOf;
using graphicsapi::Part;
using graphicsapi::SurfaceOf;
using graphicsapi::UnderPointer;
inline graphicsapi::CoreCalls CoreCalls() { return {IVidcore, IGraphics, IUtility}; }

// The attached rectangle hook of a system bitmap, called after a change.
inline void ReportChange(BitMap *bm, LONG x, LONG y, LONG w, LONG h) { graphicsapi::ReportChange(CoreCalls(), bm, x, y, w, h); }

} // namespace ombraapi

#endif
