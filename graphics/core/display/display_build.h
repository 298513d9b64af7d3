#ifndef VIDCORE_DISPLAY_BUILD_H
#define VIDCORE_DISPLAY_BUILD_H
// Showing views on the boards (display_build.cpp).
#include "../frame/vidcore_private.h"

struct View;
struct ViewPort;
struct GfxBase;
struct MonitorSpec;

namespace vidcore {

// 0 shown, 1 no timing, card memory or record for the mode, 2 nothing visible; the
// board is blanked in both failure cases.
ULONG ShowViewOnBoard(BoardContext *board, View *view, GfxBase *gfx);
// Programs the record's board to show the viewport; the caller holds the render lock
// (exclusive) and the board's semaphore.
void ShowViewportOnBoard(GfxBase *gfx, ViewPort *vp, BoardBitMap *rec);
// The board monitor stops being shown: the pointer hidden, the monitor handed back.
ULONG LeaveBoardMonitor(MonitorSpec *monitor, GfxBase *gfx);
// Signals every task queued on the board's vertical-blank waiters; interrupts disabled.
void SignalVBlankWaiters(BoardContext *board);
// The view hooks every board monitor gets.
void InstallBoardViewHooks(MonitorSpec *ms, BoardContext *board);
void ShowViewReplacement(GfxIFace *self, View *view);
// The fake-native modes' view merge (native_display_hooks.cpp): stub lists for the native
// chips in both frame slots of the view, then the view shown on the board of its monitor
// (its extra record's, else the merging one); ShowViewOnBoard's answer, or 0 without a
// board.
ULONG BuildNativeCopperLists(View *view, GfxBase *gfx, const MonitorSpec *merging);
// Gives the monitor the merge hook that calls BuildNativeCopperLists.
void InstallNativeMergeHook(MonitorSpec *ms);
// The board the monitor names takes the monitor, when it shares it with the native display
// (a display chain); 0.
ULONG SwitchBoardMonitor(const MonitorSpec *display, GfxBase *gfx);
// Gives the fake-native monitor its sync hook: the native chips' sync programmed (where they
// are there and have programmable sync), then SwitchBoardMonitor.
void InstallNativeSyncHook(MonitorSpec *ms);
// Brings an overlay's buffers into card memory and switches it on (overlays.cpp).
void RefreshOverlayBuffers(OverlayNode *ov);
// A board's overlay of the type, made by its driver with the tags and put on its list.
OverlayNode *CreateOverlayNode(BoardContext *board, BitMap *screenBitMap, ULONG type, const TagItem *tags);

} // namespace vidcore

#endif
