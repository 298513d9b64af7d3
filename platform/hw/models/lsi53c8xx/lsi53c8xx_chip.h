#ifndef TAVRO_HW_LSI53C8XX_CHIP_H
#define TAVRO_HW_LSI53C8XX_CHIP_H
// The 53C8xx SCSI host adapter (registers in lsi53c8xx_regs.h): its SCRIPTS processor
// fetching and executing instructions from main memory by bus mastering, and the SCSI bus
// it is the initiator on, with up to 16 targets built on the shared SCSI target core.
//
// The SCRIPTS processor runs block moves (MOVE and CHMOV, direct addressing), the I/O
// instructions SELECT (with or without ATN), WAIT DISCONNECT, WAIT RESELECT, SET and
// CLEAR (ACK, ATN, target mode, carry), read-modify-write of a register (into the
// register, from or to SFBR, all eight operators) and the transfer controls JUMP, CALL,
// RETURN and INT (on the fly too) with phase and data compares, IF and WHEN. Anything
// else (indirect and table-indirect forms, memory moves, load and store) stops with an
// illegal-instruction interrupt.
//
// How the model behaves where the chip leaves a choice:
// - A masked interrupt sets its status bit (and still stops SCRIPTS when it is fatal),
//   but neither ISTAT's pending bit nor the interrupt line; the line follows ISTAT's
//   DIP, SIP and INTF unless DCNTL's IRQD is set.
// - SCNTL2's SDU is set whenever a target connects; a target leaving the bus while it is
//   set raises UDC.
// - The initiator holds ACK after each message-in byte until CLEAR ACK or the next block
//   move; the target changes phase only after ACK is released.
// - A target reselecting while SCRIPTS does not wait for it keeps trying: a later WAIT
//   RESELECT takes it, a SELECT jumps to its alternate address.
// Fault switches: stuckBusy makes every target stop asking for bytes after its command
// block (nothing more happens on the bus); errorStatus makes every command end with status
// BUSY; shortData withholds that many bytes of each data-in phase.
#include <tavro/hw_registers.h>
#include <scsi/scsi_target.h>
#include "lsi53c8xx_regs.h"
#include <array>
#include <utility>
#include <deque>
#include <memory>
#include <vector>

namespace tavro::hw {

// A device on the adapter's SCSI bus: the target core and how it behaves on the bus.
class ScsiBusTarget {
public:
    explicit ScsiBusTarget(std::unique_ptr<ScsiTarget> target) : target_(std::move(target)) {}
    ScsiTarget &Target() { return *target_; }
    // Bus behaviour, each for every command from then on.
    ULONG shortBy = 0;                // data-in bytes held back (the phase ends early)
    bool disconnect = false;          // disconnects after the command block, reselects later
    UQUAD reselectMicros = 2000;      // how long it stays off the bus
    bool dropAfterCommand = false;    // leaves the bus after the command block
    int dropAfterOpcode = -1;         // ... after a command block of this operation code
    bool stallAfterCommand = false;   // never asks for the next byte after the command block
    std::vector<UBYTE> message{0x00}; // the message after the status byte
    // The command blocks received, oldest first.
    std::vector<std::vector<UBYTE>> TakeCommands() { return std::exchange(commands_, {}); }

private:
    friend class Lsi53c8xx;
    std::unique_ptr<ScsiTarget> target_;
    std::vector<std::vector<UBYTE>> commands_;
};

class Lsi53c8xx : public RegisterModel {
public:
    struct Placement {
        UBYTE bus = 0, device = 0, function = 0;
        ULONG interrupt = 0; // 0: the bus chooses
    };
    struct Options {
        UWORD deviceId = LSI_DEVICE_ID;
        UBYTE revision = 0x26;
    };
    Lsi53c8xx(const char *name, const Placement &where, const Options &options);
    Lsi53c8xx(const char *name, const Placement &where) : Lsi53c8xx(name, where, Options()) {}
    ~Lsi53c8xx() override;
    PciFunction *Pci() const { return fn_; }

    // Puts a device at a SCSI ID (0-15): NULL when the ID is out of range.
    ScsiBusTarget *Attach(int id, std::unique_ptr<ScsiTarget> target);
    ScsiBusTarget *At(int id) const { return id >= 0 && id < 16 ? targets_[id].get() : nullptr; }
    // A disk of blocks in memory or a file, a CD drive with or without a disc.
    static std::unique_ptr<ScsiTarget> Disk(std::unique_ptr<DiskImage> image, const std::string &product = "VIRTUAL DISK");
    static std::unique_ptr<ScsiTarget> CdDrive(std::unique_ptr<DiskImage> disc = nullptr);

    bool LedOn() const;
    bool ScriptsRunning() const { return running_; }
    bool Connected() const { return bus_.id >= 0; }
    // Bus resets seen since power-on.
    ULONG BusResets() const { return busResets_; }

protected:
    ULONG OnRead(int window, ULONG offset, bool whole) override;
    void OnWrite(int window, ULONG offset, ULONG value, ULONG mask) override;

private:
    // One step of a target's part in a command: a phase with its bytes, or what it does.
    struct Step {
        enum class Kind : UBYTE { Phase, Execute, Disconnect, Reselect, Free } kind = Kind::Phase;
        UBYTE phase = 0;
        std::vector<UBYTE> bytes; // in-phases: what the target sends
        ULONG want = 0;           // out-phases: what it takes
    };
    struct Bus {
        int id = -1;              // the connected target
        UBYTE phase = 0;
        std::vector<UBYTE> in;    // what it sends in this phase, from inAt on
        size_t inAt = 0;
        size_t InLeft() const { return in.size() - inAt; }
        ULONG want = 0;           // what it still takes in this phase
        std::vector<UBYTE> cdb, out;
        std::deque<Step> next;
        bool ackHeld = false, stalled = false, atn = false;
    };

    void PowerOn();
    ULONG Reg(ULONG offset, unsigned width) const;
    void SetReg(ULONG offset, unsigned width, ULONG value);
    void WriteByte(ULONG offset, UBYTE value); // register writes with their effects
    UBYTE Istat() const;
    void UpdateLine();

    // SCRIPTS
    void Start(ULONG address);
    void Schedule(UQUAD micros);
    void Execute();
    UQUAD BlockMove(ULONG w0, ULONG w1);
    UQUAD IoInstruction(ULONG w0, ULONG w1);
    void ReadWrite(ULONG w0);
    void TransferControl(ULONG w0, ULONG w1);
    bool PhaseValid(); // false: waiting for REQ
    void Halt();
    void Wait();
    void Kick();
    void DmaInterrupt(UBYTE bits);
    void ScsiInterrupt(UBYTE sist0, UBYTE sist1);
    ULONG Dsp() const { return Reg(LSI_DSP, 4); }

    // The bus
    void Connect(int id, bool atn);
    void Reconnect(int id);
    void ReleaseAck();
    void Advance(); // the target takes its next step
    void Received(UBYTE phase, const UBYTE *bytes, ULONG n);
    void CommandDone();
    void Executed();
    void BusFree();
    void TryReselect(int id);
    void BusReset();
    UQUAD SelectionTimeout() const;

    PciFunction *fn_ = nullptr;
    std::array<UBYTE, LSI_REGISTER_BYTES> regs_{};
    UBYTE dstat_ = 0, sist0_ = 0, sist1_ = 0;
    bool intf_ = false, sigp_ = false, carry_ = false;
    std::array<std::unique_ptr<ScsiBusTarget>, 16> targets_;
    Bus bus_;
    bool running_ = false, idle_ = false, waitingReselect_ = false, selecting_ = false;
    ULONG reselectAlternate_ = 0;
    std::array<Bus, 16> parked_; // disconnected targets, with what they still have to do
    int pendingReselect_ = -1;
    EventId step_ = 0, selectTimer_ = 0, handshakeTimer_ = 0;
    std::vector<EventId> reselects_;
    ULONG busResets_ = 0;
};

} // namespace tavro::hw

#endif
