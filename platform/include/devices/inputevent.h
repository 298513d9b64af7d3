#ifndef DEVICES_INPUTEVENT_H
#define DEVICES_INPUTEVENT_H
// Input events: what the input path carries from the keyboard and the mouse through the
// handler chain to the window system.
#include <exec/types.h>
#include <devices/timer.h>

struct Screen;

TAVRO_PACK_BEGIN
struct InputEvent {
    struct InputEvent *ie_NextEvent; // +0
    UBYTE ie_Class;                  // +4 IECLASS_*
    UBYTE ie_SubClass;               // +5 IESUBCLASS_*
    UWORD ie_Code;                   // +6 raw key or button code (IECODE_*)
    UWORD ie_Qualifier;              // +8 IEQUALIFIER_*
    union {                          // +10
        struct {
            WORD ie_x;               // mouse position or motion
            WORD ie_y;
        } ie_xy;
        APTR ie_addr;                // IESUBCLASS_PIXEL: IEPointerPixel
        struct {
            UBYTE ie_prev1DownCode;  // raw keys: the keys pressed before (dead keys)
            UBYTE ie_prev1DownQual;
            UBYTE ie_prev2DownCode;
            UBYTE ie_prev2DownQual;
        } ie_dead;
    } ie_position;
    struct TimeVal ie_TimeStamp;     // +14
};
// Pointer position on a given screen (IECLASS_NEWPOINTERPOS, IESUBCLASS_PIXEL).
struct IEPointerPixel {
    struct Screen *iepp_Screen;
    struct {
        WORD X;
        WORD Y;
    } iepp_Position;
};
TAVRO_PACK_END
TAVRO_LAYOUT(InputEvent, 22);
TAVRO_OFFSET(InputEvent, ie_Class, 4);
TAVRO_OFFSET(InputEvent, ie_Code, 6);
TAVRO_OFFSET(InputEvent, ie_Qualifier, 8);
TAVRO_OFFSET(InputEvent, ie_position, 10);
TAVRO_OFFSET(InputEvent, ie_TimeStamp, 14);
TAVRO_LAYOUT(IEPointerPixel, 8);

#define ie_X ie_position.ie_xy.ie_x
#define ie_Y ie_position.ie_xy.ie_y
#define ie_EventAddress ie_position.ie_addr
#define ie_Prev1DownCode ie_position.ie_dead.ie_prev1DownCode
#define ie_Prev1DownQual ie_position.ie_dead.ie_prev1DownQual
#define ie_Prev2DownCode ie_position.ie_dead.ie_prev2DownCode
#define ie_Prev2DownQual ie_position.ie_dead.ie_prev2DownQual

// Event classes
#define IECLASS_NULL 0x00
#define IECLASS_RAWKEY 0x01
#define IECLASS_RAWMOUSE 0x02
#define IECLASS_EVENT 0x03
#define IECLASS_POINTERPOS 0x04
#define IECLASS_TIMER 0x06
#define IECLASS_GADGETDOWN 0x07
#define IECLASS_GADGETUP 0x08
#define IECLASS_REQUESTER 0x09
#define IECLASS_MENULIST 0x0A
#define IECLASS_CLOSEWINDOW 0x0B
#define IECLASS_SIZEWINDOW 0x0C
#define IECLASS_REFRESHWINDOW 0x0D
#define IECLASS_NEWPREFS 0x0E
#define IECLASS_DISKREMOVED 0x0F
#define IECLASS_DISKINSERTED 0x10
#define IECLASS_ACTIVEWINDOW 0x11
#define IECLASS_INACTIVEWINDOW 0x12
#define IECLASS_NEWPOINTERPOS 0x13
#define IECLASS_MENUHELP 0x14
#define IECLASS_CHANGEWINDOW 0x15
#define IECLASS_MOUSEWHEEL 0x16 // ie_x/ie_y: horizontal and vertical wheel steps
#define IECLASS_MAX 0x16

// Sub-classes
#define IESUBCLASS_COMPATIBLE 0x00
#define IESUBCLASS_PIXEL 0x01 // ie_EventAddress is an IEPointerPixel

// Codes
#define IECODE_UP_PREFIX 0x80 // key or button released
#define IECODE_KEY_CODE_FIRST 0x00
#define IECODE_KEY_CODE_LAST 0x77
#define IECODE_COMM_CODE_FIRST 0x78
#define IECODE_COMM_CODE_LAST 0x7F
#define IECODE_LBUTTON 0x68
#define IECODE_RBUTTON 0x69
#define IECODE_MBUTTON 0x6A
#define IECODE_NOBUTTON 0xFF
// IECLASS_EVENT codes
#define IECODE_NEWACTIVE 0x01
#define IECODE_NEWSIZE 0x02
#define IECODE_REFRESH 0x03

// Qualifiers
#define IEQUALIFIER_LSHIFT 0x0001
#define IEQUALIFIER_RSHIFT 0x0002
#define IEQUALIFIER_CAPSLOCK 0x0004
#define IEQUALIFIER_CONTROL 0x0008
#define IEQUALIFIER_LALT 0x0010
#define IEQUALIFIER_RALT 0x0020
#define IEQUALIFIER_LCOMMAND 0x0040
#define IEQUALIFIER_RCOMMAND 0x0080
#define IEQUALIFIER_NUMERICPAD 0x0100
#define IEQUALIFIER_REPEAT 0x0200
#define IEQUALIFIER_INTERRUPT 0x0400
#define IEQUALIFIER_MULTIBROADCAST 0x0800
#define IEQUALIFIER_MIDBUTTON 0x1000
#define IEQUALIFIER_RBUTTON 0x2000
#define IEQUALIFIER_LEFTBUTTON 0x4000
#define IEQUALIFIER_RELATIVEMOUSE 0x8000

#endif
