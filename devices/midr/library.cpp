// midr.library's frame: start-up (lists, the library lock, the timer process, the drivers
// of "devs:Midi"), the expunge, and the "main" interface in slot order.
#include "interface.h"
#include <tavro/frame.h>
#include <exec/sysobjects.h>

namespace midr {

// Holds the device, cluster, node and watch lists and the lock. Init fills it before the drivers
// are loaded.
State gMidr;
// Both must be set before Init runs, because starting the timer process and loading drivers call
// through them. kNeeds names them as the places for the two interfaces.
struct DOSIFace *gDOS = nullptr;
struct UtilityIFace *gUtility = nullptr;
namespace {
struct ::Library *gDOSBase = nullptr, *gUtilityBase = nullptr;
}

// Callers rely on the zeroes: null marks a port that was not built, a ring that was not allocated
// or an entry that is not linked. The memory is shared because receiver processes and drivers use
// it too.
APTR AllocCleared(ULONG size) { return IExec->AllocVec(size, MEMF_CLEAR | MEMF_SHARED); }
// Accepts null, so clean-up code can pass the fields of a half-built record without testing them.
void FreeBlock(APTR block) {
    if (block) IExec->FreeVec(block);
}
void SetError(ULONG *code, ULONG value) {
    if (code) *code = value;
}

// Several tasks can hold the lock together, while OpenMidiDevice and CloseMidiDevice need it
// exclusively. A task must not call those two while holding this one, as exec can't turn a shared
// lock into an exclusive one.
APTR LockMIDR(MidrIFace *, ULONG) {
    IExec->ObtainSemaphoreShared(gMidr.lock);
    return gMidr.lock;
}

void UnlockMIDR(MidrIFace *, APTR lock) {
    if (lock) IExec->ReleaseSemaphore(static_cast<SignalSemaphore *>(lock));
}

LONG RethinkMIDR(MidrIFace *) {
    IExec->DebugPrintF("Function midr::RethinkMIDR not implemented\n");
    return 0;
}

namespace {

// The lists and the lock come before the drivers, since loading one adds devices and clusters
// under the lock. A failure returns FALSE after undoing what was set up.
BOOL Init(FrameBase *) {
    gMidr.devices = gMidr.closedDevices = nullptr;
    IExec->NewList(&gMidr.clusters);
    IExec->NewList(&gMidr.nodes);
    IExec->NewList(reinterpret_cast<List *>(&gMidr.watches));
    gMidr.lock = static_cast<SignalSemaphore *>(IExec->AllocSysObjectTags(ASOT_SEMAPHORE, TAG_DONE));
    if (!gMidr.lock) {
        IExec->DebugPrintF("midr libInit() AllocSysObject failed\n");
        return FALSE;
    }
    if (!InitMidrTimer()) {
        IExec->DebugPrintF("midr libInit() InitMidrTimer() failed\n");
        IExec->FreeSysObject(ASOT_SEMAPHORE, gMidr.lock);
        gMidr.lock = nullptr;
        return FALSE;
    }
    // Gives no result: with no usable driver the library still starts, just without hardware
    // ports.
    LoadDrivers();
    return TRUE;
}

// Ends the timer process first, then frees the devices under the lock. The lock itself goes last,
// and only after it has been released.
void Expunge(FrameBase *) {
    UninitMidrTimer();
    IExec->ObtainSemaphore(gMidr.lock);
    FreeDevices();
    IExec->ReleaseSemaphore(gMidr.lock);
    IExec->FreeSysObject(ASOT_SEMAPHORE, gMidr.lock);
    gMidr.lock = nullptr;
}

// The empty last entry ends the list, which is handed to kSpec without a count.
const FrameDependency kNeeds[] = {{.name = "utility.library", .version = 50, .interfaceName = "main",
                                   .interfaceVersion = 1, .libraryVar = &gUtilityBase, .interfaceVar = &gUtility},
                                  {.name = "dos.library", .version = 50, .interfaceName = "main",
                                   .interfaceVersion = 1, .libraryVar = &gDOSBase, .interfaceVar = &gDOS},
                                  {}};

// A named array is needed because a string literal can't be a template argument.
constexpr char kName[] = MIDRNAME;
// 44 is one past the last slot: slots 4 to 43 hold the 40 functions listed here. A new method
// needs an entry here and in midr.h, and the count and the layout checks there have to grow with
// it.
const APTR *const kMain = tavro::frame::MainVector<
    MidrIFace, 44, kName, tavro::frame::Counting::Counted, TAVRO_SLOT(MidrIFace, LockMIDR, LockMIDR),
    TAVRO_SLOT(MidrIFace, UnlockMIDR, UnlockMIDR), TAVRO_SLOT(MidrIFace, CreateMidiA, CreateMidiA),
    TAVRO_SLOT(MidrIFace, CreateMidi, CreateMidi), TAVRO_SLOT(MidrIFace, DeleteMidi, DeleteMidi),
    TAVRO_SLOT(MidrIFace, SetMidiAttrsA, SetMidiAttrsA), TAVRO_SLOT(MidrIFace, SetMidiAttrs, SetMidiAttrs),
    TAVRO_SLOT(MidrIFace, GetMidiAttrsA, GetMidiAttrsA), TAVRO_SLOT(MidrIFace, GetMidiAttrs, GetMidiAttrs),
    TAVRO_SLOT(MidrIFace, NextMidi, NextMidi), TAVRO_SLOT(MidrIFace, FindMidi, FindMidi),
    TAVRO_SLOT(MidrIFace, FlushMidi, FlushMidi), TAVRO_SLOT(MidrIFace, AddMidiLinkA, AddMidiLinkA),
    TAVRO_SLOT(MidrIFace, AddMidiLink, AddMidiLink), TAVRO_SLOT(MidrIFace, RemoveMidiLink, RemoveMidiLink),
    TAVRO_SLOT(MidrIFace, SetMidiLinkAttrsA, SetMidiLinkAttrsA),
    TAVRO_SLOT(MidrIFace, SetMidiLinkAttrs, SetMidiLinkAttrs),
    TAVRO_SLOT(MidrIFace, GetMidiLinkAttrsA, GetMidiLinkAttrsA),
    TAVRO_SLOT(MidrIFace, GetMidiLinkAttrs, GetMidiLinkAttrs), TAVRO_SLOT(MidrIFace, NextClusterLink, NextClusterLink),
    TAVRO_SLOT(MidrIFace, NextMidiLink, NextMidiLink), TAVRO_SLOT(MidrIFace, MidiLinkConnected, MidiLinkConnected),
    TAVRO_SLOT(MidrIFace, NextCluster, NextCluster), TAVRO_SLOT(MidrIFace, FindCluster, FindCluster),
    TAVRO_SLOT(MidrIFace, PutMidi, PutMidi), TAVRO_SLOT(MidrIFace, GetMidi, GetMidi),
    TAVRO_SLOT(MidrIFace, WaitMidi, WaitMidi), TAVRO_SLOT(MidrIFace, PutSysEx, PutSysEx),
    TAVRO_SLOT(MidrIFace, GetSysEx, GetSysEx), TAVRO_SLOT(MidrIFace, QuerySysEx, QuerySysEx),
    TAVRO_SLOT(MidrIFace, SkipSysEx, SkipSysEx), TAVRO_SLOT(MidrIFace, GetMidiErr, GetMidiErr),
    TAVRO_SLOT(MidrIFace, MidiMsgType, MidiMsgType), TAVRO_SLOT(MidrIFace, MidiMsgLen, MidiMsgLen),
    TAVRO_SLOT(MidrIFace, ParseMidi, ParseMidi), TAVRO_SLOT(MidrIFace, OpenMidiDevice, OpenMidiDeviceSlot),
    TAVRO_SLOT(MidrIFace, CloseMidiDevice, CloseMidiDeviceSlot), TAVRO_SLOT(MidrIFace, RethinkMIDR, RethinkMIDR),
    TAVRO_SLOT(MidrIFace, StartClusterNotify, StartClusterNotify),
    TAVRO_SLOT(MidrIFace, EndClusterNotify, EndClusterNotify)>;

// The version stands here as numbers and again inside two strings, so a change to MIDR_VERSION or
// MIDR_REVISION has to be repeated in versionText and idString.
const FrameSpecRecord kSpec = {
    .name = MIDRNAME,
    .versionText = "$VER: midr.library 53.2 (1.6.2012)",
    .version = MIDR_VERSION,
    .revision = MIDR_REVISION,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .dependencies = kNeeds,
    .init = Init,
    .expunge = Expunge,
    .idString = "midr.library 53.2 (1.6.2012)\r\n",
};

} // namespace
} // namespace midr

TAVRO_MODULE(midr::kSpec);
