/*
 * Answers a hard disk's commands on top of the shared device protocol. Execute notes whether the
 * code is an LBA48 one and runs the handler that a table gives for it. The sector handlers check
 * mode and range before they hand bytes or callbacks to the base class, which runs the phases. PIO
 * reads are fetched whole beforehand, while DMA reads are pulled from the image as the transfer
 * runs. Settings such as the multiple count last from one command to the next.
 */
#include "ata_disk.h"
#include <algorithm>

namespace tavro::hw {
namespace {

constexpr UBYTE kIdnf = 0x10;
constexpr UBYTE kUnc = 0x40;

bool IsLba48(UBYTE code) {
    switch (code) {
    case ATA_CMD_READ_SECTORS_EXT:
    case ATA_CMD_READ_DMA_EXT:
    case ATA_CMD_READ_MULTIPLE_EXT:
    case ATA_CMD_WRITE_SECTORS_EXT:
    case ATA_CMD_WRITE_DMA_EXT:
    case ATA_CMD_WRITE_MULTIPLE_EXT: return true;
    default: return false;
    }
}

bool IsMultiple(UBYTE code) {
    return code == ATA_CMD_READ_MULTIPLE || code == ATA_CMD_READ_MULTIPLE_EXT || code == ATA_CMD_WRITE_MULTIPLE ||
           code == ATA_CMD_WRITE_MULTIPLE_EXT;
}

} // namespace

const CommandTable<AtaDisk> AtaDisk::kCommands(
    {
        {ATA_CMD_IDENTIFY, "IDENTIFY DEVICE", 0, &AtaDisk::Identify},
        {ATA_CMD_READ_SECTORS, "READ SECTORS", 0, &AtaDisk::ReadPio},
        {ATA_CMD_READ_SECTORS_EXT, "READ SECTORS EXT", 0, &AtaDisk::ReadPio},
        {ATA_CMD_READ_MULTIPLE, "READ MULTIPLE", 0, &AtaDisk::ReadPio},
        {ATA_CMD_READ_MULTIPLE_EXT, "READ MULTIPLE EXT", 0, &AtaDisk::ReadPio},
        {ATA_CMD_WRITE_SECTORS, "WRITE SECTORS", 0, &AtaDisk::WritePio},
        {ATA_CMD_WRITE_SECTORS_EXT, "WRITE SECTORS EXT", 0, &AtaDisk::WritePio},
        {ATA_CMD_WRITE_MULTIPLE, "WRITE MULTIPLE", 0, &AtaDisk::WritePio},
        {ATA_CMD_WRITE_MULTIPLE_EXT, "WRITE MULTIPLE EXT", 0, &AtaDisk::WritePio},
        {ATA_CMD_READ_DMA, "READ DMA", 0, &AtaDisk::ReadDma},
        {ATA_CMD_READ_DMA_EXT, "READ DMA EXT", 0, &AtaDisk::ReadDma},
        {ATA_CMD_WRITE_DMA, "WRITE DMA", 0, &AtaDisk::WriteDma},
        {ATA_CMD_WRITE_DMA_EXT, "WRITE DMA EXT", 0, &AtaDisk::WriteDma},
        {ATA_CMD_SET_MULTIPLE, "SET MULTIPLE MODE", 0, &AtaDisk::SetMultiple},
        {ATA_CMD_SET_FEATURES, "SET FEATURES", 0, &AtaDisk::SetFeatures},
        {ATA_CMD_FLUSH_CACHE, "FLUSH CACHE", 0, &AtaDisk::Flush},
        {ATA_CMD_IDLE_IMMEDIATE, "IDLE IMMEDIATE", 0, &AtaDisk::Power},
        {ATA_CMD_STANDBY_IMMEDIATE, "STANDBY IMMEDIATE", 0, &AtaDisk::Power},
        {ATA_CMD_SLEEP, "SLEEP", 0, &AtaDisk::Power},
    },
    &AtaDisk::Refuse);

AtaDisk::AtaDisk(const DriveDescription &description, std::unique_ptr<DiskImage> image)
    : AtaDevice(description), image_(std::move(image)) {
    if (!image_) image_ = std::make_unique<DiskImage>(description_.sectors, 512);
}

void AtaDisk::Execute(UBYTE code) {
    // Must come before the handler runs: CommandLba and CommandCount go by this flag to decide
    // whether the hob bytes count.
    lba48_ = IsLba48(code);
    kCommands.Run(*this, code);
}

void AtaDisk::Refuse(CommandCall &) { Abort(); }

// Finds the first bad block at or after lba and asks whether it lies in the range: for lba 100 and
// count 8, block 107 counts and 108 does not.
bool AtaDisk::Unreadable(UQUAD lba, ULONG count) const {
    auto bad = unreadable.lower_bound(lba);
    return bad != unreadable.end() && *bad < lba + count;
}

// On false the command has already been ended with an error, so the caller must just return.
bool AtaDisk::Range(UQUAD &lba, ULONG &count, UBYTE code) {
    if (!LbaMode() || (IsLba48(code) && !description_.lba48)) {
        Abort();
        return false;
    }
    lba = CommandLba();
    count = CommandCount();
    // Written as a subtraction so that no sum can wrap; the first test keeps the difference from
    // going below zero. With 1000 blocks, lba 996 takes a count of 4 but not 5.
    if (lba > image_->Blocks() || count > image_->Blocks() - lba) {
        Complete(kIdnf);
        return false;
    }
    return true;
}

void AtaDisk::Identify(CommandCall &) {
    // Brings in the settings that SET FEATURES and SET MULTIPLE may have changed.
    SetIdentifyCurrent(identify_, multiple_, xferMode_, writeCacheOn_);
    auto bytes = IdentifyBytes(identify_);
    DataIn(std::vector<UBYTE>(bytes.begin(), bytes.end()), 512, false);
}

void AtaDisk::ReadPio(CommandCall &call) {
    if (IsMultiple(call.code) && multiple_ == 0) return Abort();
    UQUAD lba;
    ULONG count;
    if (!Range(lba, count, call.code)) return;
    if (Unreadable(lba, count)) return Complete(kUnc);
    std::vector<UBYTE> data(size_t(count) * 512);
    if (!image_->Read(lba, count, data.data())) return Complete(kIdnf);
    // With multiple_ at 8, 20 sectors go out as two blocks of 4096 bytes and one of 2048.
    DataIn(std::move(data), IsMultiple(call.code) ? multiple_ * 512u : 512u, false);
}

void AtaDisk::WritePio(CommandCall &call) {
    if (IsMultiple(call.code) && multiple_ == 0) return Abort();
    UQUAD lba;
    ULONG count;
    if (!Range(lba, count, call.code)) return;
    // The sink is called once per block, so the position lives on the heap, where it outlasts this
    // call. If a write fails, the blocks before it stay written.
    auto next = std::make_shared<UQUAD>(lba);
    DataOut(count * 512, IsMultiple(call.code) ? multiple_ * 512u : 512u, false,
            [this, next](const UBYTE *block, size_t bytes) {
                bool ok = image_->Write(*next, ULONG(bytes / 512), block);
                *next += bytes / 512;
                return ok;
            },
            nullptr);
}

void AtaDisk::ReadDma(CommandCall &call) {
    if (!description_.dma) return Abort();
    UQUAD lba;
    ULONG count;
    if (!Range(lba, count, call.code)) return;
    // Checked up front, because the blocks are not read until the bus master moves them, and the
    // completion callback below can only report ABRT.
    if (!image_->Holds(lba, count)) return Complete(kIdnf);
    if (Unreadable(lba, count)) return Complete(kUnc);
    // The blocks go from the image straight to memory as the bus master moves them.
    const UQUAD start = lba * 512;
    DmaInFrom(
        count * 512,
        [this, start](UBYTE *to, ULONG offset, ULONG length) { return image_->ReadBytes(start + offset, length, to); },
        [this](bool ok) { Complete(ok ? 0 : ATA_ER_ABRT); });
}

void AtaDisk::WriteDma(CommandCall &call) {
    if (!description_.dma) return Abort();
    UQUAD lba;
    ULONG count;
    if (!Range(lba, count, call.code)) return;
    // The sink gets all the sectors in one call after a complete transfer, so lba needs no
    // advancing.
    DmaOut(count * 512, [this, lba](const UBYTE *data, size_t bytes) { return image_->Write(lba, ULONG(bytes / 512), data); },
           [this](bool ok) { Complete(ok ? 0 : ATA_ER_ABRT); });
}

// A count that is not a power of two up to the drive's maximum is refused; 0 turns the
// multiple mode off.
void AtaDisk::SetMultiple(CommandCall &) {
    UBYTE n = count_;
    // A power of two has a single bit set, so n & (n - 1) is 0: 8 passes, while 6 gives 4 and is
    // refused. A refusal keeps the earlier setting.
    if (n && (n > description_.multiple || (n & (n - 1)))) return Abort();
    multiple_ = n;
    Complete();
}

// The upper five bits give the kind of mode and the lower three its number: 0x45 is Ultra DMA 5
// and needs bit 5 of udmaModes.
bool AtaDisk::ModeSupported(UBYTE mode) const {
    if (faults.refusedModes.count(mode)) return false;
    if (mode <= 0x01) return true; // PIO default
    if ((mode & 0xF8) == 0x08) {
        // PIO 0 to 2 need no entry in the description; 3 and 4 need bits 0 and 1 of pioModes, and
        // 5 to 7 are refused.
        UBYTE n = mode & 7;
        return n <= 2 || (n == 3 && (description_.pioModes & 1)) || (n == 4 && (description_.pioModes & 2));
    }
    if ((mode & 0xF8) == 0x20) return description_.dma && (description_.mwdmaModes >> (mode & 7)) & 1;
    if ((mode & 0xF8) == 0x40) return description_.dma && (description_.udmaModes >> (mode & 7)) & 1;
    return false;
}

void AtaDisk::SetFeatures(CommandCall &) {
    switch (features_) {
    case ATA_SF_XFER_MODE:
        if (!ModeSupported(count_)) return Abort();
        xferMode_ = count_;
        return Complete();
    case ATA_SF_WCACHE_ON:
    case ATA_SF_WCACHE_OFF:
        if (!description_.writeCache) return Abort();
        writeCacheOn_ = features_ == ATA_SF_WCACHE_ON;
        return Complete();
    case ATA_SF_RLA_ON:
    case 0x55: return Complete(); // read look-ahead on and off
    default: return Abort();
    }
}

// There is nothing to write out, as the write handlers pass their data directly to the image.
void AtaDisk::Flush(CommandCall &) {
    if (faults.refuseFlush) return Abort();
    Complete();
}

void AtaDisk::Power(CommandCall &call) {
    // IDLE IMMEDIATE is accepted even on a drive without power management.
    if (call.code != ATA_CMD_IDLE_IMMEDIATE && !description_.powerManagement) return Abort();
    power_ = call.code;
    Complete();
}

} // namespace tavro::hw
