// "radeoncp.resource": one record per supported Radeon on the PCI bus, found once when the
// chip driver is first opened, and the twelve words every user reaches them through.
#include "cp_private.h"
#include "../chip_table.h"
#include <exec/execbase.h>
#include <expansion/pci.h>
#include <interfaces/expansion.h>
#include <interfaces/timer.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstring>

namespace radeon2d::cp {
namespace {

// Scans the PCI bus for supported chips, keeps one record per chip in a list, and publishes a
// resource whose functions mostly forward to the method table in the record. CreateCPResource
// first obtains the PCI interface for the scan and the timer for the delays, then fills the list
// and adds the resource last. Finding a board also attaches it, so a successful find has to be
// balanced by a detach. While a record's use count is above zero, DeleteCPResource leaves
// everything standing.
constexpr UWORD kVendor = 0x1002;

struct ResourceState {
    List boards;
    // True once boards may be walked. node can still be null then, if the scan or the node's
    // allocation failed.
    bool listReady = false;
    Library *expansion = nullptr;
    PCIIFace *pci = nullptr;
    TimerIFace *timer = nullptr;
    RadeonCPResource *node = nullptr;
} gCp;

// A null name picks the first board in scan order; otherwise the whole name has to match, as in
// PCI:1.0,0. The pointer comes back only after a successful attach.
RadeonCPBoard *ResFindBoard(CONST_STRPTR name) {
    if (!gCp.listReady) return nullptr;
    RadeonCPBoard *b = nullptr;
    IExec->Forbid();
    if (!name) {
        Node *first = gCp.boards.lh_Head;
        // The head of an empty list points at the list's own tail node, whose ln_Succ is null;
        // that must not be taken for a board.
        b = first->ln_Succ ? reinterpret_cast<RadeonCPBoard *>(first) : nullptr;
    } else {
        b = reinterpret_cast<RadeonCPBoard *>(IExec->FindName(&gCp.boards, name));
    }
    IExec->Permit();
    if (!b) return nullptr;
    if (!reinterpret_cast<ULONG (*)(RadeonCPBoard *)>(b->Methods[RCPM_Attach])(b)) {
        reinterpret_cast<void (*)(RadeonCPBoard *)>(b->Methods[RCPM_Detach])(b);
        return nullptr;
    }
    return b;
}

// The table holds untyped pointers, so R and A must match the method stored in that slot; the
// compiler cannot check the cast.
template <int Slot, typename R, typename... A> R Method(RadeonCPBoard *b, A... args) {
    return reinterpret_cast<R (*)(RadeonCPBoard *, A...)>(b->Methods[Slot])(b, args...);
}
void ResDetach(RadeonCPBoard *b) { Method<RCPM_Detach, void>(b); }
ULONG ResWaitIdle(RadeonCPBoard *b) { return Method<RCPM_WaitIdle, ULONG>(b); }
ULONG ResLock(RadeonCPBoard *b) { return Method<RCPM_Lock, ULONG>(b); }
void ResUnlock(RadeonCPBoard *b) { Method<RCPM_Unlock, void>(b); }
void ResEmit(RadeonCPBoard *b, const ULONG *w, ULONG n) { Method<RCPM_EmitRegisters, void>(b, w, n); }
void ResEmitB(RadeonCPBoard *b, const ULONG *w, ULONG n) { Method<RCPM_EmitRegistersB, void>(b, w, n); }
ULONG ResFamily(RadeonCPBoard *b) { return b->Family; }
ULONG ResChipCode(RadeonCPBoard *b) { return b->ChipCode; }
RadeonStateBlock *ResNewState(RadeonCPBoard *b) { return Method<RCPM_NewState, RadeonStateBlock *>(b); }
void ResFreeState(RadeonCPBoard *b, RadeonStateBlock *s) { Method<RCPM_FreeState, void>(b, s); }
void ResEmitState(RadeonCPBoard *b, RadeonStateBlock *s) { Method<RCPM_EmitState, void>(b, s); }

// One record for the index-th device of the vendor; false stops the scan with failure.
bool AddBoard(PCIDevice *dev) {
    // Offset 2 of PCI configuration space holds the device ID. A device with an unknown one is
    // handed back and the scan goes on.
    const RadeonChipRow *row = FindRadeonChip(gCp.pci->ReadConfigWord(dev, 2));
    if (!row) {
        gCp.pci->FreeDevice(dev);
        return true;
    }
    UBYTE bus = 0, device = 0, function = 0;
    gCp.pci->GetAddress(dev, &bus, &device, &function);
    char name[254];
    snprintf(name, sizeof name, "PCI:%lu.%lu,%lu", (unsigned long)bus, (unsigned long)device, (unsigned long)function);
    const ULONG length = ULONG(strlen(name));
    // The extra bytes hold the name and its terminator: PCI:1.0,0 has 9 characters and adds 10.
    // MEMF_CLEAR matters too, since ReleaseBoard tests the mutex and mirror pointers and may run
    // on a record whose set-up stopped half way.
    auto *b = static_cast<RadeonCPBoard *>(
        IExec->AllocVec(RADEONCP_BOARD_BYTES + 1 + length, MEMF_SHARED | MEMF_CLEAR));
    if (!b) {
        gCp.pci->FreeDevice(dev);
        return false;
    }
    memcpy(b->Name, name, length + 1);
    b->node.ln_Name = b->Name;
    b->PciDevice = dev;
    b->DeviceID = row->deviceId;
    b->ChipCode = row->chipCode;
    b->Family = row->family;
    // R300-class chips take the R200 set-up with microcode of their own.
    if (!SetupBoard(b, gCp.pci)) {
        ReleaseBoard(b, gCp.pci);
        return false;
    }
    IExec->AddTail(&gCp.boards, &b->node);
    return true;
}

bool StillAttached() {
    if (!gCp.listReady) return false;
    for (Node *n = gCp.boards.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (reinterpret_cast<RadeonCPBoard *>(n)->UseCount) return true;
    return false;
}

// Boards go first because ReleaseBoard returns their devices through the PCI interface, and that
// interface is dropped before its library closes. The null tests let this run after a start that
// stopped early.
void ReleaseAll() {
    if (gCp.listReady)
        while (Node *n = IExec->RemHead(&gCp.boards)) ReleaseBoard(reinterpret_cast<RadeonCPBoard *>(n), gCp.pci);
    gCp.listReady = false;
    if (gCp.pci) IExec->DropInterface(reinterpret_cast<Interface *>(gCp.pci));
    if (gCp.expansion) IExec->CloseLibrary(gCp.expansion);
    if (gCp.timer) IExec->DropInterface(reinterpret_cast<Interface *>(gCp.timer));
    gCp.pci = nullptr, gCp.expansion = nullptr, gCp.timer = nullptr;
}

} // namespace

RadeonCPBoard *FindBoard(CONST_STRPTR name) { return ResFindBoard(name); }
TimerIFace *Timer() { return gCp.timer; }

bool CreateCPResource() {
    if (gCp.node || gCp.listReady) return gCp.node != nullptr; // kept from a close that found users
    gCp.expansion = IExec->OpenLibrary("expansion.library", 50);
    if (gCp.expansion)
        gCp.pci = reinterpret_cast<PCIIFace *>(IExec->GetInterface(gCp.expansion, "pci", 1, nullptr));
    if (!gCp.pci) {
        ReleaseAll();
        return false;
    }
    IExec->Forbid();
    auto *timer = reinterpret_cast<Library *>(IExec->FindName(&SysBase->DeviceList, "timer.device"));
    IExec->Permit();
    if (timer) gCp.timer = reinterpret_cast<TimerIFace *>(IExec->GetInterface(timer, "main", 1, nullptr));
    if (!gCp.timer) {
        ReleaseAll();
        return false;
    }
    IExec->NewList(&gCp.boards);
    // Set before the scan, so that a deletion after a failed scan still releases the records
    // already listed.
    gCp.listReady = true;
    for (ULONG index = 0;; index++) {
        PCIDevice *dev = gCp.pci->FindDeviceTags(FDT_VendorID, kVendor, FDT_Index, index, TAG_DONE);
        if (!dev) break;
        if (!AddBoard(dev)) return false; // the records made so far go at the deletion
    }
    auto *node = static_cast<RadeonCPResource *>(IExec->AllocVec(sizeof(RadeonCPResource), MEMF_SHARED | MEMF_CLEAR));
    if (!node) return false;
    node->node.ln_Name = const_cast<char *>(RADEONCP_NAME);
    node->Version = RADEONCP_VERSION;
    node->FindBoard = ResFindBoard;
    node->Detach = ResDetach;
    node->WaitIdle = ResWaitIdle;
    node->Lock = ResLock;
    node->Unlock = ResUnlock;
    node->EmitRegisters = ResEmit;
    node->GetFamily = ResFamily;
    node->GetChipCode = ResChipCode;
    node->NewState = ResNewState;
    node->FreeState = ResFreeState;
    node->EmitState = ResEmitState;
    node->EmitRegistersB = ResEmitB;
    // Added once its words are all set, since other tasks can find it from this moment.
    IExec->AddResource(node);
    gCp.node = node;
    return true;
}

void DeleteCPResource() {
    // A user still attached would be left with freed records: the resource stays until
    // the next first open finds it (it is not built twice).
    if (StillAttached()) return;
    if (gCp.node) {
        IExec->RemResource(gCp.node);
        IExec->FreeVec(gCp.node);
        gCp.node = nullptr;
    }
    ReleaseAll();
}

} // namespace radeon2d::cp
