/*
 * Holds only constants and one packed record, which caller and disk device must agree on bit for
 * bit. Plain commands count up from CMD_NONSTD, the ETD forms reuse a plain number with one bit
 * added, and the NSCMD values form a range of their own.
 */
#ifndef DEVICES_TRACKDISK_H
#define DEVICES_TRACKDISK_H
// The trackdisk-style command set disk devices offer: commands, their extended (ETD)
// forms, the errors and the drive-geometry record.
#include <exec/io.h>

#define TD_MOTOR (CMD_NONSTD + 0)
#define TD_SEEK (CMD_NONSTD + 1)
#define TD_FORMAT (CMD_NONSTD + 2)
#define TD_REMOVE (CMD_NONSTD + 3)
#define TD_CHANGENUM (CMD_NONSTD + 4)
#define TD_CHANGESTATE (CMD_NONSTD + 5)
#define TD_PROTSTATUS (CMD_NONSTD + 6)
#define TD_RAWREAD (CMD_NONSTD + 7)
#define TD_RAWWRITE (CMD_NONSTD + 8)
#define TD_GETDRIVETYPE (CMD_NONSTD + 9)
#define TD_GETNUMTRACKS (CMD_NONSTD + 10)
#define TD_ADDCHANGEINT (CMD_NONSTD + 11)
#define TD_REMCHANGEINT (CMD_NONSTD + 12)
#define TD_GETGEOMETRY (CMD_NONSTD + 13)
#define TD_EJECT (CMD_NONSTD + 14)
// With CMD_NONSTD at 9, the four 64-bit commands are 24 to 27, directly below HD_SCSICMD at 28, so
// the sequence cannot grow past them.
#define TD_READ64 (CMD_NONSTD + 15)
#define TD_WRITE64 (CMD_NONSTD + 16)
#define TD_SEEK64 (CMD_NONSTD + 17)
#define TD_FORMAT64 (CMD_NONSTD + 18)

// Top bit of the 16-bit command word: TD_FORMAT, 11 or 0x000B, becomes 0x800B as ETD_FORMAT.
#define TDF_EXTCOM 0x8000
#define ETD_READ (CMD_READ | TDF_EXTCOM)
#define ETD_WRITE (CMD_WRITE | TDF_EXTCOM)
#define ETD_UPDATE (CMD_UPDATE | TDF_EXTCOM)
#define ETD_CLEAR (CMD_CLEAR | TDF_EXTCOM)
#define ETD_MOTOR (TD_MOTOR | TDF_EXTCOM)
#define ETD_SEEK (TD_SEEK | TDF_EXTCOM)
#define ETD_FORMAT (TD_FORMAT | TDF_EXTCOM)

// These values contain the TDF_EXTCOM bit too, so testing that bit alone does not single out an
// ETD command.
#define NSCMD_TD_READ64 0xC000
#define NSCMD_TD_WRITE64 0xC001
#define NSCMD_TD_SEEK64 0xC002
#define NSCMD_TD_FORMAT64 0xC003
#define NSCMD_ETD_READ64 0xE000

#define TDERR_NotSpecified 20
#define TDERR_NoSecHdr 21
#define TDERR_BadSecPreamble 22
#define TDERR_BadSecID 23
#define TDERR_BadHdrSum 24
#define TDERR_BadSecSum 25
#define TDERR_TooFewSecs 26
#define TDERR_BadSecHdr 27
#define TDERR_WriteProt 28
#define TDERR_DiskChanged 29
#define TDERR_SeekError 30
#define TDERR_NoMem 31
#define TDERR_BadUnitNum 32
#define TDERR_BadDriveType 33
#define TDERR_DriveInUse 34
#define TDERR_PostReset 35

TAVRO_PACK_BEGIN
struct DriveGeometry {
    ULONG dg_SectorSize;    // +0
    ULONG dg_TotalSectors;  // +4
    ULONG dg_Cylinders;     // +8
    ULONG dg_CylSectors;    // +12
    ULONG dg_Heads;         // +16
    ULONG dg_TrackSectors;  // +20
    ULONG dg_BufMemType;    // +24
    UBYTE dg_DeviceType;    // +28
    UBYTE dg_Flags;         // +29
    // Completes the record: seven ULONGs take 28 bytes, and the two UBYTEs with this UWORD bring
    // it to 32.
    UWORD dg_Reserved;      // +30
};
TAVRO_PACK_END
TAVRO_LAYOUT(DriveGeometry, 32);
TAVRO_OFFSET(DriveGeometry, dg_BufMemType, 24);
TAVRO_OFFSET(DriveGeometry, dg_DeviceType, 28);
TAVRO_OFFSET(DriveGeometry, dg_Flags, 29);

#define DG_DIRECT_ACCESS 0
#define DGF_REMOVABLE 1

#endif
