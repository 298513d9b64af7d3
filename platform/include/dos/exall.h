#ifndef DOS_EXALL_H
#define DOS_EXALL_H
// Listing a directory in batches (ExAll) and examining one object (ExamineObject,
// ExamineDir).
#include <dos/dos.h>
#include <exec/nodes.h>
#include <utility/hooks.h>

TAVRO_PACK_BEGIN
// One entry of an ExAll batch. Records are chained through ed_Next; a data level
// fills the fields up to and including its own (ED_NAME: only ed_Next and ed_Name).
struct ExAllData {
    struct ExAllData *ed_Next; // +0
    UBYTE *ed_Name;            // +4
    LONG ed_Type;              // +8  ST_*
    ULONG ed_Size;             // +12
    ULONG ed_Prot;             // +16
    ULONG ed_Days;             // +20
    ULONG ed_Mins;             // +24
    ULONG ed_Ticks;            // +28
    UBYTE *ed_Comment;         // +32
    UWORD ed_OwnerUID;         // +36
    UWORD ed_OwnerGID;         // +38
};

// The state of an ExAll scan; allocate it with AllocDosObject(DOS_EXALLCONTROL).
struct ExAllControl {
    ULONG eac_Entries;          // +0  records in the last batch
    ULONG eac_LastKey;          // +4  0 to start a scan; dos's continuation key after
    UBYTE *eac_MatchString;     // +8  parsed pattern (ParsePatternNoCase) or NULL
    struct Hook *eac_MatchFunc; // +12 called (hook, data level, ExAllData); non-zero keeps it
};

// What ExamineObject and ExamineDir hand out; free it with FreeDosObject(DOS_EXAMINEDATA).
struct ExamineData {
    struct MinNode EXDnode;  // +0  links for ExamineDir's list
    ULONG EXDinfo;           // +8  dos's own
    ULONG FSPrivate;         // +12
    ULONG Reserved0;         // +16
    APTR Reserved1;          // +20
    ULONG StructSize;        // +24
    ULONG Type;              // +28 FSO_TYPE_* in the low 8 bits, FSOF_* above
    QUAD FileSize;           // +32 bytes; -1 for directories
    struct DateStamp Date;   // +40
    ULONG RefCount;          // +52 names of the object (hard links + 1)
    UQUAD ObjectID;          // +56
    STRPTR Name;             // +64
    ULONG NameSize;          // +68
    STRPTR Comment;          // +72
    ULONG CommentSize;       // +76
    STRPTR Link;             // +80 a soft link's target text
    ULONG LinkSize;          // +84
    ULONG Protection;        // +88
    ULONG OwnerUID;          // +92
    ULONG OwnerGID;          // +96
    ULONG Reserved2;         // +100
    ULONG Reserved3;         // +104
    ULONG Reserved4;         // +108
};
TAVRO_PACK_END
TAVRO_LAYOUT(ExAllData, 40);
TAVRO_OFFSET(ExAllData, ed_Type, 8);
TAVRO_OFFSET(ExAllData, ed_Comment, 32);
TAVRO_OFFSET(ExAllData, ed_OwnerUID, 36);
TAVRO_LAYOUT(ExAllControl, 16);
TAVRO_OFFSET(ExamineData, Type, 28);
TAVRO_OFFSET(ExamineData, FileSize, 32);
TAVRO_OFFSET(ExamineData, Name, 64);
TAVRO_LAYOUT(ExamineData, 112);

// ExAll data levels
#define ED_NAME 1
#define ED_TYPE 2
#define ED_SIZE 3
#define ED_PROTECTION 4
#define ED_DATE 5
#define ED_COMMENT 6
#define ED_OWNER 7

// ExamineData types
#define FSO_TYPE_MASK 0xFF
#define FSO_TYPE_SOFTLINK 0
#define FSO_TYPE_FILE 1
#define FSO_TYPE_DIRECTORY 2
#define FSO_TYPE_PIPE 3
#define FSO_TYPE_SOCKET 4
#define FSOF_LINK (1UL << 31)     // a hard link (another name of a file or directory)
#define EXD_IS_LINK(d) ((d)->Type & FSOF_LINK)
#define EXD_IS_SOFTLINK(d) (((d)->Type & FSO_TYPE_MASK) == FSO_TYPE_SOFTLINK)
#define EXD_IS_FILE(d) (((d)->Type & FSO_TYPE_MASK) == FSO_TYPE_FILE)
#define EXD_IS_DIRECTORY(d) (((d)->Type & FSO_TYPE_MASK) == FSO_TYPE_DIRECTORY)

// EX_DataFields bits
#define EXF_TYPE (1 << 0)
#define EXF_SIZE (1 << 1)
#define EXF_PROTECTION (1 << 2)
#define EXF_DATE (1 << 3)
#define EXF_NAME (1 << 4)
#define EXF_LINK (1 << 5)
#define EXF_COMMENT (1 << 6)
#define EXF_OWNER (1 << 7)
#define EXF_ALL 0xFFFF

#endif
