#ifndef KEL_AREA_H
#define KEL_AREA_H
// The records of Area.kel, the class every visible object descends from. Subclasses and
// class plug-ins read them at fixed places, so the layout is part of the toolkit's binary
// interface. KEL_AreaData lies right behind an object's KEL_NotifyData.
#include <kel/object.h>

struct KEL_RenderInfo;

TAVRO_PACK_BEGIN

// Size limits of an object, also what the min/max method hands to its caller.
struct KEL_MinMax {
    WORD MinWidth;  // +0
    WORD MinHeight; // +2
    WORD MaxWidth;  // +4
    WORD MaxHeight; // +6
    WORD DefWidth;  // +8
    WORD DefHeight; // +10
};

// The record by which an object asks its window for input events.
struct KEL_EventHandlerNode {
    struct MinNode ehn_Node; // +0
    UBYTE ehn_Reserved;      // +8 the window copies the priority here
    BYTE ehn_Priority;       // +9
    UWORD ehn_Flags;         // +10 KELEHF_*
    Object *ehn_Object;      // +12
    KELP_Class *ehn_Class;   // +16 whose dispatcher is called; NULL: the object's own class
    ULONG ehn_Events;        // +20 window message classes, plus KELIDCMP_POINTEROBJECT
};

struct KEL_AreaData {
    struct KEL_RenderInfo *mad_RenderInfo; // +0 while set up
    ULONG mad_Background;       // +4 image handle obtained at setup
    struct TextFont *mad_Font;  // +8
    struct KEL_MinMax mad_MinMax; // +12
    WORD mad_Left;              // +24 box, window coordinates
    WORD mad_Top;               // +26
    WORD mad_Width;             // +28
    WORD mad_Height;            // +30
    BYTE mad_AddLeft;           // +32 inner area from the left edge
    BYTE mad_AddTop;            // +33 inner area from the top edge, title included
    BYTE mad_SubWidth;          // +34 frame and spacing, left plus right
    BYTE mad_SubHeight;         // +35 frame, spacing and title
    ULONG mad_Flags;            // +36 KELADF_*
    WORD mad_HorizWeight;       // +40 default 100
    WORD mad_VertWeight;        // +42 default 100
    WORD mad_HorizGroupValue;   // +44
    WORD mad_VertGroupValue;    // +46
    ULONG mad_InputClasses;     // +48 asked for with KEL_RequestIDCMP
    ULONG mad_BackgroundSpec;   // +52
    ULONG mad_FontSetting;      // +56 preset -10..0 or a font pointer
    CONST_STRPTR mad_ShortHelp; // +60
    ULONG mad_WidthValue;       // +64 pixels, or a text with KELADF_WIDTHTEXT
    ULONG mad_HeightValue;      // +68 pixels, or a text with KELADF_HEIGHTTEXT
    LONG mad_Top32;             // +72 top as given to the layout method
    ULONG mad_Flags2;           // +76 KELADF2_*
    ULONG mad_FrameTitle;       // +80
    ULONG mad_FrameSpecInUse;   // +84
    APTR mad_FrameRecord;       // +88 16-byte frame design record
    BYTE mad_InnerLeft;         // +92
    BYTE mad_InnerTop;          // +93
    BYTE mad_InnerRight;        // +94
    BYTE mad_InnerBottom;       // +95
    BYTE mad_RepeatCount;       // +96
    BYTE mad_RepeatDelay;       // +97
    BYTE mad_InputMode;         // +98 0 none, 1 release-verify, 2 immediate, 3 toggle
    BYTE mad_DisableCount;      // +99
    ULONG mad_Frame;            // +100 frame kind 0..21 or a frame description
    UBYTE mad_SetupMark;        // +104
    UBYTE mad_TrackPointer;     // +105
    UBYTE mad_PointerInside;    // +106 default 1
    UBYTE mad_MinMaxAsked;      // +107
    UBYTE mad_ControlChar;      // +108
    BYTE mad_TitleSpace;        // +109
    BYTE mad_TitleGap;          // +110
    BYTE mad_TitleRise;         // +111
    Object *mad_ContextMenu;    // +112
    WORD mad_PressX;            // +116
    WORD mad_PressY;            // +118
    struct KEL_EventHandlerNode mad_EventHandler; // +120
    struct KEL_RenderInfo *mad_RenderBuffer;       // +144
    APTR mad_FontName;          // +148
};

TAVRO_PACK_END

TAVRO_LAYOUT(KEL_MinMax, 12);
TAVRO_OFFSET(KEL_MinMax, MaxWidth, 4);
TAVRO_OFFSET(KEL_MinMax, DefHeight, 10);
TAVRO_LAYOUT(KEL_EventHandlerNode, 24);
TAVRO_OFFSET(KEL_EventHandlerNode, ehn_Priority, 9);
TAVRO_OFFSET(KEL_EventHandlerNode, ehn_Flags, 10);
TAVRO_OFFSET(KEL_EventHandlerNode, ehn_Object, 12);
TAVRO_OFFSET(KEL_EventHandlerNode, ehn_Class, 16);
TAVRO_OFFSET(KEL_EventHandlerNode, ehn_Events, 20);
TAVRO_LAYOUT(KEL_AreaData, 152);
TAVRO_OFFSET(KEL_AreaData, mad_Font, 8);
TAVRO_OFFSET(KEL_AreaData, mad_MinMax, 12);
TAVRO_OFFSET(KEL_AreaData, mad_Left, 24);
TAVRO_OFFSET(KEL_AreaData, mad_Height, 30);
TAVRO_OFFSET(KEL_AreaData, mad_AddLeft, 32);
TAVRO_OFFSET(KEL_AreaData, mad_SubHeight, 35);
TAVRO_OFFSET(KEL_AreaData, mad_Flags, 36);
TAVRO_OFFSET(KEL_AreaData, mad_HorizWeight, 40);
TAVRO_OFFSET(KEL_AreaData, mad_VertGroupValue, 46);
TAVRO_OFFSET(KEL_AreaData, mad_InputClasses, 48);
TAVRO_OFFSET(KEL_AreaData, mad_BackgroundSpec, 52);
TAVRO_OFFSET(KEL_AreaData, mad_FontSetting, 56);
TAVRO_OFFSET(KEL_AreaData, mad_ShortHelp, 60);
TAVRO_OFFSET(KEL_AreaData, mad_WidthValue, 64);
TAVRO_OFFSET(KEL_AreaData, mad_HeightValue, 68);
TAVRO_OFFSET(KEL_AreaData, mad_Top32, 72);
TAVRO_OFFSET(KEL_AreaData, mad_Flags2, 76);
TAVRO_OFFSET(KEL_AreaData, mad_FrameTitle, 80);
TAVRO_OFFSET(KEL_AreaData, mad_FrameSpecInUse, 84);
TAVRO_OFFSET(KEL_AreaData, mad_FrameRecord, 88);
TAVRO_OFFSET(KEL_AreaData, mad_InnerLeft, 92);
TAVRO_OFFSET(KEL_AreaData, mad_InnerBottom, 95);
TAVRO_OFFSET(KEL_AreaData, mad_RepeatCount, 96);
TAVRO_OFFSET(KEL_AreaData, mad_DisableCount, 99);
TAVRO_OFFSET(KEL_AreaData, mad_Frame, 100);
TAVRO_OFFSET(KEL_AreaData, mad_SetupMark, 104);
TAVRO_OFFSET(KEL_AreaData, mad_ControlChar, 108);
TAVRO_OFFSET(KEL_AreaData, mad_TitleRise, 111);
TAVRO_OFFSET(KEL_AreaData, mad_ContextMenu, 112);
TAVRO_OFFSET(KEL_AreaData, mad_PressX, 116);
TAVRO_OFFSET(KEL_AreaData, mad_EventHandler, 120);
TAVRO_OFFSET(KEL_AreaData, mad_RenderBuffer, 144);
TAVRO_OFFSET(KEL_AreaData, mad_FontName, 148);

// The Area data lies right behind the Notify data.
#define KEL_AREADATA_OFFSET 28
#define KEL_AREADATA(o) (reinterpret_cast<struct KEL_AreaData *>(reinterpret_cast<UBYTE *>(o) + KEL_AREADATA_OFFSET))

// The toolkit's own window message class: the object under the pointer changed.
#define KELIDCMP_POINTEROBJECT 0x40000000

// Event handler node flags
#define KELEHF_ONLYWHENSHOWN 0x0002 // while disabled or hidden only activation and change events
#define KELEHF_ACTIVEINSIDE 0x1000
#define KELEHF_ACTIVE 0x2000
#define KELEHF_INLIST 0x8000

// KEL_AreaData.mad_Flags
#define KELADF_DRAWUPDATE 0x00000001
#define KELADF_DRAWPARTIAL 0x00000002
#define KELADF_DRAWACTIVITY 0x00000004
#define KELADF_DRAGGABLE 0x00000008
#define KELADF_CUSTOMBACKFILL 0x00000010
#define KELADF_CYCLECHAIN 0x00000020
#define KELADF_SIZESAREMAXIMA 0x00000040
#define KELADF_OWNACTIVESTATE 0x00000080
#define KELADF_GROUP 0x00000100
#define KELADF_VISIBLE 0x00000200
#define KELADF_CLIPPED 0x00000400
#define KELADF_DRAWCOMPLETE 0x00000800
#define KELADF_DRAWPASSEDUP 0x00001000
#define KELADF_DROPTARGET 0x00002000
#define KELADF_SHOWN 0x00004000
#define KELADF_DISABLED 0x00008000
#define KELADF_SELECTEDFRAME 0x00010000
#define KELADF_PRESSED 0x00020000
#define KELADF_SELECTED 0x00040000
#define KELADF_TABBEDTITLE 0x00080000
#define KELADF_FILLONUPDATE 0x00100000
#define KELADF_WIDTHTEXT 0x00200000
#define KELADF_HEIGHTTEXT 0x00400000
#define KELADF_INNERLEFT 0x00800000
#define KELADF_INNERTOP 0x01000000
#define KELADF_INNERRIGHT 0x02000000
#define KELADF_INNERBOTTOM 0x04000000
#define KELADF_NOHORIZFRAME 0x08000000
#define KELADF_DROPHIGHLIGHT 0x10000000
#define KELADF_INVIRTUALGROUP 0x20000000
#define KELADF_VIRTUALGROUP 0x40000000
#define KELADF_DRAWREQUESTS 0x00001807

// KEL_AreaData.mad_Flags2
#define KELADF2_OWNFONT 0x00000001
#define KELADF2_SECONDSELECTEDBG 0x00000004
#define KELADF2_DOUBLEBUFFER 0x00000008
#define KELADF2_FLOATING 0x00000010
#define KELADF2_LAYOUTFLAG 0x00000020
#define KELADF2_DOUBLEBUFFEROPTION 0x00000040
#define KELADF2_BACKGROUNDDRAWN 0x00000080
#define KELADF2_NOSELECTEDFILL 0x00000100
#define KELADF2_FRAMESOFF 0x00000200
#define KELADF2_NOSELECTEDBG 0x00000400
#define KELADF2_LAIDOUT 0x00001000
#define KELADF2_WHOLEINNERBACKFILL 0x00002000
#define KELADF2_OWNDISABLEDLOOK 0x00004000
#define KELADF2_DISPOSEATCLEANUP 0x00008000
#define KELADF2_KEEPCONTEXTCHOICE 0x00020000

#endif
