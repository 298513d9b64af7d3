// The drive utilities of the target core: format, the data buffer, WRITE SAME, the
// temperature log page, recordable-disc information, vital product data and the page
// control of MODE SENSE.
#include "scsi_target.h"
#include "scsi_bytes.h"
#include <tavro/hw.h>
#include <algorithm>

namespace tavro::hw {
namespace {

using namespace scsi_bytes;

// kFormatData is a bit of CDB byte 1, while the two kList bits sit in byte 1 of the parameter
// list's header.
constexpr UBYTE kFormatData = 0x10, kListImmediate = 0x02, kListPattern = 0x08;
constexpr UBYTE kCachingPage = 0x08;

} // namespace

// The list comes as its header, then the pattern descriptor's header when the header says
// one follows, then the pattern, then the defect list.
ULONG ScsiTarget::MoreDataOut(std::span<const UBYTE> cdb, std::span<const UBYTE> got) const {
    // The answer is how many bytes to add to those got, with 0 meaning nothing more to fetch. A
    // list with a 4-byte pattern and 8 bytes of defects goes: 4 got, 4 more; 8 got, 12 more; 20
    // got, 0.
    if (cdb.size() < 6 || cdb[0] != 0x04 || !(cdb[1] & kFormatData) || got.size() < 4) return 0;
    ULONG defects = Be16(got.data() + 2);
    bool pattern = got[1] & kListPattern;
    if (!pattern) return got.size() == 4 ? defects : 0;
    if (got.size() == 4) return 4;
    if (got.size() == 8) {
        ULONG rest = Be16(got.data() + 6) + defects;
        return rest;
    }
    return 0;
}

// No timer drives the format: each call compares the clock with formatStart_ and clears
// formatRunning_ once the time is up. The failure test comes first, so a failure that is due wins
// over a finish due in the same call.
bool ScsiTarget::Formatting() {
    if (!formatRunning_) return false;
    UQUAD elapsed = Model::Now() - formatStart_;
    if (formatFailsAfter && elapsed >= formatFailsAfter) {
        formatRunning_ = false;
        formatFailed_ = true;
        Fail(SENSE_MEDIUM_ERROR, 0x31, 0x00);
        status_ = SCSI_GOOD; // told by the next REQUEST SENSE, or the next command
        return false;
    }
    if (elapsed >= formatMicros) formatRunning_ = false;
    return formatRunning_;
}

// NOT READY, format in progress, with the part done out of 65536 in bytes 16-17.
void ScsiTarget::ProgressSense() {
    UQUAD elapsed = Model::Now() - formatStart_;
    // A quarter of the time gives 16384, stored as 0x40, 0x00. The cap at 65535 keeps the value in
    // two bytes, and a formatMicros of 0 must not reach the division.
    ULONG progress = formatMicros ? ULONG(std::min<UQUAD>(elapsed * 65536 / formatMicros, 65535)) : 0;
    Fail(SENSE_NOT_READY, 0x04, 0x04);
    // Bit 7 of byte 15 marks the progress in the two bytes after it as valid.
    sense_[15] = 0x80;
    sense_[16] = UBYTE(progress >> 8);
    sense_[17] = UBYTE(progress);
}

void ScsiTarget::FormatUnit(CommandCall &c) {
    // The parameters start at CDB byte 1, so the opcode is put back in front. The record is made
    // before the checks, so formats also lists commands that are refused below.
    std::vector<UBYTE> cdb{0x04};
    cdb.insert(cdb.end(), c.params.begin(), c.params.begin() + 5);
    formats.push_back({cdb, std::vector<UBYTE>(out_.begin(), out_.end())});
    if (!NeedMedium()) return;
    if (formatRefusals) {
        formatRefusals--;
        return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    }
    if (medium_->ReadOnly()) return Fail(SENSE_DATA_PROTECT, 0x27, 0x00);
    bool data = c.params[0] & kFormatData;
    if (data && out_.size() < 4) return Fail(SENSE_ILLEGAL_REQUEST, 0x1A, 0x00);
    std::vector<UBYTE> pattern;
    if (data && (out_[1] & kListPattern)) {
        // The first size test guards the read of bytes 6-7, the pattern's length, in the second.
        if (out_.size() < 8 || out_.size() < 8 + Be16(out_.data() + 6)) return Fail(SENSE_ILLEGAL_REQUEST, 0x1A, 0x00);
        pattern.assign(out_.begin() + 8, out_.begin() + 8 + Be16(out_.data() + 6));
    }
    ULONG size = medium_->BlockSize();
    std::vector<UBYTE> block(size, 0);
    // The pattern starts afresh in each block: 3 bytes A B C fill it as A B C A B C and so on, cut
    // at the block's end. Without a pattern the block stays zero.
    if (!pattern.empty())
        for (ULONG i = 0; i < size; i++) block[i] = pattern[i % pattern.size()];
    // The medium is overwritten here and now, even for an immediate format; the clock started
    // below only delays the report that it is done.
    for (UQUAD lba = 0; lba < medium_->Blocks(); lba++)
        if (!medium_->Write(lba, 1, block.data())) return Fail(SENSE_MEDIUM_ERROR, 0x31, 0x01);
    formatFailed_ = false;
    if (data && (out_[1] & kListImmediate) && (formatMicros || formatFailsAfter)) {
        formatStart_ = Model::Now();
        formatRunning_ = true;
    }
}

// Buffer 0 only: modes 0 (a 4-byte header with the capacity, then data), 2 (data) and
// 3 (its descriptor); any other buffer has a descriptor of zeros.
void ScsiTarget::ReadBuffer(CommandCall &c) {
    UBYTE mode = c.params[0] & 0x1F, id = c.params[1];
    ULONG offset = Be24(c.params.data() + 2), length = Be24(c.params.data() + 5);
    ULONG capacity = ULONG(buffer.size());
    std::vector<UBYTE> &v = c.results;
    // The descriptor is a zero byte and the capacity in three bytes, high byte first: 0x010000
    // gives 00 01 00 00.
    if (mode == 3) {
        v = {0, 0, 0, 0};
        if (id == 0) v = {0, UBYTE(capacity >> 16), UBYTE(capacity >> 8), UBYTE(capacity)};
        return Trim(v, length);
    }
    if ((mode != 0 && mode != 2) || id != 0) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    if (mode == 0) {
        if (offset) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
        v = {0, UBYTE(capacity >> 16), UBYTE(capacity >> 8), UBYTE(capacity)};
    }
    // Testing offset against capacity first keeps the unsigned subtraction from wrapping. In mode
    // 0 the length also counts the 4-byte header, hence the 4 extra.
    if (offset > capacity || length > capacity - offset + (mode == 0 ? 4 : 0)) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    // A mode 0 length of 516 takes 512 bytes of data; a length of 4 or less takes none.
    ULONG take = mode == 0 ? (length > 4 ? length - 4 : 0) : length;
    v.insert(v.end(), buffer.begin() + offset, buffer.begin() + offset + take);
    // Flips bit 0 of the last byte in each whole group of four, in the answer and not in the
    // buffer. Mode 0 starts at 4 to leave the header intact.
    if (bufferCorrupts)
        for (size_t i = mode == 0 ? 4 : 0; i + 3 < v.size(); i += 4) v[i + 3] ^= 1;
    Trim(v, length);
}

void ScsiTarget::WriteBuffer(CommandCall &c) {
    UBYTE mode = c.params[0] & 0x1F, id = c.params[1];
    ULONG offset = Be24(c.params.data() + 2), length = Be24(c.params.data() + 5);
    ULONG capacity = ULONG(buffer.size());
    // With bufferWritable off, even a well-formed write is refused in the same way as an
    // unsupported mode.
    if ((mode != 0 && mode != 2) || id != 0 || !bufferWritable) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    const UBYTE *from = out_.data();
    if (mode == 0) {
        if (offset || length < 4) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
        from += 4;
        length -= 4;
    }
    // The length has already lost the header's 4 bytes in mode 0, so they are added back to
    // compare with what arrived.
    if (out_.size() < length + (mode == 0 ? 4 : 0) || offset > capacity || length > capacity - offset)
        return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    std::copy(from, from + length, buffer.begin() + offset);
}

// One block of data written over the blocks named; a count of 0 runs to the last block.
void ScsiTarget::WriteSame10(CommandCall &c) {
    if (!NeedMedium()) return;
    if (medium_->ReadOnly()) return Fail(SENSE_DATA_PROTECT, 0x27, 0x00);
    ULONG lba = Be32(c.params.data() + 1), count = Be16(c.params.data() + 6);
    UQUAD blocks = medium_->Blocks();
    // The subtraction is reached only when lba is not past blocks, so it cannot wrap.
    if (lba > blocks || count > blocks - lba) return Fail(SENSE_ILLEGAL_REQUEST, 0x21, 0x00);
    // On 1000 blocks, a start of 990 with count 0 becomes 10 blocks. writeSames then records this
    // resolved count, not the 0, and does so before the first write.
    if (count == 0) count = ULONG(blocks - lba);
    if (out_.size() < medium_->BlockSize()) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    writeSames.emplace_back(lba, count);
    for (ULONG i = 0; i < count; i++)
        if (!medium_->Write(lba + i, 1, out_.data())) return Fail(SENSE_MEDIUM_ERROR, 0x0C, 0x00);
}

// The temperature page (0Dh): parameter 0 the temperature, parameter 1 the reference.
void ScsiTarget::LogSense(CommandCall &c) {
    // The top two bits of the byte are the page control, which makes no difference here.
    UBYTE page = c.params[1] & 0x3F;
    if (page != 0x0D) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    // A preset page replaces the built one whole, header included. In the built one the length 12
    // covers two parameters of 6 bytes: a 2-byte code, a control byte, the length 2 and a 2-byte
    // value.
    if (temperaturePage) c.results = *temperaturePage;
    else c.results = {0x0D, 0, 0, 12, 0, 0, 0x03, 2, 0, temperature, 0, 1, 0x03, 2, 0, referenceTemperature};
    Trim(c.results, Be16(c.params.data() + 6));
}

void ScsiTarget::ReadAtip(CommandCall &c) {
    if (!recordable || !recordable->atip) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    const Recordable &r = *recordable;
    // The length field says 26 because it leaves out its own two bytes; the resize below fills the
    // rest of the 28 bytes with zeros.
    c.results = {0, 26, 0, 0, 0x80, 0, UBYTE(erasable ? 0x40 : 0), 0, r.leadIn[0], r.leadIn[1], r.leadIn[2], 0,
                 79, 59, 74, 0};
    c.results.resize(28);
    Trim(c.results, Be16(c.params.data() + 6));
}

// The invisible track of a recordable disc (or the disc's one track): free blocks at 24.
void ScsiTarget::ReadTrackInformation(CommandCall &c) {
    if (kind_ != Kind::Cdrom) return Unknown(c);
    if (!NeedMedium()) return;
    c.results.assign(28, 0);
    c.results[1] = 26;
    // A disc that is not recordable reports no free blocks rather than failing.
    ULONG free = recordable ? recordable->freeBlocks : 0;
    c.results[24] = UBYTE(free >> 24);
    c.results[25] = UBYTE(free >> 16);
    c.results[26] = UBYTE(free >> 8);
    c.results[27] = UBYTE(free);
    Trim(c.results, Be16(c.params.data() + 6));
}

void ScsiTarget::VitalProductData(CommandCall &c) {
    UBYTE page = c.params[1];
    ULONG allocation = Be16(c.params.data() + 2);
    if (vpdPages.empty()) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
    UBYTE head = UBYTE(identity_.qualifier << 5 | PeripheralType());
    // Page 0, the list of pages, is built from the map's keys unless the map supplies its own.
    // Pages 0x80 and 0x83 give a length of 3 and the list 00 80 83, as page 0 counts itself.
    if (page == 0 && !vpdPages.count(0)) {
        c.results = {head, 0, 0, UBYTE(vpdPages.size() + 1), 0};
        for (const auto &entry : vpdPages) c.results.push_back(entry.first);
    } else {
        auto found = vpdPages.find(page);
        if (found == vpdPages.end()) return Fail(SENSE_ILLEGAL_REQUEST, 0x24, 0x00);
        // A stored page goes out as it stands, so it must hold its own 4-byte header.
        c.results = found->second;
    }
    Trim(c.results, allocation);
}

// Current (0), changeable (1), default (2) or saved (3) values of the pages asked for.
std::vector<UBYTE> ScsiTarget::PageVariant(UBYTE control, UBYTE page, bool &known) {
    if (control == 3 && !savesPages) {
        // known is set although nothing is returned, so the empty result is not marked as an
        // unknown page.
        known = true;
        Fail(SENSE_ILLEGAL_REQUEST, 0x39, 0x00);
        return {};
    }
    std::vector<UBYTE> v = ModePages(page, known);
    // Saved values, where supported, are the current ones.
    if (control == 0 || control == 3) return v;
    // Each page is a code byte, a length byte and that many bytes of body: a length of 18 puts the
    // next page 20 bytes on. The clamp on body below covers a last page shorter than its length
    // says.
    for (size_t at = 0; at + 2 <= v.size(); at += 2 + v[at + 1]) {
        UBYTE code = v[at] & 0x3F;
        size_t body = std::min<size_t>(v[at + 1], v.size() - at - 2);
        const std::map<UBYTE, std::vector<UBYTE>> &given = control == 1 ? changeablePages : defaultPages;
        auto found = given.find(code);
        if (found != given.end()) {
            // The given pages are stored with their two header bytes, which are skipped; the code
            // and length stay those of the current page. Bytes that a given page lacks become 0.
            for (size_t i = 0; i < body; i++) v[at + 2 + i] = i + 2 < found->second.size() ? found->second[i + 2] : 0;
        } else if (control == 1) {
            // With no mask given, nothing in the page is changeable except the write cache bit of
            // the caching page.
            std::fill(v.begin() + at + 2, v.begin() + at + 2 + body, 0);
            if (code == kCachingPage && body) v[at + 2] = 0x04; // write cache enable
        } else if (code == kCachingPage && body) {
            v[at + 2] = 0x04; // the write cache is on from the factory
        }
    }
    return v;
}

} // namespace tavro::hw
