#ifndef DOS_FILEHANDLER_H
#define DOS_FILEHANDLER_H
// What a DOS device's start-up record tells its handler: the exec device, unit and
// the geometry of the partition.
#include <dos/dos.h>

TAVRO_PACK_BEGIN
// The environment vector. de_TableSize says how many entries after it are valid.
struct DosEnvec {
    ULONG de_TableSize;      // 0
    ULONG de_SizeBlock;      // 1  longwords per block
    ULONG de_SecOrg;         // 2
    ULONG de_Surfaces;       // 3
    ULONG de_SectorPerBlock; // 4
    ULONG de_BlocksPerTrack; // 5
    ULONG de_Reserved;       // 6
    ULONG de_PreAlloc;       // 7
    ULONG de_Interleave;     // 8
    ULONG de_LowCyl;         // 9
    ULONG de_HighCyl;        // 10
    ULONG de_NumBuffers;     // 11
    ULONG de_BufMemType;     // 12
    ULONG de_MaxTransfer;    // 13
    ULONG de_Mask;           // 14 addresses the device can reach by DMA
    LONG de_BootPri;         // 15
    ULONG de_DosType;        // 16
    ULONG de_Baud;           // 17
    ULONG de_Control;        // 18
    ULONG de_BootBlocks;     // 19
};

// dol_Startup of a file system's device entry.
struct FileSysStartupMsg {
    ULONG fssm_Unit;   // +0  exec unit number
    BSTR fssm_Device;  // +4  exec device name
    BPTR fssm_Environ; // +8  DosEnvec
    ULONG fssm_Flags;  // +12 OpenDevice flags
};
TAVRO_PACK_END
TAVRO_LAYOUT(DosEnvec, 80);
TAVRO_OFFSET(DosEnvec, de_LowCyl, 36);
TAVRO_OFFSET(DosEnvec, de_Mask, 56);
TAVRO_OFFSET(DosEnvec, de_DosType, 64);
TAVRO_LAYOUT(FileSysStartupMsg, 16);

// Environment vector indexes
#define DE_TABLESIZE 0
#define DE_SIZEBLOCK 1
#define DE_SECORG 2
#define DE_NUMHEADS 3
#define DE_SECSPERBLK 4
#define DE_BLKSPERTRACK 5
#define DE_RESERVEDBLKS 6
#define DE_PREFAC 7
#define DE_INTERLEAVE 8
#define DE_LOWCYL 9
#define DE_UPPERCYL 10
#define DE_NUMBUFFERS 11
#define DE_MEMBUFTYPE 12
#define DE_BUFMEMTYPE 12
#define DE_MAXTRANSFER 13
#define DE_MASK 14
#define DE_BOOTPRI 15
#define DE_DOSTYPE 16
#define DE_BAUD 17
#define DE_CONTROL 18
#define DE_BOOTBLOCKS 19

// What GetDiskFileSystemData tells of the file system behind a name.
struct MsgPort;
TAVRO_PACK_BEGIN
struct FileSystemData {
    ULONG fsd_StructSize;              // +0
    struct MsgPort *fsd_FileSystemPort; // +4
    STRPTR fsd_FileSystemName;         // +8  the device's name, with colon
    STRPTR fsd_DeviceName;             // +12 exec device
    ULONG fsd_DeviceUnit;              // +16
    ULONG fsd_DeviceFlags;             // +20
    struct DosEnvec *fsd_Environment;  // +24
    APTR fsd_DosPrivate;               // +28
    APTR fsd_Reserved[4];              // +32
};
TAVRO_PACK_END
TAVRO_LAYOUT(FileSystemData, 48);

#endif
