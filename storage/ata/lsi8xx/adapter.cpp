// The host adapter: its registers, the reset and set-up at start-up, the interrupt
// service, and execute_script, which runs one command on the bus and waits for what the
// chip reports.
#include "lsi8xx.h"
#include <lsi53c8xx/lsi53c8xx_regs.h>
#include <cstring>

// Runs SCSI commands by building a SCRIPTS program in memory and letting the chip execute it.
// ide_initchip finds the registers, allocates the program and the command record, and resets bus
// and chip; lsi_install_handler later turns the interrupt line on. execute_script writes the
// program, starts it through DSP and loops on lsi.status[0], which scsi_irq_service fills, called
// either from the interrupt handler or by execute_script itself when it polls. Program, command
// record and status slots exist once, in lsi, so two commands must not overlap.
struct lsi_adapter lsi;

namespace {

constexpr UBYTE kIstatPending = LSI_ISTAT_DIP | LSI_ISTAT_SIP | LSI_ISTAT_INTF;

UBYTE *reg(ULONG offset) { return reinterpret_cast<UBYTE *>(uintptr_t(lsi.mmio_base + offset)); }

UBYTE get_reg8(ULONG offset) {
    if (!lsi.mmio_base) {
        ide_print("get_reg8", "Error, mmio_base not set\n");
        return 0;
    }
    return HwRead8(reg(offset), HWB_EIEIO);
}

void set_reg8(ULONG offset, UBYTE value) {
    if (!lsi.mmio_base) {
        ide_print("set_reg8", "Error, mmio_base not set\n");
        return;
    }
    HwWrite8(reg(offset), value, HWB_EIEIO);
}

// DSPS as a plain load: the program stored the INT operands so that this is the code.
ULONG get_dsps() { return lsi.mmio_base ? HwRead32(reg(LSI_DSPS), HWB_EIEIO) : 0; }

// The byte counter is 24 bits wide, lowest byte first: bytes 0x24, 0x01, 0x00 give 0x124, so 292
// bytes were not moved.
ULONG get_dbc() { return ULONG(get_reg8(LSI_DBC)) | ULONG(get_reg8(LSI_DBC + 1)) << 8 | ULONG(get_reg8(LSI_DBC + 2)) << 16; }

// Loading DSP sets the chip fetching SCRIPTS at that physical address, so program, data and
// interrupt enables must be ready before the call. The store is byte-reversed because the register
// is little-endian.
void set_dsp(ULONG physical) {
    if (!lsi.mmio_base) {
        ide_print("set_reg32", "Error, mmio_base not set\n");
        return;
    }
    HwWrite32Rev(reg(LSI_DSP), physical, HWB_EIEIO);
}

ULONG get_dsp() { return lsi.mmio_base ? HwRead32Rev(reg(LSI_DSP), HWB_EIEIO) : 0; }

template <typename T> T *alloc_aligned(ULONG content, ULONG &size) {
    ULONG a = ide_g.cache_line_size;
    size = (content + a) / a * a;
    const TagItem tags[] = {{AVT_Type, MEMF_SHARED},    {AVT_Contiguous, TRUE},        {AVT_Lock, TRUE},
                            {AVT_Alignment, a},         {AVT_PhysicalAlignment, a},     {AVT_ClearWithValue, 0},
                            {TAG_DONE, 0}};
    return static_cast<T *>(IExec->AllocVecTagList(size, tags));
}

// Zero marks a free slot, so a code must not be 0. The first free slot is taken, and a code that
// finds none is dropped.
void queue_status(ULONG code) {
    for (volatile ULONG &slot : lsi.status)
        if (slot == 0) {
            slot = code;
            return;
        }
}

// Bytes left in the chip's FIFOs after an interrupted transfer would run into the next one. STEST3
// is read first to keep its other bits, such as the 0x80 from set-up.
void clear_fifos(UBYTE dstat) {
    if (dstat & LSI_DSTAT_DFE) return;
    set_reg8(LSI_CTEST3, LSI_CTEST3_CLF);
    set_reg8(LSI_STEST3, UBYTE(get_reg8(LSI_STEST3) | LSI_STEST3_CSF));
}

void scsi_irq_enable(int on) { set_reg8(LSI_DCNTL, on ? 0 : LSI_DCNTL_IRQD); }

ULONG lsi_irq_handler(struct ExceptionContext *, struct ExecBase *, APTR data) {
    return scsi_irq_service(static_cast<struct ide_port *>(data));
}

// A chip that never ends its command: SCRIPTS are aborted and the command ends with
// the time-out code, instead of the task querying the chip for ever.
void abort_script(struct scsi_ccb *ccb) {
    ide_print("execute_script", "ID: %X no answer from the chip, command aborted\n", unsigned(ccb->target));
    // The abort raises an interrupt of its own. The status registers are read for their side
    // effect, which is to clear what is pending; otherwise the next command would take this one's
    // leftovers for its own result.
    set_reg8(LSI_ISTAT, LSI_ISTAT_ABRT);
    get_reg8(LSI_DSTAT);
    set_reg8(LSI_ISTAT, 0);
    get_reg8(LSI_SIST0);
    get_reg8(LSI_SIST1);
    ccb->status_code = LSI_STATUS_HANDSHAKE;
    set_reg8(LSI_GPREG, UBYTE(get_reg8(LSI_GPREG) | LSI_GPREG_LED));
}

} // namespace

// The port's own task waits through timer_delay; another caller, or a failure there, uses a timer
// opened on first need and kept in lsi. That timer's message port signals the task that created
// it, so the same task must use it until lsi_close_startup_timer. If the timer can't be opened,
// the call returns without waiting.
void lsi_delay(struct ide_port *port, ULONG micros) {
    if (port && port->task && port->task == IExec->FindTask(nullptr) && timer_delay(port, micros)) return;
    if (!lsi.startup_timer) {
        lsi.startup_timer_port = IExec->CreateMsgPort();
        if (lsi.startup_timer_port)
            lsi.startup_timer = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(lsi.startup_timer_port, sizeof(TimeRequest)));
        if (!lsi.startup_timer || IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &lsi.startup_timer->Request, 0) != 0) {
            lsi_close_startup_timer();
            return;
        }
    }
    lsi.startup_timer->Request.io_Command = TR_ADDREQUEST;
    // timer.device wants the microsecond part below one million: 1000 * 1000 becomes 1 second and
    // 0 microseconds, 999 * 1000 becomes 0 and 999000.
    lsi.startup_timer->Time.Seconds = micros / 1000000;
    lsi.startup_timer->Time.Microseconds = micros % 1000000;
    IExec->DoIO(&lsi.startup_timer->Request);
}

// Undoes lsi_delay's set-up in reverse, since the request refers to the device and to the reply
// port. It copes with a half-finished set-up, and clearing the pointers makes a second call do
// nothing and lets a later delay open the timer again.
void lsi_close_startup_timer(void) {
    if (lsi.startup_timer && lsi.startup_timer->Request.io_Device) IExec->CloseDevice(&lsi.startup_timer->Request);
    if (lsi.startup_timer) IExec->DeleteIORequest(&lsi.startup_timer->Request);
    if (lsi.startup_timer_port) IExec->DeleteMsgPort(lsi.startup_timer_port);
    lsi.startup_timer = nullptr;
    lsi.startup_timer_port = nullptr;
}

void ide_initchip(struct ide_chip *chip) {
    static const char fn[] = "ide_initchip";
    PCIIFace *pci = ide_g.pci;
    PCIDevice *dev = chip->pci_dev;
    // The chip fetches its program and moves data itself, which needs bus mastering. The other
    // command bits are kept as found.
    pci->WriteConfigWord(dev, PCI_COMMAND, UWORD(pci->ReadConfigWord(dev, PCI_COMMAND) | PCI_COMMAND_MASTER));
    // The low four bits of a memory base address register are flags, not address.
    lsi.mmio_base = pci->ReadConfigLong(dev, PCI_BASE_ADDRESS_1) & 0xFFFFFFF0;
    // One adapter is served: the program, the command record and the target table are
    // the driver's. Others of the same kind are left alone.
    ULONG more = 0;
    // Index 0 counts as the adapter being served, so the search starts at 1. Devices found here
    // are just counted and released again.
    for (ULONG i = 1; i < IDE_MAXCHIPS; i++) {
        PCIDevice *other = pci->FindDeviceTags(FDT_VendorID, ide_driver.pci_vendor, FDT_DeviceID, ide_g.pci_device,
                                               FDT_Index, i, TAG_DONE);
        if (!other) break;
        pci->FreeDevice(other);
        more++;
    }
    if (more) ide_print(fn, "%d more adapter(s) found, only the first is served\n", int(more));

    lsi.program = alloc_aligned<ULONG>(LSI_PROGRAM_BYTES, lsi.program_size);
    ULONG ccb_size = 0;
    lsi.ccb = alloc_aligned<struct scsi_ccb>(204, ccb_size);
    if (!lsi.program || !lsi.ccb) {
        ide_print(fn, "Could not allocate the SCRIPTS program or the command record\n");
        IExec->FreeVec(lsi.program);
        IExec->FreeVec(lsi.ccb);
        lsi.program = nullptr;
        lsi.ccb = nullptr;
        lsi.mmio_base = 0; // the scan then finds nothing and the driver starts no port
        return;
    }
    // The block's last word holds its allocated size, so the program proper must end before it.
    lsi.program[LSI_PROGRAM_BYTES / 4 - 1] = lsi.program_size;
    // The record carries its own size: execute_script flushes that many bytes, and clear_ccb in
    // commands.cpp has to preserve it.
    lsi.ccb->alloc_size = ccb_size;

    UBYTE scntl1 = get_reg8(LSI_SCNTL1);
    // Resets the SCSI bus by holding RST for 50 microseconds, above the 25 that SCSI asks for,
    // then puts the old SCNTL1 value back to release it.
    set_reg8(LSI_SCNTL1, UBYTE(scntl1 | LSI_SCNTL1_RST));
    lsi_delay(nullptr, 50);
    set_reg8(LSI_SCNTL1, scntl1);

    ide_print(fn, "Waiting for devices to spin up");
    // The three waits add up to 1000 + 1000000 + 999000 microseconds, two seconds in all, split so
    // that dots show progress.
    lsi_delay(nullptr, 1000);
    IExec->DebugPrintF(".");
    lsi_delay(nullptr, 1000 * 1000);
    IExec->DebugPrintF(".");
    lsi_delay(nullptr, 999 * 1000);
    IExec->DebugPrintF("\n");

    // The software reset returns the chip's registers to their defaults, so the table below has to
    // be written after it. The reset bit does not clear itself.
    set_reg8(LSI_ISTAT, LSI_ISTAT_SRST);
    lsi_delay(nullptr, 1000);
    set_reg8(LSI_ISTAT, 0);

    // SIEN0, SIEN1 and DIEN start at 0, so no interrupt source is enabled until execute_script
    // sets them for a command.
    static const struct {
        UBYTE offset, value;
    } kSetup[] = {
        {LSI_SCNTL0, 0xC0}, {LSI_SCNTL1, 0},    {LSI_SCNTL2, 0},    {LSI_SCNTL3, 0x13}, {LSI_SCID, 0x47},
        {LSI_SXFER, 0},     {LSI_SDID, 0},      {LSI_SIEN0, 0},     {LSI_SIEN1, 0},     {LSI_DIEN, 0},
        {LSI_GPREG, 0x01},  {LSI_GPCNTL, 0x0E}, {LSI_STIME0, 0x08}, {LSI_RESPID0, 0x80}, {LSI_STEST1, 0},
        {LSI_STEST2, 0},    {LSI_STEST3, 0x80}, {LSI_CTEST3, 0x04}, {LSI_CTEST4, 0},    {LSI_CTEST5, 0},
        {LSI_DCNTL, 0x02},  {LSI_DMODE, 0},
    };
    lsi.scsi_ien = 0;
    lsi.dma_ien = 0;
    for (const auto &r : kSetup) set_reg8(r.offset, r.value);
}

// The server goes in before the chip's interrupt line is enabled, so that an interrupt finds
// someone to answer it.
ULONG lsi_install_handler(struct ide_port *port) {
    ULONG r = install_irq_server(port, reinterpret_cast<APTR>(lsi_irq_handler));
    scsi_irq_enable(1);
    return r;
}

// Takes one cause per call, DMA before SCSI before interrupt-on-the-fly, and leaves others pending
// in the chip. Returns 1 if the interrupt was the chip's and 0 if not, so that other servers on a
// shared line get their turn. A null port means execute_script is polling: the status is recorded,
// but nothing is counted or signalled.
ULONG scsi_irq_service(struct ide_port *port) {
    UBYTE istat = get_reg8(LSI_ISTAT);
    if (!lsi.mmio_base) return 0;
    if (istat & LSI_ISTAT_DIP) {
        UBYTE dstat = get_reg8(LSI_DSTAT);
        // An INT instruction's code goes straight into slot 0, over anything queued there, because
        // that is the slot execute_script looks at.
        if (dstat & LSI_DSTAT_SIR) lsi.status[0] = get_dsps();
        clear_fifos(dstat);
    } else if (istat & LSI_ISTAT_SIP) {
        UBYTE sist0 = get_reg8(LSI_SIST0), sist1 = get_reg8(LSI_SIST1);
        // Bit 16 tells chip conditions from SCRIPTS codes and keeps the value non-zero. A
        // selection time-out, SIST1 0x04 and SIST0 0x00, becomes 0x10400.
        queue_status(0x10000 | ULONG(sist1) << 8 | sist0);
        clear_fifos(get_reg8(LSI_DSTAT));
    } else if (istat & LSI_ISTAT_INTF) {
        // Writing INTF back as 1 is what clears it.
        set_reg8(LSI_ISTAT, istat);
        queue_status(LSI_STATUS_INTFLY);
    } else {
        return 0;
    }
    if (port) {
        port->irq_count = port->irq_count + 1;
        if (port->irq_expected && port->task) IExec->Signal(port->task, SIGF_IRQ);
        else port->irq_spurious = port->irq_spurious + 1;
    }
    return 1;
}

// Runs the command in ccb once and returns when it has ended, with the outcome in status_code, the
// target's status in status_byte, and transferred and data_short describing a data phase that was
// cut off. It does not look at status_byte, so a CHECK CONDITION still counts as
// LSI_STATUS_COMPLETE; execute_cmd and scsi_direct deal with that.
void execute_script(struct ide_port *port, struct scsi_ccb *ccb) {
    static const char fn[] = "execute_script";
    for (volatile ULONG &slot : lsi.status) slot = 0;
    ccb->transferred = 0;
    ccb->data_short = 0;
    if (!lsi.program || !lsi.mmio_base) {
        ccb->status_code = LSI_STATUS_SEL_TIMEOUT; // no adapter: nobody answers
        return;
    }
    struct lsi_program_addresses at = {};
    at.program = virt_to_phys(lsi.program);
    at.cdb = virt_to_phys(ccb->cdb);
    at.msg_out = virt_to_phys(&ccb->msg_out);
    at.msg_in = virt_to_phys(ccb->msg_in);
    at.status_byte = virt_to_phys(&ccb->status_byte);
    at.data = ccb->data_length ? virt_to_phys(ccb->data) : 0;
    APTR stack = IExec->SuperState();
    write_program(lsi.program, ccb, at);
    IExec->UserState(stack);
    // The chip reads memory, not the CPU's cache, so record, program and data are flushed after
    // write_program and before set_dsp.
    IExec->CacheClearE(ccb, ccb->alloc_size, IDE_CACHE_FOR_DEVICE_WRITES);
    IExec->CacheClearE(lsi.program, lsi.program_size, CACRF_ClearD);
    if (ccb->data_length) IExec->CacheClearE(ccb->data, ccb->data_length, IDE_CACHE_FOR_DEVICE_WRITES);

    // Split over two registers: 0x84 to SIEN0 and 0x04 to SIEN1. These are the bits 0x0080, 0x0004
    // and 0x0400 tested further down.
    lsi.scsi_ien = 0x0484;
    lsi.dma_ien = 0xFF;
    set_reg8(LSI_SIEN0, UBYTE(lsi.scsi_ien));
    set_reg8(LSI_SIEN1, UBYTE(lsi.scsi_ien >> 8));
    set_reg8(LSI_DIEN, lsi.dma_ien);
    // Remembered because the loop may clear irq_on. The expectation is set before the chip starts,
    // or a quick interrupt would be counted as spurious and signal nobody.
    bool waited_irq = port && port->irq_on;
    if (waited_irq) irq_expect_set(port);
    set_dsp(at.program);
    ULONG retries = 0;
    // Querying the chip has a deadline too: a chip that never finishes fails its command.
    bool polling = false;
    UQUAD poll_deadline = 0;
    for (;;) {
        ULONG code = lsi.status[0];
        if (code == 0) {
            if (port && port->irq_on) {
                if (irq_wait(port, ide_g.ata_timeout) == 255) {
                    ide_print(fn, "<- here\n");
                    irq_expect_clear(port);
                    // After a failed wait the port stays in polling mode: nothing in this function
                    // turns irq_on back on. The current command isn't given up; the next pass
                    // polls for its result.
                    port->irq_on = 0;
                }
                continue;
            }
            if (!polling) {
                polling = true;
                // Set once per command, so reselections and phase retries do not extend it.
                poll_deadline = engine_now() + 18ull * ide_g.ata_timeout;
            }
            if (engine_now() > poll_deadline) {
                abort_script(ccb);
                break;
            }
            scsi_irq_service(nullptr);
            continue;
        }
        if (code == LSI_STATUS_COMPLETE) {
            if (ccb->msg_in[0] == 0x04) { // DISCONNECT: the target comes back by reselection
                // The slots are emptied before the restart, or the next pass would read the old
                // code again.
                for (volatile ULONG &slot : lsi.status) slot = 0;
                set_dsp(at.program + LSI_BLOCK_RESELECT);
                continue;
            }
            ccb->status_code = code;
            break;
        }
        if (code & 0x10000) {
            ULONG bits = code & 0xFFFF;
            // Tested first, so a time-out that comes with a disconnect bit still counts as a
            // time-out. The scan expects that code from empty IDs, which is why it is logged as
            // verbose only.
            if (bits & 0x0400) {
                ccb->status_code = LSI_STATUS_SEL_TIMEOUT;
                set_reg8(LSI_GPREG, 1);
                ide_verbose(fn, "ID: %X Selection Timeout\n", unsigned(ccb->target));
            } else if (bits & (0x0004 | 0x0010)) {
                ccb->status_code = LSI_STATUS_DISCONNECT;
                set_reg8(LSI_GPREG, 1);
                ide_print(fn, "ID: %X Unexpected Disconnect\n", unsigned(ccb->target));
            } else if (bits & (0x0080 | 0x0100)) {
                // Four restarts are allowed; the fifth mismatch or handshake time-out ends the
                // command.
                if (retries == 4) {
                    ccb->status_code = (bits & 0x0080) ? LSI_STATUS_PHASE : LSI_STATUS_HANDSHAKE;
                    ide_print(fn, "Phase Missmatch stat %lx\n", (unsigned long)bits);
                    break;
                }
                retries++;
                // Both registers are read before set_dsp loads new values. If 254 bytes were asked
                // for and DBC holds 218, 36 were moved. DSP already points past the running 8-byte
                // instruction, hence the + 8 in the comparison.
                ULONG left = get_dbc();
                ULONG dsp = get_dsp();
                ccb->transferred = ccb->data_length - left;
                // Only a data move that ended early tells how much data there was.
                if (dsp == at.program + LSI_BLOCK_DATA_IN + 8 || dsp == at.program + LSI_BLOCK_DATA_OUT + 8)
                    ccb->data_short = 1;
                for (volatile ULONG &slot : lsi.status) slot = 0;
                if (retries >= 3)
                    ide_print(fn, "ID: %X Phase Mismatch Retry %d Phase %02X transfered %lx\n", unsigned(ccb->target),
                              int(retries), unsigned(get_reg8(LSI_SBCL)), (unsigned long)ccb->transferred);
                set_dsp(at.program + LSI_BLOCK_DISPATCH);
                continue;
            } else {
                ccb->status_code = code;
            }
            break;
        }
        // Other codes, such as the error numbers listed in scsi_print_error, are passed on
        // unchanged.
        ccb->status_code = code;
        break;
    }
    if (waited_irq) irq_expect_clear(port);
}
