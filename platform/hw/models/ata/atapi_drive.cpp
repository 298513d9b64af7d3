/*
 * Carries SCSI command packets over the ATA protocol for a CD-ROM drive. A PACKET command first
 * takes the packet in as a small data-out block, fetches any data the command wants from the host,
 * has the SCSI target execute it, then returns the target's data by PIO or DMA and ends with its
 * status. Other ATA commands are answered directly. OnDataBlock and OnCommandEnd adjust the task
 * file for blocks and endings, going by the last logged command.
 */
#include "atapi_drive.h"
#include <algorithm>

namespace tavro::hw {
namespace {

ScsiTarget::Identity CdIdentity(const DriveDescription &d) {
    ScsiTarget::Identity id;
    id.vendor = "TAVRO";
    id.product = d.model.substr(0, 16);
    id.revision = d.firmware.substr(0, 4);
    id.removable = true;
    id.version = 0;          // packet devices report no SCSI version
    id.responseFormat = 0x21; // ATAPI, format 1
    return id;
}

} // namespace

AtapiDrive::AtapiDrive(const DriveDescription &description)
    : AtaDevice([&] {
          // Adjusted before the base constructor runs, since that builds the IDENTIFY data from
          // the description it is given.
          DriveDescription d = description;
          d.packet = true;
          d.removable = true;
          d.writeCache = false;
          return d;
      }()),
      target_(ScsiTarget::Kind::Cdrom, CdIdentity(description)) {
    target_.acceptsSixByte = false;
}

void AtapiDrive::Execute(UBYTE code) {
    switch (code) {
    case ATA_CMD_PACKET: return Packet();
    case ATA_CMD_IDENTIFY_PACKET: {
        auto bytes = IdentifyBytes(identify_);
        return DataIn(std::vector<UBYTE>(bytes.begin(), bytes.end()), 512, false);
    }
    // Complete replaces an event that is still pending, which is how this command cuts off one in
    // progress.
    case ATA_CMD_DEVICE_RESET:
        // Ends without an interrupt, showing the signature again.
        Complete(0, false);
        return;
    case ATA_CMD_SET_FEATURES:
        if (features_ == ATA_SF_XFER_MODE) {
            UBYTE m = count_;
            bool ok = !faults.refusedModes.count(m) &&
                      (m <= 0x0C || ((m & 0xF8) == 0x40 && description_.dma && ((description_.udmaModes >> (m & 7)) & 1)) ||
                       ((m & 0xF8) == 0x20 && description_.dma && ((description_.mwdmaModes >> (m & 7)) & 1)));
            if (!ok) return Abort();
            xferMode_ = m;
        }
        return Complete();
    case ATA_CMD_IDLE_IMMEDIATE:
    case ATA_CMD_STANDBY_IMMEDIATE:
    case ATA_CMD_SLEEP: power_ = code; return Complete();
    default:
        // IDENTIFY DEVICE and the rest: aborted, the signature showing who answers.
        Abort();
        return;
    }
}

void AtapiDrive::OnCommandEnd() {
    if (CommandLog().empty()) return;
    UBYTE last = CommandLog().back();
    if (last == ATA_CMD_PACKET) count_ = ATAPI_IR_IO | ATAPI_IR_COD;
    if (last == ATA_CMD_IDENTIFY || last == ATA_CMD_DEVICE_RESET) {
        // SetSignature overwrites status and error too; without these copies an aborted IDENTIFY
        // DEVICE would lose its ERR and ABRT.
        UBYTE st = status_, err = error_;
        SetSignature();
        status_ = st;
        error_ = err;
    }
}

void AtapiDrive::Packet() {
    packetDma_ = features_ & 0x01;
    // Read now, because OnDataBlock later puts each block's size into these registers. High 0x08
    // and mid 0x00 give 2048; 0 and 0xFFFF become 0xFFFE, the largest even value.
    byteLimit_ = ULONG(lbaHigh_) << 8 | lbaMid_;
    if (byteLimit_ == 0 || byteLimit_ == 0xFFFF) byteLimit_ = 0xFFFE;
    ULONG size = description_.packet16 ? 16 : 12;
    count_ = ATAPI_IR_COD;
    packet_.clear();
    // Keeps OnDataBlock from replacing the interrupt reason set above while the packet itself
    // comes in.
    awaitingPacket_ = true;
    // The command packet comes in as one block, without an interrupt.
    DataOut(size, size, false,
            [this](const UBYTE *p, size_t n) {
                packet_.assign(p, p + n);
                packets_.push_back(packet_);
                awaitingPacket_ = false;
                return true;
            },
            [this] {
                ULONG outBytes = target_.DataOutLength(packet_);
                if (outBytes == 0) return RunPacket({});
                if (packetDma_) {
                    return DmaOut(outBytes, [this](const UBYTE *d, size_t n) {
                        RunPacket(std::vector<UBYTE>(d, d + n));
                        return true;
                    }, [this](bool ok) {
                        // On success the sink has already run the packet, so only a failed
                        // transfer has to be ended here.
                        if (!ok) EndPacket(SCSI_CHECK_CONDITION);
                    });
                }
                auto buffer = std::make_shared<std::vector<UBYTE>>();
                // Rounded down to even, as the data port moves 16-bit words: 2047 would become
                // 2046.
                DataOut(outBytes, std::min(chunkBytes, byteLimit_) & ~1u, true,
                        [buffer](const UBYTE *d, size_t n) {
                            buffer->insert(buffer->end(), d, d + n);
                            return true;
                        },
                        [this, buffer] { RunPacket(*buffer); });
            });
}

void AtapiDrive::RunPacket(const std::vector<UBYTE> &out) {
    std::vector<UBYTE> in;
    UBYTE status = target_.Execute(packet_, out, in);
    if (status != SCSI_GOOD || in.empty()) return EndPacket(status);
    if (packetDma_) return DmaIn(std::move(in), [this](bool ok) { EndPacket(ok ? SCSI_GOOD : SCSI_CHECK_CONDITION); });
    DataIn(std::move(in), std::min(chunkBytes, byteLimit_), true);
}

void AtapiDrive::EndPacket(UBYTE status) {
    // The sense key goes into the upper four bits of the error register: key 2 gives 0x20. For a
    // failed status with key 0, ABRT is used instead, since a zero error would make Complete
    // report success.
    UBYTE key = status == SCSI_GOOD ? 0 : UBYTE(target_.Sense()[2] & 0x0F);
    Complete(status == SCSI_GOOD ? 0 : UBYTE(key ? key << 4 : ATA_ER_ABRT));
}

// The interrupt reason and the chunk's byte count show with each DRQ block.
void AtapiDrive::OnDataBlock(ULONG bytes, bool toHost) {
    if (CommandLog().empty() || CommandLog().back() != ATA_CMD_PACKET) return;
    if (awaitingPacket_) return;
    count_ = toHost ? ATAPI_IR_IO : 0;
    // A block of 2048 bytes shows as mid 0x00 and high 0x08.
    lbaMid_ = UBYTE(bytes);
    lbaHigh_ = UBYTE(bytes >> 8);
}

} // namespace tavro::hw
