#ifndef DEVICES_KEYBOARD_H
#define DEVICES_KEYBOARD_H
// keyboard.device: raw key events from the machine's keyboard, the key matrix and the
// reset handlers that run before the machine restarts.
#include <exec/io.h>
#include <devices/inputevent.h>

#define KEYBOARDNAME "keyboard.device"

#define KBD_READEVENT (CMD_NONSTD + 0)        // 9: io_Data InputEvents, io_Length bytes (22 each)
#define KBD_READMATRIX (CMD_NONSTD + 1)       // 10: io_Data the key matrix (15 bytes)
#define KBD_ADDRESETHANDLER (CMD_NONSTD + 2)  // 11: io_Data an Interrupt, caused at a reset
#define KBD_REMRESETHANDLER (CMD_NONSTD + 3)  // 12
#define KBD_RESETHANDLERDONE (CMD_NONSTD + 4) // 13: a reset handler has finished

#define KBDCMD_READEVENT KBD_READEVENT
#define KBDCMD_READMATRIX KBD_READMATRIX
#define KBDCMD_ADDRESETHANDLER KBD_ADDRESETHANDLER
#define KBDCMD_REMRESETHANDLER KBD_REMRESETHANDLER
#define KBDCMD_RESETHANDLERDONE KBD_RESETHANDLERDONE
// Private: restart now (the kernel's two reboot entries call these).
#define KBDCMD_REBOOT 1009
#define KBDCMD_REBOOT2 1010

#define KBD_MATRIX_SIZE 15
// Class of events of keys outside the raw key codes; ie_SubClass is the key's set.
#define IECLASS_EXTENDEDRAWKEY 24
// The code the newest key entry reads as when keys were lost to a full buffer.
#define RAWKEY_BUFFER_OVERFLOW 0x7D

// What a class-24 key event's ie_EventAddress points at: the two keys pressed before.
TAVRO_PACK_BEGIN
struct ExtKeyHistory {
    ULONG ekh_Reserved; // 0
    UWORD ekh_Prev1Set, ekh_Prev1Code, ekh_Prev1Qual;
    UWORD ekh_Prev2Set, ekh_Prev2Code, ekh_Prev2Qual;
};
TAVRO_PACK_END
TAVRO_LAYOUT(ExtKeyHistory, 16);

#endif
