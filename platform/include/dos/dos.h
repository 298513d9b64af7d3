#ifndef DOS_DOS_H
#define DOS_DOS_H
// dos: the basic records and constants every caller of dos.library uses.
#include <exec/types.h>
#include <exec/lists.h>

// dos keeps pointers to its own records as BPTRs (address / 4) and names as BSTRs:
// a BPTR to a length byte followed by the characters (dos adds a NUL behind them).
typedef BPTR BSTR;
#define BSTR_LENGTH(b) (*(const UBYTE *)BADDR(b))
#define BSTR_TEXT(b) ((const char *)BADDR(b) + 1)

#define DOSTRUE (-1L)
#define DOSFALSE (0L)
#define ZERO ((BPTR)0)

// Open modes
#define MODE_OLDFILE 1005   // an existing file, read and write, shared
#define MODE_NEWFILE 1006   // a new or emptied file, exclusive
#define MODE_READWRITE 1004 // an existing file, or a new one; shared

// Seek origins
#define OFFSET_BEGINNING (-1)
#define OFFSET_CURRENT 0
#define OFFSET_END 1

// Lock modes
#define SHARED_LOCK (-2)
#define ACCESS_READ SHARED_LOCK
#define EXCLUSIVE_LOCK (-1)
#define ACCESS_WRITE EXCLUSIVE_LOCK

// SameLock results
#define LOCK_SAME 0
#define LOCK_SAME_VOLUME 1
#define LOCK_DIFFERENT (-1)

#define TICKS_PER_SECOND 50

TAVRO_PACK_BEGIN
// Days since 1 January 1978, minutes past midnight, ticks (1/50 s) in the minute.
struct DateStamp {
    LONG ds_Days;   // +0
    LONG ds_Minute; // +4
    LONG ds_Tick;   // +8
};

// What Examine and ExNext tell of one directory entry.
struct FileInfoBlock {
    LONG fib_DiskKey;          // +0   position of the next ExNext
    LONG fib_DirEntryType;     // +4   ST_* (>0 directory, <0 file)
    char fib_FileName[108];    // +8   NUL-terminated name
    LONG fib_Protection;       // +116 FIBF_* bits
    LONG fib_EntryType;        // +120 same as fib_DirEntryType
    LONG fib_Size;             // +124 bytes
    LONG fib_NumBlocks;        // +128
    struct DateStamp fib_Date; // +132 last change
    char fib_Comment[80];      // +144 NUL-terminated comment
    UWORD fib_OwnerUID;        // +224
    UWORD fib_OwnerGID;        // +226
    char fib_Reserved[32];     // +228
};

// What Info tells of a volume.
struct InfoData {
    LONG id_NumSoftErrors;  // +0
    LONG id_UnitNumber;     // +4
    LONG id_DiskState;      // +8  ID_WRITE_PROTECTED, ID_VALIDATING, ID_VALIDATED
    LONG id_NumBlocks;      // +12
    LONG id_NumBlocksUsed;  // +16
    LONG id_BytesPerBlock;  // +20
    LONG id_DiskType;       // +24 ID_DOS_DISK ...
    BPTR id_VolumeNode;     // +28 the volume's DosList entry
    LONG id_InUse;          // +32 non-zero while locks or files are open on it
};
TAVRO_PACK_END
TAVRO_LAYOUT(DateStamp, 12);
TAVRO_LAYOUT(FileInfoBlock, 260);
TAVRO_OFFSET(FileInfoBlock, fib_DirEntryType, 4);
TAVRO_OFFSET(FileInfoBlock, fib_FileName, 8);
TAVRO_OFFSET(FileInfoBlock, fib_Protection, 116);
TAVRO_OFFSET(FileInfoBlock, fib_Size, 124);
TAVRO_OFFSET(FileInfoBlock, fib_Date, 132);
TAVRO_OFFSET(FileInfoBlock, fib_Comment, 144);
TAVRO_OFFSET(FileInfoBlock, fib_OwnerUID, 224);
TAVRO_LAYOUT(InfoData, 36);
TAVRO_OFFSET(InfoData, id_DiskState, 8);
TAVRO_OFFSET(InfoData, id_BytesPerBlock, 20);
TAVRO_OFFSET(InfoData, id_VolumeNode, 28);

// Directory entry types
#define ST_ROOT 1
#define ST_USERDIR 2
#define ST_SOFTLINK 3
#define ST_LINKDIR 4
#define ST_FILE (-3)
#define ST_LINKFILE (-4)
#define ST_PIPEFILE (-5)

// Protection bits "hsparwed": the low four forbid when set, the others allow when set.
#define FIBB_DELETE 0
#define FIBB_EXECUTE 1
#define FIBB_WRITE 2
#define FIBB_READ 3
#define FIBB_ARCHIVE 4
#define FIBB_PURE 5
#define FIBB_SCRIPT 6
#define FIBB_HOLD 7
#define FIBF_DELETE (1L << FIBB_DELETE)
#define FIBF_EXECUTE (1L << FIBB_EXECUTE)
#define FIBF_WRITE (1L << FIBB_WRITE)
#define FIBF_READ (1L << FIBB_READ)
#define FIBF_ARCHIVE (1L << FIBB_ARCHIVE)
#define FIBF_PURE (1L << FIBB_PURE)
#define FIBF_SCRIPT (1L << FIBB_SCRIPT)
#define FIBF_HOLD (1L << FIBB_HOLD)

// Disk states and types (InfoData)
#define ID_WRITE_PROTECTED 80
#define ID_VALIDATING 81
#define ID_VALIDATED 82
#define ID_NO_DISK_PRESENT (-1)
#define ID_UNREADABLE_DISK 0x42414400  // "BAD\0"
#define ID_DOS_DISK 0x444F5300         // "DOS\0"
#define ID_FFS_DISK 0x444F5301         // "DOS\1"
#define ID_NOT_REALLY_DOS 0x4E444F53   // "NDOS"
#define ID_CON 0x434F4E00              // "CON\0"
#define ID_RAWCON 0x52415700           // "RAW\0"
#define ID_HOST_DISK 0x484F5354        // "HOST": a folder of the host's file system

// Command return codes
#define RETURN_OK 0
#define RETURN_WARN 5
#define RETURN_ERROR 10
#define RETURN_FAIL 20

// Error codes (IoErr)
#define ERROR_NO_FREE_STORE 103
#define ERROR_TASK_TABLE_FULL 105
#define ERROR_BAD_TEMPLATE 114
#define ERROR_BAD_NUMBER 115
#define ERROR_REQUIRED_ARG_MISSING 116
#define ERROR_KEY_NEEDS_ARG 117
#define ERROR_TOO_MANY_ARGS 118
#define ERROR_UNMATCHED_QUOTES 119
#define ERROR_LINE_TOO_LONG 120
#define ERROR_FILE_NOT_OBJECT 121
#define ERROR_INVALID_RESIDENT_LIBRARY 122
#define ERROR_NO_DEFAULT_DIR 201
#define ERROR_OBJECT_IN_USE 202
#define ERROR_OBJECT_EXISTS 203
#define ERROR_DIR_NOT_FOUND 204
#define ERROR_OBJECT_NOT_FOUND 205
#define ERROR_BAD_STREAM_NAME 206
#define ERROR_OBJECT_TOO_LARGE 207
#define ERROR_ACTION_NOT_KNOWN 209
#define ERROR_INVALID_COMPONENT_NAME 210
#define ERROR_INVALID_LOCK 211
#define ERROR_OBJECT_WRONG_TYPE 212
#define ERROR_DISK_NOT_VALIDATED 213
#define ERROR_DISK_WRITE_PROTECTED 214
#define ERROR_RENAME_ACROSS_DEVICES 215
#define ERROR_DIRECTORY_NOT_EMPTY 216
#define ERROR_TOO_MANY_LEVELS 217
#define ERROR_DEVICE_NOT_MOUNTED 218
#define ERROR_SEEK_ERROR 219
#define ERROR_COMMENT_TOO_BIG 220
#define ERROR_DISK_FULL 221
#define ERROR_DELETE_PROTECTED 222
#define ERROR_WRITE_PROTECTED 223
#define ERROR_READ_PROTECTED 224
#define ERROR_NOT_A_DOS_DISK 225
#define ERROR_NO_DISK 226
#define ERROR_NO_MORE_ENTRIES 232
#define ERROR_IS_SOFT_LINK 233
#define ERROR_OBJECT_LINKED 234
#define ERROR_BAD_HUNK 235
#define ERROR_NOT_IMPLEMENTED 236
#define ERROR_RECORD_NOT_LOCKED 240
#define ERROR_LOCK_COLLISION 241
#define ERROR_LOCK_TIMEOUT 242
#define ERROR_UNLOCK_ERROR 243
#define ERROR_BUFFER_OVERFLOW 303
#define ERROR_BREAK 304
#define ERROR_NOT_EXECUTABLE 305

// Break signals as dos names them
#define SIGBREAKB_CTRL_C 12
#define SIGBREAKB_CTRL_D 13
#define SIGBREAKB_CTRL_E 14
#define SIGBREAKB_CTRL_F 15

// Longest name and path dos hands out
#define MAX_NAME_LEN 107
#define MAX_COMMENT_LEN 79

#endif
