// What start-up opens for the other parts: the drive registry shared by every copy of the
// program, the socket library, the poll timer and the memory pool.
#include "discplayer.h"
#include <devices/timer.h>
#include <dos/dos.h>
#include <exec/memory.h>
#include <libraries/bsdsocket.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <interfaces/bsdsocket.h>
#include <interfaces/timer.h>
#include <cstring>

Libraries gLib;
LONG gSocketErrno = 0;
ULONG gTimerSignals = 0;

namespace {

constexpr char kRegistryName[] = "discplayer";

struct Registry {
    SignalSemaphore semaphore;
    ULONG version;
    List entries;
    char name[sizeof kRegistryName];
};
struct RegistryEntry {
    MinNode node;
    Task *owner;
    char *name;
    ULONG unit;
    char text[1];
};

Registry *gRegistry = nullptr;
RegistryEntry *gOwnEntry = nullptr;

Library *gSocketBase = nullptr;
LONG gSocketSignal = -1;

MsgPort *gTimerPort = nullptr;
TimeRequest *gTimerRequest = nullptr;
bool gTimerOpen = false, gTimerPending = false;

APTR gPool = nullptr;

CONST_STRPTR FilePart(CONST_STRPTR path) {
    CONST_STRPTR part = path;
    for (CONST_STRPTR p = path; *p; p++)
        if (*p == '/' || *p == ':') part = p + 1;
    return part;
}

} // namespace

LONG discplayer_open_registry() {
    LONG result = 0;
    IExec->Forbid();
    auto *found = reinterpret_cast<Registry *>(IExec->FindSemaphore(kRegistryName));
    if (found) {
        if (found->version != 1) result = DP_ERR_REGISTRY;
        else gRegistry = found;
    } else {
        // Never removed: later copies find it.
        auto *r = static_cast<Registry *>(IExec->AllocVec(sizeof(Registry), MEMF_SHARED | MEMF_CLEAR));
        if (!r) {
            result = DP_NO_MEMORY;
        } else {
            r->version = 1;
            memcpy(r->name, kRegistryName, sizeof kRegistryName);
            r->semaphore.ss_Link.ln_Name = r->name;
            r->semaphore.ss_Link.ln_Pri = 0;
            IExec->NewList(&r->entries);
            IExec->AddSemaphore(&r->semaphore);
            gRegistry = r;
        }
    }
    IExec->Permit();
    return result;
}

LONG discplayer_register_drive(CONST_STRPTR device, ULONG unit) {
    if (!gRegistry) return 0;
    CONST_STRPTR name = FilePart(device);
    IExec->ObtainSemaphore(&gRegistry->semaphore);
    for (Node *n = gRegistry->entries.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto *e = reinterpret_cast<RegistryEntry *>(n);
        if (strcmp(e->name, name) == 0 && e->unit == unit) {
            IExec->Signal(e->owner, SIGBREAKF_CTRL_F);
            IExec->ReleaseSemaphore(&gRegistry->semaphore);
            return DP_EXISTS;
        }
    }
    const size_t length = strlen(name);
    auto *e = static_cast<RegistryEntry *>(IExec->AllocVec(ULONG(sizeof(RegistryEntry) + length + 1),
                                                           MEMF_SHARED | MEMF_CLEAR));
    if (!e) {
        IExec->ReleaseSemaphore(&gRegistry->semaphore);
        return DP_NO_MEMORY;
    }
    e->owner = IExec->FindTask(nullptr);
    e->unit = unit;
    memcpy(e->text, name, length + 1);
    e->name = e->text;
    IExec->AddTail(&gRegistry->entries, reinterpret_cast<Node *>(e));
    gOwnEntry = e;
    IExec->ReleaseSemaphore(&gRegistry->semaphore);
    return 0;
}

void discplayer_unregister_drive() {
    if (!gRegistry || !gOwnEntry) return;
    IExec->ObtainSemaphore(&gRegistry->semaphore);
    IExec->Remove(reinterpret_cast<Node *>(gOwnEntry));
    IExec->ReleaseSemaphore(&gRegistry->semaphore);
    IExec->FreeVec(gOwnEntry);
    gOwnEntry = nullptr;
}

LONG discplayer_open_sockets() {
    if (gLib.socket) return 0;
    gSocketBase = IExec->OpenLibrary(BSDSOCKETNAME, BSDSOCKETVERSION);
    if (!gSocketBase) return DP_ERR_NO_SOCKETS;
    gLib.socket = reinterpret_cast<SocketIFace *>(IExec->GetInterface(gSocketBase, "main", 1, nullptr));
    if (!gLib.socket) {
        discplayer_close_sockets();
        return DP_ERR_NO_SOCKETS;
    }
    gSocketSignal = IExec->AllocSignal(-1);
    if (gSocketSignal < 0) {
        discplayer_close_sockets();
        return DP_ERR_NO_BREAK_SIGNAL;
    }
    TagItem tags[] = {{SBTAG_BreakMask, 1UL << gSocketSignal},
                      {SBTAG_ErrnoPtr, ULONG(uintptr_t(&gSocketErrno))},
                      {SBTAG_LogTag, ULONG(uintptr_t(kProgramName))},
                      {TAG_DONE, 0}};
    gLib.socket->SocketBaseTagList(tags);
    return 0;
}

void discplayer_close_sockets() {
    if (gLib.socket) IExec->DropInterface(reinterpret_cast<Interface *>(gLib.socket));
    gLib.socket = nullptr;
    if (gSocketBase) IExec->CloseLibrary(gSocketBase);
    gSocketBase = nullptr;
    if (gSocketSignal >= 0) IExec->FreeSignal(gSocketSignal);
    gSocketSignal = -1;
}

bool discplayer_net_available() { return gLib.socket != nullptr; }

LONG discplayer_open_timer() {
    gTimerPort = IExec->CreateMsgPort();
    if (!gTimerPort) return DP_ERR_NO_TIMER_PORT;
    gTimerRequest = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(gTimerPort, sizeof(TimeRequest)));
    if (!gTimerRequest) return DP_ERR_NO_TIMER_REQUEST;
    if (IExec->OpenDevice(TIMERNAME, UNIT_VBLANK, &gTimerRequest->Request, 0) != 0) return DP_ERR_NO_TIMER;
    gTimerOpen = true;
    gTimerSignals = 1UL << gTimerPort->mp_SigBit;
    gLib.timer = reinterpret_cast<TimerIFace *>(
        IExec->GetInterface(reinterpret_cast<Library *>(gTimerRequest->Request.io_Device), "main", 1, nullptr));
    return 0;
}

namespace {
void CancelTimer() {
    if (!gTimerPending) return;
    if (!IExec->CheckIO(&gTimerRequest->Request)) IExec->AbortIO(&gTimerRequest->Request);
    IExec->WaitIO(&gTimerRequest->Request);
    gTimerPending = false;
}
} // namespace

void discplayer_timer_start(ULONG seconds, ULONG micros) {
    if (!gTimerOpen) return;
    CancelTimer();
    IExec->SetSignal(0, gTimerSignals);
    gTimerRequest->Request.io_Command = TR_ADDREQUEST;
    gTimerRequest->Time.Seconds = seconds;
    gTimerRequest->Time.Microseconds = micros;
    IExec->SendIO(&gTimerRequest->Request);
    gTimerPending = true;
}

void discplayer_close_timer() {
    if (gLib.timer) IExec->DropInterface(reinterpret_cast<Interface *>(gLib.timer));
    gLib.timer = nullptr;
    if (gTimerOpen) {
        CancelTimer();
        IExec->CloseDevice(&gTimerRequest->Request);
    }
    gTimerOpen = false;
    if (gTimerRequest) IExec->DeleteIORequest(&gTimerRequest->Request);
    gTimerRequest = nullptr;
    if (gTimerPort) IExec->DeleteMsgPort(gTimerPort);
    gTimerPort = nullptr;
    gTimerSignals = 0;
}

LONG discplayer_pool_create() {
    gPool = IExec->CreatePool(MEMF_SHARED | MEMF_CLEAR, 4096, 4096);
    return gPool ? 0 : DP_NO_MEMORY;
}

void discplayer_pool_delete() {
    if (gPool) IExec->DeletePool(gPool);
    gPool = nullptr;
}

APTR discplayer_pool_alloc(ULONG size) {
    if (!gPool || size == 0) return nullptr;
    // Each block remembers its size for the pool's free call.
    auto *block = static_cast<ULONG *>(IExec->AllocPooled(gPool, size + 8));
    if (!block) return nullptr;
    memset(block, 0, size + 8);
    block[0] = size + 8;
    return block + 2;
}

void discplayer_pool_free(APTR p) {
    if (!p || !gPool) return;
    ULONG *block = static_cast<ULONG *>(p) - 2;
    IExec->FreePooled(gPool, block, block[0]);
}

char *discplayer_pool_strdup(CONST_STRPTR text) {
    const size_t n = strlen(text ? text : "");
    auto *copy = static_cast<char *>(discplayer_pool_alloc(ULONG(n + 1)));
    if (copy) memcpy(copy, text ? text : "", n + 1);
    return copy;
}
