// fluxcard.device: the device frame. Cards are searched on the PCI bus at the first open,
// each gets a controller task, and every request goes to the task of its unit's card.
#include "device_records.h"

#include <fluxcard_regs.h>

#include <cstring>

#include "card_hw.h"
#include "commands.h"
#include "controller_task.h"

namespace {

struct CardKind {
    UWORD subsystemVendor;
    int (*probe)(FluxCard *);
};

const CardKind kCardKinds[] = {
    {FLUXCARD_SUBSYS_MK3, cwfloppy_probe_mk3},
    {FLUXCARD_SUBSYS_MK4, cwfloppy_probe_mk4},
    {FLUXCARD_SUBSYS_MK4_ALT, cwfloppy_probe_mk4},
};

constexpr ULONG kTickDelay = 1;

const CardKind *KindOf(UWORD subsystemVendor) {
    for (const CardKind &k : kCardKinds)
        if (k.subsystemVendor == subsystemVendor) return &k;
    return nullptr;
}

// Takes every card of the maker's ID in bus order, whichever kind it is, up to kMaxCards.
void find_io_cards(cw_driver *d) {
    if (!d->pci) return;
    for (ULONG index = 0; d->num_controllers < kMaxCards; index++) {
        PCIDevice *dev = d->pci->FindDeviceTags(FDT_VendorID, FLUXCARD_VENDOR_ID, FDT_DeviceID, FLUXCARD_DEVICE_ID,
                                                FDT_Index, index, TAG_DONE);
        if (!dev) break;
        const CardKind *kind = KindOf(d->pci->ReadConfigWord(dev, FLUXCARD_PCI_SUBSYS_VENDOR));
        FluxCard *card = nullptr;
        if (kind) {
            UWORD cmd = d->pci->ReadConfigWord(dev, PCI_COMMAND);
            d->pci->WriteConfigWord(dev, PCI_COMMAND, UWORD(cmd | 0x7));
            for (ULONG r = 0; r < 6 && !card; r++) {
                PCIResourceRange *range = d->pci->GetResourceRange(dev, r);
                if (!range) continue;
                if (range->Flags & PCI_RANGEF_IO) {
                    card = static_cast<FluxCard *>(IExec->AllocVec(sizeof(FluxCard), MEMF_SHARED | MEMF_CLEAR));
                    if (card) {
                        card->driver = d;
                        card->pci_dev = dev;
                        card->iobase = range->BaseAddress;
                    }
                }
                d->pci->FreeResourceRange(range);
            }
        }
        if (!card) {
            d->pci->FreeDevice(dev);
            continue;
        }
        card->change_seen[0] = card->change_seen[1] = -1;
        kind->probe(card);
        fluxcard_init_controller(card);
        d->contr[d->num_controllers++] = card;
    }
}

// The codecs read and write card memory through these.
UBYTE DataIn(void *ctx) {
    auto *card = static_cast<FluxCard *>(ctx);
    return card->driver->pci->InByte(card->data_port);
}
void DataOut(void *ctx, UBYTE value) {
    auto *card = static_cast<FluxCard *>(ctx);
    card->driver->pci->OutByte(card->data_port, value);
}

bool InitUnit(cwUnit *u, ULONG unitNumber, ULONG flags) {
    u->unit_num = UWORD(unitNumber);
    u->format = LONG(flags & 0x7F);
    u->poll_countdown = 5;
    u->detect_density = (flags & 0x80) ? 1 : 0;
    u->track = -1;
    // A unit of a drive that already has one knows what the drive holds: its first look
    // at the line must not count as a disk change for its neighbours.
    for (cwUnit *other : CardOf(u)->units)
        if (other && DriveOf(other) == DriveOf(u)) u->disk_in = other->disk_in;
    cw_reset_forced_ids();
    gReadSector = gReadTrack = nullptr;
    u->geometry = static_cast<DriveGeometry *>(IExec->AllocVec(sizeof(DriveGeometry), MEMF_SHARED | MEMF_CLEAR));
    if (!u->geometry) return false;
    fill_geometry(u);
    u->geometry->dg_Flags = 1;
    if (FormatOf(u).codec->init) FormatOf(u).codec->init();
    fluxcard_load_prefs(CardOf(u));
    return true;
}

void FreeUnit(cwUnit *u) {
    drop_all_tracks(u);
    // Requests the device still holds go back to their owners.
    if (u->change_req) IExec->ReplyMsg(&u->change_req->io_Message);
    for (int i = 0; i < u->update_req_count; i++) IExec->ReplyMsg(&u->update_reqs[i]->io_Message);
    IExec->FreeVec(u->geometry);
    IExec->FreeVec(u);
}

BOOL Init(FrameBase *fb) {
    auto *d = reinterpret_cast<cw_driver *>(fb);
    IExec->InitSemaphore(&d->open_sem);
    d->dos = IExec->OpenLibrary("dos.library", 0);
    if (d->dos) d->IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(d->dos, "main", 1, nullptr));
    d->expansion = IExec->OpenLibrary("expansion.library", 0);
    if (d->expansion) d->pci = reinterpret_cast<PCIIFace *>(IExec->GetInterface(d->expansion, "pci", 1, nullptr));
    return TRUE;
}

void Expunge(FrameBase *fb) {
    auto *d = reinterpret_cast<cw_driver *>(fb);
    for (FluxCard *&card : d->contr) {
        if (!card) continue;
        if (d->pci) d->pci->FreeDevice(card->pci_dev);
        IExec->FreeVec(card);
        card = nullptr;
    }
    if (d->pci) IExec->DropInterface(reinterpret_cast<Interface *>(d->pci));
    if (d->expansion) IExec->CloseLibrary(d->expansion);
    if (d->IDOS) IExec->DropInterface(reinterpret_cast<Interface *>(d->IDOS));
    if (d->dos) IExec->CloseLibrary(d->dos);
}

void StopCards(cw_driver *d) {
    for (int c = 0; c < d->num_controllers; c++) {
        FluxCard *card = d->contr[c];
        for (cwUnit *u : card->units)
            if (u && card->task) fluxcard_set_motor(u, 0);
        stop_controller_task(card);
        for (cwUnit *&u : card->units) {
            if (u) FreeUnit(u);
            u = nullptr;
        }
    }
}

// The unit of an open; null when it cannot be had. The first user starts the cards.
cwUnit *OpenUnit(cw_driver *d, ULONG unitNumber, ULONG flags) {
    if (d->users == 0) {
        if (!d->searched) {
            find_io_cards(d);
            d->searched = TRUE;
            d->num_units = 2 * d->num_controllers;
        }
        for (int c = 0; c < d->num_controllers; c++)
            if (!start_controller_task(d->contr[c])) return nullptr;
    }
    const ULONG format = flags & 0x7F;
    // A row without a codec could not serve a transfer: such units are refused.
    if (LONG(unitNumber) >= d->num_units || !cw_format_with_codec(LONG(format))) return nullptr;
    FluxCard *card = d->contr[unitNumber >> 1];
    cwUnit *&slot = card->units[(unitNumber & 1) + 2 * format];
    if (!slot) {
        auto *u = static_cast<cwUnit *>(IExec->AllocVec(sizeof(cwUnit), MEMF_PRIVATE | MEMF_CLEAR));
        if (!u) return nullptr;
        u->contr = card;
        u->driver = d;
        card->data_reg = {DataIn, DataOut, card};
        if (!InitUnit(u, unitNumber, flags)) {
            IExec->FreeVec(u);
            return nullptr;
        }
        slot = u;
    }
    return slot;
}

void DevOpen(FrameBase *fb, IORequest *io, ULONG unitNumber, ULONG flags) {
    auto *d = reinterpret_cast<cw_driver *>(fb);
    IExec->ObtainSemaphore(&d->open_sem);
    cwUnit *u = OpenUnit(d, unitNumber, flags);
    if (!u) {
        if (d->users == 0) StopCards(d);
        io->io_Error = IOERR_OPENFAIL;
    } else {
        d->users++;
        fb->lib.lib_Flags &= UBYTE(~LIBF_DELEXP);
        io->io_Error = 0;
        io->io_Message.mn_Node.ln_Type = NT_REPLYMSG;
        io->io_Unit = reinterpret_cast<Unit *>(u);
    }
    IExec->ReleaseSemaphore(&d->open_sem);
}

void DevClose(FrameBase *fb, IORequest *io) {
    auto *d = reinterpret_cast<cw_driver *>(fb);
    IExec->ObtainSemaphore(&d->open_sem);
    io->io_Error = 0;
    io->io_Message.mn_Node.ln_Type = NT_REPLYMSG;
    if (d->users > 0 && --d->users == 0) StopCards(d);
    IExec->ReleaseSemaphore(&d->open_sem);
}

// Waits for the task's answer one tick at a time, except for the requests a caller waits for itself.
void BeginIO(FrameBase *fb, IORequest *io) {
    auto *d = reinterpret_cast<cw_driver *>(fb);
    auto *u = reinterpret_cast<cwUnit *>(io->io_Unit);
    FluxCard *card = u ? CardOf(u) : nullptr;
    if (!card || !card->task || !card->MsgPort_) {
        io->io_Error = IOERR_OPENFAIL;
        if (!(io->io_Flags & IOF_QUICK)) IExec->ReplyMsg(&io->io_Message);
        return;
    }
    io->io_Message.mn_Node.ln_Type = NT_MESSAGE;
    io->io_Flags &= UBYTE(~IOF_QUICK);
    IExec->PutMsg(card->MsgPort_, &io->io_Message);
    IExec->Cause(card->soft_int);
    if (io->io_Command == CMD_WRITE || io->io_Command == TD_RAWWRITE || io->io_Command == TD_ADDCHANGEINT) return;
    while (io->io_Message.mn_Node.ln_Type != NT_REPLYMSG) d->IDOS->Delay(kTickDelay);
}

// Requests are never cancelled: each completes and is answered as usual.
LONG AbortIO(FrameBase *, IORequest *) { return 0; }

const FrameSpecRecord kSpec = {
    .name = "fluxcard.device",
    .versionText = "$VER: fluxcard.device 53.1 (24.05.2012)",
    .version = 53,
    .revision = 1,
    .baseSize = sizeof(cw_driver),
    .type = NT_DEVICE,
    .priority = 0,
    .residentFlags = 0,
    .init = Init,
    .expunge = Expunge,
    .devOpen = DevOpen,
    .devClose = DevClose,
    .beginIO = BeginIO,
    .abortIO = AbortIO,
    .idString = "fluxcard.device 53.1 (24.05.2012)",
    .managerCountsBefore = true,
};

} // namespace

TAVRO_MODULE(kSpec);
TAVRO_MODULE_RUN_ANSWER("This is a device! Don't run me!", 0)
