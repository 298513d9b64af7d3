#ifndef DEVICES_NEWSTYLE_H
#define DEVICES_NEWSTYLE_H
// The device query every newer device answers: what kind of device it is and which
// commands it takes.
#include <exec/types.h>

#define NSCMD_DEVICEQUERY 0x4000

TAVRO_PACK_BEGIN
struct NSDeviceQueryResult {
    ULONG DevQueryFormat;    // +0  left as the caller set it (0)
    ULONG SizeAvailable;     // +4  bytes the device filled in
    UWORD DeviceType;        // +8  NSDEVTYPE_*
    UWORD DeviceSubType;     // +10
    const UWORD *SupportedCommands; // +12 ended by 0
};
TAVRO_PACK_END
TAVRO_LAYOUT(NSDeviceQueryResult, 16);

#define NSDEVTYPE_UNKNOWN 0
#define NSDEVTYPE_GAMEPORT 1
#define NSDEVTYPE_TIMER 2
#define NSDEVTYPE_KEYBOARD 3
#define NSDEVTYPE_INPUT 4
#define NSDEVTYPE_TRACKDISK 5
#define NSDEVTYPE_CONSOLE 6
#define NSDEVTYPE_SANA2 7
#define NSDEVTYPE_AUDIO 8
#define NSDEVTYPE_CLIPBOARD 9
#define NSDEVTYPE_PRINTER 10
#define NSDEVTYPE_SERIAL 11
#define NSDEVTYPE_PARALLEL 12

#endif
