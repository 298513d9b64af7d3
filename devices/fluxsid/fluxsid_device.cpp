// fluxsid.device: register access to the one or two SID chips on the floppy card. The card
// is found through fluxcard.device (held open while this device is open); every command
// runs at once in the caller's task.
#include <tavro/frame.h>
#include <devices/trackdisk.h>
#include <interfaces/dos.h>
#include <interfaces/expansion.h>

#include <cstddef>

#include <fluxcard_regs.h>
#include <fluxcard/device_commands.h>

namespace {

constexpr UWORD SID_CMD_SETFORMAT = 11;
constexpr UBYTE kAddressRead = 0x20, kAddressNtsc = 0x40, kAddressSecond = 0x80;
constexpr ULONG kCardRequestSize = 56;

struct cwsid_driver;

struct cwsid_unit {
    Unit unit;
    cwsid_driver *driver;
    LONG id;   // bit 0: the chip
    LONG ntsc; // 0 PAL clock, else NTSC
};

struct cwsid_driver {
    FrameBase frame;
    Library *dos;
    DOSIFace *IDOS;
    Library *expansion;
    PCIIFace *pci;
    MsgPort *fc_port;
    IOStdReq *fc_req; // holds fluxcard.device open
    PCIDevice *pci_dev;
    ULONG iobase;
    cwsid_unit units[2];
};

// The SID-fitted fields (5 and 6) of "fluxcard.prefs"; no minimum length, unlike the card's reader.
void sid_load_prefs(cwsid_driver *d, LONG &first, LONG &second) {
    first = second = 0;
    char text[32] = {};
    LONG length = d->IDOS ? d->IDOS->GetVar("fluxcard.prefs", text, sizeof text, GVF_GLOBAL_ONLY) : -1;
    if (length <= 0) return;
    LONG pos = 0, field[6] = {};
    for (int f = 0; f < 6; f++) {
        LONG v = 0;
        while (pos < length && text[pos] >= '0' && text[pos] <= '9') v = v * 10 + (text[pos++] - '0');
        field[f] = v;
        if (f == 5) break;
        if (pos >= length || text[pos] != ' ') return; // a field without its blank: no SIDs
        pos++;
    }
    first = field[4];
    second = field[5];
}

void SID_Write(cwsid_unit *u, UBYTE reg, UBYTE value) {
    cwsid_driver *d = u->driver;
    IExec->DebugPrintF("SID_Write: unit %p (id %ld), reg %ld, value %ld.\n", static_cast<void *>(u), u->id, LONG(reg),
                       LONG(value));
    IExec->Disable(); // the joystick poll reads the same chip's paddle register
    d->pci->OutByte(d->iobase + FCR_SID_DATA, value);
    d->pci->OutByte(d->iobase + FCR_SID_ADDRESS, UBYTE((reg & 31) | ((u->id & 1) ? kAddressSecond : 0) |
                                                        (u->ntsc ? kAddressNtsc : 0)));
    d->pci->InByte(d->iobase + FCR_SID_DATA); // bus delay
    d->pci->InByte(d->iobase + FCR_SID_DATA);
    IExec->Enable();
}

// The bank register is shared with the joystick driver's interrupt code, so the bank
// switch and the reads it governs run with interrupts off.
UBYTE SID_Read(cwsid_unit *u, UBYTE reg) {
    cwsid_driver *d = u->driver;
    IExec->Disable();
    d->pci->OutByte(d->iobase + FCR_BANK, FC_BANK_NORMAL);
    d->pci->OutByte(d->iobase + FCR_SID_ADDRESS, UBYTE((reg & 31) | kAddressRead | ((u->id & 1) ? kAddressSecond : 0) |
                                                        (u->ntsc ? kAddressNtsc : 0)));
    d->pci->InByte(d->iobase + FCR_SID_DATA);
    d->pci->InByte(d->iobase + FCR_SID_DATA);
    UBYTE value = d->pci->InByte(d->iobase + FCR_SID_DATA);
    IExec->Enable();
    return value;
}

void ResetSid(cwsid_unit *u) {
    for (UBYTE r = 0; r < 32; r++) SID_Write(u, r, 0);
    u->ntsc = 0;
}

// (register, value) pairs; an odd byte count moves nothing.
void Pairs(cwsid_unit *u, IOStdReq *io, bool write) {
    if (io->io_Length & 1 || !io->io_Data) return;
    auto *p = static_cast<UBYTE *>(io->io_Data);
    for (ULONG i = 0; i + 1 < io->io_Length; i += 2) {
        if (write) SID_Write(u, p[i], p[i + 1]);
        else p[i + 1] = SID_Read(u, p[i]);
    }
}

const FrameDependency kNeeds[] = {
    {.name = "dos.library", .version = 0, .interfaceName = "main", .interfaceVersion = 1,
     .libraryAt = offsetof(cwsid_driver, dos), .interfaceAt = offsetof(cwsid_driver, IDOS)},
    {.name = "expansion.library", .version = 0, .interfaceName = "pci", .interfaceVersion = 1,
     .libraryAt = offsetof(cwsid_driver, expansion), .interfaceAt = offsetof(cwsid_driver, pci)},
    {}};

void CloseCard(cwsid_driver *d) {
    if (d->fc_req) {
        if (d->fc_req->io_Device) IExec->CloseDevice(reinterpret_cast<IORequest *>(d->fc_req));
        IExec->DeleteIORequest(reinterpret_cast<IORequest *>(d->fc_req));
    }
    IExec->DeleteMsgPort(d->fc_port);
    d->fc_req = nullptr;
    d->fc_port = nullptr;
}

ULONG AskCard(cwsid_driver *d, UWORD command) {
    d->fc_req->io_Command = command;
    d->fc_req->io_Length = 0;
    d->fc_req->io_Data = nullptr;
    d->fc_req->io_Offset = 0;
    IExec->DoIO(reinterpret_cast<IORequest *>(d->fc_req));
    return ULONG(reinterpret_cast<uintptr_t>(d->fc_req->io_Data));
}

// The card learned at every first open: its PCI device and I/O base, from fluxcard.device.
bool OpenCard(cwsid_driver *d, ULONG unitNumber) {
    d->fc_port = IExec->CreateMsgPort();
    if (d->fc_port)
        d->fc_req = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(d->fc_port, kCardRequestSize));
    if (!d->fc_req ||
        IExec->OpenDevice("fluxcard.device", unitNumber & ~1UL, reinterpret_cast<IORequest *>(d->fc_req), 0) != 0) {
        if (d->fc_req) d->fc_req->io_Device = nullptr;
        CloseCard(d);
        return false;
    }
    d->pci_dev = reinterpret_cast<PCIDevice *>(AskCard(d, CW_GET_PCI_DEV));
    d->iobase = AskCard(d, CW_GET_PCI_ADDR);
    return true;
}

void DevOpen(FrameBase *fb, IORequest *io, ULONG unitNumber, ULONG) {
    auto *d = reinterpret_cast<cwsid_driver *>(fb);
    io->io_Error = IOERR_OPENFAIL;
    io->io_Message.mn_Node.ln_Type = NT_REPLYMSG;
    LONG fitted[2];
    sid_load_prefs(d, fitted[0], fitted[1]);
    if (unitNumber > 1 || !fitted[unitNumber]) return;
    if (fb->lib.lib_OpenCnt == 1 && !OpenCard(d, unitNumber)) return;
    cwsid_unit &u = d->units[unitNumber];
    u.id = LONG(unitNumber);
    u.driver = d;
    u.ntsc = 0;
    fb->lib.lib_Flags &= UBYTE(~LIBF_DELEXP);
    io->io_Error = 0;
    io->io_Unit = &u.unit;
}

void DevClose(FrameBase *fb, IORequest *io) {
    io->io_Error = 0;
    io->io_Message.mn_Node.ln_Type = NT_REPLYMSG;
    if (fb->lib.lib_OpenCnt == 1) CloseCard(reinterpret_cast<cwsid_driver *>(fb));
}

void BeginIO(FrameBase *, IORequest *req) {
    auto *io = reinterpret_cast<IOStdReq *>(req);
    auto *u = reinterpret_cast<cwsid_unit *>(io->io_Unit);
    switch (io->io_Command) {
    case CMD_RESET: ResetSid(u); break;
    case CMD_READ: Pairs(u, io, false); break;
    case CMD_WRITE: Pairs(u, io, true); break;
    case SID_CMD_SETFORMAT: u->ntsc = io->io_Data ? 1 : 0; break;
    default: break; // other commands are ignored
    }
    if (!(io->io_Flags & IOF_QUICK)) IExec->ReplyMsg(&io->io_Message);
}

// Nothing is ever in progress.
LONG AbortIO(FrameBase *, IORequest *io) {
    io->io_Error = 0;
    io->io_Message.mn_Node.ln_Type = NT_REPLYMSG;
    return 0;
}

const FrameSpecRecord kSpec = {
    .name = "fluxsid.device",
    .versionText = "$VER: fluxsid.device 53.1 (24.05.2012)",
    .version = 53,
    .revision = 1,
    .baseSize = sizeof(cwsid_driver),
    .type = NT_DEVICE,
    .priority = 0,
    .residentFlags = 0,
    .dependencies = kNeeds,
    .devOpen = DevOpen,
    .devClose = DevClose,
    .beginIO = BeginIO,
    .abortIO = AbortIO,
    .idString = "fluxsid.device 53.1 (24.05.2012)",
    .managerCountsBefore = true,
};

} // namespace

TAVRO_MODULE(kSpec);
TAVRO_MODULE_RUN_ANSWER("This is a device! Don't run me!", 0)
