// The driver's start-up: platform interfaces, the settings variables, the chips found on
// PCI (the search stops at the first missing index), their ports probed or forced, one
// task per port with drives.
#include "ide_framework.h"
#include <interfaces/nonvolatile.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kFn[] = "dev_init";
const char *const kTypeNames[] = {"no device", "unknown type", "ATA", "ATAPI"};
const char *const kPositionNames[] = {"Master", "Slave "};

// What start-up opened and allocated, released again when it fails.
struct Startup {
    struct Library *newlib = nullptr, *utility = nullptr, *nonvolatile = nullptr;
    struct Interface *inewlib = nullptr, *iutility = nullptr;
    struct NonvolatileIFace *nv = nullptr;
    // The room counts one record per chip and, for each port, the port record, the task name and
    // one record per drive position. AllocRecord notes each pointer here and Release frees them in
    // one sweep, so a new kind of allocation in InitPort needs its share in this sum.
    APTR records[IDE_MAXCHIPS * (1 + IDE_PORTS_PER_CHIP * (2 + IDE_MAX_UNITS_PER_PORT)) + 8] = {};
    ULONG recordCount = 0;
    // Counts the port tasks that reported success, not the ports found. dev_init fails the whole
    // start-up when it is still zero after the last chip.
    ULONG started = 0;
};

// Memory comes back zeroed, so fields that InitPort and dev_init don't set read as 0 or null.
// Callers never free a record themselves: Release does it when start-up fails, and after a success
// the records stay with the driver.
APTR AllocRecord(Startup &s, ULONG size) {
    const TagItem tags[] = {{AVT_Type, MEMF_SHARED}, {AVT_Lock, TRUE}, {AVT_ClearWithValue, 0}, {TAG_DONE, 0}};
    APTR p = IExec->AllocVecTagList(size, tags);
    if (p && s.recordCount < sizeof s.records / sizeof s.records[0]) s.records[s.recordCount++] = p;
    return p;
}

// The settings variable "<word><suffix>", with ".<n>" for chip index n - 1 above 0.
STRPTR GetSetting(struct NonvolatileIFace *nv, char (&name)[32], const char *suffix, ULONG chip) {
    // Chip 0 with "_conf" asks for "<word>_conf", chip 1 for "<word>_conf.2". The name stays in
    // the caller's buffer, where the messages print it, and a non-null answer has to be given back
    // with NVFreeVariable.
    if (chip == 0) snprintf(name, sizeof name, "%s%s", ide_driver.word, suffix);
    else snprintf(name, sizeof name, "%s%s.%ld", ide_driver.word, suffix, long(chip + 1));
    return nv->NVGetVariable(name);
}

void ReadSettings(struct NonvolatileIFace *nv) {
    char name[32];
    auto get = [&](const char *suffix, ULONG chip) { return GetSetting(nv, name, suffix, chip); };
    if (STRPTR v = get("_verbose", 0)) {
        // Any non-empty value switches messages on, "0" included. The variable can't switch them
        // off again when dev_init has already set the flag from the system's debug level.
        if (*v) ide_g.verbose = 1;
        nv->NVFreeVariable(v);
    }
    if (STRPTR v = get("_timeout", 0)) {
        if (*v) {
            ULONG n = 0;
            // Digits are read up to the first other character, so "15s" gives 15 and "abc" gives
            // 0. Stopping once n reaches 1000 keeps it at 9999 or less, so a long digit string
            // can't wrap round into the accepted range.
            for (const char *p = v; *p >= '0' && *p <= '9' && n < 1000; p++) n = n * 10 + ULONG(*p - '0');
            // Values outside 1 to 30 leave the default from dev_init in place; the message then
            // shows that unchanged timeout beside the text that was given.
            if (n >= 1 && n <= 30) ide_g.ata_timeout = n;
            ide_verbose(kFn, "%s_timeout : '%s', adjusted ata timeout to %d\n", ide_driver.word, v,
                        int(ide_g.ata_timeout));
        }
        nv->NVFreeVariable(v);
    }
    ide_ops.read_settings(nv);
}

} // namespace

// The per-chip settings of the chip's drive positions, one character each (four on a
// chip of two ports with two drives): forced types, transfer and interrupt modes. A value
// of another length is ignored.
void ide_read_unit_settings(struct NonvolatileIFace *nv) {
    char name[32];
    auto get = [&](const char *suffix, ULONG chip) { return GetSetting(nv, name, suffix, chip); };
    // With two ports of two drives n is 4, and position i of chip c lands at c * n + i: the third
    // character for chip 1 sets entry 6. ide_find_units works out the same index from chip, port
    // and drive, so the two must change together.
    const ULONG n = ide_ports_per_chip() * ide_units_per_port();
    const ULONG chips = ide_driver.max_chips < IDE_MAXCHIPS ? ide_driver.max_chips : IDE_MAXCHIPS;
    for (ULONG c = 0; c < chips; c++) {
        if (STRPTR v = get("_conf", c)) {
            if (strlen(v) == n) {
                ide_verbose(kFn, "Config forced in $%s : %s\n", name, v);
                // "1200" means ATA, ATAPI and two empty positions; any character other than '1' or
                // '2' counts as no drive.
                for (ULONG i = 0; i < n; i++)
                    ide_g.forced_config.type[c * n + i] = v[i] == '1' ? TYPE_ATA : v[i] == '2' ? TYPE_ATAPI : TYPE_NONE;
                // Set only after the length matched. A chip whose value was ignored keeps 0 here
                // and is still probed by ide_find_units.
                ide_g.forced_config.chip_forced[c] = 1;
            }
            nv->NVFreeVariable(v);
        }
        if (STRPTR v = get("_xfer", c)) {
            if (strlen(v) == n) {
                ide_verbose(kFn, "Xfer modes forced in $%s : %s\n", name, v);
                for (ULONG i = 0; i < n; i++) {
                    char ch = v[i];
                    // Lower case 'a' to 'e' picks PIO 0 to 4, upper case 'A' to 'G' UDMA 0 to 6.
                    // Any other character leaves its entry alone, so "-E--" forces UDMA 4 on the
                    // second position and nothing on the others.
                    if (ch >= 'a' && ch <= 'e') ide_g.forced_config.xfer[c * n + i] = UBYTE(IDE_XFER_PIO(ch - 'a'));
                    else if (ch >= 'A' && ch <= 'G') ide_g.forced_config.xfer[c * n + i] = UBYTE(IDE_XFER_UDMA(ch - 'A'));
                }
            }
            nv->NVFreeVariable(v);
        }
        if (STRPTR v = get("_irq", c)) {
            if (strlen(v) == n) {
                ide_verbose(kFn, "IRQ modes forced in $%s : %s\n", name, v);
                // dev_init has set every entry to 1 before the settings are read, so this string
                // can only turn interrupts off: a position keeps them with '1' and loses them with
                // any other character.
                for (ULONG i = 0; i < n; i++) ide_g.forced_config.irq[c * n + i] = v[i] == '1' ? 1 : 0;
            }
            nv->NVFreeVariable(v);
        }
    }
}

// The drives on a port: the forced types of a chip whose configuration is forced, else
// the probe's.
int ide_find_units(struct ide_port *port) {
    static const char fn[] = "init_port";
    struct ide_chip *chip = port->chip;
    if (!ide_g.forced_config.chip_forced[chip->chip_num]) {
        ide_verbose(fn, "Config not forced, scanning port %d...\n", int(port->port_num));
        return reg_config(port);
    }
    ide_verbose(fn, "Config forced, won't scan port %d\n", int(port->port_num));
    // Chip 1, port 1 with two ports of two drives gives (1 * 2 + 1) * 2 = 6, the entry
    // ide_read_unit_settings filled from the third character of that chip's string.
    ULONG per_port = ide_units_per_port(), first = (chip->chip_num * ide_ports_per_chip() + port->port_num) * per_port;
    int count = 0;
    for (ULONG d = 0; d < per_port; d++) {
        // The unit records must exist by now, which is why InitPort creates them before it calls
        // find_units. Only the type is written, with TYPE_NONE for empty positions, which stay out
        // of the count.
        port->units[d]->type = ide_g.forced_config.type[first + d];
        if (port->units[d]->type != TYPE_NONE) count++;
    }
    return count;
}

namespace {

// Sets up one port and, if it has drives, waits until its task reports back. Nothing is returned:
// a port that fails or is empty simply doesn't raise s.started, and dev_init goes on with the next
// one.
void InitPort(Startup &s, struct ide_chip *chip, UWORD p) {
    static const char fn[] = "init_port";
    auto *port = static_cast<struct ide_port *>(AllocRecord(s, sizeof(struct ide_port)));
    if (!port) return;
    port->chip = chip;
    port->port_num = p;
    chip->ports[p] = port;
    ide_verbose(fn, "---> Port %d\n", int(p));
    // The hook has to fill in io_base and alt_base, because the register addresses below are
    // derived from them straight afterwards.
    ide_ops.initport(port);
    bool taskfile = ide_ops.taskfile.access != IDE_TASKFILE_NONE;
    ULONG per_port = ide_units_per_port(), first = (chip->chip_num * ide_ports_per_chip() + p) * per_port;
    ULONG *regs[] = {&port->reg_data,    &port->reg_error,    &port->reg_count,  &port->reg_lba_low,
                     &port->reg_lba_mid, &port->reg_lba_high, &port->reg_device, &port->reg_status};
    // The registers lie at equal distances in the order of the list: with a stride of 4 the data
    // register is at io_base and the status register, the eighth, at io_base + 28.
    for (ULONG i = 0; i < 8; i++) *regs[i] = port->io_base + i * ide_ops.taskfile.stride;
    port->reg_altstatus = port->alt_base;
    if (taskfile) {
        ide_verbose(fn, "IOBase %08lX, AltBase %08lX\n", (unsigned long)port->io_base, (unsigned long)port->alt_base);
        ide_verbose(fn, "bmcr_base %08lX\n", (unsigned long)port->bmcr_base);
        ide_verbose(fn, "MMIOBase %08lX\n", (unsigned long)port->mmio_base);
    }
    port->last_polled = 0xFF;
    // The scratch area is part of the port record, so it needs no allocation of its own.
    // atapi_command reaches it through this pointer and keeps one command's state there at a time.
    port->scsi_scratch = &port->scsi_scratch_area;
    for (UWORD d = 0; d < per_port; d++) {
        auto *unit = static_cast<struct ide_unit *>(AllocRecord(s, sizeof(struct ide_unit)));
        if (!unit) return;
        unit->port = port;
        // Positions without a drive know their number too (tools open them).
        unit->unit_num = UWORD(first + d);
        unit->dev_bits = ide_dev_bits(d);
        port->units[d] = unit;
    }
    int count = ide_ops.find_units(port);
    ide_verbose(fn, "%d device(s) on port\n", count);
    // An empty port keeps its port and unit records but gets no task and no request list.
    if (count == 0) return;
    for (ULONG d = 0; taskfile && d < per_port && d < 2; d++)
        ide_verbose(fn, " %d %s : '%s'\n", int(d), kPositionNames[d], kTypeNames[port->units[d]->type & 3]);
    // The buffer is as long as the format itself. A conversion like %ld takes three characters
    // there, which leaves room for numbers of up to three digits, and snprintf cuts off anything
    // beyond the buffer.
    size_t length = strlen(ide_driver.task_name) + 1;
    auto *name = static_cast<char *>(AllocRecord(s, ULONG(length)));
    if (!name) return;
    snprintf(name, length, ide_driver.task_name, long(chip->chip_num), long(p));
    IExec->NewList(&port->request_port.mp_MsgList);
    port->request_port.mp_Node.ln_Type = NT_MSGPORT;
    // With PA_IGNORE a message that arrives is queued without signalling a task.
    port->request_port.mp_Flags = PA_IGNORE;
    ide_verbose(fn, "Starting '%s' task\n", name);
    // Clears both signals first; one left set from earlier would end the Wait below before the new
    // task has reported.
    IExec->SetSignal(0, SIGF_PORT_STARTED | SIGF_PORT_FAILED);
    struct Task *task = IExec->CreateTaskTags(name, 12, reinterpret_cast<APTR>(port_task), 32768, AT_Param1,
                                              ULONG(port), AT_Param2, ULONG(IExec->FindTask(nullptr)), TAG_DONE);
    // Without a task nobody would ever send a signal, so the Wait is skipped and 0 takes the
    // failure branch.
    ULONG got = task ? IExec->Wait(SIGF_PORT_STARTED | SIGF_PORT_FAILED) : 0;
    if (got == SIGF_PORT_STARTED) {
        s.started++;
        ide_verbose(fn, "Port %d task started\n", int(p));
    } else {
        ide_print(fn, "Port %d task init failed\n", int(p));
        // Clearing the flags drops UNITF_PRESENT as well, so cmd_scsidirect turns these units away
        // instead of serving a port that has no task.
        for (ULONG d = 0; d < per_port; d++) port->units[d]->flags = 0;
    }
}

// Safe to call from any stage of dev_init, since each pointer is checked first. After a success
// only the utility and nonvolatile libraries are closed; newlib, the timer, the MMU, expansion and
// PCI interfaces stay open for the running driver.
void Release(Startup &s, bool failed) {
    if (s.nv) IExec->DropInterface(reinterpret_cast<Interface *>(s.nv));
    if (s.nonvolatile) IExec->CloseLibrary(s.nonvolatile);
    if (s.iutility) IExec->DropInterface(s.iutility);
    if (s.utility) IExec->CloseLibrary(s.utility);
    s.nv = nullptr;
    s.nonvolatile = s.utility = nullptr;
    s.iutility = nullptr;
    if (!failed) return;
    // Nothing runs on these yet: a start-up that fails leaves nothing behind.
    for (ULONG c = 0; c < IDE_MAXCHIPS && ide_g.base; c++) {
        struct ide_chip *chip = ide_g.base->chips[c];
        if (chip && chip->pci_dev) {
            // Devices go back before the records are freed and the PCI interface is dropped: the
            // device pointers sit in the chip records, and both calls go through that interface.
            ide_g.pci->UnlockDevice(chip->pci_dev);
            ide_g.pci->FreeDevice(chip->pci_dev);
        }
        ide_g.base->chips[c] = nullptr;
    }
    for (ULONG i = 0; i < s.recordCount; i++) IExec->FreeVec(s.records[i]);
    if (ide_g.pci) IExec->DropInterface(reinterpret_cast<Interface *>(ide_g.pci));
    if (ide_g.expansion) IExec->CloseLibrary(ide_g.expansion);
    if (ide_g.timer) IExec->DropInterface(reinterpret_cast<Interface *>(ide_g.timer));
    // A null io_Device means the timer device was never opened, so only the request is deleted.
    // The interface obtained from the device is dropped before the device closes, and the reply
    // port goes last because the request refers to it.
    if (ide_g.eclock_req && ide_g.eclock_req->Request.io_Device) IExec->CloseDevice(&ide_g.eclock_req->Request);
    if (ide_g.eclock_req) IExec->DeleteIORequest(&ide_g.eclock_req->Request);
    if (ide_g.eclock_port) IExec->DeleteMsgPort(ide_g.eclock_port);
    if (ide_g.mmu) IExec->DropInterface(reinterpret_cast<Interface *>(ide_g.mmu));
    if (s.inewlib) IExec->DropInterface(s.inewlib);
    if (s.newlib) IExec->CloseLibrary(s.newlib);
    ide_g = ide_globals();
}

} // namespace

// Chip index n of the driver's PCI identity, locked for the driver; the host bridge that
// the engine asks about is looked for with the first.
BOOL ide_find_pci_chip(ULONG index, struct PCIDevice **device) {
    // Only the bridge's presence is remembered, so its device is handed back at once. Later
    // indexes skip the search, as the answer would be the same.
    if (index == 0) {
        if (PCIDevice *bridge = ide_g.pci->FindDeviceTags(FDT_VendorID, 0x10CC, FDT_DeviceID, 0x0660, TAG_DONE)) {
            ide_g.bridge_found = 1;
            ide_g.pci->FreeDevice(bridge);
        }
    }
    // The device ID comes from ide_g, not from ide_driver: dev_init copies the driver's default
    // there before the settings are read.
    PCIDevice *dev = ide_g.pci->FindDeviceTags(FDT_VendorID, ide_driver.pci_vendor, FDT_DeviceID, ide_g.pci_device,
                                               FDT_Index, index, TAG_DONE);
    if (!dev) return FALSE;
    // A chip that can't be locked gives the same FALSE as a missing index. On TRUE the caller owns
    // a locked device and must unlock it before freeing it.
    if (!ide_g.pci->LockDevice(dev, PCI_LOCK_EXCLUSIVE)) {
        ide_g.pci->FreeDevice(dev);
        return FALSE;
    }
    *device = dev;
    return TRUE;
}

BOOL dev_init(struct FrameBase *frame) {
    auto *base = reinterpret_cast<struct ide_base *>(frame);
    Startup s;
    // The reset has to come before anything is stored in ide_g, such as the base pointer below, or
    // it would wipe it.
    ide_g = ide_globals();
    resolve_chip_ops();
    ide_g.base = base;
    IExec->DebugPrintF("%s", ide_driver.version_text + 6);
    base->seglist = frame->segList;
    frame->lib.lib_Revision = IDE_REVISION;
    base->version = IDE_VERSION;
    base->revision = IDE_REVISION;

    s.newlib = IExec->OpenLibrary("newlib.library", 53);
    if (!s.newlib) {
        ide_print(kFn, "cant open newlib.library\n");
        IExec->Alert(0x8003800E);
    }
    // A library that failed to open gives a null interface too, so both failures leave through the
    // one exit below.
    s.inewlib = s.newlib ? IExec->GetInterface(s.newlib, "main", 1, nullptr) : nullptr;
    if (!s.inewlib) {
        ide_print(kFn, "cant open INewlib\n");
        Release(s, true);
        return FALSE;
    }
    if (auto *debug = reinterpret_cast<DebugIFace *>(IExec->GetInterface(&SysBase->LibNode, "debug", 1, nullptr))) {
        ide_g.verbose = debug->GetDebugLevel() != 0;
        IExec->DropInterface(reinterpret_cast<Interface *>(debug));
    }
    ide_g.mmu = reinterpret_cast<MMUIFace *>(IExec->GetInterface(&SysBase->LibNode, "mmu", 1, nullptr));
    s.utility = IExec->OpenLibrary("utility.library", 50);
    s.iutility = s.utility ? IExec->GetInterface(s.utility, "main", 1, nullptr) : nullptr;
    if (!ide_g.mmu || !s.iutility) {
        Release(s, true);
        return FALSE;
    }
    ULONG line = 0, page = 0;
    IExec->GetCPUInfoTags(GCIT_CacheLineSize, ULONG(&line), GCIT_ExecPageSize, ULONG(&page), TAG_DONE);
    // Both values start at 0, so a query that leaves one unanswered falls back to 32-byte cache
    // lines or 4096-byte pages.
    ide_g.cache_line_size = line ? line : 32;
    ide_g.page_size = page ? page : 4096;
    IExec->InitSemaphore(&ide_g.port_sem);

    ide_g.eclock_port = IExec->CreateMsgPort();
    if (ide_g.eclock_port)
        ide_g.eclock_req = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(ide_g.eclock_port, sizeof(TimeRequest)));
    if (!ide_g.eclock_req || IExec->OpenDevice(TIMERNAME, UNIT_ECLOCK, &ide_g.eclock_req->Request, 0) != 0) {
        // CreateIORequest or OpenDevice may be what failed. Clearing io_Device tells Release not
        // to close a device that isn't open.
        if (ide_g.eclock_req) ide_g.eclock_req->Request.io_Device = nullptr;
        Release(s, true);
        return FALSE;
    }
    ide_g.timer = reinterpret_cast<TimerIFace *>(
        IExec->GetInterface(reinterpret_cast<Library *>(ide_g.eclock_req->Request.io_Device), "main", 1, nullptr));
    if (!ide_g.timer) {
        Release(s, true);
        return FALSE;
    }
    EClockVal ev;
    ide_g.eclock_freq = ide_g.timer->ReadEClock(&ev);

    // The defaults go in before ReadSettings, which overwrites only what a valid variable names.
    // Without nonvolatile.library they simply stand and start-up continues.
    ide_g.ata_timeout = 20;
    ide_g.pci_device = ide_driver.pci_device;
    for (UBYTE &irq : ide_g.forced_config.irq) irq = 1;

    s.nonvolatile = IExec->OpenLibrary("nonvolatile.library", 52);
    s.nv = s.nonvolatile ? reinterpret_cast<NonvolatileIFace *>(IExec->GetInterface(s.nonvolatile, "main", 1, nullptr))
                         : nullptr;
    if (!s.nv) ide_print(kFn, "can't open nonvolatile.library main interface\n");
    else ReadSettings(s.nv);

    ide_g.expansion = IExec->OpenLibrary("expansion.library", 50);
    if (ide_g.expansion) {
        if (auto *main = reinterpret_cast<ExpansionIFace *>(IExec->GetInterface(ide_g.expansion, "main", 1, nullptr))) {
            main->GetMachineInfoTags(GMIT_Machine, ULONG(&ide_g.machine_type), TAG_DONE);
            IExec->DropInterface(reinterpret_cast<Interface *>(main));
        }
        ide_g.pci = reinterpret_cast<PCIIFace *>(IExec->GetInterface(ide_g.expansion, "pci", 1, nullptr));
    }
    if (!ide_g.pci) {
        ide_print(kFn, "No IPCI interface\n");
        Release(s, true);
        return FALSE;
    }
    for (ULONG c = 0; c < IDE_MAXCHIPS; c++) base->chips[c] = nullptr;
    for (ULONG c = 0; c < ide_driver.max_chips && c < IDE_MAXCHIPS; c++) {
        PCIDevice *dev = nullptr;
        if (!ide_ops.find_chip(c, &dev)) break;
        ide_verbose(kFn, "Found chip #%d\n", int(c));
        auto *chip = static_cast<struct ide_chip *>(AllocRecord(s, sizeof(struct ide_chip)));
        if (!chip) {
            // The device isn't in base->chips yet, so Release would not find it and it has to be
            // given back here. Chips set up earlier are kept, and the driver can still start with
            // them.
            if (dev) {
                ide_g.pci->UnlockDevice(dev);
                ide_g.pci->FreeDevice(dev);
            }
            break;
        }
        chip->base = base;
        chip->chip_num = UWORD(c);
        chip->pci_dev = dev;
        base->chips[c] = chip;
        ide_ops.initchip(chip);
        for (UWORD p = 0; p < ide_ports_per_chip(); p++) InitPort(s, chip, p);
    }
    if (s.started == 0) {
        ide_verbose(kFn, "Nothing started, bailing out\n");
        Release(s, true);
        return FALSE;
    }
    ide_verbose(kFn, "All done\n");
    Release(s, false);
    return TRUE;
}
