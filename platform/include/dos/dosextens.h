#ifndef DOS_DOSEXTENS_H
#define DOS_DOSEXTENS_H
// dos records shared with the kernel's world: processes, files, locks, the DOS list,
// the shell's context and the library base.
#include <dos/dos.h>
#include <exec/tasks.h>
#include <exec/ports.h>
#include <exec/libraries.h>
#include <utility/hooks.h>

TAVRO_PACK_BEGIN
// A process is a task with dos's per-process state behind the task record.
struct Process {
    struct Task pr_Task;          // +0
    struct MsgPort pr_MsgPort;    // +92  the process's own port (start-up messages)
    WORD pr_Pad;                  // +126
    BPTR pr_SegList;              // +128 the program's segment list
    LONG pr_StackSize;            // +132 bytes
    APTR pr_GlobVec;              // +136
    LONG pr_TaskNum;              // +140 CLI number, 0 without a CLI
    BPTR pr_StackBase;            // +144
    LONG pr_Result2;              // +148 IoErr
    BPTR pr_CurrentDir;           // +152 current directory lock (0: the boot volume's root)
    BPTR pr_CIS;                  // +156 input handle
    BPTR pr_COS;                  // +160 output handle
    APTR pr_ConsoleTask;          // +164 console handler port for "*"
    APTR pr_FileSystemTask;       // +168 default file system port
    BPTR pr_CLI;                  // +172 CommandLineInterface, 0 without one
    APTR pr_ReturnAddr;           // +176
    APTR pr_PktWait;              // +180
    APTR pr_WindowPtr;            // +184 where requesters go: 0 normal, -1 none at all
    BPTR pr_HomeDir;              // +188 the program's directory (PROGDIR:)
    LONG pr_Flags;                // +192 PRF_*
    APTR pr_ExitCode;             // +196 called with the result when the process ends
    LONG pr_ExitData;             // +200
    STRPTR pr_Arguments;          // +204 argument text
    struct MinList pr_LocalVars;  // +208 LocalVar nodes
    ULONG pr_ShellPrivate;        // +220
    BPTR pr_CES;                  // +224 error handle (0: use pr_COS)
    ULONG pr_ProcessID;           // +228 unique, never reused
    ULONG pr_ParentID;            // +232 the creator's pr_ProcessID
    ULONG pr_Reserved[5];         // +236
};

// A shell's context (pr_CLI).
struct CommandLineInterface {
    LONG cli_Result2;         // +0  IoErr of the last command
    BSTR cli_SetName;         // +4  current directory name
    BPTR cli_CommandDir;      // +8  command path: a chain of PathNode
    LONG cli_ReturnCode;      // +12
    BSTR cli_CommandName;     // +16 the running command's name
    LONG cli_FailLevel;       // +20
    BSTR cli_Prompt;          // +24
    BPTR cli_StandardInput;   // +28
    BPTR cli_CurrentInput;    // +32
    BSTR cli_CommandFile;     // +36
    LONG cli_Interactive;     // +40
    LONG cli_Background;      // +44
    BPTR cli_CurrentOutput;   // +48
    LONG cli_DefaultStack;    // +52 in longwords
    BPTR cli_StandardOutput;  // +56
    BPTR cli_Module;          // +60 segment list of the running command
};

// One directory of a shell's command path.
struct PathNode {
    BPTR pn_Next; // +0 next PathNode
    BPTR pn_Lock; // +4
};

// An open file. Reached through its BPTR; the buffer fields belong to dos.
struct FileHandle {
    struct Message *fh_Link;     // +0
    struct MsgPort *fh_Interactive; // +4 non-zero for a console
    struct MsgPort *fh_Type;     // +8  handler port
    UBYTE *fh_Buf;               // +12 buffer of the buffered calls
    LONG fh_Pos;                 // +16 next character in fh_Buf
    LONG fh_End;                 // +20 characters in fh_Buf
    LONG fh_BufSize;             // +24
    LONG fh_Flags;               // +28 FHF_*
    APTR fh_Private;             // +32 the handler's own record
    LONG fh_Arg1;                // +36
    LONG fh_Arg2;                // +40 packet handlers: pr_ProcessID of the process that opened it
};

// A lock on a file or directory. Reached through its BPTR.
struct FileLock {
    BPTR fl_Link;            // +0
    LONG fl_Key;             // +4  the handler's key of the object
    LONG fl_Access;          // +8  SHARED_LOCK or EXCLUSIVE_LOCK
    struct MsgPort *fl_Task; // +12 handler port (ReadLink takes it)
    BPTR fl_Volume;          // +16 the volume's DosList entry
};

// The assign list of a multi-directory assign.
struct AssignList {
    struct AssignList *al_Next; // +0
    BPTR al_Lock;               // +4
};

// One entry of the DOS list: a device, a volume or an assign.
struct DosList {
    BPTR dol_Next;            // +0
    LONG dol_Type;            // +4  DLT_*
    struct MsgPort *dol_Task; // +8  handler port (devices and volumes; 0 until started)
    BPTR dol_Lock;            // +12 assigns: the first directory
    union {
        struct {
            BSTR dol_Handler;   // +16 handler file name
            LONG dol_StackSize; // +20
            LONG dol_Priority;  // +24
            BPTR dol_Startup;   // +28 FileSysStartupMsg
            BPTR dol_SegList;   // +32
            BPTR dol_GlobVec;   // +36
        } dol_handler;
        struct {
            struct DateStamp dol_VolumeDate; // +16
            BPTR dol_LockList;               // +28
            LONG dol_DiskType;               // +32
            LONG dol_Unused;                 // +36
        } dol_volume;
        struct {
            UBYTE *dol_AssignName;     // +16 late and non-binding assigns: the path
            struct AssignList *dol_List; // +20 further directories of the assign
            LONG dol_Unused[4];
        } dol_assign;
    } dol_misc;
    BSTR dol_Name;            // +40 length-prefixed name, no colon
};

// The same record as a device sees it.
struct DeviceNode {
    BPTR dn_Next;            // +0
    LONG dn_Type;            // +4 DLT_DEVICE
    struct MsgPort *dn_Task; // +8
    BPTR dn_Lock;            // +12
    BSTR dn_Handler;         // +16
    LONG dn_StackSize;       // +20
    LONG dn_Priority;        // +24
    BPTR dn_Startup;         // +28
    BPTR dn_SegList;         // +32
    BPTR dn_GlobalVec;       // +36
    BSTR dn_Name;            // +40
};

// A request to a handler.
struct DosPacket {
    struct Message *dp_Link; // +0  the exec message carrying it
    struct MsgPort *dp_Port; // +4  reply port
    LONG dp_Type;            // +8  ACTION_*
    LONG dp_Res1;            // +12
    LONG dp_Res2;            // +16
    LONG dp_Arg1;            // +20
    LONG dp_Arg2;
    LONG dp_Arg3;
    LONG dp_Arg4;
    LONG dp_Arg5;
    LONG dp_Arg6;
    LONG dp_Arg7;
};
// A message and its packet in one record; the message's name points to the packet.
struct StandardPacket {
    struct Message sp_Msg;    // +0
    struct DosPacket sp_Pkt;  // +20
};

// One entry of the resident-segment list (commands kept loaded).
struct Segment {
    BPTR seg_Next;     // +0
    LONG seg_UC;       // +4 users; CMD_SYSTEM, CMD_INTERNAL or CMD_DISABLED below 1
    BPTR seg_Seg;      // +8 segment list
    UBYTE seg_Name[4]; // +12 length-prefixed name, continued past the record
};

// The object handed to the segment-notification hook with DOSHOOK_SEGLOADED and
// DOSHOOK_SEGUNLOADING.
struct SegmentHookObject {
    APTR sho_Reserved0;    // +0
    BPTR sho_SegList;      // +4  the segment list loaded or being unloaded
    CONST_STRPTR sho_Name; // +8  the file it came from (may be NULL)
    ULONG sho_Reserved[11]; // +12
    LONG sho_Flags;        // +56 negative: not 68k code; otherwise the code's segment flags
};

// dos.library's base.
struct DosLibrary {
    struct Library dl_lib;               // +0
    UWORD dl_Pad;                        // +34
    struct Hook *dl_SegmentHook;         // +36 called (hook, SegmentHookObject, code) on load/unload
    BPTR dl_ResidentSegments;            // +40 first Segment of the resident list
    struct SignalSemaphore *dl_ResidentLock; // +44 guards the resident list
    APTR dl_Private;                     // +48 dos's own state
    ULONG dl_Reserved[4];                // +52
};
TAVRO_PACK_END
TAVRO_LAYOUT(Process, 256);
TAVRO_OFFSET(Process, pr_MsgPort, 92);
TAVRO_OFFSET(Process, pr_SegList, 128);
TAVRO_OFFSET(Process, pr_StackSize, 132);
TAVRO_OFFSET(Process, pr_Result2, 148);
TAVRO_OFFSET(Process, pr_CurrentDir, 152);
TAVRO_OFFSET(Process, pr_CIS, 156);
TAVRO_OFFSET(Process, pr_COS, 160);
TAVRO_OFFSET(Process, pr_CLI, 172);
TAVRO_OFFSET(Process, pr_WindowPtr, 184);
TAVRO_OFFSET(Process, pr_HomeDir, 188);
TAVRO_OFFSET(Process, pr_LocalVars, 208);
TAVRO_OFFSET(Process, pr_CES, 224);
TAVRO_OFFSET(Process, pr_ProcessID, 228);
TAVRO_LAYOUT(CommandLineInterface, 64);
TAVRO_OFFSET(CommandLineInterface, cli_CommandName, 16);
TAVRO_OFFSET(CommandLineInterface, cli_Module, 60);
TAVRO_LAYOUT(PathNode, 8);
TAVRO_LAYOUT(FileHandle, 44);
TAVRO_LAYOUT(FileLock, 20);
TAVRO_OFFSET(FileLock, fl_Task, 12);
TAVRO_LAYOUT(AssignList, 8);
TAVRO_LAYOUT(DosList, 44);
TAVRO_OFFSET(DosList, dol_misc.dol_handler.dol_Startup, 28);
TAVRO_OFFSET(DosList, dol_misc.dol_assign.dol_List, 20);
TAVRO_OFFSET(DosList, dol_Name, 40);
TAVRO_LAYOUT(DeviceNode, 44);
TAVRO_LAYOUT(DosPacket, 48);
TAVRO_LAYOUT(StandardPacket, 68);
TAVRO_LAYOUT(Segment, 16);
TAVRO_OFFSET(SegmentHookObject, sho_SegList, 4);
TAVRO_OFFSET(SegmentHookObject, sho_Flags, 56);
TAVRO_LAYOUT(SegmentHookObject, 60);
TAVRO_OFFSET(DosLibrary, dl_SegmentHook, 36);
TAVRO_OFFSET(DosLibrary, dl_ResidentSegments, 40);
TAVRO_LAYOUT(DosLibrary, 68);

// Process flags
#define PRF_FREESEGLIST 0x01
#define PRF_FREECURRDIR 0x02
#define PRF_FREECLI 0x04
#define PRF_CLOSEINPUT 0x08
#define PRF_CLOSEOUTPUT 0x10
#define PRF_FREEARGS 0x20
#define PRF_CLOSEERROR 0x40

// File handle flags
#define FHF_WRITTEN 0x01   // fh_Buf holds output not yet written
#define FHF_INTERACTIVE 0x02

// DOS list entry types
#define DLT_DEVICE 0
#define DLT_DIRECTORY 1  // a plain assign
#define DLT_VOLUME 2
#define DLT_LATE 3       // a late assign: bound on first use
#define DLT_NONBINDING 4 // a non-binding assign: resolved on every use
#define DLT_PRIVATE (-1)

// LockDosList flags
#define LDB_READ 0
#define LDB_WRITE 1
#define LDB_DEVICES 2
#define LDB_VOLUMES 3
#define LDB_ASSIGNS 4
#define LDB_ENTRY 5
#define LDB_DELETE 6
#define LDF_READ (1L << LDB_READ)
#define LDF_WRITE (1L << LDB_WRITE)
#define LDF_DEVICES (1L << LDB_DEVICES)
#define LDF_VOLUMES (1L << LDB_VOLUMES)
#define LDF_ASSIGNS (1L << LDB_ASSIGNS)
#define LDF_ENTRY (1L << LDB_ENTRY)
#define LDF_DELETE (1L << LDB_DELETE)
#define LDF_ALL (LDF_DEVICES | LDF_VOLUMES | LDF_ASSIGNS)

// Resident-segment use counts below 1
#define CMD_SYSTEM (-1)
#define CMD_INTERNAL (-2)
#define CMD_DISABLED (-999)

// Segment-notification hook messages
#define DOSHOOK_SEGLOADED 3
#define DOSHOOK_SEGUNLOADING 4

// ErrorReport kinds and the answer that gives up
#define REPORT_STREAM 0
#define REPORT_TASK 1
#define REPORT_LOCK 2
#define REPORT_VOLUME 3
#define REPORT_INSERT 4
#define ABORT_DISK_ERROR 296
#define ABORT_BUSY 288

// Packet types
#define ACTION_NIL 0
#define ACTION_STARTUP 0
#define ACTION_GET_BLOCK 2
#define ACTION_DIE 5
#define ACTION_CURRENT_VOLUME 7
#define ACTION_LOCATE_OBJECT 8
#define ACTION_RENAME_DISK 9
#define ACTION_FREE_LOCK 15
#define ACTION_DELETE_OBJECT 16
#define ACTION_RENAME_OBJECT 17
#define ACTION_COPY_DIR 19
#define ACTION_SET_PROTECT 21
#define ACTION_CREATE_DIR 22
#define ACTION_EXAMINE_OBJECT 23
#define ACTION_EXAMINE_NEXT 24
#define ACTION_DISK_INFO 25
#define ACTION_INFO 26
#define ACTION_FLUSH 27
#define ACTION_SET_COMMENT 28
#define ACTION_PARENT 29
#define ACTION_INHIBIT 31
#define ACTION_SET_DATE 34
#define ACTION_READ 82
#define ACTION_WRITE 87
#define ACTION_FINDUPDATE 1004
#define ACTION_FINDINPUT 1005
#define ACTION_FINDOUTPUT 1006
#define ACTION_END 1007
#define ACTION_SEEK 1008
#define ACTION_FORMAT 1020
#define ACTION_MAKE_LINK 1021
#define ACTION_SET_FILE_SIZE 1022
#define ACTION_READ_LINK 1024
#define ACTION_FH_FROM_LOCK 1026
#define ACTION_CHANGE_MODE 1028
#define ACTION_COPY_DIR_FH 1030
#define ACTION_PARENT_FH 1031
#define ACTION_EXAMINE_ALL 1033
#define ACTION_EXAMINE_FH 1034
#define ACTION_EXAMINE_ALL_END 1035
#define ACTION_SET_OWNER 1036

#endif
