#ifndef TAVRO_HW_ATA_DEVICE_H
#define TAVRO_HW_ATA_DEVICE_H
// One device on an ATA channel: the protocol every ATA and ATAPI device follows (its copy
// of the task file, BSY and DRQ phases on virtual time, PIO data blocks, DMA hand-over to
// the channel's bus master, its interrupt request, resets and signatures). An ATA disk and
// an ATAPI drive say what their commands do.
//
// Fault switches (DriveFaults): stuckBusy keeps BSY set after the next command; abortAll
// ends every command with ERR/ABRT; deviceFault ends it with DF and ERR; noDrq ends a data
// command at once without raising DRQ; shortBlocks ends PIO data-in that many DRQ blocks
// early with a clean status and an interrupt; badEndStatus leaves ERR in the status after
// the last data block; busyAfterDma raises the DMA command's interrupt while the device
// still shows BSY for a second; refuseFlush aborts FLUSH CACHE; refusedModes lists transfer
// modes SET FEATURES refuses; identifyBusyAfterData keeps BSY after the 512 bytes of
// IDENTIFY PACKET DEVICE for a while.
#include <tavro/hw.h>
#include "ata_regs.h"
#include "identify.h"
#include <functional>
#include <set>
#include <vector>

namespace tavro::hw {

class AtaChannel;

struct DriveFaults {
    bool stuckBusy = false;
    bool abortAll = false;
    bool deviceFault = false;
    bool noDrq = false;
    ULONG shortBlocks = 0;
    bool badEndStatus = false;
    bool busyAfterDma = false;
    bool refuseFlush = false;
    std::set<UBYTE> refusedModes;
    bool identifyBusyAfterData = false;
};

class AtaDevice {
public:
    explicit AtaDevice(const DriveDescription &description);
    virtual ~AtaDevice();
    AtaDevice(const AtaDevice &) = delete;
    AtaDevice &operator=(const AtaDevice &) = delete;

    const DriveDescription &Description() const { return description_; }
    virtual bool IsPacketDevice() const = 0;
    DriveFaults faults;
    ULONG busyMicros = 20;    // how long BSY shows after a command and between data blocks
    ULONG resetMicros = 2000; // how long a reset keeps BSY
    UBYTE PowerState() const { return power_; } // the last power command (0xE1 after reset)
    UBYTE TransferMode() const { return xferMode_; }
    UBYTE MultipleCount() const { return multiple_; }
    bool WriteCacheOn() const { return writeCacheOn_; }
    ULONG CommandsRun() const { return commands_; }
    const std::vector<UBYTE> &CommandLog() const { return commandLog_; }

    // ---- The channel's side
    void Attach(AtaChannel *channel, int position);
    UBYTE ReadRegister(int reg, bool hob) const;
    void WriteRegister(int reg, UBYTE value); // every device latches the task file
    void ReadStatusClearingInterrupt();
    UBYTE Status() const { return status_; }
    void Command(UBYTE code);
    UWORD ReadData();
    void WriteData(UWORD word);
    // Runs of data words, each word's low byte first: what as many ReadData or WriteData
    // calls move, with the block's bytes copied at once.
    void ReadDataString(UBYTE *to, size_t words);
    void WriteDataString(const UBYTE *from, size_t words);
    void SoftReset(bool asserted);
    bool InterruptPending() const { return intrq_; }
    // A DMA command waits for the bus master; it moves the bytes and reports the outcome.
    bool DmaPending() const { return dma_.pending; }
    bool DmaToMemory() const { return dma_.toMemory; }
    std::vector<UBYTE> &DmaBuffer() { return dma_.data; }
    // The bytes the transfer moves, and their source when they do not come from the buffer.
    ULONG DmaBytes() const { return dma_.source ? dma_.total : ULONG(dma_.data.size()); }
    const Model::MemoryFill &DmaSource() const { return dma_.source; }
    void DmaFinished(ULONG bytesMoved, bool busError);

protected:
    // What derived devices use to answer a command.
    virtual void Execute(UBYTE code) = 0;
    virtual void SetSignature();
    // Ends the command after the busy time with this status (and error), raising INTRQ.
    void Complete(UBYTE error = 0, bool interrupt = true);
    void Abort() { Complete(ATA_ER_ABRT); }
    // PIO data-in of these bytes in DRQ blocks of drqBytes; ATAPI devices interrupt after
    // the last block as well.
    void DataIn(std::vector<UBYTE> data, ULONG drqBytes, bool interruptAtEnd);
    // PIO data-out of total bytes in blocks of drqBytes; each block goes to sink, which may
    // refuse it (the command then ends with an error). firstInterrupt: DRQ of the first
    // block raises INTRQ (ATAPI) or not (ATA).
    void DataOut(ULONG total, ULONG drqBytes, bool firstInterrupt, std::function<bool(const UBYTE *, size_t)> sink,
                 std::function<void()> done);
    // DMA: bytes for memory, or total bytes wanted from memory (given to sink).
    void DmaIn(std::vector<UBYTE> data, std::function<void(bool ok)> done);
    // DMA of total bytes for memory that source puts in place (offset into the transfer,
    // memory, length) as the bus master moves them.
    void DmaInFrom(ULONG total, Model::MemoryFill source, std::function<void(bool ok)> done);
    void DmaOut(ULONG total, std::function<bool(const UBYTE *, size_t)> sink, std::function<void(bool ok)> done);
    // Called for each DRQ block that opens (ATAPI sets its interrupt reason and byte count).
    virtual void OnDataBlock(ULONG, bool) {}
    virtual void OnCommandEnd() {}

    // The command's parameters from the task file.
    bool Lba48Command() const { return lba48_; }
    UQUAD CommandLba() const;
    ULONG CommandCount() const;
    bool LbaMode() const { return device_ & ATA_DEV_LBA; }
    UBYTE features_ = 0, count_ = 0, lbaLow_ = 0, lbaMid_ = 0, lbaHigh_ = 0, device_ = 0;
    UBYTE hobFeatures_ = 0, hobCount_ = 0, hobLow_ = 0, hobMid_ = 0, hobHigh_ = 0;
    UBYTE error_ = 0, status_ = 0;
    UBYTE power_ = ATA_CMD_IDLE_IMMEDIATE;
    UBYTE xferMode_ = 0, multiple_ = 0;
    bool writeCacheOn_ = true;
    bool lba48_ = false;
    DriveDescription description_;
    AtaChannel *channel_ = nullptr;
    int position_ = 0;
    IdentifyData identify_{};

    void Later(ULONG micros, std::function<void()> work);
    void RaiseInterrupt();

private:
    friend class AtaChannel;
    void Busy();
    void OpenBlock();
    void EndDataIn();
    void ResetState();
    void FinishWith(UBYTE status, UBYTE error, bool interrupt);

    enum class Phase : UBYTE { Idle, Busy, DataIn, DataOut, Dma };
    Phase phase_ = Phase::Idle;
    bool intrq_ = false;
    EventId event_ = 0;
    ULONG commands_ = 0;
    std::vector<UBYTE> commandLog_;
    // PIO
    std::vector<UBYTE> data_;
    size_t pos_ = 0, blockStart_ = 0, blockEnd_ = 0;
    ULONG drqBytes_ = 512;
    bool endInterrupt_ = false, shortened_ = false, firstInterrupt_ = true;
    ULONG outTotal_ = 0;
    std::function<bool(const UBYTE *, size_t)> sink_;
    std::function<void()> done_;
    // DMA
    struct {
        bool pending = false;
        bool toMemory = false;
        std::vector<UBYTE> data;
        ULONG total = 0;            // with a source
        Model::MemoryFill source;   // data for memory straight from the medium
        std::function<bool(const UBYTE *, size_t)> sink;
        std::function<void(bool)> done;
    } dma_;
};

} // namespace tavro::hw

#endif
