#ifndef TAVRO_HW_SMIAUDIO_REGS_H
#define TAVRO_HW_SMIAUDIO_REGS_H
// The audio part of the multimedia chip: its registers (offsets from range 1; 32-bit ones
// little-endian), the 8051's memory and mailbox as the host sees them, and the 8051's own
// chip registers in its external data space.

constexpr unsigned SMI_VENDOR_ID = 0x126F;
constexpr unsigned SMI_DEVICE_ID = 0x0501;
constexpr unsigned SMI_REGISTERS_SIZE = 0x100000;   // range 1
constexpr unsigned SMI_FRAMEBUFFER_SIZE = 0x200000; // range 0

constexpr unsigned SMI_MISC_CONTROL = 0x04;
constexpr unsigned SMI_GPIO_CONTROL = 0x08;
constexpr unsigned SMI_ARBITRATION = 0x14;
constexpr unsigned SMI_INT_STATUS = 0x2C;
constexpr unsigned SMI_INT_MASK = 0x30;
constexpr unsigned SMI_CURRENT_GATE = 0x38;
constexpr unsigned SMI_CURRENT_CLOCK = 0x3C;
constexpr unsigned SMI_GATE_A = 0x40, SMI_CLOCK_A = 0x44, SMI_GATE_B = 0x48, SMI_CLOCK_B = 0x4C;
constexpr unsigned SMI_POWER_MODE_CONTROL = 0x54;
constexpr unsigned SMI_MISC_TIMING = 0x68;
constexpr unsigned SMI_GPIO_DATA_LOW = 0x10000;
constexpr unsigned SMI_GPIO_DIR_LOW = 0x10008;
constexpr unsigned SMI_RX_TAG = 0xA0140;
constexpr unsigned SMI_AC97_CONTROL = 0xA0180;
constexpr unsigned SMI_8051_CONTROL = 0xB0000;
constexpr unsigned SMI_8051_MODE = 0xB0004;
constexpr unsigned SMI_8051_ACK = 0xB0008;
constexpr unsigned SMI_8051_DOORBELL = 0xB000C;
constexpr unsigned SMI_8051_MEMORY = 0xC0000;
constexpr unsigned SMI_8051_MEMORY_SIZE = 0x4000;

constexpr unsigned SMI_INT_8051 = 0x400;       // status and mask bit of the 8051's interrupt
constexpr unsigned SMI_INT_PLAYBACK = 0x100000; // mask bit set when playback starts

// The mailbox, as offsets inside the 8051's memory.
constexpr unsigned SMI_MB_COPY = 0x3F00; // 5 bytes: the 8051's copy of the last codec write
constexpr unsigned SMI_MB_COMMAND = 0x3FF0;
constexpr unsigned SMI_MB_STATUS = 0x3FF1;
constexpr unsigned SMI_MB_DATA0 = 0x3FF2; // u32 little-endian, not word aligned
constexpr unsigned SMI_MB_DATA1 = 0x3FF6;
constexpr unsigned SMI_MB_BUSY = 0x3FFD;
constexpr unsigned SMI_MB_READY = 0x3FFF;
// Event bytes the program sets before it raises the host's interrupt, and the host clears:
// a playback half was played (1); a recording half has filled (1 or 2).
constexpr unsigned SMI_MB_EVENT_PLAY = 0x3FFA;
constexpr unsigned SMI_MB_EVENT_RECORD = 0x3FFB;
constexpr unsigned SMI_CMD_CODEC = 15;
constexpr unsigned SMI_CMD_STARTSTOP = 7;
constexpr unsigned SMI_CMD_RECORD = 8; // start or stop recording
constexpr unsigned SMI_STATUS_DONE = 1;
constexpr unsigned SMI_STATUS_FAILED = 0xFF;

// The playback window the 8051 plays from: two halves of 960 bytes.
constexpr unsigned SMI_WINDOW = 0x3000;
constexpr unsigned SMI_WINDOW_HALF = 960;
// The recording window it fills with 16-bit samples, low byte first: two halves of 960 bytes.
constexpr unsigned SMI_RECORD_WINDOW = 0x3780;

// The 8051's chip registers (its external data space).
constexpr unsigned SMI_X_HOSTINT = 0x9008;
constexpr unsigned SMI_X_DOORBELL = 0x900C;
constexpr unsigned SMI_X_LINK = 0x9100;
constexpr unsigned SMI_X_SLOTF = 0x9101;
constexpr unsigned SMI_X_SLOT1 = 0x9104, SMI_X_SLOT2 = 0x9108, SMI_X_SLOT3 = 0x910C, SMI_X_SLOT4 = 0x9110;
constexpr unsigned SMI_X_INTAG = 0x9141;
constexpr unsigned SMI_X_RXSLOT2 = 0x9148;
constexpr unsigned SMI_X_RXSLOT3 = 0x914C, SMI_X_RXSLOT4 = 0x9150; // PCM from the codec's ADC
constexpr unsigned SMI_X_START = 0x9180;
constexpr unsigned SMI_SLOTF_VALID = 0x80, SMI_SLOTF_CMDADDR = 0x40, SMI_SLOTF_CMDDATA = 0x20,
                   SMI_SLOTF_PCML = 0x10, SMI_SLOTF_PCMR = 0x08;
// Chip register 0xE8 of the 8051: bit 1 lets the doorbell interrupt (vector 7) through.
constexpr unsigned SMI_SFR_CHIPCTL = 0xE8;
constexpr unsigned SMI_CHIPCTL_DOORBELL = 0x02;

// The 8051 runs 576 machine cycles per 48 kHz frame.
constexpr unsigned SMI_8051_CYCLES_PER_SECOND = 576 * 48000;

#endif
