// The merge hook of the fake-native modes' monitor. A view of those modes is shown by the
// board; the native display chips get two stub lists for it, one per frame kind, that
// only switch their display DMA on and then wait for a line that never comes, and the
// view goes to the board. Its sync hook gives the native chips a fixed sync (where they
// have programmable sync) before the board takes the monitor.
#include "display_build.h"
#include "board_calls.h"
#include <exec/memory.h>
#include <graphics/copper.h>
#include <graphics/gfxbase.h>
#include <graphics/monitor.h>
#include <graphics/view.h>
#include <hardware/display_chips.h>
#include <proto/exec.h>
#include <tavro/hw.h>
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

// The sync the native chips give a monitor whose picture comes from the board: 0x71 colour
// clocks a line, 0x20C lines a frame, with their sync and centre positions.
struct SyncSetting {
    ULONG reg;
    UWORD value;
};
constexpr SyncSetting kNativeSync[] = {
    {CHIP_HTOTAL, 0x71},   {CHIP_HSSTRT, 0x0A}, {CHIP_HSSTOP, 0x13}, {CHIP_HCENTER, 0x42},
    {CHIP_VTOTAL, 0x20C},  {CHIP_VSSTRT, 9},    {CHIP_VSSTOP, 0x12},
};
constexpr UWORD kSyncVBlankStart = 0, kSyncVBlankStop = 29;
// Chips with programmable sync.
constexpr UBYTE kProgrammableSync = GFXF_CHIPREV_2 | GFXF_CHIPREV_8;

void WriteChipRegister(ULONG reg, UWORD value) {
    HwWrite16(reinterpret_cast<APTR>(CHIPREGS_BASE + reg), value, HWB_EIEIO);
}

GfxBase *HookGfx(const Hook *hook) {
    return hook->h_Data ? static_cast<GfxBase *>(hook->h_Data) : reinterpret_cast<GfxBase *>(gBase->gfxBase);
}

// Called with the monitor being shown, which names its board.
ULONG NativeSyncMonitorHook(Hook *hook, APTR, APTR display) {
    GfxBase *gfx = HookGfx(hook);
    if (gfx->ChipRevBits0 & kProgrammableSync) {
        gfx->VBlankStart = kSyncVBlankStart;
        gfx->VBlankStop = kSyncVBlankStop;
        for (const SyncSetting &s : kNativeSync) WriteChipRegister(s.reg, s.value);
    }
    return SwitchBoardMonitor(static_cast<const MonitorSpec *>(display), gfx);
}

// The same without native chips to program.
ULONG BoardMonitorHook(Hook *hook, APTR, APTR display) {
    return SwitchBoardMonitor(static_cast<const MonitorSpec *>(display), HookGfx(hook));
}

} // namespace

ULONG SwitchBoardMonitor(const MonitorSpec *display, GfxBase *) {
    auto *board = display ? reinterpret_cast<BoardContext *>(display->ms_Node.xln_Library) : nullptr;
    // Only a board in a display chain shares the monitor with the native display.
    if (!board || !(board->BoardFlags & BOARDF_DISPLAYCHAIN)) return 0;
    IExec->ObtainSemaphore(&board->BoardSemaphore);
    SlotMonitorSwitch::Call(board, 1);
    IExec->ReleaseSemaphore(&board->BoardSemaphore);
    return 0;
}

void InstallNativeSyncHook(MonitorSpec *ms) {
    if (!ms->ms_Special) return;
    auto *hook = static_cast<Hook *>(IExec->AllocVec(sizeof(Hook), MEMF_SHARED | MEMF_CLEAR));
    if (!hook) return;
    hook->h_Entry = gBase->nativeChipSet ? NativeSyncMonitorHook : BoardMonitorHook;
    hook->h_Data = gBase->gfxBase;
    ms->ms_Special->spm_DoMonitor = hook;
}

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
