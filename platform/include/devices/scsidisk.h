#ifndef DEVICES_SCSIDISK_H
#define DEVICES_SCSIDISK_H
// SCSI pass-through for disk devices: HD_SCSICMD takes a SCSICmd record in io_Data.
#include <exec/io.h>

#define HD_SCSICMD 28

TAVRO_PACK_BEGIN
struct SCSICmd {
    UWORD *scsi_Data;        // +0 data buffer
    ULONG scsi_Length;       // +4 its length in bytes
    ULONG scsi_Actual;       // +8 bytes moved
    UBYTE *scsi_Command;     // +12 command block
    UWORD scsi_CmdLength;    // +16
    UWORD scsi_CmdActual;    // +18 command bytes sent
    UBYTE scsi_Flags;        // +20 SCSIF_*
    UBYTE scsi_Status;       // +21 the target's status byte
    UBYTE *scsi_SenseData;   // +22 sense buffer (SCSIF_AUTOSENSE)
    UWORD scsi_SenseLength;  // +26
    UWORD scsi_SenseActual;  // +28 sense bytes received
};
TAVRO_PACK_END
TAVRO_LAYOUT(SCSICmd, 30);
TAVRO_OFFSET(SCSICmd, scsi_Flags, 20);
TAVRO_OFFSET(SCSICmd, scsi_SenseData, 22);
TAVRO_OFFSET(SCSICmd, scsi_SenseActual, 28);

#define SCSIF_WRITE 0x0
#define SCSIF_READ 0x1     // data from the device
#define SCSIF_AUTOSENSE 0x2 // fetch sense data after CHECK CONDITION

#define HFERR_SelfUnit 40
#define HFERR_DMA 41
#define HFERR_Phase 42
#define HFERR_Parity 43
#define HFERR_SelTimeout 44
#define HFERR_BadStatus 45

#endif
