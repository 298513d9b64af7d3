// The board methods of the command processor: attach and detach counting, the
// programmed-I/O command queue, waits for idle with their time-out, the engine reset and
// the board lock. The processor runs without a ring buffer or indirect buffers: the CPU
// stores command words into the queue window and reads the queue's pointers back.
#include "cp_private.h"
#include <expansion/pci.h>
#include <interfaces/expansion.h>
#include <interfaces/timer.h>
#include <proto/exec.h>
#include <tavro/hw.h>
#include <radeon/radeon_regs.h>
#include <array>

namespace radeon2d::cp {

ULONG Reg(const RadeonCPBoard *b, ULONG reg) {
    return HwRead32(reinterpret_cast<const UBYTE *>(b->RegisterAperture) + reg, HWB_SYNC);
}
void SetReg(RadeonCPBoard *b, ULONG reg, ULONG value) {
    HwWrite32(reinterpret_cast<UBYTE *>(b->RegisterAperture) + reg, value, HWB_SYNC);
}

namespace {

constexpr ULONG kBusCntl = 0x0030, kSoftReset = 0x00F0, kRbCntl = 0x0704, kCsqCntl = 0x0740, kCpStat = 0x07C0;
constexpr ULONG kMeCntl = 0x07D0, kMeRamAddr = 0x07D4, kMeRamDataH = 0x07DC, kMeRamDataL = 0x07E0;
constexpr ULONG kCsqStat = 0x07F8, kSurface0 = 0x0B04, kEngineStatus = 0x0E40, kWindow = 0x1000;
constexpr ULONG kIdleSync = 0x1724, kVapCntlStatus = 0x2140;
constexpr ULONG kPllMclkCntl = 0x12, kPllSclkCntl = 0x0D;
// A queue that takes no word for a second (of 10 us pauses) is stuck: the engine is reset
// and the rest of the write dropped, so a dead chip cannot hang its callers.
constexpr ULONG kQueueStallPolls = 100000, kQueueStallPause = 10;

UBYTE *Aperture(RadeonCPBoard *b) { return reinterpret_cast<UBYTE *>(b->RegisterAperture); }
void SetPllIndex(RadeonCPBoard *b, UBYTE index) { HwWrite8(Aperture(b) + RADEON_PLL_INDEX, index, HWB_SYNC); }

void Delay(ULONG micros) {
    if (TimerIFace *t = Timer()) t->MicroDelay(micros);
}

// Free entries from the queue's read pointer (first reading) and write pointer (second).
ULONG FreeEntries(RadeonCPBoard *b) {
    const bool r100 = IsR100(b);
    const ULONG mask = r100 ? 0xFF : 0x1FF, shift = r100 ? 8 : 9;
    const ULONG read = Reg(b, kCsqStat) & mask;
    const ULONG write = (Reg(b, kCsqStat) >> shift) & mask;
    const LONG d = LONG(write) - LONG(read);
    if (d >= 0) return b->QueueSize > ULONG(d) ? b->QueueSize - ULONG(d) - 1 : 0;
    return ULONG(-d - 1);
}

void InitQueue(RadeonCPBoard *b) {
    if (b->EngineFlags & RCPF_QUEUE_READY) return;
    IExec->Disable();
    SetReg(b, kMeCntl, 0x40000000);
    SetReg(b, kCsqCntl, 0x10000000);
    // Slots 0-6; slot 7 holds the cursor area's byte swapping.
    for (ULONG slot = 0; slot < 7; slot++)
        for (ULONG k = 0; k < 3; k++) SetReg(b, kSurface0 + 0x10 * slot + 4 * k, 0);
    b->QueueSize = Reg(b, kCsqCntl) & (IsR100(b) ? 0xFF : 0x1FF);
    b->QueueFree = FreeEntries(b);
    b->EngineFlags |= RCPF_QUEUE_READY;
    b->QueueOffset = 0;
    IExec->Enable();
}

void Store(RadeonCPBoard *b, ULONG word) {
    HwWrite32Rev(Aperture(b) + kWindow + b->QueueOffset, word, HWB_SYNC);
    b->QueueOffset += 4;
    if (b->QueueOffset > 0x1FB) b->QueueOffset = 0;
}

void LoadMicrocode(RadeonCPBoard *b) {
    WaitIdle(b);
    SetReg(b, kMeRamAddr, 0);
    const ULONG(*table)[2] = MicrocodeOf(b->Family);
    for (ULONG i = 0; i < 256; i++) {
        SetReg(b, kMeRamDataH, table[i][0]);
        SetReg(b, kMeRamDataL, table[i][1]);
    }
}

void SetupBusAndEngine(RadeonCPBoard *b) {
    for (ULONG reg : {0x014Cu, 0x0170u, 0x0F60u, 0x01D0u}) SetReg(b, reg, 0);
    SetReg(b, kIdleSync, IsR100(b) ? 0x33 : 0x3F);
    SetReg(b, kBusCntl, (Reg(b, kBusCntl) & ~0x310u) | 0x100);
    SetReg(b, kRbCntl, 0x08000000);
    SetReg(b, kVapCntlStatus, Reg(b, kVapCntlStatus) | 0x100);
    if (IsR100(b)) return;
    SetReg(b, 0x2080, 0x00240000);
    SetReg(b, 0x20B0, 0x300);
    for (ULONG reg : {0x1D60u, 0x2090u, 0x2094u}) SetReg(b, reg, 0);
}

// Placeholder microcode: the chip model takes the upload without running it. Hardware
// needs the maker's published tables (256 pairs a family) in their place.
template <ULONG Family> struct Placeholder {
    std::array<std::array<ULONG, 2>, 256> words{};
    constexpr Placeholder() {
        for (ULONG i = 0; i < 256; i++) words[i] = {Family << 24 | i, 0xC0DE0000u | i};
    }
};
constexpr Placeholder<1> kR100Code;
constexpr Placeholder<2> kR200Code;
constexpr Placeholder<3> kR300Code;

} // namespace

const ULONG (*MicrocodeOf(ULONG family))[2] {
    const auto &t = family == 1 ? kR100Code.words : family == 3 ? kR300Code.words : kR200Code.words;
    return reinterpret_cast<const ULONG(*)[2]>(t.data());
}

ULONG Attach(RadeonCPBoard *b) {
    IExec->Forbid();
    if (++b->UseCount != 1) {
        IExec->Permit();
        return 1;
    }
    LoadMicrocode(b);
    SetupBusAndEngine(b);
    InitQueue(b);
    // The mirror is made anew for each first attach; an old one goes first.
    if (RadeonStateBlock *old = b->HardwareState) {
        b->HardwareState = nullptr;
        IExec->FreeVec(old);
    }
    RadeonStateBlock *hw = NewState(b);
    if (!hw) {
        b->UseCount--;
        IExec->Permit();
        return 0;
    }
    b->HardwareState = hw;
    EmitRegisters(b, reinterpret_cast<const ULONG *>(uintptr_t(hw[RSB_Stream])), hw[RSB_TotalWords]);
    hw[RSB_Dirty] = 0;
    IExec->Permit();
    return 1;
}

void Detach(RadeonCPBoard *b) {
    IExec->Forbid();
    if (b->UseCount && --b->UseCount == 0) {
        b->EngineFlags &= ~RCPF_QUEUE_READY;
        SetReg(b, kCsqCntl, 0);
    }
    IExec->Permit();
}

ULONG WaitIdle(RadeonCPBoard *b) {
    const bool r100 = IsR100(b);
    const ULONG step = r100 ? 10 : 1;
    for (ULONG n = 0; n < b->IdleLimit; n += step) {
        if (!(Reg(b, kEngineStatus) & 0x80000000u)) return 0;
        Delay(step);
    }
    if (r100) {
        IExec->DebugPrintF("Chip is stuck: Timeout on r100_wait_idle, status 0x%08lX\n", Reg(b, kEngineStatus));
    } else {
        IExec->DebugPrintF("Timeout on r200_wait_idle, status 0x%08lX\n", Reg(b, kEngineStatus));
        IExec->DebugPrintF("CPStat = %p\n", Reg(b, kCpStat));
        IExec->DebugPrintF("VAP_CNTL_STATUS = %p\n", Reg(b, kVapCntlStatus));
    }
    ResetEngine(b);
    return 1;
}

ULONG Lock(RadeonCPBoard *b) {
    IExec->MutexObtain(b->BoardMutex);
    return 0;
}
void Unlock(RadeonCPBoard *b) { IExec->MutexRelease(b->BoardMutex); }

void EmitRegisters(RadeonCPBoard *b, const ULONG *words, ULONG count) {
    IExec->MutexObtain(b->BoardMutex);
    InitQueue(b);
    ULONG stalled = 0;
    while (count) {
        if (!b->QueueFree) {
            b->QueueFree = FreeEntries(b);
            if (!b->QueueFree) {
                if (stalled >= kQueueStallPolls) {
                    IExec->DebugPrintF("Command queue stuck, %lu words dropped\n", count);
                    ResetEngine(b);
                    break;
                }
                Delay(kQueueStallPause);
                stalled++;
                continue;
            }
        }
        stalled = 0;
        if (count < b->QueueFree) {
            b->QueueFree -= count;
            while (count--) Store(b, *words++);
            break;
        }
        for (ULONG n = b->QueueFree; n; n--, count--) Store(b, *words++);
        b->QueueFree = FreeEntries(b);
    }
    IExec->MutexRelease(b->BoardMutex);
}

void ResetEngine(RadeonCPBoard *b) {
    const ULONG index = Reg(b, RADEON_PLL_INDEX);
    SetPllIndex(b, kPllMclkCntl);
    const ULONG mclk = Reg(b, RADEON_PLL_DATA);
    SetPllIndex(b, kPllMclkCntl | RADEON_PLL_WRITE);
    SetReg(b, RADEON_PLL_DATA, mclk | 0x003F0000);
    SetPllIndex(b, kPllSclkCntl);
    const ULONG sclk = Reg(b, RADEON_PLL_DATA);
    SetPllIndex(b, kPllSclkCntl | RADEON_PLL_WRITE);
    SetReg(b, RADEON_PLL_DATA, sclk | 0xFFFF0000);
    const ULONG reset = Reg(b, kSoftReset);
    SetReg(b, kSoftReset, reset | 0xFF);
    Reg(b, kSoftReset);
    SetReg(b, kSoftReset, reset & ~0xFFu);
    Reg(b, kSoftReset);
    SetPllIndex(b, kPllMclkCntl | RADEON_PLL_WRITE);
    SetReg(b, RADEON_PLL_DATA, mclk);
    SetReg(b, RADEON_PLL_INDEX, index);
    SetReg(b, kSoftReset, reset);
    b->EngineFlags &= ~RCPF_QUEUE_READY;
}

// One method table for every family: where R100 chips (family 1) and R200 chips
// (families 2 and 3) differ (queue status fields, attach registers, idle step and report,
// block layout) the methods read the family from the record.
const APTR kMethods[RCPM_Count] = {
    APTR(Attach),        APTR(Detach),      APTR(WaitIdle), APTR(Lock),      APTR(Unlock), APTR(EmitRegisters),
    APTR(ResetEngine),   APTR(NewState),    APTR(FreeState), APTR(EmitState), APTR(EmitRegisters),
};

bool SetupBoard(RadeonCPBoard *b, PCIIFace *pci) {
    for (ULONG i = 0; i < RCPM_Count; i++) b->Methods[i] = kMethods[i];
    auto *dev = static_cast<PCIDevice *>(b->PciDevice);
    PCIResourceRange *regs = pci->GetResourceRange(dev, 2);
    if (!regs) return false;
    b->RegisterAperture = regs->BaseAddress;
    pci->FreeResourceRange(regs);
    PCIResourceRange *fb = pci->GetResourceRange(dev, 0);
    if (!fb) return false;
    b->FrameBuffer = fb->BaseAddress;
    b->FrameBufferSize = fb->Size;
    pci->FreeResourceRange(fb);
    b->IdleLimit = RADEONCP_IDLE_LIMIT;
    b->UseCount = 0;
    b->BoardMutex = IExec->AllocSysObjectTags(ASOT_MUTEX, ASOMUTEX_Recursive, TRUE, TAG_DONE);
    return b->BoardMutex != nullptr;
}

void ReleaseBoard(RadeonCPBoard *b, PCIIFace *pci) {
    if (b->BoardMutex) IExec->FreeSysObject(ASOT_MUTEX, b->BoardMutex);
    if (b->HardwareState) IExec->FreeVec(b->HardwareState);
    if (b->PciDevice && pci) pci->FreeDevice(static_cast<PCIDevice *>(b->PciDevice));
    IExec->FreeVec(b);
}

} // namespace radeon2d::cp
