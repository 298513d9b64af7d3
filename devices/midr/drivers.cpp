// MIDI hardware drivers from "devs:Midi": devices, their ports and port clusters, opening
// a port with its receiver process, and the timer process behind MidrWait.
#include "interface.h"
#include <dos/dostags.h>
#include <dos/exall.h>
#include <devices/timer.h>
#include <exec/sysobjects.h>
#include <string.h>

namespace midr {

namespace {

// The public device record holds its interface as a plain Interface pointer. OpenMidiDevice stored
// it from a MidiDriverIFace, so the cast back gives access to OpenPort, ClosePort and
// StartTransmit.
MidiDriverIFace *DriverOf(DriverData *port) {
    return reinterpret_cast<MidiDriverIFace *>(port->dd_Device->mdd_Interface);
}

// ---- the timer process

struct TimerState {
    std::atomic<ULONG> status{0}; // 0 not started, 1 running, 2 failed, 3 ended
    Task *task = nullptr;
    BYTE wake = -1, resume = -1;
    // The timer process holds waitLock from start-up on and gives it up only after a pause, so
    // obtaining it means sitting out the pause. entryLock lets MidrWait callers through one at a
    // time.
    SignalSemaphore waitLock, entryLock;
    std::atomic<bool> inProgress{false};
};
TimerState gTimer;

// Serves one pause per wake signal: it delays, lets go of waitLock so that the caller can pass,
// and takes the lock back after the resume signal. Ctrl-C ends it.
LONG MidrTimerProc(STRPTR, LONG, ExecBase *) {
    TimerState &t = gTimer;
    BYTE wake = IExec->AllocSignal(-1), resume = IExec->AllocSignal(-1);
    MsgPort *port = IExec->CreateMsgPort();
    auto *request = port ? reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port, sizeof(TimeRequest))) : nullptr;
    bool open = request && IExec->OpenDevice(TIMERNAME, UNIT_ECLOCK, &request->Request, 0) == 0;
    // Any part of the set-up may be missing here, so each is undone only if it was obtained.
    // Status 2 comes last and makes InitMidrTimer return false.
    if (wake < 0 || resume < 0 || !open) {
        if (request) IExec->DeleteIORequest(&request->Request);
        if (port) IExec->DeleteMsgPort(port);
        if (resume >= 0) IExec->FreeSignal(resume);
        if (wake >= 0) IExec->FreeSignal(wake);
        t.status = 2;
        return 0;
    }
    // The lock must be held before status becomes 1. Otherwise an early MidrWait could obtain it
    // at once and return without a pause.
    IExec->ObtainSemaphore(&t.waitLock);
    t.wake = wake;
    t.resume = resume;
    t.task = IExec->FindTask(nullptr);
    // InitMidrTimer stops waiting as soon as status leaves 0, so the signals and the task pointer
    // have to be in place by now.
    t.status = 1;
    for (;;) {
        const ULONG got = IExec->Wait(1UL << wake | SIGBREAKF_CTRL_C);
        if (got & SIGBREAKF_CTRL_C) break;
        // The request is filled in afresh for each pause, since the device may alter its time
        // fields. With UNIT_ECLOCK the pair is a 64-bit count of E-clock ticks, high half first,
        // so 0 and 10 ask for ten ticks.
        request->Request.io_Command = TR_ADDREQUEST;
        request->Time.Seconds = 0;
        request->Time.Microseconds = 10;
        IExec->DoIO(&request->Request);
        IExec->ReleaseSemaphore(&t.waitLock);
        // The caller signals resume once it owns waitLock. Without this wait the process could
        // take the lock back before a slow caller had got it, and that caller would stay blocked.
        IExec->Wait(1UL << resume);
        IExec->ObtainSemaphore(&t.waitLock);
    }
    IExec->ReleaseSemaphore(&t.waitLock);
    IExec->FreeSignal(resume);
    IExec->FreeSignal(wake);
    IExec->CloseDevice(&request->Request);
    IExec->DeleteIORequest(&request->Request);
    IExec->DeleteMsgPort(port);
    // UninitMidrTimer polls for 3, so it is set only after the signals, the request and the
    // message port have been given back.
    t.status = 3;
    return 0;
}

// ---- ports

// Hands a port to its new receiver process: ports open one at a time, under the library
// lock held exclusively.
DriverData *gStartingPort = nullptr;

// Body of a port's receiver process. It opens the port at the driver, reports the outcome in
// dd_ProcessStatus (1 running, 2 no signal, 3 refused), then feeds received words to the parser
// until Ctrl-C. OpenDriver waits for that status, so gStartingPort still names this port when it
// is read.
LONG ReceiverFunc(STRPTR, LONG, ExecBase *) {
    DriverData *port = gStartingPort;
    const BYTE signal = IExec->AllocSignal(-1);
    if (signal < 0) {
        port->dd_ProcessStatus = 2;
        return 0;
    }
    // Signal and task are stored before OpenPort, because that call hands Receiver to the driver,
    // which may deliver bytes from then on.
    port->dd_ReceiverSignal = ULONG(signal);
    port->dd_ReceiverTask = IExec->FindTask(nullptr);
    port->dd_PortHandle = DriverOf(port)->OpenPort(port->dd_Device, port->dd_PortNumber, Transmitter, Receiver, port);
    if (!port->dd_PortHandle) {
        port->dd_ReceiverTask = nullptr;
        IExec->FreeSignal(signal);
        port->dd_ProcessStatus = 3;
        return 0;
    }
    port->dd_ProcessStatus = 1;
    for (;;) {
        const ULONG got = IExec->Wait(1UL << signal | SIGBREAKF_CTRL_C);
        if (got & (1UL << signal)) {
            // Signals don't count: several words may arrive behind a single one, so the ring is
            // emptied on each wake-up.
            while (port->dd_RxCount > 0) {
                const UWORD word = *port->dd_RxRead;
                // dd_RxEnd points one past the last entry, so a read pointer that reaches it goes
                // back to the start.
                if (++port->dd_RxRead == port->dd_RxEnd) port->dd_RxRead = port->dd_RxStart;
                ReceiveWord(port, word);
                // The count drops only after ReceiveWord, so the entry counts as filled while its
                // word is being handled.
                port->dd_RxCount--;
            }
        }
        // Tested after the ring is drained, so words that were queued when both signals came
        // together are still parsed.
        if (got & SIGBREAKF_CTRL_C) break;
    }
    EndParserBlock(port);
    port->dd_ReceiverTask = nullptr;
    IExec->FreeSignal(signal);
    // CloseDriver waits for the status to leave 1 and then frees the process name, so this comes
    // after the rest of the clean-up.
    port->dd_ProcessStatus = 0;
    return 0;
}

// Called with the library lock held exclusively.
bool OpenDriver(DriverData *port, ULONG *code) {
    const char *device = port->dd_Device->mdd_Name ? port->dd_Device->mdd_Name : "";
    // The 70 extra bytes cover the fixed text, the number and the final NUL. The text takes 18
    // characters before the device name and a space after it; a port number is at most 254, so 23
    // bytes would do.
    const ULONG size = ULONG(strlen(device) + 70);
    auto *name = static_cast<char *>(AllocCleared(size));
    if (!name) {
        SetError(code, MIDRERR_NoMemory);
        return false;
    }
    gUtility->SNPrintf(name, size, "MIDR ReceiverProc %s %ld", device, LONG(port->dd_PortNumber));
    // Both are set before the process exists: it reads gStartingPort first, and the wait below
    // ends when the status is no longer 0.
    gStartingPort = port;
    port->dd_ProcessStatus = 0;
    Process *proc = gDOS->CreateNewProcTags(NP_Entry, reinterpret_cast<ULONG>(ReceiverFunc), NP_Name,
                                            reinterpret_cast<ULONG>(name), NP_Priority, 36, TAG_DONE);
    if (!proc) {
        SetError(code, MIDRERR_NoMemory);
        FreeBlock(name);
        return false;
    }
    while (port->dd_ProcessStatus == 0) gDOS->Delay(1);
    if (port->dd_ProcessStatus == 1) {
        port->dd_ProcessName = name;
        return true;
    }
    // A refusal carries the port number: port 3 gives 820 + 3 = 823.
    SetError(code, port->dd_ProcessStatus == 2 ? MIDRERR_NoSignal : MIDRERR_PortRefused + port->dd_PortNumber);
    port->dd_ProcessStatus = 0;
    FreeBlock(name);
    return false;
}

// The driver closes the port first, while the receiver process still runs, and only then is the
// process told to end. Callers make sure that the port is open.
void CloseDriver(DriverData *port) {
    DriverOf(port)->ClosePort(port->dd_Device, port->dd_PortNumber);
    // Forbid keeps the receiver from ending between the read of its task pointer and the signal.
    // The process clears that pointer on its way out, so null means there is nobody to signal.
    IExec->Forbid();
    if (Task *receiver = port->dd_ReceiverTask) IExec->Signal(receiver, SIGBREAKF_CTRL_C);
    IExec->Permit();
    while (port->dd_ProcessStatus == 1) gDOS->Delay(1);
    FreeBlock(port->dd_ProcessName);
    port->dd_ProcessName = nullptr;
}

// Also takes a half-built port from NewPort, as FreeBlock skips null rings. The clusters are left
// alone; callers deal with them first.
void FreePort(DriverData *port) {
    if (!port) return;
    FreeBlock(port->dd_TxStart);
    FreeBlock(port->dd_RtStart);
    FreeBlock(port->dd_RxStart);
    FreeBlock(port);
}

// Builds a closed port with empty rings and its two clusters, or returns null with everything
// undone. The port's entries are not linked into the clusters here; AllocatePorts does that once
// all ports exist.
DriverData *NewPort(MidiDeviceData *device, ULONG number) {
    auto *port = static_cast<DriverData *>(AllocCleared(sizeof(DriverData)));
    if (!port) return nullptr;
    port->dd_Device = device;
    port->dd_PortNumber = number;
    for (Node *entry : {&port->dd_OutputEntry, &port->dd_InputEntry}) {
        entry->ln_Type = kDriverEntryType;
        entry->ln_Pri = kDriverEntryPriority;
    }
    // The constants count entries, so they are multiplied by the entry size: 4 bytes for a ULONG,
    // 2 for a UWORD.
    port->dd_TxStart = static_cast<ULONG *>(AllocCleared(kTransmitEntries * 4));
    port->dd_RtStart = static_cast<UBYTE *>(AllocCleared(kRealTimeBytes));
    port->dd_RxStart = static_cast<UWORD *>(AllocCleared(kReceiveEntries * 2));
    char name[256];
    const char *device_name = device->mdd_Name ? device->mdd_Name : "";
    gUtility->SNPrintf(name, sizeof name, "%s.in.%ld", device_name, LONG(number));
    // Each step depends on the one before: no input cluster without all three rings, no output
    // cluster without the input one. The single test of dd_OutputCluster below therefore covers
    // all five.
    port->dd_InputCluster = port->dd_TxStart && port->dd_RtStart && port->dd_RxStart ? NewCluster(name) : nullptr;
    gUtility->SNPrintf(name, sizeof name, "%s.out.%ld", device_name, LONG(number));
    port->dd_OutputCluster = port->dd_InputCluster ? NewCluster(name) : nullptr;
    if (!port->dd_OutputCluster) {
        if (port->dd_InputCluster) RemoveClusterIfEmpty(port->dd_InputCluster);
        FreePort(port);
        return nullptr;
    }
    // Read and write pointers start out equal. The fill count dd_RxCount is already 0 from the
    // cleared allocation.
    port->dd_TxRead = port->dd_TxWrite = port->dd_TxStart;
    port->dd_TxEnd = port->dd_TxStart + kTransmitEntries;
    port->dd_RtRead = port->dd_RtWrite = port->dd_RtStart;
    port->dd_RtEnd = port->dd_RtStart + kRealTimeBytes;
    port->dd_RxRead = port->dd_RxWrite = port->dd_RxStart;
    port->dd_RxEnd = port->dd_RxStart + kReceiveEntries;
    InitParser(port);
    IExec->InitSemaphore(&port->dd_TxLock);
    IExec->InitSemaphore(&port->dd_SysExSendLock);
    return port;
}

// Closes, unlinks and frees a driver's ports. It also works on an array that AllocatePorts filled
// only in part, where the remaining entries are null, and on a driver without an array.
void FreePorts(Driver *driver) {
    for (ULONG p = 0; driver->ports && p < driver->numPorts; p++) {
        DriverData *port = driver->ports[p];
        if (!port) continue;
        // Links of nodes left behind by their programs still hold the port open.
        if (port->dd_InputInUse || port->dd_OutputInUse) CloseDriver(port);
        port->dd_InputInUse = port->dd_OutputInUse = 0;
        for (MidiCluster *cluster : {port->dd_InputCluster, port->dd_OutputCluster}) {
            if (!cluster) continue;
            IExec->ObtainSemaphore(&cluster->mcl_Lock);
            // A null ln_Succ marks an entry that was never enqueued, as when AllocatePorts fails
            // in its first loop. The entry must be out of the list before RemoveClusterIfEmpty
            // looks at the cluster.
            if (port->dd_InputEntry.ln_Succ && cluster == port->dd_InputCluster) IExec->Remove(&port->dd_InputEntry);
            if (port->dd_OutputEntry.ln_Succ && cluster == port->dd_OutputCluster) IExec->Remove(&port->dd_OutputEntry);
            IExec->ReleaseSemaphore(&cluster->mcl_Lock);
            RemoveClusterIfEmpty(cluster);
        }
        FreePort(port);
    }
    FreeBlock(driver->ports);
    driver->ports = nullptr;
}

// Called with the library lock held exclusively.
bool AllocatePorts(Driver *driver) {
    const ULONG n = driver->numPorts;
    // A device with no ports still gets a 4-byte block, so a null array can only mean that memory
    // ran out.
    driver->ports = static_cast<DriverData **>(AllocCleared(n ? n * 4 : 4));
    if (!driver->ports) return false;
    // All ports are built before any is linked, so a failure halfway leaves no entry of this
    // driver in a cluster.
    for (ULONG p = 0; p < n; p++)
        if (!(driver->ports[p] = NewPort(driver->device, p))) {
            FreePorts(driver);
            return false;
        }
    for (ULONG p = 0; p < n; p++) {
        DriverData *port = driver->ports[p];
        // Hardware input puts messages into its cluster, so it joins as a sender; hardware output
        // takes them, so it joins as a receiver.
        IExec->Enqueue(&port->dd_InputCluster->mcl_Senders, &port->dd_InputEntry);
        IExec->ObtainSemaphore(&port->dd_OutputCluster->mcl_Lock);
        IExec->Enqueue(&port->dd_OutputCluster->mcl_Receivers, &port->dd_OutputEntry);
        IExec->ReleaseSemaphore(&port->dd_OutputCluster->mcl_Lock);
    }
    return true;
}

// Looks only at the open devices. A device that CloseMidiDevice has moved to the closed list gives
// null.
Driver *DriverOfDevice(MidiDeviceData *device) {
    for (Driver *d = gMidr.devices; d; d = d->next)
        if (d->device == device) return d;
    return nullptr;
}

void LoadDriver(CONST_STRPTR path) {
    MidiDeviceData *device = OpenMidiDevice(path);
    if (!device) return;
    IExec->ObtainSemaphore(gMidr.lock);
    // OpenMidiDevice has already put the record on the list, so the search finds it.
    Driver *driver = DriverOfDevice(device);
    driver->numPorts = device->mdd_NumPorts;
    const bool ok = AllocatePorts(driver);
    IExec->ReleaseSemaphore(gMidr.lock);
    // The device goes to the closed list with a null ports array, and FreeDevices releases it
    // later.
    if (!ok) CloseMidiDevice(device);
}

} // namespace

// ---- the timer process and MidrWait

bool InitMidrTimer() {
    // The semaphores must be ready before the process starts, because it obtains waitLock before
    // reporting status 1.
    IExec->InitSemaphore(&gTimer.waitLock);
    IExec->InitSemaphore(&gTimer.entryLock);
    gTimer.status = 0;
    Process *proc = gDOS->CreateNewProcTags(NP_Entry, reinterpret_cast<ULONG>(MidrTimerProc), NP_Name,
                                            reinterpret_cast<ULONG>("Midr Wait Proc"), NP_Priority, 5, TAG_DONE);
    if (!proc) return false;
    while (gTimer.status == 0) gDOS->Delay(1);
    return gTimer.status != 2;
}

void UninitMidrTimer() {
    // With status 0 or 2 there is no running process, and waiting for 3 would not end.
    if (gTimer.status == 2 || gTimer.status == 0) return;
    IExec->Signal(gTimer.task, SIGBREAKF_CTRL_C);
    while (gTimer.status != 3) gDOS->Delay(1);
}

// A short pause for a sender whose port's ring is full; callers arriving during another
// caller's pause wait for that one to end.
void MidrWait() {
    // Read before queueing at entryLock: a caller that saw a pause under way only waits for its
    // turn and leaves, without starting another.
    const bool busy = gTimer.inProgress;
    IExec->ObtainSemaphore(&gTimer.entryLock);
    if (!busy) {
        gTimer.inProgress = true;
        IExec->Signal(gTimer.task, 1UL << gTimer.wake);
        // Blocks until the timer process lets go of the lock at the end of its delay. Resume is
        // signalled while the lock is held, so the process can't have it back before the release.
        IExec->ObtainSemaphore(&gTimer.waitLock);
        IExec->Signal(gTimer.task, 1UL << gTimer.resume);
        IExec->ReleaseSemaphore(&gTimer.waitLock);
        gTimer.inProgress = false;
    }
    IExec->ReleaseSemaphore(&gTimer.entryLock);
}

// ---- drivers

void LoadDrivers() {
    APTR context = gDOS->ObtainDirContextTags(EX_StringNameInput, reinterpret_cast<ULONG>("DEVS:Midi"),
                                              EX_DataFields, EXF_NAME | EXF_TYPE, TAG_DONE);
    if (!context) return;
    while (ExamineData *entry = gDOS->ExamineDir(context)) {
        if (!EXD_IS_FILE(entry)) continue;
        char path[300];
        // The prefix takes 10 of the 300 bytes and the NUL one, which leaves 289 characters for
        // the file name.
        gUtility->SNPrintf(path, sizeof path, "Devs:midi/%s", entry->Name);
        LoadDriver(path);
    }
    gDOS->ReleaseDirContext(context);
}

// Opens a driver library and puts its record at the head of the device list. It creates no ports;
// LoadDriver adds those for the drivers it finds at start-up.
MidiDeviceData *OpenMidiDevice(CONST_STRPTR name) {
    if (!name) return nullptr;
    Library *lib = IExec->OpenLibrary(name, 0);
    if (!lib) return nullptr;
    auto *iface = reinterpret_cast<MidiDriverIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
    // From here each step runs only if the previous one succeeded, so a null device stands for any
    // failure, and the block below undoes whatever was obtained.
    MidiDeviceRecord *record = iface ? iface->GetMidiDevice() : nullptr;
    auto *driver = record ? static_cast<Driver *>(AllocCleared(sizeof(Driver))) : nullptr;
    auto *device = driver ? static_cast<MidiDeviceData *>(AllocCleared(sizeof(MidiDeviceData))) : nullptr;
    if (!device) {
        FreeBlock(driver);
        if (iface) IExec->DropInterface(reinterpret_cast<Interface *>(iface));
        IExec->CloseLibrary(lib);
        return nullptr;
    }
    // Only the pointers are copied. The strings belong to the driver's record, so the library has
    // to stay open as long as this copy is used.
    device->mdd_Name = record->md_Name;
    device->mdd_IdString = record->md_IdString;
    device->mdd_Version = record->md_Version;
    device->mdd_Revision = record->md_Revision;
    device->mdd_NumPorts = record->md_NumPorts;
    device->mdd_Flags = record->md_Flags;
    device->mdd_Library = lib;
    device->mdd_Interface = reinterpret_cast<Interface *>(iface);
    driver->device = device;
    IExec->ObtainSemaphore(gMidr.lock);
    driver->next = gMidr.devices;
    gMidr.devices = driver;
    IExec->ReleaseSemaphore(gMidr.lock);
    return device;
}

// The driver library stays open and the record valid: ports that still refer to the
// device keep working.
void CloseMidiDevice(MidiDeviceData *device) {
    if (!device) return;
    IExec->ObtainSemaphore(gMidr.lock);
    // Walking the links rather than the records lets the first entry be unhooked like any other. A
    // device not on the list changes nothing.
    for (Driver **d = &gMidr.devices; *d; d = &(*d)->next) {
        if ((*d)->device != device) continue;
        Driver *gone = *d;
        *d = gone->next;
        // Its ports stay in their clusters until the library goes.
        gone->next = gMidr.closedDevices;
        gMidr.closedDevices = gone;
        break;
    }
    IExec->ReleaseSemaphore(gMidr.lock);
}

void StartTransmit(DriverData *port) { DriverOf(port)->StartTransmit(port, port->dd_PortNumber); }

// A port is open at its driver while a link uses its input or its output.
bool UsePortInput(DriverData *port, ULONG *code) {
    // OpenDriver runs only when neither direction is in use, and the flag is set only after it
    // succeeded. The flag is no count: a second use changes nothing, and one release clears it.
    if (!port->dd_InputInUse && !port->dd_OutputInUse && !OpenDriver(port, code)) return false;
    port->dd_InputInUse = 1;
    return true;
}

bool UsePortOutput(DriverData *port, ULONG *code) {
    if (!port->dd_InputInUse && !port->dd_OutputInUse && !OpenDriver(port, code)) return false;
    port->dd_OutputInUse = 1;
    return true;
}

void ReleasePortInput(DriverData *port) {
    if (!port->dd_InputInUse) return;
    port->dd_InputInUse = 0;
    // With both directions in use, the first release leaves the port open and the second closes
    // it.
    if (!port->dd_OutputInUse) CloseDriver(port);
}

void ReleasePortOutput(DriverData *port) {
    if (!port->dd_OutputInUse) return;
    port->dd_OutputInUse = 0;
    if (!port->dd_InputInUse) CloseDriver(port);
}

// At the expunge: every device's ports, clusters, records and driver library.
void FreeDevices() {
    for (Driver **list : {&gMidr.devices, &gMidr.closedDevices}) {
        while (Driver *d = *list) {
            *list = d->next;
            // Ports go first, because closing one calls the driver through the interface dropped
            // next. The device record goes after the library, since both pointers are read from
            // it.
            FreePorts(d);
            IExec->DropInterface(d->device->mdd_Interface);
            IExec->CloseLibrary(d->device->mdd_Library);
            FreeBlock(d->device);
            FreeBlock(d);
        }
    }
}

// These add the interface argument that the table's functions take, so the library's own code can
// call the plain forms without one.
MidiDeviceData *OpenMidiDeviceSlot(MidrIFace *, CONST_STRPTR name) { return OpenMidiDevice(name); }
void CloseMidiDeviceSlot(MidrIFace *, MidiDeviceData *device) { CloseMidiDevice(device); }

} // namespace midr
