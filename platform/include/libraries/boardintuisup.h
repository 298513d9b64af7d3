#ifndef LIBRARIES_BOARDINTUISUP_H
#define LIBRARIES_BOARDINTUISUP_H
// The older board-screen library "boardintuisup.library": 68k callers only (its native
// interface has no functions). The graphics core makes it in memory and fills its jump
// table from LIBS:Ombra/emulation.library on its first open. Records in their 68k layout.
#include <exec/types.h>
#include <exec/lists.h>

TAVRO_PACK_BEGIN
// A mode choice: the size and depth in, the chosen display ID (and the mode's size and
// depth) out.
struct VisModeChoice {
    ULONG DisplayID; // +0
    UWORD Width;     // +4
    UWORD Height;    // +6
    UWORD Depth;     // +8
};
// A block of screen memory to fill with a colour 0x00RRGGBB.
struct VisFillRecord {
    ULONG Memory;    // +0
    UWORD RowPixels; // +4
    UWORD Width;     // +6
    UWORD Height;    // +8
    ULONG Colour;    // +10
};
// A copy, fill or inversion of blocks of memory by an operation code.
struct VisBlitRecord {
    ULONG Source;               // +0
    ULONG Destination;          // +4
    UWORD SourceRowPixels;      // +8
    UWORD DestinationRowPixels; // +10
    UWORD Width;                // +12
    UWORD Height;               // +14
    ULONG Operation;            // +16
};
TAVRO_PACK_END
TAVRO_LAYOUT(VisModeChoice, 10);
TAVRO_LAYOUT(VisFillRecord, 14);
TAVRO_LAYOUT(VisBlitRecord, 20);

// 68k vector offsets
#define VIS_OpenScreen -30
#define VIS_CloseScreen -36
#define VIS_LockScreen -42
#define VIS_UnlockScreen -48
#define VIS_BlitScreen -54
#define VIS_IsBoardScreen -66
#define VIS_VideoMemorySize -72
#define VIS_FillScreenMemory -78
#define VIS_ModeRequest -84
#define VIS_QueryMode -90
#define VIS_BestMode -108
#define VIS_OpenScreenTagList -114
#define VIS_GetScreenAttr -120
#define VIS_RefreshScreen -126

// Mode tags (16-bit values): the limits of QueryMode and the mode requester, the size and
// depth of BestMode and OpenScreenTagList
#define VISMT_MinDepth 0x80001267
#define VISMT_MaxDepth 0x80001268
#define VISMT_MinHeight 0x80001269
#define VISMT_MaxHeight 0x8000126A
#define VISMT_MinWidth 0x8000126B
#define VISMT_MaxWidth 0x8000126C
#define VISMR_WindowTitle 0x8000126D
#define VISMR_OKText 0x8000126F
#define VISMR_CancelText 0x80001270
#define VISMR_ExtraModes 0x8000127B // a list of mode nodes (display ID at byte 54) offered as well
#define VISST_Height 0x80001285
#define VISST_Width 0x80001286
#define VISST_Depth 0x80001287
#define VISST_DisplayID 0x80001288
#define VISST_SearchMode 0x80001289
#define VISST_Behind 0x8000128A
#define VISST_RequestedSize 0x8000128B
#define VISST_OtherDepth 0x8000128C
#define VISST_ClearWord 0x8000128D
#define VISST_ErrorCode 0x8000128E
#define VISST_DoubleHeight 0x8000128F
#define VISST_Choice 0x80001290
// GetScreenAttr attributes
#define VISSA_Depth 0x80001267
#define VISSA_MemorySize 0x80001268
#define VISSA_BoardMemory 0x80001269
// OpenScreenTagList error codes
#define VISERR_NONE 0
#define VISERR_NOBITMAP 1
#define VISERR_NORECORD 2
#define VISERR_NOMODE 3
#define VISERR_NOMODEFORDEPTH 4
#define VISERR_NODOUBLEBITMAP 5
#define VISERR_NOSCREEN 6

// Mode node of QueryMode and of the extra-modes list
TAVRO_PACK_BEGIN
struct VisModeNode {
    struct Node Node; // +0 ln_Name points at Label
    char Label[40];   // +14
    ULONG DisplayID;  // +54
    UWORD Width;      // +58
    UWORD Height;     // +60
    UWORD Depth;      // +62
};
TAVRO_PACK_END
TAVRO_LAYOUT(VisModeNode, 64);

#endif
