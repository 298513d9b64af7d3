// Interrupts and waiting: one server per chip serves both ports, which share the chip's
// PCI interrupt and report theirs in the bus-master status; the engine marks the
// interrupts it expects and sleeps until one comes or its time-out timer expires.
#include "ide_framework.h"
#include <ata/ata_regs.h>

namespace {

// Stops the bus master before anything else in a DMA command, then writes the status byte back as
// read, because its interrupt and error bits clear when written with one. Reading the drive's
// status register afterwards makes the drive release its interrupt; without both steps irq_handler
// would find the bit set again and keep looping.
void irq_service_port(struct ide_port *port, UBYTE bm_status) {
    port->irq_count = port->irq_count + 1;
    bool dma = is_dma_command(port);
    if (dma) {
        bm_out8(port, BM_COMMAND, 0);
        if (bm_status & BM_SR_ERROR) port->cmd.error_code = 78;
    }
    bm_out8(port, BM_STATUS, bm_status);
    UBYTE status = ide_in8(port->reg_status);
    if (status & ATA_SR_BSY) {
        if (dma) port->cmd.error_code = 80;
        else port->irq_spurious = port->irq_spurious + 1;
    }
    // An interrupt nobody waits for is still counted in irq_count, which reg_packet reads to
    // notice one that came too early, but it wakes no task.
    if (port->irq_expected) {
        if (port->task) IExec->Signal(port->task, SIGF_IRQ | SIGF_IRQ_DONE);
    } else {
        port->irq_spurious = port->irq_spurious + 1;
    }
}

} // namespace

ULONG int_install_handler(struct ide_port *port) { return install_irq_server(port, reinterpret_cast<APTR>(irq_handler)); }

ULONG install_irq_server(struct ide_port *port, APTR code) {
    struct ide_chip *chip = port->chip;
    // The second port of a chip returns here: the server already added reaches both ports through
    // its port's chip pointer.
    if (chip->irq_installed) return 0;
    ide_verbose("int_install_handler", "Installing handler for irq %d\n", int(port->irq_number));
    struct Interrupt *node = &port->irq_server;
    *node = Interrupt();
    node->is_Data = port;
    node->is_Node.ln_Pri = 5;
    node->is_Node.ln_Type = NT_EXTINTERRUPT;
    node->is_Code = code;
    node->is_Node.ln_Name = const_cast<char *>(ide_driver.irq_name);
    IExec->AddIntServer(port->irq_number, node);
    chip->irq_installed = 1;
    return 0;
}

// Passes over both ports until neither shows its interrupt bit.
ULONG irq_handler(struct ExceptionContext *, struct ExecBase *, APTR data) {
    struct ide_chip *chip = static_cast<struct ide_port *>(data)->chip;
    ULONG served = 0;
    for (;;) {
        bool any = false;
        for (struct ide_port *port : chip->ports) {
            if (!port) continue;
            UBYTE st = bm_in8(port, BM_STATUS);
            if (!(st & BM_SR_INTERRUPT)) continue;
            any = true;
            irq_service_port(port, st);
        }
        if (!any) break;
        // A nonzero result tells Exec the interrupt was ours; zero lets the next server on the
        // shared line look at it.
        served = 1;
    }
    return served;
}

void irq_expect_set(struct ide_port *port) {
    port->irq_expected = 1;
    port->irq_count = 0;
}

void irq_expect_clear(struct ide_port *port) {
    port->irq_expected = 0;
    port->irq_count = 0;
}

// Returns 0 when an interrupt came and 255 when the timer ran out first. If both have happened by
// the time the task wakes, the interrupt wins.
UBYTE irq_wait(struct ide_port *port, ULONG seconds) {
    struct TimeRequest *req = port->timeout_req;
    // Clears a timer signal left from an earlier wait. The loop still asks CheckIO after each
    // wake-up, so a stale signal alone cannot pass for a time-out.
    IExec->SetSignal(0, port->timeout_sigmask);
    req->Request.io_Command = TR_ADDREQUEST;
    req->Time.Seconds = seconds;
    req->Time.Microseconds = 0;
    IExec->SendIO(&req->Request);
    ULONG got = 0;
    for (;;) {
        if (IExec->CheckIO(&req->Request)) break;
        got = IExec->Wait(port->timeout_sigmask | SIGF_IRQ);
        if (got & ~port->timeout_sigmask) break;
    }
    if (got & SIGF_IRQ) {
        if (!IExec->CheckIO(&req->Request)) IExec->AbortIO(&req->Request);
        // WaitIO takes the finished or aborted request off its reply port, without which the next
        // SendIO would reuse a request still in a list.
        IExec->WaitIO(&req->Request);
        return 0;
    }
    if (IExec->CheckIO(&req->Request)) {
        IExec->WaitIO(&req->Request);
        ide_print("irq_wait", "timed out\n");
        return 255;
    }
    IExec->AbortIO(&req->Request);
    IExec->WaitIO(&req->Request);
    return 0;
}
