// Command submission: register groups through the context's state block, drawing
// packets through the board's queue, idle and lock through the aperture.
#include "r100_driver.h"
#include <radeon3d_clip.h>
#include <proto/exec.h>
#include <tavro/hw.h>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace r100 {

// The register number is a byte offset from the start of the aperture, whose address the board
// holds as an integer.
ULONG ReadRegister(RadeonCPBoard *board, ULONG reg) {
    return HwRead32(reinterpret_cast<const UBYTE *>(uintptr_t(board->RegisterAperture)) + reg, HWB_SYNC);
}
void WriteRegister(RadeonCPBoard *board, ULONG reg, ULONG value) {
    HwWrite32(reinterpret_cast<UBYTE *>(uintptr_t(board->RegisterAperture)) + reg, value, HWB_SYNC);
}

void EmitState(RadeonDrvContext *d) {
    d->stateBlock[RSB_Dirty] = 0;
    gCP->EmitState(d->board, d->stateBlock);
}
void EmitPacket(RadeonCPBoard *board, const ULONG *words, ULONG count) { gCP->EmitRegisters(board, words, count); }
void EmitDrawPacket(RadeonCPBoard *board, const ULONG *words, ULONG count) {
    // The layout comes from the vertex format in words[1], read only when the packet has a second
    // word. The 3 counts the words ahead of the first vertex: header, format and control.
    radeon3d::SendDrawPacket(gCP, board, words, count, 3, radeon3d::R100Layout(count > 1 ? words[1] : 0));
}
void WaitIdle(RadeonCPBoard *board) { gCP->WaitIdle(board); }


namespace {
// The low seven bits must read 64 or more: 64 passes, 63 does not.
bool CommandFifoEmpty(RadeonCPBoard *board) { return (ReadRegister(board, 0x0E40) & 0x7F) > 63; }
} // namespace

LONG WaitIdleMethod(Z3D_DriverInterface *, Z3D_Context *ctx) {
    if (ctx && ctx->hwLocked) WaitIdle(BoardOf(ctx));
    return 0;
}
LONG CheckIdle(Z3D_DriverInterface *, Z3D_Context *ctx) { return CommandFifoEmpty(BoardOf(ctx)) ? 0 : -1; }

LONG LockHardware(Z3D_DriverInterface *, Z3D_Context *ctx) {
    RadeonCPBoard *board = BoardOf(ctx);
    WaitIdle(board);
    WriteRegister(board, 0x2140, ReadRegister(board, 0x2140) | 0x100);
    RadeonDrvContext *d = Drv(ctx);
    // Nothing the chip held before the lock is relied on: all groups are marked for sending again.
    d->stateBlock[RSB_Dirty] = 0xFFFFFFFF;
    RefreshDrawRegion(ctx);
    UpdateDepthRegisters(ctx);
    return 0;
}

LONG UnlockHardware(Z3D_DriverInterface *, Z3D_Context *ctx) {
    RadeonCPBoard *board = BoardOf(ctx);
    WaitIdle(board);
    // Two sets of three registers, 0x10 apart. The next set, at 0x0B24, is cleared by
    // UploadTexture itself after its copy.
    for (ULONG reg : {0x0B08u, 0x0B04u, 0x0B0Cu, 0x0B18u, 0x0B14u, 0x0B1Cu}) WriteRegister(board, reg, 0);
    return 0;
}

} // namespace r100
