/*
 * Defines the records and tag numbers that a program and asl.library share for file, font and
 * screen-mode requesters. The tags describe the requester wanted, and the user's choice is read
 * back from the record of the matching kind. Each record has a fixed byte layout, checked by the
 * offset and size lines after it, so a field cannot be moved, widened or inserted without breaking
 * them. Tag numbers are offsets from one base and are partly reused between kinds, so a tag has
 * meaning only together with its requester kind.
 */
#ifndef LIBRARIES_ASL_H
#define LIBRARIES_ASL_H
// asl.library's requester records and tags.
#include <exec/types.h>
#include <utility/tagitem.h>
#include <graphics/text.h>
#include <desktop/desktop.h>

#define ASL_FileRequest 0
#define ASL_FontRequest 1
#define ASL_ScreenModeRequest 2

// Packing keeps fields on two-byte boundaries: sm_BitMapWidth is a ULONG at +18, which natural
// four-byte alignment would push to +20, shifting everything after it.
TAVRO_PACK_BEGIN
struct FileRequester {
    APTR fr_Reserved0;          // +0
    STRPTR fr_File;             // +4 the chosen file (in fr_Drawer)
    STRPTR fr_Drawer;           // +8
    UBYTE fr_Reserved1[10];     // +12
    WORD fr_LeftEdge, fr_TopEdge; // +22
    WORD fr_Width, fr_Height;   // +26
    WORD fr_Reserved2;          // +30
    LONG fr_NumArgs;            // +32 multi-select: the chosen files
    struct WBArg *fr_ArgList;   // +36 each with a lock on fr_Drawer
    APTR fr_UserData;           // +40
    APTR fr_Reserved3[2];       // +44
    STRPTR fr_Pattern;          // +52
};

struct FontRequester {
    // Two four-byte pointers fill +0 to +7, which puts fo_Attr at 8.
    APTR fo_Reserved0[2];       // +0
    struct TextAttr fo_Attr;    // +8 the chosen font
    UBYTE fo_FrontPen, fo_BackPen, fo_DrawMode, fo_Reserved1; // +16
    APTR fo_UserData;           // +20
    WORD fo_LeftEdge, fo_TopEdge, fo_Width, fo_Height; // +24
};

struct ScreenModeRequester {
    ULONG sm_DisplayID;         // +0 the chosen mode
    ULONG sm_DisplayWidth;      // +4
    ULONG sm_DisplayHeight;     // +8
    UWORD sm_DisplayDepth;      // +12
    UWORD sm_OverscanType;      // +14
    BOOL sm_AutoScroll;         // +16
    ULONG sm_BitMapWidth;       // +18
    ULONG sm_BitMapHeight;      // +22
    WORD sm_LeftEdge, sm_TopEdge, sm_Width, sm_Height; // +26
    APTR sm_UserData;           // +34
};
TAVRO_PACK_END

TAVRO_LAYOUT(FileRequester, 56);
TAVRO_OFFSET(FileRequester, fr_File, 4);
TAVRO_OFFSET(FileRequester, fr_Drawer, 8);
TAVRO_OFFSET(FileRequester, fr_LeftEdge, 22);
TAVRO_OFFSET(FileRequester, fr_NumArgs, 32);
TAVRO_OFFSET(FileRequester, fr_ArgList, 36);
TAVRO_OFFSET(FileRequester, fr_Pattern, 52);
TAVRO_LAYOUT(FontRequester, 32);
TAVRO_OFFSET(FontRequester, fo_Attr, 8);
// The last pointer starts at 34 and ends at 38; padding the size to a multiple of four would give
// 40.
TAVRO_LAYOUT(ScreenModeRequester, 38);
TAVRO_OFFSET(ScreenModeRequester, sm_DisplayDepth, 12);
TAVRO_OFFSET(ScreenModeRequester, sm_BitMapWidth, 18);

#define ASL_TB (TAG_USER + 0x80000)

// Common to all kinds
#define ASLFR_TitleText (ASL_TB + 1)
#define ASLFR_Window (ASL_TB + 2)
#define ASLFR_InitialLeftEdge (ASL_TB + 3)
#define ASLFR_InitialTopEdge (ASL_TB + 4)
#define ASLFR_InitialWidth (ASL_TB + 5)
#define ASLFR_InitialHeight (ASL_TB + 6)
#define ASLFR_Screen (ASL_TB + 40)
#define ASLFR_PrivateIDCMP (ASL_TB + 42)
#define ASLFR_SleepWindow (ASL_TB + 43)
// These are the same numbers as the file requester's tags, so changing an ASLFR_ value changes its
// aliases too.
#define ASLFO_TitleText ASLFR_TitleText
#define ASLFO_Screen ASLFR_Screen
#define ASLSM_TitleText ASLFR_TitleText
#define ASLSM_Screen ASLFR_Screen

// File requesters
#define ASLFR_InitialFile (ASL_TB + 8)
#define ASLFR_InitialDrawer (ASL_TB + 9)
#define ASLFR_InitialPattern (ASL_TB + 10)
#define ASLFR_Flags1 (ASL_TB + 20)
#define ASLFR_Flags2 (ASL_TB + 22)
#define ASLFR_DoSaveMode (ASL_TB + 44)
#define ASLFR_DoMultiSelect (ASL_TB + 45)
#define ASLFR_DoPatterns (ASL_TB + 46)
#define ASLFR_DrawersOnly (ASL_TB + 47)
#define ASLFR_FilterFunc (ASL_TB + 49) // hook: object the requester, message an AnchorPath
#define ASLFR_RejectIcons (ASL_TB + 60)
#define ASLFR_RejectPattern (ASL_TB + 61)
#define ASLFR_AcceptPattern (ASL_TB + 62)
#define ASLFR_FilterDrawers (ASL_TB + 63)
#define ASLFR_InitialShowVolumes (ASL_TB + 130)

// ASLFR_Flags1 and ASLFR_Flags2 bits
#define FRF_DOSAVEMODE (1 << 5)
#define FRF_DOMULTISELECT (1 << 3)
#define FRF_DOPATTERNS (1 << 0)
// Same value as FRF_DOPATTERNS, 1; only the word it is stored in tells them apart, so in Flags1 it
// would read as the pattern option.
#define FRF_DRAWERSONLY (1 << 0)   // in Flags2
#define FRF_FILTERDRAWERS (1 << 1) // in Flags2
#define FRF_REJECTICONS (1 << 2)   // in Flags2

// Font requesters
#define ASLFO_InitialName (ASL_TB + 10)
#define ASLFO_InitialSize (ASL_TB + 11)
#define ASLFO_InitialStyle (ASL_TB + 12)
// Shares offset 46 with ASLFR_DoPatterns, just as offset 10 is both ASLFO_InitialName and
// ASLFR_InitialPattern.
#define ASLFO_DoStyle (ASL_TB + 46)

// Screen-mode requesters
#define ASLSM_InitialDisplayID (ASL_TB + 100)
#define ASLSM_InitialDisplayWidth (ASL_TB + 101)
#define ASLSM_InitialDisplayHeight (ASL_TB + 102)
#define ASLSM_InitialDisplayDepth (ASL_TB + 103)
// The message differs from that of ASLFR_FilterFunc, so one hook function cannot serve both kinds
// unchanged.
#define ASLSM_FilterFunc (ASL_TB + 122) // hook: object the requester, message the mode ID

#endif
