// fluxjoystick.driver: the card's two digital joystick ports as input devices 0x300 and
// 0x301 of TavroInput. While a port is started a software interrupt, run by a 20 ms timer,
// reads both ports and reports every change to the input system.
#include <tavro/frame.h>
#include <tavro/tavroinput.h>
#include <devices/timer.h>
#include <devices/trackdisk.h>
#include <exec/sysobjects.h>
#include <interfaces/dos.h>
#include <interfaces/expansion.h>
#include <interfaces/timer.h>

#include <cstddef>

#include <fluxcard_regs.h>
#include <fluxcard/device_commands.h>

namespace {

constexpr ULONG kFirstDevice = 0x300;
constexpr ULONG kPollMicros = 20000;
constexpr ULONG kRequestSize = 56;
// A digital stick has no positions in between, so an axis takes one of these two values or 0.
constexpr LONG kAxisMin = -32768, kAxisMax = 32767;
constexpr UBYTE kPaddleRegister = 0x19;

// Handshake between the task and the interrupt. StartPortOf sets POLL_POLLING, StopPortOf asks for
// the end with POLL_IDLE_REQUESTED, and Poll answers with POLL_STOPPED once it no longer sends the
// timer request.
enum PollState : LONG { POLL_IDLE, POLL_POLLING, POLL_IDLE_REQUESTED, POLL_STOPPED };

// What TVIDrv_ReadPort hands out.
struct PortState {
    ULONG first, second;
    LONG x, y;
};
// ReadPort hands this struct out as a bare pointer, so its layout is pinned at four 32-bit words.
static_assert(sizeof(PortState) == 16);

struct JoyBase;

// Allocated cleared by Open and released by FreeContext. Both ports share one interrupt, software
// port and timer request; the arrays are indexed by port, or by SID unit for the last two.
struct JoyContext {
    Interrupt *interrupt;
    PortState *state[2];
    JoyBase *base;
    // Set through SetPortOption. While it is FALSE the port is still polled and its state kept
    // current, but no events are sent.
    BOOL report[2];
    MsgPort *softPort;
    TimeRequest *timer;
    TimerIFace *ITimer;
    LONG previous[2][4]; // Y, X, first button, second button
    BOOL running[2];
    PCIDevice *pci_dev;
    ULONG iobase, sid_mask;
    MsgPort *sidPort[2];
    IOStdReq *sidReq[2];
    // Poll changes this in interrupt context while StopPortOf loops on it, so each test has to
    // read memory again.
    volatile LONG pollState;
};

// The frame's callbacks receive this base as a FrameBase and cast it, so tvi must remain the first
// member.
struct JoyBase {
    TVIDriverBase tvi;
    Library *dos;
    DOSIFace *IDOS;
    Library *expansion;
    PCIIFace *pci;
    JoyContext *context;
    TVIDeviceNode node;
    // The input system sees this through node.data. Word 0x2C holds the event context while
    // polling is set up, and word 0x30 is 1 while a JoyContext is in place.
    ULONG record[19]; // offsets 0x00-0x48
    ULONG axes[2][8];
    ULONG buttons[2][2];
    ULONG tags[9];
};

// 0x300 is even, so for a valid id the lowest bit is the port index, which the callers take as id
// & 1.
bool ValidId(ULONG id) { return id == kFirstDevice || id == kFirstDevice + 1; }
// Records and tag lists here store addresses as 32-bit words.
ULONG Word(const void *p) { return ULONG(reinterpret_cast<uintptr_t>(p)); }
TVIEventContext *EventContext(JoyBase *b) { return reinterpret_cast<TVIEventContext *>(b->record[0x2C / 4]); }

void FillRecord(JoyBase *b) {
    static const char *const kAxisNames[2] = {"X-Axis", "Y-Axis"};
    static const char *const kButtonNames[2] = {"Red Button", "Button Two"};
    for (int a = 0; a < 2; a++) {
        // The first word is the axis number, 2 for X and 3 for Y. PollPort reports its axis events
        // under the same numbers, so the two places must change together.
        const ULONG words[8] = {ULONG(2 + a), Word(kAxisNames[a]), ULONG(1 + a), 0, 2, 0, 1, 1};
        for (int w = 0; w < 8; w++) b->axes[a][w] = words[w];
        b->buttons[a][0] = ULONG(a);
        b->buttons[a][1] = Word(kButtonNames[a]);
    }
    const ULONG tags[9] = {0x80C00101, 0x8000, 0x80C00105, 16, 0x80C00101, 0x8001, 0x80C00105, 16, TAG_DONE};
    for (int i = 0; i < 9; i++) b->tags[i] = tags[i];
    const ULONG record[19] = {kFirstDevice, Word("fluxjoystick"), Word("Driver for Fluxcard Digital-Joystick"),
                              0x00350001, 3, 3, 3, 2, 2, 0, 2, 0, 0, 6, Word(b->axes), Word(b->buttons), 0, 2,
                              Word(b->tags)};
    for (int i = 0; i < 19; i++) b->record[i] = record[i];
    b->node.data = b->record;
    // Builds a list of one node by hand: head and tail predecessor both point to the node, and the
    // node's links point back to the two ends of the header.
    b->tvi.tvi_Devices.mlh_Head = &b->node.node;
    b->tvi.tvi_Devices.mlh_Tail = nullptr;
    b->tvi.tvi_Devices.mlh_TailPred = &b->node.node;
    b->node.node.mln_Succ = reinterpret_cast<MinNode *>(&b->tvi.tvi_Devices.mlh_Tail);
    b->node.node.mln_Pred = reinterpret_cast<MinNode *>(&b->tvi.tvi_Devices.mlh_Head);
}

// Packs seconds into the upper 16 bits and milliseconds into the lower: 2 s and 500000 us give
// 0x000201F4. The seconds wrap after 65536, and without a timer interface the stamp is 0.
ULONG TimeStamp(JoyContext *c) {
    TimeVal t = {0, 0};
    if (c->ITimer) c->ITimer->GetSysTime(&t);
    return ((t.Seconds % 65536) << 16) | ((t.Microseconds / 1000) % 65536);
}

// The bank register is shared with fluxcard.device and fluxsid.device: they switch it with
// interrupts off, and this interrupt code always leaves it in the normal bank.
UBYTE ReadInSidBank(JoyBase *b, ULONG reg) {
    JoyContext *c = b->context;
    b->pci->OutByte(c->iobase + FCR_BANK, FC_BANK_SID);
    UBYTE v = b->pci->InByte(c->iobase + reg);
    b->pci->OutByte(c->iobase + FCR_BANK, FC_BANK_NORMAL);
    return v;
}

// Port p's second button goes through SID p's paddle register when that chip is fitted.
bool SecondButton(JoyBase *b, int p) {
    JoyContext *c = b->context;
    if ((c->sid_mask & (1u << p)) && c->sidReq[p]) {
        // The first byte names the register to read; the answer is taken from the second.
        UBYTE pair[2] = {kPaddleRegister, 0};
        IOStdReq *io = c->sidReq[p];
        io->io_Command = CMD_READ;
        io->io_Data = pair;
        io->io_Length = 2;
        IExec->DoIO(reinterpret_cast<IORequest *>(io));
        return pair[1] == 0xFF;
    }
    // The line reads 0 while the button is down: bit 0 belongs to port 0 and bit 2 to port 1.
    return !(ReadInSidBank(b, FCR_SID_PULLUP) & (p == 0 ? 0x01 : 0x04));
}

void PollPort(JoyBase *b, int p) {
    JoyContext *c = b->context;
    PCIIFace *pci = b->pci;
    pci->OutByte(c->iobase + FCR_BANK, FC_BANK_NORMAL);
    UBYTE lines = pci->InByte(c->iobase + FCR_CONFIG_DATA);
    // Port 0 uses the low four lines and port 1 the high four, each reading 0 when closed, so they
    // are inverted. For port 0, 0xFB gives 4, which is Y at its maximum; for port 1, 0xDF gives 2,
    // which is X at its minimum.
    UBYTE bits = UBYTE(~(p == 0 ? lines : lines >> 4) & 15);
    bool first = p == 0 ? !(pci->InByte(c->iobase + FCR_JOY0_BUTTON) & 0x40)
                        : !(ReadInSidBank(b, FCR_CONFIG_READY) & 0x10);
    PortState s;
    s.y = (bits & 4) ? kAxisMax : (bits & 8) ? kAxisMin : 0;
    s.x = (bits & 1) ? kAxisMax : (bits & 2) ? kAxisMin : 0;
    s.first = first ? 1 : 0;
    s.second = SecondButton(b, p) ? 1 : 0;
    // Filled whole, never seen cleared by a reader.
    *c->state[p] = s;
    // The order must match that of previous, because the loop compares the two by position.
    const struct {
        ULONG kind, index;
        LONG value;
    } changes[4] = {{TVI_EVENT_AXIS, 3, s.y}, {TVI_EVENT_AXIS, 2, s.x}, {TVI_EVENT_BUTTON, 0, LONG(s.first)},
                    {TVI_EVENT_BUTTON, 1, LONG(s.second)}};
    for (int i = 0; i < 4; i++) {
        if (changes[i].value != c->previous[p][i] && c->report[p] && b->tvi.tvi_Input && EventContext(b))
            b->tvi.tvi_Input->ReportEvent(b->tvi.tvi_Input, EventContext(b), changes[i].kind, changes[i].index,
                                          TimeStamp(c), changes[i].value, kFirstDevice + ULONG(p));
        // Stored even when nothing was reported, so switching reports on later does not send an
        // old change. A button already held at that moment is first reported when it is released.
        c->previous[p][i] = changes[i].value;
    }
}

// Runs as the software interrupt of softPort whenever the timer request comes back. It serves
// every port that has a state block, then either sends the request again or declares polling
// stopped.
ULONG Poll(ExceptionContext *, ExecBase *, APTR data) {
    auto *c = static_cast<JoyContext *>(data);
    for (int p = 0; p < 2; p++)
        if (c->state[p]) PollPort(c->base, p);
    // GetMsg takes the returned request off the port, which must happen before SendIO can use it
    // again.
    if (IExec->GetMsg(c->softPort) && c->pollState == POLL_POLLING) {
        c->timer->Request.io_Command = TR_ADDREQUEST;
        c->timer->Time = {0, kPollMicros};
        IExec->SendIO(&c->timer->Request);
    } else {
        c->pollState = POLL_STOPPED;
    }
    return 1;
}

JoyBase *BaseOf(TVIDriverIFace *self) { return reinterpret_cast<JoyBase *>(self->Data.LibBase); }

// Starts polling for a port, or joins the poll that already runs for the other one. Returns 0 for
// an unknown id, a port already running, a card that was not found, or a failed allocation. State
// block, software port and event context survive a failure; the null tests let a later start reuse
// them.
ULONG StartPortOf(JoyBase *b, ULONG id) {
    JoyContext *c = b->context;
    if (!c || !ValidId(id) || c->running[id & 1] || !c->pci_dev || !b->pci) return 0;
    const int p = int(id & 1);
    // Poll looks at this pointer and not at running, so a port is read from the first poll after
    // its block exists.
    if (!c->state[p]) c->state[p] = static_cast<PortState *>(IExec->AllocVec(sizeof(PortState), MEMF_SHARED | MEMF_CLEAR));
    if (!c->state[p]) return 0;
    if (!c->softPort)
        c->softPort = static_cast<MsgPort *>(IExec->AllocSysObjectTags(ASOT_PORT, ASOPORT_Action, PA_SOFTINT,
                                                                        ASOPORT_Target, Word(c->interrupt), TAG_DONE));
    if (!c->softPort) return 0;
    if (!EventContext(b)) {
        TVIEventContext *context = b->tvi.tvi_Input ? b->tvi.tvi_Input->ObtainEventContext(b->tvi.tvi_Input) : nullptr;
        if (!context) return 0;
        b->record[0x2C / 4] = Word(context);
    }
    // One timer request serves both ports. Creating a second would overwrite the pointer to the
    // one in flight.
    if (c->running[1 - p]) {
        c->running[p] = TRUE;
        return 1;
    }
    // The request replies to softPort, and that reply is what triggers Poll. From here on a
    // failure undoes the timer steps in reverse order.
    c->timer = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(c->softPort, sizeof(TimeRequest)));
    if (!c->timer) return 0;
    if (IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &c->timer->Request, 0) != 0) {
        IExec->DeleteIORequest(&c->timer->Request);
        c->timer = nullptr;
        return 0;
    }
    c->ITimer = reinterpret_cast<TimerIFace *>(
        IExec->GetInterface(&c->timer->Request.io_Device->dd_Library, "main", 1, nullptr));
    if (!c->ITimer) {
        IExec->CloseDevice(&c->timer->Request);
        IExec->DeleteIORequest(&c->timer->Request);
        c->timer = nullptr;
        return 0;
    }
    // Must be set before the request is sent, since Poll sends it again only in this state.
    c->pollState = POLL_POLLING;
    c->timer->Request.io_Command = TR_ADDREQUEST;
    c->timer->Time = {0, kPollMicros};
    IExec->SendIO(&c->timer->Request);
    c->running[p] = TRUE;
    return 1;
}

ULONG StartPort(TVIDriverIFace *self, ULONG id) { return StartPortOf(BaseOf(self), id); }

ULONG SetPortOption(TVIDriverIFace *self, ULONG id, ULONG value) {
    JoyContext *c = BaseOf(self)->context;
    if (!c || !ValidId(id)) return 0;
    c->report[id & 1] = value != 0;
    return 1;
}

// Stops one port and, when the other is not running either, takes down the timer, the software
// port and the event context. Returns 0 if there is no event context, so a repeated call after the
// full stop does nothing.
ULONG StopPortOf(JoyBase *b, ULONG id) {
    JoyContext *c = b->context;
    if (!c || !ValidId(id) || !EventContext(b)) return 0;
    const int p = int(id & 1);
    c->running[p] = FALSE;
    // With both ports running, stopping port 0 ends here and polling goes on; stopping port 1
    // afterwards runs the rest.
    if (c->running[1 - p]) return 1;
    if (b->tvi.tvi_Input) b->tvi.tvi_Input->ReleaseEventContext(b->tvi.tvi_Input, EventContext(b));
    // PollPort tests this word, so a last poll after this refreshes the state without reporting.
    // The next start obtains a new context.
    b->record[0x2C / 4] = 0;
    if (c->timer) {
        if (c->pollState == POLL_POLLING) {
            // Set before AbortIO, because the abort brings the request back to Poll, which would
            // otherwise send it out again.
            c->pollState = POLL_IDLE_REQUESTED;
            IExec->AbortIO(&c->timer->Request); // the poll runs once more, at once, and stops
            for (int tick = 0; c->pollState != POLL_STOPPED && tick < 250 && b->IDOS; tick++) b->IDOS->Delay(1);
        }
        // The interface was obtained from the timer device's base, so it goes before the device is
        // closed.
        IExec->DropInterface(reinterpret_cast<Interface *>(c->ITimer));
        c->ITimer = nullptr;
        IExec->CloseDevice(&c->timer->Request);
        IExec->DeleteIORequest(&c->timer->Request);
        c->timer = nullptr;
    }
    // Freed after the timer request, which names this port as its reply port.
    IExec->FreeSysObject(ASOT_PORT, c->softPort);
    c->softPort = nullptr;
    // Frees the block of the port being stopped. A block left from the port stopped earlier is
    // reused by its next start or freed by FreeContext.
    IExec->FreeVec(c->state[p]);
    c->state[p] = nullptr;
    return 1;
}

ULONG StopPort(TVIDriverIFace *self, ULONG id) { return StopPortOf(BaseOf(self), id); }

// Returns the live block that Poll rewrites, not a copy, or null while the port has none. The
// driver owns it, so a caller must not keep the pointer past StopPort.
APTR ReadPort(TVIDriverIFace *self, ULONG id) {
    JoyContext *c = BaseOf(self)->context;
    if (!c || !ValidId(id)) return nullptr;
    return c->state[id & 1];
}

ULONG Zero(TVIDriverIFace *) { return 0; }
ULONG Three(TVIDriverIFace *) { return 3; }
void Nothing(TVIDriverIFace *) {}

constexpr char kName[] = "fluxjoystick.driver";

const APTR *const kMain =
    tavro::frame::MainVector<TVIDriverIFace, TAVRO_TVIDRIVER_SLOTS, kName, tavro::frame::Counting::None,
                             TAVRO_SLOT(TVIDriverIFace, StartPort, StartPort),
                             TAVRO_SLOT(TVIDriverIFace, SetPortOption, SetPortOption),
                             TAVRO_SLOT(TVIDriverIFace, StopPort, StopPort), TAVRO_SLOT(TVIDriverIFace, ReadPort, ReadPort),
                             TAVRO_SLOT(TVIDriverIFace, Constant8, Zero), TAVRO_SLOT(TVIDriverIFace, Constant9, Three),
                             TAVRO_SLOT(TVIDriverIFace, Constant10, Zero),
                             TAVRO_SLOT(TVIDriverIFace, Constant11, Nothing)>;

// The card as fluxcard.device answers it; the device is closed again at once.
void LearnCard(JoyContext *c) {
    MsgPort *port = IExec->CreateMsgPort();
    auto *io = port ? reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port, kRequestSize)) : nullptr;
    if (io && IExec->OpenDevice("fluxcard.device", 0, reinterpret_cast<IORequest *>(io), 0) == 0) {
        // In the same order as commands below. The device returns each answer in io_Data, the
        // pointer as well as the plain numbers.
        ULONG *answers[3] = {reinterpret_cast<ULONG *>(&c->pci_dev), &c->iobase, &c->sid_mask};
        const UWORD commands[3] = {CW_GET_PCI_DEV, CW_GET_PCI_ADDR, CW_GET_SIDS};
        for (int i = 0; i < 3; i++) {
            io->io_Command = commands[i];
            io->io_Length = 0;
            io->io_Data = nullptr;
            io->io_Offset = 0;
            IExec->DoIO(reinterpret_cast<IORequest *>(io));
            *answers[i] = Word(io->io_Data);
        }
        IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
    }
    if (io) IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
    IExec->DeleteMsgPort(port);
}

// Bit u of sid_mask stands for unit u: a mask of 2 opens unit 1 alone.
void OpenSids(JoyContext *c) {
    for (int u = 0; u < 2; u++) {
        if (!(c->sid_mask & (1u << u))) continue;
        c->sidPort[u] = IExec->CreateMsgPort();
        if (c->sidPort[u])
            c->sidReq[u] = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(c->sidPort[u], kRequestSize));
        if (!c->sidReq[u] || IExec->OpenDevice("fluxsid.device", ULONG(u), reinterpret_cast<IORequest *>(c->sidReq[u]), 0)) {
            if (c->sidReq[u]) IExec->DeleteIORequest(reinterpret_cast<IORequest *>(c->sidReq[u]));
            IExec->DeleteMsgPort(c->sidPort[u]);
            // A null request sends SecondButton to the pull-up register and keeps FreeContext from
            // closing a device that was never opened.
            c->sidReq[u] = nullptr;
            c->sidPort[u] = nullptr;
        }
    }
}

// Used by a failed Open, by Close and by Expunge. The null test makes a repeated call harmless.
// Polling must have ended before, because Poll works on everything released here.
void FreeContext(JoyBase *b) {
    JoyContext *c = b->context;
    if (!c) return;
    for (int u = 0; u < 2; u++) {
        if (c->sidReq[u]) {
            IExec->CloseDevice(reinterpret_cast<IORequest *>(c->sidReq[u]));
            IExec->DeleteIORequest(reinterpret_cast<IORequest *>(c->sidReq[u]));
        }
        IExec->DeleteMsgPort(c->sidPort[u]);
    }
    for (PortState *&state : c->state) {
        IExec->FreeVec(state);
        state = nullptr;
    }
    if (c->softPort) IExec->FreeSysObject(ASOT_PORT, c->softPort);
    // The software port targets this interrupt, so it is freed after the port.
    if (c->interrupt) IExec->FreeSysObject(ASOT_INTERRUPT, c->interrupt);
    IExec->FreeVec(c);
    b->context = nullptr;
    b->record[0x30 / 4] = 0;
}

BOOL Open(FrameBase *fb) {
    auto *b = reinterpret_cast<JoyBase *>(fb);
    // Cancels a delayed expunge, as the driver is in use again.
    fb->lib.lib_Flags &= UBYTE(~LIBF_DELEXP);
    // The set-up below runs for the first opener; later opens share the context and succeed at
    // once.
    if (fb->lib.lib_OpenCnt != 1 || b->context) return TRUE;
    FillRecord(b);
    auto *c = static_cast<JoyContext *>(IExec->AllocVec(sizeof(JoyContext), MEMF_SHARED | MEMF_CLEAR));
    if (!c) return FALSE;
    // Stored before the interrupt is allocated, so that FreeContext can clean up if that fails.
    b->context = c;
    c->base = b;
    c->interrupt = static_cast<Interrupt *>(IExec->AllocSysObjectTags(
        ASOT_INTERRUPT, ASOINTR_Code, Word(reinterpret_cast<void *>(Poll)), ASOINTR_Data, Word(c), TAG_DONE));
    if (!c->interrupt) {
        FreeContext(b);
        return FALSE;
    }
    c->interrupt->is_Node.ln_Type = NT_INTERRUPT;
    c->interrupt->is_Node.ln_Name = const_cast<STRPTR>("TavroInput Fluxcard Tavro Joystick Interrupt");
    b->record[0x30 / 4] = 1;
    b->tvi.tvi_Name = "TVI_fluxjoystick";
    b->tvi.tvi_Word = 1;
    // Must precede OpenSids, which relies on the sid_mask learned here. Open succeeds without a
    // card too; StartPortOf then returns 0.
    LearnCard(c);
    OpenSids(c);
    return TRUE;
}

void Close(FrameBase *fb) {
    auto *b = reinterpret_cast<JoyBase *>(fb);
    if (fb->lib.lib_OpenCnt != 1 || !b->context) return;
    // Both calls are needed whichever ports run. With port 0 alone running, the first call returns
    // early and the second ends the poll; with port 1 alone, the first does all the work and the
    // second returns 0.
    StopPortOf(b, kFirstDevice + 1);
    StopPortOf(b, kFirstDevice);
    FreeContext(b);
}

// Releases a context that is still there; after a normal Close there is none and nothing happens.
void Expunge(FrameBase *fb) { FreeContext(reinterpret_cast<JoyBase *>(fb)); }

// The offsets say where in JoyBase each library and interface pointer belongs, and the empty entry
// ends the list.
const FrameDependency kNeeds[] = {
    {.name = "dos.library", .version = 0, .interfaceName = "main", .interfaceVersion = 1,
     .libraryAt = offsetof(JoyBase, dos), .interfaceAt = offsetof(JoyBase, IDOS)},
    {.name = "expansion.library", .version = 0, .interfaceName = "pci", .interfaceVersion = 1,
     .libraryAt = offsetof(JoyBase, expansion), .interfaceAt = offsetof(JoyBase, pci)},
    {}};

// baseSize has to cover the whole JoyBase, since the callbacks cast the frame's base to it.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: fluxjoystick.driver 53.1 (18.4.2012)",
    .version = 53,
    .revision = 1,
    .baseSize = sizeof(JoyBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .dependencies = kNeeds,
    .expunge = Expunge,
    .open = Open,
    .close = Close,
    .idString = "fluxjoystick.driver 53.1 (18.4.2012)\r\n",
};

} // namespace

TAVRO_MODULE(kSpec);
