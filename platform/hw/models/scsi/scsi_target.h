#ifndef TAVRO_HW_SCSI_TARGET_H
#define TAVRO_HW_SCSI_TARGET_H
// The SCSI target core every drive model that speaks SCSI commands shares: the ATAPI CD
// drive, the SCSI host adapter's disks and CD drives, the CD player. It decodes a command
// block, moves blocks between the medium and the transport's buffers, and keeps the sense
// of the last failed command in fixed format.
#include <exec/types.h>
#include <tavro/hw_commands.h>
#include <ata/disk_image.h>
#include <scsi/audio_disc.h>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavro::hw {

// Status bytes and sense keys
constexpr UBYTE SCSI_GOOD = 0x00;
constexpr UBYTE SCSI_CHECK_CONDITION = 0x02;
constexpr UBYTE SENSE_NONE = 0x0, SENSE_RECOVERED_ERROR = 0x1, SENSE_NOT_READY = 0x2, SENSE_MEDIUM_ERROR = 0x3,
                SENSE_ILLEGAL_REQUEST = 0x5,
                SENSE_UNIT_ATTENTION = 0x6, SENSE_DATA_PROTECT = 0x7;

class ScsiTarget {
public:
    enum class Kind : UBYTE { Disk, Cdrom };
    struct Identity {
        std::string vendor = "TAVRO";
        std::string product = "VIRTUAL DISK";
        std::string revision = "1.0";
        bool removable = false;
        UBYTE version = 5;        // INQUIRY byte 2
        UBYTE responseFormat = 2; // INQUIRY byte 3, low nibble
        UBYTE qualifier = 0;      // INQUIRY byte 0 bits 7-5
        UBYTE deviceType = 0xFF;  // INQUIRY byte 0 bits 4-0; 0xFF: the kind's (0 disk, 5 CD)
    };
    ScsiTarget(Kind kind, Identity identity);

    Kind GetKind() const { return kind_; }
    // What INQUIRY reports; a test may make the drive an older one.
    Identity &GetIdentity() { return identity_; }
    UBYTE PeripheralType() const {
        return identity_.deviceType != 0xFF ? identity_.deviceType & 0x1F : kind_ == Kind::Disk ? 0x00 : 0x05;
    }
    // Drives on an ATAPI bus answer 6-byte READ, WRITE, MODE SENSE and MODE SELECT with
    // ILLEGAL REQUEST, as real ones do; hosts must send the 10-byte forms.
    bool acceptsSixByte = true;
    // After a medium goes in, this many commands answer NOT READY, becoming ready (04/01).
    ULONG becomingReady = 0;
    // A faulty drive: READ CAPACITY reports this block size instead of the medium's.
    std::optional<ULONG> reportedBlockSize;

    // The medium. Inserting one makes the next command answer UNIT ATTENTION, medium may
    // have changed (28/00); without one, commands that need it answer NOT READY, medium not
    // present (3A/00). An ejected medium stays in the tray: loading takes it in again.
    void InsertMedium(std::unique_ptr<DiskImage> medium);
    std::unique_ptr<DiskImage> RemoveMedium();
    // A reset of the bus the drive is on: the next command answers UNIT ATTENTION, power
    // on or reset (29/00).
    void BusReset() {
        attentionAsc_ = 0x29;
        attention_ = true;
    }
    // An audio disc goes in like any medium (its blocks are its frames); the drive's table of
    // contents, PLAY AUDIO, READ SUB-CHANNEL, PAUSE/RESUME and the audio control page then
    // work from its tracks. Ejecting keeps it in the tray with the medium.
    void InsertAudioDisc(std::shared_ptr<const AudioDisc> disc);
    const AudioDisc *Disc() const { return audio_.get(); }
    // Called whenever the disc in the drive changes (inserted, ejected, loaded, removed),
    // with the disc now in it or null: the CD file system's stand-in follows it.
    std::function<void(std::shared_ptr<const AudioDisc>)> onDiscChange;
    // Audio play: the sub-channel's audio status and where the play is (a block address
    // from 0), as the drive would report them now.
    enum AudioStatus : UBYTE { kPlaying = 0x11, kPaused = 0x12, kCompleted = 0x13, kStoppedByError = 0x14, kNoStatus = 0x15 };
    UBYTE PlayStatus();
    ULONG PlayPosition();
    // A faulty drive: READ TOC of an audio disc answers these bytes instead (its header
    // may name tracks the answer does not hold).
    std::optional<std::vector<UBYTE>> reportedToc;
    // The audio control page's volumes of output ports 0 and 1.
    UBYTE volume[2] = {255, 255};
    bool HasMedium() const { return medium_ != nullptr; }
    DiskImage *Medium() const { return medium_.get(); }
    bool Prevented() const { return prevent_; }

    // The most one command moves: the drive's buffer. A READ or WRITE asking for more is
    // refused before any data phase (ILLEGAL REQUEST, invalid field in CDB), so that no
    // block count makes the model hold more than that.
    static constexpr ULONG kLargestTransfer = 16u << 20;
    // The bytes the initiator sends with this command (its data-out phase): 0 for a
    // transfer the drive refuses by its length.
    ULONG DataOutLength(std::span<const UBYTE> cdb) const;
    // Further data-out bytes the drive asks for after those received so far: a format
    // parameter list tells its own length piece by piece.
    ULONG MoreDataOut(std::span<const UBYTE> cdb, std::span<const UBYTE> received) const;
    // Runs one command: the status byte; data-in goes to `in`.
    UBYTE Execute(std::span<const UBYTE> cdb, std::span<const UBYTE> out, std::vector<UBYTE> &in);
    // The sense of the last CHECK CONDITION (18 bytes, fixed format, current error); REQUEST
    // SENSE hands it out and clears it.
    const std::array<UBYTE, 18> &Sense() const { return sense_; }
    bool writeCache = true; // the caching page's WCE bit
    // Further mode pages the drive answers with, each whole (code, length, fields), by
    // page code: an older disk's geometry pages, say.
    std::map<UBYTE, std::vector<UBYTE>> extraPages;
    // The defect lists READ DEFECT DATA(10) hands out: the list's format (0 block, 4
    // bytes from index, 5 physical sector) and its entries as the drive sends them. A
    // list asked for in another format comes in the drive's own.
    struct DefectList {
        UBYTE format = 5;
        std::vector<UBYTE> entries;
    };
    DefectList primaryDefects, grownDefects;
    // Whether a list sent in another format than the one asked for ends with CHECK
    // CONDITION, recovered error 1C/00, as drives that say so do (the list still comes).
    bool flagsOtherDefectFormat = false;
    bool erasable = false;  // READ DISC INFORMATION: a rewritable disc
    // A recordable disc (CD-R/RW) instead of a pressed one: READ DISC INFORMATION reports
    // its status and lead-in, READ TOC format 4 its ATIP and READ TRACK INFORMATION its
    // free blocks.
    struct Recordable {
        UBYTE status = 0;           // disc status: 0 empty, 1 appendable, 2 complete
        UBYTE leadIn[3] = {97, 24, 0}; // lead-in start time: minute, second, frame
        bool atip = true;           // READ ATIP answers (else CHECK CONDITION, 05 24/00)
        bool capacity = true;       // the last possible lead-out is known (else FF FF FF)
        ULONG freeBlocks = 0;       // of the invisible track
    };
    std::optional<Recordable> recordable;

    // FORMAT UNIT. Every call is kept (command bytes and parameter list). The first
    // `formatRefusals` calls are refused (ILLEGAL REQUEST, invalid field in CDB); an
    // accepted one writes the initialization pattern (zeros without one) over the medium.
    // An immediate format (list byte 1 bit 1) takes `formatMicros` of the clock, during
    // which commands answer NOT READY, format in progress (04/04) with the progress in the
    // sense-key specific bytes; `formatFailsAfter` (when not 0) ends it early with MEDIUM
    // ERROR, medium format corrupted (31/00).
    struct FormatCall {
        std::vector<UBYTE> cdb, list;
    };
    std::vector<FormatCall> formats;
    ULONG formatRefusals = 0;
    UQUAD formatMicros = 0, formatFailsAfter = 0;
    bool Formatting();

    // The drive's data buffer for READ BUFFER and WRITE BUFFER (modes 0 and 2, buffer 0;
    // mode 3 describes it); `bufferCorrupts` flips one bit of every word read back.
    std::vector<UBYTE> buffer = std::vector<UBYTE>(65536);
    bool bufferCorrupts = false;
    bool bufferWritable = true; // else WRITE BUFFER ends in ILLEGAL REQUEST
    // WRITE SAME(10) calls, as block address and count.
    std::vector<std::pair<ULONG, ULONG>> writeSames;
    // Called with every block write (address, count, the data) before it goes to the medium.
    std::function<void(UQUAD, ULONG, std::span<const UBYTE>)> onWrite;
    // An older drive answers MODE SENSE(10) with ILLEGAL REQUEST.
    bool acceptsModeSense10 = true;

    // LOG SENSE page 0Dh: temperature and reference temperature (degrees Celsius);
    // `temperaturePage` replaces the page when set.
    UBYTE temperature = 35, referenceTemperature = 60;
    std::optional<std::vector<UBYTE>> temperaturePage;

    // Mode pages: the changeable mask of an extra page (all zeros when not given), its
    // default values (its current ones when not given); without `savesPages` saved
    // values are refused (ILLEGAL REQUEST, saving parameters not supported, 39/00).
    std::map<UBYTE, std::vector<UBYTE>> changeablePages, defaultPages;
    bool savesPages = true;
    // A notched disk: the notch page (0Ch) tells the highest notch and which pages differ by
    // notch; MODE SELECT of the notch page chooses the active notch, and a notched page
    // reads and takes the active notch's values (`byNotch[code][notch]`, each a whole page).
    struct Notches {
        UWORD maxNotches = 0;
        std::map<UBYTE, std::vector<std::vector<UBYTE>>> byNotch;
        UWORD active = 0;
    };
    std::optional<Notches> notches;
    // MODE SELECT parameter lists, as they came.
    std::vector<std::vector<UBYTE>> modeSelects;

    // Vital product data pages by code (each whole: byte 1 its code); page 00 is made
    // from the codes present. With none given INQUIRY with EVPD is refused.
    std::map<UBYTE, std::vector<UBYTE>> vpdPages;
    UWORD readSpeed = 0xFFFF, writeSpeed = 0xFFFF; // the last SET CD SPEED
    ULONG playFrom = 0, playTo = 0;                // the last PLAY AUDIO MSF, as MMSSFF

private:
    void TestUnitReady(CommandCall &c);
    void RequestSense(CommandCall &c);
    void Inquiry(CommandCall &c);
    void ModeSense6(CommandCall &c);
    void ModeSense10(CommandCall &c);
    void ModeSelect6(CommandCall &c);
    void ModeSelect10(CommandCall &c);
    void StartStop(CommandCall &c);
    void PreventAllow(CommandCall &c);
    void ReadCapacity10(CommandCall &c);
    void ServiceAction16(CommandCall &c);
    void Read6(CommandCall &c);
    void Read10(CommandCall &c);
    void Read12(CommandCall &c);
    void Read16(CommandCall &c);
    void Write6(CommandCall &c);
    void Write10(CommandCall &c);
    void Write12(CommandCall &c);
    void Write16(CommandCall &c);
    void SynchronizeCache(CommandCall &c);
    void ReadToc(CommandCall &c);
    void ReadDiscInformation(CommandCall &c);
    void SetCdSpeed(CommandCall &c);
    void ReadDefectData10(CommandCall &c);
    void PlayAudioMsf(CommandCall &c);
    void ReadSubChannel(CommandCall &c);
    void PauseResume(CommandCall &c);
    void AudioToc(CommandCall &c, bool msf, UBYTE from);
    void StopPlay();
    void DiscChanged() {
        if (onDiscChange) onDiscChange(audio_);
    }
    void Unknown(CommandCall &c);
    void FormatUnit(CommandCall &c);
    void ReadBuffer(CommandCall &c);
    void WriteBuffer(CommandCall &c);
    void WriteSame10(CommandCall &c);
    void LogSense(CommandCall &c);
    void ReadTrackInformation(CommandCall &c);
    void ReadAtip(CommandCall &c);
    void VitalProductData(CommandCall &c);
    void ProgressSense();
    std::vector<UBYTE> PageVariant(UBYTE control, UBYTE page, bool &known);

    bool NeedMedium();
    bool keepData_ = false; // the current command's CHECK CONDITION keeps its data
    void Fail(UBYTE key, UBYTE asc, UBYTE ascq);
    // CHECK CONDITION after the data: the command's answer is sent all the same.
    void Recovered(UBYTE asc, UBYTE ascq);
    void ReadBlocks(CommandCall &c, UQUAD lba, ULONG count);
    void WriteBlocks(UQUAD lba, ULONG count);
    bool TransferFits(ULONG count);
    std::vector<UBYTE> ModePages(UBYTE page, bool &known) const;
    void ApplyModePages(std::span<const UBYTE> pages);
    bool SixByteRefused();

    static const CommandTable<ScsiTarget> kCommands;
    Kind kind_;
    Identity identity_;
    std::unique_ptr<DiskImage> medium_, tray_;
    std::shared_ptr<const AudioDisc> audio_, trayAudio_;
    // The play: from a block to one before `playEnd_`, started (or resumed) at `playClock_`
    // of the clock's microseconds from `playAt_`.
    UBYTE playState_ = kNoStatus;
    ULONG playAt_ = 0, playEnd_ = 0;
    UQUAD playClock_ = 0;
    bool prevent_ = false;
    bool attention_ = false;
    UBYTE attentionAsc_ = 0x28;
    ULONG notReadyLeft_ = 0;
    UBYTE status_ = SCSI_GOOD;
    std::array<UBYTE, 18> sense_{};
    std::span<const UBYTE> out_; // the command's data-out
    UQUAD formatStart_ = 0;
    bool formatRunning_ = false, formatFailed_ = false;
};

// Fixed-format sense data of a current error.
std::array<UBYTE, 18> FixedSense(UBYTE key, UBYTE asc, UBYTE ascq);

} // namespace tavro::hw

#endif
