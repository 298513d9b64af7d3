#ifndef KEL_GROUP_H
#define KEL_GROUP_H
// The records of Group.kel, the layout engine every container class builds on. Group
// subclasses and class plug-ins read them at the Group class's instance offset, right
// behind KEL_AreaData, so the layout is part of the toolkit's binary interface.
#include <kel/area.h>
#include <exec/lists.h>

TAVRO_PACK_BEGIN

// One column or one row of a group's grid.
struct KEL_GroupLine {
    WORD gl_Min;       // +0 largest minimum of the line's children
    WORD gl_Max;       // +2 smallest maximum; 10000 when nothing limits it
    WORD gl_Def;       // +4 largest default size
    WORD gl_Size;      // +6 what the layout gave the line
    WORD gl_Weight;    // +8 the children's weights (their mean with more than one child)
    WORD gl_Disappear; // +10 sum of the children's group values: the level it hides at
    WORD gl_Count;     // +12 children counted in the line
    WORD gl_Visible;   // +14 1 takes part in layout and drawing
};

#define KEL_GROUP_INLINELINES 8

// What a group's layout hook is called with: kind 1 asks for the contents' limits (the hook
// fills lm_MinMax), kind 2 places the children in lm_Width x lm_Height (the hook may raise
// them to what it needs and set the two results).
struct KEL_LayoutMsg {
    ULONG lm_Type;               // +0 KEL_LAYOUT_*
    struct MinList *lm_Children; // +4
    struct KEL_MinMax lm_MinMax; // +8
    LONG lm_Width;               // +20
    LONG lm_Height;              // +24
    LONG lm_Result1;             // +28
    LONG lm_Result2;             // +32
};

#define KEL_LAYOUT_MINMAX 1
#define KEL_LAYOUT_LAYOUT 2

struct KEL_GroupData {
    struct MinList gd_Children;       // +0 linked through the children's object headers
    struct KEL_GroupLine *gd_Columns; // +12 0 until the grid is computed
    struct KEL_GroupLine *gd_Rows;    // +16 gd_Columns + gd_ColumnCount
    LONG gd_ColumnCount;              // +20 1 at creation
    LONG gd_RowCount;                 // +24 0x7fff at creation
    LONG gd_HorizSpacing;             // +28 pixels; -100 the settings' default; -v: v % of it
    LONG gd_VertSpacing;              // +32
    ULONG gd_SameWidth;               // +36
    ULONG gd_SameHeight;              // +40
    LONG gd_ActivePage;               // +44 counted over the children that do not float
    LONG gd_ChangeCount;              // +48 open InitChange calls
    struct Hook *gd_LayoutHook;       // +52
    ULONG gd_Flags;                   // +56 KELGDF_*
    struct KEL_GroupLine gd_Lines[KEL_GROUP_INLINELINES]; // +60 the records while they fit
    ULONG gd_OwnInputClasses;         // +188 what the group itself asked for with KEL_RequestIDCMP
};

TAVRO_PACK_END

TAVRO_LAYOUT(KEL_GroupLine, 16);
TAVRO_LAYOUT(KEL_LayoutMsg, 36);
TAVRO_OFFSET(KEL_LayoutMsg, lm_Width, 20);
TAVRO_OFFSET(KEL_GroupLine, gl_Size, 6);
TAVRO_OFFSET(KEL_GroupLine, gl_Visible, 14);
TAVRO_LAYOUT(KEL_GroupData, 192);
TAVRO_OFFSET(KEL_GroupData, gd_Columns, 12);
TAVRO_OFFSET(KEL_GroupData, gd_Rows, 16);
TAVRO_OFFSET(KEL_GroupData, gd_ColumnCount, 20);
TAVRO_OFFSET(KEL_GroupData, gd_RowCount, 24);
TAVRO_OFFSET(KEL_GroupData, gd_HorizSpacing, 28);
TAVRO_OFFSET(KEL_GroupData, gd_VertSpacing, 32);
TAVRO_OFFSET(KEL_GroupData, gd_SameWidth, 36);
TAVRO_OFFSET(KEL_GroupData, gd_SameHeight, 40);
TAVRO_OFFSET(KEL_GroupData, gd_ActivePage, 44);
TAVRO_OFFSET(KEL_GroupData, gd_ChangeCount, 48);
TAVRO_OFFSET(KEL_GroupData, gd_LayoutHook, 52);
TAVRO_OFFSET(KEL_GroupData, gd_Flags, 56);
TAVRO_OFFSET(KEL_GroupData, gd_Lines, 60);

// KEL_GroupData.gd_Flags
#define KELGDF_MODEMASK 0xc0000000
#define KELGDF_MODESHIFT 30
#define KELGDF_PAGEMODE 0x20000000
#define KELGDF_LAYOUTHOOK 0x10000000
#define KELGDF_LINESHIDDEN 0x08000000
#define KELGDF_PAGELIMIT 0x04000000
#define KELGDF_ASKMYSELF 0x02000000
#define KELGDF_NORELAYOUT 0x00100000
#define KELGDF_UNCOVEREDCELLS 0x00080000
#define KELGDF_HALIGNMASK 0x00030000
#define KELGDF_HALIGNSHIFT 16
#define KELGDF_VALIGNMASK 0x0000c000
#define KELGDF_VALIGNSHIFT 14
#define KELGDF_POOLEDLINES 0x00002000

// Layout modes
#define KELGROUP_VERTICAL 0
#define KELGROUP_HORIZONTAL 1
#define KELGROUP_COLUMNS 2
#define KELGROUP_ROWS 3

#endif
