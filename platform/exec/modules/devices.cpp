// Devices and IO requests: opening by name and unit, and the quick-IO protocol.
// A request the device finishes inside BeginIO keeps IOF_QUICK and is not replied when
// the caller asked for quick IO; a request it queues loses IOF_QUICK and is replied.
#include "../kernel.h"
#include "library_private.h"
#include <cstring>

namespace tavro {
namespace {

DeviceManagerInterface *ManagerOfDevice(Device *dev) {
    if (!dev || dev == reinterpret_cast<Device *>(-1)) return nullptr;
    LibraryPrivate *lp = LibPrivate(&dev->dd_Library);
    return lp ? static_cast<DeviceManagerInterface *>(lp->manager) : nullptr;
}

const char *FilePartOf(const char *name) {
    const char *p = strrchr(name, '/');
    const char *c = strrchr(name, ':');
    if (c && (!p || c > p)) p = c;
    return p ? p + 1 : name;
}

BYTE OpenDevice(ExecIFace *self, CONST_STRPTR name, ULONG unit, IORequest *io, ULONG flags) {
    if (!io) return IOERR_OPENFAIL;
    io->io_Error = IOERR_OPENFAIL;
    if (!name || !*name) return io->io_Error;
    const char *node = FilePartOf(name);
    bool loadedNow = false;
    auto *dev = reinterpret_cast<Device *>(FindOrLoadModule(&gSysBase->DeviceList, node, [&]() -> Library * {
        // A module of the system tree (a resident or a file) comes before the built-in
        // stand-in of the same name: it replaces it.
        if (Library *resident = StartResident(node, NT_DEVICE)) return resident;
        BPTR seg = 0;
        if (Resident *res = LoadModule(name, "DEVS", &seg)) {
            auto *made = static_cast<Library *>(self->InitResident(res, seg));
            if (!made) UnloadSegment(seg);
            loadedNow = made != nullptr;
            return made;
        }
        return OpenBuiltin(node);
    }));
    self->Permit();
    if (!dev) return io->io_Error;
    DeviceManagerInterface *m = ManagerOfDevice(dev);
    if (!m || !m->Open) return io->io_Error;
    io->io_Error = 0;
    io->io_Device = dev;
    self->Forbid();
    m->Open(m, io, unit, flags);
    self->Permit();
    if (io->io_Error == 0) {
        io->io_Device = dev;
        io->io_Message.mn_Node.ln_Type = NT_REPLYMSG; // nothing outstanding yet
    } else {
        io->io_Device = nullptr;
        if (loadedNow && dev->dd_Library.lib_OpenCnt == 0) ExpungeLibrary(&dev->dd_Library);
    }
    return io->io_Error;
}

void CloseDevice(ExecIFace *self, IORequest *io) {
    if (!io) return;
    Device *dev = io->io_Device;
    DeviceManagerInterface *m = ManagerOfDevice(dev);
    if (!m || !m->Close) return;
    self->Forbid();
    // As with libraries, the device stays loaded unless it asked to go.
    BPTR seg = BPTR(reinterpret_cast<ULONG>(m->Close(m, io)));
    self->Permit();
    io->io_Device = reinterpret_cast<Device *>(-1);
    io->io_Unit = reinterpret_cast<Unit *>(-1);
    if (seg) UnloadSegment(seg);
}

void AddDevice(ExecIFace *self, Device *dev) {
    dev->dd_Library.lib_Node.ln_Type = NT_DEVICE;
    dev->dd_Library.lib_Flags |= LIBF_CHANGED;
    self->Forbid();
    self->Enqueue(&gSysBase->DeviceList, &dev->dd_Library.lib_Node);
    self->Permit();
}

APTR RemDevice(ExecIFace *self, Device *dev) {
    DeviceManagerInterface *m = ManagerOfDevice(dev);
    if (m && m->LibExpunge) return m->LibExpunge(m);
    self->Forbid();
    self->Remove(&dev->dd_Library.lib_Node);
    self->Permit();
    return nullptr;
}

IORequest *CreateIORequest(ExecIFace *self, MsgPort *port, ULONG size) {
    if (!port || size < sizeof(IORequest)) return nullptr;
    if (size > 0xFFFF) return nullptr; // mn_Length is 16 bits
    auto *io = static_cast<IORequest *>(self->AllocVec(size, MEMF_PUBLIC | MEMF_CLEAR));
    if (!io) return nullptr;
    io->io_Message.mn_ReplyPort = port;
    io->io_Message.mn_Length = UWORD(size);
    io->io_Message.mn_Node.ln_Type = NT_REPLYMSG;
    return io;
}

void DeleteIORequest(ExecIFace *self, IORequest *io) {
    if (!io) return;
    // Leave a recognisable corpse for code that uses the request after deleting it.
    io->io_Message.mn_Node.ln_Succ = reinterpret_cast<Node *>(-1);
    io->io_Device = reinterpret_cast<Device *>(-1);
    self->FreeVec(io);
}

void BeginIO(ExecIFace *, IORequest *io) {
    DeviceManagerInterface *m = ManagerOfDevice(io->io_Device);
    if (!m || !m->BeginIO) {
        io->io_Error = IOERR_NOCMD;
        return;
    }
    m->BeginIO(m, io);
}

BYTE WaitIO(ExecIFace *self, IORequest *io) {
    if (io->io_Flags & IOF_QUICK) return io->io_Error;
    MsgPort *port = io->io_Message.mn_ReplyPort;
    while (io->io_Message.mn_Node.ln_Type != NT_REPLYMSG) {
        if (port && (port->mp_Flags & PF_ACTION) == PA_SIGNAL) self->Wait(1UL << port->mp_SigBit);
        else self->Reschedule();
    }
    // Take the reply off its port (it is there unless the caller already got it).
    self->Disable();
    if (port) {
        for (Node *n = port->mp_MsgList.lh_Head; n->ln_Succ; n = n->ln_Succ) {
            if (n == &io->io_Message.mn_Node) {
                self->Remove(n);
                break;
            }
        }
    }
    self->Enable();
    return io->io_Error;
}

BYTE DoIO(ExecIFace *self, IORequest *io) {
    io->io_Flags = UBYTE((io->io_Flags & 0xF0) | IOF_QUICK); // the high nibble belongs to the device
    io->io_Message.mn_Node.ln_Type = NT_MESSAGE;
    BeginIO(self, io);
    if (!(io->io_Flags & IOF_QUICK)) WaitIO(self, io);
    return io->io_Error;
}

void SendIO(ExecIFace *self, IORequest *io) {
    io->io_Flags = UBYTE(io->io_Flags & 0xF0);
    io->io_Message.mn_Node.ln_Type = NT_MESSAGE;
    BeginIO(self, io);
}

IORequest *CheckIO(ExecIFace *, IORequest *io) {
    if (io->io_Flags & IOF_QUICK) return io;
    return io->io_Message.mn_Node.ln_Type == NT_REPLYMSG ? io : nullptr;
}

LONG AbortIO(ExecIFace *, IORequest *io) {
    DeviceManagerInterface *m = ManagerOfDevice(io->io_Device);
    if (!m || !m->AbortIO) return IOERR_NOCMD;
    return m->AbortIO(m, io);
}

} // namespace

void InstallDeviceMethods(ExecIFace *i) {
    i->OpenDevice.fn = OpenDevice;
    i->CloseDevice.fn = CloseDevice;
    i->AddDevice.fn = AddDevice;
    i->RemDevice.fn = RemDevice;
    i->CreateIORequest.fn = CreateIORequest;
    i->DeleteIORequest.fn = DeleteIORequest;
    i->DoIO.fn = DoIO;
    i->SendIO.fn = SendIO;
    i->CheckIO.fn = CheckIO;
    i->WaitIO.fn = WaitIO;
    i->AbortIO.fn = AbortIO;
    i->BeginIO.fn = BeginIO;
}

} // namespace tavro
