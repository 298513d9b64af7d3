#ifndef EXEC_IO_H
#define EXEC_IO_H
#include <exec/ports.h>

struct Device;
struct Unit;

TAVRO_PACK_BEGIN
struct IORequest {
    struct Message io_Message; // +0
    struct Device *io_Device;  // +20
    struct Unit *io_Unit;      // +24
    UWORD io_Command;          // +28
    UBYTE io_Flags;            // +30 IOF_QUICK; the high nibble belongs to the device
    BYTE io_Error;             // +31
};
struct IOStdReq {
    struct Message io_Message;
    struct Device *io_Device;
    struct Unit *io_Unit;
    UWORD io_Command;
    UBYTE io_Flags;
    BYTE io_Error;
    ULONG io_Actual;  // +32
    ULONG io_Length;  // +36
    APTR io_Data;     // +40
    ULONG io_Offset;  // +44
};
TAVRO_PACK_END
TAVRO_LAYOUT(IORequest, 32);
TAVRO_OFFSET(IORequest, io_Device, 20);
TAVRO_OFFSET(IORequest, io_Command, 28);
TAVRO_OFFSET(IORequest, io_Flags, 30);
TAVRO_OFFSET(IORequest, io_Error, 31);
TAVRO_LAYOUT(IOStdReq, 48);
TAVRO_OFFSET(IOStdReq, io_Actual, 32);
TAVRO_OFFSET(IOStdReq, io_Offset, 44);

#define IOB_QUICK 0
#define IOF_QUICK (1 << 0)

// Standard commands
#define CMD_INVALID 0
#define CMD_RESET 1
#define CMD_READ 2
#define CMD_WRITE 3
#define CMD_UPDATE 4
#define CMD_CLEAR 5
#define CMD_STOP 6
#define CMD_START 7
#define CMD_FLUSH 8
#define CMD_NONSTD 9

// Standard errors
#define IOERR_OPENFAIL (-1)
#define IOERR_ABORTED (-2)
#define IOERR_NOCMD (-3)
#define IOERR_BADLENGTH (-4)
#define IOERR_BADADDRESS (-5)
#define IOERR_UNITBUSY (-6)
#define IOERR_SELFTEST (-7)

#endif
