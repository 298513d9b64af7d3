// The merge hook of the fake-native modes' monitor. A view of those modes is shown by the
// board; the native display chips get two stub lists for it, one per frame kind, that
// only switch their display DMA on and then wait for a line that never comes, and the
// view goes to the board. Its sync hook gives the native chips a fixed sync (where they
// have programmable sync) before the board takes the monitor. Both hooks have a 68k entry
// for 68k callers, a trap cell in the hook's h_SubEntry: the merge hook's takes the
// monitor in A0 and the view in A1, the sync hook's the display argument in A0, both the
// graphics library in A6.
#include "display_build.h"
#include "../boards/board_calls.h"
#include <exec/emulation.h>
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

// A monitor hook with the monitor it belongs to.
struct MonitorHook {
    Hook hook;
    const MonitorSpec *monitor;
};

GfxBase *HookGfx(const Hook *hook) {
    return hook->h_Data ? static_cast<GfxBase *>(hook->h_Data) : reinterpret_cast<GfxBase *>(gBase->gfxBase);
}

// Called with the view; the hook holds its monitor and the graphics base.
ULONG MergeNativeViewHook(Hook *hook, APTR view, APTR) {
    return BuildNativeCopperLists(static_cast<View *>(view), HookGfx(hook), reinterpret_cast<MonitorHook *>(hook)->monitor);
}
ULONG MergeNativeViewHook68k(Regs68k *r) {
    return BuildNativeCopperLists(reinterpret_cast<View *>(r->a[1]), GraphicsOf68k(r),
                                  reinterpret_cast<const MonitorSpec *>(r->a[0]));
}
const TrapCell68k kMergeNativeView68k = {TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(MergeNativeViewHook68k)};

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

ULONG ProgramNativeSync(const MonitorSpec *display, GfxBase *gfx) {
    if (gfx->ChipRevBits0 & kProgrammableSync) {
        gfx->VBlankStart = kSyncVBlankStart;
        gfx->VBlankStop = kSyncVBlankStop;
        for (const SyncSetting &s : kNativeSync) WriteChipRegister(s.reg, s.value);
    }
    return SwitchBoardMonitor(display, gfx);
}

// Called with the monitor being shown, which names its board.
ULONG NativeSyncMonitorHook(Hook *hook, APTR, APTR display) {
    return ProgramNativeSync(static_cast<const MonitorSpec *>(display), HookGfx(hook));
}
ULONG NativeSyncMonitorHook68k(Regs68k *r) {
    return ProgramNativeSync(reinterpret_cast<const MonitorSpec *>(r->a[0]), GraphicsOf68k(r));
}

// The same without native chips to program.
ULONG BoardMonitorHook(Hook *hook, APTR, APTR display) {
    return SwitchBoardMonitor(static_cast<const MonitorSpec *>(display), HookGfx(hook));
}
ULONG BoardMonitorHook68k(Regs68k *r) {
    return SwitchBoardMonitor(reinterpret_cast<const MonitorSpec *>(r->a[0]), GraphicsOf68k(r));
}

const TrapCell68k kNativeSync68k = {TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(NativeSyncMonitorHook68k)};
const TrapCell68k kBoardMonitor68k = {TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(BoardMonitorHook68k)};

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
    const bool chips = gBase->nativeChipSet;
    hook->h_Entry = chips ? NativeSyncMonitorHook : BoardMonitorHook;
    hook->h_SubEntry = const_cast<TrapCell68k *>(chips ? &kNativeSync68k : &kBoardMonitor68k);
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
    auto *merge = static_cast<MonitorHook *>(IExec->AllocVec(sizeof(MonitorHook), MEMF_SHARED | MEMF_CLEAR));
    if (!merge) return;
    merge->hook.h_Entry = MergeNativeViewHook;
    merge->hook.h_SubEntry = const_cast<TrapCell68k *>(&kMergeNativeView68k);
    merge->hook.h_Data = gBase->gfxBase;
    merge->monitor = ms;
    ms->ms_MergeView = &merge->hook;
}

} // namespace vidcore
