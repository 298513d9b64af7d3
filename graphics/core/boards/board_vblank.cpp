// What a board does once per frame and when its display powers down: the vertical-blank
// work that counts down display-buffer changes and wakes the board's waiters, and the
// wrapper around the driver's power function.
#include "board_calls.h"
#include "../frame/vidcore_private.h"
#include <exec/ports.h>
#include <graphics/gfxbase.h>

namespace vidcore {

// Runs as the board's software interrupt; touches nothing but the two lists.
ULONG BoardVBlankWork(ExceptionContext *, ExecBase *, APTR data) {
    auto *board = static_cast<BoardContext *>(data);
    // The display-buffer changes chained on the board wait for frames as the graphics
    // library's frame waits do.
    CountDownFrameWaits(reinterpret_cast<FrameCountdown **>(&board->PendingBufferChanges));
    const MinList *waiters = &board->VBlankWaiters;
    for (const MinNode *n = waiters->mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        const Node *node = reinterpret_cast<const Node *>(n);
        auto *task = reinterpret_cast<Task *>(node->ln_Name);
        const ULONG bit = UBYTE(node->ln_Pri) & 0x3F;
        if (task && bit < 32) IExec->Signal(task, 1UL << bit);
    }
    return 0;
}

// Powering down waits for a frame of the platform display, so the picture goes dark at
// a frame's start; the driver's own function follows at every level.
void BoardPowerWrapper(BoardContext *board, ULONG level) {
    if (level != 0) {
        IExec->Forbid();
        IGraphics->WaitFrame();
        board->BoardFlags |= BOARDF_POWERED_DOWN;
        IExec->Permit();
    } else {
        board->BoardFlags &= ~BOARDF_POWERED_DOWN;
    }
    SlotSetDisplayPower::CallAt(board->SavedPowerHook, board, level);
}

} // namespace vidcore
