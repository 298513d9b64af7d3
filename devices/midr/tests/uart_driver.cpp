// "uart": a MIDI driver for the two-port MIDI serial card, as the MIDI library's drivers
// in "devs:Midi" are: one device record, ports opened and closed by the library, bytes
// fetched from its transmitter whenever a port can send and handed to its receiver from
// the card's interrupt.
#include <tavro/hw.h>
#include <midr/midr.h>
#include <midi_uart/midi_uart_regs.h>
#include <interfaces/expansion.h>
#include <tavro/frame.h>

namespace {

// The library's calls and the card's interrupt server meet in gCard, which holds the claimed card
// and the state of its ports. The first OpenPort claims the card through FindCard, and closing the
// last open port gives it back through ReleaseCard. StartTransmit sends the first byte of a run;
// after that each TXDONE interrupt makes Server fetch the next through SendNext, until the
// transmitter has none. Port state is changed with interrupts disabled, because Server reads it
// too.
struct PortState {
    bool open = false, sending = false;
    MidiTransmitter transmit = nullptr;
    MidiReceiver receive = nullptr;
    DriverData *data = nullptr;
};

struct Card {
    Library *expansion = nullptr;
    PCIIFace *pci = nullptr;
    PCIDevice *dev = nullptr;
    UBYTE *regs = nullptr;
    Interrupt server = {};
    PortState ports[MIDIUART_PORTS];
    int open = 0;
};
Card gCard;

MidiDeviceRecord gRecord = {0, "uart", "uart 1.0 (27.12.2026)", 1, 0, {}, MIDIUART_PORTS, 0};

ULONG Reg(int port, ULONG reg) { return HwRead32Rev(gCard.regs + MIDIUART_PORT(port) + reg, HWB_EIEIO); }
void SetReg(int port, ULONG reg, ULONG value) { HwWrite32Rev(gCard.regs + MIDIUART_PORT(port) + reg, value, HWB_EIEIO); }

// With interrupts held off: the next byte of the port, if the library has one.
void SendNext(int port) {
    PortState &p = gCard.ports[port];
    const ULONG b = p.transmit(p.data);
    // 0x100 lies outside the byte range and means there is nothing to send. The port then goes
    // idle, and no TXDONE follows to restart it, so the next byte has to come through
    // StartTransmit.
    p.sending = b != 0x100;
    if (p.sending) SetReg(port, MUART_DATA, b);
}

ULONG Server(ExceptionContext *, ExecBase *, APTR) {
    ULONG claimed = 0;
    for (int port = 0; port < MIDIUART_PORTS; port++) {
        PortState &p = gCard.ports[port];
        if (!p.open) continue;
        const ULONG pending = Reg(port, MUART_IRQ);
        if (!pending) continue;
        claimed = 1;
        // Acknowledged before the work is done: a byte that arrives or finishes during the loop
        // below sets its bit again and raises a new interrupt. Clearing afterwards could wipe out
        // that event.
        SetReg(port, MUART_IRQ, pending);
        if (pending & MUARTF_RXBYTE) {
            // Status is read before data because the fault bit belongs to the byte at the front,
            // and reading data removes it. The loop empties the FIFO, since one RXBYTE bit can
            // stand for several bytes. A faulty 0x90 is handed on as 0x8090.
            for (ULONG st; (st = Reg(port, MUART_STATUS)) & MUARTF_RXREADY;) {
                const ULONG byte = Reg(port, MUART_DATA);
                p.receive(byte | ((st & MUARTF_RXFAULT) ? 0x8000 : 0), p.data);
            }
        }
        if (pending & MUARTF_TXDONE) SendNext(port);
    }
    // Zero when no open port had anything pending, so that other servers on the same interrupt get
    // their turn.
    return claimed;
}

bool FindCard() {
    // A set regs doubles as the sign that the card is already claimed, so opening the second port
    // reuses it.
    if (gCard.regs) return true;
    gCard.expansion = IExec->OpenLibrary("expansion.library", 50);
    if (gCard.expansion)
        gCard.pci = reinterpret_cast<PCIIFace *>(IExec->GetInterface(gCard.expansion, "pci", 1, nullptr));
    if (gCard.pci)
        gCard.dev = gCard.pci->FindDeviceTags(FDT_VendorID, MIDIUART_VENDOR_ID, FDT_DeviceID, MIDIUART_DEVICE_ID,
                                              FDT_Index, 0, TAG_DONE);
    if (gCard.dev && gCard.pci->LockDevice(gCard.dev, PCI_LOCK_EXCLUSIVE)) {
        PCIResourceRange *range = gCard.pci->GetResourceRange(gCard.dev, 0);
        if (range && (range->Flags & PCI_RANGEF_MEMORY)) gCard.regs = reinterpret_cast<UBYTE *>(range->BaseAddress);
        if (range) gCard.pci->FreeResourceRange(range);
        UWORD cmd = gCard.pci->ReadConfigWord(gCard.dev, PCI_COMMAND);
        // Memory decoding has to be on before the ID register can be read through the BAR below.
        gCard.pci->WriteConfigWord(gCard.dev, PCI_COMMAND, UWORD(cmd | PCI_COMMAND_MEMORY));
        if (gCard.regs && HwRead32Rev(gCard.regs + MUART_ID, HWB_EIEIO) != MIDIUART_ID_VALUE) gCard.regs = nullptr;
        if (!gCard.regs) gCard.pci->UnlockDevice(gCard.dev);
    }
    // Reached when any step above failed, a refused lock included. Only what was obtained is given
    // back, and the reset lets a later open start from scratch.
    if (!gCard.regs) {
        if (gCard.dev) gCard.pci->FreeDevice(gCard.dev);
        if (gCard.pci) IExec->DropInterface(reinterpret_cast<Interface *>(gCard.pci));
        if (gCard.expansion) IExec->CloseLibrary(gCard.expansion);
        gCard = Card{};
        return false;
    }
    gCard.server.is_Node.ln_Type = NT_EXTINTERRUPT;
    gCard.server.is_Node.ln_Name = const_cast<char *>("uart MIDI");
    gCard.server.is_Code = reinterpret_cast<APTR>(Server);
    // Added last, because Server uses gCard.regs as soon as an interrupt comes in.
    IExec->AddIntServer(gCard.pci->MapInterrupt(gCard.dev), &gCard.server);
    return true;
}

void ReleaseCard() {
    // The server goes first, while the interface needed to map the interrupt is still held and
    // before regs is reset.
    IExec->RemIntServer(gCard.pci->MapInterrupt(gCard.dev), &gCard.server);
    gCard.pci->UnlockDevice(gCard.dev);
    gCard.pci->FreeDevice(gCard.dev);
    IExec->DropInterface(reinterpret_cast<Interface *>(gCard.pci));
    IExec->CloseLibrary(gCard.expansion);
    gCard = Card{};
}

MidiDeviceRecord *GetMidiDevice(MidiDriverIFace *) { return &gRecord; }

// A port the card does not have fitted is refused.
ULONG OpenPort(MidiDriverIFace *, MidiDeviceData *, ULONG port, MidiTransmitter transmit, MidiReceiver receive,
               DriverData *data) {
    if (port >= MIDIUART_PORTS || !FindCard()) return 0;
    if (!(Reg(int(port), MUART_STATUS) & MUARTF_PRESENT)) {
        // FindCard may have claimed the card just for this call; it is kept only if another port
        // is in use.
        if (!gCard.open) ReleaseCard();
        return 0;
    }
    IExec->Disable();
    gCard.ports[port] = {true, false, transmit, receive, data};
    gCard.open++;
    // Events left from before the open are cleared before the interrupts are enabled, so they do
    // not reach the new callbacks.
    SetReg(int(port), MUART_IRQ, MUARTF_TXDONE | MUARTF_RXBYTE);
    SetReg(int(port), MUART_CONTROL, MUARTF_TXDONE | MUARTF_RXBYTE);
    IExec->Enable();
    // Zero means refusal, so port 0 answers 1 and port 1 answers 2.
    return port + 1;
}

void ClosePort(MidiDriverIFace *, MidiDeviceData *, ULONG port) {
    if (port >= MIDIUART_PORTS || !gCard.ports[port].open) return;
    IExec->Disable();
    // The port's interrupts are switched off before its callbacks are forgotten.
    SetReg(int(port), MUART_CONTROL, 0);
    gCard.ports[port] = PortState{};
    const bool last = --gCard.open == 0;
    IExec->Enable();
    // The count is taken with interrupts off, but the release itself runs after they are back on.
    if (last) ReleaseCard();
}

void StartTransmit(MidiDriverIFace *, DriverData *, ULONG port) {
    if (port >= MIDIUART_PORTS) return;
    IExec->Disable();
    // A port already sending needs no push: its TXDONE interrupt will ask the transmitter for
    // more. Writing now would lose the byte, as the card takes none while it is busy.
    if (gCard.ports[port].open && !gCard.ports[port].sending) SendNext(int(port));
    IExec->Enable();
}

constexpr char kName[] = "uart";
const APTR *const kMain = tavro::frame::MainVector<
    MidiDriverIFace, 8, kName, tavro::frame::Counting::Counted, TAVRO_SLOT(MidiDriverIFace, GetMidiDevice, GetMidiDevice),
    TAVRO_SLOT(MidiDriverIFace, OpenPort, OpenPort), TAVRO_SLOT(MidiDriverIFace, ClosePort, ClosePort),
    TAVRO_SLOT(MidiDriverIFace, StartTransmit, StartTransmit)>;

const FrameSpecRecord kSpec = {
    .name = "uart",
    .versionText = "$VER: uart 1.0 (27.12.2026)",
    .version = 1,
    .revision = 0,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .mainVector = kMain,
};

} // namespace

TAVRO_MODULE(kSpec);
