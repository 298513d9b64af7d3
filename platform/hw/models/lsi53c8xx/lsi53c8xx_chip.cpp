// The 53C8xx model: registers, the SCRIPTS processor (one instruction per event of
// virtual time) and the SCSI bus with its targets.
#include "lsi53c8xx_chip.h"
#include <algorithm>
#include <iterator>

namespace tavro::hw {
namespace {

constexpr UBYTE kOwnId = 7;

bool InPhase(UBYTE phase) { return phase & 1; } // I/O asserted: the target sends

// The length of a command block by its group code.
ULONG CdbLength(UBYTE opcode) {
    // The top three bits select the length: 0x12 gives group 0 and 6 bytes, 0x2A gives group 1 and
    // 10. Groups without a case of their own count as 6.
    switch (opcode >> 5) {
    case 0: return 6;
    case 1:
    case 2: return 10;
    case 4: return 16;
    case 5: return 12;
    default: return 6;
    }
}

// Only the low 24 bits count: 0xFFFFF8 becomes 0xFFFFFFF8, a step of -8 when added to a 32-bit
// address.
ULONG SignExtend24(ULONG v) { return (v & 0x800000) ? v | 0xFF000000 : v & 0xFFFFFF; }

ULONG Le32(const UBYTE *p) { return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16 | ULONG(p[3]) << 24; }

// The offset has to be a register's first byte to get its full width. An offset inside a wide
// register below 0x60 gives 1, so 0x11 (within DSA) is read as a single byte.
unsigned WidthAt(ULONG offset) {
    switch (offset) {
    case LSI_DSA:
    case LSI_TEMP:
    case LSI_DNAD:
    case LSI_DSP:
    case LSI_DSPS:
    case LSI_SCRATCHA:
    case LSI_ADDER:
    case LSI_SCRATCHB: return 4;
    case LSI_SIDL:
    case LSI_SODL:
    case LSI_SBDL: return 2;
    default: return offset >= 0x60 ? 4 : 1;
    }
}

// SCSI interrupts after which SCRIPTS cannot go on.
constexpr UBYTE kFatal0 = LSI_SIST0_MA | LSI_SIST0_SGE | LSI_SIST0_UDC | LSI_SIST0_RST | LSI_SIST0_PAR;
constexpr UBYTE kFatal1 = LSI_SIST1_STO | LSI_SIST1_HTH;

} // namespace

Lsi53c8xx::Lsi53c8xx(const char *name, const Placement &where, const Options &options) : RegisterModel(name) {
    for (int window = 0; window < 2; window++) {
        // Stepping by the width declares a wide register once: DSA at 0x10 takes four bytes and
        // the next entry is 0x14. Both windows get the same layout and share regs_.
        for (ULONG offset = 0; offset < LSI_REGISTER_BYTES;) {
            unsigned width = WidthAt(offset);
            DeclareRegisters(window, {{offset, UBYTE(width), UBYTE(offset == LSI_ISTAT ? REGF_ACTION : 0)}});
            offset += width;
        }
    }
    FunctionSpec spec;
    spec.bus = where.bus;
    spec.device = where.device;
    spec.function = where.function;
    spec.vendor = LSI_VENDOR_ID;
    spec.deviceId = options.deviceId;
    spec.revision = options.revision;
    spec.classCode = LSI_CLASS;
    spec.interrupt = where.interrupt;
    spec.bars[0] = BarSpec::Io(256);
    spec.bars[1] = BarSpec::Registers(256, ByteOrder::Little);
    fn_ = AddPciFunction(spec, this);
    if (!fn_) Note("not on the bus");
    PowerOn();
}

// Scheduled callbacks capture this, so they are cancelled before the members go. Halt covers the
// step and the two timers; the reselections are kept apart in reselects_.
Lsi53c8xx::~Lsi53c8xx() {
    Halt();
    for (EventId e : reselects_) Cancel(e);
    if (fn_) RemovePciFunction(fn_);
}

// The adapter owns the target. The returned pointer lasts until another Attach at the same ID
// replaces it or the adapter is destroyed. A null target is refused like a bad ID.
ScsiBusTarget *Lsi53c8xx::Attach(int id, std::unique_ptr<ScsiTarget> target) {
    if (id < 0 || id >= 16 || !target) return nullptr;
    targets_[id] = std::make_unique<ScsiBusTarget>(std::move(target));
    return targets_[id].get();
}

std::unique_ptr<ScsiTarget> Lsi53c8xx::Disk(std::unique_ptr<DiskImage> image, const std::string &product) {
    ScsiTarget::Identity identity;
    identity.product = product;
    auto disk = std::make_unique<ScsiTarget>(ScsiTarget::Kind::Disk, identity);
    disk->InsertMedium(std::move(image));
    return disk;
}

std::unique_ptr<ScsiTarget> Lsi53c8xx::CdDrive(std::unique_ptr<DiskImage> disc) {
    ScsiTarget::Identity identity;
    identity.product = "VIRTUAL CD";
    identity.removable = true;
    auto drive = std::make_unique<ScsiTarget>(ScsiTarget::Kind::Cdrom, identity);
    if (disc) drive->InsertMedium(std::move(disc));
    return drive;
}

// The LED pin is active low and counts only as an output, so both GPCNTL bit 0 and GPREG bit 0
// must be 0. After PowerOn it is dark.
bool Lsi53c8xx::LedOn() const { return !(regs_[LSI_GPCNTL] & 0x01) && !(regs_[LSI_GPREG] & LSI_GPREG_LED); }

// Serves both construction and the software reset in ISTAT. Halt comes first so that no scheduled
// step runs on cleared registers; attached targets and the bus reset count are kept.
void Lsi53c8xx::PowerOn() {
    Halt();
    regs_.fill(0);
    regs_[LSI_GPCNTL] = 0x0F; // every general-purpose pin an input
    regs_[LSI_GPREG] = 0x01;
    dstat_ = sist0_ = sist1_ = 0;
    intf_ = sigp_ = carry_ = false;
    if (bus_.id >= 0) Note("reset while connected: the target is left");
    bus_ = Bus();
    UpdateLine();
}

ULONG Lsi53c8xx::Reg(ULONG offset, unsigned width) const {
    ULONG v = 0;
    for (unsigned b = 0; b < width && offset + b < regs_.size(); b++) v |= ULONG(regs_[offset + b]) << (8 * b);
    return v;
}

// Stores bytes without side effects, unlike WriteByte and OnWrite, so the interpreter can move DSP
// without restarting itself. A width of 3 at DBC leaves DCMD, the byte above it, untouched.
void Lsi53c8xx::SetReg(ULONG offset, unsigned width, ULONG value) {
    for (unsigned b = 0; b < width && offset + b < regs_.size(); b++) regs_[offset + b] = UBYTE(value >> (8 * b));
}

// Only SRST and SIGP are stored; the other bits are worked out from the current state on each
// call. The 0x7F keeps DFE, which is a status and not an interrupt, from counting towards DIP.
UBYTE Lsi53c8xx::Istat() const {
    UBYTE v = regs_[LSI_ISTAT] & (LSI_ISTAT_SRST | LSI_ISTAT_SIGP);
    if (bus_.id >= 0) v |= LSI_ISTAT_CON;
    if (intf_) v |= LSI_ISTAT_INTF;
    if ((sist0_ & regs_[LSI_SIEN0]) || (sist1_ & regs_[LSI_SIEN1])) v |= LSI_ISTAT_SIP;
    if (dstat_ & regs_[LSI_DIEN] & 0x7F) v |= LSI_ISTAT_DIP;
    return v;
}

// The line is a level derived from the latched status and the enable bits, so this has to be
// called after a change to either.
void Lsi53c8xx::UpdateLine() {
    SetLine(!(regs_[LSI_DCNTL] & LSI_DCNTL_IRQD) && (Istat() & (LSI_ISTAT_DIP | LSI_ISTAT_SIP | LSI_ISTAT_INTF)));
}

ULONG Lsi53c8xx::OnRead(int, ULONG offset, bool whole) {
    switch (offset) {
    case LSI_ISTAT: return Istat();
    // A whole read acknowledges: it returns the latched bits, clears them and may drop the line. A
    // read with whole false, as ReadWrite does, leaves them latched.
    case LSI_DSTAT: {
        UBYTE v = dstat_ | LSI_DSTAT_DFE;
        if (whole) {
            dstat_ = 0;
            UpdateLine();
        }
        return v;
    }
    case LSI_SIST0:
    case LSI_SIST1: {
        // Each status byte is cleared on its own, so reading SIST0 leaves SIST1 pending.
        UBYTE &bits = offset == LSI_SIST0 ? sist0_ : sist1_;
        UBYTE v = bits;
        if (whole) {
            bits = 0;
            UpdateLine();
        }
        return v;
    }
    case LSI_SBCL: {
        if (bus_.id < 0) return 0;
        // BSY plus the phase lines, then either ACK or REQ. A target waiting for command bytes,
        // without ATN, reads as 0x20 | 0x02 | 0x80 = 0xA2.
        UBYTE v = UBYTE(0x20 | bus_.phase);
        if (bus_.atn) v |= 0x08;
        if (bus_.ackHeld) v |= 0x40;
        else if (!bus_.stalled && (InPhase(bus_.phase) ? bus_.InLeft() > 0 : bus_.want > 0)) v |= 0x80;
        return v;
    }
    default: return Reg(offset, WidthAt(offset));
    }
}

void Lsi53c8xx::OnWrite(int, ULONG offset, ULONG value, ULONG mask) {
    if (offset == LSI_DSP) {
        // Partial writes are merged first. A driver writing DSP in bytes must write the top one
        // last, since the start uses whatever the lower three hold at that moment.
        SetReg(LSI_DSP, 4, (Reg(LSI_DSP, 4) & ~mask) | (value & mask));
        if (mask & 0xFF000000) Start(Reg(LSI_DSP, 4)); // the top byte's write starts SCRIPTS
        return;
    }
    unsigned width = WidthAt(offset);
    for (unsigned b = 0; b < width; b++)
        if ((mask >> (8 * b)) & 0xFF) WriteByte(offset + b, UBYTE(value >> (8 * b)));
}

void Lsi53c8xx::WriteByte(ULONG offset, UBYTE value) {
    switch (offset) {
    case LSI_ISTAT:
        if (value & LSI_ISTAT_SRST) {
            // PowerOn zeroes the registers, so SRST is put back afterwards. While it stays set
            // Start refuses to run; a later write without it ends the reset.
            PowerOn();
            regs_[LSI_ISTAT] = LSI_ISTAT_SRST;
            return;
        }
        regs_[LSI_ISTAT] = value & LSI_ISTAT_SIGP;
        if (value & LSI_ISTAT_INTF) intf_ = false;
        // The signal is remembered even when SCRIPTS is busy, so the next WAIT RESELECT takes its
        // alternate address at once and the wake-up is not lost.
        sigp_ = value & LSI_ISTAT_SIGP;
        if (sigp_) {
            if (running_ && waitingReselect_) { // SIGP ends a wait for reselection
                waitingReselect_ = false;
                SetReg(LSI_DSP, 4, reselectAlternate_);
                Schedule(1);
            }
        }
        if ((value & LSI_ISTAT_ABRT) && running_) DmaInterrupt(LSI_DSTAT_ABRT);
        UpdateLine();
        return;
    case LSI_SCNTL1: {
        // Only the change of RST from 0 to 1 resets the bus; rewriting SCNTL1 with the bit still
        // set does not repeat it.
        bool reset = (value & LSI_SCNTL1_RST) && !(regs_[LSI_SCNTL1] & LSI_SCNTL1_RST);
        regs_[LSI_SCNTL1] = value;
        if (reset) BusReset();
        return;
    }
    case LSI_DSTAT:
    case LSI_SIST0:
    case LSI_SIST1:
    case LSI_SBCL: return; // read only
    case LSI_CTEST3: regs_[offset] = value & ~LSI_CTEST3_CLF; return; // the FIFO is always empty
    case LSI_STEST3: regs_[offset] = value & ~LSI_STEST3_CSF; return;
    default:
        regs_[offset] = value;
        // These registers decide whether latched status reaches the line, so enabling a source
        // whose status bit is already set raises the interrupt immediately.
        if (offset == LSI_DCNTL || offset == LSI_DIEN || offset == LSI_SIEN0 || offset == LSI_SIEN1) UpdateLine();
        return;
    }
}

// ---- SCRIPTS

void Lsi53c8xx::Start(ULONG address) {
    if (regs_[LSI_ISTAT] & LSI_ISTAT_SRST) return; // held in reset
    // Drops the pending step, timers and waits of a script still running, so there is one
    // instruction stream and it continues at the new address.
    Halt();
    SetReg(LSI_DSP, 4, address);
    running_ = true;
    Schedule(1);
}

void Lsi53c8xx::Schedule(UQUAD micros) {
    // At most one step is pending. The callback zeroes step_ before Execute, which lets Execute
    // see at its end whether something has already scheduled the next one.
    if (step_) Cancel(step_);
    idle_ = false;
    step_ = After(micros, [this] {
        step_ = 0;
        Execute();
    });
}

void Lsi53c8xx::Halt() {
    // Stops the processor only. A connected target stays on the bus and disconnected ones still
    // come back.
    running_ = idle_ = waitingReselect_ = selecting_ = false;
    for (EventId *e : {&step_, &selectTimer_, &handshakeTimer_})
        if (*e) {
            Cancel(*e);
            *e = 0;
        }
}

// The instruction waits for the bus; it runs again when the bus changes.
void Lsi53c8xx::Wait() {
    // The caller moves DSP back by 8 beforehand if the same instruction is to be tried again.
    idle_ = true;
    // The handshake time doubles with each code: STIME0 of 0x40 gives code 4 and 100 << 3 = 800
    // microseconds. Code 0 means no limit, and a timer already running is not restarted.
    ULONG code = (regs_[LSI_STIME0] >> 4) & 0x0F;
    if (code && bus_.id >= 0 && !handshakeTimer_)
        handshakeTimer_ = After(UQUAD(100) << (code - 1), [this] {
            handshakeTimer_ = 0;
            if (idle_) ScsiInterrupt(0, LSI_SIST1_HTH);
        });
}

void Lsi53c8xx::Kick() {
    // The bus side calls this freely, even from within an instruction: idle_ is false then, so
    // nothing is scheduled twice. Selection and WAIT RESELECT have their own ways to wake up.
    if (!running_ || !idle_ || selecting_ || waitingReselect_) return;
    if (handshakeTimer_) {
        Cancel(handshakeTimer_);
        handshakeTimer_ = 0;
    }
    Schedule(1);
}

void Lsi53c8xx::DmaInterrupt(UBYTE bits) {
    dstat_ |= bits;
    // Every DMA interrupt stops SCRIPTS, whether or not DIEN enables it; the driver goes on by
    // writing DSP.
    Halt();
    UpdateLine();
}

void Lsi53c8xx::ScsiInterrupt(UBYTE s0, UBYTE s1) {
    sist0_ |= s0;
    sist1_ |= s1;
    // Only the bits raised now decide about stopping, not those latched earlier.
    if ((s0 & kFatal0) || (s1 & kFatal1)) Halt();
    UpdateLine();
}

void Lsi53c8xx::Execute() {
    if (!running_) return;
    ULONG at = Dsp();
    UBYTE words[8];
    if (!ReadMemory(at, words, sizeof words)) {
        DmaInterrupt(0x20); // bus fault
        return;
    }
    ULONG w0 = Le32(words), w1 = Le32(words + 4);
    SetReg(LSI_DCMD, 1, w0 >> 24);
    // DSP moves on before the instruction runs, so relative targets and CALL's return address
    // count from the next instruction, and a retry subtracts 8. At 0x1000 DSP becomes 0x1008, and
    // a relative jump by 0xFFFFF8 leads back to 0x1000.
    SetReg(LSI_DSP, 4, at + 8);
    UQUAD cost = 1;
    switch (w0 >> 30) {
    case 0: cost = BlockMove(w0, w1); break;
    case 1:
        SetReg(LSI_DSPS, 4, w1);
        // Within this type, opcodes 5 to 7 work on registers and 0 to 4 on the bus.
        if (((w0 >> 27) & 7) >= 5) ReadWrite(w0);
        else cost = IoInstruction(w0, w1);
        break;
    case 2:
        SetReg(LSI_DSPS, 4, w1);
        TransferControl(w0, w1);
        break;
    default: DmaInterrupt(LSI_DSTAT_IID); return; // memory moves, load and store
    }
    // The next instruction is scheduled only if this one neither stopped SCRIPTS nor left it
    // waiting for the bus, a selection or a reselection.
    if (running_ && !idle_ && !step_ && !selecting_ && !waitingReselect_) Schedule(cost);
}

// Whether the target asks for a byte (or holds the message byte just taken).
bool Lsi53c8xx::PhaseValid() {
    if (bus_.id < 0 || bus_.stalled) return false;
    if (bus_.ackHeld) return true;
    return InPhase(bus_.phase) ? bus_.InLeft() > 0 : bus_.want > 0;
}

UQUAD Lsi53c8xx::BlockMove(ULONG w0, ULONG w1) {
    UBYTE phase = (w0 >> 24) & 7;
    ULONG count = w0 & 0xFFFFFF;
    SetReg(LSI_DNAD, 4, w1);
    SetReg(LSI_DBC, 3, count);
    if ((w0 & 0x30000000) || count == 0) { // indirect forms are not modelled; a zero count is illegal
        DmaInterrupt(LSI_DSTAT_IID);
        return 0;
    }
    if (bus_.ackHeld) ReleaseAck(); // the next transfer acknowledges the held byte
    // Releasing ACK can let the target leave the bus, and an unexpected disconnect stops SCRIPTS.
    if (!running_) return 0;
    if (!PhaseValid()) {
        SetReg(LSI_DSP, 4, Dsp() - 8);
        Wait();
        return 0;
    }
    if (bus_.phase != phase) {
        // Nothing has moved yet: DBC still holds the full count and DSP points behind the move,
        // from which the driver can tell where the script stopped.
        ScsiInterrupt(LSI_SIST0_MA, 0);
        return 0;
    }
    ULONG moved = 0;
    if (InPhase(phase)) {
        // PhaseValid has made sure that at least one byte is left, so bytes[0] below exists.
        ULONG n = ULONG(std::min<size_t>(count, bus_.InLeft()));
        const UBYTE *bytes = bus_.in.data() + bus_.inAt;
        if (!WriteMemory(w1, bytes, n)) {
            DmaInterrupt(0x20);
            return 0;
        }
        // SFBR takes the first byte of the move, which a following transfer control can compare,
        // for instance to tell messages apart.
        regs_[LSI_SFBR] = bytes[0];
        bus_.inAt += n;
        moved = n;
        if (phase == LSI_PHASE_MSG_IN) bus_.ackHeld = true;
        // The target has sent all it had and goes on to its next phase although the move wanted
        // more. The interrupt for that follows below, once DBC holds the rest.
        if (moved < count) {
            bus_.ackHeld = false;
            Advance();
        } else if (bus_.InLeft() == 0 && !bus_.ackHeld) {
            Advance();
        }
    } else {
        std::vector<UBYTE> bytes(count);
        if (!ReadMemory(w1, bytes.data(), count)) {
            DmaInterrupt(0x20);
            return 0;
        }
        // A command block's first byte tells the target how long the block is.
        if (phase == LSI_PHASE_COMMAND && bus_.cdb.empty()) bus_.want = CdbLength(bytes[0]);
        // A target that asks for its data piece by piece stays in the phase: one move
        // carries on into the next piece.
        while (moved < count && bus_.want) {
            ULONG n = std::min(count - moved, bus_.want);
            Received(phase, bytes.data() + moved, n);
            moved += n;
            // Received may already have put the target in another phase, where want means
            // something else. Only a further data-out piece may continue this move.
            if (phase != LSI_PHASE_DATA_OUT || bus_.phase != phase || bus_.id < 0) break;
        }
    }
    // The driver reads the residue here: a move of 512 bytes to which the target sends 36 leaves
    // 476.
    SetReg(LSI_DBC, 3, count - moved);
    if (moved < count && running_) {
        if (bus_.id >= 0) ScsiInterrupt(LSI_SIST0_MA, 0);
        else if (running_) Wait(); // the target left the bus (UDC when it was unexpected)
    }
    // Time is charged at 20 bytes per microsecond plus one for the instruction: 4096 bytes cost 1
    // + 204 = 205.
    return 1 + moved / 20;
}

UQUAD Lsi53c8xx::IoInstruction(ULONG w0, ULONG w1) {
    UBYTE opcode = (w0 >> 27) & 7;
    if (w0 & 0x02000000) { // table indirect
        DmaInterrupt(LSI_DSTAT_IID);
        return 0;
    }
    ULONG alternate = (w0 & 0x04000000) ? Dsp() + SignExtend24(w1) : w1;
    switch (opcode) {
    case 0: { // SELECT
        int id = (w0 >> 16) & 0x0F;
        if (bus_.id >= 0) {
            Note("SELECT while a target is connected: it is left");
            bus_ = Bus();
        }
        // The returning target wins: the selection is not made, and the script serves that target
        // at the alternate address. The pending mark is cleared so it is taken only once.
        if (pendingReselect_ >= 0) { // reselected during arbitration
            int back = std::exchange(pendingReselect_, -1);
            Reconnect(back);
            SetReg(LSI_DSP, 4, alternate);
            return 2;
        }
        regs_[LSI_SDID] = UBYTE(id);
        if (targets_[id] && id != (regs_[LSI_SCID] & 0x0F)) {
            Connect(id, w0 & 0x01000000);
            return 5;
        }
        // Nobody answers at this ID. selecting_ keeps further steps away until the timer raises
        // STO; with a timeout of 0 there is no timer, and the wait lasts until something halts
        // SCRIPTS.
        UQUAD timeout = SelectionTimeout();
        selecting_ = true;
        if (timeout)
            selectTimer_ = After(timeout, [this] {
                selectTimer_ = 0;
                selecting_ = false;
                ScsiInterrupt(0, LSI_SIST1_STO);
            });
        return 0;
    }
    case 1: // WAIT DISCONNECT
        // Repeats itself while a target is connected; BusFree wakes it.
        if (bus_.id >= 0) {
            SetReg(LSI_DSP, 4, Dsp() - 8);
            Wait();
        }
        return 1;
    case 2: // WAIT RESELECT
        if (sigp_) {
            SetReg(LSI_DSP, 4, alternate);
            return 1;
        }
        if (pendingReselect_ >= 0) {
            Reconnect(std::exchange(pendingReselect_, -1));
            return 2;
        }
        // The address is saved already resolved, for a later SIGP write. DSP stays behind this
        // instruction, which is where a reselection continues.
        reselectAlternate_ = alternate;
        waitingReselect_ = true;
        idle_ = true;
        return 0;
    case 3: // SET
    case 4: { // CLEAR
        bool set = opcode == 3;
        // One instruction may combine several of these bits. ATN can be set only while a target is
        // connected, and for ACK only clearing has an effect.
        if (w0 & 0x400) carry_ = set;
        if (w0 & 0x008) bus_.atn = set && bus_.id >= 0;
        if ((w0 & 0x040) && !set) ReleaseAck();
        return 1;
    }
    default: DmaInterrupt(LSI_DSTAT_IID); return 0;
    }
}

void Lsi53c8xx::ReadWrite(ULONG w0) {
    // Opcode 5 puts the result in SFBR, 6 takes SFBR as the source and writes the register, 7
    // reads and writes the register. Bit 23 makes SFBR the second operand instead of the immediate
    // byte.
    UBYTE opcode = (w0 >> 27) & 7, op = (w0 >> 24) & 7, reg = (w0 >> 16) & 0x7F;
    UBYTE data = (w0 & 0x800000) ? regs_[LSI_SFBR] : UBYTE(w0 >> 8);
    UBYTE sfbr = regs_[LSI_SFBR];
    UBYTE held = UBYTE(OnRead(1, reg, false)); // bytes inside wider registers are read as stored
    UBYTE source = opcode == 6 ? sfbr : held;
    ULONG result = 0;
    switch (op) {
    case 0: result = opcode == 7 ? data : source; break;
    case 1: result = ULONG(source) << 1 | (carry_ ? 1 : 0); break;
    case 2: result = source | data; break;
    case 3: result = source ^ data; break;
    case 4: result = source & data; break;
    // The bit shifted out is parked in bit 8 for the carry. Source 0x03 with carry set gives
    // 0x181: 0x81 is stored and carry is set again.
    case 5: result = ULONG(source) >> 1 | (carry_ ? 0x80 : 0) | ULONG(source & 1) << 8; break;
    case 6: result = ULONG(source) + data; break;
    case 7: result = ULONG(source) + data + (carry_ ? 1 : 0); break;
    }
    // Additions and left shifts overflow into bit 8: 0xF0 + 0x20 = 0x110 stores 0x10 and sets
    // carry, which operator 7 adds to the next higher byte.
    if (op == 1 || op == 6 || op == 7) carry_ = result > 0xFF;
    if (op == 5) carry_ = result & 0x100;
    // Register results go through WriteByte, so a script's write has the same effects as a
    // driver's byte write, and the status registers stay read only.
    if (opcode == 5) regs_[LSI_SFBR] = UBYTE(result);
    else WriteByte(reg, UBYTE(result));
}

void Lsi53c8xx::TransferControl(ULONG w0, ULONG w1) {
    UBYTE opcode = (w0 >> 27) & 7, phase = (w0 >> 24) & 7;
    bool relative = w0 & 0x800000, carryTest = w0 & 0x200000, onTheFly = w0 & 0x100000, ifTrue = w0 & 0x80000,
         compareData = w0 & 0x40000, comparePhase = w0 & 0x20000, wait = w0 & 0x10000;
    UBYTE mask = UBYTE(w0 >> 8), value = UBYTE(w0);
    if (opcode > 3) {
        DmaInterrupt(LSI_DSTAT_IID);
        return;
    }
    if (wait && !PhaseValid()) {
        SetReg(LSI_DSP, 4, Dsp() - 8);
        Wait();
        return;
    }
    // The chosen tests are joined by AND. With none chosen the condition stays true, so the
    // instruction acts when its IF bit is set and does nothing when it is clear.
    bool condition = true;
    if (comparePhase) condition = bus_.id >= 0 && bus_.phase == phase;
    // Mask bits that are 1 are ignored: value 0x80 with mask 0x07 matches SFBR from 0x80 to 0x87.
    if (compareData) condition = condition && (regs_[LSI_SFBR] & ~mask) == (value & ~mask);
    if (carryTest) condition = condition && carry_;
    // With the IF bit clear the joined result is inverted, so a phase and data test acts as soon
    // as either one differs.
    if (condition != ifTrue) return;
    ULONG target = relative ? Dsp() + SignExtend24(w1) : w1;
    switch (opcode) {
    case 0: SetReg(LSI_DSP, 4, target); break;
    case 1:
        // TEMP holds a single return address; a nested CALL overwrites it unless the script saves
        // it first.
        SetReg(LSI_TEMP, 4, Dsp());
        SetReg(LSI_DSP, 4, target);
        break;
    case 2: SetReg(LSI_DSP, 4, Reg(LSI_TEMP, 4)); break;
    case 3:
        SetReg(LSI_DSPS, 4, w1);
        // On the fly, INTF is latched and SCRIPTS runs on; otherwise it stops with SIR. Either way
        // DSPS carries the instruction's second word, by which the driver can tell the interrupts
        // apart.
        if (onTheFly) {
            intf_ = true;
            UpdateLine();
        } else {
            DmaInterrupt(LSI_DSTAT_SIR);
        }
        break;
    }
}

// ---- The bus

UQUAD Lsi53c8xx::SelectionTimeout() const {
    // Each code doubles the time: 1 is 100 microseconds and 12 is 100 << 11 = 204800. Code 0
    // disables the time-out.
    ULONG code = regs_[LSI_STIME0] & 0x0F;
    return code ? UQUAD(100) << (code - 1) : 0;
}

void Lsi53c8xx::Connect(int id, bool atn) {
    bus_ = Bus();
    bus_.id = id;
    // The script has to clear SDU before a disconnect it expects, or BusFree reports the
    // disconnect as unexpected.
    regs_[LSI_SCNTL2] |= LSI_SCNTL2_SDU;
    if (atn) {
        bus_.phase = LSI_PHASE_MSG_OUT;
        bus_.want = 1;
        bus_.next.push_back({Step::Kind::Phase, LSI_PHASE_COMMAND, {}, 1});
    } else {
        bus_.phase = LSI_PHASE_COMMAND;
        // One byte is enough to begin with: BlockMove sets the real length when the first command
        // byte arrives.
        bus_.want = 1;
    }
}

void Lsi53c8xx::Reconnect(int id) {
    // The parked state still holds the command and the remaining steps, so Advance carries on with
    // the IDENTIFY message. SSID reads 0x83 for target 3.
    bus_ = std::move(parked_[id]);
    parked_[id] = Bus();
    bus_.id = id;
    regs_[LSI_SSID] = UBYTE(0x80 | id);
    regs_[LSI_SCNTL2] |= LSI_SCNTL2_SDU;
    Advance();
}

void Lsi53c8xx::ReleaseAck() {
    if (!bus_.ackHeld) return;
    bus_.ackHeld = false;
    // A message of several bytes stays in its phase until the last one has been acknowledged.
    if (bus_.InLeft() == 0) Advance();
    Kick();
}

void Lsi53c8xx::Received(UBYTE phase, const UBYTE *bytes, ULONG n) {
    // n must not exceed want, which is unsigned; BlockMove limits it. Message-out bytes are
    // counted but not kept.
    bus_.want -= n;
    if (phase == LSI_PHASE_COMMAND) bus_.cdb.insert(bus_.cdb.end(), bytes, bytes + n);
    else if (phase == LSI_PHASE_DATA_OUT) bus_.out.insert(bus_.out.end(), bytes, bytes + n);
    if (bus_.want) return;
    if (phase == LSI_PHASE_COMMAND) return CommandDone();
    // A nonzero answer puts another data-out phase ahead of the queued Execute step, so the
    // command runs only after its last piece.
    if (phase == LSI_PHASE_DATA_OUT)
        if (ULONG more = targets_[bus_.id]->Target().MoreDataOut(bus_.cdb, bus_.out))
            bus_.next.push_front({Step::Kind::Phase, LSI_PHASE_DATA_OUT, {}, more});
    Advance();
}

void Lsi53c8xx::CommandDone() {
    ScsiBusTarget &t = *targets_[bus_.id];
    // Recorded before the switches below, so commands that stall or are dropped also show up in
    // TakeCommands.
    t.commands_.push_back(bus_.cdb);
    // A stalled target never has a valid phase, so a waiting script is ended from elsewhere, such
    // as the handshake timer, an abort or a reset.
    if (t.stallAfterCommand || faults.stuckBusy) {
        bus_.stalled = true;
        return;
    }
    if (t.dropAfterCommand || t.dropAfterOpcode == bus_.cdb[0]) return BusFree();
    // The target sends DISCONNECT (0x04), leaves the bus, and identifies itself on return. Data
    // and execution are queued behind that, so they happen after the reselection.
    if (t.disconnect) {
        bus_.next.push_back({Step::Kind::Phase, LSI_PHASE_MSG_IN, {0x04}, 0});
        bus_.next.push_back({Step::Kind::Disconnect, 0, {}, 0});
        bus_.next.push_back({Step::Kind::Phase, LSI_PHASE_MSG_IN, {0x80}, 0}); // IDENTIFY after reselection
    }
    if (ULONG out = t.Target().DataOutLength(bus_.cdb)) bus_.next.push_back({Step::Kind::Phase, LSI_PHASE_DATA_OUT, {}, out});
    bus_.next.push_back({Step::Kind::Execute, 0, {}, 0});
    Advance();
}

void Lsi53c8xx::Executed() {
    ScsiBusTarget &t = *targets_[bus_.id];
    std::vector<UBYTE> in;
    UBYTE status = t.Target().Execute(bus_.cdb, bus_.out, in);
    // The target has already executed the command by now; only its data and status are replaced.
    if (faults.errorStatus) {
        status = 0x08; // BUSY
        in.clear();
    }
    // Capped at the data length so that the subtraction cannot wrap. Of 36 bytes, shortBy 4 leaves
    // 32, and shortBy 40 leaves none and the data-in phase is dropped.
    ULONG withheld = std::min<ULONG>(ULONG(in.size()), t.shortBy + faults.shortData);
    in.resize(in.size() - withheld);
    std::deque<Step> steps;
    if (!in.empty()) steps.push_back({Step::Kind::Phase, LSI_PHASE_DATA_IN, std::move(in), 0});
    steps.push_back({Step::Kind::Phase, LSI_PHASE_STATUS, {status}, 0});
    steps.push_back({Step::Kind::Phase, LSI_PHASE_MSG_IN, t.message, 0});
    steps.push_back({Step::Kind::Free, 0, {}, 0});
    // The steps go to the front of the queue, and the loop in Advance, which called this, takes
    // them up next.
    bus_.next.insert(bus_.next.begin(), std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
}

void Lsi53c8xx::Advance() {
    while (bus_.id >= 0 && !bus_.next.empty()) {
        Step s = std::move(bus_.next.front());
        bus_.next.pop_front();
        switch (s.kind) {
        case Step::Kind::Phase:
            // A phase with nothing to transfer is skipped, since SCRIPTS would wait in it for a
            // byte that never comes.
            if (InPhase(s.phase) ? s.bytes.empty() : s.want == 0) continue;
            bus_.phase = s.phase;
            bus_.in = std::move(s.bytes);
            bus_.inAt = 0;
            bus_.want = s.want;
            Kick();
            return;
        case Step::Kind::Execute: Executed(); continue;
        case Step::Kind::Disconnect: {
            // The ID is taken before the state is moved to parked_, and parking precedes BusFree,
            // which clears bus_.
            int id = bus_.id;
            parked_[id] = std::move(bus_);
            parked_[id].in.clear();
            parked_[id].inAt = 0;
            bus_ = Bus();
            BusFree();
            UQUAD delay = targets_[id]->reselectMicros;
            reselects_.push_back(After(delay, [this, id] { TryReselect(id); }));
            return;
        }
        case Step::Kind::Reselect: continue;
        case Step::Kind::Free: BusFree(); return;
        }
    }
}

// The target leaves the bus (bus_ may already be cleared for a disconnect).
void Lsi53c8xx::BusFree() {
    // The bus is cleared before the interrupt is raised, so ISTAT no longer shows a connection.
    // Kick then wakes a script in WAIT DISCONNECT, unless the interrupt has stopped it.
    bool unexpected = regs_[LSI_SCNTL2] & LSI_SCNTL2_SDU;
    bus_ = Bus();
    if (unexpected) ScsiInterrupt(LSI_SIST0_UDC, 0);
    Kick();
}

void Lsi53c8xx::TryReselect(int id) {
    if (running_ && waitingReselect_ && bus_.id < 0) {
        // Both flags are cleared before Reconnect so that the Kick inside Advance does nothing and
        // the one step is scheduled here. The script goes on behind its WAIT RESELECT.
        waitingReselect_ = false;
        idle_ = false;
        Reconnect(id);
        Schedule(1);
        return;
    }
    pendingReselect_ = id; // tries again when SCRIPTS waits for it
}

void Lsi53c8xx::BusReset() {
    busResets_++;
    for (auto &t : targets_)
        if (t) t->Target().BusReset();
    // Disconnected commands are forgotten along with their planned reselections, so their targets
    // will not come back for them. RST is fatal, so SCRIPTS stops too.
    for (EventId e : reselects_) Cancel(e);
    reselects_.clear();
    for (Bus &b : parked_) b = Bus();
    pendingReselect_ = -1;
    bus_ = Bus();
    ScsiInterrupt(LSI_SIST0_RST, 0);
}

} // namespace tavro::hw
