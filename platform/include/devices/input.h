#ifndef DEVICES_INPUT_H
#define DEVICES_INPUT_H
// input.device: one task ("input.device", priority 20) passes every input event, one at
// a time, down a chain of handlers ordered by priority. A handler is an Interrupt node:
// native code is called as InputEvent *code(InputEvent *events, APTR is_Data) and returns
// the events that go on (NULL: all consumed).
#include <exec/io.h>
#include <devices/inputevent.h>

#define INPUTNAME "input.device"

// Commands (io_Command of an IOStdReq)
#define IND_ADDHANDLER (CMD_NONSTD + 0)   // io_Data: the handler's Interrupt node
#define IND_REMHANDLER (CMD_NONSTD + 1)   // io_Data: the handler's Interrupt node
#define IND_WRITEEVENT (CMD_NONSTD + 2)   // io_Data: one InputEvent, io_Length 22
#define IND_SETTHRESH (CMD_NONSTD + 3)    // key repeat threshold (a TimeRequest's time)
#define IND_SETPERIOD (CMD_NONSTD + 4)    // key repeat period (a TimeRequest's time)
#define IND_SETMPORT (CMD_NONSTD + 5)     // io_Data: one byte, the mouse port
#define IND_SETMTYPE (CMD_NONSTD + 6)     // io_Data: one byte, the controller type
#define IND_SETMTRIG (CMD_NONSTD + 7)     // io_Data: 8 bytes, the mouse trigger
#define IND_SETMDEVICE (CMD_NONSTD + 8)
#define IND_SETKDEVICE (CMD_NONSTD + 9)
#define IND_GETMDEVICE (CMD_NONSTD + 10)
#define IND_GETKDEVICE (CMD_NONSTD + 11)
#define IND_ADDNOTIFY (CMD_NONSTD + 12)
#define IND_ADDNOTIFYNOW (CMD_NONSTD + 13)
#define IND_REMNOTIFY (CMD_NONSTD + 14)
#define IND_ADDEVENT (CMD_NONSTD + 15)    // io_Data: InputEvents back to back, io_Length bytes
#define IND_GETTHRESH (CMD_NONSTD + 16)
#define IND_GETPERIOD (CMD_NONSTD + 17)
#define IND_GETHANDLERLIST (CMD_NONSTD + 18) // io_Data: 4 bytes for the chain's List

#define INPUTCMD_ADDHANDLER IND_ADDHANDLER
#define INPUTCMD_REMHANDLER IND_REMHANDLER
#define INPUTCMD_WRITEEVENT IND_WRITEEVENT
#define INPUTCMD_SETTHRESH IND_SETTHRESH
#define INPUTCMD_SETPERIOD IND_SETPERIOD
#define INPUTCMD_SETMPORT IND_SETMPORT
#define INPUTCMD_SETMTYPE IND_SETMTYPE
#define INPUTCMD_SETMTRIG IND_SETMTRIG
#define INPUTCMD_SETMDEVICE IND_SETMDEVICE
#define INPUTCMD_SETKDEVICE IND_SETKDEVICE
#define INPUTCMD_GETMDEVICE IND_GETMDEVICE
#define INPUTCMD_GETKDEVICE IND_GETKDEVICE
#define INPUTCMD_ADDNOTIFY IND_ADDNOTIFY
#define INPUTCMD_ADDNOTIFYNOW IND_ADDNOTIFYNOW
#define INPUTCMD_REMNOTIFY IND_REMNOTIFY
#define INPUTCMD_ADDEVENT IND_ADDEVENT
#define INPUTCMD_GETTHRESH IND_GETTHRESH
#define INPUTCMD_GETPERIOD IND_GETPERIOD
#define INPUTCMD_GETHANDLERLIST IND_GETHANDLERLIST

// Qualifier bits ReadQualifier reports: the three buttons and the eight qualifier keys.
#define INPUT_QUALIFIER_MASK 0x70FF

// What IND_SETMDEVICE/IND_SETKDEVICE take and IND_GETMDEVICE/IND_GETKDEVICE fill in.
TAVRO_PACK_BEGIN
struct InputDeviceSpec {
    STRPTR ids_Name;     // the device's name (get: a buffer of ids_BufferSize bytes)
    ULONG ids_BufferSize;
    ULONG ids_Unit;
};
// Notification hooks (IND_ADDNOTIFY) are called with a NULL object and this message:
// the kind, then its values.
struct InputNotifyMsg {
    ULONG inm_Kind; // INPUTNOTIFY_*
    union {
        struct TimeVal inm_Time;    // THRESH, PERIOD
        ULONG inm_Value;            // MPORT, MTYPE
        UBYTE inm_Trigger[8];       // MTRIG
        struct {
            CONST_STRPTR inm_Name;  // MDEVICE, KDEVICE
            ULONG inm_Unit;
        } inm_Device;
    } inm_Data;
};
TAVRO_PACK_END
TAVRO_LAYOUT(InputDeviceSpec, 12);
TAVRO_LAYOUT(InputNotifyMsg, 12);

#define INPUTNOTIFY_THRESH 1
#define INPUTNOTIFY_PERIOD 2
#define INPUTNOTIFY_MPORT 3
#define INPUTNOTIFY_MTYPE 4
#define INPUTNOTIFY_MTRIG 5
#define INPUTNOTIFY_MDEVICE 6
#define INPUTNOTIFY_KDEVICE 7

// Errors of the settings commands besides the IOERR_* ones.
#define INPUTERR_NONAME 1      // no name (or no buffer) given
#define INPUTERR_NOMEMORY 2
#define INPUTERR_BUFFERSMALL 3 // the name and its 0 do not fit
#define INPUTERR_HOOKTHERE 4   // IND_ADDNOTIFY: the hook is in the list already
#define INPUTERR_NOHOOK 5      // IND_REMNOTIFY: the hook is not in the list

#endif
