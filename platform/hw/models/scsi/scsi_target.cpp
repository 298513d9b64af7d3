// The SCSI command set of the target core. Command blocks are read through their
// parameter bytes (the block after the operation code): p[0] is CDB byte 1.
#include "scsi_target.h"
#include "scsi_bytes.h"
#include <tavro/hw.h>
#include <algorithm>
#include <cstring>

namespace tavro::hw {
namespace {

using namespace scsi_bytes;
// Fixed-width text field: a string longer than n is cut, a shorter one is filled with spaces.
// "TAVRO" in 8 columns becomes the five letters and three spaces, so the fields after it keep
// their offsets.
void PutText(std::vector<UBYTE> &v, const std::string &s, size_t n) {
    for (size_t i = 0; i < n; i++) v.push_back(UBYTE(i < s.size() ? s[i] : ' '));
}

// kAllPages is not a page of its own: ModePages answers it with every page the drive has.
constexpr UBYTE kCachingPage = 0x08, kNotchPage = 0x0C, kAudioControlPage = 0x0E, kCdCapabilitiesPage = 0x2A,
                kAllPages = 0x3F;

// Minutes, seconds and frames of a block address (which counts from the end of the
// 2-second pre-gap), and back.
void PutMsf(std::vector<UBYTE> &v, ULONG lba) {
    // Block 0 becomes 150 frames, that is 0:02:00. The leading zero byte written below makes the
    // field four bytes, the same width as a Put32 address, so both forms fit the same descriptors.
    ULONG f = lba + 150;
    v.insert(v.end(), {0, UBYTE(f / (75 * 60)), UBYTE(f / 75 % 60), UBYTE(f % 75)});
}
// The exact inverse of the three time bytes, with the pre-gap still counted: 0:02:00 gives 150,
// and the caller takes kLeadIn off to get a block address.
ULONG MsfFrames(const UBYTE *p) { return (ULONG(p[0]) * 60 + p[1]) * 75 + p[2]; }

} // namespace

// Byte 0 is never zero in sense made here, and RequestSense relies on that: a zero first byte in
// sense_ means that nothing is pending.
std::array<UBYTE, 18> FixedSense(UBYTE key, UBYTE asc, UBYTE ascq) {
    std::array<UBYTE, 18> s{};
    s[0] = 0x70;
    s[2] = key & 0x0F;
    // Counts the bytes after this one: 18 in all less the 8 up to and including byte 7.
    s[7] = 10; // additional length
    s[12] = asc;
    s[13] = ascq;
    return s;
}

// The number in each row is how many bytes follow the operation code, so 5 stands for a 6-byte
// command block. Execute refuses shorter blocks by it, and the handlers index c.params without
// checks of their own; a row with too small a number would let them read past the block.
const CommandTable<ScsiTarget> ScsiTarget::kCommands(
    {
        {0x00, "TEST UNIT READY", 5, &ScsiTarget::TestUnitReady},
        {0x03, "REQUEST SENSE", 5, &ScsiTarget::RequestSense},
        {0x04, "FORMAT UNIT", 5, &ScsiTarget::FormatUnit},
        {0x08, "READ(6)", 5, &ScsiTarget::Read6},
        {0x0A, "WRITE(6)", 5, &ScsiTarget::Write6},
        {0x12, "INQUIRY", 5, &ScsiTarget::Inquiry},
        {0x15, "MODE SELECT(6)", 5, &ScsiTarget::ModeSelect6},
        {0x1A, "MODE SENSE(6)", 5, &ScsiTarget::ModeSense6},
        {0x1B, "START STOP UNIT", 5, &ScsiTarget::StartStop},
        {0x1E, "PREVENT ALLOW MEDIUM REMOVAL", 5, &ScsiTarget::PreventAllow},
        {0x25, "READ CAPACITY(10)", 9, &ScsiTarget::ReadCapacity10},
        {0x28, "READ(10)", 9, &ScsiTarget::Read10},
        {0x2A, "WRITE(10)", 9, &ScsiTarget::Write10},
        {0x35, "SYNCHRONIZE CACHE(10)", 9, &ScsiTarget::SynchronizeCache},
        {0x37, "READ DEFECT DATA(10)", 9, &ScsiTarget::ReadDefectData10},
        {0x3B, "WRITE BUFFER", 9, &ScsiTarget::WriteBuffer},
        {0x3C, "READ BUFFER", 9, &ScsiTarget::ReadBuffer},
        {0x41, "WRITE SAME(10)", 9, &ScsiTarget::WriteSame10},
        {0x42, "READ SUB-CHANNEL", 9, &ScsiTarget::ReadSubChannel},
        {0x43, "READ TOC", 9, &ScsiTarget::ReadToc},
        {0x47, "PLAY AUDIO MSF", 9, &ScsiTarget::PlayAudioMsf},
        {0x4B, "PAUSE/RESUME", 9, &ScsiTarget::PauseResume},
        {0x4D, "LOG SENSE", 9, &ScsiTarget::LogSense},
        {0x51, "READ DISC INFORMATION", 9, &ScsiTarget::ReadDiscInformation},
        {0x52, "READ TRACK INFORMATION", 9, &ScsiTarget::ReadTrackInformation},
        {0x55, "MODE SELECT(10)", 9, &ScsiTarget::ModeSelect10},
        {0x5A, "MODE SENSE(10)", 9, &ScsiTarget::ModeSense10},
        {0x88, "READ(16)", 15, &ScsiTarget::Read16},
        {0x8A, "WRITE(16)", 15, &ScsiTarget::Write16},
        {0x9E, "SERVICE ACTION IN(16)", 15, &ScsiTarget::ServiceAction16},
        {0xA8, "READ(12)", 11, &ScsiTarget::Read12},
        {0xAA, "WRITE(12)", 11, &ScsiTarget::Write12},
        {0xBB, "SET CD SPEED", 11, &ScsiTarget::SetCdSpeed},
    },
    &ScsiTarget::Unknown);

ScsiTarget::ScsiTarget(Kind kind, Identity identity) : kind_(kind), identity_(std::move(identity)) {}

// Whatever was in the tray is dropped, disc included, and any play ends. A null medium empties the
// drive and raises no unit attention.
void ScsiTarget::InsertMedium(std::unique_ptr<DiskImage> medium) {
    medium_ = std::move(medium);
    tray_.reset();
    audio_.reset();
    trayAudio_.reset();
    playState_ = kNoStatus;
    attention_ = medium_ != nullptr;
    attentionAsc_ = 0x28;
    // Loaded anew for each medium; NeedMedium counts it down.
    notReadyLeft_ = medium_ ? becomingReady : 0;
}

void ScsiTarget::InsertAudioDisc(std::shared_ptr<const AudioDisc> disc) {
    if (!disc) return InsertMedium(nullptr);
    // The medium gets one 2048-byte block per CD frame, so the block count equals the lead-out
    // address. InsertMedium clears audio_, so the disc must be stored after this call, and the
    // listeners are told only once it is in place.
    InsertMedium(std::make_unique<DiskImage>(disc->LeadOut(), 2048));
    audio_ = std::move(disc);
    DiscChanged();
}

// Hands over the medium in the drive or, when the drive is empty, the one ejected into the tray;
// null if there is neither. It does not look at prevent_, which holds back only the eject command.
std::unique_ptr<DiskImage> ScsiTarget::RemoveMedium() {
    attention_ = false;
    playState_ = kNoStatus;
    bool hadDisc = audio_ != nullptr;
    audio_.reset();
    trayAudio_.reset();
    // A disc that was already ejected was announced as gone by StartStop, so only one still in the
    // drive is reported here.
    if (hadDisc) DiscChanged();
    if (!medium_) return std::move(tray_);
    return std::move(medium_);
}

// Here the offsets count from the operation code, one higher than in the handlers' c.params. A
// block too short for its command gives 0, and Execute then refuses it.
ULONG ScsiTarget::DataOutLength(std::span<const UBYTE> cdb) const {
    if (cdb.empty()) return 0;
    const UBYTE *c = cdb.data();
    // Without a medium the size falls back to 512 so that the data phase still has a length; the
    // command itself then fails in NeedMedium.
    UQUAD block = medium_ ? medium_->BlockSize() : 512, blocks = 0;
    switch (c[0]) {
    // In the 6-byte form a count of 0 means 256 blocks, as in Write6; the longer forms take 0 as
    // no blocks.
    case 0x0A: blocks = cdb.size() >= 6 ? (c[4] ? c[4] : 256) : 0; break;
    case 0x2A: blocks = cdb.size() >= 10 ? Be16(c + 7) : 0; break;
    case 0xAA: blocks = cdb.size() >= 12 ? Be32(c + 6) : 0; break;
    case 0x8A: blocks = cdb.size() >= 16 ? Be32(c + 10) : 0; break;
    case 0x15: return cdb.size() >= 6 ? c[4] : 0;
    case 0x55: return cdb.size() >= 10 ? Be16(c + 7) : 0;
    case 0x04: return cdb.size() >= 6 && (c[1] & 0x10) ? 4 : 0; // the list header first
    case 0x3B: return cdb.size() >= 10 ? std::min<ULONG>(ULONG(c[6]) << 16 | Be16(c + 7), kLargestTransfer) : 0;
    // WRITE SAME sends a single block, whatever its count says.
    case 0x41: return cdb.size() >= 10 ? ULONG(block) : 0;
    default: return 0;
    }
    // The product is 64 bits wide: a 32-bit block count times the block size would wrap in 32 bits
    // and could pass the limit below.
    UQUAD bytes = blocks * block;
    return bytes > kLargestTransfer ? 0 : ULONG(bytes);
}

// The checks run in a fixed order: length of the command block, pending unit attention, running
// format, then the handler. A command stopped by one of the first three has not run at all, and
// the initiator has to send it again. Handlers report failure through Fail, which sets status_ and
// sense_, not by a return value.
UBYTE ScsiTarget::Execute(std::span<const UBYTE> cdb, std::span<const UBYTE> out, std::vector<UBYTE> &in) {
    in.clear();
    status_ = SCSI_GOOD;
    keepData_ = false;
    if (cdb.empty()) {
        Fail(SENSE_ILLEGAL_REQUEST, 0x20, 0x00);
        return status_;
    }
    CommandCall call;
    call.code = cdb[0];
    const auto *command = kCommands.Find(cdb[0]);
    // Only listed commands have a known length; an unlisted code has none to compare with.
    if (command && cdb.size() < size_t(command->params) + 1) {
        Fail(SENSE_ILLEGAL_REQUEST, 0x20, 0x00); // a block shorter than its command
        return status_;
    }
    call.params = cdb.subspan(1);
    out_ = out;
    // Sense data tell of the command before: any other command than REQUEST SENSE
    // clears them.
    if (cdb[0] != 0x03) sense_ = {};
    // A pending unit attention is reported once, by any command but INQUIRY and REQUEST SENSE.
    if (attention_ && cdb[0] != 0x12 && cdb[0] != 0x03) {
        // Cleared before the answer, so the same command succeeds when it is sent again.
        attention_ = false;
        Fail(SENSE_UNIT_ATTENTION, attentionAsc_, 0x00);
        return status_;
    }
    // INQUIRY and REQUEST SENSE still get through during a format; the latter is how a host
    // follows the progress.
    if (cdb[0] != 0x12 && cdb[0] != 0x03 && Formatting()) {
        ProgressSense();
        return status_;
    }
    kCommands.Run(*this, call);
    in = std::move(call.results);
    // The span only points into the caller's buffer, so it is let go once the command is done.
    out_ = {};
    // A failed command sends no data, even if its handler had already filled some in, as
    // ReadBlocks has when the medium cannot be read. Recovered sets keepData_ to be exempt.
    if (status_ != SCSI_GOOD && !keepData_) in.clear();
    return status_;
}

void ScsiTarget::Recovered(UBYTE asc, UBYTE ascq) {
    Fail(SENSE_RECOVERED_ERROR, asc, ascq);
    keepData_ = true;
}

// Only records the failure; the handler must return by itself, and a second call replaces the
// first one's sense.
void ScsiTarget::Fail(UBYTE key, UBYTE asc, UBYTE ascq) {
    status_ = SCSI_CHECK_CONDITION;
    sense_ = FixedSense(key, asc, ascq);
}

// Has a side effect: each call on a medium that is still becoming ready uses up one refusal. With
// becomingReady at 2, two calls fail with 04/01 and the third passes. A handler should therefore
// call it once per command, and commands that never call it do not shorten the wait.
bool ScsiTarget::NeedMedium() {
    if (!medium_) {
        Fail(SENSE_NOT_READY, 0x3A, 0x00);
        return false;
    }
    if (notReadyLeft_) {
        notReadyLeft_--;
        Fail(SENSE_NOT_READY, 0x04, 0x01);
        return false;
    }
    return true;
}

bool ScsiTarget::SixByteRefused() {
    if (acceptsSixByte) return false;
    Fail(SENSE_ILLEGAL_REQUEST, 0x20, 0x00);
    return true;
}

// The whole answer is the status NeedMedium leaves behind.
void ScsiTarget::TestUnitReady(CommandCall &) { NeedMedium(); }

void ScsiTarget::RequestSense(CommandCall &c) {
    if (Formatting()) ProgressSense();
    // REQUEST SENSE itself succeeds even when it reports a failure. The reset must come after
    // ProgressSense, which serves Execute as a way to end a command with an error.
    status_ = SCSI_GOOD;
    std::array<UBYTE, 18> s = sense_[0] ? sense_ : FixedSense(SENSE_NONE, 0, 0);
    // An empty removable drive tells of its missing medium even when no command has failed before;
    // pending sense goes first.
    if (!medium_ && !sense_[0] && identity_.removable) s = FixedSense(SENSE_NOT_READY, 0x3A, 0x00);
    c.results.assign(s.begin(), s.end());
    Trim(c.results, c.params[3]);
    sense_ = {};
}

// The standard answer is 36 bytes: 8 of header, then 8, 16 and 4 of text. The additional length of
// 31 counts what follows byte 4 and stays the same when the answer is cut.
void ScsiTarget::Inquiry(CommandCall &c) {
    if (c.params[0] & 0x01) return VitalProductData(c);
    std::vector<UBYTE> &v = c.results;
    v.push_back(UBYTE(identity_.qualifier << 5 | PeripheralType()));
    v.push_back(identity_.removable ? 0x80 : 0x00);
    v.push_back(identity_.version);
    v.push_back(identity_.responseFormat);
    v.push_back(31); // additional length
    v.insert(v.end(), {0, 0, 0});
    PutText(v, identity_.vendor, 8);
    PutText(v, identity_.product, 16);
    PutText(v, identity_.revision, 4);
    Trim(v, Be16(c.params.data() + 2));
}

// `known` tells a page the drive lacks from one it has, and the mode sense commands refuse the
// former with 24/00. Each block below answers both its own code and kAllPages, so a request for
// all pages gets them in the order of the code.
std::vector<UBYTE> ScsiTarget::ModePages(UBYTE page, bool &known) const {
    std::vector<UBYTE> v;
    known = false;
    if (page == kCachingPage || page == kAllPages) {
        known = true;
        v.insert(v.end(), {kCachingPage, 18, UBYTE(writeCache ? 0x04 : 0x00)});
        // Three bytes are in place, and 17 zeros make the 20 that a page length of 18 calls for:
        // the length leaves out the code and length bytes.
        v.resize(v.size() + 17, 0);
    }
    if (kind_ == Kind::Cdrom && (page == kAudioControlPage || page == kAllPages)) {
        known = true;
        // Immediate play; output port 0 carries channel 0, port 1 channel 1.
        const UBYTE audio[] = {kAudioControlPage, 14, 0x04, 0, 0, 0, 0, 0, 0x01, volume[0], 0x02, volume[1], 0, 0, 0, 0};
        v.insert(v.end(), std::begin(audio), std::end(audio));
    }
    if (kind_ == Kind::Cdrom && (page == kCdCapabilitiesPage || page == kAllPages)) {
        known = true;
        // Reads CD-R/RW, ejects, locks; 24x read, 24x write.
        const UBYTE caps[] = {kCdCapabilitiesPage, 18, 0x03, 0x00, 0x00, 0x00, 0x29, 0x00, 0x0E, 0x88, 0x01, 0x00,
                              0x00, 0x40, 0x0E, 0x88, 0x00, 0x00, 0x00, 0x00};
        v.insert(v.end(), std::begin(caps), std::end(caps));
    }
    for (const auto &[code, bytes] : extraPages)
        if (page == code || page == kAllPages) {
            known = true;
            v.insert(v.end(), bytes.begin(), bytes.end());
        }
    if (notches) {
        if (page == kNotchPage || page == kAllPages) {
            known = true;
            UWORD max = notches->maxNotches, active = notches->active;
            // The third byte, 0x80, and the notch numbers are followed by zeros up to 24 bytes,
            // the last eight of which hold the page bitmap.
            std::vector<UBYTE> n = {kNotchPage, 22, 0x80, 0, UBYTE(max >> 8), UBYTE(max), UBYTE(active >> 8), UBYTE(active)};
            n.resize(24, 0);
            // One bit per notched page code, counted from the end of the page: code 0x0C has 12 /
            // 8 = 1 and 12 % 8 = 4, so it sets bit 4 of byte 22. Codes up to 0x3F fill bytes 16 to
            // 23.
            for (const auto &entry : notches->byNotch) n[23 - entry.first / 8] |= UBYTE(1 << (entry.first % 8));
            v.insert(v.end(), n.begin(), n.end());
        }
        // A notched page is given with the active notch's values only, and is left out when it has
        // none for that notch.
        for (const auto &[code, values] : notches->byNotch)
            if ((page == code || page == kAllPages) && notches->active < values.size()) {
                known = true;
                v.insert(v.end(), values[notches->active].begin(), values[notches->active].end());
            }
    }
    return v;
}

// The 4-byte header carries no block descriptors, so the pages follow at once. Its first byte
// counts everything after itself: the other 3 header bytes and the pages.
void ScsiTarget::ModeSense6(CommandCall &c) {
    if (SixByteRefused()) return;
    bool known;
    std::vector<UBYTE> pages = PageVariant(c.params[1] >> 6, c.params[1] & 0x3F, known);
    // PageVariant can refuse the request by itself, so its sense must be kept and not replaced by
    // the 24/00 below.
    if (status_ != SCSI_GOOD) return;
    if (!known) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    c.results = {UBYTE(pages.size() + 3), 0, UBYTE(medium_ && medium_->ReadOnly() ? 0x80 : 0), 0};
    c.results.insert(c.results.end(), pages.begin(), pages.end());
    Trim(c.results, c.params[3]);
}

void ScsiTarget::ModeSense10(CommandCall &c) {
    if (!acceptsModeSense10) return Fail(SENSE_ILLEGAL_REQUEST, 0x20, 0x00);
    bool known;
    std::vector<UBYTE> pages = PageVariant(c.params[1] >> 6, c.params[1] & 0x3F, known);
    if (status_ != SCSI_GOOD) return;
    if (!known) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    // The 2-byte length leaves itself out: 6 more header bytes and the pages.
    Put16(c.results, ULONG(pages.size() + 6));
    c.results.insert(c.results.end(), {0, UBYTE(medium_ && medium_->ReadOnly() ? 0x80 : 0), 0, 0, 0, 0});
    c.results.insert(c.results.end(), pages.begin(), pages.end());
    Trim(c.results, Be16(c.params.data() + 6));
}

// Takes the pages one after another and stops at the first whose length runs past the list; those
// before it stay applied. Pages the drive does not know are stepped over without an error.
void ScsiTarget::ApplyModePages(std::span<const UBYTE> pages) {
    size_t at = 0;
    while (at + 2 <= pages.size()) {
        // The top two bits of the first byte are not part of the page code.
        UBYTE page = pages[at] & 0x3F, length = pages[at + 1];
        if (at + 2 + length > pages.size()) break;
        if (page == kCachingPage && length >= 1) writeCache = pages[at + 2] & 0x04;
        if (page == kNotchPage && notches && length >= 6) {
            // Takes effect at once, so a notched page later in the same list changes the values of
            // the newly chosen notch. A notch above the highest is ignored.
            UWORD active = UWORD(pages[at + 6] << 8 | pages[at + 7]);
            if (active <= notches->maxNotches) notches->active = active;
        }
        std::vector<UBYTE> *values = nullptr;
        if (auto extra = extraPages.find(page); extra != extraPages.end()) values = &extra->second;
        if (notches)
            if (auto n = notches->byNotch.find(page); n != notches->byNotch.end() && notches->active < n->second.size())
                values = &n->second[notches->active];
        // A page is taken only at exactly the stored length, which counts the two header bytes as
        // well.
        if (values && values->size() == size_t(length) + 2) {
            // Only the bits the page lets change take the new values.
            auto mask = changeablePages.find(page);
            for (size_t i = 2; i < values->size(); i++) {
                // A page without a mask, or a byte past the mask's end, cannot be changed. With
                // mask 0xF0, old value 0x12 and new value 0x34 the result is 0x02 | 0x30 = 0x32.
                UBYTE m = mask != changeablePages.end() && i < mask->second.size() ? mask->second[i] : 0;
                (*values)[i] = UBYTE(((*values)[i] & ~m) | (pages[at + i] & m));
            }
        }
        // Bytes 9 and 11 are where ModePages puts the volumes; a length of 10 is the least that
        // reaches byte 11.
        if (page == kAudioControlPage && kind_ == Kind::Cdrom && length >= 10) {
            volume[0] = pages[at + 9];
            volume[1] = pages[at + 11];
        }
        at += 2 + length;
    }
}

void ScsiTarget::ModeSelect6(CommandCall &) {
    if (SixByteRefused()) return;
    // Kept before any check, so lists that are too short to apply are recorded too.
    modeSelects.emplace_back(out_.begin(), out_.end());
    if (out_.size() < 4) return;
    // Byte 3 is the length of the block descriptors, which are skipped unread: with 8 there, the
    // pages start at byte 12.
    size_t skip = 4 + out_[3];
    if (skip <= out_.size()) ApplyModePages(out_.subspan(skip));
}

void ScsiTarget::ModeSelect10(CommandCall &) {
    modeSelects.emplace_back(out_.begin(), out_.end());
    if (out_.size() < 8) return;
    // The longer header is 8 bytes and has its descriptor length in bytes 6 and 7.
    size_t skip = 8 + Be16(out_.data() + 6);
    if (skip <= out_.size()) ApplyModePages(out_.subspan(skip));
}

void ScsiTarget::StartStop(CommandCall &c) {
    bool start = c.params[3] & 0x01, loadEject = c.params[3] & 0x02;
    if (!loadEject) {
        if (start) NeedMedium();
        else StopPlay(); // a stopped spindle ends the play
        return;
    }
    if (!identity_.removable) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    if (start) {
        if (!medium_ && tray_) {
            // The disc is taken out first because InsertMedium clears trayAudio_, and put into
            // audio_ afterwards because it clears that as well. Loading through InsertMedium also
            // raises the unit attention and the becoming-ready count again.
            std::shared_ptr<const AudioDisc> disc = std::move(trayAudio_);
            InsertMedium(std::move(tray_));
            audio_ = std::move(disc);
            if (audio_) DiscChanged();
        }
        return;
    }
    if (prevent_) return Fail(SENSE_ILLEGAL_REQUEST, 0x53, 0x02); // medium removal prevented
    playState_ = kNoStatus;
    if (medium_) {
        tray_ = std::move(medium_);
        // Moving leaves audio_ null, so DiscChanged reports an empty drive. The disc waits beside
        // its medium for the next load.
        trayAudio_ = std::move(audio_);
        if (trayAudio_) DiscChanged();
    }
    // An eject also drops a pending unit attention, since the medium it told of is no longer in
    // the drive.
    attention_ = false;
}

void ScsiTarget::PreventAllow(CommandCall &c) { prevent_ = c.params[3] & 0x01; }

void ScsiTarget::ReadCapacity10(CommandCall &c) {
    if (!NeedMedium()) return;
    // The answer is the address of the last block, not the count: 1000 blocks give 999. An empty
    // medium gives 0, as the subtraction would wrap.
    UQUAD last = medium_->Blocks() ? medium_->Blocks() - 1 : 0;
    // A last block beyond 32 bits is reported as all ones, which sends the host to READ
    // CAPACITY(16).
    Put32(c.results, last > 0xFFFFFFFFull ? 0xFFFFFFFFu : ULONG(last));
    Put32(c.results, reportedBlockSize ? *reportedBlockSize : medium_->BlockSize());
}

void ScsiTarget::ServiceAction16(CommandCall &c) {
    // The low five bits choose the service; other services are refused like an unknown command.
    if ((c.params[0] & 0x1F) != 0x10) return Unknown(c); // READ CAPACITY(16) only
    if (!NeedMedium()) return;
    UQUAD last = medium_->Blocks() ? medium_->Blocks() - 1 : 0;
    Put32(c.results, ULONG(last >> 32));
    Put32(c.results, ULONG(last));
    Put32(c.results, medium_->BlockSize());
    c.results.resize(32, 0);
    Trim(c.results, Be32(c.params.data() + 9));
}

// The caller must have checked for a medium. With 512-byte blocks the limit is 32,768 blocks, and
// exactly that many still fit.
bool ScsiTarget::TransferFits(ULONG count) {
    if (UQUAD(count) * medium_->BlockSize() <= kLargestTransfer) return true;
    Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    return false;
}

void ScsiTarget::ReadBlocks(CommandCall &c, UQUAD lba, ULONG count) {
    if (!NeedMedium()) return;
    // Written as a subtraction because lba + count could wrap with a 64-bit address. The first
    // test keeps the subtraction from going below zero; a count of 0 at the very end passes.
    if (lba > medium_->Blocks() || count > medium_->Blocks() - lba) return Fail(SENSE_ILLEGAL_REQUEST, 0x21, 0x00);
    // Must come before the resize, which would otherwise allocate whatever size the host names.
    if (!TransferFits(count)) return;
    c.results.resize(size_t(count) * medium_->BlockSize());
    if (!medium_->Read(lba, count, c.results.data())) Fail(SENSE_MEDIUM_ERROR, 0x11, 0x00);
}

void ScsiTarget::WriteBlocks(UQUAD lba, ULONG count) {
    if (!NeedMedium()) return;
    if (medium_->ReadOnly()) return Fail(SENSE_DATA_PROTECT, 0x27, 0x00);
    if (lba > medium_->Blocks() || count > medium_->Blocks() - lba) return Fail(SENSE_ILLEGAL_REQUEST, 0x21, 0x00);
    if (!TransferFits(count)) return;
    // Every byte the command names must have come: a short data-out writes nothing.
    if (out_.size() < UQUAD(count) * medium_->BlockSize()) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    // Runs after all the checks, so it sees only writes that are about to be tried, but before the
    // outcome is known: a write that then fails on the medium has been reported too.
    if (onWrite) onWrite(lba, count, out_.first(size_t(count) * medium_->BlockSize()));
    if (!medium_->Write(lba, count, out_.data())) Fail(SENSE_MEDIUM_ERROR, 0x0C, 0x00);
}

void ScsiTarget::Read6(CommandCall &c) {
    if (SixByteRefused()) return;
    const UBYTE *p = c.params.data();
    // The address has 21 bits, the top five of them in the first parameter byte, and a count of 0
    // means 256 blocks.
    ReadBlocks(c, ULONG(p[0] & 0x1F) << 16 | Be16(p + 1), p[3] ? p[3] : 256);
}
void ScsiTarget::Read10(CommandCall &c) { ReadBlocks(c, Be32(c.params.data() + 1), Be16(c.params.data() + 6)); }
void ScsiTarget::Read12(CommandCall &c) { ReadBlocks(c, Be32(c.params.data() + 1), Be32(c.params.data() + 5)); }
void ScsiTarget::Read16(CommandCall &c) { ReadBlocks(c, Be64(c.params.data() + 1), Be32(c.params.data() + 9)); }
void ScsiTarget::Write6(CommandCall &c) {
    if (SixByteRefused()) return;
    const UBYTE *p = c.params.data();
    WriteBlocks(ULONG(p[0] & 0x1F) << 16 | Be16(p + 1), p[3] ? p[3] : 256);
}
void ScsiTarget::Write10(CommandCall &c) { WriteBlocks(Be32(c.params.data() + 1), Be16(c.params.data() + 6)); }
void ScsiTarget::Write12(CommandCall &c) { WriteBlocks(Be32(c.params.data() + 1), Be32(c.params.data() + 5)); }
void ScsiTarget::Write16(CommandCall &c) { WriteBlocks(Be64(c.params.data() + 1), Be32(c.params.data() + 9)); }

void ScsiTarget::SynchronizeCache(CommandCall &) { NeedMedium(); }

// Format 0 of one data track: track 1 from block 0 and the lead-out, as LBA or as
// minutes, seconds and frames (75 frames a second, 2 seconds of pre-gap).
void ScsiTarget::ReadToc(CommandCall &c) {
    if (kind_ != Kind::Cdrom) return Unknown(c);
    if (!NeedMedium()) return;
    UBYTE format = c.params[1] & 0x0F;
    // The format may also come in the top two bits of the last command byte; they count only when
    // the usual field is 0.
    if (format == 0 && (c.params[8] >> 6)) format = c.params[8] >> 6;
    if (format == 4) return ReadAtip(c);
    if (format != 0) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    bool msf = c.params[0] & 0x02;
    UBYTE from = c.params[5];
    if (audio_) return AudioToc(c, msf, from);
    // With a single data track the valid starting points are 0 and 1, both meaning track 1, and
    // 0xAA for the lead-out alone.
    if (from > 1 && from != 0xAA) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    auto address = [&](std::vector<UBYTE> &v, ULONG lba) {
        if (!msf) return Put32(v, lba);
        ULONG f = lba + 150;
        v.insert(v.end(), {0, UBYTE(f / (75 * 60)), UBYTE(f / 75 % 60), UBYTE(f % 75)});
    };
    std::vector<UBYTE> d;
    if (from <= 1) {
        d.insert(d.end(), {0, 0x14, 1, 0});
        address(d, 0);
    }
    d.insert(d.end(), {0, 0x14, 0xAA, 0});
    address(d, ULONG(medium_->Blocks()));
    // The length leaves out its own two bytes but counts the first and last track numbers after
    // it: two 8-byte descriptors give 18, in an answer of 20 bytes.
    Put16(c.results, ULONG(d.size() + 2));
    c.results.insert(c.results.end(), {1, 1});
    c.results.insert(c.results.end(), d.begin(), d.end());
    Trim(c.results, Be16(c.params.data() + 6));
}

// The primary list (byte 2 bit 4), the grown one (bit 3), or just the header when neither
// is asked for; cut to the allocation length.
void ScsiTarget::ReadDefectData10(CommandCall &c) {
    UBYTE which = c.params[1];
    bool primary = which & 0x10, grown = which & 0x08;
    const DefectList &list = primary ? primaryDefects : grownDefects;
    std::vector<UBYTE> answer;
    if (primary || grown) answer = list.entries;
    ULONG length = ULONG(answer.size());
    c.results = {0, UBYTE((which & 0x18) | (list.format & 7)), UBYTE(length >> 8), UBYTE(length)};
    c.results.insert(c.results.end(), answer.begin(), answer.end());
    ULONG allocation = ULONG(c.params[6]) << 8 | c.params[7];
    if (c.results.size() > allocation) c.results.resize(allocation);
    // Comes last because it only marks the answer: the list in c.results is still sent, with CHECK
    // CONDITION after it.
    if (flagsOtherDefectFormat && (primary || grown) && (which & 7) != (list.format & 7)) Recovered(0x1C, 0x00);
}

// A pressed disc: complete, not erasable.
void ScsiTarget::ReadDiscInformation(CommandCall &c) {
    if (kind_ != Kind::Cdrom) return Unknown(c);
    if (!NeedMedium()) return;
    c.results = {0, 32, UBYTE(0x0E | (erasable ? 0x10 : 0)), 1, 1, 1, 1};
    c.results.resize(32);
    // A complete disc has no lead-in or lead-out left to tell.
    std::fill(c.results.begin() + 16, c.results.begin() + 24, 0xFF);
    if (recordable) {
        const Recordable &r = *recordable;
        // Status 2 also sets the last session's bits to complete, which gives the same 0x0E as a
        // pressed disc; status 1 gives just 0x01.
        c.results[2] = UBYTE((r.status & 3) | (r.status == 2 ? 0x0C : 0) | (erasable ? 0x10 : 0));
        if (r.status != 2) {
            c.results[16] = 0;
            std::copy(r.leadIn, r.leadIn + 3, c.results.begin() + 17);
            // When the capacity is not known, the 0xFF bytes filled in above stay as the answer.
            if (r.capacity) c.results[20] = 0, c.results[21] = 79, c.results[22] = 59, c.results[23] = 74;
        }
    }
    Trim(c.results, Be16(c.params.data() + 6));
}

// Speeds in KB/s; 0xFFFF asks for the drive's most.
void ScsiTarget::SetCdSpeed(CommandCall &c) {
    if (kind_ != Kind::Cdrom) return Unknown(c);
    readSpeed = Be16(c.params.data() + 1);
    writeSpeed = Be16(c.params.data() + 3);
}

// The addresses are kept for a test to see. With an audio disc the drive plays: from the
// start (FF:FF:FF: where the play is) up to the end, which must not lie before it; a start
// equal to the end plays nothing. Data tracks do not play.
void ScsiTarget::PlayAudioMsf(CommandCall &c) {
    if (kind_ != Kind::Cdrom) return Unknown(c);
    if (!NeedMedium()) return;
    // Recorded before the addresses are checked, so refused plays show up here too.
    playFrom = ULONG(c.params[2]) << 16 | ULONG(c.params[3]) << 8 | c.params[4];
    playTo = ULONG(c.params[5]) << 16 | ULONG(c.params[6]) << 8 | c.params[7];
    if (!audio_) return;
    // Asked for before anything changes, since a play that is running gives the start for
    // FF:FF:FF. The pre-gap is added to it below so that both kinds of start go through the same
    // checks and subtraction.
    ULONG here = PlayPosition();
    ULONG from = playFrom == 0xFFFFFF ? here + AudioDisc::kLeadIn : MsfFrames(c.params.data() + 2);
    ULONG to = MsfFrames(c.params.data() + 5);
    // Addresses inside the pre-gap would wrap below zero in the unsigned subtraction.
    if (from < AudioDisc::kLeadIn || to < AudioDisc::kLeadIn) return Fail(SENSE_ILLEGAL_REQUEST, 0x21, 0x00);
    from -= AudioDisc::kLeadIn;
    to -= AudioDisc::kLeadIn;
    if (from > to || to > audio_->LeadOut()) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    if (from == to) {
        playState_ = kNoStatus;
        playAt_ = playEnd_ = from;
        return;
    }
    int track = audio_->TrackAt(from);
    if (track < 0 || audio_->tracks[size_t(track)].data) return Fail(SENSE_ILLEGAL_REQUEST, 0x64, 0x00);
    playAt_ = from;
    playEnd_ = to;
    playClock_ = Model::Now();
    playState_ = kPlaying;
}

// Worked out from the clock on demand, as nothing runs in the background. While playing, playAt_
// stays at the start and the elapsed time is added anew, so rounding does not build up: 2,000,000
// microseconds give 150 frames. Reaching the end also moves the state to kCompleted, so it must be
// called before playState_ is read.
ULONG ScsiTarget::PlayPosition() {
    if (playState_ != kPlaying) return playAt_;
    UQUAD frames = (Model::Now() - playClock_) * 75 / 1000000;
    if (frames >= playEnd_ - playAt_) {
        playAt_ = playEnd_;
        playState_ = kCompleted;
        return playAt_;
    }
    return playAt_ + ULONG(frames);
}

UBYTE ScsiTarget::PlayStatus() {
    // Called for its effect on playState_: a play whose time has run out turns to completed here.
    PlayPosition();
    return playState_;
}

void ScsiTarget::StopPlay() {
    PlayPosition();
    // A play that had already reached its end keeps kCompleted, so that READ SUB-CHANNEL can still
    // tell of it.
    if (playState_ == kPlaying || playState_ == kPaused) playState_ = kNoStatus;
}

void ScsiTarget::PauseResume(CommandCall &c) {
    if (kind_ != Kind::Cdrom) return Unknown(c);
    if (!NeedMedium()) return;
    ULONG at = PlayPosition();
    bool resume = c.params[7] & 0x01;
    if (resume) {
        if (playState_ != kPaused) return Fail(SENSE_ILLEGAL_REQUEST, 0x2C, 0x00); // command sequence error
        playState_ = kPlaying;
        // The time spent paused must not count, so the clock starts afresh from the playAt_ that
        // the pause stored.
        playClock_ = Model::Now();
        return;
    }
    if (playState_ == kPlaying) {
        playAt_ = at;
        playState_ = kPaused;
    } else if (playState_ != kPaused) {
        return Fail(SENSE_ILLEGAL_REQUEST, 0x2C, 0x00);
    }
}

// Sub-Q, format 1 (the current position) only. The status "play completed" is told once;
// then there is none to report.
void ScsiTarget::ReadSubChannel(CommandCall &c) {
    if (kind_ != Kind::Cdrom) return Unknown(c);
    if (!NeedMedium()) return;
    bool msf = c.params[0] & 0x02, subQ = c.params[1] & 0x40;
    UBYTE format = c.params[2];
    if (subQ && format != 1) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    // The position comes first, because asking for it may complete the play and so change the
    // status read next.
    ULONG at = PlayPosition();
    UBYTE status = audio_ ? playState_ : UBYTE(kNoStatus);
    if (playState_ == kCompleted) playState_ = kNoStatus;
    std::vector<UBYTE> &v = c.results;
    v = {0, status, 0, UBYTE(subQ ? 12 : 0)};
    if (subQ) {
        int track = audio_ ? audio_->TrackAt(at) : -1;
        // A finished play can stand at the lead-out, which belongs to no track; the last track is
        // reported then.
        if (audio_ && track < 0) track = int(audio_->tracks.size()) - 1;
        ULONG start = track >= 0 ? audio_->TrackStart(size_t(track)) : 0;
        bool data = track >= 0 && audio_->tracks[size_t(track)].data;
        v.insert(v.end(), {1, UBYTE(0x10 | (data ? 0x04 : 0x00)), UBYTE(track >= 0 ? audio_->firstTrack + track : 0), 1});
        auto address = [&](ULONG lba, bool relative) {
            if (!msf) return Put32(v, lba);
            if (!relative) return PutMsf(v, lba);
            v.insert(v.end(), {0, UBYTE(lba / (75 * 60)), UBYTE(lba / 75 % 60), UBYTE(lba % 75)});
        };
        address(at, false);
        // The position within the track takes no pre-gap. With the track at block 1000 and the
        // play at 1225, the address above is 0:18:25 (1375 frames) and this one 0:03:00 (225
        // frames).
        address(at - start, true);
    }
    Trim(v, Be16(c.params.data() + 6));
}

// Format 0 of an audio disc: every track from the one asked for, then the lead-out.
void ScsiTarget::AudioToc(CommandCall &c, bool msf, UBYTE from) {
    // The given bytes replace the whole answer, whatever format or starting track was asked for;
    // only the allocation length still applies.
    if (reportedToc) {
        c.results = *reportedToc;
        return Trim(c.results, Be16(c.params.data() + 6));
    }
    const AudioDisc &disc = *audio_;
    // Numbers run on from firstTrack: three tracks from 5 end at 7. The disc must have at least
    // one track, here and for tracks.back() below.
    const UBYTE last = UBYTE(disc.firstTrack + disc.tracks.size() - 1);
    if (from > last && from != 0xAA) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    std::vector<UBYTE> d;
    auto descriptor = [&](UBYTE control, UBYTE number, ULONG lba) {
        d.insert(d.end(), {0, UBYTE(0x10 | control), number, 0});
        if (msf) PutMsf(d, lba);
        else Put32(d, lba);
    };
    for (size_t t = 0; t < disc.tracks.size(); t++) {
        UBYTE number = UBYTE(disc.firstTrack + t);
        // A start of 0 gives every track. Asking for 6 on a disc with tracks 5 to 7 gives 6, 7 and
        // the lead-out, while the header still names 5 and 7.
        if (from != 0xAA && number >= from) descriptor(disc.tracks[t].data ? 0x04 : 0x00, number, disc.TrackStart(t));
    }
    descriptor(disc.tracks.back().data ? 0x04 : 0x00, 0xAA, disc.LeadOut());
    Put16(c.results, ULONG(d.size() + 2));
    c.results.insert(c.results.end(), {disc.firstTrack, last});
    c.results.insert(c.results.end(), d.begin(), d.end());
    Trim(c.results, Be16(c.params.data() + 6));
}

// Also called by handlers of listed commands that this kind of drive does not have, so a disk
// answers READ TOC just like a code that is not in the table.
void ScsiTarget::Unknown(CommandCall &) { Fail(SENSE_ILLEGAL_REQUEST, 0x20, 0x00); }

} // namespace tavro::hw
