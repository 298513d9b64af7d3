/*
 * Builds the bases of built-in libraries, devices and resources from a description.
 * MakePlatformLibrary creates the base with a manager and a "main" interface, opens what it
 * depends on, fills in the node and only then puts it on the kernel's list for its kind. Callers
 * then reach the manager's functions natively or through the 68k trap cells, which find the
 * manager from the base in A6. Opens are counted in the base itself, but the count never leads to
 * removal, since expunge does nothing.
 */
#include "platform_library.h"
#include "../exec/modules/library_private.h"
#include "../exec/kernel.h"

namespace tavro {
namespace {

// Where a platform device keeps its description's callbacks.
struct DeviceHooks {
    // Either may be null: DevOpen and DevClose test before they call.
    void (*open)(DeviceManagerInterface *, IORequest *, ULONG, ULONG);
    void (*close)(DeviceManagerInterface *, IORequest *);
};

Library *LibOpen(LibraryManagerInterface *self, ULONG) {
    Library *lib = self->Data.LibBase;
    lib->lib_OpenCnt++;
    lib->lib_Flags &= ~LIBF_DELEXP;
    return lib;
}
APTR LibClose(LibraryManagerInterface *self) {
    Library *lib = self->Data.LibBase;
    // The count is unsigned, so a Close without a matching Open must not take it below zero, where
    // it would wrap.
    if (lib->lib_OpenCnt) lib->lib_OpenCnt--;
    return nullptr;
}
APTR LibExpunge(LibraryManagerInterface *) { return nullptr; } // stays for the whole run

LibraryManagerInterface *ManagerOf68k(const Regs68k *regs) {
    auto *lib = reinterpret_cast<Library *>(regs->a[6]);
    return static_cast<LibraryManagerInterface *>(LibManagerSlot(lib));
}
// 68k Open (version in D0) and Close reach the library's manager. The kernel's base has
// none (it is never opened), so there they answer 0.
ULONG Open68k(Regs68k *regs) {
    LibraryManagerInterface *m = ManagerOf68k(regs);
    return m ? reinterpret_cast<ULONG>(m->Open(m, regs->d[0])) : 0;
}
ULONG Close68k(Regs68k *regs) {
    LibraryManagerInterface *m = ManagerOf68k(regs);
    return m ? reinterpret_cast<ULONG>(m->Close(m)) : 0;
}
TAVRO_TRAP68K(kOpen68k, TRAPTYPE_RESULT, Open68k);
TAVRO_TRAP68K(kClose68k, TRAPTYPE_RESULT, Close68k);

void DevOpen(DeviceManagerInterface *self, IORequest *io, ULONG unit, ULONG flags) {
    Library *lib = self->Data.LibBase;
    auto *hooks = static_cast<DeviceHooks *>(self->Data.EnvironmentVector);
    // The hook starts with the error cleared and the device set, so one that stores nothing means
    // success. An open that leaves an error in io_Error is not counted.
    io->io_Error = 0;
    io->io_Device = reinterpret_cast<Device *>(lib);
    if (hooks->open) hooks->open(self, io, unit, flags);
    if (io->io_Error == 0) {
        lib->lib_OpenCnt++;
        lib->lib_Flags &= ~LIBF_DELEXP;
    }
}
APTR DevClose(DeviceManagerInterface *self, IORequest *io) {
    Library *lib = self->Data.LibBase;
    auto *hooks = static_cast<DeviceHooks *>(self->Data.EnvironmentVector);
    // The hook runs before the count drops, so it still sees this opener counted.
    if (hooks->close) hooks->close(self, io);
    if (lib->lib_OpenCnt) lib->lib_OpenCnt--;
    return nullptr;
}

} // namespace

Library *MakePlatformLibrary(const PlatformLibrarySpec &spec) {
    const bool device = spec.nodeType == NT_DEVICE;
    static const APTR kEmptyMain[] = {nullptr, nullptr, nullptr, nullptr, reinterpret_cast<APTR>(-1)};
    const APTR libManager[] = {nullptr, nullptr, nullptr, nullptr, reinterpret_cast<APTR>(LibOpen),
                               reinterpret_cast<APTR>(LibClose), reinterpret_cast<APTR>(LibExpunge), nullptr,
                               reinterpret_cast<APTR>(-1)};
    // The position decides the function: Open, Close and Expunge are entries 4 to 6, entry 7 stays
    // empty, and a device adds BeginIO and AbortIO at 8 and 9. Those two go in straight from the
    // description, without a wrapper such as DevOpen.
    const APTR devManager[] = {nullptr, nullptr, nullptr, nullptr, reinterpret_cast<APTR>(DevOpen),
                               reinterpret_cast<APTR>(DevClose), reinterpret_cast<APTR>(LibExpunge), nullptr,
                               reinterpret_cast<APTR>(spec.beginIO), reinterpret_cast<APTR>(spec.abortIO),
                               reinterpret_cast<APTR>(-1)};
    TagItem managerTags[] = {{MIT_Name, ULONG(device ? "__device" : "__library")},
                             {MIT_VectorTable, ULONG(device ? devManager : libManager)},
                             {MIT_Version, 1},
                             {TAG_DONE, 0}};
    TagItem mainTags[] = {{MIT_Name, ULONG("main")},
                          {MIT_VectorTable, ULONG(spec.mainVector ? spec.mainVector : kEmptyMain)},
                          {MIT_Version, 1},
                          {TAG_DONE, 0}};
    const APTR interfaces[] = {managerTags, mainTags, nullptr};
    TagItem tags[] = {{CLT_DataSize, spec.baseSize},
                      {CLT_Interfaces, ULONG(interfaces)},
                      {spec.vector68k ? CLT_Vector68K : TAG_IGNORE, ULONG(spec.vector68k)},
                      {TAG_DONE, 0}};
    Library *lib = CreateLibraryFromTags(tags, 0);
    if (!lib) return nullptr;
    // The base is not on any list yet, so on a missing dependency it can be deleted before anyone
    // finds it by name.
    if (!frame::OpenDependencies(lib, spec.name, spec.dependencies)) {
        gIExec->DeleteLibrary(lib);
        return nullptr;
    }
    lib->lib_Node.ln_Type = spec.nodeType;
    // The name and the id string are kept as pointers, not copied, so both must live as long as
    // the base does.
    lib->lib_Node.ln_Name = const_cast<char *>(spec.name);
    lib->lib_Version = spec.version;
    lib->lib_Revision = spec.revision;
    lib->lib_IdString = const_cast<char *>(spec.idString);
    lib->lib_Flags = LIBF_CHANGED | LIBF_SUMUSED;
    if (device) {
        // The callbacks are copied because the description may be gone after this call. They must
        // be in place before the node is enqueued, as DevOpen reads them on the first open.
        auto *hooks = static_cast<DeviceHooks *>(KernelAlloc(sizeof(DeviceHooks), MEMF_CLEAR));
        hooks->open = spec.devOpen;
        hooks->close = spec.devClose;
        static_cast<Interface *>(LibManagerSlot(lib))->Data.EnvironmentVector = hooks;
    }
    List *list = device ? &gSysBase->DeviceList
                        : spec.nodeType == NT_RESOURCE ? &gSysBase->ResourceList : &gSysBase->LibList;
    // Forbid holds off other tasks while the links change, so none of them walks a half-linked
    // list.
    gIExec->Forbid();
    gIExec->Enqueue(list, &lib->lib_Node);
    gIExec->Permit();
    return lib;
}

const APTR *PlatformJump68k(const TrapCell68k *const *cells, int last, std::initializer_list<int> nativeOnly) {
    // Room for entries 0 to last and the end mark: with last = 6 that is four fixed entries, slots
    // 4 to 6 and the mark, 8 in all.
    auto *table = static_cast<APTR *>(KernelAlloc(sizeof(APTR) * (last + 2), MEMF_CLEAR));
    int n = 0;
    table[n++] = const_cast<TrapCell68k *>(&kOpen68k);
    table[n++] = const_cast<TrapCell68k *>(&kClose68k);
    table[n++] = const_cast<TrapCell68k *>(&frame::Trap68kExpunge);
    table[n++] = const_cast<TrapCell68k *>(&frame::Trap68kReserved);
    for (int k = 4; k <= last; k++) {
        bool skip = false;
        // A left-out slot takes no entry and the later ones move up: with last = 6 and slot 5
        // native only, slot 6 lands at entry 5. A null cell keeps its place with the reserved trap
        // instead.
        for (int s : nativeOnly) skip |= s == k;
        if (!skip) table[n++] = const_cast<TrapCell68k *>(cells[k] ? cells[k] : &frame::Trap68kReserved);
    }
    table[n] = reinterpret_cast<APTR>(-1);
    return table;
}

Interface *MainInterfaceOf(Library *lib) {
    LibraryPrivate *lp = LibPrivate(lib);
    return lp ? static_cast<Interface *>(lp->main) : nullptr;
}

} // namespace tavro
