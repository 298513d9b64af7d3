#ifndef DEVICES_CLIPBOARD_H
#define DEVICES_CLIPBOARD_H
// The request of clipboard.device: a clip is a byte stream read and written at an offset
// (CMD_READ, CMD_WRITE) and made current with CMD_UPDATE.
#include <exec/io.h>

#define CLIPBOARDNAME "clipboard.device"

TAVRO_PACK_BEGIN
struct IOClipReq {
    struct Message io_Message; // +0
    struct Device *io_Device;  // +20
    struct Unit *io_Unit;      // +24
    UWORD io_Command;          // +28
    UBYTE io_Flags;            // +30
    BYTE io_Error;             // +31
    ULONG io_Actual;           // +32 bytes moved
    ULONG io_Length;           // +36 bytes asked for
    STRPTR io_Data;            // +40 NULL on a read skips the bytes
    ULONG io_Offset;           // +44 position in the clip, advanced by reads and writes
    LONG io_ClipID;            // +48 0 starts a read or write of a new clip
};
TAVRO_PACK_END
TAVRO_LAYOUT(IOClipReq, 52);
TAVRO_OFFSET(IOClipReq, io_Offset, 44);
TAVRO_OFFSET(IOClipReq, io_ClipID, 48);

#define PRIMARY_CLIP 0 // the unit everyone uses

#define CBD_POST (CMD_NONSTD + 0)
#define CBD_CURRENTREADID (CMD_NONSTD + 1)  // io_ClipID: the clip a read now gets
#define CBD_CURRENTWRITEID (CMD_NONSTD + 2) // io_ClipID: the last clip written
#define CBD_CHANGEHOOK (CMD_NONSTD + 3)

#define CBERR_OBSOLETEID 1 // the request names a clip that is no longer current

#endif
