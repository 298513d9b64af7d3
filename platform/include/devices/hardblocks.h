#ifndef DEVICES_HARDBLOCKS_H
#define DEVICES_HARDBLOCKS_H
// The platform's rigid disk block format: the blocks at the start of a hard disk that
// describe the drive, its partitions, the filesystems to load for them and the bad
// blocks. Every block is big-endian and carries a longword checksum: the 32-bit sum of
// its first SummedLongs longwords is 0.
#include <dos/filehandler.h>

#define IDNAME_RIGIDDISK 0x5244534BUL   // "RDSK"
#define IDNAME_BADBLOCK 0x42414442UL    // "BADB"
#define IDNAME_PARTITION 0x50415254UL   // "PART"
#define IDNAME_FILESYSHEADER 0x46534844UL // "FSHD"
#define IDNAME_LOADSEG 0x4C534547UL     // "LSEG"
#define IDNAME_BOOT 0x424F4F54UL        // "BOOT"

#define RDB_LOCATION_LIMIT 16 // the rigid disk block stands in one of the first 16 blocks
#define RDB_END_OF_LIST 0xFFFFFFFFUL

TAVRO_PACK_BEGIN
struct RigidDiskBlock {
    ULONG rdb_ID;                // +0   "RDSK"
    ULONG rdb_SummedLongs;       // +4
    LONG rdb_ChkSum;             // +8
    ULONG rdb_HostID;            // +12  SCSI id of the host adapter
    ULONG rdb_BlockBytes;        // +16
    ULONG rdb_Flags;             // +20  RDBF_*
    ULONG rdb_BadBlockList;      // +24  first block of each chain, or -1
    ULONG rdb_PartitionList;     // +28
    ULONG rdb_FileSysHeaderList; // +32
    ULONG rdb_DriveInit;         // +36
    ULONG rdb_BootBlockList;     // +40
    ULONG rdb_Reserved1[5];      // +44
    ULONG rdb_Cylinders;         // +64  physical drive geometry
    ULONG rdb_Sectors;           // +68
    ULONG rdb_Heads;             // +72
    ULONG rdb_Interleave;        // +76
    ULONG rdb_Park;              // +80
    ULONG rdb_Reserved2[3];      // +84
    ULONG rdb_WritePreComp;      // +96
    ULONG rdb_ReducedWrite;      // +100
    ULONG rdb_StepRate;          // +104
    ULONG rdb_Reserved3[5];      // +108
    ULONG rdb_RDBBlocksLo;       // +128 the area the rigid disk blocks may use
    ULONG rdb_RDBBlocksHi;       // +132
    ULONG rdb_LoCylinder;        // +136 the cylinders partitions may use
    ULONG rdb_HiCylinder;        // +140
    ULONG rdb_CylBlocks;         // +144 blocks per cylinder
    ULONG rdb_AutoParkSeconds;   // +148
    ULONG rdb_HighRDSKBlock;     // +152 the highest block the rigid disk blocks use
    ULONG rdb_Reserved4;         // +156
    char rdb_DiskVendor[8];      // +160 drive identification
    char rdb_DiskProduct[16];    // +168
    char rdb_DiskRevision[4];    // +184
    char rdb_ControllerVendor[8];   // +188
    char rdb_ControllerProduct[16]; // +196
    char rdb_ControllerRevision[4]; // +212
    char rdb_DriveInitName[40];  // +216
};

#define RDBFB_LAST 0        // no disks follow this one
#define RDBFB_LASTLUN 1     // no logical units follow on this target
#define RDBFB_LASTTID 2     // no target ids follow on this bus
#define RDBFB_NORESELECT 3
#define RDBFB_DISKID 4      // the disk identification fields are valid
#define RDBFB_CTRLRID 5     // the controller identification fields are valid
#define RDBFB_SYNCH 6       // the drive does synchronous transfers
#define RDBFF_LAST (1UL << RDBFB_LAST)
#define RDBFF_LASTLUN (1UL << RDBFB_LASTLUN)
#define RDBFF_LASTTID (1UL << RDBFB_LASTTID)
#define RDBFF_NORESELECT (1UL << RDBFB_NORESELECT)
#define RDBFF_DISKID (1UL << RDBFB_DISKID)
#define RDBFF_CTRLRID (1UL << RDBFB_CTRLRID)
#define RDBFF_SYNCH (1UL << RDBFB_SYNCH)

struct PartitionBlock {
    ULONG pb_ID;            // +0   "PART"
    ULONG pb_SummedLongs;   // +4
    LONG pb_ChkSum;         // +8
    ULONG pb_HostID;        // +12
    ULONG pb_Next;          // +16  next partition block, or -1
    ULONG pb_Flags;         // +20  PBFF_*
    ULONG pb_Reserved1[2];  // +24
    ULONG pb_DevFlags;      // +32  flags for opening the exec device
    UBYTE pb_DriveName[32]; // +36  length-prefixed DOS device name
    ULONG pb_Reserved2[15]; // +68
    ULONG pb_Environment[20]; // +128 DosEnvec, indexed by DE_*
    ULONG pb_EReserved[12]; // +208
};

#define PBFB_BOOTABLE 0
#define PBFB_NOMOUNT 1
#define PBFF_BOOTABLE (1UL << PBFB_BOOTABLE)
#define PBFF_NOMOUNT (1UL << PBFB_NOMOUNT)

struct FileSysHeaderBlock {
    ULONG fhb_ID;            // +0   "FSHD"
    ULONG fhb_SummedLongs;   // +4
    LONG fhb_ChkSum;         // +8
    ULONG fhb_HostID;        // +12
    ULONG fhb_Next;          // +16  next filesystem header block, or -1
    ULONG fhb_Flags;         // +20
    ULONG fhb_Reserved1[2];  // +24
    ULONG fhb_DosType;       // +32
    ULONG fhb_Version;       // +36  version << 16 | revision
    ULONG fhb_PatchFlags;    // +40  which of the fields below go into the device node
    ULONG fhb_Type;          // +44
    ULONG fhb_Task;          // +48
    ULONG fhb_Lock;          // +52
    ULONG fhb_Handler;       // +56
    ULONG fhb_StackSize;     // +60
    LONG fhb_Priority;       // +64
    LONG fhb_Startup;        // +68
    LONG fhb_SegListBlocks;  // +72  first load-segment block of the code, or -1
    LONG fhb_GlobalVec;      // +76
    ULONG fhb_Reserved2[23]; // +80
    ULONG fhb_Reserved3[21]; // +172
};

// Load-segment blocks ("LSEG") and boot-code blocks ("BOOT") share one layout.
struct LoadSegBlock {
    ULONG lsb_ID;           // +0
    ULONG lsb_SummedLongs;  // +4   also the number of longwords of data plus 5
    LONG lsb_ChkSum;        // +8
    ULONG lsb_HostID;       // +12
    ULONG lsb_Next;         // +16  next block of the code, or -1
    ULONG lsb_LoadData[123]; // +20 (as many as the block size holds)
};

struct BadBlockEntry {
    ULONG bbe_BadBlock;  // +0
    ULONG bbe_GoodBlock; // +4 its replacement
};

struct BadBlockBlock {
    ULONG bbb_ID;          // +0   "BADB"
    ULONG bbb_SummedLongs; // +4
    LONG bbb_ChkSum;       // +8
    ULONG bbb_HostID;      // +12
    ULONG bbb_Next;        // +16  next bad-block block, or -1
    ULONG bbb_Reserved;    // +20
    struct BadBlockEntry bbb_BlockPairs[61]; // +24 (as many as the block size holds)
};
TAVRO_PACK_END

TAVRO_LAYOUT(RigidDiskBlock, 256);
TAVRO_OFFSET(RigidDiskBlock, rdb_BlockBytes, 16);
TAVRO_OFFSET(RigidDiskBlock, rdb_BootBlockList, 40);
TAVRO_OFFSET(RigidDiskBlock, rdb_Cylinders, 64);
TAVRO_OFFSET(RigidDiskBlock, rdb_Park, 80);
TAVRO_OFFSET(RigidDiskBlock, rdb_WritePreComp, 96);
TAVRO_OFFSET(RigidDiskBlock, rdb_StepRate, 104);
TAVRO_OFFSET(RigidDiskBlock, rdb_RDBBlocksLo, 128);
TAVRO_OFFSET(RigidDiskBlock, rdb_CylBlocks, 144);
TAVRO_OFFSET(RigidDiskBlock, rdb_HighRDSKBlock, 152);
TAVRO_OFFSET(RigidDiskBlock, rdb_DiskVendor, 160);
TAVRO_OFFSET(RigidDiskBlock, rdb_DiskProduct, 168);
TAVRO_OFFSET(RigidDiskBlock, rdb_DiskRevision, 184);
TAVRO_OFFSET(RigidDiskBlock, rdb_ControllerRevision, 212);
TAVRO_OFFSET(RigidDiskBlock, rdb_DriveInitName, 216);
TAVRO_LAYOUT(PartitionBlock, 256);
TAVRO_OFFSET(PartitionBlock, pb_DevFlags, 32);
TAVRO_OFFSET(PartitionBlock, pb_DriveName, 36);
TAVRO_OFFSET(PartitionBlock, pb_Reserved2, 68);
TAVRO_OFFSET(PartitionBlock, pb_Environment, 128);
TAVRO_OFFSET(PartitionBlock, pb_EReserved, 208);
TAVRO_LAYOUT(FileSysHeaderBlock, 256);
TAVRO_OFFSET(FileSysHeaderBlock, fhb_DosType, 32);
TAVRO_OFFSET(FileSysHeaderBlock, fhb_Type, 44);
TAVRO_OFFSET(FileSysHeaderBlock, fhb_Startup, 68);
TAVRO_OFFSET(FileSysHeaderBlock, fhb_SegListBlocks, 72);
TAVRO_OFFSET(FileSysHeaderBlock, fhb_GlobalVec, 76);
TAVRO_OFFSET(FileSysHeaderBlock, fhb_Reserved3, 172);
TAVRO_LAYOUT(LoadSegBlock, 512);
TAVRO_OFFSET(LoadSegBlock, lsb_LoadData, 20);
TAVRO_LAYOUT(BadBlockEntry, 8);
TAVRO_LAYOUT(BadBlockBlock, 512);
TAVRO_OFFSET(BadBlockBlock, bbb_BlockPairs, 24);

#endif
