#ifndef TAVRO_HW_RADEON_EDID_H
#define TAVRO_HW_RADEON_EDID_H
// Monitors for the model's DDC buses: EDID blocks of our own making (version 1.3, one
// 128-byte block) and the serial EEPROM at I2C address 0x50 that holds one. The
// EEPROM answers random and sequential reads; writes are acknowledged and ignored (the
// part is write-protected, as monitors ship it).
#include <exec/types.h>
#include <string>
#include <vector>

namespace tavro::hw {

struct EdidMode {
    ULONG pixelClockKHz;
    UWORD hActive, hFront, hSync, hBack;
    UWORD vActive, vFront, vSync, vBack;
    bool hPositive = false, vPositive = false;
};

// The usual modes, for a monitor's preferred timing.
EdidMode EdidMode640x480();
EdidMode EdidMode1024x768();
EdidMode EdidMode1280x1024();

struct EdidDescription {
    std::string maker = "TAV"; // three capitals
    UWORD product = 0x0001;
    ULONG serial = 1;
    UBYTE week = 1;
    UWORD year = 2012;
    std::string name = "TAVRO CRT";   // up to 13 characters
    std::string serialText = "";      // up to 13 characters; empty: no serial descriptor
    bool digital = false;             // a digital input (DVI) rather than analogue
    UBYTE widthCm = 32, heightCm = 24;
    EdidMode preferred = EdidMode640x480();
    UBYTE minVHz = 50, maxVHz = 85, minHKHz = 30, maxHKHz = 70;
    UBYTE maxClockMHz = 140;          // rounded up to 10 MHz steps in the block
};

// The 128-byte block with its checksum.
std::vector<UBYTE> BuildEdid(const EdidDescription &d);

class I2cEeprom {
public:
    explicit I2cEeprom(std::vector<UBYTE> contents, UBYTE address = 0x50);
    // The bus after the master's outputs changed (true: it pulls that line low).
    void Drive(bool masterPullsClock, bool masterPullsData);
    bool ClockLine() const { return scl_; }
    bool DataLine() const { return sda_; }
    // Bytes read out since power-on (for tests that want to see the transfer happened).
    ULONG BytesSent() const { return sent_; }

private:
    enum class Phase : UBYTE { Idle, Receive, Transmit, Ignore };
    void Start();
    void Rising();
    void Falling();
    UBYTE Byte(ULONG at) const { return at < contents_.size() ? contents_[at] : 0xFF; }

    std::vector<UBYTE> contents_;
    UBYTE address_;
    bool scl_ = true, sda_ = true;
    bool masterData_ = false, pull_ = false;
    Phase phase_ = Phase::Idle;
    int clocks_ = 0;          // rising edges in the current byte, the ninth is the acknowledge
    UBYTE shift_ = 0;
    bool addressed_ = false;  // the address byte of this transfer has come
    bool wordAddressed_ = false;
    bool masterAck_ = false;
    ULONG pointer_ = 0, sent_ = 0;
};

} // namespace tavro::hw

#endif
