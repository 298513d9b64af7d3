// The shared part of the module frame: filling the base, the manager interfaces of
// libraries and devices, and the 68k entries of Open, Close and Expunge.
#include <tavro/frame.h>
#include "../exec/kernel.h"
#include <interfaces/dos.h>

namespace tavro::frame {
namespace {

// The cast relies on the Library being the first member of FrameBase, so both have the same
// address.
FrameBase *BaseOf(Interface *mgr) { return reinterpret_cast<FrameBase *>(mgr->Data.LibBase); }

// Offsets are in bytes from the start of the base, hence the step through char *.
template <typename T> T **FieldOf(Library *base, size_t offset) {
    return reinterpret_cast<T **>(reinterpret_cast<char *>(base) + offset);
}
// An offset of 0 can mean "not in the base", because the base begins with its Library and no kept
// pointer can lie there. The result is null when the dependency names neither place.
Library **LibraryPlace(Library *base, const FrameDependency &d) {
    return d.libraryAt ? FieldOf<Library>(base, d.libraryAt) : d.libraryVar;
}
// Without an interface name there is no place, whatever the other fields hold; callers must test
// for null.
Interface **InterfacePlace(Library *base, const FrameDependency &d) {
    if (!d.interfaceName) return nullptr;
    return d.interfaceAt ? FieldOf<Interface>(base, d.interfaceAt) : static_cast<Interface **>(d.interfaceVar);
}

// Closes the first `count` dependencies, last first, and clears where they were kept.
void CloseFirstDependencies(Library *base, const FrameDependency *deps, size_t count) {
    // The test uses the count before lowering it: 3 visits entries 2, 1 and 0, and 0 visits none.
    while (count--) {
        Library **libPlace = LibraryPlace(base, deps[count]);
        Interface **ifacePlace = InterfacePlace(base, deps[count]);
        Interface *iface = ifacePlace ? *ifacePlace : nullptr;
        // When only the interface is kept, the library is found through it. This has to be read
        // before the interface is dropped, as it may be gone afterwards.
        Library *lib = libPlace ? *libPlace : iface ? iface->Data.LibBase : nullptr;
        if (iface) gIExec->DropInterface(iface);
        if (lib) gIExec->CloseLibrary(lib);
        // Cleared places make a second closing harmless: it finds null and skips the entry.
        if (ifacePlace) *ifacePlace = nullptr;
        if (libPlace) *libPlace = nullptr;
    }
}

// This pair returns the count after the change, the pair below the count before it. From 1,
// MgrObtain returns 2 and MgrObtainBefore returns 1; both leave 2 stored.
ULONG MgrObtain(Interface *self) { return __atomic_add_fetch(&self->Data.RefCount, 1, __ATOMIC_SEQ_CST); }
ULONG MgrRelease(Interface *self) { return __atomic_sub_fetch(&self->Data.RefCount, 1, __ATOMIC_SEQ_CST); }
ULONG MgrObtainBefore(Interface *self) { return __atomic_fetch_add(&self->Data.RefCount, 1, __ATOMIC_SEQ_CST); }
ULONG MgrReleaseBefore(Interface *self) { return __atomic_fetch_sub(&self->Data.RefCount, 1, __ATOMIC_SEQ_CST); }

// Returns the segment list for the caller to unload, or null while the library has to stay in
// memory.
APTR LibExpunge(Interface *mgr) {
    FrameBase *base = BaseOf(mgr);
    if (base->spec->neverExpunge) return nullptr;
    // A library in use is only marked: the flag makes CountClose try again at the last close. The
    // module's mayExpunge is asked only once the open count is 0.
    if (base->lib.lib_OpenCnt != 0 || (base->spec->mayExpunge && !base->spec->mayExpunge(base))) {
        base->lib.lib_Flags |= LIBF_DELEXP;
        return nullptr;
    }
    // Copied now because DeleteLibrary frees the base that holds it.
    BPTR seg = base->segList;
    // Forbid stops task switching, so no other task walks the system list while the node is being
    // taken out.
    gIExec->Forbid();
    // A null successor means the node is in no list, and Remove would then write through null
    // pointers.
    if (base->lib.lib_Node.ln_Succ) gIExec->Remove(&base->lib.lib_Node);
    base->lib.lib_Node.ln_Succ = base->lib.lib_Node.ln_Pred = nullptr;
    gIExec->Permit();
    // The module's own clean-up runs while its dependencies are still open, so it may use them;
    // only then are they closed and the base deleted.
    if (base->spec->expunge) base->spec->expunge(base);
    CloseDependencies(&base->lib, base->spec->dependencies);
    gIExec->DeleteLibrary(&base->lib);
    return reinterpret_cast<APTR>(seg);
}

// Adds one opener, or refuses; the count and the pending flag change only under the semaphore.
bool CountOpen(FrameBase *base) {
    gIExec->ObtainSemaphore(&base->sem);
    // A new opener cancels an expunge that was waiting for the last close.
    base->lib.lib_Flags &= ~LIBF_DELEXP;
    // Raised before the hook runs, so an expunge arriving meanwhile sees the library in use. A
    // refusal takes the count back.
    base->lib.lib_OpenCnt++;
    if (base->spec->open && !base->spec->open(base)) {
        base->lib.lib_OpenCnt--;
        gIExec->ReleaseSemaphore(&base->sem);
        return false;
    }
    gIExec->ReleaseSemaphore(&base->sem);
    return true;
}

// Returns null, or the segment list when this was the last close and an expunge was pending.
APTR CountClose(Interface *mgr) {
    FrameBase *base = BaseOf(mgr);
    gIExec->ObtainSemaphore(&base->sem);
    if (base->spec->close) base->spec->close(base);
    // The test keeps an unmatched close from wrapping the unsigned count below zero.
    if (base->lib.lib_OpenCnt) base->lib.lib_OpenCnt--;
    // Decided under the semaphore but carried out after its release, because LibExpunge deletes
    // the base that contains the semaphore.
    bool expunge = base->lib.lib_OpenCnt == 0 && (base->lib.lib_Flags & LIBF_DELEXP);
    gIExec->ReleaseSemaphore(&base->sem);
    return expunge ? LibExpunge(mgr) : nullptr;
}

// The version is ignored here. Null tells the caller that the module's open hook refused.
Library *LibOpen(Interface *mgr, ULONG) {
    FrameBase *base = BaseOf(mgr);
    return CountOpen(base) ? &base->lib : nullptr;
}

APTR LibClose(Interface *mgr) { return CountClose(mgr); }

void DevOpen(Interface *mgr, IORequest *io, ULONG unit, ULONG flags) {
    FrameBase *base = BaseOf(mgr);
    // Cleared first, because the device hook reports failure only through this field, which is
    // tested after it returns.
    io->io_Error = 0;
    if (!CountOpen(base)) {
        io->io_Error = IOERR_OPENFAIL;
        return;
    }
    if (base->spec->devOpen) base->spec->devOpen(base, io, unit, flags);
    if (io->io_Error != 0) {
        // The device hook refused the unit, so the opener counted by CountOpen is taken off again.
        gIExec->ObtainSemaphore(&base->sem);
        base->lib.lib_OpenCnt--;
        gIExec->ReleaseSemaphore(&base->sem);
    }
}

APTR DevClose(Interface *mgr, IORequest *io) {
    FrameBase *base = BaseOf(mgr);
    // The hook must come first: CountClose may expunge the device, after which neither base nor
    // spec can be used.
    if (base->spec->devClose) base->spec->devClose(base, io);
    return CountClose(mgr);
}

void DevBeginIO(Interface *mgr, IORequest *io) {
    FrameBase *base = BaseOf(mgr);
    if (base->spec->beginIO) base->spec->beginIO(base, io);
    else io->io_Error = IOERR_NOCMD;
}

LONG DevAbortIO(Interface *mgr, IORequest *io) {
    FrameBase *base = BaseOf(mgr);
    return base->spec->abortIO ? base->spec->abortIO(base, io) : IOERR_NOCMD;
}

// Position is meaning in these vectors: null keeps a place empty so that later methods stay at
// their offsets, and -1 ends the list.
const APTR kLibraryManager[] = {reinterpret_cast<APTR>(MgrObtain), reinterpret_cast<APTR>(MgrRelease), nullptr,
                                nullptr, reinterpret_cast<APTR>(LibOpen), reinterpret_cast<APTR>(LibClose),
                                reinterpret_cast<APTR>(LibExpunge), nullptr, reinterpret_cast<APTR>(-1)};
// Differs from the vector above only in the first two methods, which return the count before the
// change.
const APTR kLibraryManagerCountsBefore[] = {reinterpret_cast<APTR>(MgrObtainBefore),
                                            reinterpret_cast<APTR>(MgrReleaseBefore), nullptr, nullptr,
                                            reinterpret_cast<APTR>(LibOpen), reinterpret_cast<APTR>(LibClose),
                                            reinterpret_cast<APTR>(LibExpunge), nullptr, reinterpret_cast<APTR>(-1)};
// The library layout with the device's Open and Close in the same places, and BeginIO and AbortIO
// added after it.
const APTR kDeviceManager[] = {reinterpret_cast<APTR>(MgrObtain), reinterpret_cast<APTR>(MgrRelease), nullptr,
                               nullptr, reinterpret_cast<APTR>(DevOpen), reinterpret_cast<APTR>(DevClose),
                               reinterpret_cast<APTR>(LibExpunge), nullptr, reinterpret_cast<APTR>(DevBeginIO),
                               reinterpret_cast<APTR>(DevAbortIO), reinterpret_cast<APTR>(-1)};

// A 68k caller passes the library base in A6. The manager's pointer is kept behind the base, at a
// fixed offset from the end of its positive size.
Interface *ManagerOf68k(Regs68k *regs) {
    auto *lib = reinterpret_cast<Library *>(regs->a[6]);
    return *reinterpret_cast<Interface **>(reinterpret_cast<char *>(lib) + lib->lib_PosSize +
                                           LIB_PRIVATE_MANAGER_OFFSET);
}

// 68k Open: version in D0; devices: unit D0, flags D1, request A1.
ULONG Stub68kOpen(Regs68k *regs) {
    Interface *mgr = ManagerOf68k(regs);
    if (BaseOf(mgr)->lib.lib_Node.ln_Type == NT_DEVICE) {
        DevOpen(mgr, reinterpret_cast<IORequest *>(regs->a[1]), regs->d[0], regs->d[1]);
        // The error is a signed byte, so it is widened through LONG: -1 becomes 0xFFFFFFFF in the
        // result and stays negative for the 68k caller.
        return ULONG(LONG(reinterpret_cast<IORequest *>(regs->a[1])->io_Error));
    }
    return reinterpret_cast<ULONG>(LibOpen(mgr, 0));
}
ULONG Stub68kClose(Regs68k *regs) {
    Interface *mgr = ManagerOf68k(regs);
    if (BaseOf(mgr)->lib.lib_Node.ln_Type == NT_DEVICE)
        return reinterpret_cast<ULONG>(DevClose(mgr, reinterpret_cast<IORequest *>(regs->a[1])));
    return reinterpret_cast<ULONG>(LibClose(mgr));
}
// Serves both Expunge and the reserved entry; for Expunge, 0 says that there is nothing to unload.
ULONG Stub68kNothing(Regs68k *) { return 0; }

} // namespace

namespace {
// A table ends at the first entry without a name; a null table counts as empty.
size_t CountDependencies(const FrameDependency *deps) {
    size_t n = 0;
    while (deps && deps[n].name) n++;
    return n;
}

} // namespace

// Opens every dependency in order; on the first that is missing, says which, raises
// its alert and closes what was opened.
bool OpenDependencies(Library *base, const char *module, const FrameDependency *deps) {
    for (size_t k = 0; deps && deps[k].name; k++) {
        const FrameDependency &d = deps[k];
        Library *lib = gIExec->OpenLibrary(d.name, d.version);
        // Stays null both when no interface is wanted and when it cannot be had; the test below
        // tells the two apart by the name.
        Interface *iface = lib && d.interfaceName ? gIExec->GetInterface(lib, d.interfaceName, d.interfaceVersion, nullptr)
                                                  : nullptr;
        Library **libPlace = LibraryPlace(base, d);
        Interface **ifacePlace = InterfacePlace(base, d);
        // Without a kept base or interface the library could never be closed again.
        if (!lib || (d.interfaceName && !iface) || (!libPlace && !ifacePlace)) {
            KernelLog("%s: needs %s %u (interface \"%s\" %lu), which cannot be opened\n", module, d.name,
                      unsigned(d.version), d.interfaceName ? d.interfaceName : "", static_cast<unsigned long>(d.interfaceVersion));
            // Entry k is not yet stored anywhere, so it is undone by hand; CloseFirstDependencies
            // then handles the stored ones. If k is 2, it closes entry 1 and then entry 0.
            if (iface) gIExec->DropInterface(iface);
            if (lib) gIExec->CloseLibrary(lib);
            CloseFirstDependencies(base, deps, k);
            if (d.alert) gIExec->Alert(d.alert);
            return false;
        }
        // Stored only when the whole entry succeeded, so the places never show a half-opened
        // dependency.
        if (libPlace) *libPlace = lib;
        if (ifacePlace) *ifacePlace = iface;
    }
    return true;
}

void CloseDependencies(Library *base, const FrameDependency *deps) {
    CloseFirstDependencies(base, deps, CountDependencies(deps));
}

const TrapCell68k Trap68kOpen = {TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(Stub68kOpen)};
const TrapCell68k Trap68kClose = {TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(Stub68kClose)};
const TrapCell68k Trap68kExpunge = {TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(Stub68kNothing)};
const TrapCell68k Trap68kReserved = {TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(Stub68kNothing)};

void ReportUnfilledSlot(const char *module, int slot) {
    KernelLog("%s: interface slot %d (offset %d) has no method\n", module, slot, IFACE_SLOT_OFFSET(slot));
}

// The main interface is not counted: obtaining and releasing it both answer 0 and leave RefCount
// alone. The counted pair changes the interface's own RefCount.
ULONG MainObtain(Interface *) { return 0; }
ULONG CountedObtain(Interface *self) { return MgrObtain(self); }
ULONG CountedRelease(Interface *self) { return MgrRelease(self); }
ULONG MainRelease(Interface *) { return 0; }

// The choice of counting applies to libraries only; for a device the flag is ignored.
const APTR *ManagerVector(UBYTE type, bool countsBefore) {
    if (type == NT_DEVICE) return kDeviceManager;
    return countsBefore ? kLibraryManagerCountsBefore : kLibraryManager;
}

// Returns null on failure with the dependencies closed again; the base itself is not deleted here.
Library *Init(Library *lib, BPTR segList, ExecIFace *exec, const FrameSpecRecord *spec) {
    auto *base = reinterpret_cast<FrameBase *>(lib);
    lib->lib_Node.ln_Type = spec->type;
    lib->lib_Node.ln_Pri = spec->priority;
    lib->lib_Node.ln_Name = const_cast<char *>(spec->name);
    lib->lib_Flags = LIBF_CHANGED | LIBF_SUMUSED;
    lib->lib_Version = spec->version;
    lib->lib_Revision = spec->revision;
    lib->lib_IdString = const_cast<char *>(spec->idString ? spec->idString : spec->versionText);
    base->segList = segList;
    // Stored before any hook is called, because the manager methods find the hooks through it.
    base->spec = spec;
    exec->InitSemaphore(&base->sem);
    // The dependencies come before the init hook, so the hook can already call them; if it fails,
    // they are closed again.
    if (!OpenDependencies(lib, spec->name, spec->dependencies)) return nullptr;
    if (spec->init && !spec->init(base)) {
        CloseDependencies(lib, spec->dependencies);
        return nullptr;
    }
    return lib;
}

// Prints the text when dos.library and its interface can be had, and returns the given result
// unchanged either way.
LONG AnswerRun(ExecIFace *exec, const char *text, LONG result) {
    if (!text) return result;
    Library *dos = exec->OpenLibrary("dos.library", 36);
    auto *idos = dos ? reinterpret_cast<DOSIFace *>(exec->GetInterface(dos, "main", 1, nullptr)) : nullptr;
    if (idos) {
        idos->PutStr(text);
        idos->PutStr("\n");
        // The interface goes before the library it came from, the same order as for dependencies.
        exec->DropInterface(reinterpret_cast<Interface *>(idos));
    }
    if (dos) exec->CloseLibrary(dos);
    return result;
}

} // namespace tavro::frame
