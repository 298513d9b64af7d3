#include "platform_library.h"
#include "../exec/library_private.h"

namespace tavro {
namespace {

// Where a platform device keeps its spec's callbacks.
struct DeviceHooks {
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
    if (lib->lib_OpenCnt) lib->lib_OpenCnt--;
    return nullptr;
}
APTR LibExpunge(LibraryManagerInterface *) { return nullptr; } // stays for the whole run

void DevOpen(DeviceManagerInterface *self, IORequest *io, ULONG unit, ULONG flags) {
    Library *lib = self->Data.LibBase;
    auto *hooks = static_cast<DeviceHooks *>(self->Data.EnvironmentVector);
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
    TagItem tags[] = {{CLT_DataSize, spec.baseSize}, {CLT_Interfaces, ULONG(interfaces)}, {TAG_DONE, 0}};
    Library *lib = CreateLibraryFromTags(tags, 0);
    if (!lib) return nullptr;
    if (!frame::OpenDependencies(lib, spec.name, spec.dependencies)) {
        gIExec->DeleteLibrary(lib);
        return nullptr;
    }
    lib->lib_Node.ln_Type = spec.nodeType;
    lib->lib_Node.ln_Name = const_cast<char *>(spec.name);
    lib->lib_Version = spec.version;
    lib->lib_Revision = spec.revision;
    lib->lib_IdString = const_cast<char *>(spec.idString);
    lib->lib_Flags = LIBF_CHANGED | LIBF_SUMUSED;
    if (device) {
        auto *hooks = static_cast<DeviceHooks *>(KernelAlloc(sizeof(DeviceHooks), MEMF_CLEAR));
        hooks->open = spec.devOpen;
        hooks->close = spec.devClose;
        static_cast<Interface *>(LibManagerSlot(lib))->Data.EnvironmentVector = hooks;
    }
    List *list = device ? &gSysBase->DeviceList
                        : spec.nodeType == NT_RESOURCE ? &gSysBase->ResourceList : &gSysBase->LibList;
    gIExec->Forbid();
    gIExec->Enqueue(list, &lib->lib_Node);
    gIExec->Permit();
    return lib;
}

Interface *MainInterfaceOf(Library *lib) {
    LibraryPrivate *lp = LibPrivate(lib);
    return lp ? static_cast<Interface *>(lp->main) : nullptr;
}

} // namespace tavro
