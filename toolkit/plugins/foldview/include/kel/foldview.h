#ifndef KEL_FOLDVIEW_H
#define KEL_FOLDVIEW_H
// Foldview.kel: the directory list. Its entries, as KELM_List_GetEntry's superclass
// answer and the list's hooks see them.
#include <exec/types.h>

TAVRO_PACK_BEGIN
struct FoldviewEntry {
    ULONG fe_SizeHigh, fe_SizeLow; // +0 bytes, or a device's or volume's capacity
    ULONG fe_Protection;           // +8 bit 31: a link
    LONG fe_Days, fe_Minute, fe_Tick; // +12 zero for devices, volumes and assigns
    STRPTR fe_Comment;             // +24 "" when none
    STRPTR fe_Name;                // +28
    LONG fe_ThumbState;            // +32 0 untried, > 0 being made, -1 done
    APTR fe_Thumbnail;             // +36
    LONG fe_Type;                  // +40 < 0 file, >= 0 drawer, or a volume-list type
    ULONG fe_UsedHigh, fe_UsedLow; // +44 bytes in use (devices, volumes); all bits set else
    // the name, its NUL, the comment, its NUL and 8 spare bytes follow
};
TAVRO_PACK_END
TAVRO_LAYOUT(FoldviewEntry, 52);

#define FOLDVIEW_PROT_LINK 0x80000000UL
#define FOLDVIEW_TYPE_DEVICE 0x71230001
#define FOLDVIEW_TYPE_VOLUME 0x71230002
#define FOLDVIEW_TYPE_ASSIGN 0x71230003
#define FOLDVIEW_VOLUMES "[VOLUMES]"

// KELA_Foldview_Status
#define FOLDVIEW_STATUS_INVALID 0
#define FOLDVIEW_STATUS_READING 1
#define FOLDVIEW_STATUS_VALID 2

#endif
