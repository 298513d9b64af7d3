#ifndef DISKMASON_RECORDS_H
#define DISKMASON_RECORDS_H
// The engine's model of the disk devices a front end opened: one DM_DEVICE per exec
// device, one DM_UNIT per target and logical unit, and inside each unit its rigid disk
// block, partition, filesystem and bad-block entries. Front ends read and change these
// records in place, so every offset below is part of the engine's port protocol.
#include <devices/hardblocks.h>
#include <exec/ports.h>
#include <exec/io.h>
#include <exec/memory.h>

struct DM_DEVICE;

// Each of the device's SCSI buffers: the command block, the data and the sense buffer.
// The second word holds the memory attributes for a (re)allocation and, after a
// command, the length actually transferred.
TAVRO_PACK_BEGIN
struct DM_SCSIBUF {
    ULONG sb_Size;   // +0
    ULONG sb_Attrs;  // +4  memory attributes, then the length transferred
    APTR sb_Buffer;  // +8
};

// What the engine knows of the exec device before it looks at any unit.
struct DM_DEVDEFAULTS {
    struct DM_DEVICE *dd_Device; // +0  the owning device record
    ULONG dd_Mask;               // +4  de_Mask for new partitions
    ULONG dd_MaxTransfer;        // +8  de_MaxTransfer for new partitions
    ULONG dd_Flags;              // +12 DMDF_*
    UBYTE dd_HostID;             // +16 SCSI id of the host adapter itself
    UBYTE dd_MaxTarget;          // +17 highest target id to scan
    UBYTE dd_MaxLun;             // +18 highest logical unit to scan
    UBYTE dd_LunWord;            // +19 7 when the device has logical units (kept only)
    ULONG dd_BufMemType;         // +20 de_BufMemType for new partitions, SCSI buffer memory
};

// Where a unit sits on the bus. The table of a device lists its units by ascending
// target, then ascending logical unit; every entry carries the unit count.
struct DM_UNITADDR {
    UBYTE ua_Type;   // +0 SCSI peripheral device type (low 7 bits), DMUA_REMOVABLE
    UBYTE ua_Target; // +1
    UBYTE ua_Lun;    // +2
    UBYTE ua_Count;  // +3 units of the device
};

struct DM_GEOMETRY {
    ULONG dg_Capacity;       // +0  blocks
    ULONG dg_SectorsDev;     // +4  sectors per track, as the device reports them
    ULONG dg_CylindersDev;   // +8  cylinders, as the device reports them
    UWORD dg_BlockSize;      // +12 bytes
    UWORD dg_HeadsDev;       // +14 heads, as the device reports them
    UWORD dg_StepRate;       // +16
    UWORD dg_WritePreComp;   // +18 start cylinder
    ULONG dg_ReducedWrite;   // +20 start cylinder
    ULONG dg_Park;           // +24 landing zone cylinder
    ULONG dg_Cylinders;      // +28 from the mode pages
    UWORD dg_Sectors;        // +32 from the mode pages
    UWORD dg_Heads;          // +34 from the mode pages
    UWORD dg_Interleave;     // +36
    UWORD dg_Unused;         // +38
};

// A partition entry is the partition block itself; the engine keeps the entry's problem
// mask in pb_Reserved1[1] (never written to disk).
struct DM_PARTITION {
    struct PartitionBlock dp_Block;
};

// A filesystem entry: the header block, then two words of the engine's. In the block,
// fhb_Reserved1[0] holds the address of the code in the unit pool and fhb_Reserved1[1]
// its size; bytes 172..255 the name of the file it came from.
struct DM_FILESYS {
    struct FileSysHeaderBlock df_Block; // +0
    ULONG df_Problems;                  // +256 problem mask
    ULONG df_CodeState;                 // +260 DMCS_*
};

struct DM_BADBLOCK {
    ULONG bb_Block;       // +0
    ULONG bb_Replacement; // +4
};

// The unit's rigid disk block as the engine keeps it: the standard block, then the name
// of the boot-code file in the bytes the block does not use.
struct DM_RDBIMAGE {
    struct RigidDiskBlock ri_Block; // +0
    char ri_BootCodeName[108];      // +256
    UBYTE ri_Unused[148];           // +364
};

// The part of a unit that commit and undo copy: the live model at unit offset 0 and
// the committed copy at unit offset 896 have this layout.
struct DM_UNITMODEL {
    UBYTE um_Unused0[16];          // +0
    struct DM_RDBIMAGE um_RDB;     // +16
    ULONG um_BadBlockCount;        // +528
    struct DM_BADBLOCK *um_BadBlocks; // +532 unit pool
    struct DM_FILESYS *um_FileSys; // +536 unit pool, contiguous
    struct DM_PARTITION *um_Partitions; // +540 unit pool, contiguous, ascending de_LowCyl
    APTR um_DriveInit;             // +544 unit pool
    ULONG um_DriveInitSize;        // +548
    APTR um_BootCode;              // +552 unit pool
    ULONG um_BootCodeSize;         // +556
    APTR um_Pool;                  // +560
    ULONG um_RDBErrors;            // +564
    ULONG um_RDBWarnings;          // +568
    ULONG um_BadBlockState;        // +572 bit 0 error, bit 1 warning
    ULONG um_DriveInitState;       // +576 DMCS_*
    ULONG um_BootCodeState;        // +580 DMCS_*
    UWORD um_FileSysCount;         // +584
    UWORD um_PartitionCount;       // +586
    UWORD um_DamageFlags;          // +588 of the last rigid-disk read
    UWORD um_DamageCount;          // +590 at most DM_DAMAGE_MAX
    UWORD um_Damaged[22];          // +592 block numbers
    UBYTE um_Unused1[12];          // +636
    ULONG um_State;                // +648 DMUS_*
};

struct DM_UNIT {
    struct DM_UNITMODEL du_Model;   // +0   the live model
    UBYTE du_ModeCtx[128];          // +652 mode-page context
    UBYTE du_Unused2[4];            // +780
    UBYTE du_Defects[20];           // +784 defect-list record
    char du_Product[16];            // +804 INQUIRY identification
    char du_Vendor[8];              // +820
    char du_Revision[4];            // +828
    UBYTE du_InquiryMore[4];        // +832 byte 835 bit 0: synchronous transfer
    struct DM_GEOMETRY du_Geometry; // +836
    ULONG du_ExecUnit;              // +876 exec unit number
    struct DM_UNITADDR du_Address;  // +880 du_Address.ua_Lun is the LUN of every command
    struct IOStdReq *du_Request;    // +884 the unit's open IO request
    struct DM_DEVDEFAULTS *du_Defaults; // +888 the device's
    struct DM_SCSIBUF *du_ScsiCmd;  // +892 the device's command buffer record
    struct DM_UNITMODEL du_Committed; // +896
};

struct DM_DEVICE {
    char dv_Name[108];                // +0   exec device name
    struct DM_UNITADDR *dv_Addresses; // +108 device pool
    struct DM_UNIT *dv_Units;         // +112 device pool, in address-table order
    ULONG dv_Unused0;                 // +116
    struct MsgPort *dv_Port;          // +120 for the device's IO requests
    APTR dv_Pool;                     // +124
    struct DM_DEVDEFAULTS dv_Defaults; // +128
    struct DM_SCSIBUF dv_ScsiCmd;     // +152
    struct DM_SCSIBUF dv_ScsiData;    // +164
    struct DM_SCSIBUF dv_ScsiSense;   // +176 keeps the last command's sense data
    ULONG dv_Unused1;                 // +188
    ULONG dv_Options;                 // +192 front-end option word
    char dv_Text[256];                // +196 text answers are built here
    ULONG dv_OpenFlags;               // +452 for opening the device's units
    UWORD *dv_Commands;               // +456 supported commands, ending in 0 (device pool)
    UBYTE dv_Unused2[20];             // +460
};
TAVRO_PACK_END

// Device flags (dd_Flags).
#define DMDF_TRANSLATES 0x1UL  // SCSI commands are translated, not passed to a bus
#define DMDF_WIDEBUS 0x4UL     // 16 target ids
#define DMDF_LUNS 0x10UL       // the device has logical units
#define DMDF_NOSCSI 0x80UL     // units are identified through the geometry query
#define DMDF_STATUS100 0x100UL // reported by the device status command
#define DMDF_CHANGES 0x200UL   // the device reports medium changes
#define DMDF_IDUNITS 0x400UL   // exec unit = SCSI id (0-15), logical unit 0 only

// DM_UNITADDR types.
#define DMUA_TYPEMASK 0x7F
#define DMUA_REMOVABLE 0x80
#define DMUA_DISK 0
#define DMUA_CDROM 5
#define DMUA_OPTICAL 7

// Unit state word (um_State).
#define DMUS_NOTDISK 0x2UL         // the engine neither reads nor writes the unit
#define DMUS_NORDB 0x4UL           // no rigid disk block on the medium
#define DMUS_ERRORS 0x8UL          // derived: the model has an error
#define DMUS_WARNINGS 0x10UL       // derived: the model has a warning
#define DMUS_UNSAVED 0x20UL        // derived: a section has unsaved changes
#define DMUS_NOMEDIUM 0x40UL       // the last readiness test failed
#define DMUS_NOCAPACITY 0x80UL     // the capacity could not be read
#define DMUS_CHG_PARTITIONS 0x10000UL
#define DMUS_CHG_FILESYS 0x20000UL
#define DMUS_CHG_RDB 0x40000UL
#define DMUS_CHG_DRIVEINIT 0x80000UL
#define DMUS_CHG_BADBLOCKS 0x100000UL
#define DMUS_CHG_BOOTCODE 0x200000UL
#define DMUS_CHG_ALL 0x3F0000UL

// Code state words (drive-init, boot code, df_CodeState): error kinds and a warning.
#define DMCS_ERRORS 0xFUL
#define DMCS_WARNING 0x10UL

// Partition problem masks, kept in pb_Reserved1[1].
#define DM_PART_PROBLEMS(p) ((p)->dp_Block.pb_Reserved1[1])
#define DMPP_ERRORS 0x3FFUL
#define DMPP_WARNINGS 0x3C00UL

// Filesystem entry mask bits that count as errors.
#define DMFP_ERRORS 0x7UL

// Bad-block state bits.
#define DMBB_ERROR 0x1UL
#define DMBB_WARNING 0x2UL

#define DM_DAMAGE_MAX 22
#define DM_DRIVENAME_SIZE 32 // pb_DriveName: a length byte and at most 31 characters
#define DM_TEXT_SIZE 256

// The lists of a unit that entry insertion and removal work on.
#define DM_LIST_FILESYSTEMS 55
#define DM_LIST_PARTITIONS 69

// Memory the records take: the device pool holds the unit table, the units and the
// command list; each unit's pool holds its entries, code and bad-block pairs.
#define DM_DEVICE_POOL_ATTRS (MEMF_SHARED | MEMF_CLEAR)
#define DM_DEVICE_POOL_PUDDLE 16384
#define DM_DEVICE_POOL_THRESH 8192
#define DM_UNIT_POOL_ATTRS MEMF_SHARED
#define DM_UNIT_POOL_PUDDLE 262144
#define DM_UNIT_POOL_THRESH 131072

TAVRO_LAYOUT(DM_SCSIBUF, 12);
TAVRO_LAYOUT(DM_DEVDEFAULTS, 24);
TAVRO_OFFSET(DM_DEVDEFAULTS, dd_Mask, 4);
TAVRO_OFFSET(DM_DEVDEFAULTS, dd_MaxTransfer, 8);
TAVRO_OFFSET(DM_DEVDEFAULTS, dd_Flags, 12);
TAVRO_OFFSET(DM_DEVDEFAULTS, dd_HostID, 16);
TAVRO_OFFSET(DM_DEVDEFAULTS, dd_MaxTarget, 17);
TAVRO_OFFSET(DM_DEVDEFAULTS, dd_MaxLun, 18);
TAVRO_OFFSET(DM_DEVDEFAULTS, dd_LunWord, 19);
TAVRO_OFFSET(DM_DEVDEFAULTS, dd_BufMemType, 20);
TAVRO_LAYOUT(DM_UNITADDR, 4);
TAVRO_LAYOUT(DM_GEOMETRY, 40);
TAVRO_OFFSET(DM_GEOMETRY, dg_SectorsDev, 4);
TAVRO_OFFSET(DM_GEOMETRY, dg_CylindersDev, 8);
TAVRO_OFFSET(DM_GEOMETRY, dg_BlockSize, 12);
TAVRO_OFFSET(DM_GEOMETRY, dg_HeadsDev, 14);
TAVRO_OFFSET(DM_GEOMETRY, dg_StepRate, 16);
TAVRO_OFFSET(DM_GEOMETRY, dg_WritePreComp, 18);
TAVRO_OFFSET(DM_GEOMETRY, dg_ReducedWrite, 20);
TAVRO_OFFSET(DM_GEOMETRY, dg_Park, 24);
TAVRO_OFFSET(DM_GEOMETRY, dg_Cylinders, 28);
TAVRO_OFFSET(DM_GEOMETRY, dg_Sectors, 32);
TAVRO_OFFSET(DM_GEOMETRY, dg_Heads, 34);
TAVRO_OFFSET(DM_GEOMETRY, dg_Interleave, 36);
TAVRO_LAYOUT(DM_PARTITION, 256);
TAVRO_LAYOUT(DM_FILESYS, 264);
TAVRO_OFFSET(DM_FILESYS, df_Problems, 256);
TAVRO_OFFSET(DM_FILESYS, df_CodeState, 260);
TAVRO_LAYOUT(DM_BADBLOCK, 8);
TAVRO_LAYOUT(DM_RDBIMAGE, 512);
TAVRO_OFFSET(DM_RDBIMAGE, ri_BootCodeName, 256);
TAVRO_LAYOUT(DM_UNITMODEL, 652);
TAVRO_OFFSET(DM_UNITMODEL, um_RDB, 16);
TAVRO_OFFSET(DM_UNITMODEL, um_BadBlockCount, 528);
TAVRO_OFFSET(DM_UNITMODEL, um_BadBlocks, 532);
TAVRO_OFFSET(DM_UNITMODEL, um_FileSys, 536);
TAVRO_OFFSET(DM_UNITMODEL, um_Partitions, 540);
TAVRO_OFFSET(DM_UNITMODEL, um_DriveInit, 544);
TAVRO_OFFSET(DM_UNITMODEL, um_DriveInitSize, 548);
TAVRO_OFFSET(DM_UNITMODEL, um_BootCode, 552);
TAVRO_OFFSET(DM_UNITMODEL, um_BootCodeSize, 556);
TAVRO_OFFSET(DM_UNITMODEL, um_Pool, 560);
TAVRO_OFFSET(DM_UNITMODEL, um_RDBErrors, 564);
TAVRO_OFFSET(DM_UNITMODEL, um_RDBWarnings, 568);
TAVRO_OFFSET(DM_UNITMODEL, um_BadBlockState, 572);
TAVRO_OFFSET(DM_UNITMODEL, um_DriveInitState, 576);
TAVRO_OFFSET(DM_UNITMODEL, um_BootCodeState, 580);
TAVRO_OFFSET(DM_UNITMODEL, um_FileSysCount, 584);
TAVRO_OFFSET(DM_UNITMODEL, um_PartitionCount, 586);
TAVRO_OFFSET(DM_UNITMODEL, um_DamageFlags, 588);
TAVRO_OFFSET(DM_UNITMODEL, um_DamageCount, 590);
TAVRO_OFFSET(DM_UNITMODEL, um_Damaged, 592);
TAVRO_OFFSET(DM_UNITMODEL, um_Unused1, 636);
TAVRO_OFFSET(DM_UNITMODEL, um_State, 648);
TAVRO_LAYOUT(DM_UNIT, 1548);
TAVRO_OFFSET(DM_UNIT, du_ModeCtx, 652);
TAVRO_OFFSET(DM_UNIT, du_Defects, 784);
TAVRO_OFFSET(DM_UNIT, du_Product, 804);
TAVRO_OFFSET(DM_UNIT, du_Vendor, 820);
TAVRO_OFFSET(DM_UNIT, du_Revision, 828);
TAVRO_OFFSET(DM_UNIT, du_InquiryMore, 832);
TAVRO_OFFSET(DM_UNIT, du_Geometry, 836);
TAVRO_OFFSET(DM_UNIT, du_ExecUnit, 876);
TAVRO_OFFSET(DM_UNIT, du_Address, 880);
TAVRO_OFFSET(DM_UNIT, du_Request, 884);
TAVRO_OFFSET(DM_UNIT, du_Defaults, 888);
TAVRO_OFFSET(DM_UNIT, du_ScsiCmd, 892);
TAVRO_OFFSET(DM_UNIT, du_Committed, 896);
TAVRO_OFFSET(DM_UNIT, du_Committed.um_Pool, 1456);
TAVRO_OFFSET(DM_UNIT, du_Committed.um_State, 1544);
TAVRO_OFFSET(DM_UNIT, du_Model.um_RDB.ri_Block.rdb_DriveInitName, 232);
TAVRO_OFFSET(DM_UNIT, du_Model.um_RDB.ri_BootCodeName, 272);
TAVRO_LAYOUT(DM_DEVICE, 480);
TAVRO_OFFSET(DM_DEVICE, dv_Addresses, 108);
TAVRO_OFFSET(DM_DEVICE, dv_Units, 112);
TAVRO_OFFSET(DM_DEVICE, dv_Port, 120);
TAVRO_OFFSET(DM_DEVICE, dv_Pool, 124);
TAVRO_OFFSET(DM_DEVICE, dv_Defaults, 128);
TAVRO_OFFSET(DM_DEVICE, dv_ScsiCmd, 152);
TAVRO_OFFSET(DM_DEVICE, dv_ScsiData, 164);
TAVRO_OFFSET(DM_DEVICE, dv_ScsiSense, 176);
TAVRO_OFFSET(DM_DEVICE, dv_Options, 192);
TAVRO_OFFSET(DM_DEVICE, dv_Text, 196);
TAVRO_OFFSET(DM_DEVICE, dv_OpenFlags, 452);
TAVRO_OFFSET(DM_DEVICE, dv_Commands, 456);
TAVRO_OFFSET(DM_DEVICE, dv_Unused2, 460);

#endif
