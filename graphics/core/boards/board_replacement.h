#ifndef VIDCORE_BOARD_REPLACEMENT_H
#define VIDCORE_BOARD_REPLACEMENT_H
// A replacement of a platform drawing call that takes a rastport first: it draws itself
// on bitmaps that live on a board and hands every other call to the function it
// replaced. The render lock is held shared either way, taken after the rastport's layer
// (the order the layers library keeps); on the board path the board's
// semaphore is held too and its accelerator has finished, so the board function only
// draws:
//   R OnBoard(BoardBitMap *record, RastPort *rp, the call's other arguments)
// A rastport with a layer goes to the replaced function, which walks the layer.
#include "../frame/kept_slot.h"
#include "board_calls.h"
#include "../frame/vidcore_private.h"
#include <graphics/clip.h>
#include <graphics/rastport.h>
#include <proto/exec.h>
#include <type_traits>

namespace vidcore {

// The render lock held shared for a scope.
struct SharedRenderHold {
    PriLockNode node{};
    SharedRenderHold() { ObtainPriLock(gRenderLock, &node, FALSE); }
    ~SharedRenderHold() { ReleasePriLock(gRenderLock, &node); }
};

// A board's semaphore held for a scope, its accelerator idle from the start.
struct BoardHold {
    BoardContext *board;
    explicit BoardHold(BoardContext *b) : board(b) {
        IExec->ObtainSemaphore(&board->BoardSemaphore);
        WaitBoardIdle(board);
    }
    ~BoardHold() { IExec->ReleaseSemaphore(&board->BoardSemaphore); }
};

// The rastport's layer locked for a scope. Layers lock first, the render lock after:
// the layers library frees and allocates bitmaps (which take the render lock) with its
// layers locked, so the replaced function, which locks the layer, must not be entered
// with the render lock already held.
struct LayerFirst {
    Layer *layer;
    explicit LayerFirst(RastPort *rp) : layer(rp ? rp->Layer : nullptr) {
        if (layer) IExec->ObtainSemaphore(&layer->Lock);
    }
    ~LayerFirst() {
        if (layer) IExec->ReleaseSemaphore(&layer->Lock);
    }
};

template <typename Kept, auto OnBoard, typename Pointer = typename Kept::Pointer> struct BoardReplacement;
template <typename Kept, auto OnBoard, typename Iface, typename R, typename... A>
struct BoardReplacement<Kept, OnBoard, R (*)(Iface *, RastPort *, A...)> {
    static_assert(std::is_same_v<decltype(OnBoard), R (*)(BoardBitMap *, RastPort *, A...)>,
                  "the board function takes the record, the rastport and the call's other arguments");

    static R call(Iface *self, RastPort *rp, A... args) {
        if (!gRenderLock) return (*Kept::old)(self, rp, args...);
        LayerFirst layer(rp);
        SharedRenderHold render;
        BoardBitMap *record = rp && rp->BitMap && !rp->Layer ? FindBitMapRecord(ISelf, rp->BitMap) : nullptr;
        if (!record || !record->board) return (*Kept::old)(self, rp, args...);
        BoardHold hold(record->board);
        return OnBoard(record, rp, args...);
    }
};

} // namespace vidcore

#endif
