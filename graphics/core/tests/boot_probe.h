#ifndef VIDCORE_TESTS_BOOT_PROBE_H
#define VIDCORE_TESTS_BOOT_PROBE_H
// The record the boot test and its probe resident share.
#include <exec/semaphores.h>

#define BOOT_PROBE_NAME "vidcore boot probe"
#define BOOT_PROBE_SLOTS 128

struct BootProbe {
    struct SignalSemaphore sem; // public under BOOT_PROBE_NAME
    ULONG ran;
    ULONG count;
    APTR slots[BOOT_PROBE_SLOTS];  // addresses of interface slots
    APTR before[BOOT_PROBE_SLOTS]; // what they held before the boot
    UBYTE unchanged[BOOT_PROBE_SLOTS];
};

#endif
