// Bringing the kernel up inside the host process: the kernel base, its main interface,
// the first task, the volumes of the system tree, and the clock.
#include "kernel.h"
#include "modules/library_private.h"
#include <tavro/vectors.h>
#include "../core/paths.h"
#include "../core/platform_library.h"
#include <tavro/host.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace tavro {

struct ExecBase *gSysBase = nullptr;
struct ExecIFace *gIExec = nullptr;

namespace {

const char kExecName[] = "exec.library";
const char kExecId[] = "exec 53.70 (21.12.2026)";
UWORD gKernelVersion = 53, gKernelRevision = 70;

constexpr char kExecLog[] = "exec";

ULONG IfaceObtain(ExecIFace *self) { return __atomic_add_fetch(&self->Data.RefCount, 1, __ATOMIC_SEQ_CST); }
ULONG IfaceRelease(ExecIFace *self) { return __atomic_sub_fetch(&self->Data.RefCount, 1, __ATOMIC_SEQ_CST); }

ULONG AtomicIncrement(ExecIFace *, ULONG *a) { return __atomic_fetch_add(a, 1, __ATOMIC_SEQ_CST); }
ULONG AtomicDecrement(ExecIFace *, ULONG *a) { return __atomic_fetch_sub(a, 1, __ATOMIC_SEQ_CST); }
ULONG AtomicExchange(ExecIFace *, ULONG *a, ULONG v) { return __atomic_exchange_n(a, v, __ATOMIC_SEQ_CST); }

// There is no machine to restart: the request is logged for whoever replaced the slot.
void ColdReboot(ExecIFace *) {
    KernelLog("exec: reboot requested\n");
    RunResetCallbacks();
}
void IceColdReboot(ExecIFace *self) { ColdReboot(self); }

void InitList(List *l, UBYTE type) {
    l->lh_Head = reinterpret_cast<Node *>(&l->lh_Tail);
    l->lh_Tail = nullptr;
    l->lh_TailPred = reinterpret_cast<Node *>(l);
    l->lh_Type = type;
}

std::string DefaultRoot() {
    if (const char *r = getenv("TAVRO_ROOT"); r && *r) return r;
    if (const char *r = getenv("TAVRO_SYS"); r && *r) return r;
    return "build/sys";
}

// The kernel's 68k jump table: every slot of the main interface, in slot order, so 68k
// programs reach the kernel through the base they find at address 4.
#define TAVRO_EXEC_METHODS3(M, A, R) TAVRO_EXEC_METHODS(M, R)
TAVRO_PLATFORM_JUMP68K(KernelJump68kTable, ExecIFace, TAVRO_EXEC_METHODS3, TAVRO_EXEC_SLOTS, TAVRO_EXEC_SLOTS - 1)
#undef TAVRO_EXEC_METHODS3

} // namespace

bool IsBooted() { return gSysBase != nullptr; }

ExecIFace *Boot(const BootOptions &options) {
    if (gIExec) return gIExec;
    TightenTimerSlack();
    OpenDebugLog();
    // The kernel base is laid out as every library's: the 68k jump table below it, the
    // positive part, then the private area.
    const APTR *jump68k = KernelJump68kTable();
    const ULONG count68k = Count68kEntries(jump68k);
    const ULONG neg = Jump68kTableBytes(count68k);
    auto *mem = static_cast<char *>(KernelAlloc(neg + sizeof(ExecBase) + LIB_PRIVATE_AREA, MEMF_CLEAR | MEMF_SHARED));
    gSysBase = reinterpret_cast<ExecBase *>(mem + neg);
    ExecBase *sb = gSysBase;
    sb->LibNode.lib_NegSize = UWORD(neg);
    Build68kTable(&sb->LibNode, jump68k, count68k);
    sb->LibNode.lib_Node.ln_Type = NT_LIBRARY;
    sb->LibNode.lib_Node.ln_Name = const_cast<char *>(kExecName);
    sb->LibNode.lib_Flags = LIBF_CHANGED | LIBF_SUMUSED;
    sb->LibNode.lib_ABIVersion = LIBABI_NATIVE;
    sb->LibNode.lib_PosSize = sizeof(ExecBase);
    sb->LibNode.lib_Version = gKernelVersion;
    sb->LibNode.lib_Revision = gKernelRevision;
    sb->LibNode.lib_IdString = const_cast<char *>(kExecId);
    sb->LibNode.lib_OpenCnt = 1;
    sb->SoftVer = gKernelRevision;
    for (List *l : {&sb->MemList, &sb->ResourceList, &sb->DeviceList, &sb->IntrList, &sb->LibList, &sb->PortList,
                    &sb->TaskReady, &sb->TaskWait, &sb->SemaphoreList, &sb->ex_ResetCallbacks,
                    &sb->ex_InterfaceList, &sb->ex_MutexList})
        InitList(l, NT_UNKNOWN);
    sb->LibList.lh_Type = NT_LIBRARY;
    sb->DeviceList.lh_Type = NT_DEVICE;
    sb->ResourceList.lh_Type = NT_RESOURCE;
    sb->PortList.lh_Type = NT_MSGPORT;
    sb->SemaphoreList.lh_Type = NT_SIGNALSEM;
    for (auto &si : sb->SoftInts) InitList(&si.sh_List, NT_INTERRUPT);
    sb->ex_MemHandlers.mlh_Head = reinterpret_cast<MinNode *>(&sb->ex_MemHandlers.mlh_Tail);
    sb->ex_MemHandlers.mlh_TailPred = reinterpret_cast<MinNode *>(&sb->ex_MemHandlers);
    sb->VBlankFrequency = 50;
    sb->PowerSupplyFrequency = 50;
    sb->ex_EClockFrequency = 709379; // E-clock ticks per second
    sb->IDNestCnt = -1;
    sb->TDNestCnt = -1;

    // The main interface: every slot first answers as reserved, then each part fills its own.
    ExecIFace *iface = static_cast<ExecIFace *>(KernelAlloc(sizeof(ExecIFace), MEMF_CLEAR | MEMF_SHARED));
    APTR *slots = reinterpret_cast<APTR *>(reinterpret_cast<char *>(iface) + IFACE_SLOT_OFFSET(0));
    frame::FillUnfilledSlots<kExecLog>(slots, std::make_integer_sequence<int, TAVRO_EXEC_SLOTS>());
    iface->Data.Link.ln_Type = NT_INTERFACE;
    iface->Data.Link.ln_Name = const_cast<char *>("main");
    iface->Data.LibBase = &sb->LibNode;
    iface->Data.Version = 1;
    iface->Data.RefCount = 1;
    iface->Data.PositiveSize = sizeof(ExecIFace);
    iface->Obtain = IfaceObtain;
    iface->Release = IfaceRelease;
    iface->Expunge = nullptr;
    iface->Clone = nullptr;
    iface->AtomicIncrement.fn = AtomicIncrement;
    iface->AtomicDecrement.fn = AtomicDecrement;
    iface->AtomicExchange.fn = AtomicExchange;
    iface->ColdReboot.fn = ColdReboot;
    iface->IceColdReboot.fn = IceColdReboot;
    gIExec = iface;
    InstallListMethods(iface);
    InstallMemoryMethods(iface);
    InstallTaskMethods(iface);
    InstallPortMethods(iface);
    InstallSemaphoreMethods(iface);
    InstallInterruptMethods(iface);
    InstallLibraryMethods(iface);
    InstallDeviceMethods(iface);
    InstallResidentMethods(iface);
    InstallEmulationMethods(iface);
    InstallDebugMethods(iface);
    InstallSysObjectMethods(iface);
    InstallFormatMethods(iface);
    RegisterUtilityLibrary();
    RegisterDosLibrary();
    RegisterTimerDevice();
    RegisterNVRAMResource();
    RegisterPS2Resource();
    RegisterPSCResource();
    RegisterCIAAResource();
    RegisterBattClockResource();
    RegisterTimezoneLibrary();
    RegisterNewlibLibrary();
    RegisterGraphicsLibrary();
    RegisterLayersLibrary();
    RegisterDiskfontLibrary();
    RegisterOmbraAPILibrary();
    RegisterExpansionLibrary();
    RegisterLocaleLibrary();
    RegisterIffparseLibrary();
    RegisterIntuitionLibrary();
    RegisterGadToolsLibrary();
    RegisterInputDevice();
    RegisterGamePortDevice();
    RegisterKeymapLibrary();
    RegisterCommoditiesLibrary();
    RegisterClipboardDevice();
    // The kernel's own base carries the private area behind its positive part like any library.
    auto *lp = reinterpret_cast<LibraryPrivate *>(reinterpret_cast<char *>(sb) + sizeof(ExecBase));
    lp->magic = kLibraryMagic;
    iface->NewList(&lp->interfaces);
    iface->AddInterface(&sb->LibNode, reinterpret_cast<Interface *>(iface));
    InstallMMUAndDebugInterfaces();
    iface->AddTail(&sb->LibList, &sb->LibNode.lib_Node);

    SetSystemRoot(options.root ? options.root : DefaultRoot());
    SetupScratchVolumes();
    MakeBootTask(options.taskName ? options.taskName : "Boot");
    AddFileSystemResource();
    SetVirtualClock(options.virtualClock);
    return iface;
}

void Shutdown() {
    // Host threads of ended tasks are gone; the kernel records stay until the process ends.
}

void EndHostProcess(int code) {
    fflush(nullptr);
    std::quick_exit(code);
}

void SetKernelVersion(UWORD version, UWORD revision) {
    gKernelVersion = version;
    gKernelRevision = revision;
    if (gSysBase) {
        gSysBase->LibNode.lib_Version = version;
        gSysBase->LibNode.lib_Revision = revision;
        gSysBase->SoftVer = revision;
    }
}

} // namespace tavro
