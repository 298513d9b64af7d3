// EDID blocks and the DDC EEPROM's side of the I2C protocol.
#include "edid.h"
#include <cmath>

namespace tavro::hw {
namespace {

void DetailedTiming(UBYTE *p, const EdidMode &m, UBYTE widthCm, UBYTE heightCm) {
    // The clock is stored in units of 10 kHz, low byte first: 65000 kHz gives 6500 = 0x1964, bytes
    // 64 19.
    ULONG clock = m.pixelClockKHz / 10;
    UWORD hBlank = UWORD(m.hFront + m.hSync + m.hBack), vBlank = UWORD(m.vFront + m.vSync + m.vBack);
    UWORD hMm = UWORD(widthCm * 10), vMm = UWORD(heightCm * 10);
    p[0] = UBYTE(clock);
    p[1] = UBYTE(clock >> 8);
    p[2] = UBYTE(m.hActive);
    p[3] = UBYTE(hBlank);
    // The upper four bits of two 12-bit values share a byte: 1024 active and 320 blank are 0x400
    // and 0x140, giving 0x41. Sizes from 4096 up don't fit.
    p[4] = UBYTE((m.hActive >> 8) << 4 | (hBlank >> 8));
    p[5] = UBYTE(m.vActive);
    p[6] = UBYTE(vBlank);
    p[7] = UBYTE((m.vActive >> 8) << 4 | (vBlank >> 8));
    p[8] = UBYTE(m.hFront);
    p[9] = UBYTE(m.hSync);
    p[10] = UBYTE((m.vFront & 0xF) << 4 | (m.vSync & 0xF));
    p[11] = UBYTE((m.hFront >> 8) << 6 | (m.hSync >> 8) << 4 | (m.vFront >> 4) << 2 | (m.vSync >> 4));
    p[12] = UBYTE(hMm);
    p[13] = UBYTE(vMm);
    p[14] = UBYTE((hMm >> 8) << 4 | (vMm >> 8));
    p[15] = p[16] = 0;
    // Digital separate syncs with their polarities.
    p[17] = UBYTE(0x18 | (m.vPositive ? 0x04 : 0) | (m.hPositive ? 0x02 : 0));
}

// Text is cut at 13 characters; a shorter one ends in a line feed and is padded with spaces, and
// one of exactly 13 has no line feed.
void TextDescriptor(UBYTE *p, UBYTE tag, const std::string &text) {
    p[0] = p[1] = p[2] = p[4] = 0;
    p[3] = tag;
    size_t n = text.size() < 13 ? text.size() : 13;
    for (size_t i = 0; i < 13; i++) p[5 + i] = i < n ? UBYTE(text[i]) : i == n ? 0x0A : 0x20;
}

// A fraction in steps of 1/1024: 0.640 becomes 655, whose low two bits, 3, and upper eight, 163,
// are stored apart by BuildEdid. v must stay below 1.
UWORD Chroma(double v) { return UWORD(std::lround(v * 1024)); }

} // namespace

EdidMode EdidMode640x480() { return {25175, 640, 16, 96, 48, 480, 10, 2, 33}; }
EdidMode EdidMode1024x768() { return {65000, 1024, 24, 136, 160, 768, 3, 6, 29}; }
EdidMode EdidMode1280x1024() { return {108000, 1280, 48, 112, 248, 1024, 1, 3, 38, true, true}; }

std::vector<UBYTE> BuildEdid(const EdidDescription &d) {
    std::vector<UBYTE> e(128, 0);
    static const UBYTE header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    for (int i = 0; i < 8; i++) e[size_t(i)] = header[i];
    // A is 1 and five bits hold a letter, so ABC packs to 0x443; a missing letter counts as 0. The
    // letters must be capitals.
    auto letter = [&](size_t i) { return i < d.maker.size() ? UWORD((d.maker[i] - 'A' + 1) & 0x1F) : UWORD(0); };
    UWORD maker = UWORD(letter(0) << 10 | letter(1) << 5 | letter(2));
    e[8] = UBYTE(maker >> 8);
    e[9] = UBYTE(maker);
    e[10] = UBYTE(d.product);
    e[11] = UBYTE(d.product >> 8);
    for (int i = 0; i < 4; i++) e[size_t(12 + i)] = UBYTE(d.serial >> (8 * i));
    e[16] = d.week;
    e[17] = UBYTE(d.year - 1990);
    e[18] = 1;
    e[19] = 3;
    e[20] = d.digital ? 0x80 : 0x08; // analogue: separate syncs
    e[21] = d.widthCm;
    e[22] = d.heightCm;
    e[23] = 120;  // gamma 2.2
    e[24] = 0x0E; // RGB colour, sRGB, the preferred timing is the first descriptor
    // sRGB primaries and white point, 10 bits each.
    const double xy[8] = {0.640, 0.330, 0.300, 0.600, 0.150, 0.060, 0.3127, 0.3290};
    UWORD c[8];
    for (int i = 0; i < 8; i++) c[i] = Chroma(xy[i]);
    e[25] = UBYTE((c[0] & 3) << 6 | (c[1] & 3) << 4 | (c[2] & 3) << 2 | (c[3] & 3));
    e[26] = UBYTE((c[4] & 3) << 6 | (c[5] & 3) << 4 | (c[6] & 3) << 2 | (c[7] & 3));
    for (int i = 0; i < 8; i++) e[size_t(27 + i)] = UBYTE(c[i] >> 2);
    e[35] = 0x20; // 640 x 480 at 60 Hz
    for (int i = 38; i < 54; i++) e[size_t(i)] = 0x01; // no standard timings
    DetailedTiming(&e[54], d.preferred, d.widthCm, d.heightCm);
    UBYTE *range = &e[72];
    range[3] = 0xFD;
    range[5] = d.minVHz;
    range[6] = d.maxVHz;
    range[7] = d.minHKHz;
    range[8] = d.maxHKHz;
    // Rounded up to the next 10 MHz: 108 is stored as 11, so the limit never falls below the given
    // one.
    range[9] = UBYTE((d.maxClockMHz + 9) / 10);
    range[10] = 0x00; // default formula
    range[11] = 0x0A;
    for (int i = 12; i < 18; i++) range[i] = 0x20;
    TextDescriptor(&e[90], 0xFC, d.name);
    if (d.serialText.empty()) {
        e[108 + 3] = 0x10; // a dummy descriptor
    } else {
        TextDescriptor(&e[108], 0xFF, d.serialText);
    }
    UBYTE sum = 0;
    // Must come after the other bytes are final: the last byte makes the sum of all 128 a multiple
    // of 256.
    for (int i = 0; i < 127; i++) sum = UBYTE(sum + e[size_t(i)]);
    e[127] = UBYTE(0x100 - sum);
    return e;
}

// ---- The EEPROM

I2cEeprom::I2cEeprom(std::vector<UBYTE> contents, UBYTE address) : contents_(std::move(contents)), address_(address) {}

void I2cEeprom::Drive(bool masterPullsClock, bool masterPullsData) {
    masterData_ = masterPullsData;
    // The data line first, at the clock level it had: a change while the clock is high
    // is a start or a stop condition.
    bool sda = !(masterData_ || pull_);
    if (sda != sda_) {
        sda_ = sda;
        if (scl_) {
            if (!sda_) Start();
            else phase_ = Phase::Idle, pull_ = false; // stop
        }
    }
    bool scl = !masterPullsClock;
    if (scl != scl_) {
        scl_ = scl;
        if (scl_) Rising();
        else Falling();
    }
    // Either side can pull the line low. Falling may have changed pull_, and the new level is
    // stored without a start or stop check, as the clock is low then.
    sda_ = !(masterData_ || pull_);
}

void I2cEeprom::Start() {
    // pointer_ is kept, so a read after a repeated start begins at the word address just written.
    phase_ = Phase::Receive;
    clocks_ = 0;
    shift_ = 0;
    addressed_ = false;
    pull_ = false;
}

void I2cEeprom::Rising() {
    // A byte takes nine clocks; the ninth is the acknowledge and must not be shifted in as data.
    if (phase_ == Phase::Receive && clocks_ < 8) shift_ = UBYTE(shift_ << 1 | (sda_ ? 1 : 0));
    if (phase_ == Phase::Transmit && clocks_ == 8) masterAck_ = !sda_;
    if (phase_ == Phase::Receive || phase_ == Phase::Transmit) clocks_++;
}

// The slave changes its data output only while the clock is low.
void I2cEeprom::Falling() {
    if (phase_ == Phase::Receive) {
        if (clocks_ == 8) {
            bool ack = true;
            if (!addressed_) {
                addressed_ = true;
                // Seven address bits, then the read bit: with address 0x50, 0xA0 opens a write and
                // 0xA1 a read.
                ack = (shift_ >> 1) == address_;
                if (ack && (shift_ & 1)) {
                    wordAddressed_ = false;
                    pull_ = true;
                    return; // the next falling edge starts sending
                }
                wordAddressed_ = ack ? false : wordAddressed_;
                if (!ack) phase_ = Phase::Ignore;
            } else if (!wordAddressed_) {
                pointer_ = shift_;
                wordAddressed_ = true;
            } // further bytes are writes, which a write-protected part drops
            pull_ = ack;
        } else if (clocks_ == 9) {
            pull_ = false;
            // The address byte with its read bit is still in shift_. A word address of the same
            // value isn't mistaken for it, because receiving one sets wordAddressed_.
            if (addressed_ && !wordAddressed_ && phase_ == Phase::Receive && (shift_ & 1) && (shift_ >> 1) == address_) {
                phase_ = Phase::Transmit;
                clocks_ = 0;
                // The top bit goes out on this edge, ready for the next rising one; pulling low
                // sends a 0.
                pull_ = !(Byte(pointer_) & 0x80);
                return;
            }
            clocks_ = 0;
            shift_ = 0;
        }
        return;
    }
    if (phase_ != Phase::Transmit) return;
    if (clocks_ < 8) {
        pull_ = !((Byte(pointer_) >> (7 - clocks_)) & 1);
    } else if (clocks_ == 8) {
        pull_ = false; // the master's acknowledge
    } else {
        sent_++;
        // Wraps after 256 bytes. Sending goes on while the master acknowledges; otherwise the part
        // stays silent until the next start.
        pointer_ = (pointer_ + 1) & 0xFF;
        clocks_ = 0;
        if (masterAck_) pull_ = !(Byte(pointer_) & 0x80);
        else phase_ = Phase::Ignore;
    }
}

} // namespace tavro::hw
