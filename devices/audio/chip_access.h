#ifndef SMIAUDIO_CHIP_ACCESS_H
#define SMIAUDIO_CHIP_ACCESS_H
// The chip's registers at their offsets from its register base: 32-bit ones little-endian,
// 8-bit ones as they are, every access ordered.
#include <tavro/hw.h>

inline APTR ChipAt(ULONG regBase, ULONG reg) { return reinterpret_cast<APTR>(uintptr_t(regBase + reg)); }
inline ULONG ChipRead32(ULONG regBase, ULONG reg) { return HwRead32Rev(ChipAt(regBase, reg), HWB_SYNC); }
inline void ChipWrite32(ULONG regBase, ULONG reg, ULONG value) { HwWrite32Rev(ChipAt(regBase, reg), value, HWB_SYNC); }
inline UBYTE ChipRead8(ULONG regBase, ULONG reg) { return HwRead8(ChipAt(regBase, reg), HWB_SYNC); }
inline void ChipWrite8(ULONG regBase, ULONG reg, UBYTE value) { HwWrite8(ChipAt(regBase, reg), value, HWB_SYNC); }

// Loads an Intel-HEX image into the 8051's memory, verifying each byte, and lets the 8051
// run: 0, or -1 (with the reason in the debug output) for an image that cannot be loaded.
LONG LoadFirmware(ULONG regBase, const char *image);

#endif
