// The chip's set-up, the 8051's program and the codec behind the mailbox.
#include "smiaudio_private.h"
#include "smiaudio_firmware.h"
#include <smiaudio/smiaudio_regs.h>
#include <tavro/hw.h>
#include <cstring>

namespace {

// The mailbox's data words sit at odd places: moved byte by byte, little-endian.
void WriteWord(CardData *c, ULONG at, ULONG v) {
    for (int i = 0; i < 4; i++) ChipWrite8(c, SMI_8051_MEMORY + at + i, UBYTE(v >> (8 * i)));
}
ULONG ReadWord(CardData *c, ULONG at) {
    ULONG v = 0;
    for (int i = 0; i < 4; i++) v |= ULONG(ChipRead8(c, SMI_8051_MEMORY + at + i)) << (8 * i);
    return v;
}
UBYTE Mailbox8(CardData *c, ULONG at) { return ChipRead8(c, SMI_8051_MEMORY + at); }

struct CommandTexts {
    const char *busy0, *busy1;
};
constexpr CommandTexts kReadTexts = {"SMIAUDIO: Busy timeout (0) while peforming codec_read!\n",
                                     "SMIAUDIO: Busy timeout (1) while peforming codec_read!\n"};
constexpr CommandTexts kWriteTexts = {"SMIAUDIO: Busy timeout (0) while peforming codec_write!\n",
                                      "SMIAUDIO: Busy timeout (1) while peforming codec_write!\n"};
constexpr CommandTexts kStartStopTexts = {"SMIAUDIO: Busy timeout (0) while peforming start/stop playback!\n",
                                          "SMIAUDIO: Busy timeout (1) while peforming start/stop playback!\n"};
constexpr CommandTexts kRecordTexts = {"SMIAUDIO: Busy timeout (0) while peforming start/stop recording!\n",
                                       "SMIAUDIO: Busy timeout (1) while peforming start/stop recording!\n"};
constexpr ULONG kPollMicros = 70;

// One mailbox command: wait for a free mailbox, write it, ring, wait for the 8051 to
// finish. The caller holds the mailbox lock. False on a time-out (its text printed).
bool RunCommand(CardData *c, UBYTE command, ULONG word0, ULONG word1, ULONG limit, const CommandTexts &texts,
                bool waitTwice, UBYTE *status) {
    ULONG polls = 0;
    while (Mailbox8(c, SMI_MB_BUSY) == 1) {
        if (++polls >= limit) {
            IExec->DebugPrintF(texts.busy0);
            return false;
        }
        WaitMicros(kPollMicros);
        if (waitTwice) WaitMicros(kPollMicros);
    }
    // The status is cleared first, so a program that never takes the command cannot leave
    // the last command's success behind.
    ChipWrite8(c, SMI_8051_MEMORY + SMI_MB_STATUS, 0);
    ChipWrite8(c, SMI_8051_MEMORY + SMI_MB_COMMAND, command);
    WriteWord(c, SMI_MB_DATA0, word0);
    WriteWord(c, SMI_MB_DATA1, word1);
    ChipWrite32(c, SMI_8051_DOORBELL, 1);
    WaitMicros(kPollMicros);
    // A command the program has not yet taken (its byte still set) is waited for as well.
    while (Mailbox8(c, SMI_MB_BUSY) == 1 || Mailbox8(c, SMI_MB_COMMAND) != 0) {
        if (++polls >= limit) {
            IExec->DebugPrintF(texts.busy1);
            return false;
        }
        WaitMicros(kPollMicros);
    }
    WaitMicros(kPollMicros);
    *status = Mailbox8(c, SMI_MB_STATUS);
    return true;
}

void ProgramClocks(CardData *c) {
    ULONG clock = (ChipRead32(c, SMI_CURRENT_CLOCK) & ~0xF00u) | 0x100;
    IExec->DebugPrintF("SMIAUDIO: CURRENT_CLOCK = 0x%lx\n", clock);
    ChipWrite32(c, SMI_CLOCK_A, clock);
    gSmi.dos->Delay(16);
    ChipWrite32(c, SMI_CLOCK_B, clock);
    gSmi.dos->Delay(16);
    IExec->DebugPrintF("SMIAUDIO: CURRENT_CLOCK = 0x%lx\n", ChipRead32(c, SMI_CURRENT_CLOCK));
}

struct CodecSetting {
    UWORD reg, value;
};
constexpr CodecSetting kCodecSetup[] = {
    {0x02, 0x0000}, {0x06, 0x8000}, {0x0A, 0x8000}, {0x1A, 0x0000}, {0x1C, 0x0000},
    {0x0C, 0x8008}, {0x0E, 0x8048}, {0x10, 0x8808}, {0x12, 0x0808}, {0x16, 0x8808},
    {0x18, 0x0808}, {0x36, 0x8080}, {0x38, 0x8080}, {0x64, 0x8808}, {0x66, 0x8808},
};
constexpr UWORD kMixerRegs[4] = {0x0E, 0x12, 0x16, 0x10};
constexpr UWORD kInputSelect[4] = {0x0404, 0x0000, 0x0101, 0x0505};

// 16.16 steps of 1.5 dB, round(65536 * 10^(dB / 20)): the volume from +12 dB down to
// -34.5 dB then mute, the gain from +22.5 dB down to 0 dB then mute.
constexpr ULONG kVolume[33] = {260904, 219523, 184706, 155410, 130762, 110022, 92572, 77890, 65536, 55142, 46396,
                               39037,  32846,  27636,  23253,  19565,  16462,  13851, 11654, 9806,  8250,  6942,
                               5841,   4915,   4135,   3479,   2927,   2463,   2072,  1744,  1467,  1234,  0};
constexpr ULONG kGain[17] = {873937, 735326, 618700, 520571, 438006, 368536, 310084, 260904, 219523,
                             184706, 155410, 130762, 110022, 92572,  77890,  65536,  0};

// The first step at or below the value (a negative value counts as 0).
int StepFor(const ULONG *table, int last, LONG value) {
    ULONG x = value < 0 ? 0 : ULONG(value);
    int i = 0;
    while (i < last && table[i] > x) i++;
    return i;
}

} // namespace

UWORD CodecRead(CardData *c, UWORD reg) {
    IExec->ObtainSemaphore(&c->mailbox);
    UBYTE status = 0;
    bool done = RunCommand(c, SMI_CMD_CODEC, ((ULONG(reg) << 12) & 0x7F000) | 0x80000, 0, 10000, kReadTexts, false,
                           &status);
    ULONG word1 = done ? ReadWord(c, SMI_MB_DATA1) : 0;
    IExec->ReleaseSemaphore(&c->mailbox);
    if (!done) return 0;
    if (status == SMI_STATUS_DONE) return UWORD((word1 >> 4) & 0xFFFF);
    IExec->DebugPrintF(status == SMI_STATUS_FAILED
                           ? "SMIAUDIO: Error reading (1) from register 0x%lx in codec_read!\n"
                           : "SMIAUDIO: Error reading (2) from register 0x%lx in codec_read!\n",
                       ULONG(reg));
    return 0;
}

ULONG CodecWrite(CardData *c, UWORD reg, UWORD value) {
    IExec->ObtainSemaphore(&c->mailbox);
    UBYTE status = 0;
    ULONG word0 = (ULONG(reg) << 12) & 0x7F000, word1 = ULONG(value) << 4;
    bool done = RunCommand(c, SMI_CMD_CODEC, word0, word1, 10000, kWriteTexts, false, &status);
    if (done && status == SMI_STATUS_FAILED) {
        IExec->DebugPrintF("SMIAUDIO: Error writing (1) value 0x%lx to register 0x%lx in codec_write!\n", ULONG(value),
                           ULONG(reg));
        IExec->DebugPrintF("SMIAUDIO: Readback of driver command - Data0: 0x%lx, Data1: 0x%lx\n",
                           ReadWord(c, SMI_MB_DATA0), ReadWord(c, SMI_MB_DATA1));
        IExec->DebugPrintF("SMIAUDIO: Readback of 8051 command - Addr1: 0x%lx, Addr0: 0x%lx\n",
                           ULONG(Mailbox8(c, SMI_MB_COPY)), ULONG(Mailbox8(c, SMI_MB_COPY + 1)));
        IExec->DebugPrintF("SMIAUDIO: Readback of 8051 command - Data2: 0x%lx, Data1: 0x%lx, Data0: 0x%lx\n",
                           ULONG(Mailbox8(c, SMI_MB_COPY + 2)), ULONG(Mailbox8(c, SMI_MB_COPY + 3)),
                           ULONG(Mailbox8(c, SMI_MB_COPY + 4)));
    } else if (done && status != SMI_STATUS_DONE) {
        IExec->DebugPrintF("SMIAUDIO: Error writing (2) value 0x%lx to register 0x%lx in codec_write!\n", ULONG(value),
                           ULONG(reg));
    }
    IExec->ReleaseSemaphore(&c->mailbox);
    return 1;
}

namespace {

// Start or stop of the program's playback or recording: the 8051's interrupt is on while
// either runs.
ULONG ToggleStream(CardData *c, UBYTE command, const CommandTexts &texts, const char *failed) {
    IExec->ObtainSemaphore(&c->mailbox);
    if (c->playing || c->recording) {
        ChipRead32(c, SMI_8051_ACK);
        ChipWrite32(c, SMI_INT_MASK, ChipRead32(c, SMI_INT_MASK) | SMI_INT_8051);
    } else {
        ChipWrite32(c, SMI_INT_MASK, ChipRead32(c, SMI_INT_MASK) & ~SMI_INT_8051);
        ChipRead32(c, SMI_8051_ACK);
    }
    UBYTE status = 0;
    bool done = RunCommand(c, command, 0, 0, 100000, texts, true, &status);
    IExec->ReleaseSemaphore(&c->mailbox);
    if (!done) return 0;
    if (status == SMI_STATUS_DONE) return 1;
    IExec->DebugPrintF(failed);
    return 0;
}

} // namespace

ULONG StartStop(CardData *c) {
    return ToggleStream(c, SMI_CMD_STARTSTOP, kStartStopTexts,
                        "SMIAUDIO: Error (2) while performing start/stop playback!\n");
}

ULONG RecordStartStop(CardData *c) {
    return ToggleStream(c, SMI_CMD_RECORD, kRecordTexts, "SMIAUDIO: Error (2) while performing start/stop recording!\n");
}

ULONG VolumeConversion(LONG value, UWORD *reg) {
    int i = StepFor(kVolume, 32, value);
    *reg = i == 32 ? 0x8000 : UWORD(i | i << 8);
    return kVolume[i];
}

ULONG GainConversion(LONG value, UWORD *reg) {
    int i = StepFor(kGain, 16, value);
    *reg = i == 16 ? 0x8000 : UWORD((15 - i) | (15 - i) << 8);
    return kGain[i];
}

UWORD InputSelectValue(UWORD input) { return input < 4 ? kInputSelect[input] : 0; }

void SaveMixer(CardData *c) {
    for (int i = 0; i < 4; i++) c->savedMixer[i] = CodecRead(c, kMixerRegs[i]);
}

void RestoreMixer(CardData *c) {
    for (int i = 0; i < 4; i++) CodecWrite(c, kMixerRegs[i], c->savedMixer[i]);
}

// The monitor path: the selected input heard at the monitor volume, the others muted.
void RouteMixer(CardData *c) {
    UWORD m = c->monitorValue, s = InputSelectValue(c->input);
    if (s == 0x0505) {
        RestoreMixer(c);
        return;
    }
    if (s == 0x0000) {
        CodecWrite(c, 0x0E, m & 0x801F);
        for (UWORD r : {0x12, 0x16, 0x10}) CodecWrite(c, r, 0x8808);
        return;
    }
    CodecWrite(c, 0x0E, 0x8008);
    CodecWrite(c, 0x12, s == 0x0101 ? m : 0x8808);
    CodecWrite(c, 0x16, s == 0x0303 ? m : 0x8808);
    CodecWrite(c, 0x10, s == 0x0404 ? m : 0x8808);
}

LONG card_init(CardData *c) {
    ProgramClocks(c);
    IExec->DebugPrintF("SMIAUDIO: MISC_TIMING = 0x%lx\n", ChipRead32(c, SMI_MISC_TIMING));
    IExec->DebugPrintF("SMIAUDIO: GPIO_CONTROL = 0x%lx\n", ChipRead32(c, SMI_GPIO_CONTROL));
    ChipWrite32(c, SMI_GPIO_CONTROL, ChipRead32(c, SMI_GPIO_CONTROL) | 0x1F000000);
    IExec->DebugPrintF("SMIAUDIO: GPIO_CONTROL = 0x%lx\n", ChipRead32(c, SMI_GPIO_CONTROL));
    ChipWrite32(c, SMI_ARBITRATION, (ChipRead32(c, SMI_ARBITRATION) & ~0x700u) | 0x100);
    IExec->DebugPrintF("SMIAUDIO: ARBITRATION = 0x%lx\n", ChipRead32(c, SMI_ARBITRATION));
    ChipWrite32(c, SMI_INT_MASK, ChipRead32(c, SMI_INT_MASK) | SMI_INT_8051);
    IExec->DebugPrintF("SMIAUDIO: INTERRUPT_MASK = 0x%lx\n", ChipRead32(c, SMI_INT_MASK));
    IExec->DebugPrintF("SMIAUDIO: POWER_MODE_CONTROL = 0x%lx\n", ChipRead32(c, SMI_POWER_MODE_CONTROL));
    ULONG gate = ChipRead32(c, SMI_CURRENT_GATE) | 0x60001;
    ChipWrite32(c, SMI_GATE_A, gate);
    ChipWrite32(c, SMI_GATE_B, gate);
    IExec->DebugPrintF("SMIAUDIO: CURRENT_GATE = 0x%lx\n", gate);
    ChipWrite32(c, SMI_8051_MODE, 16);
    IExec->DebugPrintF("SMIAUDIO: 8051_MODE = 0x%lx\n", ChipRead32(c, SMI_8051_MODE));
    ULONG gpio = ChipRead32(c, SMI_GPIO_CONTROL) | 0x8000;
    IExec->DebugPrintF("SMIAUDIO: GPIO:31-10 = 0x%lx\n", gpio);
    ChipWrite32(c, SMI_GPIO_CONTROL, gpio);
    IExec->DebugPrintF("SMIAUDIO: Readback GPIO:31-10 = 0x%lx\n", ChipRead32(c, SMI_GPIO_CONTROL));
    ChipWrite32(c, SMI_AC97_CONTROL, 3);
    IExec->DebugPrintF("SMIAUDIO: AC97_CONTROL = 0x%lx\n", ChipRead32(c, SMI_AC97_CONTROL));
    WaitMicros(70);
    ChipWrite32(c, SMI_AC97_CONTROL, 1);
    WaitMicros(560);
    IExec->DebugPrintF("SMIAUDIO: AC97_CONTROL = 0x%lx\n", ChipRead32(c, SMI_AC97_CONTROL));
    if (LoadFirmware(c->regBase, kSmiFirmware) != 0) {
        IExec->DebugPrintF("SMIAUDIO: Error loading 8051 Firmware Core\n");
        return -1;
    }
    IExec->DebugPrintF("SMIAUDIO: Loaded Firmware into 8051\n");
    ULONG polls = 0;
    while (Mailbox8(c, SMI_MB_READY) != 2) {
        if (++polls >= 10000) {
            IExec->DebugPrintF("SMIAUDIO: Timeout while waiting for 8051 initialisation\n");
            IExec->DebugPrintF("SMIAUDIO: Init count = %lx\n", ULONG(Mailbox8(c, SMI_MB_READY)));
            IExec->DebugPrintF("SMIAUDIO: AC97_CONTROL = 0x%lx\n", ChipRead32(c, SMI_AC97_CONTROL));
            IExec->DebugPrintF("SMIAUDIO: Command status = 0x%lx\n", ULONG(Mailbox8(c, SMI_MB_STATUS)));
            IExec->DebugPrintF("SMIAUDIO: Command byte = 0x%lx\n", ULONG(Mailbox8(c, SMI_MB_COMMAND)));
            IExec->DebugPrintF("SMIAUDIO: Command data word 0 = 0x%lx\n", ReadWord(c, SMI_MB_DATA0));
            IExec->DebugPrintF("SMIAUDIO: Command data word 1 = 0x%lx\n", ReadWord(c, SMI_MB_DATA1));
            IExec->DebugPrintF("SMIAUDIO: Command busy = 0x%lx\n", ULONG(Mailbox8(c, SMI_MB_BUSY)));
            IExec->DebugPrintF("SMIAUDIO: RX TAG = 0x%lx\n", ChipRead32(c, SMI_RX_TAG));
            return -1;
        }
        WaitMicros(160);
    }
    IExec->DebugPrintF("SMIAUDIO: Interrupt Status = 0x%lx\n", ChipRead32(c, SMI_INT_STATUS));
    IExec->DebugPrintF("SMIAUDIO: GPIO DATA DIRECTION LOW = 0x%lx\n", ChipRead32(c, SMI_GPIO_DIR_LOW));
    IExec->DebugPrintF("SMIAUDIO: GPIO DATA LOW = 0x%lx\n", ChipRead32(c, SMI_GPIO_DATA_LOW));
    IExec->DebugPrintF("SMIAUDIO: MISC CONTROL = 0x%lx\n", ChipRead32(c, SMI_MISC_CONTROL));
    for (const CodecSetting &s : kCodecSetup) CodecWrite(c, s.reg, s.value);
    UWORD vendor = CodecRead(c, 0x7C);
    IExec->DebugPrintF("SMIAUDIO: Codec Vendor = 0x%lx\n", ULONG(vendor));
    if (vendor != 0x414C) {
        IExec->DebugPrintF("SMIAUDIO: Unknown Codec Vendor\n");
        return -1;
    }
    UWORD id = CodecRead(c, 0x7E);
    IExec->DebugPrintF("SMIAUDIO: Codec ID = 0x%lx\n", ULONG(id));
    if (id != 0x4760) {
        IExec->DebugPrintF("SMIAUDIO: Unknown Codec ID\n");
        return -1;
    }
    ProgramClocks(c);
    IExec->DebugPrintF("SMIAUDIO: Read back of AC97 register AC97_MASTER_VOL = 0x%lx\n", ULONG(CodecRead(c, 0x02)));
    IExec->DebugPrintF("SMIAUDIO: Read back of AC97 register AC97_MIC_VOL = 0x%lx\n", ULONG(CodecRead(c, 0x0E)));
    IExec->DebugPrintF("SMIAUDIO: Read back of AC97 register AC97_CD_VOL = 0x%lx\n", ULONG(CodecRead(c, 0x12)));
    IExec->DebugPrintF("SMIAUDIO: Read back of AC97 register AC97_PCMOUT_VOL = 0x%lx\n", ULONG(CodecRead(c, 0x18)));
    IExec->DebugPrintF("SMIAUDIO: card_init() successful\n");
    return 0;
}

ULONG ResetHandler(ExceptionContext *, ExecBase *, APTR data) {
    CardData *c = static_cast<CardData *>(data);
    ChipWrite32(c, SMI_8051_CONTROL, 0);
    ChipWrite32(c, SMI_INT_MASK, ChipRead32(c, SMI_INT_MASK) & ~SMI_INT_8051);
    ChipRead32(c, SMI_8051_ACK);
    ChipWrite32(c, SMI_AC97_CONTROL, ChipRead32(c, SMI_AC97_CONTROL) & ~1u);
    return 0;
}
