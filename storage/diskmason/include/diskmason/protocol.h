#ifndef DISKMASON_PROTOCOL_H
#define DISKMASON_PROTOCOL_H
// What the disk preparation engine and its front ends agree on: the public names, the
// request message, the command and result codes, the guard words and the notice record
// on the public semaphore. Every record is big-endian at fixed byte offsets; front ends
// build requests in their own memory and read the engine's records in place.
#include <exec/ports.h>
#include <exec/semaphores.h>
#include <exec/tasks.h>
#include <cstddef>

// ---- published objects --------------------------------------------------------------

#define DM_PORT_NAME "Diskwright GuiPort"
#define DM_SEMAPHORE_NAME "Diskwright PI Semaphore"
#define DM_TEMPLATE "BEBASTARD=BB/S,READONLY=RO/S,PREFSFILE=PF/K,DEEPLUNSCAN/S"
#define DM_CATALOG_NAME "diskmason.catalog"

enum { DM_VERSION = 53, DM_REVISION = 11 };
// What DMCMD_HELLO hands out: the version string after "$VER:", from its blank on.
#define DM_VERSION_TEXT " diskmason 53.11 (6.6.2012)"

// ---- the request ---------------------------------------------------------------------

enum : ULONG {
    DM_MAGIC = 0x1629,
    DM_PROTOCOL_VERSION = 0x10000, // DMCMD_HELLO arg2
};

TAVRO_PACK_BEGIN
struct DM_MSG {
    struct Message dm_Message; // +0  node, reply port (+14), length (+18, must be 72)
    ULONG dm_Magic;            // +20 DM_MAGIC
    ULONG dm_Device;           // +24 device handle from DMCMD_OPENDEVICE
    ULONG dm_Command;          // +28 DMCMD_*
    ULONG dm_Result;           // +32 DM_RESULT, set on every accepted request
    ULONG dm_Arg0;             // +36 the unit index for unit commands
    ULONG dm_Arg1;             // +40 the entry index for partition and filesystem commands
    ULONG dm_Arg2;             // +44
    ULONG dm_Arg3;             // +48
    ULONG dm_Arg4;             // +52
    ULONG dm_Arg5;             // +56 most guard words travel here
    ULONG dm_Unused;           // +60 never read or written by the engine
    double dm_Value;           // +64 sizes of 221 and 224, the answer of 155
};
TAVRO_PACK_END
TAVRO_LAYOUT(DM_MSG, 72);
TAVRO_OFFSET(DM_MSG, dm_Magic, 20);
TAVRO_OFFSET(DM_MSG, dm_Device, 24);
TAVRO_OFFSET(DM_MSG, dm_Command, 28);
TAVRO_OFFSET(DM_MSG, dm_Result, 32);
TAVRO_OFFSET(DM_MSG, dm_Arg0, 36);
TAVRO_OFFSET(DM_MSG, dm_Arg1, 40);
TAVRO_OFFSET(DM_MSG, dm_Arg2, 44);
TAVRO_OFFSET(DM_MSG, dm_Arg3, 48);
TAVRO_OFFSET(DM_MSG, dm_Arg4, 52);
TAVRO_OFFSET(DM_MSG, dm_Arg5, 56);
TAVRO_OFFSET(DM_MSG, dm_Unused, 60);
TAVRO_OFFSET(DM_MSG, dm_Value, 64);

// ---- commands ------------------------------------------------------------------------

enum : ULONG {
    DMCMD_FIRST = 100,
    DMCMD_PING = 100,
    DMCMD_HELLO = 101,
    DMCMD_OPENDEVICE = 102,
    DMCMD_CLIENTINFO = 103,
    DMCMD_ADDCLIENT = 104,
    DMCMD_REMCLIENT = 105,
    DMCMD_DEVICESTATUS = 106,
    DMCMD_CLOSEDEVICE = 107,
    DMCMD_QUIT = 108,
    DMCMD_FILTERDEVICES = 110,
    DMCMD_LISTDEVICES = 111,
    DMCMD_DENYDEVICE = 112,
    DMCMD_REREADRDB = 120,
    DMCMD_WRITERDB = 121,
    DMCMD_LOSTPARTITIONS = 122,
    DMCMD_CHECKUNIT = 123,
    DMCMD_MARKCHANGED = 124,
    DMCMD_REPAIR = 125,
    DMCMD_GETLIMITS = 126,
    DMCMD_FITRDBAREA = 127,
    DMCMD_NEWLAYOUT = 128,
    DMCMD_SAVECONFIG = 140,
    DMCMD_RESTORECONFIG = 141,
    DMCMD_FITCONFIG = 142,
    DMCMD_PROBECONFIG = 143,
    DMCMD_EXPORTMOUNTLIST = 150,
    DMCMD_EXPORTRDBTEXT = 151,
    DMCMD_LOADRDBIMAGE = 152,
    DMCMD_SAVERDBIMAGE = 153,
    DMCMD_IMPORTBLOCKLIST = 154,
    DMCMD_RDBFREESPACE = 155,
    DMCMD_ADDFILESYS = 160,
    DMCMD_REMFILESYS = 161,
    DMCMD_SAVEFILESYS = 162,
    DMCMD_COPYFILESYS = 163,
    DMCMD_REPLACEFILESYS = 164,
    DMCMD_FSFILENAME = 165,
    DMCMD_SETFILESYSNAME = 166,
    DMCMD_LOADDRIVEINIT = 180,
    DMCMD_SAVEDRIVEINIT = 181,
    DMCMD_REMDRIVEINIT = 182,
    DMCMD_DRIVEINITNAME = 183,
    DMCMD_LOADBOOTCODE = 190,
    DMCMD_SAVEBOOTCODE = 191,
    DMCMD_REMBOOTCODE = 192,
    DMCMD_BOOTCODENAME = 193,
    DMCMD_ADDBADBLOCKS = 200,
    DMCMD_FREEDRIVENAME = 220,
    DMCMD_ADDPARTITION = 221,
    DMCMD_SPLITPARTITION = 222,
    DMCMD_REMPARTITION = 223,
    DMCMD_RESIZEPARTITION = 224,
    DMCMD_SETPARTITIONRANGE = 225,
    DMCMD_SETBLOCKSIZE = 226,
    DMCMD_MOVEPARTITION = 227,
    DMCMD_UNDOSECTION = 240,
    DMCMD_COMMITSECTION = 241,
    DMCMD_DECODESENSE = 260,
    DMCMD_LOWLEVELFORMAT = 261,
    DMCMD_NEWDISK = 262,
    DMCMD_BUFFERTEST = 263,
    DMCMD_RESETUNIT = 264,
    DMCMD_FLUSHCACHE = 265,
    DMCMD_EJECT = 266,
    DMCMD_LOAD = 267,
    DMCMD_STARTSTOP = 268,
    DMCMD_TEMPERATURE = 269,
    DMCMD_WIPE = 270,
    DMCMD_READMODEPAGES = 280,
    DMCMD_READVPD = 281,
    DMCMD_SETMODEFIELD = 282,
    DMCMD_RELOADMODEPAGE = 283,
    DMCMD_WRITEMODEPAGE = 284,
    DMCMD_WRITEALLMODEPAGES = 285,
    DMCMD_DISCINFO = 400,
    DMCMD_NOP800 = 800,
    DMCMD_NOP801 = 801,
    DMCMD_NOP802 = 802,
    DMCMD_SETOPTION = 803,
    DMCMD_LAST = 803,
};

// Object kinds of attribute and repair requests (arg2 of DMCMD_GETLIMITS).
enum : ULONG {
    DM_KIND_RDB = 4321,
    DM_KIND_PARTITION = 4322,
    DM_KIND_FILESYS = 4323,
    DM_KIND_CODE = 4325,
};

// ---- results (DM_RESULT, decimal). A front end treats a code it does not know as a
// failure. ---------------------------------------------------------------------------------

enum : ULONG {
    DM_RES_UNKNOWN_COMMAND = 16001,
    DM_RES_PING = 16002,
    DM_RES_HELLO_REFUSED = 16003,
    DM_RES_HELLO = 16004,           // arg0-arg3 filled
    DM_RES_OPEN_COUNTS = 16005,     // 103, 107, 108
    DM_RES_CLIENTS_REGISTERED = 16006, // quit refused, arg0 = count
    DM_RES_DEVICE_OPENED = 16007,
    DM_RES_DEVICE_TRANSLATES = 16008,
    DM_RES_DEVICE_FLAG_100 = 16009,
    DM_RES_DEVICE_NOT_OPENED = 16010, // arg0 = reason 0, 2 or 4
    DM_RES_QUIT = 16020,
    DM_RES_QUITTING = 16021,        // a queued request was not served
    DM_RES_RDB_READ = 16050,
    DM_RES_RDB_NOT_READ = 16051,
    DM_RES_RDB_WRITTEN = 16052,
    DM_RES_WRONG_UNIT_TYPE = 16053,
    DM_RES_CODE = 16054,
    DM_RES_LOST_PARTITIONS = 16055,
    DM_RES_BUFFER_TEST = 16060,
    DM_RES_LAYOUT_HAS_ERRORS = 16061,
    DM_RES_FILESYS_ADDED = 16062,
    DM_RES_RDB_FREE_ROOM = 16063,
    DM_RES_DONE = 16100,
    DM_RES_FAILED = 16101,          // arg0 = error code
    DM_RES_LAYOUT_MISMATCH = 16102,
    DM_RES_FS_FILE_NAME = 16103,
    DM_RES_NO_FS_FILE_NAME = 16104,
    DM_RES_DRIVE_NAME = 16105,
    DM_RES_NO_DRIVE_NAME = 16106,
    DM_RES_DRIVEINIT_NAME = 16107,
    DM_RES_NO_DRIVEINIT_NAME = 16108,
    DM_RES_BOOTCODE_NAME = 16109,
    DM_RES_NO_BOOTCODE_NAME = 16110,
    DM_RES_BAD_INDEX = 16200,       // bad device handle, unit, partition or filesystem index
    DM_RES_NOT_FOUND = 16201,
    DM_RES_NEW_LAYOUT = 16203,
    DM_RES_PARTITION_MADE = 16300,
    DM_RES_SPLIT_REFUSED = 16301,
    DM_RES_CREATE_REFUSED = 16302,
    DM_RES_RESIZE_REFUSED = 16303,
    DM_RES_RANGE_REFUSED = 16304,
    DM_RES_NOT_ALL_REPAIRED = 16400,
    DM_RES_LIMITS = 16401,
    DM_RES_NO_MEMORY = 16402,
    DM_RES_CHANGED = 16403,         // done, layout changed
    DM_RES_REFUSED = 16404,         // guard word missing or request refused
    DM_RES_MODE_FIELD_REFUSED = 16601,
    DM_RES_MODE_SELECT_FAILED = 16602,
    DM_RES_SCSI_FAILED = 16603,
    DM_RES_FORMAT_DONE = 16604,
    DM_RES_MODE_PAGES = 16605,
    DM_RES_NO_MODE_PAGES = 16606,
    DM_RES_DISC_INFO = 16608,
    DM_RES_NO_DISC_INFO = 16609,
    DM_RES_OK = 16612,
};

// Reasons of DM_RES_DEVICE_NOT_OPENED (arg0).
enum : ULONG { DM_OPEN_NO_UNIT = 0, DM_OPEN_SKIPPED = 2, DM_OPEN_ALREADY = 4 };

// ---- guard words: commands that destroy or end something act only when their word
// stands in the named argument. ---------------------------------------------------------

enum : ULONG {
    DM_GUARD_CLOSE = 0x444D434C,      // 107, arg5
    DM_GUARD_QUIT = 0x444D5154,       // 108 normal quit, arg5
    DM_GUARD_FORCE = 0x444D4651,      // 108 forced quit, arg4
    DM_GUARD_NEWLAYOUT = 0x444D4E4C,  // 128, arg5
    DM_GUARD_FORMAT = 0x444D4C46,     // 261, arg5
    DM_GUARD_RESET = 0x444D5253,      // 264, arg5
    DM_GUARD_MODESELECT = 0x444D4D53, // 284, 285, arg5
};

// ---- the notice record on the public semaphore ------------------------------------------

// Word A as four bytes (mode 0 notices).
TAVRO_PACK_BEGIN
struct DM_NOTICEBYTES {
    UBYTE dn_Code;   // +48 the number of targets being scanned
    UBYTE dn_Target; // +49
    UBYTE dn_Lun;    // +50
    UBYTE dn_Phase;  // +51 0 target scan, 64 unit inspected, 128 rigid disk blocks read
};
struct DM_SEMAPHORE {
    struct SignalSemaphore ds_Semaphore; // +0
    UWORD ds_Pad;                        // +46 zero
    union {
        ULONG ds_WordA;                  // +48 a progress value, or the four bytes
        struct DM_NOTICEBYTES ds_Bytes;
    };
    ULONG ds_WordB;                      // +52 the full scale of a progress value
    struct Task *ds_Client;              // +56 the client whose request is being served
};
TAVRO_PACK_END
TAVRO_LAYOUT(DM_NOTICEBYTES, 4);
TAVRO_LAYOUT(DM_SEMAPHORE, 60);
TAVRO_OFFSET(DM_SEMAPHORE, ds_Pad, 46);
TAVRO_OFFSET(DM_SEMAPHORE, ds_WordA, 48);
TAVRO_OFFSET(DM_SEMAPHORE, ds_Bytes, 48);
TAVRO_OFFSET(DM_SEMAPHORE, ds_WordB, 52);
TAVRO_OFFSET(DM_SEMAPHORE, ds_Client, 56);

// Notice phases (dn_Phase).
enum : UBYTE { DM_PHASE_TARGETS = 0, DM_PHASE_UNIT = 64, DM_PHASE_RDB = 128 };

#endif
