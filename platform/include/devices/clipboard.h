#ifndef DEVICES_CLIPBOARD_H
#define DEVICES_CLIPBOARD_H
// clipboard.device: numbered units, each holding one clip of bytes (usually an IFF
// FORM). A write runs from offset 0 with clip ID 0, which gives it a new ID, and ends
// with CMD_UPDATE; a read starts at offset 0 and goes on until io_Actual is 0.
#include <exec/io.h>

#define CLIPBOARDNAME "clipboard.device"

#define PRIMARY_CLIP 0 // the unit everybody shares

TAVRO_PACK_BEGIN
struct IOClipReq {
    struct Message io_Message; // +0
    struct Device *io_Device;  // +20
    struct Unit *io_Unit;      // +24
    UWORD io_Command;          // +28
    UBYTE io_Flags;            // +30
    BYTE io_Error;             // +31
    ULONG io_Actual;           // +32 bytes moved by the last command
    ULONG io_Length;           // +36 bytes to move
    STRPTR io_Data;            // +40 the caller's bytes (CMD_READ: NULL skips)
    ULONG io_Offset;           // +44 position in the clip; advanced by io_Actual
    LONG io_ClipID;            // +48 the clip this read or write belongs to
};
TAVRO_PACK_END
TAVRO_LAYOUT(IOClipReq, 52);
TAVRO_OFFSET(IOClipReq, io_Actual, 32);
TAVRO_OFFSET(IOClipReq, io_Data, 40);
TAVRO_OFFSET(IOClipReq, io_ClipID, 48);

#define CBD_POST (CMD_NONSTD + 0)
#define CBD_CURRENTREADID (CMD_NONSTD + 1)  // io_ClipID: the clip a read now gets
#define CBD_CURRENTWRITEID (CMD_NONSTD + 2) // io_ClipID: the last clip written
#define CBD_CHANGEHOOK (CMD_NONSTD + 3)

#define CBERR_OBSOLETEID 1 // the request names a clip that is no longer current

#endif
