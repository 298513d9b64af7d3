#ifndef GRAPHICS_VIEW_H
#define GRAPHICS_VIEW_H
// Views, viewports and their colour maps: what a display shows and in which colours.
#include <exec/ports.h>
#include <exec/semaphores.h>
#include <graphics/gfx.h>
#include <graphics/gfxnodes.h>
#include <graphics/copper.h>

struct MonitorSpec;
struct ColorMap;

TAVRO_PACK_BEGIN
struct RasInfo {
    struct RasInfo *Next;   // +0 second playfield
    struct BitMap *BitMap;  // +4
    WORD RxOffset, RyOffset; // +8 scroll position within the bitmap
};
struct ViewPort {
    struct ViewPort *Next;      // +0
    struct ColorMap *ColorMap;  // +4
    struct CopList *DspIns;     // +8
    struct CopList *SprIns;     // +12
    struct CopList *ClrIns;     // +16
    struct UCopList *UCopIns;   // +20
    WORD DWidth, DHeight;       // +24 displayed size
    WORD DxOffset, DyOffset;    // +28 position on the view
    UWORD Modes;                // +32 V_* (V_VP_HIDE: not shown)
    UBYTE SpritePriorities;     // +34
    UBYTE ExtendedModes;        // +35
    struct RasInfo *RasInfo;    // +36
};
struct View {
    struct ViewPort *ViewPort;  // +0
    struct cprlist *LOFCprList; // +4
    struct cprlist *SHFCprList; // +8
    WORD DyOffset, DxOffset;    // +12
    UWORD Modes;                // +16
};
struct ViewExtra {
    struct ExtendedNode n;       // +0
    struct View *View;           // +24
    struct MonitorSpec *Monitor; // +28
    UWORD TopLine;               // +32
};
struct ViewPortExtra {
    struct ExtendedNode n;       // +0
    struct ViewPort *ViewPort;   // +24
    struct Rectangle DisplayClip; // +28
    APTR VecTable;               // +36 the viewport's callback table
    APTR DriverData[2];          // +40
    UWORD Flags;                 // +48
    Point Origin[2];             // +50
    ULONG cop1ptr;               // +58
    ULONG cop2ptr;               // +62
};
// Pen sharing of a colour map.
struct PaletteExtra {
    struct SignalSemaphore pe_Semaphore; // +0
    UWORD pe_FirstFree;      // +46 chain of free pens
    UWORD pe_NFree;          // +48
    UWORD pe_FirstShared;    // +50 chain of shared pens
    UWORD pe_NShared;        // +52
    UBYTE *pe_RefCnt;        // +54 use count per pen
    UBYTE *pe_AllocList;     // +58 next pen of the chain per pen
    struct ViewPort *pe_ViewPort; // +62
    UWORD pe_SharableColors; // +66 pens 0 .. this-1 can be shared
};
struct ColorMap {
    UBYTE Flags;             // +0 CMF_*
    UBYTE Type;              // +1 COLORMAP_TYPE_*
    UWORD Count;             // +2 entries
    APTR ColorTable;         // +4 UWORD 0x0RGB per entry: the high nibbles
    struct ViewPortExtra *cm_vpe; // +8
    APTR LowColorBits;       // +12 UWORD 0x0RGB per entry: the low nibbles
    UBYTE TransparencyPlane; // +16
    UBYTE SpriteResolution;  // +17
    UBYTE SpriteResDefault;  // +18
    UBYTE AuxFlags;          // +19
    struct ViewPort *cm_vp;  // +20
    APTR NormalDisplayInfo;  // +24
    APTR CoerceDisplayInfo;  // +28
    struct TagItem *cm_batch_items; // +32
    ULONG VPModeID;          // +36
    struct PaletteExtra *PalExtra; // +40
    UWORD SpriteBase_Even;   // +44
    UWORD SpriteBase_Odd;    // +46
    UWORD Bp_0_base;         // +48
    UWORD Bp_1_base;         // +50
};
// Double buffering: SwapViewportBitMap replies the messages once it is safe to draw into
// the old bitmap and once the new one is shown.
struct DBufInfo {
    APTR dbi_Link1;                  // +0
    ULONG dbi_Count1;                // +4
    struct Message dbi_SafeMessage;  // +8 reply port at +22
    APTR dbi_UserData1;              // +28
    APTR dbi_Link2;                  // +32
    ULONG dbi_Count2;                // +36
    struct Message dbi_DispMessage;  // +40 reply port at +54
    APTR dbi_UserData2;              // +60
    ULONG dbi_MatchLong;             // +64
    APTR dbi_CopPtr1;                // +68
    APTR dbi_CopPtr2;                // +72
    APTR dbi_CopPtr3;                // +76
    UWORD dbi_BeamPos1;              // +80
    UWORD dbi_BeamPos2;              // +82
};
TAVRO_PACK_END
TAVRO_LAYOUT(RasInfo, 12);
TAVRO_OFFSET(RasInfo, BitMap, 4);
TAVRO_OFFSET(RasInfo, RxOffset, 8);
TAVRO_LAYOUT(ViewPort, 40);
TAVRO_OFFSET(ViewPort, ColorMap, 4);
TAVRO_OFFSET(ViewPort, DWidth, 24);
TAVRO_OFFSET(ViewPort, DHeight, 26);
TAVRO_OFFSET(ViewPort, DxOffset, 28);
TAVRO_OFFSET(ViewPort, DyOffset, 30);
TAVRO_OFFSET(ViewPort, Modes, 32);
TAVRO_OFFSET(ViewPort, RasInfo, 36);
TAVRO_LAYOUT(View, 18);
TAVRO_OFFSET(View, Modes, 16);
TAVRO_LAYOUT(ViewExtra, 34);
TAVRO_LAYOUT(ViewPortExtra, 66);
TAVRO_OFFSET(ViewPortExtra, VecTable, 36);
TAVRO_LAYOUT(PaletteExtra, 68);
TAVRO_OFFSET(PaletteExtra, pe_FirstFree, 46);
TAVRO_OFFSET(PaletteExtra, pe_NFree, 48);
TAVRO_OFFSET(PaletteExtra, pe_FirstShared, 50);
TAVRO_OFFSET(PaletteExtra, pe_NShared, 52);
TAVRO_OFFSET(PaletteExtra, pe_RefCnt, 54);
TAVRO_OFFSET(PaletteExtra, pe_AllocList, 58);
TAVRO_OFFSET(PaletteExtra, pe_ViewPort, 62);
TAVRO_OFFSET(PaletteExtra, pe_SharableColors, 66);
TAVRO_LAYOUT(ColorMap, 52);
TAVRO_OFFSET(ColorMap, ColorTable, 4);
TAVRO_OFFSET(ColorMap, cm_vpe, 8);
TAVRO_OFFSET(ColorMap, LowColorBits, 12);
TAVRO_OFFSET(ColorMap, VPModeID, 36);
TAVRO_OFFSET(ColorMap, PalExtra, 40);
TAVRO_LAYOUT(DBufInfo, 84);
static_assert(offsetof(DBufInfo, dbi_SafeMessage.mn_ReplyPort) == 22, "safe message reply port");
static_assert(offsetof(DBufInfo, dbi_DispMessage.mn_ReplyPort) == 54, "display message reply port");

// View and viewport modes
#define V_GENLOCK_VIDEO 0x0002
#define V_LACE 0x0004
#define V_DOUBLESCAN 0x0008
#define V_SUPERHIRES 0x0020
#define V_PFBA 0x0040
#define V_EXTRA_HALFBRITE 0x0080
#define V_GENLOCK_AUDIO 0x0100
#define V_DUALPF 0x0400
#define V_HAM 0x0800
#define V_EXTENDED_MODE 0x1000
#define V_VP_HIDE 0x2000
#define V_SPRITES 0x4000
#define V_HIRES 0x8000

// ColorMap flags and types
#define CMF_CMTRANS 0x01
#define CMF_CPTRANS 0x02
#define CMF_BRDRBLNK 0x04
#define CMF_BRDNTRAN 0x08
#define CMF_BRDRSPRT 0x40
#define COLORMAP_TYPE_V1_2 0x00
#define COLORMAP_TYPE_V1_4 0x01
#define COLORMAP_TYPE_V39 0x02

// Pen sharing
#define PEN_EXCLUSIVE 0x0001 // ObtainPen: nobody else may share it
#define PEN_NO_SETCOLOR 0x0002 // ObtainPen: keep the pen's colour
#define PRECISION_EXACT (-1)
#define PRECISION_IMAGE 0
#define PRECISION_ICON 16
#define PRECISION_GUI 32
#define OBP_Precision 0x84000000
#define OBP_FailIfBad 0x84000001

// VideoControl tags
#define VTAG_END_CM 0x00000000
#define VTAG_ATTACH_CM_SET 0x8000000B    // data: the viewport the colour map belongs to
#define VTAG_NORMAL_DISP_SET 0x80000010  // data: display-database handle
#define VTAG_VIEWPORTEXTRA_SET 0x80000014 // data: struct ViewPortExtra *
#define VTAG_MODEID_SET 0x80000021       // data: display ID

// MakeVPort / MrgCop results
#define MVP_OK 0
#define MVP_NO_MEM 1
#define MVP_NO_VPE 2
#define MVP_NO_DSPINS 3
#define MVP_NO_DISPLAY 4
#define MVP_OFF_BOTTOM 5
#define MCOP_OK 0
#define MCOP_NO_MEM 1
#define MCOP_NOP 2

#endif
