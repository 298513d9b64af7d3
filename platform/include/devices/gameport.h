#ifndef DEVICES_GAMEPORT_H
#define DEVICES_GAMEPORT_H
// gameport.device: mouse and controller events of one port per unit (0 and 1). A read
// (GPD_READEVENT) completes with whole 22-byte InputEvents once events are there.
#include <exec/io.h>
#include <devices/inputevent.h>

#define GAMEPORTNAME "gameport.device"

#define GPD_READEVENT (CMD_NONSTD + 0)  // 9: io_Data InputEvents, io_Length bytes
#define GPD_ASKCTYPE (CMD_NONSTD + 1)   // 10: io_Data one byte
#define GPD_SETCTYPE (CMD_NONSTD + 2)   // 11: io_Data one byte, GPCT_*
#define GPD_ASKTRIGGER (CMD_NONSTD + 3) // 12: io_Data a GamePortTrigger
#define GPD_SETTRIGGER (CMD_NONSTD + 4) // 13: io_Data a GamePortTrigger

#define GPCT_ALLOCATED (-1)
#define GPCT_NOCONTROLLER 0
#define GPCT_MOUSE 1
#define GPCT_RELJOYSTICK 2
#define GPCT_ABSJOYSTICK 3

#define GPDERR_SETCTYPE 1

TAVRO_PACK_BEGIN
struct GamePortTrigger {
    UWORD gpt_Keys;    // GPTF_UPKEYS | GPTF_DOWNKEYS
    UWORD gpt_Timeout; // vertical blanks
    UWORD gpt_XDelta;
    UWORD gpt_YDelta;
};
TAVRO_PACK_END
TAVRO_LAYOUT(GamePortTrigger, 8);

#define GPTF_DOWNKEYS 0x01
#define GPTF_UPKEYS 0x02

#endif
