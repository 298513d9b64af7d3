#ifndef RESOURCES_FILESYSRES_H
#define RESOURCES_FILESYSRES_H
// "FileSystem.resource": the filesystems known to the system, one entry per DOS type,
// that mount code looks up before it loads a filesystem of its own. Filesystems add
// their entries to the list under Forbid; readers walk it under Forbid.
#include <exec/lists.h>
#include <dos/dos.h>

#define FSRNAME "FileSystem.resource"

TAVRO_PACK_BEGIN
struct FileSysResource {
    struct Node fsr_Node;          // +0  named FSRNAME
    char *fsr_Creator;             // +14 who made the resource
    struct List fsr_FileSysEntries; // +18 FileSysEntry nodes
};

// One known filesystem: what goes into a device node of that DOS type (the fields
// named by fse_PatchFlags, in the order of the filesystem header block's).
struct FileSysEntry {
    struct Node fse_Node;  // +0  ln_Name: who added the entry
    ULONG fse_DosType;     // +14
    ULONG fse_Version;     // +18 version << 16 | revision
    ULONG fse_PatchFlags;  // +22
    ULONG fse_Type;        // +26
    APTR fse_Task;         // +30
    BPTR fse_Lock;         // +34
    BSTR fse_Handler;      // +38
    ULONG fse_StackSize;   // +42
    LONG fse_Priority;     // +46
    BPTR fse_Startup;      // +50
    BPTR fse_SegList;      // +54
    BPTR fse_GlobalVec;    // +58
};
TAVRO_PACK_END
TAVRO_LAYOUT(FileSysResource, 32);
TAVRO_OFFSET(FileSysResource, fsr_FileSysEntries, 18);
TAVRO_LAYOUT(FileSysEntry, 62);
TAVRO_OFFSET(FileSysEntry, fse_DosType, 14);
TAVRO_OFFSET(FileSysEntry, fse_GlobalVec, 58);

#endif
