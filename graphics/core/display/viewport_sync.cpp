// Frame waits, viewport scrolling and double buffering for viewports on boards. The
// platform's own timing means nothing there: a wait sleeps until the board's vertical
// blank (its interrupt, else the driver's WaitVSync, else the vertical-blank emulation),
// a scroll or a flip builds the board's display again, and the messages of a flip go
// back at the board's next vertical blank. Everything not on a board goes to the
// functions replaced.
#include "viewport_sync.h"
#include "../boards/board_calls.h"
#include "../memory/card_memory.h"
#include "colour_loading.h"
#include "display_build.h"
#include "../frame/kept_slot.h"
#include <graphics/gfxbase.h>
#include <graphics/monitor.h>
#include <graphics/view.h>
#include <proto/exec.h>
#include <cstring>
#include <utility>

namespace vidcore {
namespace {

constexpr ULONG kWaitSignalBit = 4;
constexpr ULONG kWaitSignal = 1UL << kWaitSignalBit;

GfxBase *Gfx() { return reinterpret_cast<GfxBase *>(gBase->gfxBase); }

// A board monitor is known by its name; its library word holds the board.
BoardContext *BoardOfMonitor(const MonitorSpec *m) {
    const char *name = m ? m->ms_Node.xln_Node.ln_Name : nullptr;
    if (!name || strncmp(name, "OMB-", 4) != 0) return nullptr;
    return reinterpret_cast<BoardContext *>(m->ms_Node.xln_Library);
}

// An interrupt in use on a display that is not powered down.
bool HasUsableInterrupt(const BoardContext *board) {
    return (board->BoardFlags & (BOARDF_VBLANK_INTERRUPT | BOARDF_POWERED_DOWN)) == BOARDF_VBLANK_INTERRUPT;
}

// The board a viewport's mode belongs to, or 0 when it is none of vidcore's.
BoardContext *BoardOfViewport(const ViewPort *vp) {
    if (!vp || !vp->ColorMap) return nullptr;
    const DisplayRecord *rec = FindDisplayRecord(nullptr, vp->ColorMap->VPModeID);
    return rec ? rec->board : nullptr;
}

// Render lock shared and the board's semaphore, for the short talks with the driver.
class BoardHold {
public:
    explicit BoardHold(BoardContext *board) : board_(board), render_(ISelf->LockRender(0)) {
        IExec->ObtainSemaphore(&board_->BoardSemaphore);
    }
    ~BoardHold() { Release(); }
    void Release() {
        if (!render_) return;
        IExec->ReleaseSemaphore(&board_->BoardSemaphore);
        ISelf->UnlockRender(render_);
        render_ = nullptr;
    }

private:
    BoardContext *board_;
    PriLockNode *render_;
};

bool VSyncAnswered(BoardContext *board) {
    BoardHold hold(board);
    return SlotQueryVSyncState::Call(board, 0) != 0;
}

// Sleeps on signal 4 with a node on `queue` that names this task; the node is put on
// with interrupts disabled and taken off before they are enabled again. `armed` runs
// with interrupts disabled once the node is on.
template <typename Armed> void SleepOn(MinList *queue, Armed armed) {
    Node node{};
    node.ln_Pri = BYTE(kWaitSignalBit);
    node.ln_Name = reinterpret_cast<char *>(IExec->FindTask(nullptr));
    IExec->SetSignal(0, kWaitSignal);
    IExec->Disable();
    IExec->AddTail(reinterpret_cast<List *>(queue), &node);
    armed();
    IExec->Wait(kWaitSignal);
    IExec->Remove(&node);
    IExec->Enable();
}

// The next vertical blank of a board whose interrupt works; the board's own work wakes
// every waiter. A driver that answers the sync state at once is not waited for.
void WaitBoardVBlank(BoardContext *board) {
    BoardHold hold(board);
    if (SlotQueryVSyncState::Call(board, 0) != 0) return;
    SleepOn(&board->VBlankWaiters, [&] {
        SlotSetVBlankInterrupt::Call(board, 1);
        hold.Release();
    });
}

void WaitVSyncLocked(BoardContext *board) {
    BoardHold hold(board);
    SlotWaitVSync::Call(board, 0);
}

// A vidcore bitmap stands for the bitmap its extension names.
BitMap *OwnerOf(BitMap *bm) {
    if (bm && IsVidcoreBitMap(bm) && ExtensionOf(bm) && ExtensionOf(bm)->bitMap) return ExtensionOf(bm)->bitMap;
    return bm;
}

// Tells a vidcore bitmap's rectangle hook that all of it changed.
void CallWholeRectHook(BitMap *bm) {
    if (!bm || !IsVidcoreBitMap(bm)) return;
    const BitMapExtension *ext = ExtensionOf(bm);
    auto *hook = ext ? static_cast<Hook *>(ext->rectHook) : nullptr;
    if (!(ext && (ext->flags & BMEF_RECTHOOK) && hook && hook->h_Data)) return;
    BitMap *owner = OwnerOf(bm);
    const LONG w = LONG(IGraphics->GetBitMapAttr(owner, BMA_WIDTH)), h = LONG(IGraphics->GetBitMapAttr(owner, BMA_HEIGHT));
    CallRectHook(hook, owner, nullptr, 0, 0, w, h);
}

// A display-buffer change as the board's vertical-blank work counts it down.
struct PendingEntry {
    PendingEntry *next;
    ULONG count;
};

// Puts a message's entry in front of the board's pending changes, unless it is queued
// already (a record flipped again before its messages came back): chaining it twice
// would make the list run in a circle.
void QueueEntry(BoardContext *board, APTR entry) {
    auto *e = static_cast<PendingEntry *>(entry);
    IExec->Disable();
    bool queued = false;
    for (auto *p = static_cast<PendingEntry *>(board->PendingBufferChanges); p && !queued; p = p->next)
        queued = p == e;
    if (!queued) {
        e->count = 1;
        e->next = static_cast<PendingEntry *>(board->PendingBufferChanges);
        board->PendingBufferChanges = e;
    }
    IExec->Enable();
}

} // namespace

void WaitFrameReplacement(GfxIFace *self) {
    BoardContext *board = BoardOfMonitor(Gfx()->current_monitor);
    if (!board) return VIDCORE_KEPT(GfxIFace, WaitFrame)::old(self);
    if (HasUsableInterrupt(board)) return WaitBoardVBlank(board);
    if (VSyncAnswered(board)) return;
    if (gBase->nativeChipSet) return VIDCORE_KEPT(GfxIFace, WaitFrame)::old(self);
    if (!IsVBlankEmulated()) return;
    // The emulation's server signals the top-of-frame queue once a frame.
    SleepOn(reinterpret_cast<MinList *>(&Gfx()->TOF_WaitQ), [] {});
}

// The wait is for the board's next vertical blank wherever the viewport is.
void WaitBeamBelowReplacement(GfxIFace *self, ViewPort *vp) {
    BoardContext *board = BoardOfViewport(vp);
    if (!board) return VIDCORE_KEPT(GfxIFace, WaitBeamBelow)::old(self, vp);
    if (HasUsableInterrupt(board)) return WaitBoardVBlank(board);
    BoardHold hold(board);
    if (SlotQueryVSyncState::Call(board, 0) == 0) SlotWaitVSync::Call(board, 0);
}

// A board viewport that is shown is built again with its new offsets; one that is not
// shown has nothing to program.
void ScrollViewportReplacement(GfxIFace *self, ViewPort *vp) {
    if (!vp) return VIDCORE_KEPT(GfxIFace, ScrollViewport)::old(self, nullptr);
    if (BoardContext *board = BoardOfViewport(vp)) {
        SignalSemaphore *views = Gfx()->ActiViewCprSemaphore;
        IExec->ObtainSemaphore(views);
        if (board->DisplayedViewport == vp) ShowViewOnBoard(board, nullptr, Gfx());
        IExec->ReleaseSemaphore(views);
    } else {
        VIDCORE_KEPT(GfxIFace, ScrollViewport)::old(self, vp);
    }
    CallWholeRectHook(vp->RasInfo ? vp->RasInfo->BitMap : nullptr);
}

// The new bitmap shown at once when the viewport is on display; the double-buffer
// messages go back now when a frame passed in here, else at the board's next vertical
// blank.
void SwapViewportOnBoard(GfxIFace *self, ViewPort *vp, BitMap *bm, DBufInfo *dbi) {
    BitMap *old = vp && vp->RasInfo ? OwnerOf(vp->RasInfo->BitMap) : nullptr;
    BoardContext *board = BoardOfViewport(vp);
    if (!board) {
        SwapViewportBitMapReplacement(self, vp, bm, dbi);
    } else {
        GfxBase *gfx = Gfx();
        SignalSemaphore *views = gfx->ActiViewCprSemaphore;
        IExec->ObtainSemaphore(views);
        if (vp->RasInfo) {
            const BitMap *replaced = vp->RasInfo->BitMap;
            vp->RasInfo->BitMap = bm;
            LoadSwappedInPens(self, vp, replaced, bm);
        }
        const bool shown = board->DisplayedViewport == vp;
        if (shown) ShowViewOnBoard(board, gfx->ActiView, gfx);
        const bool interrupt = HasUsableInterrupt(board);
        if (!interrupt) {
            if (!shown) IGraphics->WaitFrame();
            else if (!(gBase->optionFlags & OPTF_NOVSYNC)) WaitVSyncLocked(board);
        }
        const bool framePassed = !interrupt;
        bool queued = false;
        if (dbi) {
            for (auto [entry, message] : {std::pair<APTR, Message *>{&dbi->dbi_Link1, &dbi->dbi_SafeMessage},
                                          std::pair<APTR, Message *>{&dbi->dbi_Link2, &dbi->dbi_DispMessage}}) {
                if (!message->mn_ReplyPort) continue;
                if (framePassed) IExec->ReplyMsg(message);
                else QueueEntry(board, entry), queued = true;
            }
        }
        if (queued && interrupt) {
            BoardHold hold(board);
            SlotSetVBlankInterrupt::Call(board, 1);
        }
        IExec->ReleaseSemaphore(views);
    }
    CallWholeRectHook(bm);
    CallWholeRectHook(old);
}

} // namespace vidcore
