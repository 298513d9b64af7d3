#ifndef EXEC_DEVICES_H
#define EXEC_DEVICES_H
#include <exec/libraries.h>
#include <exec/io.h>

TAVRO_PACK_BEGIN
struct Device {
    struct Library dd_Library;
};
struct Unit {
    struct MsgPort unit_MsgPort; // +0  queue of requests
    UBYTE unit_flags;            // +34
    UBYTE unit_pad;
    UWORD unit_OpenCnt;          // +36
};
TAVRO_PACK_END
TAVRO_LAYOUT(Device, 34);
TAVRO_LAYOUT(Unit, 38);

#define UNITF_ACTIVE (1 << 0)
#define UNITF_INTASK (1 << 1)

// A device's "__device" manager interface: the library manager's slots, then
// BeginIO and AbortIO.
struct DeviceManagerInterface {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct DeviceManagerInterface *Self);
    ULONG (*Release)(struct DeviceManagerInterface *Self);
    APTR Expunge_;
    APTR Clone_;
    // Open fills io_Error (0 = opened) and io_Device/io_Unit; it returns nothing useful.
    void (*Open)(struct DeviceManagerInterface *Self, struct IORequest *io, ULONG unit, ULONG flags);
    APTR (*Close)(struct DeviceManagerInterface *Self, struct IORequest *io);
    APTR (*LibExpunge)(struct DeviceManagerInterface *Self);
    APTR Reserved;
    void (*BeginIO)(struct DeviceManagerInterface *Self, struct IORequest *io);
    LONG (*AbortIO)(struct DeviceManagerInterface *Self, struct IORequest *io);
};
TAVRO_OFFSET(DeviceManagerInterface, Open, 76);
TAVRO_OFFSET(DeviceManagerInterface, BeginIO, 92);
TAVRO_OFFSET(DeviceManagerInterface, AbortIO, 96);

#endif
