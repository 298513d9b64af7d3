// dmtool: prints what the disk preparation engine knows of one unit of a device (its
// identification, geometry and the partition table read from its rigid disk blocks) in
// a plain text form, one "key value" pair a line; prints a partition's mount-list entry
// or the rigid disk block's description; saves the unit's layout into a layout file, or
// puts one back and writes it to the disk. It uses the running engine, or starts one
// and ends it afterwards.
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <diskmason/records.h>
#include <diskmason/request.h>
#include <dos/dos.h>
#include <dos/dostags.h>
#include <dos/filehandler.h>
#include <proto/dos.h>
#include <cstdio>
#include <cstring>

struct DOSIFace *IDOS = nullptr;
struct DosLibrary *DOSBase = nullptr;

namespace {

constexpr CONST_STRPTR kTemplate = "DEVICE/A,UNIT/N,MOUNTLIST/K/N,RDBTEXT/S,SAVE/K,WRITE/K";
// Where an export is made before it is printed.
constexpr CONST_STRPTR kExportFile = "RAM:dmtool.export";
constexpr int kWaitTicks = 250; // 5 seconds for the engine to come up or answer

void Say(const char *text) { IDOS->PutStr(text); }

template <typename... A> void Line(const char *format, A... args) {
    char line[256];
    snprintf(line, sizeof line, format, args...);
    Say(line);
}

bool EngineUp() {
    IExec->Forbid();
    bool up = IExec->FindPort(DM_PORT_NAME) != nullptr;
    IExec->Permit();
    return up;
}

// Starts the engine in the background, its output thrown away; true once its port is up.
bool StartEngine() {
    BPTR out = IDOS->Open("NIL:", MODE_NEWFILE);
    if (IDOS->SystemTags("diskmason", SYS_Asynch, TRUE, SYS_Output, out, TAG_DONE) != 0) {
        if (out) IDOS->Close(out);
        return false;
    }
    for (int tick = 0; tick < kWaitTicks && !EngineUp(); tick++) IDOS->Delay(1);
    return EngineUp();
}

class Client {
public:
    Client() { reply_ = IExec->CreateMsgPort(); }
    ~Client() {
        if (reply_) IExec->DeleteMsgPort(reply_);
    }
    bool Ready() const { return reply_ != nullptr; }
    // One request; its result word, or 0 when the engine is gone or does not answer.
    ULONG Ask(ULONG command, ULONG device = 0, ULONG arg0 = 0, ULONG arg2 = 0, ULONG arg5 = 0) {
        return AskAll(command, device, {arg0, 0, arg2, 0, 0, arg5});
    }
    struct Args {
        ULONG a0, a1, a2, a3, a4, a5;
    };
    ULONG AskAll(ULONG command, ULONG device, const Args &a) {
        dm_fill_request(&msg_, reply_, command, device);
        msg_.dm_Arg0 = a.a0;
        msg_.dm_Arg1 = a.a1;
        msg_.dm_Arg2 = a.a2;
        msg_.dm_Arg3 = a.a3;
        msg_.dm_Arg4 = a.a4;
        msg_.dm_Arg5 = a.a5;
        if (!dm_post_request(&msg_)) return 0;
        // The engine answers every request it takes; it may take long over a big scan.
        IExec->WaitPort(reply_);
        IExec->GetMsg(reply_);
        return msg_.dm_Result;
    }
    DM_MSG msg_{};

private:
    MsgPort *reply_ = nullptr;
};

// A fixed-width INQUIRY field without its trailing blanks.
void Field(const char *key, const char *text, size_t width) {
    char value[32] = {};
    memcpy(value, text, width);
    for (size_t n = strnlen(value, width); n > 0 && (value[n - 1] == ' ' || value[n - 1] == 0); n--) value[n - 1] = 0;
    Line("%s \"%s\"\n", key, value);
}

const char *TypeName(UBYTE type) {
    static const char *const kNames[] = {"direct access", "sequential access", "printer", "processor",
                                          "write once", "cd-rom", "scanner", "optical memory",
                                          "medium changer", "communications"};
    type &= DMUA_TYPEMASK;
    return type < sizeof kNames / sizeof kNames[0] ? kNames[type] : "other";
}

void PrintUnit(const DM_DEVICE *d, ULONG index) {
    const DM_UNIT &u = d->dv_Units[index];
    const DM_GEOMETRY &g = u.du_Geometry;
    const ULONG state = u.du_Model.um_State;
    Line("device \"%s\"\n", d->dv_Name);
    Line("unit %lu of %lu\n", static_cast<unsigned long>(index), static_cast<unsigned long>(u.du_Address.ua_Count));
    Line("address target %u lun %u exec unit %lu\n", u.du_Address.ua_Target, u.du_Address.ua_Lun,
         static_cast<unsigned long>(u.du_ExecUnit));
    Line("type %u %s%s\n", u.du_Address.ua_Type & DMUA_TYPEMASK, TypeName(u.du_Address.ua_Type),
         (u.du_Address.ua_Type & DMUA_REMOVABLE) ? " removable" : "");
    Field("vendor", u.du_Vendor, 8);
    Field("product", u.du_Product, 16);
    Field("revision", u.du_Revision, 4);
    if (state & DMUS_NOMEDIUM) Say("medium none\n");
    if (state & (DMUS_NOTDISK | DMUS_NOCAPACITY)) {
        Say("geometry none\n");
    } else {
        Line("blocks %lu\n", static_cast<unsigned long>(g.dg_Capacity));
        Line("block size %u\n", g.dg_BlockSize);
        Line("cylinders %lu\n", static_cast<unsigned long>(g.dg_CylindersDev));
        Line("heads %u\n", g.dg_HeadsDev);
        Line("sectors %lu\n", static_cast<unsigned long>(g.dg_SectorsDev));
    }
    const DM_UNITMODEL &m = u.du_Model;
    if (state & DMUS_NORDB) {
        Say("layout none\n");
        return;
    }
    Line("layout %u partitions\n", m.um_PartitionCount);
    for (ULONG i = 0; m.um_Partitions && i < m.um_PartitionCount; i++) {
        const PartitionBlock &p = m.um_Partitions[i].dp_Block;
        char name[32] = {};
        memcpy(name, p.pb_DriveName + 1, p.pb_DriveName[0] < 31 ? p.pb_DriveName[0] : 31);
        Line("partition %s cylinders %lu-%lu type 0x%08lX\n", name,
             static_cast<unsigned long>(p.pb_Environment[DE_LOWCYL]),
             static_cast<unsigned long>(p.pb_Environment[DE_UPPERCYL]),
             static_cast<unsigned long>(p.pb_Environment[DE_DOSTYPE]));
    }
    for (ULONG i = 0; m.um_FileSys && i < m.um_FileSysCount; i++) {
        const FileSysHeaderBlock &f = m.um_FileSys[i].df_Block;
        Line("filesystem type 0x%08lX version %lu.%lu code %lu bytes\n", static_cast<unsigned long>(f.fhb_DosType),
             static_cast<unsigned long>(f.fhb_Version >> 16), static_cast<unsigned long>(f.fhb_Version & 0xFFFF),
             static_cast<unsigned long>(f.fhb_Reserved1[1]));
    }
    Line("boot code %lu bytes\ndrive init %lu bytes\nbad blocks %lu\n", static_cast<unsigned long>(m.um_BootCodeSize),
         static_cast<unsigned long>(m.um_DriveInitSize), static_cast<unsigned long>(m.um_BadBlocks ? m.um_BadBlockCount : 0));
    if (m.um_DamageFlags) Line("damage 0x%X\n", m.um_DamageFlags);
}

// Copies a file the engine wrote to the output, then removes it.
bool PrintFile(CONST_STRPTR name) {
    BPTR file = IDOS->Open(name, MODE_OLDFILE);
    if (!file) return false;
    char buffer[256];
    for (LONG n; (n = IDOS->Read(file, buffer, sizeof buffer)) > 0;) IDOS->Write(IDOS->Output(), buffer, n);
    IDOS->Close(file);
    IDOS->DeleteFile(name);
    return true;
}

struct Actions {
    LONG *mountlist; // partition number, or none
    bool rdbText;
    CONST_STRPTR save, write;
};

// One failed request: what the engine said.
LONG Failed(const char *what, const Client &client) {
    Line("dmtool: %s failed: result %lu, code %ld\n", what, static_cast<unsigned long>(client.msg_.dm_Result),
         static_cast<long>(LONG(client.msg_.dm_Arg0)));
    return RETURN_ERROR;
}

LONG Act(Client &client, ULONG handle, ULONG unit, const Actions &a) {
    const auto *d = reinterpret_cast<const DM_DEVICE *>(handle);
    if (a.mountlist) {
        if (client.AskAll(DMCMD_EXPORTMOUNTLIST, handle, {unit, ULONG(*a.mountlist), ULONG(kExportFile), 1, 0, 0}) !=
            DM_RES_DONE)
            return Failed("mount-list export", client);
        PrintFile(kExportFile);
        return RETURN_OK;
    }
    if (a.rdbText) {
        if (client.AskAll(DMCMD_EXPORTRDBTEXT, handle, {unit, ULONG(kExportFile), 0, 0, 0, 0}) != DM_RES_DONE)
            return Failed("rigid disk block text", client);
        PrintFile(kExportFile);
        return RETURN_OK;
    }
    if (a.save) {
        if (client.AskAll(DMCMD_SAVECONFIG, handle, {unit, ULONG(a.save), 1, 0, 0, 0}) != DM_RES_DONE)
            return Failed("saving the layout", client);
        Line("saved %s\n", a.save);
        return RETURN_OK;
    }
    if (a.write) {
        if (client.AskAll(DMCMD_RESTORECONFIG, handle, {unit, ULONG(a.write), 0, 0, 0, 0}) != DM_RES_DONE)
            return Failed("loading the layout", client);
        if (client.AskAll(DMCMD_WRITERDB, handle, {unit, 0, 0, 0, 0, 0}) != DM_RES_RDB_WRITTEN)
            return Failed("writing the rigid disk blocks", client);
        Line("written %s\n", a.write);
    }
    PrintUnit(d, unit);
    return RETURN_OK;
}

LONG Run(CONST_STRPTR device, ULONG unit, const Actions &actions) {
    bool started = false;
    if (!EngineUp()) {
        if (!StartEngine()) {
            Say("dmtool: the disk engine could not be started\n");
            return RETURN_FAIL;
        }
        started = true;
    }
    Client client;
    LONG rc = RETURN_OK;
    if (!client.Ready()) {
        rc = RETURN_FAIL;
    } else if (client.Ask(DMCMD_HELLO, 0, 0, DM_PROTOCOL_VERSION) != DM_RES_HELLO) {
        Say("dmtool: the disk engine does not speak this protocol\n");
        rc = RETURN_FAIL;
    } else {
        ULONG result = client.Ask(DMCMD_OPENDEVICE, 0, reinterpret_cast<ULONG>(device));
        if (result != DM_RES_DEVICE_OPENED) {
            static const char *const kWhy[] = {"no unit answered", "", "it is on the skip list", "", "it is open already"};
            ULONG reason = client.msg_.dm_Arg0;
            const char *why = result == DM_RES_NO_MEMORY ? "out of memory"
                              : result == DM_RES_DEVICE_NOT_OPENED && reason < 5 ? kWhy[reason]
                                                                                 : "refused";
            Line("dmtool: cannot open %s: %s\n", device, why);
            rc = RETURN_ERROR;
        } else {
            ULONG handle = client.msg_.dm_Device;
            const auto *d = reinterpret_cast<const DM_DEVICE *>(handle);
            ULONG count = d->dv_Addresses ? d->dv_Addresses[0].ua_Count : 0;
            if (unit >= count) {
                Line("dmtool: %s has %lu units, no unit %lu\n", device, static_cast<unsigned long>(count),
                     static_cast<unsigned long>(unit));
                rc = RETURN_ERROR;
            } else {
                rc = Act(client, handle, unit, actions);
            }
            client.Ask(DMCMD_CLOSEDEVICE, handle, 0, 0, DM_GUARD_CLOSE);
        }
    }
    if (started && client.Ready()) client.Ask(DMCMD_QUIT, 0, 0, 0, DM_GUARD_QUIT);
    return rc;
}

LONG Dmtool(STRPTR, LONG) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 0);
    DOSBase = dos.libraryAs<DosLibrary>();
    IDOS = dos.get();
    LONG rc = RETURN_FAIL;
    if (IDOS) {
        LONG args[6] = {};
        if (RDArgs *rda = IDOS->ReadArgs(kTemplate, args, nullptr)) {
            ULONG unit = args[1] ? *reinterpret_cast<LONG *>(args[1]) : 0;
            Actions actions{reinterpret_cast<LONG *>(args[2]), args[3] != 0, reinterpret_cast<CONST_STRPTR>(args[4]),
                            reinterpret_cast<CONST_STRPTR>(args[5])};
            rc = Run(reinterpret_cast<CONST_STRPTR>(args[0]), unit, actions);
            IDOS->FreeArgs(rda);
        } else {
            Say("dmtool: usage: dmtool DEVICE [UNIT] [MOUNTLIST=PARTITION] [RDBTEXT] [SAVE=FILE] [WRITE=FILE]\n");
            rc = RETURN_ERROR;
        }
    }
    IDOS = nullptr;
    DOSBase = nullptr;
    return rc;
}

} // namespace

TAVRO_PROGRAM(Dmtool)
