#ifndef TAVRO_HW_SMIAUDIO_CHIP_H
#define TAVRO_HW_SMIAUDIO_CHIP_H
// The audio part of the multimedia chip (registers in smiaudio_regs.h): an 8051 core that
// runs the program the host loads into its 16 KB memory, the doorbell and the host
// interrupt, the AC97 link with its codec, and the link's PCM output caught frame by frame
// (in memory and, when asked, in a raw file of 16-bit little-endian stereo frames). The
// codec's ADC records from a raw file of the same form (silence without one, or past its
// end): the received PCM slots hold one frame, and the next is latched once the program
// has read the current one (the last byte of slot 4), so a recording starts at the file's
// first frame.
// The 8051 runs on the virtual clock at 576 machine cycles per 48 kHz frame; every host
// access first brings it up to the present (by at most 10 ms of its time: on real time a
// host too slow for it makes it fall behind the clock instead).
// Fault switches: the codec's corruptWrites (read-back differs), a codec that never
// answers (silentCodec: reads never come back), a different vendor or ID word, and
// faults.stuckBusy: the program hangs in the next command it takes, busy left at 1.
#include <tavro/hw_registers.h>
#include "ac97_codec.h"
#include "i8051_core.h"
#include "smiaudio_regs.h"
#include <cstdio>
#include <string>
#include <vector>

namespace tavro::hw {

class SmiAudioChip : public RegisterModel {
public:
    struct Placement {
        UBYTE bus = 0, device = 0, function = 0;
        ULONG interrupt = 0; // 0: the bus chooses
    };
    SmiAudioChip(const char *name, const Placement &where);
    ~SmiAudioChip() override;
    PciFunction *Pci() const { return fn_; }

    Ac97Codec &Codec() { return codec_; }
    const I8051Core &Core() const { return core_; }
    bool silentCodec = false;
    // Frames the link carried to the codec's DAC: left, right, left, right ...
    const std::vector<int16_t> &Captured() const { return captured_; }
    bool SetCaptureFile(const std::string &path);
    // The sound the ADC records, from its first frame; false when the file cannot be read.
    bool SetRecordFile(const std::string &path);
    // The 8051's memory as the host sees it at SMI_8051_MEMORY.
    UBYTE Memory(unsigned at) const { return mem_[at & (SMI_8051_MEMORY_SIZE - 1)]; }
    bool Running() const { return control8051_ & 1; }
    // Runs the 8051 up to the present.
    void Sync(bool access);

protected:
    ULONG OnRead(int window, ULONG reg, bool whole) override;
    void OnWrite(int window, ULONG reg, ULONG value, ULONG mask) override;

private:
    uint8_t ReadX(uint16_t at);
    void WriteX(uint16_t at, uint8_t v);
    void LinkFrame();
    void Slice();
    void UpdateLine();
    void LatchRecordFrame();
    static uint32_t Slot(const uint8_t *s) { return s[0] | s[1] << 8 | (s[2] & 0x0F) << 16; }

    PciFunction *fn_ = nullptr;
    I8051Core core_;
    Ac97Codec codec_;
    uint8_t mem_[SMI_8051_MEMORY_SIZE] = {};
    ULONG gpioControl_ = 0, arbitration_ = 0, status_ = 0, mask_ = 0, ac97Control_ = 0;
    ULONG control8051_ = 0, mode8051_ = 0;
    ULONG gates_[4] = {};
    bool linkReset_ = false, doorbell_ = false;
    uint8_t link_ = 0, slotf_ = 0, start_ = 0, inTag_ = 0;
    uint8_t slot1_[3] = {}, slot2_[3] = {}, slot3_[3] = {}, slot4_[3] = {}, rx2_[3] = {}, rx3_[3] = {}, rx4_[3] = {};
    std::vector<int16_t> recordSource_;
    size_t recordAt_ = 0; // the next frame to latch
    bool raised_ = false; // the 8051 raised the host interrupt in this sync
    bool frozen_ = false, commandFresh_ = false, answerDue_ = false, pcmFresh_ = false, pcmArmed_ = false;
    uint16_t answer_ = 0;
    UQUAD runSince_ = 0;
    uint64_t slipped_ = 0; // cycles the 8051 fell behind the clock
    uint64_t cyclesAtRelease_ = 0, nextFrame_ = 0;
    EventId slice_ = 0;
    std::vector<int16_t> captured_;
    FILE *capture_ = nullptr;
};

} // namespace tavro::hw

#endif
