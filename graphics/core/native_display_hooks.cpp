// The merge hook of the fake-native modes' monitor. A view of those modes is shown by the
// board; the native display chips get two stub lists for it, one per frame kind, that
// only switch their display DMA on and then wait for a line that never comes, and the
// view goes to the board.
#include "display_build.h"
#include <exec/memory.h>
#include <graphics/copper.h>
#include <graphics/gfxbase.h>
#include <graphics/monitor.h>
#include <graphics/view.h>
#include <proto/exec.h>
#include <cstring>

namespace vidcore {
namespace {

// Move 0x8120 to the DMA control register (0x096), then the end-of-list wait.
constexpr UWORD kStubProgram[4] = {0x0096, 0x8120, 0xFFFF, 0xFFFE};
constexpr WORD kStubCount = 2;
// The record in any memory; the program where the native chips can read it.
constexpr ULONG kRecordMemory = MEMF_SHARED, kProgramMemory = MEMF_CHIP;

// A fresh stub list in place of the slot's list; the slot keeps its list when memory runs
// out.
void ReplaceWithStub(cprlist **slot) {
    auto *list = static_cast<cprlist *>(IExec->AllocVec(sizeof(cprlist), kRecordMemory));
    if (!list) return;
    auto *program = static_cast<UWORD *>(IExec->AllocVec(sizeof kStubProgram, kProgramMemory));
    if (!program) {
        IExec->FreeVec(list);
        return;
    }
    memcpy(program, kStubProgram, sizeof kStubProgram);
    list->Next = nullptr;
    list->start = program;
    list->MaxCount = kStubCount;
    if (*slot) IGraphics->FreeCprList(*slot);
    *slot = list;
}

// Called with the view; the hook holds its monitor and the graphics base.
ULONG MergeNativeViewHook(Hook *hook, APTR view, APTR) {
    auto *gfx = hook->h_Data ? static_cast<GfxBase *>(hook->h_Data) : reinterpret_cast<GfxBase *>(gBase->gfxBase);
    return BuildNativeCopperLists(static_cast<View *>(view), gfx, static_cast<const MonitorSpec *>(hook->h_SubEntry));
}

} // namespace

ULONG BuildNativeCopperLists(View *view, GfxBase *gfx, const MonitorSpec *merging) {
    if (!view) return 0;
    IExec->ObtainSemaphore(gfx->ActiViewCprSemaphore);
    ReplaceWithStub(&view->LOFCprList);
    ReplaceWithStub(&view->SHFCprList);
    IExec->ReleaseSemaphore(gfx->ActiViewCprSemaphore);
    // The view's monitor names the board that shows it: the one its extra record names,
    // else the one merging it.
    const auto *extra = reinterpret_cast<const ViewExtra *>(IGraphics->GfxLookUp(view));
    const MonitorSpec *monitor = extra && extra->Monitor ? extra->Monitor : merging;
    auto *board = monitor ? reinterpret_cast<BoardContext *>(monitor->ms_Node.xln_Library) : nullptr;
    return board ? ShowViewOnBoard(board, view, gfx) : 0;
}

void InstallNativeMergeHook(MonitorSpec *ms) {
    auto *hook = static_cast<Hook *>(IExec->AllocVec(sizeof(Hook), MEMF_SHARED | MEMF_CLEAR));
    if (!hook) return;
    hook->h_Entry = MergeNativeViewHook;
    hook->h_SubEntry = ms;
    hook->h_Data = gBase->gfxBase;
    ms->ms_MergeView = hook;
}

} // namespace vidcore
